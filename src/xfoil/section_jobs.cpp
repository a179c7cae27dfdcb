/*
 * Turns typed section changes into variable lists for a command template, checks the typed values
 * and runs the filled template through the solver. Several builders divide by the chord or a
 * radius without testing it, so the checks have to come first. A job is tried against its template
 * in memory before anything is written, then filled again into the run folder by the callback
 * handed to ProcessThroughXFoil. Work is done on local copies, so the caller's result changes only
 * on success.
 */
#include "xfoil/section_jobs.h"

#include "platform/program_folder.h"
#include "shared/files/file_exception.h"
#include "shared/section/profilo.h"
#include "xfoil/section_xfoil.h"
#include "xfoil/template_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>

namespace velmora {

namespace {

constexpr double kTiny = 0.00001;
constexpr int kPositiveNewRadius = 62580;
constexpr int kBlendingWithinChord = 62581;
constexpr int kPresentRadiusTooSmall = 62582;
constexpr int kPositiveChord = 62583;
constexpr int kAngleRange = 62576;
constexpr int kHingePositive = 62577;
constexpr int kHingeWithinChord = 62578;

ScriptVariable Real(const char* name, double value, int decimals = 6)
{
    return {name, false, value, decimals};
}

ScriptVariable Empty(const char* name)
{
    return {name, true, 0.0, 6};
}

void SetVariables(const SectionScriptJob& job, CTemplateFile& file)
{
    // The trial in CheckTemplate and the real fill both take their variables from here, so a
    // template that passes the trial is filled with the same values.
    for (const ScriptVariable& v : job.variables) {
        if (v.empty)
            file.SetString(v.name, std::string());
        else
            file.SetRealDigits(v.name, v.value, v.decimals);
    }
}

// Every line of the template fills: checked before anything is written or run, so a faulty
// template stops the job with its own message.
bool CheckTemplate(const SectionScriptJob& job)
{
    const std::filesystem::path path = ProgramFolder() / job.templateName;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ReportFileException(path.string(), FileCauseFromErrno(ENOENT));
        return false;
    }
    // The empty output path is never written to: this object only substitutes lines in memory.
    CTemplateFile file(path, std::filesystem::path());
    SetVariables(job, file);
    std::string line, replaced;
    while (std::getline(in, line)) {
        // The binary stream keeps the '\r' of a CRLF line end, so it is dropped before the
        // substitution sees the line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!file.SubstituteLine(line, &replaced)) {
            ReportFileException(path.string(), FileCauseFromErrno(EINVAL));
            return false;
        }
    }
    // getline ends the loop at the end of the file and on a read error alike; bad() tells the two
    // apart.
    if (in.bad()) {
        ReportFileException(path.string(), FileCauseFromErrno(EIO));
        return false;
    }
    return true;
}

}  // namespace

SectionScriptJob NoseRadiusJob(double newRadius, double presentRadius, double blending, double chord)
{
    // Half the blending length goes out as a fraction of chord: 10 mm on a 200 mm chord gives
    // 0.025. A new radius of 3 over a present one of 2 gives a ratio of 1.5.
    return {kNoseRadiusTemplate,
            {Real("r_ratio", newRadius / presentRadius), Real("x_blending", 0.5 * blending / chord)}};
}

SectionScriptJob ThicknessCamberJob(const ThicknessCamberRequest& r)
{
    // A position of -30 becomes 30 and 130 becomes 100, which `fraction` then writes as 0.3 and
    // 1.0. A camber of -2 skips this step and goes out as -0.02.
    const auto position = [](double p) { return std::min(std::fabs(p), 100.0); };
    const auto fraction = [](const char* name, bool on, double value) {
        return on ? Real(name, value * 0.01) : Empty(name);
    };
    return {kThicknessCamberTemplate,
            {fraction("thickness", r.setThickness, std::fabs(r.thickness)),
             fraction("thickness_x", r.setThicknessPosition, position(r.thicknessPosition)),
             fraction("camber", r.setCamber, r.camber),
             fraction("camber_x", r.setCamberPosition, position(r.camberPosition))}};
}

SectionScriptJob TrailingEdgeJob(double newGap, double blending, double chord)
{
    return {kTrailingEdgeTemplate, {Real("gap", std::fabs(newGap) / chord), Real("x_blending", blending / chord * 0.5)}};
}

SectionScriptJob FlapJob(double xHinge, double yHinge, double angle)
{
    return {kFlapTemplate, {Real("x_hinge", xHinge), Real("y_hinge", yHinge), Real("angle", angle, 4)}};
}

JobCheck CheckNoseRadiusInput(double newRadius, double presentRadius, double blending, double chord)
{
    // The first failing test decides the message and the focus. The chord is tested last, so a
    // zero chord with a blending of 5 is reported against the blending field.
    if (newRadius < kTiny)
        return {kPositiveNewRadius, JobField::NewRadius};
    if (blending > chord || blending < kTiny)
        return {kBlendingWithinChord, JobField::Blending};
    // NoseRadiusJob divides by this radius. No field gets the focus for it.
    if (presentRadius < kTiny)
        return {kPresentRadiusTooSmall, JobField::None};
    return CheckChord(chord);
}

JobCheck CheckTrailingEdgeInput(double blending, double chord)
{
    if (blending > chord || blending < kTiny)
        return {kBlendingWithinChord, JobField::Blending};
    return CheckChord(chord);
}

JobCheck CheckFlapAngle(double angle)
{
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (!(angle >= -20.0 && angle <= 20.0))
        return {kAngleRange, JobField::Angle};
    return {};
}

JobCheck CheckChord(double chord)
{
    if (!(chord >= kTiny))
        return {kPositiveChord, JobField::Chord};
    return {};
}

JobCheck FlapHingeX(double hingeDistance, double chord, double* xHinge)
{
    // With a 200 mm chord, a distance of 50 gives 0.75. A distance of 250 gives -0.25 and one of
    // -10 gives 1.05, both refused with `xHinge` left untouched. The chord must have passed
    // CheckChord.
    const double xh = 1.0 - hingeDistance / chord;
    if (xh < 0.0)
        return {kHingePositive, JobField::Hinge};
    if (xh > 1.0)
        return {kHingeWithinChord, JobField::Hinge};
    *xHinge = xh;
    return {};
}

double FlapHingeY(const CProfilo& section, double xHinge, int choice, double above, double below, double chord)
{
    CPointArray upper = section.m_upper;
    CPointArray lower = section.m_lower;
    // The surfaces are looked up in percent of chord and the heights scaled back to fractions, so
    // 0.75 is read at x = 75. The offsets are lengths: 4 mm above yu = 0.06 on a 200 mm chord
    // gives 0.08.
    const double x = xHinge * 100.0;
    const double yu = upper.YAtX(x, true) * 0.01;
    const double yl = lower.YAtX(x, true) * 0.01;
    switch (choice) {
    case kHingeLower: return yl;
    case kHingeMean: return (yu + yl) / 2.0;
    case kHingeAboveUpper: return yu + above / chord;
    case kHingeBelowLower: return yl - below / chord;
    default: return yu;
    }
}

bool FillSectionScript(const SectionScriptJob& job, const std::filesystem::path& script)
{
    if (!CheckTemplate(job)) {
        // A script left by an earlier fill could be taken for this job's, so it is removed. The
        // error_code form keeps a failed removal from throwing.
        std::error_code ec;
        std::filesystem::remove(script, ec);
        return false;
    }
    CTemplateFile file(ProgramFolder() / job.templateName, script);
    SetVariables(job, file);
    return file.Write();
}

bool RunSectionScriptJob(const CProfilo& source, const SectionScriptJob& job, CProfilo& result)
{
    if (!CheckTemplate(job))
        return false;
    CProfilo work = source;
    // Holding `job` by reference is enough, because the callback is used only during the
    // ProcessThroughXFoil call below. The file name must match the script name passed there, which
    // is resolved in the run folder.
    const XFoilRunPreparer prepare = [&job](const std::filesystem::path& run) {
        CTemplateFile file(ProgramFolder() / job.templateName, run / kJobScript);
        SetVariables(job, file);
        return file.Write();
    };
    if (!ProcessThroughXFoil(work, kJobScript, false, false, std::filesystem::path(), {}, prepare))
        return false;
    // What the solver gave back must be a section the archive would take.
    int fatal = 0;
    // A failed Validate counts only when it also sets `fatal`; the finite check must pass in
    // either case.
    if ((!work.Validate(fatal, false) && fatal != 0) || !work.CheckFiniteBeforeStore())
        return false;
    work.m_id = -1;
    result = work;
    return true;
}

bool StoreJobResult(CProfilo& result, const std::string& name, const std::string& notes, CDatabase* database)
{
    if (result.m_upper.GetSize() < 3 || result.m_lower.GetSize() < 3)
        return false;
    // Save works on a copy, so a failed store leaves the caller's name, notes and id as they were.
    CProfilo stored = result;
    stored.m_id = -1;
    stored.m_name = CProfilo::CutToCharacters(name, CProfilo::kMaxNameLength);
    stored.m_notes = CProfilo::CutToCharacters(notes, CProfilo::kMaxNotesLength);
    if (!stored.Save(-1, 0, database))
        return false;
    result = stored;
    return true;
}

}  // namespace velmora

/*
 * Turns one set of polar calculation conditions into the forms other code needs: a readable
 * description, a hexadecimal code that serves as a file name, and command text that applies the
 * changes. Each optional change has a flag, and its value counts only while the flag is set.
 * Encode is the base of the naming path: EncodeModifications formats its bytes, and both path
 * builders put that text into a path, passing a failure on as an empty string. Describe and
 * WriteModificationScript read the fields directly and do not depend on the encoding.
 */
#include "shared/section/polar_conditions.h"

#include "shared/database/database.h"
#include "shared/database/polar_encoding.h"
#include "shared/section/profilo.h"

#include "platform/string_table.h"
#include "platform/text_format.h"

#include <cmath>
#include <optional>

namespace pe = polar_encoding;
using namespace pe::phrase;

namespace {


// An unset value still takes up its line, so the value after it keeps its place: a bottom
// transition of 0.5 alone gives XTR, an empty line, then 0.5000.
std::string Line(bool set, double value)
{
    return set ? velmora::StrFormat("%.4lf\n", value) : std::string("\n");
}

std::string WithSeparator(const std::string& base)
{
    // An empty base stays empty, so the path remains relative instead of starting at the root.
    if (base.empty() || base.back() == '/' || base.back() == '\\')
        return base;
    return base + "/";
}

}  // namespace

CPolarConditions::CPolarConditions(double mach, double nCrit)
{
    LoadDefaults(mach, nCrit);
}

// Clearing the flags is what switches the changes off; the zeros only give the unused values a
// defined state.
void CPolarConditions::LoadDefaults(double mach, double nCrit)
{
    m_mach = mach;
    m_nCrit = nCrit;
    m_topTransitionFlag = m_bottomTransitionFlag = m_flapFlag = m_noseFlag = m_teFlag = 0;
    m_thicknessFlag = m_thicknessPosFlag = m_camberFlag = m_camberPosFlag = 0;
    m_topTransition = m_bottomTransition = m_flapAngle = m_flapHinge = 0.0;
    m_noseRadiusRatio = m_noseBlending = m_teGap = m_teBlending = 0.0;
    m_maxThickness = m_thicknessPos = m_maxCamber = m_camberPos = 0.0;
}

// Looks at flags alone: a flagged value of 0 counts as a change, while Mach and NCrit do not.
bool CPolarConditions::AnyModification() const
{
    return m_topTransitionFlag != 0 || m_bottomTransitionFlag != 0 || m_flapFlag != 0 || m_noseFlag != 0 ||
           m_teFlag != 0 || m_thicknessFlag != 0 || m_thicknessPosFlag != 0 || m_camberFlag != 0 ||
           m_camberPosFlag != 0;
}

std::string CPolarConditions::Describe() const
{
    using velmora::FormatString;
    std::string text = velmora::StrFormat(" - Mach=%.4f - NCrit=%.2f", m_mach, m_nCrit);
    // A pair set together has its own phrase, so the joint case must be tested before the single
    // ones. Transitions are held as fractions and shown in percent: 0.35 appears as 35.
    if (m_topTransitionFlag != 0 && m_bottomTransitionFlag != 0)
        text += FormatString(kBothTransitions, m_topTransition * 100.0, m_bottomTransition * 100.0);
    else if (m_topTransitionFlag != 0)
        text += FormatString(kTopTransition, m_topTransition * 100.0);
    else if (m_bottomTransitionFlag != 0)
        text += FormatString(kBottomTransition, m_bottomTransition * 100.0);
    if (m_thicknessFlag != 0 && m_thicknessPosFlag != 0)
        text += FormatString(kThicknessBoth, m_maxThickness * 100.0, m_thicknessPos * 100.0);
    else if (m_thicknessFlag != 0)
        text += FormatString(kThicknessOnly, m_maxThickness * 100.0);
    else if (m_thicknessPosFlag != 0)
        text += FormatString(kThicknessPosOnly, m_thicknessPos * 100.0);
    if (m_camberFlag != 0 && m_camberPosFlag != 0)
        text += FormatString(kCamberBoth, m_maxCamber * 100.0, m_camberPos * 100.0);
    else if (m_camberFlag != 0)
        text += FormatString(kCamberOnly, m_maxCamber * 100.0);
    else if (m_camberPosFlag != 0)
        text += FormatString(kCamberPosOnly, m_camberPos * 100.0);
    if (m_noseFlag != 0)
        text += FormatString(kNose, m_noseRadiusRatio * 100.0, m_noseBlending * 100.0);
    // The blending distance is shown as its complement: 0.8 is printed as 20.
    if (m_teFlag != 0)
        text += FormatString(kTrailingEdge, m_teGap * 100.0, 100.0 - m_teBlending * 100.0);
    // The angle is printed unscaled, but the hinge is shown as the share of chord behind it: a
    // hinge at 0.75 gives 25.
    if (m_flapFlag != 0)
        text += FormatString(kFlap, m_flapAngle, 100.0 - m_flapHinge * 100.0);
    return text;
}

// Fills every field of `bytes` even on failure, but the result is usable only when true comes
// back, since a refused value is stored as kNotApplied, just like a change that is switched off.
bool CPolarConditions::Encode(EncodedBytes& bytes) const
{
    bool ok = true;
    const auto take = [&ok](int flag, double value, std::optional<int> (*encode)(double), const char* column) {
        // After the first refusal the remaining values are not encoded, so one call reports at
        // most one column.
        if (flag == 0 || !ok)
            return pe::kNotApplied;
        const std::optional<int> b = encode(value);
        if (!b) {
            pe::ReportUnstorable(column, value);
            ok = false;
            return pe::kNotApplied;
        }
        return *b;
    };
    bytes.xtrSup = take(m_topTransitionFlag, m_topTransition, pe::EncodeTransition, "XTRSup");
    bytes.xtrInf = take(m_bottomTransitionFlag, m_bottomTransition, pe::EncodeTransition, "XTRInf");
    // One flag governs both flap fields; the nose and trailing-edge pairs below work the same way.
    bytes.flapAngle = take(m_flapFlag, m_flapAngle, pe::EncodeFlapAngle, "FlapAngle");
    bytes.flapHinge = take(m_flapFlag, m_flapHinge, pe::EncodeFlapHinge, "FlapHinge");
    bytes.noseRadiusR = take(m_noseFlag, m_noseRadiusRatio, pe::EncodeNoseRadiusRatio, "NoseRadiusR");
    bytes.noseBlending = take(m_noseFlag, m_noseBlending, pe::EncodeNoseBlending, "NoseBlending");
    bytes.teSpess = take(m_teFlag, m_teGap, pe::EncodeTEGap, "TESpess");
    bytes.teBlending = take(m_teFlag, m_teBlending, pe::EncodeTEBlending, "TEBlending");
    bytes.spessMax = take(m_thicknessFlag, m_maxThickness, pe::EncodeThicknessCamber, "SpessMax");
    bytes.spessMaxP = take(m_thicknessPosFlag, m_thicknessPos, pe::EncodePosition, "SpessMaxP");
    bytes.curvMax = take(m_camberFlag, m_maxCamber, pe::EncodeThicknessCamber, "CurvMax");
    bytes.curvMaxP = take(m_camberPosFlag, m_camberPos, pe::EncodePosition, "CurvMaxP");
    return ok;
}

std::string CPolarConditions::EncodeModifications() const
{
    EncodedBytes b{};
    if (!Encode(b))
        return std::string();
    // The field order here differs from Encode's (blending comes before radius and gap), and the
    // flap angle gets four digits where the others get two. Order and widths are part of the file
    // names, so changing either makes results stored under the old names unreachable. With no
    // change set the code still has its full length, so an empty string can only mean failure.
    return velmora::StrFormat("%2.2x%2.2x%2.2x%2.2x%2.2x%2.2x%2.2x%2.2x%2.2x%2.2x%4.4x%2.2x", b.xtrSup, b.xtrInf,
                              b.spessMax, b.spessMaxP, b.curvMax, b.curvMaxP, b.noseBlending, b.noseRadiusR,
                              b.teBlending, b.teSpess, b.flapAngle, b.flapHinge);
}

// Despite the name, the result is a full file path. Base "p", section 7, Re 250000, alpha 2.5 and
// ".dat" give p/I7/R250/A25/dat/, then the code and ".dat".
std::string CPolarConditions::BuildResultFolder(const std::string& baseFolder, long sectionId, int re, double alpha,
                                                const std::string& extension) const
{
    const std::string code = EncodeModifications();
    if (code.empty())
        return std::string();
    // Drops the leading dot for the folder name; substr(1) on an empty extension would throw.
    const std::string kind = extension.empty() ? std::string() : extension.substr(1);
    // Re is cut to whole thousands and alpha to half-degree steps counted from -10: alpha 0 gives
    // 20, and 0.3 gives 20.6, which also lands in A20.
    return velmora::StrFormat("%sI%li/R%i/A%i/%s/", WithSeparator(baseFolder).c_str(), sectionId, re / 1000,
                              static_cast<int>(std::trunc(2.0 * alpha + 20.0)), kind.c_str()) +
           code + extension;
}

std::string CPolarConditions::BuildSectionFolder(const std::string& baseFolder, long sectionId,
                                                 const std::string& extension) const
{
    const std::string code = EncodeModifications();
    if (code.empty())
        return std::string();
    return velmora::StrFormat("%sI%li/", WithSeparator(baseFolder).c_str(), sectionId) + code + extension;
}

// `transition` is replaced, and only when a transition is set, while `geometry` is appended to.
// Callers therefore pass in strings whose earlier content they want kept or have cleared.
void CPolarConditions::WriteModificationScript(std::string& transition, std::string& geometry, long sectionId) const
{
    if (m_topTransitionFlag != 0 || m_bottomTransitionFlag != 0)
        transition = "XTR\n" + Line(m_topTransitionFlag != 0, m_topTransition) +
                     Line(m_bottomTransitionFlag != 0, m_bottomTransition);
    // The hinge height needs the section's coordinates, hence the full load rather than the header
    // only. If there is no connection or the load fails, both heights stay 0 and the hinge lies on
    // y = 0.
    if (m_flapFlag != 0) {
        CProfilo section(0);
        double yu = 0.0;
        double yl = 0.0;
        if (g_pDatabase != nullptr && section.LoadById(sectionId, false, g_pDatabase)) {
            yu = section.m_upper.YAtX(m_flapHinge * 100.0, false);
            yl = section.m_lower.YAtX(m_flapHinge * 100.0, false);
        }
        // The factor 0.005 averages the two surfaces and turns percent into a fraction in one
        // step: 6 above and -2 below give 0.02.
        geometry += "FLAP\n" + Line(true, m_flapHinge) + Line(true, (yu + yl) * 0.005) + Line(true, m_flapAngle);
    }
    if (m_noseFlag != 0)
        geometry += "LERA\n" + Line(true, m_noseRadiusRatio) + Line(true, m_noseBlending);
    if (m_teFlag != 0)
        geometry += "TGAP\n" + Line(true, m_teGap) + Line(true, m_teBlending);
    // Thickness and camber share one command, as do their positions in the next, so either flag
    // writes it and Line leaves the other value blank.
    if (m_thicknessFlag != 0 || m_camberFlag != 0)
        geometry += "TSET\n" + Line(m_thicknessFlag != 0, m_maxThickness) + Line(m_camberFlag != 0, m_maxCamber);
    if (m_thicknessPosFlag != 0 || m_camberPosFlag != 0)
        geometry += "HIGH\n" + Line(m_thicknessPosFlag != 0, m_thicknessPos) +
                    Line(m_camberPosFlag != 0, m_camberPos);
    // Closes the geometry commands once, after the last of them; text already in `geometry` on
    // entry also brings it on.
    if (!geometry.empty())
        geometry += "exec\n";
}

/*
 * Computes the polars of wing sections by running XFoil as a child process and stores them as a
 * header with points. The entry points load the section and the settings, then go one of two ways:
 * a list of polars is prepared in full, run in parallel and stored afterwards in row order, while
 * a single polar saves its header first and runs its two sweeps one after the other. Both ways
 * meet in RunJobs, which starts, watches and ends the solvers, and in StorePoints, which reads a
 * sweep's result file. The members for progress, STOP and the angles stored so far are shared
 * state, so they must be set for a polar before its sweeps use them.
 */
#include "xfoil/polars/polar_runner.h"

#include "xfoil/polars/polar_setup.h"

#include "platform/process.h"
#include "platform/program_folder.h"
#include "platform/reporter.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "shared/database/database.h"
#include "shared/database/database_transaction.h"
#include "shared/database/polar_encoding.h"
#include "shared/database/table_polari_coordinate.h"
#include "shared/database/table_polari_header.h"
#include "shared/files/file_exception.h"
#include "shared/section/polar_conditions.h"
#include "shared/section/profilo.h"
#include "xfoil/session/xfoil_files.h"
#include "xfoil/session/xfoil_run_folder.h"
#include "xfoil/session/xfoil_session.h"
#include "xfoil/settings_store.h"
#include "xfoil/template_file.h"
#include "xfoil/xfoil_settings.h"

#include <algorithm>
#include <thread>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace velmora {

// The solver started last. With several running it names one of them, and EndJob clears it only
// when that one ends, so 0 does not mean that no solver runs.
pid_t XFoilBatchProcessId = 0;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Not owned. With no window set the runs still work: Pump answers true, progress calls do nothing,
// no question is asked and a stalled solver is ended straight away.
CPolarRunUi* g_ui = nullptr;

// How often the wait wakes to keep the windows alive and to look at STOP.
constexpr milliseconds kWaitSlice{50};
constexpr milliseconds kShortWaitSlice{5};

// Leaves *text untouched when the file cannot be opened; callers that ignore the result rely on
// this. An empty file gives an empty text and true.
bool ReadWholeFile(const std::filesystem::path& file, std::string* text)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    *text = ss.str();
    return true;
}

// A file that is missing counts as 0 bytes, so to the watch in RunJobs a result file not yet made
// looks like an empty one, and its first bytes count as growth.
long long FileSize(const std::filesystem::path& file)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    return ec ? 0 : static_cast<long long>(size);
}

void ReportStartProblem(int error, const std::string& what)
{
    std::string text = StrFormat("GetLastError returned %u\n", static_cast<unsigned>(error));
    text += what;
    ReportText(MessageKind::Error, MessageButtons::Ok, text);
}

// The time limits of a run as the settings give them, never 0: a file of settings edited by
// hand must not end every run at once or spin the watch.
struct RunTimes {
    // The first growth check comes after startup + check, later ones at intervals of check. The
    // total is the limit of the other watch mode, in which growing output pushes the deadline on.
    seconds startup, check, total;
};
// Called anew at each use, so a limit doubled during a run takes effect at once.
RunTimes RunTimesOf(const CDialImpostazioniXFoil& s)
{
    // Startup and MaxTimeCoord are held within 1..100, so a MaxTimeCoord doubled from 80 to 160
    // still counts as 100. A Timeout below 5 becomes 60, not 5: 4 gives 60 seconds, 5 gives 5.
    return {seconds(std::clamp(s.Startup, 1, 100)), seconds(std::clamp(s.MaxTimeCoord, 1, 100)),
            seconds(s.Timeout < 5 ? 60 : s.Timeout)};
}

}  // namespace

CPolarRunUi* CurrentPolarRunUi()
{
    return g_ui;
}

// Hands back the window that was set before, so that a caller can put it back afterwards.
CPolarRunUi* SetPolarRunUi(CPolarRunUi* ui)
{
    CPolarRunUi* previous = g_ui;
    g_ui = ui;
    return previous;
}

CGenerazionePolari::CGenerazionePolari() = default;

// The window was given the address of m_stop, a member of this object, so it is closed before that
// member goes away.
CGenerazionePolari::~CGenerazionePolari()
{
    CloseProgress();
}

// False means that the program is quitting; RunJobs then treats it like STOP.
bool CGenerazionePolari::Pump()
{
    return g_ui ? g_ui->Pump() : true;
}

// Clears m_stop, but only when the window is not yet shown: a second call during a run must not
// wipe out a STOP already given. Closing and showing again does wipe it, which is why RunJobs
// saves the value around its question.
void CGenerazionePolari::ShowProgress()
{
    if (m_progressShown)
        return;
    m_stop = 0;
    if (g_ui) {
        g_ui->ShowProgress(&m_stop);
        m_progressShown = true;
    }
}

void CGenerazionePolari::CloseProgress()
{
    if (!m_progressShown)
        return;
    m_progressShown = false;
    if (g_ui)
        g_ui->CloseProgress();
}

// Part 0 is the upward sweep and part 1 the downward one. For polar 2 of 4 in part 1 the bar
// stands at (200 - 100) / 4 + 50 / 4 = 25 + 12 = 37.
void CGenerazionePolari::SetPolarProgress(int index, int count, int part)
{
    if (!m_progressShown || !g_ui)
        return;
    g_ui->SetPolarProgress(PolarProgressPercent(index, count, part),
                           FormatString(part == 0 ? kMsgPolarFirstPart : kMsgPolarSecondPart, index, count));
}

// The step is the number of rows computed so far, the start angle included. A sweep of 20 steps
// has 21 angles: 0 rows give -5, clamped to 0, 20 rows give 95 and 21 rows give 100.
void CGenerazionePolari::SetSweepProgress(int step, int steps)
{
    if (m_progressShown && g_ui)
        g_ui->SetSweepProgress(SweepProgressPercent(step, steps));
}

// Returns 0 when the section cannot be loaded or a polar fails, 1 when all went well or there was
// nothing to compute.
int CGenerazionePolari::RunForSection(const std::string& name, int force)
{
    m_computed = 0;
    CProfilo section;
    if (!section.LoadByName(name, false, g_pDatabase))
        return 0;
    CDialImpostazioniXFoil settings;
    settings.LoadSettings();
    CDialPolariTipo1 setup;
    setup.LoadSettings();
    // Rows without a Reynolds number (below 1000) are no polar.
    auto wanted = [&](int i) { return setup.Checked[i] && setup.Value[i] >= kMinPolarReynolds; };
    // Must match the number of requests built below, since RunSideBySide counts m_polarIndex up
    // over those requests and shows it against this total.
    m_polarCount = 0;
    for (int i = 0; i < kPolarRows; ++i)
        m_polarCount += wanted(i) ? 1 : 0;
    std::vector<int> res;
    for (int i = 0; i < kPolarRows; ++i)
        if (wanted(i))
            res.push_back(setup.Value[i]);
    return RunForSectionSideBySide(settings, section, res, force);
}

int CGenerazionePolari::RunForSectionSideBySide(CDialImpostazioniXFoil& settings, const CProfilo& section,
                                                const std::vector<int>& res, int force)
{
    // The requests hold the address of the caller's section, which must stay alive until the run
    // has ended. The 1 and the null pointer ask for a plain polar without conditions.
    std::vector<PolarRequest> requests;
    for (int re : res)
        requests.push_back({&section, re, 1, nullptr});
    return RunSideBySide(settings, requests, force);
}

// Works in four stages: pick the polars to compute, prepare a folder and a script for each sweep,
// run the sweeps in parallel, then store the results in row order. Nothing is written to the
// archive before the last solver has ended, and the first polar in row order that fails ends the
// storing.
int CGenerazionePolari::RunSideBySide(CDialImpostazioniXFoil& settings, const std::vector<PolarRequest>& requests,
                                      int force)
{
    // The polars to compute, each sweep in a run folder of its own (both write Dati.pol).
    struct Polar {
        int index = 0;  // 1-based among the requested ones
        PolarRequest request;
        PolarSweepAngles angles;
        std::unique_ptr<CXFoilRunFolder> folders[2];
        SweepJob jobs[2];
        bool sweep[2] = {false, false};
    };
    std::vector<std::unique_ptr<Polar>> polars;
    m_polarIndex = 0;
    for (const PolarRequest& request : requests) {
        // Counted before the filters, so a polar that is skipped keeps its number: with the second
        // of three already stored, the bar shows 1 and then 3 of 3.
        ++m_polarIndex;
        if (request.re < kMinPolarReynolds)
            continue;
        CTablePolariHeader header(g_pDatabase);
        const CProfilo& section = *request.section;
        // Rielabora or force passes over the look into the archive, but not over the check for
        // duplicates below.
        if (!settings.Rielabora && !force &&
            header.PolarExists(section.m_id, request.re, request.plain, request.conditions))
            continue;
        // A polar asked twice in one request is computed once, as one run after the other
        // would find it stored the second time.
        if (std::any_of(polars.begin(), polars.end(), [&](const std::unique_ptr<Polar>& p) {
                // Two sets of conditions are equal when their descriptions are equal. If either
                // pointer is null the pointers themselves are compared, so a request with
                // conditions never matches one without.
                const CPolarConditions* a = p->request.conditions;
                const CPolarConditions* b = request.conditions;
                return p->request.section->m_id == section.m_id && p->request.re == request.re &&
                       p->request.plain == request.plain &&
                       (a && b ? a->Describe() == b->Describe() : a == b);
            }))
            continue;
        auto p = std::make_unique<Polar>();
        p->index = m_polarIndex;
        p->request = request;
        // The section's camber is taken as it stands, while the one in the conditions is
        // multiplied by 100: 2.3 here and 0.023 there both give a start of 2.5.
        double startAngle = RoundHalf(section.m_maxCamber);
        // A changed camber moves the start; it stays on the grid of the stored angles.
        if (!request.plain && request.conditions && request.conditions->m_camberFlag)
            startAngle = RoundHalf(request.conditions->m_maxCamber * 100.0);
        p->angles = PolarSweepAnglesFor(startAngle, settings.RangeAlfa);
        polars.push_back(std::move(p));
    }
    // Nothing left to compute is a success, not a failure.
    if (polars.empty())
        return 1;

    std::vector<SweepJob*> jobs;
    int result = 1;
    for (size_t k = 0; k < polars.size() && result; ++k) {
        Polar& p = *polars[k];
        const CProfilo& section = *p.request.section;
        const PolarSweepAngles& angles = p.angles;
        const double ends[2] = {angles.upper, angles.lower};
        // A sweep without length is left out. With a start of -8 the lower end is -8 as well, so
        // such a polar has only its upward sweep.
        const bool wantSweep[2] = {angles.start < angles.upper, angles.start > angles.lower};
        for (int part = 0; part < 2 && result; ++part) {
            if (!wantSweep[part])
                continue;
            std::string error;
            int code = 0;
            p.folders[part] = CXFoilRunFolder::Create(&error, &code);
            if (!p.folders[part]) {
                ReportStartProblem(code, error);
                result = 0;
                break;
            }
            CProfilo copy = section;
            if (!copy.WriteDatFile(*p.folders[part] / kPolarSectionFile, false) ||
                !PrepareScript(settings, *p.folders[part], section.m_id, p.request.re, angles.start, ends[part],
                               p.request.conditions)) {
                result = 0;
                break;
            }
            // Set only once the folder, the section file and the script are all there. The storing
            // below looks at this flag to know which sweeps belong to the polar.
            p.sweep[part] = true;
            // The job list and the jobs hold plain pointers into polars, which must not be changed
            // until RunJobs has returned.
            SweepJob& job = p.jobs[part];
            job.folder = p.folders[part].get();
            job.polar = static_cast<int>(k);
            job.part = part;
            job.steps = SweepStepCount(angles.start, ends[part], settings.PassoAlfa);
            jobs.push_back(&job);
        }
    }
    // Preparing is all or nothing: one folder or script that fails ends the whole request here,
    // before a solver has been started or anything stored.
    if (!result) {
        for (auto& p : polars)
            for (auto& f : p->folders)
                if (f)
                    f->Finish(false);
        return 0;
    }

    ShowProgress();
    // Progress follows the first sweep in row order that has not ended.
    size_t reported = 0;
    // Announces each sweep once and in row order, whatever order they end in. With sweeps 0, 1 and
    // 2, the end of 1 changes nothing while 0 still runs; when 0 ends, 1 and 2 are announced in
    // turn and the bar stays on 2.
    auto report = [&]() {
        size_t frontier = 0;
        while (frontier < jobs.size() && jobs[frontier]->done)
            ++frontier;
        for (; reported <= frontier && reported < jobs.size(); ++reported) {
            m_part = jobs[reported]->part;
            SetPolarProgress(polars[jobs[reported]->polar]->index, m_polarCount, m_part);
            m_steps = jobs[reported]->steps;
            SetSweepProgress(0, m_steps);
        }
    };
    // Announces the first sweep before any has ended.
    report();
    // The first polar in row order that failed: nothing after it is stored, so what comes after
    // is not worth running.
    size_t failedPolar = polars.size();
    auto onDone = [&](SweepJob& job) {
        // The mark only moves towards the front. If polar 2 fails, its other sweep and everything
        // from polar 3 on are skipped while 0 and 1 run on; if 1 then fails too, the mark moves to
        // 1.
        if (!job.run.finished && static_cast<size_t>(job.polar) < failedPolar) {
            failedPolar = static_cast<size_t>(job.polar);
            // The failed job itself is not marked as skipped: the storing below tells by this
            // which of two unfinished sweeps failed by itself.
            for (SweepJob* other : jobs)
                if (static_cast<size_t>(other->polar) >= failedPolar && other != &job)
                    other->skip = true;
        }
        report();
    };
    // Each request ends what earlier ones left running, never its own runs.
    CloseXFoilProcesses();
    // hardware_concurrency may return 0 when the number is unknown; at least one solver must be
    // allowed to run.
    const size_t parallel = std::max(1u, std::thread::hardware_concurrency());
    RunJobs(settings, jobs, 0, parallel, onDone);

    int longest = 0;
    for (SweepJob* job : jobs)
        longest = std::max(longest, job->run.seconds);
    // Asked once for the whole request, by its slowest sweep, and not after a STOP. The new values
    // serve later runs; the results at hand are stored as computed.
    if (longest > 10 && (settings.PassoAlfa < 0.5 || settings.Iterazioni > 10) && g_ui && !m_stop &&
        g_ui->AskFasterSettings()) {
        settings.PassoAlfa = 0.5;
        settings.Iterazioni = 10;
        // Type counts from 1 and m_typeIndex from 0, so Type 2 goes with index 1. The index is
        // brought into line before each SaveSettings in this code.
        settings.m_typeIndex = settings.Type - 1;
        settings.SaveSettings();
    }

    // Stored in row order, exactly as one run after the other would store them.
    for (auto& pp : polars) {
        Polar& p = *pp;
        const CProfilo& section = *p.request.section;
        // After the first failure result is 0, so each later polar comes out as not ok here: it is
        // neither stored nor reported, and just its folders are finished.
        bool ok = result != 0;
        PolarXFoilRun failedRun;
        for (int part = 0; part < 2 && ok; ++part)
            if (p.sweep[part] && !p.jobs[part].run.finished) {
                ok = false;
                failedRun = p.jobs[part].run;
            }
        // Side by side, the sweep that failed by itself names the reason: its partner may have
        // been skipped before it started, or ended by us after that failure.
        if (!ok)
            for (int part = 0; part < 2; ++part) {
                const SweepJob& job = p.jobs[part];
                if (p.sweep[part] && !job.run.finished && job.run.started && !job.skip) {
                    failedRun = job.run;
                    break;
                }
            }
        long id = -1;
        if (ok) {
            // Header and points go in at once: one write of the archive, and never a header
            // without its points.
            CDatabaseTransaction transaction(*g_pDatabase);
            CTablePolariHeader header(g_pDatabase);
            id = transaction.Started()
                     ? header.SavePolar(section.m_id, p.request.re, p.request.plain, p.request.conditions)
                     : -1;
            // Once for each polar, before its first sweep and not between the two: the second
            // sweep needs the angles of the first to leave out the shared start angle.
            StartPolarPoints();
            ok = id >= 0;
            const double ends[2] = {p.angles.upper, p.angles.lower};
            for (int part = 0; part < 2 && ok; ++part)
                if (p.sweep[part] && !StorePoints(id, *p.folders[part], ends[part])) {
                    ok = false;
                    failedRun = p.jobs[part].run;
                    failedRun.finished = true;
                }
            if (ok)
                ok = transaction.Commit();
            else
                transaction.Rollback();
        }
        if (ok) {
            ++m_computed;
            ReportShortPolar(section, p.request.re, p.angles);
        } else if (result && !m_stop && !failedRun.stopped) {
            ReportPolarFailure(section, p.request.re, failedRun);
        }
        // result still has its value from before this polar, since it is lowered only below. So
        // the first polar that fails passes false for both of its folders, while a later one
        // passes true for a sweep that never started.
        for (int part = 0; part < 2; ++part)
            if (p.folders[part])
                p.folders[part]->Finish(ok || (result == 0 && !p.jobs[part].run.started));
        if (!ok)
            result = 0;
    }
    CloseProgress();
    return result;
}

int CGenerazionePolari::RunForSections(const std::vector<std::string>& names, const std::vector<int>& checked,
                                       int re, int force)
{
    m_computed = 0;
    CDialImpostazioniXFoil settings;
    settings.LoadSettings();
    // The shorter of the two lists sets the number of rows, and 5 is the limit: 7 names with 6
    // marks give 5 rows.
    const size_t n = std::min<size_t>(std::min(names.size(), checked.size()), 5);
    m_polarCount = 0;
    for (size_t i = 0; i < n; ++i)
        m_polarCount += checked[i] ? 1 : 0;
    std::vector<std::string> wanted;
    for (size_t i = 0; i < n; ++i)
        if (checked[i])
            wanted.push_back(names[i]);
    // The same Reynolds number for every row. The empty list of conditions passed on makes all of
    // them plain polars.
    std::vector<int> res(wanted.size(), re);
    return RunRowsSideBySide(settings, wanted, res, {}, force);
}

int CGenerazionePolari::RunAdvanced(const std::vector<AdvancedRow>& rows, int force)
{
    m_computed = 0;
    CDialImpostazioniXFoil settings;
    settings.LoadSettings();
    // All rows are counted, including those that RunSideBySide will skip, because it numbers them
    // as well.
    m_polarCount = static_cast<int>(rows.size());
    std::vector<std::string> names;
    std::vector<int> res;
    std::vector<const CPolarConditions*> conditions;
    for (const AdvancedRow& row : rows) {
        names.push_back(row.section);
        res.push_back(row.re);
        conditions.push_back(row.conditions);
    }
    return RunRowsSideBySide(settings, names, res, conditions, force);
}

int CGenerazionePolari::RunRowsSideBySide(CDialImpostazioniXFoil& settings, const std::vector<std::string>& names,
                                          const std::vector<int>& res,
                                          const std::vector<const CPolarConditions*>& conditions, int force)
{
    // Rows up to the first section the archive does not give are computed, and the request
    // fails there, as one run after the other would leave it.
    std::vector<std::unique_ptr<CProfilo>> sections;
    // Each request points to its section. The sections sit behind unique_ptr so that these
    // addresses hold while the vector grows, and the vector must outlive the run.
    std::vector<PolarRequest> requests;
    bool missing = false;
    for (size_t i = 0; i < names.size(); ++i) {
        auto section = std::make_unique<CProfilo>();
        if (!section->LoadByName(names[i], false, g_pDatabase)) {
            missing = true;
            break;
        }
        const CPolarConditions* c = i < conditions.size() ? conditions[i] : nullptr;
        // Conditions that change nothing make a plain polar, yet they are still passed on:
        // PrepareScript takes nCrit and Mach from them.
        const int plain = c == nullptr || !c->AnyModification() ? 1 : 0;
        requests.push_back({section.get(), res[i], plain, c});
        sections.push_back(std::move(section));
    }
    const int result = requests.empty() ? 1 : RunSideBySide(settings, requests, force);
    // 0 when a section was missing, even though the polars of the rows before it may have been
    // computed and stored.
    return missing ? 0 : result;
}

// Computes one plain polar even if it is stored already, without a progress window and without
// questions to the user.
int CGenerazionePolari::RunSingle(const std::string& name, int re)
{
    m_computed = 0;
    CDialImpostazioniXFoil settings;
    settings.LoadSettings();
    CProfilo section;
    if (!section.LoadByName(name, false, g_pDatabase))
        return 0;
    m_polarCount = 1;
    m_polarIndex = 1;
    return RunPolar(settings, section, re, 1, nullptr, 1, 1, 0);
}

// Runs the two sweeps one after the other in a single folder. Unlike RunSideBySide it saves the
// header first and stores points after each sweep, so a failure has to delete what was already
// written. A polar that needs no work returns 1.
int CGenerazionePolari::RunPolar(CDialImpostazioniXFoil& settings, const CProfilo& section, int re, int plain,
                                 const CPolarConditions* conditions, int force, int unattended, int showProgress)
{
    if (re < kMinPolarReynolds)
        return 1;
    CTablePolariHeader header(g_pDatabase);
    if (!settings.Rielabora && !force && header.PolarExists(section.m_id, re, plain, conditions))
        return 1;

    std::string error;
    int code = 0;
    std::unique_ptr<CXFoilRunFolder> folder = CXFoilRunFolder::Create(&error, &code);
    if (!folder) {
        ReportStartProblem(code, error);
        return 0;
    }
    {
        // The file goes out of a copy: the record is the caller's and stays as it is.
        CProfilo copy = section;
        if (!copy.WriteDatFile(*folder / kPolarSectionFile, false)) {
            folder->Finish(false);
            return 0;
        }
    }
    if (showProgress)
        ShowProgress();

    double startAngle = RoundHalf(section.m_maxCamber);
    // A changed camber moves the start; it stays on the grid of the stored angles.
    if (!plain && conditions && conditions->m_camberFlag)
        startAngle = RoundHalf(conditions->m_maxCamber * 100.0);
    const PolarSweepAngles angles = PolarSweepAnglesFor(startAngle, settings.RangeAlfa);

    m_part = 0;
    SetPolarProgress(m_polarIndex, m_polarCount, m_part);
    // Saved before the solver runs, because StorePoints needs the id for the points of each sweep.
    const long id = header.SavePolar(section.m_id, re, plain, conditions);
    int result = id >= 0 ? 1 : 0;
    PolarXFoilRun run;
    StartPolarPoints();
    if (result && angles.start < angles.upper)
        result = WriteScript(settings, *folder, section.m_id, id, re, angles.start, angles.upper, conditions,
                             unattended, &run);
    m_part = 1;
    SetPolarProgress(m_polarIndex, m_polarCount, m_part);
    // Once one sweep has failed the polar is not stored: the other is not worth its time.
    if (result && angles.start > angles.lower)
        result = WriteScript(settings, *folder, section.m_id, id, re, angles.start, angles.lower, conditions,
                             unattended, &run);

    if (result) {
        ++m_computed;
        if (!unattended)
            ReportShortPolar(section, re, angles);
    } else if (id >= 0) {
        // Points first, then the header they refer to through Fk_Id_Polare. This also removes the
        // points of an upward sweep that succeeded before the downward one failed.
        g_pDatabase->SafeExecuteSQL("DELETE FROM [PolariCoordinate] WHERE [Fk_Id_Polare] = ?", {id});
        header.DeleteById(id);
    }
    folder->Finish(result != 0);
    if (showProgress)
        CloseProgress();
    // Stopping is the user's own choice and gives no message.
    if (!result && id >= 0 && !run.stopped && !m_stop)
        ReportPolarFailure(section, re, run);
    return result;
}

void CGenerazionePolari::ReportPolarFailure(const CProfilo& section, int re, const PolarXFoilRun& run)
{
    if (!run.started)
        return;  // the reason has been shown already
    // The order of the tests matters. A solver ended by the watch may also carry a signal or an
    // exit code, so stalled and timedOut are asked first; otherwise the message would name the
    // signal instead of the reason for it.
    std::string why;
    if (run.stalled)
        why = "XFoil e' stato arrestato perche' non procedeva";
    else if (run.timedOut)
        why = "XFoil e' stato arrestato allo scadere del tempo massimo";
    else if (run.signal != 0)
        why = StrFormat("XFoil e' terminato per il segnale %i", run.signal);
    else if (run.exitCode != 0)
        why = StrFormat("XFoil e' terminato con il codice %i", run.exitCode);
    else
        why = StrFormat("XFoil non ha scritto %s", kPolarResultFile);
    ReportText(MessageKind::Error, MessageButtons::Ok,
               StrFormat("Polare del profilo %s a Re = %i non calcolata: %s.", section.m_name.c_str(), re,
                         why.c_str()));
}

// Writes the command file for one sweep into its run folder, and on failure reports the file and
// returns false. It touches no member, so the scripts of many sweeps can be prepared before the
// first one runs.
bool CGenerazionePolari::PrepareScript(const CDialImpostazioniXFoil& settings, const CXFoilRunFolder& folder,
                                       long sectionId, long re, double start, double end,
                                       const CPolarConditions* conditions)
{
    std::error_code ec;
    std::string transition, geometry;
    double nCrit, mach;
    if (conditions) {
        conditions->WriteModificationScript(transition, geometry, sectionId);
        nCrit = conditions->m_nCrit;
        mach = conditions->m_mach;
    } else {
        // Without conditions NCrit and Mach are read afresh from the store; the settings object
        // passed in has no say in these two.
        CDialImpostazioniXFoil stored;
        stored.LoadSettings();
        nCrit = stored.NCrit;
        mach = stored.Mach;
    }
    const PolarScriptParts parts = BuildPolarScriptParts(settings, nCrit, transition, geometry);
    const std::filesystem::path script = folder / kPolarScriptFile;
    const std::filesystem::path tpl = ProgramFolder() / kPolarScriptTemplate;
    // A readable template in the program folder takes the place of the built-in script. Both are
    // given the same parts, angles and solver settings, so a value added to one has to be added to
    // the other.
    if (access(tpl.c_str(), R_OK) == 0) {
        CTemplateFile file(tpl, script);
        file.SetString("gdes_more", parts.gdes);
        file.SetString("filt", parts.filt);
        file.SetString("vpar", parts.vpar);
        file.SetString("ppar", parts.ppar);
        file.SetInt("type", settings.Type);
        file.SetLong("visc", re);
        file.SetRealDigits("mach", mach, 4);
        file.SetInt("iter", settings.Iterazioni);
        file.SetRealDigits("alfa_init", start, 2);
        file.SetRealDigits("alfa_end", end, 2);
        file.SetRealDigits("alfa_step", settings.PassoAlfa, 2);
        // A template that cannot be filled leaves no script: the solver must not run.
        if (!file.Write()) {
            // Write tells only that it failed, not why, so a fixed cause is passed on.
            ReportFileException(tpl.string(), FileCauseFromErrno(EINVAL));
            return false;
        }
    } else {
        std::ofstream out(script, std::ios::binary | std::ios::trunc);
        out << BuildPolarScript(settings, parts, re, mach, start, end);
        // Closed before the test, because an error such as a full disk may show only when the
        // buffer is flushed.
        out.close();
        if (!out) {
            ReportFileException(script.string(), FileCauseFromErrno(errno ? errno : EIO));
            // A script written in part must not stay behind where a solver could read it.
            std::filesystem::remove(script, ec);
            return false;
        }
    }
    return true;
}

// One sweep of RunPolar from script to stored points. *run is reset first, so a return before the
// solver starts leaves started at false and ReportPolarFailure stays silent.
int CGenerazionePolari::WriteScript(CDialImpostazioniXFoil& settings, const CXFoilRunFolder& folder, long sectionId,
                                    long headerId, long re, double start, double end,
                                    const CPolarConditions* conditions, int unattended, PolarXFoilRun* run)
{
    *run = PolarXFoilRun{};
    if (m_stop) {
        run->stopped = true;
        return 0;
    }
    std::error_code ec;
    // The two sweeps of RunPolar share this folder. If the first one's file stayed and the second
    // wrote none, the old points would be read as those of the second.
    std::filesystem::remove(folder / kPolarResultFile, ec);
    m_steps = SweepStepCount(start, end, settings.PassoAlfa);
    // Kept for StorePoints, which compares the last angle read with the end that was asked for.
    m_sweepEnd = end;
    SetSweepProgress(0, m_steps);

    if (!PrepareScript(settings, folder, sectionId, re, start, end, conditions))
        return 0;
    CTablePolariCoordinate points(g_pDatabase);
    const int result = RunAndReadResults(settings, folder, points, headerId, unattended, run);
    SetSweepProgress(m_steps, m_steps);
    return result;
}

int CGenerazionePolari::RunAndReadResults(CDialImpostazioniXFoil& settings, const CXFoilRunFolder& folder,
                                          CTablePolariCoordinate& points, long headerId, int unattended,
                                          PolarXFoilRun* run)
{
    *run = RunXFoil(settings, folder, unattended);
    if (!run->finished)
        return 0;
    // The answer changes the caller's settings object, so a downward sweep that follows in
    // RunPolar already runs with the new step and iterations.
    if (!unattended && run->seconds > 10 && (settings.PassoAlfa < 0.5 || settings.Iterazioni > 10) && g_ui &&
        g_ui->AskFasterSettings()) {
        settings.PassoAlfa = 0.5;
        settings.Iterazioni = 10;
        settings.m_typeIndex = settings.Type - 1;
        settings.SaveSettings();
    }
    (void)points;
    return StorePoints(headerId, folder, m_sweepEnd) ? 1 : 0;
}

// Reads the result file of one sweep and adds its points to the given header. Returns false when
// the file cannot be opened or the archive refuses a write. Stopping short of askedEnd is no
// failure: the reason is added to m_shortfall for ReportShortPolar.
bool CGenerazionePolari::StorePoints(long headerId, const CXFoilRunFolder& folder, double askedEnd)
{
    CTablePolariCoordinate points(g_pDatabase);
    std::string text;
    if (!ReadWholeFile(folder / kPolarResultFile, &text))
        return false;
    PolarReadEnd end;
    const std::vector<PolarFilePoint> read = ReadPolarPoints(text, &end);
    CDatabaseTransaction transaction(*g_pDatabase);
    if (!transaction.Started())
        return false;
    for (const PolarFilePoint& p : read) {
        // Both sweeps begin at the start angle: it is stored once.
        const std::optional<int> code = polar_encoding::EncodeAlfa(p.alpha);
        // Compared as integer codes, which avoids testing doubles for equality. An angle without a
        // code is stored, but not remembered for this check.
        if (code && std::find(m_storedAlphas.begin(), m_storedAlphas.end(), *code) != m_storedAlphas.end())
            continue;
        if (!points.AddPoint(headerId, p.alpha, p.cl, p.cd, p.cm))
            return false;
        if (code)
            m_storedAlphas.push_back(*code);
        m_storedLow = std::min(m_storedLow, p.alpha);
        m_storedHigh = std::max(m_storedHigh, p.alpha);
    }
    if (!transaction.Commit())
        return false;
    // A sweep that stops short of its end: the user learns why.
    if (!read.empty() && std::fabs(read.back().alpha - askedEnd) > 0.01) {
        // The reasons are tried in order: the reader's own stop at a CD, then the solver's notice
        // that it halted the sequence, and failing both, no convergence past the last angle read.
        std::string why;
        std::string output;
        // The result may be ignored: without the file output stays empty and the search below
        // finds nothing.
        ReadWholeFile(folder / "XFoil.out", &output);
        // The text searched for is 30 characters long, so atoi below starts right behind it,
        // passes over blanks and reads the number of angles.
        const size_t halted = output.find("Sequence halted since previous");
        if (end.kind != PolarReadEnd::Kind::EndOfFile)
            why = StrFormat(end.kind == PolarReadEnd::Kind::TinyCd
                                ? "a %.1f gradi XFoil da' un CD sotto 0.0005, e la lettura si ferma li'"
                                : "a %.1f gradi il CD cade sotto la meta' del precedente, e la lettura si ferma li'",
                            end.alpha);
        else if (halted != std::string::npos)
            why = StrFormat("XFoil ha interrotto la sequenza dopo %i angoli di seguito senza convergenza oltre "
                            "%.1f gradi",
                            std::atoi(output.c_str() + halted + 30), read.back().alpha);
        else
            why = StrFormat("XFoil non ha trovato la convergenza oltre %.1f gradi", read.back().alpha);
        // Both sweeps of a polar can fall short; their reasons are then joined by a semicolon in
        // one message.
        m_shortfall += (m_shortfall.empty() ? "" : "; ") + why;
    }
    return true;
}

void CGenerazionePolari::StartPolarPoints()
{
    m_storedAlphas.clear();
    // Low above high means that no point is stored yet. The first point replaces both values, and
    // ReportShortPolar tests for this state.
    m_storedLow = 1e9;
    m_storedHigh = -1e9;
    m_shortfall.clear();
}

void CGenerazionePolari::ReportShortPolar(const CProfilo& section, int re, const PolarSweepAngles& angles) const
{
    if (m_shortfall.empty() || m_storedLow > m_storedHigh)
        return;
    // The whole range asked for, from both sweeps: a start of 2.5 with ends at 12.5 and -7.5 is
    // reported as -7.5 to 12.5.
    const double low = std::min(angles.start, angles.lower), high = std::max(angles.start, angles.upper);
    ReportText(MessageKind::Information, MessageButtons::Ok,
               StrFormat("Polare del profilo %s a Re = %i memorizzata con meno angoli di quelli richiesti: "
                         "calcolata da %.1f a %.1f gradi invece che da %.1f a %.1f, perche' %s.",
                         section.m_name.c_str(), re, m_storedLow, m_storedHigh, low, high, m_shortfall.c_str()));
}

PolarXFoilRun CGenerazionePolari::RunXFoil(CDialImpostazioniXFoil& settings, const CXFoilRunFolder& folder,
                                           int unattended)
{
    // Ends solvers left over from earlier runs, so it must come before this run's own solver is
    // started.
    CloseXFoilProcesses();
    // A local job is enough, since RunJobs does not return before all its jobs are done.
    SweepJob job;
    job.folder = &folder;
    job.steps = m_steps;
    std::vector<SweepJob*> jobs{&job};
    RunJobs(settings, jobs, unattended, 1, {});
    return job.run;
}

bool CGenerazionePolari::StartJob(CDialImpostazioniXFoil& settings, SweepJob& job)
{
    // Set before anything can fail, so that a job is tried only once. job.run.started is set only
    // when the process exists, and it decides whether a failed run gets a message of its own.
    job.started = true;
    const std::filesystem::path batch = XFoilBatchFile();
    if (access(batch.c_str(), R_OK) != 0) {
        ReportFileException(batch.string(), FileCauseFromErrno(errno));
        return false;
    }
    SpawnRequest request;
    std::string error;
    if (!MakeXFoilRequest(settings, batch, *job.folder, {}, &request, &error)) {
        ReportStartProblem(ENOENT, error);
        return false;
    }
    // xf.sh redirects the solver itself; what the shell may say goes to XFoil.out too.
    request.in = StdStream::Null();
    request.out = StdStream::AppendTo(*job.folder / "XFoil.out");
    request.err = StdStream::Stdout();
    job.begin = Clock::now();
    const SpawnResult started = SpawnProcess(request);
    if (started.pid <= 0) {
        ReportStartProblem(started.error, started.errorText);
        return false;
    }
    job.pid = started.pid;
    job.run.started = true;
    XFoilBatchProcessId = started.pid;
    const RunTimes times = RunTimesOf(settings);
    // With Startup 5 and MaxTimeCoord 10 the first growth check falls 15 seconds after the start,
    // and the next ones at least 10 seconds apart.
    job.nextCheck = job.begin + times.startup + times.check;
    job.deadline = job.begin + times.total;
    return true;
}

// Collects the end of a solver, ending it first when kill is set. The status must be read before
// ForgetProcess, and the flags for stalled and timed out that the caller has set are left as they
// are.
void CGenerazionePolari::EndJob(SweepJob& job, bool kill)
{
    ProcessStatus status = GetProcessStatus(job.pid);
    if (kill && !status.ended) {
        CloseProcess(job.pid, 1000);
        status = GetProcessStatus(job.pid);
    }
    ForgetProcess(job.pid);
    if (XFoilBatchProcessId == job.pid)
        XFoilBatchProcessId = 0;
    job.run.exitCode = status.exitCode;
    job.run.signal = status.signal;
    // A run counts as finished only if it ended by itself with code 0 and no STOP was given. One
    // that ends just before being killed still counts as unfinished.
    job.run.finished = !kill && status.ended && status.exited && status.exitCode == 0 && !m_stop;
    if (m_stop)
        job.run.stopped = true;
    // Whole seconds, cut off: 10.9 seconds give 10, so the tests for more than 10 need a run of at
    // least 11.
    job.run.seconds = static_cast<int>(std::chrono::duration_cast<seconds>(Clock::now() - job.begin).count());
    job.running = false;
    job.done = true;
}

// One loop does it all in this thread: fill the free places, wait briefly, end skipped jobs,
// collect ended ones, serve the windows, obey STOP, show progress and watch for stalls. It returns
// only when every job is done. onDone may mark other jobs as skipped, and the next steps of the
// loop act on that.
void CGenerazionePolari::RunJobs(CDialImpostazioniXFoil& settings, std::vector<SweepJob*>& jobs, int unattended,
                                 size_t parallel, const std::function<void(SweepJob&)>& onDone)
{
    auto finish = [&](SweepJob& job, bool kill) {
        EndJob(job, kill);
        if (onDone)
            onDone(job);
    };
    auto nextProgress = Clock::now() + seconds(1);
    for (;;) {
        // Start what may start, in row order.
        size_t running = 0;
        for (SweepJob* job : jobs)
            running += job->running ? 1 : 0;
        for (SweepJob* job : jobs) {
            if (running >= parallel)
                break;
            if (job->done || job->running || job->started)
                continue;
            if (job->skip || m_stop) {
                // onDone is not called for a job that never started. Its run counts as stopped
                // only after a real STOP, not when it was merely skipped.
                job->done = true;
                job->run.stopped = m_stop != 0;
                continue;
            }
            if (StartJob(settings, *job)) {
                job->running = true;
                ++running;
            } else {
                job->done = true;
                if (onDone)
                    onDone(*job);
            }
        }
        if (running == 0 && std::all_of(jobs.begin(), jobs.end(), [](const SweepJob* j) { return j->done; }))
            break;
        // Past this line at least one job is running, so the search below always finds one to wait
        // for.
        if (running == 0)
            continue;

        // Sleep on the first running solver's end; the others are looked at after.
        SweepJob* first = *std::find_if(jobs.begin(), jobs.end(), [](const SweepJob* j) { return j->running; });
        // With several running, the others' ends are seen only between two sleeps: short ones.
        if (WaitProcess(first->pid, running > 1 ? kShortWaitSlice : kWaitSlice)) {
            finish(*first, false);
            // Back to the top at once, so that the freed place is filled before the next wait.
            continue;
        }
        for (SweepJob* job : jobs)
            if (job->running && job->skip)
                finish(*job, true);
        for (SweepJob* job : jobs)
            if (job->running && GetProcessStatus(job->pid).ended)
                finish(*job, false);
        if (!Pump())
            m_stop = 1;  // the program is quitting: nothing more is computed
        if (m_stop) {
            for (SweepJob* job : jobs)
                if (job->running) {
                    // Marked as stopped so that no failure message follows. The next pass then
                    // marks the jobs not yet started as done and leaves the loop.
                    job->run.stopped = true;
                    finish(*job, true);
                }
            continue;
        }
        const auto now = Clock::now();
        if (now >= nextProgress) {
            nextProgress = now + seconds(1);
            // The bar follows just the first running job in row order, hence the break; until its
            // result file can be read the bar stays where it is.
            for (SweepJob* job : jobs)
                if (job->running) {
                    std::string text;
                    if (ReadWholeFile(*job->folder / kPolarResultFile, &text))
                        SetSweepProgress(CountPolarRows(text), job->steps);
                    break;
                }
        }
        for (SweepJob* job : jobs) {
            if (!job->running || m_stop)
                continue;
            bool stalled = false;
            // Between two checks nothing is known about growth, so the output is taken as growing
            // and no stall can be found.
            bool grew = true;
            if (now >= job->nextCheck) {
                // Growth in either file counts: a solver that struggles with one angle may print a
                // great deal without adding a row to the polar.
                const long long polar = FileSize(*job->folder / kPolarResultFile);
                const long long output = FileSize(*job->folder / "XFoil.out");
                grew = polar != job->lastPolar || output != job->lastOutput;
                job->lastPolar = polar;
                job->lastOutput = output;
                job->nextCheck = now + RunTimesOf(settings).check;
                // A solver still printing is working: its time counts from the last line it
                // printed, not from its start.
                if (grew)
                    job->deadline = std::max(job->deadline, now + RunTimesOf(settings).total);
                // With TipoTimeout other than 0 a job has stalled when neither file changed size
                // between two checks.
                stalled = !grew && settings.TipoTimeout != 0;
            }
            // With TipoTimeout 0 only the deadline counts. At a Timeout of 60, output still
            // growing at a check 50 seconds after the start has moved the deadline from 60 to 110
            // seconds.
            if (settings.TipoTimeout == 0)
                stalled = now >= job->deadline;
            if (!stalled)
                continue;
            // Stays true when there is nobody to ask: an unattended run, the question switched off
            // in the settings, or no window.
            bool end = true;
            if (!unattended && settings.ChiediConfermaPerKill && g_ui) {
                const bool hadProgress = m_progressShown;
                CloseProgress();
                const PolarIntervention answer = g_ui->AskIntervention();
                if (answer.increase) {
                    if (settings.TipoTimeout == 0)
                        settings.Timeout *= 2;
                    else
                        settings.MaxTimeCoord *= 2;
                }
                if (!answer.askAgain)
                    settings.ChiediConfermaPerKill = 0;
                if (answer.increase || !answer.askAgain) {
                    settings.m_typeIndex = settings.Type - 1;
                    settings.SaveSettings();
                }
                if (hadProgress) {
                    // ShowProgress clears m_stop, so a STOP given before or during the question is
                    // carried over it.
                    const int stop = m_stop;
                    ShowProgress();
                    m_stop = stop;
                    SetPolarProgress(m_polarIndex, m_polarCount, m_part);
                }
                // If the user lets the solver go on, the job stays running and gets fresh limits
                // below; otherwise the same question would come up again at once.
                end = answer.stop != 0;
                // The time the user spent on the answer is no stall of the others.
                const auto after = Clock::now();
                // Read after a possible doubling, so the new limits already hold for all running
                // jobs.
                const RunTimes times = RunTimesOf(settings);
                for (SweepJob* other : jobs) {
                    if (!other->running)
                        continue;
                    // The file sizes are taken again together with the time, so the next check
                    // measures growth from the end of the question. The deadline is only ever
                    // moved later here.
                    other->nextCheck = after + times.check;
                    other->lastPolar = FileSize(*other->folder / kPolarResultFile);
                    other->lastOutput = FileSize(*other->folder / "XFoil.out");
                    if (other == job || settings.TipoTimeout == 0)
                        other->deadline = std::max(other->deadline, after + times.total);
                }
            }
            // The reason is noted before the job is ended, as the exit status will show only how
            // the process died, not why.
            if (end) {
                if (settings.TipoTimeout == 0)
                    job->run.timedOut = true;
                else
                    job->run.stalled = true;
                finish(*job, true);
            }
        }
    }
}

}  // namespace velmora

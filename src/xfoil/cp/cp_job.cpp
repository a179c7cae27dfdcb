/*
 * Produces the Cp files of a section over a range of angles by running XFoil, or takes them from
 * the result tree when they are already there. Run splits the range at a start angle into a
 * downward and an upward half. For each half BuildHalf names the files and tells whether one is
 * missing; ComputeHalf then runs the solver in a folder of its own and moves the results into the
 * tree. The user interface is reached only through g_ui, and m_stop ends the work from outside.
 */
#include "xfoil/cp/cp_job.h"

#include "platform/process.h"
#include "platform/program_folder.h"
#include "platform/reporter.h"
#include "platform/text_format.h"
#include "shared/database/database.h"
#include "shared/files/file_exception.h"
#include "shared/section/profilo.h"
#include "xfoil/polars/polar_runner.h"
#include "xfoil/session/xfoil_files.h"
#include "xfoil/session/xfoil_run_folder.h"
#include "xfoil/session/xfoil_session.h"
#include "xfoil/template_file.h"
#include "xfoil/xfoil_settings.h"

#include <cerrno>
#include <chrono>
#include <fstream>
#include <unistd.h>

namespace velmora {

namespace {

using Clock = std::chrono::steady_clock;

// Not owned here, and null when nothing is there to show a run, so each use below tests it first.
CCpRunUi* g_ui = nullptr;

// One wait for the solver lasts at most this long before the loop looks at the progress, the stop
// flag and the deadline again.
constexpr std::chrono::milliseconds kWaitSlice{50};

bool Exists(const std::filesystem::path& file)
{
    // With the error code a path that cannot be examined counts as missing instead of throwing; so
    // does a folder of that name.
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

void ReportStartProblem(int error, const std::string& what)
{
    ReportText(MessageKind::Error, MessageButtons::Ok,
               StrFormat("GetLastError returned %u\n", static_cast<unsigned>(error)) + what);
}

}  // namespace

CCpRunUi* CurrentCpRunUi()
{
    return g_ui;
}

// Returns the former interface so that the caller can put it back afterwards.
CCpRunUi* SetCpRunUi(CCpRunUi* ui)
{
    CCpRunUi* previous = g_ui;
    g_ui = ui;
    return previous;
}

CGenerazioneCp::~CGenerazioneCp()
{
    // Does nothing after Run has closed the progress itself; it matters when an exception leaves
    // Run early.
    CloseProgress();
}

void CGenerazioneCp::ShowProgress()
{
    if (m_progressShown || !g_ui)
        return;
    // The window keeps the address of m_stop, so this object must stay in place until
    // CloseProgress. The second half finds the window already shown and opens no other.
    g_ui->ShowProgress(&m_stop);
    m_progressShown = true;
}

void CGenerazioneCp::CloseProgress()
{
    if (!m_progressShown)
        return;
    // Cleared before the call, so that a nested call finds nothing left to close.
    m_progressShown = false;
    if (g_ui)
        g_ui->CloseProgress();
}

void CGenerazioneCp::SetProgress()
{
    if (m_progressShown && g_ui)
        g_ui->SetProgress(m_progressPosition, m_progressTotal);
}

void CGenerazioneCp::Append(const Entry& e)
{
    // The angles and the list of each wanted kind grow together, so one index means the same angle
    // in all of them. Lists of unwanted kinds stay empty.
    m_angles.push_back(CpAngleText(e.alpha));
    for (int kind = 0; kind < kCpKindCount; ++kind)
        if (!e.paths[kind].empty())
            m_paths[kind].push_back(e.paths[kind]);
}

bool CGenerazioneCp::Run(const std::string& sectionName, double first, double last, double step, int re,
                         const CPolarConditions& conditions, bool recompute)
{
    m_angles.clear();
    for (auto& list : m_paths)
        list.clear();
    m_runs = 0;
    m_conditions = conditions;

    CProfilo section;
    if (!section.LoadByName(sectionName, false, g_pDatabase))
        return false;
    // In memory only: the stored section and its polars stay as they are.
    section.Normalize(false);
    m_sectionFile = m_conditions.BuildSectionFolder(kCpBaseFolder, section.m_id, ".dat");
    if (m_sectionFile.empty())
        return false;  // the modifications could not be encoded (the user has been told)

    const double start = CpStartAngle(section.m_maxCamber, first, step);
    // Both halves lead away from the start angle. The downward one is read backwards and without
    // its first entry, so the lists ascend: halves of 1, 0, -1 and 1, 2, 3 give -1, 0, 1, 2, 3.
    const std::vector<double> down = CpDownwardAngles(start, first, step);
    const std::vector<double> up = CpUpwardAngles(start, last, step);
    m_progressTotal = static_cast<int>(down.size() + up.size());
    m_progressPosition = 0;

    bool result = true;
    if (!down.empty()) {
        std::vector<Entry> entries;
        bool missing = false;
        result = BuildHalf(down, section.m_id, re, recompute, &entries, &missing);
        if (result && missing)
            result = ComputeHalf(section, entries, re);
        // The start angle itself belongs to the upward half.
        if (result)
            for (size_t i = entries.size(); i-- > 1;)
                if (entries[i].alpha <= last + 0.01)
                    Append(entries[i]);
    }
    if (!up.empty()) {
        // Set whatever the first half did: if its files were all found, no run has moved the
        // position.
        m_progressPosition = static_cast<int>(down.size());
        std::vector<Entry> entries;
        bool missing = false;
        bool ok = BuildHalf(up, section.m_id, re, recompute, &entries, &missing);
        if (ok && missing)
            ok = ComputeHalf(section, entries, re);
        // Angles computed outside the requested range are left out of the lists. The 0.01 absorbs
        // rounding: with a first angle of 2, a computed 1.9999 still counts.
        if (ok)
            for (const Entry& e : entries)
                if (e.alpha >= first - 0.01)
                    Append(e);
        // A failed downward half is no success, whatever the upward half did.
        result = result && ok;
    }
    CloseProgress();
    return result;
}

bool CGenerazioneCp::BuildHalf(const std::vector<double>& angles, long sectionId, int re, bool recompute,
                               std::vector<Entry>* entries, bool* missing) const
{
    *missing = recompute;
    const std::filesystem::path& root = ProgramFolder();
    for (double a : angles) {
        Entry e;
        e.alpha = a;
        // An unwanted kind keeps an empty path, which Append and ComputeHalf take as the sign to
        // pass over it.
        for (int kind = 0; kind < kCpKindCount; ++kind) {
            if (!CpKindWanted(kind, m_dump))
                continue;
            e.paths[kind] = m_conditions.BuildResultFolder(kCpBaseFolder, sectionId, re, a, CpKindOf(kind).extension);
            if (e.paths[kind].empty())
                return false;
            // Once one result is missing the whole half is computed again.
            if (!*missing && !Exists(root / e.paths[kind]))
                *missing = true;
        }
        entries->push_back(std::move(e));
    }
    return true;
}

bool CGenerazioneCp::ComputeHalf(CProfilo& section, const std::vector<Entry>& entries, int re)
{
    // After STOP nothing more is started.
    if (m_stop)
        return false;
    ShowProgress();
    SetProgress();
    CDialImpostazioniXFoil settings;
    settings.LoadSettings();

    std::string error;
    int code = 0;
    // Once the folder exists, each way out of this method calls Finish, telling it whether the run
    // and the moves went well.
    std::unique_ptr<CXFoilRunFolder> folder = CXFoilRunFolder::Create(&error, &code);
    if (!folder) {
        ReportStartProblem(code, error);
        return false;
    }
    std::vector<double> angles;
    for (const Entry& e : entries)
        angles.push_back(e.alpha);
    {
        // Written from a copy, so the section stays as Run prepared it for the other half.
        CProfilo copy = section;
        if (!copy.WriteDatFile(*folder / kCpSectionFile, true)) {
            folder->Finish(false);
            return false;
        }
    }
    if (!CreateFolderPath(*folder / kCpBaseFolder)) {
        // errno can be 0 if no system call set it; EIO then stands in, so that the report still
        // has a cause.
        ReportFileException((*folder / kCpBaseFolder).string(), FileCauseFromErrno(errno ? errno : EIO));
        folder->Finish(false);
        return false;
    }

    const CpScriptParts parts = BuildCpScriptParts(settings, m_conditions, section.m_id, re, angles, m_dump);
    const std::filesystem::path script = *folder / kPolarScriptFile;
    const std::filesystem::path tpl = ProgramFolder() / kCpScriptTemplate;
    // A readable template in the program folder takes precedence; without one the script is built
    // from the same parts in code.
    if (access(tpl.c_str(), R_OK) == 0) {
        CTemplateFile file(tpl, script);
        file.SetString("gdes_more", parts.gdes);
        file.SetString("filt", parts.filt);
        file.SetString("vpar", parts.vpar);
        file.SetString("ppar", parts.ppar);
        file.SetInt("type", parts.type);
        file.SetLong("visc", parts.re);
        file.SetRealDigits("mach", parts.mach, 4);
        file.SetInt("iter", parts.iter);
        file.SetRealDigits("alfa_init", parts.first, 2);
        file.SetString("cmd", parts.angles);
        file.SetString("profilo_mod", kCpModifiedSectionFile);
        // A template that cannot be filled leaves no script: the solver must not run.
        if (!file.Write()) {
            ReportFileException(tpl.string(), FileCauseFromErrno(EINVAL));
            folder->Finish(false);
            return false;
        }
    } else {
        std::ofstream out(script, std::ios::binary | std::ios::trunc);
        out << BuildCpScript(parts);
        // Closed before the test, because buffered text may fail to reach the disk only at this
        // point.
        out.close();
        if (!out) {
            ReportFileException(script.string(), FileCauseFromErrno(errno ? errno : EIO));
            folder->Finish(false);
            return false;
        }
    }

    bool ok = RunXFoil(settings, *folder, entries);
    if (ok) {
        // Only a run that ended well feeds the tree; each file is renamed into place whole.
        const std::filesystem::path& root = ProgramFolder();
        auto move = [&](const std::filesystem::path& from, const std::string& to) {
            if (!Exists(from))
                return true;  // the solver wrote nothing for it: the window copes with the gap
            if (MoveFileCreatingFolder(from, root / to))
                return true;
            ReportFileException((root / to).string(), FileCauseFromErrno(errno ? errno : EIO));
            return false;
        };
        // The first move that fails clears `ok`, and with it the loop below stops moving files.
        ok = move(*folder / kCpModifiedSectionFile, m_sectionFile);
        for (const Entry& e : entries)
            for (int kind = 0; kind < kCpKindCount && ok; ++kind)
                if (!e.paths[kind].empty())
                    ok = move(*folder / CpTemporaryFile(e.alpha, kind), e.paths[kind]);
    }
    folder->Finish(ok);
    return ok;
}

bool CGenerazioneCp::RunXFoil(CDialImpostazioniXFoil& settings, const CXFoilRunFolder& folder,
                              const std::vector<Entry>& entries)
{
    CloseXFoilProcesses();
    const std::filesystem::path batch = XFoilBatchFile();
    if (access(batch.c_str(), R_OK) != 0) {
        ReportFileException(batch.string(), FileCauseFromErrno(errno));
        return false;
    }
    SpawnRequest request;
    std::string error;
    if (!MakeXFoilRequest(settings, batch, folder, {}, &request, &error)) {
        ReportStartProblem(ENOENT, error);
        return false;
    }
    // With no input to read, the solver cannot sit waiting for a keyboard. Its errors follow its
    // output into the same file.
    request.in = StdStream::Null();
    request.out = StdStream::AppendTo(folder / "XFoil.out");
    request.err = StdStream::Stdout();
    const SpawnResult started = SpawnProcess(request);
    if (started.pid <= 0) {
        ReportStartProblem(started.error, started.errorText);
        return false;
    }
    ++m_runs;
    const pid_t pid = started.pid;
    // Published while the solver runs and cleared at the end, but only if it still holds this
    // process.
    XFoilBatchProcessId = pid;
    // The fixed maximum time, per twenty angles: a long range must not be ended for its length.
    const auto deadline =
        Clock::now() + XFoilScriptTimeLimit(settings) * static_cast<int>(1 + entries.size() / 20);
    const int firstPosition = m_progressPosition;
    // Index of the first angle whose Cp file has not been seen yet. The files are awaited in the
    // order of the entries, and several may appear within one wait.
    size_t current = 0;
    bool timedOut = false;
    // The run is over when the solver has ended: there is no plot window to watch.
    while (!WaitProcess(pid, kWaitSlice)) {
        bool advanced = false;
        while (current < entries.size() && Exists(folder / CpTemporaryFile(entries[current].alpha, kCpKindCp))) {
            ++current;
            advanced = true;
        }
        if (advanced) {
            m_progressPosition = firstPosition + static_cast<int>(current);
            SetProgress();
        }
        if (g_ui && !g_ui->Pump())
            m_stop = 1;  // the program is quitting
        // Tested before the deadline, so that a stop is never reported as a timeout.
        if (m_stop)
            break;
        // The limit grows by whole twenties of angles: 19 entries get it once, 20 twice and 45
        // three times.
        if (Clock::now() >= deadline) {
            timedOut = true;
            break;
        }
    }
    // The loop may have been left with the solver still running; it is then closed and its status
    // read again, before ForgetProcess drops it.
    ProcessStatus status = GetProcessStatus(pid);
    if (!status.ended) {
        CloseProcess(pid, 1000);
        status = GetProcessStatus(pid);
    }
    ForgetProcess(pid);
    if (XFoilBatchProcessId == pid)
        XFoilBatchProcessId = 0;
    const bool ok = !m_stop && !timedOut && status.ended && status.exited && status.exitCode == 0;
    // A stop was asked for, so it fails the run without a message.
    if (!ok && !m_stop) {
        std::string why;
        if (timedOut)
            why = "XFoil e' stato arrestato allo scadere del tempo massimo";
        else if (status.signal != 0)
            why = StrFormat("XFoil e' terminato per il segnale %i", status.signal);
        else
            why = StrFormat("XFoil e' terminato con il codice %i", status.exitCode);
        ReportText(MessageKind::Error, MessageButtons::Ok,
                   StrFormat("Distribuzione Cp non calcolata: %s.", why.c_str()));
    }
    // Moves to the end of this half even if an angle without a file held `current` back or the run
    // failed.
    m_progressPosition = firstPosition + static_cast<int>(entries.size());
    SetProgress();
    return ok;
}

}  // namespace velmora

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
#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace velmora {

pid_t XFoilBatchProcessId = 0;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

CPolarRunUi* g_ui = nullptr;

// How often the wait wakes to keep the windows alive and to look at STOP.
constexpr milliseconds kWaitSlice{50};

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
    seconds startup, check, total;
};
RunTimes RunTimesOf(const CDialImpostazioniXFoil& s)
{
    return {seconds(std::clamp(s.Startup, 1, 100)), seconds(std::clamp(s.MaxTimeCoord, 1, 100)),
            seconds(s.Timeout < 5 ? 60 : s.Timeout)};
}

}  // namespace

CPolarRunUi* CurrentPolarRunUi()
{
    return g_ui;
}

CPolarRunUi* SetPolarRunUi(CPolarRunUi* ui)
{
    CPolarRunUi* previous = g_ui;
    g_ui = ui;
    return previous;
}

CGenerazionePolari::CGenerazionePolari() = default;

CGenerazionePolari::~CGenerazionePolari()
{
    CloseProgress();
}

bool CGenerazionePolari::Pump()
{
    return g_ui ? g_ui->Pump() : true;
}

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

void CGenerazionePolari::SetPolarProgress(int index, int count, int part)
{
    if (!m_progressShown || !g_ui)
        return;
    g_ui->SetPolarProgress(PolarProgressPercent(index, count, part),
                           FormatString(part == 0 ? kMsgPolarFirstPart : kMsgPolarSecondPart, index, count));
}

void CGenerazionePolari::SetSweepProgress(int step, int steps)
{
    if (m_progressShown && g_ui)
        g_ui->SetSweepProgress(SweepProgressPercent(step, steps));
}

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
    m_polarCount = 0;
    for (int i = 0; i < kPolarRows; ++i)
        m_polarCount += wanted(i) ? 1 : 0;
    m_polarIndex = 0;
    int result = 1;
    for (int i = 0; i < kPolarRows && result; ++i) {
        if (!wanted(i))
            continue;
        ++m_polarIndex;
        result = RunPolar(settings, section, setup.Value[i], 1, nullptr, force, 0, 1);
    }
    return result;
}

int CGenerazionePolari::RunForSections(const std::vector<std::string>& names, const std::vector<int>& checked,
                                       int re, int force)
{
    m_computed = 0;
    CDialImpostazioniXFoil settings;
    settings.LoadSettings();
    const size_t n = std::min<size_t>(std::min(names.size(), checked.size()), 5);
    m_polarCount = 0;
    for (size_t i = 0; i < n; ++i)
        m_polarCount += checked[i] ? 1 : 0;
    m_polarIndex = 0;
    int result = 1;
    for (size_t i = 0; i < n && result; ++i) {
        if (!checked[i])
            continue;
        ++m_polarIndex;
        CProfilo section;
        if (!section.LoadByName(names[i], false, g_pDatabase))
            return 0;
        result = RunPolar(settings, section, re, 1, nullptr, force, 0, 1);
    }
    return result;
}

int CGenerazionePolari::RunAdvanced(const std::vector<AdvancedRow>& rows, int force)
{
    m_computed = 0;
    CDialImpostazioniXFoil settings;
    settings.LoadSettings();
    m_polarCount = static_cast<int>(rows.size());
    m_polarIndex = 0;
    int result = 1;
    for (const AdvancedRow& row : rows) {
        if (!result)
            break;
        ++m_polarIndex;
        CProfilo section;
        if (!section.LoadByName(row.section, false, g_pDatabase))
            return 0;
        const bool plain = row.conditions == nullptr || !row.conditions->AnyModification();
        result = RunPolar(settings, section, row.re, plain ? 1 : 0, row.conditions, force, 0, 1);
    }
    return result;
}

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
    const long id = header.SavePolar(section.m_id, re, plain, conditions);
    int result = id >= 0 ? 1 : 0;
    PolarXFoilRun run;
    m_storedAlphas.clear();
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
    } else if (id >= 0) {
        g_pDatabase->SafeExecuteSQL("DELETE FROM [PolariCoordinate] WHERE [Fk_Id_Polare] = ?", {id});
        header.DeleteById(id);
    }
    const std::filesystem::path kept = folder->Finish(result != 0);
    if (showProgress)
        CloseProgress();
    if (!result && id >= 0 && !run.stopped && !m_stop)
        ReportPolarFailure(section, re, run);
    (void)kept;
    return result;
}

void CGenerazionePolari::ReportPolarFailure(const CProfilo& section, int re, const PolarXFoilRun& run)
{
    if (!run.started)
        return;  // the reason has been shown already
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
    std::filesystem::remove(folder / kPolarResultFile, ec);
    m_steps = SweepStepCount(start, end, settings.PassoAlfa);
    SetSweepProgress(0, m_steps);

    std::string transition, geometry;
    double nCrit, mach;
    if (conditions) {
        conditions->WriteModificationScript(transition, geometry, sectionId);
        nCrit = conditions->m_nCrit;
        mach = conditions->m_mach;
    } else {
        CDialImpostazioniXFoil stored;
        stored.LoadSettings();
        nCrit = stored.NCrit;
        mach = stored.Mach;
    }
    const PolarScriptParts parts = BuildPolarScriptParts(settings, nCrit, transition, geometry);
    const std::filesystem::path script = folder / kPolarScriptFile;
    const std::filesystem::path tpl = ProgramFolder() / kPolarScriptTemplate;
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
            ReportFileException(tpl.string(), FileCauseFromErrno(EINVAL));
            return 0;
        }
    } else {
        std::ofstream out(script, std::ios::binary | std::ios::trunc);
        out << BuildPolarScript(settings, parts, re, mach, start, end);
        out.close();
        if (!out) {
            ReportFileException(script.string(), FileCauseFromErrno(errno ? errno : EIO));
            std::filesystem::remove(script, ec);
            return 0;
        }
    }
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
    if (!unattended && run->seconds > 10 && (settings.PassoAlfa < 0.5 || settings.Iterazioni > 10) && g_ui &&
        g_ui->AskFasterSettings()) {
        settings.PassoAlfa = 0.5;
        settings.Iterazioni = 10;
        settings.m_typeIndex = settings.Type - 1;
        settings.SaveSettings();
    }
    std::string text;
    if (!ReadWholeFile(folder / kPolarResultFile, &text))
        return 0;
    const std::vector<PolarFilePoint> read = ReadPolarPoints(text);
    CDatabaseTransaction transaction(*g_pDatabase);
    if (!transaction.Started())
        return 0;
    for (const PolarFilePoint& p : read) {
        // Both sweeps begin at the start angle: it is stored once.
        const std::optional<int> code = polar_encoding::EncodeAlfa(p.alpha);
        if (code && std::find(m_storedAlphas.begin(), m_storedAlphas.end(), *code) != m_storedAlphas.end())
            continue;
        if (!points.AddPoint(headerId, p.alpha, p.cl, p.cd, p.cm))
            return 0;
        if (code)
            m_storedAlphas.push_back(*code);
    }
    return transaction.Commit() ? 1 : 0;
}

PolarXFoilRun CGenerazionePolari::RunXFoil(CDialImpostazioniXFoil& settings, const CXFoilRunFolder& folder,
                                           int unattended)
{
    PolarXFoilRun run;
    CloseXFoilProcesses();
    const std::filesystem::path batch = XFoilBatchFile();
    if (access(batch.c_str(), R_OK) != 0) {
        ReportFileException(batch.string(), FileCauseFromErrno(errno));
        return run;
    }
    SpawnRequest request;
    std::string error;
    if (!MakeXFoilRequest(settings, batch, folder, {}, &request, &error)) {
        ReportStartProblem(ENOENT, error);
        return run;
    }
    // xf.sh redirects the solver itself; what the shell may say goes to XFoil.out too.
    request.in = StdStream::Null();
    request.out = StdStream::AppendTo(folder / "XFoil.out");
    request.err = StdStream::Stdout();
    const auto begin = Clock::now();
    const SpawnResult started = SpawnProcess(request);
    if (started.pid <= 0) {
        ReportStartProblem(started.error, started.errorText);
        return run;
    }
    run.started = true;
    XFoilBatchProcessId = started.pid;

    const std::filesystem::path polarFile = folder / kPolarResultFile;
    const std::filesystem::path outputFile = folder / "XFoil.out";
    RunTimes times = RunTimesOf(settings);
    // The output files are compared every `check` once the start-up time is over (fixed-time
    // runs: the run is given `total` instead).
    auto nextCheck = begin + times.startup + times.check;
    auto deadline = begin + times.total;
    auto nextProgress = begin + seconds(1);
    long long lastPolar = 0, lastOutput = 0;
    bool end = false;
    ProcessStatus status;
    for (;;) {
        if (WaitProcess(started.pid, kWaitSlice, &status))
            break;
        if (!Pump())
            m_stop = 1;  // the program is quitting: nothing more is computed
        if (m_stop) {
            run.stopped = true;
            end = true;
            break;
        }
        const auto now = Clock::now();
        if (now >= nextProgress) {
            nextProgress = now + seconds(1);
            std::string text;
            if (ReadWholeFile(polarFile, &text))
                SetSweepProgress(CountPolarRows(text), m_steps);
        }
        bool stalled = false;
        if (settings.TipoTimeout == 0) {
            stalled = now >= deadline;
        } else if (now >= nextCheck) {
            const long long polar = FileSize(polarFile), output = FileSize(outputFile);
            stalled = polar == lastPolar && output == lastOutput;
            lastPolar = polar;
            lastOutput = output;
            nextCheck = now + times.check;
        }
        if (!stalled)
            continue;
        if (unattended || !settings.ChiediConfermaPerKill || !g_ui) {
            end = true;
        } else {
            const bool hadProgress = m_progressShown;
            CloseProgress();
            const PolarIntervention answer = g_ui->AskIntervention();
            if (answer.increase) {
                if (settings.TipoTimeout == 0)
                    settings.Timeout *= 2;
                else
                    settings.MaxTimeCoord *= 2;
                settings.m_typeIndex = settings.Type - 1;
                settings.SaveSettings();
            }
            if (!answer.askAgain) {
                settings.ChiediConfermaPerKill = 0;
                settings.m_typeIndex = settings.Type - 1;
                settings.SaveSettings();
            }
            if (hadProgress) {
                const int stop = m_stop;
                ShowProgress();
                m_stop = stop;
                SetPolarProgress(m_polarIndex, m_polarCount, m_part);
            }
            end = answer.stop != 0;
            times = RunTimesOf(settings);
            deadline = Clock::now() + times.total;
            nextCheck = Clock::now() + times.check;
        }
        if (end) {
            if (settings.TipoTimeout == 0)
                run.timedOut = true;
            else
                run.stalled = true;
            break;
        }
    }
    if (end && !status.ended) {
        CloseProcess(started.pid, 1000);
        status = GetProcessStatus(started.pid);
    }
    ForgetProcess(started.pid);
    if (XFoilBatchProcessId == started.pid)
        XFoilBatchProcessId = 0;
    run.exitCode = status.exitCode;
    run.signal = status.signal;
    run.finished = !end && status.ended && status.exited && status.exitCode == 0 && !m_stop;
    if (m_stop)
        run.stopped = true;
    run.seconds = static_cast<int>(std::chrono::duration_cast<seconds>(Clock::now() - begin).count());
    return run;
}

}  // namespace velmora

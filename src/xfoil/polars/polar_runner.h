// The batch polar runner: turns polar requests (a section at the Reynolds numbers of a set-up)
// into stored polars, one header in [PolariHeader] and one row per angle in [PolariCoordinate].
//
// For every polar that must be computed the section goes into a private run folder of its own
// (CXFoilRunFolder) as a.dat, and two sweeps run the outside solver through the supplied xf.sh on
// a script XFoil.cmd written there (built in, or filled from the template ScriptXFoil.cmd of the
// program folder): upward from the start angle, then downward. The solver writes Dati.pol, whose
// rows on the half-degree grid are stored; the start angle is stored once.
//
// A polar is stored only when both of its sweeps were run to their end by the solver. A sweep
// that the solver did not finish (it could not start, it died, it was ended after a stall or a
// time-out, STOP was pressed, no Dati.pol came out) fails the polar: its header and points are
// removed, so that a later request computes it again, and the request ends there. The user is
// told which section and Reynolds number failed, except after STOP.
//
// Windows (progress with STOP, the stall prompt, the slow-run tip) are reached through
// CPolarRunUi, which the window layer installs; without one the run shows nothing, never asks
// and ends a stalled solver by itself. User-interface thread only.
#pragma once

#include "xfoil/polars/polar_rules.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <sys/types.h>

class CPolarConditions;
class CProfilo;
class CTablePolariCoordinate;

namespace velmora {

class CDialImpostazioniXFoil;
class CXFoilRunFolder;

// The process id of the xf.sh run under way (0 when none); the STOP buttons end it.
extern pid_t XFoilBatchProcessId;

// The answer of the stall prompt "E' richiesto l'intervento dell'utente....".
struct PolarIntervention {
    int stop = 0;        // 1: end the solver
    int askAgain = 1;    // 0: end stalled solvers without asking from now on
    int increase = 0;    // 1: double the time-out
};

// The windows of a polar run.
class CPolarRunUi {
public:
    virtual ~CPolarRunUi() = default;
    // The progress window with STOP (which sets *stopFlag to 1 and ends XFoilBatchProcessId).
    virtual void ShowProgress(int* stopFlag) = 0;
    virtual void CloseProgress() = 0;
    virtual void SetPolarProgress(int percent, const std::string& text) = 0;
    virtual void SetSweepProgress(int percent) = 0;
    // Keeps the windows alive; false once the program is quitting.
    virtual bool Pump() = 0;
    virtual PolarIntervention AskIntervention() = 0;
    // The slow-run tip; true when the user wants the faster settings.
    virtual bool AskFasterSettings() = 0;
};
CPolarRunUi* CurrentPolarRunUi();
// Installs the windows (not owned); returns the previous ones.
CPolarRunUi* SetPolarRunUi(CPolarRunUi* ui);

// Texts of the polar runs.
inline constexpr int kMsgSlowRun = 62594;
inline constexpr int kMsgPolarFirstPart = 62599;
inline constexpr int kMsgPolarSecondPart = 62600;
inline constexpr int kMsgIntervention = 62602;

// How one solver run ended.
struct PolarXFoilRun {
    bool started = false;
    bool finished = false;  // the solver ended by itself with status 0
    bool stalled = false;   // ended by us after the output stopped growing
    bool timedOut = false;  // ended by us at the fixed maximum time
    bool stopped = false;   // STOP
    int exitCode = -1;
    int signal = 0;
    int seconds = 0;
};

class CGenerazionePolari {
public:
    CGenerazionePolari();
    virtual ~CGenerazionePolari();
    CGenerazionePolari(const CGenerazionePolari&) = delete;
    CGenerazionePolari& operator=(const CGenerazionePolari&) = delete;

    // The polars of one section at the checked Reynolds rows of the type-1 set-up ([Polari]).
    int RunForSection(const std::string& name, int force);
    // The polars of the checked sections (rows 0..4 of `names`, empty: unchecked) at one Re.
    int RunForSections(const std::vector<std::string>& names, const std::vector<int>& checked, int re, int force);
    // Free rows: each with its section, Reynolds number and conditions.
    struct AdvancedRow {
        std::string section;
        int re = 0;
        const CPolarConditions* conditions = nullptr;
    };
    int RunAdvanced(const std::vector<AdvancedRow>& rows, int force);
    // One polar, recomputed, unattended, without progress window.
    int RunSingle(const std::string& name, int re);

    int RunPolar(CDialImpostazioniXFoil& settings, const CProfilo& section, int re, int plain,
                 const CPolarConditions* conditions, int force, int unattended, int showProgress);

    void ShowProgress();
    void CloseProgress();
    void SetPolarProgress(int index, int count, int part);
    void SetSweepProgress(int step, int steps);

    int m_computed = 0;   // polars computed and stored by the current call
    int m_stop = 0;       // set by STOP
    int m_polarCount = 0;
    int m_polarIndex = 0;
    int m_part = 0;
    int m_steps = 0;

private:
    int WriteScript(CDialImpostazioniXFoil& settings, const CXFoilRunFolder& folder, long sectionId, long headerId,
                    long re, double start, double end, const CPolarConditions* conditions, int unattended,
                    PolarXFoilRun* run);
    int RunAndReadResults(CDialImpostazioniXFoil& settings, const CXFoilRunFolder& folder,
                          CTablePolariCoordinate& points, long headerId, int unattended, PolarXFoilRun* run);
    PolarXFoilRun RunXFoil(CDialImpostazioniXFoil& settings, const CXFoilRunFolder& folder, int unattended);

    // One solver run of a sweep, among others of the same request.
    struct SweepJob {
        const CXFoilRunFolder* folder = nullptr;
        int polar = 0;  // its polar in row order
        int part = 0;
        int steps = 0;
        PolarXFoilRun run;
        pid_t pid = 0;
        bool started = false, running = false, done = false, skip = false;
        std::chrono::steady_clock::time_point begin, nextCheck, deadline;
        long long lastPolar = 0, lastOutput = 0;
    };
    // Runs the jobs, at most `parallel` at a time, in row order, until each has ended; `onDone`
    // sees every job that ended (and may mark later ones to be skipped or ended).
    void RunJobs(CDialImpostazioniXFoil& settings, std::vector<SweepJob*>& jobs, int unattended, size_t parallel,
                 const std::function<void(SweepJob&)>& onDone);
    bool StartJob(CDialImpostazioniXFoil& settings, SweepJob& job);
    void EndJob(SweepJob& job, bool kill);
    // Writes XFoil.cmd of one sweep into the folder; false (reported) when it cannot be written.
    bool PrepareScript(const CDialImpostazioniXFoil& settings, const CXFoilRunFolder& folder, long sectionId, long re,
                       double start, double end, const CPolarConditions* conditions);
    int RunForSectionSideBySide(CDialImpostazioniXFoil& settings, const CProfilo& section,
                                const std::vector<int>& res, int force);
    // One polar of a request: its section (the caller's), Reynolds number and conditions.
    struct PolarRequest {
        const CProfilo* section = nullptr;
        int re = 0;
        int plain = 1;
        // Mach and NCrit of the run, and its modifications when not plain; null: the settings'.
        const CPolarConditions* conditions = nullptr;
    };
    // Every sweep of the polars on the machine's cores, stored in row order; the first polar
    // that fails ends the request and nothing after it is stored.
    int RunSideBySide(CDialImpostazioniXFoil& settings, const std::vector<PolarRequest>& requests, int force);
    int RunRowsSideBySide(CDialImpostazioniXFoil& settings, const std::vector<std::string>& names,
                          const std::vector<int>& res, const std::vector<const CPolarConditions*>& conditions,
                          int force);
    // Stores a sweep's points (the start angle once a polar); a sweep that ends short of
    // `askedEnd` adds why to m_shortfall.
    bool StorePoints(long headerId, const CXFoilRunFolder& folder, double askedEnd);
    void StartPolarPoints();
    // A polar stored with fewer angles than asked: the range computed and why.
    void ReportShortPolar(const CProfilo& section, int re, const PolarSweepAngles& angles) const;
    bool Pump();
    void ReportPolarFailure(const CProfilo& section, int re, const PolarXFoilRun& run);

    bool m_progressShown = false;
    std::vector<int> m_storedAlphas;  // encoded angles of the polar under way
    double m_storedLow = 0, m_storedHigh = 0;  // their range
    std::string m_shortfall;                   // why its sweeps stopped short
    double m_sweepEnd = 0;                     // the end angle of the sweep under way
};

}  // namespace velmora

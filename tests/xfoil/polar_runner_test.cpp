// The batch polar runner with stand-in solvers: what it stores, when it runs the solver at all,
// the stall prompt and its effects on [XFoil], STOP, a dying solver, and the progress figures.
#include "xfoil/polars/polar_runner.h"

#include "platform/process.h"
#include "shared/database/table_polari_header.h"
#include "shared/section/archive_fixture.h"
#include "shared/section/polar_conditions.h"
#include "shared/section/profilo.h"
#include "xfoil/xfoil_settings.h"
#include "xfoil_test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <sstream>
#include <thread>

namespace velmora {
namespace {

using Clock = std::chrono::steady_clock;

// Writes a Dati.pol as the real solver does (12 header lines, nine columns) for the ASEQ line of
// its script, CD growing with alpha, each point first passed through `rule` (awk on x and cd);
// the script goes to scripts.log of the program folder.
std::string PolarWritingSolver(const std::string& rule)
{
    return R"(cat XFoil.cmd >> ../../scripts.log
awk '/^ASEQ/ {a=$2; e=$3; s=$4}
END {
  for (i = 0; i < 10; i++) print " header";
  print "   alpha    CL        CD       CDp       CM     Top_Xtr  Bot_Xtr  Top_Itr  Bot_Itr";
  print "  ------ -------- --------- --------- -------- -------- -------- -------- --------";
  if (s < 0) s = -s; if (e < a) s = -s;
  n = int((e - a) / s + 0.5);
  for (i = 0; i <= n; i++) { x = a + i * s; cd = 0.01 + 0.0001 * x * x; )" +
           rule + R"(
    printf "  %6.3f  %7.4f  %8.5f  %8.5f  %7.4f   0.5000   1.0000   1.0000  80.0000\n", x, 0.1 * x + 0.2, cd, 0.005, -0.0512 }
}' XFoil.cmd > Dati.pol
)";
}
const std::string kWritingSolver = PolarWritingSolver("");

class FakeRunUi : public CPolarRunUi {
public:
    FakeRunUi() : m_previous(SetPolarRunUi(this)) {}
    ~FakeRunUi() override { SetPolarRunUi(m_previous); }

    void ShowProgress(int* stop) override
    {
        m_stop = stop;
        ++shows;
    }
    void CloseProgress() override { m_stop = nullptr; }
    void SetPolarProgress(int percent, const std::string& text) override
    {
        polarPercents.push_back(percent);
        texts.push_back(text);
    }
    void SetSweepProgress(int) override {}
    bool Pump() override
    {
        if (onPump)
            onPump(m_stop);
        return true;
    }
    PolarIntervention AskIntervention() override
    {
        ++prompts;
        return answer;
    }
    bool AskFasterSettings() override { return false; }

    std::vector<int> polarPercents;
    std::vector<std::string> texts;
    int shows = 0;
    int prompts = 0;
    PolarIntervention answer;
    std::function<void(int*)> onPump;

private:
    CPolarRunUi* m_previous;
    int* m_stop = nullptr;
};

class PolarRunner : public test::ArchiveTest {
protected:
    void SetUp() override
    {
        test::ArchiveTest::SetUp();
        std::filesystem::copy_file(test::OutputDir() / "xf.sh", folder / "xf.sh");
        CProfilo s;
        ASSERT_TRUE(s.ReadDatFile(test::SharedTestDataDir() / "airfoils/aerosandbox_uiuc/naca2412.dat", false, true,
                                  true));
        sectionName = s.m_name;
        // Two Reynolds rows of the type-1 set-up.
        for (int i = 0; i < 20; ++i)
            folder.store.Set("Polari", "Checked" + std::to_string(i), i < 2 ? "1" : "0");
        folder.store.Set("Polari", "Value0", "100000");
        folder.store.Set("Polari", "Value1", "500000");
        // The quickest checks the settings allow.
        folder.store.Set("XFoil", "Startup", "1");
        folder.store.Set("XFoil", "MaxTimeCoord", "1");
    }
    int Runs() const
    {
        const std::string log = test::ReadFileBytes(folder / "scripts.log");
        int n = 0;
        for (size_t at = 0; (at = log.find("QUIT", at)) != std::string::npos; ++at)
            ++n;
        return n;
    }
    bool HasText(const std::string& part) const
    {
        for (const Message& m : m_reporter.Messages())
            if (m.text.find(part) != std::string::npos)
                return true;
        return false;
    }
    long long Headers() { return Number("SELECT count(*) FROM PolariHeader"); }
    std::vector<std::string> Column(const std::string& sql)
    {
        std::vector<std::string> out;
        sqlite3_stmt* s = m_db.Prepare(sql, {});
        while (sqlite3_step(s) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        return out;
    }
    long long Points() { return Number("SELECT count(*) FROM PolariCoordinate"); }

    test::XFoilProgramFolder folder;
    FakeRunUi ui;
    std::string sectionName;
};

TEST_F(PolarRunner, StoresOnePolarPerReynoldsWithTheStartOnce)
{
    folder.MakeFakeSolver(kWritingSolver);
    CGenerazionePolari runner;
    ASSERT_EQ(runner.RunForSection(sectionName, 0), 1);
    EXPECT_EQ(runner.m_computed, 2);
    EXPECT_EQ(Runs(), 4);
    EXPECT_EQ(Headers(), 2);
    EXPECT_EQ(Number("SELECT count(*) FROM PolariHeader WHERE NoMod = 1 AND Re IN (100, 500)"), 2);
    // Camber 2 %: 2 -> 13 and 2 -> -8 on the half-degree grid, 2 stored once: 23 + 21 angles.
    EXPECT_EQ(Number("SELECT count(*) FROM PolariCoordinate WHERE Fk_Id_Polare = (SELECT min(Id) FROM PolariHeader)"),
              43);
    EXPECT_EQ(Number("SELECT count(*) FROM PolariCoordinate WHERE Alfa = 120"), 2);  // 2 degrees, once a polar
    // CM -0.0512 is stored truncated toward zero.
    EXPECT_EQ(Number("SELECT min(CM) FROM PolariCoordinate"), -511);
    const std::string log = test::ReadFileBytes(folder / "scripts.log");
    EXPECT_NE(log.find("ASEQ 2.00 13.00 0.10\n"), std::string::npos);
    EXPECT_NE(log.find("ASEQ 2.00 -8.00 -0.10\n"), std::string::npos);
    EXPECT_NE(log.find("VISC 500000\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(folder / "XFoilRuns"));  // every run folder removed
    EXPECT_FALSE(std::filesystem::exists(folder / "a.dat"));

    // A second request computes nothing and starts no solver; recomputation runs them again.
    CGenerazionePolari again;
    ASSERT_EQ(again.RunForSection(sectionName, 0), 1);
    EXPECT_EQ(again.m_computed, 0);
    EXPECT_EQ(Runs(), 4);
    EXPECT_EQ(ui.shows, 1);  // one progress window for the request
    ASSERT_EQ(again.RunForSection(sectionName, 1), 1);
    EXPECT_EQ(again.m_computed, 2);
    EXPECT_EQ(Runs(), 8);
    folder.store.Set("XFoil", "Rielabora", "1");
    ASSERT_EQ(again.RunForSection(sectionName, 0), 1);
    EXPECT_EQ(Runs(), 12);
    EXPECT_EQ(Headers(), 2);
    EXPECT_EQ(Points(), 86);
}

// Each run counts the runs under way when it has been going 0.4 s, in overlap.log.
std::string OverlapSolver()
{
    return std::string("echo b >> ../../live.log\nsleep 0.4\n"
                       "echo $(( $(grep -c b ../../live.log) - $(grep -c e ../../live.log) )) >> ../../overlap.log\n") +
           kWritingSolver + "echo e >> ../../live.log\n";
}

TEST_F(PolarRunner, SeveralSectionsAndFreeRowsRunSideBySideAndStoreInRowOrder)
{
    folder.MakeFakeSolver(OverlapSolver());
    for (const char* file : { "NACA0012.txt", "clarky.dat" }) {
        CProfilo s;
        ASSERT_TRUE(s.ReadDatFile(test::SharedTestDataDir() / "airfoils/pyaero" / file, false, true, true));
    }
    const std::vector<std::string> names = Column("SELECT Nome FROM Velmora ORDER BY Id");
    ASSERT_EQ(names.size(), 3u);
    auto peak = [this] {
        int most = 0;
        std::istringstream in(test::ReadFileBytes(folder / "overlap.log"));
        for (int n = 0; in >> n;)
            most = std::max(most, n);
        std::filesystem::remove(folder / "overlap.log");
        return most;
    };
    const int cores = static_cast<int>(std::thread::hardware_concurrency());

    // Type 2: the checked sections at one Reynolds number.
    CGenerazionePolari sections;
    ASSERT_EQ(sections.RunForSections(names, { 1, 0, 1 }, 300000, 0), 1);
    EXPECT_EQ(sections.m_computed, 2);
    EXPECT_EQ(Column("SELECT v.Nome FROM PolariHeader h JOIN Velmora v ON v.Id = h.Fk_Id_Profilo ORDER BY h.Id"),
              (std::vector<std::string> { names[0], names[2] }));
    if (cores >= 2) {
        EXPECT_GE(peak(), 2);
    }

    // Type 4: free rows, one with its own NCrit and a flap; a row asked twice runs once.
    CPolarConditions ncrit5(0.0, 5.0), flap(0.0, 9.0);
    flap.m_flapFlag = 1;
    flap.m_flapAngle = 5;
    flap.m_flapHinge = 0.75;
    const std::vector<CGenerazionePolari::AdvancedRow> rows { { names[1], 100000, nullptr },
                                                              { names[1], 200000, &ncrit5 },
                                                              { names[2], 100000, &flap },
                                                              { names[1], 100000, nullptr } };
    std::filesystem::remove(folder / "scripts.log");
    CGenerazionePolari advanced;
    ASSERT_EQ(advanced.RunAdvanced(rows, 0), 1);
    EXPECT_EQ(advanced.m_computed, 3);
    EXPECT_EQ(Runs(), 6);
    EXPECT_EQ(Column("SELECT v.Nome || ' ' || h.Re || ' ' || h.NoMod FROM PolariHeader h JOIN Velmora v ON "
                     "v.Id = h.Fk_Id_Profilo WHERE h.Id > 2 ORDER BY h.Id"),
              (std::vector<std::string> { names[1] + " 100 1", names[1] + " 200 1", names[2] + " 100 0" }));
    const std::string log = test::ReadFileBytes(folder / "scripts.log");
    EXPECT_NE(log.find("VPAR\nN 5"), std::string::npos) << log;
    EXPECT_NE(log.find("FLAP"), std::string::npos) << log;
    if (cores >= 2) {
        EXPECT_GE(peak(), 2);
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder / "XFoilRuns"));
    EXPECT_TRUE(m_reporter.Empty());
}

// The writing solver's polar cut as the real solver and the reading cut it: the upward sweep's
// CD falls to a third at 10 degrees, the downward sweep stops after -3.5 degrees with the
// solver's own words for a sequence it halts.
const std::string kShortSolver =
    PolarWritingSolver("if (x < -3.55) break; if (x > 9.95) cd = cd / 3;") +
    "grep -q '^ASEQ 2.00 -' XFoil.cmd && echo ' Sequence halted since previous  4 points did not converge'\nexit 0\n";

TEST_F(PolarRunner, APolarStoredShortOfItsAnglesSaysWhatWasComputedAndWhy)
{
    folder.MakeFakeSolver(kShortSolver);
    folder.store.Set("Polari", "Checked1", "0");
    CGenerazionePolari runner;
    ASSERT_EQ(runner.RunForSection(sectionName, 0), 1);
    EXPECT_EQ(Headers(), 1);
    EXPECT_EQ(Points(), 27);  // -3.5 .. 9.5 on the half-degree grid
    ASSERT_EQ(m_reporter.Count(), 1u);
    EXPECT_EQ(m_reporter.Messages()[0].text,
              "Polare del profilo " + sectionName + " a Re = 100000 memorizzata con meno angoli di quelli richiesti: "
              "calcolata da -3.5 a 9.5 gradi invece che da -8.0 a 13.0, perche' a 10.0 gradi il CD cade sotto la "
              "meta' del precedente, e la lettura si ferma li'; XFoil ha interrotto la sequenza dopo 4 angoli di "
              "seguito senza convergenza oltre -3.5 gradi.");
    // A whole polar says nothing.
    m_reporter.Clear();
    folder.MakeFakeSolver(kWritingSolver);
    ASSERT_EQ(runner.RunForSection(sectionName, 1), 1);
    EXPECT_TRUE(m_reporter.Empty());
}

TEST_F(PolarRunner, AFixedMaximumTimeCountsFromTheSolversLastLine)
{
    // Prints a line every 0.2 s for 7 s, then writes its polar: past the 5 s limit from its
    // start, never 5 s without a line.
    folder.MakeFakeSolver(std::string("i=0\nwhile [ $i -lt 35 ]; do echo iterating; sleep 0.2; i=$((i+1)); done\n") +
                          kWritingSolver);
    folder.store.Set("Polari", "Checked1", "0");
    folder.store.Set("XFoil", "RangeAlfa", "4");
    folder.store.Set("XFoil", "TipoTimeout", "0");
    folder.store.Set("XFoil", "Timeout", "5");
    folder.store.Set("XFoil", "ChiediConfermaPerKill", "0");
    CGenerazionePolari runner;
    EXPECT_EQ(runner.RunForSection(sectionName, 0), 1);
    EXPECT_EQ(Headers(), 1);
    EXPECT_FALSE(HasText("tempo massimo"));
}

TEST_F(PolarRunner, TheTemplateMakesTheScriptAndAFailedFillRunsNothing)
{
    folder.MakeFakeSolver(kWritingSolver);
    std::filesystem::copy_file(test::OutputDir() / "ScriptXFoil.cmd", folder / "ScriptXFoil.cmd");
    CGenerazionePolari runner;
    ASSERT_EQ(runner.RunForSection(sectionName, 0), 1);
    EXPECT_NE(test::ReadFileBytes(folder / "scripts.log").find("ASEQ 2.00 -8.00 0.10\n"), std::string::npos);
    EXPECT_EQ(Headers(), 2);
    // A template naming a variable nobody sets: no script, no solver, nothing stored.
    folder.Write("ScriptXFoil.cmd", "LOAD a.dat\n@~@nessuna@~@\nQUIT\n");
    CGenerazionePolari again;
    EXPECT_EQ(again.RunForSection(sectionName, 1), 0);
    EXPECT_EQ(Runs(), 4);
    EXPECT_EQ(Headers(), 2);  // the stored polars stay as they were
}

TEST_F(PolarRunner, ProgressOfThreePolars)
{
    folder.MakeFakeSolver(kWritingSolver);
    folder.store.Set("Polari", "Checked2", "1");
    folder.store.Set("Polari", "Value2", "200000");
    // A row left without a Reynolds number is no polar.
    folder.store.Set("Polari", "Checked3", "1");
    folder.store.Set("Polari", "Value3", "0");
    CGenerazionePolari runner;
    ASSERT_EQ(runner.RunForSection(sectionName, 0), 1);
    EXPECT_EQ(Headers(), 3);
    EXPECT_EQ(ui.polarPercents, (std::vector<int>{0, 16, 33, 49, 66, 82}));
    ASSERT_EQ(ui.texts.size(), 6u);
    EXPECT_EQ(ui.texts[0], "Sto elaborando la prima parte della polare n.1 di 3.");
    EXPECT_EQ(ui.texts[3], "Sto elaborando la seconda parte della polare n.2 di 3.");
}

TEST_F(PolarRunner, AMissingPolarFileFailsThePolarAndStopsTheRequest)
{
    folder.MakeFakeSolver("cat XFoil.cmd >> ../../scripts.log\n");
    CGenerazionePolari runner;
    EXPECT_EQ(runner.RunForSection(sectionName, 0), 0);
    EXPECT_EQ(Runs(), 4);  // side by side; the later polar is not stored after the failure
    EXPECT_EQ(Headers(), 0);
    EXPECT_EQ(Points(), 0);
    EXPECT_TRUE(HasText("Re = 100000"));
    // Not remembered as done: the next request runs it again.
    folder.MakeFakeSolver(kWritingSolver);
    EXPECT_EQ(runner.RunForSection(sectionName, 0), 1);
    EXPECT_EQ(Headers(), 2);
}

TEST_F(PolarRunner, ASolverDyingBySignalFailsItsPolarNamingSectionAndRe)
{
    // The first polar runs well; the second one's solver dies.
    folder.MakeFakeSolver(std::string("grep -q 'VISC 500000' XFoil.cmd && kill -SEGV $$\n") + kWritingSolver);
    folder.store.Set("Polari", "Checked2", "1");
    folder.store.Set("Polari", "Value2", "200000");
    CGenerazionePolari runner;
    EXPECT_EQ(runner.RunForSection(sectionName, 0), 0);
    EXPECT_EQ(runner.m_computed, 1);
    EXPECT_EQ(Headers(), 1);
    EXPECT_EQ(Number("SELECT Re FROM PolariHeader"), 100);
    // Side by side the third polar may have run: after the failure it is not stored.
    EXPECT_TRUE(HasText(sectionName));
    EXPECT_TRUE(HasText("Re = 500000"));
    EXPECT_TRUE(HasText("segnale 11"));
}

// A solver that writes its header and then nothing.
const char* kStallingSolver = "cat XFoil.cmd >> ../../scripts.log\necho started\nexec sleep 30\n";
// A run that ends before the stalled solver's own end was ended by the program, not awaited; how
// soon after its limit is a figure of bench/polar_runner_bench (its stalled-solver cases), not of
// these tests.
constexpr auto kStalledSolverEnd = std::chrono::seconds(30);

TEST_F(PolarRunner, AStalledSolverBringsThePromptAndEachAnswerActs)
{
    folder.MakeFakeSolver(kStallingSolver);
    struct Case {
        PolarIntervention answer;
        const char* maxTimeCoord;  // saved afterwards
        const char* ask;
    };
    // "Arresta l'elaborazione solo stavolta", "... anche le prossime volte".
    for (const Case& c : {Case{{1, 1, 0}, nullptr, nullptr}, Case{{1, 0, 0}, nullptr, "0"}}) {
        SCOPED_TRACE(c.answer.askAgain);
        folder.store.Set("XFoil", "ChiediConfermaPerKill", "1");
        ui.prompts = 0;
        ui.answer = c.answer;
        CGenerazionePolari runner;
        const auto begin = Clock::now();
        EXPECT_EQ(runner.RunForSection(sectionName, 0), 0);
        EXPECT_LT(Clock::now() - begin, kStalledSolverEnd);
        EXPECT_EQ(ui.prompts, 1);
        EXPECT_EQ(Headers(), 0);
        const std::string* ask = folder.store.Find("XFoil", "ChiediConfermaPerKill");
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(*ask, c.ask ? c.ask : "1");
    }
    // Asked no more: the next stall ends the solver without a prompt.
    ui.prompts = 0;
    CGenerazionePolari runner;
    EXPECT_EQ(runner.RunForSection(sectionName, 0), 0);
    EXPECT_EQ(ui.prompts, 0);
    EXPECT_TRUE(HasText("non procedeva"));
}

TEST_F(PolarRunner, ContinuingAndIncreasingDoublesTheTimeOutAndWaits)
{
    // Stalls about 2.5 s, then finishes its polar.
    folder.MakeFakeSolver(std::string("sleep 2.5\n") + kWritingSolver);
    folder.store.Set("Polari", "Checked1", "0");
    folder.store.Set("XFoil", "RangeAlfa", "4");
    ui.answer = {0, 1, 1};
    CGenerazionePolari runner;
    EXPECT_EQ(runner.RunForSection(sectionName, 0), 1);
    EXPECT_GE(ui.prompts, 1);
    EXPECT_EQ(*folder.store.Find("XFoil", "MaxTimeCoord"), "2");
    EXPECT_EQ(Headers(), 1);
    // "Continua l'elaborazione ed aumenta i timeout" at 64 saves the limit, 100.
    folder.store.Set("XFoil", "MaxTimeCoord", "64");
    CDialImpostazioniXFoil s;
    s.LoadSettings();
    s.MaxTimeCoord *= 2;
    s.SaveSettings();
    EXPECT_EQ(*folder.store.Find("XFoil", "MaxTimeCoord"), "100");
}

TEST_F(PolarRunner, UnattendedRunsEndAStalledSolverUnasked)
{
    folder.MakeFakeSolver(kStallingSolver);
    CGenerazionePolari runner;
    const auto begin = Clock::now();
    EXPECT_EQ(runner.RunSingle(sectionName, 100000), 0);
    EXPECT_LT(Clock::now() - begin, kStalledSolverEnd);
    EXPECT_TRUE(RunningChildren("xfoil").empty());
    EXPECT_EQ(ui.prompts, 0);
    EXPECT_EQ(ui.shows, 0);
    EXPECT_EQ(Headers(), 0);
}

TEST_F(PolarRunner, StopEndsTheSolverAtOnceAndStoresNothing)
{
    folder.MakeFakeSolver(kStallingSolver);
    folder.store.Set("XFoil", "Startup", "30");
    Clock::time_point stoppedAt{};
    const auto begin = Clock::now();
    // What the STOP button does, half a second into the run.
    ui.onPump = [&](int* stop) {
        if (stop && *stop == 0 && Clock::now() - begin > std::chrono::milliseconds(500)) {
            *stop = 1;
            stoppedAt = Clock::now();
            CloseProcess(XFoilBatchProcessId, 1000);
        }
    };
    CGenerazionePolari runner;
    EXPECT_EQ(runner.RunForSection(sectionName, 0), 0);
    EXPECT_LT(Clock::now() - stoppedAt, kStalledSolverEnd / 2);
    EXPECT_LE(Runs(), 4);
    EXPECT_EQ(Headers(), 0);
    EXPECT_TRUE(RunningChildren("xfoil").empty());  // STOP ends every run of the request
    EXPECT_FALSE(HasText("non calcolata"));  // the user asked for it: no message
}

TEST_F(PolarRunner, AFixedMaximumTimeEndsTheRun)
{
    folder.MakeFakeSolver(kStallingSolver);
    folder.store.Set("XFoil", "TipoTimeout", "0");
    folder.store.Set("XFoil", "Timeout", "5");
    folder.store.Set("XFoil", "ChiediConfermaPerKill", "0");
    CGenerazionePolari runner;
    const auto begin = Clock::now();
    EXPECT_EQ(runner.RunForSection(sectionName, 0), 0);
    const auto took = Clock::now() - begin;
    EXPECT_GE(took, std::chrono::seconds(5));  // never before its limit
    EXPECT_LT(took, kStalledSolverEnd);
    EXPECT_TRUE(RunningChildren("xfoil").empty());
    EXPECT_TRUE(HasText("tempo massimo"));
}

}  // namespace
}  // namespace velmora

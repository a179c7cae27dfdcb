// The XFoil control against fake solvers (shell scripts made here), and the file readers the
// sessions use.
#include "xfoil/session/xfoil_session.h"

#include "platform/process.h"
#include "support/recording_reporter.h"
#include "xfoil/session/xfoil_console.h"
#include "xfoil/session/xfoil_run_folder.h"
#include "xfoil/template_file.h"
#include "xfoil/xfoil_settings.h"
#include "xfoil_test_support.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace std::chrono_literals;
using test::RecordingReporter;
using test::XFoilProgramFolder;

// Prints XFoil's prompt without a line end and answers a few commands, as the solver does.
constexpr const char* kPromptingSolver = R"(printf ' XFOIL   c>  '
while IFS= read -r line; do
  case "$line" in
    QUIT) exit 0 ;;
    ALFA*) printf '\n       a =  2.000      CL =  0.5040\n      Cm = -0.0592     CD =  0.00720\n\n.OPERv   c>  ' ;;
    SLOW) sleep 0.4; printf '\n done\n XFOIL   c>  ' ;;
    BIG) i=0; while [ $i -lt 2000 ]; do echo "line $i of the listing"; i=$((i+1)); done; exit 0 ;;
    *) printf '\n XFOIL   c>  ' ;;
  esac
done
)";

XFoilWaitLimits Limit(std::chrono::milliseconds ms)
{
    // Only the time limit is set; the rest, such as the cancel hook, keeps its default.
    XFoilWaitLimits l;
    l.timeLimit = ms;
    return l;
}

TEST(XFoilSession, TypedCommandsAreAnsweredAndValuesReadBack)
{
    XFoilProgramFolder folder;
    folder.MakeFakeSolver(kPromptingSolver);
    RecordingReporter reporter;
    std::shared_ptr<CXFoilConsole> console;
    // The first recorded message is added to a failure, as the cause would otherwise stay inside
    // the reporter.
    ASSERT_TRUE(StartXFoilSession(&console, Limit(5s))) << (reporter.Empty() ? "" : reporter.Messages()[0].text);
    ASSERT_TRUE(console);

    ASSERT_TRUE(SendXFoilCommand(console, "ALFA 2", true));
    ASSERT_EQ(WaitXFoilPrompt(0, 20, Limit(5s)), XFoilWaitResult::Ready);
    std::vector<std::string> lines;
    ASSERT_TRUE(WaitFileEndsWith(XFoilOutputFile(), &lines, "c>  ", true, Limit(5s)));
    ASSERT_GE(lines.size(), 4u);
    // The lines come newest first. The answer to ALFA is the line with CL, the line with Cm, an
    // empty line and the prompt, so the prompt is at index 0 and CL at index 3.
    EXPECT_EQ(lines[0], ".OPERv   c>  ");
    EXPECT_DOUBLE_EQ(ExtractValueAfterLabel(lines[3], "CL ="), 0.5040);

    // The prompt already in the file is not taken for the answer to a slower command.
    ASSERT_TRUE(SendXFoilCommand(console, "SLOW", true));
    ASSERT_EQ(WaitXFoilPrompt(0, 20, Limit(5s)), XFoilWaitResult::Ready);
    // SLOW prints only after 0.4 s, so finding its text proves that the wait outlasted the old
    // prompt.
    EXPECT_NE(test::ReadFileBytes(console->OutputFile()).find(" done\n"), std::string::npos);
    EXPECT_EQ(console->OutputFile(), console->Folder() / "XFoil.out");
    EXPECT_EQ(console->Folder().parent_path(), folder / "XFoilRuns");

    ASSERT_TRUE(SendXFoilCommand(console, "QUIT", true));
    EXPECT_TRUE(WaitProcess(console->Pid(), 5s));
    EXPECT_FALSE(SendXFoilCommand(console, "OPER", true));  // the console has gone: nothing typed
    EXPECT_TRUE(reporter.Empty());
}

TEST(XFoilSession, EverythingPrintedBeforeTheEndReachesXFoilOut)
{
    XFoilProgramFolder folder;
    folder.MakeFakeSolver(kPromptingSolver);
    RecordingReporter reporter;
    std::shared_ptr<CXFoilConsole> console;
    ASSERT_TRUE(StartXFoilSession(&console, Limit(5s)));
    ASSERT_TRUE(SendXFoilCommand(console, "BIG", true));
    EXPECT_TRUE(WaitProcess(console->Pid(), 5s));
    // The solver exits right after 2000 lines. The file is read only after End(), so that output
    // still on its way when the process ended is in it too.
    console->End();
    std::string out = test::ReadFileBytes(console->OutputFile());
    EXPECT_NE(out.find("line 0 of the listing\n"), std::string::npos);
    EXPECT_TRUE(out.ends_with("line 1999 of the listing\n")) << out.size();
}

TEST(XFoilSession, SilentSolverTimesOutAndCancelEndsTheWait)
{
    XFoilProgramFolder folder;
    // With exec the sleep takes the shell's place, so ending that one process leaves no child
    // behind.
    folder.MakeFakeSolver("exec sleep 30\n");
    RecordingReporter reporter;
    std::shared_ptr<CXFoilConsole> console;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(StartXFoilSession(&console, Limit(300ms)));
    // The bound lies well above the 300 ms limit and far below the 30 s sleep, so only the limit
    // can have ended the start.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_FALSE(console);
    EXPECT_EQ(reporter.Count(), 1u);
    // A start that times out must also end the solver, not just stop waiting for it.
    EXPECT_TRUE(RunningChildren(kXFoilProcessTag).empty());

    XFoilWaitLimits cancelled;
    int polls = 0;
    // The hook says no twice and yes on the third poll, so the wait has to keep asking while it
    // runs and not just once at the beginning.
    cancelled.cancel = [&] { return ++polls == 3; };
    EXPECT_EQ(WaitXFoilPrompt(0, 10, cancelled), XFoilWaitResult::Cancelled);
}

TEST(XFoilSession, SolverThatEndsAtOnceEndsTheWaitAtOnce)
{
    XFoilProgramFolder folder;
    folder.MakeFakeSolver("echo 'no such airfoil'; exit 1\n");
    RecordingReporter reporter;
    std::shared_ptr<CXFoilConsole> console;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(StartXFoilSession(&console, Limit(20s)));
    // With a limit of 20 s, coming back within 3 s means that the solver's exit ended the wait and
    // not the clock.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_EQ(reporter.Count(), 1u);
}

TEST(XFoilSession, MissingSolverIsReportedWithoutStarting)
{
    XFoilProgramFolder folder;
    folder.store.Set("XFoil", "Eseguibile", (folder.Path() / "no-xfoil").string());
    RecordingReporter reporter;
    std::shared_ptr<CXFoilConsole> console;
    EXPECT_FALSE(StartXFoilSession(&console, Limit(1s)));
    ASSERT_EQ(reporter.Count(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix and leaves the rest of the message open.
    EXPECT_EQ(reporter.Messages()[0].text.rfind("GetLastError returned 2\n", 0), 0u);
}

// Runs a batch script in a run folder of its own. Run() puts the solver, the airfoil and the
// script in place, loads the settings and starts the run; the tests then look at the result
// record, the kill count and the files left in the run folder.
class XFoilScriptRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        runFolder = CXFoilRunFolder::Create(&error);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // runFolder without a null check.
        ASSERT_TRUE(runFolder) << error;
    }
    bool Run(const std::string& solver, std::chrono::milliseconds limit, XFoilScriptRun* run, int* killed)
    {
        folder.MakeFakeSolver(solver);
        test::WriteFileBytes(*runFolder / "old.dat", "NACA 0012\n  1.00000  0.00126\n");
        test::WriteFileBytes(*runFolder / "Elabora.xfc", "LOAD old.dat\nSAVE new.dat\nQUIT\n");
        // Loaded here and not in SetUp, so that values a test has put in the store beforehand are
        // taken up. Anything a test set directly in settings may be replaced.
        settings.LoadSettings();
        return RunXFoilBatchScript(settings, *runFolder, "Elabora.xfc", killed, run, limit);
    }
    std::string RunFile(const std::string& name) const { return test::ReadFileBytes(*runFolder / name); }
    bool RunHas(const std::string& name) const { return std::filesystem::exists(*runFolder / name); }

    XFoilProgramFolder folder;
    RecordingReporter reporter;
    CDialImpostazioniXFoil settings;
    // The last member is destroyed first, so the unfinished run folder is settled while the
    // program folder around it still exists.
    std::unique_ptr<CXFoilRunFolder> runFolder;
};

TEST_F(XFoilScriptRunTest, ScriptIsTheInputAndXFoilOutTheOutputInTheRunFolder)
{
    XFoilScriptRun run;
    // Starting from -1 means that the 0 checked below must have been written by the run.
    int killed = -1;
    ASSERT_TRUE(Run("cat > new.dat; echo saved\n", 10s, &run, &killed));
    EXPECT_EQ(killed, 0);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);
    // The solver only copies its standard input, so finding the script's text here proves that the
    // script was fed to it as input.
    EXPECT_EQ(RunFile("new.dat"), "LOAD old.dat\nSAVE new.dat\nQUIT\n");
    EXPECT_EQ(RunFile("XFoil.out"), "saved\n");
    // Nothing of the run lands in the program folder.
    EXPECT_FALSE(std::filesystem::exists(folder / "new.dat"));
    EXPECT_FALSE(std::filesystem::exists(folder / "XFoil.out"));
    EXPECT_TRUE(reporter.Empty());
}

TEST_F(XFoilScriptRunTest, HangingRunIsKilledAndStoresNothing)
{
    XFoilScriptRun run;
    int killed = 0;
    auto start = std::chrono::steady_clock::now();
    // The result file is written before the hang, so at the time of the kill there is a half-made
    // new.dat that could be mistaken for a finished one.
    EXPECT_FALSE(Run("echo partial > new.dat; exec sleep 30\n", 300ms, &run, &killed));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_EQ(killed, 1);
    EXPECT_TRUE(run.killed);
    EXPECT_FALSE(run.exited);
    EXPECT_FALSE(RunHas("new.dat"));
    EXPECT_EQ(RunFile("new.dat.partial"), "partial\n");  // kept for a look, never as a result
    EXPECT_TRUE(RunningChildren(kXFoilProcessTag).empty());
}

TEST_F(XFoilScriptRunTest, TheTimeLimitIsTheFixedMaximumTimeOfTheSettings)
{
    // Times from 5 s upwards are used as they are. The 4 is not raised to 5: like 0 and -3 it
    // falls back to 60 s.
    for (auto [timeout, seconds] : {std::pair{120, 120}, {5, 5}, {4, 60}, {0, 60}, {-3, 60}}) {
        settings.Timeout = timeout;
        EXPECT_EQ(XFoilScriptTimeLimit(settings), std::chrono::seconds(seconds)) << timeout;
    }
    // Without a limit of its own the run is given the settings' time, not a fixed one.
    folder.store.Set("XFoil", "Timeout", "5");
    XFoilScriptRun run;
    int killed = 0;
    auto start = std::chrono::steady_clock::now();
    // The empty braces make a zero duration, which stands for no limit given. Run() loads the
    // settings again, so the stored 5 replaces the -3 left by the loop above.
    EXPECT_FALSE(Run("exec sleep 30\n", {}, &run, &killed));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(killed, 1);
    // The lower bound shows that the run was given its full 5 s; the upper one leaves 3 s for the
    // kill and a slow machine.
    EXPECT_GE(took, 5s);
    EXPECT_LT(took, 8s);
}

TEST_F(XFoilScriptRunTest, RunThatWritesNothingLeavesNoSection)
{
    XFoilScriptRun run;
    int killed = 0;
    folder.Write("new.dat", "stale section of an earlier run\n");
    // Exit status 0 is enough for success even when nothing was saved, so a caller has to check
    // for the result file itself.
    EXPECT_TRUE(Run("cat > /dev/null\n", 10s, &run, &killed));
    EXPECT_EQ(RunFile("XFoil.out"), "");
    EXPECT_FALSE(RunHas("new.dat"));  // the program folder's stale file is no concern of the run
}

TEST_F(XFoilScriptRunTest, FailingExitStatusIsReportedAndStoresNothing)
{
    XFoilScriptRun run;
    int killed = 0;
    EXPECT_FALSE(Run("echo partial > new.dat; exit 3\n", 10s, &run, &killed));
    EXPECT_EQ(killed, 0);
    // A run that ended by itself with a bad status is told from a killed one by exited being set
    // and the kill count staying 0.
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 3);
    // The solver did write new.dat before it failed, so the exit status decides whether a result
    // is kept, not the presence of the file.
    EXPECT_FALSE(RunHas("new.dat"));
}

TEST_F(XFoilScriptRunTest, MissingScriptIsAFileError)
{
    folder.MakeFakeSolver("exit 0\n");
    settings.LoadSettings();
    int killed = 0;
    // A full path is reported as given, while a bare name is reported with the run folder in
    // front, as the next test shows.
    EXPECT_FALSE(RunXFoilBatchScript(settings, *runFolder, folder / "NoSuch.xfc", &killed));
    ASSERT_EQ(reporter.Count(), 1u);
    EXPECT_EQ(reporter.Messages()[0].text,
              "Operazione fallita su " + (folder / "NoSuch.xfc").string() + "\nFile non trovato");
}

TEST_F(XFoilScriptRunTest, FailedFillLeavesNoScriptForTheSolver)
{
    // The solver would leave a file named "ran" behind, so its absence proves that it was never
    // started.
    folder.MakeFakeSolver("touch ran; cat > /dev/null\n");
    settings.LoadSettings();
    folder.Write("XFoil.cmd", "LOAD a.dat\nQUIT\n");  // another run's script, in the program folder
    folder.Write("ScriptTE.cmd", "LOAD @~@input@~@\nGDES\nTGAP @~@gap@~@ @~@blend@~@\n");
    CTemplateFile fill(folder / "ScriptTE.cmd", *runFolder / "XFoil.cmd");
    fill.SetString("input", "old.dat");
    fill.SetRealDigits("gap", 0.01, 4);  // "blend" left unset
    // One unset field fails the whole fill, and no XFoil.cmd may be left in the run folder. The
    // run must then report a missing script and not fall back on the file of that name in the
    // program folder.
    EXPECT_FALSE(fill.Write());
    int killed = 0;
    EXPECT_FALSE(RunXFoilBatchScript(settings, *runFolder, "XFoil.cmd", &killed));
    EXPECT_FALSE(RunHas("ran"));
    ASSERT_EQ(reporter.Count(), 1u);
    EXPECT_EQ(reporter.Messages()[0].text,
              "Operazione fallita su " + (*runFolder / "XFoil.cmd").string() + "\nFile non trovato");
}

// The readers on files that no session is writing.
struct PromptCase {
    const char* content;
    // True if the wait must end as Ready, false if it must run into its time limit.
    bool ready;
};

// Turns control bytes and bytes outside ASCII into \x and two hex digits, so a line end shows as
// \x0a. The backslash is escaped as well, or text that looks like an escape could not be told from
// a real one.
std::string Escaped(const char* s)
{
    std::string out;
    for (; *s; ++s) {
        // A plain char may be negative, and shifted it would index the digit table below zero; the
        // unsigned value stays within 0 to 15.
        unsigned char c = static_cast<unsigned char>(*s);
        if (c < 0x20 || c >= 0x7f || c == '\\')
            out += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
        else
            out += static_cast<char>(c);
    }
    return out;
}

// GoogleTest finds this function by argument-dependent lookup. Without it the struct would be
// shown as raw bytes, including a pointer that can change from run to run.
void PrintTo(const PromptCase& p, std::ostream* os)
{
    *os << '"' << Escaped(p.content) << '"';
}

class PromptInFile : public ::testing::TestWithParam<PromptCase> {};

TEST_P(PromptInFile, EndsTheWaitOnlyWhenTheLastLineEndsWithThePrompt)
{
    // A session whose solver answers SHOW with the case's text and then says nothing more.
    XFoilProgramFolder folder;
    // The text goes through a file and cat, so neither shell quoting nor printf can alter its
    // bytes.
    folder.Write("content.txt", GetParam().content);
    // After the text the solver sleeps on, so a case that is not ready ends by the time limit and
    // not by the solver's exit.
    folder.MakeFakeSolver("printf ' XFOIL   c>  '\nwhile IFS= read -r line; do\n  case \"$line\" in\n    SHOW) cat '" +
                          (folder / "content.txt").string() + "'; exec sleep 30 ;;\n    *) printf '\\n XFOIL   c>  ' ;;\n"
                          "  esac\ndone\n");
    RecordingReporter reporter;
    std::shared_ptr<CXFoilConsole> console;
    ASSERT_TRUE(StartXFoilSession(&console, Limit(5s)));
    ASSERT_TRUE(SendXFoilCommand(console, "SHOW", true));
    // In the empty case the solver prints nothing after SHOW. Its starting prompt is then still
    // the last thing it printed, and must not count as the answer.
    EXPECT_EQ(WaitXFoilPrompt(0, 10, Limit(300ms)),
              GetParam().ready ? XFoilWaitResult::Ready : XFoilWaitResult::TimedOut);
}

TEST(XFoilSession, WithoutASessionThereIsNoOutputToWaitFor)
{
    XFoilProgramFolder folder;
    folder.Write("XFoil.out", " XFOIL   c>  ");  // a file of a fixed name is nobody's output
    // Without a session the path is empty, not a default name, so the prompt in the file written
    // above is never found.
    EXPECT_TRUE(XFoilOutputFile().empty());
    EXPECT_EQ(WaitXFoilPrompt(0, 10, Limit(60ms)), XFoilWaitResult::TimedOut);
}

// A line end after the prompt is accepted. One blank too few after the bracket is not, and neither
// is a prompt followed by another line of text.
INSTANTIATE_TEST_SUITE_P(Files, PromptInFile,
                         ::testing::Values(PromptCase{"text\n.OPERi   c>  ", true},
                                           PromptCase{"text\n XFOIL   c>  \n", true},
                                           PromptCase{"text\n XFOIL   c> ", false},
                                           PromptCase{" XFOIL   c>  \n Calculating ...", false},
                                           PromptCase{"", false}));

TEST(XFoilReaders, FileTailComesBackNewestFirst)
{
    XFoilProgramFolder folder;
    std::string ten;
    for (int i = 1; i <= 10; ++i)
        ten += "line " + std::to_string(i) + "\n";
    folder.Write("ten.txt", ten);
    std::vector<std::string> lines;
    ASSERT_TRUE(WaitFileEndsWith(folder / "ten.txt", &lines, "line 10", true, Limit(1s)));
    // The line end that closes the file adds no empty entry, so ten lines give exactly ten.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "line 10");
    EXPECT_EQ(lines[9], "line 1");

    // 300 lines of 10 bytes: only the lines that start in the last 2048 bytes, the first cut.
    std::string many;
    // Padding the number to five digits makes each row 10 bytes with its line end, on which the
    // sums below rest.
    for (int i = 0; i < 300; ++i)
        many += "row " + std::string(5 - std::to_string(i).size(), '0') + std::to_string(i) + "\n";
    folder.Write("many.txt", many);
    ASSERT_TRUE(WaitFileEndsWith(folder / "many.txt", &lines, "00299", false, Limit(1s)));
    // 3000 - 2048 = 952 = 95 whole lines and 2 bytes into row 00095.
    ASSERT_EQ(lines.size(), 205u);
    EXPECT_EQ(lines[0], "row 00299");
    // Rows 95 to 299 make 205 entries. The cut takes the first two bytes of the oldest, so "row
    // 00095" comes back as "w 00095".
    EXPECT_EQ(lines[204], "w 00095");

    EXPECT_FALSE(WaitFileEndsWith(folder / "many.txt", &lines, "never", true, Limit(300ms)));
    // The vector still held the 205 lines of the previous call; a timed-out wait empties it, so
    // old lines cannot pass for a new answer.
    EXPECT_TRUE(lines.empty());
}

TEST(XFoilReaders, ValueAfterLabel)
{
    EXPECT_DOUBLE_EQ(ExtractValueAfterLabel("       a =  2.000      CL =  0.4523  Cm = -0.05", "CL ="), 0.4523);
    // The call also leaves everything after the label in a shared scratch text: the rest of the
    // line, not just the number.
    EXPECT_EQ(XFoilScratchText(), "  0.4523  Cm = -0.05");
    // A label that is not in the line gives 0, the same value as a printed zero.
    EXPECT_DOUBLE_EQ(ExtractValueAfterLabel(" Current TE gap = 0.00252", "CD ="), 0.0);
    // Sign and exponent are read as part of the number, so -1.5e-3 gives -0.0015.
    EXPECT_DOUBLE_EQ(ExtractValueAfterLabel(" Current TE gap = -1.5e-3 ", "gap ="), -0.0015);
}

}  // namespace
}  // namespace velmora

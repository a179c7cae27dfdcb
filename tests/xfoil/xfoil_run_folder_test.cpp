// The private folders of the XFoil runs: made, removed after a success, kept after a failure, and
// the kept ones trimmed; sessions with fake solvers.
#include "xfoil/session/xfoil_run_folder.h"

#include "platform/process.h"
#include "support/recording_reporter.h"
#include "xfoil/session/xfoil_console.h"
#include "xfoil/xfoil_settings.h"
#include "xfoil_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sys/stat.h>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The names in XFoilRuns starting with the prefix.
std::vector<std::string> Runs(const std::string& prefix)
{
    std::vector<std::string> names;
    std::error_code ec;
    // With an error code, a missing XFoilRuns folder gives an empty list instead of an exception.
    for (const auto& e : fs::directory_iterator(CXFoilRunFolder::RunsFolder(), ec))
        if (e.path().filename().string().rfind(prefix, 0) == 0)
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::unique_ptr<CXFoilRunFolder> NewRun()
{
    std::string error;
    auto run = CXFoilRunFolder::Create(&error);
    EXPECT_TRUE(run) << error;
    return run;
}

void Age(const fs::path& p, std::chrono::seconds by)
{
    // Moves the modification time back, so that a test can make a folder look old without
    // sleeping.
    fs::last_write_time(p, fs::file_time_type::clock::now() - by);
}

TEST(XFoilRunFolder, EachRunHasAPrivateFolderRemovedAfterASuccess)
{
    test::TempProgramFolder program;
    std::set<fs::path> seen;
    for (int i = 0; i < 20; ++i) {
        auto run = NewRun();
        ASSERT_TRUE(run);
        EXPECT_TRUE(seen.insert(run->Path()).second) << "a name given twice";
        EXPECT_EQ(run->Path().parent_path(), program / "XFoilRuns");
        EXPECT_EQ(run->Path().filename().string().substr(0, 4), "run-");
        struct stat st{};
        ASSERT_EQ(stat(run->Path().c_str(), &st), 0);
        // The mask drops the file type bits from st_mode; what remains must give access to the
        // owner alone.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        test::WriteFileBytes(*run / "new.dat", "x\n");
        // An empty path means that nothing was kept; after a failure Finish returns the path of
        // the kept folder.
        EXPECT_TRUE(run->Finish(true).empty());
        EXPECT_FALSE(fs::exists(run->Path()));
    }
    // The empty prefix matches every name, so nothing may be left in XFoilRuns under any name.
    EXPECT_TRUE(Runs("").empty());
}

TEST(XFoilRunFolder, FailedRunsAreKeptButOnlyTheNewestFew)
{
    test::TempProgramFolder program;
    std::vector<fs::path> kept;
    for (int i = 0; i < CXFoilRunFolder::kKeptFailedRuns + 3; ++i) {
        auto run = NewRun();
        test::WriteFileBytes(*run / "XFoil.out", "run " + std::to_string(i) + "\n");
        // Older runs first, a minute apart, so that "newest" does not hang on the clock's grain.
        const fs::path where = run->Finish(false);
        ASSERT_FALSE(where.empty());
        EXPECT_EQ(where.filename().string().substr(0, 7), "failed-");
        EXPECT_EQ(test::ReadFileBytes(where / "XFoil.out"), "run " + std::to_string(i) + "\n");
        // The folder is dated after Finish has renamed it, so later trimming finds the earlier
        // runs in order: run 0 is 100 minutes old, run 1 is 99.
        Age(where, std::chrono::minutes(100 - i));
        kept.push_back(where);
    }
    auto last = NewRun();
    last.reset();  // destroyed unfinished: a failure too
    EXPECT_EQ(Runs("failed-").size(), static_cast<size_t>(CXFoilRunFolder::kKeptFailedRuns));
    EXPECT_FALSE(fs::exists(kept[0]));
    // The loop makes the limit plus 3 failures and the destroyed run one more, so four are too
    // many: indexes 0 to 3 go, and the last one of the loop stays.
    EXPECT_FALSE(fs::exists(kept[3]));
    EXPECT_TRUE(fs::exists(kept.back()));
    EXPECT_TRUE(Runs("run-").empty());
}

TEST(XFoilRunFolder, AnotherProgramsLiveRunIsLeftAloneAndAnAbandonedOneIsKeptAsFailed)
{
    test::TempProgramFolder program;
    // A live run (its lock held), old enough to look abandoned.
    auto live = NewRun();
    // Age alone must not condemn a run; the lock held by the live object has to protect it.
    Age(live->Path(), std::chrono::hours(2));
    // A run whose program died: its lock is free.
    const fs::path dead = program / "XFoilRuns" / "run-Dead00";
    fs::create_directory(dead);
    test::WriteFileBytes(dead / ".run.lock", "");
    test::WriteFileBytes(dead / "XFoil.out", "last words\n");
    Age(dead, std::chrono::hours(2));
    // A run just made, not locked yet.
    const fs::path young = program / "XFoilRuns" / "run-Young0";
    // Its lock is as free as that of the dead run, so only its recent time can save it.
    fs::create_directory(young);
    test::WriteFileBytes(young / ".run.lock", "");

    // Old folders are swept as a side effect of another run being made and finished; the test
    // makes no separate call for it.
    NewRun()->Finish(true);
    EXPECT_TRUE(fs::exists(live->Path()));
    EXPECT_TRUE(fs::exists(young));
    EXPECT_FALSE(fs::exists(dead));
    // The rename keeps the suffix, so run-Dead00 becomes failed-Dead00 with its files inside.
    EXPECT_EQ(test::ReadFileBytes(program / "XFoilRuns" / "failed-Dead00" / "XFoil.out"), "last words\n");
    live->Finish(true);
    EXPECT_FALSE(fs::exists(live->Path()));
}

TEST(XFoilRunFolder, NoFolderNoRun)
{
    test::TempProgramFolder program;
    // A plain file in the folder's place makes creation fail even for root, whom permission bits
    // would not stop.
    test::WriteFileBytes(program / "XFoilRuns", "a file where the folder should be\n");
    std::string error;
    EXPECT_FALSE(CXFoilRunFolder::Create(&error));
    EXPECT_NE(error.find("XFoilRuns"), std::string::npos);
}

TEST(XFoilRunFolder, ABatchRunReadsAndWritesOnlyItsOwnFolder)
{
    test::XFoilProgramFolder folder;
    fs::copy_file(test::OutputDir() / "xf.sh", folder / "xf.sh");
    // The solver copies its input to its output, so XFoil.out shows which script it was fed. The
    // script of the same name in the program folder would turn up there if the wrong folder were
    // used.
    folder.MakeFakeSolver("cat; echo done\n");
    folder.Write("XFoil.cmd", "another run's script\n");
    auto run = NewRun();
    test::WriteFileBytes(*run / "XFoil.cmd", "LOAD a.dat\nQUIT\n");
    CDialImpostazioniXFoil settings;
    settings.LoadSettings();
    SpawnRequest request;
    std::string error;
    ASSERT_TRUE(MakeXFoilRequest(settings, XFoilBatchFile(), *run, {}, &request, &error)) << error;
    SpawnResult started = SpawnProcess(request);
    ASSERT_GT(started.pid, 0) << started.errorText;
    ProcessStatus status;
    ASSERT_TRUE(WaitProcess(started.pid, 10s, &status));
    ForgetProcess(started.pid);
    EXPECT_EQ(status.exitCode, 0);
    EXPECT_EQ(test::ReadFileBytes(*run / "XFoil.out"), "LOAD a.dat\nQUIT\ndone\n");
    EXPECT_FALSE(fs::exists(folder / "XFoil.out"));
    run->Finish(true);
}

// Prints its prompt without a line end, as a waiting solver does. QUIT ends it with status 0 and
// DIE with status 4, which gives a session a good and a bad ending; any other line just brings a
// new prompt.
constexpr const char* kPromptingSolver = R"(printf ' XFOIL   c>  '
while IFS= read -r line; do
  case "$line" in
    QUIT) exit 0 ;;
    DIE) exit 4 ;;
    *) printf '\n XFOIL   c>  ' ;;
  esac
done
)";

XFoilWaitLimits Limit(std::chrono::milliseconds ms)
{
    XFoilWaitLimits l;
    l.timeLimit = ms;
    return l;
}

TEST(XFoilRunFolder, ASessionWorksInItsOwnFolderKeptOnlyWhenTheSolverFailed)
{
    test::XFoilProgramFolder folder;
    folder.MakeFakeSolver(kPromptingSolver);
    test::RecordingReporter reporter;
    for (const char* last : {"QUIT", "DIE"}) {
        std::shared_ptr<CXFoilConsole> console;
        ASSERT_TRUE(StartXFoilSession(&console, Limit(5s)));
        const fs::path own = console->Folder();
        EXPECT_EQ(own.parent_path(), folder / "XFoilRuns");
        // The free function follows the session now open, without being handed its console.
        EXPECT_EQ(XFoilOutputFile(), own / "XFoil.out");
        ASSERT_TRUE(SendXFoilCommand(console, last, true));
        // The solver ends by itself before the console is dropped, so its own exit status decides
        // what becomes of the folder.
        EXPECT_TRUE(WaitProcess(console->Pid(), 5s));
        // Dropping the last reference settles the run folder: it is deleted after status 0 and
        // renamed to a failed- name after status 4, so the old path is gone either way.
        console.reset();
        EXPECT_FALSE(fs::exists(own));
    }
    EXPECT_TRUE(Runs("run-").empty());
    EXPECT_EQ(Runs("failed-").size(), 1u);  // the session whose solver ended with status 4

    // A session that never shows its prompt is a failure; its folder is kept as well.
    folder.MakeFakeSolver("echo 'no such airfoil'; exit 1\n");
    std::shared_ptr<CXFoilConsole> console;
    EXPECT_FALSE(StartXFoilSession(&console, Limit(5s)));
    // One folder is left from DIE and one from this failed start, although no console was ever
    // handed out for the second.
    EXPECT_EQ(Runs("failed-").size(), 2u);
    EXPECT_TRUE(Runs("run-").empty());
}

} // namespace
} // namespace velmora

// The section's round trip through the solver, with stand-in solvers that succeed, fail, hang or
// write nonsense.
#include "xfoil/section_xfoil.h"

#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"
#include "xfoil_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora {
namespace {

using namespace std::chrono_literals;

class SectionThroughSolver : public test::ArchiveTest {
protected:
    void SetUp() override
    {
        test::ArchiveTest::SetUp();
        folder.Write("script.xfc", "LOAD old.dat\n");
        for (int i = 0; i < 41; ++i) {
            const double x = 50.0 * (1.0 - std::cos(std::numbers::pi * i / 40));
            const double t = 6.0 * std::sin(std::numbers::pi * std::sqrt(x / 100.0));
            section.m_upper.Add(x, t, 1);
            section.m_lower.Add(x, -t / 2.0, 1);
        }
        section.m_name = "Ala";
    }
    void ExpectUnchanged()
    {
        EXPECT_EQ(section.m_name, "Ala");
        EXPECT_EQ(section.m_upper.GetSize(), 41);
        EXPECT_EQ(section.m_lower.GetSize(), 41);
        EXPECT_EQ(Number("SELECT count(*) FROM Velmora"), 0);
        EXPECT_TRUE(m_reporter.HasId(62563));
    }
    // The run folders left in XFoilRuns.
    std::vector<std::string> RunFolders() const
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(folder / "XFoilRuns", ec))
            names.push_back(e.path().filename().string());
        return names;
    }

    test::XFoilProgramFolder folder;
    CProfilo section;
};

TEST_F(SectionThroughSolver, ASuccessfulRunReadsNewDat)
{
    // The solver runs in a folder of its own under XFoilRuns, where old.dat is; it leaves a copy
    // in the program folder for the test.
    folder.MakeFakeSolver("cp old.dat new.dat\ncp old.dat ../../sent.dat\n");
    ASSERT_TRUE(ProcessThroughXFoil(section, "script.xfc", true, true, {}));
    // old.dat holds the section repanelled to 260 nodes (a name line and 260 point lines); the
    // section comes back as the solver left it, under its own name, and is stored.
    EXPECT_FALSE(std::filesystem::exists(folder / "old.dat"));
    const std::string old = test::ReadFileBytes(folder / "sent.dat");
    EXPECT_EQ(old.substr(0, 5), "Ala\r\n");
    EXPECT_EQ(std::count(old.begin(), old.end(), '\n'), 261);
    // Read back, the two surfaces share the nose again.
    EXPECT_GE(section.m_upper.GetSize() + section.m_lower.GetSize(), 260);
    EXPECT_EQ(section.m_lower.GetAt(0)->x, section.m_upper.GetAt(0)->x);
    EXPECT_EQ(section.m_name, "Ala");
    EXPECT_GT(section.m_id, 0);
    EXPECT_EQ(Scalar("SELECT Nome FROM Velmora"), "Ala");
    EXPECT_TRUE(m_reporter.HasId(62562));
    EXPECT_TRUE(RunFolders().empty());  // removed after the run
}

TEST_F(SectionThroughSolver, AFailedRunChangesAndStoresNothing)
{
    folder.MakeFakeSolver("cp old.dat new.dat\nexit 3\n");
    EXPECT_FALSE(ProcessThroughXFoil(section, "script.xfc", true, true, {}));
    ExpectUnchanged();
    EXPECT_FALSE(std::filesystem::exists(folder / "new.dat"));
    // The run's files are kept for a look, and the message says where.
    const std::vector<std::string> kept = RunFolders();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].substr(0, 7), "failed-");
    const std::filesystem::path where = folder / "XFoilRuns" / kept[0];
    EXPECT_TRUE(std::filesystem::exists(where / "old.dat"));
    EXPECT_TRUE(std::filesystem::exists(where / "new.dat.partial"));
    ASSERT_FALSE(m_reporter.Empty());
    EXPECT_NE(m_reporter.Messages().back().text.find(where.string()), std::string::npos);
}

TEST_F(SectionThroughSolver, AKilledRunChangesAndStoresNothing)
{
    folder.MakeFakeSolver("cp old.dat new.dat\nexec sleep 30\n");
    EXPECT_FALSE(ProcessThroughXFoil(section, "script.xfc", true, true, {}, 300ms));
    ExpectUnchanged();
}

TEST_F(SectionThroughSolver, AnUnreadableResultChangesNothing)
{
    folder.MakeFakeSolver("echo 'no coordinates here' > new.dat\n");
    EXPECT_FALSE(ProcessThroughXFoil(section, "script.xfc", false, true, {}));
    EXPECT_TRUE(m_reporter.HasId(64601));
    ExpectUnchanged();
    // A given input file is used as it is: old.dat is not written.
    m_reporter.Clear();
    // It goes into the run's folder under its own name.
    folder.MakeFakeSolver("test -e old.dat && exit 5\ncp mine.dat new.dat\n");
    folder.Write("mine.dat", "Mio\n1 0\n0.5 0.05\n0.2 0.04\n0.1 0.03\n0 0\n0.5 -0.02\n1 0\n");
    ASSERT_TRUE(ProcessThroughXFoil(section, "script.xfc", false, false, folder / "mine.dat"));
    EXPECT_EQ(section.m_name, "Mio");
    EXPECT_EQ(section.m_upper.GetSize(), 5);
}

TEST_F(SectionThroughSolver, AScriptFilledForTheRunIsTheRunsOwn)
{
    // Another run's script in the program folder is never the one run.
    folder.Write("XFoil.cmd", "LOAD b.dat\n");
    folder.MakeFakeSolver("grep -q 'LOAD old.dat' || exit 6\ncp old.dat new.dat\n");
    const auto fill = [](const std::filesystem::path& run) {
        test::WriteFileBytes(run / "XFoil.cmd", "LOAD old.dat\nSAVE new.dat\n");
        return true;
    };
    ASSERT_TRUE(ProcessThroughXFoil(section, "XFoil.cmd", false, false, {}, {}, fill));
    EXPECT_EQ(folder.Read("XFoil.cmd"), "LOAD b.dat\n");
    // A fill that fails runs nothing.
    folder.MakeFakeSolver("touch ../../ran\n");
    EXPECT_FALSE(ProcessThroughXFoil(section, "XFoil.cmd", false, false, {}, {}, [](auto&) { return false; }));
    EXPECT_FALSE(std::filesystem::exists(folder / "ran"));
    EXPECT_TRUE(m_reporter.HasId(62563));
}

} // namespace
} // namespace velmora

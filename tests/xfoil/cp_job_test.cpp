// The Cp job's failures with stand-in solvers made here: what a run that did not end well leaves
// in the result tree (nothing), STOP, and a template that cannot be filled.
#include "xfoil/cp/cp_job.h"

#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"
#include "xfoil/xfoil_settings.h"
#include "xfoil_test_support.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Presses STOP at the first look at the windows during a run.
class StoppingUi : public CCpRunUi {
public:
    void ShowProgress(int* stop) override
    {
        m_stop = stop;
        ++shown;
    }
    void CloseProgress() override { ++closed; }
    void SetProgress(int, int) override {}
    bool Pump() override
    {
        if (m_stop)
            *m_stop = 1;
        return true;
    }
    int shown = 0, closed = 0;

private:
    int* m_stop = nullptr;
};

class CpJob : public test::ArchiveTest {
protected:
    void SetUp() override
    {
        test::ArchiveTest::SetUp();
        std::filesystem::copy_file(test::OutputDir() / "xf.sh", folder / "xf.sh");
        CProfilo s;
        ASSERT_TRUE(s.ReadDatFile(test::SharedTestDataDir() / "airfoils/aerosandbox_uiuc/naca2412.dat", false, true,
                                  true));
        name = s.m_name;
        coordinates = Scalar("SELECT group_concat(X || ',' || Y) FROM (SELECT * FROM Coordinate ORDER BY rowid)");
    }
    bool Run() { return job.Run(name, -1.0, 3.0, 0.5, 200000, CPolarConditions(), false); }
    bool TreeEmpty() const
    {
        std::error_code ec;
        if (!std::filesystem::exists(folder / "Cp"))
            return true;
        for (auto& e : std::filesystem::recursive_directory_iterator(folder / "Cp", ec))
            if (e.is_regular_file())
                return false;
        return true;
    }

    test::XFoilProgramFolder folder;
    std::string name, coordinates;
    CGenerazioneCp job;
};

// A solver that writes part of a Cp file, then fails.
TEST_F(CpJob, AFailedRunLeavesNothingInTheTree)
{
    folder.MakeFakeSolver("printf '#  x  Cp\\n 1.0 0.1\\n' > Cp/2000.cp\nprintf x > b.dat\nexit 3\n");
    EXPECT_FALSE(Run());
    EXPECT_TRUE(TreeEmpty());
    EXPECT_FALSE(std::filesystem::exists(folder / job.m_sectionFile));
    EXPECT_TRUE(job.m_angles.empty());
    ASSERT_FALSE(m_reporter.Empty());
    EXPECT_NE(m_reporter.Messages()[0].text.find("codice 3"), std::string::npos);
    // The section was normalised for the run only.
    EXPECT_EQ(Scalar("SELECT group_concat(X || ',' || Y) FROM (SELECT * FROM Coordinate ORDER BY rowid)"),
              coordinates);
}

TEST_F(CpJob, StopEndsTheRunAndStartsNoOther)
{
    const std::filesystem::path started = folder / "started";
    folder.MakeFakeSolver("echo x >> '" + started.string() +
                          "'\nprintf '#  x  Cp\\n' > Cp/2000.cp\nsleep 20\n");
    StoppingUi ui;
    CCpRunUi* previous = SetCpRunUi(&ui);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(Run());
    SetCpRunUi(previous);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
    EXPECT_EQ(job.m_runs, 1);
    EXPECT_EQ(folder.Read("started"), "x\n");
    EXPECT_TRUE(TreeEmpty());
    EXPECT_EQ(ui.shown, 1);
    EXPECT_EQ(ui.closed, 1);
    EXPECT_TRUE(m_reporter.Empty());  // STOP is no failure to tell about
}

TEST_F(CpJob, ATemplateThatCannotBeFilledRunsNoSolver)
{
    const std::filesystem::path started = folder / "started";
    folder.MakeFakeSolver("echo x >> '" + started.string() + "'\n");
    folder.Write("ScriptCp.cmd", "LOAD a.dat\n@~@unknown@~@\nQUIT\n");
    EXPECT_FALSE(Run());
    EXPECT_EQ(job.m_runs, 0);
    EXPECT_FALSE(std::filesystem::exists(started));
    EXPECT_FALSE(m_reporter.Empty());
}

// The supplied template and the built-in script are one script.
TEST_F(CpJob, SuppliedTemplateMatchesTheBuiltInScript)
{
    const std::filesystem::path keep = folder / "kept.cmd";
    folder.MakeFakeSolver("cp XFoil.cmd '" + keep.string() + "'\n");
    ASSERT_TRUE(Run());
    const std::string builtIn = folder.Read("kept.cmd");
    std::filesystem::copy_file(test::OutputDir() / "ScriptCp.cmd", folder / "ScriptCp.cmd");
    ASSERT_TRUE(job.Run(name, -1.0, 3.0, 0.5, 200000, CPolarConditions(), true));
    EXPECT_EQ(folder.Read("kept.cmd"), builtIn);
    EXPECT_NE(builtIn.find("CPWR Cp/3000.cp\n"), std::string::npos);
}

}  // namespace
}  // namespace velmora

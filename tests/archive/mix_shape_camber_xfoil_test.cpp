// One section's shape with another's camber line, made by the real solver (xfoil on PATH) from
// the supplied ScriptCamber.cmd, in a temporary program folder with a real archive.
#include "archive/mix_sections.h"
#include "archive/shape_camber_xfoil.h"
#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "xfoil/session/xfoil_session.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Has a real xfoil process combine the thickness of one section with the camber line of another,
// and checks the geometry of what the archive gives back. Set-up puts the two scripts into the
// program folder, Section reads a .dat file and then loads that section from the archive by name,
// and the tests hand two such sections to the solver run. The last case swaps in a script that
// saves nothing and expects the passed result to stay as it was.
class ShapeCamberThroughXFoil : public ArchiveTest {
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        // copy_file without options fails when the target exists, so the folder must not hold
        // either name yet.
        for (const char* f : {"RunCmd.sh", kShapeCamberScript})
            fs::copy_file(OutputDir() / f, m_program / f);
    }
    void TearDown() override
    {
        // The processes are closed while their folder still exists: m_program is destroyed only
        // after TearDown has returned.
        CloseXFoilProcesses();
        ArchiveTest::TearDown();
    }
    CProfilo Section(const char* file)
    {
        CProfilo p;
        // A fatal ASSERT cannot be used in a function that returns a value, so after a failed read
        // the helper still goes on to the load.
        EXPECT_TRUE(p.ReadDatFile(SharedTestDataDir() / "airfoils" / file, false, true, true)) << file;
        CProfilo loaded;
        EXPECT_TRUE(LoadMixSource(p.m_name, loaded, &m_db));
        return loaded;
    }
    TempProgramFolder m_program;
};

TEST_F(ShapeCamberThroughXFoil, ResultHasTheShapesThicknessAndTheOthersCamber)
{
    // Leftovers under the run's own file names must neither be taken for its output nor survive
    // it; both are expected to be gone afterwards.
    m_program.Write("camber.dat", "stale camber line\n");
    m_program.Write("new.dat", "stale result\n 1 0\n 0 0\n 1 0\n");
    CProfilo shape = Section("aerosandbox_uiuc/mh32.dat");
    CProfilo camber = Section("aerosandbox_uiuc/naca2412.dat");
    CProfilo result;
    CombineShapeCamber(shape, camber, result);
    ASSERT_TRUE(CombineShapeCamberThroughXFoil(shape, camber, result)) << ::testing::PrintToString(m_reporter.Ids());
    EXPECT_FALSE(fs::exists(m_program / "camber.dat"));
    EXPECT_FALSE(fs::exists(m_program / "new.dat"));
    EXPECT_TRUE(fs::exists(m_program / "old.dat"));
    EXPECT_TRUE(fs::exists(m_program / "old1.dat"));
    ASSERT_TRUE(StoreNewSection(result, "MH 32 con camber 2412", "", &m_db));
    CProfilo stored;
    ASSERT_TRUE(stored.LoadByName("MH 32 con camber 2412", false, &m_db));
    stored.ComputeGeometryParameters();
    EXPECT_NEAR(stored.m_maxThickness, shape.m_maxThickness, 0.1);
    EXPECT_NEAR(stored.m_maxCamber, camber.m_maxCamber, 0.1);
    EXPECT_NEAR(stored.m_maxCamberPosition, camber.m_maxCamberPosition, 2.0);
    EXPECT_TRUE(m_reporter.Empty());
}

TEST_F(ShapeCamberThroughXFoil, SymmetricCamberSectionGivesASymmetricResult)
{
    CProfilo shape = Section("aerosandbox_uiuc/mh32.dat");
    CProfilo camber = Section("aitorol78/NACA 0010.dat");
    CProfilo result;
    ASSERT_TRUE(CombineShapeCamberThroughXFoil(shape, camber, result));
    ASSERT_TRUE(StoreNewSection(result, "MH 32 simmetrico", "", &m_db));
    CProfilo stored;
    ASSERT_TRUE(stored.LoadByName("MH 32 simmetrico", false, &m_db));
    stored.ComputeGeometryParameters();
    // The absolute value is needed because a leftover camber of either sign would break the
    // symmetry.
    EXPECT_LT(std::abs(stored.m_maxCamber), 0.05);
    EXPECT_NEAR(stored.m_maxThickness, shape.m_maxThickness, 0.1);
}

TEST_F(ShapeCamberThroughXFoil, ARunWithoutResultLeavesTheResultAsItWas)
{
    // A script that saves nothing.
    m_program.Write(kShapeCamberScript, "PLOP\nG\n\nLOAD old.dat\n\nQUIT\n");
    CProfilo shape = Section("aerosandbox_uiuc/mh32.dat");
    CProfilo camber = Section("aerosandbox_uiuc/naca2412.dat");
    CProfilo result;
    CombineShapeCamber(shape, camber, result);
    const CProfilo before = result;
    EXPECT_FALSE(CombineShapeCamberThroughXFoil(shape, camber, result));
    EXPECT_TRUE(m_reporter.HasId(62563));
    ASSERT_EQ(result.m_upper.GetSize(), before.m_upper.GetSize());
    // Exact equality is intended, since a failed run must not even recompute the points.
    EXPECT_EQ(result.m_upper.GetAt(3)->y, before.m_upper.GetAt(3)->y);
}

}  // namespace
}  // namespace velmora::test

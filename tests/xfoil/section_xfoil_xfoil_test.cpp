// The section's round trip through the real solver (Debian's xfoil on PATH): a GDES thickness
// change made by a script.
#include "xfoil/section_xfoil.h"

#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"
#include "xfoil_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace velmora {
namespace {

// Graphics off, load old.dat, GDES: thickness 15 %, camber kept, apply, back to the top level,
// save with the name line, quit.
constexpr const char* kThicknessScript
    = "PLOP\nG\n\nLOAD old.dat\nGDES\nTSET\n0.15\n\nEXEC\n\nSAVE new.dat\n\nQUIT\n";

class SectionThroughXFoil : public test::ArchiveTest {
protected:
    void SetUp() override
    {
        test::ArchiveTest::SetUp();
        folder.Write("thickness.xfc", kThicknessScript);
        // NACA 0012, 61 points a surface with cosine spacing, sharing the nose.
        section.m_name = "NACA 0012 prova";
        for (int i = 0; i < 61; ++i) {
            const double x = 0.5 * (1.0 - std::cos(std::numbers::pi * i / 60));
            const double t = 0.6
                * (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x
                    - 0.1036 * x * x * x * x);
            section.m_upper.Add(100.0 * x, 100.0 * t, 1);
            section.m_lower.Add(100.0 * x, -100.0 * t, 1);
        }
    }
    test::XFoilProgramFolder folder;
    CProfilo section;
};

TEST_F(SectionThroughXFoil, ThicknessChangeComesBack)
{
    section.ComputeGeometryParameters();
    ASSERT_NEAR(section.m_maxThickness, 12.0, 0.05);
    ASSERT_TRUE(ProcessThroughXFoil(section, "thickness.xfc", true, true, {}))
        << (m_reporter.Empty() ? "" : m_reporter.Messages()[0].text);
    EXPECT_EQ(section.m_name, "NACA 0012 prova");
    section.ComputeGeometryParameters();
    EXPECT_NEAR(section.m_maxThickness, 15.0, 0.1);
    EXPECT_NEAR(section.m_maxThicknessPosition, 30.0, 1.5);
    EXPECT_NEAR(section.m_maxCamber, 0.0, 0.01);
    EXPECT_GT(section.m_id, 0);
    EXPECT_NEAR(Number("SELECT round(MaxWidth * 10) FROM Velmora"), 150, 1);
    EXPECT_TRUE(m_reporter.HasId(62562));
}

TEST_F(SectionThroughXFoil, AScriptThatNeverSavesChangesNothing)
{
    folder.Write("nosave.xfc", "PLOP\nG\n\nLOAD old.dat\nQUIT\n");
    EXPECT_FALSE(ProcessThroughXFoil(section, "nosave.xfc", false, true, {}));
    EXPECT_TRUE(m_reporter.HasId(62563));
    EXPECT_EQ(section.m_upper.GetSize(), 61);
    EXPECT_EQ(Number("SELECT count(*) FROM Velmora"), 0);
}

} // namespace
} // namespace velmora

// The pressure-distribution window's data read from result files laid out as the solver writes
// them.
#include "document/cp_document.h"

#include "xfoil/cp/cp_job.h"
#include "xfoil/cp/cp_setup.h"

#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <clocale>

namespace velmora {
namespace {

// One heading line and three points, the last at the origin, to show that Cp files keep a point
// the two-block files lose.
const char* kCp = "#      x          Cp  \n     1.00000    0.15822\n     0.50000   -0.40000\n   0.00000  0.00000\n";
// Seven heading lines, a block of four points, a blank line that ends it, and a second block of
// two points.
const char* kTwoBlocks =
    "#  NACA 2412\n#  alpha =   2.0000\n#  Mach  =   0.0000\n#  Reyn  =   500000\n#  Ncrit =   9.0000\n#\n"
    "#    x           dT\n"
    "   0.365123E-03  0.102741E-03\n   0.000000E+00  0.000000E+00\n  -0.1 -0.2\n  0.5 -0.1\n"
    "\n"
    "   1.00000      0.363363E-02\n    1.99994      0.363363E-02\n";

// The test framework builds a new fixture for each test, so every test gets its own folder and an
// untouched request.
class CpDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.Write("a.cp", kCp);
        dir.Write("a.dt", kTwoBlocks);
        // Both files have the same content; the names only tell the two sides apart.
        dir.Write("a.db", kTwoBlocks);
        request.Kind = 11;
        request.SectionName = "NACA 2412";
        request.CpSectionFile =
            (test::SharedTestDataDir() / "airfoils/aerosandbox_uiuc/naca2412.dat").string();
    }
    test::TempDir dir;
    CDocumentRequest request;
};

TEST_F(CpDocument, TwoBlockFile)
{
    // Each call appends one point list to both arrays, so the index below is the number of the
    // call, starting at 0.
    CPointArrayList first, second;
    ASSERT_EQ(CCpDocument::ReadTwoBlockFile(first, second, dir / "a.dt"), 1);
    ASSERT_EQ(first.GetSize(), 1);
    // (0, 0) and the point with both values negative are dropped; (0.5, -0.1) is kept.
    ASSERT_EQ(first.GetAt(0)->GetSize(), 2);
    EXPECT_DOUBLE_EQ(first.GetAt(0)->GetAt(0)->x, 0.365123e-3);
    EXPECT_DOUBLE_EQ(first.GetAt(0)->GetAt(1)->y, -0.1);
    ASSERT_EQ(second.GetAt(0)->GetSize(), 2);
    // An x beyond 1 is kept.
    EXPECT_DOUBLE_EQ(second.GetAt(0)->GetAt(1)->x, 1.99994);

    // Seven lines without a # take the place of the heading and none becomes a point. With no
    // blank line there is no second block, so its list is empty.
    dir.Write("one.dt", "1\n2\n3\n4\n5\n6\n7\n0.1 0.2\n0.3 0.4\n");
    ASSERT_EQ(CCpDocument::ReadTwoBlockFile(first, second, dir / "one.dt"), 1);
    EXPECT_EQ(first.GetAt(1)->GetSize(), 2);
    EXPECT_EQ(second.GetAt(1)->GetSize(), 0);

    // A missing file returns 0 but still appends an empty list to both arrays. Without it, the
    // lists of later cases would move down one index.
    EXPECT_EQ(CCpDocument::ReadTwoBlockFile(first, second, dir / "missing.dt"), 0);
    EXPECT_EQ(first.GetSize(), 3);
    EXPECT_EQ(second.GetAt(2)->GetSize(), 0);
}

TEST_F(CpDocument, CasesStayAlignedAndOnlyAskedQuantitiesAreRead)
{
    request.CpCaseCount = 2;
    request.CpFiles[0][0] = (dir / "a.cp").string();
    // Never written, so the second case has a Cp file that cannot be opened and, in the other
    // lists, no file name at all.
    request.CpFiles[0][1] = (dir / "missing.cp").string();
    for (int list = 1; list < 10; ++list)
        request.CpFiles[static_cast<size_t>(list)][0] = (dir / (list == 2 ? "a.db" : "a.dt")).string();
    request.CpShow[8] = 1;  // Theta alone: both Delta*/Theta files are read all the same
    // Numbers are read the same whatever the locale says.
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // The German locale has a decimal comma, so locale-bound parsing would stop at the point in
    // "0.15822". Where that locale is not installed setlocale returns null and the test runs in
    // the current one.
    CCpDocument doc;
    doc.LoadCpData(request);
    // Restored before the first ASSERT, which could otherwise leave the test with the changed
    // locale.
    if (previous)
        std::setlocale(LC_NUMERIC, "C");
    ASSERT_EQ(doc.CpCurves.GetSize(), 2);
    ASSERT_EQ(doc.CpCurves.GetAt(0)->GetSize(), 3);  // a Cp point (0, 0) is kept
    EXPECT_DOUBLE_EQ(doc.CpCurves.GetAt(0)->GetAt(1)->y, -0.4);
    EXPECT_EQ(doc.CpCurves.GetAt(1)->GetSize(), 0);
    // Size 2 is one list per case, including the case without data.
    EXPECT_EQ(doc.DeltaThetaTop[0].GetSize(), 2);
    EXPECT_EQ(doc.DeltaThetaBottom[1].GetSize(), 2);
    EXPECT_EQ(doc.DeltaThetaBottom[1].GetAt(0)->GetSize(), 2);
    EXPECT_EQ(doc.DeltaThetaBottom[1].GetAt(1)->GetSize(), 0);
    // A quantity nobody asked for stays without lists, although its files were named above.
    EXPECT_EQ(doc.UeLists[0].GetSize(), 0);
    EXPECT_EQ(doc.CdLists[1].GetSize(), 0);
    EXPECT_GE(doc.EditSection.m_upper.GetSize(), 200);
    EXPECT_GE(doc.EditSection.m_lower.GetSize(), 200);
}

TEST_F(CpDocument, NoCasesGiveTheSectionAlone)
{
    // The request keeps its default case count, and the section is still loaded.
    CCpDocument doc;
    doc.LoadCpData(request);
    EXPECT_EQ(doc.CpCurves.GetSize(), 0);
    EXPECT_GT(doc.EditSection.m_upper.GetSize(), 0);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST(CpRequest, SixtyAnglesOpenWithTheFirstFortyFive)
{
    CGenerazioneCp job;
    job.m_sectionFile = "Cp/I3/abc.dat";
    for (int i = 0; i < 60; ++i) {
        // The angles run from -8 to 21.5 and go through text. Steps of 0.5 are exact in binary, so
        // the comparison of case 44 (-8 + 22 = 14) can be exact.
        job.m_angles.push_back(CpAngleText(-8.0 + 0.5 * i));
        job.m_paths[kCpKindCp].push_back("Cp/cp" + std::to_string(i));
        job.m_paths[kCpKindUE].push_back("Cp/ue" + std::to_string(i));
    }
    CDialDistribuzioneCp setup("NACA 2412");
    setup.Re = 500000;
    setup.Dump[kCpDumpUE] = 1;
    CDocumentRequest r;
    FillCpRequest(job, setup, r);
    EXPECT_EQ(r.Kind, 11);
    // Cases 45 to 59 are left out of the request, so the last index is 44.
    EXPECT_EQ(r.CpCaseCount, 45);
    EXPECT_EQ(r.CpAlpha[44], -8.0 + 0.5 * 44);
    EXPECT_EQ(r.CpFiles[kCpKindCp][44], "Cp/cp44");
    EXPECT_EQ(r.CpFiles[kCpKindUE][0], "Cp/ue0");
    // The job has no paths of this kind, so the name stays empty.
    EXPECT_TRUE(r.CpFiles[kCpKindDT][0].empty());
    EXPECT_EQ(r.CpShow[kCpDumpUE], 1);
    EXPECT_EQ(r.Reynolds, 500000);
    // Looks for a part only, so a folder may stand before the job's path.
    EXPECT_NE(r.CpSectionFile.find("Cp/I3/abc.dat"), std::string::npos);
    EXPECT_NE(r.ConditionsText.find("NCrit"), std::string::npos);
}

}  // namespace
}  // namespace velmora

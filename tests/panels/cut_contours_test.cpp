/*
 * Checks the paths a cutter follows round a plate with a window, and the splitting of those paths
 * into dashes. The fixture first builds one region, the plate less the window; AppendCutterPaths
 * then adds contours for it to a list, and ApplyPerforationBreaks splits the contours of that list
 * in place. Lengths and extents are worked by hand from the cutter radius and compared with what
 * the contours measure.
 */
#include "panels/cut_contours.h"
#include "panels/rib_regions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace velmora {
namespace {

// Sums the straight segments between neighbouring points, so a closing side counts only when the
// last point repeats the first.
double Length(const CContour& c)
{
    double s = 0.0;
    for (int i = 1; i < c.GetSize(); ++i)
        s += c[i - 1]->DistanceTo(*c[i]);
    return s;
}

// Closes the outline by repeating its first point: four corners give five points. The list must
// not be empty, since c[0] is read.
CContour Ring(std::initializer_list<std::pair<double, double>> points)
{
    CContour c;
    for (const auto& [x, y] : points)
        c.AddPoint(x, y);
    c.AddPointCopy(*c[0]);
    return c;
}

// A 100 x 40 plate with a 20 x 10 window: the offset plate is 2 * (102 + 42) - (8 - 2 pi) long
// with round corners of the cutter's radius 1; the window shrinks to 18 x 8.
class CutterPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        CContourList shapes;
        shapes.AddCopy(Ring({ { 40, 15 }, { 60, 15 }, { 60, 25 }, { 40, 25 } }));
        CCurveEntity plate;
        ASSERT_EQ(ContourFromContourPoints(plate, Ring({ { 0, 0 }, { 0, 40 }, { 100, 40 }, { 100, 0 } })), 1);
        work.AddEntityCopy(plate, -998);
        // The region is both source and result, so work ends as the plate with the window taken
        // out.
        ASSERT_EQ(SubtractContoursFromProfiles(work, shapes, work), 1);
    }
    CVGXCurves work;
};

TEST_F(CutterPaths, TheOuterPathGoesRoundThePlateAndTheInnerOneInsideTheWindow)
{
    CContourList list;
    ASSERT_EQ(AppendCutterPaths(work, 2.0, true, list), 2);
    // The four sides keep their length and the four quarter circles of radius 1 make one full
    // circle: 280 + 6.28 = 286.28.
    const double outerLength = 2.0 * (100 + 40) + 2.0 * M_PI * 1.0;
    const double innerLength = 2.0 * (18 + 8);
    int outer = -1, inner = -1;
    // The order of the two paths is not assumed; the loop flag tells them apart. An index left at
    // -1 means both carried the same flag.
    for (int i = 0; i < list.GetSize(); ++i)
        (list[i]->m_nClosedLoop == 0 ? outer : inner) = i;
    ASSERT_GE(outer, 0);
    ASSERT_GE(inner, 0);
    EXPECT_NEAR(Length(*list[outer]), outerLength, 0.005 * outerLength);
    EXPECT_NEAR(Length(*list[inner]), innerLength, 0.005 * innerLength);
    EXPECT_EQ(list[outer]->m_nMarker4, 2);
    EXPECT_EQ(list[inner]->m_nMarker4, 1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(list[i]->m_nColor, 0x0000FF);
        EXPECT_EQ(list[i]->m_nOutlineColor, 0x80FF00);
        EXPECT_DOUBLE_EQ(list[i]->m_dOutlineWidth, 2.0);
        EXPECT_EQ(list[i]->m_nMarker1, 1);
    }
    EXPECT_NEAR(list[outer]->m_extents.left, -1.0, 1e-6);
    EXPECT_NEAR(list[outer]->m_extents.top, 41.0, 1e-6);
    EXPECT_NEAR(list[inner]->m_extents.left, 41.0, 1e-6);

    // Without the third argument both paths carry the same flag and marker, so outer and inner can
    // no longer be told apart.
    CContourList plain;
    ASSERT_EQ(AppendCutterPaths(work, 2.0, false, plain), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(plain[i]->m_nClosedLoop, 0);
        EXPECT_EQ(plain[i]->m_nMarker4, 1);
    }
    CContourList none;
    EXPECT_EQ(AppendCutterPaths(work, 0.0, true, none), 0);
    EXPECT_EQ(none.GetSize(), 0);
}

TEST_F(CutterPaths, BreaksSplitOnlyTheContoursTheirSettingNamesAndNeverAnUncutOne)
{
    struct Case {
        const char* name;
        bool outer, inner;
        bool outerBroken, innerBroken;
    };
    const Case cases[] = {
        { "none", false, false, false, false },
        { "outer", true, false, true, false },
        { "inner", false, true, false, true },
        { "both", true, true, true, true },
    };
    for (const Case& k : cases) {
        CContourList list;
        ASSERT_EQ(AppendCutterPaths(work, 2.0, true, list), 2);
        // The plate's own outline, never to be broken.
        const int uncut = list.AddCopy(Ring({ { 0, 0 }, { 0, 40 }, { 100, 40 }, { 100, 0 } }));
        list[uncut]->m_nMarker1 = 0;
        // With the loop flag of an outer path, the outline is kept whole by its clear m_nMarker1.
        list[uncut]->m_nClosedLoop = 0;
        ApplyPerforationBreaks(list, k.outer, k.inner, 30.0, 3.0);
        int outerPieces = 0, innerPieces = 0, outlines = 0;
        double outerLength = 0.0;
        for (int i = 0; i < list.GetSize(); ++i) {
            const CContour& c = *list[i];
            if (c.m_nColor == 0) {
                ++outlines;
                EXPECT_EQ(c.GetSize(), 5) << k.name;
                continue;
            }
            (c.m_nMarker4 == 2 ? outerPieces : innerPieces) += 1;
            if (c.m_nMarker4 == 2)
                outerLength += Length(c);
        }
        EXPECT_EQ(outlines, 1) << k.name;
        EXPECT_EQ(outerPieces > 1, k.outerBroken) << k.name;
        EXPECT_EQ(innerPieces > 1, k.innerBroken) << k.name;
        if (k.outerBroken) {
            // Dashes of 30 with gaps of 3: about 10 / 11 of the path is left.
            const double whole = 2.0 * (100 + 40) + 2.0 * M_PI;
            // About 260 of the 286.28 should remain; the tolerance accepts shares from 0.859 to
            // 0.959.
            EXPECT_NEAR(outerLength / whole, 30.0 / 33.0, 0.05) << k.name;
        }
    }
}

} // namespace
} // namespace velmora

/*
 * Checks that SplineBridge fills a gap in a contour with a fixed number of points, and that the
 * tip corrections replace the points in a band round the leading edge in the same way. The direct
 * tests use arcs of known radius, where order and distance from the centre are easy to check. The
 * panel test builds and previews the templates first, because the corrections change the previewed
 * contours in place.
 */
#include "foam_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

using test::FoamPanelTest;

// Half a circle from (r, 0) to (-r, 0), so x falls from point to point. n must be at least 2, as
// the step divides by n - 1.
CContour Arc(int n, double r)
{
    CContour c;
    for (int i = 0; i < n; ++i) {
        const double t = M_PI * i / (n - 1);
        c.AddPoint(r * std::cos(t), r * std::sin(t));
    }
    return c;
}

// Compares coordinates exactly and in order; markers and colours are not looked at.
bool Same(const CContour& a, const CContour& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (int i = 0; i < a.GetSize(); ++i)
        if (a[i]->x != b[i]->x || a[i]->y != b[i]->y)
            return false;
    return true;
}

TEST(SplineBridge, FortyNinePointsOfTheMiddleSegmentFillTheGap)
{
    test::TempProgramFolder program; // the panel reads its settings files there
    CPannello_Pol p;
    CContour c = Arc(40, 100.0);
    // A gap between points 9 and 10 after points 10..19 went.
    for (int i = 0; i < 10; ++i)
        c.RemoveAt(10);
    // Copies, because the bridge inserts points between these two. Index 10 now holds what was
    // point 20.
    const CContourPoint before = *c[9], after = *c[10];
    p.SplineBridge(c, 10);
    ASSERT_EQ(c.GetSize(), 30 + 49);
    EXPECT_EQ(c[9]->x, before.x);
    // The point after the gap moves from index 10 to 10 + 49 = 59.
    EXPECT_EQ(c[59]->x, after.x);
    for (int i = 10; i < 59; ++i) {
        EXPECT_LT(c[i]->x, c[i - 1]->x) << "in order from one neighbour to the other";
        // Through four points of a circle the spline keeps close to it.
        EXPECT_NEAR(std::hypot(c[i]->x, c[i]->y), 100.0, 2.0) << i;
    }
}

TEST(SplineBridge, NothingNearTheEndsOrWithoutFourDistinctPoints)
{
    test::TempProgramFolder program; // the panel reads its settings files there
    CPannello_Pol p;
    const CContour arc = Arc(20, 50.0);
    // In an arc of 20 points, 0 and 2 are near the start, 18 and 19 near the end, and 25 is past
    // it.
    for (int k : { 0, 2, 18, 19, 25 }) {
        CContour c = arc;
        p.SplineBridge(c, k);
        EXPECT_TRUE(Same(c, arc)) << k;
    }
    CContour repeated = arc;
    repeated.InsertPointCopyAt(8, *repeated[7]);
    const CContour copy = repeated;
    p.SplineBridge(repeated, 9);
    EXPECT_TRUE(Same(repeated, copy)) << "a repeated point leaves three: the gap stays open";
}

TEST_F(FoamPanelTest, TipCorrectionsBridgeTheBandRoundTheTipEdges)
{
    CPannello_Pol p;
    Shape(p);
    p.TipoPianta = 1;
    p.Terminale = 60.0;
    p.m_nPreviewMode = -1;
    Load(p);
    p.BuildTemplates(0.0, 0.0, 0.0);
    p.PreviewTemplates();
    CSheetItem& upper = p.TemplatePreview[CPannello_Pol::TemplateItemIndex(1, true)];
    CSheetItem& lower = p.TemplatePreview[CPannello_Pol::TemplateItemIndex(1, false)];
    const CContour plainUpper = *upper.m_contours.GetAt(upper.m_contours.GetSize() - 1);
    const CContour plainLower = *lower.m_contours.GetAt(lower.m_contours.GetSize() - 1);

    // A band that holds no point changes nothing.
    p.CorrApplicaLESup = 1;
    // With both widths zero the band runs from P to P, and no x lies strictly between.
    p.CorrLESup[0] = 0.0;
    p.CorrLESup[1] = 0.0;
    p.ApplyEllipticCorrections(nullptr, nullptr);
    EXPECT_TRUE(Same(*upper.m_contours.GetAt(upper.m_contours.GetSize() - 1), plainUpper));

    const double P = std::fabs(p.TipLeadingEdgeY);
    p.CorrLESup[0] = 4.0;
    p.CorrLESup[1] = 6.0;
    int inside = 0;
    for (int i = 0; i < plainUpper.GetSize(); ++i)
        inside += plainUpper[i]->x > P - 4.0 && plainUpper[i]->x < P + 6.0;
    ASSERT_GT(inside, 3);
    p.ApplyEllipticCorrections(nullptr, nullptr);
    const CContour& corrected = *upper.m_contours.GetAt(upper.m_contours.GetSize() - 1);
    // The points inside the band go and 49 come in, whatever their number was.
    EXPECT_EQ(corrected.GetSize(), plainUpper.GetSize() - inside + 49);
    int first = -1;
    for (int i = 0; i < corrected.GetSize(); ++i)
        if (corrected[i]->x > P - 4.0 && corrected[i]->x < P + 6.0) {
            first = first < 0 ? i : first;
            ASSERT_TRUE(std::isfinite(corrected[i]->y));
        }
    // Ensures that corrected[first - 1] exists for the next check.
    ASSERT_GT(first, 0);
    // The bridge starts from the last point ahead of the band.
    EXPECT_LE(corrected[first - 1]->x, P - 4.0);
    EXPECT_TRUE(Same(*lower.m_contours.GetAt(lower.m_contours.GetSize() - 1), plainLower));
}

} // namespace
} // namespace velmora

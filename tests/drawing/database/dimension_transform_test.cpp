// Linear and arc-length dimensions under rotation, mirror, translation, scale and matrices:
// round trips with a printed seed, the value kept through every regeneration, the arc-length
// dimension following its arc under any transformation, hit tests, grips and handles.
#include "database_test_support.h"
#include "dimension_test_support.h"
#include "drawing/database/arc_length_dimension.h"
#include "drawing/database/dimension_kinds.h"
#include "drawing/database/linear_dimension.h"
#include "drawing/database/render_context.h"
#include "drawing/model/transform_2d.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <random>

namespace velmora {
namespace {

// Puts dimensions through the general entity operations and reads the results back from their kind
// data. The random test applies an operation and then its inverse, so the starting data is the
// expected result; the other tests use round numbers whose outcome can be worked out by hand.
// Measured values count as much as points, since an operation may have to place the dimension
// again. Hit tests run on entities whose records have been built first.
static ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new test::DatabaseEnvironment);

using test::At;
constexpr double kPi = std::numbers::pi;

CPenPoint Pt(double x, double y)
{
    CPenPoint p;
    p.x = x;
    p.y = y;
    return p;
}

// Fits points that went through several rotations and scalings, where small rounding errors add
// up.
void ExpectSame(const CDimPoint& a, const CDimPoint& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-7) << what;
    EXPECT_NEAR(a.y, b.y, 1e-7) << what;
}

TEST(DimensionTransform, RoundTripsGiveTheSameDefinitionPointsAndValue)
{
    // A new seed for each run; it is printed and also put into the trace, so that a failing run
    // can be repeated by setting it here.
    const unsigned seed = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::printf("dimension transform seed %u\n", seed);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> coord(-50, 50), angle(-kPi, kPi), factor(0.2, 5);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << " round " << round);
        CCurveEntity lin, arc;
        const double x1 = coord(random), y1 = coord(random), x2 = coord(random), y2 = coord(random);
        SetLinearDim(lin, x1, y1, x2, y2, 3, At(coord(random), coord(random)), nullptr);
        const double a0 = angle(random);
        // The radius lies between 6 and 30 and the sweep between 0.4 and 2.8 radians, so the arc
        // neither degenerates nor reaches half a turn.
        SetArcLengthDim(arc, coord(random), coord(random), 5 + factor(random) * 5, a0, a0 + 0.3 + factor(random) / 2,
                        At(coord(random), coord(random)), nullptr);
        // Copies, not references, because the entities are changed below.
        const CLinearDimData before = *LinearDimDataOf(lin);
        const CArcLengthDimData arcBefore = *ArcLengthDimDataOf(arc);
        const double value = before.measured, arcValue = arcBefore.arcLength;
        const CPenPoint c = Pt(coord(random), coord(random)), m1 = Pt(coord(random), coord(random)),
                        m2 = Pt(coord(random), coord(random));
        const double a = angle(random), f = factor(random), dx = coord(random), dy = coord(random);
        for (CCurveEntity* e : { &lin, &arc }) {
            e->RotateAbout(c.x, c.y, 0, 0, 0, nullptr, a);
            e->RotateAbout(c.x, c.y, 0, 0, 0, nullptr, -a);
            // A mirror is its own inverse, so the same call twice must restore the entity. This
            // matters for the arc, whose start and end change places each time.
            e->Mirror(m1, m2);
            e->Mirror(m1, m2);
            e->Translate(dx, dy);
            e->Translate(-dx, -dy);
            e->ScaleAbout(c, f);
            e->ScaleAbout(c, 1 / f);
            // The same rotation once more, this time as a matrix, which enters through another
            // entity method than RotateAbout.
            CTransform2D t;
            t.RotateAbout(c, a);
            CTransform2D back;
            back.RotateAbout(c, -a);
            e->ApplyMatrix(t, nullptr, nullptr, 0);
            e->ApplyMatrix(back, nullptr, nullptr, 0);
        }
        const CLinearDimData& after = *LinearDimDataOf(lin);
        ExpectSame(after.p1, before.p1, "P1");
        ExpectSame(after.p2, before.p2, "P2");
        ExpectSame(after.p3, before.p3, "P3");
        ExpectSame(after.p4, before.p4, "P4");
        EXPECT_NEAR(after.measured, value, 1e-7);
        // Scaling changes the style's overall scale too; f and then 1 / f must bring it back to 1,
        // within single precision.
        EXPECT_NEAR(after.style->m_fOverallScale, 1.0f, 1e-5f);
        const CArcLengthDimData& arcAfter = *ArcLengthDimDataOf(arc);
        ExpectSame(arcAfter.centre, arcBefore.centre, "centre");
        EXPECT_NEAR(arcAfter.radius, arcBefore.radius, 1e-7);
        EXPECT_NEAR(arcAfter.dimRadius, arcBefore.dimRadius, 1e-6);
        // The angles may differ by whole turns and still be the same direction, so the difference
        // is reduced to the nearest turn first.
        EXPECT_NEAR(std::remainder(arcAfter.startAngle - arcBefore.startAngle, 2 * kPi), 0.0, 1e-9);
        EXPECT_NEAR(arcAfter.arcLength, arcValue, 1e-7);
        // The texts say the same.
        CRenderContext rc;
        BuildLinearDimRecords(lin, rc);
        CCurveEntity fresh;
        // Placed from the original points and the original text position, for comparison with the
        // transformed one; the number of generated entities is what gets compared.
        SetLinearDim(fresh, x1, y1, x2, y2, 3, At(before.textPos.x, before.textPos.y), nullptr);
        BuildLinearDimRecords(fresh, rc);
        ASSERT_EQ(after.generated->GetSize(), LinearDimDataOf(fresh)->generated->GetSize());
    }
}

TEST(DimensionTransform, EachTransformationKeepsTheValueScaledOrNot)
{
    CCurveEntity e;
    SetLinearDim(e, 0, 0, 30, 0, 1, At(15, 10), nullptr);
    // A quarter turn carries the measured end from (30, 0) to (0, 30), and the distance stays 30.
    e.RotateAbout(0, 0, 0, 0, 0, nullptr, kPi / 2);
    EXPECT_NEAR(LinearDimDataOf(e)->measured, 30.0, 1e-9);
    EXPECT_NEAR(LinearDimDataOf(e)->p4.y, 30.0, 1e-9);
    // Scaling doubles the measured value and also the style's overall scale, so the texts grow
    // with the drawing.
    e.ScaleAbout(Pt(0, 0), 2.0);
    EXPECT_NEAR(LinearDimDataOf(e)->measured, 60.0, 1e-9);
    EXPECT_NEAR(LinearDimDataOf(e)->style->m_fOverallScale, 2.0f, 1e-6f);
    e.Translate(5, 5);
    EXPECT_NEAR(LinearDimDataOf(e)->p1.x, 5.0, 1e-9);
    EXPECT_NEAR(LinearDimDataOf(e)->measured, 60.0, 1e-9);
    // A stretch along x of a horizontal dimension places it again: the value follows.
    CCurveEntity h;
    SetLinearDim(h, 0, 0, 30, 0, 1, At(15, 10), nullptr);
    h.ScaleXY(Pt(0, 0), 2.0, 1.0, nullptr, nullptr, 0);
    EXPECT_NEAR(LinearDimDataOf(h)->measured, 60.0, 1e-9);
    // The dimension keeps its orientation 1 although its points were stretched.
    EXPECT_EQ(LinearDimDataOf(h)->orientation, 1);
}

TEST(DimensionTransform, AnArcLengthDimensionFollowsItsArcUnderAnyTransformation)
{
    CCurveEntity e;
    // The position lies 30 to the right of the centre (10, 0), and that distance becomes the
    // radius of the dimension line.
    SetArcLengthDim(e, 10, 0, 20, 0, kPi / 2, At(10 + 30, 0), nullptr);
    CTransform2D rot;
    rot.RotateAbout(Pt(0, 0), kPi / 2);
    ASSERT_EQ(e.ApplyMatrix(rot, nullptr, nullptr, 0), 1);
    // This reference is read again after the mirror and the stretch, so it relies on the entity
    // changing its data in place and not replacing it.
    const CArcLengthDimData& d = *ArcLengthDimDataOf(e);
    EXPECT_NEAR(d.centre.x, 0.0, 1e-9);
    EXPECT_NEAR(d.centre.y, 10.0, 1e-9);
    // A quarter turn about the origin takes the centre from (10, 0) to (0, 10) and adds pi / 2 to
    // both angles.
    EXPECT_NEAR(d.startAngle, kPi / 2, 1e-9);
    EXPECT_NEAR(d.endAngle, kPi, 1e-9);
    EXPECT_NEAR(d.radius, 20.0, 1e-9);
    EXPECT_NEAR(d.dimRadius, 30.0, 1e-9);
    // A mirror keeps it counter-clockwise from start to end.
    e.Mirror(Pt(0, 0), Pt(0, 1));
    EXPECT_NEAR(d.centre.x, 0.0, 1e-9);
    // Mirrored in the y axis, pi / 2 to pi becomes pi / 2 to 0; start and end are exchanged so
    // that the sweep runs from 0 to pi / 2 again. The length stays 20 * pi / 2.
    EXPECT_NEAR(d.startAngle, 0.0, 1e-9);
    EXPECT_NEAR(d.endAngle, kPi / 2, 1e-9);
    EXPECT_NEAR(d.arcLength, 10 * kPi, 1e-9);
    // A stretch: the centre and ends move with the arc, the radius from the moved ends.
    e.ScaleXY(Pt(0, 0), 2.0, 1.0, nullptr, nullptr, 0);
    EXPECT_NEAR(d.centre.x, 0.0, 1e-9);
    EXPECT_NEAR(d.centre.y, 10.0, 1e-9);
    // The ends (20, 10) and (0, 30) move to (40, 10) and (0, 30), which are 40 and 20 from the
    // centre; the new radius is their mean, 30.
    EXPECT_NEAR(d.radius, (40.0 + 20.0) / 2, 1e-9);
    const CDimPoint s = ArcDimStartPoint(e), t = ArcDimEndPoint(e);
    // The start lies on the mean radius, near (30, 10), so it is 10 short of the moved end at (40,
    // 10); hence the wide bound.
    EXPECT_NEAR(std::hypot(s.x - 40, s.y - 10), 0.0, 10.0);
    EXPECT_GT(t.y, 10.0);
}

TEST(DimensionTransform, ExtentsHoldTheOutlineAndTheText)
{
    CCurveEntity lin;
    SetLinearDim(lin, 0, 0, 40, 0, 1, At(20, 10), nullptr);
    // Measured with a default style, to match the dimension above, which was given no style.
    CDimStyle probe;
    CDimTextBlock b;
    BuildTextBlock(probe, "", 40.0, true, b);
    const CViewExtents e = lin.GetExtents();
    EXPECT_NEAR(e.left, 0.0, 1e-9);
    EXPECT_NEAR(e.right, 40.0, 1e-9);
    EXPECT_NEAR(e.bottom, 0.0, 1e-9);
    // The top is computed from the measured block instead of a fixed number, so it follows the
    // text height in use.
    EXPECT_NEAR(e.top, 10 + 2 + b.heights[kDimBlock] / 2, 1e-6);
}

TEST(DimensionTransform, HitTestsGripsAndHandles)
{
    CCurveEntity lin;
    SetLinearDim(lin, 0, 0, 40, 0, 1, At(20, 10), nullptr);
    CRenderContext rc;
    BuildLinearDimRecords(lin, rc);
    // The point is 0.5 above the dimension line with a tolerance of 0.1, so more than the line
    // itself must answer to a hit.
    EXPECT_EQ(lin.HitTest(20, 10.5, 0.1, false, nullptr, nullptr), 1);
    EXPECT_EQ(lin.HitTest(20, 30, 0.1, false, nullptr, nullptr), 0);
    CPointArray grips;
    // Asserted, because the grips are indexed below.
    ASSERT_EQ(lin.GetGripPoints(grips, true), 1);
    ASSERT_EQ(grips.GetSize(), 5);
    EXPECT_NEAR(grips[2]->y, 10.0, 1e-12);
    EXPECT_NEAR(grips[4]->x, 20.0, 1e-12);
    CCurveEntity arc;
    SetArcLengthDim(arc, 0, 0, 20, 0, kPi / 2, At(30, 30), nullptr);
    BuildArcLengthDimRecords(arc, rc);
    // The point is about 0.07 from the arc's centre and within the tolerance of 0.2, so the centre
    // can be picked although the arc is 20 away.
    EXPECT_EQ(arc.HitTest(0.05, 0.05, 0.2, false, nullptr, nullptr), 1);
    ASSERT_EQ(arc.GetGripPoints(grips, true), 1);
    // The array still held the 5 grips of the linear dimension; 6 and not 11 shows that the call
    // replaces its contents.
    ASSERT_EQ(grips.GetSize(), 6);
    arc.BuildHandlePoints(nullptr);
    ASSERT_EQ(arc.points.GetSize(), 2);
    EXPECT_EQ(arc.points[1]->x, 0.0);
}

}  // namespace
}  // namespace velmora

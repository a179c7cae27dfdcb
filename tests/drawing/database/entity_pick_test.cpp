// Hit test of entities and picking and selecting in a drawing.
#include "database_test_support.h"
#include "drawing/model/closed_profile.h"
#include "drawing/model/curve_entity.h"
#include "drawing/model/layer_table.h"
#include "drawing/model/vgx_curves.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

// Each test file registers its environment through such an initialiser, which runs before main and
// so before googletest starts the tests.
static ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new test::DatabaseEnvironment);

constexpr double kDeg = M_PI / 180.0;

TEST(EntityHitTest, LineWithinToleranceAndTheFourProbes)
{
    const double t = 0.1;
    CCurveEntity line;
    line.SetLine(0, 0, 0, 10, 1);
    // The start value 7 is neither the hit's 1 nor the miss's -1, so both checks show that HitTest
    // wrote the index.
    int index = 7;
    CPenPoint near;
    EXPECT_EQ(line.HitTest(0.9 * t, 5, t, false, &index, &near), 1);
    EXPECT_EQ(index, 1);
    EXPECT_NEAR(near.x, 0.0, 1e-9);
    EXPECT_NEAR(near.y, 5.0, 1e-9);
    EXPECT_EQ(line.HitTest(1.1 * t, 5, t, false, &index, &near), 0);
    // A miss also writes to the output arguments, so an index from an earlier hit does not survive
    // it.
    EXPECT_EQ(index, -1);
    EXPECT_EQ(near.x, 0.0);
    // The probe one tolerance to the left lands on the line.
    EXPECT_EQ(line.HitTest(1.1 * t, 5, t, true, nullptr, nullptr), 1);
    // The probe one tolerance to the left stands 1.5 t from the line, still too far. For the point
    // at 1.1 t it stood only 0.1 t away.
    EXPECT_EQ(line.HitTest(2.5 * t, 5, t, true, nullptr, nullptr), 0);
    CCurveEntity empty;
    // An entity without geometry is never hit, not even at the origin with a wide tolerance, and
    // the probes do not change that.
    EXPECT_EQ(empty.HitTest(0, 0, 1, true, &index, nullptr), 0);
}

TEST(EntityHitTest, ProfileInsideOutsideAndOnAHole)
{
    CCurveEntity outer, hole, profile;
    outer.SetCircle(0, 0, 9);
    // This square runs clockwise, against the direction of a counter-clockwise outline.
    hole.BeginPolyline(-2, -2);
    hole.LineTo(-2, 2);
    hole.LineTo(2, 2);
    hole.LineTo(2, -2);
    hole.LineTo(-2, -2);
    ASSERT_EQ(profile.SetProfile(outer, true, false, false), 1);
    ASSERT_EQ(profile.AddHole(hole, true, false, false), 1);
    const double t = 0.05;
    // Far from every edge, inside the area.
    EXPECT_EQ(profile.HitTest(5, 0.5, t, false, nullptr, nullptr), 1);
    // Inside the hole: outside the area.
    EXPECT_EQ(profile.HitTest(0.5, 0.5, t, false, nullptr, nullptr), 0);
    // On the hole's edge: its segment counts after the outline's.
    int index = -1;
    // The point lies 0.01 outside the hole's edge at x = 2, within the tolerance of 0.05. It is
    // also inside the filled area, so the index is what shows that the edge was found.
    EXPECT_EQ(profile.HitTest(2.01, 0.0, t, false, &index, nullptr), 1);
    EXPECT_GE(index, profile.GetSegmentCount(profile.curve));
    // Beyond the widened extents.
    EXPECT_EQ(profile.HitTest(9.2, 9.2, t, false, nullptr, nullptr), 0);
}

TEST(EntityHitTest, PointLastDrawnLargeIsHitWithinThatSize)
{
    CCurveEntity p;
    p.SetPoint(3, 4, 0, 0, 1.0, "", 0.0);
    EXPECT_EQ(p.HitTest(4.5, 4, 0.1, false, nullptr, nullptr), 0);
    // The point stands at (3, 4). A probe at x = 4.5 is 1.5 away and misses by tolerance alone,
    // but hits once the size is 2; x = 5.5 is 2.5 away and still misses.
    p.Point()->currentSize = 2.0;
    EXPECT_EQ(p.HitTest(4.5, 4, 0.1, false, nullptr, nullptr), 1);
    EXPECT_EQ(p.HitTest(5.5, 4, 0.1, false, nullptr, nullptr), 0);
}

TEST(DrawingPick, MarkedHiddenAndMaskedEntitiesAreSkipped)
{
    CVGXCurves d;
    for (int i = 0; i < 4; ++i)
        d.GetAt(d.AddEmptyEntity())->SetLine(0, 0, 10, 0, 1);
    // Three of the four entities are ruled out for different reasons: 0 by its mark, 1 by its
    // layer and 2 by the kind mask. Only entity 3 is left to be picked.
    d.GetAt(0)->mark = 1;
    CLayer locked;
    locked.name = "fermo";
    locked.selectable = 0;
    d.GetAt(1)->layer = static_cast<std::int16_t>(d.GetLayerTable()->AddLayer(locked));
    d.GetAt(2)->SetCircle(5, 0, 1);
    d.kindMask = 1u;  // lines only
    CPenPoint near;
    EXPECT_EQ(d.PickEntity(5, 0.01, 0.1, false, nullptr, &near), d.GetAt(3));
    EXPECT_NEAR(near.y, 0.0, 1e-9);
    // The circle of radius 1 about (5, 0) passes 0.01 from this point, so only the mask keeps it
    // from being picked. The same pick finds it once the mask is opened.
    EXPECT_EQ(d.PickEntity(5, 1.01, 0.1, false, nullptr, nullptr), nullptr);
    d.kindMask = 0xFFFFFFFFu;
    EXPECT_EQ(d.PickEntity(5, 1.01, 0.1, false, nullptr, nullptr), d.GetAt(2));
    // Selected-only: nothing is selected yet.
    EXPECT_EQ(d.PickEntity(5, 0.01, 0.1, true, nullptr, nullptr), nullptr);
    d.GetAt(3)->SetSelected(true, 0);
    EXPECT_EQ(d.PickEntity(5, 0.01, 0.1, true, nullptr, nullptr), d.GetAt(3));
}

TEST(DrawingPick, FailedPickLimitsGripsToTen)
{
    // The two counts stand on either side of the limit: ten selected entities keep their grips
    // after a pick that finds nothing, while eleven lose the grips of all of them and stay
    // selected.
    for (int count : { 10, 11 }) {
        CVGXCurves d;
        for (int i = 0; i < count; ++i) {
            CCurveEntity* e = d.GetAt(d.AddEmptyEntity());
            e->SetLine(i, 0, i, 1, 1);
            e->SetSelected(true, 1);
        }
        EXPECT_EQ(d.PickEntity(50, 50, 0.1, false, nullptr, nullptr), nullptr);
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(d.GetAt(i)->flags & kEntitySelected);
            EXPECT_EQ((d.GetAt(i)->flags & kEntityGrips) != 0, count == 10) << count;
        }
    }
}

TEST(DrawingPick, SelectAllSkipsMarkedAndClearsPointPairSelection)
{
    CVGXCurves d;
    for (int i = 0; i < 3; ++i)
        d.GetAt(d.AddEmptyEntity())->SetLine(i, 0, i, 1, 1);
    d.GetAt(1)->mark = 2;
    // The point pair is selected on its own, inside the extra record, so clearing the entity's
    // flag alone would leave it selected.
    d.GetAt(2)->GetExtra(true)->pointPairs.AddNew()->selected = 1;
    // The result is 3 although the marked entity is passed over: it is the number of entities in
    // the drawing, not of those changed.
    EXPECT_EQ(d.SelectAll(true, 1), 3);
    EXPECT_TRUE(d.GetAt(0)->IsGripSelected());
    EXPECT_FALSE(d.GetAt(1)->flags & kEntitySelected);
    EXPECT_EQ(d.SelectAll(false, 0), 3);
    EXPECT_FALSE(d.GetAt(0)->flags & kEntitySelected);
    EXPECT_EQ(d.GetAt(2)->extra->pointPairs.GetAt(0)->selected, 0);
}

TEST(PickHelpers, AngleInSweepNearestAndAuxFlag)
{
    struct Case {
        double start, sweep, angle;
        int inside;
    };
    // A sweep of 20 from 350 passes through 0 and ends at 10, so 5 and 355 lie inside and 15 does
    // not. A sweep of -20 from 10 runs back to 350 and contains 355. The end of a sweep counts as
    // outside, as 90 does for 0 to 90.
    const Case cases[] = {
        { 350, 20, 5, 1 },
        { 350, 20, 355, 1 },
        { 350, 20, 15, 0 },
        { 10, -20, 355, 1 },
        { 0, 90, 45, 1 },
        { 0, 90, 90, 0 },
        { 0, 90, 180, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(AngleInSweep(c.start * kDeg, c.sweep * kDeg, c.angle * kDeg), c.inside)
            << c.start << " + " << c.sweep << " at " << c.angle;

    double best = 1e300, x = 0, y = 0;
    // The best value is a squared distance: (3, 4) gives 25, and (4, 4) with 32 is then refused. A
    // first argument of 0 sets no box.
    EXPECT_EQ(TakeIfNearer(0, 3, 4, 0, 0, best, x, y), 1);
    EXPECT_EQ(best, 25.0);
    EXPECT_EQ(TakeIfNearer(0, 4, 4, 0, 0, best, x, y), 0);
    EXPECT_EQ(TakeIfNearer(1.0, 0.5, 1.5, 0, 0, best, x, y), 0);  // outside the box
    // The point (0.5, 1.5) was nearer with 2.5 but lay beyond the box of half-width 1. This one is
    // inside it with 0.5, and only an accepted point is copied to x and y.
    EXPECT_EQ(TakeIfNearer(1.0, 0.5, 0.5, 0, 0, best, x, y), 1);
    EXPECT_EQ(x, 0.5);
    EXPECT_EQ(SquaredDistance(1, 1, 4, 5), 25.0);

    CCurveEntity e;
    e.SetAuxFlag(true);
    // The flag is the bit of value 2, and the mask keeps other flags out of the check.
    EXPECT_EQ(e.flags & 2, 2);
    e.SetAuxFlag(false);
    EXPECT_EQ(e.flags & 2, 0);
}

}  // namespace
}  // namespace velmora

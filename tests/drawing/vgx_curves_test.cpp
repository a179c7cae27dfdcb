/*
 * Checks a drawing's entities and layers: ids and the lookup by id, extents, the busy counter,
 * marks, and the collecting of entities that another drawing owns. The drawing tests build their
 * own CVGXCurves by hand and read its public fields and results back, so no entities pass from one
 * test to the next. The last test covers PtrArrayDeleteAt on a plain vector of owning pointers.
 */
#include "drawing/model/vgx_curves.h"

#include "drawing/model/record_stream.h"
#include "drawing_test_support.h"

#include <stdexcept>

namespace velmora {
namespace {

TEST(VGXCurves, IdsRiseAndAreFoundByBinarySearchOrScan)
{
    CVGXCurves d;
    CCurveEntity* a = d.NewEntity();
    CCurveEntity* b = d.NewEntity();
    CCurveEntity* c = d.NewEntity();
    EXPECT_EQ(a->id, 1);
    EXPECT_EQ(b->id, 2);
    EXPECT_EQ(c->id, 3);
    for (int id = 1; id <= 3; ++id)
        EXPECT_EQ(d.IndexOfId(id), id - 1);
    EXPECT_EQ(d.IndexOfId(4), -1);
    // Out of order: the binary search misses 1 (it lands right of it), the scan finds it.
    a->id = 7;
    c->id = 1;
    EXPECT_EQ(d.IndexOfId(1), 2);
    EXPECT_EQ(d.IndexOfId(7), 0);
    EXPECT_EQ(d.FindById(7), a);
    // Emptying the drawing also restarts the ids at 1.
    d.RemoveAll();
    EXPECT_EQ(d.NewEntity()->id, 1);
}

TEST(VGXCurves, LayerLookupsAndUnits)
{
    CVGXCurves d;
    EXPECT_EQ(d.GetLayer(d.layers->GetCount()), nullptr);
    EXPECT_EQ(d.GetLayer(-1), nullptr);
    d.unitFactor = 25.4;
    EXPECT_DOUBLE_EQ(d.ConvertUnits(10, -1), 254.0);
}

TEST(VGXCurves, ExtentsWithSheetsAlone)
{
    CVGXCurves d;
    CCurveEntity* sheet = d.NewEntity();
    sheet->SetLine(0, 0, 100, 50, 1);
    // The kind is changed after SetLine, so the entity keeps the line's box. GetExtents(true)
    // counts it; GetExtents(false) leaves it out and, with nothing else in the drawing, returns
    // zero extents.
    sheet->kind = 28;
    const CViewExtents e = d.GetExtents(true);
    EXPECT_DOUBLE_EQ(e.right, 100.0);
    EXPECT_DOUBLE_EQ(e.top, 50.0);
    EXPECT_EQ(d.GetExtents(false).IsZero(), 1);
}

TEST(VGXCurves, BusyIsLoweredWhenASaveThrowsAndRemovalNeverWaits)
{
    CVGXCurves d;
    d.NewEntity();
    d.NewEntity();
    try {
        CVGXCurves::CBusyScope busy(d);
        EXPECT_EQ(d.busy, 1);
        throw std::runtime_error("disk full");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(d.busy, 0);
    d.RemoveLast();
    {
        CVGXCurves::CBusyScope busy(d);
        d.RemoveAt(0);  // returns at once
    }
    EXPECT_EQ(d.GetSize(), 0);
}

TEST(VGXCurves, MarksAndCounts)
{
    CVGXCurves d;
    CCurveEntity* a = d.NewEntity();
    d.NewEntity()->SetSelected(true, 0);
    std::deque<std::int32_t> ids;
    a->SetSelected(true, 1);
    d.MarkEntity(a->id, 1, ids);
    EXPECT_EQ(a->mark, 1);
    EXPECT_EQ(a->IsSelectedUnmarked(), 0);
    EXPECT_EQ(d.CountUnmarked(), 1);
    EXPECT_EQ(d.CountSelected(), 1);
    a->mark = -2;
    // A mark of -2 becomes 2, and the 5 passed in is not taken. After both calls the list holds
    // the id once.
    d.MarkEntity(a->id, 5, ids);
    EXPECT_EQ(a->mark, 2);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids.front(), a->id);
}

TEST(VGXCurves, CollectingNeedsADrawingThatDoesNotOwn)
{
    CVGXCurves owner, collector;
    CCurveEntity* e = owner.NewEntity();
    e->SetLine(0, 0, 1, 1, 1);
    collector.collectLimit = 1;
    EXPECT_EQ(collector.CollectEntity(e, false), -1);
    // Without this flag collecting is refused with -1. With it, the call with false returns 0 and
    // uses none of the limit of 1, so the call with true still fits.
    collector.notOwner = 1;
    EXPECT_EQ(collector.CollectEntity(e, false), 0);
    EXPECT_EQ(collector.CollectEntity(e, true), 1);
    EXPECT_EQ(collector.CollectEntity(e, true), -1);  // past the limit
    ASSERT_NE(collector.linked, nullptr);
    EXPECT_EQ(collector.linked->GetSize(), 1);
    collector.RemoveAll();
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST(VGXCurves, PointsAddTheirPlaceToTheExtents)
{
    CVGXCurves d;
    d.NewEntity()->SetLine(0, 0, 10, 5, 1);
    d.NewEntity()->SetPoint(20, 7, 0, 0, 5.0, "", 0.0);
    const CViewExtents e = d.GetExtents(false);
    EXPECT_NEAR(e.right, 20.0, 1e-6);
    EXPECT_NEAR(e.top, 7.0, 1e-6);
    EXPECT_NEAR(e.left, 0.0, 1e-6);
}

TEST(PtrArray, DeleteAtClosesTheGap)
{
    std::vector<std::unique_ptr<CLayer>> a;
    for (const char* n : { "a", "b", "c" })
        a.push_back(std::make_unique<CLayer>(n));
    a.push_back(nullptr);
    PtrArrayDeleteAt(a, 1);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[1]->name, "c");
    // The array is now a, c, null: taking index 2 leaves a and c, and index 7 changes nothing.
    PtrArrayDeleteAt(a, 2);  // an empty slot
    PtrArrayDeleteAt(a, 7);  // outside: nothing
    ASSERT_EQ(a.size(), 2u);
    EXPECT_STREQ(GetVersionTag(), "v1.00");
}

}  // namespace
}  // namespace velmora

// Copies of region records: every field a caller can see, bit for bit, against copies made one
// field at a time through the general constructors (CurveNew, CurveGeometryCopy, EdgeNew,
// LoopNew with LoopUpdateClosed, RegionNew), on records with unusual fields.
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/geometry_records.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/regions/edge_loop_queries.h"
#include "kernel/regions/loop_geometry.h"
#include "kernel/regions/region_records.h"
#include "regions_test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace velmora::kernel {
namespace {

// ---- the general path ----

CKCurve* GeneralCurveCopy(const CKCurve* curve) {
    // A refused geometry copy marks the test as failed but does not stop it; the caller still gets
    // the curve record.
    CKCurve* copy = CurveNew();
    if (!CurveGeometryCopy(curve, copy)) ADD_FAILURE() << "geometry copy refused";
    return copy;
}

// The partner is left out on purpose: the tests expect a copied edge to start without one, and
// ExpectSameEdge compares the partner with what this function yields.
CKEdge* GeneralEdgeCopy(const CKEdge* edge) {
    CKEdge* copy = EdgeNew(edge->loop, edge->curve ? GeneralCurveCopy(edge->curve) : nullptr, edge->sense);
    copy->flags = edge->flags;
    copy->junctionClass = edge->junctionClass;
    std::memcpy(copy->junction, edge->junction, sizeof copy->junction);
    // A copy names the root of its chain, not the edge it was made from: for a copy of a copy, the
    // source already held is passed on. The same rule serves loops and regions below.
    copy->source = edge->source ? edge->source : const_cast<CKEdge*>(edge);
    return copy;
}

CKLoop* GeneralLoopCopy(const CKLoop* loop) {
    CKList* edges = ListNew();
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) ListAppend(edges, GeneralEdgeCopy(static_cast<CKEdge*>(NodeData(n))));
    CKLoop* copy = LoopNew(nullptr, edges);
    // The closed flag is worked out from the copied edges instead of being taken from the source,
    // and an empty loop is left as LoopNew made it. The flags are assigned afterwards, so the
    // source's value is the one that stands.
    if (ListCount(edges) > 0) LoopUpdateClosed(copy);
    copy->flags = loop->flags;
    copy->source = loop->source ? loop->source : const_cast<CKLoop*>(loop);
    return copy;
}

CKRegion* GeneralRegionCopy(const CKRegion* region) {
    CKList* loops = ListNew();
    for (CKNode* n = ListHead(region->loops); n; n = NodeNext(n)) ListAppend(loops, GeneralLoopCopy(static_cast<CKLoop*>(NodeData(n))));
    CKRegion* copy = RegionNew(loops);
    copy->user = region->user;
    copy->source = region->source ? region->source : const_cast<CKRegion*>(region);
    return copy;
}

// ---- field comparisons (doubles by their bits: signed zeros count) ----

bool Same(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }
bool Same(CKPoint a, CKPoint b) { return Same(a.x, b.x) && Same(a.y, b.y); }
// Comparing bits also lets a NaN match an identical NaN, which == would refuse.
bool Same(const CKBox& a, const CKBox& b) {
    return Same(a.xmin, b.xmin) && Same(a.ymin, b.ymin) && Same(a.xmax, b.xmax) && Same(a.ymax, b.ymax);
}
bool Same(const CKParam& a, const CKParam& b) { return Same(a.value, b.value) && a.index == b.index; }
bool SameDoubles(const double* a, const double* b, int n) {
    for (int i = 0; i < n; ++i)
        if (!Same(a[i], b[i])) return false;
    return true;
}

void ExpectSameChunk(const CKPcurveChunk& a, const CKPcurveChunk& b) {
    // The count bounds the loop below, so a mismatch must stop here. The fatal check leaves only
    // this function; the caller goes on with its own comparisons.
    ASSERT_EQ(a.count, b.count);
    for (int i = 0; i < a.count; ++i) {
        EXPECT_TRUE(Same(a.vertices[i].x, b.vertices[i].x) && Same(a.vertices[i].y, b.vertices[i].y) &&
                    Same(a.vertices[i].bulge, b.vertices[i].bulge))
            << "vertex " << i;
    }
}

void ExpectSameGeometry(const CKCurve* a, const CKCurve* b) {
    ASSERT_NE(a->geometry, nullptr);
    ASSERT_NE(b->geometry, nullptr);
    EXPECT_NE(a->geometry, b->geometry);  // each curve its own record
    switch (a->type) {
    case kCurveLine: {
        auto *x = static_cast<const CKLine*>(a->geometry), *y = static_cast<const CKLine*>(b->geometry);
        EXPECT_TRUE(Same(x->start, y->start) && Same(x->end, y->end));
        break;
    }
    case kCurveArc: {
        auto *x = static_cast<const CKArc*>(a->geometry), *y = static_cast<const CKArc*>(b->geometry);
        EXPECT_TRUE(Same(x->segment.start, y->segment.start) && Same(x->segment.bulge, y->segment.bulge) &&
                    Same(x->segment.end, y->segment.end));
        EXPECT_EQ(x->zeroRadius, y->zeroRadius);
        break;
    }
    case kCurveCorner: {
        auto *x = static_cast<const CKCorner*>(a->geometry), *y = static_cast<const CKCorner*>(b->geometry);
        EXPECT_TRUE(Same(x->point, y->point) && Same(x->tangentIn, y->tangentIn) && Same(x->tangentOut, y->tangentOut));
        break;
    }
    case kCurvePcurve: {
        auto *x = static_cast<const CKPcurve*>(a->geometry), *y = static_cast<const CKPcurve*>(b->geometry);
        // A polyline keeps its first chunk inside the record and further ones in a list, so both
        // places have to be compared.
        ExpectSameChunk(x->head, y->head);
        ASSERT_EQ(ListCount(x->chunks), ListCount(y->chunks));
        for (CKNode *m = ListHead(x->chunks), *n = ListHead(y->chunks); m && n; m = m->next, n = n->next)
            ExpectSameChunk(*static_cast<const CKPcurveChunk*>(m->data), *static_cast<const CKPcurveChunk*>(n->data));
        break;
    }
    // Every type without a case of its own is read as a spline. A new curve type with another
    // record needs its own case, or the casts here would misread it.
    default: {
        auto *x = static_cast<const CKSpline*>(a->geometry), *y = static_cast<const CKSpline*>(b->geometry);
        ASSERT_EQ(x->count, y->count);
        ASSERT_EQ(x->order, y->order);
        // Both counts are asserted first because they give the array lengths: three doubles for
        // each control point and count + order knots. A count of 4 and an order of 4 make 12 and 8
        // doubles.
        EXPECT_TRUE(SameDoubles(x->controlPoints, y->controlPoints, 3 * x->count));
        EXPECT_TRUE(SameDoubles(x->knots, y->knots, x->count + x->order));
        EXPECT_TRUE(Same(x->offset, y->offset));
        EXPECT_EQ(x->unused, y->unused);
        EXPECT_EQ(x->cacheCount, y->cacheCount);
        break;
    }
    }
}

void ExpectSameCurve(const CKCurve* a, const CKCurve* b) {
    // Either both curves are null or neither is, so testing one of them is enough from here on.
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (!a) return;
    EXPECT_NE(a, b);
    EXPECT_EQ(a->type, b->type);
    EXPECT_TRUE(Same(a->box, b->box));
    EXPECT_TRUE(Same(a->start, b->start));
    EXPECT_TRUE(Same(a->end, b->end));
    EXPECT_EQ(a->user, b->user);
    ExpectSameGeometry(a, b);
}

// Every field but the owning loop, which each copy's is.
void ExpectSameEdge(const CKEdge* x, const CKEdge* y) {
    // Both copies come from the same edge, so they must name the same source, not each other.
    EXPECT_EQ(x->source, y->source);
    EXPECT_EQ(x->partner, y->partner);
    EXPECT_EQ(x->sense, y->sense);
    EXPECT_EQ(x->flags, y->flags);
    EXPECT_EQ(x->junctionClass, y->junctionClass);
    EXPECT_EQ(std::memcmp(x->junction, y->junction, sizeof x->junction), 0);
    ExpectSameCurve(x->curve, y->curve);
}

// The copy against the general path's copy of the same source: the same fields, each record its
// own, the owners' pointers to their own copies.
void ExpectSameLoop(const CKLoop* copy, const CKLoop* general) {
    EXPECT_EQ(copy->source, general->source);
    EXPECT_EQ(copy->flags, general->flags);
    EXPECT_EQ(copy->closed, general->closed);
    EXPECT_TRUE(Same(copy->box, general->box));
    // The links are checked for null on the copy itself, not against the general path.
    EXPECT_EQ(copy->links, nullptr);
    ASSERT_EQ(ListCount(copy->edges), ListCount(general->edges));
    int i = 0;
    for (CKNode *m = ListHead(copy->edges), *n = ListHead(general->edges); m && n; m = m->next, n = n->next, ++i) {
        SCOPED_TRACE(::testing::Message() << "edge " << i);
        auto* x = static_cast<const CKEdge*>(m->data);
        // The owner is checked against the copy: the general path's edges belong to another loop,
        // which is why ExpectSameEdge leaves this field out.
        EXPECT_EQ(x->loop, copy);
        ExpectSameEdge(x, static_cast<const CKEdge*>(n->data));
    }
}

void ExpectSameRegion(const CKRegion* copy, const CKRegion* general) {
    EXPECT_EQ(copy->source, general->source);
    EXPECT_EQ(copy->user, general->user);
    ASSERT_EQ(ListCount(copy->loops), ListCount(general->loops));
    for (CKNode *m = ListHead(copy->loops), *n = ListHead(general->loops); m && n; m = m->next, n = n->next) {
        // The owning region is checked in the same way, before the loop's own fields.
        EXPECT_EQ(static_cast<const CKLoop*>(m->data)->region, copy);
        ExpectSameLoop(static_cast<const CKLoop*>(m->data), static_cast<const CKLoop*>(n->data));
    }
}

// ---- the records ----

CKEdge* Edge(CKCurve* curve, int32_t sense, int32_t flags) {
    CKEdge* edge = EdgeNew(nullptr, curve, sense);
    edge->flags = flags;
    return edge;
}

// An outer loop of unusual edges, closed, and an open hole-like loop of corner and spline edges.
CKRegion* UnusualRegion() {
    // Negative zero equals 0.0 under ==, but its bits differ. Used throughout the coordinates, it
    // shows up a copy that normalises or recomputes a value instead of carrying it over.
    const double z = -0.0;
    CKList* edges = ListNew();
    CKCurve* line = CurveLineFromPoints(CKPoint{z, z}, CKPoint{4.0, z});
    line->user = 0xfeedu;
    ListAppend(edges, Edge(line, 1, 0x7));
    CKCurve* arc = CurveArcFromBulge(CKPoint{4.0, z}, CKPoint{4.0, 3.0}, 0.4);
    ListAppend(edges, Edge(arc, 1, kLoopEndsMatched));
    // An arc of radius zero, for the zeroRadius field that ExpectSameGeometry compares.
    CKCurve* zero = CurveArcFromCentre(CKPoint{4.0, 3.0}, 0.0, 0.25, 1.0, 1);
    ListAppend(edges, Edge(zero, -1, 0));
    const CKPoint pts[] = {{4.0, 3.0}, {2.0, 3.5}, {z, 3.0}};
    CKCurve* pcurve = CurvePcurveFromPoints(pts, 3);
    // The appended arc gives the polyline a curved stretch, so the bulges compared are not all
    // those of straight sides.
    CurvePcurveAppendArc(pcurve, CKPoint{-0.5, 1.5}, CKPoint{z, z});
    ListAppend(edges, Edge(pcurve, 1, 0));
    CKLoop* outer = LoopNew(nullptr, edges);
    outer->flags = kLoopEndsMatched | 0x11;

    CKList* open = ListNew();
    // A corner edge with sense 0 and junction values set by hand, including a negative and a very
    // large one, so that a junction array left unset or cut short would differ.
    CKEdge* corner = Edge(CurveCornerNew(CKPoint{1.0, 1.0}, CKPoint{1.0, z}, CKPoint{z, 1.0}), 0, 0);
    corner->junctionClass = 3;
    corner->junction[0] = -1;
    corner->junction[3] = 0x40000000;
    ListAppend(open, corner);
    const CKPoint control[] = {{1.0, 1.0}, {1.5, 2.0}, {2.5, 1.5}, {3.0, 1.0}};
    CKCurve* spline = CurveSplineFromPlainControlPoints(control, 4, 3, nullptr);
    // The region is still usable if no spline was made: the copy and the general copy come from
    // the same source, so their edge counts agree either way.
    if (spline) {
        spline->user = 9;
        static_cast<CKSpline*>(spline->geometry)->offset = z;
        // A sense of 7 and a high flag bit are not values to be interpreted; the copy has to carry
        // them unchanged, not reduce them to 1 or -1.
        ListAppend(open, Edge(spline, 7, 1 << 30));
    }
    ListAppend(open, Edge(CurveCircleNew(CKPoint{2.0, 1.0}, 0.5), 1, 0));
    CKLoop* second = LoopNew(nullptr, open);
    second->flags = 0x20;

    CKList* loops = ListNew();
    ListAppend(loops, outer);
    ListAppend(loops, second);
    CKRegion* region = RegionNew(loops);
    region->user = 0xabcdef;
    // A partner on the source, which a copy starts without.
    static_cast<CKEdge*>(ListFirstData(outer->edges))->partner = static_cast<CKEdge*>(ListFirstData(open));
    return region;
}

class RecordCopiesTest : public ::testing::Test {
protected:
    // The guard is a member, so it is built before the tolerances are set here and destroyed after
    // the test body has run.
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard_;
};

TEST_F(RecordCopiesTest, RegionCopyMatchesTheGeneralPathOnUnusualRecords) {
    CKRegion* region = UnusualRegion();
    // Counted once the source exists. The same count after the loop shows that freeing each copy
    // released all of its edges.
    const int32_t edges = EdgeLiveCount();
    for (int depth = 0; depth < 2; ++depth) {
        SCOPED_TRACE(depth == 0 ? "copy" : "copy of a copy");
        // In the second round the region copied is itself a copy, yet the result must still name
        // the first region as its source.
        CKRegion* from = depth == 0 ? region : RegionCopy(region);
        CKRegion* copy = RegionCopy(from);
        CKRegion* general = GeneralRegionCopy(from);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->source, region);
        ExpectSameRegion(copy, general);
        RegionFree(general);
        RegionFree(copy);
        // In the first round this is the source region itself, which the next round and the final
        // free still need.
        if (from != region) RegionFree(from);
    }
    EXPECT_EQ(EdgeLiveCount(), edges);
    RegionFree(region);
}

// A copy's box and closed flag are those of its edges, worked out again: a source loop whose own
// were left stale by an edit does not pass them on.
TEST_F(RecordCopiesTest, LoopCopyWorksOutTheBoxAndClosedFlagFromItsEdges) {
    CKLoop* loop = test::PolygonLoop(test::Rect(0, 0, 3, 2));
    // The true box, 0 0 to 3 2, is saved before the loop is spoiled, so the copy can be checked
    // against a value that passed through neither copying path.
    const CKBox box = loop->box;
    loop->box = CKBox{-9, -9, 9, 9};
    loop->closed = 0;
    CKLoop* copy = LoopCopy(loop, nullptr, nullptr);
    CKLoop* general = GeneralLoopCopy(loop);
    // This holds only if both paths work the box and closed flag out afresh: the source now says
    // -9 to 9 and not closed.
    ExpectSameLoop(copy, general);
    EXPECT_TRUE(Same(copy->box, box));
    EXPECT_EQ(copy->closed, 1);
    LoopFree(general);
    LoopFree(copy);
    LoopFree(loop);
}

// Edges on their own: a null curve, every sense, and the copy chain's root.
TEST_F(RecordCopiesTest, EdgeCopyKeepsEveryFieldButCurvePartnerAndSource) {
    CKEdge* plain = Edge(CurveLineFromPoints(CKPoint{0, 0}, CKPoint{1, -0.0}), 1, 0);
    // The edge without a curve takes the null branches of GeneralEdgeCopy and ExpectSameCurve.
    CKEdge* bare = Edge(nullptr, -1, 5);
    for (CKEdge* edge : {plain, bare}) {
        edge->junctionClass = -2;
        edge->junction[1] = 17;
        // A partner is set on the source, for plain even the edge itself, so that the null
        // expected on the copy proves it was not carried over.
        edge->partner = plain;
        CKEdge* copy = EdgeCopy(edge);
        CKEdge* general = GeneralEdgeCopy(edge);
        // A copy of the copy: its source must be the first edge, not the one it was made from.
        CKEdge* again = EdgeCopy(copy);
        EXPECT_EQ(copy->partner, nullptr);
        EXPECT_EQ(copy->source, edge);
        EXPECT_EQ(again->source, edge);
        // These edges belong to no loop, so unlike edges inside a copied loop, the two copies can
        // be compared on this field directly.
        EXPECT_EQ(copy->loop, general->loop);
        ExpectSameEdge(copy, general);
        EdgeFree(again);
        EdgeFree(general);
        EdgeFree(copy);
    }
    // A null edge is allowed and gives null.
    EXPECT_EQ(EdgeCopy(nullptr), nullptr);
    EdgeFree(bare);
    EdgeFree(plain);
}

}  // namespace
}  // namespace velmora::kernel

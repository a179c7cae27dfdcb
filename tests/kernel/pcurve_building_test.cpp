/*
 * Checks pcurves from the bottom up: single vertex chunks that grow, turn round and are cut, then
 * the conversion of arcs, lines, circles and pcurves to splines, and last a record spread over two
 * chunks. In the pcurve tests the whole part of a parameter picks the segment and the fraction the
 * place along it, and the expected points follow from that. Two of the conversion tests evaluate
 * source and spline at the same parameter, so they rely on conversion keeping the parameter range
 * as well as the shape. Curves, splines and records built by a test are also freed by it.
 */
#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/forwarders.h"
#include "kernel/curves/geometry_records.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/pcurve_building.h"
#include "kernel/splines/pcurve_chunks.h"
#include "kernel_test_support.h"

#include <cmath>
#include <cstdio>
#include <random>

namespace velmora::kernel {
namespace {

constexpr double kPi = 3.141592653589793;

struct ChunkFixture : ::testing::Test {
    CKPcurveChunk chunk{};
    // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test writes to a chunk
    // that was not set up.
    void SetUp() override { ASSERT_TRUE(PcurveChunkInit(&chunk, 10, 0)); }
    void TearDown() override { PcurveChunkDestroy(&chunk); }
    // The vertices are written directly without growing the chunk, so n must not exceed the 10
    // that SetUp asks for. Vertex i lies at (i, 0), which makes x equal to the parameter.
    void Fill(int n) {
        for (int i = 0; i < n; ++i) chunk.vertices[i] = CKVertex{static_cast<double>(i), 0.0, 0.0};
        chunk.count = n;
    }
};

TEST_F(ChunkFixture, GrowsByTheRequestPlusTen) {
    Fill(10);
    // The chunk is full at 10 of 10, so this single append has to enlarge it.
    ASSERT_NE(ChunkAppendLine(&chunk, CKPoint{10, 0}), nullptr);
    EXPECT_EQ(chunk.capacity, 21);  // 10 + 1 + 10
    EXPECT_EQ(chunk.count, 11);
}

TEST_F(ChunkFixture, AppendBulgeIfKeepsCountAndContentTogether) {
    Fill(2);
    const CKBulgeSegment seg{CKPoint{1, 0}, 0.5, CKPoint{2, 1}};
    // The result is non-null even though the flag is 0, so it cannot be used to tell whether a
    // segment was added.
    ASSERT_NE(ChunkAppendBulgeIf(&chunk, &seg, 0), nullptr);
    EXPECT_EQ(chunk.count, 2);  // nothing written, nothing counted
    ASSERT_NE(ChunkAppendBulgeIf(&chunk, &seg, 1), nullptr);
    EXPECT_EQ(chunk.count, 3);
    // A bulge is stored with the vertex where its segment begins. The segment starts at the
    // existing vertex (1, 0), so that one gets 0.5, and only the end point is new.
    EXPECT_EQ(chunk.vertices[1].bulge, 0.5);
    EXPECT_EQ(chunk.vertices[2].x, 2.0);
}

TEST_F(ChunkFixture, AppendSegmentReversesASingleSegmentWhenNeeded) {
    Fill(2);  // (0,0) - (1,0)
    chunk.vertices[0].bulge = 0.25;
    // A touches the first vertex: the chunk turns round to (1,0) - (0,0) and goes on from (0,0).
    ASSERT_NE(ChunkAppendSegment(&chunk, CKPoint{0, 0}, CKPoint{0, 3}, 0.0, 1e-5), nullptr);
    ASSERT_EQ(chunk.count, 3);
    EXPECT_EQ(chunk.vertices[0].x, 1.0);
    // Running an arc the other way puts it on the other side of the direction of travel, so the
    // sign of the bulge must flip for the shape to stay the same.
    EXPECT_EQ(chunk.vertices[0].bulge, -0.25);
    EXPECT_EQ(chunk.vertices[2].y, 3.0);
    // B at the last vertex: A is appended with the bulge negated.
    ASSERT_NE(ChunkAppendSegment(&chunk, CKPoint{5, 5}, CKPoint{0, 3}, 0.5, 1e-5), nullptr);
    EXPECT_EQ(chunk.vertices[2].bulge, -0.5);
    EXPECT_EQ(chunk.vertices[3].x, 5.0);
    // The chunk now runs (1, 0), (0, 0), (0, 3), (5, 5), and neither given point touches an end.
    // The append is refused and the count stays at 4.
    EXPECT_EQ(ChunkAppendSegment(&chunk, CKPoint{9, 9}, CKPoint{8, 8}, 0.0, 1e-5), nullptr);
    EXPECT_EQ(chunk.count, 4);
}

TEST_F(ChunkFixture, SubRangeCases) {
    Fill(5);  // vertices at x = 0 .. 4, straight
    CKPcurveChunk* sub = ChunkSubRange(&chunk, 0.5, 2.5, 0.0, nullptr);
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->count, 4);  // half of segment 0, vertices 1 and 2, half of segment 2
    EXPECT_DOUBLE_EQ(sub->vertices[0].x, 0.5);
    EXPECT_DOUBLE_EQ(sub->vertices[1].x, 1.0);
    EXPECT_DOUBLE_EQ(sub->vertices[2].x, 2.0);
    EXPECT_DOUBLE_EQ(sub->vertices[3].x, 2.5);
    PcurveChunkFree(sub);
    // Both limits fall on vertices, so the result must not gain empty pieces or doubled vertices
    // at its ends.
    sub = ChunkSubRange(&chunk, 1.0, 2.0, 0.0, nullptr);
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->count, 2);  // exactly segment 1
    EXPECT_DOUBLE_EQ(sub->vertices[0].x, 1.0);
    EXPECT_DOUBLE_EQ(sub->vertices[1].x, 2.0);
    PcurveChunkFree(sub);
    // Five vertices make four segments, so the parameters end at 4.0. A range that starts there
    // covers no segment and gives no chunk.
    EXPECT_EQ(ChunkSubRange(&chunk, 4.0, 5.0, 0.0, nullptr), nullptr);
}

TEST(ArcToSpline, ControlPointCounts) {
    CKArc* quarter = ArcRecordNewFromCentre({0, 0}, 1, 0, kPi / 2, 1, nullptr);
    CKArc* big = ArcRecordNewFromCentre({0, 0}, 1, 0, 1.5 * kPi, 1, nullptr);
    CKArc* circle = CircleRecordNew({0, 0}, 1);
    CKSpline* a = ArcRecordToSpline(quarter, false);
    CKSpline* b = ArcRecordToSpline(big, false);
    CKSpline* c = ArcRecordToSpline(circle, true);
    // The counts fit 2n + 1 for n pieces that share their joints: one piece for the quarter, two
    // for 270 degrees and four for the full circle.
    EXPECT_EQ(a->count, 3);
    EXPECT_EQ(b->count, 5);
    EXPECT_EQ(c->count, 9);
    SplineRecordFree(a);
    SplineRecordFree(b);
    SplineRecordFree(c);
    ArcRecordFree(quarter);
    ArcRecordFree(big);
    ArcRecordFree(circle);
}

TEST(PcurveToSpline, StraightPolylineHasSevenControlPoints) {
    const CKPoint p[4] = {{0, 0}, {1, 0}, {1, 1}, {2, 1}};
    CKCurve* c = CurvePcurveFromPoints(p, 4);
    CKCurve* s = CurveToSpline(c);
    ASSERT_NE(s, nullptr);
    const auto* r = static_cast<const CKSpline*>(s->geometry);
    // Order 3 means quadratic pieces. Each of the three segments has a middle control point
    // besides the four vertices, which gives 4 + 3 = 7.
    EXPECT_EQ(r->order, 3);
    EXPECT_EQ(r->count, 7);  // 2 x 4 - 1
    CurveFree(c);
    CurveFree(s);
}

TEST(CurveToSpline, LineIndicesAndEllipseTag) {
    CKCurve* line = CurveLineFromPoints({0, 0}, {2, 0});
    CKCurve* s = CurveToSpline(line);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->type, kCurveSpline);
    EXPECT_EQ(s->start.index, 1);
    EXPECT_EQ(s->end.index, 1);  // the last span of an order-2 spline of 2 points
    CKCurve* corner = CurveCornerNew({0, 0}, {1, 0}, {0, 1});
    // A corner has no spline form here, so the caller must be ready for a null result.
    EXPECT_EQ(CurveToSpline(corner), nullptr);
    CKCurve* circle = CurveCircleNew({0, 0}, 1);
    CKCurve* e = CurveToSpline(circle);
    ASSERT_NE(e, nullptr);
    // The converted circle is tagged as an ellipse, not as a plain spline, so code that looks for
    // spline curves by type must allow for both tags.
    EXPECT_EQ(e->type, kCurveEllipse);
    EXPECT_EQ(e->end.value, 2.0);
    EXPECT_EQ(e->end.index, 8);
    CurveFree(line);
    CurveFree(s);
    CurveFree(corner);
    CurveFree(circle);
    CurveFree(e);
}

TEST(CurveToSpline, SubSplineOfATrimmedSpline) {
    const CKPoint pts[5] = {{0, 0}, {1, 2}, {3, 3}, {5, 1}, {6, 0}};
    CKCurve* c = CurveSplineFitOpen(pts, 5, kKnotsChordLength);
    // The range is trimmed before the conversion, so the spline has to cover just that part and
    // still keep the parameters 0.7 to 3.2 instead of starting again at 0.
    ASSERT_NE(CurveSetRangeValues(c, 0.7, 3.2), nullptr);
    CKCurve* s = CurveToSpline(c);
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(s->start.value, 0.7, 1e-15);
    EXPECT_NEAR(s->end.value, 3.2, 1e-15);
    // The step of 0.1 adds up with rounding, so the sample at 3.2 itself may be missed. The end
    // values are checked separately above.
    for (double t = 0.7; t <= 3.2; t += 0.1) {
        CKParam p{t, 3};
        CKPoint a, b;
        ASSERT_TRUE(CurvePointAt(c, &p, &a));
        ASSERT_TRUE(CurvePointAt(s, &p, &b));
        EXPECT_POINT_NEAR(a, b, 1e-9) << t;
    }
    CurveFree(c);
    CurveFree(s);
}

// Random pcurves of lines and arcs (including half circles and more): the converted spline
// evaluates within the model tolerance of the pcurve at the same parameter.
TEST(PcurveToSplineProperty, SplineFollowsThePcurve) {
    // The seed is fixed and printed, and the trace adds the round, so a failing curve can be built
    // again. An extra random draw anywhere would change the curves that follow.
    const unsigned seed = 4242;
    std::printf("SplineFollowsThePcurve seed %u\n", seed);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> step(-20.0, 20.0), bulge(-1.5, 1.5);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << " round " << round);
        // Values in a braced list are evaluated from left to right, so x is drawn before y and the
        // sequence does not depend on the compiler.
        CKPoint p{step(rng), step(rng)};
        CKCurve* c = CurvePcurveNew(p);
        const int segments = 1 + round % 6;
        for (int i = 0; i < segments; ++i) {
            const CKPoint q{p.x + step(rng), p.y + step(rng)};
            // Every third combination is straight. Otherwise the first segment of every fifth
            // round gets bulge 1, a half circle, and the rest a random bulge, where a size above 1
            // means more than a half circle. Round 0 meets the first condition and is straight,
            // while round 5 starts with a half circle.
            const double w = (i + round) % 3 == 0 ? 0.0 : (i == 0 && round % 5 == 0 ? 1.0 : bulge(rng));
            ASSERT_NE(CurvePcurveAppendSegment(c, p, q, w, 1e-5), nullptr);
            // The next segment starts exactly where this one ended, so the append finds its joint
            // within the tolerance.
            p = q;
        }
        CKCurve* s = CurveToSpline(c);
        ASSERT_NE(s, nullptr);
        for (int k = 0; k <= 40; ++k) {
            // The samples are spread over the whole range, so both ends are tested. With 5
            // segments the step is 0.125, which also hits every joint.
            CKParam t{c->end.value * k / 40.0, 0};
            // The index is set to fit the value before the parameter goes to either curve.
            ParamSyncIndex(&t);
            CKPoint a, b;
            ASSERT_TRUE(CurvePointAt(c, &t, &a));
            ASSERT_TRUE(CurvePointAt(s, &t, &b));
            EXPECT_POINT_NEAR(a, b, ModelTol()) << "t = " << t.value;
        }
        CurveFree(c);
        CurveFree(s);
    }
}

TEST(PcurveRecords, MultiChunkWalk) {
    // A head of 3 vertices and a continuation chunk of 4, sharing the joint vertex (2, 0):
    // 6 vertices in all; parameter 3.5 is the middle of global segment 3.
    CKPcurve* r = PcurveRecordNew(3, 3);
    r->head.vertices[0] = CKVertex{0, 0, 0};
    r->head.vertices[1] = CKVertex{1, 0, 0};
    r->head.vertices[2] = CKVertex{2, 0, 0};
    CKPcurveChunk* more = PcurveChunkNew(nullptr, 4);
    more->vertices[0] = CKVertex{2, 0, 0};
    more->vertices[1] = CKVertex{2, 1, 0};
    more->vertices[2] = CKVertex{2, 2, 0};
    more->vertices[3] = CKVertex{3, 2, 0};
    // The vertices were written directly, so the count has to be set by hand. Until then the chunk
    // does not report them.
    more->count = 4;
    r->chunks = ListNew();
    ListAppend(r->chunks, more);
    // The head has 3 vertices and the chunk 4, and the joint (2, 0) counts once: 3 + 4 - 1 = 6.
    EXPECT_EQ(PcurveRecordVertexCount(r), 6);
    CKPoint out[2];
    // The head holds segments 0 and 1, so 3.5 becomes 1.5 within the continuation chunk, halfway
    // from (2, 1) to (2, 2).
    ASSERT_TRUE(PcurveRecordEvaluate(r, 3.5, 1, out));
    EXPECT_POINT_NEAR(out[0], (CKPoint{2, 1.5}), 1e-15);
    // Half of segment 0, the whole of segments 1 to 3 and half of segment 4 give 0.5 + 3 + 0.5 =
    // 4, so the sum crosses the joint without counting it twice.
    EXPECT_NEAR(PcurveRecordLength(r, 0.5, 4.5), 4.0, 1e-12);
    CKBox box;
    ASSERT_TRUE(PcurveRecordBox(r, 0.0, 5.0, &box));
    EXPECT_BOX_NEAR(box, (CKBox{0, 0, 3, 2}), 0);
    // A part that lies only in the continuation chunk leaves the head empty.
    CKPcurve* sub = PcurveRecordSubRange(r, 2.5, 4.5);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->head.count, 0);
    // 2.5 .. 4.5: (2, 0.5), (2, 1), (2, 2), (2.5, 2); lengths 0.5 + 1 + 0.5.
    EXPECT_EQ(PcurveRecordVertexCount(sub), 4);
    // The part has its own parameters starting at 0. Its vertex 2 is (2, 2), which is parameter 4
    // in the source record.
    ASSERT_TRUE(PcurveRecordEvaluate(sub, 2.0, 0, out));
    EXPECT_POINT_NEAR(out[0], (CKPoint{2, 2}), 1e-15);
    EXPECT_NEAR(PcurveRecordLength(sub, 0, 3), 2.0, 1e-12);
    PcurveRecordFree(sub);
    CKPcurve* copy = PcurveRecordCopy(r);
    // Parameter 4.5 lies in the continuation chunk, so this fails if the copy takes over just the
    // head.
    ASSERT_TRUE(PcurveRecordEvaluate(copy, 4.5, 0, out));
    EXPECT_POINT_NEAR(out[0], (CKPoint{2.5, 2}), 1e-15);
    PcurveRecordFree(copy);
    PcurveRecordFree(r);
}

}  // namespace
}  // namespace velmora::kernel

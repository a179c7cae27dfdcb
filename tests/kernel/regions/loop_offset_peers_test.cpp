// The loop offset against GEOS's buffer and Clipper's round offset on the rib outlines of the
// public section files: areas, loop counts (thin trailing edges that pinch off included) and the
// distance of every result point from the outline; the mitre corners; an open sheeting line.
#include "kernel/regions/loop_offset.h"

#include "kernel/curves/curve_operations.h"
#include "kernel/regions/edge_loop_queries.h"
#include "kernel/regions/loop_probes.h"
#include "peer_geometry.h"
#include "rib_outlines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace velmora::kernel::test {
namespace {

// Checks offsets by comparing areas, loop counts and point distances with results computed
// independently from the same points. A test builds a loop, runs LoopOffset, then reads the loop
// back through LoopRing, because the offset may clean its input and the peers must see that same
// outline. Samples and WorstDistanceError then measure the result against the outline itself,
// which is stricter than comparing it with a polygonal buffer. The fixture's tolerances must be
// set before a loop is built, and its GEOS context serves the helpers too. Raw GEOS geometries,
// loops and result lists are freed by hand.
class LoopOffsetPeersTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramTolerances(); }
    ToleranceGuard guard_;
    Geos geos_;
};

// Chords per quarter circle in the GEOS buffers. Each spans pi/512, so at a distance of 1.5 it
// strays from its arc by at most 1.5 (1 - cos(pi/1024)), about 7.1e-6, which the area and boundary
// tolerances below have to absorb.
constexpr int kQuadrantSegments = 256;

// Takes the start point of each edge, so a closed loop of three edges gives three points with the
// first not repeated, and an open one gives four. An edge without a start point is skipped.
Ring LoopRing(const CKLoop* loop) {
    Ring ring;
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
        CKPoint p;
        if (EdgeStartPoint(static_cast<CKEdge*>(NodeData(n)), &p)) ring.push_back(p);
    }
    CKPoint end;
    // No following edge starts at an open loop's end, so it has to be added here or the last edge
    // would be lost.
    if (!loop->closed && LoopEndPoint(loop, &end)) ring.push_back(end);
    return ring;
}

// The caller owns the returned geometry and destroys it with GEOSGeom_destroy_r. A closed line
// needs at least one point, as the index is taken modulo their number.
GEOSGeometry* LineGeom(const Geos& geos, const Ring& points, bool closed) {
    const unsigned n = static_cast<unsigned>(points.size() + (closed ? 1 : 0));
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(geos.ctx(), n, 2);
    for (unsigned i = 0; i < n; ++i) {
        // The modulus closes the ring: four points give five coordinates, and index 4 reads point
        // 0 again.
        const CKPoint& p = points[i % points.size()];
        GEOSCoordSeq_setXY_r(geos.ctx(), seq, i, p.x, p.y);
    }
    // The line string takes over the sequence, so it must not be destroyed here.
    return GEOSGeom_createLineString_r(geos.ctx(), seq);
}

// Vertices and edge mid points of every loop of a result.
std::vector<CKPoint> Samples(const CKList* loops) {
    std::vector<CKPoint> points;
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n)) {
        auto* loop = static_cast<CKLoop*>(NodeData(n));
        for (CKNode* k = ListHead(loop->edges); k; k = NodeNext(k)) {
            auto* e = static_cast<CKEdge*>(NodeData(k));
            CKPoint p;
            if (EdgeStartPoint(e, &p)) points.push_back(p);
            if (EdgeEndPoint(e, &p)) points.push_back(p);
            // End points alone would miss an arc with the wrong bulge or a line cutting across a
            // corner. Joints come in twice, which does not alter a maximum.
            if (EdgeMidPoint(e, &p)) points.push_back(p);
        }
    }
    return points;
}

// The largest deviation of |distance to the geometry| from `want`.
double WorstDistanceError(const Geos& geos, const GEOSGeometry* g, const std::vector<CKPoint>& points, double want,
                          CKPoint* at) {
    // Preparing pays off over many queries against one geometry. The prepared form refers to g,
    // which has to outlive it.
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(geos.ctx(), g);
    double worst = 0.0;
    for (const CKPoint& p : points) {
        GEOSGeometry* pt = GEOSGeom_createPointFromXY_r(geos.ctx(), p.x, p.y);
        double d = 0.0;
        GEOSPreparedDistance_r(geos.ctx(), prepared, pt, &d);
        GEOSGeom_destroy_r(geos.ctx(), pt);
        // `at` is written only when the error grows, so callers initialise it; with no points the
        // result is 0 and `at` stays as it was.
        if (std::fabs(d - want) > worst) {
            worst = std::fabs(d - want);
            *at = p;
        }
    }
    GEOSPreparedGeom_destroy_r(geos.ctx(), prepared);
    return worst;
}

// Loops running clockwise subtract, so a hole would reduce the sum.
double ListSignedArea(const CKList* loops) {
    double a = 0.0;
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n)) a += LoopSignedArea(static_cast<CKLoop*>(NodeData(n)));
    return a;
}

struct ClipperOffsetResult {
    double area = 0.0;
    int loops = 0;
};

ClipperOffsetResult ClipperRound(const Ring& ring, double d) {
    // Clipper works on integers, so the arc tolerance of 1e-4 is scaled like the coordinates. The
    // first argument is the mitre limit, which round joins do not use.
    ClipperLib::ClipperOffset offset(2.0, 1e-4 * kClipperScale);
    offset.AddPath(ClipperPath(ring), ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths paths;
    offset.Execute(paths, d * kClipperScale);
    ClipperOffsetResult r;
    for (const auto& p : paths) {
        // An area carries the scale twice, hence the division by its square.
        r.area += ClipperLib::Area(p) / (kClipperScale * kClipperScale);
        ++r.loops;
    }
    return r;
}

TEST_F(LoopOffsetPeersTest, RibOutlinesAgreeWithGeosAndClipper) {
    int checked = 0;
    for (const std::filesystem::path& file : AirfoilFiles()) {
        Rib rib;
        if (!MakeRib(file, &rib)) continue;
        if (!geos_.Valid(geos_.Polygon(rib.outline).get())) continue;
        ++checked;
        for (double d : {0.5, -0.5, 1.5, -1.5}) {
            SCOPED_TRACE(rib.name + " by " + std::to_string(d));
            CKLoop* loop = PolygonLoop(rib.outline);
            // The direction decides which side a positive distance lies on; with this one it is
            // outward, matching the sign GEOS and Clipper use.
            LoopOrient(loop, true);
            CKList* out = LoopOffset(loop, d, nullptr, nullptr);
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(LoopOrientation(loop), 0) << "the input keeps its direction";
            // Measured against the loop as the offset cleaned it.
            const Ring cleaned = LoopRing(loop);
            Geos::Geom polygon = geos_.Polygon(cleaned);
            Geos::Geom buffer = geos_.Own(GEOSBuffer_r(geos_.ctx(), polygon.get(), d, kQuadrantSegments));
            const std::vector<Geos::Part> parts = geos_.Parts(buffer.get());
            const double want = geos_.Area(buffer.get());
            const double got = ListSignedArea(out);
            // Relative to the area, since the peers' chords cut slightly inside the true arcs.
            EXPECT_NEAR(got, want, 1e-5 * want);
            ASSERT_EQ(ListCount(out), static_cast<int>(parts.size()));
            const ClipperOffsetResult clipper = ClipperRound(cleaned, d);
            EXPECT_NEAR(got, clipper.area, 1e-5 * clipper.area);
            EXPECT_EQ(ListCount(out), clipper.loops);
            for (CKNode* n = ListHead(out); n; n = NodeNext(n)) {
                auto* r = static_cast<CKLoop*>(NodeData(n));
                EXPECT_TRUE(r->closed);
                // With each loop positive, areas cannot cancel in the sum and hide a wrong loop.
                EXPECT_GT(LoopSignedArea(r), 0.0);
            }
            GEOSGeometry* ring = LineGeom(geos_, cleaned, true);
            CKPoint at{};
            // Distance has no sign, hence the absolute value; a result on the wrong side shows up
            // in the area instead.
            const double worst = WorstDistanceError(geos_, ring, Samples(out), std::fabs(d), &at);
            EXPECT_LE(worst, 1e-6) << "at " << Str(at);
            GEOSGeom_destroy_r(geos_.ctx(), ring);
            ListFreeWith(out, LoopFreeElement);
            LoopFree(loop);
        }
    }
    // Files that give no valid rib are skipped, so this keeps the test from passing with next to
    // nothing checked.
    EXPECT_GE(checked, 20);
}

// Two bodies joined by a neck 1 mm wide, with a slanted thin tail: inward offsets past half the
// neck's width fall apart into separate loops, as GEOS's do.
TEST_F(LoopOffsetPeersTest, NarrowNeckPinchesOffIntoSeparateLoops) {
    const Ring shape = {{0, 0}, {20, 0}, {20, 4.5}, {30, 4.5}, {30, 0}, {50, 0}, {50, 10}, {30, 10}, {30, 5.5},
                        {20, 5.5}, {20, 10}, {0, 10}, {-15, 6.2}, {-15, 5.4}};
    for (double d : {-0.45, -0.8, -1.5, 0.8}) {
        SCOPED_TRACE(d);
        CKLoop* loop = PolygonLoop(shape);
        LoopOrient(loop, true);
        CKList* out = LoopOffset(loop, d, nullptr, nullptr);
        ASSERT_NE(out, nullptr);
        Geos::Geom buffer = geos_.Own(GEOSBuffer_r(geos_.ctx(), geos_.Polygon(LoopRing(loop)).get(), d, kQuadrantSegments));
        const double want = geos_.Area(buffer.get());
        EXPECT_EQ(ListCount(out), static_cast<int>(geos_.Parts(buffer.get()).size()));
        // The neck spans y from 4.5 to 5.5. At -0.45 a strip 0.1 wide still joins the bodies; at
        // -0.8 and -1.5 it is gone and two loops remain; outward there is one.
        EXPECT_EQ(ListCount(out), d < -0.5 ? 2 : 1);
        EXPECT_NEAR(ListSignedArea(out), want, 1e-5 * want);
        GEOSGeometry* ring = LineGeom(geos_, LoopRing(loop), true);
        CKPoint at{};
        EXPECT_LE(WorstDistanceError(geos_, ring, Samples(out), std::fabs(d), &at), 1e-6) << "at " << Str(at);
        GEOSGeom_destroy_r(geos_.ctx(), ring);
        ListFreeWith(out, LoopFreeElement);
        LoopFree(loop);
    }
}

TEST_F(LoopOffsetPeersTest, MitreCornersMatchGeosMitreJoin) {
    int checked = 0;
    for (const std::filesystem::path& file : AirfoilFiles()) {
        Rib rib;
        if (!MakeRib(file, &rib) || !geos_.Valid(geos_.Polygon(rib.outline).get())) continue;
        ++checked;
        // Style 1 replaces a corner arc by two lines meeting where its end tangents cross, which
        // is a mitre. One options object serves both distances.
        CKOffsetOptions* options = OffsetOptionsSetCornerStyle(nullptr, 1);
        for (double d : {0.5, 1.5}) {
            SCOPED_TRACE(rib.name + " by " + std::to_string(d));
            CKLoop* loop = PolygonLoop(rib.outline);
            LoopOrient(loop, true);
            CKList* out = LoopOffset(loop, d, options, nullptr);
            ASSERT_NE(out, nullptr);
            Geos::Geom polygon = geos_.Polygon(LoopRing(loop));
            // The huge mitre limit stops GEOS from bevelling sharp trailing edges: a 10 degree
            // corner reaches 1/sin(5 degrees), about 11.5 times the distance.
            Geos::Geom buffer = geos_.Own(
                GEOSBufferWithStyle_r(geos_.ctx(), polygon.get(), d, kQuadrantSegments, GEOSBUF_CAP_ROUND, GEOSBUF_JOIN_MITRE, 1e12));
            const double want = geos_.Area(buffer.get());
            EXPECT_NEAR(ListSignedArea(out), want, 1e-5 * want);
            EXPECT_EQ(ListCount(out), static_cast<int>(geos_.Parts(buffer.get()).size()));
            for (CKNode* n = ListHead(out); n; n = NodeNext(n))
                for (CKNode* k = ListHead(static_cast<CKLoop*>(NodeData(n))->edges); k; k = NodeNext(k))
                    EXPECT_EQ(static_cast<CKEdge*>(NodeData(k))->curve->type, kCurveLine);
            ListFreeWith(out, LoopFreeElement);
            LoopFree(loop);
        }
        OffsetOptionsFree(options);
    }
    EXPECT_GE(checked, 20);
}

// A sheeting line: the upper surface alone, leading edge to trailing edge, offset by 1.5 mm.
TEST_F(LoopOffsetPeersTest, OpenSheetingLineLiesOnTheRoundCappedBuffer) {
    Rib rib;
    ASSERT_TRUE(MakeRib(velmora::test::SharedTestDataDir() / "airfoils/aerosandbox_uiuc/naca23021.dat", &rib));
    // The outline runs from the trailing edge over the upper surface: take it up to the nose.
    size_t nose = 0;
    // The strict comparison keeps the first of several points sharing the smallest x.
    for (size_t i = 0; i < rib.outline.size(); ++i)
        if (rib.outline[i].x < rib.outline[nose].x) nose = i;
    // The extra one includes the nose point itself: a nose at index 30 gives 31 points.
    Ring upper(rib.outline.begin(), rib.outline.begin() + static_cast<long>(nose) + 1);
    ASSERT_GE(upper.size(), 10u);
    for (double d : {1.5, -1.5}) {
        SCOPED_TRACE(d);
        CKList* edges = ListNew();
        // One line fewer than points, and no line back to the start, so the loop stays open.
        for (size_t i = 0; i + 1 < upper.size(); ++i) ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints(upper[i], upper[i + 1]), 1));
        CKLoop* line = LoopNew(nullptr, edges);
        ASSERT_FALSE(line->closed);
        CKList* out = LoopOffset(line, d, nullptr, nullptr);
        ASSERT_NE(out, nullptr);
        ASSERT_GE(ListCount(out), 1);
        GEOSGeometry* g = LineGeom(geos_, LoopRing(line), false);
        // The buffer covers both sides of the line, so 1.5 serves for either sign of d.
        Geos::Geom buffer = geos_.Own(GEOSBuffer_r(geos_.ctx(), g, 1.5, kQuadrantSegments));
        // Distances to the buffer itself would be zero anywhere inside it; only its boundary can
        // show a point that lies too close to the line.
        GEOSGeometry* boundary = GEOSBoundary_r(geos_.ctx(), buffer.get());
        CKPoint at{};
        // The buffer's round caps are polygons: their chords lie within 1.5 (1 - cos(pi/512)) of the arcs.
        const double worst = WorstDistanceError(geos_, boundary, Samples(out), 0.0, &at);
        EXPECT_LE(worst, 1e-5) << "at " << Str(at);
        // Measured from the line, no chords of a buffer come in, so the tighter 1e-6 can hold.
        const double worstToLine = WorstDistanceError(geos_, g, Samples(out), 1.5, &at);
        EXPECT_LE(worstToLine, 1e-6) << "at " << Str(at);
        GEOSGeom_destroy_r(geos_.ctx(), boundary);
        GEOSGeom_destroy_r(geos_.ctx(), g);
        ListFreeWith(out, LoopFreeElement);
        LoopFree(line);
    }
}

}  // namespace
}  // namespace velmora::kernel::test

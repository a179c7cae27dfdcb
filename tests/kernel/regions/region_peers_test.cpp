// The region booleans, classification and assembly against GEOS and Clipper on real and random
// geometry: rib outlines of the public section files, random simple polygons, and the bulged
// polylines of a public DXF file.
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/dxf/dxf_entity.h"
#include "kernel/dxf/dxf_file.h"
#include "kernel/regions/edge_loop_queries.h"
#include "kernel/regions/loop_assembly.h"
#include "kernel/regions/region_booleans.h"
#include "peer_geometry.h"
#include "rib_outlines.h"
#include "regions_test_support.h"
#include "shared/section/section_file_text.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace velmora::kernel {
namespace {

namespace fs = std::filesystem;
using test::AirfoilFiles;
using test::FreeRegions;
using test::MakeRib;
using test::Rib;
using test::Geos;
using test::RandomStar;
using test::Ring;

// The kernel's tolerances are set before each test, so the resolution that the classification test
// reads is the one its classifier runs with.
class RegionPeersTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard_;
    Geos geos_;
};

Ring Moved(const Ring& r, double dx) {
    // Works on a copy, so the caller's ring can still serve as the unmoved operand.
    Ring out = r;
    for (CKPoint& p : out) p.x += dx;
    return out;
}

// Our result: per region its area and hole count (largest first), and the orientation check.
struct Ours {
    // Areas are net of holes. The order, largest first, lets ExpectAgrees pair entries with GEOS's
    // parts by index.
    std::vector<Geos::Part> parts;
    // Starts true and is only ever cleared, so an empty result counts as correctly oriented.
    bool oriented = true;
    // Start points of the edges of outlines and holes alike; an arc contributes its start, not
    // points along it.
    std::vector<CKPoint> vertices;
};

Ours Describe(const CKList* regions) {
    Ours o;
    for (CKNode* n = ListHead(regions); n; n = NodeNext(n)) {
        auto* r = static_cast<CKRegion*>(NodeData(n));
        // The first loop is the outline, so the other loops are the holes.
        o.parts.push_back({RegionArea(r), ListCount(r->loops) - 1});
        int i = 0;
        for (CKNode* l = ListHead(r->loops); l; l = NodeNext(l), ++i) {
            auto* loop = static_cast<CKLoop*>(NodeData(l));
            // By the sign of the area: a sliver below the model tolerance has no orientation code.
            const double area = LoopSignedArea(loop);
            // The outline must have positive area and each later loop negative. The negated form
            // also rejects an area of zero or NaN, which a plain test for the wrong sign would let
            // through.
            if (i == 0 ? !(area > 0) : !(area < 0)) o.oriented = false;
            for (CKNode* e = ListHead(loop->edges); e; e = NodeNext(e)) {
                CKPoint p;
                // An edge that cannot give a start point is left out, so no unset point reaches
                // the distance check.
                if (EdgeStartPoint(static_cast<CKEdge*>(NodeData(e)), &p)) o.vertices.push_back(p);
            }
        }
    }
    std::sort(o.parts.begin(), o.parts.end(), [](const Geos::Part& a, const Geos::Part& b) { return a.area > b.area; });
    return o;
}

void ExpectAgrees(const Geos& geos, const GEOSGeometry* want, const CKList* got, const std::string& what) {
    const std::vector<Geos::Part> parts = geos.Parts(want);
    const Ours ours = Describe(got);
    const double total = geos.Area(want);
    double mine = 0.0;
    for (const auto& p : ours.parts) mine += p.area;
    // The tolerance is relative but never below 1e-6: an area of 20000 may differ by 0.02, while a
    // tiny or empty result is still held to 1e-6.
    EXPECT_NEAR(mine, total, 1e-6 * std::max(total, 1.0)) << what;
    // A failed ASSERT leaves only this function, and the calling test goes on to free its regions.
    // It comes before the GEOS objects below are made, so none of them leak.
    ASSERT_EQ(ours.parts.size(), parts.size()) << what;
    for (size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(ours.parts[i].holes, parts[i].holes) << what << " part " << i;
    EXPECT_TRUE(ours.oriented) << what;
    GEOSGeometry* boundary = GEOSBoundary_r(geos.ctx(), want);
    // The boundary is prepared once because the distance to it is asked for at every vertex.
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(geos.ctx(), boundary);
    double worst = 0.0;
    CKPoint worstAt{0, 0};
    // Equal areas and counts could still hide a shape in the wrong place, so our vertices must lie
    // on GEOS's boundary. Only the farthest is kept, giving one message for each result.
    for (const CKPoint& p : ours.vertices) {
        GEOSGeometry* pt = GEOSGeom_createPointFromXY_r(geos.ctx(), p.x, p.y);
        double d = 0.0;
        GEOSPreparedDistance_r(geos.ctx(), prepared, pt, &d);
        if (d > worst) worst = d, worstAt = p;
        GEOSGeom_destroy_r(geos.ctx(), pt);
    }
    EXPECT_LE(worst, 1e-4) << what << " at (" << worstAt.x << ", " << worstAt.y << ")";
    // The prepared geometry refers to the boundary, so it has to be destroyed first.
    GEOSPreparedGeom_destroy_r(geos.ctx(), prepared);
    GEOSGeom_destroy_r(geos.ctx(), boundary);
}

TEST_F(RegionPeersTest, RibBooleansAgreeWithGeos) {
    int checked = 0;
    for (const fs::path& file : AirfoilFiles()) {
        Rib rib;
        if (!MakeRib(file, &rib)) continue;
        Geos::Geom outline = geos_.Polygon(rib.outline);
        if (!geos_.Valid(outline.get())) continue;
        bool holesFit = true;
        // A hole too small to use skips only the subtraction; the union and intersection still run
        // on this rib, and it still counts as checked.
        for (double r : rib.holeRadii) holesFit = holesFit && r > 0.05;
        ++checked;
        SCOPED_TRACE(rib.name);

        // Minus three lightening holes and the spar notch.
        if (holesFit) {
            // GEOS gets the notch and circles merged into one shape, while the kernel gets them as
            // separate regions in a list. Both must give the same remainder even where cutouts
            // overlap.
            Geos::Geom cutouts = geos_.Polygon(rib.notch);
            CKList* holes = ListNew();
            ListAppend(holes, test::PolygonRegion(rib.notch));
            for (size_t i = 0; i < rib.holeCentres.size(); ++i) {
                cutouts = geos_.Union(cutouts.get(), geos_.Polygon(test::FlatCircle(rib.holeCentres[i], rib.holeRadii[i])).get());
                ListAppend(holes, test::CircleRegion(rib.holeCentres[i], rib.holeRadii[i]));
            }
            CKRegion* region = test::PolygonRegion(rib.outline);
            CKList* got = RegionSubtractList(region, holes, nullptr);
            ExpectAgrees(geos_, geos_.Difference(outline.get(), cutouts.get()).get(), got, "subtract");
            // ExpectAgrees runs no kernel boolean, so this is still the status of the subtraction.
            // The other two operations only print theirs in the message.
            EXPECT_EQ(RegionLastStatus(), 0u);
            FreeRegions(got);
            ListFree(holes);
            RegionFree(region);
        }
        // United with a copy 40 mm along the chord.
        {
            CKRegion* a = test::PolygonRegion(rib.outline);
            CKRegion* b = test::PolygonRegion(Moved(rib.outline, 40.0));
            CKList* got = RegionUnion(a, b, nullptr);
            // The temporary polygons live until the end of the full expression, so the raw
            // pointers taken from them stay valid throughout the call.
            ExpectAgrees(geos_, geos_.Union(outline.get(), geos_.Polygon(Moved(rib.outline, 40.0)).get()).get(), got,
                         "union, status " + std::to_string(RegionLastStatus()));
            FreeRegions(got);
            RegionFree(a);
            RegionFree(b);
        }
        // Intersected with a rectangle that cuts it.
        {
            // The operands are built anew for each operation, so nothing an earlier boolean did to
            // its inputs can affect this one.
            CKRegion* a = test::PolygonRegion(rib.outline);
            CKRegion* b = test::PolygonRegion(rib.cutter);
            CKList* got = RegionIntersect(a, b, nullptr);
            ExpectAgrees(geos_, geos_.Intersection(outline.get(), geos_.Polygon(rib.cutter).get()).get(), got,
                         "intersect, status " + std::to_string(RegionLastStatus()));
            FreeRegions(got);
            RegionFree(a);
            RegionFree(b);
        }
    }
    // Sections that make no valid outline are passed over silently, so a minimum number of ribs is
    // required.
    EXPECT_GE(checked, 20);
}

TEST_F(RegionPeersTest, ClassificationAgreesWithGeosAroundAHoledRib) {
    Rib rib;
    ASSERT_TRUE(MakeRib(velmora::test::SharedTestDataDir() / "airfoils/aerosandbox_uiuc/naca23021.dat", &rib));
    std::vector<Ring> holes;
    // This list only borrows curves that the edges of the outline and circle regions own, so those
    // regions must stay alive until the last classification.
    CKList* curves = ListNew();
    CKRegion* outer = test::PolygonRegion(rib.outline);
    std::vector<CKRegion*> circles;
    for (size_t i = 0; i < rib.holeCentres.size(); ++i) {
        holes.push_back(test::Reversed(test::FlatCircle(rib.holeCentres[i], rib.holeRadii[i])));
        circles.push_back(test::CircleRegion(rib.holeCentres[i], rib.holeRadii[i], false));
    }
    for (CKRegion* r : std::vector<CKRegion*>{outer}) {
        // Outline and circles end up in one flat list with nothing to tell which loop a curve came
        // from, so the classifier has to find inside and outside from the curves alone.
        for (CKNode* e = ListHead(test::LoopIn(r, 0)->edges); e; e = NodeNext(e)) ListAppend(curves, static_cast<CKEdge*>(NodeData(e))->curve);
    }
    for (CKRegion* r : circles)
        for (CKNode* e = ListHead(test::LoopIn(r, 0)->edges); e; e = NodeNext(e)) ListAppend(curves, static_cast<CKEdge*>(NodeData(e))->curve);
    Geos::Geom shape = geos_.Polygon(rib.outline, holes);
    ASSERT_TRUE(geos_.Valid(shape.get()));
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(geos_.ctx(), shape.get());
    // The distance from a point inside a polygon to that polygon is zero, so nearness has to be
    // measured against the boundary. The polygon itself serves for the containment test.
    GEOSGeometry* boundary = GEOSBoundary_r(geos_.ctx(), shape.get());
    const GEOSPreparedGeometry* preparedBoundary = GEOSPrepare_r(geos_.ctx(), boundary);

    // A fixed seed makes each run draw from the same sequence, and printing it ties a failure to
    // its points.
    const unsigned seed = 29017;
    std::printf("classification seed %u\n", seed);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> ux(-10.0, 210.0), uy(-30.0, 30.0);
    int compared = 0, disagreements = 0;
    const double near = 10.0 * Resolution();
    for (int i = 0; i < 10000; ++i) {
        const CKPoint p{ux(rng), uy(rng)};
        GEOSGeometry* pt = GEOSGeom_createPointFromXY_r(geos_.ctx(), p.x, p.y);
        double d = 0.0;
        GEOSPreparedDistance_r(geos_.ctx(), preparedBoundary, pt, &d);
        // GEOS returns 1 for true, 0 for false and 2 for an error, so only an exact 1 counts as
        // inside.
        const bool inside = GEOSPreparedContains_r(geos_.ctx(), prepared, pt) == 1;
        GEOSGeom_destroy_r(geos_.ctx(), pt);
        if (d <= near + 1e-6) continue;  // within the boundary distance (and the flattening)
        ++compared;
        const int code = CurvesClassifyPoint(curves, p);
        // Code 0 means inside and 1 outside, which includes points within a lightening hole. With
        // points near the boundary already skipped, another code is a disagreement too.
        if (code != (inside ? 0 : 1)) {
            ++disagreements;
            ADD_FAILURE() << "point (" << p.x << ", " << p.y << ") code " << code << " GEOS inside " << inside;
            // Stops at the sixth disagreement so that a systematic error does not flood the log.
            if (disagreements > 5) break;
        }
    }
    // Of the 10000 points at most 99 may be skipped as too near the boundary; more would mean the
    // comparison covers too little.
    EXPECT_GT(compared, 9900);
    GEOSPreparedGeom_destroy_r(geos_.ctx(), preparedBoundary);
    GEOSGeom_destroy_r(geos_.ctx(), boundary);
    GEOSPreparedGeom_destroy_r(geos_.ctx(), prepared);
    // Releases the list without its curves, which go with the regions freed next. The list made in
    // the DXF test is different: there the curves are freed along with it.
    ListFree(curves);
    RegionFree(outer);
    for (CKRegion* r : circles) RegionFree(r);
}

// ---- Random simple polygons ----

void DumpCase(unsigned seed, int round, const Ring& a, const Ring& b) {
    const fs::path dir = fs::path(VELMORA_SOURCE_DIR) / "tests/data/kernel/regions";
    fs::create_directories(dir);
    // The name is built from seed and round, so a repeated failure overwrites its own file rather
    // than adding another.
    std::ofstream out(dir / ("failing_seed" + std::to_string(seed) + "_round" + std::to_string(round) + ".txt"));
    // Seventeen significant digits bring a double back unchanged, so the saved polygons are
    // exactly those that failed.
    out.precision(17);
    // Each ring is written as its vertex count and then one point per line, the first operand
    // before the second.
    for (const Ring* r : {&a, &b}) {
        out << r->size() << "\n";
        for (const CKPoint& p : *r) out << p.x << " " << p.y << "\n";
    }
}

// Polygons snapped to Clipper's integer grid, so that all three libraries see the same input.
Ring OnGrid(const Ring& r) {
    // A vertex moves by at most half a grid step along each axis; the number and order of vertices
    // stay the same.
    Ring out;
    for (const CKPoint& p : r) out.push_back({std::round(p.x * test::kClipperScale) / test::kClipperScale,
                                               std::round(p.y * test::kClipperScale) / test::kClipperScale});
    return out;
}

TEST_F(RegionPeersTest, RandomPolygonBooleansAgreeWithGeosAndClipper) {
    const unsigned seed = 20291;
    std::printf("polygon seed %u\n", seed);
    std::mt19937 rng(seed);
    // The second centre lies at most 3 from the first along each axis, which keeps the two stars
    // close together.
    std::uniform_real_distribution<double> uc(-3.0, 3.0);
    std::uniform_int_distribution<int> un(3, 24);
    for (int round = 0; round < 150; ++round) {
        const Ring a = OnGrid(RandomStar(rng, {0, 0}, un(rng), 2.0, 10.0));
        const Ring b = OnGrid(RandomStar(rng, {uc(rng), uc(rng)}, un(rng), 2.0, 10.0));
        Geos::Geom ga = geos_.Polygon(a), gb = geos_.Polygon(b);
        // The draws for the round are already made here, so skipping an invalid polygon does not
        // shift the random sequence of later rounds.
        if (!geos_.Valid(ga.get()) || !geos_.Valid(gb.get())) continue;
        const ClipperLib::Paths pa{test::ClipperPath(a)}, pb{test::ClipperPath(b)};
        bool failed = false;
        // Operation 0 is the union, 1 is a minus b and 2 is the intersection. The three selections
        // for the kernel, GEOS and Clipper must keep this same order.
        for (int op = 0; op < 3; ++op) {
            CKRegion* ra = test::PolygonRegion(a);
            CKRegion* rb = test::PolygonRegion(b);
            CKList* got = op == 0 ? RegionUnion(ra, rb, nullptr) : op == 1 ? RegionSubtract(ra, rb, nullptr) : RegionIntersect(ra, rb, nullptr);
            Geos::Geom want = op == 0 ? geos_.Union(ga.get(), gb.get()) : op == 1 ? geos_.Difference(ga.get(), gb.get()) : geos_.Intersection(ga.get(), gb.get());
            const test::ClipperResult clip = test::ClipperRun(
                op == 0 ? ClipperLib::ctUnion : op == 1 ? ClipperLib::ctDifference : ClipperLib::ctIntersection, pa, pb);
            const Ours ours = Describe(got);
            double mine = 0.0;
            int holes = 0;
            for (const auto& p : ours.parts) mine += p.area, holes += p.holes;
            const auto parts = geos_.Parts(want.get());
            const double total = geos_.Area(want.get());
            // Clipper is allowed ten times the area error of GEOS because it rounds crossing
            // points to its integer grid. Region counts must match both libraries, and hole counts
            // are compared with Clipper's.
            const bool agree = std::fabs(mine - total) <= 1e-6 * std::max(total, 1.0) &&
                               std::fabs(mine - clip.area) <= 1e-5 * std::max(total, 1.0) &&
                               static_cast<int>(ours.parts.size()) == static_cast<int>(parts.size()) &&
                               static_cast<int>(ours.parts.size()) == clip.outers && holes == clip.holes && ours.oriented;
            if (!agree) {
                ADD_FAILURE() << "seed " << seed << " round " << round << " op " << op << ": area " << mine << " GEOS "
                              << total << " Clipper " << clip.area << ", regions " << ours.parts.size() << " GEOS "
                              << parts.size() << " Clipper " << clip.outers << ", holes " << holes << " Clipper " << clip.holes;
                failed = true;
            }
            FreeRegions(got);
            RegionFree(ra);
            RegionFree(rb);
        }
        // Written once after all three operations, since they share the same two polygons.
        if (failed) DumpCase(seed, round, a, b);
    }
}

// Vertices on a half-millimetre grid: shared vertices, sides along each other and outlines that
// touch themselves at a vertex. Where a result touches itself, one outline with a pinch and two
// outlines meeting at a point are the same set, and the three libraries split it differently:
// the areas and orientations are compared, not the counts.
TEST_F(RegionPeersTest, RandomPolygonsOnACoarseGridAgreeInArea) {
    const unsigned seed = 20292;
    std::printf("coarse polygon seed %u\n", seed);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> uc(-3.0, 3.0);
    std::uniform_int_distribution<int> un(3, 24);
    auto coarse = [](const Ring& r) {
        Ring o;
        for (CKPoint p : r) {
            // Doubling, rounding and halving snaps to steps of 0.5, so 3.3 and 3.6 both become
            // 3.5. Neighbours that fall together are then kept once.
            p = {std::round(p.x * 2) / 2, std::round(p.y * 2) / 2};
            if (o.empty() || o.back().x != p.x || o.back().y != p.y) o.push_back(p);
        }
        // Removing one point is enough: neighbours already differ, so the point before the last
        // cannot equal the first as well.
        if (o.size() > 1 && o.front().x == o.back().x && o.front().y == o.back().y) o.pop_back();
        return o;
    };
    for (int round = 0; round < 300; ++round) {
        const Ring a = coarse(RandomStar(rng, {0, 0}, un(rng), 2.0, 10.0));
        // The centre is rounded to whole numbers, which helps the two outlines share vertices and
        // run along each other.
        const Ring b = coarse(RandomStar(rng, {std::round(uc(rng)), std::round(uc(rng))}, un(rng), 2.0, 10.0));
        // Snapping can collapse a star to fewer than three vertices, which no longer make a
        // polygon.
        if (a.size() < 3 || b.size() < 3) continue;
        Geos::Geom ga = geos_.Polygon(a), gb = geos_.Polygon(b);
        if (!geos_.Valid(ga.get()) || !geos_.Valid(gb.get())) continue;
        const ClipperLib::Paths pa{test::ClipperPath(a)}, pb{test::ClipperPath(b)};
        bool failed = false;
        for (int op = 0; op < 3; ++op) {
            CKRegion* ra = test::PolygonRegion(a);
            CKRegion* rb = test::PolygonRegion(b);
            CKList* got = op == 0 ? RegionUnion(ra, rb, nullptr) : op == 1 ? RegionSubtract(ra, rb, nullptr) : RegionIntersect(ra, rb, nullptr);
            Geos::Geom want = op == 0 ? geos_.Union(ga.get(), gb.get()) : op == 1 ? geos_.Difference(ga.get(), gb.get()) : geos_.Intersection(ga.get(), gb.get());
            const test::ClipperResult clip = test::ClipperRun(
                op == 0 ? ClipperLib::ctUnion : op == 1 ? ClipperLib::ctDifference : ClipperLib::ctIntersection, pa, pb);
            const Ours ours = Describe(got);
            double mine = 0.0;
            for (const auto& p : ours.parts) mine += p.area;
            const double total = geos_.Area(want.get());
            // Only the orientation check remains beside the two areas, and it also goes by the
            // sign of each loop's area.
            if (std::fabs(mine - total) > 1e-6 * std::max(total, 1.0) || std::fabs(mine - clip.area) > 1e-5 * std::max(total, 1.0) ||
                !ours.oriented) {
                ADD_FAILURE() << "seed " << seed << " round " << round << " op " << op << ": area " << mine << " GEOS " << total
                              << " Clipper " << clip.area;
                failed = true;
            }
            FreeRegions(got);
            RegionFree(ra);
            RegionFree(rb);
        }
        if (failed) DumpCase(seed, round, a, b);
    }
}

// ---- Bulged polylines of a DXF file ----

TEST_F(RegionPeersTest, RegionsFromBulgedPolylinesMatchTheEvenOddRings) {
    const std::string path = (velmora::test::SharedTestDataDir() / "dxf/ezdxf/POLI-ALL210_12.DXF").string();
    CKDxfFile* file = DxfOpen(path.c_str(), kDxfRead);
    ASSERT_NE(file, nullptr);
    CKList* entities = ListNew();
    ASSERT_GT(DxfReadEntities(file, entities), 0);
    // The entities are read in full before the file is closed, and the loops below work from the
    // list alone.
    DxfClose(file);

    CKList* curves = ListNew();
    // Empty until the first usable ring is moved in; later rings are combined with it.
    Geos::Geom evenOdd;
    int rings = 0;
    for (CKNode* n = ListHead(entities); n; n = NodeNext(n)) {
        auto* e = static_cast<CKDxfEntity*>(NodeData(n));
        // In DXF these bits of group 70 mark 3D polylines, polygon meshes and polyface meshes,
        // which are not flat outlines.
        if (e->type != kDxfPolyline || (DxfEntityInt(e, 70) & (8 | 16 | 64))) continue;
        std::vector<CKPoint> pts;
        std::vector<double> bulges;
        for (CKNode* v = ListHead(e->children); v; v = NodeNext(v)) {
            auto* vertex = static_cast<CKDxfEntity*>(NodeData(v));
            if (vertex->type != kDxfVertex) continue;
            pts.push_back({DxfEntityReal(vertex, 10), DxfEntityReal(vertex, 20)});
            // Points and bulges are kept in step: a bulge belongs to the side that leaves the
            // vertex with the same index.
            bulges.push_back(DxfEntityReal(vertex, 42));
        }
        const bool closed = DxfEntityInt(e, 70) & 1;
        // Two vertices are enough for a closed outline, since two arcs between them can form a
        // full circle.
        if (!closed || pts.size() < 2) continue;
        Ring flat;
        for (size_t i = 0; i < pts.size(); ++i) {
            // The index wraps round, so the last side returns to the first vertex.
            const CKPoint p = pts[i], q = pts[(i + 1) % pts.size()];
            // A side without length has no direction and would make the divisions by the chord
            // below meaningless.
            if (std::hypot(q.x - p.x, q.y - p.y) < 1e-9) continue;
            const double b = bulges[i];
            // A side this flat is a line. The test also keeps b away from zero, by which the
            // centre distance below is divided.
            if (std::fabs(b) < 1e-12) {
                ListAppend(curves, CurveLineFromPoints(p, q));
                // Only the start point goes in, as the next side adds its own and the ring closes
                // back on the first.
                flat.push_back(p);
                continue;
            }
            ListAppend(curves, CurveArcFromBulge(p, q, b));
            // The same arc flattened for GEOS: sweep 4 atan(b) about its centre.
            const double sweep = 4.0 * std::atan(b), chord = std::hypot(q.x - p.x, q.y - p.y);
            const double radius = chord / (2.0 * std::fabs(std::sin(sweep / 2)));
            const CKPoint mid{(p.x + q.x) / 2, (p.y + q.y) / 2};
            const CKPoint left{-(q.y - p.y) / chord, (q.x - p.x) / chord};
            // Signed distance from the chord's middle to the centre, along the left normal. With
            // chord 2 and b = 0.414 the sweep is 90 degrees, the radius 1.414 and the distance 1.
            // At b = 1 it is 0, a half circle about the middle; beyond that, or for a negative
            // bulge below 1 in size, the centre lies to the right.
            const double d = chord / 2 * (1 - b * b) / (2 * b);
            const CKPoint centre{mid.x + left.x * d, mid.y + left.y * d};
            const double a0 = std::atan2(p.y - centre.y, p.x - centre.x);
            // Finer than the booleans' 1e-6 mm: the area of the even-odd rings is compared to 1e-6.
            const double step = 2.0 * std::acos(std::max(-1.0, 1.0 - 1e-9 / radius));
            const int k = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / step)));
            // Stops before the arc's end point, which the next side adds as its start.
            for (int j = 0; j < k; ++j) {
                const double a = a0 + sweep * j / k;
                flat.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
            }
        }
        if (flat.size() < 3) continue;
        Geos::Geom ring = geos_.Polygon(flat);
        // A ring that crosses itself is repaired before use, since GEOS's overlay needs valid
        // input.
        if (!geos_.Valid(ring.get())) ring = geos_.Own(GEOSMakeValid_r(geos_.ctx(), ring.get()));
        // The symmetric difference keeps what lies in an odd number of rings: a ring of area 30
        // inside one of 100 leaves 70, and a third ring within the second adds its area back.
        evenOdd = evenOdd ? geos_.SymDifference(evenOdd.get(), ring.get()) : std::move(ring);
        ++rings;
    }
    ListFreeWith(entities, DxfEntityFreeElement);
    ASSERT_GT(rings, 0);
    // The curves of all the polylines go in as one pool, so the assembly has to find the loops and
    // their nesting by itself.
    CKList* regions = RegionsFromCurves(curves, nullptr, 1e-7, nullptr);
    ASSERT_NE(regions, nullptr);
    EXPECT_NEAR(test::ListArea(regions), geos_.Area(evenOdd.get()), 1e-6 * geos_.Area(evenOdd.get())) << rings << " rings";
    FreeRegions(regions);
    // The test made these curves itself, so it frees them together with the list, after the
    // regions built from them are gone.
    ListFreeWith(curves, CurveFreeElement);
}

}  // namespace
}  // namespace velmora::kernel

// The drawing model against independent implementations: ezdxf (through ezdxf_reference.py) for
// the boxes and areas of real DXF entities, GEOS for point-in-polygon, Hausdorff distances and
// polygonized ring areas.
#include "drawing/model/vgx_curves.h"

#include "drawing_test_support.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/dxf/dxf_entity.h"
#include "kernel/dxf/dxf_file.h"
#include "support/test_paths.h"

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using namespace kernel;

// One output line of the helper script, split at its "|" token: the entity kind, the numbers that
// define the geometry, and the numbers the model's result is compared with. What values and
// reference hold depends on the kind and on the mode the helper was run in.
struct RefLine {
    std::string kind;
    std::vector<double> values;
    std::vector<double> reference;
};

// The helper's lines for each file, in one run (starting ezdxf costs half a second).
std::map<std::string, std::vector<RefLine>> RunHelperOn(const std::string& mode, const std::vector<fs::path>& files)
{
    // The paths go in single quotes so that spaces in them survive the shell.
    std::string cmd = std::string("'") + VELMORA_PYTHON + "' '" + VELMORA_EZDXF_HELPER + "' " + mode;
    for (const auto& f : files)
        cmd += " '" + f.string() + "'";
    // The helper's error output is thrown away, so a failed run shows up as missing or empty
    // entries in the map; the callers notice through their size checks and minimum counts.
    cmd += " 2>/dev/null";
    std::map<std::string, std::vector<RefLine>> out;
    // Points into the map's own storage. Inserting into a std::map does not move the elements
    // already there, so the pointer stays valid until the next header replaces it.
    std::vector<RefLine>* current = nullptr;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return out;
    std::string text;
    char buf[65536];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
        text.append(buf, n);
    pclose(p);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // A line such as "# /data/a.dxf" opens the block of that file. The rest of the line
        // becomes the key, so it has to match the path string the callers look up.
        if (line.rfind("# ", 0) == 0) {
            current = &out[line.substr(2)];
            continue;
        }
        // Anything printed before the first header belongs to no file and is dropped.
        if (!current)
            continue;
        std::istringstream in(line);
        RefLine r;
        in >> r.kind;
        std::string tok;
        bool after = false;
        while (in >> tok) {
            // The bar switches the target list: "CIRCLE 0 0 2 | -2 -2 2 2" gives values {0, 0, 2}
            // and reference {-2, -2, 2, 2}. Every other token after the kind has to be a number,
            // since std::stod throws otherwise.
            if (tok == "|") {
                after = true;
                continue;
            }
            (after ? r.reference : r.values).push_back(std::stod(tok));
        }
        current->push_back(std::move(r));
    }
    return out;
}

std::vector<RefLine> RunHelper(const std::string& mode, const fs::path& file)
{
    auto all = RunHelperOn(mode, { file });
    // A file without a header in the output gets an empty list here, which the callers' size
    // assertions then catch.
    return all[file.string()];
}

// A bulged segment from a to b: the arc through its middle point.
void BulgeTo(CCurveEntity& e, CKPoint a, CKPoint b, double bulge)
{
    // With hardly any bulge the middle point lies on the chord, and three points in a line define
    // no circle.
    if (std::fabs(bulge) < 1e-12) {
        e.LineTo(b.x, b.y);
        return;
    }
    const double dx = b.x - a.x, dy = b.y - a.y;
    // The sagitta is bulge * chord / 2, to the right of the chord for a positive bulge
    // seen from... : the middle point lies at the chord's middle minus the left normal.
    const double s = bulge / 2.0;
    // (dy, -dx) is the right-hand normal with the length of the chord, so s needs no division by
    // that length. From (0, 0) to (2, 0) with bulge 1, s is 0.5 and the middle is (1, -1): a half
    // circle of radius 1, run counterclockwise.
    const CKPoint mid { (a.x + b.x) / 2 + s * dy, (a.y + b.y) / 2 - s * dx };
    e.ArcThroughPoints(a, mid, b);
}

// Each bulge belongs to the segment that starts at the vertex with the same index. The two lists
// must be equally long and not empty; the last bulge is used just for the closing segment and
// ignored on an open polyline.
void BuildPolyline(CCurveEntity& e, const std::vector<CKPoint>& v, const std::vector<double>& bulges, bool closed)
{
    e.BeginPolyline(v[0].x, v[0].y);
    for (std::size_t i = 1; i < v.size(); ++i)
        BulgeTo(e, v[i - 1], v[i], bulges[i - 1]);
    if (closed)
        BulgeTo(e, v.back(), v[0], bulges.back());
}

// Builds the entity of a helper line; false for one the model does not take (radius <= 0).
bool BuildFromHelper(const RefLine& r, CCurveEntity& e)
{
    // The layout depends on the kind: two end points for LINE, centre and radius for CIRCLE, the
    // same plus start and end angle in radians for ARC.
    const auto& v = r.values;
    if (r.kind == "LINE") {
        e.SetLine(v[0], v[1], v[2], v[3], 1);
    } else if (r.kind == "CIRCLE") {
        if (v[2] <= 0)
            return false;
        e.SetCircle(v[0], v[1], v[2]);
    } else if (r.kind == "ARC") {
        if (v[2] <= 0)
            return false;
        // Brings the sweep into (0, 2 pi], counterclockwise from the start. From 3 pi/2 to pi/2
        // the difference is -pi, which becomes pi; equal angles give a full turn.
        double sweep = std::fmod(v[4] - v[3], 2 * M_PI);
        if (sweep <= 0)
            sweep += 2 * M_PI;
        e.SetArcEntity(v[0], v[1], v[2], v[3], sweep, 1);
    } else if (r.kind == "ELLIPSE") {
        // ELLIPSE carries its centre, the major axis as a vector, the axis ratio and two
        // parameters. An axis of (3, 4) with ratio 0.5 gives a = 5 and b = 2.5, rotated by
        // atan2(4, 3).
        const double a = std::hypot(v[2], v[3]), rot = std::atan2(v[3], v[2]);
        // A parameter range of one whole turn is built as a closed ellipse, other ranges as an
        // elliptical arc.
        if (std::fabs(v[6] - v[5] - 2 * M_PI) < 1e-12) {
            e.SetEllipse(v[0], v[1], a, a * v[4], rot);
        } else {
            CEllipticalArcRecord rec;
            rec.cx = v[0];
            rec.cy = v[1];
            rec.a = a;
            rec.b = a * v[4];
            rec.rotation = rot;
            rec.startAngle = v[5];
            rec.endAngle = v[6];
            // The helper's angles are ellipse parameters, not directions seen from the centre. The
            // two differ away from the axes as soon as a and b differ.
            rec.startIsParametric = rec.endIsParametric = true;
            e.SetEllipticalArc(rec);
        }
    } else if (r.kind == "POLY") {
        // POLY holds a closed flag, the vertex count, then x, y and bulge for each vertex, so
        // vertex 1 sits at indices 5, 6 and 7.
        const int n = static_cast<int>(v[1]);
        if (n < 2)
            return false;
        std::vector<CKPoint> pts;
        std::vector<double> bulges;
        for (int i = 0; i < n; ++i) {
            pts.push_back({ v[2 + 3 * i], v[3 + 3 * i] });
            bulges.push_back(v[4 + 3 * i]);
        }
        BuildPolyline(e, pts, bulges, v[0] != 0);
    } else {
        return false;
    }
    // A setter that left no curve behind also counts as not taken, so callers can use curve 0
    // after a true result.
    return e.GetCurve(0) != nullptr;
}

// The model-space LINE, ARC, CIRCLE and 2-D POLYLINE entities of an R12 file, through the
// kernel's DXF module, in file order.
bool BuildR12(const fs::path& file, std::vector<std::unique_ptr<CCurveEntity>>& out, bool wcsOnly)
{
    // Nothing has been allocated yet when opening fails, so this early return has nothing to free.
    CKDxfFile* f = DxfOpen(file.string().c_str(), kDxfRead);
    if (!f)
        return false;
    CKList* list = ListNew();
    const int n = DxfReadEntities(f, list);
    DxfClose(f);
    // A negative count means the reading failed. Entities already in the list are still built, but
    // the caller gets false.
    bool ok = n >= 0;
    for (CKNode* node = ListHead(list); node; node = NodeNext(node)) {
        auto* d = static_cast<CKDxfEntity*>(NodeData(node));
        if (d->paperSpace)
            continue;
        // An extrusion along +Z means the entity's own coordinates are world coordinates. With any
        // other direction, such as (0, 0, -1), the raw numbers would give a box in the wrong
        // place.
        const bool wcs = std::fabs(d->extrusion[0]) < 1e-12 && std::fabs(d->extrusion[1]) < 1e-12 && d->extrusion[2] > 0;
        if (wcsOnly && !wcs)
            continue;
        auto e = std::make_unique<CCurveEntity>();
        if (d->type == kDxfLine) {
            e->SetLine(DxfEntityReal(d, 10), DxfEntityReal(d, 20), DxfEntityReal(d, 11), DxfEntityReal(d, 21), 1);
        } else if (d->type == kDxfCircle) {
            if (DxfEntityReal(d, 40) <= 0)
                continue;
            e->SetCircle(DxfEntityReal(d, 10), DxfEntityReal(d, 20), DxfEntityReal(d, 40));
        } else if (d->type == kDxfArc) {
            // DXF stores arc angles in degrees (groups 50 and 51), while the model takes radians
            // and a sweep.
            const double a0 = DxfEntityReal(d, 50) * M_PI / 180, a1 = DxfEntityReal(d, 51) * M_PI / 180;
            double sweep = std::fmod(a1 - a0, 2 * M_PI);
            if (sweep <= 0)
                sweep += 2 * M_PI;
            e->SetArcEntity(DxfEntityReal(d, 10), DxfEntityReal(d, 20), DxfEntityReal(d, 40), a0, sweep, 1);
        } else if (d->type == kDxfPolyline) {
            const int flags = DxfEntityInt(d, 70);
            // Skips curve-fitted (2) and spline-fitted (4) polylines, 3-D polylines (8), polygon
            // meshes (16) and polyface meshes (64). Bit 1, tested below, marks a closed one.
            if (flags & (2 | 4 | 8 | 16 | 64))
                continue;
            std::vector<CKPoint> pts;
            std::vector<double> bulges;
            for (CKNode* c = ListHead(d->children); c; c = NodeNext(c)) {
                auto* vx = static_cast<CKDxfEntity*>(NodeData(c));
                if (vx->type != kDxfVertex)
                    continue;
                // Group 42 is the bulge of the segment leaving this vertex, the order
                // BuildPolyline expects.
                pts.push_back({ DxfEntityReal(vx, 10), DxfEntityReal(vx, 20) });
                bulges.push_back(DxfEntityReal(vx, 42));
            }
            if (pts.size() < 2)
                continue;
            BuildPolyline(*e, pts, bulges, (flags & 1) != 0);
        } else {
            continue;
        }
        out.push_back(std::move(e));
    }
    // Releases the entities read from the file along with the list. The curves in out were built
    // from plain numbers and do not depend on them.
    ListFreeWith(list, DxfEntityFreeElement);
    return ok;
}

// Looks for the version marks of R11/R12 (AC1009) and R10 (AC1006) in the first 4096 bytes, not in
// the whole file.
bool IsR12(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // Cuts the buffer to what was really read, as a file may be shorter than 4096 bytes.
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head.find("AC1009") != std::string::npos || head.find("AC1006") != std::string::npos;
}

// The reference box is ordered left, bottom, right, top.
void ExpectBox(CCurveEntity& e, const std::vector<double>& ref, const std::string& where)
{
    const CViewExtents x = e.GetExtents();
    // Rounding errors grow with the coordinates, so the tolerance does too: at 5000 it is 5e-5.
    // The floor of 1 keeps it from vanishing near the origin.
    const double size = std::max({ 1.0, std::fabs(ref[0]), std::fabs(ref[1]), std::fabs(ref[2]), std::fabs(ref[3]) });
    // Ellipses are drawn as polylines within the drawing tolerance of the curve (elliptical arcs
    // once strayed 0.0214 for 0.02); lines and circular arcs are exact up to rounding.
    const double tol = (e.kind == 8 || e.kind == 9) ? DrawingTolerance() + 1e-6 : 1e-8 * size;
    EXPECT_NEAR(x.left, ref[0], tol) << where;
    EXPECT_NEAR(x.bottom, ref[1], tol) << where;
    EXPECT_NEAR(x.right, ref[2], tol) << where;
    EXPECT_NEAR(x.top, ref[3], tol) << where;
}

std::vector<fs::path> DxfFiles()
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(test::SharedTestDataDir() / "dxf")) {
        std::string ext = entry.path().extension().string();
        // Lower-cased first, so that files ending in .DXF are found as well.
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (ext == ".dxf")
            files.push_back(entry.path());
    }
    // Directory iteration has no defined order; sorting keeps the runs and their messages
    // comparable.
    std::sort(files.begin(), files.end());
    return files;
}

// R12 files go through the kernel's own DXF reader, so reading and extents are tested together.
// For the other files the curves are built from the helper's numbers, which tests the extents
// alone.
TEST(IndependentChecks, ExtentsOfRealEntitiesAreEzdxfBoxes)
{
    int compared = 0, r12Files = 0;
    const auto files = DxfFiles();
    auto all = RunHelperOn("entities", files);
    for (const fs::path& file : files) {
        const auto& ref = all[file.string()];
        if (ref.empty())
            continue;
        if (IsR12(file)) {
            std::vector<std::unique_ptr<CCurveEntity>> built;
            if (!BuildR12(file, built, true))
                continue;
            // ezdxf lists the same entity kinds; ellipses and splines do not exist in R12.
            std::vector<const RefLine*> kept;
            // Mirrors the entities BuildR12 leaves out. The two lists are paired by index, so a
            // filter changed on one side has to change on the other.
            for (const auto& r : ref)
                if (r.kind != "ELLIPSE" && !(r.kind == "CIRCLE" && r.values[2] <= 0))
                    kept.push_back(&r);
            ASSERT_EQ(built.size(), kept.size()) << file;
            for (std::size_t i = 0; i < built.size(); ++i, ++compared)
                ExpectBox(*built[i], kept[i]->reference, file.string() + " #" + std::to_string(i) + " " + kept[i]->kind);
            ++r12Files;
            continue;
        }
        for (std::size_t i = 0; i < ref.size(); ++i) {
            CCurveEntity e;
            if (!BuildFromHelper(ref[i], e))
                continue;
            ExpectBox(e, ref[i].reference, file.string() + " #" + std::to_string(i) + " " + ref[i].kind);
            ++compared;
        }
    }
    // Skipped files and a helper that printed nothing would otherwise let the test pass without
    // comparing anything.
    EXPECT_GE(r12Files, 3);
    EXPECT_GT(compared, 1000);
}

TEST(IndependentChecks, AreasOfClosedPolylinesAreEzdxfAreas)
{
    const fs::path file = test::SharedTestDataDir() / "dxf/ezdxf/POLI-ALL210_12.DXF";
    const auto ref = RunHelper("areas", file);
    ASSERT_EQ(ref.size(), 14u);
    std::vector<std::unique_ptr<CCurveEntity>> built;
    // Entities with other extrusions are let in here, because a flat shape has the same area in
    // its own coordinates as in the world.
    ASSERT_TRUE(BuildR12(file, built, false));
    std::vector<CCurveEntity*> closed;
    for (auto& e : built)
        if (e->IsClosed())
            closed.push_back(e.get());
    // Closed polylines and reference areas are matched by file order, so the counts have to agree
    // before indexing.
    ASSERT_EQ(closed.size(), ref.size());
    for (std::size_t i = 0; i < ref.size(); ++i) {
        const double a = CCurveEntity::CurveArea(closed[i]->GetCurve(0), true);
        const double r = ref[i].reference[0];
        // Relative to the area, so 2000 allows 0.002, with a tiny absolute floor for areas of
        // zero.
        EXPECT_NEAR(a, r, std::max(1e-12, 1e-6 * r)) << "polyline " << i;
    }
}

// ---- GEOS ----

class Geos {
public:
    Geos() : h(GEOS_init_r()) {}
    ~Geos() { GEOS_finish_r(h); }
    GEOSContextHandle_t h;

    // With ring set, the result is a polygon and the first point is repeated at the end, as GEOS
    // demands: four points become five coordinates. The list must then not be empty.
    GEOSGeometry* Line(const std::vector<CKPoint>& pts, bool ring = false)
    {
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, static_cast<unsigned>(pts.size() + (ring ? 1 : 0)), 2);
        for (std::size_t i = 0; i < pts.size(); ++i) {
            GEOSCoordSeq_setX_r(h, s, static_cast<unsigned>(i), pts[i].x);
            GEOSCoordSeq_setY_r(h, s, static_cast<unsigned>(i), pts[i].y);
        }
        if (ring) {
            GEOSCoordSeq_setX_r(h, s, static_cast<unsigned>(pts.size()), pts[0].x);
            GEOSCoordSeq_setY_r(h, s, static_cast<unsigned>(pts.size()), pts[0].y);
            // The ring takes over the coordinate sequence and the polygon takes over the ring, so
            // neither is freed here.
            return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, s), nullptr, 0);
        }
        return GEOSGeom_createLineString_r(h, s);
    }
    GEOSGeometry* Point(double x, double y) { return GEOSGeom_createPointFromXY_r(h, x, y); }
};

// The vertices of a curve drawn finely: our own flattening, for the Hausdorff checks.
std::vector<CKPoint> Flatten(const CKCurve* c, double tolerance)
{
    std::vector<CKPoint> out;
    // A straight polyline is copied to keep its exact vertices; a curve with arcs is approximated
    // within the tolerance. Both branches yield a curve that this function must free.
    CKCurve* poly = c->type == kCurvePcurve && CCurveEntity().IsStraightPolyline(c)
        ? CurveCopy(c)
        : CCurveEntity::CurveToPolyline(c, tolerance);
    CCurveEntity reader;
    CPointArray v;
    reader.GetPolylineVertices(v, poly);
    for (int i = 0; i < v.GetSize(); ++i)
        out.push_back({ v[i]->x, v[i]->y });
    CurveFree(poly);
    return out;
}

TEST(IndependentChecks, ContainsPointAgreesWithGeos)
{
    const fs::path file = test::SharedTestDataDir() / "dxf/ezdxf/POLI-ALL210_12.DXF";
    const auto rings = RunHelper("rings", file);
    ASSERT_EQ(rings.size(), 14u);
    Geos g;
    // A fixed seed repeats the same points on each run, so a failure can be reproduced.
    std::mt19937 rng(1603);
    int tested = 0, inside = 0;
    for (const auto& r : rings) {
        // Fewer than six numbers are fewer than three points, which enclose nothing.
        if (r.reference.size() < 6)
            continue;
        CCurveEntity e;
        ASSERT_TRUE(BuildFromHelper(r, e));
        std::vector<CKPoint> pts;
        for (std::size_t i = 0; i + 1 < r.reference.size(); i += 2)
            pts.push_back({ r.reference[i], r.reference[i + 1] });
        // Line() adds the closing point itself, so one already present is removed.
        if (pts.size() > 1 && std::hypot(pts.front().x - pts.back().x, pts.front().y - pts.back().y) < 1e-12)
            pts.pop_back();
        GEOSGeometry* poly = g.Line(pts, true);
        ASSERT_NE(poly, nullptr);
        double area = 0;
        GEOSArea_r(g.h, poly, &area);
        // A ring with practically no area has no inside to test.
        if (area < 1e-9) {
            GEOSGeom_destroy_r(g.h, poly);
            continue;
        }
        GEOSGeometry* boundary = GEOSBoundary_r(g.h, poly);
        const CViewExtents x = e.GetExtents();
        // Widened by a fifth on each side, the sampled box has 1.4 x 1.4 = 1.96 times the area of
        // the extents, so about half the points fall outside them.
        std::uniform_real_distribution<double> ux(x.left - 0.2 * x.Width(), x.right + 0.2 * x.Width());
        std::uniform_real_distribution<double> uy(x.bottom - 0.2 * x.Height(), x.top + 0.2 * x.Height());
        for (int k = 0; k < 200; ++k) {
            const double px = ux(rng), py = uy(rng);
            GEOSGeometry* pt = g.Point(px, py);
            double dist = 0;
            GEOSDistance_r(g.h, pt, boundary, &dist);
            // So close to the edge, rounding alone could decide the answer, and the two
            // implementations may rightly differ.
            if (dist > 1e-6) {
                const bool geos = GEOSContains_r(g.h, poly, pt) == 1;
                EXPECT_EQ(e.ContainsPoint(px, py) == 1, geos) << "(" << px << ", " << py << ")";
                ++tested;
                inside += geos ? 1 : 0;
            }
            GEOSGeom_destroy_r(g.h, pt);
        }
        GEOSGeom_destroy_r(g.h, boundary);
        GEOSGeom_destroy_r(g.h, poly);
    }
    // The second count matters as much as the first: a ContainsPoint that answers no everywhere
    // must have enough inside points to fail on.
    EXPECT_GT(tested, 1500);
    EXPECT_GT(inside, 300);
}

std::vector<CKPoint> ReadSection(const fs::path& file)
{
    std::vector<CKPoint> pts;
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);  // name
    // The coordinates end at the first line that holds none (some files carry notes after).
    while (std::getline(in, line)) {
        std::istringstream s(line);
        double x = 0, y = 0;
        std::string rest;
        // A coordinate line holds exactly two numbers. A blank line, text or a third token ends
        // the reading.
        if (!(s >> x >> y) || (s >> rest))
            break;
        // The tolerances of the test apply after this scaling: 0.01 there is 0.00005 in the file's
        // own units.
        pts.push_back({ x * 200.0, y * 200.0 });
    }
    return pts;
}

TEST(IndependentChecks, SimplifiedAndFittedSectionsStayWithinTheirTolerance)
{
    Geos g;
    int sections = 0, fewer = 0, withArcs = 0;
    for (const auto& entry : fs::directory_iterator(test::SharedTestDataDir() / "airfoils/aerosandbox_uiuc")) {
        const auto pts = ReadSection(entry.path());
        if (pts.size() < 20)
            continue;
        ++sections;
        GEOSGeometry* original = g.Line(pts);
        // Each tolerance starts from freshly built curves, since simplifying and fitting change
        // the curve in place.
        for (const double tol : { 0.01, 0.05 }) {
            CCurveEntity s;
            s.BeginPolyline(pts[0].x, pts[0].y);
            for (std::size_t i = 1; i < pts.size(); ++i)
                s.LineTo(pts[i].x, pts[i].y);
            const int before = s.GetSegmentCount();
            s.SimplifyPolyline(tol);
            fewer += s.GetSegmentCount() < before ? 1 : 0;
            GEOSGeometry* simple = g.Line(Flatten(s.GetCurve(0), 1e-4));  // straight: its own vertices
            double h = 0;
            // The plain discrete distance looks at vertices alone and would miss a deviation in
            // the middle of a segment. The fraction 0.05 splits each segment into 20 parts before
            // measuring.
            GEOSHausdorffDistanceDensify_r(g.h, original, simple, 0.05, &h);
            EXPECT_LE(h, tol * (1 + 1e-9)) << entry.path().filename() << " simplified at " << tol;
            GEOSGeom_destroy_r(g.h, simple);

            CCurveEntity f;
            f.BeginPolyline(pts[0].x, pts[0].y);
            for (std::size_t i = 1; i < pts.size(); ++i)
                f.LineTo(pts[i].x, pts[i].y);
            f.FitArcs(tol);
            withArcs += f.IsStraightPolyline() ? 0 : 1;
            GEOSGeometry* fitted = g.Line(Flatten(f.GetCurve(0), 1e-4));
            GEOSHausdorffDistanceDensify_r(g.h, original, fitted, 0.2, &h);
            // The arcs themselves, drawn within 1e-4, within the fitting tolerance.
            EXPECT_LE(h, tol + 2e-4) << entry.path().filename() << " fitted at " << tol;
            GEOSGeom_destroy_r(g.h, fitted);
        }
        GEOSGeom_destroy_r(g.h, original);
    }
    EXPECT_GE(sections, 10);
    // Each section is counted up to twice, once per tolerance, so this asks for more than half of
    // all runs to lose segments. The arc count below works the same way.
    EXPECT_GT(fewer, sections);
    EXPECT_GT(withArcs, sections);
}

// GEOS's ring areas of line work whose pieces meet end to end (exactly once snapped within
// 1e-9).
std::vector<double> GeosRingAreas(Geos& g, const std::vector<std::vector<CKPoint>>& pieces)
{
    std::vector<GEOSGeometry*> lines;
    for (const auto& p : pieces)
        lines.push_back(g.Line(p));
    // The collection takes over the lines, so they are not destroyed one by one; the vector itself
    // stays ours.
    GEOSGeometry* all = GEOSGeom_createCollection_r(g.h, GEOS_MULTILINESTRING, lines.data(),
        static_cast<unsigned>(lines.size()));
    // Polygonizing joins lines at identical coordinates, so ends that differ by rounding must
    // first be made equal. The union then splits the lines where they meet.
    GEOSGeometry* snapped = GEOSSnap_r(g.h, all, all, 1e-9);
    GEOSGeometry* noded = GEOSUnaryUnion_r(g.h, snapped);
    const GEOSGeometry* in[] = { noded };
    GEOSGeometry* polys = GEOSPolygonize_r(g.h, in, 1);
    std::vector<double> areas;
    for (int i = 0; i < GEOSGetNumGeometries_r(g.h, polys); ++i) {
        double a = 0;
        // The part is borrowed from polys and goes away with it, so it is not destroyed
        // separately.
        GEOSArea_r(g.h, GEOSGetGeometryN_r(g.h, polys, i), &a);
        areas.push_back(a);
    }
    for (GEOSGeometry* x : { polys, noded, snapped, all })
        GEOSGeom_destroy_r(g.h, x);
    std::sort(areas.begin(), areas.end());
    return areas;
}

TEST(IndependentChecks, ChainedLineWorkHasTheAreasOfTheRingsGeosPolygonizes)
{
    // Twelve loose pieces of one outline: every joint meets within 1e-13 but one, 1.22 apart.
    const fs::path file = test::SharedTestDataDir() / "dxf/hotwing_dash/jw48_nose_back.dxf";
    const auto ref = RunHelper("entities", file);
    ASSERT_EQ(ref.size(), 12u);
    Geos g;
    CVGXCurves d;
    std::vector<std::vector<CKPoint>> pieces;
    for (const auto& r : ref) {
        CCurveEntity* e = d.NewEntity();
        ASSERT_TRUE(BuildFromHelper(r, *e));
        // Flattened before the chaining, because the separate pieces are needed later and
        // ChainEntities works on the entities themselves.
        pieces.push_back(Flatten(e->GetCurve(0), 1e-6));
    }
    // Must exceed the gap of 1.22, or the outline would stay open and not survive
    // KeepClosedPolylines.
    const double tolerance = 1.5;
    d.ChainEntities(tolerance);
    d.KeepClosedPolylines();
    ASSERT_EQ(d.GetSize(), 1);
    const double ours = CCurveEntity::CurveArea(d.GetAt(0)->GetCurve(0), true);

    // The chaining bridges a gap by drawing from one piece's end to the next vertex of the
    // other piece, dropping that piece's own end: GEOS gets both ways of moving one end onto
    // the other, and one of them is the outline chained.
    std::vector<std::pair<std::size_t, bool>> ends;  // piece, its last point
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        ends.push_back({ i, false });
        ends.push_back({ i, true });
    }
    // Returns a reference, so the same helper reads an end and, further down, moves it.
    auto at = [&](std::vector<std::vector<CKPoint>>& ps, const std::pair<std::size_t, bool>& e) -> CKPoint& {
        return e.second ? ps[e.first].back() : ps[e.first].front();
    };
    // Loose ends: no other piece ends within 1e-9 of them.
    auto loose = [&](std::size_t a) {
        for (std::size_t b = 0; b < ends.size(); ++b) {
            const CKPoint p = at(pieces, ends[a]), q = at(pieces, ends[b]);
            // The piece's own other end is not counted as a neighbour.
            if (ends[a].first != ends[b].first && std::hypot(p.x - q.x, p.y - q.y) <= 1e-9)
                return false;
        }
        return true;
    };
    // Both numbers index into ends, not into pieces.
    std::pair<std::size_t, std::size_t> gap { 0, 0 };
    int gaps = 0;
    for (std::size_t a = 0; a < ends.size(); ++a)
        for (std::size_t b = a + 1; b < ends.size(); ++b) {
            const CKPoint p = at(pieces, ends[a]), q = at(pieces, ends[b]);
            const double dist = std::hypot(p.x - q.x, p.y - q.y);
            if (ends[a].first != ends[b].first && loose(a) && loose(b) && dist < tolerance) {
                gap = { a, b };
                ++gaps;
            }
        }
    // With a single gap there are just two ways to close the outline, which is what the loop below
    // relies on.
    ASSERT_EQ(gaps, 1);
    std::vector<double> candidates;
    for (int way = 0; way < 2; ++way) {
        auto bridged = pieces;
        const auto from = ends[way == 0 ? gap.first : gap.second];
        const auto to = ends[way == 0 ? gap.second : gap.first];
        // Moves one end onto the other in a fresh copy. The target comes from the untouched
        // pieces, so the second way does not build on the first.
        at(bridged, from) = at(pieces, to);
        const auto rings = GeosRingAreas(g, bridged);
        ASSERT_EQ(rings.size(), 1u);
        candidates.push_back(rings[0]);
    }
    const double nearest = std::fabs(ours - candidates[0]) < std::fabs(ours - candidates[1]) ? candidates[0] : candidates[1];
    // The pieces' arcs are flattened within 1e-6 for GEOS.
    EXPECT_NEAR(ours, nearest, 1e-6 * nearest) << candidates[0] << " / " << candidates[1];
    // The two ways must give clearly different areas, or matching the nearer one would say nothing
    // about how the gap was bridged.
    EXPECT_GT(std::fabs(candidates[0] - candidates[1]), 1e-3);
}

}  // namespace
}  // namespace velmora

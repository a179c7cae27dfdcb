// Contour offsets and segment joining against independent implementations: Clipper's mitre
// offset and GEOS's validity, distance and line merge, on real section outlines and DXF work.
#include "drawing/model/contour.h"
#include "drawing/model/contour_list.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/dxf/dxf_entity.h"
#include "kernel/dxf/dxf_file.h"
#include "support/test_paths.h"

#include <clipper.hpp>
#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using namespace kernel;

struct Geos {
    Geos() : h(GEOS_init_r()) {}
    ~Geos() { GEOS_finish_r(h); }
    Geos(const Geos&) = delete;
    Geos& operator=(const Geos&) = delete;
    GEOSContextHandle_t h;

    GEOSCoordSequence* Seq(const CContour& c, bool close)
    {
        const int n = c.GetSize();
        const bool add = close && (c.GetAt(0)->x != c.GetAt(n - 1)->x || c.GetAt(0)->y != c.GetAt(n - 1)->y);
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, static_cast<unsigned>(n + (add ? 1 : 0)), 2);
        for (int i = 0; i < n; ++i) {
            GEOSCoordSeq_setX_r(h, s, static_cast<unsigned>(i), c.GetAt(i)->x);
            GEOSCoordSeq_setY_r(h, s, static_cast<unsigned>(i), c.GetAt(i)->y);
        }
        if (add) {
            GEOSCoordSeq_setX_r(h, s, static_cast<unsigned>(n), c.GetAt(0)->x);
            GEOSCoordSeq_setY_r(h, s, static_cast<unsigned>(n), c.GetAt(0)->y);
        }
        return s;
    }
    GEOSGeometry* Polygon(const CContour& c)
    {
        return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, Seq(c, true)), nullptr, 0);
    }
    GEOSGeometry* Line(const CContour& c) { return GEOSGeom_createLineString_r(h, Seq(c, false)); }
};

// The coordinates of a Selig file (name line, then x y from the trailing edge round to it
// again) at 200 mm chord; empty for a file of another layout.
std::vector<std::pair<double, double>> ReadSelig(const fs::path& file)
{
    std::vector<std::pair<double, double>> pts;
    std::ifstream in(file);
    std::string line;
    if (!std::getline(in, line))
        return pts;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        double x = 0, y = 0;
        std::string rest;
        if (!(s >> x >> y) || (s >> rest))
            break;
        pts.push_back({ x * 200.0, y * 200.0 });
    }
    // Lednicer files start with the point counts; Selig files with the trailing edge.
    if (pts.size() < 20 || pts.front().first < 150.0 || pts.front().first > 210.0)
        pts.clear();
    return pts;
}

std::vector<fs::path> SeligFiles()
{
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(test::SharedTestDataDir() / "airfoils"))
        if (e.is_regular_file() && e.path().extension() == ".dat")
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

constexpr double kClipperScale = 1e6;

ClipperLib::Paths ClipperOffsetOf(const CContour& input, double d)
{
    ClipperLib::Path path;
    for (int i = 0; i + 1 < input.GetSize(); ++i)
        path.push_back({ static_cast<ClipperLib::cInt>(std::llround(input.GetAt(i)->x * kClipperScale)),
                         static_cast<ClipperLib::cInt>(std::llround(input.GetAt(i)->y * kClipperScale)) });
    ClipperLib::ClipperOffset offset(1000.0);
    offset.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    ClipperLib::Paths out;
    offset.Execute(out, d * kClipperScale);
    return out;
}

double AreaOf(const ClipperLib::Paths& paths)
{
    double area = 0;
    for (const auto& p : paths)
        area += ClipperLib::Area(p);
    return std::fabs(area) / (kClipperScale * kClipperScale);
}

// The rings of Clipper's result as one GEOS line work.
GEOSGeometry* BoundaryOf(Geos& g, const ClipperLib::Paths& paths)
{
    std::vector<GEOSGeometry*> rings;
    for (const auto& p : paths) {
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(g.h, static_cast<unsigned>(p.size() + 1), 2);
        for (size_t i = 0; i <= p.size(); ++i) {
            const auto& q = p[i % p.size()];
            GEOSCoordSeq_setX_r(g.h, s, static_cast<unsigned>(i), static_cast<double>(q.X) / kClipperScale);
            GEOSCoordSeq_setY_r(g.h, s, static_cast<unsigned>(i), static_cast<double>(q.Y) / kClipperScale);
        }
        rings.push_back(GEOSGeom_createLineString_r(g.h, s));
    }
    return GEOSGeom_createCollection_r(g.h, GEOS_MULTILINESTRING, rings.data(), static_cast<unsigned>(rings.size()));
}

// What the joins at midpoints (shifted ends closer than 0.1) change from an exact mitre offset,
// from the input's corners: a midpoint join of turn t sits d sin^2(t/2) nearer the outline than
// the two shifted edges, so each edge of length L between corners of shifts s1, s2 gives up
// about L (s1 + s2) / 2 of area.
struct MidpointJoins {
    double area = 0;
    double shift = 0;
};

MidpointJoins MidpointJoinsOf(const CContour& closed, double d)
{
    std::vector<CContourPoint> v;
    for (int i = 0; i + 1 < closed.GetSize(); ++i) {
        const CContourPoint& p = *closed.GetAt(i);
        if (v.empty() || std::fabs(p.x - v.back().x) + std::fabs(p.y - v.back().y) >= 0.001)
            v.push_back(p);
    }
    const size_t n = v.size();
    std::vector<double> shift(n, 0.0);
    MidpointJoins j;
    for (size_t i = 0; i < n; ++i) {
        const CContourPoint& a = v[(i + n - 1) % n];
        const CContourPoint& b = v[i];
        const CContourPoint& c = v[(i + 1) % n];
        double t = std::fabs(std::atan2(c.y - b.y, c.x - b.x) - std::atan2(b.y - a.y, b.x - a.x));
        if (t > M_PI)
            t = 2 * M_PI - t;
        if (2 * d * std::sin(t / 2) < 0.1)
            shift[i] = d * std::pow(std::sin(t / 2), 2);
        j.shift = std::max(j.shift, shift[i]);
    }
    for (size_t i = 0; i < n; ++i)
        j.area += v[i].DistanceTo(v[(i + 1) % n]) * 0.5 * (shift[i] + shift[(i + 1) % n]);
    return j;
}

TEST(ContourChecks, OffsetsOfRealRibOutlinesAgreeWithClipperAndGeos)
{
    Geos g;
    int outlines = 0, results = 0;
    double worstArea = 0, worstInside = 0, worstOff = 0;
    // Inwards by more than the leading-edge radius of a thin section, the joins of the many
    // short edges there leave the outline up to 0.01 mm off the exact mitre offset; everywhere
    // else it is within 0.001 mm and 1e-5 of the area.
    constexpr double kStrictDistance = 1e-3, kLooseDistance = 1e-2;
    constexpr double kStrictArea = 1e-5, kLooseArea = 3e-5;
    int loose = 0;
    for (const fs::path& file : SeligFiles()) {
        const auto pts = ReadSelig(file);
        if (pts.empty())
            continue;
        CContour rib;
        for (const auto& [x, y] : pts)
            rib.AddPoint(x, y);
        if (rib.GetAt(0)->DistanceTo(*rib.GetAt(rib.GetSize() - 1)) > 0)
            rib.AddPointCopy(*rib.GetAt(0));
        GEOSGeometry* input = g.Polygon(rib);
        const bool valid = GEOSisValid_r(g.h, input) == 1;
        GEOSGeometry* boundary = GEOSBoundary_r(g.h, input);
        GEOSGeom_destroy_r(g.h, input);
        if (!valid) {
            GEOSGeom_destroy_r(g.h, boundary);
            continue;
        }
        ++outlines;
        for (const double d : { 0.5, 1.5 }) {
            for (const int side : { 1, -1 }) {
                // A positive distance goes inwards whatever the orientation of the points.
                CContour c(rib);
                c.Offset(side * d, 0, 1);
                const std::string what = file.filename().string() + (side > 0 ? " in " : " out ") + std::to_string(d);
                ASSERT_GE(c.GetSize(), 4) << what;
                ++results;
                GEOSGeometry* poly = g.Polygon(c);
                EXPECT_EQ(GEOSisValid_r(g.h, poly), 1) << what << ": " << GEOSisValidReason_r(g.h, poly);
                // Clipper's exact mitres, less what the midpoint joins cut off (outwards) or add
                // (inwards).
                const double ours = std::fabs(c.SignedArea());
                const ClipperLib::Paths reference = ClipperOffsetOf(rib, side > 0 ? -d : d);
                const double clipper = AreaOf(reference);
                GEOSGeometry* mitres = BoundaryOf(g, reference);
                const MidpointJoins joins = MidpointJoinsOf(rib, d);
                const double areaOff = std::fabs(ours - clipper - side * joins.area) / clipper;
                EXPECT_LT(areaOff, kLooseArea) << what;
                worstArea = std::max(worstArea, areaOff);
                double worst = 0;
                bool strict = true;
                for (int i = 0; i + 1 < c.GetSize(); ++i) {
                    const CContourPoint& a = *c.GetAt(i);
                    const CContourPoint& b = *c.GetAt(i + 1);
                    if (a.DistanceTo(b) < 1e-9)
                        continue;
                    GEOSGeometry* mid = GEOSGeom_createPointFromXY_r(g.h, 0.5 * (a.x + b.x), 0.5 * (a.y + b.y));
                    double dist = 0;
                    GEOSDistance_r(g.h, mid, boundary, &dist);
                    // Never nearer the outline than d, but for the midpoint joins' shift.
                    EXPECT_GT(dist, d - kLooseDistance - joins.shift) << what << " edge " << i;
                    strict = strict && dist > d - kStrictDistance - joins.shift;
                    // Elsewhere on Clipper's mitre outline, but for the midpoint joins' shift.
                    double off = 0;
                    GEOSDistance_r(g.h, mid, mitres, &off);
                    GEOSGeom_destroy_r(g.h, mid);
                    worst = std::max(worst, off - joins.shift);
                    worstInside = std::max(worstInside, d - dist);
                }
                EXPECT_LT(worst, kLooseDistance) << what;
                strict = strict && worst < kStrictDistance && areaOff < kStrictArea;
                if (!strict) {
                    ++loose;
                    std::printf("within the looser tolerances only: %s\n", what.c_str());
                }
                worstOff = std::max(worstOff, worst);
                GEOSGeom_destroy_r(g.h, poly);
                GEOSGeom_destroy_r(g.h, mitres);
            }
        }
        GEOSGeom_destroy_r(g.h, boundary);
    }
    EXPECT_GT(outlines, 20);
    EXPECT_LE(loose, 2);
    std::printf("%d outlines, %d offsets: area within %.2g relative of Clipper's after the midpoint joins, "
                "midpoints at most %.4f mm nearer than d and %.4f mm off Clipper's outline\n", outlines, results,
                worstArea, worstInside, worstOff);
}

TEST(ContourChecks, JoinedDxfLinesAreGeosLineMerges)
{
    const fs::path file = test::SharedTestDataDir() / "dxf/foamslicer/diamond.dxf";
    CKDxfFile* f = DxfOpen(file.string().c_str(), kDxfRead);
    ASSERT_NE(f, nullptr);
    CKList* list = ListNew();
    ASSERT_GE(DxfReadEntities(f, list), 0);
    DxfClose(f);
    CContourList contours;
    for (CKNode* node = ListHead(list); node; node = NodeNext(node)) {
        auto* e = static_cast<CKDxfEntity*>(NodeData(node));
        if (e->type != kDxfLine || e->paperSpace)
            continue;
        CContour c;
        c.AddPoint(DxfEntityReal(e, 10), DxfEntityReal(e, 20));
        c.AddPoint(DxfEntityReal(e, 11), DxfEntityReal(e, 21));
        contours.AddCopy(c);
    }
    ListFreeWith(list, DxfEntityFreeElement);
    ASSERT_GT(contours.GetSize(), 2);

    Geos g;
    std::vector<GEOSGeometry*> lines;
    for (int i = 0; i < contours.GetSize(); ++i)
        lines.push_back(g.Line(*contours.GetAt(i)));
    GEOSGeometry* multi = GEOSGeom_createCollection_r(g.h, GEOS_MULTILINESTRING, lines.data(),
                                                      static_cast<unsigned>(lines.size()));
    GEOSGeometry* merged = GEOSLineMerge_r(g.h, multi);
    std::vector<double> geosLengths;
    for (int i = 0; i < GEOSGetNumGeometries_r(g.h, merged); ++i) {
        double len = 0;
        GEOSLength_r(g.h, GEOSGetGeometryN_r(g.h, merged, i), &len);
        geosLengths.push_back(len);
    }

    double inputLength = 0;
    for (int i = 0; i < contours.GetSize(); ++i)
        inputLength += contours.GetAt(i)->GetAt(0)->DistanceTo(*contours.GetAt(i)->GetAt(1));
    contours.JoinSegments();

    // The drawing branches at every corner (and holds a zero-length and overlapping lines), so
    // GEOS merges nothing through its nodes of degree three and more, where the joining goes
    // on through them. What both must keep is the line work: every segment exactly once, as
    // continuous chains, covering what GEOS's merge covers.
    double ours = 0;
    std::vector<GEOSGeometry*> chains;
    for (int i = 0; i < contours.GetSize(); ++i) {
        const CContour& c = *contours.GetAt(i);
        for (int k = 0; k + 1 < c.GetSize(); ++k)
            ours += c.GetAt(k)->DistanceTo(*c.GetAt(k + 1));
        chains.push_back(g.Line(c));
    }
    EXPECT_LT(contours.GetSize(), static_cast<int>(geosLengths.size()));
    double geosTotal = 0;
    for (const double l : geosLengths)
        geosTotal += l;
    EXPECT_NEAR(ours, inputLength, 1e-9 * inputLength);
    EXPECT_NEAR(ours, geosTotal, 1e-9 * geosTotal);
    GEOSGeometry* joined = GEOSGeom_createCollection_r(g.h, GEOS_MULTILINESTRING, chains.data(),
                                                       static_cast<unsigned>(chains.size()));
    GEOSGeometry* a = GEOSUnaryUnion_r(g.h, joined);
    GEOSGeometry* b = GEOSUnaryUnion_r(g.h, merged);
    EXPECT_EQ(GEOSEquals_r(g.h, a, b), 1);
    GEOSGeom_destroy_r(g.h, a);
    GEOSGeom_destroy_r(g.h, b);
    GEOSGeom_destroy_r(g.h, joined);
    GEOSGeom_destroy_r(g.h, merged);
    GEOSGeom_destroy_r(g.h, multi);
    std::printf("%d chains joined where GEOS's line merge gives %zu\n", contours.GetSize(), geosLengths.size());
}

}  // namespace
}  // namespace velmora

// The rib the region-kernel benchmarks share: a 200-segment section outline (NACA 2412, 200 mm
// chord) with three round lightening holes and a spar notch, a copy moved 40 mm along the chord,
// and the builders that turn them into kernel regions and GEOS polygons (circles flattened
// within 1e-6 mm for GEOS and Clipper).
#pragma once

#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/tolerances.h"
#include "kernel/regions/loop_geometry.h"
#include "kernel/regions/region_records.h"

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora::bench {

using namespace velmora::kernel;
using Ring = std::vector<CKPoint>;

// Builds the benchmark shapes in millimetres and converts them to operands for each library.
// Shapes() makes the outlines once and shares them read-only; PolygonRegion and GeosPolygon take a
// ring whose last side back to the first vertex is implied, and circles go either through
// CircleRegion as exact arcs or through FlatCircle as a ring. The section formulas run on a chord
// of 1 and are scaled by this constant.
inline constexpr double kChord = 200.0;

// NACA 2412 with cosine spacing: 100 segments on each surface, 200 in all.
inline Ring RibOutline() {
    const double m = 0.02, p = 0.4, t = 0.12;
    const int n = 100;
    Ring upper, lower;
    for (int i = 0; i <= n; ++i) {
        // Packs the points at the nose and the tail: i = 1 gives x = 0.00025 (0.05 mm on the
        // chord), while i = 50 gives 0.5.
        const double x = 0.5 * (1.0 - std::cos(3.141592653589793 * i / n));
        // The five coefficients sum to zero, so the thickness vanishes at x = 1 (to rounding) and
        // both surfaces end in the same point.
        const double yt = 5 * t * (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x - 0.1036 * x * x * x * x);
        // Two parabolas that meet at x = p with the same height m and zero slope, so either branch
        // would do at the joint.
        const double yc = x < p ? m / (p * p) * (2 * p * x - x * x) : m / ((1 - p) * (1 - p)) * (1 - 2 * p + 2 * p * x - x * x);
        const double dyc = x < p ? 2 * m / (p * p) * (p - x) : 2 * m / ((1 - p) * (1 - p)) * (p - x);
        const double th = std::atan(dyc);
        upper.push_back({(x - yt * std::sin(th)) * kChord, (yc + yt * std::cos(th)) * kChord});
        lower.push_back({(x + yt * std::sin(th)) * kChord, (yc - yt * std::cos(th)) * kChord});
    }
    Ring ring;
    for (int i = n; i >= 0; --i) ring.push_back(upper[i]);       // trailing edge over the top to the nose
    // Leaves out both ends, which the upper surface already supplied: 101 + 99 = 200 vertices with
    // no zero-length side.
    for (int i = 1; i < n; ++i) ring.push_back(lower[i]);        // and back underneath
    return ring;                                                  // closed by the last side
}

// Cuts the outline with a vertical line and returns the distance between the highest and lowest
// crossings, with their middle in mid. The station must lie within the outline: with no crossing
// the start values remain and the result is -2e9.
inline double Thickness(const Ring& rib, double x, double* mid) {
    double top = -1e9, bottom = 1e9;
    for (size_t i = 0; i < rib.size(); ++i) {
        const CKPoint a = rib[i], b = rib[(i + 1) % rib.size()];
        // Skips sides wholly to one side of the line, and vertical ones, which would divide by
        // zero. A vertex exactly on the line counts for both its sides, which does not alter a
        // minimum or maximum.
        if ((a.x - x) * (b.x - x) > 0 || a.x == b.x) continue;
        const double y = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        top = std::max(top, y);
        bottom = std::min(bottom, y);
    }
    *mid = (top + bottom) / 2;
    return top - bottom;
}

struct Geometry {
    Ring rib, moved, notch;
    std::vector<CKPoint> centres;
    std::vector<double> radii;
    Geometry() {
        rib = RibOutline();
        moved = rib;
        for (CKPoint& q : moved) q.x += 40.0;
        for (double station : {0.45, 0.6, 0.75}) {
            double mid = 0.0;
            const double th = Thickness(rib, station * kChord, &mid);
            centres.push_back({station * kChord, mid});
            radii.push_back(th / 4);
        }
        double mid = 0.0;
        const double x0 = 0.25 * kChord, th = Thickness(rib, x0, &mid);
        // Spans x = 50 to 53 mm and reaches a full thickness above the middle, while the upper
        // surface is only about half of one above it, so the notch cuts through the top edge and
        // is no inner hole.
        notch = {{x0, mid + 0.2 * th}, {x0 + 3, mid + 0.2 * th}, {x0 + 3, mid + th}, {x0, mid + th}};
    }
};

inline const Geometry& Shapes() {
    static const Geometry g;
    return g;
}

inline CKRegion* PolygonRegion(const Ring& ring) {
    CKList* edges = ListNew();
    // The index wraps, so the last edge runs back to vertex 0; a ring that repeated its first
    // point would give an edge of no length.
    for (size_t i = 0; i < ring.size(); ++i) ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints(ring[i], ring[(i + 1) % ring.size()]), 1));
    CKLoop* loop = LoopNew(nullptr, edges);
    LoopOrient(loop, true);
    return RegionFromLoop(loop);
}

inline CKRegion* CircleRegion(CKPoint centre, double radius) {
    CKCurve* first = CurveCircleNew(centre, radius);
    // Cuts the circle at parameter 1.0 and takes the rest as its complement, so the loop is made
    // of two arcs and not of one closed edge.
    CurveSetEndValue(first, 1.0);
    CKCurve* second = CurveArcComplement(first);
    CKList* edges = ListNew();
    ListAppend(edges, EdgeNew(nullptr, first, 1));
    ListAppend(edges, EdgeNew(nullptr, second, 1));
    CKLoop* loop = LoopNew(nullptr, edges);
    LoopOrient(loop, true);
    return RegionFromLoop(loop);
}

inline Ring FlatCircle(CKPoint c, double r) {
    // A chord spanning this angle strays r(1 - cos(step / 2)) = 1e-6 from the circle. For r = 6
    // the step is about 0.001155 and n rounds up to 5442, which keeps the error within the limit.
    const double step = 2.0 * std::acos(1.0 - 1e-6 / r);
    const int n = static_cast<int>(std::ceil(2 * 3.141592653589793 / step));
    Ring ring;
    for (int i = 0; i < n; ++i) ring.push_back({c.x + r * std::cos(2 * 3.141592653589793 * i / n), c.y + r * std::sin(2 * 3.141592653589793 * i / n)});
    return ring;
}

inline void SetTolerances() {
    KernelSetResolution(1e-8);
    KernelSetModelSize(1000.0);
}

inline GEOSGeometry* GeosPolygon(GEOSContextHandle_t ctx, const Ring& ring) {
    // GEOS wants the first point repeated at the end, hence one more than the ring holds. The
    // linear ring takes over the sequence and the polygon the ring, so callers destroy the polygon
    // alone.
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(ring.size() + 1), 2);
    for (size_t i = 0; i <= ring.size(); ++i) GEOSCoordSeq_setXY_r(ctx, seq, static_cast<unsigned>(i), ring[i % ring.size()].x, ring[i % ring.size()].y);
    return GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0);
}

}  // namespace velmora::bench

// Builders and measures shared by the region kernel tests: polygon loops and regions from point
// lists, circles, result-list areas and clean-up.
#pragma once

#include "kernel/curves/curve.h"
#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/vector_math.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/regions/edge_loop_queries.h"
#include "kernel/regions/loop_geometry.h"
#include "kernel/regions/region_records.h"
#include "kernel_test_support.h"

#include <vector>

namespace velmora::kernel::test {

// A closed polygon loop of line edges through the points in order (the first point is not
// repeated at the end).
inline CKLoop* PolygonLoop(const std::vector<CKPoint>& points) {
    CKList* edges = ListNew();
    for (size_t i = 0; i < points.size(); ++i) {
        const CKPoint a = points[i], b = points[(i + 1) % points.size()];
        ListAppend(edges, EdgeNew(nullptr, CurveLineFromPoints(a, b), 1));
    }
    return LoopNew(nullptr, edges);
}

inline std::vector<CKPoint> Rect(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

inline std::vector<CKPoint> Reversed(std::vector<CKPoint> p) {
    return std::vector<CKPoint>(p.rbegin(), p.rend());
}

// A region of an outer polygon (made counter-clockwise) and holes (made clockwise).
inline CKRegion* PolygonRegion(const std::vector<CKPoint>& outer, const std::vector<std::vector<CKPoint>>& holes = {}) {
    CKList* loops = ListNew();
    CKLoop* o = PolygonLoop(outer);
    LoopOrient(o, true);
    ListAppend(loops, o);
    for (const auto& h : holes) {
        CKLoop* l = PolygonLoop(h);
        LoopOrient(l, false);
        ListAppend(loops, l);
    }
    return RegionNew(loops);
}

// A region bounded by one circle, as two half arcs.
inline CKRegion* CircleRegion(CKPoint centre, double radius, bool counterClockwise = true) {
    CKCurve* circle = CurveCircleNew(centre, radius);
    CKCurve* first = CurveCopy(circle);
    CurveSetEndValue(first, 1.0);
    CKCurve* second = CurveArcComplement(first);
    CurveFree(circle);
    CKList* edges = ListNew();
    ListAppend(edges, EdgeNew(nullptr, first, 1));
    ListAppend(edges, EdgeNew(nullptr, second, 1));
    CKLoop* loop = LoopNew(nullptr, edges);
    LoopOrient(loop, counterClockwise);
    return RegionFromLoop(loop);
}

inline double ListArea(const CKList* regions) {
    double a = 0.0;
    for (CKNode* n = ListHead(regions); n; n = NodeNext(n)) a += RegionArea(static_cast<CKRegion*>(NodeData(n)));
    return a;
}

inline void FreeRegions(CKList* regions) { ListFreeWith(regions, RegionFreeElement); }

inline CKRegion* RegionIn(const CKList* regions, int i) {
    CKNode* n = ListHead(regions);
    while (n && i-- > 0) n = NodeNext(n);
    return n ? static_cast<CKRegion*>(NodeData(n)) : nullptr;
}

inline CKLoop* LoopIn(const CKRegion* region, int i) {
    CKNode* n = ListHead(region->loops);
    while (n && i-- > 0) n = NodeNext(n);
    return n ? static_cast<CKLoop*>(NodeData(n)) : nullptr;
}

}  // namespace velmora::kernel::test

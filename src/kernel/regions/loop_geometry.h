// Loop and edge geometry: cleaning a chain of edges (short edges removed, mergeable neighbours
// merged, consecutive ends made to coincide), chaining loose edges by nearest ends, closing a
// nearly closed loop, orientation by signed area, reversal, point classification, the extreme
// point and the line/arc dispatchers these rest on.
//
// Classification codes: 0 inside, 1 outside, 2 on the boundary, 3 undecided. Orientation codes:
// 0 counter-clockwise, 1 clockwise, 2 open or degenerate. Merging compares the unit tangents at
// the joint with 1e-6 on one minus the cosine and 0.01 degree on the sine.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/regions/region_records.h"

#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmora::kernel {

inline constexpr double kMergeSineTolerance = 0.000174532925199433;
inline constexpr double kMergeCosineTolerance = 1e-6;

// Cleaning and chaining.
double LoopMatchEnds(CKLoop* loop, double tolerance);
double EdgesMatchEnds(CKList* edges, double tolerance);
double EdgePairJoin(CKEdge* e1, CKEdge* e2);
void EdgesCleanShort(CKList* edges, double tolerance);
bool EdgesMergeable(const CKEdge* e1, const CKEdge* e2, double tolerance);
bool EdgesMerge(CKEdge* e1, const CKEdge* e2);
bool EdgeIsShort(const CKEdge* edge, double tolerance);
bool EdgesChain(CKList* input, double tolerance, CKList* output);
bool LoopTryClose(CKLoop* loop, double tolerance);
bool EdgesTrimToMeet(CKEdge* e1, CKEdge* e2, CKPoint p1, CKPoint p2, double tolerance);
bool CurvesPrepare(CKList* curves);
bool CurvesSplitCircles(CKList* curves);
bool CurvesExplodePcurves(CKList* curves);
void EdgeSetCurve(CKEdge* edge, CKCurve* curve);
void LoopUpdateBox(CKLoop* loop);
// The union of a loop's curves' boxes gathered as its edges are made, each curve added once, for
// LoopUpdateBoxOf; it gives LoopUpdateBox's box without another walk over the edges.
struct CurveBoxesUnion {
#if defined(__SSE2__)
    __m128d lo = _mm_set1_pd(HUGE_VAL), hi = _mm_set1_pd(-HUGE_VAL), nan = _mm_setzero_pd();
    void Add(const CKBox& b) {
        const __m128d clo = _mm_loadu_pd(&b.xmin), chi = _mm_loadu_pd(&b.xmax);
        lo = _mm_min_pd(lo, clo);
        hi = _mm_max_pd(hi, chi);
        nan = _mm_or_pd(nan, _mm_cmpunord_pd(clo, chi));
    }
#else
    void Add(const CKBox&) {}
#endif
};
// LoopUpdateBox of a loop whose edges' curves are those added to `boxes`.
void LoopUpdateBoxOf(CKLoop* loop, const CurveBoxesUnion& boxes);

// Orientation, area.
int LoopOrientation(const CKLoop* loop);
void LoopOrient(CKLoop* loop, bool counterClockwise);
void LoopReverse(CKLoop* loop);
double CurveAreaTerm(const CKCurve* curve, CKPoint reference);
double EdgeAreaTerm(const CKEdge* edge, CKPoint reference);
double LoopSignedArea(const CKLoop* loop);
double LoopListArea(const CKList* loops);
double RegionArea(const CKRegion* region);

// Point classification and extreme point.
int LoopClassifyPoint(const CKLoop* loop, CKPoint point);
int RegionClassifyPointRays(const CKRegion* region, CKPoint point);
int LoopSidePoint(const CKLoop* loop, CKPoint point);
int CurveRayCrossings(const CKCurve* curve, CKPoint point, bool onFlag);
int CurveRayCrossingsDir(const CKCurve* curve, CKPoint point, bool onFlag, double c, double s);
double LoopExtremePoint(const CKLoop* loop, CKEdgePos* out);
bool CurveExtremeX(const CKCurve* curve, double* bestX, CKParam* param);

// Line and arc dispatchers.
bool CurveSetStartPoint(CKCurve* curve, CKPoint point);
bool CurveSetEndPoint(CKCurve* curve, CKPoint point);
bool CurvesMatchEnds(CKCurve* c1, int sense1, CKCurve* c2, int sense2);
bool CurveShorterThan(const CKCurve* curve, double tolerance);
double CurveExtent(const CKCurve* curve);
// The control polygon of an arc: start, tangent intersection, end (n = 3, while the bulge's
// magnitude is below 1 - fine tolerance), else start, two inner points, end. Returns the number of
// points written (0 for anything but an arc).
int CurveArcControlPolygon(const CKCurve* curve, int n, CKPoint* points);
bool EdgeProjectPoint(const CKEdge* edge, CKPoint point, CKParam* param, CKPoint* foot);
// Arcs only: the parameters (at most 4) where the arc's tangent runs along (c, s), ascending.
int CurveParamsAtDirection(const CKCurve* curve, double c, double s, CKParam* out);
// Signed curvature at t: 0 for a line, +1/r for a counter-clockwise arc; 0 for other curves or
// where the kernel cannot tell.
double CurveCurvature(const CKCurve* curve, const CKParam* t);

}  // namespace velmora::kernel

/*
 * Computes bounding boxes of points, lines and arcs, and sets, tests and reverses the parameter
 * range of curves. A box starts at a first point and is then widened point by point. The range
 * setters and CurveReverse change the parameters or the geometry first and then call
 * CurveUpdateBox, which keeps the curve's box in step. Where a setter takes a plain number,
 * ParamSyncByType first fills in the index that goes with it. Refused input gives nullptr or
 * false.
 */
#include "kernel/curves/boxes_ranges.h"

#include "kernel/curves/curve.h"
#include "kernel/curves/forwarders.h"
#include "kernel/curves/geometry_records.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/pcurve_building.h"
#include "kernel/curves/spline_arrays.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/splines/bulge_segments.h"

#include <cmath>

namespace velmora::kernel {

namespace {
// The two kept inline for the line and arc boxes below: every curve made asks for one, and a
// call to an exported function of the library is not inlined.
inline CKBox* PointBox(CKPoint p, CKBox* box) {
    *box = CKBox{p.x, p.y, p.x, p.y};
    return box;
}

// Needs a box that already holds a point: with xmin not above xmax a point can lie beyond one side
// at most, so the second comparison is skipped when the first holds.
inline CKBox* ExtendBox(CKBox* box, CKPoint p) {
    if (p.x < box->xmin) box->xmin = p.x; else if (p.x > box->xmax) box->xmax = p.x;
    if (p.y < box->ymin) box->ymin = p.y; else if (p.y > box->ymax) box->ymax = p.y;
    return box;
}
}  // namespace

CKBox* BoxFromPoint(CKPoint p, CKBox* box) { return PointBox(p, box); }

CKBox* BoxExtend(CKBox* box, CKPoint p) { return ExtendBox(box, p); }

CKBox* BoxOfPoints(const CKPoint* points, int n, CKBox* box) {
    if (n <= 0) return nullptr;
    BoxFromPoint(points[0], box);
    for (int i = 1; i < n; ++i) BoxExtend(box, points[i]);
    return box;
}

// Each point is three numbers x*w, y*w, w, so 6, 4, 2 stands for the point (3, 2). A weight not
// above the resolution refuses the whole set, and since the result is built in b, the caller's box
// is then untouched.
CKBox* BoxOfHomogeneous(const double* points, int n, CKBox* box) {
    if (n <= 0) return nullptr;
    const double res = Resolution();
    if (!(points[2] > res) || !(points[3 * (n - 1) + 2] > res)) return nullptr;
    CKBox b;
    for (int i = 0; i < n; ++i) {
        const double w = points[3 * i + 2];
        if (!(w > res)) return nullptr;
        const CKPoint p{points[3 * i] / w, points[3 * i + 1] / w};
        if (i == 0) BoxFromPoint(p, &b); else BoxExtend(&b, p);
    }
    *box = b;
    return box;
}

// Built in a local first, so out may be the same box as a or b.
CKBox* BoxUnionInto(const CKBox* a, const CKBox* b, CKBox* out) {
    const CKBox r{std::fmin(a->xmin, b->xmin), std::fmin(a->ymin, b->ymin),
                  std::fmax(a->xmax, b->xmax), std::fmax(a->ymax, b->ymax)};
    *out = r;
    return out;
}

CKBox* BoxCopy(const CKBox* source, CKBox* target) {
    *target = *source;
    return target;
}

CKBox* BoxGrow(CKBox* box, double distance) {
    box->xmin -= distance;
    box->ymin -= distance;
    box->xmax += distance;
    box->ymax += distance;
    return box;
}

CKBox* BoxFromCentreSize(const CKPoint* centre, double width, double height, CKBox* box) {
    const CKPoint c = centre ? *centre : CKPoint{0.0, 0.0};
    const double hw = std::fabs(width) / 2.0, hh = std::fabs(height) / 2.0;
    *box = CKBox{c.x - hw, c.y - hh, c.x + hw, c.y + hh};
    return box;
}

CKPoint BoxCentre(const CKBox* box) {
    return CKPoint{(box->xmin + box->xmax) / 2.0, (box->ymin + box->ymax) / 2.0};
}

double BoxWidth(const CKBox* box) { return std::fabs(box->xmax - box->xmin); }
double BoxHeight(const CKBox* box) { return std::fabs(box->ymax - box->ymin); }

// True unless a gap wider than m separates the boxes in x or y; with m = 0 touching boxes still
// overlap. With a ending at x = 10 and b starting at 10.5, a margin of 1 gives 9.5 > 10, which is
// false, so they count as overlapping in x.
bool BoxesOverlapMargin(const CKBox* a, const CKBox* b, double m) {
    return !(b->xmin - m > a->xmax || a->xmin - m > b->xmax || b->ymin - m > a->ymax ||
             a->ymin - m > b->ymax);
}

bool BoxesOverlap(const CKBox* a, const CKBox* b) { return BoxesOverlapMargin(a, b, ModelTol()); }

bool BoxesOverlapTol(const CKBox* a, const CKBox* b, double distance) {
    return BoxesOverlapMargin(a, b, distance + ModelTol());
}

bool BoxContainsPoint(const CKBox* box, CKPoint p, double tol) {
    return box->xmin - tol <= p.x && p.x <= box->xmax + tol && box->ymin - tol <= p.y &&
           p.y <= box->ymax + tol;
}

namespace {

// BoxFromPoint at a, then BoxExtend by b, and PointLerp, kept in line: every line's curve is boxed
// through here each time one of its ends moves. In line, the interpolation of both ends costs less
// than the test of whether a whole record's ends come out of it as they are.
inline CKBox* BoxOfTwo(CKPoint a, CKPoint b, CKBox* box) {
    CKBox r{a.x, a.y, a.x, a.y};
    if (b.x < r.xmin) r.xmin = b.x; else if (b.x > r.xmax) r.xmax = b.x;
    if (b.y < r.ymin) r.ymin = b.y; else if (b.y > r.ymax) r.ymax = b.y;
    *box = r;
    return box;
}

// At t = 0 and t = 1 this form gives the end points exactly, which a + t * (b - a) may miss by
// rounding.
inline CKPoint Lerp(CKPoint a, CKPoint b, double t) {
    return CKPoint{(1.0 - t) * a.x + t * b.x, (1.0 - t) * a.y + t * b.y};
}

}  // namespace

CKBox* LineBox(const CKLine* line, double lo, double hi, CKBox* box) {
    return BoxOfTwo(Lerp(line->start, line->end, lo), Lerp(line->start, line->end, hi), box);
}

// Parameters 0 to 1 run along the arc and those above 1 along the rest of its circle. A range that
// passes 1 gets the box of the whole circle, which may be larger than needed but holds the piece;
// when no centre or radius can be had, the box of the two end points is used.
CKBox* ArcBox(const CKArc* arc, double lo, double hi, CKBox* box) {
    CKPoint centre;
    if (arc->zeroRadius) {
        ArcRecordCentre(arc, &centre);
        return BoxFromPoint(centre, box);
    }
    if (hi <= 1.0 + Resolution()) {
        // From the record's start, the start is its segment's (every corner offset's arc is).
        // Up to the record's end, the end is read the same way.
        CKPoint a, b;
        const double top = hi < 1.0 ? hi : 1.0;
        if (lo == 0.0 && ArcRecordEndExact(arc, 0.0, &a)) {
            PointBox(a, box);
            if (top == 1.0 && ArcRecordEndExact(arc, 1.0, &b)) {
                ExtendBox(box, b);
                return BulgeBoxExtremes(&arc->segment, lo, top, box);
            }
            return BulgeBoxExtend(&arc->segment, lo, top, box);
        }
        return BulgeBoxRange(&arc->segment, lo, top, box);
    }
    const double r = BulgeRadius(&arc->segment);
    if (BulgeCentre(&arc->segment, &centre) && r >= 0) {
        *box = CKBox{centre.x - r, centre.y - r, centre.x + r, centre.y + r};
        return box;
    }
    CKPoint a, b;
    ArcRecordPointTangent(arc, lo, &a, nullptr);
    ArcRecordPointTangent(arc, hi, &b, nullptr);
    BoxFromPoint(a, box);
    return BoxExtend(box, b);
}

double LineManhattanLength(const CKLine* line) {
    if (!line) return 0.0;
    return PointManhattanDistance(line->start, line->end);
}

CKLine* LineRecordAllocUnpooled(CKPoint a, CKPoint b) {
    auto* line = static_cast<CKLine*>(MemAlloc(sizeof(CKLine)));
    if (line) *line = CKLine{a, b};
    return line;
}

void LineRecordFreeUnpooled(CKLine* line) { MemFree(line); }

bool ArcIsZeroRadius(const CKArc* arc) { return arc->zeroRadius != 0; }

bool ArcRadiusChecked(const CKArc* arc, double* radius) {
    if (arc->zeroRadius) return false;
    const double r = BulgeRadius(&arc->segment);
    if (r < 0) return false;
    if (radius) *radius = r;
    return true;
}

CKCurve* CurveSetStart(CKCurve* curve, CKParam p) {
    curve->start = p;
    CurveUpdateBox(curve);
    return curve;
}

CKCurve* CurveSetEnd(CKCurve* curve, CKParam p) {
    curve->end = p;
    CurveUpdateBox(curve);
    return curve;
}

// Equal ends are allowed; a refused value leaves the curve and its box unchanged.
CKCurve* CurveSetStartChecked(CKCurve* curve, CKParam p) {
    if (p.value > curve->end.value) return nullptr;
    return CurveSetStart(curve, p);
}

CKCurve* CurveSetEndChecked(CKCurve* curve, CKParam p) {
    if (p.value < curve->start.value) return nullptr;
    return CurveSetEnd(curve, p);
}

// A null end keeps its present value. The order is tested before either is written, and only when
// both are given; the box is updated once for the two.
CKCurve* CurveSetRange(CKCurve* curve, const CKParam* start, const CKParam* end) {
    if (start && end && start->value > end->value) return nullptr;
    if (start) curve->start = *start;
    if (end) curve->end = *end;
    CurveUpdateBox(curve);
    return curve;
}

CKCurve* CurveSetStartValue(CKCurve* curve, double value) {
    CKParam p{value, curve->start.index};
    ParamSyncByType(curve, &p);
    return CurveSetStart(curve, p);
}

CKCurve* CurveSetEndValue(CKCurve* curve, double value) {
    CKParam p{value, curve->end.index};
    ParamSyncByType(curve, &p);
    return CurveSetEnd(curve, p);
}

CKCurve* CurveSetRangeValues(CKCurve* curve, double start, double end) {
    if (start > end) return nullptr;
    CKParam s{start, curve->start.index}, e{end, curve->end.index};
    ParamSyncByType(curve, &s);
    ParamSyncByType(curve, &e);
    return CurveSetRange(curve, &s, &e);
}

// The range is widened by the resolution at both ends: for a curve from 0 to 1, a t just under 0
// still gives 0, while a t a full resolution below gives -1.
int ParamRangeSide(const CKCurve* curve, double t) {
    if (t <= curve->start.value - Resolution()) return -1;
    if (t >= curve->end.value + Resolution()) return 1;
    return 0;
}

bool ParamInRange(const CKCurve* curve, double t) { return ParamRangeSide(curve, t) == 0; }
int ParamRecRangeSide(const CKCurve* curve, const CKParam* p) { return ParamRangeSide(curve, p->value); }
bool ParamRecInRange(const CKCurve* curve, const CKParam* p) { return ParamInRange(curve, p->value); }

bool RangesOverlap(double a0, double a1, double b0, double b1) {
    return !(b0 - ModelTol() > a1 || a0 - ModelTol() > b1);
}

void MinMax(double a, double b, double* smaller, double* larger) {
    if (a < b) {
        if (smaller) *smaller = a;
        if (larger) *larger = b;
    } else {
        if (smaller) *smaller = b;
        if (larger) *larger = a;
    }
}

CKParam* ParamSyncIndex(CKParam* p) {
    p->index = static_cast<int32_t>(p->value);  // truncation towards zero
    return p;
}

// A type without a case of its own is treated as a spline, so geometry of another kind needs its
// own case here.
CKParam* ParamSyncByType(const CKCurve* curve, CKParam* p) {
    switch (curve->type) {
    case kCurveLine: p->index = 1; break;
    case kCurveArc:
    case kCurvePcurve: ParamSyncIndex(p); break;
    case kCurveCorner: p->index = 0; break;
    default: SplineRecordParamIndex(static_cast<const CKSpline*>(curve->geometry), p); break;
    }
    return p;
}

// Reverses the geometry and the range together, so that the same piece is covered in the other
// direction. On a line t becomes 1 - t: 0.2 to 0.7 turns into 0.3 to 0.8. A curve without geometry
// comes back unchanged, and a null result for a given curve means the pcurve could not be
// reversed.
CKCurve* CurveReverse(CKCurve* curve) {
    if (!curve || !curve->geometry) return curve;
    const double s = curve->start.value, e = curve->end.value;
    switch (curve->type) {
    case kCurveLine: {
        auto* line = static_cast<CKLine*>(curve->geometry);
        LineRecordReverse(line, line);
        curve->start = CKParam{1.0 - e, 1};
        curve->end = CKParam{1.0 - s, 2};
        break;
    }
    case kCurveArc: {
        auto* arc = static_cast<CKArc*>(curve->geometry);
        // The flat test also keeps a bulge of 0 from the division below. A bulge of 0.5 becomes
        // -2, and the range 0.25 to 1.5 becomes 0.5 to 1.75.
        if (e > 1.0 + Resolution() && !BulgeIsFlat(&arc->segment)) {
            // Runs onto the complement: the reversed curve starts with the complement reversed,
            // so that the point at t lies at 2 - t.
            arc->segment.bulge = -1.0 / arc->segment.bulge;
            curve->start = CKParam{2.0 - e, 0};
            curve->end = CKParam{2.0 - s, 0};
        } else {
            ArcRecordReverse(arc, arc);
            curve->start = CKParam{1.0 - e, 0};
            curve->end = CKParam{1.0 - s, 0};
        }
        // Each end names the half that holds it.
        curve->start.index = curve->start.value >= 1.0 ? 1 : 0;
        // The value 1 belongs to the second half as a start but to the first half as an end.
        curve->end.index = curve->end.value > 1.0 + Resolution() ? 1 : 0;
        break;
    }
    case kCurvePcurve: {
        auto* pc = static_cast<CKPcurve*>(curve->geometry);
        const int n = PcurveRecordVertexCount(pc);
        if (!PcurveRecordReverse(pc)) return nullptr;
        // Vertices count from 0 to n - 1, so with 5 of them 1.25 to 3.5 becomes 0.5 to 2.75.
        curve->start = CKParam{(n - 1) - e, 0};
        curve->end = CKParam{(n - 1) - s, 0};
        ParamSyncIndex(&curve->start);
        ParamSyncIndex(&curve->end);
        // An end on the last vertex truncates to n - 1, one past the last segment, so it is moved
        // back: with 5 vertices, 4 becomes 3.
        if (curve->end.index > n - 2) curve->end.index = n - 2;
        break;
    }
    case kCurveCorner: {
        auto* c = static_cast<CKCorner*>(curve->geometry);
        // Saved because the next line overwrites it. Swapping and negating the tangents turns the
        // corner round, while its range stays as it is.
        const CKPoint tIn = c->tangentIn;
        c->tangentIn = VecNegate(c->tangentOut);
        c->tangentOut = VecNegate(tIn);
        break;
    }
    default:
        SplineRecordReverse(static_cast<CKSpline*>(curve->geometry), &curve->start, &curve->end);
        break;
    }
    CurveUpdateBox(curve);
    return curve;
}

}  // namespace velmora::kernel

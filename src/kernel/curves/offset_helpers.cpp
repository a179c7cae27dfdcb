/*
 * Supplies the small geometric steps behind offsetting: locating a point on a line, testing two
 * segments for contact, moving vertices sideways and storing parameter intervals. The polyline
 * routine carries one unit direction from segment to segment and hands each inner vertex, with its
 * two directions, to the single-vertex routine. Distances follow the kernel's sign, positive to
 * the right of travel.
 */
#include "kernel/curves/offset_helpers.h"

#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"

#include <cmath>

namespace velmora::kernel {

// Projects the point on the line and accepts it within tol, both along and across. The parameter
// is not clamped, and it is already written when the distance test fails, so use it only after a
// true result.
bool LineLocatePoint(const CKLine* line, double lo, double hi, CKPoint point, double tol,
                     double* param, double* distance) {
    const CKPoint d = VecSub(line->end, line->start);
    const double len2 = VecLengthSquared(d);
    if (len2 <= 0.0) return false;
    const double t = VecDot(VecSub(point, line->start), d) / len2;
    const double k = std::fabs(d.x) > std::fabs(d.y) ? std::fabs(d.x) : std::fabs(d.y);
    // Turns the length tolerance into a parameter margin. For a line from (0,0) to (10,0) and tol
    // 0.01 it is 0.001, so t = 1.0005 still passes with hi = 1.
    const double v = tol / k;
    if (t < lo - v || t > hi + v) return false;
    if (param) *param = t;
    CKPoint f;
    PointAddScaled(line->start, d, t, &f);
    const double dist = PointDistance(f, point);
    if (dist > tol) return false;
    if (distance) *distance = dist;
    return true;
}

bool SegmentsCross(CKPoint a0, CKPoint a1, CKPoint b0, CKPoint b1) {
    const double mt = ModelTol();
    const CKPoint d1 = VecSub(a1, a0), d2 = VecSub(b1, b0), e = VecSub(b0, a0);
    const double l1 = std::fabs(d1.x) + std::fabs(d1.y), l2 = std::fabs(d2.x) + std::fabs(d2.y);
    if (l1 <= 0.0 || l2 <= 0.0) return false;
    const double mA = mt / l1, mB = mt / l2;
    const double cross = VecCross(d1, d2);
    if (std::fabs(cross) > mt) {
        // Solves a0 + sA * d1 = b0 + sB * d2; the margins let segments that merely touch at an end
        // count.
        const double sA = VecCross(e, d2) / cross, sB = VecCross(e, d1) / cross;
        return sA >= -mA && sA <= 1.0 + mA && sB >= -mB && sB <= 1.0 + mB;
    }
    if (std::fabs(VecCross(e, d1)) > mt) return false;
    const bool useX = std::fabs(e.x) + std::fabs(d1.x) + std::fabs(d2.x) >
                      std::fabs(e.y) + std::fabs(d1.y) + std::fabs(d2.y);
    const double ee = useX ? e.x : e.y, dd1 = useX ? d1.x : d1.y, dd2 = useX ? d2.x : d2.y;
    if (dd1 == 0.0) return false;
    // The ends of b as fractions along a: with a over 0 .. 10 and b over 4 .. 14, q = 0.4 and r =
    // 1.4.
    const double q = ee / dd1, r = q + dd2 / dd1;
    auto in = [&](double s) { return s >= -mB && s <= 1.0 + mB; };
    return in(q) || in(r) || (q <= mB && r >= 1.0 - mB) || (r > mB && q >= 1.0 - mB);
}

bool VertexOffsetPoint(CKPoint p, const CKPoint* in, const CKPoint* out, double d, CKPoint* result) {
    CKPoint r = p;
    if (!in && !out) {
        if (result) *result = p;
        return true;
    }
    if (!in) {
        PointAddScaled(p, VecRightNormal(*out), d, &r);
    } else if (!out) {
        PointAddScaled(p, VecRightNormal(*in), d, &r);
    } else {
        const double c = VecCross(*in, *out);
        if (std::fabs(c) > Resolution()) {
            // The corner where both offset lines meet, which requires unit directions. Going +x
            // then +y with d = 1, c is 1 and the point moves by (1, -1).
            PointAddScaled(p, VecSub(*in, *out), d / c, &r);
        } else {
            // Opposite directions have no such corner; result stays unwritten.
            if (VecDot(*in, *out) < 0) return false;
            PointAddScaled(p, VecRightNormal(*in), d, &r);
        }
    }
    if (result) *result = r;
    return true;
}

// Returns n when the run is complete, 0 when it cannot start, and otherwise the index of the
// vertex where it stopped, whose output is already written. For (0,0), (10,0), (10,10) and d = 1
// the points are (0,-1), (11,-1), (11,10).
int VerticesOffsetPoints(const CKPoint* v, int n, double d, CKPoint* out) {
    if (n < 2) return 0;
    const double res = Resolution();
    CKPoint dirIn;
    if (!VecNormalise(VecSub(v[1], v[0]), &dirIn)) return 0;
    PointAddScaled(v[0], VecRightNormal(dirIn), d, &out[0]);
    for (int i = 1; i + 1 < n; ++i) {
        CKPoint dirOut;
        if (!VecNormalise(VecSub(v[i + 1], v[i]), &dirOut)) {
            // A repeated vertex has no direction: the run ends at the incoming offset.
            PointAddScaled(v[i], VecRightNormal(dirIn), d, &out[i]);
            return i;
        }
        if (!VertexOffsetPoint(v[i], &dirIn, &dirOut, d, &out[i])) {
            PointAddScaled(v[i], VecRightNormal(dirIn), d, &out[i]);
            return i;
        }
        if ((std::fabs(out[i].x - out[i - 1].x) <= res && std::fabs(out[i].y - out[i - 1].y) <= res) ||
            VecDot(VecSub(out[i], out[i - 1]), dirOut) < 0) {
            return i;
        }
        dirIn = dirOut;
    }
    PointAddScaled(v[n - 1], VecRightNormal(dirIn), d, &out[n - 1]);
    return n;
}

// The list does not own the record, so whoever frees the list must free the records too.
CKNode* ParamIntervalAppend(CKList* list, CKParam start, CKParam end) {
    auto* r = static_cast<CKParamInterval*>(MemAlloc(sizeof(CKParamInterval)));
    if (!r) return nullptr;
    *r = CKParamInterval{start, end};
    CKNode* node = ListAppend(list, r);
    if (!node) MemFree(r);
    return node;
}

CKCurve* CurveSplineFromPoints(const CKPoint* points, int n, const double* knots) {
    if (n < 2) return nullptr;
    return CurveSplineFromPlainControlPoints(points, n, 2, knots);
}

}  // namespace velmora::kernel

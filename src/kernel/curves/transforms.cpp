/*
 * Builds, combines, inverts and fits 2-D affine transforms, and moves curves either in place or as
 * new copies. The in-place curve calls share one path: refuse a curve that cannot be served,
 * dispatch on its type to the per-type routines, then refresh the box. The copying calls duplicate
 * the curve, run the matching in-place call on the duplicate and free it if that fails.
 * Translation, rotation, scaling and mirroring hand their own parameters down instead of a matrix.
 * CurveTransform takes a general map and is the one in-place call that can replace the geometry by
 * a record of another type.
 */
#include "kernel/curves/transforms.h"

#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/forwarders.h"
#include "kernel/curves/geometry_records.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/pcurve_building.h"
#include "kernel/curves/spline_arrays.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/type_transforms.h"
#include "kernel/curves/vector_math.h"

#include <cmath>

namespace velmora::kernel {

// The new transform starts as the identity, so it can be applied or composed at once; null when
// the allocation fails. Release it with TransformFree.
CKTransform* TransformNew() {
    auto* t = static_cast<CKTransform*>(MemAlloc(sizeof(CKTransform)));
    return t ? TransformSetIdentity(t) : nullptr;
}

void TransformFree(CKTransform* t) { MemFree(t); }

CKTransform* TransformSetIdentity(CKTransform* t) {
    *t = CKTransform{1.0, 0.0, 0.0, 0.0, 1.0, 0.0};
    return t;
}

CKTransform* TransformCopy(const CKTransform* source, CKTransform* target) {
    *target = *source;
    return target;
}

void TransformApplyPoint(CKPoint p, const CKTransform* t, CKPoint* out) {
    *out = CKPoint{t->m00 * p.x + t->m01 * p.y + t->m02, t->m10 * p.x + t->m11 * p.y + t->m12};
}

// Leaves the translation out, because a vector is a difference of two points and the translation
// cancels in it.
void TransformApplyVector(CKPoint v, const CKTransform* t, CKPoint* out) {
    *out = CKPoint{t->m00 * v.x + t->m01 * v.y, t->m10 * v.x + t->m11 * v.y};
}

// The translation is multiplied by the weight because x and y are stored already weighted. Point
// (3, 0) with weight 2 is held as (6, 0, 2); a shift by 1 in x gives 6 + 1 * 2 = 8, and 8 / 2 = 4.
// The weight itself is unchanged.
void TransformApplyHomogeneous(const CKHomogPoint* p, const CKTransform* t, CKHomogPoint* out) {
    const CKHomogPoint q = *p;
    *out = CKHomogPoint{t->m00 * q.x + t->m01 * q.y + t->m02 * q.w,
                        t->m10 * q.x + t->m11 * q.y + t->m12 * q.w, q.w};
}

CKPoint TransformGetTranslation(const CKTransform* t) { return CKPoint{t->m02, t->m12}; }

double TransformDeterminant(const CKTransform* t) { return t->m00 * t->m11 - t->m01 * t->m10; }

// A zero determinant, which flattens the plane, counts as not preserving orientation.
bool TransformPreservesOrientation(const CKTransform* t) { return TransformDeterminant(t) > 0; }

// The columns of the linear part must have equal squared lengths and be perpendicular, both within
// the resolution times the sum of those squares. The determinant's sign plays no part, so mirrors
// pass as well. Doubling x alone gives a = 4 and b = 1, and the difference of 3 fails the test.
bool TransformIsConformal(const CKTransform* t) {
    const double a = t->m00 * t->m00 + t->m10 * t->m10;
    const double b = t->m01 * t->m01 + t->m11 * t->m11;
    const double c = (a + b) * Resolution();
    return std::fabs(a - b) <= c && std::fabs(t->m00 * t->m01 + t->m10 * t->m11) <= c;
}

CKTransform* TransformTranslation(CKPoint v, CKTransform* t) {
    *t = CKTransform{1.0, 0.0, v.x, 0.0, 1.0, v.y};
    return t;
}

CKTransform* TransformRotationAbout(CKPoint centre, double angle, CKTransform* t) {
    return TransformRotationAboutCosSin(centre, std::cos(angle), std::sin(angle), t);
}

// The translation is centre minus the rotated centre, which keeps the centre fixed. A quarter turn
// about (1, 0) has c = 0, s = 1 and translation (1, -1), so (2, 0) goes to (1, 1). c and s must
// belong to one angle (c * c + s * s = 1), otherwise the map also scales.
CKTransform* TransformRotationAboutCosSin(CKPoint centre, double c, double s, CKTransform* t) {
    *t = CKTransform{c, -s, centre.x - c * centre.x + s * centre.y,
                     s, c, centre.y - s * centre.x - c * centre.y};
    return t;
}

// The translation holds the centre still: with centre.x = 10 and sx = 3 it is -20, and 10 * 3 - 20
// = 10. Unequal factors give a map that is not conformal.
CKTransform* TransformScaleAbout(CKPoint centre, double sx, double sy, CKTransform* t) {
    *t = CKTransform{sx, 0.0, (1.0 - sx) * centre.x, 0.0, sy, (1.0 - sy) * centre.y};
    return t;
}

// Subtracts twice the component along n, measured from the line through point; n must have unit
// length. With point (5, 0) and n = (1, 0) this is x' = -x + 10, so 3 goes to 7.
CKTransform* TransformReflection(CKPoint point, CKPoint n, CKTransform* t) {
    const double pn = VecDot(point, n);
    *t = CKTransform{1.0 - 2.0 * n.x * n.x, -2.0 * n.x * n.y, 2.0 * pn * n.x,
                     -2.0 * n.x * n.y, 1.0 - 2.0 * n.y * n.y, 2.0 * pn * n.y};
    return t;
}

CKTransform* TransformMirrorLine(CKPoint a, CKPoint b, CKTransform* t) {
    CKPoint n;
    // The normal is the direction a to b turned a quarter to the right; its sign does not matter,
    // since n enters the reflection in pairs. Points too close together to give a direction return
    // null and leave t as it was.
    if (!VecNormalise(CKPoint{b.y - a.y, a.x - b.x}, &n)) return nullptr;
    return TransformReflection(a, n, t);
}

// Matrix product s * f, so f acts first: a shift by 1 followed by a scale of 2 gives m02 = 2 * 1 +
// 0 = 2. The entries are written one by one while f and s are still being read, so out must be
// neither of them; the three wrappers below go through a local result for that reason.
CKTransform* TransformComposeInto(const CKTransform* f, const CKTransform* s, CKTransform* out) {
    out->m00 = s->m00 * f->m00 + s->m01 * f->m10;
    out->m01 = s->m00 * f->m01 + s->m01 * f->m11;
    out->m02 = s->m00 * f->m02 + s->m01 * f->m12 + s->m02;
    out->m10 = s->m10 * f->m00 + s->m11 * f->m10;
    out->m11 = s->m10 * f->m01 + s->m11 * f->m11;
    out->m12 = s->m10 * f->m02 + s->m11 * f->m12 + s->m12;
    return out;
}

CKTransform* TransformComposeIntoFirst(CKTransform* first, const CKTransform* second) {
    CKTransform r;
    TransformComposeInto(first, second, &r);
    *first = r;
    return first;
}

CKTransform* TransformComposeIntoSecond(const CKTransform* first, CKTransform* second) {
    CKTransform r;
    TransformComposeInto(first, second, &r);
    *second = r;
    return second;
}

CKTransform* TransformCompose(const CKTransform* first, const CKTransform* second, CKTransform* out) {
    CKTransform r;
    TransformComposeInto(first, second, &r);
    *out = r;
    return out;
}

CKTransform* TransformInvert(const CKTransform* t, CKTransform* out) {
    const double det = TransformDeterminant(t);
    // The limit is absolute, not relative to the entries. At a resolution of 1e-8 a uniform scale
    // of 1e-5 has determinant 1e-10 and is refused.
    if (std::fabs(det) <= Resolution()) return nullptr;
    const CKTransform s = *t;
    out->m00 = s.m11 / det;
    out->m01 = -s.m01 / det;
    out->m10 = -s.m10 / det;
    out->m11 = s.m00 / det;
    // Uses the inverse linear part just written, together with the saved translation. For x' = 2x
    // + 6 this gives x = 0.5x' - 3.
    out->m02 = -(out->m00 * s.m02 + out->m01 * s.m12);
    out->m12 = -(out->m10 * s.m02 + out->m11 * s.m12);
    return out;
}

// Maps a point to its coordinates in the frame at o with axes u and v, solving p = o + x'u + y'v.
// With o = (1, 0), u = (2, 0) and v = (0, 1), the point (5, 3) becomes (2, 3). The axes need be
// neither unit nor perpendicular, but null comes back when one is zero or they are parallel
// relative to their lengths.
CKTransform* TransformToFrame(CKPoint o, CKPoint u, CKPoint v, CKTransform* out) {
    if (VecIsZero(u) || VecIsZero(v)) return nullptr;
    const double det = u.x * v.y - u.y * v.x;
    if (std::fabs(det) <= Resolution() * VecManhattanLength(u) * VecManhattanLength(v)) return nullptr;
    *out = CKTransform{v.y / det, -v.x / det, (v.x * o.y - v.y * o.x) / det,
                       -u.y / det, u.x / det, (u.y * o.x - u.x * o.y) / det};
    return out;
}

// Least-squares affine map from source to target through the normal equations. Both output rows
// share the matrix m and differ only in the right-hand side. Collinear source points make that
// matrix singular, so at least three points off one line are needed.
bool TransformFitPoints(const CKPoint* source, const CKPoint* target, int n, int first,
                        CKTransform* out) {
    if (n <= 0) return false;
    double sxx = 0, sxy = 0, syy = 0, sx = 0, sy = 0;
    double sxX = 0, syX = 0, sX = 0, sxY = 0, syY = 0, sY = 0;
    for (int i = 0; i < n; ++i) {
        const CKPoint p = source[i];
        // Pairs the points cyclically from a starting offset: with n = 4 and first = 1, source 3
        // meets target 0. first must not be negative, or the index could be too.
        const CKPoint q = target[(first + i) % n];
        sxx += p.x * p.x;
        sxy += p.x * p.y;
        syy += p.y * p.y;
        sx += p.x;
        sy += p.y;
        sxX += p.x * q.x;
        syX += p.y * q.x;
        sX += q.x;
        sxY += p.x * q.y;
        syY += p.y * q.y;
        sY += q.y;
    }
    const double m[9] = {sxx, sxy, sx, sxy, syy, sy, sx, sy, static_cast<double>(n)};
    const double rx[3] = {sxX, syX, sX}, ry[3] = {sxY, syY, sY};
    double a[3], b[3];
    if (!Solve3x3Cramer(m, rx, a) || !Solve3x3Cramer(m, ry, b)) return false;
    *out = CKTransform{a[0], a[1], a[2], b[0], b[1], b[2]};
    return true;
}

// ---- curves ----

namespace {
// These casts check nothing; the caller must have chosen the one that matches curve->type.
CKLine* LineOf(CKCurve* c) { return static_cast<CKLine*>(c->geometry); }
CKArc* ArcOf(CKCurve* c) { return static_cast<CKArc*>(c->geometry); }
CKPcurve* PcurveOf(CKCurve* c) { return static_cast<CKPcurve*>(c->geometry); }
CKSpline* SplineOf(CKCurve* c) { return static_cast<CKSpline*>(c->geometry); }

// Keeps corners out of the switches below, whose default branch treats every remaining type as a
// spline.
bool Served(const CKCurve* curve) {
    return curve && curve->geometry && curve->type != kCurveCorner;
}

// Must follow the change of geometry, since the box is computed from it.
CKCurve* Done(CKCurve* curve) {
    CurveUpdateBox(curve);
    return curve;
}

bool PcurveHasArcs(const CKPcurve* p) {
    const int n = PcurveRecordVertexCount(p);
    // The last vertex is left out, as n vertices bound n - 1 segments. A bulge within the
    // resolution counts as straight.
    for (int i = 0; i + 1 < n; ++i) {
        double b = 0.0;
        if (PcurveRecordVertexData(p, i, nullptr, nullptr, &b) && std::fabs(b) > Resolution()) return true;
    }
    return false;
}
}  // namespace

CKCurve* CurveTranslate(CKCurve* curve, CKPoint v) {
    if (!Served(curve)) return nullptr;
    switch (curve->type) {
    case kCurveLine: LineTranslate(LineOf(curve), v, LineOf(curve)); break;
    case kCurveArc: ArcTranslate(ArcOf(curve), v, ArcOf(curve)); break;
    case kCurvePcurve: PcurveTranslate(PcurveOf(curve), v); break;
    default: SplineRecordTranslate(SplineOf(curve), v); break;
    }
    return Done(curve);
}

CKCurve* CurveRotate(CKCurve* curve, CKPoint centre, double angle) {
    return CurveRotateCosSin(curve, centre, std::cos(angle), std::sin(angle));
}

CKCurve* CurveRotateCosSin(CKCurve* curve, CKPoint centre, double c, double s) {
    if (!Served(curve)) return nullptr;
    switch (curve->type) {
    case kCurveLine: LineRotate(LineOf(curve), centre, c, s, LineOf(curve)); break;
    case kCurveArc: ArcRotate(ArcOf(curve), centre, c, s, ArcOf(curve)); break;
    case kCurvePcurve: PcurveRotate(PcurveOf(curve), centre, c, s); break;
    default: SplineRecordRotate(SplineOf(curve), centre, c, s); break;
    }
    return Done(curve);
}

CKCurve* CurveScale(CKCurve* curve, CKPoint centre, double s) {
    if (!Served(curve)) return nullptr;
    // Line, arc and spline routines take the translation (1 - s) * centre, whereas the pcurve
    // routine takes the centre itself. For s = 2 about (10, 0) t is (-10, 0).
    const CKPoint t{(1.0 - s) * centre.x, (1.0 - s) * centre.y};
    switch (curve->type) {
    case kCurveLine: LineScale(LineOf(curve), s, t, LineOf(curve)); break;
    case kCurveArc: ArcScale(ArcOf(curve), s, t, ArcOf(curve)); break;
    case kCurvePcurve: PcurveScale(PcurveOf(curve), centre, s); break;
    default: SplineRecordScaleAbout(SplineOf(curve), t, s); break;
    }
    return Done(curve);
}

CKCurve* CurveMirror(CKCurve* curve, CKPoint a, CKPoint b) {
    CKPoint n;
    if (!VecNormalise(CKPoint{b.y - a.y, a.x - b.x}, &n)) return nullptr;
    return CurveMirrorNormal(curve, a, n);
}

// n must be a unit vector; CurveMirror normalises before calling, direct callers have to do it
// themselves.
CKCurve* CurveMirrorNormal(CKCurve* curve, CKPoint point, CKPoint n) {
    if (!Served(curve)) return nullptr;
    switch (curve->type) {
    case kCurveLine: LineMirror(LineOf(curve), point, n, LineOf(curve)); break;
    case kCurveArc: ArcMirror(ArcOf(curve), point, n, ArcOf(curve)); break;
    case kCurvePcurve: PcurveMirror(PcurveOf(curve), point, n); break;
    default: SplineRecordMirror(SplineOf(curve), point, n); break;
    }
    return Done(curve);
}

CKCurve* CurveTransform(CKCurve* curve, const CKTransform* t) {
    if (!Served(curve)) return nullptr;
    switch (curve->type) {
    case kCurveLine:
        LineTransform(LineOf(curve), t, LineOf(curve));
        break;
    case kCurvePcurve:
        // Bulges describe circular arcs only: a pcurve with arcs needs a conformal map (its
        // image under any other is taken through CurveCopyTransformed as a spline).
        if (!TransformIsConformal(t) && PcurveHasArcs(PcurveOf(curve))) return nullptr;
        PcurveTransform(PcurveOf(curve), t);
        break;
    case kCurveArc: {
        if (TransformIsConformal(t)) {
            ArcTransform(ArcOf(curve), t, ArcOf(curve));
            break;
        }
        const bool full = curve->end.value > 1.0 + Resolution();
        // The arc is converted and the spline transformed before the arc record is freed, so a
        // failure in either step leaves the curve as it was.
        CKSpline* spline = ArcRecordToSpline(ArcOf(curve), full);
        if (!spline) return nullptr;
        if (!SplineRecordTransform(spline, t)) {
            SplineRecordFree(spline);
            return nullptr;
        }
        ArcRecordFree(ArcOf(curve));
        curve->geometry = spline;
        curve->type = kCurveEllipse;
        // The arc's indices do not fit the new spline, so both ends of the range get new ones.
        curve->start.index = 2;
        curve->end.index = spline->count - 1;
        SplineRecordParamIndex(spline, &curve->start);
        break;
    }
    default:
        if (!SplineRecordTransform(SplineOf(curve), t)) return nullptr;
        break;
    }
    return Done(curve);
}

namespace {
// The caller owns the returned copy. op returns null on failure, and the copy is then freed here.
template <typename Op>
CKCurve* CopyThen(const CKCurve* curve, Op op) {
    CKCurve* copy = CurveCopy(curve);
    if (!copy) return nullptr;
    if (!op(copy)) {
        CurveFree(copy);
        return nullptr;
    }
    return copy;
}
}  // namespace

CKCurve* CurveCopyTranslated(const CKCurve* curve, CKPoint v) {
    return CopyThen(curve, [&](CKCurve* c) { return CurveTranslate(c, v); });
}

CKCurve* CurveCopyRotated(const CKCurve* curve, CKPoint centre, double angle) {
    return CopyThen(curve, [&](CKCurve* c) { return CurveRotate(c, centre, angle); });
}

CKCurve* CurveCopyRotatedCosSin(const CKCurve* curve, CKPoint centre, double cs, double sn) {
    return CopyThen(curve, [&](CKCurve* c) { return CurveRotateCosSin(c, centre, cs, sn); });
}

CKCurve* CurveCopyScaled(const CKCurve* curve, CKPoint centre, double s) {
    return CopyThen(curve, [&](CKCurve* c) { return CurveScale(c, centre, s); });
}

CKCurve* CurveCopyMirrored(const CKCurve* curve, CKPoint a, CKPoint b) {
    return CopyThen(curve, [&](CKCurve* c) { return CurveMirror(c, a, b); });
}

CKCurve* CurveCopyMirroredNormal(const CKCurve* curve, CKPoint point, CKPoint n) {
    return CopyThen(curve, [&](CKCurve* c) { return CurveMirrorNormal(c, point, n); });
}

CKCurve* CurveCopyTransformed(const CKCurve* curve, const CKTransform* t) {
    CKCurve* copy = CopyThen(curve, [&](CKCurve* c) { return CurveTransform(c, t); });
    // A failed arc or pcurve gets a second try as a spline, which covers a pcurve with arcs under,
    // say, a stretch in x alone. The result's type can therefore differ from the source's. The
    // null test must come before the type is read.
    if (copy || !curve || (curve->type != kCurveArc && curve->type != kCurvePcurve)) return copy;
    CKCurve* spline = CurveToSpline(curve);
    if (!spline) return nullptr;
    if (!CurveTransform(spline, t)) {
        CurveFree(spline);
        return nullptr;
    }
    return spline;
}

}  // namespace velmora::kernel

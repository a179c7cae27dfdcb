/*
 * Turns one kernel curve into one DXF entity, with the file used only to pick the entity templates
 * of its version; no output is produced here. Lines and arcs fill a single record, while pcurves
 * and splines become a POLYLINE that owns its VERTEX children. An ellipse is first approximated by
 * a temporary pcurve and then takes the pcurve path. A builder that fails part-way frees what it
 * has made and returns null, so the caller gets a complete entity or nothing.
 */
#include "kernel/dxf/dxf_curves.h"

#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/ellipse_axes.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/forwarders.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/splines/span_evaluation.h"

#include <cmath>

namespace velmora::kernel {

namespace {

// Radians in one degree: kernel angles are divided by it to give the degrees DXF expects.
constexpr double kDegree = 0.0174532925199433;

// The z groups 30 and 31 are not set and keep the zero that DxfEntityNew gives them.
CKDxfEntity* Line(CKDxfFile* file, CKPoint a, CKPoint b) {
    CKDxfEntity* e = DxfEntityNew(file, kDxfLine);
    if (!e) return nullptr;
    DxfEntitySetReal(e, 10, a.x);
    DxfEntitySetReal(e, 20, a.y);
    DxfEntitySetReal(e, 11, b.x);
    DxfEntitySetReal(e, 21, b.y);
    return e;
}

// The polyline owns the vertex once it is added. When adding fails nobody else holds the vertex,
// so it is freed here; the polyline stays with the caller either way.
bool AddVertex(CKDxfFile* file, CKDxfEntity* poly, CKPoint p, double bulge, int flags) {
    CKDxfEntity* v = DxfEntityNew(file, kDxfVertex);
    if (!v) return false;
    DxfEntitySetReal(v, 10, p.x);
    DxfEntitySetReal(v, 20, p.y);
    DxfEntitySetReal(v, 42, bulge);
    DxfEntitySetInt(v, 70, flags);
    if (!DxfEntityAddChild(poly, v)) {
        DxfEntityFree(v);
        return false;
    }
    return true;
}

// The parameter of a pcurve counts vertices: with 5 vertices the whole curve runs from 0 to 4, and
// a range of 1.5 to 3 is trimmed out first. Trimming changes the curve, so it is done on a copy.
CKDxfEntity* FromPcurve(CKDxfFile* file, const CKCurve* curve) {
    const int n = CurvePcurveVertexCount(curve);
    if (n < 1) return nullptr;
    // A partial range is written as the piece it covers.
    const bool whole = std::fabs(curve->start.value) <= Resolution() &&
                       std::fabs(curve->end.value - (n - 1)) <= Resolution();
    CKCurve* piece = nullptr;
    if (!whole) {
        piece = CurveCopy(curve);
        if (!piece || !CurvePcurveTrim(piece, &curve->start, &curve->end)) {
            if (piece) CurveFree(piece);
            return nullptr;
        }
    }
    const CKCurve* c = piece ? piece : curve;
    const int m = CurvePcurveVertexCount(c);
    CKDxfEntity* e = DxfEntityNew(file, kDxfPolyline);
    bool ok = e != nullptr;
    CKPoint first{0, 0}, last{0, 0};
    // Vertex i is read as the start of segment i, which also gives the bulge. The last vertex
    // starts no segment, so it is read as the end of the one before, with the two point arguments
    // swapped, and its bulge stays 0.
    for (int i = 0; ok && i < m; ++i) {
        CKPoint p0, p1;
        double bulge = 0.0;
        if (i + 1 < m) {
            ok = CurvePcurveVertex(c, i, &p0, &p1, &bulge);
        } else {
            ok = CurvePcurveVertex(c, i - 1, &p1, &p0, nullptr);
        }
        if (i == 0) first = p0;
        last = p0;
        // The closing vertex repeats the first one: the closed flag stands for it.
        if (ok && !(i == m - 1 && m > 2 && PointsCoincide(first, last))) ok = AddVertex(file, e, p0, bulge, 0);
    }
    // A square stored as 5 vertices with equal ends gives 4 VERTEX records and flag 1. Two
    // coinciding vertices alone are not treated as closed.
    if (ok && m > 2 && PointsCoincide(first, last)) DxfEntitySetInt(e, 70, 1);
    if (piece) CurveFree(piece);
    if (!ok) {
        DxfEntityFree(e);
        return nullptr;
    }
    return e;
}

// Only orders 3 and 4 pass, because the POLYLINE curve type in group 75 is given here as 5 for
// quadratic or 6 for cubic.
CKDxfEntity* FromSpline(CKDxfFile* file, const CKCurve* curve) {
    const auto* s = static_cast<const CKSpline*>(curve->geometry);
    if (s->order != 3 && s->order != 4) return nullptr;
    double* control = SplineRecordSpanControlPoints(s);
    if (!control) return nullptr;
    CKDxfEntity* e = DxfEntityNew(file, kDxfPolyline);
    bool ok = e != nullptr;
    const int spans = s->count - s->order + 1;
    const bool closed = CurveIsClosed(curve);
    if (ok) {
        DxfEntitySetInt(e, 70, 4 | (closed ? 1 : 0));  // spline-fit
        DxfEntitySetInt(e, 75, s->order == 3 ? 5 : 6);
    }
    for (int i = 0; ok && i < spans; ++i) {
        // Control points come as triples (x*w, y*w, w). A weight near zero has no finite point, so
        // it fails the whole conversion.
        const double w = control[3 * i + 2];
        ok = std::fabs(w) > Resolution() && AddVertex(file, e, {control[3 * i] / w, control[3 * i + 1] / w}, 0.0, 16);
    }
    // The curve's range lies between knots order-1 and count: for order 4 and count 7 these are
    // knots 3 to 7, five fit vertices. A closed spline drops the last, which would repeat the
    // first.
    for (int i = s->order - 1; ok && i <= s->count; ++i) {
        if (closed && i == s->count) break;
        CKParam p{s->knots[i], i};
        CKPoint pt, tangent;
        ok = SplineEvalPointTangent(s->controlPoints, s->count, s->order, s->knots, s->offset, &p, &pt, &tangent) &&
             AddVertex(file, e, pt, 0.0, 8);
    }
    MemFree(control);
    if (!ok) {
        DxfEntityFree(e);
        return nullptr;
    }
    return e;
}

}  // namespace

CKDxfEntity* DxfEntityFromCurve(CKDxfFile* file, const CKCurve* curve) {
    if (!curve || !curve->geometry) return nullptr;
    switch (curve->type) {
    case kCurveLine: {
        CKPoint a, b;
        if (!CurveStartPoint(curve, &a) || !CurveEndPoint(curve, &b)) return nullptr;
        return Line(file, a, b);
    }
    case kCurveArc: {
        CKPoint centre;
        double r, start, sweep;
        int direction;
        if (!CurveArcData(curve, &centre, &r, &start, &sweep, &direction)) {
            // An arc without usable centre and radius data is written as the straight line between
            // its ends.
            CKPoint a, b;
            if (!CurveStartPoint(curve, &a) || !CurveEndPoint(curve, &b)) return nullptr;
            return Line(file, a, b);
        }
        const bool circle = std::fabs(sweep) > kTwoPi - Resolution();
        CKDxfEntity* e = DxfEntityNew(file, circle ? kDxfCircle : kDxfArc);
        if (!e) return nullptr;
        DxfEntitySetReal(e, 10, centre.x);
        DxfEntitySetReal(e, 20, centre.y);
        DxfEntitySetReal(e, 40, r);
        if (!circle) {
            // DXF arcs run counter-clockwise, so a clockwise one swaps its ends. Starting at 30
            // degrees with a clockwise sweep of 60 it gives -30 and 30, and the negative angle is
            // then raised to 330.
            const double a = std::fabs(sweep);
            double s0 = direction == 1 ? start : start - a;
            double s1 = direction == 1 ? start + a : start;
            s0 /= kDegree;
            s1 /= kDegree;
            if (s0 < 0) s0 += 360.0;
            if (s1 < 0) s1 += 360.0;
            DxfEntitySetReal(e, 50, s0);
            DxfEntitySetReal(e, 51, s1);
        }
        return e;
    }
    case kCurvePcurve: return FromPcurve(file, curve);
    case kCurveEllipse: {
        // Through its arc approximation by quadrants, as a polyline of bulges.
        CKPoint centre;
        double major, minor, angle;
        if (!CurveEllipseData(curve, &centre, &major, &minor, &angle)) return nullptr;
        const auto* s = static_cast<const CKSpline*>(curve->geometry);
        double a0 = EllipseRecordAngleAt(s, &curve->start), a1 = EllipseRecordAngleAt(s, &curve->end);
        // The ends of a closed ellipse fall on the same angle, so the full turn is set outright.
        // Otherwise the end must exceed the start: 5.5 to 0.8 radians becomes 5.5 to about 7.08.
        if (CurveIsClosed(curve)) {
            a0 = 0.0;
            a1 = kTwoPi;
        } else if (a1 <= a0) {
            a1 += kTwoPi;
        }
        CKCurve* pc = CurvePcurveFromEllipse(centre, major, minor, angle, a0, a1);
        if (!pc) return nullptr;
        CKDxfEntity* e = FromPcurve(file, pc);
        CurveFree(pc);
        return e;
    }
    case kCurveSpline:
    case kCurveBezier: return FromSpline(file, curve);
    default: return nullptr;
    }
}

}  // namespace velmora::kernel

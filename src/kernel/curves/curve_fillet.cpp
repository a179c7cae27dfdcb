/*
 * Finds the circle of radius r touching two curves by moving a contact parameter on each until
 * both settle. CurveFillet chooses the nearest pair of ends, takes starting parameters from the
 * tangent lines there and hands them through FilletSolve to FilletIterate. Each round places a
 * trial centre from the two current contacts, then NewtonStep moves the contacts towards the feet
 * of that centre. A Side keeps a parameter together with the point and derivatives taken at it, so
 * a changed parameter needs Evaluate before they are read again. Outputs are written only after
 * convergence.
 */
#include "kernel/curves/curve_fillet.h"

#include "kernel/curves/curve.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/forwarders.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"

#include <cmath>

namespace velmora::kernel {

namespace {

constexpr int kFilletIterations = 20;

// Point, first and second derivative of one side of the fillet.
struct Side {
    const CKCurve* curve;  // null for a fixed point
    CKParam param;
    CKPoint e[3];
};

bool Evaluate(Side& s) {
    if (!s.curve) return true;
    return CurveEvaluate(s.curve, &s.param, 2, s.e);
}

// Shifts by at most one span: on a closed range 0 to 2, 2.1 becomes 0.1. On an open curve the
// value passes unchanged and may leave the range.
double ParamWrapClosed(const CKCurve* c, double v) {
    if (!CurveIsClosed(c)) return v;
    const double span = c->end.value - c->start.value;
    if (v < c->start.value) return v + span;
    if (v > c->end.value) return v - span;
    return v;
}

// Distance from z to the curve's normal at the contact, measured along the tangent; zero means the
// contact is already a foot of z. A fixed point or a vanishing tangent has no say and gives 0.
double TangentDeviation(CKPoint z, const Side& s) {
    if (!s.curve) return 0.0;
    const double len = VecLength(s.e[1]);
    if (len <= 0.0) return 0.0;
    return std::fabs(VecDot(VecSub(z, s.e[0]), s.e[1]) / len);
}

double CandidateScore(CKPoint z, const Side& a, const Side& b) {
    const double mt = ModelTol();
    const double d1 = TangentDeviation(z, a), d2 = TangentDeviation(z, b);
    if (d1 <= mt && d2 <= mt) return 0.0;
    const double hi = d1 > d2 ? d1 : d2, lo = d1 > d2 ? d2 : d1;
    // The root of d1² + d2² with the larger factored out: 3 and 4 give 4 * sqrt(1 + 0.5625) = 5.
    // The early return ensures that hi is not zero here.
    return hi * std::sqrt(1.0 + (lo / hi) * (lo / hi));
}

// One Newton step of the foot of z on the side's curve; true when it has converged. The side
// is evaluated again at its new parameter.
bool NewtonStep(Side& s, CKPoint z, bool* failed) {
    if (!s.curve) return true;
    const CKPoint d = VecSub(s.e[0], z);
    // At a foot the vector from z is perpendicular to the tangent, so w is zero there, and den is
    // the derivative of w. With the point (0, 0), tangent (10, 0), no curvature and z = (1, 5), w
    // = -10 and den = 100 give a step of 0.1, which lands on (1, 0).
    const double w = VecDot(d, s.e[1]);
    const double den = VecLengthSquared(s.e[1]) + VecDot(d, s.e[2]);
    double step = den != 0.0 ? -w / den : 0.0;
    // The limit keeps a small den from throwing the parameter far along the curve.
    if (step > 0.2) step = 0.2;
    if (step < -0.2) step = -0.2;
    const double before = s.param.value;
    s.param.value = ParamWrapClosed(s.curve, before + step);
    const double scale = (std::fabs(d.x) + std::fabs(d.y)) * (std::fabs(s.e[1].x) + std::fabs(s.e[1].y));
    // Both the move and the angle must be small; dividing by scale makes the angle test
    // independent of the model's size. w belongs to the point before the step, and a step that
    // wraps over the seam counts as a large move, so either case can take another round.
    const bool converged = std::fabs(s.param.value - before) <= FineTol() &&
                           (scale <= 0.0 ? std::fabs(w) <= Resolution() : std::fabs(w) / scale <= Resolution());
    if (!Evaluate(s)) *failed = true;
    return converged;
}

bool AtStart(const CKCurve* c, double v) { return std::fabs(v - c->start.value) <= Resolution(); }
bool AtEnd(const CKCurve* c, double v) { return std::fabs(v - c->end.value) <= Resolution(); }

}  // namespace

bool FilletIterate(const CKCurve* c1, const CKParam* param1, bool free1, CKPoint fixedPoint1,
                   const CKCurve* c2, const CKParam* param2, bool free2, double r, CKPoint* point1,
                   CKParam* paramOut1, CKPoint* point2, CKParam* paramOut2, CKPoint* centre) {
    const double mt = ModelTol(), res = Resolution();
    if (r <= 0.0) return false;
    Side a{free1 ? c1 : nullptr, *param1, {fixedPoint1, {0, 0}, {0, 0}}};
    Side b{c2, *param2, {}};
    if (!Evaluate(a) || !Evaluate(b)) return false;
    if (free1 && free2 && std::fabs(a.e[0].x - b.e[0].x) <= mt && std::fabs(a.e[0].y - b.e[0].y) <= mt) {
        // Both start at a shared corner: step out along the tangents by the fillet's tangent length.
        const bool aEnd = AtEnd(c1, a.param.value), bEnd = AtEnd(c2, b.param.value);
        // The tangent-length formula holds only from a corner at an end of each curve; contacts
        // that coincide elsewhere are refused.
        if ((!aEnd && !AtStart(c1, a.param.value)) || (!bEnd && !AtStart(c2, b.param.value))) return false;
        const CKPoint t1 = aEnd ? VecNegate(a.e[1]) : a.e[1], t2 = bEnd ? VecNegate(b.e[1]) : b.e[1];
        const double l1 = VecLength(t1), l2 = VecLength(t2);
        if (l1 <= 0.0 || l2 <= 0.0) return false;
        const double c = VecDot(t1, t2) / (l1 * l2);
        if (std::fabs(1.0 - c) <= res) return false;
        // This is r / tan(half the angle between the tangents), both pointing away from the
        // corner: a right angle has c = 0 and gives r, 60 degrees has c = 0.5 and gives 1.732 r.
        // Dividing by the tangent's length below turns it into a parameter step. Tangents in the
        // same direction would divide by zero, hence the test above.
        const double len = r * std::sqrt((1.0 + c) / (1.0 - c));
        a.param.value += (aEnd ? -1.0 : 1.0) * len / l1;
        b.param.value += (bEnd ? -1.0 : 1.0) * len / l2;
        if (!Evaluate(a) || !Evaluate(b)) return false;
    }
    for (int iter = 0; iter < kFilletIterations; ++iter) {
        const CKPoint d = VecSub(b.e[0], a.e[0]);
        const CKPoint dn = VecScale(d, 1.0 / r);
        // Coinciding contacts give no chord to build a centre on, and the next line would divide
        // by zero.
        if (std::fabs(dn.x) <= res && std::fabs(dn.y) <= res) return false;
        // u is (r / chord)² - 1/4, and its root times the chord is the centre's distance from the
        // chord's mid-point. For r = 5 and a chord of 6, u = 0.4444, its root is 0.6667 and the
        // distance is 4.
        double u = 1.0 / VecLengthSquared(dn) - 0.25;
        CKPoint z;
        bool failed = false;
        bool done1, done2;
        if (std::fabs(u) <= res) {
            // Exactly a diameter apart: the centre is the mid-point.
            CKPoint m, z1, z2;
            PointMid(a.e[0], b.e[0], &m);
            const bool h1 = free1 && CircleCentreFromTangent(a.e[0], a.e[1], b.e[0], &z1);
            const bool h2 = CircleCentreFromTangent(b.e[0], b.e[1], a.e[0], &z2);
            CKPoint target = m;
            if (h1 && h2) PointMid(z1, z2, &target);
            else if (h1) target = z1;
            else if (h2) target = z2;
            NewtonStep(a, target, &failed);
            NewtonStep(b, target, &failed);
            if (failed) return false;
            z = m;
            done1 = done2 = true;
        } else {
            if (u > 0) {
                u = std::sqrt(u);
                CKPoint m;
                PointMid(a.e[0], b.e[0], &m);
                const CKPoint n{d.y, -d.x};
                CKPoint zp, zm;
                PointAddScaled(m, n, u, &zp);
                PointAddScaled(m, n, -u, &zm);
                // Both points lie at distance r from the two contacts; the one closer to both
                // normals is kept, and a tie goes to zm.
                z = CandidateScore(zp, a, b) < CandidateScore(zm, a, b) ? zp : zm;
            } else {
                // Farther apart than a diameter: the point at distance r from both tangent lines.
                if (!free1) return false;
                CKPoint e1, e2;
                if (!VecNormalise(a.e[1], &e1) || !VecNormalise(b.e[1], &e2)) return false;
                const double dot = VecDot(e1, e2), cr = VecCross(e1, e2);
                if (std::fabs(cr) <= res) return false;
                // The signs put the centre on the side of each tangent line that faces the other
                // contact. With contacts (0, 0) along x and (10, 10) along y and r = 2, s1 = s2 =
                // 2 and v = 8, so z is (8, 2), at distance 2 from both lines.
                const double o1 = e1.y * d.x - e1.x * d.y, o2 = e2.y * d.x - e2.x * d.y;
                const double s1 = o1 > 0 ? -r : r, s2 = o2 > 0 ? r : -r;
                const double v = (s1 * dot + o2 - s2) / cr;
                PointAddTwoScaled(a.e[0], e1, v, CKPoint{-e1.y, e1.x}, s1, &z);
            }
            done1 = NewtonStep(a, z, &failed);
            done2 = free2 ? NewtonStep(b, z, &failed) : true;
            if (failed) return false;
        }
        // Both sides must settle in the same round, because a move of either one shifts the next
        // centre.
        if (done1 && done2) {
            if (point1) *point1 = a.e[0];
            if (point2) *point2 = b.e[0];
            if (paramOut1) *paramOut1 = a.param;
            if (paramOut2) *paramOut2 = b.param;
            if (centre) *centre = z;
            return true;
        }
    }
    return false;
}

bool FilletSolve(const CKCurve* c1, const CKParam* param1, const CKCurve* c2, const CKParam* param2,
                 double r, CKPoint* point1, CKPoint* point2, CKPoint* centre, CKParam* out1,
                 CKParam* out2) {
    return FilletIterate(c1, param1, true, CKPoint{0, 0}, c2, param2, true, r, point1, out1, point2, out2, centre);
}

bool CurveFillet(const CKCurve* c1, const CKCurve* c2, double r, CKParam* param1, CKParam* param2,
                 CKPoint* point1, CKPoint* point2, CKPoint* centre) {
    CKPoint s1, e1, s2, e2;
    if (!CurveStartPoint(c1, &s1) || !CurveEndPoint(c1, &e1) || !CurveStartPoint(c2, &s2) ||
        !CurveEndPoint(c2, &e2)) {
        return false;
    }
    // (c1 end, c2 end) in the order (start, start), (end, start), (start, end), (end, end).
    const bool ends1[4] = {false, true, false, true}, ends2[4] = {false, false, true, true};
    int best = 0;
    double bestD = 0.0;
    for (int i = 0; i < 4; ++i) {
        const double dd = PointDistanceSquared(ends1[i] ? e1 : s1, ends2[i] ? e2 : s2);
        // The strict comparison keeps the earlier pair on a tie, so (start, start) wins when all
        // distances are equal.
        if (i == 0 || dd < bestD) {
            best = i;
            bestD = dd;
        }
    }
    const bool end1 = ends1[best], end2 = ends2[best];
    CKPoint t1, t2;
    if (!(end1 ? CurveEndTangent(c1, &t1) : CurveStartTangent(c1, &t1))) return false;
    if (!(end2 ? CurveEndTangent(c2, &t2) : CurveStartTangent(c2, &t2))) return false;
    // From here both tangents point from the chosen ends into their curves.
    if (end1) t1 = VecNegate(t1);
    if (end2) t2 = VecNegate(t2);
    CKParam p1 = end1 ? c1->end : c1->start, p2 = end2 ? c2->end : c2->start;
    const CKPoint m = VecSub(end2 ? e2 : s2, end1 ? e1 : s1);
    const double g = VecLength(t1), h = VecLength(t2), v = VecCross(t1, t2);
    // Parallel end tangents have no crossing to start from; a zero tangent also fails here, as
    // both sides of the test are then zero.
    if (std::fabs(v) <= Resolution() * g * h) return false;
    double bb = (g * h - VecDot(t1, t2)) * r;
    if (v < 0) bb = -bb;
    // Steps from the ends to where a circle of radius r touches both tangent lines. For a shared
    // corner, t1 = (10, 0), t2 = (0, 5) and r = 2: v = 50, bb = 100, d1 = 0.2 and d2 = 0.4, each a
    // length of 2.
    const double d1 = (VecCross(m, t2) + bb / g) / v, d2 = (VecCross(m, t1) + bb / h) / v;
    // The steps run into the curve, so at an end they lower the parameter.
    p1.value += end1 ? -d1 : d1;
    p2.value += end2 ? -d2 : d2;
    CKParam o1, o2;
    if (!FilletSolve(c1, &p1, c2, &p2, r, point1, point2, centre, &o1, &o2)) return false;
    if (param1) *param1 = o1;
    if (param2) *param2 = o2;
    return true;
}

}  // namespace velmora::kernel

/*
 * Finds curvature extrema of a Bezier span, and the flat points, bounds and best values of one
 * coordinate along it. The curvature functions build a Bernstein polynomial with the sign of the
 * curvature derivative, and its roots become records. The coordinate functions read bounds from
 * the control polygon, refine a guess by Newton steps and subdivide where that does not settle the
 * matter. Both record lists compare a new entry with the last one alone, so spans must be
 * processed in ascending parameter order, with the same sign variable passed along for curvature.
 */
#include "kernel/splines/span_extremes.h"

#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/spline_arrays.h"
#include "kernel/curves/tolerances.h"
#include "kernel/splines/bernstein.h"
#include "kernel/splines/bezier_numerics.h"

#include <cmath>
#include <cstdlib>

namespace velmora::kernel {

namespace {

// Scratch doubles freed with the object.
class Scratch {
public:
    // Asks for at least one double, so a null pointer means failure and not an empty request.
    // Callers must test ok() before using get().
    explicit Scratch(int n) : m_data(static_cast<double*>(MemAlloc(sizeof(double) * (n > 0 ? n : 1)))) {}
    ~Scratch() { MemFree(m_data); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    double* get() const { return m_data; }
    bool ok() const { return m_data != nullptr; }

private:
    double* m_data;
};

int SignOf(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Steps 1 to 5 shared by both curvature-extrema forms, on F of nf coefficients.
int ExtremaFromF(const double* control, int n, const double* f, int nf, double a, double b,
                 int span, int* sign, CKList* list) {
    CKList* roots = ListNew();
    if (!roots) return 0;
    int count = BernsteinRoots(f, nf, roots);
    if (count < 0) count = 0;
    // f[0] is the value at the start of the span. If its sign differs from the one left by the
    // previous span, curvature turns at the joint itself, where neither span need have a root.
    // This record goes in before the roots so that a root at the same place is dropped as a
    // duplicate. A sign of 0 skips the test.
    if ((*sign < 0 && f[0] > 0) || (*sign > 0 && !(f[0] > 0))) {
        count += CurvatureExtremumAdd(control, n, 0.0, a, b, span, list);
    }
    *sign = SignOf(f[nf - 1]);
    for (CKNode* node = ListHead(roots); node; node = node->next) {
        const auto* r = static_cast<const CKRoot*>(node->data);
        // Roots that add no record are taken off again, so the result counts new records and not
        // roots.
        if (!CurvatureExtremumAdd(control, n, r->t, a, b, span, list)) --count;
    }
    RootListFree(roots);
    return count;
}

double Value(const double* pairs, int i) { return pairs[2 * i] / pairs[2 * i + 1]; }

}  // namespace

bool BezierCurvatureAt(const double* control, int n, double t, double* out) {
    double h[9];
    BezierDerivatives(control, n, 3, t, 2, h);
    const double x = h[0], y = h[1], w = h[2];
    // (nx, ny) is N = P'w - Pw', which is w^2 times the velocity. In its derivative P''w - Pw''
    // the P'w' terms cancel, and curvature is w^2 (N x N') / |N|^3. A vanishing N has no
    // direction, so the call fails.
    const double nx = h[3] * w - x * h[5], ny = h[4] * w - y * h[5];
    const double m = std::hypot(nx, ny);
    if (m <= Resolution()) return false;
    if (out) *out = w * w * (nx * (h[7] * w - y * h[8]) - ny * (h[6] * w - x * h[8])) / (m * m * m);
    return true;
}

int BezierCurvatureExtremaPoly(const double* control, int n, double a, double b, int span,
                               int* sign, CKList* list) {
    // With three points the cross product is constant and the factor below would divide by 2n - 6
    // = 0.
    if (n < 4) return BezierCurvatureExtremaRational(control, n, a, b, span, sign, list);
    // Coefficient counts, one above the degree: n = 4 gives 5 for S = |D|^2, 3 for X = D x D' and
    // 6 for the result.
    const int ns = 2 * n - 3, nx = 2 * n - 5, nf = 4 * n - 10;
    Scratch work(2 * (n - 1) + ns + nx + (ns - 1) + (nx - 1) + 3 * nf);
    if (!work.ok()) return 0;
    double* d = work.get();
    double* s = d + 2 * (n - 1);
    double* x = s + ns;
    double* ds = x + nx;
    double* dx = ds + ns - 1;
    double* f = dx + nx - 1;
    double* g = f + nf;
    for (int i = 0; i + 1 < n; ++i) {
        d[2 * i] = control[3 * (i + 1)] - control[3 * i];
        d[2 * i + 1] = control[3 * (i + 1) + 1] - control[3 * i + 1];
    }
    if (!BezierDotProduct(d, n - 1, d, n - 1, s) || !BezierCrossDerivative(d, n - 1, x)) return 0;
    ArrayDifferences(s, ns, ds);
    ArrayDifferences(x, nx, dx);
    if (!BernsteinMultiply(s, ns, dx, nx - 1, f) || !BernsteinMultiply(ds, ns - 1, x, nx, g)) return 0;
    // Curvature is X / S^1.5, so its derivative has the sign of X'S - 1.5 X S'. The differences
    // lack their degrees, 2n - 6 for X and 2n - 4 for S. Dividing through by the first leaves this
    // factor, which is 1.5 * 4 / 2 = 3 for n = 4.
    const double factor = 1.5 * (2.0 * n - 4.0) / (2.0 * n - 6.0);
    for (int i = 0; i < nf; ++i) f[i] -= factor * g[i];
    return ExtremaFromF(control, n, f, nf, a, b, span, sign, list);
}

int BezierCurvatureExtremaRational(const double* control, int n, double a, double b, int span,
                                   int* sign, CKList* list) {
    if (n < 3) return 0;  // a straight span has no curvature extremum
    // The top terms cancel in the derivative numerator N and again in N x N', which lowers their
    // degrees. For n = 3 this gives 3, 5 and 3 coefficients, and 8 for the final polynomial.
    const int nd = 2 * n - 3, e = 4 * n - 7, fx = 4 * n - 9;
    const int nxw = fx + n - 1;          // X * w
    const int ng = (e - 1) + nxw - 1;    // dS * (X w)
    const int nh = (fx - 1) + n - 1;     // dX * w, also X * dw
    const int nf = nh + e - 1;           // H * S
    Scratch work(2 * nd + e + fx + (e - 1) + (fx - 1) + n + (n - 1) + nxw + ng + 2 * nh + 2 * nf);
    if (!work.ok()) return 0;
    double* nn = work.get();
    double* s = nn + 2 * nd;
    double* x = s + e;
    double* ds = x + fx;
    double* dx = ds + e - 1;
    double* w = dx + fx - 1;
    double* dw = w + n;
    double* xw = dw + n - 1;
    double* g = xw + nxw;
    double* h = g + ng;
    double* h2 = h + nh;
    double* f = h2 + nh;
    double* f2 = f + nf;
    if (!BezierDerivativeNumerator(control, n, nn)) return 0;
    if (!BezierDotProduct(nn, nd, nn, nd, s) || !BezierCrossDerivative(nn, nd, x)) return 0;
    for (int i = 0; i < n; ++i) w[i] = control[3 * i + 2];
    ArrayDifferences(s, e, ds);
    ArrayDifferences(x, fx, dx);
    ArrayDifferences(w, n, dw);
    if (!BernsteinMultiply(x, fx, w, n, xw) || !BernsteinMultiply(ds, e - 1, xw, nxw, g)) return 0;
    if (!BernsteinMultiply(dx, fx - 1, w, n, h) || !BernsteinMultiply(x, fx, dw, n - 1, h2)) return 0;
    // Here curvature is w^2 X / S^1.5. With one factor w divided out, its derivative has the sign
    // of (X'w + 2Xw')S - 1.5 X w S'. H is the bracket, with the degrees fx - 1 and n - 1 restored
    // to the plain differences.
    for (int i = 0; i < nh; ++i) h[i] = (fx - 1) * h[i] + 2.0 * (n - 1) * h2[i];
    if (!BernsteinMultiply(h, nh, s, e, f)) return 0;
    // G has as many coefficients as H S: both are of degree 9n - 20.
    for (int i = 0; i < nf; ++i) f[i] -= 1.5 * (e - 1) * g[i];
    (void)f2;
    return ExtremaFromF(control, n, f, nf, a, b, span, sign, list);
}

int BezierCurvatureExtremaUnit(const double* control, int n, CKList* list) {
    // Sign 0 means no previous span, so no joint record can arise, and the range 0 .. 1 makes the
    // recorded parameters local ones.
    int sign = 0;
    return BezierCurvatureExtremaRational(control, n, 0.0, 1.0, 0, &sign, list);
}

int CurvatureExtremumAdd(const double* control, int n, double u, double a, double b, int span,
                         CKList* list) {
    // The curvature is evaluated at the local u but stored with the spline parameter: u = 0.25 on
    // 2 .. 4 is recorded as 2.5.
    const double t = a + (b - a) * u;
    const auto* last = static_cast<const CKCurvatureRecord*>(ListLastData(list));
    if (last && std::fabs(t - last->param) <= Resolution()) return 0;
    double k;
    if (!BezierCurvatureAt(control, n, u, &k)) return 0;
    auto* r = static_cast<CKCurvatureRecord*>(MemAlloc(sizeof(CKCurvatureRecord)));
    if (!r) return 0;
    *r = CKCurvatureRecord{k, t, span};
    if (!ListAppend(list, r)) {
        MemFree(r);
        return 0;
    }
    return 1;
}

void ExtremumListAdd(CKList* list, double t, int span, double value, int sign) {
    auto* last = static_cast<CKExtreme*>(ListLastData(list));
    // Entries must arrive in ascending order, because one at or before the last parameter is not
    // stored. A flat entry arriving there still clears the last record's sense, since a point that
    // touches a flat stretch is no strict minimum or maximum.
    if (last && t <= last->param + Resolution()) {
        if (sign == 0) last->sense = 0;
        return;
    }
    auto* r = static_cast<CKExtreme*>(MemAlloc(sizeof(CKExtreme)));
    if (!r) return;
    *r = CKExtreme{t, span, value, sign};
    if (!ListAppend(list, r)) MemFree(r);
}

void BezierCoordExtremes(const double* p, int n, double a, double b, int span, CKList* list) {
    const double res = Resolution();
    int d = 0;
    // Finds which way the coordinate leaves its start value, from the first control point that
    // differs. Comparing cross products avoids dividing by a weight that may be zero.
    for (int i = 1; i < n && d == 0; ++i) {
        const double v = p[2 * i] * p[1] - p[0] * p[2 * i + 1];
        if (v > res) d = 1;
        else if (v < -res) d = -1;
    }
    double startValue = 0.0;
    if (p[1] > res) startValue = p[0] / p[1];
    else d *= 2;
    if (d == 0) {
        ExtremumListAdd(list, a, span, startValue, 0);
        ExtremumListAdd(list, b, span, startValue, 0);
        return;
    }
    // The start is flat when the first two control points share their coordinate. Values 2, 2, 5
    // with unit weights record the start with sense 1, but not the end, as 2 and 5 differ.
    if (std::fabs(p[2] * p[1] - p[0] * p[3]) <= res * p[1] * p[3]) {
        ExtremumListAdd(list, a, span, startValue, d);
    }
    BezierCoordExtremesIn(p, n, a, b, span, list);
    const int l = n - 1;
    int e = 0;
    for (int i = n - 2; i >= 0 && e == 0; --i) {
        const double v = p[2 * l] * p[2 * i + 1] - p[2 * i] * p[2 * l + 1];
        if (v > res) e = 1;
        else if (v < -res) e = -1;
    }
    double endValue = 0.0;
    if (p[2 * l + 1] > res) endValue = p[2 * l] / p[2 * l + 1];
    else e *= 2;
    const int k = n - 2;
    if (std::fabs(p[2 * k] * p[2 * l + 1] - p[2 * l] * p[2 * k + 1]) <= res * p[2 * l + 1] * p[2 * k + 1]) {
        ExtremumListAdd(list, b, span, endValue, e);
    }
}

namespace {
void ExtremesIn(const double* p, int n, double a, double b, int span, CKList* list, int depth) {
    double max, min;
    int imax, imin;
    if (!BezierCoordRange(p, 2, n, 1, 0, &max, &imax, &min, &imin)) return;
    if (b - a > ModelTol() && max - min > ModelTol() && depth < 40) {
        // Takes the extreme control point nearer the middle of the polygon, as one at an end gives
        // a poor first guess for an inner turning point.
        const bool useMin = std::abs(n - 1 - 2 * imin) < std::abs(n - 1 - 2 * imax);
        const int k = useMin ? imin : imax;
        double u = static_cast<double>(k) / (n - 1), value = 0.0;
        const bool found = BezierCoordCritical(p, n, u, &u, &value);
        // A split at 0 or 1 would return the same piece as one half, and the recursion would make
        // no progress.
        const bool interior = found && u > Resolution() && u < 1.0 - Resolution();
        if (!found) u = 0.5;
        else if (!interior) u = u <= Resolution() ? 0.5 : 0.5;  // an end: halve instead
        Scratch halves(2 * (2 * n - 1));
        if (!halves.ok()) return;
        BezierSubdivide(p, n, 2, u, halves.get());
        const double t = a + (b - a) * u;
        // Left half, split point, right half: this order keeps the list ascending, as
        // ExtremumListAdd requires.
        ExtremesIn(halves.get(), n, a, t, span, list, depth + 1);
        if (interior) ExtremumListAdd(list, t, span, value, useMin ? -1 : 1);
        ExtremesIn(halves.get() + 2 * (n - 1), n, t, b, span, list, depth + 1);
        return;
    }
    // The piece still turns back but cannot usefully be split further, so it is recorded as a flat
    // stretch.
    const double v = p[0] / p[1];
    ExtremumListAdd(list, a, span, v, 0);
    ExtremumListAdd(list, b, span, v, 0);
}
}  // namespace

void BezierCoordExtremesIn(const double* p, int n, double a, double b, int span, CKList* list) {
    ExtremesIn(p, n, a, b, span, list, 0);
}

bool BezierCoordRange(const double* v, int stride, int n, int wp, int cp, double* max, int* imax,
                      double* min, int* imin) {
    const double res = Resolution(), mt = ModelTol();
    auto w = [&](int i) { return v[i * stride + wp]; };
    auto c = [&](int i) { return v[i * stride + cp] / w(i); };
    if (n < 2 || !(w(0) > res) || !(w(1) > res)) return false;
    *max = *min = c(0);
    *imax = *imin = 0;
    int dir = 0;
    bool reversal = false;
    double prev = c(1);
    if (prev > *max + mt) {
        *max = prev;
        *imax = 1;
        dir = 1;
    } else if (prev < *min - mt) {
        *min = prev;
        *imin = 1;
        dir = -1;
    }
    for (int i = 2; i <= n - 2; ++i) {
        if (w(i) < res) return false;
        const double x = c(i);
        if ((dir == -1 && x > prev + mt) || (dir == 1 && x < prev - mt)) reversal = true;
        if (x > *max) {
            *max = x;
            *imax = i;
            dir = 1;
        } else if (x < *min) {
            *min = x;
            *imin = i;
            dir = -1;
        }
        prev = x;
    }
    if (n >= 3) {
        const int l = n - 1;
        if (w(l) < res) return false;
        const double x = c(l);
        // Values 0, 3, 1 turn back and return true. For 0, 3, 3 the result is false and the
        // maximum moves to index 2, because ties within the model tolerance go to the last point,
        // where the curve really attains the value.
        if ((dir == -1 && x > prev + mt) || (dir == 1 && x < prev - mt)) reversal = true;
        if (!(x < *max - mt)) {
            *max = x;
            *imax = l;
        } else if (!(x > *min + mt)) {
            *min = x;
            *imin = l;
        }
    }
    // A polygon that turns back inside may hide a local extreme even when it runs from its minimum
    // to its maximum (a second distance minimum beside the first one, say): it is searched.
    return reversal;
}

// With positive weights the curve stays inside the range of its control points, so the result is
// an upper bound. It is attained when the index is 0 or n - 1, and for that reason a tie with the
// last point goes to the last point.
bool BezierCoordMax(const double* p, int n, double* value, int* index) {
    if (!(p[1] >= Resolution())) return false;
    double best = Value(p, 0);
    int at = 0;
    for (int i = 1; i < n; ++i) {
        if (!(p[2 * i + 1] >= Resolution())) return false;
        const double v = Value(p, i);
        if (v > best || (i == n - 1 && v == best)) {
            best = v;
            at = i;
        }
    }
    *value = best;
    *index = at;
    return true;
}

bool BezierCoordMin(const double* p, int n, double* value, int* index) {
    if (!(p[1] >= Resolution())) return false;
    double best = Value(p, 0);
    int at = 0;
    for (int i = 1; i < n; ++i) {
        if (!(p[2 * i + 1] >= Resolution())) return false;
        const double v = Value(p, i);
        if (v < best || (i == n - 1 && v <= best)) {
            best = v;
            at = i;
        }
    }
    *value = best;
    *index = at;
    return true;
}

bool BezierCoordCritical(const double* p, int n, double start, double* u, double* value) {
    double x = start;
    for (int it = 0; it < 10; ++it) {
        double d[6];
        BezierDerivatives(p, n, 2, x, 2, d);
        // Newton on the numerator of the derivative, c'w - cw', whose own derivative is c''w -
        // cw''. For values 0, 1, 0 with unit weights a start at 0.2 gives 1.2 / -4 = -0.3 and
        // lands on 0.5 in one step.
        const double a = d[2] * d[1] - d[0] * d[3];
        const double b = d[4] * d[1] - d[0] * d[5];
        if (b == 0.0 || !std::isfinite(a / b)) {
            *u = x;
            return false;
        }
        const double step = a / b;
        x -= step;
        // Leaving the span counts as failure, but u is still set to the end that was crossed. The
        // value is written on success alone.
        if (x > 1.0) {
            *u = 1.0;
            return false;
        }
        if (x < 0.0) {
            *u = 0.0;
            return false;
        }
        if (std::fabs(step) <= FineTol()) {
            *u = x;
            if (value) {
                double q[2];
                BezierDerivatives(p, n, 2, x, 0, q);
                *value = q[0] / q[1];
            }
            return true;
        }
    }
    *u = x;
    return false;
}

bool BezierCoordGlobalExtreme(const double* p, int n, bool seekMax, double* u, double* value) {
    if (!(p[1] > Resolution()) || !(p[2 * n - 1] > Resolution())) return false;
    const double first = Value(p, 0), last = Value(p, n - 1);
    // The better end is the first candidate, so the search has to look only for inner points that
    // beat it.
    if ((first > last) == seekMax) {
        *u = 0.0;
        *value = first;
    } else {
        *u = 1.0;
        *value = last;
    }
    return BezierCoordBetterIn(p, n, p, seekMax, 0.0, 1.0, u, value);
}

namespace {
bool BetterIn(const double* piece, int n, const double* whole, bool seekMax, double a, double b,
              double* u, double* best, int depth) {
    double bound;
    int index;
    if (seekMax) {
        if (!BezierCoordMax(piece, n, &bound, &index)) return false;
        // The control polygon bounds the whole piece, so it is skipped when it cannot beat the
        // best value by more than the tolerance.
        if (bound <= *best + ModelTol()) return true;
    } else {
        if (!BezierCoordMin(piece, n, &bound, &index)) return false;
        if (bound >= *best - ModelTol()) return true;
    }
    if (depth >= 60 || b - a <= Resolution()) return true;
    const double step = (b - a) / (n - 1);
    // The guess is a parameter of the whole span, since Newton runs on the undivided curve. This
    // requires a and b to be parameters of that same curve.
    double r = a + index * step;
    double c, cv;
    if (BezierCoordCritical(whole, n, r, &c, &cv)) {
        // The converged critical point itself competes: the split below only narrows the search,
        // and without this the best value would settle no closer than the model tolerance.
        if (c >= a && c <= b && (seekMax ? cv > *best : cv < *best)) {
            *best = cv;
            *u = c;
        }
    } else {
        c = r;
    }
    r = c;
    // Keeps the split at least one control step from either end, so both halves shrink: on 0 .. 1
    // with n = 4, a critical point at 0.1 moves to 1/3.
    if (r < a + step) r = a + step;
    if (r > b - step) r = b - step;
    Scratch halves(2 * (2 * n - 1));
    if (!halves.ok()) return false;
    BezierSubdivide(piece, n, 2, (r - a) / (b - a), halves.get());
    // The halves share the point at index n - 1, which lies on the curve and so competes as a
    // candidate.
    const double v = Value(halves.get(), n - 1);
    if (seekMax ? v > *best : v < *best) {
        *best = v;
        *u = r;
    }
    const bool left = BetterIn(halves.get(), n, whole, seekMax, a, r, u, best, depth + 1);
    const bool right = BetterIn(halves.get() + 2 * (n - 1), n, whole, seekMax, r, b, u, best, depth + 1);
    return left && right;
}

bool BelowLevel(const double* p, int n, double level, double a, double b, double* u, double* value,
                int depth) {
    double min;
    int index;
    if (!BezierCoordMin(p, n, &min, &index) || min > level) return false;
    // An end control point lies on the curve, so a minimum there is a real hit. The search stops
    // at any point not above the level, which need not be the first or the lowest.
    if (index == 0) {
        *u = a;
        *value = Value(p, 0);
        return true;
    }
    if (index == n - 1) {
        *u = b;
        *value = Value(p, n - 1);
        return true;
    }
    if (depth >= 60) return false;
    double s = static_cast<double>(index) / (n - 1), v = 0.0;
    // Values 4, 0, 4 reach 2 at s = 0.5, which meets level 3. For level 1 the halves 4, 2, 2 and
    // 2, 2, 4 both stay above it, and the result is false.
    if (BezierCoordCritical(p, n, s, &s, &v) && v <= level) {
        *u = a + (b - a) * s;
        *value = v;
        return true;
    }
    // Newton may have stopped at an end. The control point's own position is strictly inside here,
    // so both halves are real pieces.
    if (!(s > 0.0 && s < 1.0)) s = static_cast<double>(index) / (n - 1);
    Scratch halves(2 * (2 * n - 1));
    if (!halves.ok()) return false;
    BezierSubdivide(p, n, 2, s, halves.get());
    const double m = a + (b - a) * s;
    // The right half is searched only if the left one has no hit.
    return BelowLevel(halves.get(), n, level, a, m, u, value, depth + 1) ||
           BelowLevel(halves.get() + 2 * (n - 1), n, level, m, b, u, value, depth + 1);
}
}  // namespace

bool BezierCoordBetterIn(const double* piece, int n, const double* whole, bool seekMax, double a,
                         double b, double* u, double* best) {
    return BetterIn(piece, n, whole, seekMax, a, b, u, best, 0);
}

bool BezierCoordBelowLevel(const double* piece, int n, double level, double a, double b, double* u,
                           double* value) {
    return BelowLevel(piece, n, level, a, b, u, value, 0);
}

}  // namespace velmora::kernel

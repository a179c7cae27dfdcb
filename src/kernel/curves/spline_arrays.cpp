/*
 * Brings spans of B-splines into clamped or Bezier form, evaluates their derivatives, moves
 * homogeneous control points and solves small linear systems. Knot insertion is the base:
 * KnotInsertStep adds one knot, the clamp helpers repeat it until an end of the span is clamped,
 * and Bezier conversion and sub-range extraction follow the same pattern. The tridiagonal solvers
 * stack in a similar way: the bordered one reduces to the cyclic one, which hands its two-variable
 * case to the plain one. Callers own the arrays passed in, and a solver reports a vanishing pivot
 * by returning false.
 */
#include "kernel/curves/spline_arrays.h"

#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/tolerances.h"
#include "kernel/splines/bezier_numerics.h"

#include <cmath>
#include <cstring>

namespace velmora::kernel {

// Walks from the index p already carries, so a nearby hint costs few steps. Both range ends are
// accepted; outside them the result is false and the index stays. A value on an interior knot goes
// to the span that starts there, while the range end stays in span n - 1. With k = 4, n = 5 and
// knots 0 0 0 0 1 2 2 2 2, value 1 gives index 4 and so does value 2.
bool KnotSpanLocate(int n, int k, const double* knots, CKParam* p) {
    const double v = p->value;
    if (v < knots[k - 1] || v > knots[n]) return false;
    int i = p->index;
    // A stale hint is pulled into the valid spans first, so the walks below stay inside the knot
    // array.
    if (i < k - 1) i = k - 1;
    if (i > n - 1) i = n - 1;
    while (i < n - 1 && v >= knots[i + 1]) ++i;
    while (i >= k && v < knots[i]) --i;
    p->index = i;
    return true;
}

// One step of Boehm's knot insertion: k points go in and k + 1 come out, the outer two unchanged
// and each inner one a blend of two neighbours. out must not overlap points, whose entry i - 1 is
// read again after out[i - 1] is written. With k = 2, points 0 and 10, window 0 1 3 4 and t = 2,
// alpha is (2 - 1) / (3 - 1) = 0.5 and out is 0, 5, 10.
void KnotInsertStep(const double* points, int k, const double* knots, int d, double t, double* out) {
    std::memcpy(out, points, sizeof(double) * d);
    for (int i = 1; i < k; ++i) {
        const double den = knots[i + k - 1] - knots[i];
        // Coinciding knots give no ratio; alpha 0 then takes the previous point as it is.
        const double alpha = den != 0.0 ? (t - knots[i]) / den : 0.0;
        for (int c = 0; c < d; ++c) {
            out[i * d + c] = alpha * points[i * d + c] + (1.0 - alpha) * points[(i - 1) * d + c];
        }
    }
    std::memcpy(out + k * d, points + (k - 1) * d, sizeof(double) * d);
}

namespace {
// Sizes the stack buffers for knot windows and points, which also assume at most three doubles per
// point; callers of the span routines must stay within both.
constexpr int kMaxOrder = 32;

// Clamps the start of the span whose k points and 2k-knot window are given, in place.
void ClampStart(double* points, int k, double* window, int d) {
    const double a = window[k - 1];
    // window[k - 1] itself counts, so at most k - 2 insertions follow. For k = 4 and window 0 1 2
    // 3 4 5 6 7, a is 3 and two insertions turn the window into 2 3 3 3 4 5 6 7.
    int have = 0;
    for (int j = 1; j < k; ++j) {
        if (std::fabs(window[j] - a) <= Resolution()) ++have;
    }
    double work[(kMaxOrder + 1) * 3];
    for (int step = have; step < k - 1; ++step) {
        KnotInsertStep(points, k, window, d, a, work);
        // After an insertion at the span start the first point shapes only what lies before it, so
        // the last k of the k + 1 points are kept and the lower knots shift left.
        std::memcpy(points, work + d, sizeof(double) * k * d);
        for (int j = 0; j < k - 1; ++j) window[j] = window[j + 1];
        window[k - 1] = a;
    }
}

// Clamps the end of the span, in place.
void ClampEnd(double* points, int k, double* window, int d) {
    const double b = window[k];
    int have = 0;
    for (int j = k; j <= 2 * k - 2; ++j) {
        if (std::fabs(window[j] - b) <= Resolution()) ++have;
    }
    double work[(kMaxOrder + 1) * 3];
    for (int step = have; step < k - 1; ++step) {
        KnotInsertStep(points, k, window, d, b, work);
        std::memcpy(points, work, sizeof(double) * k * d);
        // Mirror of the start clamp: the first k points stay and the upper knots shift right,
        // running downwards so that no knot is overwritten before it is copied.
        for (int j = 2 * k - 1; j > k; --j) window[j] = window[j - 1];
        window[k] = b;
    }
}
}  // namespace

// Works on a private copy of the 2k knots, so the caller's window is left as it was; out may be
// points itself.
void SpanClampStart(const double* points, int k, const double* knots, int d, double* out) {
    double window[2 * kMaxOrder];
    std::memcpy(window, knots, sizeof(double) * 2 * k);
    if (out != points) std::memmove(out, points, sizeof(double) * k * d);
    ClampStart(out, k, window, d);
}

void SpanClampEnd(const double* points, int k, const double* knots, int d, double* out) {
    double window[2 * kMaxOrder];
    std::memcpy(window, knots, sizeof(double) * 2 * k);
    if (out != points) std::memmove(out, points, sizeof(double) * k * d);
    ClampEnd(out, k, window, d);
}

void SplineSpanToBezier(const double* points, int k, const double* knots, int d, double* out) {
    double window[2 * kMaxOrder];
    std::memcpy(window, knots, sizeof(double) * 2 * k);
    if (out != points) std::memmove(out, points, sizeof(double) * k * d);
    // Both clamps share one window: the end clamp must see the knots the start clamp inserted, or
    // its ratios would not fit the points it now blends. With k - 1 equal knots on either side,
    // the k points are the span's Bezier control points.
    ClampStart(out, k, window, d);
    ClampEnd(out, k, window, d);
}

bool SplineSpanDerivs(const double* points, int k, const double* knots, int d, double t, int m,
                      double* out) {
    if (k < 1 || k > kMaxOrder || d > 3) return false;
    const double a = knots[k - 1], b = knots[k];
    const double h = b - a;
    // A span no longer than the resolution has no usable local parameter, since h is a divisor
    // below.
    if (std::fabs(h) <= Resolution()) return false;
    double bezier[kMaxOrder * 3];
    SplineSpanToBezier(points, k, knots, d, bezier);
    // The span in Bezier form over the local parameter u = (t - a) / h; d^j/dt^j = h^-j d^j/du^j.
    BezierDerivatives(bezier, k, d, (t - a) / h, m, out);
    // Each order gains one more factor 1 / h: with h = 0.5 the first derivative is doubled and the
    // second multiplied by 4.
    double scale = 1.0;
    for (int j = 1; j <= m; ++j) {
        scale /= h;
        for (int c = 0; c < d; ++c) out[j * d + c] *= scale;
    }
    return true;
}

void DeBoorDerivTable(double* work, int k, const double* knots, int d, double t, int m) {
    const double res = Resolution();
    auto at = [&](int level, int j) { return work + (level * k + j) * d; };
    for (int i = 1; i < k; ++i) {
        for (int j = 0; j <= k - i - 1; ++j) {
            const double delta = knots[j + k] - knots[j + i];
            // Where the knots coincide the ratio is undefined and the two entries are averaged
            // instead.
            const double alpha = std::fabs(delta) > res ? (knots[j + k] - t) / delta : 0.5;
            const double* a = at(i - 1, j);
            const double* b = at(i - 1, j + 1);
            double* r = at(i, j);
            for (int c = 0; c < d; ++c) r[c] = alpha * a[c] + (1.0 - alpha) * b[c];
        }
    }
    // Pass j turns a level's entries into differences of order j in place; ascending l works
    // because entry l + 1 still holds its old value. The next pass starts one level lower, so the
    // result of order j is not touched again. For k = 4 and m = 2, pass 1 treats levels 2 and 1,
    // pass 2 only level 1.
    for (int j = 1; j <= m; ++j) {
        for (int level = k - j - 1; level >= k - m - 1; --level) {
            for (int l = 0; l <= k - level - j - 1; ++l) {
                const double delta = knots[l + k] - knots[l + level + j];
                const double u = std::fabs(delta) > res ? 1.0 / delta : 1.0;
                double* a = at(level, l);
                const double* b = at(level, l + 1);
                for (int c = 0; c < d; ++c) a[c] = u * (b[c] - a[c]);
            }
        }
    }
}

bool SplineSubRange(const double* points, int count, int order, const double* knots, int d,
                    const CKParam* start, const CKParam* end, double* outPoints, double* outKnots,
                    int* outCount) {
    const int k = order;
    if (k > kMaxOrder) return false;
    // The indices alone choose the spans, so start and end must already be located on these knots.
    const int i = start ? start->index : k - 1;
    int j = end ? end->index : count - 1;
    // An end on the lower knot of its span would add an empty piece, so it counts to the span
    // before. For order 4 and knots 0 0 0 0 1 2 3 3 3 3, start 0.5 in span 3 and end 2 in span 5
    // give j = 4, hence 5 points and 9 knots: 0.5 four times, 1, then 2 four times.
    if (end && j > i && std::fabs(knots[j] - end->value) <= Resolution()) --j;
    if (i < k - 1 || j > count - 1 || j < i) return false;
    const int m = j - i + k;
    const int first = i - k + 1;
    std::memcpy(outPoints, points + first * d, sizeof(double) * m * d);
    std::memcpy(outKnots, knots + first, sizeof(double) * (m + k));
    if (start) {
        const double t0 = start->value;
        // Insert t0 into the first span until the start is clamped.
        double window[2 * kMaxOrder];
        std::memcpy(window, outKnots, sizeof(double) * 2 * k);
        // Clamping at t0 inside the span: insert t0 (k - 1 - multiplicity) times.
        int have = 0;
        // Unlike in ClampStart, t0 may lie strictly inside the span; have is then 0 and k - 1
        // insertions follow.
        for (int q = 1; q < k; ++q) {
            if (std::fabs(window[q] - t0) <= Resolution()) ++have;
        }
        double work[(kMaxOrder + 1) * 3];
        for (int step = have; step < k - 1; ++step) {
            KnotInsertStep(outPoints, k, window, d, t0, work);
            std::memcpy(outPoints, work + d, sizeof(double) * k * d);
            for (int q = 0; q < k - 1; ++q) window[q] = window[q + 1];
            window[k - 1] = t0;
        }
        std::memcpy(outKnots, window, sizeof(double) * k);
        for (int q = 0; q < k; ++q) outKnots[q] = t0;
    }
    if (end) {
        const double t1 = end->value;
        // The end is clamped directly in the output arrays and after the start: when both lie in
        // one span (m = k), it must blend points and knots already clamped at t0.
        double* lastPoints = outPoints + (m - k) * d;
        double* window = outKnots + (m - k);
        int have = 0;
        for (int q = k; q <= 2 * k - 2; ++q) {
            if (std::fabs(window[q] - t1) <= Resolution()) ++have;
        }
        double work[(kMaxOrder + 1) * 3];
        for (int step = have; step < k - 1; ++step) {
            KnotInsertStep(lastPoints, k, window, d, t1, work);
            std::memcpy(lastPoints, work, sizeof(double) * k * d);
            for (int q = 2 * k - 1; q > k; --q) window[q] = window[q - 1];
            window[k] = t1;
        }
        for (int q = 0; q < k; ++q) outKnots[m + q] = t1;
    }
    if (outCount) *outCount = m;
    return true;
}

void SnapToKnot(const CKSpline* spline, double tolerance, double* param, int index) {
    // The lower knot is tested first and wins when both are within tolerance.
    if (std::fabs(*param - spline->knots[index]) <= tolerance) {
        *param = spline->knots[index];
    } else if (std::fabs(*param - spline->knots[index + 1]) <= tolerance) {
        *param = spline->knots[index + 1];
    }
}

void PointsToHomogeneous(const double* points2d, int n, double* out) {
    // Going from the last point down lets out be points2d itself: the three values written never
    // cover a pair still to be read.
    for (int i = n - 1; i >= 0; --i) {
        const double x = points2d[2 * i], y = points2d[2 * i + 1];
        out[3 * i] = x;
        out[3 * i + 1] = y;
        out[3 * i + 2] = 1.0;
    }
}

void HomogeneousTranslate(const double* points, int n, CKPoint p, double* out) {
    for (int i = 0; i < n; ++i) {
        const double w = points[3 * i + 2];
        // Moves p to the origin. Coordinates are stored times w, so the offset is scaled by w too.
        out[3 * i] = points[3 * i] - p.x * w;
        out[3 * i + 1] = points[3 * i + 1] - p.y * w;
        out[3 * i + 2] = w;
    }
}

void HomogeneousRotate(const double* points, int n, CKPoint p, double c, double s, double* out) {
    for (int i = 0; i < n; ++i) {
        const double w = points[3 * i + 2];
        // The offset from p is turned in weighted form. Point (2, 0) with w = 2 is stored as 4, 0,
        // 2; a quarter turn about (1, 0) has c = 0, s = 1, u = 2, v = 0 and stores 2, 2, 2, which
        // is the point (1, 1).
        const double u = points[3 * i] - p.x * w, v = points[3 * i + 1] - p.y * w;
        out[3 * i] = u * c - v * s + p.x * w;
        out[3 * i + 1] = u * s + v * c + p.y * w;
        out[3 * i + 2] = w;
    }
}

void HomogeneousMirror(const double* points, int n, CKPoint p, CKPoint normal, double* out) {
    for (int i = 0; i < n; ++i) {
        const CKHomogPoint h{points[3 * i], points[3 * i + 1], points[3 * i + 2]};
        CKHomogPoint r;
        HomogMirror(&h, p, normal, &r);
        out[3 * i] = r.x;
        out[3 * i + 1] = r.y;
        out[3 * i + 2] = r.w;
    }
}

void HomogeneousTransform(const double* points, int n, const CKTransform* t, double* out) {
    for (int i = 0; i < n; ++i) {
        const double x = points[3 * i], y = points[3 * i + 1], w = points[3 * i + 2];
        // The translation column is multiplied by w because x and y already carry it.
        out[3 * i] = t->m00 * x + t->m01 * y + t->m02 * w;
        out[3 * i + 1] = t->m10 * x + t->m11 * y + t->m12 * w;
        out[3 * i + 2] = w;
    }
}

void ArrayCopy(const double* a, int n, double* out) {
    if (out != a) std::memmove(out, a, sizeof(double) * n);
}
void ArrayZero(double* a, int n) {
    for (int i = 0; i < n; ++i) a[i] = 0.0;
}
void ArraySwap(double* a, double* b, int n) {
    for (int i = 0; i < n; ++i) {
        const double t = a[i];
        a[i] = b[i];
        b[i] = t;
    }
}
void ArrayAdd(const double* a, const double* b, int n, double* out) {
    for (int i = 0; i < n; ++i) out[i] = a[i] + b[i];
}
void ArrayScale(const double* a, double f, int n, double* out) {
    for (int i = 0; i < n; ++i) out[i] = f * a[i];
}
void ArrayAddScaled(const double* a, double f, const double* b, int n, double* out) {
    for (int i = 0; i < n; ++i) out[i] = a[i] + f * b[i];
}
void ArrayDifferences(const double* a, int n, double* out) {
    // Gives n - 1 values. Running from the top allows out = a + 1, where 1 4 9 becomes 1 3 5; with
    // out = a, a[i + 1] would already be overwritten when read.
    for (int i = n - 2; i >= 0; --i) out[i] = a[i + 1] - a[i];
}
// Compares component by component, not by point distance; a difference equal to the tolerance
// passes, and n = 0 gives true.
bool ArraysClose(const double* a, const double* b, int n, double tolerance) {
    for (int i = 0; i < n; ++i) {
        if (std::fabs(a[i] - b[i]) > tolerance) return false;
    }
    return true;
}
bool ArraysEqual(const double* a, const double* b, int n) { return ArraysClose(a, b, n, ModelTol()); }
double ArrayMaxAbs(const double* a, int n) {
    // A null array counts as magnitude 1, an empty one as 0.
    if (!a) return 1.0;
    double m = 0.0;
    for (int i = 0; i < n; ++i) m = std::fmax(m, std::fabs(a[i]));
    return m;
}

void BinomialTable(int n, double* out) {
    for (int i = 0; i < n; ++i) {
        double* row = out + i * n;
        for (int j = 0; j < n; ++j) row[j] = 0.0;
        row[0] = row[i] = 1.0;
        // Symmetry fills two entries at a time: in row 4, j = 1 sets entries 1 and 3 to 1 + 3 = 4,
        // and j = 2 sets entry 2 to 3 + 3 = 6. Rows 0 and 1 skip the loop, so no row before the
        // first is read.
        for (int j = 1; j <= i / 2; ++j) {
            const double* prev = out + (i - 1) * n;
            row[j] = row[i - j] = prev[j - 1] + prev[j];
        }
    }
}

// Elimination without row exchanges: p keeps the reciprocal pivots and g the negated upper
// factors, shared by all m columns. A pivot within the resolution gives false with out untouched,
// even if reordered rows could be solved.
bool TridiagSolve(const double* d, const double* a, const double* c, const double* rhs, int n,
                  int m, double* out) {
    if (n <= 0) return false;
    auto* p = static_cast<double*>(MemAlloc(sizeof(double) * 2 * n));
    if (!p) return false;
    double* g = p + n;
    bool ok = std::fabs(d[0]) > Resolution();
    if (ok) p[0] = 1.0 / d[0];
    for (int i = 1; ok && i < n; ++i) {
        g[i - 1] = -c[i - 1] * p[i - 1];
        const double h = d[i] + g[i - 1] * a[i - 1];
        if (std::fabs(h) <= Resolution()) ok = false; else p[i] = 1.0 / h;
    }
    if (ok) {
        for (int col = 0; col < m; ++col) out[col] = rhs[col] * p[0];
        for (int i = 1; i < n; ++i) {
            for (int col = 0; col < m; ++col) {
                out[i * m + col] = (rhs[i * m + col] - a[i - 1] * out[(i - 1) * m + col]) * p[i];
            }
        }
        for (int i = n - 2; i >= 0; --i) {
            for (int col = 0; col < m; ++col) out[i * m + col] += g[i] * out[(i + 1) * m + col];
        }
    }
    MemFree(p);
    return ok;
}

bool TridiagSolveCyclic(const double* d, const double* a, const double* c, const double* rhs, int n,
                        int m, double* out) {
    const double res = Resolution();
    if (n <= 0) return false;
    if (n == 1) {
        // With one variable both neighbours are x[0] itself, so the three coefficients add up.
        const double p = d[0] + a[0] + c[0];
        if (std::fabs(p) <= res) return false;
        for (int col = 0; col < m; ++col) out[col] = rhs[col] / p;
        return true;
    }
    if (n == 2) {
        const double dd[2] = {d[0], d[1]};
        // With two variables both neighbours are the same one, so the corner entries join the
        // ordinary off-diagonals. The general path needs n >= 3, or f[0] and f[n - 2] would be one
        // slot.
        const double aa[1] = {a[0] + a[1]};
        const double cc[1] = {c[0] + c[1]};
        return TridiagSolve(dd, aa, cc, rhs, 2, m, out);
    }
    // Rows 0 .. n-2: diagonal D, super-diagonal S, last column F; last row: G and D[n-1].
    auto* work = static_cast<double*>(MemAlloc(sizeof(double) * (4 * n + n * m)));
    if (!work) return false;
    double* dg = work;
    double* sp = work + n;
    double* f = work + 2 * n;
    double* g = work + 3 * n;
    double* r = work + 4 * n;
    for (int i = 0; i < n; ++i) {
        dg[i] = d[i];
        sp[i] = i <= n - 3 ? c[i] : 0.0;
        f[i] = 0.0;
        g[i] = 0.0;
    }
    f[0] = c[n - 1];
    f[n - 2] = c[n - 2];
    g[0] = a[n - 1];
    g[n - 2] = a[n - 2];
    std::memcpy(r, rhs, sizeof(double) * n * m);
    bool ok = true;
    for (int i = 0; ok && i <= n - 2; ++i) {
        if (std::fabs(dg[i]) <= res) {
            ok = false;
            break;
        }
        if (i <= n - 3) {
            // Clearing a[i] from the next row carries row 0's corner entry down the last column,
            // held in f; clearing g[i] from the last row moves fill into g[i + 1]. Two extra
            // vectors therefore hold all the fill.
            const double l = a[i] / dg[i];
            dg[i + 1] -= l * sp[i];
            f[i + 1] -= l * f[i];
            for (int col = 0; col < m; ++col) r[(i + 1) * m + col] -= l * r[i * m + col];
            const double q = g[i] / dg[i];
            g[i + 1] -= q * sp[i];
            dg[n - 1] -= q * f[i];
            for (int col = 0; col < m; ++col) r[(n - 1) * m + col] -= q * r[i * m + col];
        } else {
            const double q = g[i] / dg[i];
            dg[n - 1] -= q * f[i];
            for (int col = 0; col < m; ++col) r[(n - 1) * m + col] -= q * r[i * m + col];
        }
    }
    if (ok && std::fabs(dg[n - 1]) <= res) ok = false;
    if (ok) {
        for (int col = 0; col < m; ++col) {
            const double xl = r[(n - 1) * m + col] / dg[n - 1];
            out[(n - 1) * m + col] = xl;
            out[(n - 2) * m + col] = (r[(n - 2) * m + col] - f[n - 2] * xl) / dg[n - 2];
            for (int i = n - 3; i >= 0; --i) {
                out[i * m + col] =
                    (r[i * m + col] - sp[i] * out[(i + 1) * m + col] - f[i] * xl) / dg[i];
            }
        }
    }
    MemFree(work);
    return ok;
}

bool TridiagSolveBordered(const double* d, const double* a, const double* c, double first,
                          double last, const double* rhs, int n, int m, double* out) {
    // With three rows the extra entries would fall on the cyclic corners.
    if (n < 4) return false;
    const double res = Resolution();
    // The extra entries are cleared by dividing through these two coefficients, so neither may
    // vanish.
    if (std::fabs(c[1]) <= res || std::fabs(a[n - 3]) <= res) return false;
    auto* work = static_cast<double*>(MemAlloc(sizeof(double) * (3 * n + n * m)));
    if (!work) return false;
    double* dd = work;
    double* aa = work + n;
    double* cc = work + 2 * n;
    double* r = work + 3 * n;
    std::memcpy(dd, d, sizeof(double) * n);
    std::memcpy(aa, a, sizeof(double) * n);
    std::memcpy(cc, c, sizeof(double) * n);
    std::memcpy(r, rhs, sizeof(double) * n * m);
    // Row 0 minus f times row 1 clears column 2; row 1 reads a[0], d[1], c[1] in columns 0 .. 2.
    const double f = first / c[1];
    dd[0] -= f * a[0];
    cc[0] -= f * d[1];
    for (int col = 0; col < m; ++col) r[col] -= f * rhs[m + col];
    // Row n-1 minus g times row n-2 clears column n-3; row n-2 reads a[n-3], d[n-2], c[n-2].
    const double g = last / a[n - 3];
    aa[n - 2] -= g * d[n - 2];
    dd[n - 1] -= g * c[n - 2];
    for (int col = 0; col < m; ++col) r[(n - 1) * m + col] -= g * rhs[(n - 2) * m + col];
    const bool ok = TridiagSolveCyclic(dd, aa, cc, r, n, m, out);
    MemFree(work);
    return ok;
}

// Uses partial pivoting and applies each row step to out as well. matrix is overwritten, and after
// a false return out holds a partly reduced right side.
bool GaussJordanSolve(double* matrix, const double* rhs, int n, int m, double* out) {
    std::memmove(out, rhs, sizeof(double) * n * m);
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int row = col + 1; row < n; ++row) {
            if (std::fabs(matrix[row * n + col]) > std::fabs(matrix[pivot * n + col])) pivot = row;
        }
        if (std::fabs(matrix[pivot * n + col]) <= ModelTol()) return false;
        if (pivot != col) {
            ArraySwap(matrix + pivot * n, matrix + col * n, n);
            ArraySwap(out + pivot * m, out + col * m, m);
        }
        // Copied first because the loop also divides the pivot entry itself; f below is copied for
        // the same reason.
        const double p = matrix[col * n + col];
        for (int j = 0; j < n; ++j) matrix[col * n + j] /= p;
        for (int j = 0; j < m; ++j) out[col * m + j] /= p;
        for (int row = 0; row < n; ++row) {
            if (row == col) continue;
            const double f = matrix[row * n + col];
            if (f == 0.0) continue;
            for (int j = 0; j < n; ++j) matrix[row * n + j] -= f * matrix[col * n + j];
            for (int j = 0; j < m; ++j) out[row * m + j] -= f * out[col * m + j];
        }
    }
    return true;
}

void MatrixMultiply(const double* a, const double* b, int r, int n, int c, double* out) {
    for (int i = 0; i < r; ++i) {
        for (int j = 0; j < c; ++j) {
            double sum = 0.0;
            for (int k = 0; k < n; ++k) sum += a[i * n + k] * b[k * c + j];
            out[i * c + j] = sum;
        }
    }
}

namespace {
double Det3(const double* m) {
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
           m[2] * (m[3] * m[7] - m[4] * m[6]);
}
}  // namespace

// Unknown v is the determinant with column v replaced by rhs, over det. The test on det is
// absolute: scaling all entries by 0.1 shrinks det by 1000. out must not be rhs, which is read
// again for the next unknown.
bool Solve3x3Cramer(const double* matrix, const double* rhs, double* out) {
    const double det = Det3(matrix);
    if (std::fabs(det) <= ModelTol()) return false;
    for (int v = 0; v < 3; ++v) {
        double m[9];
        std::memcpy(m, matrix, sizeof(m));
        for (int row = 0; row < 3; ++row) m[row * 3 + v] = rhs[row];
        out[v] = Det3(m) / det;
    }
    return true;
}

}  // namespace velmora::kernel

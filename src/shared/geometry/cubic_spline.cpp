/*
 * Computes node tangents for a curve through given points and hands out its intervals for
 * sampling. Compute must run after x and y are filled and before Segment, which copies stored
 * results without checking the index. It derives chords and length ratios, sets up one tridiagonal
 * matrix and solves it once for x and once for y.
 */
#include "shared/geometry/cubic_spline.h"

#include <cmath>

namespace {

constexpr int kJacobiSweeps = 10;

// Ten Jacobi sweeps on the tridiagonal system (a, b, c) with right-hand side d; the solution
// replaces d.
void SolveJacobi(const std::vector<double>& a, const std::vector<double>& b,
                 const std::vector<double>& c, std::vector<double>& d)
{
    const size_t n = d.size();
    std::vector<double> t(n), next(n);
    // The starting guess ignores the neighbouring nodes.
    for (size_t i = 0; i < n; ++i)
        t[i] = d[i] / b[i];
    for (int sweep = 0; sweep < kJacobiSweeps; ++sweep) {
        next[0] = (d[0] - c[0] * t[1]) / b[0];
        for (size_t i = 1; i + 1 < n; ++i)
            next[i] = (d[i] - a[i] * t[i - 1] - c[i] * t[i + 1]) / b[i];
        next[n - 1] = (d[n - 1] - a[n - 1] * t[n - 2]) / b[n - 1];
        // A sweep reads the previous sweep's values alone, so it needs a second vector; updating
        // in place would change the result.
        t.swap(next);
    }
    d = t;
}

}  // namespace

CCubicSpline::CCubicSpline(int count)
    : n(count),
      x(count), y(count), dx(count), dy(count), tx(count), ty(count), ex(count), ey(count),
      r(count), a(count), b(count), c(count)
{
}

void CCubicSpline::Compute()
{
    // The code below uses index n - 2, and the solver reads t[1].
    if (n < 2)
        return;
    for (int i = 0; i + 1 < n; ++i) {
        dx[i] = x[i + 1] - x[i];
        dy[i] = y[i + 1] - y[i];
    }
    for (int i = 0; i + 2 < n; ++i) {
        const double li = std::sqrt(dx[i] * dx[i] + dy[i] * dy[i]);
        const double lj = std::sqrt(dx[i + 1] * dx[i + 1] + dy[i + 1] * dy[i + 1]);
        r[i] = li / lj;
    }
    // The last interval has no successor; 1 leaves its end tangent unscaled.
    r[n - 2] = 1.0;

    b[0] = 2.0;
    c[0] = r[0];
    for (int i = 1; i + 1 < n; ++i) {
        a[i] = 1.0;
        // With equal chords the ratios are 1 and the row becomes 1, 4, 1.
        b[i] = 2.0 * r[i - 1] * (r[i - 1] + 1.0);
        c[i] = r[i - 1] * r[i - 1] * r[i];
    }
    a[n - 1] = 1.0;
    b[n - 1] = 2.0 * r[n - 2];
    c[n - 1] = 0.0;

    tx[0] = 3.0 * dx[0];
    ty[0] = 3.0 * dy[0];
    for (int i = 1; i + 1 < n; ++i) {
        tx[i] = 3.0 * (r[i - 1] * r[i - 1] * dx[i] + dx[i - 1]);
        ty[i] = 3.0 * (r[i - 1] * r[i - 1] * dy[i] + dy[i - 1]);
    }
    tx[n - 1] = 3.0 * dx[n - 2];
    ty[n - 1] = 3.0 * dy[n - 2];

    // tx and ty enter as right-hand sides and come back as tangents.
    SolveJacobi(a, b, c, tx);
    SolveJacobi(a, b, c, ty);

    for (int i = 0; i + 1 < n; ++i) {
        // The tangent at node i+1 is in the next interval's parameter; the ratio converts it.
        // Lengths 2 and 4 give 0.5.
        ex[i] = tx[i + 1] * r[i];
        ey[i] = ty[i + 1] * r[i];
    }
}

CCubicSegment CCubicSpline::Segment(int j, int steps) const
{
    CCubicSegment s;
    s.dx = dx[j];
    s.dy = dy[j];
    s.tx = tx[j];
    s.ty = ty[j];
    s.ex = ex[j];
    s.ey = ey[j];
    s.steps = steps;
    return s;
}


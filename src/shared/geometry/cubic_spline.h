// Parametric cubic spline through a list of points, parametrised by interval (u = 0..1 from
// node i to node i+1), with chord-length-ratio tangent continuity and natural ends.
//
// The caller fills x and y (n points, n >= 2, no two consecutive points equal: remove repeats
// first), calls Compute, then samples each interval through a CCubicSegment. The tangent system
// is solved with exactly ten Jacobi sweeps; the result after those sweeps is the result (the C2
// continuity holds only as far as the sweeps converge).
#pragma once

#include <cmath>
#include <vector>

// One interval of the spline, ready for sampling: its chord, start tangent and end tangent (the
// latter in the interval's own parameter), and a step count.
struct CCubicSegment {
    double dx = 0.0;
    double dy = 0.0;
    double tx = 0.0;
    double ty = 0.0;
    double ex = 0.0;
    double ey = 0.0;
    int steps = 1;

    // Appends the start node (x0, y0) unless the target's last point equals it within 1e-8 in x
    // and y, then one point per step up to the interval's end node, all with pen flag 1.
    // A step count of 0 counts as 1. The target is a point list (CPointArray) with GetLast()
    // and Add(x, y, pen); the spline itself knows nothing of point lists.
    template <class PointList>
    void SampleSegment(double x0, double y0, PointList& target) const
    {
        constexpr double kSameNodeTolerance = 1e-8;
        const int count = steps < 1 ? 1 : steps;
        const auto* last = target.GetLast();
        if (last == nullptr || std::fabs(last->x - x0) > kSameNodeTolerance ||
            std::fabs(last->y - y0) > kSameNodeTolerance)
            target.Add(x0, y0, 1);
        for (int i = 1; i <= count; ++i) {
            const double u = static_cast<double>(i) / count;
            const double u2 = u * u;
            const double u3 = u2 * u;
            const double h = 3.0 * u2 - 2.0 * u3;
            const double g0 = u3 - 2.0 * u2 + u;
            const double g1 = u3 - u2;
            target.Add(x0 + h * dx + g0 * tx + g1 * ex, y0 + h * dy + g0 * ty + g1 * ey, 1);
        }
    }
};

class CCubicSpline {
public:
    explicit CCubicSpline(int count);

    // Fills dx, dy, r, a, b, c, tx, ty, ex, ey from x, y and n.
    void Compute();

    // The record of interval j (0 .. n-2) with the given step count.
    CCubicSegment Segment(int j, int steps) const;

    int n = 0;
    std::vector<double> x, y;      // the points
    std::vector<double> dx, dy;    // chord of interval i
    std::vector<double> tx, ty;    // start tangent of interval i (tangent at node i)
    std::vector<double> ex, ey;    // end tangent of interval i, in its own parameter
    std::vector<double> r;         // length ratio of interval i to interval i+1; r[n-2] = 1
    std::vector<double> a, b, c;   // sub-, main and super-diagonal of the tangent system
};

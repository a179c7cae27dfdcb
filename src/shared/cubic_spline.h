// Parametric cubic spline through a list of points, parametrised by interval (u = 0..1 from
// node i to node i+1), with chord-length-ratio tangent continuity and natural ends.
//
// The caller fills x and y (n points, n >= 2, no two consecutive points equal: remove repeats
// first), calls Compute, then samples each interval through a CCubicSegment. The tangent system
// is solved with exactly ten Jacobi sweeps; the result after those sweeps is the result (the C2
// continuity holds only as far as the sweeps converge).
#pragma once

#include <vector>

class CPointArray;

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
    // A step count of 0 counts as 1.
    void SampleSegment(double x0, double y0, CPointArray& target) const;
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

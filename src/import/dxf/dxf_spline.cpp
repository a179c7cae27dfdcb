// The points of a DXF spline.
//
// A spline with fit points is drawn as the interpolating cubic through them (chord-ratio
// tangents from ten Jacobi sweeps, ten steps per span). A spline with control points only is the
// curve its degree, knots, control points and weights describe, evaluated through the kernel's
// spline record and sampled until every chord lies within the tolerance; when those do not make
// a valid spline, the interpolating cubic goes through the control points instead.
#include "import/dxf/dxf_render.h"

#include "kernel/curves/forwarders.h"

#include <cmath>

namespace velmora {

namespace {

constexpr double kRepeated = 1e-9;
// Every level halves the parameter interval, so 12 levels cap one knot span at 2^12 = 4096 chords,
// however small the tolerance is.
constexpr int kMaxSplineDepth = 12;

// Working arrays kept per thread so that their capacity is reused. InterpolatingCubic uses px to
// ny, ControlSpline uses control and knots.
struct Scratch {
    std::vector<double> px, py, dx, dy, r, tx, ty, nx, ny, control, knots;
};

Scratch& SplineScratch()
{
    thread_local Scratch s;
    return s;
}

bool Usable(double v) { return DxfUsable(v); }

// The points of `source` in file order, repeated ones (within 1e-9) dropped.
void FileOrderPoints(const std::vector<DxfPoint3>& source, std::vector<double>& xs, std::vector<double>& ys)
{
    xs.clear();
    ys.clear();
    // The source vectors hold their values last first, so the walk runs from the back.
    // ControlSpline reverses its points, weights and knots the same way.
    for (auto it = source.rbegin(); it != source.rend(); ++it) {
        // One unusable coordinate empties the whole list instead of leaving a gap, and
        // InterpolatingCubic then yields no points.
        if (!Usable(it->x) || !Usable(it->y)) {
            xs.clear();
            ys.clear();
            return;
        }
        // Only the last kept point is compared, so the end point of a closed curve stays although
        // it equals the first.
        if (!xs.empty() && std::fabs(it->x - xs.back()) <= kRepeated && std::fabs(it->y - ys.back()) <= kRepeated)
            continue;
        xs.push_back(it->x);
        ys.push_back(it->y);
    }
}

// Adds a helper point beyond an end where the closed flag or a tangent gives one, solves for the
// tangents, samples every span and cuts the helper spans off again. Fewer than two points give an
// empty result.
void InterpolatingCubic(const DxfSplineData& s, const std::vector<DxfPoint3>& source, std::vector<double>& xs,
                        std::vector<double>& ys)
{
    Scratch& w = SplineScratch();
    auto& px = w.px;
    auto& py = w.py;
    FileOrderPoints(source, px, py);
    xs.clear();
    ys.clear();
    if (px.size() < 2)
        return;
    const bool closed = (s.flags & 1) != 0;
    // A tangent counts when either component is not 0: a vertical one is a tangent too.
    const bool startT = std::fabs(s.startTangent.x) > 1e-6 || std::fabs(s.startTangent.y) > 1e-6;
    const bool endT = std::fabs(s.endTangent.x) > 1e-6 || std::fabs(s.endTangent.y) > 1e-6;
    bool before = false, after = false;
    const std::size_t m = px.size();
    double bx = 0.0, by = 0.0, ax = 0.0, ay = 0.0;
    // A closed curve takes each helper from its other end, so both ends see the same neighbours: A
    // B C A becomes C A B C A B. The stored tangents are ignored here.
    if (closed && m >= 3) {
        before = after = true;
        bx = px[m - 2];
        by = py[m - 2];
        ax = px[1];
        ay = py[1];
    } else {
        if (startT && Usable(s.startTangent.x) && Usable(s.startTangent.y)) {
            // Scaled by the first span's length, a unit tangent puts the helper as far before the
            // start as the second point lies from it.
            const double d = std::hypot(px[1] - px[0], py[1] - py[0]);
            bx = px[0] - s.startTangent.x * d;
            by = py[0] - s.startTangent.y * d;
            before = true;
        }
        if (endT && Usable(s.endTangent.x) && Usable(s.endTangent.y)) {
            const double d = std::hypot(px[m - 1] - px[m - 2], py[m - 1] - py[m - 2]);
            ax = px[m - 1] + s.endTangent.x * d;
            ay = py[m - 1] + s.endTangent.y * d;
            after = true;
        }
    }
    if (before) {
        // A helper on top of the end point would make a zero-length span. The flag is dropped with
        // it because the trimming below relies on the flag.
        if (std::fabs(bx - px[0]) > kRepeated || std::fabs(by - py[0]) > kRepeated) {
            px.insert(px.begin(), bx);
            py.insert(py.begin(), by);
        } else {
            before = false;
        }
    }
    if (after) {
        if (std::fabs(ax - px.back()) > kRepeated || std::fabs(ay - py.back()) > kRepeated) {
            px.push_back(ax);
            py.push_back(ay);
        } else {
            after = false;
        }
    }
    const std::size_t n = px.size();
    auto& dx = w.dx;
    auto& dy = w.dy;
    auto& r = w.r;
    dx.assign(n - 1, 0.0);
    dy.assign(n - 1, 0.0);
    // r[i] is the length of span i over that of span i + 1. The last span has no successor and
    // keeps 1.
    r.assign(n - 1, 1.0);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        dx[i] = px[i + 1] - px[i];
        dy[i] = py[i + 1] - py[i];
    }
    for (std::size_t i = 0; i + 2 < n; ++i) {
        const double next = std::hypot(dx[i + 1], dy[i + 1]);
        r[i] = next > 0.0 ? std::hypot(dx[i], dy[i]) / next : 1.0;
    }
    // The tridiagonal system: sub, diagonal, super, right-hand side per row.
    auto row = [&](std::size_t i, double& sub, double& diag, double& sup, double& rx, double& ry) {
        if (i == 0) {
            sub = 0.0;
            diag = 2.0;
            sup = r[0];
            rx = 3.0 * dx[0];
            ry = 3.0 * dy[0];
        } else if (i == n - 1) {
            sub = 1.0;
            diag = 2.0 * r[n - 2];
            sup = 0.0;
            rx = 3.0 * dx[n - 2];
            ry = 3.0 * dy[n - 2];
        } else {
            // Inner rows keep the second derivative continuous across point i; the two end rows
            // set it to zero. With equal spans q and r[i] are 1, which gives the coefficients 1,
            // 4, 1.
            const double q = r[i - 1];
            sub = 1.0;
            diag = 2.0 * q * (q + 1.0);
            sup = q * q * r[i];
            rx = 3.0 * (q * q * dx[i] + dx[i - 1]);
            ry = 3.0 * (q * q * dy[i] + dy[i - 1]);
        }
    };
    auto& tx = w.tx;
    auto& ty = w.ty;
    auto& nx = w.nx;
    auto& ny = w.ny;
    tx.assign(n, 0.0);
    ty.assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        double sub, diag, sup, rx, ry;
        row(i, sub, diag, sup, rx, ry);
        tx[i] = rx / diag;
        ty[i] = ry / diag;
    }
    nx.assign(n, 0.0);
    ny.assign(n, 0.0);
    // Each sweep reads only the previous sweep's tangents, hence the separate nx and ny and the
    // swap. The fixed count leaves the tangents approximate, but the curve still passes through
    // its points.
    for (int sweep = 0; sweep < 10; ++sweep) {
        for (std::size_t i = 0; i < n; ++i) {
            double sub, diag, sup, rx, ry;
            row(i, sub, diag, sup, rx, ry);
            double sx = rx, sy = ry;
            if (i > 0) {
                sx -= sub * tx[i - 1];
                sy -= sub * ty[i - 1];
            }
            if (i + 1 < n) {
                sx -= sup * tx[i + 1];
                sy -= sup * ty[i + 1];
            }
            nx[i] = sx / diag;
            ny[i] = sy / diag;
        }
        tx.swap(nx);
        ty.swap(ny);
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Step 10 of the previous span has already landed here, so the start is added only for the
        // first span or when rounding moved it.
        if (xs.empty() || std::fabs(xs.back() - px[i]) > 1e-8 || std::fabs(ys.back() - py[i]) > 1e-8) {
            xs.push_back(px[i]);
            ys.push_back(py[i]);
        }
        for (int step = 1; step <= 10; ++step) {
            const double t = step / 10.0;
            // Hermite weights, at t = 0.5 equal to 0.5, 0.125 and -0.125. The end tangent is sized
            // for the next span, and r[i] rescales it to this one.
            const double h1 = (3.0 - 2.0 * t) * t * t, h2 = t * (t - 1.0) * (t - 1.0), h3 = t * t * (t - 1.0);
            xs.push_back(px[i] + h1 * dx[i] + h2 * tx[i] + h3 * r[i] * tx[i + 1]);
            ys.push_back(py[i] + h1 * dy[i] + h2 * ty[i] + h3 * r[i] * ty[i + 1]);
        }
    }
    // Index 10 is the first real point, reached by step 10 of the helper span. Three real points
    // and two helpers give 41 samples; 10 off each end leave 21.
    std::size_t from = before ? 10 : 0;
    std::size_t to = xs.size() - (after ? std::min<std::size_t>(10, xs.size()) : 0);
    if (from >= to) {
        xs.clear();
        ys.clear();
        return;
    }
    if (from > 0 || to < xs.size()) {
        // The tail goes first, since erasing the front would shift the position held in to.
        xs.erase(xs.begin() + static_cast<std::ptrdiff_t>(to), xs.end());
        ys.erase(ys.begin() + static_cast<std::ptrdiff_t>(to), ys.end());
        xs.erase(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(from));
        ys.erase(ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(from));
    }
}

bool Evaluate(const kernel::CKSpline& rec, double u, double& x, double& y)
{
    kernel::CKParam p { u, rec.order - 1 };
    kernel::CKPoint pt {};
    if (!kernel::SplineRecordPointTangent(&rec, &p, &pt, nullptr))
        return false;
    x = pt.x;
    y = pt.y;
    return std::isfinite(x) && std::isfinite(y);
}

// Bisects [u0, u1] until the curve's middle lies within the tolerance of the chord.
void Sample(const kernel::CKSpline& rec, double u0, double x0, double y0, double u1, double x1, double y1,
            double tolerance, int depth, std::vector<double>& xs, std::vector<double>& ys)
{
    // The interval's start is already in xs; each return adds only the end, left half before
    // right, so the points stay in parameter order. If the middle cannot be evaluated, the chord
    // stands.
    const double um = 0.5 * (u0 + u1);
    double xm = 0.0, ym = 0.0;
    if (!Evaluate(rec, um, xm, ym)) {
        xs.push_back(x1);
        ys.push_back(y1);
        return;
    }
    const double cx = 0.5 * (x0 + x1), cy = 0.5 * (y0 + y1);
    // The first two levels split whatever the distance, because an S-shaped span can have its
    // middle on the chord.
    if (depth >= kMaxSplineDepth || (depth >= 2 && std::hypot(xm - cx, ym - cy) <= tolerance)) {
        xs.push_back(x1);
        ys.push_back(y1);
        return;
    }
    Sample(rec, u0, x0, y0, um, xm, ym, tolerance, depth + 1, xs, ys);
    Sample(rec, um, xm, ym, u1, x1, y1, tolerance, depth + 1, xs, ys);
}

// False when degree, knots or weights do not make a spline.
bool ControlSpline(const DxfSplineData& s, double tolerance, std::vector<double>& xs, std::vector<double>& ys)
{
    const int count = static_cast<int>(s.controlPoints.size());
    const int order = s.degree + 1;
    if (s.degree < 1 || s.degree > 20 || count < order || static_cast<int>(s.knots.size()) != count + order)
        return false;
    const bool weighted = static_cast<int>(s.weights.size()) == count;
    Scratch& w = SplineScratch();
    w.control.resize(static_cast<std::size_t>(3 * count));
    w.knots.resize(static_cast<std::size_t>(count + order));
    for (int i = 0; i < count; ++i) {
        const auto& p = s.controlPoints[static_cast<std::size_t>(count - 1 - i)];
        const double wt = weighted ? s.weights[static_cast<std::size_t>(count - 1 - i)] : 1.0;
        if (!Usable(p.x) || !Usable(p.y) || !(wt > 0.0) || !Usable(wt))
            return false;
        // Stored as x * w, y * w, w: the point (2, 3) with weight 0.5 becomes 1, 1.5, 0.5.
        w.control[static_cast<std::size_t>(3 * i)] = p.x * wt;
        w.control[static_cast<std::size_t>(3 * i + 1)] = p.y * wt;
        w.control[static_cast<std::size_t>(3 * i + 2)] = wt;
    }
    for (int i = 0; i < count + order; ++i) {
        const double k = s.knots[static_cast<std::size_t>(count + order - 1 - i)];
        if (!Usable(k) || (i > 0 && k < w.knots[static_cast<std::size_t>(i - 1)]))
            return false;
        w.knots[static_cast<std::size_t>(i)] = k;
    }
    kernel::CKSpline rec {};
    rec.controlPoints = w.control.data();
    rec.knots = w.knots.data();
    rec.count = count;
    rec.order = order;
    rec.cacheCount = -1;
    // The curve is defined only between these two knots. A cubic with four control points and
    // knots 0 0 0 0 1 1 1 1 runs from knots[3] = 0 to knots[4] = 1.
    const double u0 = w.knots[static_cast<std::size_t>(order - 1)], u1 = w.knots[static_cast<std::size_t>(count)];
    if (!(u1 > u0))
        return false;
    xs.clear();
    ys.clear();
    double x = 0.0, y = 0.0;
    if (!Evaluate(rec, u0, x, y))
        return false;
    xs.push_back(x);
    ys.push_back(y);
    // Span by span, so that every knot is a sample.
    for (int i = order - 1; i < count; ++i) {
        const double a = w.knots[static_cast<std::size_t>(i)], b = w.knots[static_cast<std::size_t>(i + 1)];
        if (!(b > a))
            continue;
        double xb = 0.0, yb = 0.0;
        // The end of the span is evaluated just inside it at the last span's end.
        if (!Evaluate(rec, b, xb, yb))
            return false;
        // xs.back() is the start of this span, because Sample always finishes by adding the end of
        // its interval.
        Sample(rec, a, xs.back(), ys.back(), b, xb, yb, tolerance, 0, xs, ys);
    }
    return xs.size() >= 2;
}

}  // namespace

void DxfSplinePoints(const DxfSplineData& s, double tolerance, std::vector<double>& xs, std::vector<double>& ys)
{
    xs.clear();
    ys.clear();
    // Fit points win even when they prove unusable: the control points are not tried after them.
    if (!s.fitPoints.empty()) {
        InterpolatingCubic(s, s.fitPoints, xs, ys);
        return;
    }
    if (!(tolerance > 0.0) || !std::isfinite(tolerance))
        tolerance = 1e-3;
    // A failed attempt may leave points behind; InterpolatingCubic clears them before it starts.
    if (ControlSpline(s, tolerance, xs, ys))
        return;
    InterpolatingCubic(s, s.controlPoints, xs, ys);
}

}  // namespace velmora

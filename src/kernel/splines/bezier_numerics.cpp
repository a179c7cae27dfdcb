/*
 * Works on control points by repeated linear interpolation: the derivative table, the two-sided
 * subdivision and the one-sided cuts are all forms of the de Casteljau scheme. BezierEvaluate
 * builds on it for rational spans: it fills a homogeneous table, projects it to Cartesian
 * derivatives and, when there is an offset, hands those on to get the offset curve's. The end
 * helpers evaluate nothing; they read the first or last control point and take the direction from
 * the nearest control point that differs from it. No state is kept between calls.
 */
#include "kernel/splines/bezier_numerics.h"

#include "kernel/curves/derivative_helpers.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/tolerances.h"

#include <cmath>
#include <cstring>

namespace velmora::kernel {

// Builds the whole triangle, then turns its last levels into differences: the m-th derivative is
// the m-th difference at level n - 1 - m times (n - 1)(n - 2)..(n - m). For a cubic (n = 4) the
// factors are 3, 6 and 6.
void BezierDerivatives(const double* control, int n, int dim, double t, int k, double* out) {
    const int kk = k < n ? k : n - 1;
    // Levels of the de Casteljau triangle, n points of dim doubles each.
    auto* table = static_cast<double*>(MemAlloc(sizeof(double) * n * n * dim));
    if (!table) return;
    auto at = [&](int level, int j) { return table + (level * n + j) * dim; };
    std::memcpy(at(0, 0), control, sizeof(double) * n * dim);
    const double s = 1.0 - t;
    for (int i = 1; i < n; ++i) {
        for (int j = n - 1 - i; j >= 0; --j) {
            const double* a = at(i - 1, j);
            const double* b = at(i - 1, j + 1);
            double* r = at(i, j);
            for (int c = 0; c < dim; ++c) r[c] = s * a[c] + t * b[c];
        }
    }
    // Level n - 1 - m is finished after pass m and later passes start below it. Going up in j
    // allows the overwrite in place, since the right neighbour still holds the previous
    // difference.
    for (int m = 1; m <= kk; ++m) {
        for (int level = n - 1 - m; level >= n - 1 - kk; --level) {
            const int count = (n - 1 - level) - m + 1;
            for (int j = 0; j < count; ++j) {
                double* a = at(level, j);
                const double* b = at(level, j + 1);
                for (int c = 0; c < dim; ++c) a[c] = b[c] - a[c];
            }
        }
    }
    double factor = 1.0;
    for (int m = 0; m <= kk; ++m) {
        if (m > 0) factor *= (n - m);
        const double* p = at(n - 1 - m, 0);
        for (int c = 0; c < dim; ++c) out[m * dim + c] = p[c] * factor;
    }
    // Orders above the degree vanish: a cubic asked for k = 5 gets zeros in rows 4 and 5.
    for (int m = kk + 1; m <= k; ++m) for (int c = 0; c < dim; ++c) out[m * dim + c] = 0.0;
    MemFree(table);
}

// The cubic triangle held in locals: h, m, r are its first level, a and b its second.
void BezierCubicDerivatives(const CKPoint* p, double t, int k, CKPoint* out) {
    const double s = 1.0 - t;
    auto lerp = [&](CKPoint a, CKPoint b) { return CKPoint{s * a.x + t * b.x, s * a.y + t * b.y}; };
    const CKPoint h = lerp(p[0], p[1]), m = lerp(p[1], p[2]), r = lerp(p[2], p[3]);
    const CKPoint a = lerp(h, m), b = lerp(m, r);
    out[0] = lerp(a, b);
    if (k >= 1) out[1] = CKPoint{3.0 * (b.x - a.x), 3.0 * (b.y - a.y)};
    // Second derivative from the first-level points: 6 ((r - m) - (m - h)).
    if (k >= 2) out[2] = CKPoint{6.0 * ((r.x - m.x) - (m.x - h.x)), 6.0 * ((r.y - m.y) - (m.y - h.y))};
    // Constant in t: six times the third difference p3 - 3 p2 + 3 p1 - p0.
    if (k >= 3) {
        out[3] = CKPoint{6.0 * (p[3].x - p[0].x - 3.0 * (p[2].x - p[1].x)),
                         6.0 * (p[3].y - p[0].y - 3.0 * (p[2].y - p[1].y))};
    }
    for (int i = 4; i <= k; ++i) out[i] = CKPoint{0.0, 0.0};
}

bool BezierEvaluate(const double* control, int n, double offset, double t, int k, CKPoint* out) {
    // The order stops one short of the table limit because the k-th derivative of an offset curve
    // needs derivative k + 1 of the base curve. The limit holds without an offset too.
    if (k < 0 || k + 1 > kMaxDerivativeOrder) return false;
    double h[3 * (kMaxDerivativeOrder + 1)];
    if (std::fabs(offset) > ModelTol()) {
        CKPoint d[kMaxDerivativeOrder + 1];
        BezierDerivatives(control, n, 3, t, k + 1, h);
        if (!HomogeneousToCartesianDerivs(h, k + 1, d)) return false;
        return OffsetCurveDerivs(d, offset, k, out);
    }
    // With every weight at 1 the homogeneous rows are already the Cartesian ones, so such a cubic
    // needs neither table nor projection.
    if (n == 4) {
        bool polynomial = true;
        for (int i = 0; i < 4; ++i) {
            if (std::fabs(control[3 * i + 2] - 1.0) > ModelTol()) polynomial = false;
        }
        if (polynomial) {
            CKPoint p[4];
            for (int i = 0; i < 4; ++i) p[i] = CKPoint{control[3 * i], control[3 * i + 1]};
            BezierCubicDerivatives(p, t, k, out);
            return true;
        }
    }
    BezierDerivatives(control, n, 3, t, k, h);
    return HomogeneousToCartesianDerivs(h, k, out);
}

// A null out turns this into a test of whether the point is defined.
bool BezierPointAt(const double* control, int n, double offset, double t, CKPoint* out) {
    CKPoint p[1];
    if (!BezierEvaluate(control, n, offset, t, 0, p)) return false;
    if (out) *out = p[0];
    return true;
}

namespace {
// The controls go to the even slots of a row of 2n - 1 points, and pass j overwrites slots j, j +
// 2 .. 2n - 2 - j with the blend of their two neighbours. With n = 3, slots 1 and 3 are filled
// first, then slot 2 from them; slots 0 .. 2 are the left piece and 2 .. 4 the right, sharing the
// split point. out must not overlap control, whose later points would be overwritten before they
// are read.
void SubdivideInto(const double* control, int n, int dim, double t, bool half, double* out) {
    for (int i = 0; i < n; ++i) std::memcpy(out + 2 * i * dim, control + i * dim, sizeof(double) * dim);
    const double s = 1.0 - t;
    for (int j = 1; j < n; ++j) {
        for (int slot = j; slot <= 2 * n - 2 - j; slot += 2) {
            double* r = out + slot * dim;
            const double* a = out + (slot - 1) * dim;
            const double* b = out + (slot + 1) * dim;
            for (int c = 0; c < dim; ++c) r[c] = half ? (a[c] + b[c]) * 0.5 : s * a[c] + t * b[c];
        }
    }
}
}  // namespace

void BezierSubdivide(const double* control, int n, int dim, double t, double* out) {
    SubdivideInto(control, n, dim, t, false, out);
}

void BezierSubdivideHalf(const double* control, int n, int dim, double* out) {
    SubdivideInto(control, n, dim, 0.5, true, out);
}

void BezierLeftAt(const double* control, int n, int dim, double t, double* out) {
    if (out != control) std::memmove(out, control, sizeof(double) * n * dim);
    const double s = 1.0 - t;
    for (int i = 1; i < n; ++i) {
        // Runs downwards so that out[j - 1] still holds the previous pass. The last point ends as
        // the curve point at t.
        for (int j = n - 1; j >= i; --j) {
            for (int c = 0; c < dim; ++c) out[j * dim + c] = s * out[(j - 1) * dim + c] + t * out[j * dim + c];
        }
    }
}

void BezierRightAt(const double* control, int n, int dim, double t, double* out) {
    if (out != control) std::memmove(out, control, sizeof(double) * n * dim);
    const double s = 1.0 - t;
    for (int i = 1; i < n; ++i) {
        // Runs upwards so that out[j + 1] still holds the previous pass. Here out[0] ends as the
        // curve point at t and the last control stays as it was.
        for (int j = 0; j <= n - 1 - i; ++j) {
            for (int c = 0; c < dim; ++c) out[j * dim + c] = s * out[j * dim + c] + t * out[(j + 1) * dim + c];
        }
    }
}

void BezierLeftHalf(const double* control, int n, int dim, double* out) {
    BezierLeftAt(control, n, dim, 0.5, out);
}

void BezierRightHalf(const double* control, int n, int dim, double* out) {
    BezierRightAt(control, n, dim, 0.5, out);
}

void BezierSegment(const double* control, int n, int dim, double t1, double t2, double* out) {
    BezierRightAt(control, n, dim, t1, out);
    // t2 is restated on the remaining piece t1 .. 1: for 0.25 .. 0.75 the second cut is at 0.5 /
    // 0.75 = 2/3. With t1 = 1 the first cut has already collapsed all points onto the end.
    if (1.0 - t1 != 0.0) BezierLeftAt(out, n, dim, (t2 - t1) / (1.0 - t1), out);
}

// The candidate is the Cartesian difference times both weights, so with positive weights it has
// the right direction without a division, but its length means nothing. Controls that coincide
// with the first are passed over; false means that all of them do.
bool BezierStartDirection(const double* control, int n, CKPoint* out) {
    const double x0 = control[0], y0 = control[1], w0 = control[2];
    for (int i = 1; i < n; ++i) {
        const double* p = control + 3 * i;
        const CKPoint d{p[0] * w0 - x0 * p[2], p[1] * w0 - y0 * p[2]};
        if (std::fabs(d.x) > ModelTol() || std::fabs(d.y) > ModelTol()) {
            if (out) *out = d;
            return true;
        }
    }
    return false;
}

// Walks back from the last control and subtracts the earlier point from it, so the result still
// points along the travel.
bool BezierEndDirection(const double* control, int n, CKPoint* out) {
    const double* l = control + 3 * (n - 1);
    for (int i = n - 2; i >= 0; --i) {
        const double* p = control + 3 * i;
        const CKPoint d{l[0] * p[2] - p[0] * l[2], l[1] * p[2] - p[1] * l[2]};
        if (std::fabs(d.x) > ModelTol() || std::fabs(d.y) > ModelTol()) {
            if (out) *out = d;
            return true;
        }
    }
    return false;
}

namespace {
bool EndPoint(const double* control, int n, double offset, double offsetTol, bool atStart,
              CKPoint* point, CKPoint* tangent, bool needTangent) {
    const double* p = atStart ? control : control + 3 * (n - 1);
    if (p[2] <= Resolution()) return false;
    CKPoint d{0.0, 0.0};
    const bool applyOffset = std::fabs(offset) > offsetTol;
    // The direction is looked up when it is needed, so a span collapsed to one point still yields
    // that point if no offset or tangent is asked for.
    if (needTangent || applyOffset) {
        const bool ok = atStart ? BezierStartDirection(control, n, &d) : BezierEndDirection(control, n, &d);
        if (!ok) return false;
    }
    CKPoint q{p[0] / p[2], p[1] / p[2]};
    if (applyOffset) {
        const double len = std::hypot(d.x, d.y);
        // With d = (2, 0) and offset 3 the point moves by (0, -3). The tangent handed back is d
        // itself, neither scaled to unit length nor changed by the offset.
        q.x += offset / len * d.y;
        q.y -= offset / len * d.x;
    }
    if (point) *point = q;
    if (tangent) *tangent = d;
    return true;
}
}  // namespace

bool BezierStartPoint(const double* control, int n, double offset, CKPoint* out) {
    return EndPoint(control, n, offset, Resolution(), true, out, nullptr, false);
}

bool BezierEndPoint(const double* control, int n, double offset, CKPoint* out) {
    return EndPoint(control, n, offset, Resolution(), false, out, nullptr, false);
}

bool BezierStartPointTangent(const double* control, int n, double offset, CKPoint* point,
                             CKPoint* tangent) {
    return EndPoint(control, n, offset, ModelTol(), true, point, tangent, true);
}

bool BezierEndPointTangent(const double* control, int n, double offset, CKPoint* point,
                           CKPoint* tangent) {
    return EndPoint(control, n, offset, ModelTol(), false, point, tangent, true);
}

namespace {
// Dividing by |x| + |y| first keeps the squares in the length from overflowing or vanishing. A
// direction (0, 5) gives the normal (1, 0); a failure writes a zero vector.
bool NormalOf(bool ok, CKPoint d, CKPoint* out) {
    if (ok) {
        const double s = std::fabs(d.x) + std::fabs(d.y);
        if (s > Resolution()) {
            CKPoint u{d.x / s, d.y / s};
            const double h = std::hypot(u.x, u.y);
            if (out) *out = CKPoint{u.y / h, -u.x / h};
            return true;
        }
    }
    if (out) *out = CKPoint{0.0, 0.0};
    return false;
}
}  // namespace

bool BezierStartNormal(const double* control, int n, CKPoint* out) {
    CKPoint d{0.0, 0.0};
    return NormalOf(BezierStartDirection(control, n, &d), d, out);
}

bool BezierEndNormal(const double* control, int n, CKPoint* out) {
    CKPoint d{0.0, 0.0};
    return NormalOf(BezierEndDirection(control, n, &d), d, out);
}

void HomogInit(CKHomogPoint* p) { *p = CKHomogPoint{0.0, 0.0, 1.0}; }
void HomogSet(double x, double y, double w, CKHomogPoint* p) { *p = CKHomogPoint{x, y, w}; }
void HomogCopy(const CKHomogPoint* source, CKHomogPoint* target) { *target = *source; }
void HomogFromPoint(CKPoint p, CKHomogPoint* out) { *out = CKHomogPoint{p.x, p.y, 1.0}; }

const CKPoint* HomogToPoint(const CKHomogPoint* h, CKPoint* out) {
    if (std::fabs(h->w) <= ModelTol()) return nullptr;
    *out = CKPoint{h->x / h->w, h->y / h->w};
    return out;
}

// The Cartesian difference a - b times both weights, with no division, so a zero weight does no
// harm to the arithmetic.
CKPoint HomogCrossDiff(const CKHomogPoint* a, const CKHomogPoint* b) {
    return CKPoint{a->x * b->w - b->x * a->w, a->y * b->w - b->y * a->w};
}

// Divides by both weights untested; the caller must know that they are not zero.
CKPoint HomogProjectedDiff(const CKHomogPoint* a, const CKHomogPoint* b) {
    return CKPoint{a->x / a->w - b->x / b->w, a->y / a->w - b->y / b->w};
}

CKPoint HomogMinusPoint(const CKHomogPoint* h, CKPoint p) {
    return CKPoint{h->x - p.x * h->w, h->y - p.y * h->w};
}

// Reflects in the line through p with normal n, which must have unit length. The distance carries
// the factor w, so the weight can stay: (3, 0, 1) with p = (1, 0), n = (1, 0) gives c = -4 and the
// point (-1, 0, 1).
void HomogMirror(const CKHomogPoint* h, CKPoint p, CKPoint n, CKHomogPoint* out) {
    const double c = -2.0 * ((h->x - p.x * h->w) * n.x + (h->y - p.y * h->w) * n.y);
    *out = CKHomogPoint{h->x + c * n.x, h->y + c * n.y, h->w};
}

// Compares places, not triples: (1, 0, 1) and (2, 0, 2) are equal. The tolerance acts on the
// difference scaled by both weights.
bool HomogEqual(const CKHomogPoint* a, const CKHomogPoint* b) {
    const CKPoint d = HomogCrossDiff(a, b);
    return std::fabs(d.x) <= ModelTol() && std::fabs(d.y) <= ModelTol();
}

// Measures with the resolution, while the shortcut in BezierEvaluate uses the model tolerance, so
// the two can disagree. Equal weights other than 1 do not count as polynomial.
bool BezierIsPolynomial(const double* control, int n) {
    for (int i = 0; i < n; ++i) {
        if (std::fabs(control[3 * i + 2] - 1.0) > Resolution()) return false;
    }
    return true;
}

}  // namespace velmora::kernel

/*
 * Solves product rules for derivatives: homogeneous triples become Cartesian points, and curve
 * derivatives become those of the speed, the unit normal and the offset curve. Each recursion
 * builds entry k from lower entries already in its output, so the order loops must run upwards.
 * OffsetCurveDerivs calls UnitNormalDerivs, which calls SpeedDerivs, and this chain reads its
 * input one order beyond the one asked for.
 */
#include "kernel/curves/derivative_helpers.h"

#include "kernel/curves/tolerances.h"

#include <cmath>

namespace velmora::kernel {

namespace {
// Seventeen rows, for k from 0 to 16, one past the highest derivative order.
constexpr int kTableSize = kMaxDerivativeOrder + 2;

struct BinomialRows {
    double v[kTableSize][kTableSize];
    BinomialRows() {
        for (int i = 0; i < kTableSize; ++i) {
            v[i][0] = v[i][i] = 1.0;
            for (int j = 1; j < i; ++j) v[i][j] = v[i - 1][j - 1] + v[i - 1][j];
            for (int j = i + 1; j < kTableSize; ++j) v[i][j] = 0.0;
        }
    }
};
const BinomialRows& Rows() {
    static const BinomialRows rows;
    return rows;
}
}  // namespace

double Binomial(int k, int j) {
    if (k < 0 || j < 0 || k >= kTableSize || j > k) return 0.0;
    return Rows().v[k][j];
}

bool HomogeneousToCartesianDerivs(const double* h, int order, CKPoint* out) {
    if (order < 0 || order > kMaxDerivativeOrder) return false;
    const double w = h[2];
    if (std::fabs(w) <= Resolution()) return false;
    out[0] = CKPoint{h[0] / w, h[1] / w};
    if (order >= 1) {
        out[1] = CKPoint{(h[3] - h[5] * out[0].x) / w, (h[4] - h[5] * out[0].y) / w};
    }
    for (int k = 2; k <= order; ++k) {
        double x = h[3 * k], y = h[3 * k + 1];
        // From X = w P, X(k) is the sum of C(k, j) W(j) P(k - j); moving the terms with j >= 1
        // across leaves w P(k). For k = 2 this gives P'' = (X'' - 2 W' P' - W'' P) / w.
        for (int j = 1; j <= k; ++j) {
            const double c = Binomial(k, j) * h[3 * j + 2];
            x -= c * out[k - j].x;
            y -= c * out[k - j].y;
        }
        out[k] = CKPoint{x / w, y / w};
    }
    return true;
}

void QuadraticPowerEval(const double* coefficients, double t, int order, double* out) {
    const double* a = coefficients;
    const double* b = coefficients + 3;
    const double* c = coefficients + 6;
    for (int i = 0; i < 3; ++i) out[i] = a[i] + (b[i] + c[i] * t) * t;
    if (order >= 1) for (int i = 0; i < 3; ++i) out[3 + i] = b[i] + 2.0 * c[i] * t;
    if (order >= 2) for (int i = 0; i < 3; ++i) out[6 + i] = 2.0 * c[i];
    for (int k = 3; k <= order; ++k) for (int i = 0; i < 3; ++i) out[3 * k + i] = 0.0;
}

bool SpeedDerivs(const CKPoint* d, const double* binomials, int order, double* out) {
    (void)binomials;  // the coefficients come from the shared triangle
    if (order < 0 || order > kMaxDerivativeOrder) return false;
    const double s = std::hypot(d[1].x, d[1].y);
    if (s <= Resolution()) return false;
    out[0] = s;
    for (int k = 1; k <= order; ++k) {
        // (s^2)(k) = sum C(k, j) s(j) s(k-j) = sum C(k, j) P(j+1) . P(k-j+1)
        double rhs = 0.0;
        for (int j = 0; j <= k; ++j) {
            rhs += Binomial(k, j) * (d[j + 1].x * d[k - j + 1].x + d[j + 1].y * d[k - j + 1].y);
        }
        // The terms j = 0 and j = k both hold s s(k), so they stay on the left and give the
        // divisor 2 s; k = 1 yields s' = P' . P'' / s.
        for (int j = 1; j < k; ++j) rhs -= Binomial(k, j) * out[j] * out[k - j];
        out[k] = rhs / (2.0 * s);
    }
    return true;
}

bool UnitNormalDerivs(const CKPoint* d, int order, CKPoint* out) {
    double s[kMaxDerivativeOrder + 1];
    if (!SpeedDerivs(d, nullptr, order, s)) return false;
    for (int k = 0; k <= order; ++k) {
        // Differentiating s N = (y', -x') k times and moving the terms with lower normals across
        // leaves s N(k).
        double x = d[k + 1].y, y = -d[k + 1].x;
        for (int j = 0; j < k; ++j) {
            const double c = Binomial(k, j) * s[k - j];
            x -= c * out[j].x;
            y -= c * out[j].y;
        }
        out[k] = CKPoint{x / s[0], y / s[0]};
    }
    return true;
}

bool OffsetCurveDerivs(const CKPoint* d, double dist, int order, CKPoint* out) {
    CKPoint n[kMaxDerivativeOrder + 1];
    if (!UnitNormalDerivs(d, order, n)) return false;
    for (int k = 0; k <= order; ++k) out[k] = CKPoint{d[k].x + dist * n[k].x, d[k].y + dist * n[k].y};
    return true;
}

bool RationalCurvatureFromDerivs(const double* h, double* out) {
    const double x = h[0], y = h[1], w = h[2];
    const double x1 = h[3], y1 = h[4], w1 = h[5];
    const double x2 = h[6], y2 = h[7], w2 = h[8];
    const double nx = x1 * w - x * w1, ny = y1 * w - y * w1;
    const double m = std::hypot(nx, ny);
    if (m <= Resolution()) return false;
    // (nx, ny) is w^2 P'; the part of P'' along P' drops out of the cross product, so W' is needed
    // only there. Positive means turning left.
    if (out) *out = w * w * (nx * (w * y2 - y * w2) - ny * (w * x2 - x * w2)) / (m * m * m);
    return true;
}

}  // namespace velmora::kernel

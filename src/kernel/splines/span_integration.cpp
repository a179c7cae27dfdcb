#include "kernel/splines/span_integration.h"

#include "kernel/curves/derivative_helpers.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/spline_arrays.h"
#include "kernel/splines/bezier_numerics.h"

#include <cmath>

namespace velmora::kernel {

namespace {

constexpr int kRuleCount = 8;  // 2, 4, .. 16 points
constexpr int kTableSize = 36;
// The 2- and 4-point rules never settle a curved piece to the length tolerance; starting at the
// 6-point rule saves their evaluations on every span.
constexpr int kFirstRule = 2;
// Components of an integrand that the passes keep on the stack.
constexpr int kLocalComponents = 8;

// The positive nodes and weights of the even Gauss-Legendre rules on -1 .. 1, rule after rule,
// nodes increasing. Found by Newton's method on the Legendre polynomial, which converges to the
// last bit from the Chebyshev estimate.
struct RuleTables {
    double nodes[kTableSize];
    double weights[kTableSize];
    RuleTables() {
        int slot = 0;
        for (int r = 0; r < kRuleCount; ++r) {
            const int n = 2 * (r + 1);
            for (int i = n / 2; i >= 1; --i) {
                double x = std::cos(M_PI * (i - 0.25) / (n + 0.5));
                double dp = 0.0;
                for (int it = 0; it < 100; ++it) {
                    double p0 = 1.0, p1 = x;
                    for (int k = 2; k <= n; ++k) {
                        const double p2 = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
                        p0 = p1;
                        p1 = p2;
                    }
                    dp = n * (x * p1 - p0) / (x * x - 1.0);
                    const double dx = p1 / dp;
                    x -= dx;
                    if (std::fabs(dx) < 1e-17) break;
                }
                nodes[slot] = x;
                weights[slot] = 2.0 / ((1.0 - x * x) * dp * dp);
                ++slot;
            }
        }
    }
};

const RuleTables& Rules() {
    static const RuleTables tables;
    return tables;
}

struct Work {
    int k;
    int m;
    double tolerance;
    CKIntegrand integrand;
    double offset;
};

// Control points of the spans the point-and-speed path takes.
constexpr int kPolyMax = 32;

// Whether a span is a plain polynomial (every weight exactly 1, no offset) that needs no more
// than its first derivative: then de Casteljau's steps give the point and the derivative at a
// fraction of the general rational evaluation's cost.
bool PlainSpan(const double* control, int n, const Work& w) {
    if (w.k > 1 || w.offset != 0.0 || n < 2 || n > kPolyMax) return false;
    for (int i = 0; i < n; ++i) {
        if (control[3 * i + 2] != 1.0) return false;
    }
    return true;
}

void PlainPointDerivative(const double* control, int n, double u, CKPoint* out) {
    double x[kPolyMax], y[kPolyMax];
    for (int i = 0; i < n; ++i) x[i] = control[3 * i], y[i] = control[3 * i + 1];
    const double v = 1.0 - u;
    for (int m = n - 1; m > 1; --m) {
        for (int i = 0; i < m; ++i) {
            x[i] = v * x[i] + u * x[i + 1];
            y[i] = v * y[i] + u * y[i + 1];
        }
    }
    out[0] = CKPoint{v * x[0] + u * x[1], v * y[0] + u * y[1]};
    out[1] = CKPoint{(n - 1) * (x[1] - x[0]), (n - 1) * (y[1] - y[0])};
}

// One rule's weighted sum over the span of parameter length len, and the weighted sum of the
// integrand's absolute values (its largest component), the scale the rules are compared on.
void RuleSum(const double* control, int n, const Work& w, double len, int rule, double* acc,
             double* node, CKPoint* derivs, double* magnitude) {
    ArrayZero(acc, w.m);
    double mag = 0.0;
    const bool plain = PlainSpan(control, n, w);
    const RuleTables& t = Rules();
    const int first = rule * (rule + 1) / 2;
    for (int i = 0; i <= rule; ++i) {
        const double x = t.nodes[first + i], weight = t.weights[first + i];
        for (int side = 0; side < 2; ++side) {
            const double u = side == 0 ? (1.0 + x) * 0.5 : (1.0 - x) * 0.5;
            if (plain) {
                PlainPointDerivative(control, n, u, derivs);
            } else if (!BezierEvaluate(control, n, w.offset, u, w.k, derivs)) {
                continue;
            }
            double f = 1.0;
            for (int j = 1; j <= w.k; ++j) {
                f /= len;
                derivs[j].x *= f;
                derivs[j].y *= f;
            }
            w.integrand(derivs, node);
            ArrayAddScaled(acc, weight, node, w.m, acc);
            mag += weight * ArrayMaxAbs(node, w.m);
        }
    }
    *magnitude = mag;
}

// The largest difference of two rules' components.
double RuleDifference(const double* a, const double* b, int m) {
    double d = 0.0;
    for (int i = 0; i < m; ++i) d = std::fmax(d, std::fabs(a[i] - b[i]));
    return d;
}

void Integrate(const double* control, int n, const Work& w, double a, double b, double* result,
               int depth) {
    const double len = b - a;
    // Small integrands (a length: one component, one derivative) work on the stack; a heap
    // block per span cost as much as the rules on a short span.
    double localBuffer[2 * kLocalComponents];
    CKPoint derivs[kMaxDerivativeOrder + 1];
    const bool onHeap = w.m > kLocalComponents;
    auto* buffer = onHeap ? static_cast<double*>(MemAlloc(sizeof(double) * 2 * w.m)) : localBuffer;
    if (!buffer) {
        ArrayZero(result, w.m);
        return;
    }
    double* acc = buffer;
    double* node = buffer + w.m;
    // The rules are compared relative to the integrand's scale over the piece (an absolute test
    // accepts a long span whose rules differ by far more than the tolerance of its length). Two
    // rules may agree by chance where the integrand has a sharp dip (a near-cusp of the speed),
    // while the differences before shrank slowly; so the error of the later rule is taken as the
    // larger of its difference and the difference the earlier shrinking predicts.
    bool converged = false;
    double before = -1.0, last = -1.0;
    for (int r = kFirstRule; r < kRuleCount && !converged; ++r) {
        double magnitude = 0.0;
        RuleSum(control, n, w, len, r, acc, node, derivs, &magnitude);
        if (!std::isfinite(magnitude)) {
            // Halving cannot mend a non-finite integrand.
            ArrayCopy(acc, w.m, result);
            converged = true;
            break;
        }
        if (r > kFirstRule) {
            const double d = RuleDifference(acc, result, w.m), limit = w.tolerance * magnitude;
            double estimate = d;
            if (last < 0.0) {
                if (d > 1e-3 * limit) estimate = 2.0 * limit + 1.0;  // one difference proves little
            } else if (before > 0.0) {
                estimate = std::fmax(d, last * last / before);
            } else if (last > 0.0) {
                estimate = std::fmax(d, d * d / last);
            }
            if (estimate <= limit) converged = true;
            before = last;
            last = d;
        }
        ArrayCopy(acc, w.m, result);
    }
    // A piece that never settles (a non-finite integrand) keeps its last estimate once the
    // halving reaches its depth bound.
    if (converged || depth >= kIntegrateMaxDepth) {
        ArrayScale(result, len * 0.5, w.m, result);
    } else {
        auto* halves = static_cast<double*>(MemAlloc(sizeof(double) * 3 * (2 * n - 1)));
        if (!halves) {
            ArrayScale(result, len * 0.5, w.m, result);
        } else {
            BezierSubdivideHalf(control, n, 3, halves);
            const double mid = 0.5 * (a + b);
            Integrate(halves, n, w, a, mid, result, depth + 1);
            Integrate(halves + 3 * (n - 1), n, w, mid, b, acc, depth + 1);
            ArrayAdd(result, acc, w.m, result);
            MemFree(halves);
        }
    }
    if (onHeap) MemFree(buffer);
}

}  // namespace

void BezierIntegrate(const double* control, int n, double offset, double a, double b, int k, int m,
                     double tolerance, CKIntegrand integrand, double* result) {
    if (m <= 0 || !integrand) return;
    if (k < 0 || k + 2 > kMaxDerivativeOrder) {
        ArrayZero(result, m);
        return;
    }
    const Work w{k, m, tolerance, integrand, offset};
    Integrate(control, n, w, a, b, result, 0);
}

}  // namespace velmora::kernel

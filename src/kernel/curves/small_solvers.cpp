/*
 * Solves linear and quadratic equations in closed form and, on top of that, finds stationary
 * points of quadratic ratios, an ellipse split angle and conversions between the parameter, angle
 * and bulge of an arc. SolveQuadratic is the core: the Bernstein, ratio and ellipse functions
 * reduce their problem to its three coefficients, and it falls back to SolveLinear when the
 * leading one fades. Callers must test the count before reading roots, because -1 and 0 leave the
 * array unset. The functions share no state.
 */
#include "kernel/curves/small_solvers.h"

#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"

#include <cmath>

namespace velmora::kernel {

namespace {
// Lets the solvers record multiplicities without testing for the optional array each time.
void SetMult(int* m, int i, int v) {
    if (m) m[i] = v;
}
}  // namespace

int SolveLinear(double a, double b, double* roots, int* multiplicities) {
    SetMult(multiplicities, 0, 0);
    if (std::fabs(a) > ModelTol()) {
        roots[0] = -b / a;
        SetMult(multiplicities, 0, 1);
        return 1;
    }
    // With no slope left, a constant that differs from 0 has no root, and one that is practically
    // 0 holds everywhere.
    return std::fabs(b) > ModelTol() ? 0 : -1;
}

// Dividing by the coefficient sum leaves the roots alone and makes the later tests independent of
// scale. For 1, -3, 2 the sum is 6, h = -1/4, d = 1/144 and q = 1/12, which gives the roots 1 and
// 2.
int SolveQuadratic(double a, double b, double c, double* roots, int* multiplicities) {
    SetMult(multiplicities, 0, 0);
    SetMult(multiplicities, 1, 0);
    const double s = std::fabs(a) + std::fabs(b) + std::fabs(c);
    if (s <= ModelTol()) return -1;
    a /= s;
    b /= s;
    c /= s;
    const double res = Resolution();
    if (std::fabs(a) <= res) return SolveLinear(b, c, roots, multiplicities);
    if (std::fabs(b) <= res) {
        if (std::fabs(c) <= res) {
            roots[0] = 0.0;
            SetMult(multiplicities, 0, 2);
            return 1;
        }
        // Without a linear term, real roots need a and c of opposite sign.
        if ((c > 0) != (a > 0)) {
            const double r = std::sqrt(-c / a);
            roots[0] = -r;
            roots[1] = r;
            SetMult(multiplicities, 0, 1);
            SetMult(multiplicities, 1, 1);
            return 2;
        }
        return 0;
    }
    const double h = b / 2.0;
    const double d = h * h - a * c;
    // A discriminant this near zero, on either side, counts as one double root, so rounding
    // neither splits nor loses a point of contact.
    if (std::fabs(d) < 0.5 * std::fabs(a) * res) {
        roots[0] = -h / a;
        SetMult(multiplicities, 0, 2);
        return 1;
    }
    if (d < 0) return 0;
    const double q = std::sqrt(d);
    SetMult(multiplicities, 0, 1);
    SetMult(multiplicities, 1, 1);
    // Dividing by a negative a reverses the order, so the signs of q are swapped to keep the roots
    // ascending.
    if (a > 0) {
        roots[0] = (-h - q) / a;
        roots[1] = (-h + q) / a;
    } else {
        roots[0] = (-h + q) / a;
        roots[1] = (-h - q) / a;
    }
    return 2;
}

int SolveQuadraticPlain(double a, double b, double c, double* roots) {
    if (std::fabs(a) + std::fabs(b) + std::fabs(c) <= ModelTol()) return -1;
    if (std::fabs(a) <= ModelTol()) return SolveLinear(b, c, roots, nullptr);
    const double h = b / 2.0;
    const double d = h * h - a * c;
    // A negative discriminant is taken as 0: the count is still 2 and both roots are the vertex -h
    // / a, as in x^2 + 1, which gives 0 twice.
    const double q = d > 0 ? std::sqrt(d) : 0.0;
    if (a > 0) {
        roots[0] = (-h - q) / a;
        roots[1] = (-h + q) / a;
    } else {
        roots[0] = (-h + q) / a;
        roots[1] = (-h - q) / a;
    }
    return 2;
}

// Solves b0 (1-t)^2 + 2 b1 t (1-t) + b2 t^2 = 0. A vanishing end coefficient means a root exactly
// at 0 or 1, which is split off first so that rounding cannot push it past the end.
int SolveBernsteinQuadratic(double b0, double b1, double b2, double* roots, int* multiplicities) {
    SetMult(multiplicities, 0, 0);
    SetMult(multiplicities, 1, 0);
    const double e = 10.0 * Resolution();
    const double s = std::fabs(b0) + std::fabs(b1) + std::fabs(b2);
    if (s <= ModelTol()) return -1;
    b0 /= s;
    b1 /= s;
    b2 /= s;
    if (std::fabs(b0) <= e) {
        if (std::fabs(b1) <= e) {
            roots[0] = 0.0;
            SetMult(multiplicities, 0, 2);
            return 1;
        }
        const double g = 2.0 * b1 - b2;
        if (std::fabs(g) <= e) {
            roots[0] = 0.0;
            SetMult(multiplicities, 0, 1);
            return 1;
        }
        // The other root after dividing out t. For 0, 1, -2 it is 2 / (2 + 2) = 0.5; when g fades
        // this root runs off to infinity.
        const double r = 2.0 * b1 / g;
        SetMult(multiplicities, 0, 1);
        SetMult(multiplicities, 1, 1);
        if (r > 0) {
            roots[0] = 0.0;
            roots[1] = r;
        } else {
            roots[0] = r;
            roots[1] = 0.0;
        }
        return 2;
    }
    if (std::fabs(b2) <= e) {
        if (std::fabs(b1) <= e) {
            roots[0] = 1.0;
            SetMult(multiplicities, 0, 2);
            return 1;
        }
        const double g = b0 - 2.0 * b1;
        if (std::fabs(g) <= e) {
            roots[0] = 1.0;
            SetMult(multiplicities, 0, 1);
            return 1;
        }
        const double r = b0 / g;
        SetMult(multiplicities, 0, 1);
        SetMult(multiplicities, 1, 1);
        if (r > 1) {
            roots[0] = 1.0;
            roots[1] = r;
        } else {
            roots[0] = r;
            roots[1] = 1.0;
        }
        return 2;
    }
    // The same polynomial in powers of t.
    return SolveQuadratic(b0 - 2.0 * b1 + b2, 2.0 * (b1 - b0), b0, roots, multiplicities);
}

int RationalQuadraticStationary(double a, double b, double c, double d, double e, double f,
                                double* roots, int* multiplicities) {
    SetMult(multiplicities, 0, 0);
    SetMult(multiplicities, 1, 0);
    const double sn = std::fabs(a) + std::fabs(b) + std::fabs(c);
    const double sd = std::fabs(d) + std::fabs(e) + std::fabs(f);
    // A vanishing numerator or denominator leaves no ratio whose derivative could vanish.
    if (sn <= 0.0 || sd <= 0.0 || !std::isfinite(sn) || !std::isfinite(sd)) return 0;
    a /= sn;
    b /= sn;
    c /= sn;
    d /= sd;
    e /= sd;
    f /= sd;
    // These are the coefficients of the derivative's numerator with the sign reversed; its cubic
    // terms cancel, which leaves a quadratic. Scaling the two triples separately only scales the
    // ratio, so its stationary points stay put.
    return SolveQuadratic(b * d - a * e, 2.0 * (c * d - a * f), c * e - b * f, roots,
                          multiplicities);
}

// Compares the ratio at its stationary points within 0 to 1 and does not look at the two ends, so
// the caller has to weigh those. A constant ratio yields -1 roots and therefore false.
bool RationalQuadraticMinimum(double a, double b, double c, double d, double e, double f,
                              double* out) {
    double roots[2];
    const int n = RationalQuadraticStationary(a, b, c, d, e, f, roots, nullptr);
    const double res = Resolution();
    bool found = false;
    double best = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = roots[i];
        if (t < -res || t > 1.0 + res) continue;
        const double den = (d * t + e) * t + f;
        if (den == 0.0) continue;
        const double v = ((a * t + b) * t + c) / den;
        if (!found || v < best) {
            best = v;
            if (out) *out = t;
            found = true;
        }
    }
    return found;
}

bool EllipseSplitAngle(double alpha, double beta, double k, double* out) {
    const double s = alpha + beta, h = (beta - alpha) / 2.0;
    const double q = 2.0 / (k * k + 1.0) - 1.0;
    const double cs = std::cos(s), ch = std::cos(h);
    double roots[2];
    // The unknown is a cosine. With k = 1, q is 0 and the equation becomes linear, with root
    // cos(s) cos(h), the middle of the window below.
    int n = SolveQuadratic(q * ch, -1.0 - q * cs, ((1.0 - ch * ch) * q + cs) * ch, roots, nullptr);
    if (n < 0) n = 0;
    const double lo = std::cos(s + h), hi = std::cos(s - h), res = Resolution();
    auto inWindow = [&](double r) { return lo - res < r && r < hi + res; };
    // The lower root is dropped by moving the upper one down; the next test then checks whichever
    // root is last.
    if (n == 2 && !inWindow(roots[0])) {
        roots[0] = roots[1];
        n = 1;
    }
    if (n >= 1 && !inWindow(roots[n - 1])) --n;
    if (n == 0) return false;
    double root = roots[0];
    if (n == 2) {
        // With two roots in the window, the one nearer to cos(s) wins.
        const double d0 = std::fabs(roots[0] - cs), d1 = std::fabs(roots[1] - cs);
        root = d1 < d0 ? roots[1] : roots[0];
    }
    // The window is widened by the resolution, so a root may pass 1 slightly, where acos would
    // give NaN.
    if (root > 1.0) root = 1.0;
    if (root < -1.0) root = -1.0;
    if (out) *out = std::acos(root) - s / 2.0;
    return true;
}

double BulgeSweep(double w) { return 4.0 * std::atan(w); }

// Inverse of ArcAngleFromParam. The bulge must not be 0, as it is a factor of the divisor. For w =
// 1, a quarter turn gives 0.5.
double ArcParamFromAngle(double phi, double w) {
    const double sh = std::sin(phi / 2.0), chh = std::cos(phi / 2.0);
    return (1.0 + w * w) * sh / (2.0 * w * (w * sh + chh));
}

double ArcAngleFromParam(double t, double w) {
    const double e = 1.0 - 2.0 * t, f = w * w;
    const double g = (f + 1.0) * (f * e * e + 1.0);
    const double y = 4.0 * w * t * (e * f + 1.0) / g;
    const double x = 1.0 - 8.0 * f * t * t / g;
    return AngleOfVector(y, x);
}

// This form has no 0 / 0 at x = 0. For x = 1 it gives 0.4142, the tangent of 22.5 degrees.
double TanHalfFromTan(double x) { return x / (std::sqrt(x * x + 1.0) + 1.0); }

// Measures both parameters from the arc's middle, as -1 to 1, and takes the tangent of a quarter
// of the sweep between them. For w = 1, the range 0 to 0.5 gives 1 / (sqrt(2) + 1) = 0.4142, a
// quarter circle; swapped bounds give a negative bulge.
double BulgeOfSubArc(double w, double a, double b) {
    const double d = 2.0 * a - 1.0, g = 2.0 * b - 1.0, f = w * w;
    return w * (g - d) / (std::sqrt((d * d * f + 1.0) * (g * g * f + 1.0)) + (d * f * g + 1.0));
}

// Blends from c at b = 0 to d at b = 1, with weights that allow for the arc's uneven speed; for w
// = 0 this is a plain linear blend. With w = 1, c = 0, d = 0.5 and b = 0.5 the result is 0.2929,
// halfway by angle, and not 0.25.
double ArcParamBlend(double w, double b, double c, double d) {
    const double e = 2.0 * c - 1.0, h = 2.0 * d - 1.0, f = w * w;
    const double g = (1.0 - b) / std::sqrt(e * e * f + 1.0);
    const double l = b / std::sqrt(h * h * f + 1.0);
    return (c * g + d * l) / (g + l);
}

}  // namespace velmora::kernel

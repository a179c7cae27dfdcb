// Lengths of Bezier spans, fitted cubics and ellipses against an adaptive Simpson reference of the
// speed, on random curves of a fixed seed. A failing curve is kept as a table row.
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_operations.h"
#include "bezier_test_support.h"
#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace velmora::kernel {
namespace {

// Checks CurveLength to a relative 1e-9 against a reference that integrates the speed numerically.
// Spline references read the derivative from CurveEvaluate span by span, while ellipse references
// use only the two semi-axes. Both go through Integral, which seeds the recursive Simpson. The
// tests build a curve, compute its reference and hand both to Check, which compares them, keeps
// the worst error for the closing printout and frees the curve.
constexpr unsigned kSeed = 20261217u;
constexpr double kRelative = 1e-9;

// Adaptive Simpson with the Richardson step, to 1e-12 of the piece.
double Simpson(const std::function<double(double)>& f, double a, double b, double fa, double fm,
               double fb, double whole, double tol, int depth) {
    // Halving a Simpson interval cuts its error about 16 times, so delta is about 15 times the
    // error left in left + right. That is why the test is against 15 * tol and delta / 15 is added
    // back. Each half gets half the tolerance, so the pieces together stay within the caller's
    // absolute bound. Depth 40 ends the recursion where rounding keeps delta above the bound.
    const double m = 0.5 * (a + b), lm = 0.5 * (a + m), rm = 0.5 * (m + b);
    const double flm = f(lm), frm = f(rm);
    const double left = (m - a) / 6 * (fa + 4 * flm + fm), right = (b - m) / 6 * (fm + 4 * frm + fb);
    const double delta = left + right - whole;
    if (depth >= 40 || std::fabs(delta) <= 15 * tol) return left + right + delta / 15;
    return Simpson(f, a, m, fa, flm, fm, left, tol / 2, depth + 1) +
           Simpson(f, m, b, fm, frm, fb, right, tol / 2, depth + 1);
}

double Integral(const std::function<double(double)>& f, double a, double b) {
    // The three samples are passed down, so each level of the recursion evaluates only two new
    // points.
    const double fa = f(a), fb = f(b), fm = f(0.5 * (a + b));
    return Simpson(f, a, b, fa, fm, fb, (b - a) / 6 * (fa + 4 * fm + fb), 1e-12, 0);
}

// The spline's speed integrated span by span, each span evaluated with its own index.
double SplineReference(const CKCurve* c) {
    const auto* s = static_cast<const CKSpline*>(c->geometry);
    double total = 0;
    // The valid range runs from knots[order - 1] to knots[count]. With order = count = 5 the loop
    // runs once, for i = 4. Repeated knots give spans of no length, which are skipped.
    for (int i = s->order - 1; i < s->count; ++i) {
        const double lo = s->knots[i], hi = s->knots[i + 1];
        if (hi - lo <= 0) continue;
        total += Integral(
            [&](double t) {
                // The index stays i even at t = hi, so the end sample belongs to this span and not
                // to the next one.
                CKParam p{t, i};
                CKPoint d[3];
                EXPECT_TRUE(CurveEvaluate(c, &p, 1, d));
                return std::hypot(d[1].x, d[1].y);
            },
            lo, hi);
    }
    return total;
}

// The ellipse from its own angle parametrisation, independent of the rational spline it is held as.
double EllipseReference(double a, double b) {
    // For a = 2, b = 1 the first samples 0, pi and 2 pi all give 1, a whole of 2 pi. The quarter
    // points give 2, so left + right is 10 pi / 3 and the recursion goes on.
    return Integral([&](double t) { return std::hypot(a * std::sin(t), b * std::cos(t)); }, 0, 2 * M_PI);
}


class LengthAccuracyTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard_;
    double worst_ = 0;

    // Takes ownership of the curve. The null assertion leaves only this function, not the calling
    // test, and comes too late for a reference read from the curve. Callers that use
    // SplineReference(c) therefore assert on c themselves first.
    void Check(CKCurve* c, double reference, const std::string& what) {
        ASSERT_NE(c, nullptr) << what;
        const double length = CurveLength(c);
        const double rel = std::fabs(length - reference) / reference;
        worst_ = std::fmax(worst_, rel);
        EXPECT_LE(rel, kRelative) << what << ": length " << length << ", reference " << reference;
        CurveFree(c);
    }
};

std::string Describe(const std::vector<CKPoint>& pts) {
    std::string s;
    char buf[64];
    for (const CKPoint& p : pts) {
        // 17 significant digits bring back the exact double, and the braces let the text be pasted
        // into KeptCases as initialisers. A pair takes at most 54 characters.
        std::snprintf(buf, sizeof buf, "{%.17g, %.17g}, ", p.x, p.y);
        s += buf;
    }
    return s;
}

TEST_F(LengthAccuracyTest, BezierSpansOfOrderThreeToSeven) {
    std::printf("seed %u\n", kSeed);
    std::mt19937 rng(kSeed);
    std::uniform_real_distribution<double> coord(0.0, 100.0);
    for (int order = 3; order <= 7; ++order) {
        for (int k = 0; k < 40; ++k) {
            std::vector<CKPoint> pts(order);
            // Braced initialisers are evaluated left to right, so x is always drawn before y and
            // the seed gives a fixed sequence of points.
            for (CKPoint& p : pts) p = CKPoint{coord(rng), coord(rng)};
            CKCurve* c = test::BezierCurve(pts);
            ASSERT_NE(c, nullptr);
            Check(c, SplineReference(c), "Bezier " + Describe(pts));
        }
    }
    std::printf("Bezier spans: worst relative length error %.3g\n", worst_);
}

TEST_F(LengthAccuracyTest, FittedCubics) {
    std::printf("seed %u\n", kSeed + 1);
    std::mt19937 rng(kSeed + 1);
    std::uniform_real_distribution<double> start(0.0, 100.0), step(-25.0, 25.0);
    std::uniform_int_distribution<int> count(3, 14);
    for (int k = 0; k < 60; ++k) {
        std::vector<CKPoint> pts(count(rng));
        CKPoint p{start(rng), start(rng)};
        // A random walk: each point is stored before the next step of up to 25 either way in x and
        // y is drawn.
        for (CKPoint& q : pts) {
            q = p;
            p = CKPoint{p.x + step(rng), p.y + step(rng)};
        }
        CKCurve* c = CurveSplineFitOpen(pts.data(), static_cast<int>(pts.size()), 
                                        k % 2 ? kKnotsChordLength : kKnotsCentripetal);
        ASSERT_NE(c, nullptr) << Describe(pts);
        Check(c, SplineReference(c), "fitted through " + Describe(pts));
    }
    std::printf("fitted cubics: worst relative length error %.3g\n", worst_);
}

TEST_F(LengthAccuracyTest, Ellipses) {
    std::printf("seed %u\n", kSeed + 2);
    std::mt19937 rng(kSeed + 2);
    std::uniform_real_distribution<double> major(0.5, 300.0), ratio(0.02, 1.0), angle(0.0, 6.28);
    // The ratio is at most 1, so b never exceeds a. The rotation and the centre do not change the
    // length, so the reference leaves them out.
    for (int k = 0; k < 60; ++k) {
        const double a = major(rng), b = a * ratio(rng), rot = angle(rng);
        char what[96];
        std::snprintf(what, sizeof what, "ellipse %.17g x %.17g at %.17g", a, b, rot);
        Check(CurveEllipseNew(CKPoint{12, -7}, a, b, rot), EllipseReference(a, b), what);
    }
    std::printf("ellipses: worst relative length error %.3g\n", worst_);
}

// Curves whose length the 0.001 absolute rule test got wrong by up to 7e-4 of the length.
TEST_F(LengthAccuracyTest, KeptCases) {
    const std::vector<std::vector<CKPoint>> beziers = {
        {{18.847967860468657, 40.332484757795513}, {75.156879464348251, 13.035210977718318},
         {47.815874267367079, 83.687687344950888}},
    };
    for (const auto& pts : beziers) {
        CKCurve* c = test::BezierCurve(pts);
        ASSERT_NE(c, nullptr);
        Check(c, SplineReference(c), "Bezier " + Describe(pts));
    }
    const std::vector<CKPoint> fit = {
        {92.26331503114713, 63.213550480948555},  {99.017633530969647, 64.186233035626458},
        {78.813140719905775, 78.976152329959049}, {59.303460287785413, 97.064863968418862},
        {72.527308353092565, 101.19110247812793}, {68.894149484788599, 101.48479947296279},
        {70.569581172082152, 118.88472314628655}, {87.244549530611977, 138.06762535570817},
        {111.39390139305576, 138.83793379981708}, {135.20131973554638, 163.07000876755083},
        {113.70504750761091, 176.57699202388892}, {115.59954810384778, 196.29179311926561}};
    // Describe prints the points but not the knot kind, so a kept fit runs with both.
    for (int kind : {kKnotsCentripetal, kKnotsChordLength}) {
        CKCurve* c = CurveSplineFitOpen(fit.data(), static_cast<int>(fit.size()), kind);
        ASSERT_NE(c, nullptr);
        Check(c, SplineReference(c), "fitted through " + Describe(fit));
    }
}

}  // namespace
}  // namespace velmora::kernel

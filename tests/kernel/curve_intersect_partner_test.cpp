// Bezier spans and fitted splines crossed at a small angle by a more tightly curved partner (a
// parabola as a quadratic Bezier, or a circular arc): the partner crosses where it is built to and
// curves back across close by. The reference roots are exact: the partner's implicit equation
// (the parabola's barycentric conic, the circle's distance) is sampled along the curve densely,
// finer about the built crossing, and every sign change is refined by bisection. Every crossing
// the two curves tell apart (they separate by more than the model tolerance on both sides of it)
// at a sine of at least 1e-4 must come back from CurveIntersect as a crossing at its place. Twenty
// fixed seeds; failing inputs are kept as table rows.
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "bezier_test_support.h"
#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace velmora::kernel {
namespace {

bool Eval(const CKCurve* c, double t, int order, CKPoint* d) {
    const CKParam p = test::SpanParam(c, t);
    return CurveEvaluate(c, &p, order, d);
}

// The partner: its curve and its implicit equation f (zero on it, gradient g) with the test of
// whether a point of f = 0 lies on the partner's own stretch.
struct Partner {
    bool arc = false;
    CKPoint p[3];       // parabola: the control points; arc: start, middle, end
    CKPoint centre{};   // arc
    double radius = 0;  // arc
    // Barycentric coordinates of the parabola's triangle: tau_i = g_i . p + c_i.
    CKPoint g[3]{};
    double c[3]{};
    double sweepFrom = 0, sweep = 0;  // arc: angles of its stretch

    void Prepare() {
        if (arc) return;
        const CKPoint a = p[0], b = p[1], q = p[2];
        const double area = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
        // tau_0 = area(p, b, q) / area, and so on round the triangle.
        const CKPoint v[3] = {a, b, q};
        for (int i = 0; i < 3; ++i) {
            const CKPoint m = v[(i + 1) % 3], n = v[(i + 2) % 3];
            g[i] = CKPoint{(m.y - n.y) / area, (n.x - m.x) / area};
            c[i] = (m.x * n.y - n.x * m.y) / area;
        }
    }
    double F(CKPoint q, CKPoint* grad) const {
        if (arc) {
            const double dx = q.x - centre.x, dy = q.y - centre.y;
            if (grad) *grad = CKPoint{2 * dx, 2 * dy};
            return dx * dx + dy * dy - radius * radius;
        }
        double t[3];
        for (int i = 0; i < 3; ++i) t[i] = g[i].x * q.x + g[i].y * q.y + c[i];
        if (grad) {
            grad->x = 2 * t[1] * g[1].x - 4 * (t[0] * g[2].x + t[2] * g[0].x);
            grad->y = 2 * t[1] * g[1].y - 4 * (t[0] * g[2].y + t[2] * g[0].y);
        }
        return t[1] * t[1] - 4 * t[0] * t[2];
    }
    // Whether a point on f = 0 lies inside the partner's stretch, clear of its ends.
    bool Inside(CKPoint q) const {
        if (arc) {
            double a = std::atan2(q.y - centre.y, q.x - centre.x) - sweepFrom;
            const double twoPi = 2 * 3.14159265358979323846;
            if (sweep > 0) {
                while (a < 0) a += twoPi;
                while (a >= twoPi) a -= twoPi;
                return a > 1e-6 && a < sweep - 1e-6;
            }
            while (a > 0) a -= twoPi;
            while (a <= -twoPi) a += twoPi;
            return a < -1e-6 && a > sweep + 1e-6;
        }
        const double t1 = g[1].x * q.x + g[1].y * q.y + c[1], t2 = g[2].x * q.x + g[2].y * q.y + c[2];
        const double s = 0.5 * t1 + t2;
        return s > 1e-6 && s < 1 - 1e-6;
    }
    CKCurve* Make() const { return arc ? CurveArcThreePoints(p[0], p[1], p[2]) : test::BezierCurve({p[0], p[1], p[2]}); }
};

struct Root {
    double t;
    double sine;
};

// Roots of f along the curve, with the distance to the partner (first order, |f| / |grad f|)
// sampled on the way; a root counts as told apart when the distance exceeds 2 model tolerances
// between it and each neighbouring root (or the curve's end) on both sides.
std::vector<Root> ReferenceRoots(const CKCurve* c, const Partner& o, double tFine, double fineHalf) {
    auto f = [&](double t, double* df, double* dist) {
        CKPoint d[2], g;
        Eval(c, t, 1, d);
        const double v = o.F(d[0], &g);
        if (df) *df = g.x * d[1].x + g.y * d[1].y;
        if (dist) {
            // Beyond the partner's stretch the distance is the one to its nearer end.
            *dist = o.Inside(d[0]) ? std::fabs(v) / std::fmax(1e-300, std::hypot(g.x, g.y))
                                   : std::fmin(std::hypot(d[0].x - o.p[0].x, d[0].y - o.p[0].y),
                                               std::hypot(d[0].x - o.p[2].x, d[0].y - o.p[2].y));
        }
        return v;
    };
    auto bisect = [&](double lo, double hi, bool onDerivative) {
        double dlo;
        const double flo = f(lo, &dlo, nullptr);
        const double slo = onDerivative ? dlo : flo;
        for (int i = 0; i < 200 && hi - lo > 1e-16; ++i) {
            const double m = 0.5 * (lo + hi);
            double dm;
            const double fm = f(m, &dm, nullptr);
            if (((onDerivative ? dm : fm) < 0) == (slo < 0)) lo = m; else hi = m;
        }
        return 0.5 * (lo + hi);
    };
    std::vector<double> ts;
    const CKSpline* s = static_cast<const CKSpline*>(c->geometry);
    for (int span = s->order - 1; span < s->count; ++span) {
        const double lo = s->knots[span], hi = s->knots[span + 1];
        for (int i = 0; i <= 1500 && hi > lo; ++i) ts.push_back(lo + (hi - lo) * i / 1500);
    }
    for (int i = 0; i <= 4000; ++i) ts.push_back(tFine - fineHalf + 2 * fineHalf * i / 4000);
    std::sort(ts.begin(), ts.end());
    ts.erase(std::remove_if(ts.begin(), ts.end(), [&](double t) { return t < c->start.value || t > c->end.value; }),
             ts.end());
    ts.erase(std::unique(ts.begin(), ts.end()), ts.end());
    std::vector<double> roots;
    std::vector<double> apart;  // the largest distance since the last root
    double far = 0;
    double d0, dist0;
    double f0 = f(ts[0], &d0, &dist0);
    for (size_t i = 1; i < ts.size(); ++i) {
        double d1, dist1;
        const double f1 = f(ts[i], &d1, &dist1);
        far = std::fmax(far, dist0);
        if ((f0 < 0) != (f1 < 0)) {
            roots.push_back(bisect(ts[i - 1], ts[i], false));
            apart.push_back(far);
            far = 0;
        } else if ((d0 < 0) != (d1 < 0)) {
            const double te = bisect(ts[i - 1], ts[i], true);
            double de;
            const double fe = f(te, &de, &dist0);
            if ((fe < 0) != (f0 < 0)) {
                roots.push_back(bisect(ts[i - 1], te, false));
                apart.push_back(far);
                roots.push_back(bisect(te, ts[i], false));
                apart.push_back(dist0);
                far = 0;
            }
        }
        f0 = f1, d0 = d1, dist0 = dist1;
    }
    apart.push_back(std::fmax(far, dist0));
    std::vector<Root> out;
    const double mt = ModelTol();
    for (size_t i = 0; i < roots.size(); ++i) {
        if (apart[i] <= 2 * mt || apart[i + 1] <= 2 * mt) continue;
        CKPoint d[2], g;
        Eval(c, roots[i], 1, d);
        if (!o.Inside(d[0])) continue;
        o.F(d[0], &g);
        const double sine = std::fabs(g.x * d[1].x + g.y * d[1].y) / (std::hypot(g.x, g.y) * std::hypot(d[1].x, d[1].y));
        out.push_back(Root{roots[i], sine});
    }
    return out;
}

std::string Describe(const std::vector<CKPoint>& pts, bool fitted, const Partner& o) {
    std::string s = fitted ? "fit {" : "bezier {";
    char buf[200];
    for (const CKPoint& p : pts) {
        std::snprintf(buf, sizeof buf, "{%.17g, %.17g}, ", p.x, p.y);
        s += buf;
    }
    std::snprintf(buf, sizeof buf, "} %s {{%.17g, %.17g}, {%.17g, %.17g}, {%.17g, %.17g}}", o.arc ? "arc" : "parabola",
                  o.p[0].x, o.p[0].y, o.p[1].x, o.p[1].y, o.p[2].x, o.p[2].y);
    return s + buf;
}

struct Tally {
    int total = 0;
    int missed = 0;
    double worstSine = 0;  // the largest sine missed
    std::string first;
};

// Counts the told-apart crossings at a sine of at least 1e-4 that CurveIntersect misses (or
// reports as a tangency, or away from their place), and the records off either curve.
void Check(const std::vector<CKPoint>& pts, bool fitted, const Partner& o, double tFine, Tally* tally) {
    const double mt = ModelTol();
    CKCurve* c = fitted ? CurveSplineFitOpen(pts.data(), static_cast<int>(pts.size()), kKnotsChordLength) : test::BezierCurve(pts);
    CKCurve* other = o.Make();
    ASSERT_TRUE(c && other);
    CKPoint d[2];
    Eval(c, tFine, 1, d);
    const std::vector<Root> roots = ReferenceRoots(c, o, tFine, 2.0 / std::hypot(d[1].x, d[1].y));
    CKList* list = ListNew();
    CurveIntersect(c, other, list);
    std::vector<CKIntersection> recs;
    for (CKNode* n = ListHead(list); n; n = NodeNext(n)) recs.push_back(*static_cast<CKIntersection*>(NodeData(n)));
    ListFreeWith(list, MemFree);
    auto note = [&](const std::string& what, double sine) {
        ++tally->missed;
        tally->worstSine = std::fmax(tally->worstSine, sine);
        if (tally->first.empty()) tally->first = Describe(pts, fitted, o) + what;
    };
    for (const CKIntersection& r : recs) {
        CKPoint e[2], g;
        Eval(c, r.t1.value, 1, e);
        const double off = std::fabs(o.F(r.point, &g)) / std::hypot(g.x, g.y);
        if (off > 1.5 * mt || std::hypot(r.point.x - e[0].x, r.point.y - e[0].y) > 1.5 * mt) note(": a record off the curves", 0);
    }
    std::vector<bool> used(recs.size(), false);
    for (const Root& root : roots) {
        if (root.sine < 1e-4) continue;
        ++tally->total;
        Eval(c, root.t, 1, d);
        const double along = 2 * mt / root.sine + 1e-7, speed = std::hypot(d[1].x, d[1].y);
        int best = -1;
        for (size_t i = 0; i < recs.size() && best < 0; ++i) {
            if (!used[i] && recs[i].kind == 1 && std::fabs(recs[i].t1.value - root.t) * speed <= along) best = static_cast<int>(i);
        }
        if (best >= 0) {
            used[best] = true;
            continue;
        }
        char buf[96];
        std::snprintf(buf, sizeof buf, ": crossing at t = %.17g (sine %.3g) missed", root.t, root.sine);
        note(buf, root.sine);
    }
    CurveFree(c);
    CurveFree(other);
}

// A partner through the curve's point at t, at the angle asin(sine) to it and curving the same
// way by `extra` more; false where the curve's point is unusable.
bool MakePartner(const CKCurve* c, double t, double sine, double extra, bool arc, double h1, double h2, Partner* o) {
    CKPoint d[3];
    if (!Eval(c, t, 2, d)) return false;
    const double speed = std::hypot(d[1].x, d[1].y);
    if (speed <= 1e-9) return false;
    const double k = (d[1].x * d[2].y - d[1].y * d[2].x) / (speed * speed * speed);
    if (std::fabs(k) > 2.0) return false;
    const double side = k >= 0 ? 1.0 : -1.0, kb = k + side * extra;
    const double cs = std::sqrt(1 - sine * sine);
    const CKPoint tu{d[1].x / speed, d[1].y / speed};
    const CKPoint tb{tu.x * cs - tu.y * sine, tu.x * sine + tu.y * cs}, nb{-tb.y, tb.x};
    const CKPoint x = d[0];
    o->arc = arc;
    if (arc) {
        const double r = 1.0 / std::fabs(kb);
        if (r * 1.8 * 3.14159 < h1 + h2) return false;  // keep well short of a full circle
        auto at = [&](double u) {
            return CKPoint{x.x + std::sin(kb * u) / kb * tb.x + (1 - std::cos(kb * u)) / kb * nb.x,
                           x.y + std::sin(kb * u) / kb * tb.y + (1 - std::cos(kb * u)) / kb * nb.y};
        };
        o->p[0] = at(-h1), o->p[1] = at(0.5 * (h2 - h1)), o->p[2] = at(h2);
        o->centre = CKPoint{x.x + nb.x / kb, x.y + nb.y / kb};
        o->radius = r;
        o->sweepFrom = std::atan2(o->p[0].y - o->centre.y, o->p[0].x - o->centre.x);
        o->sweep = kb * (h1 + h2);
    } else {
        auto at = [&](double u) {
            return CKPoint{x.x + u * tb.x + 0.5 * kb * u * u * nb.x, x.y + u * tb.y + 0.5 * kb * u * u * nb.y};
        };
        o->p[0] = at(-h1), o->p[2] = at(h2);
        o->p[1] = CKPoint{x.x + 0.5 * (h2 - h1) * tb.x - 0.5 * kb * h1 * h2 * nb.x,
                          x.y + 0.5 * (h2 - h1) * tb.y - 0.5 * kb * h1 * h2 * nb.y};
    }
    o->Prepare();
    return true;
}

class PartnerTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard_;
};

TEST_F(PartnerTest, NearTangentCrossingsOverTwentySeeds) {
    Tally all;
    for (unsigned seed = 20261230u; seed < 20261250u; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> coord(0.0, 100.0), step(-25.0, 25.0), unit(0.0, 1.0);
        Tally tally;
        int cases = 0;
        while (cases < 150) {
            const bool fitted = cases % 2 == 1;
            std::vector<CKPoint> pts;
            if (fitted) {
                CKPoint p{coord(rng), coord(rng)};
                for (int i = 0; i < 6; ++i, p = CKPoint{p.x + step(rng), p.y + step(rng)}) pts.push_back(p);
            } else {
                const int order = 4 + static_cast<int>(unit(rng) * 3);
                for (int i = 0; i < order; ++i) pts.push_back(CKPoint{coord(rng), coord(rng)});
            }
            CKCurve* c = fitted ? CurveSplineFitOpen(pts.data(), 6, kKnotsChordLength) : test::BezierCurve(pts);
            ASSERT_NE(c, nullptr);
            const double t = c->start.value + (0.05 + 0.9 * unit(rng)) * (c->end.value - c->start.value);
            // The angle, and how far the curves part between the two crossings (above the model
            // tolerance, so that they are two), give the partner's extra curvature.
            const double sine = std::exp(std::log(1e-4) + unit(rng) * std::log(300.0));
            const double gap = std::exp(std::log(3e-5) + unit(rng) * std::log(1000.0));
            const double extra = sine * sine / (2 * gap);
            Partner o;
            const bool ok = extra < 5.0 && MakePartner(c, t, sine, extra, (cases / 2) % 2 == 1, 5 + 15 * unit(rng),
                                                       5 + 15 * unit(rng), &o);
            if (ok) {
                ++cases;
                Check(pts, fitted, o, t, &tally);
            }
            CurveFree(c);
        }
        std::printf("seed %u: %d of %d crossings missed or misplaced, worst sine %.3g\n", seed, tally.missed,
                    tally.total, tally.worstSine);
        EXPECT_EQ(tally.missed, 0) << "seed " << seed << ", first: " << tally.first;
        all.total += tally.total;
        all.missed += tally.missed;
    }
    std::printf("all seeds: %d of %d crossings missed\n", all.missed, all.total);
    EXPECT_GT(all.total, 5000);
}

// The order-5 Bezier of a reported miss, crossed at (61.9139, 54.1330) at a sine of 0.00183 by
// parabolas and arcs of several lengths either side, curving more tightly than it by amounts
// that part the two curves by 1e-4 to 1e-2 between their crossings (four of them were missed).
TEST_F(PartnerTest, ReportedOrderFiveBezier) {
    const std::vector<CKPoint> pts = {
        {24.8188, 47.6408}, {86.8409, 63.4460}, {34.4671, 51.7693}, {95.0885, 45.2140}, {96.8352, 41.3239}};
    CKCurve* c = test::BezierCurve(pts);
    ASSERT_NE(c, nullptr);
    CKParam at;
    CKPoint foot;
    ASSERT_TRUE(CurveProjectPoint(c, CKPoint{61.9139, 54.1330}, &at, &foot));
    EXPECT_LT(std::hypot(foot.x - 61.9139, foot.y - 54.1330), 1e-3);
    Tally tally;
    for (const bool arc : {false, true}) {
        for (const double gap : {1e-4, 3e-4, 1e-3, 3e-3, 1e-2}) {
            for (const double h1 : {4.0, 7.0, 11.0, 16.0}) {
                for (const double h2 : {5.0, 9.0, 13.0}) {
                    Partner o;
                    ASSERT_TRUE(MakePartner(c, at.value, 0.00183, 0.00183 * 0.00183 / (2 * gap), arc, h1, h2, &o));
                    Check(pts, false, o, at.value, &tally);
                }
            }
        }
    }
    CurveFree(c);
    EXPECT_EQ(tally.missed, 0) << tally.first;
    EXPECT_GE(tally.total, 240);
}

struct KeptCase {
    const char* name;
    std::vector<CKPoint> control;
    bool fitted;
    CKPoint parabola[3];
    double t;  // near the crossings
};

void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

class PartnerKeptTest : public ::testing::TestWithParam<KeptCase> {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard_;
};

TEST_P(PartnerKeptTest, FindsEveryCrossing) {
    const KeptCase& k = GetParam();
    Partner o;
    for (int i = 0; i < 3; ++i) o.p[i] = k.parabola[i];
    o.Prepare();
    Tally tally;
    Check(k.control, k.fitted, o, k.t, &tally);
    EXPECT_EQ(tally.missed, 0) << tally.first;
    EXPECT_GE(tally.total, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kept, PartnerKeptTest,
    ::testing::Values(
        // A crossing just past the end of a piece of the fitted spline, at a sine of 0.000117.
        KeptCase{"SplineCrossingPastAPieceEnd",
                 {{6.5689582885716566, 40.342875723679519}, {15.234716031265364, 55.834715939142015},
                  {7.1579467777697943, 74.257595250130066}, {-4.567101362481079, 76.169482690311909},
                  {-0.3052473746230504, 95.393526399825447}, {-24.889703209950323, 105.09488253364836}},
                 true,
                 {{12.002330115172922, 79.266629344128745}, {1.5146477722000165, 72.339700570855925},
                  {-7.560203001450966, 77.087822166019166}},
                 2.4035},
        // Three crossings within 0.02 of the parameter, sines 0.0025, 0.0013 and 0.0026.
        KeptCase{"ThreeCrossingsOnAnOrderSixBezier",
                 {{94.749288141116054, 57.11668258785194}, {23.434105969927014, 80.2125918444588},
                  {98.699845756426598, 78.03030972874744}, {26.197443907729557, 95.416492535188169},
                  {29.078975619058962, 55.500515549672258}, {19.958564348813667, 75.831970725297694}},
                 false,
                 {{72.698543845490178, 62.959916852170295}, {57.436437402563918, 74.239709741102345},
                  {51.968528956025942, 92.656189649800993}},
                 0.25},
        // Three crossings of a cubic, the first (sine 0.000244) placed by the touch search.
        KeptCase{"ThreeCrossingsOnACubic",
                 {{44.769927365021452, 13.22469396116121}, {31.204628791833166, 60.71520345426287},
                  {66.983259713215944, 34.003544280490047}, {20.38507353942698, 26.165157098087128}},
                 false,
                 {{50.626470148372476, 42.251721195527587}, {40.086612295075852, 28.958570996698967},
                  {24.006171091014387, 27.434163505937203}},
                 0.8392},
        // A crossing at a sine of 0.000164 where two pieces of the cubic meet, the common range of
        // one pair within the model tolerance at both ends.
        KeptCase{"CubicCrossingWherePiecesMeet",
                 {{61.461288079404397, 95.55594137955606}, {89.954631025382369, 12.11003229324638},
                  {71.369548942755159, 0.84742219370716465}, {95.537394842044051, 64.3767990446986}},
                 false,
                 {{59.331434739777677, 35.079967608609842}, {117.42774263795231, -6.5989002003961055},
                  {25.042829931883588, 101.2507905832279}},
                 0.6019}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::kernel


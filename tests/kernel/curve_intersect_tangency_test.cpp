// Lines pushed a little into Bezier spans and fitted cubics, given as lines and as straight
// Bezier spans: every crossing found by dense sampling with bisection must come back from
// CurveIntersect, apart from its twin and on both curves. Fixed seeds; failing inputs are kept as
// table rows.
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "bezier_test_support.h"
#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace velmora::kernel {
namespace {

constexpr unsigned kSeed = 20261218u;

CKCurve* SplineOfOrder(const std::vector<CKPoint>& pts) { return test::BezierCurve(pts); }

const CKSpline* Record(const CKCurve* c) { return static_cast<const CKSpline*>(c->geometry); }

CKParam At(const CKCurve* c, double t) { return test::SpanParam(c, t); }

bool Eval(const CKCurve* c, double t, CKPoint* d) {
    const CKParam p = At(c, t);
    return CurveEvaluate(c, &p, 1, d);
}

struct Line {
    CKPoint a, b;
    CKPoint Unit() const {
        const double l = std::hypot(b.x - a.x, b.y - a.y);
        return CKPoint{(b.x - a.x) / l, (b.y - a.y) / l};
    }
    double Length() const { return std::hypot(b.x - a.x, b.y - a.y); }
};

struct Root {
    double t;     // on the spline
    double sine;  // of the crossing angle
};

// The spline's crossings of the line segment: sign changes of the signed distance on a dense
// sampling, each refined by bisection; a dip of the distance inside one interval (its derivative
// changes sign there) is found by bisection on the derivative and split at its bottom.
std::vector<Root> ReferenceRoots(const CKCurve* c, const Line& line) {
    const CKPoint u = line.Unit();
    auto f = [&](double t, double* df) {
        CKPoint d[2];
        Eval(c, t, d);
        if (df) *df = d[1].x * u.y - d[1].y * u.x;
        return (d[0].x - line.a.x) * u.y - (d[0].y - line.a.y) * u.x;
    };
    auto bisect = [&](double lo, double hi, bool onDerivative) {
        double dlo;
        double flo = f(lo, &dlo);
        const double slo = onDerivative ? dlo : flo;
        for (int i = 0; i < 200 && hi - lo > 1e-16; ++i) {
            const double m = 0.5 * (lo + hi);
            double dm;
            const double fm = f(m, &dm);
            const double sm = onDerivative ? dm : fm;
            if ((sm < 0) == (slo < 0)) lo = m; else hi = m;
        }
        return 0.5 * (lo + hi);
    };
    std::vector<double> ts;
    const CKSpline* s = Record(c);
    for (int span = s->order - 1; span < s->count; ++span) {
        const double lo = s->knots[span], hi = s->knots[span + 1];
        if (hi <= lo) continue;
        const int m = 4000;
        double t0 = lo, d0;
        double f0 = f(t0, &d0);
        for (int i = 1; i <= m; ++i) {
            const double t1 = lo + (hi - lo) * i / m;
            double d1;
            const double f1 = f(t1, &d1);
            if ((f0 < 0) != (f1 < 0)) {
                ts.push_back(bisect(t0, t1, false));
            } else if ((d0 < 0) != (d1 < 0)) {
                const double te = bisect(t0, t1, true);
                if ((f(te, nullptr) < 0) != (f0 < 0)) {
                    ts.push_back(bisect(t0, te, false));
                    ts.push_back(bisect(te, t1, false));
                }
            }
            t0 = t1, f0 = f1, d0 = d1;
        }
    }
    std::vector<Root> roots;
    for (double t : ts) {
        CKPoint d[2];
        Eval(c, t, d);
        const double along = ((d[0].x - line.a.x) * u.x + (d[0].y - line.a.y) * u.y) / line.Length();
        if (along < 1e-6 || along > 1 - 1e-6) continue;
        const double speed = std::hypot(d[1].x, d[1].y);
        roots.push_back(Root{t, std::fabs(d[1].x * u.y - d[1].y * u.x) / speed});
    }
    return roots;
}

std::vector<CKIntersection> Records(const CKList* list) {
    std::vector<CKIntersection> out;
    for (CKNode* n = ListHead(list); n; n = NodeNext(n)) out.push_back(*static_cast<CKIntersection*>(NodeData(n)));
    return out;
}

std::string Describe(const std::vector<CKPoint>& pts, const Line& line) {
    std::string s = "control {";
    char buf[160];
    for (const CKPoint& p : pts) {
        std::snprintf(buf, sizeof buf, "{%.17g, %.17g}, ", p.x, p.y);
        s += buf;
    }
    std::snprintf(buf, sizeof buf, "} line {%.17g, %.17g}-{%.17g, %.17g}", line.a.x, line.a.y, line.b.x, line.b.y);
    return s + buf;
}

// The other curve: the line itself, or a straight Bezier span of the given order along it with
// unevenly spaced control points (its speed varies).
CKCurve* Other(const Line& line, int order) {
    if (order == 0) return CurveLineFromPoints(line.a, line.b);
    std::vector<CKPoint> pts(order);
    for (int i = 0; i < order; ++i) {
        const double f = order == 3 && i == 1 ? 0.3 : static_cast<double>(i) / (order - 1);
        pts[i] = CKPoint{line.a.x + f * (line.b.x - line.a.x), line.a.y + f * (line.b.y - line.a.y)};
    }
    return SplineOfOrder(pts);
}

// Counts the reference crossings CurveIntersect misses (or reports as a tangency, or away from
// their place); checks every record lies on both curves. `fitted`: pts are fit points.
int Misses(const std::vector<CKPoint>& pts, bool fitted, const Line& line, int otherOrder,
           int* total, std::string* first) {
    const double mt = ModelTol();
    CKCurve* c = fitted ? CurveSplineFitOpen(pts.data(), static_cast<int>(pts.size()), kKnotsChordLength)
                        : SplineOfOrder(pts);
    CKCurve* o = Other(line, otherOrder);
    EXPECT_TRUE(c && o);
    if (!c || !o) return 0;
    const std::vector<Root> roots = ReferenceRoots(c, line);
    CKList* list = ListNew();
    CurveIntersect(c, o, list);
    const auto recs = Records(list);
    ListFreeWith(list, MemFree);
    const CKPoint u = line.Unit();
    int missed = 0;
    std::vector<bool> used(recs.size(), false);
    for (const CKIntersection& r : recs) {
        CKPoint d[2];
        Eval(c, r.t1.value, d);
        const double offLine = std::fabs((r.point.x - line.a.x) * u.y - (r.point.y - line.a.y) * u.x);
        const double offCurve = std::hypot(r.point.x - d[0].x, r.point.y - d[0].y);
        if (offLine > 1.5 * mt || offCurve > 1.5 * mt) {
            ++missed;
            if (first->empty()) *first = Describe(pts, line) + ": a record off the curves";
        }
    }
    for (const Root& root : roots) {
        if (root.sine < 1e-4) continue;  // a tangency of the curve elsewhere, not the pushed line
        ++*total;
        CKPoint d[2];
        Eval(c, root.t, d);
        const double speed = std::hypot(d[1].x, d[1].y);
        const double along = 2 * mt / root.sine + 1e-7;
        int best = -1;
        for (size_t i = 0; i < recs.size(); ++i) {
            if (used[i] || recs[i].kind != 1) continue;
            if (std::fabs(recs[i].t1.value - root.t) * speed <= along) {
                best = static_cast<int>(i);
                break;
            }
        }
        if (best < 0) {
            ++missed;
            if (first->empty()) {
                char buf[64];
                std::snprintf(buf, sizeof buf, ": crossing at t = %.17g missed", root.t);
                *first = Describe(pts, line) + buf;
            }
        } else {
            used[best] = true;
        }
    }
    CurveFree(c);
    CurveFree(o);
    return missed;
}

// A line tangent to the curve at parameter t, pushed by `gap` towards the centre of curvature,
// reaching `half` mm either way; false where the curve is too straight there.
bool PushedLine(const CKCurve* c, double t, double gap, double half, Line* line) {
    CKPoint d[3];
    const CKParam p = At(c, t);
    if (!CurveEvaluate(c, &p, 2, d)) return false;
    const double speed = std::hypot(d[1].x, d[1].y);
    if (speed <= 1e-9) return false;
    const double k = (d[1].x * d[2].y - d[1].y * d[2].x) / (speed * speed * speed);
    if (std::fabs(k) < 0.005 || std::fabs(k) > 2.0) return false;
    const CKPoint tu{d[1].x / speed, d[1].y / speed};
    const double side = k > 0 ? 1.0 : -1.0;
    const CKPoint q{d[0].x - side * tu.y * gap, d[0].y + side * tu.x * gap};
    line->a = CKPoint{q.x - half * tu.x, q.y - half * tu.y};
    line->b = CKPoint{q.x + half * tu.x, q.y + half * tu.y};
    return true;
}

class TangencyTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard_;
};

// The other curve: 0 a line, 3 a straight quadratic Bezier, 4 a straight cubic Bezier.
TEST_P(TangencyTest, PushedLinesCrossTwice) {
    const int otherOrder = GetParam();
    std::printf("seed %u\n", kSeed + otherOrder);
    std::mt19937 rng(kSeed + otherOrder);
    std::uniform_real_distribution<double> coord(0.0, 100.0), step(-25.0, 25.0), param(0.05, 0.95);
    for (double gap : {1e-3, 1e-4, 3e-5}) {
        int total = 0, missed = 0, cases = 0;
        std::string first;
        while (cases < 120) {
            std::vector<CKPoint> pts;
            const bool fitted = cases % 2 == 1;
            if (fitted) {
                CKPoint p{coord(rng), coord(rng)};
                for (int i = 0; i < 6; ++i, p = CKPoint{p.x + step(rng), p.y + step(rng)}) pts.push_back(p);
            } else {
                for (int i = 0; i < 4; ++i) pts.push_back(CKPoint{coord(rng), coord(rng)});
            }
            CKCurve* c = fitted ? CurveSplineFitOpen(pts.data(), 6, kKnotsChordLength) : SplineOfOrder(pts);
            ASSERT_NE(c, nullptr);
            const double t = c->start.value + param(rng) * (c->end.value - c->start.value);
            Line line;
            const bool ok = PushedLine(c, t, gap, 20.0, &line);
            CurveFree(c);
            if (!ok) continue;
            ++cases;
            missed += Misses(pts, fitted, line, otherOrder, &total, &first);
        }
        std::printf("gap %g: %d of %d crossings missed or misplaced\n", gap, missed, total);
        EXPECT_EQ(missed, 0) << "gap " << gap << ", first: " << first;
    }
}

// A line exactly tangent to the curve touches it once: one record of a tangency, not a run of
// them along the stretch where the two lie within the model tolerance.
TEST_P(TangencyTest, TangentLinesTouchOnce) {
    const int otherOrder = GetParam();
    std::printf("seed %u\n", kSeed + 10 + otherOrder);
    std::mt19937 rng(kSeed + 10 + otherOrder);
    std::uniform_real_distribution<double> coord(0.0, 100.0), param(0.05, 0.95);
    int cases = 0;
    while (cases < 60) {
        std::vector<CKPoint> pts;
        for (int i = 0; i < 4; ++i) pts.push_back(CKPoint{coord(rng), coord(rng)});
        CKCurve* c = SplineOfOrder(pts);
        ASSERT_NE(c, nullptr);
        const double t = param(rng);
        Line line;
        if (!PushedLine(c, t, 0.0, 20.0, &line)) {
            CurveFree(c);
            continue;
        }
        ++cases;
        CKPoint d[2];
        Eval(c, t, d);
        CKCurve* o = Other(line, otherOrder);
        CKList* list = ListNew();
        CurveIntersect(c, o, list);
        int near = 0, kind = 0;
        for (const CKIntersection& r : Records(list)) {
            if (std::hypot(r.point.x - d[0].x, r.point.y - d[0].y) < 0.05) ++near, kind = r.kind;
        }
        EXPECT_EQ(near, 1) << Describe(pts, line) << " tangent at t = " << t;
        if (near == 1) {
            EXPECT_GE(kind, 2) << Describe(pts, line);
        }
        ListFreeWith(list, MemFree);
        CurveFree(o);
        CurveFree(c);
    }
}

INSTANTIATE_TEST_SUITE_P(Others, TangencyTest, ::testing::Values(0, 3, 4),
                         [](const auto& info) { return "order" + std::to_string(info.param); });

struct KeptCase {
    const char* name;
    std::vector<CKPoint> control;
    bool fitted;
    Line line;
    int otherOrder;
};

void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

class TangencyKeptTest : public ::testing::TestWithParam<KeptCase> {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard_;
};

TEST_P(TangencyKeptTest, FindsEveryCrossing) {
    const KeptCase& k = GetParam();
    int total = 0;
    std::string first;
    EXPECT_EQ(Misses(k.control, k.fitted, k.line, k.otherOrder, &total, &first), 0) << first;
    EXPECT_GE(total, 2);
}

const std::vector<CKPoint> kReproCubic = {{71.792151034372097, 63.060791263022175},
                                          {94.563752781969981, 89.232611037426196},
                                          {72.187149005043111, 24.61184381584669},
                                          {59.563650875383004, 35.441132517789242}};
const Line kReproLine{{83.716910150231399, 84.405570951653303}, {79.184255512668585, 43.93293641667789}};

INSTANTIATE_TEST_SUITE_P(
    Kept, TangencyKeptTest,
    ::testing::Values(KeptCase{"CubicAgainstLine", kReproCubic, false, kReproLine, 0},
                      KeptCase{"CubicAgainstStraightCubic", kReproCubic, false, kReproLine, 4},
                      KeptCase{"CubicAgainstStraightQuadratic", kReproCubic, false, kReproLine, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The two crossings of the reported pair, 0.12 mm apart, at their places.
TEST(TangencyReproducer, TwoCrossingsAtTheirPlaces) {
    test::ToleranceGuard guard;
    test::SetProgramTolerances();
    for (int order : {0, 4}) {
        CKCurve* c = SplineOfOrder(kReproCubic);
        CKCurve* o = Other(kReproLine, order);
        CKList* list = ListNew();
        CurveIntersect(c, o, list);
        const auto recs = Records(list);
        ASSERT_EQ(recs.size(), 2u) << "other of order " << order;
        const CKPoint expected[2] = {{81.4978, 64.5909}, {81.4841, 64.4683}};
        for (const CKPoint& e : expected) {
            bool near = false;
            for (const CKIntersection& r : recs) near = near || (std::hypot(r.point.x - e.x, r.point.y - e.y) < 1e-3 && r.kind == 1);
            EXPECT_TRUE(near) << "no crossing near " << test::Str(e) << " against order " << order;
        }
        ListFreeWith(list, MemFree);
        CurveFree(c);
        CurveFree(o);
    }
}

}  // namespace
}  // namespace velmora::kernel

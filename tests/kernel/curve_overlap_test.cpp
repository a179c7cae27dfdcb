// Coincident lines and arcs through CurveIntersect: the ends of each common stretch (kind -2) or
// the single touch point (kind -1), whichever way each curve runs, on random twins of a fixed
// seed and on kept cases.
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace velmora::kernel {
namespace {

// Builds pairs of curves whose common ends are known by construction, intersects them in both
// argument orders and matches the records against those ends. The random sweeps and the kept cases
// go through Ends, which collects the records with Intersect and accepts them in whatever order
// they come. The full-circle test reads the records itself, because both of its ends are the same
// point and only the parameters tell them apart. The fixtures set the program tolerances before a
// curve is built. The second sweep uses the seed plus one, so each sweep repeats its own cases
// from run to run.
constexpr unsigned kSeed = 20261219u;

// Copies the records out by value, since ListFreeWith then releases each one through MemFree. The
// return value of CurveIntersect is ignored, so a call that adds nothing shows up as an empty
// vector.
std::vector<CKIntersection> Intersect(const CKCurve* a, const CKCurve* b) {
    CKList* list = ListNew();
    CurveIntersect(a, b, list);
    std::vector<CKIntersection> out;
    for (CKNode* n = ListHead(list); n; n = NodeNext(n)) out.push_back(*static_cast<CKIntersection*>(NodeData(n)));
    ListFreeWith(list, MemFree);
    return out;
}

// The records must be exactly the expected ends (points within 1e-7, the given kind), each
// record on both curves at its parameters.
::testing::AssertionResult Ends(const CKCurve* a, const CKCurve* b, const std::vector<CKPoint>& ends, int kind) {
    const auto recs = Intersect(a, b);
    // The text of all records is gathered before any check, so each failure message can show the
    // complete result.
    std::string got;
    for (const auto& r : recs) {
        char buf[128];
        std::snprintf(buf, sizeof buf, " [%.9g %.9g kind %d at %.9g, %.9g]", r.t1.value, r.t2.value, r.kind,
                      r.point.x, r.point.y);
        got += buf;
    }
    // Equal counts, together with the one-to-one matching below, leave no room for an extra
    // record.
    if (recs.size() != ends.size()) {
        return ::testing::AssertionFailure() << ends.size() << " records expected, got" << got;
    }
    // Each record may serve one expected end only. Identical circles expect (10.5, -2) twice, and
    // a single record there must not satisfy both.
    std::vector<bool> used(recs.size(), false);
    for (const CKPoint& e : ends) {
        bool found = false;
        for (size_t i = 0; i < recs.size() && !found; ++i) {
            if (used[i] || recs[i].kind != kind || std::hypot(recs[i].point.x - e.x, recs[i].point.y - e.y) > 1e-7) continue;
            CKPoint pa[3], pb[3];
            // t1 belongs to the first argument and t2 to the second, so both are evaluated on
            // their own curve. A record with the right point but a wrong parameter fails at once;
            // no other record is tried for that end.
            if (!CurveEvaluate(a, &recs[i].t1, 0, pa) || !CurveEvaluate(b, &recs[i].t2, 0, pb) ||
                std::hypot(pa[0].x - e.x, pa[0].y - e.y) > 1e-7 || std::hypot(pb[0].x - e.x, pb[0].y - e.y) > 1e-7) {
                return ::testing::AssertionFailure() << "record at " << test::Str(e) << " has parameters off the curves:" << got;
            }
            used[i] = found = true;
        }
        if (!found) return ::testing::AssertionFailure() << "no record of kind " << kind << " at " << test::Str(e) << ":" << got;
    }
    return ::testing::AssertionSuccess();
}

// f is not clamped, and the tests rely on that to go past the ends: from (0, 0) to (10, 0), f =
// 1.5 gives (15, 0) and f = -0.5 gives (-5, 0).
CKPoint Lerp(CKPoint p, CKPoint q, double f) { return CKPoint{p.x + f * (q.x - p.x), p.y + f * (q.y - p.y)}; }

class OverlapTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    // Constructed with the fixture, so before SetUp changes the tolerances, and destroyed after
    // the test body.
    test::ToleranceGuard guard_;
};

TEST_F(OverlapTest, CollinearLineTwinsInBothDirections) {
    std::printf("seed %u\n", kSeed);
    std::mt19937 rng(kSeed);
    std::uniform_real_distribution<double> coord(-100.0, 100.0), frac(0.1, 0.9), beyond(0.1, 1.5);
    // Direction and shape cycle with period 8, so each of the eight combinations gets 250 cases.
    // For example, k = 5 is reversed with shape 2.
    for (int k = 0; k < 2000; ++k) {
        // Braced initialisers are evaluated left to right, which fixes the order of the draws.
        // Adding or removing a draw changes all cases after it.
        const CKPoint p{coord(rng), coord(rng)}, q{coord(rng), coord(rng)};
        const bool reversed = k % 2 == 1;
        const int shape = (k / 2) % 4;
        CKPoint s, e;              // the second line before reversal
        std::vector<CKPoint> ends;  // the expected records
        int kind = -2;
        switch (shape) {
        case 0:  // end to end: touches at q
            s = q, e = Lerp(p, q, 1 + beyond(rng)), ends = {q}, kind = -1;
            break;
        case 1:  // ends at p coming from beyond it: touches at p
            s = Lerp(p, q, -beyond(rng)), e = p, ends = {p}, kind = -1;
            break;
        case 2: {  // overlaps the far part of the first line
            const CKPoint m = Lerp(p, q, frac(rng));
            // With the first line from 0 to 10, a fraction of 0.4 and 0.5 beyond, the second runs
            // from 4 to 15 and the common stretch from 4 to 10.
            s = m, e = Lerp(p, q, 1 + beyond(rng)), ends = {m, q};
            break;
        }
        default:  // the same line
            s = p, e = q, ends = {p, q};
            break;
        }
        CKCurve* a = CurveLineFromPoints(p, q);
        // Reversal keeps the same set of points, so the expected ends hold for both directions.
        CKCurve* b = reversed ? CurveLineFromPoints(e, s) : CurveLineFromPoints(s, e);
        ASSERT_TRUE(a && b);
        char what[400];
        // Seventeen significant digits reproduce a double exactly, so a failing pair can be
        // rebuilt from the message.
        std::snprintf(what, sizeof what, "Line((%.17g, %.17g), (%.17g, %.17g)) against Line((%.17g, %.17g), (%.17g, %.17g))",
                      p.x, p.y, q.x, q.y, reversed ? e.x : s.x, reversed ? e.y : s.y, reversed ? s.x : e.x, reversed ? s.y : e.y);
        EXPECT_TRUE(Ends(a, b, ends, kind)) << what;
        EXPECT_TRUE(Ends(b, a, ends, kind)) << what << " (swapped)";
        CurveFree(a);
        CurveFree(b);
    }
}

TEST_F(OverlapTest, CoCircularArcTwinsInBothDirections) {
    std::printf("seed %u\n", kSeed + 1);
    std::mt19937 rng(kSeed + 1);
    // The largest sweep plus the largest extension is 5.5, less than a full turn of about 6.283.
    // The second arc therefore cannot come round to the first one's start and add another common
    // point; keep the sum below a turn when changing these ranges.
    std::uniform_real_distribution<double> coord(-100.0, 100.0), radius(0.5, 80.0), angle(-7.0, 7.0),
        sweep(0.05, 3.0), frac(0.1, 0.9), beyond(0.05, 2.5);
    for (int k = 0; k < 2000; ++k) {
        const CKPoint centre{coord(rng), coord(rng)};
        const double r = radius(rng), a0 = angle(rng), sw = sweep(rng);
        const int dir = (k / 2) % 2 == 0 ? 1 : -1;
        const bool reversed = k % 2 == 1;
        const int shape = (k / 4) % 3;
        auto at = [&](double t) { return CKPoint{centre.x + r * std::cos(t), centre.y + r * std::sin(t)}; };
        const double a1 = a0 + dir * sw;  // the first arc's end angle
        double s, len;                    // the second arc before reversal: start angle, sweep (along dir)
        std::vector<CKPoint> ends;
        int kind = -2;
        switch (shape) {
        case 0:  // the same arc
            s = a0, len = sw, ends = {at(a0), at(a1)};
            break;
        case 1: {  // from inside the first arc on past its end
            const double f = frac(rng) * sw;
            // With a0 = 0, sw = 2, f = 1, 1 beyond and dir = 1, the second arc runs from 1 to 3
            // and shares 1 to 2. With dir = -1 the same angles are negative.
            s = a0 + dir * f, len = sw - f + beyond(rng), ends = {at(s), at(a1)};
            break;
        }
        default:  // on from the first arc's end: a touch
            s = a1, len = beyond(rng), ends = {at(a1)}, kind = -1;
            break;
        }
        CKCurve* a = CurveArcFromCentre(centre, r, a0, sw, dir);
        // The sweep stays positive and the direction carries the sign. An arc from 1 to 3 is
        // reversed by starting at 3 with sweep 2 and direction -1.
        CKCurve* b = reversed ? CurveArcFromCentre(centre, r, s + dir * len, len, -dir)
                              : CurveArcFromCentre(centre, r, s, len, dir);
        ASSERT_TRUE(a && b);
        char what[400];
        std::snprintf(what, sizeof what, "centre (%.17g, %.17g) r %.17g: start %.17g sweep %.17g dir %d against start %.17g sweep %.17g dir %d",
                      centre.x, centre.y, r, a0, sw, dir, reversed ? s + dir * len : s, len, reversed ? -dir : dir);
        EXPECT_TRUE(Ends(a, b, ends, kind)) << what;
        EXPECT_TRUE(Ends(b, a, ends, kind)) << what << " (swapped)";
        CurveFree(a);
        CurveFree(b);
    }
}

// Twin full circles coincide all the way round: one stretch from the first seam round to it
// again, its parameters running the second circle's way.
TEST_F(OverlapTest, TwinCirclesGiveOneStretchRoundTheCircle) {
    for (uint8_t ccw : {1, 0}) {
        CKCurve* a = CurveCircleNew({3, -2}, 7.5);
        CKCurve* b = CurveCircleThroughPointDirected({3, -2}, {10.5, -2}, ccw);
        const auto recs = Intersect(a, b);
        // Must stop the test on a mismatch, since the checks below index both records. Unlike
        // Ends, they also fix the record order.
        ASSERT_EQ(recs.size(), 2u);
        EXPECT_DOUBLE_EQ(recs[0].t1.value, 0.0);
        EXPECT_DOUBLE_EQ(recs[1].t1.value, 2.0);
        EXPECT_DOUBLE_EQ(recs[0].t2.value, ccw ? 0.0 : 2.0);
        EXPECT_DOUBLE_EQ(recs[1].t2.value, ccw ? 2.0 : 0.0);
        CurveFree(a);
        CurveFree(b);
    }
}

struct KeptCase {
    const char* name;
    // Functions rather than curves, so each curve is built inside the test after SetUp and freed
    // there, not when the suite is registered.
    CKCurve* (*first)();
    CKCurve* (*second)();
    std::vector<CKPoint> ends;
    int kind;
    std::vector<CKPoint> swappedEnds = {};  // when they differ: a full circle's stretch starts at the first seam
};

// Found by argument-dependent lookup, so it must stay in the namespace of KeptCase. It makes the
// test framework print the name instead of the raw bytes.
void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

class OverlapKeptTest : public ::testing::TestWithParam<KeptCase> {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard_;
};

TEST_P(OverlapKeptTest, GivesEachStretchOnce) {
    const KeptCase& k = GetParam();
    CKCurve* a = k.first();
    CKCurve* b = k.second();
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(Ends(a, b, k.ends, k.kind));
    // An empty swappedEnds means that the same ends hold in both orders.
    EXPECT_TRUE(Ends(b, a, k.swappedEnds.empty() ? k.ends : k.swappedEnds, k.kind)) << "swapped";
    CurveFree(a);
    CurveFree(b);
}

constexpr CKPoint kTwinCentre{-79.615442032473354, -2.4525719035398339};
constexpr double kTwinR = 19.977394355925718, kTwinStart = 2.1416923446061817, kTwinSweep = 0.31904691507043353;

// Takes the expected ends from the same constants as the arcs, so the two cannot drift apart.
CKPoint OnTwinCircle(double t) { return CKPoint{kTwinCentre.x + kTwinR * std::cos(t), kTwinCentre.y + kTwinR * std::sin(t)}; }

// The arcs over the seam span -0.4 to 0.5 and cross angle 0, where the circle starts; one unsplit
// stretch is expected, so two records and not four. For circles with seams apart, the stretch
// starts and ends at (10.5, -2) in one order and at (3, 5.5) in the other. The names become test
// names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Kept, OverlapKeptTest,
    ::testing::Values(
        KeptCase{"LinesMeetingAtTheirEndsOppositeWays",
                 [] { return CurveLineFromPoints({42.807152067469275, 17.054946708548897}, {-13.529232586107756, 8.2995129906387017}); },
                 [] { return CurveLineFromPoints({-49.434665121035614, 2.7193246877228785}, {-13.529232586107756, 8.2995129906387017}); },
                 {{-13.529232586107756, 8.2995129906387017}}, -1},
        KeptCase{"LinesMeetingEndToStart",
                 [] { return CurveLineFromPoints({42.807152067469275, 17.054946708548897}, {-13.529232586107756, 8.2995129906387017}); },
                 [] { return CurveLineFromPoints({-13.529232586107756, 8.2995129906387017}, {-49.434665121035614, 2.7193246877228785}); },
                 {{-13.529232586107756, 8.2995129906387017}}, -1},
        KeptCase{"ReversedArcTwins",
                 [] { return CurveArcFromCentre(kTwinCentre, kTwinR, kTwinStart, kTwinSweep, 1); },
                 [] { return CurveArcFromCentre(kTwinCentre, kTwinR, kTwinStart + kTwinSweep, kTwinSweep, -1); },
                 {OnTwinCircle(kTwinStart), OnTwinCircle(kTwinStart + kTwinSweep)}, -2},
        KeptCase{"IdenticalCircles", [] { return CurveCircleNew({3, -2}, 7.5); }, [] { return CurveCircleNew({3, -2}, 7.5); },
                 {{10.5, -2}, {10.5, -2}}, -2},
        KeptCase{"ReversedCircles", [] { return CurveCircleNew({3, -2}, 7.5); },
                 [] { return CurveCircleThroughPointDirected({3, -2}, {10.5, -2}, 0); }, {{10.5, -2}, {10.5, -2}}, -2},
        KeptCase{"ArcOverTheCircleSeam", [] { return CurveCircleNew({3, -2}, 7.5); },
                 [] { return CurveArcFromCentre({3, -2}, 7.5, -0.4, 0.9, 1); },
                 {{3 + 7.5 * std::cos(-0.4), -2 + 7.5 * std::sin(-0.4)}, {3 + 7.5 * std::cos(0.5), -2 + 7.5 * std::sin(0.5)}}, -2},
        KeptCase{"ClockwiseArcOverTheCircleSeam", [] { return CurveCircleNew({3, -2}, 7.5); },
                 [] { return CurveArcFromCentre({3, -2}, 7.5, 0.5, 0.9, -1); },
                 {{3 + 7.5 * std::cos(-0.4), -2 + 7.5 * std::sin(-0.4)}, {3 + 7.5 * std::cos(0.5), -2 + 7.5 * std::sin(0.5)}}, -2},
        KeptCase{"CirclesWithSeamsApart", [] { return CurveCircleNew({3, -2}, 7.5); },
                 [] { return CurveCircleThroughPoint({3, -2}, {3, 5.5}); }, {{10.5, -2}, {10.5, -2}}, -2,
                 {{3, 5.5}, {3, 5.5}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::kernel

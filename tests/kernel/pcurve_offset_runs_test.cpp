// Pcurve offset runs: corner arcs on the outside, trims on the inside, dropped arcs, closures.
#include "kernel/splines/pcurve_offset_runs.h"

#include "kernel/curves/kernel_memory.h"

#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velmora::kernel {
namespace {

class PcurveOffsetRunsTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    void TearDown() override { MemFree(out.head.vertices); }

    int Run(const std::vector<CKVertex>& v, double d) {
        return PcurveOffsetRun(v.data(), static_cast<int>(v.size()), d, &out);
    }
    CKPoint At(int i) const { return CKPoint{out.head.vertices[i].x, out.head.vertices[i].y}; }
    double Bulge(int i) const { return out.head.vertices[i].bulge; }

    test::ToleranceGuard guard;
    CKPcurve out{{nullptr, 0, 0}, nullptr};
};

// (0,0) -> (10,0) -> (10,10): a left turn.
const std::vector<CKVertex> kL{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};

TEST_F(PcurveOffsetRunsTest, OutsideOfACornerGainsAQuarterArc) {
    // d = +1 lies to the right of travel: below the first leg, right of the second (outside).
    ASSERT_EQ(Run(kL, 1.0), 3);
    ASSERT_EQ(out.head.count, 4);
    EXPECT_POINT_NEAR(At(0), (CKPoint{0, -1}), 1e-12);
    EXPECT_POINT_NEAR(At(1), (CKPoint{10, -1}), 1e-12);
    EXPECT_POINT_NEAR(At(2), (CKPoint{11, 0}), 1e-12);
    EXPECT_POINT_NEAR(At(3), (CKPoint{11, 10}), 1e-12);
    // A quarter turn counter-clockwise: bulge tan(90 deg / 4).
    EXPECT_NEAR(Bulge(1), std::tan(M_PI / 8), 1e-12);
    EXPECT_EQ(Bulge(0), 0.0);
    EXPECT_EQ(Bulge(2), 0.0);
}

TEST_F(PcurveOffsetRunsTest, InsideOfACornerIsTrimmed) {
    ASSERT_EQ(Run(kL, -1.0), 3);
    ASSERT_EQ(out.head.count, 3);
    EXPECT_POINT_NEAR(At(0), (CKPoint{0, 1}), 1e-12);
    EXPECT_POINT_NEAR(At(1), (CKPoint{9, 1}), 1e-9);
    EXPECT_POINT_NEAR(At(2), (CKPoint{9, 10}), 1e-12);
}

TEST_F(PcurveOffsetRunsTest, ClosedSquareOutwardsAndInwards) {
    // Counter-clockwise square of side 10: the right of travel is the outside.
    const std::vector<CKVertex> sq{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}};
    ASSERT_EQ(Run(sq, 2.0), 5);
    // Four sides and four corner arcs of radius 2: nine vertices, closed.
    ASSERT_EQ(out.head.count, 9);
    EXPECT_POINT_NEAR(At(0), At(8), 1e-9);
    int arcs = 0;
    for (int i = 0; i < 8; ++i) {
        if (std::fabs(Bulge(i) - std::tan(M_PI / 8)) < 1e-9) ++arcs;
    }
    EXPECT_EQ(arcs, 4);
    MemFree(out.head.vertices);
    out = CKPcurve{{nullptr, 0, 0}, nullptr};
    ASSERT_EQ(Run(sq, -2.0), 5);
    // Inwards: the square (2,2) .. (8,8), its closing corner trimmed as well.
    ASSERT_EQ(out.head.count, 5);
    const CKPoint expected[5] = {{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}};
    for (int i = 0; i < 5; ++i) EXPECT_POINT_NEAR(At(i), expected[i], 1e-9) << "vertex " << i;
}

TEST_F(PcurveOffsetRunsTest, ArcSmallerThanAnInwardOffsetDisappears) {
    // A left half-turn of radius 1 (bulge 1, counter-clockwise) from (10,0) to (10,2) between two
    // straight legs; offset -1.5 to the left (its inside) would need radius -0.5: it is dropped.
    const std::vector<CKVertex> u{{0, 0, 0}, {10, 0, 1.0}, {10, 2, 0}, {0, 2, 0}};
    const int consumed = Run(u, -1.5);
    EXPECT_GE(consumed, 1);
    for (int i = 0; i + 1 < out.head.count; ++i) EXPECT_EQ(Bulge(i), 0.0) << "segment " << i;
}

TEST_F(PcurveOffsetRunsTest, TrimCornerOfTwoCrossingLines) {
    CKBulgeSegment a{{0, 1}, 0.0, {12, 1}}, b{{9, -2}, 0.0, {9, 10}};
    EXPECT_EQ(BulgeTrimCorner(&a, &b), 1);
    EXPECT_POINT_NEAR(a.end, (CKPoint{9, 1}), 1e-9);
    EXPECT_POINT_NEAR(b.start, (CKPoint{9, 1}), 1e-9);
    CKBulgeSegment c{{0, 0}, 0.0, {1, 0}}, e{{5, 5}, 0.0, {5, 6}};
    EXPECT_EQ(BulgeTrimCorner(&c, &e), -3);
}

}  // namespace
}  // namespace velmora::kernel

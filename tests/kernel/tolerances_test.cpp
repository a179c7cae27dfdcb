/*
 * Checks the kernel's tolerance settings and its plane vector and point helpers against
 * hand-computed values. The settings persist between calls, so the first test drives them through
 * two orders of the same setters and compares the outcomes. The helpers take plain points and
 * write any further results through pointers. Angles are counter-clockwise and lie between 0 and a
 * full turn.
 */
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel_test_support.h"

namespace velmora::kernel {
namespace {

using test::ToleranceGuard;

TEST(Tolerances, SettersGiveTheSameResultInEitherOrder) {
    ToleranceGuard guard;
    KernelSetResolution(1e-12);
    KernelSetModelSize(10.0);
    KernelSetModelSize(1000.0);
    KernelSetResolution(1e-8);
    // Both values are taken now because the setters below change them. The model tolerance here is
    // resolution times model size: 1e-8 x 1000 = 1e-5.
    const double mt1 = ModelTol(), fine1 = FineTol();
    // Going back to the first values makes the second order start from the same state as the
    // first.
    KernelSetResolution(1e-12);
    KernelSetModelSize(10.0);
    KernelSetResolution(1e-8);  // keeps model size 10: model tolerance 1e-7
    EXPECT_NEAR(ModelTol(), 1e-7, 1e-20);
    KernelSetModelSize(1000.0);
    EXPECT_NEAR(mt1, 1e-5, 1e-18);
    EXPECT_NEAR(ModelTol(), 1e-5, 1e-18);
    EXPECT_NEAR(fine1, 1e-10, 1e-22);
    EXPECT_NEAR(KernelGetModelSize(), 1000.0, 1e-9);
}

struct AngleCase {
    const char* name;
    // The order is y before x, as in atan2.
    double y, x, expected;
};

class AngleOfVectorTest : public ::testing::TestWithParam<AngleCase> {};

TEST_P(AngleOfVectorTest, SnapsAndWraps) {
    const AngleCase& c = GetParam();
    EXPECT_EQ(AngleOfVector(c.y, c.x), c.expected);  // exact: the constants are literals
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AngleOfVectorTest,
    ::testing::Values(AngleCase{"NegativeX", 0, -1, 3.141592653589793},
                      AngleCase{"NegativeY", -1, 0, 4.7123889803846915},
                      AngleCase{"PositiveY", 1, 0, 1.570796326794897},
                      AngleCase{"TinyYSnapsToZero", 1e-12, 1, 0.0},
                      AngleCase{"Zero", 0, 0, 0.0},
                      // atan2(-1, 1) = -pi/4, wrapped: 6.283185307179586 - 0.7853981633974483
                      AngleCase{"FourthQuadrantWraps", -1, 1, 6.283185307179586 - 0.7853981633974483}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Vectors, AngleBetweenIsCounterClockwise) {
    // From +x counter-clockwise to -y is three quarters of a turn, not minus one quarter.
    EXPECT_EQ(VecAngleBetween(CKPoint{1, 0}, CKPoint{0, -1}), 4.7123889803846915);
    EXPECT_NEAR(VecAngleBetween(CKPoint{1, 0}, CKPoint{1, 1}), 0.7853981633974483, 1e-15);
}

TEST(Vectors, NormaliseOfZeroFailsAndLeavesOutput) {
    // No unit vector has a component of 7, so a write on failure would show.
    CKPoint out{7, 7};
    EXPECT_FALSE(VecNormalise(CKPoint{0, 0}, &out));
    EXPECT_EQ(out.x, 7);
    ASSERT_TRUE(VecNormalise(CKPoint{3, 4}, &out));
    EXPECT_POINT_NEAR(out, (CKPoint{0.6, 0.8}), 1e-15);
}

// The sector runs from the first vector to the second, and the third is the one tested.
TEST(Vectors, IsBetween) {
    EXPECT_TRUE(VecIsBetween(CKPoint{1, 0}, CKPoint{0, 1}, CKPoint{1, 1}));
    EXPECT_FALSE(VecIsBetween(CKPoint{1, 0}, CKPoint{0, 1}, CKPoint{1, -1}));
    EXPECT_TRUE(VecIsBetween(CKPoint{1, 0}, CKPoint{2, 0}, CKPoint{-5, 3}));  // parallel a, b
}

TEST(Points, SideOfLineAndMirror) {
    EXPECT_EQ(PointSideOfLine(CKPoint{0, -1}, CKPoint{0, 0}, CKPoint{1, 0}), 1);  // right of +x
    EXPECT_EQ(PointSideOfLine(CKPoint{0, 1}, CKPoint{0, 0}, CKPoint{1, 0}), -1);
    // A point 1e-7 off the line still counts as on it.
    EXPECT_EQ(PointSideOfLine(CKPoint{5, 1e-7}, CKPoint{0, 0}, CKPoint{1, 0}), 0);
    CKPoint m;
    // The third argument is the normal of the mirror line, not its direction: (1, 0) gives the
    // vertical line x = 1.
    PointMirror(CKPoint{3, 1}, CKPoint{1, 0}, CKPoint{1, 0}, &m);  // about x = 1
    EXPECT_POINT_NEAR(m, (CKPoint{-1, 1}), 1e-15);
    double u, v;
    // Both coordinates are in units of the vector's length: (1, 1) lies half of 2 along it and
    // half of 2 to its left.
    PointLineCoordinates(CKPoint{0, 0}, CKPoint{2, 0}, CKPoint{1, 1}, &u, &v);
    EXPECT_DOUBLE_EQ(u, 0.5);  // (2,0).(1,1) / 4
    EXPECT_DOUBLE_EQ(v, 0.5);  // (2,0)x(1,1) / 4
}

TEST(Points, EllipsePointAndTangent) {
    CKPoint p, t;
    // a = 2, b = 1 rotated by 90 degrees; at u = 0 the point is centre + 2 (0, 1).
    EllipsePointAt(CKPoint{1, 1}, 2, 1, 1.5707963267948966, 0.0, &p, &t);
    EXPECT_POINT_NEAR(p, (CKPoint{1, 3}), 1e-15);
    EXPECT_POINT_NEAR(t, (CKPoint{-1, 0}), 1e-15);  // b (-s, c) = (-1, 0)
}

}  // namespace
}  // namespace velmora::kernel

// Lengths and trimmed copies of curves.
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_operations.h"
#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace velmora::kernel {
namespace {

// Checks CurveLength on lines, circles, arcs and a pcurve of known length, then measuring between
// parameters and trimmed copies. Each table row holds a factory, so its curve is built only when
// its test runs, and the test that builds it frees it. The trim tests work on curves of their own.
struct LengthCase {
    const char* name;
    std::function<CKCurve*()> make;
    double length;
};

// GoogleTest finds this overload by argument lookup and shows the row's name instead of the bytes
// of the struct.
void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

class CurveLengthTest : public ::testing::TestWithParam<LengthCase> {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard_;
};

TEST_P(CurveLengthTest, MeasuresTheRange) {
    CKCurve* c = GetParam().make();
    ASSERT_NE(c, nullptr);
    // The tolerance scales with the expected length: 5e-9 for the line of length 5.
    EXPECT_NEAR(CurveLength(c), GetParam().length, 1e-9 * GetParam().length);
    CurveFree(c);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, CurveLengthTest,
    ::testing::Values(
        LengthCase{"Line34", [] { return CurveLineFromPoints({1, 1}, {4, 5}); }, 5.0},
        LengthCase{"UnitCircle", [] { return CurveCircleNew({0, 0}, 1.0); }, 6.283185307179586},
        LengthCase{"CircleR2_5", [] { return CurveCircleNew({3, -2}, 2.5); }, 2 * kPi * 2.5},  // 2 pi r
        LengthCase{"QuarterArcR2", [] { return CurveArcFromCentre({0, 0}, 2.0, 0.3, kHalfPi, -1); }, kPi},
        LengthCase{"ThreeQuarterArcR1", [] { return CurveArcFromCentre({0, 0}, 1.0, 0.0, 3 * kHalfPi, 1); },
                   1.5 * kPi},
        // Half circle of chord 2 (radius 1) and a straight segment of 3: pi + 3.
        LengthCase{"PcurveArcAndLine",
                   [] {
                       CKCurve* c = CurvePcurveNew({-1, 0});
                       CurvePcurveAppendSegment(c, {-1, 0}, {1, 0}, -1.0, 1e-5);
                       CurvePcurveAppendLine(c, {4, 0});
                       return c;
                   },
                   kPi + 3.0}),
    [](const auto& info) { return std::string(info.param.name); });

class CurveTrimTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard_;
};

TEST_F(CurveTrimTest, LengthBetweenOrdersItsParameters) {
    CKCurve* c = CurveLineFromPoints({0, 0}, {10, 0});
    const CKParam a{0.7, 1}, b{0.2, 1};
    // The parameters come in falling order, yet the result is positive: (0.7 - 0.2) * 10 = 5. A
    // null second parameter stands for the curve's end, so from 0.2 it is 0.8 * 10 = 8.
    EXPECT_NEAR(CurveLengthBetween(c, &a, &b), 5.0, 1e-12);
    EXPECT_NEAR(CurveLengthBetween(c, &b, nullptr), 8.0, 1e-12);
    CurveFree(c);
}

TEST_F(CurveTrimTest, TrimmedCopyOfNothingIsNull) {
    CKCurve* c = CurveCircleNew({0, 0}, 1.0);
    const CKParam a{0.5, 0};
    EXPECT_EQ(CurveCopyTrimmed(c, &a, &a), nullptr);
    // Each half turn of the circle spans 1 in the parameter, so 0.5 to 1.5 is half the
    // circumference, pi for radius 1. The copy is a separate curve with its own CurveFree, and the
    // source stays closed.
    const CKParam b{1.5, 1};
    CKCurve* t = CurveCopyTrimmed(c, &a, &b);  // a half circle from the top to the bottom
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(CurveLength(t), kPi, 1e-9);
    EXPECT_FALSE(CurveIsClosed(t));
    EXPECT_TRUE(CurveIsClosed(c));
    CurveFree(t);
    CurveFree(c);
}

}  // namespace
}  // namespace velmora::kernel

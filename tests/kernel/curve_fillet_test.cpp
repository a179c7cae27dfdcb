// Fillets of known geometry between two lines and between a line and an arc.
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_fillet.h"
#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::kernel {
namespace {

class CurveFilletTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard_;
};

TEST_F(CurveFilletTest, PerpendicularLinesAtTheOrigin) {
    CKCurve* a = CurveLineFromPoints({-10, 0}, {0, 0});
    CKCurve* b = CurveLineFromPoints({0, 0}, {0, 10});
    CKParam t1, t2;
    CKPoint p1, p2, centre;
    ASSERT_TRUE(CurveFillet(a, b, 1.0, &t1, &t2, &p1, &p2, &centre));
    EXPECT_POINT_NEAR(centre, (CKPoint{-1, 1}), 1e-9);
    EXPECT_POINT_NEAR(p1, (CKPoint{-1, 0}), 1e-9);
    EXPECT_POINT_NEAR(p2, (CKPoint{0, 1}), 1e-9);
    EXPECT_NEAR(t1.value, 0.9, 1e-10);  // 1 from the end of a line of length 10
    EXPECT_NEAR(t2.value, 0.1, 1e-10);
    CurveFree(a);
    CurveFree(b);
}

TEST_F(CurveFilletTest, LinesApartAtAnAngle) {
    // y = 0 from (-10, 0) to (-1, 0) and x = 0 from (0, 1) to (0, 10): the same corner with a
    // gap; radius 2 touches at (-2, 0) and (0, 2) about (-2, 2).
    CKCurve* a = CurveLineFromPoints({-10, 0}, {-1, 0});
    CKCurve* b = CurveLineFromPoints({0, 1}, {0, 10});
    CKPoint p1, p2, centre;
    ASSERT_TRUE(CurveFillet(a, b, 2.0, nullptr, nullptr, &p1, &p2, &centre));
    EXPECT_POINT_NEAR(centre, (CKPoint{-2, 2}), 1e-9);
    EXPECT_POINT_NEAR(p1, (CKPoint{-2, 0}), 1e-9);
    EXPECT_POINT_NEAR(p2, (CKPoint{0, 2}), 1e-9);
    CurveFree(a);
    CurveFree(b);
}

TEST_F(CurveFilletTest, LineAndArc) {
    // y = 0 from (-10, 0) to (10, 0) and the upper half of r = 5 from (5, 0): the fillet of
    // radius 1 inside the circle above the line has its centre at height 1 and 5 - 1 = 4 from
    // the origin: (sqrt 15, 1); it touches the line at (sqrt 15, 0) and the circle at
    // 5/4 (sqrt 15, 1).
    CKCurve* a = CurveLineFromPoints({-10, 0}, {10, 0});
    CKCurve* b = CurveArcFromCentre({0, 0}, 5.0, 0.0, kPi, 1);
    CKParam t1, t2;
    CKPoint p1, p2, centre;
    ASSERT_TRUE(CurveFillet(a, b, 1.0, &t1, &t2, &p1, &p2, &centre));
    const double s = std::sqrt(15.0);
    EXPECT_POINT_NEAR(centre, (CKPoint{s, 1}), 1e-8);
    EXPECT_POINT_NEAR(p1, (CKPoint{s, 0}), 1e-8);
    EXPECT_POINT_NEAR(p2, (CKPoint{1.25 * s, 1.25}), 1e-8);
    EXPECT_NEAR(t1.value, (s + 10) / 20, 1e-9);
    CurveFree(a);
    CurveFree(b);
}

TEST_F(CurveFilletTest, CollinearLinesFail) {
    CKCurve* a = CurveLineFromPoints({0, 0}, {5, 0});
    CKCurve* b = CurveLineFromPoints({5, 0}, {10, 0});
    CKPoint p1, p2, centre;
    EXPECT_FALSE(CurveFillet(a, b, 1.0, nullptr, nullptr, &p1, &p2, &centre));
    CurveFree(a);
    CurveFree(b);
}

TEST_F(CurveFilletTest, HugeRadiusEndsWithinTheIterationBound) {
    // Radius 1000 on two short lines: whatever the answer, it is reached or refused quickly.
    CKCurve* a = CurveLineFromPoints({-1, 0}, {0, 0});
    CKCurve* b = CurveLineFromPoints({0, 0}, {0.5, 1});
    CKPoint p1, p2, centre;
    const bool ok = CurveFillet(a, b, 1000.0, nullptr, nullptr, &p1, &p2, &centre);
    if (ok) {
        EXPECT_NEAR(std::hypot(p1.x - centre.x, p1.y - centre.y), 1000.0, 1e-6);
    }
    CurveFree(a);
    CurveFree(b);
}

}  // namespace
}  // namespace velmora::kernel

#include "kernel/curves/spline_arrays.h"
#include "kernel_test_support.h"

namespace velmora::kernel {
namespace {

TEST(Knots, SpanLocateKeepsTheLastSpanAtTheEnd) {
    // Clamped cubic with 5 control points: knots 0 0 0 0 1 2 2 2 2; spans 3 and 4.
    const double knots[9] = {0, 0, 0, 0, 1, 2, 2, 2, 2};
    CKParam p{2.0, 0};
    ASSERT_TRUE(KnotSpanLocate(5, 4, knots, &p));
    EXPECT_EQ(p.index, 4);
    p = CKParam{0.5, 4};
    ASSERT_TRUE(KnotSpanLocate(5, 4, knots, &p));
    EXPECT_EQ(p.index, 3);
    p = CKParam{1.0, 3};
    ASSERT_TRUE(KnotSpanLocate(5, 4, knots, &p));
    EXPECT_EQ(p.index, 4);
    p = CKParam{2.5, 3};
    EXPECT_FALSE(KnotSpanLocate(5, 4, knots, &p));
}

TEST(Knots, ClampedSpanIsAlreadyBezier) {
    const double pts[12] = {0, 0, 1, 1, 2, 1, 3, 2, 1, 4, 0, 1};
    const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    double out[12];
    SplineSpanToBezier(pts, 4, knots, 3, out);
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(out[i], pts[i], 1e-14) << i;
}

TEST(Knots, UniformSpanToBezier) {
    // Uniform quadratic B-spline span with points 0, 2, 4 (1-D) and knots 0 1 2 3 4 5: on
    // [2, 3] its Bezier points are the midpoints 1, 2 (= the middle point), 3.
    const double pts[3] = {0, 2, 4};
    const double knots[6] = {0, 1, 2, 3, 4, 5};
    double out[3];
    SplineSpanToBezier(pts, 3, knots, 1, out);
    EXPECT_NEAR(out[0], 1.0, 1e-14);
    EXPECT_NEAR(out[1], 2.0, 1e-14);
    EXPECT_NEAR(out[2], 3.0, 1e-14);
}

TEST(Knots, DeBoorTableAgreesWithTheBezierRoute) {
    // A cubic span of a non-uniform spline (1-D coordinates and 2-D points alike).
    const double pts[8] = {0, 0, 1, 3, 4, 2, 6, -1};
    const double knots[8] = {0, 0.5, 1.0, 2.0, 3.5, 4.0, 6.0, 7.0};
    const int k = 4, d = 2;
    const double t = 2.7;
    double viaBezier[8];
    ASSERT_TRUE(SplineSpanDerivs(pts, k, knots, d, t, 3, viaBezier));
    double work[4 * 4 * 2];
    for (int i = 0; i < 8; ++i) work[i] = pts[i];
    DeBoorDerivTable(work, k, knots, d, t, 3);
    double factor = 1.0;
    for (int j = 0; j <= 3; ++j) {
        if (j > 0) factor *= k - j;
        for (int c = 0; c < d; ++c) {
            EXPECT_NEAR(work[((k - j - 1) * k) * d + c] * factor, viaBezier[j * d + c], 1e-12) << j << " " << c;
        }
    }
}

TEST(LinearAlgebra, TridiagonalSolve) {
    const double d[3] = {2, 2, 2}, a[2] = {1, 1}, c[2] = {1, 1}, rhs[3] = {3, 4, 3};
    double x[3];
    ASSERT_TRUE(TridiagSolve(d, a, c, rhs, 3, 1, x));
    for (double v : x) EXPECT_NEAR(v, 1.0, 1e-14);
    const double zero[3] = {0, 2, 2};
    EXPECT_FALSE(TridiagSolve(zero, a, c, rhs, 3, 1, x));
}

TEST(LinearAlgebra, CyclicTridiagonalSolve) {
    // Rows: 4 x0 + x1 + x3 = 6, x0 + 4 x1 + x2 = 6, x1 + 4 x2 + x3 = 6, x0 + x2 + 4 x3 = 6:
    // the solution is all ones. Two right-hand-side columns (the second doubled).
    const double d[4] = {4, 4, 4, 4}, a[4] = {1, 1, 1, 1}, c[4] = {1, 1, 1, 1};
    const double rhs[8] = {6, 12, 6, 12, 6, 12, 6, 12};
    double x[8];
    ASSERT_TRUE(TridiagSolveCyclic(d, a, c, rhs, 4, 2, x));
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(x[2 * i], 1.0, 1e-14);
        EXPECT_NEAR(x[2 * i + 1], 2.0, 1e-14);
    }
}

TEST(LinearAlgebra, BorderedCyclicSolve) {
    // 5 x 5: diagonal 4, neighbours 1, corners (0,4) = 0.5 and (4,0) = 0.25, extra entries
    // (0,2) = 0.3 and (4,2) = 0.2. With x = (1, 2, 3, 4, 5) the right-hand side is, row by row:
    // 4 + 2 + 0.9 + 2.5 = 9.4; 1 + 8 + 3 = 12; 2 + 12 + 4 = 18; 3 + 16 + 5 = 24;
    // 0.25 + 0.6 + 4 + 20 = 24.85.
    const double d[5] = {4, 4, 4, 4, 4};
    const double a[5] = {1, 1, 1, 1, 0.25};
    const double c[5] = {1, 1, 1, 1, 0.5};
    const double rhs[5] = {9.4, 12, 18, 24, 24.85};
    double x[5];
    ASSERT_TRUE(TridiagSolveBordered(d, a, c, 0.3, 0.2, rhs, 5, 1, x));
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(x[i], i + 1.0, 1e-12) << i;
    EXPECT_EQ(d[0], 4);  // inputs untouched
}

TEST(LinearAlgebra, CramerAndGaussJordan) {
    const double singular[9] = {1, 2, 3, 2, 4, 6, 0, 1, 1};
    const double rhs[3] = {1, 2, 3};
    double out[3] = {9, 9, 9};
    EXPECT_FALSE(Solve3x3Cramer(singular, rhs, out));
    EXPECT_EQ(out[0], 9);
    const double m[9] = {2, 0, 0, 0, 3, 0, 1, 0, 1};
    ASSERT_TRUE(Solve3x3Cramer(m, rhs, out));  // x = 0.5, y = 2/3, z = 3 - 0.5
    EXPECT_NEAR(out[0], 0.5, 1e-15);
    EXPECT_NEAR(out[1], 2.0 / 3.0, 1e-15);
    EXPECT_NEAR(out[2], 2.5, 1e-15);
    double g[9] = {0, 1, 0, 1, 0, 0, 0, 0, 2};  // needs a row exchange
    ASSERT_TRUE(GaussJordanSolve(g, rhs, 3, 1, out));
    EXPECT_NEAR(out[0], 2.0, 1e-15);
    EXPECT_NEAR(out[1], 1.0, 1e-15);
    EXPECT_NEAR(out[2], 1.5, 1e-15);
}

TEST(LinearAlgebra, MatrixMultiplyOfNonSquareMatrices) {
    // (2 x 3) (3 x 1): [1 2 3; 4 5 6] (1, 0, -1) = (-2, -2).
    const double a[6] = {1, 2, 3, 4, 5, 6}, b[3] = {1, 0, -1};
    double out[2];
    MatrixMultiply(a, b, 2, 3, 1, out);
    EXPECT_EQ(out[0], -2);
    EXPECT_EQ(out[1], -2);
}

TEST(Arrays, BinomialRowFour) {
    double table[25];
    BinomialTable(5, table);
    const double row4[5] = {1, 4, 6, 4, 1};
    for (int j = 0; j < 5; ++j) EXPECT_EQ(table[20 + j], row4[j]);
}

}  // namespace
}  // namespace velmora::kernel

#include "shared/geometry/cubic_spline.h"

#include "shared/geometry/point_array.h"

#include <gtest/gtest.h>

namespace {

TEST(CubicSpline, TwoPointsGiveTheStraightSegment)
{
    CCubicSpline s(2);
    s.x = {0, 4};
    s.y = {0, 2};
    s.Compute();
    CPointArray out;
    s.Segment(0, 4).SampleSegment(0, 0, out);
    ASSERT_EQ(out.GetSize(), 5);
    for (int i = 0; i < out.GetSize(); ++i)
        EXPECT_NEAR(out.GetAt(i)->y, out.GetAt(i)->x / 2, 1e-12);
    EXPECT_NEAR(out.GetLast()->x, 4.0, 1e-12);
    // Jacobi from T = D/b = 1.5 dx: error -0.5 dx halves and flips each sweep -> after ten,
    // tx = dx (1 + 0.5 / 1024) = 4.001953125.
    EXPECT_NEAR(s.tx[0], 4.0 * (1.0 + 0.5 / 1024.0), 1e-12);
}

TEST(CubicSpline, SegmentsShareTheirNodes)
{
    CCubicSpline s(3);
    s.x = {0, 1, 2};
    s.y = {0, 1, 0};
    s.Compute();
    CPointArray out;
    s.Segment(0, 5).SampleSegment(0, 0, out);
    s.Segment(1, 0).SampleSegment(1, 1, out);
    // 5 + 1 points, then the shared node is skipped and a step count of 0 counts as 1.
    ASSERT_EQ(out.GetSize(), 7);
    EXPECT_NEAR(out.GetAt(5)->x, 1.0, 1e-12);
    EXPECT_NEAR(out.GetAt(5)->y, 1.0, 1e-12);
    EXPECT_NEAR(out.GetLast()->x, 2.0, 1e-12);
    EXPECT_NEAR(out.GetLast()->y, 0.0, 1e-12);
    // Symmetric data: the tangent at the middle node is horizontal.
    EXPECT_NEAR(s.ty[1], 0.0, 1e-12);
}

TEST(CubicSpline, SamplingIntoAnEmptyListAddsTheStartNode)
{
    // Three equally spaced collinear points: every r is 1 and the samples stay on the line.
    CCubicSpline s(3);
    s.x = {0, 1, 2};
    s.y = {0, 2, 4};
    s.Compute();
    EXPECT_DOUBLE_EQ(s.r[0], 1.0);
    EXPECT_DOUBLE_EQ(s.r[1], 1.0);
    CPointArray out;
    out.Add(0.5, 9.0, 1);  // a last point that differs from the start node by more than 1e-8
    s.Segment(0, 3).SampleSegment(0, 0, out);
    ASSERT_EQ(out.GetSize(), 5);
    for (int i = 1; i < out.GetSize(); ++i)
        EXPECT_NEAR(out.GetAt(i)->y, 2.0 * out.GetAt(i)->x, 1e-12) << i;
}

}  // namespace

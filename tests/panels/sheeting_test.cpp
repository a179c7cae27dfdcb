#include "panels/sheeting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velmora {
namespace {

// An outline from near the trailing edge over the top to the leading edge and back along the
// bottom in `side` segments each, its first segment from `start` to (90, 2) and its last from
// (90, -2) to `end`.
CPointArray TrailingEdgeOutline(CPenPoint start, CPenPoint end, int side)
{
    CPointArray a;
    a.Add(start.x, start.y);
    for (int i = 0; i <= side; ++i) {
        const double t = M_PI * i / side;
        a.Add(45.0 + 45.0 * std::cos(t), 2.0 + 3.0 * std::sin(t));
    }
    a.Add(-1.0, 0.0);
    for (int i = side; i > 0; --i) {
        const double t = M_PI * i / side;
        a.Add(45.0 + 45.0 * std::cos(t), -2.0 - 3.0 * std::sin(t));
    }
    a.Add(90.0, -2.0);
    a.Add(end.x, end.y);
    return a;
}

TEST(SheetingTrailingEdge, ClosesWhereTheFirstAndLastSegmentsCrossOrTouch)
{
    struct Case {
        const char* name;
        CPenPoint start, end;
        bool closes;
        double x, y; // the crossing: the line through (start, (90, 2)) against ((90, -2), end)
    };
    const Case cases[] = {
        { "crossing", { 100, -0.5 }, { 100, 0.5 }, true, 98.0, 0.0 },
        { "touching ends", { 100, 0 }, { 100, 0 }, true, 100.0, 0.0 },
        // 2e-7 below the first segment: the lines cross 5e-7 beyond both segments' ends, inside
        // the boxes widened by 1e-6 that the crossing test accepts.
        { "apart by 2e-7", { 100, 0 }, { 100, -2e-7 }, true, 100.0 + 5e-7, -1e-7 },
        { "apart by 0.1", { 100, 0 }, { 100, -0.1 }, false, 0, 0 },
    };
    // A short outline and one long enough for the search to index the last quarter's segments.
    for (const int side : { 20, 150 })
    for (const Case& c : cases) {
        SCOPED_TRACE(side);
        CPointArray a = TrailingEdgeOutline(c.start, c.end, side);
        const int n = a.GetSize();
        const double secondX = a[1]->x, lastButOneX = a[n - 2]->x;
        ASSERT_EQ(sheeting::CloseAtTrailingEdge(a), c.closes) << c.name;
        ASSERT_EQ(a.GetSize(), n) << c.name;
        if (!c.closes) {
            EXPECT_EQ(a[0]->y, c.start.y) << c.name;
            EXPECT_EQ(a[n - 1]->y, c.end.y) << c.name;
            continue;
        }
        EXPECT_NEAR(a[0]->x, c.x, 1e-9) << c.name;
        EXPECT_NEAR(a[0]->y, c.y, 1e-9) << c.name;
        EXPECT_EQ(a[n - 1]->x, a[0]->x) << c.name;
        EXPECT_EQ(a[n - 1]->y, a[0]->y) << c.name;
        // Only the two end points were replaced.
        EXPECT_EQ(a[1]->x, secondX) << c.name;
        EXPECT_EQ(a[n - 2]->x, lastButOneX) << c.name;
    }
}

} // namespace
} // namespace velmora

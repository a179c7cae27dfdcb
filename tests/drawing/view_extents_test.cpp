/*
 * Checks CViewExtents both as a rectangle and as a world-to-device mapping held in the same four
 * edge fields. Scaled builds a mapping straight from scales and origins, which lets the rounding
 * and clamping tests use plain numbers; the mapping tests call SetMapping and read scales, origins
 * and converted points back. The last test covers the rectangle operations and InitIdentity.
 */
#include "drawing/model/view_extents.h"

#include "drawing_test_support.h"

#include <climits>
#include <cmath>

namespace velmora {
namespace {

// Registered while static objects are built, before the tests run. GoogleTest owns the environment
// and deletes it, so nothing here may.
static ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new test::DrawingEnvironment);

CViewExtents Scaled(double xs, double ys, double xo, double yo)
{
    return CViewExtents(xs, ys, xo, yo);  // left=xScale, top=yScale, right=xOrigin, bottom=yOrigin
}

struct RoundCase {
    const char* name;
    double world;
    int device;
};

// The constant is added whatever the sign, so negative values do not go to the nearest integer:
// -1.6 gives -1, not -2.
TEST(ViewExtents, WorldToDeviceRoundsHalfTowardsZeroByTheFixedConstant)
{
    // Identity mapping: device = trunc(x + 0.49999).
    const RoundCase cases[] = {
        { "2.5 -> 2 (2.99999 truncated)", 2.5, 2 },
        { "-2.5 -> -2 (-2.00001 truncated toward zero)", -2.5, -2 },
        { "2.50001 -> 3", 2.50001, 3 },
        { "-0.3 -> 0", -0.3, 0 },
        { "-0.6 -> 0 (-0.10001)", -0.6, 0 },
        { "-1.6 -> -1 (-1.10001)", -1.6, -1 },
    };
    CViewExtents m = Scaled(1, 1, 0, 0);
    for (const auto& c : cases) {
        EXPECT_EQ(m.WorldToDeviceX(c.world), c.device) << c.name;
        EXPECT_EQ(m.WorldToDeviceY(c.world), c.device) << c.name;
    }
}

TEST(ViewExtents, LengthsRoundBySignOfScale)
{
    // -2.5 under scale -1: 2.5 * -1 - 0.4999 = -2.9999 -> -2? No: d = 2.5 with scale -1 maps to -2.5.
    CViewExtents neg = Scaled(-1, -1, 0, 0);
    EXPECT_EQ(neg.WorldToDeviceLengthX(2.5), -2);  // -2.5 - 0.4999 = -2.9999 -> -2
    CViewExtents pos = Scaled(1, 1, 0, 0);
    EXPECT_EQ(pos.WorldToDeviceLengthX(2.6), 3);  // 2.6 + 0.4999 = 3.0999 -> 3
    EXPECT_EQ(pos.WorldToDeviceLengthY(2.5), 2);  // 2.9999 -> 2
}

// 1e9 x 1e6 = 1e15 does not fit an int, and converting such a double is undefined in C++, so the
// ends of the range are expected instead. The negative y scale swaps the ends, and NaN gives 0.
TEST(ViewExtents, DeviceValuesBeyondTheIntRangeAreClamped)
{
    CViewExtents m = Scaled(1e6, -1e6, 0, 0);
    EXPECT_EQ(m.WorldToDeviceX(1e9), INT_MAX);
    EXPECT_EQ(m.WorldToDeviceX(-1e9), INT_MIN);
    EXPECT_EQ(m.WorldToDeviceY(1e9), INT_MIN);
    EXPECT_EQ(m.WorldToDeviceLengthX(1e300), INT_MAX);
    EXPECT_EQ(Scaled(0, 0, 0, 0).WorldToDeviceX(std::nan("")), 0);
}

TEST(ViewExtents, IsotropicMappingCentresTheWorldWithEqualMargins)
{
    // World 200 x 100 onto device 400 x 100: the y scale (1) limits; x gets 100 of margin each
    // side. xScale 1, yScale -1, xOrigin = 0 - 0/1 - 100 = -100, yOrigin = 0 - 100/-1 - 0 = 100.
    CViewExtents m;
    m.SetMapping(0, 0, 400, 100, CViewExtents(0, 100, 200, 0), true);
    EXPECT_DOUBLE_EQ(m.xScale(), 1.0);
    EXPECT_DOUBLE_EQ(m.yScale(), -1.0);
    EXPECT_DOUBLE_EQ(m.xOrigin(), -100.0);
    EXPECT_DOUBLE_EQ(m.yOrigin(), 100.0);
    // Device = (world - origin) x scale: x 200 gives (200 + 100) x 1 = 300, and y 0 gives (0 -
    // 100) x -1 = 100.
    EXPECT_EQ(m.WorldToDeviceX(0), 100);
    EXPECT_EQ(m.WorldToDeviceX(200), 300);
    EXPECT_EQ(m.WorldToDeviceY(100), 0);
    EXPECT_EQ(m.WorldToDeviceY(0), 100);
}

TEST(ViewExtents, ZeroHeightWorldIsSquaredOnItsWidth)
{
    // Height 0, width 100: y spans -50 .. 50, so the device 100 x 100 maps y 0 to the middle.
    CViewExtents m;
    m.SetMapping(0, 0, 100, 100, CViewExtents(0, 0, 100, 0), true);
    EXPECT_DOUBLE_EQ(m.xScale(), 1.0);
    EXPECT_DOUBLE_EQ(m.yScale(), -1.0);
    EXPECT_EQ(m.WorldToDeviceY(0.0), 50);
}

TEST(ViewExtents, ZeroSizeDeviceKeepsTheMapping)
{
    CViewExtents m = Scaled(2, -2, 5, 7);
    const CViewExtents before = m;
    m.SetMapping(10, 10, 10, 50, CViewExtents(0, 100, 200, 0), true);
    m.SetMapping(10, 10, 50, 10, CViewExtents(0, 100, 200, 0), false);
    m.SetMappingD(3, 3, 3, 9, CViewExtents(0, 100, 200, 0), true);
    EXPECT_DOUBLE_EQ(m.left, before.left);
    EXPECT_DOUBLE_EQ(m.top, before.top);
    EXPECT_DOUBLE_EQ(m.right, before.right);
    EXPECT_DOUBLE_EQ(m.bottom, before.bottom);
    // With width and height both zero there is no side to square the world on, unlike the
    // zero-height case.
    m.SetMapping(0, 0, 100, 100, CViewExtents(5, 5, 5, 5), true);  // empty world: unchanged
    EXPECT_DOUBLE_EQ(m.left, 2.0);
}

TEST(ViewExtents, RectangleOperations)
{
    CViewExtents a, b, r;
    a.SetCorners(0, 0, 10, 10);
    b.SetCorners(10, 0, 20, 10);  // touches along x = 10
    EXPECT_EQ(r.SetIntersection(a, b), 1);
    EXPECT_DOUBLE_EQ(r.Width(), 0.0);
    b.SetCorners(10.01, 0, 20, 10);
    // A gap of 0.01 is no overlap, while edges that touch count as one of width 0. On failure the
    // result is zeroed.
    EXPECT_EQ(r.SetIntersection(a, b), 0);
    EXPECT_EQ(r.IsZero(), 1);
    EXPECT_EQ(a.ContainsPoint(10.0009, 5), 1);
    EXPECT_EQ(a.ContainsPoint(10.001, 5), 0);
    CViewExtents m = Scaled(3, 4, 5, 6);
    m.InitIdentity();
    EXPECT_DOUBLE_EQ(m.bottom, 6.0);  // yOrigin kept
    EXPECT_DOUBLE_EQ(m.left, 1.0);
    EXPECT_DOUBLE_EQ(m.right, 0.0);
    // Each side moves by 10 percent of the full width or height: 10 x 0.1 = 1.
    a.InflatePercent(10);
    EXPECT_DOUBLE_EQ(a.left, -1.0);
    EXPECT_DOUBLE_EQ(a.top, 11.0);
}

}  // namespace
}  // namespace velmora

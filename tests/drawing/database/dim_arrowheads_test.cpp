// The nineteen terminators of dimension lines on a recording device, and all of them on one
// sheet against its expected picture.
#include "database_test_support.h"
#include "dimension_recording_device.h"
#include "dimension_test_support.h"
#include "drawing/database/dim_arrowheads.h"
#include "drawing/database/render_context.h"
#include "expected_pictures.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <numbers>

namespace velmora {
namespace {

// Checks how DrawDimArrowhead turns a kind number, size, tip, direction and colour into device
// shapes. The earlier tests draw on an ArrowCanvas, whose device records calls, and compare the
// recorded points, brushes and arc boxes with values worked out by trigonometry; the last one
// renders to a real image. The static initialiser below registers the database environment before
// RUN_ALL_TESTS starts, so its SetUp sets the tolerances before the first test. GoogleTest owns
// the environment object, so it must not be deleted here.
static ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new test::DatabaseEnvironment);

// Directions go to DrawDimArrowhead in radians; multiplying by this lets the tests state them in
// degrees.
constexpr double kDeg = std::numbers::pi / 180.0;

using test::ArrowCanvas;
using test::ExpectNear;

TEST(DimArrowheads, NoneAndKindsAboveTheLastDrawNothing)
{
    // 9 is the none kind and 19 the first number past the last kind, 18. 0xFFFFFFFF is -1 as
    // unsigned, so a signed comparison would let it through.
    for (unsigned kind : { 9u, 19u, 200u, 0xFFFFFFFFu }) {
        ArrowCanvas c;
        EXPECT_EQ(DrawDimArrowhead(c.rc, kind, 2.5, 0, 0, 0, 0xFF), 0) << kind;
        EXPECT_TRUE(c.dc.calls.empty()) << kind;
    }
    ArrowCanvas c;
    // Kind 0 normally draws, so the zero result here comes from the size that is not a number and,
    // on the next line, from the infinite tip x.
    EXPECT_EQ(DrawDimArrowhead(c.rc, 0, std::nan(""), 0, 0, 0, 0xFF), 0);
    EXPECT_EQ(DrawDimArrowhead(c.rc, 0, 2.5, std::numeric_limits<double>::infinity(), 0, 0, 0xFF), 0);
    EXPECT_TRUE(c.dc.calls.empty());
}

TEST(DimArrowheads, ClosedFilledHasItsFarCornersBehindTheTipAtNineDegrees)
{
    ArrowCanvas c;
    EXPECT_EQ(DrawDimArrowhead(c.rc, 0, 2.5, 0, 0, 0, 0x0000FF), 1);
    const auto polys = c.dc.Of(test::ShapeCall::Polygon);
    ASSERT_EQ(polys.size(), 1u);
    const auto& p = polys[0].points;
    ASSERT_EQ(p.size(), 4u);
    ExpectNear(p[0], c.Device(0, 0), "tip");
    // The size is the length of the slanted side, not of the axis: 2.5 at 9 degrees puts the
    // corner 2.469 behind the tip and 0.391 to the side.
    ExpectNear(p[1], c.Device(-2.5 * std::cos(9 * kDeg), -2.5 * std::sin(9 * kDeg)), "corner +9");
    ExpectNear(p[2], c.Device(-2.5 * std::cos(9 * kDeg), 2.5 * std::sin(9 * kDeg)), "corner -9");
    ExpectNear(p[3], c.Device(0, 0), "closing tip");
    EXPECT_EQ(polys[0].brush, CDeviceColor::FromColorRef(0x0000FF));
    // Pointing up: the body lies below the tip.
    ArrowCanvas up;
    DrawDimArrowhead(up.rc, 0, 2.5, 1, 1, 90 * kDeg, 0);
    const auto q = up.dc.Of(test::ShapeCall::Polygon)[0].points;
    // Turning the corner (-2.469, -0.391) by 90 degrees gives (0.391, -2.469); added to the tip
    // (1, 1), that is (1.391, -1.469).
    ExpectNear(q[1], up.Device(1 + 2.5 * std::sin(9 * kDeg), 1 - 2.5 * std::cos(9 * kDeg)), "up corner");
}

TEST(DimArrowheads, BlankKindsFillWithTheBackgroundOrWhiteWhenPrintingOrExporting)
{
    struct Case {
        unsigned kind;
        test::ShapeCall::Kind shape;
    };
    const Case cases[] = { { 1, test::ShapeCall::Polygon }, { 12, test::ShapeCall::Ellipse },
                           { 13, test::ShapeCall::Ellipse }, { 14, test::ShapeCall::Polygon },
                           { 16, test::ShapeCall::Polygon } };
    for (const Case& k : cases)
        for (int flags = 0; flags < 3; ++flags) {
            ArrowCanvas c;
            // Pass 0 sets neither flag, pass 1 only printing and pass 2 only plotting, so each
            // flag must bring the white fill by itself.
            c.rc.m_bPrinting = flags == 1;
            c.rc.m_bPlotting = flags == 2;
            const CDeviceBrush before = c.dc.GetBrush();
            DrawDimArrowhead(c.rc, k.kind, 2.0, 0, 0, 0.3, 0x123456);
            const auto shapes = c.dc.Of(k.shape);
            ASSERT_EQ(shapes.size(), 1u) << k.kind;
            // The colour passed in, 0x123456, must not turn up as the fill in any pass.
            const COLORREF want = flags ? 0xFFFFFF : 0x00C0FFEE;
            EXPECT_EQ(shapes[0].brush, CDeviceColor::FromColorRef(want)) << k.kind << " flags " << flags;
            // The brush made here is gone again.
            EXPECT_EQ(c.dc.GetBrush(), before) << k.kind;
        }
}

TEST(DimArrowheads, OriginIndicatorsAreOneAndTwoCircles)
{
    ArrowCanvas c7;
    DrawDimArrowhead(c7.rc, 7, 2.0, 0, 0, 0, 0);
    const auto one = c7.dc.Of(test::ShapeCall::Arc);
    ASSERT_EQ(one.size(), 1u);
    // The canvas has 100 pixels to a unit, so size 2 as a diameter gives a box 200 wide.
    EXPECT_EQ(one[0].r - one[0].l, 200);
    // A full circle: start and end the same point, the corner at minus the radius.
    EXPECT_EQ(one[0].xs, one[0].xe);
    EXPECT_EQ(one[0].ys, one[0].ye);
    ExpectNear({ one[0].xs, one[0].ys }, c7.Device(-1, -1), "start");

    ArrowCanvas c8;
    DrawDimArrowhead(c8.rc, 8, 2.0, 0, 0, 0, 0);
    const auto two = c8.dc.Of(test::ShapeCall::Arc);
    ASSERT_EQ(two.size(), 2u);
    // The inner circle comes first and has half the outer diameter; both boxes are centred on the
    // tip at pixel 500.
    EXPECT_EQ(two[0].r - two[0].l, 100);
    EXPECT_EQ(two[1].r - two[1].l, 200);
    for (const auto& a : two)
        EXPECT_EQ((a.l + a.r) / 2, 500);
}

TEST(DimArrowheads, TheBoxIsASquareOfAboutTheSizeCentredOnTheTipAndTurned)
{
    for (unsigned kind : { 14u, 15u })
        for (double d : { 0.0, 30 * kDeg }) {
            ArrowCanvas c;
            DrawDimArrowhead(c.rc, kind, 2.0, 0, 0, d, 0xFF);
            const auto p = c.dc.Of(test::ShapeCall::Polygon).at(0).points;
            // The four corners come without a repeated closing point, so their plain mean is the
            // centre. The filled arrow of kind 0 also has four points, but its last repeats the
            // tip.
            ASSERT_EQ(p.size(), 4u);
            double cx = 0, cy = 0;
            for (const auto& q : p) {
                cx += q.x / 4.0;
                cy += q.y / 4.0;
            }
            EXPECT_NEAR(cx, 500, 1.0);
            EXPECT_NEAR(cy, 500, 1.0);
            // Consecutive corners: sides of 0.714 x sqrt(2) x 2 = 2.02 units, at right angles.
            for (int i = 0; i < 4; ++i) {
                const auto& a = p[i];
                const auto& b = p[(i + 1) % 4];
                EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), 201.9, 1.5) << kind;
            }
            // The first side runs along the direction turned by 90 degrees (from h+45 to h-45).
            const double side = std::atan2(-(p[1].y - p[0].y), p[1].x - p[0].x);
            // The remainder folds the difference into -pi to pi, so angles a full turn apart count
            // as equal. For d = 0 the first side points straight up, at 90 degrees.
            EXPECT_NEAR(std::remainder(side - (d + 90 * kDeg), 2 * std::numbers::pi), 0.0, 0.02) << kind;
            EXPECT_EQ(c.dc.Of(test::ShapeCall::Polygon)[0].brush,
                      CDeviceColor::FromColorRef(kind == 14 ? 0x00C0FFEE : 0xFF));
        }
}

TEST(DimArrowheads, TheIntegralRunsCounterClockwiseOnTheDeviceWhateverItsDefault)
{
    ArrowCanvas c;
    // Starting from the opposite direction proves that the drawing sets its own; the last check
    // proves that it puts the caller's back.
    c.dc.SetArcDirection(ArcDirection::Clockwise);
    DrawDimArrowhead(c.rc, 18, 2.0, 0, 0, 0, 0);
    const auto arcs = c.dc.Of(test::ShapeCall::Arc);
    ASSERT_EQ(arcs.size(), 2u);
    for (const auto& a : arcs) {
        EXPECT_EQ(a.direction, ArcDirection::CounterClockwise);
        EXPECT_EQ(a.r - a.l, 200);
        // Each ends at the tip.
        ExpectNear({ a.xe, a.ye }, c.Device(0, 0), "end");
    }
    // The centres lie one half size behind and before the tip.
    EXPECT_EQ((arcs[0].l + arcs[0].r) / 2, 600);
    EXPECT_EQ((arcs[1].l + arcs[1].r) / 2, 400);
    EXPECT_EQ(c.dc.current, ArcDirection::Clockwise);
}

TEST(DimArrowheads, ShapesOfTheOtherKinds)
{
    struct Case {
        unsigned kind;
        int polygons, polylines, arcs, ellipses;
    };
    // The zeros count too: an open shape must come as a polyline and not as a closed polygon.
    const Case cases[] = { { 2, 0, 1, 0, 0 }, { 3, 0, 0, 0, 1 }, { 4, 1, 0, 0, 0 }, { 5, 0, 1, 0, 0 },
                           { 6, 0, 1, 0, 0 }, { 10, 0, 1, 0, 0 }, { 11, 0, 0, 0, 1 }, { 17, 1, 0, 0, 0 } };
    for (const Case& k : cases) {
        ArrowCanvas c;
        EXPECT_EQ(DrawDimArrowhead(c.rc, k.kind, 2.0, 0, 0, 0, 0xFF00), 1);
        EXPECT_EQ(c.dc.Of(test::ShapeCall::Polygon).size(), size_t(k.polygons)) << k.kind;
        EXPECT_EQ(c.dc.Of(test::ShapeCall::Polyline).size(), size_t(k.polylines)) << k.kind;
        EXPECT_EQ(c.dc.Of(test::ShapeCall::Arc).size(), size_t(k.arcs)) << k.kind;
        EXPECT_EQ(c.dc.Of(test::ShapeCall::Ellipse).size(), size_t(k.ellipses)) << k.kind;
    }
    // The open 30 degree arrow spreads wider than the open one.
    ArrowCanvas a6, a10;
    DrawDimArrowhead(a6.rc, 6, 2.0, 0, 0, 0, 0);
    DrawDimArrowhead(a10.rc, 10, 2.0, 0, 0, 0, 0);
    const auto p6 = a6.dc.Of(test::ShapeCall::Polyline)[0].points, p10 = a10.dc.Of(test::ShapeCall::Polyline)[0].points;
    // Points 0 and 2 are the free ends of the arms. With arms of 200 pixels they lie about 62.6
    // apart at 9 degrees, and 103.5 at 15 degrees below.
    EXPECT_NEAR(std::abs(p6[0].y - p6[2].y), 2 * 200 * std::sin(9 * kDeg), 1.5);
    EXPECT_NEAR(std::abs(p10[0].y - p10[2].y), 2 * 200 * std::sin(15 * kDeg), 1.5);
    // The datum triangle: its apex one size behind the tip, its base through the tip.
    ArrowCanvas t;
    DrawDimArrowhead(t.rc, 17, 2.0, 0, 0, 0, 0);
    const auto tri = t.dc.Of(test::ShapeCall::Polygon)[0].points;
    ExpectNear(tri[0], t.Device(-2, 0), "apex");
    // Half the base is 2 x tan(30 degrees) = 1.154, which makes the triangle equilateral with a
    // height of one size.
    ExpectNear(tri[1], t.Device(0, 1.154), "base");
}

// All nineteen kinds, and the none kind's empty cell, on one sheet: a dimension line into each
// tip, the filled kinds in red, on a pale background so that the blank kinds show as holes.
TEST(DimArrowheads, TheNineteenKindsOnOneSheetMatchTheirPicture)
{
    const int w = 500, h = 400;
    auto dc = CCairoDevice::CreateImage(w, h, CDeviceColor::FromColorRef(0x00E0F0FF));
    // Without smoothing, edge pixels keep whole colours instead of blends.
    dc->SetAntialias(false);
    CViewExtents view;
    // At 10 pixels to a unit the image spans 50 by 40 units. The negative y scale with origin 40
    // puts world y = 40 at the top edge.
    view.xScale() = 10.0;
    view.yScale() = -10.0;
    view.xOrigin() = 0.0;
    view.yOrigin() = 40.0;
    CRenderContext rc;
    rc.m_pDC = dc.get();
    rc.m_pView = &view;
    // This must equal the colour the image was created with, or the blank kinds would show as
    // patches.
    rc.m_crBackground = 0x00E0F0FF;
    dc->SelectPen(CDevicePen { PenStyle::Solid, 0, CDeviceColor {} });
    for (unsigned kind = 0; kind < 20; ++kind) {
        // Cells are 10 units square, five to a row, filled from the top left. Kind 7 falls in
        // column 2, row 1, with its tip at x = 28, y = 25. Cells 9 and 19 hold only their
        // dimension line.
        const double x = 2.0 + (kind % 5) * 10.0 + 6.0, y = 40.0 - 5.0 - (kind / 5) * 10.0;
        // The line goes first, so that a blank head drawn afterwards covers its end.
        dc->MoveTo(CDevicePointD { view.WorldToDeviceXd(x - 6.0), view.WorldToDeviceYd(y) });
        dc->LineTo(CDevicePointD { view.WorldToDeviceXd(x), view.WorldToDeviceYd(y) });
        DrawDimArrowhead(rc, kind, 3.0, x, y, 0.0, 0x0000FF);
    }
    const CDeviceImage image = dc->Snapshot();
    test::ExpectDimensionPicture(image, "arrowheads.png");
}

}  // namespace
}  // namespace velmora

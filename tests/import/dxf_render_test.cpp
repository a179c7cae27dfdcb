// The DXF renderer on a recording device: chord counts, arcs, line types, bulges, colours, layers,
// zooming, inserts, splines, texts and MTEXT.
#include "dxf_recording_device.h"
#include "import/dxf/dxf_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace velmora {
namespace {

using test::DxfDeviceCall;
using test::DxfRecordingDevice;

// Paints small drawings built in memory on a recording device and checks the calls that were
// recorded. The fixture supplies a drawing with one solid line type and a 1000 by 1000 viewport; a
// test adds layers, blocks and entities through the helpers, calls Paint and reads dev. Paint
// makes a new device each time, so counts cover the last paint alone, while the drawing keeps its
// entities until SetUp replaces it. At zoom 1 a world unit is 20 device units and device y runs
// downwards, which WX and WY undo. Splines, text codes, fonts and the palette are also tested by
// calling their functions directly.
constexpr double kPi = 3.14159265358979323846;
constexpr CDeviceColor kBlack { 0, 0, 0 }, kWhite { 255, 255, 255 }, kRed { 255, 0, 0 }, kGreen { 0, 255, 0 };

class DxfRender : public ::testing::Test {
protected:
    // Tests that need several drawings call this again by hand. It replaces the drawing and its
    // tables, so ids from layers, blocks or line types added before the call no longer apply.
    void SetUp() override
    {
        d = DxfDrawingCreate();
        DxfLineTypeRecord solid;
        solid.name = "CONTINUOUS";
        continuous = DxfDrawingAddTableRecord(*d, DxfTableRecordBuffer { solid });
        DxfDrawingSetViewport(d.get(), 0, 0, 1000, 1000);
    }
    int Layer(const char* name, int colour, int visible = 1)
    {
        DxfLayerRecord l;
        l.name = name;
        l.colour = static_cast<std::int16_t>(colour);
        l.lineTypeId = continuous;
        l.visible = visible;
        return DxfDrawingAddTableRecord(*d, DxfTableRecordBuffer { l });
    }
    // Positive values are dashes and negative ones gaps, so the pattern length is the sum of their
    // absolute values: 0.25 and -0.25 give 0.5. The list must fit the record's dash array. The
    // name is numbered to keep line types of one drawing apart.
    int LineType(std::vector<double> dashes)
    {
        DxfLineTypeRecord t;
        t.name = "DASHED" + std::to_string(d->lineTypes.size());
        t.dashCount = static_cast<std::int16_t>(dashes.size());
        for (std::size_t i = 0; i < dashes.size(); ++i) {
            t.dashes[i] = dashes[i];
            t.patternLength += std::fabs(dashes[i]);
        }
        return DxfDrawingAddTableRecord(*d, DxfTableRecordBuffer { t });
    }
    // Block 0 adds to the top level of the drawing, and another id adds to that block, which shows
    // only through an insert. Layer 0 means no layer. Colour 256 takes the layer's colour, and 0
    // takes that of the insert.
    int Add(int kind, DxfEntityData data, int colour = 256, int layer = 0, int block = 0, int lineType = 0)
    {
        DxfEntityHeader h;
        h.kind = static_cast<std::int16_t>(kind);
        h.colour = static_cast<std::int16_t>(colour);
        h.layerId = layer;
        h.lineTypeId = lineType;
        return DxfDrawingAddEntity(*d, block, h, std::move(data));
    }
    int Block(const char* name, double bx = 0.0, double by = 0.0)
    {
        DxfBlockRecord b;
        b.name = name;
        b.base = { bx, by, 0.0 };
        return DxfDrawingAddBlock(*d, b);
    }
    // The rotation is in degrees, and the one scale is used for both x and y.
    static DxfInsertData Insert(int block, double x, double y, double rotation = 0.0, double scale = 1.0)
    {
        DxfInsertData i;
        i.blockId = block;
        i.point = { x, y, 0.0 };
        i.rotation = rotation;
        i.scaleX = i.scaleY = scale;
        return i;
    }
    // Vertices given in file order, stored last first.
    static DxfPolylineData Poly(std::vector<DxfVertex> v, int flags = 0)
    {
        DxfPolylineData p;
        // The vertices are turned round here so that tests can list them in drawing order; the
        // spline tests do the same by hand. A bulge stays with its vertex and shapes the segment
        // from there to the next one in file order. Flag 1 closes the polyline.
        p.vertices.assign(v.rbegin(), v.rend());
        p.flags = static_cast<std::int16_t>(flags);
        return p;
    }
    void Paint(const DxfCancel& cancel = {})
    {
        dev = std::make_unique<DxfRecordingDevice>(1000, 1000);
        DxfDrawingDrawAll(d.get(), *dev, cancel);
    }
    // Device point to world at zoom 1, scale 20 on the 1000-unit square.
    static double WX(double x) { return x / 20.0; }
    // Device y counts down from the top of the 1000-unit square, so y = 800 is world (1000 - 800)
    // / 20 = 10.
    static double WY(double y) { return (1000.0 - y) / 20.0; }

    DxfDrawingHandle d;
    int continuous = 0;
    std::unique_ptr<DxfRecordingDevice> dev;
};

TEST_F(DxfRender, CircleChordsFollowTheCircumferenceBetween8And100)
{
    struct Case {
        double radius;
        int chords;
    } cases[] = { { 1.0, 26 }, { 0.01, 8 }, { 20.0, 100 } };
    // Radius 1 has a circumference of about 126 device units, and 26 chords make each a little
    // under 5 units long. Radius 0.01 gives barely more than 1 unit and is raised to 8 chords;
    // radius 20 gives about 2513 and is held at 100.
    for (const auto& c : cases) {
        SetUp();
        Add(kDxfCircle, DxfCircleData { { 25, 25, 0 }, c.radius });
        Paint();
        EXPECT_EQ(dev->Count(DxfDeviceCall::Line), c.chords) << "radius " << c.radius;
    }
}

TEST_F(DxfRender, ArcFrom350To10RunsCounterClockwiseThroughZero)
{
    // The start angle is larger than the end angle, so the sweep has to pass through 0 and covers
    // 20 degrees, not 340. Both ends lie at x = 20 + 5 * cos 10 = 24.92, which is why every chord
    // end must be right of 24.8.
    Add(kDxfArc, DxfArcData { { 20, 20, 0 }, 5.0, 350.0, 10.0 });
    Paint();
    const auto lines = dev->Of(DxfDeviceCall::Line);
    ASSERT_FALSE(lines.empty());
    for (const auto& l : lines)
        EXPECT_GT(WX(l.x), 24.8) << "the short way, right of the centre";
    // Upwards on the page (world y grows) from below the axis to above it.
    const auto moves = dev->Of(DxfDeviceCall::Move);
    EXPECT_LT(WY(moves.front().y), 20.0);
    EXPECT_GT(WY(lines.back().y), 20.0);
}

TEST_F(DxfRender, LineTypeDashesOnlyFromFiveDeviceUnits)
{
    // The pattern is 0.5 world units long. At zoom 0.4 that is 0.5 * 20 * 0.4 = 4 device units,
    // below the limit of 5, so the line is drawn solid in one call. At zoom 1 it is 10 units and
    // the dashes appear.
    const int dashed = LineType({ 0.25, -0.25 });
    Add(kDxfLine, DxfLineData { { 1, 1, 0 }, { 21, 1, 0 } }, 256, 0, 0, dashed);
    DxfViewState v = d->view;
    v.zoom = 0.4;  // a pattern of 4 device units
    DxfDrawingSetView(d.get(), v);
    Paint();
    EXPECT_EQ(dev->Count(DxfDeviceCall::Line), 1);
    v.zoom = 1.0;  // 10 units
    DxfDrawingSetView(d.get(), v);
    Paint();
    EXPECT_NEAR(dev->Count(DxfDeviceCall::Line), 40, 1) << "one dash per pattern of 0.5 along 20";
    EXPECT_GE(dev->Count(DxfDeviceCall::Move), 40);
}

TEST_F(DxfRender, PatternOfZeroDashesDrawsSolidWithoutStalling)
{
    const int zeros = LineType({ 0.0, 0.0 });
    // The helper computes a length of 0 from these dashes. A length of 10 is forced in so that the
    // pattern passes the size check; stepping through dashes that never advance must still come to
    // an end.
    d->lineTypes.back().patternLength = 10.0;
    Add(kDxfLine, DxfLineData { { 1, 1, 0 }, { 21, 1, 0 } }, 256, 0, 0, zeros);
    Paint();
    EXPECT_EQ(dev->Count(DxfDeviceCall::Line), 1);
}

TEST_F(DxfRender, BulgeOneIsACounterClockwiseHalfCircleAndATinyBulgeIsStraight)
{
    // A bulge is the tangent of a quarter of the arc's angle, so 1 means 180 degrees. The half
    // circle from (10, 10) to (12, 10) has its centre at (11, 10) and radius 1, and its lowest
    // point is at y = 9.
    Add(kDxfPolyline, Poly({ { 10, 10, 0, 1.0 }, { 12, 10, 0, 0 } }));
    Paint();
    const auto lines = dev->Of(DxfDeviceCall::Line);
    ASSERT_GT(lines.size(), 4u);
    double lowest = 1e9;
    for (const auto& l : lines) {
        EXPECT_LE(WY(l.y), 10.0 + 1e-9) << "counter-clockwise from (10,10) to (12,10) passes below";
        lowest = std::min(lowest, WY(l.y));
    }
    // The tolerance of 0.06 is just over one device unit (0.05), which leaves room for rounding
    // and for chords that miss the lowest point.
    EXPECT_NEAR(lowest, 9.0, 0.06);
    EXPECT_NEAR(WX(lines.back().x), 12.0, 1e-9);

    SetUp();
    // This bulge is small enough to count as none, so one line is drawn instead of a series of
    // chords.
    Add(kDxfPolyline, Poly({ { 10, 10, 0, 0.00009 }, { 12, 10, 0, 0 } }));
    Paint();
    EXPECT_EQ(dev->Count(DxfDeviceCall::Line), 1);
}

TEST_F(DxfRender, ClosingSegmentIsStraightWhateverTheLastBulge)
{
    // The last vertex has a bulge of 1, but the segment it would shape is the closing one, which
    // ignores it. That leaves three straight lines, and the last returns to (10, 10), device (200,
    // 800).
    Add(kDxfPolyline, Poly({ { 10, 10, 0, 0 }, { 12, 10, 0, 0 }, { 12, 12, 0, 1.0 } }, 1));
    Paint();
    const auto lines = dev->Of(DxfDeviceCall::Line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.back().x, 200.0);
    EXPECT_EQ(lines.back().y, 800.0);
}

TEST_F(DxfRender, ColourByBlockByLayerAndWithoutLayer)
{
    const int green = Layer("G", 3);
    const int block = Block("B");
    // The three lines all have colour 0 and differ only in where they stand: inside a block whose
    // insert is red, at the top level on a green layer, and at the top level without a layer. The
    // recorded order follows the order of the top-level entities, so the insert's line comes
    // first.
    Add(kDxfLine, DxfLineData { { 0, 0, 0 }, { 1, 0, 0 } }, 0, green, block);
    Add(kDxfInsert, Insert(block, 5, 5), 1, green);
    Add(kDxfLine, DxfLineData { { 0, 2, 0 }, { 1, 2, 0 } }, 0, green);
    Add(kDxfLine, DxfLineData { { 0, 4, 0 }, { 1, 4, 0 } }, 0, 0);
    Paint();
    const auto lines = dev->Of(DxfDeviceCall::Line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].colour, kRed) << "by block: the insert's colour";
    EXPECT_EQ(lines[1].colour, kGreen) << "top level: the layer's colour";
    EXPECT_EQ(lines[2].colour, kBlack) << "no layer: palette 0, white, shown black";
}

TEST_F(DxfRender, BlackAndWhiteDrawsTheSingleDrawingColour)
{
    Add(kDxfLine, DxfLineData { { 0, 0, 0 }, { 1, 0, 0 } }, 1);
    // The entity is red, so black can only come from this setting. The second paint changes just
    // the background, which turns the single colour to white.
    d->view.blackAndWhite = 1;
    Paint();
    EXPECT_EQ(dev->Of(DxfDeviceCall::Line).at(0).colour, kBlack);
    d->view.darkBackground = 1;
    Paint();
    EXPECT_EQ(dev->Of(DxfDeviceCall::Line).at(0).colour, kWhite);
}

TEST_F(DxfRender, HiddenLayerHidesItsEntitiesAndItsInserts)
{
    const int hidden = Layer("H", 1, 0);
    const int block = Block("B");
    Add(kDxfLine, DxfLineData { { 0, 0, 0 }, { 1, 0, 0 } }, 256, 0, block);
    // The block's own line is on no layer and would be visible, so it can only be hidden through
    // the layer of its insert. The next entity tests a line placed directly on the hidden layer.
    Add(kDxfInsert, Insert(block, 5, 5), 256, hidden);
    Add(kDxfLine, DxfLineData { { 0, 0, 0 }, { 1, 0, 0 } }, 256, hidden);
    Paint();
    EXPECT_EQ(dev->Count(DxfDeviceCall::Line), 0);
}

TEST_F(DxfRender, ZoomFitsTheRectangleByTheTighterSideAndCentresIt)
{
    DxfDrawingSetViewport(d.get(), 0, 0, 1010, 310);
    DxfRect r;
    r.Add(0, 0);
    r.Add(100, 50);
    DxfDrawingZoomTo(d.get(), &r);
    // The fit leaves out 10 device units in each direction. The height allows (310 - 10) / (50 *
    // 20) = 0.3 and the width (1010 - 10) / (100 * 20) = 0.5, so the smaller one is used.
    EXPECT_NEAR(d->view.zoom, 0.3, 1e-12);
    // The visible width comes from the full viewport, without the 10 units taken off for the zoom:
    // 1010 / 6 = 168.3 world units. The 68.3 left over beside the rectangle are split equally, so
    // the view starts at -34.2.
    const double shown = 1010 / (0.3 * 20);
    EXPECT_NEAR(d->view.viewLeft, -(shown - 100) / 2, 1e-9);
    EXPECT_NEAR(d->view.viewBottom, -(310 / (0.3 * 20) - 50) / 2, 1e-9);
    EXPECT_NEAR(d->view.viewRight - d->view.viewLeft, shown, 1e-9);
}

TEST_F(DxfRender, ZoomToNothingIsZoomOneWithoutDividingByZero)
{
    // With no rectangle the drawing's extents are used, and this drawing has no entities to give
    // it any.
    DxfDrawingZoomTo(d.get(), nullptr);
    EXPECT_EQ(d->view.zoom, 1.0);
    DxfRect point;
    // A single point has no width or height to divide by. The zoom stays 1, but the view still has
    // to be centred on the point.
    point.Add(7, 7);
    DxfDrawingZoomTo(d.get(), &point);
    EXPECT_EQ(d->view.zoom, 1.0);
    EXPECT_NEAR((d->view.viewLeft + d->view.viewRight) / 2, 7.0, 1e-9);
    EXPECT_TRUE(std::isfinite(d->view.viewTop));
}

TEST_F(DxfRender, NestedInsertPointTurnsWithItsParent)
{
    const int inner = Block("INNER");
    Add(kDxfLine, DxfLineData { { 0, 0, 0 }, { 1, 0, 0 } }, 256, 0, inner);
    const int outer = Block("OUTER");
    Add(kDxfInsert, Insert(inner, 2, 0), 256, 0, outer);
    Add(kDxfInsert, Insert(outer, 20, 20, 90.0));
    Paint();
    const auto moves = dev->Of(DxfDeviceCall::Move);
    const auto lines = dev->Of(DxfDeviceCall::Line);
    ASSERT_EQ(lines.size(), 1u);
    // (2, 0) turned by 90 degrees is (0, 2): the line starts at (20, 22) and runs up.
    EXPECT_NEAR(WX(moves.back().x), 20.0, 0.06);
    EXPECT_NEAR(WY(moves.back().y), 22.0, 0.06);
    EXPECT_NEAR(WY(lines[0].y), 23.0, 0.06);
    // The extents have to pass through both inserts as the paint does. They are worked out in
    // world units without rounding to the device, hence the much tighter tolerance.
    DxfRect e;
    ASSERT_TRUE(DxfDrawingGetExtents(d.get(), e));
    EXPECT_NEAR(e.left, 20.0, 1e-9);
    EXPECT_NEAR(e.bottom, 22.0, 1e-9);
    EXPECT_NEAR(e.top, 23.0, 1e-9);
}

TEST_F(DxfRender, SelfInsertingBlockStopsAtThePathAndDeepChainsAtTheLimit)
{
    const int self = Block("SELF");
    Add(kDxfLine, DxfLineData { { 0, 0, 0 }, { 1, 0, 0 } }, 256, 0, self);
    // The block contains an insert of itself. It is skipped because SELF is already on the path
    // being drawn, which leaves the one line drawn through the outer insert.
    Add(kDxfInsert, Insert(self, 1, 1), 256, 0, self);
    Add(kDxfInsert, Insert(self, 5, 5));
    Paint();
    EXPECT_EQ(dev->Count(DxfDeviceCall::Line), 1) << "the inner insert of itself draws nothing";
    DxfRect e;
    // Measuring the extents walks the same inserts, so it must stop at the cycle too.
    EXPECT_TRUE(DxfDrawingGetExtents(d.get(), e));

    SetUp();
    int previous = Block("B0");
    Add(kDxfLine, DxfLineData { { 0, 0, 0 }, { 1, 0, 0 } }, 256, 0, previous);
    // Each block holds only an insert of the one before, and the single line is in B0 at the far
    // end of the chain. A limit that is reached on the way therefore leaves no line at all.
    for (int i = 1; i < 40; ++i) {
        const int b = Block(("B" + std::to_string(i)).c_str());
        Add(kDxfInsert, Insert(previous, 0, 0), 256, 0, b);
        previous = b;
    }
    Add(kDxfInsert, Insert(previous, 5, 5));
    Paint();
    EXPECT_EQ(dev->Count(DxfDeviceCall::Line), 0) << "40 deep is past the limit of 32";
}

TEST_F(DxfRender, CancelStopsAfterTheEntityItWasAskedBefore)
{
    for (int i = 0; i < 10; ++i)
        Add(kDxfLine, DxfLineData { { 0, double(i), 0 }, { 1, double(i), 0 } });
    int asked = 0;
    // The callback is asked once before each entity and says stop on the third call. The third
    // line is still drawn, since the request takes effect only after the entity it was asked
    // about.
    Paint([&] { return ++asked == 3; });
    EXPECT_EQ(dev->Count(DxfDeviceCall::Line), 3);
}

TEST_F(DxfRender, FitPointSplinePassesThroughEveryFitPointAndDropsRepeats)
{
    DxfSplineData s;
    // The repeated point (5, 8) makes a span of length zero. It has to be dropped, as a division
    // by that length would put infinities or NaN into the points checked at the end.
    std::vector<DxfPoint3> fit { { 1, 1, 0 }, { 5, 8, 0 }, { 5, 8, 0 }, { 10, 2, 0 }, { 14, 9, 0 } };
    s.fitPoints.assign(fit.rbegin(), fit.rend());
    s.degree = 3;
    std::vector<double> xs, ys;
    DxfSplinePoints(s, 0.01, xs, ys);
    ASSERT_FALSE(xs.empty());
    for (const auto& p : fit) {
        bool hit = false;
        for (std::size_t i = 0; i < xs.size(); ++i)
            hit = hit || (std::fabs(xs[i] - p.x) < 1e-9 && std::fabs(ys[i] - p.y) < 1e-9);
        EXPECT_TRUE(hit) << p.x << "," << p.y;
    }
    for (std::size_t i = 0; i < xs.size(); ++i)
        ASSERT_TRUE(std::isfinite(xs[i]) && std::isfinite(ys[i]));
}

TEST_F(DxfRender, ControlPointSplineIsTheCurveOfItsKnotsAndWeights)
{
    // A quarter circle as a rational quadratic: weights 1, cos 45, 1.
    DxfSplineData s;
    std::vector<DxfPoint3> control { { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 0 } };
    s.controlPoints.assign(control.rbegin(), control.rend());
    // Knots are stored last first, like the control points, so this is the sequence 0 0 0 1 1 1.
    // Three control points of degree 2 need 3 + 2 + 1 = 6 knots. The weights read the same both
    // ways, so their order does not show here.
    s.knots = { 1, 1, 1, 0, 0, 0 };
    s.weights = { 1, std::sqrt(0.5), 1 };
    s.degree = 2;
    std::vector<double> xs, ys;
    DxfSplinePoints(s, 1e-4, xs, ys);
    ASSERT_GT(xs.size(), 4u);
    EXPECT_NEAR(xs.front(), 1.0, 1e-12);
    EXPECT_NEAR(ys.back(), 1.0, 1e-12);
    for (std::size_t i = 0; i < xs.size(); ++i)
        EXPECT_NEAR(std::hypot(xs[i], ys[i]), 1.0, 1e-9);
    // The middle of a chord is where it lies furthest inside the circle. That gap must stay near
    // the requested 1e-4, and the limit allows half as much again.
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        const double mx = (xs[i] + xs[i + 1]) / 2, my = (ys[i] + ys[i + 1]) / 2;
        EXPECT_LT(1.0 - std::hypot(mx, my), 1.5e-4) << "chord within the tolerance";
    }
}

// ---- texts ----

DxfTextData Text(const char* s, double height, int alignment = 0)
{
    DxfTextData t;
    // The two points differ so that a test can see which one anchored the text: (10, 10) is device
    // (200, 800) and (20, 20) is device (400, 600).
    t.insertion = { 10, 10, 0 };
    t.second = { 20, 20, 0 };
    t.height = height;
    t.alignment = static_cast<std::int16_t>(alignment);
    t.text = s;
    return t;
}

TEST_F(DxfRender, FontHeightAndWidthOfAText)
{
    DxfRecordingDevice probe(10, 10);
    DxfPaint paint(*d, probe);
    DxfTextData t = Text("A", 2.5);
    t.widthFactor = 0.8;
    DxfFontSpec f = DxfTextFont(paint, t, DxfMatrix {});
    // The height is 2.5 * 20 * 1.5 = 75 device units, negative because it is a character height
    // and not a cell height. The width is half of that times the width factor: 37.5 * 0.8 = 30.
    EXPECT_EQ(f.height, -75);
    EXPECT_EQ(f.width, 30);
    // The paint object was made before this change, so the 0 expected below also shows that it
    // follows the drawing's current view. The font would be 75 * 0.02 = 1.5 units high.
    d->view.zoom = 0.02;
    EXPECT_EQ(DxfTextFont(paint, t, DxfMatrix {}).height, 0) << "a font of 1 unit draws nothing";
    Add(kDxfText, t);
    Paint();
    EXPECT_EQ(dev->Count(DxfDeviceCall::Text), 0);
}

TEST_F(DxfRender, WidthFactorNarrowsTheInkOfATextAndOneIsTheFacesOwn)
{
    // Horizontal extent of the dark pixels of "Hello" (height 2.5: a 75-pixel font) painted
    // with the given width factor; 0 is a file without one.
    const auto inkWidth = [](double factor) {
        auto drawing = DxfDrawingCreate();
        DxfDrawingSetViewport(drawing.get(), 0, 0, 600, 200);
        DxfTextData t = Text("Hello", 2.5);
        t.widthFactor = factor;
        DxfEntityHeader h;
        h.kind = kDxfText;
        h.colour = 7;
        DxfDrawingAddEntity(*drawing, 0, h, DxfEntityData { t });
        DxfViewState v = drawing->view;
        // This view puts the insertion point (10, 10) at device (100, 100), so the whole word fits
        // in the 600 by 200 image even at factor 1.5.
        v.viewLeft = 5.0;
        v.viewBottom = 5.0;
        DxfDrawingSetView(drawing.get(), v);
        auto device = CCairoDevice::CreateImage(600, 200);
        DxfDrawingPaint(drawing.get(), *device);
        const CDeviceImage image = device->Snapshot();
        // These start values are the wrong way round on purpose: if no pixel is dark, the result
        // is negative and fails the checks instead of passing as a narrow text.
        int left = image.width, right = -1;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if ((image.pixels[static_cast<std::size_t>(y * image.width + x)] & 0xFF) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right - left + 1;
    };
    const int natural = inkWidth(0.0);
    EXPECT_NEAR(natural, 160, 12);  // 2.222 character heights less the side bearings
    EXPECT_NEAR(inkWidth(1.0), natural, 1);
    EXPECT_NEAR(inkWidth(0.8) / double(natural), 0.8, 0.02);
    EXPECT_NEAR(inkWidth(1.5) / double(natural), 1.5, 0.03);
}

TEST_F(DxfRender, EveryAlignmentWordSetsItsModeAnchorAndOffset)
{
    using H = TextHAlign;
    using V = TextVAlign;
    // The low byte of the word is the horizontal place (0 left, 1 centre, 2 right) and the high
    // byte the vertical one. Words 0 and 3 stay at the insertion point; the others use the second
    // point. A positive upCy moves the text up, so -0.2 lets the box hang a fifth of its height
    // below the anchor, and 0.5 centres it.
    struct Case {
        int word;
        CTextAlign align;
        bool second;
        double backCx, upCy;  // offsets in units of the measured width and height
    } cases[] = {
        { 0, { H::Left, V::Bottom }, false, 0, -0.2 }, { 1, { H::Center, V::Bottom }, true, 0, -0.2 },
        { 2, { H::Left, V::Top }, true, 1, 0.8 }, { 4, { H::Left, V::Top }, true, 0.5, 0.5 },
        { 256, { H::Left, V::Bottom }, true, 0, 0 }, { 257, { H::Center, V::Bottom }, true, 0, 0 },
        { 258, { H::Right, V::Bottom }, true, 0, 0 }, { 512, { H::Left, V::Top }, true, 0, 0.5 },
        { 513, { H::Center, V::Top }, true, 0, 0.5 }, { 514, { H::Right, V::Top }, true, 0, 0.5 },
        { 768, { H::Left, V::Top }, true, 0, 0.17 }, { 769, { H::Center, V::Top }, true, 0, 0.17 },
        { 770, { H::Right, V::Top }, true, 0, 0.17 }, { 3, { H::Left, V::Bottom }, false, 0, -0.2 },
    };
    for (const auto& c : cases) {
        SetUp();
        Add(kDxfText, Text("Wing", 2.5, c.word));
        Paint();
        const auto texts = dev->Of(DxfDeviceCall::Text);
        ASSERT_EQ(texts.size(), 1u) << c.word;
        const auto& t = texts[0];
        EXPECT_EQ(t.align, c.align) << c.word;
        EXPECT_EQ(t.font.face, "Times New Roman");
        EXPECT_EQ(t.font.height, -75);
        // The text is measured with the font it was drawn in, which need not be the one still
        // selected after the paint.
        dev->SelectFont(t.font);
        const CDeviceSizeD size = dev->GetTextExtentD("Wing");
        const double ax = c.second ? 400 : 200, ay = c.second ? 600 : 800;
        EXPECT_NEAR(t.x, ax - c.backCx * size.cx, 1.01) << c.word;
        EXPECT_NEAR(t.y, ay - c.upCy * size.cy, 1.01) << c.word;
    }
}

TEST_F(DxfRender, TextInARotatedScaledBlockTurnsAndMovesWithIt)
{
    const int block = Block("T");
    // Word 258 anchors the right end at the second point without an offset. The point (5, 0) is
    // scaled to (10, 0), turned to (0, 10) and moved to (20, 30). The font height is 1 * 2 * 20 *
    // 1.5 = 60, and the escapement counts tenths of a degree.
    DxfTextData t = Text("Rib", 1.0, 258);
    t.second = { 5, 0, 0 };
    Add(kDxfText, t, 256, 0, block);
    Add(kDxfInsert, Insert(block, 20, 20, 90.0, 2.0));
    Paint();
    const auto texts = dev->Of(DxfDeviceCall::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].font.escapement, 900);
    EXPECT_EQ(texts[0].font.height, -60);
    EXPECT_NEAR(WX(texts[0].x), 20.0, 0.06);
    EXPECT_NEAR(WY(texts[0].y), 30.0, 0.06);
}

TEST_F(DxfRender, TextCodes)
{
    // An unknown code loses its percent signs and keeps its letter, while a pair of signs at the
    // very end stays as it is. The literal after \x98 is split because the hex escape would
    // otherwise take in the digits 25.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = { { "%%c25", "\xC3\x98" "25" }, { "50%%%", "50%" }, { "%%uA", "A" }, { "a%b", "a%b" },
        { "ab%%", "ab%%" }, { "%%d%%p", "\xC2\xB0\xC2\xB1" }, { "%%x", "x" } };
    for (const auto& c : cases) {
        std::string out;
        DxfDecodeTextCodes(c.in, out);
        EXPECT_EQ(out, c.out) << c.in;
    }
}

TEST_F(DxfRender, MTextParagraphsBracesAndFormattingCodes)
{
    // The same vector is passed to each call without being cleared, so the functions must replace
    // its contents and not append to them.
    std::vector<std::string> p;
    DxfSplitParagraphs("{\\fArial|b1;Bold}", p);
    EXPECT_EQ(p, std::vector<std::string> { "Bold" });
    DxfSplitParagraphs("One\\PTwo", p);
    EXPECT_EQ(p, (std::vector<std::string> { "One", "Two" }));
    // A code with an argument runs to its semicolon, so both codes disappear and only X is left.
    DxfSplitParagraphs("\\A1;\\fArial;X", p);
    EXPECT_EQ(p, std::vector<std::string> { "X" });
    DxfSplitWords("a  b c", p);
    EXPECT_EQ(p, (std::vector<std::string> { "a", "b", "c" }));
}

TEST_F(DxfRender, MTextLinesStepDownAndWrapAndTurn)
{
    DxfTextData m = Text("One\\PTwo", 1.0, 256);
    m.second = {};  // no direction: the rotation decides
    Add(kDxfMText, m);
    Paint();
    auto texts = dev->Of(DxfDeviceCall::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "One");
    EXPECT_EQ(texts[1].y - texts[0].y, 30.0) << "1.5 heights below";
    EXPECT_EQ(texts[1].x, texts[0].x);

    SetUp();
    m.text = "ab cd ef gh ij";
    {
        DxfRecordingDevice probe(10, 10);
        CDeviceFont f;
        f.face = "Times New Roman";
        f.height = -30;
        probe.SelectFont(f);
        // For an MTEXT this field holds the wrapping width in world units. It is set to the
        // measured width of "ab cd" plus 2 device units, so two words fit on a line and a third
        // does not. The probe font of 30 units matches a text height of 1.
        m.widthFactor = (probe.GetTextExtentD("ab cd").cx + 2) / 20.0;
    }
    Add(kDxfMText, m);
    Paint();
    texts = dev->Of(DxfDeviceCall::Text);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "ab cd");
    EXPECT_EQ(texts[2].text, "ij");

    SetUp();
    m.text = "Up\\PNext";
    // A width of 0 turns wrapping off, so only the \P breaks the text.
    m.widthFactor = 0;
    m.rotation = 90.0;  // degrees, as the files hold it
    Add(kDxfMText, m);
    Paint();
    texts = dev->Of(DxfDeviceCall::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].font.escapement, 900);
    EXPECT_NEAR(texts[1].x - texts[0].x, 30.0, 1.0) << "lines step to the right";
    EXPECT_NEAR(texts[1].y, texts[0].y, 1.0);
}

TEST_F(DxfRender, PaletteAsComputed)
{
    // The colours are packed as 0xBBGGRR, with red in the lowest byte, so palette entry 1, red, is
    // 0x0000FF.
    EXPECT_EQ(DxfPaletteColour(1), 0x0000FFu);
    EXPECT_EQ(DxfPaletteColour(7), 0xFFFFFFu);
    EXPECT_EQ(DxfPaletteColour(8), 0x808080u);
    EXPECT_EQ(DxfPaletteColour(10), 0x0000FFu);
    EXPECT_EQ(DxfPaletteColour(11), 0x7F7FFFu);   // odd: smallest is B / 2
    EXPECT_EQ(DxfPaletteColour(30), 0x007FFFu);   // hue 30: green half-way up
    EXPECT_EQ(DxfPaletteColour(101), 0x81FF7Fu);  // the exception
    EXPECT_EQ(DxfPaletteColour(140), 0xFFBF00u);  // hue 195: sector cyan to blue
    EXPECT_EQ(DxfPaletteColour(250), 0x333333u);
    EXPECT_EQ(DxfPaletteColour(255), 0xFFFFFFu);
}

TEST_F(DxfRender, LinesFarBeyondTheDeviceAreCutToIt)
{
    // World y = 25 is device y = 1000 - 25 * 20 = 500. The ends lie 20 million device units out
    // and must be cut to within 100 units of the 1000-unit square, keeping the line at the same
    // height.
    Add(kDxfLine, DxfLineData { { -1e6, 25, 0 }, { 1e6, 25, 0 } });
    Add(kDxfLine, DxfLineData { { -1e6, -1e6, 0 }, { -1e6 + 1, -1e6, 0 } });
    Paint();
    const auto lines = dev->Of(DxfDeviceCall::Line);
    ASSERT_EQ(lines.size(), 1u) << "the line wholly outside draws nothing";
    EXPECT_EQ(lines[0].y, 500.0);
    EXPECT_LE(lines[0].x, 1100.0);
    const auto moves = dev->Of(DxfDeviceCall::Move);
    // The paint may record other moves as well, so the list is searched for one that starts at the
    // cut left end.
    bool cutStart = false;
    for (const auto& m : moves)
        cutStart = cutStart || (m.y == 500.0 && m.x >= -100.0 && m.x <= 0.0);
    EXPECT_TRUE(cutStart);
}

TEST_F(DxfRender, DamagedEntitiesDrawNothing)
{
    Add(kDxfCircle, DxfCircleData { { 1, 1, 0 }, 1e300 });
    Add(kDxfCircle, DxfCircleData { { 1, 1, 0 }, -2 });
    DxfEllipseData e;
    e.centre = { 1, 1, 0 };
    e.ratio = 0.5;
    e.endParam = 6;
    Add(kDxfEllipse, e);
    // Comparisons with NaN are false, so a test for "too large" or "too small" lets it through; it
    // has to be caught as not finite.
    Add(kDxfLine, DxfLineData { { std::nan(""), 1, 0 }, { 2, 2, 0 } });
    Paint();
    EXPECT_EQ(dev->Count(DxfDeviceCall::Line), 0);
}

}  // namespace
}  // namespace velmora

// The DXF drawing as point contours: one contour per line, arc, polyline and spline, through the
// renderer's insert walk, chord counts and spline evaluation; ezdxf's flattening as the oracle.
#include "import/dxf/dxf_contours.h"
#include "import/dxf/dxf_drawing.h"
#include "import_scripts.h"
#include "support/recording_reporter.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

namespace velmora {
namespace {

namespace fs = std::filesystem;
constexpr double kPi = 3.14159265358979323846;

// Builds a drawing in memory, converts it and leaves the contours in list. Scale and zoom are 1,
// so a world unit is a device unit and the chord counts can be worked out by hand. A block must be
// added before the entities that go into it, since Add takes the id that Block returns; block 0 is
// the drawing's top level.
class DxfContours : public ::testing::Test {
protected:
    void SetUp() override
    {
        d = DxfDrawingCreate();
        d->view.scale = 1.0;
        d->view.zoom = 1.0;
    }
    int Add(int kind, DxfEntityData data, int layer = 0, int block = 0)
    {
        DxfEntityHeader h;
        h.kind = static_cast<std::int16_t>(kind);
        h.colour = 256;
        h.layerId = layer;
        return DxfDrawingAddEntity(*d, block, h, std::move(data));
    }
    void Line(double x0, double y0, double x1, double y1, int block = 0)
    {
        Add(kDxfLine, DxfLineData { { x0, y0, 0 }, { x1, y1, 0 } }, 0, block);
    }
    int Block(const char* name, double bx = 0.0, double by = 0.0)
    {
        DxfBlockRecord b;
        b.name = name;
        b.base = { bx, by, 0.0 };
        return DxfDrawingAddBlock(*d, b);
    }
    static DxfInsertData Insert(int block, double x, double y, double rotation = 0.0)
    {
        DxfInsertData i;
        i.blockId = block;
        i.point = { x, y, 0.0 };
        i.rotation = rotation;
        i.scaleX = i.scaleY = 1.0;
        return i;
    }
    // The stored list runs from the last vertex to the first, so the vertices are turned round
    // here and the tests can write them in drawing order. Each bulge stays with its vertex and
    // bends the segment that leaves it.
    static DxfPolylineData Poly(std::vector<DxfVertex> v, int flags = 0)
    {
        DxfPolylineData p;
        p.vertices.assign(v.rbegin(), v.rend());
        p.flags = static_cast<std::int16_t>(flags);
        return p;
    }
    // Returns the fixture's own list, emptied first, so a second call replaces what an earlier
    // reference saw.
    CContourList& Convert(const DxfCancel& cancel = {})
    {
        list.RemoveAll();
        EXPECT_EQ(DxfToContours(d.get(), list, cancel), 1);
        return list;
    }
    // atan2 gives -180 to 180 degrees, so a point at 350 degrees reads as -10.
    static std::vector<double> AnglesDeg(const CContour& c, double cx = 0.0, double cy = 0.0)
    {
        std::vector<double> out;
        for (int i = 0; i < c.GetSize(); ++i)
            out.push_back(std::atan2(c[i]->y - cy, c[i]->x - cx) * 180.0 / kPi);
        return out;
    }

    DxfDrawingHandle d;
    CContourList list;
};

TEST_F(DxfContours, EachLineIsAContourOfItsTwoEndsAndNoDrawingGivesZero)
{
    Line(0, 0, 3, 4);
    ASSERT_EQ(Convert().GetSize(), 1);
    ASSERT_EQ(list[0]->GetSize(), 2);
    EXPECT_EQ(list[0]->m_nColor, 0);
    EXPECT_EQ(list[0]->m_nDrawClosed, 0);
    EXPECT_DOUBLE_EQ(list[0]->GetAt(1)->x, 3.0);
    EXPECT_DOUBLE_EQ(list[0]->GetAt(1)->y, 4.0);
    Line(3, 4, 5, 4);
    Line(5, 4, 5, 0);
    EXPECT_EQ(Convert().GetSize(), 3);
    EXPECT_EQ(list.m_extents.right, 5.0);
    EXPECT_EQ(list.m_extents.top, 4.0);

    CContourList untouched;
    EXPECT_EQ(DxfToContours(nullptr, untouched), 0);
    EXPECT_EQ(untouched.GetSize(), 0);
}

TEST_F(DxfContours, ArcsStepByTheViewResolutionAndWrapThroughZero)
{
    // 0.2 x the circumference is 5 device units: n = 8, 45-degree steps.
    const double r = 25.0 / (2.0 * kPi);
    // The steps start at the arc's first angle and its true end closes the contour: 0, 45, 90,
    // then 100 rather than 135.
    Add(kDxfArc, DxfArcData { { 0, 0, 0 }, r, 0.0, 100.0 });
    Add(kDxfArc, DxfArcData { { 0, 0, 0 }, r, 350.0, 10.0 });
    ASSERT_EQ(Convert().GetSize(), 2);
    const auto a = AnglesDeg(*list[0]);
    ASSERT_EQ(a.size(), 4u);
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], std::vector<double>({ 0, 45, 90, 100 })[i], 1e-9);
    const auto b = AnglesDeg(*list[1]);
    ASSERT_EQ(b.size(), 2u) << "350 to 10 is 20 degrees, under one 45-degree step";
    EXPECT_NEAR(b[0], -10.0, 1e-9);
    EXPECT_NEAR(b[1], 10.0, 1e-9);

    // A view 100 times finer divides the full circle into 100 at most.
    d->view.zoom = 100.0;
    // The circumference is now 2500 device units and 0.2 of it is 500, which is cut to 100
    // divisions of 3.6 degrees. 27 steps reach 97.2 degrees; the start and the end make 29 points.
    Convert();
    EXPECT_EQ(list[0]->GetSize(), 2 + 27) << "100 / 360 x 100 degrees: 27 inner points";
}

TEST_F(DxfContours, PolylinesCloseOnTheirFirstVertexAndBulgesBecomeArcs)
{
    Add(kDxfPolyline, Poly({ { 0, 0 }, { 10, 0 }, { 10, 5 }, { 0, 5 } }, 1));
    Add(kDxfPolyline, Poly({ { 0, 10, 0, 0.00009 }, { 10, 10 } }));
    // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle, here with
    // centre (5, 20) and radius 5. Four 45-degree steps make five points, and the middle one is
    // (5, 15).
    Add(kDxfPolyline, Poly({ { 0, 20, 0, 1.0 }, { 10, 20 } }));
    ASSERT_EQ(Convert().GetSize(), 3);
    const CContour& closed = *list[0];
    ASSERT_EQ(closed.GetSize(), 5);
    EXPECT_EQ(closed[4]->x, closed[0]->x);
    EXPECT_EQ(closed[4]->y, closed[0]->y);
    EXPECT_EQ(list[1]->GetSize(), 2) << "bulge 0.00009 is straight";
    const CContour& half = *list[2];
    ASSERT_EQ(half.GetSize(), 5) << "45-degree steps over 180 degrees";
    for (int i = 0; i < half.GetSize(); ++i)
        EXPECT_NEAR(std::hypot(half[i]->x - 5.0, half[i]->y - 20.0), 5.0, 1e-9);
    // Bulge 1 runs counter-clockwise from (0, 20) to (10, 20): below the chord.
    EXPECT_NEAR(half[2]->x, 5.0, 1e-9);
    EXPECT_NEAR(half[2]->y, 15.0, 1e-9);
    EXPECT_NEAR(half[half.GetSize() - 1]->x, 10.0, 1e-12);
}

TEST_F(DxfContours, SplineOfTwoControlPointsIsTheFirstThenTenSamples)
{
    DxfSplineData s;
    // Control points, like vertices, are stored last first: the curve runs straight from (0, 0) to
    // (10, 2), so the fifth of its ten samples is the middle, y = 1.
    s.controlPoints = { { 10, 2, 0 }, { 0, 0, 0 } };
    Add(kDxfSpline, s);
    DxfSplineData one;
    one.controlPoints = { { 1, 1, 0 } };
    Add(kDxfSpline, one);
    ASSERT_EQ(Convert().GetSize(), 1) << "one point gives nothing";
    ASSERT_EQ(list[0]->GetSize(), 11);
    EXPECT_NEAR(list[0]->GetAt(10)->x, 10.0, 1e-12);
    EXPECT_NEAR(list[0]->GetAt(5)->y, 1.0, 1e-12);
}

TEST_F(DxfContours, CullingTakesTheTurnedCornersOfEachEntityInsideBlocks)
{
    d->view.clipLeft = -1.0;
    d->view.clipRight = 1.0;
    d->view.clipBottom = 9.0;
    d->view.clipTop = 12.0;
    Line(5, 10, 6, 10);     // wholly right of the window
    Line(-5, 11, 5, 11);    // across it: converted whole
    const int b = Block("TURNED");
    Line(10, 0, 11, 0, b);  // turned by 90 degrees it lies at x = 0, y 10..11
    Line(20, 0, 21, 0, b);  // and this one at y 20..21, above the window
    // Unturned, the first block line spans x 10 to 11, right of the window's edge at 1, and would
    // be lost; the window must be compared with the corners after the turn.
    Add(kDxfInsert, Insert(b, 0, 0, 90.0));
    ASSERT_EQ(Convert().GetSize(), 2);
    EXPECT_EQ(list[0]->GetAt(0)->x, -5.0);
    EXPECT_EQ(list[0]->GetAt(1)->x, 5.0);
    EXPECT_NEAR(list[1]->GetAt(0)->x, 0.0, 1e-12);
    EXPECT_NEAR(list[1]->GetAt(0)->y, 10.0, 1e-12);
    EXPECT_NEAR(list[1]->GetAt(1)->y, 11.0, 1e-12);
}

TEST_F(DxfContours, BlocksComposeTheirInsertsAndStopOnThemselves)
{
    const int base = Block("BASE", 10, 0);
    Line(10, 0, 12, 0, base);
    Add(kDxfInsert, Insert(base, 10, 0));
    // A nested insertion point turns with its parent.
    const int inner = Block("INNER");
    Line(0, 0, 1, 0, inner);
    const int outer = Block("OUTER");
    Add(kDxfInsert, Insert(inner, 2, 0), 0, outer);
    // From the inside out: the line (0, 0)-(1, 0) moves to (2, 0)-(3, 0), turns to (0, 2)-(0, 3),
    // then moves to (20, 22)-(20, 23).
    Add(kDxfInsert, Insert(outer, 20, 20, 90.0));
    // A block that inserts itself gives its own line once.
    const int self = Block("SELF");
    Line(0, 50, 1, 50, self);
    // Followed without a stop, this insert would recurse without end.
    Add(kDxfInsert, Insert(self, 0, 0), 0, self);
    Add(kDxfInsert, Insert(self, 0, 0));
    DxfInsertData missing = Insert(0, 0, 0);
    // No block has this id, so the insert adds nothing and the count below stays at three.
    missing.blockId = 99999;
    Add(kDxfInsert, missing);
    ASSERT_EQ(Convert().GetSize(), 3);
    EXPECT_DOUBLE_EQ(list[0]->GetAt(0)->x, 10.0) << "base (10, 0) at (10, 0): the block's own place";
    EXPECT_DOUBLE_EQ(list[0]->GetAt(1)->x, 12.0);
    EXPECT_NEAR(list[1]->GetAt(0)->x, 20.0, 1e-12);
    EXPECT_NEAR(list[1]->GetAt(0)->y, 22.0, 1e-12);
    EXPECT_NEAR(list[1]->GetAt(1)->y, 23.0, 1e-12);
    EXPECT_NEAR(list[2]->GetAt(0)->y, 50.0, 1e-12);
}

TEST_F(DxfContours, HiddenLayersOtherKindsDamagedAndCancelledEntitiesGiveNothing)
{
    DxfLineTypeRecord solid;
    solid.name = "CONTINUOUS";
    const int continuous = DxfDrawingAddTableRecord(*d, DxfTableRecordBuffer { solid });
    DxfLayerRecord off;
    off.name = "OFF";
    off.visible = 0;
    off.lineTypeId = continuous;
    const int hidden = DxfDrawingAddTableRecord(*d, DxfTableRecordBuffer { off });
    DxfLayerRecord frozen = off;
    frozen.name = "FROZEN";
    // Copied from the layer that is off, then made visible, so only the flag hides it.
    frozen.visible = 1;
    frozen.flags = 1;
    const int ice = DxfDrawingAddTableRecord(*d, DxfTableRecordBuffer { frozen });
    // Layer 0 is what Add uses by default, so with a zero id the lines below would not be on a
    // hidden layer.
    ASSERT_NE(hidden, 0);
    ASSERT_NE(ice, 0);
    Add(kDxfLine, DxfLineData { { 0, 0, 0 }, { 1, 0, 0 } }, hidden);
    Add(kDxfLine, DxfLineData { { 0, 0, 0 }, { 1, 0, 0 } }, ice);
    Add(kDxfCircle, DxfCircleData { { 0, 0, 0 }, 1.0 });
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Line(nan, 0, 1, 0);
    Line(2, 2, 2, 2);  // one point once repeats are gone
    // One bad vertex drops the whole polyline; skipping just that vertex would leave a contour
    // from (0, 0) to (2, 0).
    Add(kDxfPolyline, Poly({ { 0, 0 }, { nan, 1 }, { 2, 0 } }));
    EXPECT_EQ(Convert().GetSize(), 0);

    // Replaces the drawing with a new one, so the entities above play no part in the counts below.
    SetUp();
    for (int i = 0; i < 10; ++i)
        Line(0, i, 1, i);
    int asked = 0;
    // The callback answers true at its third call and three contours remain: cancelling ends the
    // conversion but keeps what is done, and the result that Convert checks is still 1.
    EXPECT_EQ(Convert([&] { return ++asked == 3; }).GetSize(), 3);
    d->view.drawable = 0;
    EXPECT_EQ(Convert().GetSize(), 0);
}

std::string RunPython(const std::string& args)
{
    return test::RunImportScript("ezdxf_construction_flatten.py", args);
}

// Projects the point on each segment, with t held to 0..1 so that the nearest point cannot leave
// the segment: from (12, 0) to (0, 0)-(10, 0), t = 1.2 is cut to 1 and the distance is 2. A
// segment of no length uses t = 0. With fewer than two points the result is 1e300, which fails the
// bound used below.
double DistanceToPolyline(double px, double py, const std::vector<std::pair<double, double>>& line)
{
    double best = 1e300;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const double dx = line[i + 1].first - line[i].first, dy = line[i + 1].second - line[i].second;
        const double len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((px - line[i].first) * dx + (py - line[i].second) * dy) / len2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(px - line[i].first - t * dx, py - line[i].second - t * dy));
    }
    return best;
}

// The wing section of the corpus is one SPLINE of 27 control points: its contour lies on
// ezdxf's curve, and ezdxf's curve on the contour, within 0.05 mm at the fitted view.
TEST(DxfContoursCorpus, FoamslicerWingSectionLiesOnEzdxfsCurve)
{
    const fs::path file = test::SharedTestDataDir() / "dxf" / "foamslicer" / "wing-left-panel4-V1_inside.DXF";
    test::RecordingReporter reporter;
    CDxfDrawing drawing;
    ASSERT_EQ(drawing.Create(), 1);
    ASSERT_EQ(drawing.Load(file), 1);
    drawing.SetViewport(0, 0, 1000, 700);
    // The conversion reads the view's scale, zoom and clip window, so the viewport and the zoom
    // are set before it.
    drawing.ZoomTo(nullptr);
    CContourList list;
    ASSERT_EQ(drawing.ToContours(list), 1);
    // The section's spline and its chord line.
    ASSERT_EQ(list.GetSize(), 2);
    int spline = 0;
    // The chord line needs only two points, so the contour with the most points is taken as the
    // spline, whichever comes first.
    for (int i = 1; i < list.GetSize(); ++i)
        if (list[i]->GetSize() > list[spline]->GetSize())
            spline = i;
    std::vector<std::pair<double, double>> reference;
    std::istringstream in(RunPython("'" + file.string() + "' 0.001"));
    for (double x = 0, y = 0; in >> x >> y;)
        reference.emplace_back(x, y);
    // Checked before the distances: with no points from the script, the second loop below would
    // compare nothing.
    ASSERT_GT(reference.size(), 100u);
    const CContour& c = *list[spline];
    std::vector<std::pair<double, double>> ours;
    for (int i = 0; i < c.GetSize(); ++i) {
        ours.emplace_back(c[i]->x, c[i]->y);
        ASSERT_LE(DistanceToPolyline(c[i]->x, c[i]->y, reference), 0.05) << i;
    }
    // The reverse direction is needed as well: a contour covering just half of the curve would
    // pass the loop above and fail here.
    for (const auto& [x, y] : reference)
        ASSERT_LE(DistanceToPolyline(x, y, ours), 0.05) << x << " " << y;
}

}  // namespace
}  // namespace velmora

/*
 * Exercises CCurveEntity from the outside: a test creates an entity, gives it geometry through a
 * builder such as SetLine, LineTo or SetRectangle, then reads back kind, flags, segments, end
 * points or the display curve from GetCurve. Refused input is checked as closely as accepted
 * input, since a builder must then report 0 or leave the entity as it was. Most tests own their
 * entities outright; the exception is the KindOperations table, which is shared by the whole
 * program and has to be restored after use. Polylines made by CurveToPolyline belong to the test
 * and are released with CurveFree.
 */
#include "drawing/model/curve_entity.h"
#include "drawing/model/draw_record_list.h"
#include "drawing/model/kind_operations.h"

#include "drawing_test_support.h"
#include "kernel/curves/curve.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora {
namespace {

using kernel::CKPoint;
using test::MakePolyline;

TEST(CurveEntity, KindMaskBits)
{
    struct Case {
        int kind;
        std::uint32_t mask;
        int expected;
    };
    // The bit isn't simply kind - 1: kind 12 uses bit 11, but 13 uses bit 14 and 14 uses bit 12.
    // Kinds 0, 24 and 29 have no bit at all, so even a mask with all 32 bits set must give 0 for
    // them.
    const Case cases[] = {
        { 1, 0x1, 1 }, { 1, 0x2, 0 }, { 12, 1u << 11, 1 }, { 13, 1u << 14, 1 }, { 14, 1u << 12, 1 },
        { 15, 1u << 13, 1 }, { 16, 1u << 15, 1 }, { 17, 1u << 22, 1 }, { 23, 1u << 16, 1 }, { 23, 1u << 15, 0 },
        { 25, 1u << 23, 1 }, { 26, 1u << 24, 1 }, { 27, 1u << 25, 1 }, { 28, 1u << 26, 1 },
        { 24, 0xFFFFFFFFu, 0 }, { 0, 0xFFFFFFFFu, 0 }, { 29, 0xFFFFFFFFu, 0 },
    };
    for (const auto& c : cases) {
        CCurveEntity e;
        e.kind = static_cast<std::int16_t>(c.kind);
        EXPECT_EQ(e.MatchesKindMask(c.mask), c.expected) << "kind " << c.kind << " mask " << std::hex << c.mask;
    }
}

TEST(CurveEntity, ClosedTestByKind)
{
    // Fixed answers by kind whatever the geometry: a circle curve under each kind.
    struct Case {
        int kind;
        int expected;
    };
    const Case cases[] = { { 1, 0 }, { 2, 0 }, { 3, 0 }, { 5, 1 }, { 10, 1 }, { 13, 1 }, { 17, 0 }, { 22, 1 },
        { 25, 0 }, { 26, 1 }, { 28, 0 } };
    for (const auto& c : cases) {
        CCurveEntity e;
        e.SetCircle(0, 0, 10);
        e.kind = static_cast<std::int16_t>(c.kind);
        // Kinds 2 and 3 get two-point line geometry in place of the circle. The kind is assigned
        // again afterwards so that the case's value stands whatever SetLinePoints stored.
        if (c.kind == 2 || c.kind == 3) {
            e.SetLinePoints(0, 0, 1, 0);
            e.kind = static_cast<std::int16_t>(c.kind);
        }
        EXPECT_EQ(e.IsClosed(), c.expected) << "kind " << c.kind;
    }
    // An entity without a curve has nothing to close and must answer 0 instead of reading through
    // a null curve.
    CCurveEntity none;
    EXPECT_EQ(none.IsClosed(), 0);
}

// The database fills the colour hook of the annotation kinds; here a stand-in records its calls.
TEST(CurveEntity, SetColorOfAnAnnotationKindReturnsItsHooksResult)
{
    // The counters are static so that the lambda can reach them without a capture.
    static int calls = 0;
    static int seen = 0;
    const auto saved = KindOperations(19).propagateColor;
    KindOperations(19).propagateColor = [](CCurveEntity& e) {
        ++calls;
        seen = e.color;
        return 5;
    };
    CCurveEntity dim;
    dim.kind = 19;
    EXPECT_EQ(dim.SetColor(300), 5);
    EXPECT_EQ(calls, 1);
    // The hook sees 7, not 300: the out-of-range colour has been replaced and stored before the
    // hook is called.
    EXPECT_EQ(seen, 7);
    // Other kinds, and annotation kinds without a hook, return 0 without calling it.
    CCurveEntity line;
    line.SetLine(0, 0, 1, 0, 1);
    EXPECT_EQ(line.SetColor(3), 0);
    CCurveEntity frame;
    frame.kind = 22;
    EXPECT_EQ(frame.SetColor(3), 0);
    EXPECT_EQ(calls, 1);
    KindOperations(19).propagateColor = saved;
}

TEST(CurveEntity, PolylineClosesWithinTheDrawingTolerance)
{
    const double tol = DrawingTolerance();
    CCurveEntity nearly;
    // The end lies 0.5 * tol off in x and y, a distance of about 0.71 * tol from the start, so the
    // polyline counts as closed.
    MakePolyline(nearly, { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0.5 * tol, 0.5 * tol } });
    EXPECT_EQ(nearly.IsClosed(), 1);
    CCurveEntity open;
    // A gap of exactly tol is already open; the comparison is strict.
    MakePolyline(open, { { 0, 0 }, { 10, 0 }, { 10, 10 }, { tol, 0 } });
    EXPECT_EQ(open.IsClosed(), 0);
}

TEST(CurveEntity, SetColorClampsAndCopyKeepsIdentity)
{
    CCurveEntity e;
    // Values from -2 to 255 are kept, both bounds included. Anything outside becomes 7 and not the
    // nearest bound: -3 gives 7, not -2.
    for (auto [in, out] : { std::pair { 300, 7 }, { -3, 7 }, { -2, -2 }, { 255, 255 } }) {
        e.SetColor(in);
        EXPECT_EQ(e.color, out) << in;
    }
    CCurveEntity src(5);
    src.SetLine(0, 0, 10, 0, 1);
    src.mark = 3;
    src.layer = 2;
    CCurveEntity dst(9);
    dst.mark = 4;
    // The copy takes kind, layer and geometry but leaves the target's id at 9. The mark becomes 0,
    // neither the source's 3 nor the target's old 4. The curve must be a second object, or two
    // entities would own the same one.
    dst.CopyFrom(src);
    EXPECT_EQ(dst.id, 9);
    EXPECT_EQ(dst.mark, 0);
    EXPECT_EQ(dst.kind, 1);
    EXPECT_EQ(dst.layer, 2);
    ASSERT_NE(dst.curve, nullptr);
    EXPECT_NE(dst.curve, src.curve);
}

TEST(CurveEntity, ACopyKeepsTheCachedDrawRecords)
{
    CCurveEntity src;
    src.SetLine(0, 0, 10, 0, 1);
    src.drawRecords = std::make_unique<CDrawRecordList>();
    // Two dashes with a gap from 4 to 6, a pattern that the plain line's geometry alone would not
    // give back.
    src.drawRecords->AddLine(0, 0, 4, 0, 1, false);
    src.drawRecords->AddLine(6, 0, 10, 0, 1, false);
    CCurveEntity dst;
    dst.CopyFrom(src);
    ASSERT_NE(dst.drawRecords, nullptr);
    EXPECT_NE(dst.drawRecords.get(), src.drawRecords.get());
    EXPECT_EQ(dst.drawRecords->GetCount(), src.drawRecords->GetCount());
    // Equal counts would also hold for two empty lists; this rules that out.
    EXPECT_GT(dst.drawRecords->GetCount(), 0);
}

TEST(CurveEntity, SelectionModes)
{
    CCurveEntity e;
    // The tangent handle flag is set before any selection, so the last check shows that
    // deselecting clears it too. In between, going from mode 1 to mode 2 has to drop the grips and
    // not just add the highlight.
    e.flags = kEntityTangentHandles;
    e.SetSelected(true, 1);
    EXPECT_EQ(e.IsGripSelected(), 1);
    e.SetSelected(true, 2);
    EXPECT_TRUE(e.flags & kEntityHighlighted);
    EXPECT_FALSE(e.flags & kEntityGrips);
    e.SetSelected(false, 0);
    EXPECT_EQ(e.flags & (kEntitySelected | kEntityGrips | kEntityHighlighted | kEntityTangentHandles), 0);
}

TEST(CurveEntity, ExtentsOfConstructionLineAreZero)
{
    CCurveEntity e;
    // The last argument of SetLine is the kind. Kind 2 runs on without end, so its box is reported
    // as zero, not as the box of the two defining points.
    e.SetLine(0, 0, 10, 10, 2);
    EXPECT_EQ(e.GetExtents().IsZero(), 1);
    CCurveEntity line;
    // This line falls from y = 2 to y = -3, so top comes from the start and bottom from the end:
    // the box is ordered whatever the line's direction.
    line.SetLine(1, 2, 11, -3, 1);
    const CViewExtents x = line.GetExtents();
    EXPECT_DOUBLE_EQ(x.left, 1);
    EXPECT_DOUBLE_EQ(x.right, 11);
    EXPECT_DOUBLE_EQ(x.bottom, -3);
    EXPECT_DOUBLE_EQ(x.top, 2);
}

// ---- builders ----

TEST(EntityBuilders, TinyLineBecomesAPoint)
{
    CCurveEntity e;
    // A length of 1e-8 is too short for a line, so the builder overrides the requested kind 1 and
    // makes a kind 10 point with default settings.
    e.SetLine(1, 1, 1 + 1e-8, 1, 1);
    ASSERT_EQ(e.kind, 10);
    ASSERT_NE(e.Point(), nullptr);
    EXPECT_DOUBLE_EQ(e.Point()->size, 5.0);
    EXPECT_EQ(e.Point()->showSymbol, 0);
    EXPECT_EQ(e.Point()->fixedSize, 0);
    EXPECT_TRUE(e.Point()->symbolName.empty());
    EXPECT_TRUE(e.flags & kEntityChanged);
}

TEST(EntityBuilders, LineToTheCurrentEndAddsNoSegment)
{
    CCurveEntity e;
    MakePolyline(e, { { 0, 0 }, { 10, 0 } });
    // The target is 1e-6 from the current end, so the call is dropped and no near-zero segment
    // arises. The next one, 5 away, is added.
    e.LineTo(10 + 1e-6, 0);
    EXPECT_EQ(e.GetSegmentCount(), 1);
    e.LineTo(10, 5);
    EXPECT_EQ(e.GetSegmentCount(), 2);
}

TEST(EntityBuilders, ArcThroughPointsStartsOrConnects)
{
    CCurveEntity e;
    e.ArcThroughPoints({ 10, 0 }, { 0, 10 }, { -10, 0 });
    ASSERT_EQ(e.GetSegmentCount(), 1);
    double x = 0, y = 0;
    e.GetEndPoint(0, x, y);
    EXPECT_NEAR(x, 10, 1e-9);
    CCurveEntity p;
    MakePolyline(p, { { 0, -20 }, { 20, -20 } });
    // The polyline ends at (20, -20) and the arc starts at (10, 0), so a connecting line fills the
    // gap and the arc becomes segment 2. On the empty entity above there was nothing to connect
    // and the arc was segment 0.
    p.ArcThroughPoints({ 10, 0 }, { 0, 10 }, { -10, 0 });
    ASSERT_EQ(p.GetSegmentCount(), 3);  // the line, the connecting line, the arc
    CSegment s;
    ASSERT_TRUE(p.GetSegment(s, 2, false));
    EXPECT_EQ(s.arcFlag, 1);
    EXPECT_NEAR(s.radius, 10.0, 1e-9);
}

TEST(EntityBuilders, RefusedArcLeavesThePolylineAsItWas)
{
    CCurveEntity e;
    MakePolyline(e, { { 0, 0 }, { 10, 0 } });
    // Taken by value, since a pointer into the curve would show the new end as well. The flags are
    // cleared next so that a changed mark set by a refused call can be seen.
    const kernel::CKParam before = e.curve->end;
    e.flags = 0;
    // Three collinear points make no arc: the kernel refuses it.
    e.ArcThroughPoints({ 10, 0 }, { 10, 0 }, { 10, 0 });
    EXPECT_EQ(e.GetSegmentCount(), 1);
    EXPECT_DOUBLE_EQ(e.curve->end.value, before.value);
    EXPECT_EQ(e.curve->end.index, before.index);
    EXPECT_EQ(e.flags & kEntityChanged, 0);
}

TEST(EntityBuilders, ArcFromCentreStartEnd)
{
    CCurveEntity e;
    // The points are passed as start, centre, end. Seen from the centre (0, 0), both (10, 0) and
    // (20, 0) lie at angle 0, which leaves no sweep.
    EXPECT_EQ(e.SetArcCenterStartEnd({ 10, 0 }, { 0, 0 }, { 20, 0 }, 1), 0);  // same direction
    ASSERT_EQ(e.SetArcCenterStartEnd({ 10, 0 }, { 0, 0 }, { 0, 10 }, 1), 1);
    CSegment s;
    ASSERT_TRUE(e.GetSegment(s, 0, false));
    EXPECT_NEAR(s.sweep, M_PI / 2, 1e-9);
    // The last argument picks the direction. With 1 the arc runs counterclockwise from 0 to 90
    // degrees; with 0 it goes clockwise the long way round, 90 - 360 = -270 degrees. The second
    // call replaces the first arc, so segment 0 is the new one.
    ASSERT_EQ(e.SetArcCenterStartEnd({ 10, 0 }, { 0, 0 }, { 0, 10 }, 0), 1);
    ASSERT_TRUE(e.GetSegment(s, 0, false));
    EXPECT_NEAR(s.sweep, -1.5 * M_PI, 1e-9);
    EXPECT_EQ(e.kind, 4);
}

TEST(EntityBuilders, RectangleChamfers)
{
    struct Case {
        const char* name;
        double x, y, w, h, r, t;
        int result, segments;
        double firstX, firstY;
    };
    // A negative width mirrors the start: 0 - 1 gives firstX = -1. With r = t = 3 the legs need 6
    // on a side of 5, so the chamfers are dropped and four sides remain. A width of 0.01 is
    // refused and leaves no segments.
    const Case cases[] = {
        { "chamfered, negative width (sx = -1)", 0, 0, -10, 5, 1, 1, 1, 8, -1, 0 },
        { "r + t beyond the height: plain", 0, 0, -10, 5, 3, 3, 1, 4, 0, 0 },
        { "chamfer legs alternate", 0, 0, 20, 10, 1, 2, 1, 8, 1, 0 },
        { "degenerate", 0, 0, 0.01, 5, 1, 1, 0, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        CCurveEntity e;
        EXPECT_EQ(e.SetRectangle(c.x, c.y, c.w, c.h, c.r, c.t), c.result) << c.name;
        EXPECT_EQ(e.GetSegmentCount(), c.segments) << c.name;
        if (c.result) {
            double x = 0, y = 0;
            e.GetEndPoint(0, x, y);
            EXPECT_DOUBLE_EQ(x, c.firstX) << c.name;
            EXPECT_DOUBLE_EQ(y, c.firstY) << c.name;
            EXPECT_EQ(e.IsClosed(), 1) << c.name;
        }
    }
    // Legs: (x + r, y) .. (X - t, y), so the first side of the 20 x 10 case runs 1 .. 18.
    CCurveEntity e;
    e.SetRectangle(0, 0, 20, 10, 1, 2);
    CSegment s;
    e.GetSegment(s, 0, false);
    EXPECT_DOUBLE_EQ(s.endX, 18.0);
    // Segment 1 is the chamfer from (18, 0) to (20, 1): it uses t = 2 along the first side and r =
    // 1 along the second.
    e.GetSegment(s, 1, false);
    EXPECT_DOUBLE_EQ(s.endY, 1.0);
}

TEST(EntityBuilders, EllipticalArcAnglesAcrossZero)
{
    // True angles 350 and 10 degrees on a 20 x 10 ellipse: the end parameter lies above the
    // start by atan(tan(10 deg) * 2) * 2 = 0.3396 rad (about 19.5 degrees).
    CCurveEntity e;
    CEllipticalArcRecord r;
    r.a = 20;
    r.b = 10;
    r.startAngle = 350.0 * M_PI / 180;
    r.endAngle = 10.0 * M_PI / 180;
    e.SetEllipticalArc(r);
    ASSERT_EQ(e.kind, 9);
    ASSERT_NE(e.EllipticalArc(), nullptr);
    const double s = e.EllipticalArc()->startAngle, t = e.EllipticalArc()->endAngle;
    EXPECT_GT(t, s);
    EXPECT_NEAR(t - s, 2 * std::atan(std::tan(10.0 * M_PI / 180) * 2), 1e-12);
    // Each true angle becomes a parameter atan(tan(angle) * a / b), here about 0.339 on either
    // side of zero. The start is then near 5.94 and the end is lifted by a full turn to about
    // 6.62, which keeps it above the start.
    EXPECT_NEAR(t, 2 * M_PI + std::atan(std::tan(10.0 * M_PI / 180) * 2), 1e-12);
    ASSERT_NE(e.GetCurve(0), nullptr);
}

TEST(EntityBuilders, EllipticalArcDisplayCurveKeepsTheDrawingTolerance)
{
    // The step follows the curve where it bends least sharply along the parameter, at the major
    // axis: with the mean radius these arcs strayed 0.0210 to 0.0344 for 0.02.
    const double tol = DrawingTolerance();
    const double axes[][2] = { { 10, 9 }, { 20, 15 }, { 30, 10 }, { 36, 4 } };
    for (const auto& ab : axes) {
        CCurveEntity e;
        CEllipticalArcRecord r;
        r.cx = 5;
        r.cy = -3;
        r.a = ab[0];
        r.b = ab[1];
        r.rotation = 0.4;
        r.startAngle = 0.2;
        r.endAngle = 5.9;
        // With both flags set, 0.2 and 5.9 are taken as ellipse parameters without conversion, so
        // the sampling loop below can run over the same range.
        r.startIsParametric = r.endIsParametric = true;
        e.SetEllipticalArc(r);
        kernel::CKCurve* c = e.GetCurve(0);
        ASSERT_NE(c, nullptr);
        std::vector<CKPoint> v;
        // Whole-number parameters are the vertices of the display polyline, and the end value is
        // the index of the last one.
        for (int i = 0; i <= static_cast<int>(c->end.value); ++i) {
            const kernel::CKParam p { static_cast<double>(i), i };
            CKPoint q;
            ASSERT_TRUE(kernel::CurvePointAt(c, &p, &q));
            v.push_back(q);
        }
        double worst = 0;
        for (int k = 0; k <= 4000; ++k) {
            const double t = r.startAngle + (r.endAngle - r.startAngle) * k / 4000;
            const double x = r.a * std::cos(t), y = r.b * std::sin(t);
            const CKPoint q { r.cx + x * std::cos(r.rotation) - y * std::sin(r.rotation),
                r.cy + x * std::sin(r.rotation) + y * std::cos(r.rotation) };
            double nearest = 1e300;
            for (std::size_t i = 1; i < v.size(); ++i) {
                const double dx = v[i].x - v[i - 1].x, dy = v[i].y - v[i - 1].y, len2 = dx * dx + dy * dy;
                // u is the foot of the perpendicular, clamped to the segment's ends. A segment
                // without length uses its start point and avoids dividing by zero.
                const double u = len2 > 0 ? std::clamp(((q.x - v[i - 1].x) * dx + (q.y - v[i - 1].y) * dy) / len2, 0.0, 1.0) : 0.0;
                nearest = std::min(nearest, std::hypot(q.x - v[i - 1].x - u * dx, q.y - v[i - 1].y - u * dy));
            }
            worst = std::max(worst, nearest);
        }
        // The slack of 1e-9 covers rounding only. The lower bound below keeps the test from
        // passing with a needlessly dense curve.
        EXPECT_LE(worst, tol * (1 + 1e-9)) << ab[0] << " x " << ab[1];
        EXPECT_GT(worst, 0.9 * tol) << ab[0] << " x " << ab[1];  // not needlessly fine
    }
}

TEST(EntityBuilders, EllipticalArcOfATinyEllipseHasAFiniteDisplayCurve)
{
    CCurveEntity e;
    CEllipticalArcRecord r;
    r.a = 0.001;
    r.b = 0.0005;
    r.startAngle = 0;
    r.endAngle = M_PI;
    r.startIsParametric = r.endIsParametric = true;
    e.SetEllipticalArc(r);
    kernel::CKCurve* c = e.GetCurve(0);
    ASSERT_NE(c, nullptr);
    // The step is the largest (0.3925 rad): pi / 0.3925 -> 9 points at most.
    EXPECT_LE(e.GetSegmentCount(c), 9);
    // With axes this small, a chord height formula such as acos(1 - tol / r) may have no real
    // value. A NaN from it would reach the box, and this check would catch it.
    EXPECT_TRUE(std::isfinite(c->box.xmax));
}

TEST(EntityBuilders, SplineThinsItsPoints)
{
    CPointArray pts;
    pts.Add(0, 0);
    pts.Add(0.001, 0);  // within 0.02 of its predecessor
    pts.Add(10, 5);
    CCurveEntity e;
    EXPECT_EQ(e.SetSpline(&pts), 1);
    // The builder thins the caller's own array, so pts itself shrinks from 3 points to 2.
    EXPECT_EQ(pts.GetSize(), 2);
    ASSERT_NE(e.Spline(), nullptr);
    EXPECT_EQ(e.Spline()->fitPoints.GetSize(), 2);
    CPointArray two;
    two.Add(0, 0);
    two.Add(0.001, 0);
    CCurveEntity f;
    // Thinning leaves a single point, too few for a spline. The entity must stay empty, with
    // neither curve nor kind data half made.
    EXPECT_EQ(f.SetSpline(&two), 0);
    EXPECT_EQ(f.curve, nullptr);
    EXPECT_EQ(f.kindData, nullptr);
}

TEST(EntityBuilders, CornerShapeWithoutSetbacksIsTheQuadrilateral)
{
    CCornerShapeRecord r;
    r.corners.Add(0, 0);
    r.corners.Add(20, 0);
    r.corners.Add(20, 10);
    r.corners.Add(0, 10);
    CCurveEntity e;
    e.SetCornerShape(r);
    ASSERT_NE(e.GetCurve(0), nullptr);
    EXPECT_EQ(e.GetSegmentCount(), 4);
    EXPECT_NEAR(CCurveEntity::CurveArea(e.GetCurve(0), true), 200.0, 1e-9);
    // Setbacks of 15 on a 20 wide shape are cut to 20 / 2 - 1 = 9.
    for (int i = 0; i < 4; ++i)
        r.setbacks[i] = 15.0;
    for (int i = 4; i < 8; ++i)
        r.setbacks[i] = 2.0;
    CCurveEntity g;
    g.SetCornerShape(r);
    ASSERT_NE(g.GetCurve(0), nullptr);
    double x = 0, y = 0;
    g.GetEndPoint(0, x, y);
    // The outline starts on the bottom side at the cut setback, 0 + 9. Without the cut it would
    // start at 15.
    EXPECT_NEAR(x, 9.0, 1e-9);
    EXPECT_NEAR(y, 0.0, 1e-9);
}

TEST(Angles, WrapIntoRangeTerminatesAndKeepsTheBounds)
{
    EXPECT_NEAR(WrapAngleFrom(7.0, 0), 7.0 - 2 * M_PI, 1e-12);
    // Reduced by full turns, 150 would be about 5.49. An angle this far off gives the low bound
    // instead.
    EXPECT_EQ(WrapAngleFrom(150, 0), 0.0);
    EXPECT_EQ(WrapAngleIntoRange(1.0, 2.0, 2.0), 2.0);  // empty range: low
    EXPECT_NEAR(WrapAngleIntoRange(-0.5, 0, 2 * M_PI), 2 * M_PI - 0.5, 1e-12);
    // The upper bound belongs to the range, so a full turn isn't folded back to 0.
    EXPECT_DOUBLE_EQ(WrapAngleIntoRange(2 * M_PI, 0, 2 * M_PI), 2 * M_PI);
    EXPECT_DOUBLE_EQ(WrapAngleIntoRange(99.0, 0, 1.0), 1.0);  // steps of 1 stop on the bound
    EXPECT_EQ(WrapAngleIntoRange(std::nan(""), 0, 1.0), 0.0);
}

// ---- segments ----

TEST(Segments, IndexRangeAndLineCurves)
{
    CCurveEntity e;
    MakePolyline(e, { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 }, { 5, 0 } });
    CSegment s;
    // Six points make five segments, so index 4 is the last valid one.
    EXPECT_EQ(e.GetSegment(s, 5, false), 0);
    EXPECT_EQ(e.GetSegment(s, 4, false), 1);
    CCurveEntity line;
    line.SetLine(0, 0, 3, 4, 1);
    // A single line ignores the index: 7 still gives its one segment, of length 5 from the sides 3
    // and 4.
    EXPECT_EQ(line.GetSegment(s, 7, true), 1);
    EXPECT_DOUBLE_EQ(s.Length(), 5.0);
    double x = 0, y = 0;
    EXPECT_EQ(s.PointAtDistance(5.0, x, y), 1);
    EXPECT_NEAR(x, 3.0, 1e-12);
    // The full length is still on the segment, but 1e-9 beyond it is refused; no tolerance is
    // applied.
    EXPECT_EQ(s.PointAtDistance(5.0 + 1e-9, x, y), 0);
}

TEST(Segments, DisplayCurvesOfRaysAndConstructionLines)
{
    CCurveEntity ray;
    ray.SetLine(1, 2, 2, 2, 3);
    double x = 0, y = 0;
    ray.GetEndPoint(0, x, y);
    EXPECT_DOUBLE_EQ(x, 1.0);
    CCurveEntity xline;
    xline.SetLine(1, 2, 2, 2, 2);
    double sx = 0, ex = 0;
    xline.GetEndPoint(0, sx, y);
    xline.GetEndPoint(1, ex, y);
    // The two display ends lie equally far from x = 1, so their sum is 2 whatever length is drawn.
    // The ray above keeps its base as the start.
    EXPECT_NEAR(sx + ex, 2.0, 1e-6);  // symmetric about the base
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST(Segments, PolylineApproximationEndsAtTheCurveEnd)
{
    // Whatever number of points the walk writes (batches of ten), the last one is the end.
    for (int n = 1; n <= 40; ++n) {
        CCurveEntity e;
        // The polyline starts where the first arc does, and each arc starts where the last one
        // ended, so no connecting lines arise.
        e.BeginPolyline(0, 0);
        for (int i = 0; i < n; ++i)
            e.ArcThroughPoints({ 10.0 * i, 0 }, { 10.0 * i + 5, 0.3 }, { 10.0 * (i + 1), 0 });
        kernel::CKCurve* poly = CCurveEntity::CurveToPolyline(e.GetCurve(0), 1e-3);
        ASSERT_NE(poly, nullptr);
        double x = 0, y = 0;
        // An empty entity is enough as reader, because the curve to read is passed in.
        CCurveEntity reader;
        reader.GetEndPoint(1, x, y, poly);
        EXPECT_NEAR(x, 10.0 * n, 1e-9) << n;
        EXPECT_NEAR(y, 0.0, 1e-9) << n;
        kernel::CurveFree(poly);
    }
}

TEST(Segments, AHugeCurveFromADamagedFileBecomesABoundedPolylineThatStillEndsAtItsEnd)
{
    // A radius a damaged document holds: chords of 0.02 would need 1.6e7 points, minutes and
    // gigabytes of walking during its load.
    CCurveEntity e;
    e.BeginPolyline(0, 0);
    // This is a half circle of radius 1e12 about (1e12, 0), reached by a connecting line from the
    // origin.
    e.ArcThroughPoints({ 1e12, 1e12 }, { 2e12, 0 }, { 1e12, -1e12 });
    kernel::CKCurve* poly = CCurveEntity::CurveToPolyline(e.GetCurve(0), 0.02);
    ASSERT_NE(poly, nullptr);
    const int points = kernel::CurvePcurveVertexCount(poly);
    EXPECT_GT(points, 100000);
    EXPECT_LE(points, (1 << 20) + 20);
    double x = 0, y = 0;
    CCurveEntity reader;
    reader.GetEndPoint(1, x, y, poly);
    // Neighbouring doubles near 1e12 are about 1.2e-4 apart, so 1e-3 allows just a few rounding
    // steps.
    EXPECT_NEAR(x, 1e12, 1e-3);
    EXPECT_NEAR(y, -1e12, 1e-3);
    kernel::CurveFree(poly);
}

}  // namespace
}  // namespace velmora

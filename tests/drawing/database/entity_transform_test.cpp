// Rotation, mirror, translation, matrix and scale of entities, checked against the
// transformation applied by hand to a dense sampling of the untransformed entity and compared
// through GEOS (Hausdorff distance), never through the kernel's own transforms.
#include "database_test_support.h"
#include "drawing/database/database_messages.h"
#include "drawing/database/image_entity.h"
#include "drawing/database/text_box_entity.h"
#include "drawing/database/text_entity.h"
#include "drawing/model/closed_profile.h"
#include "drawing/model/curve_entity.h"
#include "drawing/model/vgx_curves.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/ellipse_axes.h"
#include "kernel/curves/kernel_memory.h"
#include "support/recording_reporter.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace velmora {
namespace {

static ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new test::DatabaseEnvironment);

using kernel::CKPoint;

// An affine map written out by hand: x' = a x + b y + c, y' = d x + e y + f.
struct Affine {
    // The defaults are the identity, so a map that sets only some members leaves the rest of the
    // plane's coordinates alone.
    double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
    CKPoint operator()(CKPoint p) const { return { a * p.x + b * p.y + c, d * p.x + e * p.y + f }; }
    // Hands the same six numbers to the matrix class under test, with a, b, c in row 0 and d, e, f
    // in row 1. The tests compare this matrix with operator(), so the two layouts must agree or
    // every expectation is for another map.
    CTransform2D Transform() const
    {
        CTransform2D t;
        t.SetElement(0, 0, a);
        t.SetElement(0, 1, b);
        t.SetElement(0, 2, c);
        t.SetElement(1, 0, d);
        t.SetElement(1, 1, e);
        t.SetElement(1, 2, f);
        return t;
    }
};

// Turns and scales about (cx, cy). The constant terms are chosen so that the centre maps to
// itself: about (1, 0) by 90 degrees they are 1 and -1, so (1, 0) stays and (2, 0) goes to (1, 1).
Affine Rotation(double cx, double cy, double angle, double scale = 1.0)
{
    const double co = std::cos(angle) * scale, si = std::sin(angle) * scale;
    return { co, -si, cx - co * cx + si * cy, si, co, cy - si * cx - co * cy };
}

// Reflection in the line through p and q.
Affine Reflection(CKPoint p, CKPoint q)
{
    // A reflection uses twice the angle of its axis. For the axis y = x the angle is 45 degrees,
    // c2 is 0 and s2 is 1, which swaps x and y. The constant terms keep p, and with it the whole
    // axis, in place.
    const double a = std::atan2(q.y - p.y, q.x - p.x);
    const double c2 = std::cos(2 * a), s2 = std::sin(2 * a);
    return { c2, s2, p.x - c2 * p.x - s2 * p.y, s2, -c2, p.y - s2 * p.x + c2 * p.y };
}

// Sets the coordinates only; the other members keep the values the constructor gives them.
CPenPoint Pen(double x, double y)
{
    CPenPoint p;
    p.x = x;
    p.y = y;
    return p;
}

// The dense outline of an entity: every curve it draws, as chords of 1e-4.
std::vector<std::vector<CKPoint>> Outline(CCurveEntity& e)
{
    std::vector<std::vector<CKPoint>> out;
    // Adds one part for each entity, and none when it has no curve. The kinds that can be computed
    // from their centre and radii are sampled by formula, so the check does not lean on the
    // conversion to chords more than it must.
    auto add = [&](CCurveEntity& x) {
        // Unbounded lines by their defining points, not their display clipped to the model.
        const kernel::CKCurve* c = (x.kind == 2 || x.kind == 3) ? x.curve : x.GetCurve(0);
        if (!c)
            return;
        if (x.kind == 10 || x.kind == 5) {
            CKPoint centre {};
            kernel::CurveArcCentre(c, &centre);
            const double r = kernel::CurveArcRadius(c);
            std::vector<CKPoint> pts;
            // Steps of half a degree, with the last point on the first to close the ring. On a
            // radius of 8 the chords stray by less than 1e-4.
            for (int i = 0; i <= 720; ++i)
                pts.push_back({ centre.x + r * std::cos(i * M_PI / 360), centre.y + r * std::sin(i * M_PI / 360) });
            out.push_back(pts);
            return;
        }
        if (x.kind == 9) {
            CKPoint centre {};
            double a = 0, b = 0, rot = 0;
            kernel::CurveEllipseData(x.curve, &centre, &a, &b, &rot);
            // The two angles are used as ellipse parameters, not as directions seen from the
            // centre. With a = 6 and b = 3 the parameter 45 degrees gives (4.24, 2.12), which lies
            // in the direction of 26.6 degrees.
            const double t0 = x.EllipticalArc()->startAngle, t1 = x.EllipticalArc()->endAngle;
            std::vector<CKPoint> pts;
            for (int i = 0; i <= 2000; ++i) {
                const double t = t0 + (t1 - t0) * i / 2000.0;
                // The point is found on the ellipse in its own axes, then turned by its rotation
                // and moved to its centre.
                const double px = a * std::cos(t), py = b * std::sin(t);
                pts.push_back({ centre.x + px * std::cos(rot) - py * std::sin(rot),
                    centre.y + px * std::sin(rot) + py * std::cos(rot) });
            }
            out.push_back(pts);
            return;
        }
        // Splines and ellipses by their own curve: the display curve is only good to the
        // drawing tolerance.
        if (x.kind == 7 || x.kind == 8)
            c = x.curve;
        // The chord curve belongs to this function and is freed after its vertices have been read
        // into v. If no such curve is made, the vertices come from the original curve.
        kernel::CKCurve* poly = CCurveEntity::CurveToPolyline(c, 1e-4);
        CPointArray v;
        x.GetPolylineVertices(v, poly ? poly : c);
        if (poly)
            kernel::CurveFree(poly);
        std::vector<CKPoint> pts;
        for (int i = 0; i < v.GetSize(); ++i)
            pts.push_back({ v[i]->x, v[i]->y });
        out.push_back(pts);
    };
    // The outline comes first and then a profile's holes, each as a part of its own. Joining them
    // would draw a line from one loop to the next.
    add(e);
    for (int i = 0; i < e.GetProfileMemberCount(); ++i)
        add(*e.GetProfileMember(i));
    return out;
}

// Takes the parts by value and changes that copy, so an outline passed in by name is still there
// to compare with.
std::vector<std::vector<CKPoint>> Mapped(std::vector<std::vector<CKPoint>> parts, const Affine& m)
{
    for (auto& part : parts)
        for (auto& p : part)
            p = m(p);
    return parts;
}

// Holds one GEOS context for the reentrant calls and releases it at the end. Copying is forbidden
// because two objects would release the same handle. The handle is public because a test also
// calls GEOS directly.
class Geos {
public:
    Geos() : h(GEOS_init_r()) {}
    ~Geos() { GEOS_finish_r(h); }
    Geos(const Geos&) = delete;
    Geos& operator=(const Geos&) = delete;
    GEOSGeometry* Lines(const std::vector<std::vector<CKPoint>>& parts)
    {
        std::vector<GEOSGeometry*> lines;
        for (const auto& pts : parts) {
            // A line string of a single point is not valid in GEOS, so room is made for at least
            // two and the last point is repeated to fill it.
            GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, static_cast<unsigned>(std::max<size_t>(pts.size(), 2)), 2);
            for (size_t i = 0; i < std::max<size_t>(pts.size(), 2); ++i) {
                const CKPoint p = pts[std::min(i, pts.size() - 1)];
                GEOSCoordSeq_setXY_r(h, s, static_cast<unsigned>(i), p.x, p.y);
            }
            // The line string takes over the coordinate sequence, which must not be destroyed
            // separately.
            lines.push_back(GEOSGeom_createLineString_r(h, s));
        }
        // The collection takes over the lines but not the array of pointers, which the vector
        // still frees. Destroying the collection therefore releases everything made here.
        return GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, lines.data(), static_cast<unsigned>(lines.size()));
    }
    // The Hausdorff distance of the two outlines.
    double Distance(const std::vector<std::vector<CKPoint>>& a, const std::vector<std::vector<CKPoint>>& b)
    {
        GEOSGeometry* ga = Lines(a);
        GEOSGeometry* gb = Lines(b);
        double d = -1;
        // GEOS measures this distance at the vertices, so the outlines have to be sampled densely
        // for a bulge between two corners to be noticed.
        GEOSHausdorffDistance_r(h, ga, gb, &d);
        GEOSGeom_destroy_r(h, ga);
        GEOSGeom_destroy_r(h, gb);
        return d;
    }
    GEOSContextHandle_t h;
};

// ---- the entities of kinds 1-12 ----

void MakeKind(CCurveEntity& e, int kind, std::mt19937& rng)
{
    // The position is drawn for every kind, while lengths and angles are drawn only where a kind
    // needs them. The state left in the generator thus depends on the kinds made so far, and
    // adding a draw changes all the entities that follow.
    std::uniform_real_distribution<double> u(-20.0, 20.0), r(1.0, 8.0), a(0.0, 2 * M_PI);
    const double x = u(rng), y = u(rng);
    switch (kind) {
    case 1:
    case 2:
    case 3:
        e.SetLine(x, y, x + r(rng), y - r(rng), kind);
        break;
    case 4:
        e.SetArcEntity(x, y, r(rng), a(rng), 2.5, 1);
        break;
    case 5:
        e.SetCircle(x, y, r(rng));
        break;
    case 6:
        e.BeginPolyline(x, y);
        e.LineTo(x + 5, y);
        // The arc about (x + 5, y + 2) begins at angle -pi/2, where the line ends, and reaches (x
        // + 5, y + 4). With the last line the shape is an open U lying on its side.
        e.ArcTo(x + 5, y + 2, 2, -M_PI / 2, M_PI, 1, 0);
        e.LineTo(x, y + 4);
        break;
    case 7: {
        CPointArray p;
        for (int i = 0; i < 5; ++i)
            p.Add(x + 3 * i, y + 2 * std::sin(i), 1);
        e.SetSpline(&p);
        break;
    }
    case 8:
        e.SetEllipse(x, y, 6, 2.5, a(rng));
        break;
    case 9: {
        CEllipticalArcRecord rec;
        rec.cx = x;
        rec.cy = y;
        rec.a = 6;
        rec.b = 3;
        rec.rotation = a(rng);
        rec.startAngle = 0.3;
        rec.endAngle = 2.2;
        // Marks both angles as ellipse parameters, which is how the outline function reads them.
        rec.startIsParametric = rec.endIsParametric = true;
        e.SetEllipticalArc(rec);
        break;
    }
    case 10:
        e.SetPoint(x, y, 0, 0, 1.0, "", 0.0);
        break;
    case 11: {
        CCornerShapeRecord rec;
        rec.corners.Add(x, y, 1);
        rec.corners.Add(x + 10, y, 1);
        rec.corners.Add(x + 10, y + 6, 1);
        rec.corners.Add(x, y + 6, 1);
        for (double& s : rec.setbacks)
            s = 1.0;
        e.SetCornerShape(rec);
        break;
    }
    case 12: {
        CCurveEntity outer, hole;
        outer.SetCircle(x, y, 9);
        // The hole is a clockwise square of side 4, well inside the circle of radius 9.
        hole.BeginPolyline(x - 2, y - 2);
        hole.LineTo(x - 2, y + 2);
        hole.LineTo(x + 2, y + 2);
        hole.LineTo(x + 2, y - 2);
        hole.LineTo(x - 2, y - 2);
        // A failing ASSERT returns from the function it stands in, which is possible only in one
        // that returns void. This is why the entity comes back through a reference.
        ASSERT_EQ(e.SetProfile(outer, true, false, false), 1);
        ASSERT_EQ(e.AddHole(hole, true, false, false), 1);
        break;
    }
    case 13: {
        const int codes[] = { 2, 3, 5, 9, 12 };
        CTextStyle style("Prova");
        style.m_strFace = "Arial";
        // Readable texts: a mirror turns a text that reads upside down round for good.
        std::uniform_real_distribution<double> readable(-1.5, 1.5);
        e.MakeText("Hg 13", Pen(x, y), readable(rng), 0.0, r(rng), codes[rng() % 5], style);
        break;
    }
    case 14: {
        CCurveEntity path;
        path.BeginPolyline(x, y);
        path.LineTo(x + 10, y);
        // The arc goes on from the end of the line at (x + 10, y) and turns a quarter up to (x +
        // 15, y + 5), so the text has a straight and a curved part to follow.
        path.ArcTo(x + 10, y + 5, 5, -M_PI / 2, M_PI / 2, 1, 0);
        CTextStyle style("Prova");
        style.m_strFace = "Arial";
        e.MakeTextOnPath("lungo", 2.0, 2, style, path);
        break;
    }
    case 15:
    case 16: {
        e.kind = static_cast<std::int16_t>(kind);
        std::unique_ptr<CKindData> data;
        // Generic because the two record types have no common type with these fields here, only
        // the same field names.
        auto fill = [&](auto& d) {
            d.x = x;
            d.y = y;
            d.width = r(rng) * 2;
            d.height = r(rng);
            d.angle = a(rng);
        };
        if (kind == 16) {
            auto d = std::make_unique<CImageEntityData>();
            fill(*d);
            // The record must be attached before the rectangle is generated, as that call is given
            // no data of its own.
            e.kindData = std::move(d);
            e.RegenerateRectangle();
        } else {
            auto d = std::make_unique<CTextBoxEntityData>();
            fill(*d);
            e.kindData = std::move(d);
            e.RegenerateRectangle2();
        }
        break;
    }
    default:
        break;
    }
}

// One transformation described twice: the map written out by hand gives the expected points, and
// the function performs it through the entity's own methods. The two must be changed together.
struct Operation {
    const char* name;
    Affine map;
    std::function<void(CCurveEntity&, CVGXCurves&)> apply;
};

std::vector<Operation> Operations()
{
    // Stretches and skews, so that circles and arcs no longer stay circular under it.
    const Affine shear { 1, 0.6, 2, 0.1, 1, -1 };
    const Affine rot2 = Rotation(0, 0, M_PI / 6, 2.0);
    // Maps about a point carry its offset: scaling by 1.5 about (2, 2) gives 2 - 1.5 * 2 = -1, and
    // ScaleXY by 3 and 0.5 about (1, 2) gives 1 - 3 = -2 and 2 - 1 = 1. The matrices are captured
    // by value because the functions are used after these locals are gone.
    return {
        { "RotateAbout 40 deg about (3, -2)", Rotation(3, -2, 40 * M_PI / 180),
            [](CCurveEntity& e, CVGXCurves& d) { e.RotateAbout(3, -2, 0, 0, 0, &d, 40 * M_PI / 180); } },
        { "Mirror about (1,1)-(4,3)", Reflection({ 1, 1 }, { 4, 3 }),
            [](CCurveEntity& e, CVGXCurves&) { e.Mirror(Pen(1, 1), Pen(4, 3)); } },
        { "Translate (7, -3)", Affine { 1, 0, 7, 0, 1, -3 }, [](CCurveEntity& e, CVGXCurves&) { e.Translate(7, -3); } },
        { "ScaleAbout 1.5 about (2, 2)", Affine { 1.5, 0, -1, 0, 1.5, -1 },
            [](CCurveEntity& e, CVGXCurves&) { e.ScaleAbout(Pen(2, 2), 1.5); } },
        { "ScaleAbout -0.5 about (0, 0)", Affine { -0.5, 0, 0, 0, -0.5, 0 },
            [](CCurveEntity& e, CVGXCurves&) { e.ScaleAbout(Pen(0, 0), -0.5); } },
        { "ApplyMatrix rotate 30 scale 2", rot2,
            [rot2](CCurveEntity& e, CVGXCurves& d) { e.ApplyMatrix(rot2.Transform(), &d, nullptr, 1); } },
        { "ApplyMatrix shear", shear,
            [shear](CCurveEntity& e, CVGXCurves& d) { e.ApplyMatrix(shear.Transform(), &d, nullptr, 1); } },
        { "ScaleXY (3, 0.5) about (1, 2)", Affine { 3, 0, -2, 0, 0.5, 1 },
            [](CCurveEntity& e, CVGXCurves& d) { e.ScaleXY(Pen(1, 2), 3, 0.5, &d, nullptr, 1); } },
        { "ScaleXY (-2, 2) about (0, 0)", Affine { -2, 0, 0, 0, 2, 0 },
            [](CCurveEntity& e, CVGXCurves& d) { e.ScaleXY(Pen(0, 0), -2, 2, &d, nullptr, 1); } },
    };
}

// The outline of what the operation left: the entity itself, or the pieces it was split into
// when it was marked.
std::vector<std::vector<CKPoint>> Result(CVGXCurves& d)
{
    std::vector<std::vector<CKPoint>> out;
    // An entity with a positive mark has been replaced by pieces further on in the drawing.
    // Counting it too would compare its old outline with the transformed one.
    for (int i = 0; i < d.GetSize(); ++i)
        if (d.GetAt(i)->mark <= 0)
            for (auto& part : Outline(*d.GetAt(i)))
                out.push_back(part);
    return out;
}

TEST(EntityTransform, EveryKindFollowsTheTransformationPointByPoint)
{
    Geos geos;
    // A fixed seed keeps the entities the same from run to run.
    std::mt19937 rng(7);
    for (const Operation& op : Operations()) {
        for (int kind = 1; kind <= 12; ++kind) {
            CVGXCurves d;
            CCurveEntity* e = d.GetAt(d.AddEmptyEntity());
            MakeKind(*e, kind, rng);
            const Affine& m = op.map;
            // True when the two columns of the matrix have equal length and stand at right angles,
            // so that shapes keep their form. For ScaleXY by -2 and 2 both squares are 4 and the
            // product is 0; the shear has 1.01 against 1.36 and fails.
            const bool similar = std::fabs(m.a * m.a + m.d * m.d - m.b * m.b - m.e * m.e) < 1e-12
                && std::fabs(m.a * m.b + m.d * m.e) < 1e-12;
            if (kind == 7 && !similar) {
                // A spline is fitted again through its moved fit points, which is not the image
                // of the old spline under a stretch: the fit points must lie on it.
                std::vector<std::vector<CKPoint>> fit(1);
                // The fit points are read and mapped before the operation, which changes them in
                // the entity.
                for (int i = 0; i < e->Spline()->fitPoints.GetSize(); ++i)
                    fit[0].push_back(m({ e->Spline()->fitPoints[i]->x, e->Spline()->fitPoints[i]->y }));
                op.apply(*e, d);
                GEOSGeometry* curve = geos.Lines(Result(d));
                for (const CKPoint& p : fit[0]) {
                    GEOSGeometry* pt = GEOSGeom_createPointFromXY_r(geos.h, p.x, p.y);
                    // Starts above the limit, so the check passes only with a distance that GEOS
                    // has written.
                    double dist = 1;
                    GEOSDistance_r(geos.h, curve, pt, &dist);
                    EXPECT_LT(dist, 1e-4) << op.name;
                    GEOSGeom_destroy_r(geos.h, pt);
                }
                GEOSGeom_destroy_r(geos.h, curve);
                // The comparison of outlines below does not hold for a refitted spline.
                continue;
            }
            // The expected outline has to be taken first, since the operation changes the entity
            // in place.
            const auto expected = Mapped(Outline(*e), op.map);
            op.apply(*e, d);
            const double h = geos.Distance(expected, Result(d));
            // A four-corner shape's rounded corners, and a profile that a general matrix turns
            // into chords, are drawn to the drawing tolerance.
            EXPECT_LT(h, kind >= 11 ? DrawingTolerance() + 1e-6 : 2e-3) << op.name << ", kind " << kind;
        }
    }
}

TEST(EntityTransform, KindsConvertWhereTheirShapeClassIsLost)
{
    struct Case {
        const char* name;
        std::function<void(CCurveEntity&)> make;
        Affine map;
        int kind;  // of the result
    };
    const Affine rot2 = Rotation(0, 0, M_PI / 6, 2.0);
    // The kinds depend on the form of the matrix and not just on the shape of the result. A circle
    // turned and scaled evenly becomes an ellipse of kind 8 although it is still round, and an arc
    // keeps kind 4 when y is negated but becomes kind 9 when x is.
    const Case cases[] = {
        { "circle, rotate 30 and scale 2", [](CCurveEntity& e) { e.SetCircle(1, 2, 3); }, rot2, 8 },
        { "circle, scale 2", [](CCurveEntity& e) { e.SetCircle(1, 2, 3); }, Affine { 2, 0, 0, 0, 2, 0 }, 5 },
        { "arc, mirror in x", [](CCurveEntity& e) { e.SetArcEntity(0, 3, 2, 0.2, 1.5, 1); },
            Affine { 1, 0, 0, 0, -1, 0 }, 4 },
        { "arc, mirror in y", [](CCurveEntity& e) { e.SetArcEntity(0, 3, 2, 0.2, 1.5, 1); },
            Affine { -1, 0, 0, 0, 1, 0 }, 9 },
        { "shape, no rotation", [](CCurveEntity& e) {
             // Both shape cases begin from the same seed, so they differ only in the matrix: equal
             // factors keep the four-corner shape, unequal ones turn it into a polyline.
             std::mt19937 rng(1);
             MakeKind(e, 11, rng);
         },
            Affine { 2, 0, 1, 0, 2, 0 }, 11 },
        { "shape, stretched", [](CCurveEntity& e) {
             std::mt19937 rng(1);
             MakeKind(e, 11, rng);
         },
            Affine { 2, 0, 1, 0, 3, 0 }, 6 },
    };
    Geos geos;
    for (const Case& c : cases) {
        CVGXCurves d;
        CCurveEntity* e = d.GetAt(d.AddEmptyEntity());
        c.make(*e);
        const auto expected = Mapped(Outline(*e), c.map);
        CKPoint arcEnd {};
        // The end is read before the matrix is applied and is used only by the case that gives an
        // elliptical arc.
        e->GetEndPoint(1, arcEnd.x, arcEnd.y);
        ASSERT_EQ(e->ApplyMatrix(c.map.Transform(), &d, nullptr, 1), 1);
        EXPECT_EQ(e->kind, c.kind) << c.name;
        EXPECT_LT(geos.Distance(expected, Result(d)), 2e-3) << c.name;
        if (c.kind == 9) {
            // The counter-clockwise elliptical arc starts where the clockwise image of the arc
            // began: at the image of the arc's end.
            double sx = 0, sy = 0;
            ASSERT_EQ(e->GetEndPoint(0, sx, sy), 1);
            // The arc runs from angle 0.2 to 1.7. Negating x turns an angle t into pi - t and
            // reverses the direction, so the counter-clockwise image runs from about 1.44 to 2.94
            // and starts at the image of 1.7.
            const CKPoint want = c.map(arcEnd);
            EXPECT_NEAR(sx, want.x, 1e-6);
            EXPECT_NEAR(sy, want.y, 1e-6);
        }
    }

    // A pure scale leaves a circle of twice the radius; ScaleXY with -2, 2 as well.
    CCurveEntity circle;
    circle.SetCircle(1, 2, 3);
    // The factors differ in sign but not in size, so the circle stays a circle: its radius 3
    // becomes 6 and its centre (1, 2) goes to (-2, 4). No drawing is passed, as nothing has to be
    // split.
    ASSERT_EQ(circle.ScaleXY(Pen(0, 0), -2, 2, nullptr, nullptr, 1), 1);
    EXPECT_EQ(circle.kind, 5);
    EXPECT_NEAR(kernel::CurveArcRadius(circle.curve), 6.0, 1e-9);
    CKPoint centre {};
    kernel::CurveArcCentre(circle.curve, &centre);
    EXPECT_NEAR(centre.x, -2.0, 1e-9);
    EXPECT_NEAR(centre.y, 4.0, 1e-9);

    // A four-corner shape rotated by nothing is a polyline afterwards.
    std::mt19937 rng(3);
    CCurveEntity shape;
    MakeKind(shape, 11, rng);
    // An angle of zero is not skipped: the shape still loses its corner record and becomes a
    // polyline.
    shape.RotateAbout(0, 0, 0, 0, 0, nullptr, 0.0);
    EXPECT_EQ(shape.kind, 6);
    EXPECT_EQ(shape.kindData, nullptr);
}

TEST(EntityTransform, PolylineWithAnArcUnderAShearIsMarkedAndSplit)
{
    CVGXCurves d;
    CCurveEntity* e = d.GetAt(d.AddEmptyEntity());
    std::mt19937 rng(5);
    MakeKind(*e, 6, rng);
    e->layer = 0;
    e->SetColor(3);
    const Affine shear { 1, 0.6, 2, 0.1, 1, -1 };
    const auto expected = Mapped(Outline(*e), shear);
    ASSERT_EQ(e->ApplyMatrix(shear.Transform(), &d, nullptr, 1), 1);
    // Fetched again because the drawing has grown by the pieces.
    e = d.GetAt(0);
    // The original stays in the drawing with a mark instead of being removed, which is why the
    // size below is four and not three.
    EXPECT_EQ(e->mark, 1);
    // The line before the arc, the arc, the line after it.
    ASSERT_EQ(d.GetSize(), 4);
    EXPECT_EQ(d.GetAt(1)->kind, 6);
    // A sheared circular arc is part of an ellipse, which a polyline segment cannot hold, so it
    // becomes an elliptical arc between two polylines.
    EXPECT_EQ(d.GetAt(2)->kind, 9);
    EXPECT_EQ(d.GetAt(3)->kind, 6);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(d.GetAt(i)->color, 3);
    Geos geos;
    EXPECT_LT(geos.Distance(expected, Result(d)), 2e-3);

    // Lines only: transformed in place under any matrix.
    CVGXCurves d2;
    CCurveEntity* p = d2.GetAt(d2.AddEmptyEntity());
    p->BeginPolyline(0, 0);
    p->LineTo(4, 0);
    p->LineTo(4, 3);
    // Without an arc there is nothing to convert, so the drawing keeps its single entity and no
    // mark is set.
    ASSERT_EQ(p->ApplyMatrix(shear.Transform(), &d2, nullptr, 1), 1);
    EXPECT_EQ(d2.GetSize(), 1);
    EXPECT_EQ(p->kind, 6);
    EXPECT_EQ(p->mark, 0);
}

// Every kind comes back to where it was through the inverse operation.
TEST(EntityTransform, InverseOperationsGiveTheGeometryBack)
{
    // Each run tries new entities. The seed is printed and added to failure messages, so a failing
    // run can be repeated by setting it here.
    const unsigned seed = std::random_device {}();
    std::printf("seed %u\n", seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-10.0, 10.0), ang(-3.0, 3.0);
    Geos geos;
    for (int round = 0; round < 4; ++round) {
        // Goes up to kind 16, so texts, text boxes and images are covered here although the
        // point-by-point test stops at 12.
        for (int kind = 1; kind <= 16; ++kind) {
            const double cx = u(rng), cy = u(rng), angle = ang(rng), dx = u(rng), dy = u(rng);
            const Affine m { 1.2, 0.4, u(rng), -0.3, 0.9, u(rng) };
            // Only the translation is random. The determinant is always 1.2 * 0.9 + 0.4 * 0.3 =
            // 1.2, so the inverse exists in every round.
            const double det = m.a * m.e - m.b * m.d;
            // The inverse of the linear part is its adjugate divided by the determinant, and the
            // constant terms undo the translation after that part is applied.
            const Affine inv { m.e / det, -m.b / det, (m.b * m.f - m.e * m.c) / det, -m.d / det, m.a / det,
                (m.d * m.c - m.a * m.f) / det };
            const std::function<void(CCurveEntity&, CVGXCurves&)> pairs[] = {
                [&](CCurveEntity& e, CVGXCurves& d) {
                    e.RotateAbout(cx, cy, 0, 0, 0, &d, angle);
                    e.RotateAbout(cx, cy, 0, 0, 0, &d, -angle);
                },
                [&](CCurveEntity& e, CVGXCurves&) {
                    // A reflection is its own inverse, so the same axis is used twice.
                    e.Mirror(Pen(cx, cy), Pen(dx, dy));
                    e.Mirror(Pen(cx, cy), Pen(dx, dy));
                },
                [&](CCurveEntity& e, CVGXCurves&) {
                    e.Translate(dx, dy);
                    e.Translate(-dx, -dy);
                },
                [&](CCurveEntity&, CVGXCurves& d) {
                    // Works on the whole drawing and not on the entity, because the first matrix
                    // may split a polyline with an arc and the inverse then has to reach all the
                    // pieces.
                    d.ApplyMatrixAll(m.Transform());
                    d.ApplyMatrixAll(inv.Transform());
                },
            };
            for (const auto& op : pairs) {
                // Each operation gets a new drawing and a newly drawn entity, so pieces left by
                // one operation cannot enter the next comparison.
                CVGXCurves d;
                CCurveEntity* e = d.GetAt(d.AddEmptyEntity());
                MakeKind(*e, kind, rng);
                const auto before = Outline(*e);
                op(*e, d);
                // The difference of addresses is the index of the pair: 0 is the rotation, 1 the
                // mirror, 2 the translation and 3 the matrix. It works because op refers to the
                // array element itself.
                EXPECT_LT(geos.Distance(before, Result(d)), DrawingTolerance()) << "kind " << kind << " operation " << (&op - pairs);
            }
        }
    }
}

TEST(EntityTransform, EllipticalArcMirroredCoversTheMirroredPoints)
{
    CEllipticalArcRecord rec;
    rec.cx = 2;
    rec.cy = 1;
    rec.a = 5;
    rec.b = 2;
    rec.rotation = 0.4;
    rec.startAngle = 0.0;
    rec.endAngle = M_PI / 2;
    rec.startIsParametric = rec.endIsParametric = true;
    CCurveEntity e;
    e.SetEllipticalArc(rec);
    const auto expected = Mapped(Outline(e), Reflection({ 0, 0 }, { 1, 0 }));
    e.Mirror(Pen(0, 0), Pen(1, 0));
    Geos geos;
    EXPECT_LT(geos.Distance(expected, Outline(e)), 1e-3);
    // A mirror reverses the direction of travel, so the ends have to change places for the span to
    // stay positive. Here the parameters 0 to pi/2 become -pi/2 to 0, still a quarter turn.
    EXPECT_NEAR(e.EllipticalArc()->endAngle - e.EllipticalArc()->startAngle, M_PI / 2, 1e-9);
}

TEST(EntityTransform, DegenerateInputLeavesTheEntityAsItWas)
{
    test::RecordingReporter reporter;
    CCurveEntity e;
    e.SetCircle(1, 2, 3);
    const auto before = Outline(e);
    CTransform2D flat;
    // A zero here flattens the plane onto a line, so the matrix has no inverse.
    flat.SetElement(1, 1, 0.0);
    EXPECT_EQ(e.ApplyMatrix(flat, nullptr, nullptr, 1), 0);
    EXPECT_EQ(e.ScaleXY(Pen(0, 0), 0.0, 2.0, nullptr, nullptr, 1), 0);
    EXPECT_EQ(e.ScaleAbout(Pen(0, 0), 0.0), 0);
    // Each of the three refused calls reports once, besides returning 0.
    EXPECT_EQ(reporter.Count(), 3u);
    EXPECT_TRUE(reporter.HasId(kMsgDegenerateTransform));
    // The two points are too close together to define an axis. A mirror about y = 5 would have
    // moved the centre from (1, 2) to (1, 8), which the last check would show.
    e.Mirror(Pen(5, 5), Pen(5.01, 5));
    Geos geos;
    EXPECT_EQ(e.kind, 5);
    EXPECT_LT(geos.Distance(before, Outline(e)), 1e-12);

    // The drawing reports once for all its entities.
    CVGXCurves d;
    for (int i = 0; i < 5; ++i)
        d.GetAt(d.AddEmptyEntity())->SetCircle(i, 0, 1);
    // Cleared so that the count covers only the two calls on the drawing: two messages for five
    // entities, not ten.
    reporter.Clear();
    d.ApplyMatrixAll(flat);
    d.ScaleXYAll(Pen(0, 0), 1.0, 0.0);
    EXPECT_EQ(reporter.Count(), 2u);
}

TEST(EntityTransform, ScaleXYMovesPointsAsEveryOtherKindMoves)
{
    CCurveEntity p;
    p.SetPoint(2, 3, 0, 0, 1.0, "", 0.0);
    // About (1, 1) the point (2, 3) goes to x = 1 + 3 * 1 = 4 and y = 1 - 2 * 2 = -3. Unequal
    // factors and a mirrored axis move the position but leave the kind alone.
    ASSERT_EQ(p.ScaleXY(Pen(1, 1), 3, -2, nullptr, nullptr, 1), 1);
    CKPoint c {};
    ASSERT_TRUE(kernel::CurveArcCentre(p.curve, &c));
    EXPECT_NEAR(c.x, 4.0, 1e-12);
    EXPECT_NEAR(c.y, -3.0, 1e-12);
    EXPECT_EQ(p.kind, 10);
}

TEST(EntityTransform, TransformsKeepTheRecordAndMoveTheExtraRecord)
{
    std::mt19937 rng(9);
    CCurveEntity e;
    MakeKind(e, 7, rng);
    e.layer = 2;
    e.SetColor(5);
    e.flags |= kEntitySelected;
    // The pointer is kept to check that the transformation moves this very record and does not put
    // a new one in its place.
    CEntityExtra* x = e.GetExtra(true);
    x->pointPairs.AddNew()->first = Pen(1, 0);
    // A quarter turn takes the pair's first point from (1, 0) to (0, 1). The translation then
    // brings its x to 2 and the mirror in the y axis to -2, so each check builds on the one
    // before.
    e.RotateAbout(0, 0, 0, 0, 0, nullptr, M_PI / 2);
    EXPECT_EQ(e.layer, 2);
    EXPECT_EQ(e.color, 5);
    EXPECT_TRUE(e.flags & kEntitySelected);
    // The transformation sets this flag itself, while the selection set above must not be lost.
    EXPECT_TRUE(e.flags & kEntityChanged);
    ASSERT_EQ(e.GetExtra(false), x);
    EXPECT_NEAR(x->pointPairs.GetAt(0)->first.x, 0.0, 1e-12);
    EXPECT_NEAR(x->pointPairs.GetAt(0)->first.y, 1.0, 1e-12);
    e.Translate(2, 0);
    EXPECT_NEAR(x->pointPairs.GetAt(0)->first.x, 2.0, 1e-12);
    e.Mirror(Pen(0, 0), Pen(0, 1));
    EXPECT_NEAR(x->pointPairs.GetAt(0)->first.x, -2.0, 1e-12);
}

TEST(EntityTransform, MatrixOfAPureTranslationMovesMarkedEntitiesToo)
{
    CVGXCurves d;
    for (int i = 0; i < 2; ++i)
        d.GetAt(d.AddEmptyEntity())->SetLine(0, 0, 1, 0, 1);
    // The mark makes the difference between the two matrices visible: a pure translation moves
    // both lines, but the rotation passes the marked one over.
    d.GetAt(1)->mark = 1;
    CTransform2D move;
    move.Translate(5, 0);
    d.ApplyMatrixAll(move);
    double x = 0, y = 0;
    d.GetAt(1)->GetEndPoint(0, x, y);
    EXPECT_NEAR(x, 5.0, 1e-12);
    CTransform2D turn;
    turn.Rotate(M_PI / 2);
    // The unmarked line's start goes from (5, 0) to (0, 5), while the marked line keeps its start
    // at (5, 0).
    d.ApplyMatrixAll(turn);
    d.GetAt(0)->GetEndPoint(0, x, y);
    EXPECT_NEAR(x, 0.0, 1e-12);
    EXPECT_NEAR(y, 5.0, 1e-12);
    d.GetAt(1)->GetEndPoint(0, x, y);
    EXPECT_NEAR(x, 5.0, 1e-12);
    EXPECT_NEAR(y, 0.0, 1e-12);
}

}  // namespace
}  // namespace velmora

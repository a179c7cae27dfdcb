// Entity offsets: the cases by kind, the side taken from a point, bad input, and real rib
// profiles with lightening holes and a spar hole against GEOS's buffer of the same polygon.
#include "drawing/model/closed_profile.h"
#include "drawing/model/vgx_curves.h"

#include "drawing_test_support.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_offsets.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/regions/loop_assembly.h"
#include "kernel/regions/loop_offset.h"
#include "kernel/regions/rib_outlines.h"

#include <geos_c.h>

#include <cmath>
#include <string>
#include <vector>

namespace velmora {
namespace {

using kernel::CKPoint;
using kernel::test::Ring;
using test::MakePolyline;

// Returns the points as values, so they can be kept and compared after e has changed or gone.
std::vector<CKPoint> Vertices(CCurveEntity& e)
{
    CPointArray v;
    e.GetPolylineVertices(v);
    std::vector<CKPoint> out;
    for (int i = 0; i < v.GetSize(); ++i)
        out.push_back({ v[i]->x, v[i]->y });
    return out;
}

// Every field an offset could touch, the members' vertices included.
void CaptureFields(CCurveEntity& e, std::vector<double>& out)
{
    // Cleared so that a vector can be reused; two captures are compared as a whole, which makes
    // the order of the entries matter.
    out.clear();
    out.push_back(e.kind);
    out.push_back(e.flags);
    out.push_back(e.layer);
    // The member count goes in as well, so a lost or added hole shows even if the vertices
    // happened to agree.
    out.push_back(e.GetProfileMemberCount());
    for (const CKPoint& p : Vertices(e)) {
        out.push_back(p.x);
        out.push_back(p.y);
    }
    for (int i = 0; i < e.GetProfileMemberCount(); ++i)
        for (const CKPoint& p : Vertices(*e.GetProfileMember(i))) {
            out.push_back(p.x);
            out.push_back(p.y);
        }
    const CProfileData* p = e.Profile();
    // An entity without profile data is recorded as -1, since there is no label point to read.
    out.push_back(p ? p->labelPoint.pen : -1);
}

TEST(EntityOffsets, CasesByKind)
{
    CVGXCurves target;
    CCurveEntity circle;
    circle.SetCircle(0, 0, 5);
    // Taking 5 off the radius of 5 leaves nothing, so the result is 0 and the target stays empty.
    // Taking 4.9 off leaves a radius of 0.1, whose circumference is checked below.
    EXPECT_EQ(circle.OffsetInto(target, -5, true), 0);
    EXPECT_EQ(target.GetSize(), 0);
    ASSERT_EQ(circle.OffsetInto(target, -4.9, true), 1);
    ASSERT_EQ(target.GetSize(), 1);
    EXPECT_EQ(target.GetAt(0)->kind, 5);
    EXPECT_NEAR(target.GetAt(0)->GetLength(), 2 * M_PI * 0.1, 1e-9);

    CCurveEntity construction;
    construction.SetLine(0, 0, 10, 0, 2);
    // The target still holds the circle from before, yet it has one entity afterwards and that is
    // the line: a successful OffsetInto replaces the target's contents.
    ASSERT_EQ(construction.OffsetInto(target, 1, true), 1);
    ASSERT_EQ(target.GetSize(), 1);
    CCurveEntity& moved = *target.GetAt(0);
    EXPECT_EQ(moved.kind, 2);
    kernel::CKPoint s {}, e {};
    ASSERT_TRUE(CurveGetStart(moved.curve, s) && CurveGetEnd(moved.curve, e));
    EXPECT_NEAR(s.x, 0, 1e-12);
    // A positive distance goes to the right of the curve's direction; this line runs towards +x,
    // so it moves to y = -1.
    EXPECT_NEAR(s.y, -1, 1e-12);
    EXPECT_NEAR(e.x, 10, 1e-12);
    EXPECT_NEAR(e.y, -1, 1e-12);

    CCurveEntity sheet;
    sheet.kind = 28;
    EXPECT_EQ(sheet.GetLength(), 0.0);
    circle.SetCircle(0, 0, 1);
    EXPECT_NEAR(circle.GetLength(), 2 * M_PI, 1e-12);
}

TEST(EntityOffsets, BadInputGivesNothing)
{
    CVGXCurves target;
    CCurveEntity empty;
    EXPECT_EQ(empty.OffsetInto(target, 1, false), 0);
    CCurveEntity point;
    point.SetPoint(1, 1, 0, 0, 5, "", 0);
    EXPECT_EQ(point.OffsetInto(target, 1, false), 0);
    CCurveEntity degenerate;
    degenerate.SetLine(0, 0, 10, 0, 3);
    // Leaves a line entity that has its kind but no curve. The pointer is cleared as well, because
    // the entity would otherwise hold a freed curve.
    kernel::CurveFree(degenerate.curve);
    degenerate.curve = nullptr;
    EXPECT_EQ(degenerate.OffsetInto(target, 1, false), 0);
    // Below the drawing tolerance both ways.
    CCurveEntity tiny;
    // The sides are 0.01 long, against the 0.02 that DrawingEnvironment sets.
    MakePolyline(tiny, { { 0, 0 }, { 0.01, 0 }, { 0.01, 0.01 }, { 0, 0.01 }, { 0, 0 } });
    EXPECT_EQ(tiny.OffsetInto(target, 0.001, false), 0);
    CCurveEntity profileWithoutData;
    MakePolyline(profileWithoutData, { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 0 } });
    // Setting the kind by hand makes the polyline pass for a profile with no profile data behind
    // it; both offset calls have to answer 0.
    profileWithoutData.kind = 12;
    EXPECT_EQ(profileWithoutData.OffsetInto(target, 1, false), 0);
    EXPECT_EQ(profileWithoutData.OffsetProfile(target, 1), 0);
    // One check for all the calls above: none of them left anything in the target.
    EXPECT_EQ(target.GetSize(), 0);

    // A member that is no closed outline (taken unchecked) cannot become a region: the
    // region step fails and the profile offset says so.
    CCurveEntity outline, profile, open;
    MakePolyline(outline, { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 }, { 0, 0 } });
    ASSERT_EQ(profile.SetProfile(outline, true, false, false), 1);
    MakePolyline(open, { { 40, 40 }, { 60, 40 }, { 60, 60 } });
    ASSERT_EQ(profile.AddHole(open, false, false, false), 1);
    EXPECT_EQ(profile.OffsetProfile(target, -1), 0);
}

TEST(EntityOffsets, AnOutlineThatVanishesAndCannotBeSimplifiedGivesZero)
{
    // Three segments: nothing to simplify, and an inward offset past the inradius keeps nothing.
    CVGXCurves target;
    CCurveEntity triangle;
    // Area 40 and perimeter 28.87 give an inradius of 2 * 40 / 28.87 = 2.77, so going inward by 20
    // leaves nothing while going inward by 1 leaves a smaller triangle.
    MakePolyline(triangle, { { 0, 0 }, { 10, 0 }, { 5, 8 }, { 0, 0 } });
    EXPECT_EQ(triangle.OffsetInto(target, -20, false), 0);
    EXPECT_EQ(target.GetSize(), 0);
    ASSERT_EQ(triangle.OffsetInto(target, -1, false), 1);
    EXPECT_EQ(target.GetSize(), 1);
    // Simplified (the midpoints of the sides go) and still nothing left: nothing was made.
    CCurveEntity square;
    MakePolyline(square, { { 0, 0 }, { 5, 0 }, { 10, 0 }, { 10, 5 }, { 10, 10 }, { 5, 10 }, { 0, 10 }, { 0, 5 }, { 0, 0 } });
    // A call that returns 0 leaves the target as it was, so the triangle's offset is still the one
    // entity in it.
    EXPECT_EQ(square.OffsetInto(target, -20, false), 0);
    EXPECT_EQ(target.GetSize(), 1);
}

TEST(EntityOffsets, AnOutlineThatVanishesIsOffsetFromItsSimplifiedCopy)
{
    // A strip 2.002 high whose top is a saw of teeth 0.019 deep: nowhere does a circle of
    // radius 1 fit under the teeth, so the inward offset by 1 keeps nothing; simplified at the
    // drawing tolerance the top is straight and a sliver 0.002 high is left.
    CCurveEntity strip;
    strip.BeginPolyline(0, 0);
    strip.LineTo(20, 0);
    // Walks back along the top from x = 20 to 0 in steps of 0.1. Both k = 0 and k = 200 are even,
    // so the two corners stand at the full height of 2.002.
    for (int k = 0; k <= 200; ++k)
        strip.LineTo(20 - 0.1 * k, k % 2 == 0 ? 2.002 : 1.983);
    strip.LineTo(0, 0);
    ASSERT_EQ(strip.IsClosed(), 1);
    // The kernel's own offset is run first to prove the premise: the strip as drawn yields no
    // loop, so what OffsetInto finds later comes from the simplified copy. The loop and the list
    // belong to this test and are freed here.
    kernel::CKLoop* loop = kernel::LoopFromCurve(nullptr, strip.curve);
    ASSERT_NE(loop, nullptr);
    kernel::CKList* direct = kernel::LoopOffset(loop, -1, nullptr, nullptr);
    EXPECT_EQ(kernel::ListCount(direct), 0);
    kernel::ListFreeWith(direct, kernel::LoopFreeElement);
    kernel::LoopFree(loop);
    CVGXCurves target;
    ASSERT_EQ(strip.OffsetInto(target, -1, false), 1);
    ASSERT_EQ(target.GetSize(), 1);
    // The straightened strip measures 20 x 2.002; going inward by 1 on each side leaves 18 x
    // 0.002.
    EXPECT_NEAR(CCurveEntity::CurveArea(target.GetAt(0)->curve, true), 18 * 0.002, 1e-9);
}

// The distance is given without a sign and the point picks the side, so reversing the path must
// not change the result, unlike the signed distance of OffsetInto. Each case runs with the last
// argument of OffsetTowardsPoint both ways.
TEST(EntityOffsets, TowardsAPointTakesThePointsSide)
{
    struct Case {
        const char* what;
        int shape;  // 0 line, 1 arc about the origin, 2 polyline along y = 0
        bool reversed;
        double px, py;
        double want;  // the offset's distance from the line y = 0 or the arc's centre
    } cases[] = {
        { "line, point left", 0, false, 5, 3, 1 },
        { "line, point right", 0, false, 5, -3, -1 },
        { "reversed line, point left", 0, true, 5, 3, 1 },
        { "reversed line, point right", 0, true, 5, -3, -1 },
        { "arc, point outside", 1, false, 15 * std::cos(0.7), 15 * std::sin(0.7), 11 },
        { "arc, point inside", 1, false, 5 * std::cos(0.7), 5 * std::sin(0.7), 9 },
        { "reversed arc, point outside", 1, true, 15 * std::cos(0.7), 15 * std::sin(0.7), 11 },
        { "reversed arc, point inside", 1, true, 5 * std::cos(0.7), 5 * std::sin(0.7), 9 },
        { "polyline, point above", 2, false, 12, 4, 1 },
        { "reversed polyline, point below", 2, true, 12, -4, -1 },
    };
    for (const Case& c : cases) {
        for (bool loop : { false, true }) {
            CCurveEntity path;
            if (c.shape == 0)
                path.SetLine(0, 0, 10, 0, 1);
            else if (c.shape == 1)
                path.SetArcEntity(0, 0, 10, 0.2, 1.2, 1);
            else
                MakePolyline(path, { { 0, 0 }, { 8, 0 }, { 16, 0 }, { 24, 0 } });
            if (c.reversed)
                path.ReverseEntity();
            CVGXCurves target;
            std::vector<double> before, after;
            CaptureFields(path, before);
            ASSERT_EQ(path.OffsetTowardsPoint(target, 1, c.px, c.py, loop), 1) << c.what;
            CaptureFields(path, after);
            // The path is read and not altered: its fields are the same before and after.
            EXPECT_EQ(before, after) << c.what;
            ASSERT_GE(target.GetSize(), 1) << c.what;
            // The part of the result facing the point keeps the distance.
            double best = 1e9;
            for (int i = 0; i < target.GetSize(); ++i)
                for (const CKPoint& v : Vertices(*target.GetAt(i))) {
                    // For the arc this is the distance from the origin, its centre, so 10 + 1 = 11
                    // outside and 10 - 1 = 9 inside. The other shapes lie on y = 0, where y itself
                    // is the signed distance.
                    const double got = c.shape == 1 ? std::hypot(v.x, v.y) : v.y;
                    // Keeps the vertex nearest to the wanted distance, since a result may have
                    // vertices elsewhere too and not all of them can be asked to match.
                    if (std::fabs(got - c.want) < std::fabs(best - c.want))
                        best = got;
                }
            EXPECT_NEAR(best, c.want, 1e-9) << c.what << (loop ? " (loop)" : " (simple)");
        }
    }
}

// The kernel may return several pieces for one curve; the simple offset has to equal the first of
// them, vertex by vertex.
TEST(EntityOffsets, TheSimpleOffsetIsTheKernelsFirstCurve)
{
    CCurveEntity path;
    MakePolyline(path, { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 20, 12 } });
    CVGXCurves target;
    ASSERT_EQ(path.OffsetIntoSimple(target, 0.5, false), 1);
    ASSERT_EQ(target.GetSize(), 1);
    kernel::CKList* pieces = kernel::ListNew();
    ASSERT_GE(kernel::CurveOffsetToList(path.curve, 0.5, pieces), 1);
    CCurveEntity reader;
    reader.SetCurve(static_cast<kernel::CKCurve*>(kernel::ListFirstData(pieces)), true, 6);
    // Frees the curves together with the list, so reader is set up before this point and its
    // vertices are read after it.
    kernel::ListFreeWith(pieces, kernel::CurveFreeElement);
    const std::vector<CKPoint> want = Vertices(reader), got = Vertices(*target.GetAt(0));
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-12);
        EXPECT_NEAR(got[i].y, want[i].y, 1e-12);
    }
}

// ---- real ribs against GEOS ----

struct Outcome {
    // Net area: the outlines' areas less those of the holes.
    double area = 0;
    int outlines = 0;
    int holes = 0;
};

// Closed polylines of a drawing: outlines are those inside no other, holes those inside one.
Outcome Measure(CVGXCurves& d)
{
    Outcome o;
    for (int i = 0; i < d.GetSize(); ++i) {
        CCurveEntity& e = *d.GetAt(i);
        EXPECT_EQ(e.kind, 6);
        EXPECT_EQ(e.IsClosed(), 1);
        // One vertex is enough to place a loop, because the loops of an offset do not cross: each
        // lies wholly inside or wholly outside another.
        const std::vector<CKPoint> v = Vertices(e);
        int depth = 0;
        for (int j = 0; j < d.GetSize(); ++j)
            if (j != i && CCurveEntity::CurveContainsPoint(d.GetAt(j)->curve, v[0].x, v[0].y))
                ++depth;
        const double a = CCurveEntity::CurveArea(e.curve, true);
        // An even depth is material and an odd one a hole. A plate has depth 0, a hole in it 1,
        // and an island within that hole 2, which counts as an outline again.
        if (depth % 2 == 0) {
            o.area += a;
            ++o.outlines;
        } else {
            o.area -= a;
            ++o.holes;
        }
    }
    return o;
}

// Holds the figures taken from GEOS. As a type of its own it cannot be swapped with Outcome in a
// call of ExpectAgrees.
struct Expected {
    double area = 0;
    int outlines = 0;
    int holes = 0;
};

// Sets the offset of an entity against GEOS's buffer of the same polygon. A Ring lists each corner
// once, without repeating the first, so code that draws one as a polyline adds the closing point
// itself.
class RibOffsets : public ::testing::Test {
protected:
    kernel::test::Geos geos_;

    Expected Buffer(const Ring& outline, const std::vector<Ring>& holes, double d)
    {
        auto polygon = geos_.Polygon(outline, holes);
        // GEOS rounds corners with chords, here 256 to a quarter turn. A full circle of 1024
        // chords falls short of the true area by about 6e-6 of it, which stays under the 1e-5
        // allowed in ExpectAgrees.
        auto buffered = geos_.Own(GEOSBuffer_r(geos_.ctx(), polygon.get(), d, 256));
        Expected e;
        // The buffer may fall apart into several polygons; each one counts as an outline and
        // brings its own holes.
        for (const auto& part : geos_.Parts(buffered.get())) {
            e.area += part.area;
            ++e.outlines;
            e.holes += part.holes;
        }
        return e;
    }

    // A failing ASSERT_EQ leaves just this helper, not the test that called it, which then goes on
    // without the hole.
    static void AddRoundHole(CCurveEntity& profile, CKPoint c, double r)
    {
        CCurveEntity circle;
        circle.SetCircle(c.x, c.y, r);
        ASSERT_EQ(profile.AddHole(circle, false, false, false), 1);
    }

    static void AddPolygonHole(CCurveEntity& profile, const Ring& ring)
    {
        CCurveEntity hole;
        hole.BeginPolyline(ring[0].x, ring[0].y);
        // Runs up to and including ring.size(), and the remainder wraps the last index to 0: four
        // corners are joined in the order 1, 2, 3, 0, which closes the hole.
        for (size_t i = 1; i <= ring.size(); ++i)
            hole.LineTo(ring[i % ring.size()].x, ring[i % ring.size()].y);
        ASSERT_EQ(profile.AddHole(hole, true, false, false), 1);
    }

    static void ExpectAgrees(const Outcome& got, const Expected& want, const std::string& what)
    {
        // The tolerance is relative to the expected area, so an area of 2000 may differ by 0.02.
        EXPECT_NEAR(got.area, want.area, 1e-5 * want.area) << what;
        EXPECT_EQ(got.outlines, want.outlines) << what;
        EXPECT_EQ(got.holes, want.holes) << what;
    }

    // The usual shoelace sum, positive for a counter-clockwise ring. CurveArea with false has the
    // opposite sign, so the two cannot stand in for each other.
    static double SignedArea(const Ring& r)
    {
        double a = 0;
        for (size_t i = 0; i < r.size(); ++i) {
            const CKPoint p = r[i], q = r[(i + 1) % r.size()];
            a += p.x * q.y - q.x * p.y;
        }
        return a / 2;
    }
};


TEST_F(RibOffsets, EveryValidSectionFileAgreesWithGeos)
{
    int ribs = 0;
    for (const auto& file : kernel::test::AirfoilFiles()) {
        kernel::test::Rib rib;
        if (!kernel::test::MakeRib(file, &rib))
            continue;
        // Spar hole: a rectangle at 30 % of the chord, a third of the local depth high.
        const double x0 = 58, x1 = 62;
        double top = -1e9, bottom = 1e9;
        // Looks at a band of 4 to each side of x = 60, because the outline need not have a point
        // exactly there.
        for (const CKPoint& p : rib.outline)
            if (std::fabs(p.x - 60) < 4) {
                top = std::max(top, p.y);
                bottom = std::min(bottom, p.y);
            }
        // h is half the height of the hole: a local depth of 18 gives h = 3 and a hole 6 high, a
        // third of the depth.
        const double mid = (top + bottom) / 2, h = (top - bottom) / 6;
        const Ring spar = { { x0, mid - h }, { x1, mid - h }, { x1, mid + h }, { x0, mid + h } };
        std::vector<Ring> holes;
        for (size_t i = 0; i < rib.holeCentres.size(); ++i)
            holes.push_back(kernel::test::FlatCircle(rib.holeCentres[i], rib.holeRadii[i]));
        holes.push_back(spar);
        // Holes that cross each other or the outline make no valid polygon, and GEOS's buffer
        // would then be no measure to compare with.
        if (!geos_.Valid(geos_.Polygon(rib.outline, holes).get()))
            continue;
        CCurveEntity outline, profile;
        outline.BeginPolyline(rib.outline[0].x, rib.outline[0].y);
        for (size_t i = 1; i <= rib.outline.size(); ++i)
            outline.LineTo(rib.outline[i % rib.outline.size()].x, rib.outline[i % rib.outline.size()].y);
        if (!profile.SetProfile(outline, true, false, false))
            continue;
        // The profile gets true circles where GEOS got the FlatCircle rings of the same centres
        // and radii. The spar follows last in both, so the members match one for one.
        for (size_t i = 0; i < rib.holeCentres.size(); ++i)
            AddRoundHole(profile, rib.holeCentres[i], rib.holeRadii[i]);
        AddPolygonHole(profile, spar);
        ++ribs;
        std::vector<double> before, after;
        CaptureFields(profile, before);
        // OffsetProfile grows the material for a positive distance whichever way the outline runs,
        // but OffsetInto goes by the direction of the curve. For a clockwise outline sense is -1,
        // so OffsetInto by 1.5 is compared with a buffer of -1.5.
        const double sense = SignedArea(rib.outline) > 0 ? 1 : -1;
        for (double d : { 0.8, -0.8 }) {
            CVGXCurves target;
            ASSERT_EQ(profile.OffsetProfile(target, d), 1) << rib.name << " " << d;
            ExpectAgrees(Measure(target), Buffer(rib.outline, holes, d), rib.name + " profile " + std::to_string(d));
        }
        for (double d : { 1.5, -1.5 }) {
            CVGXCurves target;
            ASSERT_EQ(profile.OffsetInto(target, d, true), 1) << rib.name << " " << d;
            ExpectAgrees(Measure(target), Buffer(rib.outline, holes, sense * d), rib.name + " into " + std::to_string(d));
        }
        // Captured after all four offsets, so a change made by one of them to the shared profile
        // is noticed.
        CaptureFields(profile, after);
        EXPECT_EQ(before, after) << rib.name;
    }
    // Ribs can be skipped at three places above; without this check the test would pass having
    // compared nothing.
    EXPECT_GT(ribs, 0);
}

TEST_F(RibOffsets, HolesThatGrowIntoEachOtherBecomeOne)
{
    CCurveEntity outline, profile;
    const Ring box = { { 0, 0 }, { 100, 0 }, { 100, 40 }, { 0, 40 } };
    MakePolyline(outline, { { 0, 0 }, { 100, 0 }, { 100, 40 }, { 0, 40 }, { 0, 0 } });
    ASSERT_EQ(profile.SetProfile(outline, true, false, false), 1);
    AddRoundHole(profile, { 40, 20 }, 8);
    // The centres are 18 apart, which leaves a wall of 18 - 16 = 2. Shrinking the material by 1.5
    // makes both radii 9.5, together 19, so the holes overlap.
    AddRoundHole(profile, { 58, 20 }, 8);
    const std::vector<Ring> holes = { kernel::test::FlatCircle({ 40, 20 }, 8), kernel::test::FlatCircle({ 58, 20 }, 8) };
    CVGXCurves target;
    ASSERT_EQ(profile.OffsetProfile(target, -1.5), 1);
    const Expected want = Buffer(box, holes, -1.5);
    // Confirms with GEOS that the holes do merge in this case before the offset is judged by it.
    ASSERT_EQ(want.holes, 1);
    ExpectAgrees(Measure(target), want, "merged");
}

TEST_F(RibOffsets, AHoleThatGrowsIntoTheOutlineOpensItIntoANotch)
{
    // The wall between the hole and the outline is 2 (it meets itself exactly) or 1.5 wide.
    const Ring box = { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } };
    for (double wall : { 2.0, 1.5 }) {
        CCurveEntity outline, profile, hole;
        MakePolyline(outline, { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 }, { 0, 0 } });
        ASSERT_EQ(profile.SetProfile(outline, true, false, false), 1);
        // Shrinking by 1 moves the box's left side to x = 1 and the hole's to wall - 1. With a
        // wall of 2 the two meet at 1; with 1.5 they overlap by 0.5.
        MakePolyline(hole, { { wall, 40 }, { 20, 40 }, { 20, 60 }, { wall, 60 }, { wall, 40 } });
        ASSERT_EQ(profile.AddHole(hole, true, false, false), 1);
        CVGXCurves target;
        ASSERT_EQ(profile.OffsetProfile(target, -1), 1) << wall;
        const Ring notch = { { wall, 40 }, { 20, 40 }, { 20, 60 }, { wall, 60 } };
        ExpectAgrees(Measure(target), Buffer(box, { notch }, -1), "wall " + std::to_string(wall));
    }
}

TEST_F(RibOffsets, AHoleClosedOnlyWithinTheToleranceStaysAHole)
{
    CCurveEntity outline, profile;
    const Ring box = { { 0, 0 }, { 100, 0 }, { 100, 40 }, { 0, 40 } };
    MakePolyline(outline, { { 0, 0 }, { 100, 0 }, { 100, 40 }, { 0, 40 }, { 0, 0 } });
    ASSERT_EQ(profile.SetProfile(outline, true, false, false), 1);
    CCurveEntity hole;
    // The last point stops 0.001 short of the first, which IsClosed still takes as closed.
    MakePolyline(hole, { { 40, 10 }, { 40, 30 }, { 60, 30 }, { 60, 10 }, { 40.001, 10 } });
    ASSERT_EQ(hole.IsClosed(), 1);
    ASSERT_EQ(profile.AddHole(hole, true, false, false), 1);
    const std::vector<Ring> holes = { { { 40, 10 }, { 40, 30 }, { 60, 30 }, { 60, 10 } } };
    for (double d : { 1.0, -1.0 }) {
        CVGXCurves target;
        ASSERT_EQ(profile.OffsetProfile(target, d), 1) << d;
        const Outcome got = Measure(target);
        EXPECT_EQ(got.holes, 1) << d;
        // Tighter than ExpectAgrees, which would let pass about 0.04 on an area near 4000. A strip
        // 0.001 wide along a side of 20 comes to 0.02 and is caught here.
        EXPECT_NEAR(got.area, Buffer(box, holes, d).area, 1e-3) << d;
    }
}

}  // namespace
}  // namespace velmora

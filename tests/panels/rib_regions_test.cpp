/*
 * Tests how a rib's cut outline is put together and how point lists and curves turn into contours.
 * The fixture computes a sample rib and collects its holes, then puts the bare outline into a work
 * drawing; tabs are united with that drawing before the strip, spar seats and holes are subtracted
 * from it. The outcome is compared with the same operations done in GEOS, and the refusal of bad
 * outlines with the kernel's self-intersection check. A last test renders the parts and the
 * finished cut to an image.
 */
#include "rib_fixture.h"

#include "panels/rib_regions.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "platform/device/cairo_device.h"
#include "shared/geometry/panel_tolerance.h"
#include "support/temp_dir.h"

#include <cmath>
#include <random>
#include <vector>

namespace velmora {
namespace {

using test::RibPanelTest;

struct Measure {
    int outers = 0;
    int holes = 0;
    double area = 0.0;
};

// The first loop of a profile counts as its outer boundary and the later ones as holes, so an
// outer of 100 with a hole of 10 gives an area of 90. Absolute values make the direction of a loop
// irrelevant.
Measure MeasureProfiles(CVGXCurves& drawing)
{
    Measure m;
    for (int i = 0; i < drawing.GetSize(); ++i) {
        CContourList loops;
        // A profile that yields no loops adds neither to the counts nor to the area.
        if (!ContourListFromProfile(*drawing.GetAt(i), loops))
            continue;
        for (int l = 0; l < loops.GetSize(); ++l) {
            const double a = std::fabs(loops.GetAt(l)->SignedArea());
            m.area += l == 0 ? a : -a;
            (l == 0 ? m.outers : m.holes)++;
        }
    }
    return m;
}

CPointArray PointsOf(const CContour& c)
{
    CPointArray a;
    for (int i = 0; i < c.GetSize(); ++i)
        a.Add(c[i]->x, c[i]->y, 1);
    return a;
}

class RibRegions : public RibPanelTest {
protected:
    // The root rib with a strip, two spars (a placed rectangle and an upper notch), three
    // automatic holes and two tabs hanging 5 mm under it.
    void Build(CPannello& p)
    {
        Load(p);
        p.BETipo = 1;
        p.BEWidth[0] = p.BEHeight[0] = 8.0;
        p.BEXPos[0] = 3.0;
        CSpar spar;
        spar.m_dPosX[0] = spar.m_dPosX[1] = 30.0;
        p.Spars.Add(spar);
        // The second spar starts from the first one's values, so only what differs is set here.
        spar.m_dPosX[0] = spar.m_dPosX[1] = 60.0;
        spar.m_nTipoPosY = 1;
        spar.m_dWidth[0] = 6.0;
        p.Spars.Add(spar);
        p.TabTipo = 2;
        // The outlines have to be computed before the automatic holes are placed and before
        // StartWork reads TrailingEdgeOutline.
        Compute(p);
        p.Alleggerimenti.Automatico = 1;
        p.ComputeAutomaticHoles();
        ASSERT_EQ(p.Alleggerimenti.GetSize(), 3);
        p.CutLighteningHoles(0, -1, -1, &m_holes);
        ASSERT_EQ(m_holes.m_contours.GetSize(), 3);
    }
    // Needs Build to have run, because it turns the computed outline of rib 0 into the single
    // profile that the later steps modify.
    void StartWork(CPannello& p, CVGXCurves& work)
    {
        CCurveEntity rib;
        ASSERT_EQ(ContourFromPointArray(rib, p.TrailingEdgeOutline[0]), 1);
        work.AddEntityCopy(rib, -998);
    }
    // Filled by Build with three contours. GoogleTest makes a new fixture object for each test, so
    // holes never pile up from one test to the next.
    CSheetItem m_holes;
};

TEST_F(RibRegions, TheCutContourOfARealRibHasTheAreaGeosGives)
{
    CPannello p;
    Build(p);
    CVGXCurves work;
    StartWork(p, work);
    // Each call changes the drawing left by the one before. The tabs go in first, so that the cuts
    // also apply to them, and the GEOS part below keeps the same order.
    ASSERT_EQ(p.AddTabPolygons(0, work), 2);
    ASSERT_EQ(p.BuildLeadingEdgeCutPolygon(0, work), 1);
    ASSERT_EQ(p.AddSparCutPolygons(0, -1, work), 2);
    ASSERT_EQ(SubtractContoursFromProfiles(work, m_holes.m_contours, work), 1);
    const Measure ours = MeasureProfiles(work);

    GEOSGeometry* g = Polygon(p.TrailingEdgeOutline[0]);
    // Both lambdas replace g with the result and free the two inputs only after the result exists,
    // so one geometry is alive between steps and a single destroy at the end is enough.
    auto unite = [&](const CPointArray& a) {
        GEOSGeometry* s = Polygon(a);
        GEOSGeometry* r = GEOSUnion_r(m_geos, g, s);
        GEOSGeom_destroy_r(m_geos, g), GEOSGeom_destroy_r(m_geos, s), g = r;
    };
    auto cut = [&](const CPointArray& a) {
        GEOSGeometry* s = Polygon(a);
        GEOSGeometry* r = GEOSDifference_r(m_geos, g, s);
        GEOSGeom_destroy_r(m_geos, g), GEOSGeom_destroy_r(m_geos, s), g = r;
    };
    std::vector<CPointArray> tabs;
    p.TabPolygons(0, tabs);
    for (const CPointArray& t : tabs)
        unite(t);
    CPointArray shape;
    p.LeadingEdgeCutPolygon(0, shape);
    cut(shape);
    for (int i = 0; i < 2; ++i) {
        p.SparCutPolygon(0, i, -1, shape);
        cut(shape);
    }
    for (int i = 0; i < 3; ++i)
        cut(PointsOf(*m_holes.m_contours.GetAt(i)));
    double area = 0.0;
    GEOSArea_r(m_geos, g, &area);
    // A single polygon reports one geometry and returns itself at index 0, so the loop serves
    // polygons and multipolygons alike. The parts and rings still belong to g and must not be
    // freed separately.
    int outers = GEOSGetNumGeometries_r(m_geos, g), holes = 0;
    for (int i = 0; i < outers; ++i)
        holes += GEOSGetNumInteriorRings_r(m_geos, GEOSGetGeometryN_r(m_geos, g, i));
    GEOSGeom_destroy_r(m_geos, g);
    EXPECT_NEAR(ours.area, area, 1e-4 * area);
    EXPECT_EQ(ours.outers, outers);
    EXPECT_EQ(ours.holes, holes);
    // Fixed counts besides the GEOS comparison, so the test also fails when both sides agree on a
    // wrong shape.
    EXPECT_EQ(ours.outers, 1);
    EXPECT_EQ(ours.holes, 4) << "three holes and the placed spar seat; the notch and the strip seat open the outline";
}

TEST_F(RibRegions, AShapeThatMissesLeavesTheAreaAndAMissingTabStaysAPartOfItsOwn)
{
    CPannello p;
    Build(p);
    CVGXCurves work;
    StartWork(p, work);
    const Measure before = MeasureProfiles(work);
    // A 20 by 20 square starting at x = 500, clear of the rib; its area of 400 is used again in
    // the last check.
    CPointArray away;
    for (const auto& q : { std::pair { 500.0, 0.0 }, { 520.0, 0.0 }, { 520.0, 20.0 }, { 500.0, 20.0 } })
        away.Add(q.first, q.second, 1);
    ASSERT_EQ(SubtractShapeFromProfiles(work, away, work), 1);
    const Measure after = MeasureProfiles(work);
    EXPECT_EQ(after.outers, 1);
    EXPECT_NEAR(after.area, before.area, 1e-9 * before.area);

    ASSERT_EQ(UnionShapeWithProfile(work, away, work), 1);
    EXPECT_EQ(MeasureProfiles(work).outers, 2);
    // Uniting the tabs after it keeps the part that missed.
    ASSERT_EQ(p.AddTabPolygons(0, work), 2);
    const Measure united = MeasureProfiles(work);
    EXPECT_EQ(united.outers, 2);
    // The square alone accounts for 400, so the strict comparison holds only if the tabs add area
    // of their own outside the outline.
    EXPECT_GT(united.area, before.area + 400.0);
}

TEST_F(RibRegions, PointListsAndFlattening)
{
    CCurveEntity target;
    CPointArray two;
    two.Add(0, 0, 1);
    two.Add(10, 0, 1);
    EXPECT_EQ(ContourFromPointArray(target, two), 0);
    // A refused point list leaves the target without a kind.
    EXPECT_EQ(target.GetKind(), 0);
    CPointArray bowTie;
    for (const auto& q : { std::pair { 0.0, 0.0 }, { 10.0, 10.0 }, { 10.0, 0.0 }, { 0.0, 10.0 } })
        bowTie.Add(q.first, q.second, 1);
    EXPECT_EQ(ContourFromPointArray(target, bowTie), 0);
    CPointArray folded;
    for (const auto& q : { std::pair { 0.0, 0.0 }, { 10.0, 0.0 }, { 10.0, 10.0 }, { 10.0, 5.0 } })
        folded.Add(q.first, q.second, 1); // back along its own edge
    EXPECT_EQ(ContourFromPointArray(target, folded), 0);
    // Dropping (10, 5) leaves a plain triangle. The two points added next repeat the last corner
    // and the start, so five points still describe three edges.
    folded.RemoveAt(3);
    folded.Add(10.0, 10.0, 1); // repeated points are no edges
    folded.Add(0.0, 0.0, 1);
    EXPECT_EQ(ContourFromPointArray(target, folded), 1);
    EXPECT_EQ(target.GetKind(), 12);
    CContour one;
    CCurveEntity line;
    // A single open segment encloses nothing: the call reports 0 and the contour stays empty.
    line.BeginPolyline(0, 0);
    line.LineTo(10, 0);
    EXPECT_EQ(ContourToPolyline(line, one), 0);
    EXPECT_EQ(one.GetSize(), 0);

    // The tolerance is program-wide: restored on every way out of the test.
    struct ToleranceGuard {
        double saved = PanelChordTolerance;
        ~ToleranceGuard() { PanelChordTolerance = saved; }
    } guard;
    struct Case {
        double tolerance;
        double radius;
        int fewest;
        int most;
    };
    // Two half turns: below T/2 the 0.001 x sweep step (999 points a half); a coarse tolerance
    // still takes 16 steps a turn; a fine one the chord-error step.
    for (const Case c : { Case { 0.05, 0.02, 1998, 2000 }, Case { 0.05, 1.0, 16, 20 }, Case { 0.02, 100.0, 150, 162 } }) {
        PanelChordTolerance = c.tolerance;
        CCurveEntity circle;
        circle.BeginPolyline(c.radius, 0.0);
        circle.ArcTo(0.0, 0.0, c.radius, 0.0, M_PI, 1, 0);
        // The fifth argument is the sweep and not the end angle: this half starts at pi and turns
        // by another pi, back to the starting point.
        circle.ArcTo(0.0, 0.0, c.radius, M_PI, M_PI, 1, 0);
        CContour flat;
        ASSERT_EQ(ContourToPolyline(circle, flat), 1) << c.radius;
        const int steps = flat.GetSize() - 1;
        EXPECT_GE(steps, c.fewest) << c.radius;
        EXPECT_LE(steps, c.most) << c.radius;
        // Flattening may choose how many points to take, but each must lie on the circle itself.
        for (int i = 0; i < flat.GetSize(); ++i)
            EXPECT_NEAR(std::hypot(flat[i]->x, flat[i]->y), c.radius, 1e-9);
    }
}

// An outline is refused exactly where the kernel's own self-intersection check finds a crossing
// on it: outlines whose segments that do not follow each other come near, touch, overlap or
// cross, a fold-back, and seeded random outlines.
TEST_F(RibRegions, AnOutlineIsRefusedExactlyWhereTheKernelFindsItCrossingItself)
{
    auto kernelFinds = [](const std::vector<std::pair<double, double>>& q) {
        CCurveEntity polyline;
        polyline.BeginPolyline(q[0].first, q[0].second);
        for (size_t i = 1; i < q.size(); ++i)
            polyline.LineTo(q[i].first, q[i].second);
        // Without closing, the edge from the last point back to the first would escape the check.
        // The verdict lambda passes the same open list, so both judge the same closed outline.
        ContourCloseIfOpen(polyline);
        kernel::CKList* hits = kernel::ListNew();
        const int n = kernel::CurveSelfIntersect(polyline.GetCurve(0), hits);
        kernel::ListFreeWith(hits, kernel::MemDiscard);
        return n;
    };
    auto verdict = [](const std::vector<std::pair<double, double>>& q) {
        CPointArray a;
        for (const auto& [x, y] : q)
            a.Add(x, y, 1);
        CCurveEntity target;
        return ContourFromPointArray(target, a);
    };
    // A slot whose two sides come `gap` apart (negative: they cross).
    auto slot = [](double gap) {
        return std::vector<std::pair<double, double>> { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 5 + gap, 10 }, { 5 + gap, 1 },
            { 5, 1 }, { 5, 10 }, { 0, 10 } };
    };
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> outline;
        int accepted;
    };
    // Touching counts as crossing: in "vertex on an edge" the point (5, 0) merely rests on the
    // bottom edge, yet the outline is refused. The spike passes because its sides meet only at
    // their shared tip.
    const std::vector<Case> cases {
        { "slot 1 mm", slot(1.0), 1 },
        { "slot 1e-6", slot(1e-6), 1 },
        { "slot 1e-9", slot(1e-9), 1 },
        { "slot closed", slot(0.0), 0 },
        { "slot crossed", slot(-1e-3), 0 },
        { "bow tie", { { 0, 0 }, { 10, 10 }, { 10, 0 }, { 0, 10 } }, 0 },
        { "vertex on an edge", { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 5, 0 }, { 0, 10 } }, 0 },
        { "back along an edge", { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 10, 5 } }, 0 },
        { "spike", { { 0, 0 }, { 10, 0 }, { 10, 4 }, { 20, 5 }, { 10, 6 }, { 10, 10 }, { 0, 10 } }, 1 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(verdict(c.outline), c.accepted) << c.what;
        EXPECT_EQ(verdict(c.outline), kernelFinds(c.outline) == 0 ? 1 : 0) << c.what;
    }
    // Stars of random radii: many cross themselves, many do not.
    std::mt19937 rng(20261218);
    std::uniform_real_distribution<double> r(0.2, 1.6);
    int refused = 0;
    for (int k = 0; k < 400; ++k) {
        std::vector<std::pair<double, double>> q;
        // Between 5 and 44 corners.
        const int n = 5 + k % 40;
        for (int i = 0; i < n; ++i) {
            // Every third outline also shifts each corner by 0 to 1.4 steps, so a corner can
            // overtake the next one. The others keep even angles, but x and y below are scaled by
            // separate draws, which can still make edges cross.
            const double a = 2.0 * M_PI * (i + (k % 3 == 0 ? r(rng) - 0.2 : 0.0)) / n;
            q.push_back({ 50.0 * r(rng) * std::cos(a), 50.0 * r(rng) * std::sin(a) });
        }
        const int accepted = verdict(q);
        refused += 1 - accepted;
        ASSERT_EQ(accepted, kernelFinds(q) == 0 ? 1 : 0) << k;
    }
    // Together the bounds demand at least 41 refused and 41 accepted outlines out of 400;
    // otherwise the agreement above could rest on one kind only.
    EXPECT_GT(refused, 40);
    EXPECT_LT(refused, 360);
}

TEST_F(RibRegions, HeadlessPreviewOfARibWithEveryPart)
{
    CPannello p;
    Build(p);
    p.m_nPreviewMode = -1;
    CSheetItem& rib = p.RibDrawing[0];
    // This reference points into the panel, so the list is emptied before the parts are drawn one
    // by one.
    rib.m_contours.RemoveAll();
    p.DrawSheetedRib(0, nullptr);
    p.DrawRibLeadingEdge(0, nullptr);
    p.DrawRibTrailingEdge(0, nullptr);
    p.DrawRibSpars(0, 1, -1, nullptr);
    p.CutLighteningHoles(0, 0, -1, nullptr);
    p.DrawRibTabs(0, nullptr);
    CVGXCurves work;
    StartWork(p, work);
    p.AddTabPolygons(0, work);
    p.BuildLeadingEdgeCutPolygon(0, work);
    p.AddSparCutPolygons(0, -1, work);
    SubtractContoursFromProfiles(work, m_holes.m_contours, work);
    CSheetItem cut;
    for (int i = 0; i < work.GetSize(); ++i)
        ContourListFromProfile(*work.GetAt(i), cut.m_contours);
    for (int i = 0; i < cut.m_contours.GetSize(); ++i) {
        // Moves the finished cut 60 down, so that it appears below the separate parts within the
        // 40 to -95 range of the view.
        cut.m_contours.GetAt(i)->Translate(0.0, -60.0);
        cut.m_contours.GetAt(i)->m_nColor = 0xFF0000;
    }
    test::TempDir dir;
    auto image = CCairoDevice::CreateImage(1400, 500);
    ASSERT_TRUE(image);
    CViewExtents world;
    world.SetCorners(-10.0, 40.0, 360.0, -95.0);
    rib.Draw(*image, CSheetRect { 0, 0, 1400, 500 }, world, CSheetRect { 0, 0, 1400, 500 });
    cut.Draw(*image, CSheetRect { 0, 0, 1400, 500 }, world, CSheetRect { 0, 0, 1400, 500 });
    const auto png = dir.Path() / "rib_parts.png";
    ASSERT_TRUE(image->WritePng(png));
    // When the variable is set, the image is copied out of the temporary directory. It must name
    // an existing directory, since copy_file creates none and throws on failure.
    if (const char* keep = std::getenv("VELMORA_KEEP_PNG"))
        std::filesystem::copy_file(png, std::filesystem::path(keep) / "rib_parts.png",
            std::filesystem::copy_options::overwrite_existing);
    // Samples every fourth pixel both ways, 350 by 125 points, and counts those with a channel
    // under 200. This shows that something was drawn, not that its shape is right.
    int inked = 0;
    for (int x = 0; x < 1400; x += 4)
        for (int y = 0; y < 500; y += 4)
            if (auto c = image->GetPixel(x, y); c && (c->r < 200 || c->g < 200 || c->b < 200))
                ++inked;
    EXPECT_GT(inked, 200);
}

} // namespace
} // namespace velmora

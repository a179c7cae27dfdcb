// links: velmora_panels geos_c
// The geometry of one rib of a ribbed panel: a 1000-point NACA 0012 outline at 350 mm with
// 2 mm whole-chord sheeting, a leading-edge strip, a 20 mm triangular trailing edge, two spars
// (a placed rectangle and an upper notch), three lightening holes and two building tabs.
// RibSlotGeometry computes and draws every part; CutContour unites the tabs with the rib and
// cuts the seats and holes from it through the region kernel; GeosCutContour runs the same
// booleans on the same polygons in GEOS.
#include "panels/pannello.h"
#include "panels/rib_regions.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <vector>

namespace {

using namespace velmora;

// Three benchmarks share one synthetic rib, so their times can be set side by side. MakePanel
// fills a panel with fixed inputs and Geometry derives the outlines and positions from them; the
// first benchmark repeats that derivation and the drawing at every round. The other two have
// MakeShapes collect the polygons once, before the timed loop, and start each round from the uncut
// outline, with the unions first and the differences after.
double NacaY(double x)
{
    const double t = x / 350.0;
    // The factor 0.6 is the thickness ratio 0.12 over the 0.2 the NACA formula is written for.
    // With 0.1036 as last coefficient the terms cancel at t = 1 (0.2969 - 0.1260 - 0.3516 + 0.2843
    // - 0.1036 = 0), so both surfaces meet at the trailing edge.
    return 0.6 * 350.0 * (0.2969 * std::sqrt(t) - 0.1260 * t - 0.3516 * t * t + 0.2843 * t * t * t - 0.1036 * t * t * t * t);
}

void MakePanel(CPannello& p)
{
    p.Corda0 = 350.0;
    p.LunghezzaST = 1000.0;
    p.Sections[0].m_maxThickness = 12.0;
    CPointArray& o = p.SectionOutline[0];
    const int half = 500;
    // Runs forward over the upper surface: i = 0 gives x = 350, i = 250 gives 175, and i = 499
    // stops just short of 0, so the leading edge point comes only once, from the lower loop. The
    // cosine crowds the points towards both ends of the chord.
    for (int i = 0; i < half; ++i) {
        const double x = 350.0 * 0.5 * (1 + std::cos(M_PI * i / half));
        o.Add(x, NacaY(x), 1);
    }
    for (int i = 0; i < half; ++i) {
        const double x = 350.0 * 0.5 * (1 - std::cos(M_PI * i / half));
        o.Add(x, -NacaY(x), 1);
    }
    // The lower loop ends one step before the chord's end, so this point brings the outline back
    // to where it began.
    o.Add(350.0, 0.0, 1);
    p.ApplicaCoperturaSup = p.ApplicaCoperturaInf = 1;
    p.BETipo = 1;
    p.BEWidth[0] = p.BEHeight[0] = 8.0;
    p.BEXPos[0] = 5.0;
    p.BUTipo = 1;
    p.BUTLarghezza[0] = 20.0;
    CSpar spar;
    spar.m_dPosX[0] = spar.m_dPosX[1] = 30.0;
    p.Spars.Add(spar);
    // The variable is reused, so the second spar keeps whatever is not assigned again. Read as
    // percentages of the 350 chord, 30 and 60 give 105 and 210, the middle of the gaps 95..115 and
    // 200..220 between the holes below.
    spar.m_dPosX[0] = spar.m_dPosX[1] = 60.0;
    spar.m_nTipoPosY = 1;
    p.Spars.Add(spar);
    for (const auto& span : { std::pair { 25.0, 95.0 }, { 115.0, 200.0 }, { 220.0, 290.0 } }) {
        CAlleggerimento hole;
        hole.x1_0 = span.first;
        hole.x2_0 = span.second;
        p.Alleggerimenti.AddCopy(hole);
    }
    p.TabTipo = 2;
    p.m_nPreviewMode = -1;
}

// Needs a panel filled by MakePanel, since it asks for spars 0 and 1 by index.
void Geometry(CPannello& p)
{
    p.ComputeSheetedOutline(0);
    p.ComputeLeadingEdgeStripEnd(0);
    p.ComputeTrailingEdge(0);
    p.ComputeSparPosition(p.Spars.GetAt(0), 0);
    p.ComputeSparPosition(p.Spars.GetAt(1), 0);
    p.ComputeRibTabs(0, 0);
}

void BM_RibSlotGeometry(benchmark::State& state)
{
    CPannello p;
    MakePanel(p);
    for (auto _ : state) {
        // The panel lives through all rounds, so its drawing is emptied first; otherwise contours
        // would pile up and each round would work on a longer list.
        p.RibDrawing[0].m_contours.RemoveAll();
        Geometry(p);
        p.DrawSheetedRib(0, nullptr);
        p.DrawRibLeadingEdge(0, nullptr);
        p.DrawRibTrailingEdge(0, nullptr);
        p.DrawRibSpars(0, -1, -1, nullptr);
        p.CutLighteningHoles(0, -1, -1, nullptr);
        p.DrawRibTabs(0, nullptr);
        benchmark::DoNotOptimize(p.RibDrawing[0].m_contours.GetSize());
    }
}
BENCHMARK(BM_RibSlotGeometry)->Unit(benchmark::kMicrosecond);

struct Shapes {
    std::vector<CPointArray> tabs;
    std::vector<CPointArray> cuts;
    CSheetItem holes;
};

// Leaves its results in two places: the polygons in s, and the computed outlines in p, from which
// both callers still read TrailingEdgeOutline[0] afterwards.
void MakeShapes(CPannello& p, Shapes& s)
{
    Geometry(p);
    p.TabPolygons(0, s.tabs);
    CPointArray shape;
    p.LeadingEdgeCutPolygon(0, shape);
    // The vector stores a copy, so the same variable can be filled again for each spar.
    s.cuts.push_back(shape);
    for (int i = 0; i < 2; ++i) {
        p.SparCutPolygon(0, i, -1, shape);
        s.cuts.push_back(shape);
    }
    p.CutLighteningHoles(0, -1, -1, &s.holes);
}

void BM_CutContour(benchmark::State& state)
{
    CPannello p;
    MakePanel(p);
    Shapes s;
    MakeShapes(p, s);
    for (auto _ : state) {
        // A new list at every round, because the calls below use work as both source and result.
        // Converting the outline to a contour is therefore part of the measured time.
        CVGXCurves work;
        CCurveEntity rib;
        ContourFromPointArray(rib, p.TrailingEdgeOutline[0]);
        work.AddEntityCopy(rib, -998);
        for (const CPointArray& t : s.tabs)
            UnionShapeWithProfile(work, t, work);
        for (const CPointArray& c : s.cuts)
            SubtractShapeFromProfiles(work, c, work);
        SubtractContoursFromProfiles(work, s.holes.m_contours, work);
        benchmark::DoNotOptimize(work.GetSize());
    }
}
BENCHMARK(BM_CutContour)->Unit(benchmark::kMillisecond);

// GEOS wants a closed ring, so one coordinate more is written and the modulo brings back the first
// point: with 4 points, index 4 reads point 0. The points must not be empty. The ring takes over
// the sequence and the polygon the ring, so the caller destroys only the polygon.
GEOSGeometry* Polygon(GEOSContextHandle_t h, const std::vector<std::pair<double, double>>& pts)
{
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, static_cast<unsigned>(pts.size() + 1), 2);
    for (size_t i = 0; i <= pts.size(); ++i)
        GEOSCoordSeq_setXY_r(h, s, static_cast<unsigned>(i), pts[i % pts.size()].first, pts[i % pts.size()].second);
    return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, s), nullptr, 0);
}

void BM_GeosCutContour(benchmark::State& state)
{
    CPannello p;
    MakePanel(p);
    Shapes s;
    MakeShapes(p, s);
    auto points = [](const auto& a) {
        std::vector<std::pair<double, double>> v;
        for (int i = 0; i < a.GetSize(); ++i)
            v.emplace_back(a[i]->x, a[i]->y);
        return v;
    };
    std::vector<std::vector<std::pair<double, double>>> tabs, cuts;
    for (const auto& t : s.tabs)
        tabs.push_back(points(t));
    for (const auto& c : s.cuts)
        cuts.push_back(points(c));
    // The holes join the same list behind the leading edge and the spars, which keeps the order of
    // cuts used in BM_CutContour.
    for (int i = 0; i < s.holes.m_contours.GetSize(); ++i)
        cuts.push_back(points(*s.holes.m_contours.GetAt(i)));
    const auto outline = points(p.TrailingEdgeOutline[0]);
    GEOSContextHandle_t h = GEOS_init_r();
    for (auto _ : state) {
        GEOSGeometry* g = Polygon(h, outline);
        for (const auto& t : tabs) {
            GEOSGeometry* a = Polygon(h, t);
            GEOSGeometry* r = GEOSUnion_r(h, g, a);
            // Each operation returns a new geometry and leaves its operands to the caller, so both
            // are destroyed before g takes the result.
            GEOSGeom_destroy_r(h, g), GEOSGeom_destroy_r(h, a), g = r;
        }
        for (const auto& c : cuts) {
            GEOSGeometry* a = Polygon(h, c);
            GEOSGeometry* r = GEOSDifference_r(h, g, a);
            GEOSGeom_destroy_r(h, g), GEOSGeom_destroy_r(h, a), g = r;
        }
        double area = 0.0;
        GEOSArea_r(h, g, &area);
        benchmark::DoNotOptimize(area);
        GEOSGeom_destroy_r(h, g);
    }
    GEOS_finish_r(h);
}
BENCHMARK(BM_GeosCutContour)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// Building tabs: the feet left on each rib that stand it on the building board at its incidence
// and, optionally, at the wing's dihedral.
#include "panels/pannello.h"
#include "panels/rib_regions.h"

#include <cmath>

namespace velmora {

namespace {

constexpr double kDegree = M_PI / 180.0;
// Colour of a tab outline that the section crosses: 255 is pure red when colours are 0x00BBGGRR.
constexpr int kFaultyTab = 255;

// Types 1 and 3 get the rear tab alone. Types 2 and 4 add a front tab, and only they take
// TabElevazione and the dihedral lift.
bool OnBoard(int type)
{
    return type == 2 || type == 4;
}

} // namespace

// Finds the line that touches the section when it is turned to its incidence, then puts the tab
// corners on it in the section's own unturned axes. For slot 2 the dihedral slope and offset must
// already have been set by ComputeBuildingTabs; rib matters for that slot alone.
void CPannello::ComputeRibTabs(int s, int rib)
{
    const CPointArray& o = TrailingEdgeOutline[s];
    if (TabTipo == 0 || o.GetSize() < 3)
        return;
    const double c = SlotChord(s);
    const double incidence = s == 0 ? Incidenza0 : s == 1 ? Incidenza1 : CurrentIncidence;
    const double th = incidence * kDegree;
    int low = 0, high = 0;
    double yl = 0.0, yh = 0.0;
    for (int i = 0; i < o.GetSize(); ++i) {
        // Height after turning by -th. Comparing turned heights instead of plain y makes the line
        // drawn at slope th through the winning point touch the outline without crossing it.
        const double y = o[i]->y * std::cos(th) - o[i]->x * std::sin(th);
        if (i == 0 || y < yl)
            yl = y, low = i;
        if (i == 0 || y > yh)
            yh = y, high = i;
    }
    LowestPoint[s] = *o[low];
    HighestPoint[s] = *o[high];
    const CPenPoint r = TabTipo <= 2 ? LowestPoint[s] : HighestPoint[s];
    CPenPoint a { r.x - 2 * c * std::cos(th), r.y - 2 * c * std::sin(th) };
    CPenPoint b { r.x + 2 * c * std::cos(th), r.y + 2 * c * std::sin(th) };
    if (TabTipo == 2)
        a.y -= TabElevazione, b.y -= TabElevazione;
    if (TabTipo == 4)
        a.y += TabElevazione, b.y += TabElevazione;
    double front = c * TabPosAnt * 0.01;
    // The percentages give way to the structure: with c = 200 and TabPosPost = 10, rear starts as
    // 180 but is pulled forward if the outline or trailing edge limit, less 1, comes sooner.
    front = std::max(front, SheetedLeadingEdgeX[s] + 1.0);
    front = std::max(front, LeadingEdgeStripEnd[s] + 1.0);
    double rear = c - c * TabPosPost * 0.01;
    rear = std::min(rear, o[0]->x - 1.0);
    rear = std::min(rear, (TabTipo >= 3 ? TrailingEdgeUpperX[s] : TrailingEdgeLowerX[s]) - 1.0);
    auto at = [&](double x, CPenPoint& out) {
        CPenPoint p;
        // When no intersection is found the stored corner keeps its earlier value.
        if (IntersectSegmentAtX(x, a, b, p, 1, 1))
            out = CPenPoint { p.x, p.y };
    };
    at(rear - c * TabWidthPost * 0.01, TabRearStart[s]);
    at(rear, TabRearEnd[s]);
    if (OnBoard(TabTipo)) {
        at(front, TabFrontStart[s]);
        at(front + c * TabWidthAnt * 0.01, TabFrontEnd[s]);
    }
    if (s == 2 && TabApplicaDiedro && OnBoard(TabTipo) && rib >= 0 && rib < RibStations.GetSize()) {
        const double lift = RibStations[rib]->x * TabDihedralSlope + TabDihedralOffset;
        for (CPenPoint* p : { &TabRearStart[2], &TabRearEnd[2], &TabFrontStart[2], &TabFrontEnd[2] })
            p->y += lift;
    }
}

void CPannello::ComputeBuildingTabs()
{
    ComputeRibTabs(0, 0);
    ComputeRibTabs(1, 0);
    // Cleared ahead of the early return, so a panel without dihedral leaves no old slope behind
    // for slot 2.
    TabDihedralOffset = TabDihedralSlope = 0.0;
    if (!TabApplicaDiedro || !OnBoard(TabTipo) || !(std::fabs(LunghezzaST) > 0.0))
        return;
    const double g = TabDiedro * kDegree + std::atan2(TabFrontEnd[1].y - TabFrontEnd[0].y, LunghezzaST);
    const double e = LunghezzaST * std::sin(g);
    // The offset is chosen so that feet grow and do not shrink. With LunghezzaST = 1000 and g = 3
    // degrees, e is about 52.3. Type 2 moves the root by 0, the tip by -52.3 and a rib at x = 500
    // by about -26.2; type 4 moves the root by 52.3 and the tip by 0.
    const double offset = TabTipo == 2 ? (g > 0 ? 0.0 : e) : (g > 0 ? e : 0.0);
    TabDihedralOffset = offset;
    TabDihedralSlope = -e / LunghezzaST;
    for (CPenPoint* p : { &TabRearStart[0], &TabRearEnd[0], &TabFrontStart[0], &TabFrontEnd[0] })
        p->y += offset;
    for (CPenPoint* p : { &TabRearStart[1], &TabRearEnd[1], &TabFrontStart[1], &TabFrontEnd[1] })
        p->y += offset + LunghezzaST * TabDihedralSlope;
}

void CPannello::DrawRibTabs(int s, CSheetItem* drawing)
{
    CSheetItem& target = drawing ? *drawing : RibDrawing[s];
    // Starting from the base copy drops the tabs of the previous call. In mode -1 the tabs are
    // added to what the item already holds.
    if (m_nPreviewMode != -1)
        target.CopyFrom(RibBase[s]);
    if (TabTipo < 1 || TabTipo > 4 || TrailingEdgeOutline[s].GetSize() < 3)
        return;
    CPointArray& o = TrailingEdgeOutline[s];
    const bool below = TabTipo <= 2;
    auto tab = [&](const CPenPoint& a, const CPenPoint& e) {
        const double ya = below ? o.LowerYAtXDirect(a.x) : o.UpperYAtXDirect(a.x);
        const double ye = below ? o.LowerYAtXDirect(e.x) : o.UpperYAtXDirect(e.x);
        if (!std::isfinite(ya) || !std::isfinite(ye))
            return;
        CContour* c = target.m_contours.GetAt(target.m_contours.AddNew());
        c->AddPoint(a.x, ya);
        c->AddPoint(a.x, a.y);
        c->AddPoint(e.x, e.y);
        c->AddPoint(e.x, ye);
        // The foot has to lie beyond the section on its own side; if either corner falls inside,
        // the tab is still drawn but in the fault colour.
        const bool cuts = below ? (ya < a.y || ye < e.y) : (ya > a.y || ye > e.y);
        if (cuts)
            c->m_nColor = kFaultyTab;
    };
    tab(TabRearStart[s], TabRearEnd[s]);
    if (OnBoard(TabTipo))
        tab(TabFrontStart[s], TabFrontEnd[s]);
    target.m_contours.RecalcExtents();
}

void CPannello::TabPolygons(int s, std::vector<CPointArray>& polygons)
{
    polygons.clear();
    if (TabTipo == 0 || TrailingEdgeOutline[s].GetSize() < 3)
        return;
    // The look-ups only note where they stopped, which nothing reads before writing it again.
    CPointArray& o = TrailingEdgeOutline[s];
    auto polygon = [&](const CPenPoint& a, const CPenPoint& e) {
        // The polygon reaches up to mid-thickness, so it overlaps the section and the union has no
        // hairline gap to bridge at the skin.
        auto mid = [&](double x) { return (o.LowerYAtXDirect(x) + o.UpperYAtXDirect(x)) / 2.0; };
        CPointArray p;
        p.Add(a.x, mid(a.x), 1);
        p.Add(a.x, a.y, 1);
        p.Add(e.x, e.y, 1);
        p.Add(e.x, mid(e.x), 1);
        // A tab of zero width, as from a width of 0 percent, has no area to unite.
        if (std::fabs(e.x - a.x) > 1e-9)
            polygons.push_back(p);
    };
    if (OnBoard(TabTipo))
        polygon(TabFrontStart[s], TabFrontEnd[s]);
    polygon(TabRearStart[s], TabRearEnd[s]);
}

int CPannello::AddTabPolygons(int s, CVGXCurves& work)
{
    std::vector<CPointArray> polygons;
    TabPolygons(s, polygons);
    int united = 0;
    // The result goes back into work each time, so the rear tab is united with a profile that
    // already has the front one.
    for (const CPointArray& p : polygons)
        united += UnionShapeWithProfile(work, p, work);
    return united;
}

} // namespace velmora

// The rib's lightening holes, the hot-wire template with its numbered cutting stations, and the
// building tabs that hold the rib at its incidence on a flat board.
#include "render/dxf_export.h"
#include "render/section_pages.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace velmora {

// Draws working details onto a rib whose outline is stored in percent of chord, using the chord
// scale s to get millimetres with y upwards. Holes are sized from the thickness between the two
// surface look-ups, the template is laid around the chord line, and DrawTabs picks the board line
// and hands each tab to DrawTab. Shapes pass through DrawCircle and DrawChain, which also feed the
// export. Only the tabs alter shared state: while the contour is being rebuilt they cut into the
// rib's cut contour.
void CSectionPages::DrawLighteningHoles(double ox, double oy, double s, int rib)
{
    CPointArray& look = PartSurface(rib);
    if (look.IsEmpty())
        return;
    SelectSolidPen();
    for (size_t h = 0; h < m_req.HoleOn.size(); ++h) {
        if (!m_req.HoleOn[h])
            continue;
        const double x = s * m_req.HoleX[h];
        const double u = s * look.UpperYAtXDirect(x / s), l = s * look.LowerYAtXDirect(x / s);
        const double t = u - l;
        // HoleY runs from the lower surface at 0 to the upper at 100, and the diameter is a
        // percentage of the local thickness. With surfaces at 12 and -4 mm, t is 16: HoleY 75
        // gives cy = 4 + 4 = 8, and a diameter of 50 gives r = 4.
        const double cy = (u + l) / 2.0 + (m_req.HoleY[h] - 50.0) * t / 100.0;
        // Where the surfaces cross (or a look-up runs past the outline) there is no room: a hole
        // of no size rather than one of negative radius.
        const double r = std::max(0.0, t * m_req.HoleDiameter[h] / 200.0);
        DrawCircle(ox, oy, x, cy, r);
    }
}

void CSectionPages::DrawTemplate(double ox, double oy, double s, int rib)
{
    const auto i = static_cast<size_t>(rib);
    CPointArray& full = m_doc.Outline[i];
    CPointArray& look = PartSurface(rib);
    if (full.IsEmpty() || look.IsEmpty())
        return;
    const bool sheeting = m_req.UseSheeting != 0;
    const double r0 = sheeting ? m_req.LowerSheeting : 0.0;
    const double w1 = m_req.TemplateW1, w2 = m_req.TemplateW2, h = m_req.TemplateH;
    const double yLe = m_doc.LeadingEdgeY[i], yTe = m_doc.TrailingEdgeY[i];
    const MmPoint pl = sheeting ? MmPoint{r0, s * (look.UpperYAtXDirect(0.0) + look.LowerYAtXDirect(0.0)) / 2.0}
                                : MmPoint{0.0, 0.0};
    const MmPoint pt = sheeting ? MmPoint{s * look.GetAt(0)->x, s * look.GetAt(0)->y} : MmPoint{100.0 * s, 0.0};
    const MmPoint ql{-w1, s * yLe}, qt{100.0 * s + w2, s * yTe};
    const double xt = s * m_doc.SlotThicknessPos[i];
    // The base line turns about this point, h below the origin's level at the rib's thickest
    // place, so a change of angle leaves the depth there unchanged.
    const MmPoint b{xt, -h};
    const double a = m_req.TemplateAngle * std::numbers::pi / 180.0;
    const double sa = std::sin(a), ca = std::cos(a);
    // The base falls towards the rear for a positive angle; F1 and F2 are the feet of the
    // perpendiculars dropped onto it from the chord level at its two ends.
    const double x1 = -w1, y1 = -h + (xt - x1) * sa;
    const double x2 = 100.0 * s + w2, y2 = -h - (x2 - xt) * sa;
    const MmPoint f1{x1 + y1 * sa * ca, y1 * ca * ca}, f2{x2 + y2 * sa * ca, y2 * ca * ca};
    SelectSolidPen();
    DrawLine(ox, oy, pl, ql);
    DrawLine(ox, oy, pt, qt);
    DrawLine(ox, oy, b, f1);
    DrawLine(ox, oy, b, f2);
    DrawLine(ox, oy, ql, f1);
    DrawLine(ox, oy, qt, f2);

    const int n = m_req.TemplateStations;
    // Keeps the loop below from dividing by zero; the template's frame is already drawn by now.
    if (n <= 0)
        return;
    // n intervals need n + 1 cuts, both ends included: ten over 200 mm give cuts 0 to 10, one
    // every 20 mm.
    for (int k = 0; k <= n; ++k) {
        const double x = pl.x + k * (pt.x - pl.x) / n;
        const double chordY = s * (yLe + (yTe - yLe) * x / (100.0 * s));
        const double top = k == 0 ? chordY : s * full.UpperYAtXDirect(x / s);
        const double bottom = s * full.LowerYAtXDirect(x / s) - 5.0;
        if (!std::isfinite(x) || !std::isfinite(top) || !std::isfinite(bottom))
            continue;
        DrawLine(ox, oy, {x, top}, {x, bottom});
        const std::string number = std::to_string(k);
        // Page y grows downwards, hence the subtraction from oy; the export text below takes the
        // rib's own coordinates with y upwards.
        Text(ox + x + 0.5, oy - bottom + 1.0, 4.0, 100, number, TextHAlign::Center);
        if (ToWriter())
            m_sink->DxfText(x - 1.5, bottom - 5.0, 3.0, number);
    }
    SelectSolidPen();
}

void CSectionPages::DrawTabs(double ox, double oy, double s, int rib)
{
    CPointArray& look = PartSurface(rib);
    CPenPoint* le = look.FindMinX();
    if (le == nullptr)
        return;
    const double leX = le->x * s, leY = le->y * s;
    const double angle = m_req.SlotIncidence[static_cast<size_t>(rib)];
    // Type 0 stands the rib on two tabs, with the board TabH below the origin's level at the
    // leading edge. Otherwise a single rear tab is drawn.
    if (m_req.TabTipo == 0) {
        DrawTab(ox, oy, s, rib, leX, leY, m_req.TabH, angle, m_req.TabDL, m_req.TabWL, true);
        DrawTab(ox, oy, s, rib, leX, leY, m_req.TabH, angle, m_req.TabDT, m_req.TabWT, false);
    } else {
        // The board line through the leading edge.
        DrawTab(ox, oy, s, rib, leX, leY, -leY, angle, m_req.TabDT, m_req.TabWT, false);
    }
}

void CSectionPages::DrawTab(double ox, double oy, double s, int rib, double leX, double /*leY*/, double board,
                            double angle, double distance, double width, bool front)
{
    CPointArray& contour = m_doc.CutContour[static_cast<size_t>(rib)];
    CPointArray& look = m_page == 2 ? contour : PartSurface(rib);
    if (look.IsEmpty())
        return;
    double e1 = 0, e2 = 0;
    if (front) {
        // The extra millimetre keeps the look-up off the very end of the outline. With the nose at
        // 0, s = 2, distance 5 and width 10 give e1 = 11 and e2 = 31.
        e1 = std::max(look.FindMinX()->x * s, distance * s) + 1.0;
        e2 = e1 + width * s;
    } else {
        e1 = std::min(look.GetLast()->x * s, (100.0 - distance) * s) - 1.0;
        e2 = e1 - width * s;
    }
    const double g = angle * std::numbers::pi / 180.0;
    const auto boardY = [&](double x) { return std::sin(g) * (x - leX) - board; };
    // These heights must be read before the cut below, because on page 2 look is the contour that
    // gets cut.
    const MmPoint tab[4] = {{e1, s * look.LowerYAtXDirect(e1 / s)},
                            {e1, boardY(e1)},
                            {e2, boardY(e2)},
                            {e2, s * look.LowerYAtXDirect(e2 / s)}};
    SelectSolidPen();
    DrawChain(ox, oy, tab, 4);
    if (Rebuilding(rib))
        contour.CutOutLowerSpan(e1 / s, e2 / s);
}

}  // namespace velmora

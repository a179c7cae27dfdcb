/*
 * Draws one page of polar graphs onto a device in page millimetres, which the drawing frame
 * converts to device units. DrawPolars takes the request, clamps the page number and then runs the
 * setup, the drawer for the kind and the footer between a SaveDC and a RestoreDC. Each kind's
 * drawer first puts down its header and legend, then sets the height from which graphs are placed,
 * then calls one page drawer. The legend also fills the curve pens by slot, and the graphs take
 * their pens from there, so it has to run first.
 */
#include "render/polar_graphs.h"

#include "platform/string_table.h"
#include "platform/text_format.h"
#include "shared/database/database.h"
#include "shared/section/profilo.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr int kMsgThickness = 62539;
constexpr int kMsgCamber = 62540;
constexpr int kMsgFooter = 62489;

// Rounds to the nearest device unit by adding a half before the cast: at 4 units per mm, 0.7 mm
// gives 3.3, so 3, and 0.2 mm gives 1.3, so 1.
int Width(const CDrawingFrame& f, double mm)
{
    return static_cast<int>(std::fabs(f.ScaleY()) * mm + 0.5);
}

CDeviceFont Arial(const CDrawingFrame& f, int weight)
{
    CDeviceFont font;
    font.face = "Arial";
    // Letters of 4 mm: at 4 units per mm the height is -16. The fabs keeps it negative whichever
    // sign the frame's vertical scale has.
    font.height = -static_cast<int>(std::fabs(f.ScaleY()) * 4.0);
    font.weight = weight;
    return font;
}

}  // namespace

std::string CutName(const std::string& name, int count)
{
    return CProfilo::CutToCharacters(name, count);
}

CPolarGraphs::CPolarGraphs(const CDocumentContent& doc, CDrawingDevice& device, CDrawingFrame& frame)
    : m_doc(doc), m_polars(doc.Polars), m_dev(device), m_frame(frame)
{
}

// Takes page millimetres, with y at the top of the letters. The font must already be selected. The
// log gets the page position, not the device one, so it does not depend on the scale.
void CPolarGraphs::Text(double x, double y, TextHAlign align, const std::string& text)
{
    m_dev.SetTextAlign({align, TextVAlign::Top, false});
    m_dev.TextOut(m_frame.ToDeviceX(x), m_frame.ToDeviceY(y), text);
    if (m_log)
        m_log->texts.push_back({x, y, text});
}

void CPolarGraphs::MoveTo(double x, double y)
{
    m_dev.MoveTo(m_frame.ToDeviceX(x), m_frame.ToDeviceY(y));
}

void CPolarGraphs::LineTo(double x, double y)
{
    m_dev.LineTo(m_frame.ToDeviceX(x), m_frame.ToDeviceY(y));
}

int CPolarGraphs::DrawPolars(int page, double drawingWidth, double drawingHeight)
{
    m_req = m_doc.Request();
    const PageSize p = m_frame.Page();
    // A size of zero or less means the page itself. These two values only bound the clip rectangle
    // set in Begin; headers, legends and footer keep to the frame's page size.
    m_drawW = drawingWidth > 0 ? drawingWidth : p.width;
    m_drawH = drawingHeight > 0 ? drawingHeight : p.height;
    // Page 9 of kind 5 becomes 4 and page 0 becomes 1, so the drawers below can leave their last
    // page to the default case.
    m_page = std::clamp(page, 1, PageCount(m_req.Kind));
    // PlaceGraph only ever raises the graph count, so it must start from zero on every draw.
    ReadOut = {};
    ReadOutGraphs = 0;
    const int saved = m_dev.SaveDC();
    Begin();
    switch (m_req.Kind) {
    case 3: DrawPolarsType1(); break;
    case 4: DrawPolarsType2(); break;
    case 5: DrawPolarsType3(); break;
    case 7: DrawPolarsType4(); break;
    default: break;
    }
    Footer();
    // Takes back the clip rectangle, pens, fonts and text settings that Begin and the drawers put
    // on the device.
    m_dev.RestoreDC(saved);
    m_curvePens.clear();
    return m_page;
}

void CPolarGraphs::Begin()
{
    m_left = m_bottom = 1.0;
    m_textLine = 8.0;
    int l = m_frame.ToDeviceX(1.0), t = m_frame.ToDeviceY(0);
    int r = m_frame.ToDeviceX(m_drawW) + 1, b = m_frame.ToDeviceY(m_drawH) + 2;
    // The corners are sorted because the frame's scale may run either way, while the clip call is
    // given left, top, right and bottom in that order.
    m_dev.IntersectClipRect(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
    m_solid = {PenStyle::Solid, Width(m_frame, 0.2), {0, 0, 0}};
    m_dotted = {PenStyle::Dot, 1, {128, 128, 128}};
    m_bold = Arial(m_frame, 700);
    m_light = Arial(m_frame, 100);
    m_dev.SelectPen(m_solid);
    m_dev.SetBkMode(BackgroundMode::Transparent);
    m_dev.SetTextColor({0, 0, 0});
    m_curvePens.clear();
}

void CPolarGraphs::Footer()
{
    m_dev.SelectFont(m_light);
    const PageSize p = m_frame.Page();
    Text(p.width - 30, p.height - m_bottom - 6, TextHAlign::Right,
         FormatString(kMsgFooter, m_page, PageCount(m_req.Kind)));
}

// Scales the section by c millimetres per section unit, with its origin at (x0, y0). Its y grows
// upwards and the page's downwards, hence the minus. A name that is empty or cannot be loaded
// draws nothing. The given pen stays selected, so callers choose their own again afterwards.
void CPolarGraphs::DrawSectionOutline(const std::string& name, double x0, double y0, double c, const CDevicePen& pen)
{
    CProfilo section;
    if (name.empty() || !g_pDatabase || !section.LoadByName(name, false, g_pDatabase))
        return;
    std::vector<CDevicePoint> pts;
    pts.reserve(static_cast<size_t>(section.m_upper.GetSize() + section.m_lower.GetSize()));
    auto add = [&](const CPenPoint& q) {
        pts.push_back({m_frame.ToDeviceX(x0 + c * q.x + 0.499), m_frame.ToDeviceY(y0 - c * q.y + 0.499)});
    };
    // The upper side runs forwards and the lower side backwards, so that one polyline goes round
    // the section without jumping between the ends.
    for (int i = 0; i < section.m_upper.GetSize(); ++i)
        add(*section.m_upper.GetAt(i));
    for (int i = section.m_lower.GetSize() - 1; i >= 0; --i)
        add(*section.m_lower.GetAt(i));
    if (pts.size() < 2)
        return;
    m_dev.SelectPen(pen);
    m_dev.Polyline(std::span<const CDevicePoint>(pts));
    // The points are moved into the log, so this has to come after the polyline is drawn.
    if (m_log)
        m_log->outlines.push_back(std::move(pts));
}

void CPolarGraphs::HeaderOneSection()
{
    m_dev.SelectFont(m_bold);
    Text(m_left + 10, 8, TextHAlign::Left, CutName(m_req.SectionName));
    CProfilo section;
    // Without the section's data only the name printed above remains: no thickness, camber or
    // outline.
    if (m_req.SectionName.empty() || !g_pDatabase || !section.LoadByName(m_req.SectionName, true, g_pDatabase))
        return;
    m_dev.SelectFont(m_light);
    Text(m_left + 10, 13, TextHAlign::Left,
         FormatString(kMsgThickness, section.m_maxThickness, section.m_maxThicknessPosition));
    Text(m_left + 10, 18, TextHAlign::Left,
         FormatString(kMsgCamber, section.m_maxCamber, section.m_maxCamberPosition));
    // On a page 278 mm wide this is (139 - 60) / 100 = 0.79, so a section 100 units long is drawn
    // 79 mm long.
    const double c = (m_frame.Page().width / 2 - 60) / 100;
    DrawSectionOutline(m_req.SectionName, m_left + 10, 35, c, m_solid);
    m_dev.SelectPen(m_solid);
}

void CPolarGraphs::LegendOneSection(bool alphaSeries)
{
    m_dev.SelectFont(m_bold);
    const double w = m_frame.Page().width;
    const int slots = alphaSeries ? static_cast<int>(m_polars.AlphaSeries.size())
                                  : std::min<int>(CPolarDocument::kSeries, static_cast<int>(m_polars.PolarSeries.size()));
    // One pen per slot, not per legend entry, because the graphs look a pen up by slot number.
    // Slots that are not checked keep a default pen, and the graphs skip them by the same flag.
    m_curvePens.assign(static_cast<size_t>(std::max(slots, 0)), {});
    int n = 0;
    for (int i = 0; i < slots; ++i) {
        const size_t u = static_cast<size_t>(i);
        const bool shown = alphaSeries ? m_polars.AlphaSeries[u].Checked : m_polars.PolarSeries[u].SeriesChecked;
        if (!shown)
            continue;
        const int colour = alphaSeries ? m_polars.AlphaSeries[u].Colour : m_polars.PolarSeries[u].SeriesColour;
        m_curvePens[u] = {PenStyle::Solid, Width(m_frame, 0.7),
                          CDeviceColor::FromColorRef(static_cast<std::uint32_t>(colour))};
        // Entries fill rows of three. On a 278 mm page the fifth one (n = 4) falls in column 1,
        // row 1: x = 109 + 50.6 = 159.6 and y = 13.
        const double x = w / 2 - 30 + (n % 3) * (w * 0.2 - 5);
        const double y = 8 + 5 * (n / 3);
        Text(x, y, TextHAlign::Left,
             alphaSeries ? StrFormat("Alfa %.1f = ", m_polars.AlphaSeries[u].Alpha)
                         : StrFormat("Re %i = ", m_polars.PolarSeries[u].SeriesRe));
        m_dev.SelectPen(m_curvePens[u]);
        MoveTo(x + (alphaSeries ? 20 : 25), y + 2.5);
        LineTo(x + 45, y + 2.5);
        ++n;
    }
    m_dev.SelectPen(m_solid);
}

void CPolarGraphs::HeaderAndLegendSections()
{
    m_dev.SelectFont(m_bold);
    const double w = m_frame.Page().width;
    Text(m_left + 10, 8, TextHAlign::Left, StrFormat("Re = %i", m_req.Reynolds));
    const int slots = std::min<int>(5, static_cast<int>(m_polars.PolarSeries.size()));
    m_curvePens.assign(static_cast<size_t>(std::max(slots, 0)), {});
    int shown = 0;
    for (int i = 0; i < slots; ++i)
        shown += m_polars.PolarSeries[static_cast<size_t>(i)].SeriesChecked ? 1 : 0;
    // The first row's height by number of sections shown, so fewer sections start lower. The index
    // stays within the six entries because at most five slots are counted.
    static constexpr std::array<double, 6> kFirstRow{8, 20, 17, 12, 10, 8};
    double y = kFirstRow[static_cast<size_t>(shown)];
    // Whole-number division: up to three sections are 13 mm apart, four 10 mm and five 8 mm. Five
    // rows then run from 8 to 40, above the graphs' text line at 60.
    const int h = 40 / std::max(shown, 3);
    for (int i = 0; i < slots; ++i) {
        const size_t u = static_cast<size_t>(i);
        const PolarSeriesRecord& s = m_polars.PolarSeries[u];
        if (!s.SeriesChecked)
            continue;
        m_curvePens[u] = {PenStyle::Solid, Width(m_frame, 0.7),
                          CDeviceColor::FromColorRef(static_cast<std::uint32_t>(s.SeriesColour))};
        m_dev.SelectFont(m_bold);
        Text(w / 2, y, TextHAlign::Right, CutName(m_req.SeriesNames[u]) + " = ");
        m_dev.SelectPen(m_curvePens[u]);
        MoveTo(w / 2 + 2, y + 2);
        LineTo(w / 2 + 20, y + 2);
        // The outline shrinks with the row spacing: 0.65 mm per section unit at 13 mm, 0.4 at 8
        // mm.
        DrawSectionOutline(m_req.SeriesNames[u], w / 2 + 25, y + 2, 5.0 * h / 100, m_curvePens[u]);
        y += h;
    }
    m_dev.SelectPen(m_solid);
}

void CPolarGraphs::LegendType4()
{
    m_dev.SelectFont(m_bold);
    const int slots = std::min<int>(CPolarDocument::kType4Series, static_cast<int>(m_polars.PolarSeries.size()));
    m_curvePens.assign(static_cast<size_t>(std::max(slots, 0)), {});
    int n = 0;
    for (int i = 0; i < slots; ++i) {
        const size_t u = static_cast<size_t>(i);
        const PolarSeriesRecord& s = m_polars.PolarSeries[u];
        if (!s.SeriesChecked)
            continue;
        m_curvePens[u] = {PenStyle::Solid, Width(m_frame, 0.7),
                          CDeviceColor::FromColorRef(static_cast<std::uint32_t>(s.SeriesColour))};
        const double y = 8 + 5 * n;
        // The labels share the slot numbering of the series, so both lists must keep the same
        // order.
        Text(m_left + 30, y, TextHAlign::Left, m_polars.SeriesLabels[u]);
        m_dev.SelectPen(m_curvePens[u]);
        MoveTo(m_left + 10, y + 2.5);
        LineTo(m_left + 25, y + 2.5);
        ++n;
    }
    m_dev.SelectPen(m_solid);
}

void CPolarGraphs::DrawPolarsType1()
{
    HeaderOneSection();
    LegendOneSection(false);
    // PlaceGraph reads this, so it must be set before a page drawer is called.
    m_textLine = 55;
    switch (m_page) {
    case 1: DrawClCdPage(CPolarDocument::kSeries); break;
    case 2: DrawLiftDragPage(CPolarDocument::kSeries); break;
    case 3: DrawEfficiencyMomentPage(CPolarDocument::kSeries); break;
    case 4: DrawTransitionPage(CPolarDocument::kSeries); break;
    default: DrawPowerFactorPage(CPolarDocument::kSeries); break;
    }
}

void CPolarGraphs::DrawPolarsType2()
{
    HeaderAndLegendSections();
    m_textLine = 60;
    switch (m_page) {
    // The same limit of five slots as in the legend, which made pens for no more than that.
    case 1: DrawClCdPage(5); break;
    case 2: DrawLiftDragPage(5); break;
    case 3: DrawEfficiencyMomentPage(5); break;
    case 4: DrawTransitionPage(5); break;
    default: DrawPowerFactorPage(5); break;
    }
}

void CPolarGraphs::DrawPolarsType4()
{
    LegendType4();
    m_textLine = 55;
    const int n = CPolarDocument::kType4Series;
    switch (m_page) {
    case 1: DrawClCdPage(n); break;
    case 2: DrawLiftDragPage(n); break;
    case 3: DrawEfficiencyMomentPage(n); break;
    case 4: DrawTransitionPage(n); break;
    default: DrawPowerFactorPage(n); break;
    }
}

void CPolarGraphs::DrawPolarsType3()
{
    HeaderOneSection();
    LegendOneSection(true);
    m_textLine = 55;
    // Only a wish: the graphs stay linear when the scale has no usable decades.
    const bool logarithmic = m_req.Logarithmic != 0;
    switch (m_page) {
    case 1: DrawReLiftDragPage(logarithmic); break;
    case 2: DrawReEfficiencyMomentPage(logarithmic); break;
    case 3: DrawReTransitionPage(logarithmic); break;
    default: DrawRePowerFactorPage(logarithmic); break;
    }
}

}  // namespace velmora

/*
 * Draws one page of pressure or boundary-layer results for one CpAlpha case of the request.
 * DrawCpGraphs is the entry: it picks the case, stores m_frameIndex, m_alpha, pens and fonts,
 * writes the heading and passes on to the vector view, the displacement or momentum view, or the
 * gridded graph. Those methods read the stored members, so DrawCpGraphs has to set them first.
 * Positions are page millimetres with y growing downwards, converted to device units just before
 * drawing; Text, Polyline and DrawArrow also copy what they draw into m_log when one is set.
 */
#include "render/cp_graphs.h"

#include "platform/string_table.h"
#include "platform/text_format.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora {

namespace {

constexpr int kMsgFooter = 62489;
constexpr int kMsgVectors = 62654;
constexpr int kMsgDisplacement = 62656;
constexpr int kMsgMomentum = 62657;
constexpr int kMsgUpper = 62668;
constexpr int kMsgLower = 62669;
constexpr int kMsgPerAlpha = 62670;

constexpr CDeviceColor kRed{255, 0, 0};
constexpr CDeviceColor kBlue{0, 0, 255};
constexpr CDeviceColor kGreen{0, 128, 0};

// Rounds a pen width in millimetres to device units, whatever the sign of the scale. At 10 units
// per mm, 0.7 mm gives 7; at 2 units per mm, 0.2 mm gives 0.
int Width(const CDrawingFrame& f, double mm)
{
    return static_cast<int>(std::fabs(f.ScaleY()) * mm + 0.5);
}

// Letters are 4 mm high, so the font follows the frame's scale: at 10 units per mm the height is
// -40.
CDeviceFont Arial(const CDrawingFrame& f, int weight)
{
    CDeviceFont font;
    font.face = "Arial";
    font.height = -static_cast<int>(std::fabs(f.ScaleY()) * 4.0);
    font.weight = weight;
    return font;
}

// The graph pages 4..13: title, y range, step, decimals.
struct QuantityPage {
    int title;
    double bottom, top, step;
    int decimals;
};
// Indexed by kind - kCpPageCp, so the rows must stay in page order. The first row runs from 1.0 at
// the bottom to -2.0 at the top, hence its negative step: negative values are plotted upwards.
constexpr QuantityPage kQuantityPages[] = {
    {62658, 1.0, -2.0, -0.5, 1}, {62659, 0, 0.1, 0.01, 3}, {62660, 0, 0.1, 0.01, 3}, {62661, 0, 50, 5, 1},
    {62662, 0, 2, 0.2, 1},       {62663, 0, 0.2, 0.02, 2}, {62664, 0, 0.2, 0.02, 2}, {62665, 0, 10, 1, 1},
    {62666, 0, 0.2, 0.02, 2},    {62667, 0, 5000, 500, 0},
};

// The two lists (upper and lower surface, or first and second block) of a page kind, and which
// block of each: the .dt and .db files give delta* then theta of one surface each, the other
// files the upper then the lower surface.
struct PageLists {
    const CPointArrayList* upper = nullptr;
    const CPointArrayList* lower = nullptr;
};
// The pointers lead into cp itself and hold only as long as it does. Kinds without a pair of
// lists, such as the Cp page, get two nulls, which FrameArray accepts.
PageLists ListsOf(const CCpDocument& cp, int kind)
{
    switch (kind) {
    case kCpPageDisplacement:
    case kCpPageDeltaStar: return {&cp.DeltaThetaTop[0], &cp.DeltaThetaBottom[0]};
    case kCpPageMomentum:
    case kCpPageTheta: return {&cp.DeltaThetaTop[1], &cp.DeltaThetaBottom[1]};
    case kCpPageH: return {&cp.HLists[0], &cp.HLists[1]};
    case kCpPageUe: return {&cp.UeLists[0], &cp.UeLists[1]};
    case kCpPageCf: return {&cp.CfLists[0], &cp.CfLists[1]};
    case kCpPageCd: return {&cp.CdLists[0], &cp.CdLists[1]};
    case kCpPageN: return {&cp.NLists[0], &cp.NLists[1]};
    case kCpPageCt: return {&cp.CtLists[0], &cp.CtLists[1]};
    case kCpPageRt: return {&cp.RtLists[0], &cp.RtLists[1]};
    default: return {};
    }
}

}  // namespace

// The vector and Cp pages count as available even without results, because their drawing code
// copes with a missing doc.Cp. The other kinds are judged by their upper list alone.
bool CpGraphAvailable(const CDocumentContent& doc, int kind)
{
    if (kind == kCpPageVectors || kind == kCpPageCp)
        return true;
    if (!doc.Cp || kind < 1 || kind > 13)
        return false;
    const PageLists l = ListsOf(*doc.Cp, kind);
    return l.upper && l.upper->GetSize() > 0;
}

CCpGraphs::CCpGraphs(CDocumentContent& doc, CDrawingDevice& device, CDrawingFrame& frame)
    : m_doc(doc), m_dev(device), m_frame(frame)
{
}

void CCpGraphs::Text(double x, double y, TextHAlign align, const std::string& text)
{
    m_dev.SetTextAlign({align, TextVAlign::Top, false});
    m_dev.TextOut(m_frame.ToDeviceX(x), m_frame.ToDeviceY(y), text);
    if (m_log)
        m_log->texts.push_back({x, y, text});
}

// Fewer than two points draw nothing and log nothing. The log takes its colour from the device's
// current pen, so callers select the pen first.
void CCpGraphs::Polyline(const std::vector<CDevicePointD>& points)
{
    if (points.size() < 2)
        return;
    std::vector<CDevicePoint> device;
    device.reserve(points.size());
    for (const CDevicePointD& p : points)
        device.push_back({m_frame.ToDeviceX(p.x), m_frame.ToDeviceY(p.y)});
    m_dev.Polyline(std::span<const CDevicePoint>(device));
    if (m_log)
        m_log->lines.push_back({m_dev.GetPen().color, points});
}

void CCpGraphs::Line(double x1, double y1, double x2, double y2)
{
    Polyline({{x1, y1}, {x2, y2}});
}

// Null when the list is missing or has no entry for the current case; callers skip that curve, so
// a surface with fewer cases than the request leaves a page without its line.
const CPointArray* CCpGraphs::FrameArray(const CPointArrayList* list, int) const
{
    if (!list || m_frameIndex < 0 || m_frameIndex >= list->GetSize())
        return nullptr;
    return list->GetAt(m_frameIndex);
}

// Turns a point about the origin of the section's own axes, where y grows upwards; callers flip y
// when they place the result on the page.
void CCpGraphs::RotatePoint(double x, double y, double theta, double& rx, double& ry)
{
    rx = x * std::cos(theta) - y * std::sin(theta);
    ry = x * std::sin(theta) + y * std::cos(theta);
}

int CCpGraphs::DrawCpGraphs(int page, int kind, double drawingWidth, double drawingHeight)
{
    const CDocumentRequest& r = m_doc.Request();
    // The clamped kind is stored in the document and read back from there below and in
    // DrawCpQuantityGraph, so the table index stays within range.
    m_doc.CpGraphKind = std::clamp(kind, 1, 13);
    const int frames = r.ClampedCpCaseCount();
    m_doc.PageCount = frames;
    // With 5 cases, page 9 becomes 5 and page 0 becomes 1. Without cases the page stays at 0 or
    // below, m_frameIndex is negative, and the heading is drawn without a graph.
    page = std::min(page, frames);
    if (frames > 0)
        page = std::max(page, 1);
    m_frameIndex = page - 1;  // -1 without frames
    m_alpha = m_frameIndex >= 0 ? r.CpAlpha[static_cast<size_t>(m_frameIndex)] : 0.0;

    const PageSize p = m_frame.Page();
    // The drawing size sets just the clip rectangle; the layout below follows the frame's page
    // size.
    const double drawW = drawingWidth > 0 ? drawingWidth : p.width;
    const double drawH = drawingHeight > 0 ? drawingHeight : p.height;
    const int saved = m_dev.SaveDC();
    m_left = m_bottom = 1.0;
    m_textLine = 8.0;
    {
        // Sorted by min and max below, so an axis that runs backwards in device units still gives
        // an ordered rectangle.
        const int l = m_frame.ToDeviceX(1.0), t = m_frame.ToDeviceY(0);
        const int rr = m_frame.ToDeviceX(drawW) + 1, b = m_frame.ToDeviceY(drawH) + 2;
        m_dev.IntersectClipRect(std::min(l, rr), std::min(t, b), std::max(l, rr), std::max(t, b));
    }
    m_solid = {PenStyle::Solid, Width(m_frame, 0.2), {0, 0, 0}};
    m_dotted = {PenStyle::Dot, 1, {128, 128, 128}};
    // The index is the colour for both pen sets: 0 red, 1 blue, 2 green. The drawing methods pick
    // pens by these numbers.
    const CDeviceColor colours[3] = {kRed, kBlue, kGreen};
    for (int i = 0; i < 3; ++i) {
        m_thin[i] = {PenStyle::Solid, 1, colours[i]};
        m_wide[i] = {PenStyle::Solid, Width(m_frame, 0.7), colours[i]};
    }
    m_bold = Arial(m_frame, 700);
    m_light = Arial(m_frame, 100);
    m_dev.SelectPen(m_solid);
    m_dev.SetBkMode(BackgroundMode::Transparent);
    m_dev.SetTextColor({0, 0, 0});

    m_dev.SelectFont(m_bold);
    Text(m_left + 10, 8, TextHAlign::Left, r.SectionName);
    Text(m_left + 10, 14, TextHAlign::Left, StrFormat("Re = %i", r.Reynolds));
    if (r.ConditionsText.size() > 3)
        Text(m_left + 10, 20, TextHAlign::Left, r.ConditionsText.substr(3));
    // The title and grid of the graph hang from this line, so changing it moves them together.
    m_textLine = 20;

    if (m_frameIndex >= 0) {
        switch (m_doc.CpGraphKind) {
        case kCpPageVectors: DrawCpVectors(); break;
        case kCpPageDisplacement: DrawDisplacementView(false); break;
        case kCpPageMomentum: DrawDisplacementView(true); break;
        default: {
            // The Cp page passes no arrays, since its single loop is taken from CpCurves inside
            // DrawCpQuantityGraph.
            const QuantityPage& q = kQuantityPages[m_doc.CpGraphKind - kCpPageCp];
            std::vector<const CPointArray*> arrays;
            if (m_doc.CpGraphKind != kCpPageCp && m_doc.Cp) {
                const PageLists l = ListsOf(*m_doc.Cp, m_doc.CpGraphKind);
                arrays = {FrameArray(l.upper, 0), FrameArray(l.lower, 1)};
            }
            DrawCpQuantityGraph(LoadString(q.title), arrays, q.bottom, q.top, q.step, q.decimals);
            break;
        }
        }
        m_dev.SelectFont(m_light);
        Text(p.width - 30, p.height - m_bottom - 6, TextHAlign::Right, FormatString(kMsgFooter, page, frames));
    }
    m_dev.RestoreDC(saved);
    // Gives the page really drawn, or 0 when there are no cases.
    return std::max(page, 0);
}

// Draws grid, axis labels and legend first and the curves last, so that the grid lies underneath.
// Missing arrays leave an empty grid with its legend.
void CCpGraphs::DrawCpQuantityGraph(const std::string& title, const std::vector<const CPointArray*>& arrays,
                                    double yBottom, double yTop, double step, int decimals)
{
    const PageSize p = m_frame.Page();
    m_dev.SelectFont(m_bold);
    Text(m_left + 10, m_textLine + 6, TextHAlign::Left, title + FormatString(kMsgPerAlpha, m_alpha));

    const double x0 = m_left + 15, y0 = m_textLine + 20;
    // Fifteen columns of 0.1 give an axis from 0.00 to 1.50, keeping 20 mm free at the right.
    const double dx = (p.width - x0 - 20) / 15;
    // Bottom and step share their sign convention, so the quotient is positive: (-2.0 - 1.0) /
    // -0.5 gives 6 rows. At least one row keeps dy from dividing by zero.
    const int ny = std::max(1, static_cast<int>((yTop - yBottom) / step));
    const double dy = (p.height - y0 - 20) / ny;
    const double x1 = x0 + 15 * dx, y1 = y0 + ny * dy;

    // The fine dotted lines, five to a cell, come before the solid ones, which then cover them
    // where both fall together.
    m_dev.SelectPen(m_dotted);
    for (int i = 0; i <= 5 * ny; ++i)
        Line(x0, y0 + i * dy / 5, x1, y0 + i * dy / 5);
    for (int i = 0; i <= 75; ++i)
        Line(x0 + i * dx / 5, y0, x0 + i * dx / 5, y1);
    m_dev.SelectPen(m_solid);
    for (int j = 0; j <= ny; ++j)
        Line(x0, y0 + j * dy, x1, y0 + j * dy);
    for (int k = 0; k <= 15; ++k)
        Line(x0 + k * dx, y0, x0 + k * dx, y1);
    for (int k = 0; k <= 15; ++k)
        Text(x0 + k * dx, y1 + 2, TextHAlign::Center, StrFormat("%.2f", k * 0.1));
    // Builds the label format from the page's decimals: 3 gives "%.3lf". The doubled percent sign
    // survives the first formatting as a single one.
    const std::string format = StrFormat("%%.%ilf", decimals);
    for (int m = 0; m <= ny; ++m)
        Text(x0 - 1, y0 + m * dy - 2.5, TextHAlign::Right, StrFormat(format.c_str(), yTop - m * step));

    // x = 1 falls at two thirds of the width, which is column 10 and its label 1.00; x = 1.5
    // reaches the right edge.
    auto px = [&](double x) { return x0 + (x1 - x0) * (2.0 / 3.0) * x; };
    // Works for a reversed axis too, as both differences change sign: on the Cp page -0.5 gives
    // -1.5 / -3, half the height above y1.
    auto py = [&](double v) { return y1 - (v - yBottom) * (y1 - y0) / (yTop - yBottom); };
    const CDevicePen* pens[2] = {&m_wide[2], &m_wide[1]};
    auto legend = [&](int m) {
        m_dev.SelectPen(m_solid);
        Text(0.8 * p.width, m_textLine - 3 + 10 * m, TextHAlign::Right, LoadString(m == 0 ? kMsgUpper : kMsgLower));
        m_dev.SelectPen(*pens[m]);
        Line(0.8 * p.width + 5, m_textLine + 10 * m, p.width - 20, m_textLine + 10 * m);
    };
    // The curves stay inside the grid: the wake runs on to x/c = 2.
    const int saved = m_dev.SaveDC();
    auto clip = [&]() {
        m_dev.IntersectClipRect(m_frame.ToDeviceX(x0), m_frame.ToDeviceY(y0), m_frame.ToDeviceX(x1) + 1,
                                m_frame.ToDeviceY(y1) + 1);
        if (m_log) {
            m_log->clipLeft = x0;
            m_log->clipTop = y0;
            m_log->clipRight = x1;
            m_log->clipBottom = y1;
        }
    };
    // The clip is narrowed within its own save and restore, because the second legend may be drawn
    // after the first curve and lies above the grid.
    auto curve = [&](const std::vector<CDevicePointD>& pts, int m) {
        const int s = m_dev.SaveDC();
        clip();
        m_dev.SelectPen(*pens[m]);
        Polyline(pts);
        m_dev.RestoreDC(s);
    };

    if (m_doc.CpGraphKind == kCpPageCp) {
        legend(0);
        const CPointArray* loop = m_doc.Cp ? FrameArray(&m_doc.Cp->CpCurves, 0) : nullptr;
        if (loop) {
            std::vector<CDevicePointD> run;
            int m = 0;
            for (int i = 0; i < loop->GetSize(); ++i) {
                const CPenPoint& q = *loop->GetAt(i);
                const CDevicePointD pt{px(q.x), py(q.y)};
                // The lower surface begins where the loop turns back towards the trailing edge.
                if (m == 0 && !run.empty() && pt.x > run.back().x) {
                    curve(run, 0);
                    legend(1);
                    run.clear();
                    m = 1;
                }
                run.push_back(pt);
            }
            // Draws what is left: the lower run, or the whole loop with the upper pen if x never
            // increased.
            curve(run, m);
        }
    } else {
        for (int m = 0; m < 2; ++m) {
            legend(m);
            // arrays may be empty, when the document has no results, or hold nulls for a missing
            // case.
            const CPointArray* a = m < static_cast<int>(arrays.size()) ? arrays[static_cast<size_t>(m)] : nullptr;
            if (!a)
                continue;
            std::vector<CDevicePointD> pts;
            for (int i = 0; i < a->GetSize(); ++i)
                pts.push_back({px(a->GetAt(i)->x), py(a->GetAt(i)->y)});
            curve(pts, m);
        }
    }
    m_dev.RestoreDC(saved);
    m_dev.SelectPen(m_solid);
}

// The head sits at (x2, y2) and length is its side in millimetres. An arrow shorter than that
// stays a plain line, as the head would be longer than the shaft.
void CCpGraphs::DrawArrow(double x1, double y1, double x2, double y2, const CDevicePen& pen, CDeviceColor fill,
                          double length)
{
    m_dev.SelectPen(pen);
    Line(x1, y1, x2, y2);
    if (std::hypot(x2 - x1, y2 - y1) < length)
        return;
    // phi points from the tip back to the tail, and the sides open 15 degrees either way. From (1,
    // 10) to (20, 10) with length 4 the back corners are near (16.14, 8.96) and (16.14, 11.04).
    const double phi = std::atan2(y1 - y2, x1 - x2);
    const double a = 15.0 * std::numbers::pi / 180.0;
    const std::vector<CDevicePointD> head = {
        {x2, y2}, {x2 + length * std::cos(phi - a), y2 + length * std::sin(phi - a)},
        {x2 + length * std::cos(phi + a), y2 + length * std::sin(phi + a)}};
    std::vector<CDevicePoint> device;
    for (const CDevicePointD& q : head)
        device.push_back({m_frame.ToDeviceX(q.x), m_frame.ToDeviceY(q.y)});
    // The null pen leaves the head as pure fill; pen and brush are put back for the caller's next
    // lines.
    const CDevicePen previous = m_dev.SelectPen({PenStyle::Null, 0, fill});
    const CDeviceBrush brush = m_dev.SelectBrush({BrushStyle::Solid, fill});
    m_dev.Polygon(std::span<const CDevicePoint>(device));
    m_dev.SelectBrush(brush);
    m_dev.SelectPen(previous);
    if (m_log)
        m_log->heads.push_back({fill, head});
}

// Eleven parallel arrows spread evenly over the height, in either order of the two y values: a
// span of 80 mm puts them 8 mm apart.
void CCpGraphs::DrawFlowArrows(double xStart, double yFirst, double xEnd, double yLast)
{
    const double y0 = std::min(yFirst, yLast), span = std::fabs(yLast - yFirst);
    for (int i = 0; i <= 10; ++i)
        DrawArrow(xStart, y0 + i * span / 10, xEnd, y0 + i * span / 10, m_thin[1], kBlue, 4.0);
}

// Section coordinates run to 100 along the chord; k turns them into millimetres and x0, yc place
// the origin on the page. The y term is subtracted because the page grows downwards. Without
// results the document's own section is drawn instead.
void CCpGraphs::DrawRotatedSection(double x0, double yc, double k, double theta)
{
    const CProfilo& s = m_doc.Cp ? m_doc.Cp->EditSection : m_doc.EditSection;
    std::vector<CDevicePointD> pts;
    auto add = [&](const CPenPoint& q) {
        double rx, ry;
        RotatePoint(q.x, q.y, theta, rx, ry);
        pts.push_back({x0 + k * rx + 0.499, yc - k * ry + 0.499});
    };
    for (int i = 0; i < s.m_upper.GetSize(); ++i)
        add(*s.m_upper.GetAt(i));
    // Walked backwards, so that with both surfaces stored in the same x direction the outline
    // carries on from the end of the upper one instead of jumping across the section.
    for (int i = s.m_lower.GetSize() - 1; i >= 0; --i)
        add(*s.m_lower.GetAt(i));
    m_dev.SelectPen(m_solid);
    Polyline(pts);
}

void CCpGraphs::DrawCpVectors()
{
    const PageSize p = m_frame.Page();
    m_dev.SelectFont(m_bold);
    Text(m_left + 10, m_textLine + 6, TextHAlign::Left, FormatString(kMsgVectors, m_alpha));
    // Negative, so a positive angle lowers the rear: at 5 degrees the point (100, 0) turns to
    // about (99.62, -8.72), below yc on the page.
    const double theta = -m_alpha * std::numbers::pi / 180.0;
    // A page 210 mm wide gives k = 1.5, and the unrotated section then spans 50 to 200 mm.
    const double k = (p.width - 60) / 100;
    const double yc = m_textLine + (p.height - m_textLine - 10) / 2 + 10;
    DrawFlowArrows(1, yc - 40, 20, yc + 40);
    DrawRotatedSection(50, yc, k, theta);
    if (!m_doc.Cp)
        return;
    const CPointArray* loop = FrameArray(&m_doc.Cp->CpCurves, 0);
    if (!loop)
        return;
    const CProfilo& s = m_doc.Cp->EditSection;
    bool upper = true;
    // Larger than any chord fraction, so the first point cannot be taken for the turn to the lower
    // surface.
    double previous = 999;
    for (int i = 0; i < loop->GetSize(); ++i) {
        const CPenPoint& q = *loop->GetAt(i);
        if (upper && q.x > previous)
            upper = false;
        previous = q.x;
        // The loop holds x as a fraction of the chord, the section as 0 to 100.
        const double X = 100 * q.x;
        const CPointArray& surface = upper ? s.m_upper : s.m_lower;
        const double ys = surface.InterpolateYAtX(X);
        const double n = surface.NormalAngleAtX(X, upper ? 1 : 0);
        // A value of -1 gives 8 section units, or 12 mm at k = 1.5. At that scale values below
        // about 0.17 in size get no head, being shorter than 2 mm.
        const double L = 8 * std::fabs(q.y);
        double bx, by, tx, ty;
        RotatePoint(X, ys, theta, bx, by);
        RotatePoint(X + L * std::cos(n), ys + L * std::sin(n), theta, tx, ty);
        const double baseX = 50 + k * bx + 0.499, baseY = yc - k * by + 0.499;
        const double tipX = 50 + k * tx + 0.499, tipY = yc - k * ty + 0.499;
        // Positive values push on the surface, so the arrow ends there in red; zero and negative
        // ones point away from it in green.
        if (q.y > 0)
            DrawArrow(tipX, tipY, baseX, baseY, m_thin[0], kRed, 2.0);
        else
            DrawArrow(baseX, baseY, tipX, tipY, m_thin[2], kGreen, 2.0);
    }
    m_dev.SelectPen(m_solid);
}

// Draws one surface's thickness curve as an offset from the section. x and thickness are both
// scaled from chord fractions to section units, so 0.004 at x = 0.5 lies 0.4 units from the
// surface at 50, before rotation.
void CCpGraphs::DrawBoundaryLayerOffset(double x0, double yc, double k, double theta, const CPointArray& values,
                                        const CPointArray& surface, bool upper)
{
    m_dev.SelectPen(m_thin[2]);
    double lastSurface = 0;
    std::vector<CDevicePointD> pts;
    for (int i = 0; i < values.GetSize(); ++i) {
        const CPenPoint& q = *values.GetAt(i);
        const double X = 100 * q.x, V = 100 * q.y;
        double px, py;
        // Ahead of the trailing edge the offset follows the surface normal; the surface height is
        // remembered for the wake points that come after.
        if (q.x < 1) {
            const double ys = surface.InterpolateYAtX(X);
            lastSurface = ys;
            const double n = surface.NormalAngleAtX(X, upper ? 1 : 0);
            px = X + V * std::cos(n);
            py = ys + V * std::sin(n);
        } else {
            // From x = 1 on there is no surface to measure from, so the last height is carried
            // along and the offset is vertical in section axes: with 0.1 and a thickness of 0.5,
            // the upper line is at 0.6 and the lower at -0.4.
            px = X;
            py = upper ? lastSurface + V : lastSurface - V;
        }
        double rx, ry;
        RotatePoint(px, py, theta, rx, ry);
        pts.push_back({x0 + k * rx + 0.499, yc - k * ry + 0.499});
    }
    Polyline(pts);
}

// Both views share this layout and differ in title and in the lists taken from ListsOf. The flow
// arrows and the section appear even without results.
void CCpGraphs::DrawDisplacementView(bool momentum)
{
    const PageSize p = m_frame.Page();
    m_dev.SelectFont(m_bold);
    Text(m_left + 10, m_textLine + 6, TextHAlign::Left,
         FormatString(momentum ? kMsgMomentum : kMsgDisplacement, m_alpha));
    const double yc = m_textLine + (p.height - m_textLine - 10) / 2 + 10;
    // Smaller than in the vector view to leave room for the wake: on a 210 mm page k is 1.1, the
    // section ends at 140 mm and 70 mm remain behind it.
    const double k = (p.width - 100) / 100;
    const double theta = -m_alpha * std::numbers::pi / 180.0;
    DrawFlowArrows(1, yc - 40, 20, yc + 40);
    DrawRotatedSection(30, yc, k, theta);
    if (!m_doc.Cp)
        return;
    const PageLists l = ListsOf(*m_doc.Cp, momentum ? kCpPageMomentum : kCpPageDisplacement);
    if (const CPointArray* a = FrameArray(l.upper, 0))
        DrawBoundaryLayerOffset(30, yc, k, theta, *a, m_doc.Cp->EditSection.m_upper, true);
    if (const CPointArray* a = FrameArray(l.lower, 1))
        DrawBoundaryLayerOffset(30, yc, k, theta, *a, m_doc.Cp->EditSection.m_lower, false);
    m_dev.SelectPen(m_solid);
}

}  // namespace velmora

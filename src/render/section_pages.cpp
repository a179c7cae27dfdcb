/*
 * Draws one page of a rib and, when exporting, writes its geometry to the DXF sink: page 2 is the
 * cut contour, page 3 the nose template, page 1 the rib with its outline. DrawSectionPages takes
 * over the options, works out the scale s in mm per percent of chord, prepares the sink and hands
 * over to DrawRibPage or DrawNoseTemplatePage, which choose the layout from chord and drawing
 * width. The device gets page millimetres and the sink mostly percent of chord, so the sink's
 * scale and origin are set before the geometry is drawn.
 */
#include "render/section_pages.h"

#include "platform/string_table.h"
#include "platform/text_format.h"
#include "render/dxf_export.h"
#include "shared/settings/unita_misura.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr int kMsgFooter = 62488;
constexpr int kMsgSheetingTooThick = 62492;
constexpr int kMsgZeroChord = 62493;
constexpr int kMsgPaperTooSmall = 62495;
constexpr int kMsgSectionName = 63084;
constexpr int kMsgChordAndPaper = 63085;
constexpr int kMsgChordTooLong = 63086;

constexpr double kNoseStation = 12.5;  // percent of chord: where the nose template ends
constexpr double kNoseLead = 10.0;     // percent of chord ahead of the leading edge
constexpr double kNoseMargin = 4.0;    // mm above and below the nose

// Falls back to millimetres with two decimals while no unit object exists; UnitName does the same,
// so the number and the unit name agree.
std::string FormatLength(double mm)
{
    return g_pUnitaMisura ? g_pUnitaMisura->FormatFromMm(mm) : FormatFixed(mm, 2);
}

std::string UnitName()
{
    return g_pUnitaMisura ? g_pUnitaMisura->GetUnitName() : "mm";
}

// Every length of the add-on parts in millimetres, divided for the shrunk rib of the screen;
// percentages and angles stay.
void ShrinkLengths(CDocumentRequest& r, double f)
{
    // DrawSectionPages divides the scale s by the same f, so the parts keep their proportion to
    // the shrunk rib: with f = 3.6 a sheeting of 1.8 mm is drawn as 0.5 mm.
    r.UpperSheeting /= f;
    r.LowerSheeting /= f;
    for (size_t i = 0; i < r.SparSizes.size(); ++i) {
        const bool percent = i == 12 || i == 13 || i == 18 || i == 19;  // PLS3, PUS3, PLS4, PUS4
        if (!percent)
            r.SparSizes[i] /= f;
    }
    // The loop runs by the size of ExtraSparW and uses the same index in ExtraSparH, which must
    // therefore hold at least as many entries.
    for (size_t i = 0; i < r.ExtraSparW.size(); ++i) {
        r.ExtraSparW[i] /= f;
        r.ExtraSparH[i] /= f;
    }
    for (double& e : r.EdgeSizes)
        e /= f;
    r.TemplateW1 /= f;
    r.TemplateW2 /= f;
    r.TemplateH /= f;
    r.TabH /= f;
}

}  // namespace

CSectionPages::CSectionPages(CDocumentContent& doc, CDrawingDevice& device, CDrawingFrame& frame, CDxfExport* sink)
    : m_doc(doc), m_dev(device), m_frame(frame), m_sink(sink), m_req(doc.Request())
{
}

bool CSectionPages::ToWriter() const
{
    // Asked anew at each use, since m_secondary changes in the middle of a page. It decides only
    // whether the sink gets the lines too; the device is drawn to in either case.
    return m_exporting && !m_secondary && m_sink != nullptr && m_sink->IsOpen();
}

void CSectionPages::MoveTo(double x, double y)
{
    m_dev.MoveTo(m_frame.ToDeviceX(x), m_frame.ToDeviceY(y));
}

void CSectionPages::LineTo(double x, double y)
{
    m_dev.LineTo(m_frame.ToDeviceX(x), m_frame.ToDeviceY(y));
}

void CSectionPages::SelectSolidPen()
{
    const int width = static_cast<int>(std::fabs(m_frame.ScaleY()) * m_req.LineWidth + 0.5);
    m_dev.SelectPen({PenStyle::Solid, width, {0, 0, 0}});
}

void CSectionPages::SelectDashedPen()
{
    m_dev.SelectPen({PenStyle::Dash, 1, {0, 0, 0}});
}

void CSectionPages::Text(double x, double y, double size, int weight, const std::string& text, TextHAlign align)
{
    CDeviceFont font;
    font.face = "Arial";
    font.height = -static_cast<int>(std::fabs(m_frame.ScaleY()) * size);
    font.weight = weight;
    m_dev.SelectFont(font);
    m_dev.SetTextAlign({align, TextVAlign::Top, false});
    m_dev.TextOut(m_frame.ToDeviceX(x), m_frame.ToDeviceY(y), text);
}

void CSectionPages::CentredMessage(double y, const std::string& text)
{
    Text(m_frame.Page().width / 2.0, y, 4.0, 100, text, TextHAlign::Center);
}

void CSectionPages::SetOptions(const SectionPageOptions& options)
{
    const PageSize page = m_frame.Page();
    // Reading the request again for each drawing keeps the shrinking of an earlier one from adding
    // up.
    m_req = m_doc.Request();
    m_printing = options.printing;
    m_exporting = options.exporting;
    m_secondary = false;
    m_drawW = options.drawingWidth > 0 ? options.drawingWidth : page.width;
    m_drawH = options.drawingHeight > 0 ? options.drawingHeight : page.height;
    // Numbers out of range are pulled in: 0 becomes 1 and 7 becomes 3. DrawSectionPages returns
    // the result, so the caller learns which page was really drawn.
    m_page = std::clamp(options.page, 1, 3);
}

int CSectionPages::DrawSectionPages(const SectionPageOptions& options)
{
    const PageSize page = m_frame.Page();
    SetOptions(options);
    // The mirror is off for the clip and the heading, on only around the geometry, and off again
    // for the footer, so that these texts keep their places when the rib faces right.
    m_frame.SetMirror(false);
    if (m_sink && ToWriter())
        m_sink->Contours.RemoveAll();

    const int saved = m_dev.SaveDC();
    m_dev.SetBkMode(BackgroundMode::Transparent);
    m_dev.SetTextColor({0, 0, 0});
    m_dev.SelectBrush({BrushStyle::Null});
    {
        const int x0 = m_frame.ToDeviceX(1.0), y0 = m_frame.ToDeviceY(0.0);
        const int x1 = m_frame.ToDeviceX(m_drawW) + 1, y1 = m_frame.ToDeviceY(m_drawH) + 2;
        m_dev.IntersectClipRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    }

    const double chord = m_req.SlotChord[0];
    double s = chord / 100.0;
    double f = 1.0;
    if (m_sink && ToWriter()) {
        m_sink->ChordScale = s;
        m_sink->CurrentPage = m_page;
        const double t = m_doc.SlotThickness[0], k = m_doc.SlotCamber[0];
        // The nose template is placed by its leading edge at mid-width; a rib is centred, but
        // starts at least 10 mm from the left. OriginY is counted from the bottom: for chord 200,
        // thickness 12 and camber 2, s is 2 and a page 297 mm high gives 297 - ((6 + 2) * 2 + 8) =
        // 273.
        m_sink->OriginX = m_page == 3 ? m_drawW / 2.0 : std::max((m_drawW - chord) / 2.0, 10.0);
        m_sink->OriginY = page.height - ((t / 2.0 + k) * s + 8.0);
    }
    // Printing and export keep the true size. On the screen, a chord of 600 on a width of 200
    // gives f = 3.6, so the rib takes 166.7 mm, five sixths of the width. Testing m_drawW guards
    // the division.
    if (!m_printing && !m_exporting && chord >= 2.0 * m_drawW && m_drawW > 0) {
        f = chord / m_drawW * 1.2;
        s /= f;
        ShrinkLengths(m_req, f);
    }
    m_textLine = 8.0;

    if (m_req.ShowInfo) {
        Text(page.width / 2.0, 8.0, 4.0, 700, FormatString(kMsgSectionName, m_req.SectionName.c_str()),
             TextHAlign::Center);
        m_textLine += 10.0;
        const std::string unit = UnitName();
        std::string line = FormatString(kMsgChordAndPaper, FormatLength(chord).c_str(), unit.c_str(),
                                        FormatLength(page.width).c_str(), FormatLength(page.height).c_str(),
                                        unit.c_str());
        if (m_req.DrawTemplate)
            line += " - Alpha = " + FormatFixed(m_req.TemplateAngle, 2) + "\xC2\xB0";
        Text(page.width / 2.0, 18.0, 4.0, 100, line, TextHAlign::Center);
    }

    m_frame.SetMirror(options.facingRight);
    if (chord > 0.00001) {
        if (m_page == 3)
            DrawNoseTemplatePage(s);
        else
            DrawRibPage(s, f);
    } else {
        CentredMessage(25.0, LoadString(kMsgZeroChord));
    }
    m_frame.SetMirror(false);
    Text(page.width - 30.0, page.height - 1.0 - 6.0, 4.0, 100, LoadString(kMsgFooter), TextHAlign::Right);
    m_dev.RestoreDC(saved);
    return m_page;
}

// The chord picks one of three layouts. On a width of 200, a chord below 198 is drawn whole, one
// below 400 as two halves, and from 400 on a message appears. Unless printing, that last case also
// draws the rib about the middle of the page: shrunk by f on the screen, at full size when
// exporting, where f stays 1.
void CSectionPages::DrawRibPage(double s, double f)
{
    const double d = m_drawW, c = m_req.SlotChord[0];
    const double t = m_doc.SlotThickness[0], k = m_doc.SlotCamber[0];
    if (d - 2.0 > c) {
        const double oy = (t / 2.0 + k) * s + 8.0 + (m_req.ShowInfo ? 20.0 : 0.0);
        DrawRib((d - c) / 2.0, oy, s, 0);
    } else if (c < 2.0 * d) {
        // Two halves on one page, each clipped by it; only the first reaches the writer.
        double oy = m_drawH / 3.0 + 20.0 - (m_req.DrawTemplate ? 30.0 : 0.0) - (m_req.ShowInfo ? 0.0 : 25.0);
        // For chord 300 on width 200 half a rib spans 150 mm, so ox is (200 - 150) / 2 = 25 and
        // the front half lies from 25 to 175. The second drawing uses 25 - 150 = -125, which puts
        // the rear half in the same place.
        double ox = (d - c / 2.0) / 2.0;
        DrawRib(ox, oy, s, 0);
        DrawSplitLine(ox, oy, s, 0);
        m_secondary = true;
        oy = m_drawH * 2.0 / 3.0 + 20.0 - (m_req.DrawTemplate ? 20.0 : 0.0) - (m_req.ShowInfo ? 0.0 : 15.0);
        ox = (d - c / 2.0) / 2.0 - c / 2.0;
        DrawRib(ox, oy, s, 0);
        DrawSplitLine(ox, oy, s, 0);
        m_secondary = false;
    } else {
        if (m_printing) {
            CentredMessage(m_textLine + 10.0, LoadString(kMsgChordTooLong));
        } else {
            DrawRib((d - c / f) / 2.0, m_drawH / 2.0, s, 0);
            CentredMessage(m_textLine + 10.0, LoadString(kMsgPaperTooSmall));
        }
        m_textLine += 10.0;
    }
}

void CSectionPages::DrawNoseTemplatePage(double s)
{
    const double d = m_drawW, c = m_req.SlotChord[0];
    const double t = m_doc.SlotThickness[0], k = m_doc.SlotCamber[0];
    if (d - 2.0 > c / 8.0) {
        const double oy = (t / 2.0 + k) * s + 12.0 + (m_req.ShowInfo ? 20.0 : 0.0);
        // A rib number, counted from 1, is passed only for kind 2; the 0 of other kinds suppresses
        // the label.
        DrawNoseTemplate(d / 2.0, oy, s, 0, m_doc.Kind() == 2 ? m_req.RibIndex + 1 : 0);
    } else {
        CentredMessage(m_textLine + 10.0, LoadString(kMsgPaperTooSmall));
        m_textLine += 10.0;
    }
}

void CSectionPages::DrawRib(double ox, double oy, double s, int rib)
{
    const auto i = static_cast<size_t>(rib);
    // The contour starts again from an outline only when its rebuild flag is set. The flag is
    // cleared at the end of this method, after the parts have had their turn, so the second half
    // of a split rib does not reset the contour made during the first.
    if (m_page == 2 && m_doc.ContourRebuild[i])
        m_doc.CutContour[i] = m_req.UseSheeting ? m_doc.ReducedOutline[i] : m_doc.Outline[i];
    if (m_req.DrawChordLine && m_page != 2)
        DrawChordLine(ox, oy, s, rib);
    // The add-on parts, before the outline, each when the request enables it; on the contour
    // page this order is the order of the cuts.
    const auto& on = m_req.RibAddOnFlags;
    if (on[1])
        DrawLeadingEdge(ox, oy, s, rib);
    if (on[0])
        DrawTrailingEdge(ox, oy, s, rib);
    if (m_req.TabDisegna)
        DrawTabs(ox, oy, s, rib);
    if (on[2] || on[3])
        DrawSparsAtMaxThickness(ox, oy, s, rib);
    if (on[4] || on[5])
        DrawSparsAtHighLowPoint(ox, oy, s, rib);
    if (on[6] || on[7])
        DrawSparPair3(ox, oy, s, rib);
    if (on[8] || on[9])
        DrawSparPair4(ox, oy, s, rib);
    DrawExtraSpars(ox, oy, s, rib);
    DrawLighteningHoles(ox, oy, s, rib);
    if (m_req.DrawTemplate)
        DrawTemplate(ox, oy, s, rib);
    SelectSolidPen();
    if (m_page == 2) {
        DrawCutContour(ox, oy, s, rib);
    } else {
        // With sheeting in use the full surface appears only if DrawSurface asks for it, together
        // with the reduced outline.
        if (!m_req.UseSheeting || m_req.DrawSurface)
            DrawOutline(ox, oy, s, rib);
        if (m_req.UseSheeting)
            DrawSheetingOutline(ox, oy, s, rib);
    }
    if (m_page == 2)
        m_doc.ContourRebuild[i] = 0;
}

void CSectionPages::DrawOutline(double ox, double oy, double s, int rib)
{
    const CPointArray& a = m_doc.Outline[static_cast<size_t>(rib)];
    if (a.IsEmpty())
        return;
    SelectSolidPen();
    const bool dxf = ToWriter();
    if (dxf)
        m_sink->DxfBeginPolyline();
    MoveTo(ox + s * a.GetAt(0)->x, oy - s * a.GetAt(0)->y);
    for (int j = 0; j < a.GetSize(); ++j) {
        const CPenPoint& p = *a.GetAt(j);
        if (j > 0)
            LineTo(ox + s * p.x, oy - s * p.y);
        if (dxf)
            m_sink->DxfVertexPercent(p.x, p.y);
    }
    LineTo(ox + s * a.GetAt(0)->x, oy - s * a.GetAt(0)->y);
    if (dxf) {
        m_sink->DxfVertexPercent(a.GetAt(0)->x, a.GetAt(0)->y);
        m_sink->DxfEndPolyline();
    }
}

void CSectionPages::DrawSheetingOutline(double ox, double oy, double s, int rib)
{
    const auto i = static_cast<size_t>(rib);
    if (!m_req.UseSheeting)
        return;
    CPointArray& outline = m_doc.Outline[i];
    const double x = m_doc.SlotThicknessPos[i];
    const double u = outline.UpperYAtXDirect(x), l = outline.LowerYAtXDirect(x);
    if (2.0 * m_req.LowerSheeting >= (u - l) * s) {
        CentredMessage(25.0, LoadString(kMsgSheetingTooThick));
        return;
    }
    const CPointArray& a = m_doc.ReducedOutline[i];
    if (a.IsEmpty())
        return;
    SelectSolidPen();
    const bool dxf = ToWriter();
    if (dxf)
        m_sink->DxfBeginPolyline();
    for (int j = 0; j < a.GetSize(); ++j) {
        const CPenPoint& p = *a.GetAt(j);
        if (j == 0)
            MoveTo(ox + s * p.x, oy - s * p.y);
        else
            LineTo(ox + s * p.x, oy - s * p.y);
        if (dxf)
            m_sink->DxfVertexPercent(p.x, p.y);
    }
    // An open trailing edge is closed by its straight segment, as the rib is cut.
    const CPenPoint &first = *a.GetAt(0), &last = *a.GetLast();
    // Ends that already coincide add nothing, which avoids a segment of zero length and a repeated
    // vertex in the export.
    if (a.GetSize() > 2 && (first.x != last.x || first.y != last.y)) {
        LineTo(ox + s * first.x, oy - s * first.y);
        if (dxf)
            m_sink->DxfVertexPercent(first.x, first.y);
    }
    if (dxf)
        m_sink->DxfEndPolyline();
}

void CSectionPages::DrawCutContour(double ox, double oy, double s, int rib)
{
    const CPointArray& a = m_doc.CutContour[static_cast<size_t>(rib)];
    if (a.IsEmpty())
        return;
    SelectSolidPen();
    const bool dxf = ToWriter();
    const CPenPoint& first = *a.GetAt(0);
    MoveTo(ox + s * first.x, oy - s * first.y);
    if (dxf) {
        m_sink->DxfBeginPolyline();
        m_sink->DxfVertexPercent(first.x, first.y);
    }
    for (int j = 1; j < a.GetSize(); ++j) {
        const CPenPoint& p = *a.GetAt(j);
        // A value other than 1 lifts the pen and starts a new polyline in the sink, with this
        // point as its first vertex. Pens 0, 1, 1, 0, 1 thus give two polylines. The first point's
        // own pen is not read, and the closing segment after the loop runs from the last piece to
        // the first point of the contour.
        if (p.pen == 1) {
            LineTo(ox + s * p.x, oy - s * p.y);
        } else {
            MoveTo(ox + s * p.x, oy - s * p.y);
            if (dxf) {
                m_sink->DxfEndPolyline();
                m_sink->DxfBeginPolyline();
            }
        }
        if (dxf)
            m_sink->DxfVertexPercent(p.x, p.y);
    }
    LineTo(ox + s * first.x, oy - s * first.y);
    if (dxf) {
        m_sink->DxfVertexPercent(first.x, first.y);
        m_sink->DxfEndPolyline();
    }
}

void CSectionPages::DrawChordLine(double ox, double oy, double s, int rib)
{
    if (m_page == 2)
        return;
    const auto i = static_cast<size_t>(rib);
    const double yLe = m_doc.LeadingEdgeY[i], yTe = m_doc.TrailingEdgeY[i];
    SelectDashedPen();
    MoveTo(ox, oy - s * yLe);
    LineTo(ox + 100.0 * s, oy - s * yTe);
    if (ToWriter()) {
        m_sink->DxfBeginPolyline();
        m_sink->DxfVertexPercent(0.0, yLe);
        m_sink->DxfVertexPercent(100.0, yTe);
        m_sink->DxfEndPolyline();
    }
}

void CSectionPages::DrawSplitLine(double ox, double oy, double s, int rib)
{
    const CPointArray& a = m_doc.Outline[static_cast<size_t>(rib)];
    if (a.IsEmpty())
        return;
    SelectDashedPen();
    // Half of the first point's x is the middle of the chord when the outline starts at the
    // trailing edge: 100 / 2 = 50 percent. The line goes to the device only, not to the sink.
    const double x = ox + s * a.GetAt(0)->x / 2.0;
    MoveTo(x, oy - m_drawH / 4.0);
    LineTo(x, oy + m_drawH / 4.0);
}

void CSectionPages::DrawNoseTemplate(double ox, double oy, double s, int rib, int n)
{
    CPointArray& a = m_doc.Outline[static_cast<size_t>(rib)];
    int iu = 0, il = 0;
    if (!a.FindIndexUpper(kNoseStation, iu) || !a.FindIndexLower(kNoseStation, il) || il <= iu)
        return;
    const double u = a.UpperYAtXDirect(kNoseStation), l = a.LowerYAtXDirect(kNoseStation);
    CPointArray nose;
    // The interpolated points at 12.5 percent make both cuts fall exactly on the station, even
    // when no outline point lies there.
    nose.Add(kNoseStation, u, 1);
    for (int j = iu; j < il; ++j)
        nose.Add(a.GetAt(j)->x, a.GetAt(j)->y, 1);
    nose.Add(kNoseStation, l, 1);
    // The frame in millimetres from the origin, y upwards.
    const double frame[6][2] = {{kNoseStation * s, l * s},
                                {kNoseStation * s, l * s - kNoseMargin},
                                {-kNoseLead * s, l * s - kNoseMargin},
                                {-kNoseLead * s, u * s + kNoseMargin},
                                {kNoseStation * s, u * s + kNoseMargin},
                                {kNoseStation * s, u * s}};
    SelectSolidPen();
    MoveTo(ox + s * nose.GetAt(0)->x, oy - s * nose.GetAt(0)->y);
    for (int j = 1; j < nose.GetSize(); ++j)
        LineTo(ox + s * nose.GetAt(j)->x, oy - s * nose.GetAt(j)->y);
    // The first frame point repeats the last nose point and the last one repeats the first, so
    // nose and frame form one closed line. At s = 2 the frame runs from -20 to 25 mm in x.
    for (const auto& p : frame)
        LineTo(ox + p[0], oy - p[1]);
    if (n > 0)
        Text(ox - 5.0 * s, oy, 4.0, 100, "#" + std::to_string(n), TextHAlign::Center);
    // The nose goes out in percent and the frame in millimetres, so the sink's ChordScale must
    // equal s. It does, as no shrinking takes place while exporting.
    if (m_exporting && m_sink && m_sink->IsOpen()) {
        m_sink->DxfBeginPolyline();
        for (int j = 0; j < nose.GetSize(); ++j)
            m_sink->DxfVertexPercent(nose.GetAt(j)->x, nose.GetAt(j)->y);
        for (const auto& p : frame)
            m_sink->DxfVertex(p[0], p[1]);
        m_sink->DxfEndPolyline();
    }
}

}  // namespace velmora

// The interpolated-rib sheet (kind 10: up to 40 ribs of a wing, each at the place the
// interpolated-ribs dialog gave it, with the three pages of a single rib) and the section
// comparison (kind 6: up to five sections overlaid in their colours, with a legend).
#include "platform/string_table.h"
#include "render/dxf_export.h"
#include "render/section_pages.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// Composes two sheets from sections the document already holds. The rib sheet walks the slots in
// order, sets the export's scale and origin for each, and draws the rib or, on page 3, passes it
// to PlaceNoseTemplate, which packs the noses in rows using positions kept between calls. The
// comparison draws a legend and then the outlines, straight to the device. Both save the device
// state first and restore it at the end, and both turn mirroring off for the footer.
constexpr int kMsgFooter = 62488;
constexpr int kMsgFooterPages = 62489;
constexpr int kMsgCompareTitle = 62558;
constexpr int kMsgSectionName = 63084;

constexpr size_t kLegendLetters = 40;

}  // namespace

// Shortens UTF-8 text by letters rather than bytes, so a multi-byte letter is never split: a
// two-byte letter followed by a plain one counts as 2 and returns 3 bytes. Shorter text comes back
// whole.
std::string FirstLetters(const std::string& text, size_t count)
{
    size_t end = 0;
    for (size_t letters = 0; end < text.size() && letters < count; ++letters) {
        ++end;
        // Continuation bytes (10xxxxxx) belong to the letter before them.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
    }
    return text.substr(0, end);
}

int CSectionPages::DrawInterpolatedRibSheet(const SectionPageOptions& options)
{
    const PageSize page = m_frame.Page();
    SetOptions(options);
    // The clip box is worked out with mirroring off; the requested direction is set only after
    // that.
    m_frame.SetMirror(false);
    if (m_sink && ToWriter()) {
        // Contours from an earlier draw must go first, or they would be exported along with the
        // new ones.
        m_sink->Contours.RemoveAll();
        m_sink->CurrentPage = m_page;
    }
    const int saved = m_dev.SaveDC();
    m_dev.SetBkMode(BackgroundMode::Transparent);
    m_dev.SetTextColor({0, 0, 0});
    m_dev.SelectBrush({BrushStyle::Null});
    {
        const int x0 = m_frame.ToDeviceX(1.0), y0 = m_frame.ToDeviceY(0.0);
        const int x1 = m_frame.ToDeviceX(m_drawW) + 1, y1 = m_frame.ToDeviceY(m_drawH) + 2;
        m_dev.IntersectClipRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    }
    m_textLine = 8.0;
    // PlaceNoseTemplate keeps its running position in these members, so each sheet has to start
    // from zero.
    m_noseX = m_noseRowY = m_noseRowH = 0.0;

    m_frame.SetMirror(options.facingRight);
    if (m_req.ShowInfo)
        Text(page.width / 2.0, 4.0, 4.0, 700, FormatString(kMsgSectionName, m_req.SectionName.c_str()),
             TextHAlign::Center);
    const int count = m_req.ClampedSheetRibCount();
    for (int m = 0; m < count; ++m) {
        const auto i = static_cast<size_t>(m);
        const double chord = m_req.SlotChord[i];
        const double s = chord / 100.0;
        const double x = m_req.SlotX[i], y = m_req.SlotY[i];
        // Must precede the drawing, because the shapes reach the export in the rib's own
        // coordinates. Page y runs down and export y up, hence page.height - y.
        if (m_sink && ToWriter()) {
            m_sink->ChordScale = s;
            m_sink->OriginX = x;
            m_sink->OriginY = page.height - y;
        }
        // Look-ups divide by s, so a slot with a chord of zero, or one that is not finite, is not
        // drawn.
        if (chord > 0.00001 && std::isfinite(chord)) {
            if (m_page == 3)
                PlaceNoseTemplate(s, m);
            else
                DrawRib(x, y, s, m);
        }
        if (m_page != 3 && m_req.ShowInfo) {
            // The label sits inside the rib near its mean line.
            const double k = m_doc.SlotCamber[i], t = m_doc.SlotThickness[i], xk = m_doc.SlotCamberPos[i];
            // A thin, well cambered rib is labelled at its highest camber, others at their
            // thickest place. For s = 2, camber 4 at 40 percent and a rib at (10, 100), the label
            // goes to (90, 90).
            const double xl = k >= 4.0 && t <= 12.0 && xk >= 5.0 ? xk : m_doc.SlotThicknessPos[i];
            Text(x + s * xl, y - s * k - 2.0, 4.0, 100, "#" + std::to_string(m_req.SlotRib[i] + 1),
                 TextHAlign::Center);
        }
    }
    m_frame.SetMirror(false);
    Text(page.width - 30.0, page.height - 7.0, 4.0, 100, LoadString(kMsgFooter), TextHAlign::Right);
    m_dev.RestoreDC(saved);
    return m_page;
}

// Each position builds on the one before, so the calls must come in slot order. A nose takes 25
// percent of its chord plus a gap of 10 mm.
void CSectionPages::PlaceNoseTemplate(double s, int m)
{
    const PageSize page = m_frame.Page();
    const double h = m_req.SlotHeight[static_cast<size_t>(m)];
    if (m == 0) {
        m_noseX = 10.0 * s + 5.0;
        m_noseRowY = h + 5.0;
        m_noseRowH = h + 5.0;
    } else {
        m_noseX += 25.0 * s + 10.0;
        // On a page 210 mm wide with s = 2 the noses stand at 25, 85 and 145; the next, at 205,
        // would end at 260 and so opens a new row.
        if (m_noseX + 25.0 * s + 5.0 > page.width) {
            m_noseX = 10.0 * s + 5.0;
            m_noseRowY += m_noseRowH + 10.0;
            m_noseRowH = h + 5.0;
        }
        // The tallest nose sets the row's height, so that the next row clears it.
        m_noseRowH = std::max(m_noseRowH, h + 5.0);
    }
    if (m_sink && ToWriter()) {
        // Replaces the origin the sheet set from the rib's place, since noses are packed
        // independently of it.
        m_sink->OriginX = m_noseX;
        m_sink->OriginY = page.height - m_noseRowY;
    }
    DrawNoseTemplate(m_noseX, m_noseRowY, s, m, m_req.ShowInfo ? m_req.SlotRib[static_cast<size_t>(m)] + 1 : 0);
}

void DrawSectionComparison(CDocumentContent& doc, CDrawingDevice& dev, CDrawingFrame& frame)
{
    const CDocumentRequest& req = doc.Request();
    const PageSize page = frame.Page();
    doc.PageCount = 1;
    if (doc.CurrentPageIndex != 0)
        doc.CurrentPageIndex = 1;
    // The vertical scale may be negative because of the axis direction; text height and line width
    // need its size only.
    const double scaleY = std::fabs(frame.ScaleY());
    const auto text = [&](double x, double y, int weight, const std::string& s, TextHAlign align) {
        CDeviceFont font;
        font.face = "Arial";
        font.height = -static_cast<int>(scaleY * 4.0);
        font.weight = weight;
        dev.SelectFont(font);
        dev.SetTextAlign({align, TextVAlign::Top, false});
        dev.TextOut(frame.ToDeviceX(x), frame.ToDeviceY(y), s);
    };

    const int saved = dev.SaveDC();
    dev.SetBkMode(BackgroundMode::Transparent);
    dev.SetTextColor({0, 0, 0});
    dev.SelectBrush({BrushStyle::Null});
    {
        const int x0 = frame.ToDeviceX(1.0), y0 = frame.ToDeviceY(0.0);
        const int x1 = frame.ToDeviceX(page.width) + 1, y1 = frame.ToDeviceY(page.height) + 2;
        dev.IntersectClipRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    }
    const int slots = static_cast<int>(req.CompareShow.size());
    int n = 0;
    for (int i = 0; i < slots; ++i)
        n += req.CompareShow[static_cast<size_t>(i)] ? 1 : 0;
    // Indexed by the number of sections shown: the more there are, the higher the legend starts.
    // The table covers 0 to 5, so more slots would need more entries.
    const double tops[6] = {20.0, 20.0, 17.0, 12.0, 10.0, 8.0};
    double y = tops[n];
    text(11.0, y, 700, LoadString(kMsgCompareTitle), TextHAlign::Left);
    // Whole-number division on purpose of even rows: up to three sections give 13 mm, four give 10
    // and five give 8. The minimum of 3 also rules out dividing by zero.
    const double spacing = static_cast<int>(40 / std::max(n, 3));
    const int width = static_cast<int>(scaleY * req.LineWidth + 0.5);
    for (int i = 0; i < slots; ++i) {
        const auto k = static_cast<size_t>(i);
        if (!req.CompareShow[k])
            continue;
        dev.SelectPen({PenStyle::Solid, width, CDeviceColor::FromColorRef(static_cast<std::uint32_t>(req.CompareExtra[k]))});
        text(page.width / 2.0, y, 100, FirstLetters(req.SeriesNames[k], kLegendLetters) + " = ", TextHAlign::Right);
        dev.MoveTo(frame.ToDeviceX(page.width / 2.0 + 2.0), frame.ToDeviceY(y + 2.0));
        dev.LineTo(frame.ToDeviceX(page.width / 2.0 + 80.0), frame.ToDeviceY(y + 2.0));
        y += spacing;
    }
    // One percent of chord in millimetres, the same for all sections: a 210 mm page gives 1.8, so
    // the chord runs from 10 to 190.
    const double u = (page.width - 30.0) / 100.0;
    const double oy = (page.height - 60.0) / 2.0 + 60.0;
    for (int i = 0; i < slots; ++i) {
        const auto k = static_cast<size_t>(i);
        const CPointArray& a = doc.CompareOutline[k];
        // A shown section without an outline is skipped here but keeps its legend row.
        if (!req.CompareShow[k] || a.IsEmpty())
            continue;
        dev.SelectPen({PenStyle::Solid, width, CDeviceColor::FromColorRef(static_cast<std::uint32_t>(req.CompareExtra[k]))});
        const CPenPoint& first = *a.GetAt(0);
        dev.MoveTo(frame.ToDeviceX(10.0 + u * first.x), frame.ToDeviceY(oy - u * first.y));
        for (int j = 1; j < a.GetSize(); ++j)
            dev.LineTo(frame.ToDeviceX(10.0 + u * a.GetAt(j)->x), frame.ToDeviceY(oy - u * a.GetAt(j)->y));
        // Returns to the first point, since the stored outline need not end where it began.
        dev.LineTo(frame.ToDeviceX(10.0 + u * first.x), frame.ToDeviceY(oy - u * first.y));
    }
    // The caller's mirroring is put back afterwards, because RestoreDC covers the device and not
    // the frame.
    const bool mirror = frame.Mirror();
    frame.SetMirror(false);
    text(page.width - 30.0, page.height - 7.0, 100,
         FormatString(kMsgFooterPages, std::max(doc.CurrentPageIndex, 1), doc.PageCount), TextHAlign::Right);
    frame.SetMirror(mirror);
    dev.RestoreDC(saved);
}

}  // namespace velmora

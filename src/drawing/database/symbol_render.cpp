// Symbols drawn: thumbnails, keyed pictures for transparent drawing, scaled drawing on a context,
// their records inside other drawings, the fingerprint that tells changed symbols apart, and the
// export of a document's symbols into the library folder.
//
// Pictures are made in one fixed format (24-bit colour, no antialiasing), never in the screen's,
// so that the same symbol gives the same pixels, and the same fingerprint, on every machine.
#include "drawing/database/color_palette.h"
#include "drawing/database/render_context.h"
#include "drawing/database/symbol.h"
#include "platform/device/cairo_device.h"
#include "platform/reporter.h"
#include "shared/files/file_utils.h"

#include <cmath>
#include <system_error>

namespace velmora {

namespace {

// The world rectangle of the drawing, or false when it holds nothing to draw.
bool DrawingBox(CVGXCurves& drawing, CViewExtents& box)
{
    // The extents are recomputed on each call, so a change to the drawing since the last one is
    // taken in. The box is filled even when the answer is false.
    drawing.RecalcExtents();
    box = drawing.GetExtents(false);
    return drawing.GetSize() > 0;
}

// The larger extent of the drawing, 0 when it is empty or has no size.
double LargerExtent(CVGXCurves& drawing)
{
    CViewExtents box;
    if (!DrawingBox(drawing, box))
        return 0.0;
    const double m = std::max(std::fabs(box.Width()), std::fabs(box.Height()));
    // An extent below 1e-7 counts as 0, the value that callers test for before they divide by the
    // result.
    return m < 1e-7 ? 0.0 : m;
}

// Builds the view that puts the world origin, a symbol's insertion point, at device (x, y) with
// `scale` pixels to the unit. Device y grows downward and world y upward, hence the negative
// vertical scale and the opposite sign of the vertical origin. With x = 100, y = 50 and scale 2
// the origins are -50 and 25. The scale must not be 0.
CViewExtents MappingAt(double x, double y, double scale)
{
    CViewExtents v;
    v.xScale() = scale;
    v.yScale() = -scale;
    v.xOrigin() = -x / scale;
    v.yOrigin() = y / scale;
    return v;
}

}  // namespace

bool CSymbol::RenderThumbnail(CDeviceImage& image, int cx, int cy, int margin)
{
    image = CDeviceImage {};
    auto dc = CCairoDevice::CreateImage(cx, cy, CDeviceColor { 255, 255, 255 });
    if (!dc)
        return false;
    dc->SetAntialias(false);
    CViewExtents box;
    if (DrawingBox(m_Drawing, box)) {
        // The box side furthest from the insertion point sets the scale, not the box size, because
        // the insertion point stays in the middle of the picture. A box reaching from -2 to 6
        // gives half = 6; with cx 32 and margin 4 the scale is 24 / 12 = 2 pixels to the unit.
        const double half = std::max({ std::fabs(box.left), std::fabs(box.right), std::fabs(box.top),
                                       std::fabs(box.bottom) });
        const double s = (cx - 2.0 * margin) / (2.0 * half);
        // A box collapsed onto the insertion point gives no finite scale, and a margin of half the
        // width or more no positive one. Then the cross alone is drawn.
        if (half > 1e-12 && std::isfinite(s) && s > 0.0) {
            CViewExtents view = MappingAt(cx / 2, cy / 2, s);
            CRenderContext rc;
            rc.m_pDC = dc.get();
            rc.m_pView = &view;
            rc.m_pPalette = &DefaultPalette();
            rc.Begin();
            m_Drawing.Draw(rc);
            rc.End();
        }
    }
    const CDeviceColor red { 255, 0, 0 };
    // The cross comes after the drawing so that the drawing cannot cover it.
    dc->SelectPen(CDevicePen { PenStyle::Solid, 0, red });
    dc->MoveTo(cx / 2, cy / 2 - 4);
    dc->LineTo(cx / 2, cy / 2 + 5);
    dc->MoveTo(cx / 2 - 4, cy / 2);
    dc->LineTo(cx / 2 + 5, cy / 2);
    image = dc->Snapshot();
    return image.width == cx && image.height == cy;
}

// Adds up the picture bytes, each times a weight taken from its position, so that moving a shape
// normally changes the sum as well. When the thumbnail cannot be made the bytes stay 0 and so does
// the sum.
int CSymbol::Fingerprint()
{
    // The thumbnail fills 32 rows of 96 bytes, 3072 in all; the rest stay 0 and add nothing.
    constexpr std::size_t kBytes = 3267;
    std::uint8_t bytes[kBytes] = {};
    CDeviceImage image;
    if (RenderThumbnail(image, 32, 32, 4)) {
        // Rows of 24-bit pixels (blue, green, red), each padded to a multiple of four bytes.
        std::size_t at = 0;
        for (int y = 0; y < image.height && at < kBytes; ++y) {
            for (int x = 0; x < image.width && at < kBytes; ++x) {
                const std::uint32_t p = image.pixels[static_cast<std::size_t>(y) * image.width + x];
                const std::uint8_t bgr[3] = { static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8),
                                              static_cast<std::uint8_t>(p >> 16) };
                for (std::uint8_t v : bgr)
                    if (at < kBytes)
                        bytes[at++] = v;
            }
            // A row of 32 pixels takes 96 bytes, already a multiple of four, so at this size no
            // padding is added.
            while (at % 4 != 0 && at < kBytes)
                bytes[at++] = 0;
        }
    }
    std::uint32_t sum = 0;
    // The weights run from 2 to 17 and repeat every 72 bytes: byte 0 has 2, byte 8 has 10, byte 71
    // has 17. Even with every byte at 255 the sum stays below 15 million and fits an int.
    for (std::size_t i = 0; i < kBytes; ++i)
        sum += static_cast<std::uint32_t>(bytes[i]) * static_cast<std::uint32_t>(i % 9 + i % 8 + 2);
    return static_cast<int>(sum);
}

void CSymbol::DrawScaled(CRenderContext& rc, int x, int y, int size, double angle)
{
    const double m = size == 0 ? 0.0 : LargerExtent(m_Drawing);
    if (m == 0.0)
        return;
    CViewExtents view = MappingAt(x, y, size / m);
    CViewExtents* savedView = rc.m_pView;
    CViewExtents* savedClip = rc.m_pClip;
    // The new view is a local object, so the context must get its own view back before the return.
    // The caller's clip is set aside too, as it was made for the other view.
    rc.m_pView = &view;
    rc.m_pClip = nullptr;
    if (std::fabs(angle) > 1e-7)
        m_Drawing.DrawRotated(rc, angle);
    else
        m_Drawing.Draw(rc);
    rc.m_pView = savedView;
    rc.m_pClip = savedClip;
}

bool CSymbol::RenderToKeyedBitmap(CRenderContext& rc, int size, double angle, CDeviceImage& image,
                                  CDeviceSize& bitmapSize, CDevicePoint& centre, COLORREF& key, int& factor)
{
    factor = 1;
    // A size of 1200 is halved to 600 and 300, giving factor 4. The division drops a remainder:
    // 501 becomes 250.
    while (size > 500) {
        factor *= 2;
        size /= 2;
    }
    bitmapSize = CDeviceSize { 2 * size, 2 * size };
    centre = CDevicePoint { size, size };
    const CColorPaletteDlg& palette = rc.Palette();
    // The search starts beside black for a dark context and beside white otherwise, and takes the
    // first colour the palette lacks. If it finds none, the key stays 0.
    key = 0;
    if (rc.m_bDark) {
        for (COLORREF c = 0x010000; c <= 0xFFFFFF; ++c)
            if (!palette.ContainsColor(c)) {
                key = c;
                break;
            }
    } else {
        for (COLORREF c = 0xFEFFFF; c > 0; --c)
            if (!palette.ContainsColor(c)) {
                key = c;
                break;
            }
    }
    auto dc = CCairoDevice::CreateImage(bitmapSize.cx, bitmapSize.cy, CDeviceColor::FromColorRef(key));
    if (!dc)
        return false;
    // Keyed pictures need hard edges: a blended edge pixel would be neither key nor ink.
    dc->SetAntialias(false);
    // The context is only borrowed. Its pen was selected into one device, so it is invalidated
    // after both switches, and nothing may return before the old device is back.
    CDrawingDevice* saved = rc.m_pDC;
    rc.m_pDC = dc.get();
    rc.InvalidatePen();
    const int dotted = rc.m_bForceDotted;
    if (rc.m_nPenStyle == kPenDotted)
        rc.m_bForceDotted = 1;
    DrawScaled(rc, centre.x, centre.y, size, angle);
    rc.m_pDC = saved;
    rc.InvalidatePen();
    rc.m_bForceDotted = dotted == 1 && rc.m_nPenStyle != kPenDotted ? dotted : 0;
    image = dc->Snapshot();
    return true;
}

void CSymbol::AddToRecords(CDrawRecordList& list, double x, double y, double size, double angle)
{
    const double m = LargerExtent(m_Drawing);
    if (m == 0.0)
        return;
    // With a larger extent of 20 and a size of 5 the factor is 0.25.
    AddToRecordsFactor(list, x, y, size / m, angle);
}

void CSymbol::AddToRecordsFactor(CDrawRecordList& list, double x, double y, double factor, double angle)
{
    if (!std::isfinite(factor) || !std::isfinite(angle))
        return;
    // Sine and cosine are taken once for all entities; the angle is in radians.
    const double c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < m_Drawing.GetSize(); ++i) {
        CCurveEntity* e = m_Drawing.GetAt(i);
        // Entities with a positive mark are left out of the records.
        if (e->mark <= 0)
            e->OutputToRecords(list, x, y, factor, c, s, 0.0, 0.0);
    }
}

// The name is joined to the folder as it stands, so it must be a plain file name; ExportNew checks
// that first.
std::filesystem::path CSymbol::MakeExportPath(const std::filesystem::path& folder) const
{
    return MakeUniqueFileName(folder / (m_strName + ".zqs"));
}

namespace {

// A symbol name that is a plain file name: no folder part, no "." or "..", nothing that leaves
// the folder once resolved.
bool IsPlainFileName(const std::string& name, const std::filesystem::path& folder)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char ch : name)
        if (ch == '/' || ch == '\\' || ch == '\0' || ch == ':')
            return false;
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::weakly_canonical(folder, ec);
    if (ec)
        return false;
    // The file need not exist yet for its path to be resolved. Links that do exist are followed,
    // so a name whose file is a link to another folder fails the comparison of parents.
    const std::filesystem::path target = std::filesystem::weakly_canonical(base / (name + ".zqs"), ec);
    if (ec)
        return false;
    return target.parent_path() == base;
}

}  // namespace

int CSymbolList::ExportNew(CSymbolList& library, const std::filesystem::path& folder)
{
    if (m_symbols.empty())
        return 0;
    int count = 0;
    bool refused = false;
    for (const auto& symbol : m_symbols) {
        CSymbol* known = library.FindByName(symbol->m_strName);
        // Same name and same fingerprint mean that the library already has this symbol. A
        // differing one is exported beside it under a free name, never over it.
        if (known && known->Fingerprint() == symbol->Fingerprint())
            continue;
        if (!IsPlainFileName(symbol->m_strName, folder)) {
            ReportMessage(MessageKind::Warning, MessageButtons::Ok, kMsgSymbolNameRefused, symbol->m_strName.c_str());
            continue;
        }
        // The count is 0 only until the first symbol to be written, so the question comes once,
        // and not at all when nothing is new.
        if (count == 0 && !AskYesNo(kMsgExportSymbols))
            refused = true;
        ++count;
        if (refused)
            break;
        const std::filesystem::path target = known ? symbol->MakeExportPath(folder) : folder / (symbol->m_strName + ".zqs");
        symbol->SaveToFile(target);
    }
    // Reloading waits until the loop has ended, because `known` points into the library's own
    // symbols.
    if (count > 0 && !refused)
        library.LoadFolder(folder);
    return count;
}

}  // namespace velmora

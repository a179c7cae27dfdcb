#include "render/panel_sheets.h"

#include "document/print_tiles.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velmora {

namespace {

constexpr int kMsgSheetNumber = 62823;  // "Tav. N. %i di %i"
constexpr int kMsgPageNumber = 62841;   // "Pag. N. %i di %i"

// The printed caption: a 4 mm cell, its top 4.5 mm above the paper's lower edge.
constexpr int kMarkCaptionHeight = 40;
constexpr int kMarkCaptionRaise = 45;
// Printer units (0.1 mm) kept free round a caption.
constexpr int kCaptionClearance = 10;
// Printer units per millimetre of half an overlap.
constexpr double kHalfOverlapUnits = 5.0;

const CDeviceColor kBlack{0, 0, 0};
const CDeviceColor kGridGrey{192, 192, 192};
const CDeviceColor kGridTextGrey{128, 128, 128};

int Trunc(double v)
{
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(std::clamp(v, -2.0e9, 2.0e9));
}

// The page-number part of a caption: "Pag. N. p di P - A2".
std::string PageCaption(int page, int pageCount, const PrintTile& tile)
{
    return FormatString(kMsgPageNumber, page, pageCount) + StrFormat(" - %s", TileName(tile).c_str());
}

// True when the segment a-b has a point inside or on the rectangle (device units, any y sense).
bool SegmentMeetsBox(CDevicePointD a, CDevicePointD b, const CSheetRect& box)
{
    const double x0 = std::min(box.left, box.right), x1 = std::max(box.left, box.right);
    const double y0 = std::min(box.top, box.bottom), y1 = std::max(box.top, box.bottom);
    // Liang-Barsky: clip the segment's parameter range to each slab in turn.
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    auto clip = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double r = q / p;
        if (p < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        return t0 <= t1;
    };
    return clip(-dx, a.x - x0) && clip(dx, x1 - a.x) && clip(-dy, a.y - y0) && clip(dy, y1 - a.y);
}

CDeviceFont Arial(int height)
{
    CDeviceFont f;
    f.face = "Arial";
    f.height = height;
    f.weight = 100;
    return f;
}

// Centred, its top 4.5 mm above the paper's lower edge.
CDevicePoint UsualTileCaptionPlace(const CSheetRect& device)
{
    return {(device.right - device.left) / 2, device.bottom + kMarkCaptionRaise};
}

}  // namespace

PrintTile GetPrintTile(int page, const PanelTiling& t)
{
    const int p = std::max(page, 1) - 1;
    const int across = std::max(t.across, 1), down = std::max(t.down, 1);
    PrintTile tile;
    if (t.landscape || !t.continuous) {
        tile.column = p % across;
        tile.row = p / across;
    } else {
        // The roll runs along the drawing's height: down the first column first.
        tile.column = p / down;
        tile.row = p % down;
    }
    return tile;
}

std::string TileName(const PrintTile& tile)
{
    return StrFormat("%c%i", static_cast<char>('A' + tile.column), tile.row + 1);
}

CViewExtents TileWindow(const CViewExtents& displayed, const PanelTiling& t, const PrintTile& tile)
{
    CViewExtents w;
    w.left = displayed.left + (t.paperWidth - t.overlapX) * tile.column;
    w.right = w.left + t.paperWidth;
    w.top = displayed.top - (t.paperHeight - t.overlapY) * tile.row;
    w.bottom = w.top - t.paperHeight;
    return w;
}

std::string TileCaption(int kind, int page, int pageCount, const PrintTile& tile, int sheetIndex, int sheetCount)
{
    std::string caption;
    if (kind != 12)
        caption = FormatString(kMsgSheetNumber, sheetIndex + 1, sheetCount) + ": ";
    return caption + PageCaption(page, pageCount, tile);
}

CPanelSheets::CPanelSheets(CDrawingDevice& device, CDrawingFrame& frame, const CSheetPage* page,
                           const PanelDrawOptions& options, PanelDrawLog* log)
    : m_dev(device), m_frame(frame), m_page(page), m_opt(options), m_log(log)
{
    m_frame.SetMirror(false);
}

void CPanelSheets::DrawPanelSheets() { Draw(true); }
void CPanelSheets::DrawRibbedPlanform() { Draw(false); }
void CPanelSheets::DrawFoamPlanform() { Draw(false); }

CViewExtents CPanelSheets::Displayed() const
{
    // The page's own rectangle: origin at its lower-left corner, y upwards.
    if (!m_page)
        return CViewExtents(0, m_frame.Page().height, m_frame.Page().width, 0);
    return CViewExtents(0, m_page->m_dHeight, m_page->m_dWidth, 0);
}

void CPanelSheets::DrawItems(const CSheetRect& device, const CViewExtents& world, const CSheetRect& clip)
{
    if (m_log) {
        m_log->world = world;
        m_log->device = device;
    }
    if (m_page)
        m_page->m_items.Draw(m_dev, device, world, clip);
}

bool CPanelSheets::BoxMeetsParts(const CSheetRect& box, const CSheetRect& device, const CViewExtents& world) const
{
    if (!m_page)
        return false;
    CViewExtents mapping;
    mapping.InitIdentity();
    mapping.SetMapping(device.left, device.top, device.right, device.bottom, world, true);
    const CSheetItemList& items = m_page->m_items;
    for (int i = 0; i < items.GetSize(); ++i) {
        const CSheetItem* item = items.GetAt(i);
        const CContourList& contours = item->m_contours;
        const CViewExtents& mirror = contours.m_extents;
        // Placed as the drawing places it: mirrored within the list's extents, then offset.
        auto place = [&](const CContourPoint& p) {
            double x = p.x, y = p.y;
            if (item->m_nMirrorX != 0)
                x = mirror.right + mirror.left - x;
            if (item->m_nMirrorY != 0)
                y = mirror.top + mirror.bottom - y;
            return CDevicePointD{mapping.WorldToDeviceXd(x + item->m_dOffsetX),
                                 mapping.WorldToDeviceYd(y + item->m_dOffsetY)};
        };
        for (int c = 0; c < contours.GetSize(); ++c) {
            const CContour& contour = *contours.GetAt(c);
            const int n = contour.GetSize();
            for (int k = 1; k < n; ++k)
                if (SegmentMeetsBox(place(*contour.GetAt(k - 1)), place(*contour.GetAt(k)), box))
                    return true;
            if (n < 3)
                continue;
            const CDevicePointD first = place(*contour.GetAt(0)), last = place(*contour.GetAt(n - 1));
            const bool closed = contour.m_nDrawClosed != 0 || (first.x == last.x && first.y == last.y);
            if (!closed)
                continue;
            if (SegmentMeetsBox(last, first, box))
                return true;
            // No line meets the box: it lies wholly inside the part or wholly outside; a caption
            // printed on the part itself would be cut out with it.
            const double cx = box.left, cy = box.top;
            bool inside = false;
            for (int k = 0, j = n - 1; k < n; j = k++) {
                const CDevicePointD a = place(*contour.GetAt(k)), b = place(*contour.GetAt(j));
                if ((a.y > cy) != (b.y > cy) && cx < a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y))
                    inside = !inside;
            }
            if (inside)
                return true;
        }
    }
    return false;
}

CDevicePoint CPanelSheets::CaptionPlace(const CSheetRect& device, const CViewExtents& world, CDeviceSize text) const
{
    const PanelTiling& t = m_opt.tiling;
    // The usual place: centred, its top 4.5 mm above the paper's lower edge.
    const CDevicePoint usual = UsualTileCaptionPlace(device);
    // Keep clear of the corner crosses and a millimetre of any part line.
    const int cross = Trunc(std::max(t.overlapX, t.overlapY) * kHalfOverlapUnits);
    const int ox = Trunc(t.overlapX * kHalfOverlapUnits) + cross, oy = Trunc(t.overlapY * kHalfOverlapUnits) + cross;
    const int half = text.cx / 2 + kCaptionClearance, height = std::max(text.cy, kMarkCaptionHeight);
    auto boxAt = [&](CDevicePoint p) {
        return CSheetRect{p.x - half, p.y + kCaptionClearance, p.x + half, p.y - height - kCaptionClearance};
    };
    if (!BoxMeetsParts(boxAt(usual), device, world))
        return usual;
    const int minX = device.left + half, maxX = device.right - half;
    if (minX > maxX)
        return usual;
    // Rows from the lower edge up, the top edge's row second: a caption at either paper edge
    // stays in the strip a print's overlap usually leaves. Along each row, from the middle out.
    const int topRow = device.top - (kMarkCaptionRaise - kMarkCaptionHeight);
    std::vector<int> rows{usual.y, topRow};
    const int step = kMarkCaptionHeight / 2;
    for (int y = usual.y + step; y < topRow; y += step)
        rows.push_back(y);
    const int xStep = std::max(kMarkCaptionHeight, (maxX - minX) / 40);
    for (const int y : rows) {
        for (int d = 0; usual.x - d >= minX || usual.x + d <= maxX; d += xStep) {
            for (const int x : {usual.x - d, usual.x + d}) {
                if (x < minX || x > maxX)
                    continue;
                const CSheetRect box = boxAt({x, y});
                // The crosses sit in the corners: a caption there would cover one.
                const bool nearCorner = (box.left < device.left + ox || box.right > device.right - ox)
                    && (box.bottom < device.bottom + oy || box.top > device.top - oy);
                if (!nearCorner && !BoxMeetsParts(box, device, world))
                    return {x, y};
            }
        }
    }
    return usual;  // no free place: the tile is covered; the caption keeps its usual place
}

void CPanelSheets::Draw(bool sheetKind)
{
    const int saved = m_dev.SaveDC();
    if (m_opt.printing) {
        const PanelTiling& t = m_opt.tiling;
        const PrintTile tile = CurrentPrintTile();
        const CViewExtents world = TileWindow(Displayed(), t, tile);
        // The paper in printer units (0.1 mm), y upwards from its top. The paper is taken to the
        // nearest unit, not to whole millimetres: the tile's world window is the paper itself,
        // and a device narrower than it would print a paper of 215.9 mm at 215 / 215.9 of full size.
        CSheetRect device;
        device.right = Trunc(std::lround(t.paperWidth * kPrinterUnitsPerMm));
        device.bottom = -Trunc(std::lround(t.paperHeight * kPrinterUnitsPerMm));
        const CSheetRect clip{device.left, device.bottom, device.right, device.top};
        DrawItems(device, world, clip);
        if (std::max(t.across, 1) * std::max(t.down, 1) > 1)
            DrawTileMarks(device, tile, world);
    } else {
        const int left = Trunc(m_frame.OffsetX()), top = Trunc(m_frame.OffsetY());
        const CSheetRect device{left, top, left + m_frame.AreaWidth(), top + m_frame.AreaHeight()};
        const PageSize page = m_frame.Page();
        const CSheetRect clip{m_frame.ToDeviceX(1.0), m_frame.ToDeviceY(0.0), m_frame.ToDeviceX(page.width) + 1,
                              m_frame.ToDeviceY(page.height) + 2};
        DrawItems(device, Displayed(), clip);
        DrawTileGrid();
        if (sheetKind)
            DrawSheetCaption();
    }
    m_dev.RestoreDC(saved);
}

void CPanelSheets::Text(int x, int y, const std::string& text)
{
    if (m_log)
        m_log->texts.push_back({x, y, text});
    m_dev.TextOut(x, y, text);
}

void DrawTileCross(CDrawingDevice& dev, int x, int y, int half, PanelDrawLog* log)
{
    if (log)
        log->crosses.push_back({x, y});
    dev.MoveTo(x - half, y);
    dev.LineTo(x + half, y);
    dev.MoveTo(x, y - half);
    dev.LineTo(x, y + half);
}

void DrawTileMarks(CDrawingDevice& dev, const CSheetRect& device, const PanelTiling& t, const std::string& caption,
                   const TileCaptionPlacer& place, PanelDrawLog* log)
{
    const CDevicePen oldPen = dev.SelectPen({PenStyle::Dot, 0, kBlack});
    const int ox = Trunc(t.overlapX * kHalfOverlapUnits), oy = Trunc(t.overlapY * kHalfOverlapUnits);
    const int c = Trunc(std::max(t.overlapX, t.overlapY) * kHalfOverlapUnits);
    // Device y grows upwards here: the bottom is the negative paper height.
    DrawTileCross(dev, device.left + ox, device.bottom + oy, c, log);
    DrawTileCross(dev, device.right - ox, device.bottom + oy, c, log);
    DrawTileCross(dev, device.left + ox, device.top - oy, c, log);
    DrawTileCross(dev, device.right - ox, device.top - oy, c, log);

    const CDeviceFont oldFont = dev.SelectFont(Arial(kMarkCaptionHeight));
    const CDeviceColor oldColor = dev.SetTextColor(kBlack);
    const BackgroundMode oldMode = dev.SetBkMode(BackgroundMode::Transparent);
    const CTextAlign oldAlign = dev.SetTextAlign({TextHAlign::Center, TextVAlign::Top, false});
    const CDeviceSize extent = dev.GetTextExtent(caption);
    const CDevicePoint at = place ? place(extent) : UsualTileCaptionPlace(device);
    if (log) {
        log->captionBox = CSheetRect{at.x - extent.cx / 2, at.y, at.x + extent.cx / 2, at.y - extent.cy};
        log->texts.push_back({at.x, at.y, caption});
    }
    dev.TextOut(at.x, at.y, caption);
    dev.SetTextAlign(oldAlign);
    dev.SetBkMode(oldMode);
    dev.SetTextColor(oldColor);
    dev.SelectFont(oldFont);
    dev.SelectPen(oldPen);
}

void DrawTileGrid(CDrawingDevice& dev, const CDrawingFrame& frame, const PanelTiling& t, PanelDrawLog* log)
{
    if (!t.showTiles)
        return;
    const PageSize page = frame.Page();
    const TileGrid grid = ComputePrintTiles(page.width, page.height, t.paperWidth, t.paperHeight, t.overlapX, t.overlapY);
    if (!grid.ok)
        return;  // no printable length on a sheet: no tiles to show
    PanelTiling tiles = t;
    tiles.across = grid.across;
    tiles.down = grid.down;
    const double stepX = t.paperWidth - t.overlapX, stepY = t.paperHeight - t.overlapY;
    const CDevicePen oldPen = dev.SelectPen({PenStyle::Dot, 0, kGridGrey});
    auto line = [&](double x0, double y0, double x1, double y1) {
        if (log)
            ++log->gridLines;
        dev.MoveTo(frame.ToDeviceX(x0), frame.ToDeviceY(y0));
        dev.LineTo(frame.ToDeviceX(x1), frame.ToDeviceY(y1));
    };
    for (int i = 1; i < grid.across; ++i) {
        const double x = stepX * i + t.overlapX / 2;
        line(x, 0, x, stepY * grid.down + t.overlapY / 2);
    }
    for (int j = 1; j < grid.down; ++j) {
        const double y = stepY * j + t.overlapY / 2;
        line(0, y, stepX * grid.across + t.overlapX / 2, y);
    }
    if (grid.across <= 10 && grid.down <= 10) {
        const int height = std::max(Trunc(std::fabs(frame.ScaleY()) * 4), 12);
        const CDeviceFont oldFont = dev.SelectFont(Arial(-height));
        const CDeviceColor oldColor = dev.SetTextColor(kGridTextGrey);
        const BackgroundMode oldMode = dev.SetBkMode(BackgroundMode::Transparent);
        const CTextAlign oldAlign = dev.SetTextAlign({TextHAlign::Left, TextVAlign::Top, false});
        const int total = grid.across * grid.down;
        for (int k = 1; k <= total; ++k) {
            const PrintTile tile = GetPrintTile(k, tiles);
            double x = t.overlapX / 2 + stepX * tile.column, y = t.overlapY / 2 + stepY * tile.row;
            if (tile.column > 0)
                x += t.overlapX / 2;
            if (tile.row > 0)
                y += t.overlapY / 2;
            const int dx = frame.ToDeviceX(x - t.overlapX / 3), dy = frame.ToDeviceY(y - t.overlapY / 3);
            const std::string text = PageCaption(k, total, tile);
            if (log)
                log->texts.push_back({dx, dy, text});
            dev.TextOut(dx, dy, text);
        }
        dev.SetTextAlign(oldAlign);
        dev.SetBkMode(oldMode);
        dev.SetTextColor(oldColor);
        dev.SelectFont(oldFont);
    }
    dev.SelectPen(oldPen);
}

void CPanelSheets::DrawCross(int x, int y, int half)
{
    DrawTileCross(m_dev, x, y, half, m_log);
}

void CPanelSheets::DrawTileMarks(const CSheetRect& device, const PrintTile& tile, const CViewExtents& world)
{
    const PanelTiling& t = m_opt.tiling;
    const int pageCount = std::max(t.across, 1) * std::max(t.down, 1);
    const std::string caption = TileCaption(m_opt.kind, m_opt.page, pageCount, tile, m_opt.sheetIndex, m_opt.sheetCount);
    velmora::DrawTileMarks(m_dev, device, t, caption,
                           [&](CDeviceSize text) { return CaptionPlace(device, world, text); }, m_log);
}

void CPanelSheets::DrawTileGrid()
{
    if (!m_opt.printing)
        velmora::DrawTileGrid(m_dev, m_frame, m_opt.tiling, m_log);
}

void CPanelSheets::DrawSheetCaption()
{
    if (m_opt.printing)
        return;
    const PageSize page = m_frame.Page();
    const int height = std::max(Trunc(std::fabs(m_frame.ScaleY()) * 5), 14);
    const CDeviceFont oldFont = m_dev.SelectFont(Arial(-height));
    const CDeviceColor oldColor = m_dev.SetTextColor(kBlack);
    const BackgroundMode oldMode = m_dev.SetBkMode(BackgroundMode::Transparent);
    const CTextAlign oldAlign = m_dev.SetTextAlign({TextHAlign::Center, TextVAlign::Top, false});
    Text(m_frame.ToDeviceX(page.width / 2), m_frame.ToDeviceY(page.height - 2) - height,
         FormatString(kMsgSheetNumber, m_opt.sheetIndex + 1, m_opt.sheetCount));
    m_dev.SetTextAlign(oldAlign);
    m_dev.SetBkMode(oldMode);
    m_dev.SetTextColor(oldColor);
    m_dev.SelectFont(oldFont);
}

}  // namespace velmora

/*
 * Lays out, hit-tests and paints the colour cells of the palette window, and holds the small rules
 * for its edit box, the line-weight buttons and the context help. Cell positions are computed from
 * the frames the caller passes in, and no state is kept between calls. PaletteCellRect turns an
 * index into a rectangle and PaletteHitTest goes the other way, so a change to the cell arithmetic
 * has to be made in both. Painting asks PaletteCellRect for the place and the palette object for
 * the colour and the used flags.
 */
#include "drawing/database/palette_rules.h"

#include "platform/string_table.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace velmora {

namespace {

// Row of shade k (0..9) in the main grid: the even shades from the middle upwards, the odd
// ones downwards; and its inverse, the shade of each row.
constexpr int kRowOfShade[10] = { 4, 5, 3, 6, 2, 7, 1, 8, 0, 9 };
// Must stay the exact inverse of the table above, or a click picks another index than the one
// painted there: shade 3 lies in row 6, and row 6 gives back 3.
constexpr int kShadeOfRow[10] = { 8, 6, 4, 2, 0, 1, 3, 5, 7, 9 };

bool Inside(const CDeviceRect& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

CDeviceRect Cell(int left, int top, int cx, int cy)
{
    return { left, top, left + cx, top + cy };
}

CDeviceRect Inflate(CDeviceRect r, int d)
{
    return { r.left - d, r.top - d, r.right + d, r.bottom + d };
}

// A ring of `width` pixels just inside r.
void Ring(CDrawingDevice& dc, const CDeviceRect& r, int width, CDeviceColor c)
{
    // The top and bottom strips take the full width and the side strips only the height between
    // them, so no corner pixel is filled twice.
    dc.FillSolidRect({ r.left, r.top, r.right, r.top + width }, c);
    dc.FillSolidRect({ r.left, r.bottom - width, r.right, r.bottom }, c);
    dc.FillSolidRect({ r.left, r.top + width, r.left + width, r.bottom - width }, c);
    dc.FillSolidRect({ r.right - width, r.top + width, r.right, r.bottom - width }, c);
}

// Index 7 shows both of its faces: black on a light background, white on a dark one.
void SplitCell(CDrawingDevice& dc, const CDeviceRect& r)
{
    dc.FillSolidRect(r, { 255, 255, 255 });
    // With a null pen the triangle gets no outline; the pen selected before would otherwise be
    // drawn along its edges. Pen and brush are both put back below.
    const CDevicePen oldPen = dc.SelectPen({ PenStyle::Null, 0, {} });
    const CDeviceBrush oldBrush = dc.SelectBrush({ BrushStyle::Solid, { 0, 0, 0 } });
    const CDevicePoint upperRight[3] = { { r.left, r.top }, { r.right, r.top }, { r.right, r.bottom } };
    dc.Polygon(std::span<const CDevicePoint>(upperRight, 3));
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

void FillIndex(CDrawingDevice& dc, const CColorPaletteDlg& palette, const CDeviceRect& r, int index)
{
    // Negative indices, such as the by-layer and by-block choices shown in the initial and chosen
    // boxes, are painted with colour 0.
    if (index == 7)
        SplitCell(dc, r);
    else
        dc.FillSolidRect(r, CDeviceColor::FromColorRef(palette.GetColor(index < 0 ? 0 : index)));
}

// The used mark, one row a line, bit 12 the leftmost pixel: a tick.
constexpr std::uint16_t kMark[13] = {
    0x0000, 0x0001, 0x0003, 0x0007, 0x000E, 0x001C, 0x1038, 0x1870, 0x1CE0, 0x0FC0, 0x0780, 0x0300, 0x0000,
};

void PaintMark(CDrawingDevice& dc, const CDeviceRect& cell, CDeviceColor c)
{
    // Six pixels lie on either side of the middle one: in a cell from 20 to 40 the mark starts at
    // 24 and ends with pixel 36.
    const int x0 = (cell.left + cell.right) / 2 - 6;
    const int y0 = (cell.top + cell.bottom) / 2 - 6;
    for (int row = 0; row < 13; ++row) {
        const std::uint16_t bits = kMark[row];
        for (int col = 0; col < 13; ++col) {
            if (!(bits & (1u << (12 - col))))
                continue;
            // Runs of set pixels as one fill.
            int end = col;
            // Row 0x1038 has column 0 and columns 7 to 9 set, so it takes two fills instead of
            // four.
            while (end + 1 < 13 && (bits & (1u << (12 - (end + 1)))))
                ++end;
            dc.FillSolidRect({ x0 + col, y0 + row, x0 + end + 1, y0 + row + 1 }, c);
            col = end;
        }
    }
}

}  // namespace

std::string ThirdChoiceWord()
{
    return LoadString(kStrThirdChoice);
}

CDeviceRect PaletteCellRect(const CPaletteFrames& f, int index)
{
    if (index == -1)
        return f.background;
    // One ninth of the standard frame's width is the side of the square cells in both the standard
    // and the grey row; the grey frame supplies just its left and top.
    const int c = (f.standard.right - f.standard.left) / 9;
    if (index >= 1 && index <= 9)
        return Cell(f.standard.left + (index - 1) * c, f.standard.top, c, c);
    if (index >= 250 && index <= 255)
        return Cell(f.grey.left + c * (index - 250), f.grey.top, c, c);
    if (index >= 10 && index <= 249) {
        const int w = (f.grid.right - f.grid.left) / 24;
        const int h = (f.grid.bottom - f.grid.top - kPaletteGap) / 10;
        // Each column holds ten consecutive indices. Index 57 gives column 4 and shade 7, which
        // lies in row 8 and so below the gap.
        const int column = (index - 10) / 10;
        const int row = kRowOfShade[(index - 10) % 10];
        return Cell(f.grid.left + w * column, f.grid.top + h * row + (row >= 5 ? kPaletteGap : 0), w, h);
    }
    return {};
}

int PaletteHitTest(const CPaletteFrames& f, int x, int y)
{
    if (Inside(f.background, x, y))
        return -1;
    const int c = (f.standard.right - f.standard.left) / 9;
    if (Inside(f.grid, x, y)) {
        const int w = (f.grid.right - f.grid.left) / 24;
        const int h = (f.grid.bottom - f.grid.top - kPaletteGap) / 10;
        // Frames too small for a pixel per cell would divide by zero below. The division by 24 can
        // also leave a strip at the right that belongs to no column.
        if (w <= 0 || h <= 0 || x >= f.grid.left + 24 * w)
            return -1;
        const int gapTop = f.grid.top + 5 * h;  // first pixel below row 4
        if (y >= gapTop && y < gapTop + kPaletteGap)
            return -1;
        int g = y - f.grid.top;
        // Rows 5 to 9 were placed lower by the gap, so it is taken off before dividing by the row
        // height.
        if (y >= gapTop + kPaletteGap)
            g -= kPaletteGap;
        // The height left over by the division by 10 would read as row 10, past the end of the
        // table.
        if (g / h > 9)
            return -1;
        // Undoes PaletteCellRect: row 8 gives shade 7, and with column 4 the result is 7 + 40 + 10
        // = 57.
        return kShadeOfRow[g / h] + 10 * ((x - f.grid.left) / w) + 10;
    }
    // Tested after the grid, which does not depend on this cell size.
    if (c <= 0)
        return -1;
    if (Inside(f.standard, x, y) && x < f.standard.left + 9 * c && y < f.standard.top + c)
        return (x - f.standard.left) / c + 1;
    if (Inside(f.grey, x, y) && x < f.grey.left + 6 * c && y < f.grey.top + c)
        return (x - f.grey.left) / c + 250;
    return -1;
}

int ReadPaletteChoice(std::string_view text)
{
    const std::string s(text);
    // The words must match in full, including case and spaces; other text falls through to the
    // number below.
    if (s == ByBlockWord())
        return -2;
    if (s == ByLayerWord() || s == ThirdChoiceWord())
        return -1;
    // The leading number, as the edit box's integer reading takes it; none reads 0.
    const long n = std::strtol(s.c_str(), nullptr, 10);
    // strtol stops at the first character that is no digit and saturates on overflow, so "12abc"
    // reads 12, "300" reads 255 and a typed "-1" reads 0, not by-layer.
    return static_cast<int>(std::clamp<long>(n, 0, 255));
}

std::string PaletteChoiceText(int index)
{
    if (index == -2)
        return ByBlockWord();
    // Both by-layer and the third word were read as -1, so the third word comes back as the
    // by-layer one.
    if (index == -1)
        return ByLayerWord();
    return std::to_string(index);
}

CDeviceColor UsedMarkColor(COLORREF cell)
{
    const CDeviceColor c = CDeviceColor::FromColorRef(cell);
    // The weights add up to 1000, which keeps the comparison in integers: pure green gives 149685,
    // above 128000, and gets a black mark; pure red gives 76245 and gets a white one.
    const int luma = 299 * c.r + 587 * c.g + 114 * c.b;
    return luma > 128 * 1000 ? CDeviceColor { 0, 0, 0 } : CDeviceColor { 255, 255, 255 };
}

void PaintPaletteCell(CDrawingDevice& dc, const CColorPaletteDlg& palette, const CPaletteFrames& f, int index)
{
    const CDeviceRect r = PaletteCellRect(f, index);
    FillIndex(dc, palette, r, index);
    // Index 7 is half black and half white, so its mark is grey to show on both halves. Without a
    // used table no marks are drawn.
    if (index >= 1 && index <= 255 && palette.m_pUsed && palette.m_pUsed[index] == 1)
        PaintMark(dc, r, index == 7 ? CDeviceColor { 128, 128, 128 } : UsedMarkColor(palette.GetColor(index)));
}

void PaintPalette(CDrawingDevice& dc, const CPalettePaint& p)
{
    const CColorPaletteDlg& palette = *p.palette;
    // The old frame is erased before the cells are filled, because it reaches two pixels into the
    // neighbouring cells and the fills below repair them.
    if (p.oldHover >= 0)
        Ring(dc, Inflate(PaletteCellRect(p.frames, p.oldHover), 2), 2, p.dialogBackground);
    for (int i = 1; i <= 255; ++i)
        FillIndex(dc, palette, PaletteCellRect(p.frames, i), i);
    // Drawn after all the fills, which would otherwise cover the parts lying over neighbouring
    // cells.
    if (p.hover > 0)
        Ring(dc, Inflate(PaletteCellRect(p.frames, p.hover), 2), 2, { 255, 255, 255 });
    for (int i = 1; i <= 255; ++i)
        if (palette.m_pUsed && palette.m_pUsed[i] == 1)
            PaintMark(dc, PaletteCellRect(p.frames, i),
                      i == 7 ? CDeviceColor { 128, 128, 128 } : UsedMarkColor(palette.GetColor(i)));
    FillIndex(dc, palette, p.frames.initial, p.initialIndex);
    FillIndex(dc, palette, p.frames.chosen, p.chosenIndex);
    Ring(dc, p.frames.background, 1, { 0, 0, 0 });
    dc.FillSolidRect(Inflate(p.frames.background, -1), CDeviceColor::FromColorRef(palette.m_crBackground));
}

CWeightButtons WeightButtonsFor(const std::vector<std::int32_t>& weights, int defaultWeight, int row)
{
    CWeightButtons b;
    if (row < 1 || row >= static_cast<int>(weights.size()))
        return b;
    const std::int32_t w = weights[static_cast<std::size_t>(row)];
    // With a default of 25, a weight of 50 enables all three buttons, 0 enables set-default alone,
    // and 25 or a negative weight enables none.
    b.edit = b.remove = w > 0 && w != defaultWeight;
    b.setDefault = w >= 0 && w != defaultWeight;
    return b;
}

std::uint32_t ContextHelpTopic(int templateId, int controlId)
{
    if (controlId <= 0)
        return 0;
    if (controlId == 1 || controlId == 2 || controlId == 9)
        return static_cast<std::uint32_t>(controlId);
    // The template takes the upper 16 bits, so control 1831 of template 326 gives 21366567.
    // Control numbers must stay below 65536 to keep topics of different templates apart.
    return static_cast<std::uint32_t>(templateId) * 65536u + static_cast<std::uint32_t>(controlId);
}

std::string ContextHelpText(std::string_view popups, std::uint32_t topic)
{
    std::string text;
    bool inTopic = false;
    std::size_t pos = 0;
    // The last line may lack a line break: end then becomes the size, pos moves one past it and
    // the loop ends.
    while (pos <= popups.size()) {
        std::size_t end = popups.find('\n', pos);
        if (end == std::string_view::npos)
            end = popups.size();
        std::string_view line = popups.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        pos = end + 1;
        if (line.substr(0, 7) == ".topic ") {
            if (inTopic)
                break;
            const std::string number(line.substr(7));
            char* stop = nullptr;
            const unsigned long n = std::strtoul(number.c_str(), &stop, 10);
            // Requiring at least one digit keeps a heading without a number, which strtoul reads
            // as 0, from matching topic 0.
            inTopic = stop != number.c_str() && n == topic;
            continue;
        }
        if (inTopic) {
            // Blank lines before the first text leave the string empty and so vanish; later ones
            // are kept as line breaks.
            if (!text.empty())
                text += '\n';
            text += line;
        }
    }
    // The cast matters, as isspace is undefined for negative char values, which bytes above 127
    // can be.
    while (!text.empty() && (text.back() == '\n' || std::isspace(static_cast<unsigned char>(text.back()))))
        text.pop_back();
    return text;
}

}  // namespace velmora

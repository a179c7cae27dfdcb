/*
 * Draws DXF drawings and raster pictures on screen and, tile by tile, on paper, and removes specks
 * from two-colour pictures. Printing rests on one number, the print factor: source units per
 * millimetre of paper. The extents functions divide the source's size by it, and the tile
 * functions multiply the paper's size by it to get a page's source window and device rectangle.
 * The draw functions map that window onto the device, then lay the tile marks (print) or the tile
 * grid (screen) on top. Source windows have y upwards, while device rectangles and picture rows
 * here count downwards, so the sign changes between the two.
 */
#include "render/picture_pages.h"

#include "document/print_tiles.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace velmora {

namespace {

// Smallest scale or unit accepted; these values end up as divisors, so zero must not get through.
constexpr double kMinimumFactor = 0.001;

// Rounds to the nearest integer. The clamp keeps the result inside a 32-bit int, and non-finite
// input becomes 0 first because clamp would let a NaN through to the conversion.
int Round(double v)
{
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(std::lround(std::clamp(v, -2.0e9, 2.0e9)));
}

// Zero, negative, tiny and non-finite settings all give the fallback: Positive(0, 1.0) is 1.0, so
// an unset scale prints one to one.
double Positive(double v, double fallback)
{
    return std::isfinite(v) && v >= kMinimumFactor ? v : fallback;
}

// Counts below 1 are taken as 1, as in GetPrintTile, so the result is at least one page.
int PageCount(const PanelTiling& t)
{
    return std::max(t.across, 1) * std::max(t.down, 1);
}

// The factor that fits a w x h extents whole onto one paper; 1 for an empty one.
double FitFactor(double w, double h, const PanelTiling& t)
{
    // The tighter direction decides: 420 x 297 on paper of 210 x 297 gives max(2, 1) = 2, that is
    // two source units to each paper millimetre. A paper side of 0 is left out rather than divided
    // by.
    const double f = std::max(t.paperWidth > 0 ? std::fabs(w) / t.paperWidth : 0.0,
                              t.paperHeight > 0 ? std::fabs(h) / t.paperHeight : 0.0);
    return std::isfinite(f) && f > 0 ? f : 1.0;
}

CSheetRect PaperDevice(const PanelTiling& t)
{
    // The paper in printer units with y downwards from its top-left corner; DrawPrintMarks negates
    // the bottom for its own upward y.
    return CSheetRect{0, 0, Round(t.paperWidth * kPrinterUnitsPerMm), Round(t.paperHeight * kPrinterUnitsPerMm)};
}

// The tile marks of a print of several pages, under a mapping that turns device y upwards.
void DrawPrintMarks(CDrawingDevice& dev, int kind, const PanelTiling& t, int page, PanelDrawLog* log)
{
    // A print on a single sheet needs no marks for joining.
    if (PageCount(t) < 2)
        return;
    // The flipped mapping must not outlast the marks; RestoreDC below takes it back.
    const int saved = dev.SaveDC();
    dev.SetMapMode(MapMode::Anisotropic);
    dev.SetWindowExt(1, 1);
    // The negative extent turns y upwards, as the shared DrawTileMarks expects. On 297 mm paper
    // the bottom is -2970 and the caption's top -2925, which lands 2925 units below the paper's
    // top.
    dev.SetViewportExt(1, -1);
    const CSheetRect paper = PaperDevice(t);
    const CSheetRect device{0, 0, paper.right, -paper.bottom};
    const PrintTile tile = GetPrintTile(page, t);
    // Sheet index 0 of 1 because a picture has no sheets; the empty placer gives the caption its
    // usual centred place.
    DrawTileMarks(dev, device, t, TileCaption(kind, page, PageCount(t), tile, 0, 1), {}, log);
    dev.RestoreDC(saved);
}

// Draws the shared tile grid shifted to where the device shows the scroll area. The caller decides
// through `grid`, which may come from the document's settings as well as from the tiling.
void DrawScreenGrid(CDrawingDevice& dev, const CDrawingFrame& frame, const PictureDrawOptions& o, bool grid,
                    PanelDrawLog* log)
{
    if (!grid)
        return;
    // A copy with showTiles forced on, since DrawTileGrid returns at once when it is off.
    PanelTiling t = o.tiling;
    t.showTiles = true;
    const CDevicePoint old = dev.SetViewportOrg(o.originX, o.originY);
    DrawTileGrid(dev, frame, t, log);
    dev.SetViewportOrg(old.x, old.y);
}

}  // namespace

// ---- print geometry ------------------------------------------------------------------------

double DxfPrintFactor(const CDxfDocument& doc, const PanelTiling& t)
{
    const double unit = Positive(doc.Settings.unit, 1.0);
    // With fullSize set, the whole drawing is fitted to one paper and the scale and unit are
    // ignored.
    if (doc.Settings.fullSize)
        return FitFactor(doc.Extents.Width(), doc.Extents.Height(), t);
    // A larger unit makes the print larger, a larger scale makes it smaller: unit 10 at scale 1
    // gives 0.1, so 50 drawing units print 500 mm long.
    return Positive(doc.Settings.printScale, 1.0) / unit;
}

double RasterPrintFactor(const CRasterDocument& doc, const PanelTiling& t)
{
    if (doc.Settings.fullSize)
        return FitFactor(doc.Window.Width(), doc.Window.Height(), t);
    return Positive(doc.Settings.printScale, 1.0);
}

// Printed size in millimetres: extents 840 wide at factor 2 take 420 mm of paper.
PageSize DxfPrintExtents(const CDxfDocument& doc, const PanelTiling& t)
{
    const double k = DxfPrintFactor(doc, t);
    return {std::fabs(doc.Extents.Width()) / k, std::fabs(doc.Extents.Height()) / k};
}

PageSize RasterPrintExtents(const CRasterDocument& doc, const PanelTiling& t)
{
    const double k = RasterPrintFactor(doc, t);
    return {std::fabs(doc.Window.Width()) / k, std::fabs(doc.Window.Height()) / k};
}

PictureTile DxfPrintTile(const CDxfDocument& doc, const PanelTiling& t, int page)
{
    const double k = DxfPrintFactor(doc, t);
    const CViewExtents& e = doc.Extents;
    PictureTile r;
    r.device = PaperDevice(t);
    const PrintTile tile = GetPrintTile(page, t);
    CViewExtents& w = r.window;
    // Tiles advance by the paper less the overlap, so neighbours repeat a strip. With paper 210,
    // overlap 10 and factor 2, column 1 starts 400 units in and spans 420, sharing 20 units (10
    // mm) with column 0.
    w.left = e.left + (t.paperWidth - t.overlapX) * tile.column * k;
    w.right = w.left + t.paperWidth * k;
    w.top = e.top - (t.paperHeight - t.overlapY) * tile.row * k;
    w.bottom = w.top - t.paperHeight * k;
    // Centring applies to a single page only; shifting the window of one tile among several would
    // break the joins.
    if (PageCount(t) == 1 && (doc.Settings.centre || doc.Settings.fullSize)) {
        w.bottom = e.bottom - (t.paperHeight * k - e.Height()) / 2;
        // Half the spare paper goes on each side: extents 0 to 100 at factor 1 on 210 mm paper
        // give a window from -55 to 155.
        w.left = e.left - (t.paperWidth * k - e.Width()) / 2;
        w.top = w.bottom + t.paperHeight * k;
        w.right = w.left + t.paperWidth * k;
    }
    return r;
}

// Unlike the DXF tile, whose device rectangle is the full paper, this one cuts the window at the
// picture's edge and shrinks the device rectangle to match.
PictureTile RasterPrintTile(const CRasterDocument& doc, const PanelTiling& t, int page)
{
    const double k = RasterPrintFactor(doc, t);
    const CViewExtents& v = doc.Window;
    const PrintTile tile = GetPrintTile(page, t);
    PictureTile r;
    CViewExtents& g = r.window;
    g.left = v.left + (t.paperWidth - t.overlapX) * tile.column * k;
    g.top = v.top - (t.paperHeight - t.overlapY) * tile.row * k;
    const bool single = PageCount(t) == 1;
    if (single) {
        g.right = v.right;
        g.bottom = v.bottom;
    } else {
        // The last column and row may hold less than a full paper. A window 300 mm wide at factor
        // 1, with paper 210 and overlap 10, leaves column 1 with 200 to 300, which is 1000 printer
        // units of the paper's 2100.
        g.right = std::min(g.left + k * t.paperWidth, v.right);
        g.bottom = std::max(g.top - k * t.paperHeight, v.bottom);
    }
    // The max with 0 turns a tile lying wholly past the picture into an empty rectangle, which
    // DrawRaster then skips.
    const double w = std::max(g.right - g.left, 0.0) / k * kPrinterUnitsPerMm;
    const double h = std::max(g.top - g.bottom, 0.0) / k * kPrinterUnitsPerMm;
    // Without centring the picture starts at the paper's top-left corner.
    double x = 0, y = 0;
    if (single && (doc.Settings.centre || doc.Settings.fullSize)) {
        x = (t.paperWidth * kPrinterUnitsPerMm - w) / 2;
        y = (t.paperHeight * kPrinterUnitsPerMm - h) / 2;
    }
    r.device = CSheetRect{Round(x), Round(y), Round(x + w), Round(y + h)};
    return r;
}

// ---- DXF -----------------------------------------------------------------------------------

void DrawDxfDrawing(CDrawingDevice& dev, CDrawingFrame& frame, CDxfDocument* doc, const PictureDrawOptions& o,
                    const DxfCancel& cancel, PanelDrawLog* log)
{
    if (!doc) {
        if (!o.printing) {
            const int saved = dev.SaveDC();
            dev.SelectPen({PenStyle::Null, 0, {0, 0, 0}});
            CDeviceBrush black;
            black.color = {0, 0, 0};
            dev.SelectBrush(black);
            // The + 1 makes up for the pixel a GDI rectangle loses at its right and bottom when
            // drawn with a null pen.
            dev.Rectangle(o.originX, o.originY, o.originX + o.scrollWidth + 1, o.originY + o.scrollHeight + 1);
            dev.RestoreDC(saved);
        }
        return;
    }
    if (!doc->Loaded)
        return;
    CDxfDrawing& d = doc->Drawing;
    const DxfDisplaySettings& s = doc->Settings;
    DxfRect extents;
    extents.left = doc->Extents.left;
    extents.right = doc->Extents.right;
    extents.top = doc->Extents.top;
    extents.bottom = doc->Extents.bottom;
    DxfViewState v;
    if (!o.printing) {
        // The viewport comes before ZoomTo, which fits the extents into it, and GetView comes last
        // so that v starts from the fitted view.
        d.SetViewport(0, 0, o.scrollWidth, o.scrollHeight);
        d.ZoomTo(&extents);
        d.GetView(v);
        v.printMode = 0;
        v.darkBackground = s.background != 0;
        // The scroll area's corner where the device shows it.
        v.deviceLeft += o.originX;
        v.deviceRight += o.originX;
        v.deviceTop += o.originY;
        v.deviceBottom += o.originY;
    } else {
        const PictureTile tile = DxfPrintTile(*doc, o.tiling, o.page);
        const CViewExtents& w = tile.window;
        d.SetViewport(tile.device.left, tile.device.top, tile.device.right - tile.device.left,
                      tile.device.bottom - tile.device.top);
        // No ZoomTo here: the view is read only for its scale, and the zoom and view edges are
        // then set from the tile's window.
        d.GetView(v);
        const double W = tile.device.right - tile.device.left, H = tile.device.bottom - tile.device.top;
        const double zx = std::fabs(W / ((w.right - w.left) * v.scale));
        const double zy = std::fabs(H / ((w.bottom - w.top) * v.scale));
        // Makes zoom times scale equal device units per drawing unit. The smaller of the two
        // directions keeps the whole window on the paper without distortion.
        const double zoom = std::min(zx, zy);
        v.zoom = std::isfinite(zoom) && zoom > 0 ? zoom : 1.0;
        v.viewLeft = w.left;
        v.viewBottom = w.bottom;
        v.viewRight = w.right;
        v.viewTop = w.top;
        v.printMode = o.preview ? 1 : 2;
        v.darkBackground = 0;
    }
    // Clipped to the part of the drawing in the window.
    v.clipLeft = std::max(std::min(v.viewLeft, v.viewRight), extents.left);
    // The inner min and max accept view edges in either order; the extents must already have left
    // below right and bottom below top.
    v.clipRight = std::min(std::max(v.viewLeft, v.viewRight), extents.right);
    v.clipBottom = std::max(std::min(v.viewBottom, v.viewTop), extents.bottom);
    v.clipTop = std::min(std::max(v.viewBottom, v.viewTop), extents.top);
    v.lineweightDivisor = Positive(s.unit, 1.0);
    v.applyLineweights = s.applyLineweights;
    v.blackAndWhite = s.blackAndWhite;
    d.SetView(v);
    // The paper gets the drawing's background without the frame the screen shows round it.
    const CDevicePen oldPen = o.printing ? dev.SelectPen({PenStyle::Null, 0, {0, 0, 0}}) : dev.GetPen();
    d.Draw(dev, cancel);
    dev.SelectPen(oldPen);
    // Marks and grid come after the drawing, whose background would otherwise cover them.
    if (o.printing)
        DrawPrintMarks(dev, 20, o.tiling, o.page, log);
    else
        DrawScreenGrid(dev, frame, o, s.grid != 0 || o.tiling.showTiles, log);
}

// ---- raster --------------------------------------------------------------------------------

CDeviceImage ScaledRasterPixels(const CRasterImage& image, double left, double top, double right, double bottom,
                                int width, int height)
{
    CDeviceImage out;
    const int W = image.GetWidth(), H = image.GetHeight();
    // Written as negated comparisons so that a NaN edge also returns the empty image.
    if (width < 1 || height < 1 || W < 1 || H < 1 || !(right > left) || !(bottom > top))
        return out;
    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFFFFFFFFu);
    // The source span of every column and row: the pixels the target pixel covers, at least one.
    auto spans = [](double from, double to, int n, int limit, std::vector<int>& first, std::vector<int>& end) {
        first.resize(static_cast<std::size_t>(n));
        end.resize(static_cast<std::size_t>(n));
        // Source pixels per target pixel. Shrinking 10 pixels to 4 gives step 2.5 and spans 0-3,
        // 2-5, 5-8, 7-10, so a pixel on a border counts in both neighbours. Enlarging 2 to 4 gives
        // 0-1, 0-1, 1-2, 1-2, which repeats pixels.
        const double step = (to - from) / n;
        for (int i = 0; i < n; ++i) {
            const double a = from + step * i, b = a + step;
            // The small tolerance stops rounding noise at a whole-number border from pulling in
            // one more pixel.
            int f = static_cast<int>(std::floor(a + 1e-9));
            int e = static_cast<int>(std::ceil(b - 1e-9));
            f = std::clamp(f, 0, limit - 1);
            // The end depends on the clamped start: f is at most limit - 1, so f + 1 never exceeds
            // limit and each span holds at least one pixel to divide by.
            e = std::clamp(std::max(e, f + 1), f + 1, limit);
            first[static_cast<std::size_t>(i)] = f;
            end[static_cast<std::size_t>(i)] = e;
        }
    };
    std::vector<int> x0, x1, y0, y1;
    spans(left, right, width, W, x0, x1);
    spans(top, bottom, height, H, y0, y1);
    // Sized for every value of the masked index below; entries past the palette's end stay 0,
    // which reads as black.
    std::vector<std::uint32_t> lut(256, 0);
    const std::vector<std::uint32_t>& palette = image.GetPalette();
    const bool paletted = !palette.empty();
    for (std::size_t i = 0; i < palette.size() && i < lut.size(); ++i)
        lut[i] = palette[i];
    auto rows = [&](int from, int to) {
        for (int j = from; j < to; ++j) {
            std::uint32_t* outRow = out.pixels.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(width);
            const int ya = y0[static_cast<std::size_t>(j)], yb = y1[static_cast<std::size_t>(j)];
            for (int i = 0; i < width; ++i) {
                const int xa = x0[static_cast<std::size_t>(i)], xb = x1[static_cast<std::size_t>(i)];
                std::uint32_t r = 0, g = 0, b = 0;
                for (int y = ya; y < yb; ++y) {
                    const std::uint32_t* row = image.RowTop(y);
                    for (int x = xa; x < xb; ++x) {
                        const std::uint32_t raw = row[x];
                        const std::uint32_t c = paletted ? lut[raw & 0xFFu] : raw;
                        r += (c >> 16) & 0xFFu;
                        g += (c >> 8) & 0xFFu;
                        b += c & 0xFFu;
                    }
                }
                const std::uint32_t n = static_cast<std::uint32_t>((yb - ya) * (xb - xa)), half = n / 2;
                // Adding half the count rounds to nearest: 255 and 0 average to (255 + 1) / 2 =
                // 128. The alpha byte is always set to opaque.
                outRow[i] = 0xFF000000u | (((r + half) / n) << 16) | (((g + half) / n) << 8) | ((b + half) / n);
            }
        }
    };
    // A large picture's pixels are read once each; rows of the target share the work.
    const std::uint64_t reads = static_cast<std::uint64_t>(y1.back() - y0.front()) * static_cast<std::uint64_t>(x1.back() - x0.front());
    // hardware_concurrency may return 0, hence the lower bound of 1; small jobs stay on the
    // calling thread.
    const unsigned threads = reads > 4'000'000 ? std::clamp(std::thread::hardware_concurrency(), 1u, 8u) : 1u;
    if (threads == 1) {
        rows(0, height);
        return out;
    }
    std::vector<std::thread> pool;
    // Each band ends where the next begins: 10 rows on 4 threads split at 0, 2, 5, 7, 10. Bands
    // write separate rows and only read the shared data, so no lock is needed.
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back(rows, static_cast<int>(height * static_cast<long>(t) / threads),
                          static_cast<int>(height * static_cast<long>(t + 1) / threads));
    // The workers hold references to this function's locals, so all must finish before it returns.
    for (std::thread& t : pool)
        t.join();
    return out;
}

void DrawRaster(CDrawingDevice& dev, CDrawingFrame& frame, const CRasterDocument* doc, const PictureDrawOptions& o,
                PanelDrawLog* log)
{
    // The negated test also rejects a NaN scale, which would spoil every division below.
    if (!doc || !doc->Image.IsValid() || !(doc->Scale > 0))
        return;
    const CRasterImage& image = doc->Image;
    const double s = doc->Scale, heightMm = image.GetHeight() * s;
    // The part `g` of the picture (millimetres, y upwards) in pixel columns and rows from the top.
    auto pixelsOf = [&](const CViewExtents& g, double& l, double& t, double& r, double& b) {
        l = g.left / s;
        r = g.right / s;
        // Turns y over: a picture 100 pixels high at 0.5 mm each is 50 mm, so y = 50 is row 0 and
        // y = 0 is row 100.
        t = (heightMm - g.top) / s;
        b = (heightMm - g.bottom) / s;
    };
    if (o.printing) {
        const PictureTile tile = RasterPrintTile(*doc, o.tiling, o.page);
        double l = 0, t = 0, r = 0, b = 0;
        pixelsOf(tile.window, l, t, r, b);
        // Whole pixels of the picture, at most twice the device's resolution.
        const int jl = Round(l), jt = Round(t), jr = Round(r), jb = Round(b);
        const CSheetRect& d = tile.device;
        const int dw = d.right - d.left, dh = d.bottom - d.top;
        if (jr <= jl || jb <= jt || dw < 1 || dh < 1)
            return;
        // Caps the pixels sent to the printer; a picture with fewer is sent as it is and not
        // enlarged here.
        const int pw = std::min(jr - jl, 2 * dw), ph = std::min(jb - jt, 2 * dh);
        const CDeviceImage pixels = ScaledRasterPixels(image, jl, jt, jr, jb, pw, ph);
        // The device rectangle of whole pixels: the tile's, corrected by the rounding of J.
        const double unitsPerPixel = s / RasterPrintFactor(*doc, o.tiling) * kPrinterUnitsPerMm;
        // Rounding to whole pixels moves the edge, so the rectangle moves with it. With l = 10.4,
        // jl is 10, and at 5 units per pixel the image starts 2 units further left, keeping every
        // pixel in its true place.
        const double x0 = d.left + (jl - l) * unitsPerPixel, y0 = d.top + (jt - t) * unitsPerPixel;
        dev.DrawImage(pixels, CDeviceRect{Round(x0), Round(y0), Round(x0 + (jr - jl) * unitsPerPixel),
                                          Round(y0 + (jb - jt) * unitsPerPixel)});
        DrawPrintMarks(dev, 21, o.tiling, o.page, log);
        return;
    }
    // The visible rectangle onto the drawing area at the frame's scale.
    const PageSize page = frame.Page();
    double tl = frame.OffsetX(), tt = frame.OffsetY();
    double tw = page.width * frame.ScaleX(), th = page.height * std::fabs(frame.ScaleY());
    const double vl = doc->Window.left / s, vr = doc->Window.right / s;
    const double vt = (heightMm - doc->Window.top) / s, vb = (heightMm - doc->Window.bottom) / s;
    // An area within three pixels of the picture's own size snaps to it, so a picture shown whole
    // maps pixel for pixel instead of being blurred by a step such as 800 / 799.
    if (std::fabs(tw - image.GetWidth()) < 3 && std::fabs(th - image.GetHeight()) < 3) {
        tw = image.GetWidth();
        th = image.GetHeight();
    }
    const int il = Round(tl), it = Round(tt), ir = Round(tl + tw), ib = Round(tt + th);
    // Only the part that shows: a zoomed picture may be far larger than the window.
    int cl = il, ct = it, cr = ir, cb = ib;
    // A visible size of 0 means no limit. The visible rectangle is in the same coordinates as the
    // area, before the origin is added.
    if (o.visibleWidth > 0 && o.visibleHeight > 0) {
        cl = std::max(cl, o.visibleLeft);
        ct = std::max(ct, o.visibleTop);
        cr = std::min(cr, o.visibleLeft + o.visibleWidth);
        cb = std::min(cb, o.visibleTop + o.visibleHeight);
    }
    // Also keeps the two divisions below from dividing by zero.
    if (cr <= cl || cb <= ct || ir <= il || ib <= it)
        return;
    // Source pixels per screen pixel, taken from the whole area and not the visible part, so
    // scrolling does not change the scale. With 1000 pixels on 500, fx is 2 and a part starting
    // 100 in reads from pixel 200.
    const double fx = (vr - vl) / (ir - il), fy = (vb - vt) / (ib - it);
    const CDeviceImage pixels = ScaledRasterPixels(image, vl + (cl - il) * fx, vt + (ct - it) * fy, vl + (cr - il) * fx,
                                                   vt + (cb - it) * fy, cr - cl, cb - ct);
    if (log) {
        log->device = CSheetRect{il, it, ir, ib};
    }
    dev.DrawImage(pixels, CDeviceRect{cl + o.originX, ct + o.originY, cr + o.originX, cb + o.originY});
    DrawScreenGrid(dev, frame, o, doc->Settings.grid != 0 || o.tiling.showTiles, log);
}

// ---- cleaning ------------------------------------------------------------------------------

long CleanRaster(CRasterImage& image, int level, const std::function<void()>& progress)
{
    // Two colours are required because the lookup below uses only palette entries 0 and 1. Other
    // input returns 0 without calling progress.
    if (!image.IsValid() || image.GetNumColors() != 2 || level < 1 || level > 4)
        return 0;
    const int W = image.GetWidth(), H = image.GetHeight();
    // With blue values of 0 and 255, level 1 gives 2040, so all eight neighbours must be white;
    // level 4 gives 1275, so five are enough.
    const int threshold = 2295 - 255 * level;
    const std::vector<std::uint32_t>& palette = image.GetPalette();
    const std::uint32_t blue[2] = {palette[0] & 0xFFu, palette[1] & 0xFFu};
    auto blueAt = [&](int x, int yFromTop) { return static_cast<int>(blue[image.RawTop(x, yFromTop) & 1u]); };
    const int step = H / 5;
    long cleaned = 0;
    // Rows from the bottom of the picture, as its pixels are counted; in place, so a pixel just
    // whitened counts as white for the next.
    for (int y = 1; y < H - 1; ++y) {
        // The same row counted from the top, for RawTop; SetPixelColor below takes y from the
        // bottom. Both loops leave out the border, so all eight neighbours exist.
        const int r = H - 1 - y;
        for (int x = 1; x < W - 1; ++x) {
            if (blueAt(x, r) != 0)
                continue;
            const int sum = blueAt(x - 1, r - 1) + blueAt(x, r - 1) + blueAt(x + 1, r - 1) + blueAt(x - 1, r)
                + blueAt(x + 1, r) + blueAt(x - 1, r + 1) + blueAt(x, r + 1) + blueAt(x + 1, r + 1);
            if (sum >= threshold) {
                image.SetPixelColor(x, y, 0xFFFFFF);
                ++cleaned;
            }
        }
        // Below 5 rows step is 0, and the test keeps it out of the modulus. With 100 rows this
        // reports at 20, 40, 60 and 80, and the call after the loop makes the fifth.
        if (progress && step > 0 && y % step == 0)
            progress();
    }
    if (progress)
        progress();
    return cleaned;
}

}  // namespace velmora

/*
 * Turns mouse positions, clicks and command numbers into zones, page sizes and status texts,
 * without drawing anything itself. CViewMouse carries the state of a gesture: PictureLeftClick
 * moves its mode from one click to the next, while BandForMove and PictureReadout read that mode
 * to choose the rubber band and the text. The remaining functions are plain calculations that keep
 * no state. Those that return an optional answer unusable input with an empty result, so callers
 * have to test it before use.
 */
#include "app/core/view_mouse.h"

#include "document/picture_documents.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace velmora {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kInchesPerMm = 0.03937007874015748;

bool Finite(double v)
{
    return std::isfinite(v);
}

// The rectangle between two corners, left and bottom the smaller values; none when flat.
std::optional<CViewExtents> Between(WorldPoint a, WorldPoint b, double unit)
{
    // World coordinates are divided by the unit: with a unit of 2, corners at x = 10 and x = 30
    // give a zone from 5 to 15.
    const double l = std::min(a.x, b.x) / unit, r = std::max(a.x, b.x) / unit;
    const double bo = std::min(a.y, b.y) / unit, t = std::max(a.y, b.y) / unit;
    // The comparisons are negated so that NaN is rejected too; r <= l would let it through.
    if (!(r > l) || !(t > bo) || !Finite(l) || !Finite(r) || !Finite(t) || !Finite(bo))
        return std::nullopt;
    return CViewExtents(l, t, r, bo);
}

std::optional<CViewExtents> OnImage(const CViewExtents& zone, const CViewExtents* image)
{
    if (!image)
        return zone;
    CViewExtents clipped;
    // A zone that merely touches the edge of the image has no width or height left and counts as
    // none.
    if (!clipped.SetIntersection(zone, *image) || !(clipped.Width() > 0) || !(clipped.Height() > 0))
        return std::nullopt;
    return clipped;
}

std::string Distance(const CViewMouse& m, WorldPoint p, const std::function<double(double)>& conv,
                     const std::string& unit, bool withUnit)
{
    const double dx = p.x - m.ReferencePoint.x, dy = p.y - m.ReferencePoint.y;
    const double d = std::sqrt(dx * dx + dy * dy);
    // Taken from the unconverted differences, in the range -180 to 180: dx = 3 and dy = 4 give d =
    // 5 and alpha = 53.13.
    const double alpha = std::atan2(dy, dx) * kDegreesPerRadian;
    // conv is not called on this path, so ComparisonReadout can pass an empty function.
    if (!withUnit)
        return StrFormat("; dx = %.4f, dy = %.4f, d = %.4f, alpha = %.2f\xC2\xB0", dx, dy, d, alpha);
    const char* u = unit.c_str();
    // conv is applied to differences, so it must be a pure factor; an offset would falsify the
    // distances. The two escaped bytes are the degree sign in UTF-8.
    return StrFormat("; dx = %.4f %s, dy = %.4f %s, d = %.4f %s, alpha = %.2f\xC2\xB0", conv(dx), u, conv(dy), u,
                     conv(d), u, alpha);
}

}  // namespace

PictureClick PictureLeftClick(CViewMouse& m, bool raster, WorldPoint point, PixelPoint pixel, double unit,
                              const CViewExtents* image)
{
    PictureClick out;
    // Zone corners are divided by the unit later, so zero, negative or non-finite values are
    // replaced by 1.
    if (!(unit > 0) || !Finite(unit))
        unit = 1.0;
    // Clicks that belong to a zone or a calibration move the reference point as well, so later
    // distances count from the last click.
    m.ReferencePoint = point;
    m.HasReferencePoint = true;
    // Drawing and raster views have their own operation codes. A mode left with the other view's
    // code ends without giving a zone.
    const int freeOp = raster ? kZoneRasterFree : kZoneDxfFree;
    const int sheetsOp = raster ? kZoneRasterSheets : kZoneDxfSheets;
    // The action is set only when the corners span an area and, for a raster, part of it lies on
    // the image. Otherwise the click ends the gesture without a zone.
    auto setZone = [&](WorldPoint a, WorldPoint b) {
        if (const auto r = Between(a, b, unit))
            if (const auto z = OnImage(*r, raster ? image : nullptr)) {
                out.action = PictureClick::SetZone;
                out.zone = *z;
            }
    };
    switch (m.MouseMode) {
    case kMouseFirstCorner:
        m.AnchorPoint = point;
        m.AnchorPixel = pixel;
        m.MouseMode = kMouseSecondCorner;
        // Returns past the cleanup below: the operation must survive until the second click, which
        // compares it.
        return out;
    case kMouseSecondCorner:
        m.MouseMode = kMouseIdle;
        if (m.ZoneOperation == freeOp)
            setZone(m.AnchorPoint, point);
        break;
    case kMouseZoneBox:
        m.MouseMode = kMouseIdle;
        if (m.ZoneOperation == sheetsOp) {
            // The click is the centre of the box: 100 by 60 around (200, 100) runs from (150, 70)
            // to (250, 130).
            const WorldPoint a{point.x - m.ZoneBoxWidth / 2, point.y - m.ZoneBoxHeight / 2};
            const WorldPoint b{point.x + m.ZoneBoxWidth / 2, point.y + m.ZoneBoxHeight / 2};
            setZone(a, b);
        }
        break;
    case kMouseFirstEnd:
        // Measuring between two ends exists for raster pictures only; elsewhere the mode is
        // dropped.
        if (!raster) {
            m.MouseMode = kMouseIdle;
            break;
        }
        m.AnchorPoint = point;
        m.AnchorPixel = pixel;
        m.MouseMode = kMouseSecondEnd;
        return out;
    case kMouseSecondEnd:
        m.MouseMode = kMouseIdle;
        if (raster && m.ZoneOperation == kZoneCalibration) {
            out.action = PictureClick::Calibrate;
            out.measuredMm = std::hypot(point.x - m.AnchorPoint.x, point.y - m.AnchorPoint.y);
        }
        break;
    default: break;
    }
    // Every finished or abandoned gesture ends here, with or without a result, so the next one
    // starts from a clean state.
    m.ZoneOperation = kZoneNone;
    m.RubberShown = false;
    return out;
}

void ReferenceClick(CViewMouse& m, WorldPoint point)
{
    m.ReferencePoint = point;
    m.HasReferencePoint = true;
}

// Works in pixels, unlike the zones: the anchor is the pixel kept at the first click, and boxHalf
// is half the box already converted by the caller. Modes without a band return the default shape.
RubberBand BandForMove(const CViewMouse& m, PixelPoint cursor, PixelPoint boxHalf)
{
    RubberBand b;
    switch (m.MouseMode) {
    case kMouseSecondCorner:
        b.shape = RubberBand::Rectangle;
        b.from = m.AnchorPixel;
        b.to = cursor;
        break;
    case kMouseZoneBox:
        b.shape = RubberBand::Rectangle;
        b.from = {cursor.x - boxHalf.x, cursor.y - boxHalf.y};
        b.to = {cursor.x + boxHalf.x, cursor.y + boxHalf.y};
        break;
    case kMouseSecondEnd:
        b.shape = RubberBand::Line;
        b.from = m.AnchorPixel;
        b.to = cursor;
        break;
    default: break;
    }
    return b;
}

// ---- status-bar texts ----------------------------------------------------------------------

std::string MeasureReadout(const CViewMouse& m, WorldPoint p, const LengthUnit& unit)
{
    // Without a conversion function the values are shown as they come.
    const auto conv = unit.fromMm ? unit.fromMm : [](double v) { return v; };
    const char* u = unit.abbrev.c_str();
    std::string text = StrFormat("x = %.4f %s, y = %.4f %s", conv(p.x), u, conv(p.y), u);
    if (m.HasReferencePoint)
        text += Distance(m, p, conv, unit.abbrev, true);
    else
        text += LoadString(kMsgMeasureHint);
    return text;
}

std::string ComparisonReadout(const CViewMouse& m, WorldPoint p)
{
    std::string text = StrFormat("x = %.4f, y = %.4f", p.x, p.y);
    if (m.HasReferencePoint)
        text += Distance(m, p, {}, std::string(), false);
    else
        text += LoadString(kMsgMeasureHint);
    return text;
}

std::string PictureReadout(const CViewMouse& m, bool raster, WorldPoint p, const LengthUnit& unit)
{
    switch (m.MouseMode) {
    case kMouseIdle: return MeasureReadout(m, p, unit);
    case kMouseFirstCorner: return LoadString(kMsgFirstZoneCorner);
    case kMouseSecondCorner: return LoadString(kMsgSecondZoneCorner);
    case kMouseFirstEnd: return raster ? LoadString(kMsgFirstCalibrationEnd) : std::string();
    case kMouseSecondEnd: return raster ? LoadString(kMsgSecondCalibrationEnd) : std::string();
    // The zone box mode ends up here and shows no text.
    default: return std::string();
    }
}

std::string PolarReadout(const std::array<GraphFrame, 2>& frames, int graphs, double pageX, double pageY)
{
    if (graphs <= 0)
        return std::string();
    const GraphFrame* f = &frames[0];
    // Anything right of the first frame counts for the second graph, the gap between the two
    // included.
    if (pageX > frames[0].right) {
        if (graphs < 2)
            return std::string();
        f = &frames[1];
    }
    const double w = f->right - f->left, h = f->bottom - f->top;
    if (!(std::fabs(w) > 0) || !(std::fabs(h) > 0))
        return std::string();
    double x = 0;
    // A logarithmic axis needs both limits above zero; otherwise the position is read as linear.
    // From 100000 with a range of 900000 the logarithms run from 5 to 6, so the middle of the
    // frame reads about 316228.
    if (f->logX && f->xMin > 0 && f->xMin + f->xRange > 0) {
        const double lo = std::log10(f->xMin), hi = std::log10(f->xMin + f->xRange);
        x = std::pow(10.0, lo + (pageX - f->left) * (hi - lo) / w);
    } else {
        x = f->xMin + (pageX - f->left) * f->xRange / w;
    }
    // Page y grows downwards and graph y upwards, so the height is counted from the bottom edge.
    const double y = f->yMin + (f->bottom - pageY) * f->yRange / h;
    return StrFormat("%s : %s = %.4f, %sy = %.4f", f->title.c_str(), f->xName.c_str(), x, f->yName.c_str(), y);
}

// ---- zones, scales, zoom -------------------------------------------------------------------

std::optional<PrintScaleChoice> PrintScaleForCommand(int id)
{
    static constexpr double kScales[] = {0.1, 0.5, 1, 2, 3, 4, 5, 10, 25, 50, 100};
    // Two command blocks share one table. The base itself gives the choice without a scale, the
    // next eleven numbers index the table: 3780 is 3776 + 4, entry 3, scale 2.
    for (const int base : {3776, 3840}) {
        if (id == base)
            return PrintScaleChoice{true, 0};
        if (id > base && id <= base + 11)
            return PrintScaleChoice{false, kScales[id - base - 1]};
    }
    return std::nullopt;
}

std::optional<int> ZoneItemForCommand(int id, bool& raster)
{
    for (const int base : {3792, 3856})
        if (id >= base && id < base + 10) {
            // Set only on a match; for other commands the caller's value stays. 3858 gives raster
            // and item 2.
            raster = base == 3856;
            return id - base;
        }
    return std::nullopt;
}

std::array<int, 2> ZoneSheets(int item)
{
    static constexpr std::array<int, 2> kSheets[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
    // Items below 3 have no sheet count and give {0, 0}, which ZoneBoxSize refuses. Item 4 gives
    // one across and two down.
    if (item < 3 || item > 9)
        return {0, 0};
    return kSheets[item - 3];
}

std::optional<std::array<double, 2>> ZoneBoxSize(double paperWidth, double paperHeight, double overlapX,
                                                 double overlapY, int across, int down, double scale)
{
    // The overlap is lost on every sheet: paper of 210 by 297 with overlaps of 10 leaves 200 by
    // 287, and two across by one down at scale 2 cover 800 by 574.
    const double pw = paperWidth - overlapX, ph = paperHeight - overlapY;
    const double w = pw * across * scale, h = ph * down * scale;
    if (!(pw > 0) || !(ph > 0) || !(scale > 0) || across < 1 || down < 1 || !Finite(w) || !Finite(h))
        return std::nullopt;
    return std::array<double, 2>{w, h};
}

CViewExtents EnlargeZone(const CViewExtents& w, const CViewExtents* image)
{
    // A quarter is added on each side, so a width of 100 becomes 150. If the enlarged zone misses
    // the image altogether, the old zone is returned.
    const double qx = w.Width() / 4, qy = w.Height() / 4;
    CViewExtents grown(w.left - qx, w.top + qy, w.right + qx, w.bottom - qy);
    if (image) {
        CViewExtents clipped;
        if (clipped.SetIntersection(grown, *image))
            return clipped;
        return w;
    }
    return grown;
}

std::optional<std::array<int, 2>> PageForZone(int clientWidth, int clientHeight, double dx, double dy)
{
    if (!(std::fabs(dx) > 0) || !(std::fabs(dy) > 0) || clientWidth <= 0 || clientHeight <= 0)
        return std::nullopt;
    // The smaller factor makes the zone fit both ways without distortion: 200 by 100 in a window
    // of 800 by 600 has factors 4 and 6, giving a page of 800 by 400.
    const double factor = std::min(std::fabs(clientWidth / dx), std::fabs(clientHeight / dy));
    const double w = factor * std::fabs(dx), h = factor * std::fabs(dy);
    if (!Finite(w) || !Finite(h) || w < 1 || h < 1 || w > kMaxViewPixels || h > kMaxViewPixels)
        return std::nullopt;
    return std::array<int, 2>{static_cast<int>(w), static_cast<int>(h)};
}

std::optional<std::array<int, 2>> RasterZoomPage(int id, const CRasterDocument& doc, int pageWidth, int pageHeight)
{
    static constexpr double kFactors[] = {1, 1.25, 1.5, 2, 4, 8, 0.8, 0.66, 0.5, 0.25, 0.125};
    double w = 0, h = 0;
    if (id >= 3873 && id <= 3883) {
        const CViewExtents& e = doc.Extents;
        if (!(e.Width() > 0) || !(e.Height() > 0) || !doc.Image.IsValid())
            return std::nullopt;
        // The natural size is the image's pixels for the part in the window, plus 10: half of a
        // 1000 pixel image gives 510. Command 3876 doubles that to 1020.
        const double natW = std::trunc(doc.Window.Width() * doc.Image.GetWidth() / e.Width()) + 10;
        const double natH = std::trunc(doc.Window.Height() * doc.Image.GetHeight() / e.Height()) + 10;
        w = natW * kFactors[id - 3873];
        h = natH * kFactors[id - 3873];
    } else if (id >= 3884 && id <= 3887) {
        // These commands scale the current page rather than the natural size. Enlarging is refused
        // once the height is past the limit, so repeated zooming comes to an end.
        if ((id == 3884 || id == 3885) && pageHeight > kMaxViewPixels)
            return std::nullopt;
        const double f = id == 3884 ? 2 : id == 3885 ? 5 : id == 3886 ? 0.5 : 0.2;
        w = pageWidth * f;
        h = pageHeight * f;
    } else {
        return std::nullopt;
    }
    // A page that rounds to nothing would lose the picture from the window.
    if (!Finite(w) || !Finite(h) || w < 1 || h < 1)
        return std::nullopt;
    return std::array<int, 2>{static_cast<int>(w), static_cast<int>(h)};
}

// ---- calibration ---------------------------------------------------------------------------

std::optional<double> CalibrationPixels(double measuredMm, double millimetresPerPixel)
{
    // Dividing before the checks does no harm: a zero divisor gives infinity or NaN, which the
    // test rejects. 25.4 mm at 0.1 mm per pixel are 254 pixels.
    const double px = measuredMm / millimetresPerPixel;
    if (!(measuredMm > 0) || !(millimetresPerPixel > 0) || !Finite(px) || !(px > 0))
        return std::nullopt;
    return px;
}

std::optional<double> CalibratedScale(double enteredMm, double pixels)
{
    // Inverse of CalibrationPixels, with the length the user entered: 100 mm over 400 pixels give
    // 0.25 mm per pixel.
    const double s = enteredMm / pixels;
    if (!(enteredMm > 0) || !(pixels > 0) || !Finite(s) || !(s > 0))
        return std::nullopt;
    return s;
}

// ---- export --------------------------------------------------------------------------------

std::optional<std::array<int, 2>> ExportBitmapSize(double widthMm, double heightMm, int dpi)
{
    widthMm = std::fabs(widthMm);
    heightMm = std::fabs(heightMm);
    if (!(widthMm > 0) || !(heightMm > 0) || dpi <= 0 || !Finite(widthMm) || !Finite(heightMm))
        return std::nullopt;
    const double w = std::trunc(dpi * widthMm * kInchesPerMm);
    // Derived from the truncated width to keep the proportions: 100 by 50 mm at 300 dpi give 1181
    // pixels, then 590.
    const double h = std::trunc(heightMm * w / widthMm);
    // The upper bound keeps the conversion to int below within range.
    if (!(w >= 1) || !(h >= 1) || w > 1e9 || h > 1e9)
        return std::nullopt;
    return std::array<int, 2>{static_cast<int>(w), static_cast<int>(h)};
}

std::optional<int> RasterSaveType(const std::filesystem::path& file)
{
    std::string ext = file.extension().string();
    for (char& ch : ext)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    static const char* const kKnown[] = {".bmp", ".gif", ".jpg", ".jpeg", ".png", ".tif", ".tiff", ".tga", ".pcx"};
    for (const char* k : kKnown)
        if (ext == k)
            return RasterTypeForFile(file);
    return std::nullopt;
}

int ExportBitsPerPixel(bool blackAndWhite, int rasterType)
{
    // These two formats get 24 bits even when black and white is asked for.
    if (rasterType == kRasterJpg || rasterType == kRasterTga)
        return 24;
    return blackAndWhite ? 1 : 8;
}

}  // namespace velmora

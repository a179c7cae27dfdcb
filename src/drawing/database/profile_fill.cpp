// The fill of a closed profile, drawn before its outline: a solid or translucent fill, or a hatch
// pattern of line families and symbol lattices, clipped to the outline minus its holes (and to
// the print area when printing).
//
// Hatch lines are clipped against the profile once, into the profile's hatch records, and
// replayed on every redraw until the geometry changes; symbols are rendered once per draw into a
// keyed picture and blitted over their lattice.
#include "drawing/database/color_palette.h"
#include "drawing/database/line_style.h"
#include "drawing/database/render_context.h"
#include "drawing/database/style_table.h"
#include "drawing/database/symbol.h"
#include "drawing/model/closed_profile.h"
#include "drawing/model/drawing_settings.h"
#include "kernel/curves/curve.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// Lines farther apart than this are always drawn: a finer spacing would fill the profile with ink.
constexpr double kMinLineSpacing = 0.1;
// The floor for the lattices of a pattern's own symbols; symbols that belong to a line style use
// the finer line spacing.
constexpr double kMinSymbolSpacing = 1.0;
// The size in device units from which BlitSymbol splits a picture into tiles.
constexpr int kTileUnits = 3000;
// Distance in device units between the lines that replace a solid fill where colours cannot be
// mixed.
constexpr int kGridStep = 30;
// Side in device units of the squares a translucent fill is made of.
constexpr int kAlphaTile = 100;
// How often a hatch line is tried, moved a little each time, before it is left out.
constexpr int kMaxAttempts = 20;

CDeviceColor Rgb(COLORREF c)
{
    return CDeviceColor::FromColorRef(c);
}

// At least `least` in magnitude, with the sign of v (a zero spacing counts as positive).
double AtLeast(double v, double least)
{
    // Spacings and steps are divisors and loop increments further down, so zero would divide by
    // zero or loop without end. A value of -0.02 with a floor of 0.1 becomes -0.1.
    return std::fabs(v) < least ? (v < 0 ? -least : least) : v;
}

bool HasPalette(const CRenderContext& rc)
{
    // The context must have a device when it has a palette, since the device is not tested here.
    return rc.m_pPalette && rc.m_pDC->GetCaps().color;
}

// The part of a keyed picture from (x, y), w x h pixels.
CDeviceImage Crop(const CDeviceImage& image, int x, int y, int w, int h)
{
    CDeviceImage out;
    // The size is cut at the right and bottom edges: 20 columns from x = 90 of an image 100 wide
    // give 10. A negative x or y is not handled, so callers must pass a corner inside the image.
    out.width = std::max(0, std::min(w, image.width - x));
    out.height = std::max(0, std::min(h, image.height - y));
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int row = 0; row < out.height; ++row)
        std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(y + row) * image.width + x, out.width,
                    out.pixels.begin() + static_cast<std::ptrdiff_t>(row) * out.width);
    return out;
}

// The pattern scale factors of the context: s1 x s3 / s2.
double ContextFactor(const CRenderContext& rc)
{
    // The weight scale must not be zero.
    return rc.m_dPatternScale * rc.m_dWeightZoom / rc.m_dWeightScale;
}

}  // namespace

// Entry point of the fill. It tests the device and the view once, and DrawHatch and the methods
// below it use them on that basis.
int CCurveEntity::DrawProfileFill(CRenderContext& rc)
{
    const CProfileData* p = Profile();
    if (!rc.m_bFilling || !p || !rc.m_pDC || !rc.m_pView)
        return 0;
    const CViewExtents box = GetExtents();
    // Converted before multiplying, because the product of two device lengths can exceed an int.
    const double area = static_cast<double>(rc.m_pView->WorldToDeviceLengthX(box.Width()))
        * static_cast<double>(rc.m_pView->WorldToDeviceLengthY(box.Height()));
    // A profile whose box covers too little of the device is left unfilled; fabs is needed as
    // device lengths can be negative.
    if (std::fabs(area) < DrawingSettings().m_nFillValue)
        return 0;
    // Pattern -1 stands for a plain fill; anything else is looked up in the style table by
    // DrawHatch.
    if (p->hatchPattern == -1)
        DrawSolidFill(rc, false);
    else
        DrawHatch(rc);
    return rc.m_bFilling;
}

// Replaces the device's clip region, so the caller has to save the device before and restore it
// afterwards, as both callers here do.
void CCurveEntity::SetClipToProfile(CRenderContext& rc)
{
    CDrawingDevice& dc = *rc.m_pDC;
    const CViewExtents& view = *rc.m_pView;
    auto clipTo = [&](const kernel::CKCurve* c, ClipCombine combine) {
        dc.BeginPath();
        DrawPcurve(dc, view, c);
        dc.CloseFigure();
        dc.EndPath();
        dc.SelectClipPath(combine);
    };
    // The outline must come first, as Copy discards the earlier region; each member is then cut
    // out of it as a hole.
    clipTo(curve, ClipCombine::Copy);
    for (int i = 0; i < GetProfileMemberCount(); ++i)
        if (CCurveEntity* m = GetProfileMember(i))
            clipTo(m->curve, ClipCombine::Diff);
    if (!rc.m_bPrinting || !rc.m_pClipRect)
        return;
    const CDeviceRect& r = *rc.m_pClipRect;
    // An unturned print area is already a rectangle on the device and can be intersected as it
    // stands.
    if (!rc.m_bRotated) {
        const CDevicePoint corners[] = { { r.left, r.bottom }, { r.left, r.top }, { r.right, r.top },
                                         { r.right, r.bottom }, { r.left, r.bottom } };
        dc.BeginPath();
        dc.Polyline(corners);
        dc.CloseFigure();
        dc.EndPath();
        dc.SelectClipPath(ClipCombine::And);
        return;
    }
    // A turned print: the print area taken back into the drawing's own frame.
    const CViewExtents world = view.DeviceToWorldRect(r.left, r.top, r.right, r.bottom);
    CCurveEntity area;
    // World y can run against device y, so the lower left corner and the size are taken with min
    // and fabs, whichever way round the corners come back.
    area.SetRectangle(std::min(world.left, world.right), std::min(world.bottom, world.top), std::fabs(world.Width()),
                      std::fabs(world.Height()), 0.0, 0.0);
    CTransform2D t;
    t.Rotate(-rc.m_dRotation);
    t.Translate(-rc.m_dRotCentreX, -rc.m_dRotCentreY);
    area.curve = t.TransformCurve(area.curve);
    dc.BeginPath();
    DrawPcurve(dc, view, area.GetCurve(0));
    dc.CloseFigure();
    dc.EndPath();
    dc.SelectClipPath(ClipCombine::And);
}

// With nested set, the caller has already saved the device and clipped it to the profile, so both
// steps are skipped here, as is the restore at the end.
void CCurveEntity::DrawSolidFill(CRenderContext& rc, bool nested)
{
    const CProfileData* p = Profile();
    if (!p || !rc.m_bFilling || p->transparency >= 100 || !rc.m_pDC || !rc.m_pView)
        return;
    CDrawingDevice& dc = *rc.m_pDC;
    CViewExtents box = GetExtents();
    if (rc.m_pClip) {
        CViewExtents visible;
        // Limits the work to the visible part of the box; with no overlap there is nothing to
        // fill.
        if (!visible.SetIntersection(box, *rc.m_pClip))
            return;
        box = visible;
    }
    int l = 0, t = 0, r = 0, b = 0;
    rc.m_pView->WorldToDeviceRect(box.left, box.bottom, box.right, box.top, l, t, r, b);
    // The loops below run from l upwards and would do nothing if the view gave the two sides in
    // reverse.
    if (l > r)
        std::swap(l, r);
    int saved = 0;
    if (!nested) {
        saved = dc.SaveDC();
        SetClipToProfile(rc);
    }
    const bool palette = HasPalette(rc);
    COLORREF colour = 0x808080;
    // An override beats everything, then comes the fill colour, where a negative value means the
    // entity's own resolved colour. Without a palette and without an override the fill is mid
    // grey.
    if (rc.m_crOverride != -1)
        colour = static_cast<COLORREF>(rc.m_crOverride);
    else if (palette)
        colour = p->fillColor < 0 ? rc.ResolveColor(*this) : rc.PaletteColor(p->fillColor);
    const bool selected = IsSelectedUnmarked() != 0;
    // Also taken for a raster operation other than plain copying and for highlighted entities.
    if (!palette || dc.GetROP2() != RasterOp::CopyPen || (flags & kEntityHighlighted)) {
        // Where colours cannot be mixed, a grid of lines stands for the fill.
        const CDevicePen old = dc.SelectPen(CDevicePen { PenStyle::Solid, 0, Rgb(colour) });
        // From 0 to 100 this gives lines at 0, 30, 60 and 90. They span the whole box and rely on
        // the clip region to end at the outline.
        for (int x = l; x < r; x += kGridStep) {
            dc.MoveTo(x, t);
            dc.LineTo(x, b);
        }
        for (int y = t; y < b; y += kGridStep) {
            dc.MoveTo(l, y);
            dc.LineTo(r, y);
        }
        dc.SelectPen(old);
    } else if (selected) {
        DrawSelectionHatch(rc, l, t, r, b, static_cast<int>(colour));
    } else if (p->transparency == 0) {
        dc.FillSolidRect(CDeviceRect { l, t, r, b }, Rgb(colour));
    } else {
        // Turns a percentage of transparency into an opacity of 0 to 255: 40 gives 60 x 255 / 100
        // = 153.
        const int alpha = (100 - p->transparency) * 255 / 100;
        // The tiles meet without overlapping; where two overlapped, the colour would be mixed in
        // twice and show as a darker band. Those at the right and bottom may reach past the box,
        // and the clip region cuts them off.
        for (int y = t; y < b; y += kAlphaTile)
            for (int x = l; x < r; x += kAlphaTile)
                dc.FillRectAlpha(CDeviceRect { x, y, x + kAlphaTile, y + kAlphaTile }, Rgb(colour), alpha);
    }
    if (!nested) {
        dc.RestoreDC(saved);
        // RestoreDC changes the device's pen without the context knowing, so the pen and colour it
        // remembers are marked as unknown and get selected again on next use.
        rc.InvalidatePen();
        rc.m_nCurColor = -1;
    }
}

// Draws in layers: the background, the hatch lines, the symbols on those lines and last the
// pattern's own symbols.
void CCurveEntity::DrawHatch(CRenderContext& rc)
{
    CProfileData* p = Profile();
    if (!p || !rc.m_pStyles || p->hatchPattern < 0 || p->hatchPattern >= rc.m_pStyles->GetCount())
        return;
    const CStyleRecord* pattern = rc.m_pStyles->GetAt(p->hatchPattern);
    if (!pattern)
        return;
    CDrawingDevice& dc = *rc.m_pDC;
    // Hatch lines are already cut to the profile when they are generated, so clipping is set up
    // only for a background or for symbols, which can reach over the outline.
    bool clip = pattern->m_bBackground || pattern->m_aSymbolRows.GetSize() > 0;
    for (int i = 0; i < pattern->m_aLineRows.GetSize(); ++i) {
        const CLineStyle* ls = pattern->m_aLineRows.GetAt(i)->lineStyle.get();
        clip = clip || (ls && !ls->m_aSymbols.empty());
    }
    int saved = 0;
    if (clip) {
        saved = dc.SaveDC();
        SetClipToProfile(rc);
    }
    if (pattern->m_bBackground) {
        // DrawSolidFill reads colour and transparency from the profile, so the pattern's values
        // are lent to it for one call and the profile's own put back right after.
        const std::int16_t fill = p->fillColor;
        const std::uint8_t transparency = p->transparency;
        p->fillColor = pattern->m_nBackColor;
        p->transparency = std::min<std::uint8_t>(pattern->m_nBackTransparency, 100);
        // Passed as nested because the clip region is already set: a background is one of the
        // conditions for it above.
        DrawSolidFill(rc, true);
        p->fillColor = fill;
        p->transparency = transparency;
    }
    // The records are built only when there are none. They hold the pattern's scale, angle and the
    // context's factors in finished coordinates, so whoever changes one of these must drop the
    // records to see the effect.
    if (!p->hatchRecords) {
        p->hatchRecords = std::make_unique<CDrawRecordList>();
        for (int i = 0; i < pattern->m_aLineRows.GetSize(); ++i)
            GenerateHatchLines(rc, *pattern, *pattern->m_aLineRows.GetAt(i));
    }
    // The records keep the pen that is current, so it is chosen here. Under an override the pen
    // already selected stays. A negative style becomes solid and a negative width 0.
    if (rc.m_crOverride == -1)
        rc.SelectPen(rc.m_nPenStyle < 0 ? kPenSolid : rc.m_nPenStyle, std::max(0, rc.m_nPenWidth),
                     rc.ResolveColor(*this));
    p->hatchRecords->Draw(rc, this);
    for (int i = 0; i < pattern->m_aLineRows.GetSize(); ++i) {
        const CStyleLineRow& family = *pattern->m_aLineRows.GetAt(i);
        if (family.lineStyle && !family.lineStyle->m_aSymbols.empty())
            DrawHatchSymbols(rc, *pattern, family);
    }
    for (int i = 0; i < pattern->m_aSymbolRows.GetSize(); ++i)
        DrawPatternSymbols(rc, *pattern, *pattern->m_aSymbolRows.GetAt(i));
    if (clip) {
        dc.RestoreDC(saved);
        rc.InvalidatePen();
        rc.m_nCurColor = -1;
    }
}

// Finds a point of the lattice close to the middle of the profile, so that rows can be counted
// outwards from there however far away the pattern's origin lies. The lattice itself stays tied to
// the origin.
CPenPoint CCurveEntity::HatchOrigin(double period, double spacing, double originX, double originY, double shift,
                                    double angle)
{
    const CPenPoint c = GetExtents().Center();
    const double dx = c.x - originX, dy = c.y - originY;
    const double ca = std::cos(angle), sa = std::sin(angle);
    // The centre relative to the origin, split into t along the rows and v across them.
    double t = dx * ca + dy * sa;
    double v = -dx * sa + dy * ca;
    // Rounding towards the origin to whole steps lands less than one step from the centre: v = 37
    // with a spacing of 10 gives row 3, at 30. Without a period any place along the row will do,
    // so t stays as it is.
    if (std::fabs(period) > 1e-6)
        t = period * std::trunc(t / period);
    if (std::fabs(spacing) > 1e-6)
        v = spacing * std::trunc(v / spacing);
    if (std::fabs(shift) > 1e-7 && std::fabs(spacing) > 1e-6) {
        // Each row is shifted against the one before, so the row number times the shift is added,
        // less whole periods. Row 3 with a shift of 4 and a period of 10 gives 12, which leaves 2.
        const double w = v * shift / spacing;
        t += std::fabs(period) > 1e-6 ? w - period * std::trunc(w / period) : w;
    }
    // Turned back from the frame of the rows into world coordinates.
    CPenPoint out { originX + t * ca - v * sa, originY + t * sa + v * ca, 1, 0, 0, 0 };
    return out;
}

// Cuts one family of parallel lines to the profile and adds the pieces to the hatch records, which
// the caller must have created. It works outwards from the line near the centre, first to one side
// and then to the other.
void CCurveEntity::GenerateHatchLines(CRenderContext& rc, const CStyleRecord& pattern, const CStyleLineRow& family)
{
    CProfileData* p = Profile();
    if (!p || !p->hatchRecords)
        return;
    CDrawRecordList& records = *p->hatchRecords;
    const CLineStyle* style = family.lineStyle.get();
    const double styleScale = style ? style->m_dScale : 1.0;
    // The pattern's own factor; the dash walker applies the line style's scale itself.
    const double g = scale * p->patternScale * pattern.m_dPatternScale * ContextFactor(rc);
    const double f = g * styleScale;
    const double spacing = AtLeast(f * family.spacing, kMinLineSpacing);
    const double shift = f * family.shift;
    double ox = f * family.originX, oy = f * family.originY;
    const double turn = p->patternAngle + pattern.m_dPatternAngle;
    // The family's origin is given in the unturned pattern, so it has to turn with the pattern.
    if (std::fabs(turn) > 1e-7) {
        const double c = std::cos(turn), s = std::sin(turn);
        const double x = ox * c - oy * s;
        oy = ox * s + oy * c;
        ox = x;
    }
    const bool continuous = !style || style->m_bContinuous || style->m_dPatternLength <= 1e-7;
    // The length of one dash period in the drawing; 0 tells HatchOrigin that there is no period to
    // keep to.
    const double unit = continuous ? 0.0 : f * style->m_dPatternLength;
    const double angle = turn + family.angle;
    const CViewExtents box = GetExtents();
    // Far more than the profile's size, so a line drawn this far both ways from a point near the
    // centre crosses all of it. A box of 40 by 30 gives 400.
    const double L = 10.0 * std::max(box.Width(), box.Height());
    const CPenPoint base = HatchOrigin(unit, spacing, ox, oy, shift, angle);
    const double ca = std::cos(angle), sa = std::sin(angle);
    const double tolerance = DrawingTolerance();

    CCurveEntity line;
    CPointArray points;
    for (int direction : { 1, -1 }) {
        for (int k = direction > 0 ? 0 : -1;; k += direction) {
            const double along = k * shift;
            const double r = unit > 1e-12 ? along - unit * std::trunc(along / unit) : along;
            const double across = k * spacing;
            double px = base.x + r * ca - across * sa;
            double py = base.y + r * sa + across * ca;
            bool even = false;
            // A line that enters a closed outline also leaves it, so the number of hits should be
            // even. An odd number comes up when the line just touches a corner, for example, and
            // the line is then moved slightly and tried again.
            for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
                if (attempt > 0) {
                    // The moves add up from one attempt to the next. The unequal steps also shift
                    // a line lying at 45 degrees, which equal ones would only slide along itself.
                    px += tolerance;
                    py += 0.5678 * tolerance;
                }
                line.SetLinePoints(px + L * ca, py + L * sa, px - L * ca, py - L * sa);
                CPointArray hits;
                IntersectWith(line, hits, false);
                points.RemoveAll();
                for (int i = 0; i < hits.GetSize(); ++i) {
                    const CPenPoint* h = hits[i];
                    if (points.GetSize() > 0) {
                        const CPenPoint* last = points[points.GetSize() - 1];
                        // Where two edges meet, the same point can be reported twice; counted
                        // double it would upset the pairing below.
                        if (std::hypot(h->x - last->x, h->y - last->y) < 1e-7)
                            continue;
                    }
                    points.Add(h->x, h->y, 1);
                }
                if (points.GetSize() % 2 == 0) {
                    even = true;
                    break;
                }
            }
            // A line that meets the profile nowhere ends this direction.
            if (even && points.GetSize() == 0)
                break;
            // Still odd after the last attempt: this one line is left out, but the direction goes
            // on.
            if (!even)
                continue;
            const double ax = px + L * ca, ay = py + L * sa;
            const double bx = px - L * ca, by = py - L * sa;
            // Sorted from one end of the line, the hits alternate between entering and leaving.
            // With four hits, the pieces 1 to 2 and 3 to 4 are drawn and the space between them
            // stays empty.
            points.SortByDistance(ax, ay, 1);
            for (int i = 0; i + 1 < points.GetSize(); i += 2) {
                const CPenPoint& first = *points[i];
                const CPenPoint& second = *points[i + 1];
                if (continuous) {
                    records.AddLine(first.x, first.y, second.x, second.y, kRecKeepPen, false);
                    continue;
                }
                // The signed distance from the start of the piece to the line's lattice point, so
                // that all pieces of a line continue the same run of dashes. A start 15 units
                // before that point gives 15. One 15 units beyond it lies L + 15 from the far end,
                // more than L, and gives -15.
                double phase = std::hypot(second.x - px, second.y - py);
                if (std::hypot(second.x - bx, second.y - by) > L)
                    phase = -phase;
                // Passed g rather than f, because the style's own scale would otherwise be applied
                // twice.
                records.AddStyledLineFrom(second.x, second.y, first.x, first.y, style, g, kRecKeepPen, phase);
            }
        }
    }
}

// Draws the keyed picture with its offset point at world position (x, y), and returns how many
// image calls that took.
int CCurveEntity::BlitSymbol(CRenderContext& rc, double x, double y, const CDeviceImage& image, int offsetX,
                             int offsetY, int sourceWidth, int sourceHeight, int width, int height,
                             std::uint32_t keyColour)
{
    CDrawingDevice& dc = *rc.m_pDC;
    const int dx = rc.m_pView->WorldToDeviceX(x) - offsetX;
    const int dy = rc.m_pView->WorldToDeviceY(y) - offsetY;
    const CDeviceColor key = Rgb(keyColour);
    if (width < kTileUnits && height < kTileUnits) {
        dc.DrawImageKeyed(image, CDeviceRect { dx, dy, dx + width, dy + height }, key);
        return 1;
    }
    // A width of 7000 gives three columns, since 7000 / 3000 + 1 = 3.
    const int n = width / kTileUnits + 1, m = height / kTileUnits + 1;
    int blits = 0;
    for (int row = 0; row < m; ++row)
        for (int col = 0; col < n; ++col) {
            // Source and target are divided by the same fractions, and each tile ends where the
            // next begins, so rounding leaves no gaps: 7000 is cut at 2333 and 4666, a source of
            // 100 at 33 and 66.
            const int sx0 = sourceWidth * col / n, sx1 = sourceWidth * (col + 1) / n;
            const int sy0 = sourceHeight * row / m, sy1 = sourceHeight * (row + 1) / m;
            const int x0 = dx + width * col / n, x1 = dx + width * (col + 1) / n;
            const int y0 = dy + height * row / m, y1 = dy + height * (row + 1) / m;
            // A source with fewer pixels than there are tiles yields some empty slices.
            if (sx1 <= sx0 || sy1 <= sy0)
                continue;
            dc.DrawImageKeyed(Crop(image, sx0, sy0, sx1 - sx0, sy1 - sy0), CDeviceRect { x0, y0, x1, y1 }, key);
            ++blits;
        }
    return blits;
}

namespace {

// One symbol over a lattice of rows `spacing` apart (turned by `angle`), `step` apart along each
// row, every row shifted by `shift`, about the lattice point nearest the profile's centre.
struct CLattice {
    CSymbol* symbol = nullptr;
    double size = 0.0;       // world units of the symbol's larger extent
    double angle = 0.0;      // of the rows
    // The turn of the symbol itself, which may differ from that of the rows.
    double symbolAngle = 0.0;
    // Step and spacing must not be zero: the step is a divisor, and the loops end only once their
    // multiples exceed the radius. Both callers make sure of it with AtLeast.
    double step = 0.0, spacing = 0.0, shift = 0.0;
    double originX = 0.0, originY = 0.0;
    // A palette index when positive; otherwise the symbol takes the profile's own colour.
    std::int16_t color = 0;
};

// Renders the symbol once and then copies that picture to each lattice point near the profile.
// Cutting at the outline is left to the clip region, which DrawHatch has set.
void DrawLattice(CCurveEntity& e, CRenderContext& rc, const CLattice& lattice)
{
    if (!lattice.symbol || lattice.symbol->m_strName.empty() || !rc.m_pView)
        return;
    // A symbol smaller than one device unit is not drawn at all.
    const int pixels = std::abs(rc.m_pView->WorldToDeviceLengthX(lattice.size));
    if (pixels < 1)
        return;
    const int savedLock = rc.m_bLayerColorLock;
    const COLORREF savedLocked = rc.m_crLocked;
    // The colour is locked while the symbol is rendered, so its parts come out in this one colour.
    // The earlier lock is put back before the result is tested, so a failed rendering leaves no
    // lock behind.
    rc.m_crLocked = lattice.color > 0 ? rc.PaletteColor(lattice.color) : rc.ResolveColor(e);
    rc.m_bLayerColorLock = 1;
    CDeviceImage image;
    CDeviceSize bitmap {};
    CDevicePoint centre {};
    COLORREF key = 0;
    int factor = 1;
    const bool rendered
        = lattice.symbol->RenderToKeyedBitmap(rc, pixels, lattice.symbolAngle, image, bitmap, centre, key, factor);
    rc.m_bLayerColorLock = savedLock;
    rc.m_crLocked = savedLocked;
    if (!rendered)
        return;
    CViewExtents wide = e.GetExtents();
    // A symbol centred outside the box can still reach into it, so points up to twice its size
    // away are kept.
    wide.Inflate(2.0 * lattice.size, 2.0 * lattice.size);
    // Half the diagonal of a box is at most 0.71 of its longer side, so this radius covers it from
    // the centre: 100 by 60 gives 80 against a half diagonal of about 58.
    const double R = 0.8 * std::max(wide.Width(), wide.Height());
    const CPenPoint base
        = e.HatchOrigin(lattice.step, lattice.spacing, lattice.originX, lattice.originY, lattice.shift, lattice.angle);
    const double ca = std::cos(lattice.angle), sa = std::sin(lattice.angle);
    for (int direction : { 1, -1 }) {
        for (int k = direction > 0 ? 0 : -1;; k += direction) {
            const double across = k * lattice.spacing;
            // Whole steps are taken off the row's shift, so the row still starts near the centre
            // and its symbols stay in place.
            const double along0 = k * lattice.shift - lattice.step * std::trunc(k * lattice.shift / lattice.step);
            const double rx = base.x + along0 * ca - across * sa, ry = base.y + along0 * sa + across * ca;
            for (int j = 0; std::fabs(j * lattice.step) < R; ++j)
                for (int sign : { 1, -1 }) {
                    // The middle symbol would otherwise be drawn twice.
                    if (j == 0 && sign < 0)
                        continue;
                    const double t = sign * j * lattice.step;
                    const double x = rx + t * ca, y = ry + t * sa;
                    if (wide.ContainsPoint(x, y))
                        e.BlitSymbol(rc, x, y, image, centre.x * factor, centre.y * factor, bitmap.cx, bitmap.cy,
                                     bitmap.cx * factor, bitmap.cy * factor, key);
                }
            // Tested after drawing, so the first row beyond the radius is still included on each
            // side.
            if (std::fabs(across) > R)
                break;
        }
    }
}

}  // namespace

void CCurveEntity::DrawHatchSymbols(CRenderContext& rc, const CStyleRecord& pattern, const CStyleLineRow& family)
{
    const CProfileData* p = Profile();
    const CLineStyle* style = family.lineStyle.get();
    if (!p || !style)
        return;
    // The same product as the full scale in GenerateHatchLines, so symbols and dashes of one line
    // style keep their proportions.
    const double f = scale * style->m_dScale * p->patternScale * pattern.m_dPatternScale * ContextFactor(rc);
    const double turn = p->patternAngle + pattern.m_dPatternAngle;
    for (const auto& placement : style->m_aSymbols) {
        CLattice l;
        l.symbol = placement->pSymbol.get();
        l.size = placement->dSize * f;
        l.angle = turn + family.angle;
        l.symbolAngle = l.angle + placement->dAngle;
        // The symbol repeats along the line at the interval its placement gives, with the rows as
        // far apart as the hatch lines.
        l.step = AtLeast(placement->dRepeat * f, kMinLineSpacing);
        l.spacing = AtLeast(family.spacing * f, kMinLineSpacing);
        l.shift = family.shift * f;
        // The start offset is measured along the line, hence its split into x and y by the row
        // angle.
        l.originX = family.originX * f + placement->dStart * f * std::cos(l.angle);
        l.originY = family.originY * f + placement->dStart * f * std::sin(l.angle);
        DrawLattice(*this, rc, l);
    }
}

// A symbol element's values after its size: angle, origin x and y, step along the rows (0: the
// row spacing), spacing between rows, shift of each row along the one before.
void CCurveEntity::DrawPatternSymbols(CRenderContext& rc, const CStyleRecord& pattern, const CStyleSymbolRow& element)
{
    const CProfileData* p = Profile();
    if (!p)
        return;
    const double f = p->patternScale * pattern.m_dPatternScale * rc.m_dWeightZoom / rc.m_dWeightScale;
    CLattice l;
    l.symbol = element.symbol.get();
    l.color = element.color;
    l.size = element.values[0] * f;
    l.angle = p->patternAngle + pattern.m_dPatternAngle + element.values[1];
    l.symbolAngle = l.angle;
    l.originX = element.values[2] * f;
    l.originY = element.values[3] * f;
    l.spacing = AtLeast(element.values[5] * f, kMinSymbolSpacing);
    // The spacing has to be settled first, as a step of zero takes it over and gives a square
    // grid.
    l.step = element.values[4] == 0.0 ? l.spacing : AtLeast(element.values[4] * f, kMinSymbolSpacing);
    l.shift = element.values[6] * f;
    DrawLattice(*this, rc, l);
}

}  // namespace velmora

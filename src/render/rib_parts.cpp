// The rib's leading-edge strip, trailing-edge cut and spars: drawn over the rib on page 1, and on
// the contour page also cut into the rib's cut contour while it is rebuilt, so that the contour
// shows the notches through which the wooden parts pass.
//
// The outlines are in percent of chord; the parts are laid out in millimetres from the rib's
// origin with y upwards, and every look-up converts with the chord scale s.
#include "render/dxf_export.h"
#include "render/section_pages.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace velmora {

namespace {

// Turns outline look-ups into the shapes of the wooden parts and sends them to the page and, when
// ToWriter allows, to the export. A spar takes two steps: a Compute method returns four corners in
// millimetres, then DrawSpar hides, draws or cuts it. Each cut into the shared cut contour is
// guarded by Rebuilding, so an ordinary redraw leaves the contour alone. The trailing-edge cut has
// to come before the spars, because DrawSpar hides a spar that starts behind the contour's first
// point.
constexpr double kPi = std::numbers::pi;
constexpr double kReach = 1000.0;  // mm: how far a strip's edge is lengthened to meet the outline

// Indices into the request's add-on switches and spar sizes (the order of the dialog's keys).
enum AddOn { kTrailingEdge, kLeadingEdge, kLS, kUS, kLS2, kUS2, kLS3, kUS3, kLS4, kUS4 };
// The enumerators are positions in SparSizes, so their order must match the request. Only the
// third and fourth pairs have a chord position here; the first two pairs take theirs from the
// rib's own shape.
enum SparSize { kHLS, kHUS, kWLS, kWUS, kHLS2, kHUS2, kWLS2, kWUS2, kHLS3, kHUS3, kWLS3, kWUS3, kPLS3, kPUS3,
                kHLS4, kHUS4, kWLS4, kWUS4, kPLS4, kPUS4 };

// Look-ups can yield values that are not finite, and these must reach neither the device
// conversion nor the export.
bool Finite(double x, double y)
{
    return std::isfinite(x) && std::isfinite(y);
}

// The crossing of the segment (a, b) (mm) with the outline (percent) nearest to a, in mm; false
// when there is none.
bool NearestCrossing(const CPointArray& outline, double s, double ax, double ay, double bx, double by, double& x,
                     double& y)
{
    // The outline is in percent, so the segment is divided by s first. Both axes share that scale,
    // so the nearest hit in percent is also the nearest in millimetres.
    CPenPoint a{ax / s, ay / s}, b{bx / s, by / s};
    CPointArray hits;
    hits.CollectIntersections(a, b, outline, 1, 1);
    // The negative start value means "no hit yet". Without a hit x and y keep the caller's values,
    // so they may be read only after a true result.
    double best = -1.0;
    for (int i = 0; i < hits.GetSize(); ++i) {
        const CPenPoint& p = *hits.GetAt(i);
        const double d = std::hypot(p.x - a.x, p.y - a.y);
        if (best < 0.0 || d < best) {
            best = d;
            x = p.x * s;
            y = p.y * s;
        }
    }
    return best >= 0.0;
}

}  // namespace

// Picks the outline the parts must fit against: with sheeting, the reduced one under the skin. The
// result refers to the document's own array, so a caller that changes it changes the document.
CPointArray& CSectionPages::PartSurface(int rib)
{
    const auto i = static_cast<size_t>(rib);
    return m_req.UseSheeting ? m_doc.ReducedOutline[i] : m_doc.Outline[i];
}

// True just on the contour page while this rib's contour is marked for rebuilding. Cutting without
// this test would notch an already finished contour again on a later draw.
bool CSectionPages::Rebuilding(int rib) const
{
    return m_page == 2 && m_doc.ContourRebuild[static_cast<size_t>(rib)] != 0;
}

// Joins points given in the rib's coordinates. The page gets them shifted by ox and oy with y
// turned downwards; the export gets them unshifted, since its origin is set separately.
void CSectionPages::DrawChain(double ox, double oy, const MmPoint* points, int count, bool closed)
{
    if (count < 2)
        return;
    // All points are checked before anything is output, so one bad value drops the whole chain and
    // never leaves a half-written polyline in the export.
    for (int j = 0; j < count; ++j)
        if (!Finite(points[j].x, points[j].y))
            return;
    MoveTo(ox + points[0].x, oy - points[0].y);
    for (int j = 1; j < count; ++j)
        LineTo(ox + points[j].x, oy - points[j].y);
    if (closed)
        LineTo(ox + points[0].x, oy - points[0].y);
    if (!ToWriter())
        return;
    m_sink->DxfBeginPolyline();
    for (int j = 0; j < count; ++j)
        m_sink->DxfVertex(points[j].x, points[j].y);
    // Closing repeats the first vertex, so a closed box of four points is exported as five
    // vertices.
    if (closed)
        m_sink->DxfVertex(points[0].x, points[0].y);
    m_sink->DxfEndPolyline();
}

void CSectionPages::DrawLine(double ox, double oy, MmPoint a, MmPoint b)
{
    const MmPoint line[2] = {a, b};
    DrawChain(ox, oy, line, 2);
}

void CSectionPages::DrawCircle(double ox, double oy, double cx, double cy, double r)
{
    if (!Finite(cx, cy) || !std::isfinite(r) || r < 0.0)
        return;
    if (r == 0.0) {
        // No size: a point on the page, nothing for the cutter.
        MoveTo(ox + cx, oy - cy);
        LineTo(ox + cx, oy - cy);
        return;
    }
    const int x0 = m_frame.ToDeviceX(ox + cx - r), x1 = m_frame.ToDeviceX(ox + cx + r);
    const int y0 = m_frame.ToDeviceY(oy - cy - r), y1 = m_frame.ToDeviceY(oy - cy + r);
    // The device axes may run either way, for instance when the frame is mirrored, so the corners
    // are sorted first. The arc's start and end points coincide, which asks for the full circle.
    const int l = std::min(x0, x1), rr = std::max(x0, x1), t = std::min(y0, y1), b = std::max(y0, y1);
    m_dev.Arc(l, t, rr, b, rr, (t + b) / 2, rr, (t + b) / 2);
    if (ToWriter())
        m_sink->DxfCircle(cx, cy, r);
}

void CSectionPages::DrawLeadingEdge(double ox, double oy, double s, int rib)
{
    const auto i = static_cast<size_t>(rib);
    CPointArray& full = m_doc.Outline[i];
    // Sheeting counts here only on the contour page; on the other pages the strip is measured
    // against the full outline, unlike the spars, which use PartSurface throughout.
    CPointArray& look = m_page == 2 && m_req.UseSheeting ? m_doc.ReducedOutline[i] : full;
    CPointArray& contour = m_doc.CutContour[i];
    if (full.IsEmpty() || look.IsEmpty())
        return;
    const double wle = m_req.EdgeSizes[0], hle = m_req.EdgeSizes[1];
    // The clamp keeps the index into factor valid and sends any type above 3 to the rectangular
    // strip at the end.
    const int type = std::clamp(m_req.LeadingEdgeType, 0, 3);
    const bool sheeting = m_req.UseSheeting != 0;
    const double r0 = sheeting ? m_req.LowerSheeting : 0.0;
    const double factor[4] = {0.0, 0.1, 0.15, 0.5};
    // Place in millimetres at which the mean line is sampled for the strip's height. A type 3
    // strip 6 mm wide under 1.5 mm sheeting on both sides gives 0.5 * 6 + 1.5 = 4.5.
    const double xr = factor[type] * wle + (sheeting ? (m_req.UpperSheeting + m_req.LowerSheeting) / 2.0 : 0.0);
    // Mean of the two surfaces, still in percent of chord; the uses below multiply it by s.
    const double ym = (full.UpperYAtXDirect(xr / s) + full.LowerYAtXDirect(xr / s)) / 2.0;
    const bool rebuild = Rebuilding(rib);
    SelectSolidPen();

    if (type == 0) {
        // A plain straight cut: the nose is removed at the same place on both surfaces, and the
        // line marks the front edge that remains.
        if (rebuild)
            contour.CutOutNose(wle / s, wle / s);
        DrawLine(ox, oy, {wle, s * look.UpperYAtXDirect(wle / s)}, {wle, s * look.LowerYAtXDirect(wle / s)});
        return;
    }

    if (type == 1) {
        // A square strip set on its corner, its axis tilted by the camber.
        const double cx = (0.8 - 0.025 * m_doc.SlotThickness[i]) * wle + r0;
        // Provisional height, kept unless the tilted axis meets the outline exactly twice; then
        // the middle of the two crossings replaces it.
        double cy = 0.6 * s * ym;
        // Upright plus three degrees per unit of camber: a camber of 2 gives 96 degrees.
        const double a = m_doc.SlotCamber[i] * kPi / 60.0 + kPi / 2.0;
        // Half the diagonal of a square of side wle: 10 mm gives 7.07.
        const double d = 0.707 * wle;
        CPointArray axis;
        axis.CollectIntersections({(cx - kReach * std::cos(a)) / s, (cy - kReach * std::sin(a)) / s},
                                  {(cx + kReach * std::cos(a)) / s, (cy + kReach * std::sin(a)) / s}, look, 1, 1);
        if (axis.GetSize() == 2)
            cy = s * (axis.GetAt(0)->y + axis.GetAt(1)->y) / 2.0;
        // With the axis near upright, c1 is the front corner, c2 the top, c3 the rear and c4 the
        // bottom.
        const MmPoint c1{cx - d * std::sin(a), cy + d * std::cos(a)}, c2{cx + d * std::cos(a), cy + d * std::sin(a)};
        const MmPoint c3{cx + d * std::sin(a), cy - d * std::cos(a)}, c4{cx - d * std::cos(a), cy - d * std::sin(a)};
        if (m_page != 2) {
            const MmPoint diamond[4] = {c1, c2, c3, c4};
            DrawChain(ox, oy, diamond, 4, true);
            return;
        }
        // The notch is formed by the two edges leaving the rear corner c3. They are lengthened
        // past c2 and c4 so that they still reach the outline where the square itself ends inside
        // it.
        CPenPoint u{c2.x, c2.y}, l{c4.x, c4.y};
        MovePointAway({c3.x, c3.y}, u, kReach);
        MovePointAway({c3.x, c3.y}, l, kReach);
        MmPoint mu, ml;
        // Both edges must meet the outline; with just one crossing the notch would stay open, so
        // nothing is cut or drawn.
        if (!NearestCrossing(look, s, c3.x, c3.y, u.x, u.y, mu.x, mu.y) ||
            !NearestCrossing(look, s, c3.x, c3.y, l.x, l.y, ml.x, ml.y))
            return;
        if (rebuild)
            contour.CutOutNose(mu.x / s, ml.x / s);
        const MmPoint notch[3] = {mu, c3, ml};
        DrawChain(ox, oy, notch, 3);
        return;
    }

    if (type == 2) {
        // A round dowel in a rear-facing notch.
        const double r = wle / 2.0;
        // The dowel's foremost point lies at r0, so with sheeting it starts one lower-sheeting
        // thickness behind the origin.
        const double cx = r + r0, cy = s * ym;
        double ux = 0, uy = 0, lx = 0, ly = 0;
        // When no pair of crossings is found, the whole circle is drawn and the contour stays
        // uncut.
        if (m_page != 2 || r <= 0.0 || !look.CircleCrossings(cx / s, cy / s, r / s, ux, uy, lx, ly)) {
            DrawCircle(ox, oy, cx, cy, r);
            return;
        }
        if (rebuild)
            contour.CutOutNose(ux, lx);
        const double au = std::atan2(s * uy - cy, s * ux - cx);
        double al = std::atan2(s * ly - cy, s * lx - cx);
        // The arc must run clockwise from the upper crossing round the rear to the lower one, so
        // the end angle has to lie below the start: from 120 degrees to -130, for example, it
        // passes through 0, the rearmost point.
        if (al > au)
            al -= 2.0 * kPi;
        std::vector<MmPoint> arc;
        arc.push_back({s * ux, s * uy});
        // Steps of 1.8 degrees stop short of the end angle. The two crossings themselves are added
        // as first and last points, so the notch meets the outline exactly.
        for (int k = 1; au - k * kPi / 100.0 > al; ++k) {
            const double t = au - k * kPi / 100.0;
            arc.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
        }
        arc.push_back({s * lx, s * ly});
        DrawChain(ox, oy, arc.data(), static_cast<int>(arc.size()));
        return;
    }

    // A rectangular strip WLE by HLE.
    const double xs = r0, xe = r0 + wle;
    const double yc = 0.25 * s * ym, yt = yc + hle / 2.0, yb = yc - hle / 2.0;
    if (m_page != 2) {
        const MmPoint box[4] = {{xs, yt}, {xe, yt}, {xe, yb}, {xs, yb}};
        DrawChain(ox, oy, box, 4, true);
        return;
    }
    // Each edge's meeting point nearest the rear corner it leads to.
    MmPoint top, bottom, rearTop, rearBottom;
    // Searching from the rear corner forwards finds the crossing nearest that corner. If an edge
    // misses the outline, the crossing on the rear face takes its place.
    const bool hitTop = NearestCrossing(look, s, xe, yt, xs, yt, top.x, top.y);
    const bool hitBottom = NearestCrossing(look, s, xe, yb, xs, yb, bottom.x, bottom.y);
    const bool hitRearTop = NearestCrossing(look, s, xe, yt, xe, yb, rearTop.x, rearTop.y);
    const bool hitRearBottom = NearestCrossing(look, s, xe, yb, xe, yt, rearBottom.x, rearBottom.y);
    if (!(hitTop || hitRearTop) || !(hitBottom || hitRearBottom))
        return;
    // Runs from the upper surface to the lower. With both edges crossing, it holds four points; an
    // edge that misses drops its corner, so with both missing only the two points on the rear face
    // remain.
    std::vector<MmPoint> path;
    path.push_back(hitTop ? top : rearTop);
    if (hitTop)
        path.push_back({xe, yt});
    if (hitBottom)
        path.push_back({xe, yb});
    path.push_back(hitBottom ? bottom : rearBottom);
    if (rebuild)
        contour.CutOutNose(path.front().x / s, path.back().x / s);
    DrawChain(ox, oy, path.data(), static_cast<int>(path.size()));
}

void CSectionPages::DrawTrailingEdge(double ox, double oy, double s, int rib)
{
    const auto i = static_cast<size_t>(rib);
    const double wte = m_req.EdgeSizes[2];
    // The strip's width is in millimetres and the contour in percent: 20 mm at s = 2 cuts at 100 -
    // 10 = 90. No line is drawn on the contour page.
    if (Rebuilding(rib))
        m_doc.CutContour[i].CutBehindX(100.0 - wte / s);
    if (m_page == 2)
        return;
    CPointArray& full = m_doc.Outline[i];
    if (full.IsEmpty())
        return;
    const double x = 100.0 * s - wte;
    SelectSolidPen();
    DrawLine(ox, oy, {x, s * full.UpperYAtXDirect(x / s)}, {x, s * full.LowerYAtXDirect(x / s)});
}

namespace {

double SurfaceMm(CPointArray& outline, double s, double xMm, bool upper)
{
    return s * (upper ? outline.UpperYAtXDirect(xMm / s) : outline.LowerYAtXDirect(xMm / s));
}

// Corners 0 and 1 share y0 and corners 2 and 3 share y1, in order round the box. DrawSpar measures
// width between 0 and 1 and depth between 1 and 2, so this order must hold.
CSectionPages::SparCorners Rectangle(double x0, double x1, double y0, double y1)
{
    CSectionPages::SparCorners c;
    c.x[0] = x0, c.y[0] = y0;
    c.x[1] = x1, c.y[1] = y0;
    c.x[2] = x1, c.y[2] = y1;
    c.x[3] = x0, c.y[3] = y1;
    return c;
}

// A spar aligned to the upper (or lower) surface: its face on the surface, its depth along the
// normal; the slope is measured over `span` either side of the centre.
CSectionPages::SparCorners Aligned(CPointArray& outline, double s, double xm, double w, double h, bool upper,
                                   double span)
{
    // Slope of the surface under the spar, as an angle, taken from two points 2 * span apart.
    const double q = std::atan2(SurfaceMm(outline, s, xm + span, upper) - SurfaceMm(outline, s, xm - span, upper),
                                2.0 * span);
    // The width is measured along the sloping face, so its horizontal share shrinks: 10 mm at 10
    // degrees gives a half of 4.92. Both face corners then take their heights from the surface
    // itself.
    const double half = w * std::cos(q) / 2.0;
    CSectionPages::SparCorners c;
    c.x[0] = xm - half, c.y[0] = SurfaceMm(outline, s, xm - half, upper);
    c.x[1] = xm + half, c.y[1] = SurfaceMm(outline, s, xm + half, upper);
    // Perpendicular to the slope and pointing into the rib: downwards from the upper surface,
    // upwards from the lower.
    const double dx = (upper ? 1.0 : -1.0) * h * std::sin(q), dy = (upper ? -1.0 : 1.0) * h * std::cos(q);
    c.x[2] = c.x[1] + dx, c.y[2] = c.y[1] + dy;
    c.x[3] = c.x[0] + dx, c.y[3] = c.y[0] + dy;
    return c;
}

}  // namespace

CSectionPages::SparCorners CSectionPages::ComputeUpperSpar(double x, double w, double h, int align,
                                                           CPointArray& outline, double s)
{
    const double xm = s * x;
    // With no width there is no span over which to measure a slope, so such a spar falls back to
    // the upright rectangle, whose face height is read at its centre alone.
    if (align && w > 0.0)
        return Aligned(outline, s, xm, w, h, true, w / 3.0);
    const double y0 = SurfaceMm(outline, s, xm, true);
    return Rectangle(xm - w / 2.0, xm + w / 2.0, y0, y0 - h);
}

CSectionPages::SparCorners CSectionPages::ComputeLowerSpar(double x, double w, double h, int align,
                                                           CPointArray& outline, double s)
{
    const double xm = s * x;
    // The slope is measured over half the width to each side, against a third for the upper spar.
    if (align && w > 0.0)
        return Aligned(outline, s, xm, w, h, false, w / 2.0);
    const double y0 = SurfaceMm(outline, s, xm, false);
    return Rectangle(xm - w / 2.0, xm + w / 2.0, y0, y0 + h);
}

CSectionPages::SparCorners CSectionPages::ComputeInnerSpar(double x, double w, double h, int align,
                                                           CPointArray& outline, double s, double place)
{
    const double xm = s * x;
    const double free = SurfaceMm(outline, s, xm - h, true) - SurfaceMm(outline, s, xm - h, false);
    // In the lowest quarter an aligned spar follows the lower surface and is lifted by its share
    // of free: place 10 with free 20 raises it 2 mm.
    if (align && place < 25.0) {
        SparCorners c = ComputeLowerSpar(x, w, h, 1, outline, s);
        for (double& y : c.y)
            y += place * free / 100.0;
        return c;
    }
    // The mirrored case near the top: place 90 with free 20 lowers the spar 2 mm from the upper
    // surface.
    if (align && place > 75.0) {
        SparCorners c = ComputeUpperSpar(x, w, h, 1, outline, s);
        for (double& y : c.y)
            y -= (100.0 - place) * free / 100.0;
        return c;
    }
    const double mid = (SurfaceMm(outline, s, xm, true) + SurfaceMm(outline, s, xm, false)) / 2.0;
    // Place 50 centres the box between the surfaces; with free 20, place 60 puts its centre 2 mm
    // higher. This also serves aligned spars from 25 to 75, which stay upright.
    const double bottom = mid + free * (place - 50.0) / 100.0 - h / 2.0;
    return Rectangle(xm - w / 2.0, xm + w / 2.0, bottom, bottom + h);
}

void CSectionPages::DrawSpar(double ox, double oy, double s, int rib, const SparCorners& p, int shape)
{
    const auto i = static_cast<size_t>(rib);
    // Tested before the contour is touched, so a failed look-up cannot cut a notch at an undefined
    // place.
    for (int k = 0; k < 4; ++k)
        if (!Finite(p.x[k], p.y[k]))
            return;
    CPointArray& contour = m_doc.CutContour[i];
    // A spar behind the contour's trailing end (inside the trailing-edge strip) is no part of the
    // contour page: hidden on every draw of it, so that the page and its export always agree.
    if (m_page == 2 && !contour.IsEmpty() && contour.GetAt(0)->x * s < p.x[0])
        return;
    SelectSolidPen();
    // Round spars return from this branch before the cutting step below, so they are drawn on the
    // contour page but never notch the contour.
    if (shape != 0) {
        const double w = std::hypot(p.x[1] - p.x[0], p.y[1] - p.y[0]) / 2.0;
        // Keeps the ratio below from dividing by a width of zero.
        if (w < 0.00001)
            return;
        // Depth over width: a spar 10 wide and 5 deep gives 0.5.
        const double k = std::hypot(p.x[2] - p.x[1], p.y[2] - p.y[1]) / 2.0 / w;
        const double cx = (p.x[0] + p.x[1] + p.x[2] + p.x[3]) / 4.0, cy = (p.y[0] + p.y[1] + p.y[2] + p.y[3]) / 4.0;
        const double angle = std::atan2(p.y[1] - p.y[0], p.x[1] - p.x[0]);
        // An upright ellipse can use the device's arc, whose box has sides parallel to the axes; a
        // tilted one is traced point by point.
        if (std::fabs(p.y[0] - p.y[1]) < 0.00001) {
            const int x0 = m_frame.ToDeviceX(ox + p.x[0]), x1 = m_frame.ToDeviceX(ox + p.x[2]);
            const int y0 = m_frame.ToDeviceY(oy - p.y[0]), y1 = m_frame.ToDeviceY(oy - p.y[2]);
            const int l = std::min(x0, x1), r = std::max(x0, x1), t = std::min(y0, y1), b = std::max(y0, y1);
            m_dev.Arc(l, t, r, b, r, (t + b) / 2, r, (t + b) / 2);
        } else {
            const double c = std::cos(angle), sn = std::sin(angle);
            const auto at = [&](double t) {
                const double u = w * std::sin(t), v = k * w * std::cos(t);
                return MmPoint{cx + u * c - v * sn, cy + u * sn + v * c};
            };
            MmPoint first = at(0.0);
            MoveTo(ox + first.x, oy - first.y);
            for (int n = 1; 0.01 * n < 2.0 * kPi; ++n) {
                const MmPoint q = at(0.01 * n);
                LineTo(ox + q.x, oy - q.y);
            }
            LineTo(ox + first.x, oy - first.y);
        }
        // The export takes the centre, the vector from it to the middle of the side between
        // corners 1 and 2, which is half the width, and the depth ratio.
        if (ToWriter())
            m_sink->DxfEllipse(cx, cy, (p.x[1] + p.x[2]) / 2.0 - cx, (p.y[1] + p.y[2]) / 2.0 - cy, k);
        return;
    }
    if (Rebuilding(rib))
        contour.CutOutSpan(p.x[0] / s, p.x[1] / s, p.y[0] / s, p.y[1] / s);
    const MmPoint c1{p.x[0], p.y[0]}, c2{p.x[1], p.y[1]}, c3{p.x[2], p.y[2]}, c4{p.x[3], p.y[3]};
    // A face lying on the outline is left open, so no line closes the notch's mouth. The test uses
    // the part surface rather than the contour, so the cut just made does not affect it.
    if (m_page == 2 && PartSurface(rib).SpanOnOutline(p.x[0] / s, p.x[1] / s, p.y[0] / s, p.y[1] / s)) {
        const MmPoint notch[4] = {c2, c3, c4, c1};
        DrawChain(ox, oy, notch, 4);
    } else {
        const MmPoint box[4] = {c1, c2, c3, c4};
        DrawChain(ox, oy, box, 4, true);
    }
}

// Both spars sit at the rib's thickest place. SparAlign alternates lower and upper for each pair,
// so the upper spar reads entry 1 and the lower entry 0.
void CSectionPages::DrawSparsAtMaxThickness(double ox, double oy, double s, int rib)
{
    const double x = m_doc.SlotThicknessPos[static_cast<size_t>(rib)];
    const auto& z = m_req.SparSizes;
    if (m_req.RibAddOnFlags[kUS])
        DrawSpar(ox, oy, s, rib, ComputeUpperSpar(x, z[kWUS], z[kHUS], m_req.SparAlign[1], PartSurface(rib), s), 0);
    if (m_req.RibAddOnFlags[kLS])
        DrawSpar(ox, oy, s, rib, ComputeLowerSpar(x, z[kWLS], z[kHLS], m_req.SparAlign[0], PartSurface(rib), s), 0);
}

void CSectionPages::DrawSparsAtHighLowPoint(double ox, double oy, double s, int rib)
{
    CPointArray& look = PartSurface(rib);
    const auto& z = m_req.SparSizes;
    if (m_req.RibAddOnFlags[kUS2]) {
        CPointArray copy(look);  // the highest-point search resamples the array it runs on
        DrawSpar(ox, oy, s, rib, ComputeUpperSpar(copy.XAtMaxY(), z[kWUS2], z[kHUS2], m_req.SparAlign[3], look, s),
                 0);
    }
    if (m_req.RibAddOnFlags[kLS2])
        DrawSpar(ox, oy, s, rib, ComputeLowerSpar(look.XAtMinY(), z[kWLS2], z[kHLS2], m_req.SparAlign[2], look, s),
                 0);
}

// Here the chord position comes from the request, in percent, so it is the same on each rib
// whatever its shape.
void CSectionPages::DrawSparPair3(double ox, double oy, double s, int rib)
{
    const auto& z = m_req.SparSizes;
    if (m_req.RibAddOnFlags[kUS3])
        DrawSpar(ox, oy, s, rib,
                 ComputeUpperSpar(z[kPUS3], z[kWUS3], z[kHUS3], m_req.SparAlign[5], PartSurface(rib), s), 0);
    if (m_req.RibAddOnFlags[kLS3])
        DrawSpar(ox, oy, s, rib,
                 ComputeLowerSpar(z[kPLS3], z[kWLS3], z[kHLS3], m_req.SparAlign[4], PartSurface(rib), s), 0);
}

void CSectionPages::DrawSparPair4(double ox, double oy, double s, int rib)
{
    const auto& z = m_req.SparSizes;
    if (m_req.RibAddOnFlags[kUS4])
        DrawSpar(ox, oy, s, rib,
                 ComputeUpperSpar(z[kPUS4], z[kWUS4], z[kHUS4], m_req.SparAlign[7], PartSurface(rib), s), 0);
    if (m_req.RibAddOnFlags[kLS4])
        DrawSpar(ox, oy, s, rib,
                 ComputeLowerSpar(z[kPLS4], z[kWLS4], z[kHLS4], m_req.SparAlign[6], PartSurface(rib), s), 0);
}

void CSectionPages::DrawExtraSpars(double ox, double oy, double s, int rib)
{
    for (size_t r = 0; r < m_req.ExtraSparOn.size(); ++r) {
        if (!m_req.ExtraSparOn[r])
            continue;
        const double x = m_req.ExtraSparX[r], y = m_req.ExtraSparY[r];
        const double w = m_req.ExtraSparW[r], h = m_req.ExtraSparH[r];
        const int align = m_req.ExtraSparAlign[r];
        CPointArray& look = PartSurface(rib);
        SparCorners c;
        // The height is in percent of the rib's depth: 100 lays the spar against the upper
        // surface, 0 against the lower, and other values place it inside. The tolerance absorbs
        // rounding in the entered number.
        if (std::fabs(y - 100.0) < 0.00001)
            c = ComputeUpperSpar(x, w, h, align, look, s);
        else if (std::fabs(y) < 0.00001)
            c = ComputeLowerSpar(x, w, h, align, look, s);
        else
            c = ComputeInnerSpar(x, w, h, align, look, s, y);
        DrawSpar(ox, oy, s, rib, c, m_req.ExtraSparType[r]);
    }
}

}  // namespace velmora

// Plane geometry of the annotation kinds and the text block of the ordinate, angular and radial
// dimensions.
#include "drawing/database/annotation_geometry.h"

#include "drawing/database/render_context.h"
#include "drawing/model/drawing_settings.h"
#include "kernel/curves/curve.h"

#include <algorithm>
#include <cmath>

namespace velmora {

// Works out the plane geometry of a dimension's text and leader, turns it into frame curves, text
// entities and draw records, and holds the pen state while pieces are drawn. The corner arrays
// feed both the frame curves and the crossing routines. The frame cached in the dimension data
// doubles as the mark that its texts are laid out, so LayOutDimTexts works only while that frame
// is null.
std::array<CPlanePoint, 4> BoxCorners(double cx, double cy, double w, double h, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double dx[4] = { -w, w, w, -w }, dy[4] = { -h, -h, h, h };
    std::array<CPlanePoint, 4> out;
    for (int i = 0; i < 4; ++i)
        out[static_cast<std::size_t>(i)] = { cx + dx[i] * c - dy[i] * s, cy + dx[i] * s + dy[i] * c };
    return out;
}

// Solves a + t*r = p + u*s for each edge by cross products; t runs along the segment and is kept
// so that the hits can be sorted from a.
std::vector<CPlanePoint> SegmentPolygonCrossings(
    CPlanePoint a, CPlanePoint b, const std::array<CPlanePoint, 4>& box)
{
    std::vector<std::pair<double, CPlanePoint>> hits;
    const double rx = b.x - a.x, ry = b.y - a.y;
    for (std::size_t i = 0; i < 4; ++i) {
        const CPlanePoint p = box[i], q = box[(i + 1) % 4];
        const double sx = q.x - p.x, sy = q.y - p.y;
        const double den = rx * sy - ry * sx;
        // Parallel and zero-length edges have no single crossing. When a equals b, den is 0 for
        // each edge and the result is empty.
        if (std::fabs(den) < 1e-18)
            continue;
        const double t = ((p.x - a.x) * sy - (p.y - a.y) * sx) / den;
        const double u = ((p.x - a.x) * ry - (p.y - a.y) * rx) / den;
        // The slack keeps a crossing that rounding pushes just past a corner. Both edges may then
        // report that corner, and the last loop drops the repeat.
        if (t < -1e-12 || t > 1.0 + 1e-12 || u < -1e-12 || u > 1.0 + 1e-12)
            continue;
        hits.push_back({ t, { a.x + t * rx, a.y + t * ry } });
    }
    std::sort(hits.begin(), hits.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    std::vector<CPlanePoint> out;
    for (const auto& h : hits)
        if (out.empty() || std::hypot(h.second.x - out.back().x, h.second.y - out.back().y) > kAnnotationZero)
            out.push_back(h.second);
    return out;
}

// Puts p + t*d into the circle's equation and solves for t on each edge. Radius 5 about (0, 0) and
// the edge (3, -10) to (3, 10) give A = 400, B = -400, C = 84, root = 160, t = 0.3 and 0.7, so the
// hits are (3, -4) and (3, 4). The whole circle counts, and hits come in edge order.
std::vector<CPlanePoint> CirclePolygonCrossings(
    CPlanePoint c, double r, const std::array<CPlanePoint, 4>& box)
{
    std::vector<CPlanePoint> out;
    for (std::size_t i = 0; i < 4; ++i) {
        const CPlanePoint p = box[i], q = box[(i + 1) % 4];
        const double dx = q.x - p.x, dy = q.y - p.y;
        const double fx = p.x - c.x, fy = p.y - c.y;
        const double A = dx * dx + dy * dy;
        if (A < 1e-24)
            continue;
        const double B = 2 * (fx * dx + fy * dy), C = fx * fx + fy * fy - r * r;
        const double disc = B * B - 4 * A * C;
        if (disc < 0)
            continue;
        const double root = std::sqrt(disc);
        for (double t : { (-B - root) / (2 * A), (-B + root) / (2 * A) }) {
            if (t < -1e-12 || t > 1.0 + 1e-12)
                continue;
            const CPlanePoint h { p.x + t * dx, p.y + t * dy };
            bool dup = false;
            for (const CPlanePoint& o : out)
                dup = dup || std::hypot(o.x - h.x, o.y - h.y) < kAnnotationZero;
            if (!dup)
                out.push_back(h);
            if (root == 0.0)
                break;
        }
    }
    return out;
}

std::array<CPlanePoint, 4> DimTextBoxCorners(
    const CDimStyle& style, const CDimTextBlock& block, const CPenPoint& at, double textAngle)
{
    // Only the gap is scaled here, so the block's extents must already be in drawing units. A
    // scaled gap of 0.2 and a width of 4 give a half width of 2.2.
    const double g = static_cast<double>(style.m_fTextGap) * style.m_fOverallScale;
    return BoxCorners(
        at.x, at.y, g + block.widths[kDimBlock] / 2, g + block.heights[kDimBlock] / 2, textAngle);
}

kernel::CKCurve* ClosedPolygonCurve(const std::array<CPlanePoint, 4>& box)
{
    kernel::CKCurve* c = PCurveStartAt(box[0].x, box[0].y);
    for (std::size_t i = 1; i <= 4; ++i)
        c = PCurveAddPoint(c, box[i % 4].x, box[i % 4].y);
    return c;
}

kernel::CKCurve* DimTextFrame(
    const CDimStyle& style, const CDimTextBlock& block, const CPenPoint& at, double textAngle)
{
    return ClosedPolygonCurve(DimTextBoxCorners(style, block, at, textAngle));
}

// The caller owns the returned curve in both cases and must free it. A given block bypasses the
// cached frame, since its sizes may differ, and nothing is stored in d.
kernel::CKCurve* DimTextBoxOf(CDimensionData& d, const CDimTextBlock* given, const std::string& override,
    double value, bool linear, const CPenPoint& at, double textAngle)
{
    if (d.textFrame && !given)
        return kernel::CurveCopy(d.textFrame);
    CDimTextBlock block;
    if (given)
        block = *given;
    else
        BuildTextBlock(*d.style, override, value, linear, block);
    return DimTextFrame(*d.style, block, at, textAngle);
}

bool LayOutDimTexts(CCurveEntity& e, CDimensionData& d, const std::string& override, double value,
    bool linear, const CPenPoint& at, double textAngle, const CDimTextBlock* known)
{
    if (d.textFrame)
        return false;
    CDimTextBlock block;
    if (known)
        block = *known;
    else
        BuildTextBlock(*d.style, override, value, linear, block);
    d.textFrame = DimTextFrame(*d.style, block, at, textAngle);
    // LayoutDimTextBlock only appends entities, so texts from an earlier layout have to go first.
    d.generated->RemoveAll();
    LayoutDimTextBlock(d, block, at, textAngle, !linear);
    PropagateDimTextColor(e);
    return true;
}

void EndLeaderAtBox(
    const CPenPoint& start, CPenPoint& end, const CPenPoint& text, const std::array<CPlanePoint, 4>& box)
{
    // Without a crossing, as when start and text both lie inside the box, the leader shrinks to
    // zero length. end is written before text is read, so they must be different objects.
    end = start;
    const auto hits = SegmentPolygonCrossings({ start.x, start.y }, { text.x, text.y }, box);
    if (!hits.empty()) {
        end.x = hits.front().x;
        end.y = hits.front().y;
    }
}

void DropDimGeometry(CDimensionData& d)
{
    if (d.generated)
        d.generated->RemoveAll();
    if (d.dimRecords)
        d.dimRecords->Clear();
    if (d.extRecords)
        d.extRecords->Clear();
}

double RecordScale(const CCurveEntity& e, const CRenderContext* rc)
{
    double s = e.scale;
    // A zero weight scale cannot be divided by, so the entity's own scale then stands alone. Scale
    // 2, pattern 3, weight 1.5 and zoom 0.5 give 2.
    if (rc && rc->m_dWeightScale != 0.0)
        s *= rc->m_dPatternScale / rc->m_dWeightScale * rc->m_dWeightZoom;
    return s;
}

COLORREF DimPenColour(CCurveEntity& e, CRenderContext& rc, int colourIndex)
{
    return colourIndex < 0 ? rc.ResolveColor(e) : rc.PaletteColor(colourIndex);
}

CDimPenScope::CDimPenScope(CCurveEntity& e, CRenderContext& rc)
    : m_e(e)
    , m_rc(rc)
    , m_dotted(rc.m_bForceDotted)
    , m_width(rc.m_nWidthOverride)
    , m_locked(rc.m_crLocked)
{
    if (e.IsSelectedUnmarked())
        rc.m_bForceDotted = 1;
    rc.m_crLocked = rc.ResolveColor(e);
}

CDimPenScope::~CDimPenScope()
{
    m_rc.m_bForceDotted = m_dotted;
    m_rc.m_nWidthOverride = m_width;
    m_rc.m_crLocked = m_locked;
}

void CDimPenScope::UseWeight(int weight)
{
    // Starts from the saved width each time, so the width of the previous piece does not carry
    // over to one with a negative weight.
    m_rc.m_nWidthOverride = m_width;
    if (m_width == -1 && weight >= 0)
        m_rc.m_nWidthOverride = m_rc.PenWidthFromWeight(weight);
    m_rc.InvalidatePen();
    m_rc.SelectEntityPen(m_e);
}

// ---- the text block ----

void LayoutDimTextBlock(
    CDimensionData& d, const CDimTextBlock& b, const CPenPoint& at, double angle, bool angular)
{
    const CDimStyle& s = *d.style;
    const double h = static_cast<double>(s.m_fTextHeight) * s.m_fOverallScale;
    const double ht = h * s.m_fTolHeightFactor;
    const double* W = b.widths;
    const double* H = b.heights;
    // Indices 0 to 3 are the main text, upper and lower tolerance and trailing text; 4 to 7 are
    // the same for alternate units. Tolerances are stacked, so they add the wider width but both
    // heights: widths 10, 3, 4, 2 give 16, and heights 5, 3, 3 give 6.
    const double Q = W[0] + std::max(W[1], W[2]) + W[3], O = std::max(H[0], H[1] + H[2]);
    double N = W[4] + std::max(W[5], W[6]) + W[7], I = std::max(H[4], H[5] + H[6]);
    if (angular)
        N = I = 0.0;
    const bool alt = !angular && s.m_bAltUnits;
    CPlanePoint centres[2] = { { 0, 0 }, { 0, 0 } };
    // Each stacked line is shifted by half the other's height, so the two touch and the pair stays
    // centred: O = 6 and I = 4 put them at y = 2 (-1 to 5) and y = -3 (-5 to -1). Side by side,
    // the widths do the same.
    if (alt && s.m_nAltPlacement != 0) {
        centres[0] = { 0, I / 2 };
        centres[1] = { 0, -O / 2 };
    } else if (alt) {
        centres[0] = { -N / 2, 0 };
        centres[1] = { Q / 2, 0 };
    }
    const double c = std::cos(angle), sn = std::sin(angle);
    auto place = [&](const std::string& text, double x, double y, int j, double height) {
        if (text.empty())
            return;
        CPenPoint p;
        p.x = at.x + x * c - y * sn;
        p.y = at.y + x * sn + y * c;
        d.generated->NewEntity()->MakeText(text, p, angle, 0.0, height, j, s.m_TextStyle);
    };
    for (int line = 0; line < (alt ? 2 : 1); ++line) {
        const int o = line * 4;
        const double cx = centres[line].x, cy = centres[line].y;
        const std::string &tm = b.texts[o], &tu = b.texts[o + 1], &tl = b.texts[o + 2], &ts = b.texts[o + 3];
        const double Wm = W[o], Wu = W[o + 1], Wl = W[o + 2], Ws = W[o + 3], Hu = H[o + 1];
        const double L = line == 0 ? O : I;
        if (!tm.empty() && tu.empty() && tl.empty()) {
            place(tm, cx - Ws / 2, cy, 4, h);
        } else if (!tm.empty() || tu.empty()) {
            // Pieces are placed by their centres. With Wm = 10, a tolerance width of 4, Ws = 2 and
            // cx = 0, the main text is at -3, the tolerances at 4 and the trailing text at 7,
            // filling -8 to 8.
            place(tm, cx - std::max(Wu, Wl) / 2 - Ws / 2, cy, 4, h);
            const double x = cx + Wm / 2 - Ws / 2;
            if (!tl.empty()) {
                place(tu, x, cy + L / 2, 8, ht);
                place(tl, x, cy - L / 2, 14, ht);
            } else {
                // A placement outside 0-2 is no placement this system knows: the middle one.
                switch (s.m_nTolVertJust) {
                case 0:
                    place(tu, x, cy - 0.4 * L, 14, ht);
                    break;
                case 2:
                    place(tu, x, cy + L / 2, 8, ht);
                    break;
                default:
                    place(tu, x, cy, 4, ht);
                    break;
                }
            }
        } else {
            // Without a main text the two limits stand alone, one upper-limit height apart about
            // the line's centre.
            place(tu, cx - Ws / 2, cy + Hu / 2, 4, ht);
            place(tl, cx - Ws / 2, cy - Hu / 2, 4, ht);
        }
        place(ts, cx + (std::max(Wu, Wl) + Wm) / 2, cy, 4, h);
    }
}

} // namespace velmora

namespace velmora {

void AddCurveRecords(CCurveEntity& e, const kernel::CKCurve* c, CDrawRecordList& list,
    const CLineStyle* style, double scale, int attribute)
{
    if (!c)
        return;
    kernel::CKCurve* flat = nullptr;
    // GetSegments is given polylines and lines only. The flattened copy belongs to this function
    // and is freed after its segments are read; the caller keeps its own curve.
    if (c->type != kernel::kCurvePcurve && c->type != kernel::kCurveLine) {
        flat = CCurveEntity::CurveToPolyline(c, DrawingTolerance());
        c = flat;
    }
    CSegmentArray segments;
    e.GetSegments(segments, false, c);
    for (int i = 0; i < segments.GetSize(); ++i) {
        const CSegment& s = *segments[i];
        if (s.arcFlag)
            list.AddStyledArc(s.centreX, s.centreY, s.radius, s.startAngle, s.sweep, style, scale, attribute);
        else
            list.AddStyledLine(s.startX, s.startY, s.endX, s.endY, style, scale, attribute);
    }
    if (flat)
        kernel::CurveFree(flat);
}

CPenPoint RotatedAbout(const CPenPoint& p, const CPenPoint& c, double angle)
{
    CPenPoint out = p;
    const double co = std::cos(angle), si = std::sin(angle);
    out.x = c.x + (p.x - c.x) * co - (p.y - c.y) * si;
    out.y = c.y + (p.x - c.x) * si + (p.y - c.y) * co;
    return out;
}

} // namespace velmora

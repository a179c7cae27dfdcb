/*
 * Places, lays out, records and draws linear dimensions. SetLinearDim creates the data,
 * PlaceLinearDim finds the dimension line's ends p3 and p4 from the definition points p1 and p2,
 * and RegenerateLinearDim then settles text, arrows and leader. The results are shared through the
 * entity's kind data: p5 and p6 bound a break in the line or end the outer stubs, p7 and p8 are
 * the leader, and an equal pair means there is none. BuildLinearDimRecords turns them into line
 * records, which DrawLinearDim needs before it adds the arrowheads.
 */
#include "drawing/database/linear_dimension.h"

#include "drawing/database/dim_arrowheads.h"
#include "drawing/database/render_context.h"
#include "drawing/database/text_entity.h"
#include "drawing/model/drawing_settings.h"
#include "drawing/model/kind_operations.h"
#include "drawing/model/record_stream.h"
#include "kernel/curves/curve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora {

namespace {

constexpr double kPi = std::numbers::pi;

struct V2 {
    double x, y;
};
V2 P(const CDimPoint& p) { return { p.x, p.y }; }
void Set(CDimPoint& p, V2 v) { p.x = v.x; p.y = v.y; }
// Clearing both points of a pair makes them equal, which the recording code reads as no break or
// no leader.
void Clear(CDimPoint& p) { p.x = p.y = 0.0; }
V2 Dir(double a) { return { std::cos(a), std::sin(a) }; }
V2 Add(V2 a, V2 b, double k = 1.0) { return { a.x + k * b.x, a.y + k * b.y }; }
V2 Sub(V2 a, V2 b) { return { a.x - b.x, a.y - b.y }; }
V2 Mid(V2 a, V2 b) { return { (a.x + b.x) / 2, (a.y + b.y) / 2 }; }
double Len(V2 v) { return std::hypot(v.x, v.y); }
// Zero for parallel vectors, positive when b lies counterclockwise of a; the crossing and side
// tests rest on this.
double Cross(V2 a, V2 b) { return a.x * b.y - a.y * b.x; }
// The unit vector of v, or the fallback for a vector of no length.
V2 Unit(V2 v, V2 fallback)
{
    const double l = Len(v);
    // A vector of infinite or NaN length also takes the fallback, so no bad direction spreads from
    // here.
    return l > 1e-12 && std::isfinite(l) ? V2 { v.x / l, v.y / l } : fallback;
}
double Manhattan(V2 a, V2 b) { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y); }

// The crossing of the line through p along u with the line through q along v, when both are
// centred lines of the given half length that meet.
bool LinesMeet(V2 p, V2 u, V2 q, V2 v, double half, V2& out)
{
    const double d = Cross(u, v);
    if (std::fabs(d) < 1e-12)
        return false;
    const V2 w = Sub(q, p);
    // Solves p + t*u = q + s*v. With p (0,10), u (1,0), q (0,0) and v (0,1), d is 1, t is 0 and s
    // is 10, so the lines meet at (0,10). As u and v are unit vectors, t and s are distances and
    // can be compared with half.
    const double t = Cross(w, v) / d, s = Cross(w, u) / d;
    if (std::fabs(t) > half || std::fabs(s) > half)
        return false;
    out = Add(p, u, t);
    return std::isfinite(out.x) && std::isfinite(out.y);
}

// Whether the segment a-b crosses the infinite line through q along u.
bool SegmentCrossesLine(V2 a, V2 b, V2 q, V2 u)
{
    // The signs tell on which side of the line each end lies; an end exactly on it gives 0 and
    // counts as crossing.
    const double ca = Cross(u, Sub(a, q)), cb = Cross(u, Sub(b, q));
    return (ca <= 0 && cb >= 0) || (ca >= 0 && cb <= 0);
}

// Half a side of the text box, widened by the scaled gap: gap 0.5, scale 2 and size 10 give 1 + 5
// = 6.
double Half(const CDimStyle& s, double size)
{
    return static_cast<double>(s.m_fTextGap) * s.m_fOverallScale + size / 2.0;
}

}  // namespace

// ---- shared helpers ----

bool BoxContains(double x, double y, double cx, double cy, double w, double h, double angle)
{
    // w and h are half sizes. The offset from the centre is turned back by the box angle, so the
    // test becomes two plain comparisons; a point on the border is outside.
    const double c = std::cos(angle), s = std::sin(angle);
    const double dx = x - cx, dy = y - cy;
    const double u = dx * c + dy * s, v = -dx * s + dy * c;
    return std::fabs(u) < w && std::fabs(v) < h;
}

// w and h are half sizes. Returns the number of distinct crossings and fills out with two at most,
// leaving unused entries untouched. Crossings come in edge order, not along the segment: for
// (0,0)-(10,0) and a 2 by 1 half-size box at (5,0), (7,0) comes before (3,0). Callers that care
// must sort them.
int SegmentBoxCrossings(double x1, double y1, double x2, double y2, double cx, double cy, double w, double h,
                        double angle, CDimPoint out[2])
{
    const double c = std::cos(angle), s = std::sin(angle);
    const V2 corners[4] = { { -w, -h }, { w, -h }, { w, h }, { -w, h } };
    V2 world[4];
    for (int i = 0; i < 4; ++i)
        world[i] = { cx + corners[i].x * c - corners[i].y * s, cy + corners[i].x * s + corners[i].y * c };
    const V2 a { x1, y1 }, b { x2, y2 }, ab = Sub(b, a);
    V2 found[4];
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        const V2 p = world[i], q = world[(i + 1) % 4], pq = Sub(q, p);
        const double d = Cross(ab, pq);
        // A parallel edge is skipped; a segment running along it still meets the neighbouring
        // edges at the corners.
        if (std::fabs(d) < 1e-15)
            continue;
        const double t = Cross(Sub(p, a), pq) / d, u = Cross(Sub(p, a), ab) / d;
        if (t < -1e-12 || t > 1 + 1e-12 || u < -1e-12 || u > 1 + 1e-12)
            continue;
        const V2 x = Add(a, ab, t);
        bool again = false;
        // A segment through a corner meets two edges at one point, which must count once.
        for (int k = 0; k < n; ++k)
            again = again || Manhattan(found[k], x) < 1e-9;
        if (!again && n < 4)
            found[n++] = x;
    }
    for (int k = 0; k < std::min(n, 2); ++k)
        Set(out[k], found[k]);
    return n;
}

// t is the room for the text, a that for the arrows and l the length available. Both outputs start
// as inside, and a mode not listed leaves them so.
void FitDimText(int fitMode, bool userOrFitAll, double t, double a, double l, bool arrowsCountText,
                bool& textInside, bool& arrowsInside)
{
    textInside = arrowsInside = true;
    // Here the text stays put and only the arrows may move out; arrowsCountText decides whether
    // they must share the length with the text.
    if (userOrFitAll) {
        arrowsInside = !((arrowsCountText ? t + a : a) > l);
        return;
    }
    if (!(t + a > l))
        return;
    switch (fitMode) {
    // Keeps the larger of the two inside if it fits alone, else the smaller, else neither. With l
    // 8 and a 4, t 6 sends the arrows out, while t 9 sends the text out.
    case 0:
        if (t > a) {
            if (t < l)
                arrowsInside = false;
            else if (a < l)
                textInside = false;
            else
                textInside = arrowsInside = false;
        } else {
            if (a < l)
                textInside = false;
            else if (t < l)
                arrowsInside = false;
            else
                textInside = arrowsInside = false;
        }
        break;
    case 1:
        arrowsInside = false;
        textInside = !(t > l);
        break;
    case 2:
        textInside = false;
        arrowsInside = !(a > l);
        break;
    case 3:
        textInside = arrowsInside = false;
        break;
    default:
        break;
    }
}

COLORREF DimLineColour(CCurveEntity& e, CRenderContext& rc)
{
    int colour = 0;
    const CLineStyle* style = nullptr;
    ResolveDimLinePen(e, rc, colour, style);
    // The context's override wins, with -1 meaning none. After that a negative colour is resolved
    // from the entity, and any other value is a palette index.
    if (rc.m_crOverride != -1)
        return static_cast<COLORREF>(rc.m_crOverride);
    return colour < 0 ? rc.ResolveColor(e) : rc.PaletteColor(colour);
}

// Texts 0 to 3 are the main value, upper tolerance, lower tolerance and a trailing text; 4 to 7
// repeat this for the alternate value. Positions are worked out in the text's own axes around the
// block centre, then turned by angle.
void MakeDimTexts(CDimensionData& d, const CDimTextBlock& b, double x, double y, double angle)
{
    // Old texts are removed first, so building again does not pile up duplicates.
    d.generated->RemoveAll();
    const CDimStyle& s = *d.style;
    const double h = static_cast<double>(s.m_fOverallScale) * s.m_fTextHeight;
    const double ht = h * s.m_fTolHeightFactor;
    const double c = std::cos(angle), sn = std::sin(angle);
    const auto put = [&](const std::string& text, double ox, double oy, double height, int justification) {
        // Empty texts make no entity, which lets the layout below pass them without testing.
        if (text.empty())
            return;
        CCurveEntity* t = d.generated->NewEntity();
        const CPenPoint at { x + ox * c - oy * sn, y + ox * sn + oy * c };
        t->MakeText(text, at, angle, 0.0, height, justification, s.m_TextStyle);
    };
    const double* W = b.widths;
    const double* H = b.heights;
    // Upper and lower tolerances share one column, so the wider sets the width and their heights
    // add up.
    const double pw = W[0] + std::max(W[1], W[2]) + W[3], ph = std::max(H[0], H[1] + H[2]);
    const double aw = W[4] + std::max(W[5], W[6]) + W[7], ah = std::max(H[4], H[5] + H[6]);
    const bool alt = !b.texts[4].empty() || !b.texts[5].empty() || !b.texts[6].empty() || !b.texts[7].empty();
    double pcx = 0, pcy = 0, acx = 0, acy = 0;
    if (alt) {
        // Placement 1 stacks the two values: heights 4 and 2 put the centres at +1 and -2, filling
        // 3 down to -3. Otherwise they stand side by side: widths 10 and 6 put the centres at -3
        // and +5, filling -8 to 8. Either way the pair stays centred on x, y.
        if (s.m_nAltPlacement == 1) {
            pcy = ah / 2;
            acy = -ph / 2;
        } else {
            pcx = -aw / 2;
            acx = pw / 2;
        }
    }
    const auto line = [&](int base, double cx, double cy, double lineHeight) {
        const std::string& m = b.texts[base];
        const std::string& u = b.texts[base + 1];
        const std::string& l = b.texts[base + 2];
        const std::string& x = b.texts[base + 3];
        const double wm = W[base], tol = std::max(W[base + 1], W[base + 2]), wx = W[base + 3];
        // Centre of the tolerance column. With main width 10, tolerance 4 and trailing 2, the row
        // spans -8 to 8 about cx: the main text is centred at -3, the column at +4 and the
        // trailing text at +7.
        const double column = cx + (wm - wx) / 2;
        if (!m.empty()) {
            if (u.empty() && l.empty()) {
                put(m, cx - wx / 2 - tol / 2, cy, h, 4);
            } else {
                put(m, cx - (tol + wx) / 2, cy, h, 4);
                if (!u.empty() && !l.empty()) {
                    put(u, column, cy + lineHeight / 2, ht, 8);
                    put(l, column, cy - lineHeight / 2, ht, 14);
                } else {
                    // A single tolerance has no partner to balance it, so the style's vertical
                    // justification chooses its height on the row.
                    const std::string& lone = u.empty() ? l : u;
                    switch (s.m_nTolVertJust) {
                    case 0:
                        put(lone, column, cy - 0.4 * lineHeight, ht, 14);
                        break;
                    case 2:
                        put(lone, column, cy + lineHeight / 2, ht, 8);
                        break;
                    default:
                        put(lone, column, cy, ht, 4);
                        break;
                    }
                }
            }
        } else if (!u.empty() || !l.empty()) {
            // Without a main text the two values are stacked, each half the upper one's height
            // from the centre.
            const double hu = H[base + 1];
            put(u, column, cy + hu / 2, ht, 4);
            put(l, column, cy - hu / 2, ht, 4);
        }
        put(x, cx + (wm + tol) / 2, cy, h, 4);
    };
    line(0, pcx, pcy, ph);
    if (alt)
        line(4, acx, acy, ah);
}

// ---- the kind data ----

void CLinearDimData::Write(CRecordStream& s) const
{
    // The order of fields here is the stored form, and Read must follow it exactly. The measured
    // length is left out because Read can derive it.
    const auto point = [&s](const CDimPoint& p) {
        s.WriteDouble(p.x);
        s.WriteDouble(p.y);
    };
    point(p1);
    point(p2);
    for (std::int32_t w : words)
        s.WriteInt32(w);
    for (const CDimPoint* p : { &p3, &p4, &p5, &p6, &p7, &p8 })
        point(*p);
    s.WriteDouble(dimAngle);
    s.WriteInt16(orientation);
    s.WriteDouble(obliqueAngle);
    s.WriteUInt8(obliqueOn);
    s.WriteUInt8(textAngleLocked);
    s.WriteDouble(textAngle);
    s.WriteUInt8(textPlacedByUser);
    point(textPos);
    s.WriteCountedString(override);
    style->Write(s, true);
}

bool CLinearDimData::Read(CRecordStream& s)
{
    const auto point = [&s](CDimPoint& p) {
        s.ReadDouble(p.x);
        s.ReadDouble(p.y);
    };
    point(p1);
    point(p2);
    for (std::int32_t& w : words)
        s.ReadInt32(w);
    for (CDimPoint* p : { &p3, &p4, &p5, &p6, &p7, &p8 })
        point(*p);
    s.ReadDouble(dimAngle);
    s.ReadInt16(orientation);
    s.ReadDouble(obliqueAngle);
    s.ReadUInt8(obliqueOn);
    s.ReadUInt8(textAngleLocked);
    s.ReadDouble(textAngle);
    s.ReadUInt8(textPlacedByUser);
    point(textPos);
    s.ReadCountedString(override);
    // The stream is tested before the style is read, and a refused style marks the stream failed
    // as well.
    if (s.Failed() || !style->Read(s, true)) {
        s.Fail();
        return false;
    }
    // Recomputed from the stored feet of the extension lines.
    measured = std::hypot(p4.x - p3.x, p4.y - p3.y);
    return true;
}

// Null for another kind, for absent data or for data of another type, so callers test the result
// before use.
CLinearDimData* LinearDimDataOf(const CCurveEntity& e)
{
    return e.kind == 17 ? dynamic_cast<CLinearDimData*>(e.kindData.get()) : nullptr;
}

void SetLinearDim(CCurveEntity& e, double x1, double y1, double x2, double y2, std::int16_t orientation,
                  const CDimLocation& location, const CDimStyle* style)
{
    e.FreeGeometry();
    auto d = std::make_unique<CLinearDimData>();
    d->p1.x = x1;
    d->p1.y = y1;
    d->p2.x = x2;
    d->p2.y = y2;
    d->orientation = orientation;
    // Without a given style the data keeps the one it was created with.
    if (style)
        d->style->CopyFrom(*style);
    e.kind = 17;
    e.kindData = std::move(d);
    // Must come after kind and kindData are set, since PlaceLinearDim looks the data up through
    // them.
    PlaceLinearDim(e, location);
}

void PlaceLinearDim(CCurveEntity& e, const CDimLocation& location)
{
    CLinearDimData* d = LinearDimDataOf(e);
    if (!d)
        return;
    const CDimStyle& st = *d->style;
    const V2 p1 = P(d->p1), p2 = P(d->p2), q { location.x, location.y };
    // The picked location then serves as the text position too, and the user flag stops
    // RegenerateLinearDim from moving it.
    if (st.m_bKeepTextLocation) {
        d->textPlacedByUser = 1;
        d->textPos.x = location.x;
        d->textPos.y = location.y;
        std::copy(std::begin(location.words), std::end(location.words), d->textPosWords);
    }
    // Reach of the lines tested below, scaled to the points: a span of 100 and a pick 20 from p1
    // give 1200.
    double half = 10.0 * (Len(Sub(p2, p1)) + Len(Sub(q, p1)));
    // Written as a negation so that NaN is caught as well as coinciding points.
    if (!(half > 0.0) || !std::isfinite(half))
        half = 1.0;
    switch (d->orientation) {
    case 0: {
        const V2 along = Dir(d->dimAngle), across = Dir(d->dimAngle + kPi / 2);
        // The segment P1-P2 reaches as far as the line through Q: beside it, not above or below.
        const bool first = SegmentCrossesLine(p1, p2, q, along), second = SegmentCrossesLine(p1, p2, q, across);
        // With p1 (0,0), p2 (100,50) and angle 0, a pick at (150,25) lies beside the segment, so
        // the angle turns to vertical and 50 is measured. A pick at (50,80) lies above it and the
        // dimension stays horizontal, measuring 100.
        if (first && !second)
            d->dimAngle = WrapAngleIntoRange(d->dimAngle + kPi / 2, 0.0, 2 * kPi);
        // The choice is stored as a fixed orientation, so placing the dimension again does not
        // choose anew.
        d->orientation = std::fabs(std::sin(d->dimAngle)) >= 1e-7 ? 2 : 1;
        break;
    }
    case 1:
        d->dimAngle = 0.0;
        break;
    case 2:
        d->dimAngle = kPi / 2;
        break;
    case 3:
        d->dimAngle = std::atan2(p2.y - p1.y, p2.x - p1.x);
        break;
    default:
        break;
    }
    // Extension lines stand square to the dimension line unless an oblique angle is set.
    double ext = d->dimAngle + kPi / 2;
    if (d->obliqueOn) {
        ext = WrapAngleIntoRange(ext, 0.0, 2 * kPi);
        double e2 = d->obliqueAngle;
        // Adding half turns keeps the same line and only brings its direction closer to ext. The
        // guard ends the loop for values that would take too many steps.
        for (int guard = 0; ext - e2 > kPi && guard < 64; ++guard)
            e2 += kPi;
        ext = e2;
    }
    const V2 along = Dir(d->dimAngle), eu = Dir(ext);
    V2 p3 = p1, p4 = p2;
    // p3 is where the dimension line through the pick meets the extension line through p1. On
    // failure it is set back to p1, because LinesMeet may already have written a non-finite point.
    if (!LinesMeet(q, along, p1, eu, half, p3))
        p3 = p1;
    if (!LinesMeet(q, along, p2, eu, half, p4))
        p4 = p2;
    Set(d->p3, p3);
    Set(d->p4, p4);
    d->measured = Len(Sub(p4, p3));
    // From here the angle runs from p3 to p4, which can turn it by half a turn. With no length
    // there is no direction, so the old angle is kept.
    if (d->measured > 0.0)
        d->dimAngle = std::atan2(p4.y - p3.y, p4.x - p3.x);
    CCurveEntity outline;
    outline.BeginPolyline(p1.x, p1.y);
    outline.LineTo(p3.x, p3.y);
    outline.LineTo(p4.x, p4.y);
    outline.LineTo(p2.x, p2.y);
    SetDimOutline(e, outline);
    // Last, because text and arrows are laid out from p3, p4, the angle and the measured length.
    RegenerateLinearDim(e);
}

// Returns how much of the dimension line the text box covers and, as a side effect, stores the
// break in p5 and p6. For a line from 0 to 100 with text 20 wide and a gap of 1, the break runs
// from 39 to 61 and the result is 22.
double LinearDimTextFitWidth(CCurveEntity& e, double width, double height)
{
    CLinearDimData* d = LinearDimDataOf(e);
    if (!d)
        return 0.0;
    const CDimStyle& s = *d->style;
    // These justifications put the text beyond an end of the line, where it takes no room from it.
    if (s.m_nTextJustification == 3 || s.m_nTextJustification == 4)
        return 0.0;
    const V2 p3 = P(d->p3), p4 = P(d->p4);
    const V2 c = d->textPlacedByUser ? P(d->textPos) : Mid(p3, p4);
    const double w = Half(s, width), h = Half(s, height);
    Clear(d->p5);
    Clear(d->p6);
    CDimPoint x[2];
    const int n = SegmentBoxCrossings(p3.x, p3.y, p4.x, p4.y, c.x, c.y, w, h, d->textAngle, x);
    if (n == 2) {
        if (s.m_nTextVertPlacement == 0) {
            // p5 must be the end nearer p3, since the records join p5 to p3 and p6 to p4.
            const bool firstNearer = Len(Sub(P(x[0]), p3)) < Len(Sub(P(x[1]), p3));
            d->p5 = firstNearer ? x[0] : x[1];
            d->p6 = firstNearer ? x[1] : x[0];
        }
        return Len(Sub(P(x[1]), P(x[0])));
    }
    // Without two crossings, a box that holds an end of the line counts with its full width; a box
    // clear of the line needs no room.
    if (BoxContains(p3.x, p3.y, c.x, c.y, w, h, d->textAngle) || BoxContains(p4.x, p4.y, c.x, c.y, w, h, d->textAngle))
        return 2.0 * w;
    return 0.0;
}

namespace {

// The text box's reach from its centre along the unit direction n.
double BoxReach(double w, double h, double angle, V2 n)
{
    const double u = std::fabs(n.x * std::cos(angle) + n.y * std::sin(angle));
    const double v = std::fabs(-n.x * std::sin(angle) + n.y * std::cos(angle));
    double reach = std::numeric_limits<double>::infinity();
    // The border is met at the nearer of the two side distances. A side nearly parallel to n is
    // never met and is left out, which also avoids dividing by zero: half sizes 11 by 3 with n
    // straight up give 3.
    if (u > 1e-12)
        reach = std::min(reach, w / u);
    if (v > 1e-12)
        reach = std::min(reach, h / v);
    return std::isfinite(reach) ? reach : 1.5 * std::max(w, h);
}

void PlaceLeader(CLinearDimData& d, double w, double h, V2 a, V2 b, double length)
{
    Clear(d.p7);
    Clear(d.p8);
    const V2 t = P(d.textPos);
    CDimPoint x[2];
    // Text that touches the dimension line needs no leader.
    if (SegmentBoxCrossings(a.x, a.y, b.x, b.y, t.x, t.y, w, h, d.textAngle, x) > 0)
        return;
    // The text position on the dimension line within the drawing tolerance.
    const V2 ab = Sub(b, a);
    const double l2 = ab.x * ab.x + ab.y * ab.y;
    // Clamping keeps the nearest point between a and b, and a line of no length uses a.
    const double k = l2 > 0 ? std::clamp(((t.x - a.x) * ab.x + (t.y - a.y) * ab.y) / l2, 0.0, 1.0) : 0.0;
    if (Len(Sub(t, Add(a, ab, k))) <= DrawingSettings().m_dResolution)
        return;
    const double da = Len(Sub(t, a)), db = Len(Sub(t, b));
    // Text closer to both ends than the line is long gets its leader from the middle, other text
    // from the nearer end. On a line from 0 to 100, (50,40) starts at 50, while (150,0) starts at
    // the end at 100.
    const V2 from = (da < length && db < length) ? Mid(a, b) : (da < db ? a : b);
    Set(d.p7, from);
    d.p8 = d.p7;
    // The leader stops at the box border, at the crossing nearest its start. Without a crossing p8
    // stays equal to p7 and no leader is recorded.
    const int n = SegmentBoxCrossings(from.x, from.y, t.x, t.y, t.x, t.y, w, h, d.textAngle, x);
    if (n > 0) {
        int best = 0;
        if (n > 1 && Len(Sub(P(x[1]), from)) < Len(Sub(P(x[0]), from)))
            best = 1;
        d.p8 = x[best];
    }
}

}  // namespace

// Works in a fixed order: measure the text, settle its angle, find the room it takes, decide what
// fits, then place text, stubs and leader. Each step uses the results of those before it.
void RegenerateLinearDim(CCurveEntity& e)
{
    CLinearDimData* d = LinearDimDataOf(e);
    if (!d)
        return;
    CDimStyle& s = *d->style;
    const double os = s.m_fOverallScale;
    // Room for both arrows; one side takes half of it, two scaled arrow sizes.
    const double A = 4.0 * s.m_fArrowSize * os;
    s.m_strSymbolBefore.clear();
    s.m_strSymbolAfter.clear();
    d->FreeTextFrame();
    const CDimTextBlock& block = d->Remeasure(d->override, d->measured);
    const double W = block.widths[kDimBlock], H = block.heights[kDimBlock];
    // An angle that is locked, or belongs to text the user placed, is kept apart from the wrapping
    // below.
    if (!d->textAngleLocked && !d->textPlacedByUser) {
        if (s.m_nTextJustification == 3 || s.m_nTextJustification == 4)
            d->textAngle = d->dimAngle + kPi / 2;
        else
            d->textAngle = s.m_nTextAlignment == 0 ? 0.0 : d->dimAngle;
    }
    d->textAngle = WrapTextAngle(d->textAngle);
    double T = LinearDimTextFitWidth(e, W, H);
    // Aligned text set above the line takes no length from it.
    if (s.m_nTextVertPlacement == 1 && s.m_nTextAlignment == 1)
        T = 0.0;
    const double L = d->measured;
    bool textInside = true, arrowsInside = true;
    // With L 30, A 12 and T 22 the sum 34 is too long; mode 0 keeps the text, which fits alone,
    // and sends the arrows out.
    FitDimText(s.m_nFitMode, d->textPlacedByUser || s.m_nFitMode == 4, T, A, L, true, textInside, arrowsInside);
    const V2 p1 = P(d->p1), p2 = P(d->p2), p3 = P(d->p3), p4 = P(d->p4);
    const V2 u = Dir(d->dimAngle);
    if (!d->textPlacedByUser) {
        if (textInside) {
            V2 pos = Mid(p3, p4);
            // The text runs along the extension line here, so half its width is added to the gap
            // and the extension beyond the foot.
            const double D = (static_cast<double>(s.m_fTextGap) + s.m_fExtBeyond) * os + W / 2;
            const V2 across = Dir(d->dimAngle + kPi / 2);
            switch (s.m_nTextJustification) {
            case 1: case 2: {
                // Slides the text to one end but leaves arrow room: L 100, A 12 and T 22 give O
                // 33, so the text centre moves from 50 to 17 and its near edge to 6, half of A.
                // The break moves with it; a cleared pair shifts alike and stays equal.
                const double O = (L - A - T) / 2;
                if (O > 0) {
                    const double k = s.m_nTextJustification == 1 ? -O : O;
                    pos = Add(pos, u, k);
                    Set(d->p5, Add(P(d->p5), u, k));
                    Set(d->p6, Add(P(d->p6), u, k));
                }
                break;
            }
            case 3:
                pos = Add(p3, Unit(Sub(p3, p1), across), D);
                break;
            case 4:
                pos = Add(p4, Unit(Sub(p4, p2), across), D);
                break;
            default:
                break;
            }
            if (s.m_nTextVertPlacement != 0) {
                const V2 up = Dir(d->textAngle + kPi / 2);
                pos.x += H / 2 * up.x;
                // The absolute value keeps the text from being moved downwards, whatever way its
                // angle points.
                pos.y += std::fabs(H / 2 * up.y);
            }
            Set(d->textPos, pos);
        } else {
            if (s.m_nTextAlignment == 2) {
                d->textAngle = 0.0;
                // The box now lies at another angle, so the room it takes along the line must be
                // found again.
                T = LinearDimTextFitWidth(e, W, H);
            }
            if (s.m_nTextOutside == 0) {
                // Measured from p4 to the text centre: gap 1, T 22 and A 12 give 1 + 11, plus 6 to
                // clear the outer stub when there is one.
                double D = static_cast<double>(s.m_fTextGap) * os + T / 2;
                if (!arrowsInside && !s.m_bSuppressOuterDimLine)
                    D += A / 2;
                Set(d->textPos, Add(p4, u, D));
            } else if (s.m_nTextOutside == 1) {
                const V2 n = Unit(Sub(p3, p1), Dir(d->dimAngle + kPi / 2));
                // Moves the text just far enough for its box, gap included, to touch the dimension
                // line from outside.
                const double reach = BoxReach(Half(s, W), Half(s, H), d->textAngle, n);
                Set(d->textPos, Add(Mid(p3, p4), n, reach));
            }
            // The text has left the line, so the break found for it no longer applies.
            Clear(d->p5);
            Clear(d->p6);
        }
    }
    // p5 and p6 now take the outer stub ends, replacing any break. When the outer line is
    // suppressed they equal p3 and p4, which DrawLinearDim recognises and then draws no
    // arrowheads.
    if (!arrowsInside) {
        if (s.m_bSuppressOuterDimLine) {
            d->p5 = d->p3;
            d->p6 = d->p4;
        } else {
            const double stub = 2.0 * s.m_fArrowSize * os;
            Set(d->p5, Add(p3, u, -stub));
            Set(d->p6, Add(p4, u, stub));
        }
    }
    // Has to follow the stub step, so that for aligned text above the line the pair ends up equal
    // and the line is recorded whole.
    if (s.m_nTextVertPlacement == 1 && s.m_nTextAlignment == 1) {
        Clear(d->p5);
        Clear(d->p6);
    }
    // Needs the final text position and angle, so it follows all placement.
    PlaceLeader(*d, Half(s, W), Half(s, H), p3, p4, L);
    // BuildLinearDimRecords reuses what it finds, so the cached objects must go once the layout
    // has changed.
    e.FreeCachedObjects();
}

kernel::CKCurve* BuildDimTextFrame(const CDimStyle& style, const std::string& override, double value, double x,
                                   double y, double angle, const CDimTextBlock* block)
{
    // Declared outside the branch because block may point to it until the box is built.
    CDimTextBlock measured;
    if (!block) {
        BuildTextBlock(style, override, value, true, measured);
        block = &measured;
    }
    CCurveEntity box;
    BuildRotatedBox(x, y, Half(style, block->widths[kDimBlock]), Half(style, block->heights[kDimBlock]), angle, box);
    // The curve is taken out of the local entity, which is destroyed on return.
    return box.TakeCurve();
}

kernel::CKCurve* BuildLinearDimTextFrame(CCurveEntity& e, const CDimTextBlock* block)
{
    const CLinearDimData* d = LinearDimDataOf(e);
    return d ? BuildDimTextFrame(*d->style, d->override, d->measured, d->textPos.x, d->textPos.y, d->textAngle, block)
             : nullptr;
}

namespace {

void AddLine(CDrawRecordList& list, V2 a, V2 b, const CLineStyle* style, double scale, int colour)
{
    list.AddStyledLine(a.x, a.y, b.x, b.y, style, scale, colour);
}

// Extension line from the definition point towards its foot, by the style's offset, extension
// beyond the line and fixed length.
void AddExtensionLine(CDrawRecordList& list, const CDimStyle& s, V2 from, V2 foot, V2 fallback,
                      const CLineStyle* style, double scale, int colour)
{
    const double os = s.m_fOverallScale;
    // The fallback gives a direction when the definition point already lies on the dimension line.
    const V2 n = Unit(Sub(foot, from), fallback);
    const V2 end = Add(foot, n, s.m_fExtBeyond * os);
    V2 start = from;
    // A fixed length is measured back from the foot and replaces the offset. From (0,0) to a foot
    // at (0,20) with 1.25 beyond, an offset of 0.625 gives 0.625 to 21.25, and a fixed length of 5
    // gives 15 to 21.25.
    if (s.m_bFixedExtLength)
        start = Add(foot, n, -s.m_fFixedExtLength * os);
    else if (s.m_fExtOffset > 0.0f)
        start = Add(from, n, s.m_fExtOffset * os);
    AddLine(list, start, end, style, scale, colour);
}

}  // namespace

int BuildLinearDimRecords(CCurveEntity& e, CRenderContext& rc)
{
    CLinearDimData* d = LinearDimDataOf(e);
    if (!d)
        return 0;
    // All three parts must be present to be reused; if one is missing, all are built again.
    if (d->textFrame && d->dimRecords && d->extRecords)
        return 1;
    const CDimStyle& s = *d->style;
    const double os = s.m_fOverallScale;
    const V2 p1 = P(d->p1), p2 = P(d->p2), p3 = P(d->p3), p4 = P(d->p4);
    d->measured = Len(Sub(p4, p3));
    CDrawRecordList& dim = d->DimRecords();
    CDrawRecordList& ext = d->ExtRecords();
    const CDimTextBlock& block = d->Block(d->override, d->measured);
    d->FreeTextFrame();
    d->textFrame = BuildLinearDimTextFrame(e, &block);
    MakeDimTexts(*d, block, d->textPos.x, d->textPos.y, d->textAngle);
    // Follows MakeDimTexts, which has just replaced the text entities.
    PropagateDimTextColor(e);

    dim.Clear();
    int colour = 0;
    const CLineStyle* lineStyle = nullptr;
    ResolveDimLinePen(e, rc, colour, lineStyle);
    const double scale = e.scale;
    const V2 u = Unit(Sub(p4, p3), Dir(d->dimAngle));
    const double stretch = s.m_fDimLineExtension * os;
    const bool tick1 = IsTickTerminator(s.m_nTerminator1) && stretch > 0;
    const bool tick2 = IsTickTerminator(s.m_nTerminator2) && stretch > 0;
    // An unequal pair means a break or outer stubs, and the same two pieces serve for both: p5 to
    // p3 and p6 to p4. The stretch between p5 and p6 is not drawn.
    if (Manhattan(P(d->p5), P(d->p6)) >= 1e-7) {
        const V2 a = tick1 ? Add(p3, u, -stretch) : p3, b = tick2 ? Add(p4, u, stretch) : p4;
        if (!s.m_bSuppressDimLine1)
            AddLine(dim, P(d->p5), a, lineStyle, scale, colour);
        if (!s.m_bSuppressDimLine2)
            AddLine(dim, P(d->p6), b, lineStyle, scale, colour);
    } else {
        const V2 a = tick1 ? Add(p3, u, stretch) : p3, b = tick2 ? Add(p4, u, -stretch) : p4;
        AddLine(dim, a, b, lineStyle, scale, colour);
    }
    if (Manhattan(P(d->p7), P(d->p8)) > 1e-7)
        AddLine(dim, P(d->p7), P(d->p8), lineStyle, scale, colour);

    ext.Clear();
    const CLineStyle *style1 = nullptr, *style2 = nullptr;
    // The colour variable is reused here, so the dimension line and leader must be recorded before
    // this call.
    ResolveExtLinePens(e, rc, colour, style1, style2);
    const V2 across = Dir(d->dimAngle + kPi / 2);
    if (!s.m_bSuppressExtLine1)
        AddExtensionLine(ext, s, p1, p3, across, style1, scale, colour);
    if (!s.m_bSuppressExtLine2)
        AddExtensionLine(ext, s, p2, p4, across, style2, scale, colour);
    return 1;
}

int DrawLinearDim(CCurveEntity& e, CRenderContext& rc)
{
    CLinearDimData* d = LinearDimDataOf(e);
    // The records and texts must exist before drawing; without a device context or view nothing is
    // built.
    if (!d || !rc.m_pDC || !rc.m_pView || !BuildLinearDimRecords(e, rc))
        return 0;
    const CDimStyle& s = *d->style;
    CDimDrawing drawing(e, *d, rc, { d->p1, d->p2 });
    const V2 p3 = P(d->p3), p4 = P(d->p4), p5 = P(d->p5), p6 = P(d->p6);
    // A suppressed outer line whose p5 lies on p3 marks arrows that had no room inside, so they
    // are left out.
    if (!(s.m_bSuppressOuterDimLine && Manhattan(p5, p3) < 1e-7)) {
        const double size = static_cast<double>(s.m_fOverallScale) * s.m_fArrowSize;
        const COLORREF colour = DimLineColour(e, rc);
        const bool whole = Manhattan(p5, p6) < 1e-7;
        // Each arrowhead points from its piece of line towards the end. For p3 (0,0) and p4 (30,0)
        // a whole line gives p3 the angle pi, while an outer stub ending at (-6,0) gives 0, so the
        // arrow turns inward.
        const V2 from3 = whole ? p4 : p5, from4 = whole ? p3 : p6;
        if (!s.m_bSuppressDimLine1)
            DrawDimArrowhead(rc, static_cast<unsigned>(s.m_nTerminator1), size, p3.x, p3.y,
                             std::atan2(p3.y - from3.y, p3.x - from3.x), colour);
        if (!s.m_bSuppressDimLine2)
            DrawDimArrowhead(rc, static_cast<unsigned>(s.m_nTerminator2), size, p4.x, p4.y,
                             std::atan2(p4.y - from4.y, p4.x - from4.x), colour);
    }
    drawing.Finish();
    return 1;
}

// ---- registration ----

void RegisterLinearDimKind()
{
    // The number must match the kind that SetLinearDim stores and LinearDimDataOf tests.
    RegisterDimensionKindOperations<CLinearDimData, LinearDimDataOf, RegenerateLinearDim>(17);
}

}  // namespace velmora

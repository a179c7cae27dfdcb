// Angular dimensions (kind 20): which angle between the two legs is measured, the outline of
// extension lines and arc, the fit of text and arrows, the gaps around the text, and drawing.
#include "drawing/database/annotation_geometry.h"
#include "drawing/database/dim_arrowheads.h"
#include "drawing/database/render_context.h"
#include "drawing/model/drawing_settings.h"
#include "kernel/curves/curve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora {

namespace {

constexpr double kTwoPi = 2.0 * kPi;

CPenPoint At(const CPenPoint& c, double r, double a)
{
    CPenPoint p;
    p.x = c.x + r * std::cos(a);
    p.y = c.y + r * std::sin(a);
    return p;
}

double Dist(const CPenPoint& a, const CPenPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Both angles follow the legs' directions, p0 to p1 and p2 to p3. A second angle a full turn past
// the first is pulled back, so legs with one direction measure 0 and not a whole circle. Swapping
// or reversing legs leaves a1 and a2 stale until this runs again.
void ComputeAngles(CAngularDimData& d)
{
    d.a1 = std::atan2(d.p1.y - d.p0.y, d.p1.x - d.p0.x);
    d.a2 = std::atan2(d.p3.y - d.p2.y, d.p3.x - d.p2.x);
    d.a2 = WrapAngleFrom(d.a2, d.a1);
    if (d.a2 >= d.a1 + kTwoPi)
        d.a2 -= kTwoPi;
}

// Inside the sector of radius rr about v from `start` sweeping `sweep` (either sign).
bool InSector(const CPenPoint& v, double rr, double start, double sweep, const CPenPoint& q)
{
    // A negative sweep becomes the same sector walked from its other end: start 180 degrees with
    // sweep -120 turns into start 60 with sweep 120.
    if (sweep < 0) {
        start += sweep;
        sweep = -sweep;
    }
    if (Dist(v, q) > rr)
        return false;
    // The vertex itself has no direction to test, so it counts as inside.
    if (Dist(v, q) < kAnnotationZero)
        return true;
    double a = std::atan2(q.y - v.y, q.x - v.x);
    while (a < start)
        a += kTwoPi;
    while (a >= start + kTwoPi)
        a -= kTwoPi;
    // With the angle already at or past the start, one comparison settles it; the tolerance keeps
    // points on the closing leg inside despite rounding.
    return a <= start + sweep + 1e-12;
}

void FormatAngular(const CAngularDimData& d, CDimTextBlock& block)
{
    BuildTextBlock(*d.style, d.textOverride, d.measured, false, block);
}

// The angle of a direction from v brought into [a1, a1 + 2 pi).
double FromA1(const CAngularDimData& d, double x, double y)
{
    double a = std::atan2(y - d.vertex.y, x - d.vertex.x);
    while (a < d.a1)
        a += kTwoPi;
    while (a >= d.a1 + kTwoPi)
        a -= kTwoPi;
    return a;
}

// Crossings of the dimension arc (a1 to a2 at r) with the text box.
std::vector<CPlanePoint> ArcBoxCrossings(const CAngularDimData& d, const std::array<CPlanePoint, 4>& box)
{
    std::vector<CPlanePoint> out;
    // FromA1 returns nothing below a1, so testing against a2 alone confines the circle's crossings
    // to the arc.
    for (const CPlanePoint& p : CirclePolygonCrossings({ d.vertex.x, d.vertex.y }, d.radius, box))
        if (FromA1(d, p.x, p.y) <= d.a2 + 1e-12)
            out.push_back(p);
    return out;
}

// Finds where an extension line leaves its leg p-q to reach the arc end a. In mode 2 an arc end
// lying on the leg is returned itself, which gives a zero-length extension that later steps skip.
// Otherwise the nearer leg end is taken: with p at 0, q at 10 and a at 14, the distances are 14
// and 4, so q is used. Other modes use q throughout.
CPenPoint ExtOrigin(const CAngularDimData& d, const CPenPoint& a, const CPenPoint& p, const CPenPoint& q)
{
    if (d.mode != 2)
        return q;
    const double da = Dist(a, p), ea = Dist(a, q), s = Dist(q, p);
    if (da + ea - s < kAnnotationZero)
        return a;
    return da >= ea ? q : p;
}

} // namespace

CPenPoint GetAngularDimArcStart(const CCurveEntity& e)
{
    const CAngularDimData* d = AngularDimOf(e);
    return d ? At(d->vertex, d->radius, d->a1) : CPenPoint();
}

CPenPoint GetAngularDimArcEnd(const CCurveEntity& e)
{
    const CAngularDimData* d = AngularDimOf(e);
    return d ? At(d->vertex, d->radius, d->a2) : CPenPoint();
}

CPenPoint GetAngularDimExtOrigin1(const CCurveEntity& e)
{
    const CAngularDimData* d = AngularDimOf(e);
    return d ? ExtOrigin(*d, GetAngularDimArcStart(e), d->p0, d->p1) : CPenPoint();
}

CPenPoint GetAngularDimExtOrigin2(const CCurveEntity& e)
{
    const CAngularDimData* d = AngularDimOf(e);
    return d ? ExtOrigin(*d, GetAngularDimArcEnd(e), d->p2, d->p3) : CPenPoint();
}

CPenPoint AngularDimGripPoint(const CCurveEntity& e)
{
    const CAngularDimData* d = AngularDimOf(e);
    // A third of the sweep from a1: legs at 0 and 90 degrees put the grip at 30, apart from the
    // arc's middle where text may sit.
    return d ? At(d->vertex, d->radius, d->a1 + (d->a2 - d->a1) / 3.0) : CPenPoint();
}

// The angle runs from leg 1 to leg 2, so exchanging the legs selects the rest of the circle: 60
// degrees becomes 300. The reversal flags travel with their legs, and a second call restores the
// first state. The angles must be recomputed afterwards.
void SwapAngularDimLegs(CCurveEntity& e)
{
    CAngularDimData* d = AngularDimOf(e);
    if (!d)
        return;
    std::swap(d->p0, d->p2);
    std::swap(d->p1, d->p3);
    std::swap(d->words[0], d->words[1]);
    std::swap(d->words[2], d->words[3]);
    std::swap(d->leg1Reversed, d->leg2Reversed);
    d->swapped = d->swapped ? 0 : 1;
}

// Turns one leg half a turn by exchanging its two points, and toggles the flag that records it. A
// leg number other than 1 or 2 changes nothing, and the angles are left for the caller to
// recompute.
void ReverseAngularDimLeg(CCurveEntity& e, int leg)
{
    CAngularDimData* d = AngularDimOf(e);
    if (!d)
        return;
    if (leg == 1) {
        std::swap(d->p0, d->p1);
        d->leg1Reversed = d->leg1Reversed ? 0 : 1;
    } else if (leg == 2) {
        std::swap(d->p2, d->p3);
        d->leg2Reversed = d->leg2Reversed ? 0 : 1;
    }
}

// The point q sets the arc's radius and also picks which of the angles between the legs is
// measured. The vertex has to be known first, then the legs are brought to a standard order, and
// the sector holding q decides which of them to reverse or swap.
void SetAngularDimPoint(CCurveEntity& e, const CPenPoint& q, bool oppositeAngle)
{
    CAngularDimData* d = AngularDimOf(e);
    if (!d)
        return;
    if (d->style->m_bKeepTextLocation == 1) {
        d->textPlaced = 1;
        d->textPosition = q;
    }
    if (d->mode != 2) {
        d->vertex = d->p0;
    } else {
        const double rx = d->p1.x - d->p0.x, ry = d->p1.y - d->p0.y;
        const double sx = d->p3.x - d->p2.x, sy = d->p3.y - d->p2.y;
        const double den = rx * sy - ry * sx;
        const double scale = std::hypot(rx, ry) * std::hypot(sx, sy);
        // The cross product is the product of both leg lengths and the sine between them, so
        // dividing out the lengths makes this parallel test independent of drawing size. For p0
        // (1,0), p1 (2,0), p2 (0,1), p3 (0,2), den is 1 and t is -1, which puts the vertex at
        // (0,0).
        if (scale > 0 && std::fabs(den) > 1e-12 * scale) {
            const double t = ((d->p2.x - d->p0.x) * sy - (d->p2.y - d->p0.y) * sx) / den;
            d->vertex.x = d->p0.x + t * rx;
            d->vertex.y = d->p0.y + t * ry;
        } else if (std::fabs(d->vertex.x) + std::fabs(d->vertex.y) < kAnnotationZero) {
            // Parallel legs have no crossing. A vertex already away from the origin is kept; one
            // at the origin is replaced by the midpoint of p0 and p2.
            d->vertex.x = (d->p0.x + d->p2.x) / 2;
            d->vertex.y = (d->p0.y + d->p2.y) / 2;
        }
    }
    const CPenPoint v = d->vertex;
    d->radius = Dist(q, v);
    if (d->mode == 2) {
        // Each leg is made to point away from the vertex, its nearer end first. Together with the
        // swap below, this leaves the smaller angle between the legs, which the sector tests rely
        // on when they use sweep - pi.
        if (Dist(d->p0, v) > Dist(d->p1, v))
            ReverseAngularDimLeg(e, 1);
        if (Dist(d->p2, v) > Dist(d->p3, v))
            ReverseAngularDimLeg(e, 2);
        ComputeAngles(*d);
        if (d->a2 - d->a1 > kPi)
            SwapAngularDimLegs(e);
    }
    // Needed again because the swap above exchanges the points but not a1 and a2.
    ComputeAngles(*d);
    // Since q lies at exactly one radius from the vertex, a limit of two radii keeps rounding from
    // shutting it out; the direction alone decides.
    const double rr = 2.0 * d->radius, a1 = d->a1, sweep = d->a2 - d->a1;
    if (d->mode != 2) {
        if (!InSector(v, rr, a1, sweep, q))
            SwapAngularDimLegs(e);
    } else {
        // The two lines cut the plane into four sectors. With a1 at 0 and a sweep of 60 degrees,
        // the tests cover 0 to 60, 60 to 180, 180 to 240 and 240 to 360, in this order. The
        // reversals and swaps in each branch make the legs bound that sector in increasing angle;
        // for the second, reversing leg 1 gives 180 and the swap then measures from 60 to 180.
        if (InSector(v, rr, a1, sweep, q)) {
        } else if (InSector(v, rr, a1 + kPi, sweep - kPi, q)) {
            ReverseAngularDimLeg(e, 1);
            SwapAngularDimLegs(e);
        } else if (InSector(v, rr, a1 + kPi, sweep, q)) {
            ReverseAngularDimLeg(e, 1);
            ReverseAngularDimLeg(e, 2);
        } else if (InSector(v, rr, a1, sweep - kPi, q)) {
            ReverseAngularDimLeg(e, 2);
            SwapAngularDimLegs(e);
        }
        if (oppositeAngle)
            SwapAngularDimLegs(e);
    }
    RebuildAngularDimOutline(e);
}

// Replaces the entity's path with one running from the first extension origin, along the arc, to
// the second origin. The angles are refreshed first because the origins and arc ends are computed
// from them.
void RebuildAngularDimOutline(CCurveEntity& e)
{
    CAngularDimData* d = AngularDimOf(e);
    if (!d)
        return;
    ComputeAngles(*d);
    d->measured = d->a2 - d->a1;
    e.FreeGeometry();
    const CPenPoint e1 = GetAngularDimExtOrigin1(e), e2 = GetAngularDimExtOrigin2(e);
    const CPenPoint s = GetAngularDimArcStart(e), t = GetAngularDimArcEnd(e);
    // An extension shorter than the tolerance is left out, so the path then begins with the arc.
    if (std::fabs(s.x - e1.x) + std::fabs(s.y - e1.y) > kAnnotationZero)
        e.LineTo(e1.x, e1.y);
    // Without a radius or a sweep there is no arc to add, and the path goes to the start point
    // instead.
    if (d->radius > kAnnotationZero && d->a2 - d->a1 > kAnnotationZero)
        e.ArcTo(d->vertex.x, d->vertex.y, d->radius, d->a1, d->a2 - d->a1, 1, 0);
    else
        e.LineTo(s.x, s.y);
    if (std::fabs(t.x - e2.x) + std::fabs(t.y - e2.y) > kAnnotationZero)
        e.LineTo(e2.x, e2.y);
    RegenerateAngularDim(e);
}

// Decides where text and arrows go, then derives the gaps in the arc and the leader from that. It
// reads a1, a2 and the radius as they stand, so a change to the legs has to go through
// RebuildAngularDimOutline.
void RegenerateAngularDim(CCurveEntity& e)
{
    CAngularDimData* d = AngularDimOf(e);
    if (!d)
        return;
    CDimStyle& s = *d->style;
    s.m_strSymbolBefore.clear();
    s.m_strSymbolAfter.clear();
    d->FreeTextFrame();
    d->measured = d->a2 - d->a1;
    CDimTextBlock block;
    FormatAngular(*d, block);
    d->block = block;
    d->blockKnown = true;
    const double k = s.m_fOverallScale;
    const double W = block.widths[kDimBlock], H = block.heights[kDimBlock];
    const double g = static_cast<double>(s.m_fTextGap) * k;
    const bool inLine = s.m_nTextVertPlacement == 1 && s.m_nTextAlignment == 1;
    // The diagonal bounds the room the text takes along the arc at any rotation: a block 3 by 4
    // counts as 5. Text beside the line takes none.
    const double T = inLine ? 0.0 : std::sqrt(W * W + H * H);
    const double A4 = 4.0 * s.m_fArrowSize * k;
    const double r = d->radius;
    const double S = (d->a2 - d->a1) * r;
    const CPenPoint V = d->vertex;
    const bool locked = d->textAngleLocked != 0;
    // This angle is provisional for aligned text: it steers the offset from the arc below, and is
    // then replaced by the tangent at the final position.
    if (!locked) {
        if (s.m_nTextJustification == 3)
            d->textAngle = d->a1;
        else if (s.m_nTextJustification == 4)
            d->textAngle = d->a2;
        else if (s.m_nTextAlignment == 0)
            d->textAngle = 0.0;
        else if (d->textPlaced)
            d->textAngle = std::atan2(d->textPosition.y - V.y, d->textPosition.x - V.x) + kPi / 2;
    }
    const double mid = d->a1 + (d->a2 - d->a1) / 2;
    const CPenPoint M = At(V, r, mid);
    bool arrowsInside = true, textInside = true;
    if (d->textPlaced) {
        arrowsInside = !(A4 > S);
    } else if (s.m_nFitMode == 4) {
        // Placed text and fit mode 4 leave the text where it is, and just the arrows are tested
        // against the arc length.
        arrowsInside = !(A4 > S);
    } else if (S < A4 + T) {
        // Reached when arrows and text don't fit together. Mode 0 keeps the longer of the two
        // inside if it fits: with arc length 10, arrows needing 4 and text 7, the text stays and
        // the arrows move out. If the longer one doesn't fit, it goes out and the other stays if
        // there is room for it.
        switch (s.m_nFitMode) {
        case 0:
            if (A4 < T) {
                if (T < S) {
                    arrowsInside = false;
                } else {
                    textInside = false;
                    arrowsInside = !(A4 >= S);
                }
            } else {
                if (A4 < S) {
                    textInside = false;
                } else {
                    arrowsInside = false;
                    textInside = T < S;
                }
            }
            break;
        case 1:
            arrowsInside = false;
            textInside = !(T > S);
            break;
        case 2:
            textInside = false;
            arrowsInside = !(A4 > S);
            break;
        case 3:
            arrowsInside = textInside = false;
            break;
        default:
            break;
        }
    }
    if (!d->textPlaced) {
        CPenPoint pos;
        if (textInside) {
            if (s.m_nTextJustification == 3 || s.m_nTextJustification == 4) {
                const double b = s.m_nTextJustification == 3 ? d->a1 : d->a2;
                // Half the width is added because the position is the text's centre. With gap 1,
                // overshoot 2, width 6 and scale 1, the centre lies 6 beyond the arc.
                const double N = (static_cast<double>(s.m_fTextGap) + s.m_fExtBeyond) * k + W / 2;
                pos = At(V, r + N, b);
            } else {
                pos = M;
            }
            if (s.m_nTextVertPlacement != 0) {
                pos.x += (H / 2) * std::cos(d->textAngle + kPi / 2);
                // The absolute value makes the lift go towards positive y whichever way the text
                // is turned.
                pos.y += std::fabs((H / 2) * std::sin(d->textAngle + kPi / 2));
            }
        } else if (s.m_nTextOutside == 0) {
            // A length along the arc, turned into an angle by dividing by the radius. With radius
            // 10, gap 1 and diagonal 4 it is 3, so the text centre sits 0.3 radians past a2; outer
            // arrows of size 1 add 2 more.
            double I = g + T / 2;
            if (!arrowsInside && !s.m_bSuppressOuterDimLine)
                I += A4 / 2;
            const double o = r > kAnnotationZero ? I / r : 0.0;
            pos = At(V, r, d->a2 + o);
            if (!locked)
                d->textAngle = 0.0;
        } else {
            pos = At(V, r + g + T / 2, mid);
        }
        // The tangent is the direction from the vertex turned by a quarter turn.
        if (s.m_nTextAlignment != 0 && !locked)
            d->textAngle = std::atan2(pos.y - V.y, pos.x - V.x) + kPi / 2;
        // The new point carries coordinates alone, so the other fields are copied over before it
        // replaces the old one.
        pos.pen = d->textPosition.pen;
        pos.tag = d->textPosition.tag;
        pos.source = d->textPosition.source;
        pos.index = d->textPosition.index;
        d->textPosition = pos;
    }
    if (!locked)
        d->textAngle = WrapTextAngle(d->textAngle);
    // Must follow the last change to position and angle, since gaps and leader are both measured
    // against this box.
    const auto box = DimTextBoxCorners(s, block, d->textPosition, d->textAngle);
    const auto crossings = ArcBoxCrossings(*d, box);
    d->gap1 = d->gap2 = 0.0;
    if (arrowsInside) {
        // Two crossings mean the text interrupts the arc, and the gap spans them. With any other
        // number both gaps stay 0, which BuildAngularDimGeometry takes as an unbroken arc.
        if (crossings.size() == 2) {
            const double g1 = FromA1(*d, crossings[0].x, crossings[0].y);
            const double g2 = FromA1(*d, crossings[1].x, crossings[1].y);
            d->gap1 = std::min(g1, g2);
            d->gap2 = std::max(g1, g2);
        }
    } else if (!s.m_bSuppressOuterDimLine && r > kAnnotationZero) {
        // With arrows outside, the gap reaches two arrow lengths past each end, so what gets drawn
        // are the stubs beyond a1 and a2. Arrow size 1 on radius 10 gives 0.2 radians each side.
        const double dd = 2.0 * s.m_fArrowSize * k / r;
        d->gap1 = d->a1 - dd;
        d->gap2 = d->a2 + dd;
    }
    if (inLine)
        d->gap1 = d->gap2 = 0.0;
    d->leaderStart = CPenPoint();
    d->leaderEnd = CPenPoint();
    // A leader is needed when the text box misses the arc and the text point doesn't hit the
    // entity either.
    if (crossings.empty()
        && !e.HitTest(
            d->textPosition.x, d->textPosition.y, DrawingSettings().m_dResolution, false, nullptr, nullptr)) {
        const CPenPoint k1 = arrowsInside ? At(V, r, d->a1) : At(V, r, d->gap1);
        const CPenPoint k2 = arrowsInside ? At(V, r, d->a2) : At(V, r, d->gap2);
        const CPenPoint& tp = d->textPosition;
        CPenPoint p7;
        // Text closer to the arc's middle than the line end is gets its leader from the middle;
        // otherwise the nearer end is used.
        if (Dist(tp, M) < Dist(k1, M))
            p7 = M;
        else
            p7 = Dist(k1, tp) < Dist(k2, tp) ? k1 : k2;
        d->leaderStart = p7;
        EndLeaderAtBox(p7, d->leaderEnd, tp, box);
    }
    DropDimGeometry(*d);
}

kernel::CKCurve* GetAngularDimTextBox(CCurveEntity& e, const CDimTextBlock* given)
{
    CAngularDimData* d = AngularDimOf(e);
    if (!d)
        return nullptr;
    return DimTextBoxOf(*d, given ? given : KnownBlock(*d), d->textOverride, d->measured, false,
        d->textPosition, d->textAngle);
}

int BuildAngularDimGeometry(CCurveEntity& e, CRenderContext& rc)
{
    CAngularDimData* d = AngularDimOf(e);
    if (!d)
        return 0;
    d->measured = d->a2 - d->a1;
    // When this returns false the records stay as they are, and the result is still 1, so
    // DrawAngularDim goes on with them.
    if (!LayOutDimTexts(
            e, *d, d->textOverride, d->measured, false, d->textPosition, d->textAngle, KnownBlock(*d)))
        return 1;
    const CDimStyle& s = *d->style;
    const double scale = RecordScale(e, &rc);
    const double k = s.m_fOverallScale, r = d->radius;
    const CPenPoint V = d->vertex;
    CDrawRecordList& dim = d->DimRecords();
    dim.Clear();
    int colour = -1;
    const CLineStyle* style = nullptr;
    ResolveDimLinePen(e, rc, colour, style);
    double a1 = d->a1, a2 = d->a2;
    auto arc = [&](double from, double to) {
        if (r > kAnnotationZero)
            dim.AddStyledArc(V.x, V.y, r, from, to - from, style, scale, colour);
    };
    // Differing gaps split the line into two pieces, a1 to gap1 and gap2 to a2, each with its own
    // suppress flag.
    if (std::fabs(d->gap1 - d->gap2) >= kAnnotationZero) {
        const double ext = r > kAnnotationZero ? s.m_fDimLineExtension * k / r : 0.0;
        // Tick terminators let the line run past the extension line, away from the gap. With a1
        // 0.5 and an extension of 0.1, a gap at 0.9 draws 0.4 to 0.9, while one at 0.3 draws 0.3
        // to 0.6.
        if (IsTickTerminator(s.m_nTerminator1) && s.m_fDimLineExtension > 0)
            a1 = d->gap1 > a1 ? a1 - ext : a1 + ext;
        if (IsTickTerminator(s.m_nTerminator2) && s.m_fDimLineExtension > 0)
            a2 = d->gap2 > a2 ? a2 - ext : a2 + ext;
        if (!s.m_bSuppressDimLine1)
            arc(std::min(a1, d->gap1), std::max(a1, d->gap1));
        if (!s.m_bSuppressDimLine2)
            arc(std::min(a2, d->gap2), std::max(a2, d->gap2));
    } else {
        arc(a1, a2);
    }
    const CPenPoint &p7 = d->leaderStart, &p8 = d->leaderEnd;
    if (std::fabs(p8.x - p7.x) + std::fabs(p8.y - p7.y) > kAnnotationZero) {
        // Text centred on the arc's own radius gets a leader that follows the arc instead of a
        // straight one.
        if (std::fabs(Dist(d->textPosition, V) - r) >= kAnnotationZero) {
            dim.AddStyledLine(p7.x, p7.y, p8.x, p8.y, style, scale, colour);
        } else {
            const double b7 = std::atan2(p7.y - V.y, p7.x - V.x), b8 = std::atan2(p8.y - V.y, p8.x - V.x);
            double sweep = b8 - b7;
            // Takes the shorter way round: from 170 to -170 degrees the difference of -340 becomes
            // 20.
            while (sweep > kPi)
                sweep -= kTwoPi;
            while (sweep < -kPi)
                sweep += kTwoPi;
            // A backward sweep is drawn from its other end, so the arc record gets a positive one.
            dim.AddStyledArc(V.x, V.y, r, sweep >= 0 ? b7 : b8, std::fabs(sweep), style, scale, colour);
        }
    }
    CDrawRecordList& extList = d->ExtRecords();
    extList.Clear();
    const CLineStyle *style1 = nullptr, *style2 = nullptr;
    ResolveExtLinePens(e, rc, colour, style1, style2);
    const double x = s.m_fExtBeyond * k, o = s.m_fExtOffset * k, f = s.m_fFixedExtLength * k;
    auto extension = [&](const CPenPoint& origin, const CPenPoint& arcEnd, double a, const CLineStyle* ls) {
        if (std::fabs(arcEnd.x - origin.x) + std::fabs(arcEnd.y - origin.y) <= kAnnotationZero)
            return;
        const double d1 = Dist(origin, V);
        double diff = std::atan2(origin.y - V.y, origin.x - V.x) - a;
        // Reduces the difference to 0 for an origin on the arc end's side of the vertex and to pi
        // for one across it.
        diff = std::fabs(std::remainder(diff, kTwoPi));
        const bool opposite = std::fabs(diff - kPi) < kAnnotationZero;
        double e1 = r;
        // The overshoot continues past the arc, away from the origin. With radius 10 and overshoot
        // 1, an origin at 5 ends the line at 11 and one at 15 ends it at 9.
        if (x > 0)
            e1 = (r > d1 || opposite) ? r + x : r - x;
        double s1 = d1;
        // A fixed length is measured back from the arc towards the origin, so the origin's
        // distance just decides the side: radius 10 and length 3 start at 7 for an origin at 5.
        if (s.m_bFixedExtLength == 1)
            s1 = r > d1 ? r - f : r + f;
        else if (o > 0)
            s1 = opposite ? o : d1 + o;
        const CPenPoint from = At(V, s1, a), to = At(V, e1, a);
        extList.AddStyledLine(from.x, from.y, to.x, to.y, ls, scale, colour);
    };
    if (!s.m_bSuppressExtLine1)
        extension(GetAngularDimExtOrigin1(e), GetAngularDimArcStart(e), d->a1, style1);
    if (!s.m_bSuppressExtLine2)
        extension(GetAngularDimExtOrigin2(e), GetAngularDimArcEnd(e), d->a2, style2);
    return 1;
}

int DrawAngularDim(CCurveEntity& e, CRenderContext& rc)
{
    CAngularDimData* d = AngularDimOf(e);
    // The geometry is built before the device and view are tested, so a call without them still
    // refreshes the records but returns 0.
    if (!d || !BuildAngularDimGeometry(e, rc) || !rc.m_pDC || !rc.m_pView)
        return 0;
    const CDimStyle& s = *d->style;
    {
        // The pen scope closes with this block, before the text is drawn.
        CDimPenScope pen(e, rc);
        pen.UseWeight(s.m_nExtLineWeight);
        d->ExtRecords().Draw(rc, &e);
        for (const CPenPoint& p : { d->vertex, GetAngularDimExtOrigin1(e), GetAngularDimExtOrigin2(e) })
            DrawDefPointMark(e, rc, p.x, p.y);
        pen.UseWeight(s.m_nDimLineWeight);
        d->DimRecords().Draw(rc, &e);
        if (s.m_bFrameText == 1 && d->textFrame)
            e.DrawPcurve(*rc.m_pDC, *rc.m_pView, d->textFrame);
        const bool equal = std::fabs(d->gap1 - d->gap2) < kAnnotationZero;
        // Equal gaps with the outer line suppressed mean no arrowheads at all.
        if (!(s.m_bSuppressOuterDimLine && equal) && d->radius > kAnnotationZero) {
            int colour = -1;
            const CLineStyle* style = nullptr;
            ResolveDimLinePen(e, rc, colour, style);
            const COLORREF ink = DimPenColour(e, rc, colour);
            const double A = static_cast<double>(s.m_fArrowSize) * s.m_fOverallScale;
            // Half the angle an arrow spans on the arc. Turning the tangent by it lays the arrow
            // along the chord, so its tail also meets the arc: size 2 on radius 10 gives 0.1
            // radians.
            const double q = A / d->radius * 0.5;
            if (!s.m_bSuppressDimLine1) {
                const CPenPoint p = GetAngularDimArcStart(e);
                // The direction flips by half a turn when the gap lies before a1, which marks the
                // arrows as outside. The second end mirrors this with gap2 beyond a2.
                const double dir = (equal || d->gap1 >= d->a1) ? d->a1 - kPi / 2 + q : d->a1 + kPi / 2 - q;
                DrawDimArrowhead(rc, static_cast<std::uint16_t>(s.m_nTerminator1), A, p.x, p.y, dir, ink);
            }
            if (!s.m_bSuppressDimLine2) {
                const CPenPoint p = GetAngularDimArcEnd(e);
                const double dir = (!equal && d->gap2 >= d->a2) ? d->a2 - kPi / 2 + q : d->a2 + kPi / 2 - q;
                DrawDimArrowhead(rc, static_cast<std::uint16_t>(s.m_nTerminator2), A, p.x, p.y, dir, ink);
            }
        }
    }
    DrawDimText(e, rc);
    return 1;
}

} // namespace velmora

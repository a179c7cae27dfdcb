// Radial and diameter dimensions (kind 21): the leader end placed, the text and its leader
// regenerated, the dimension line, the centre mark and the arrowhead.
#include "drawing/database/annotation_geometry.h"
#include "drawing/database/dim_arrowheads.h"
#include "drawing/database/render_context.h"
#include "kernel/curves/curve.h"

#include <cmath>

namespace velmora {

namespace {

// Sets only the coordinates; the other CPenPoint members stay at their defaults, which is why
// RegenerateRadialDim copies them back by hand after placing the text.
CPenPoint Along(const CPenPoint& from, double length, double angle)
{
    CPenPoint p;
    p.x = from.x + length * std::cos(angle);
    p.y = from.y + length * std::sin(angle);
    return p;
}

void FormatRadial(const CRadialDimData& d, CDimTextBlock& block)
{
    BuildTextBlock(*d.style, d.textOverride, d.measured, true, block);
}

} // namespace

// The point on the circle at the dimension's angle. For an entity that is not a radial dimension
// the result is a default point, which callers can't tell from a real one.
CPenPoint GetRadialDimArrowPoint(const CCurveEntity& e)
{
    const CRadialDimData* d = RadialDimOf(e);
    return d ? Along(d->centre, d->radius, d->angle) : CPenPoint();
}

CPenPoint GetRadialDimLeaderPoint(const CCurveEntity& e)
{
    const CRadialDimData* d = RadialDimOf(e);
    return d ? Along(d->centre, d->leaderLength, d->angle) : CPenPoint();
}

// Moves the free end of the dimension line to q. Both length and angle come from q, while the
// radius stays as it is, so the end may fall inside or outside the circle.
void SetRadialDimPoint(CCurveEntity& e, const CPenPoint& q)
{
    CRadialDimData* d = RadialDimOf(e);
    if (!d)
        return;
    // With this style setting the first point given also pins the text. RegenerateRadialDim then
    // skips its own placement, and later calls leave textPosition alone because textPlaced is no
    // longer 0.
    if (d->style->m_bKeepTextLocation == 1 && d->textPlaced == 0) {
        d->textPlaced = 1;
        d->textPosition = q;
    }
    // With the centre at 0,0 and q at 3,4 the length is 5 and the angle about 0.927 radians.
    d->leaderLength = std::hypot(q.x - d->centre.x, q.y - d->centre.y);
    d->angle = std::atan2(q.y - d->centre.y, q.x - d->centre.x);
    d->measured = d->diameter == 1 ? 2.0 * d->radius : d->radius;
    // Both points are computed from leaderLength and angle, so they can only be taken once those
    // are set.
    const CPenPoint a = GetRadialDimArrowPoint(e), l = GetRadialDimLeaderPoint(e);
    e.FreeGeometry();
    e.LineTo(a.x, a.y);
    e.LineTo(l.x, l.y);
    RegenerateRadialDim(e);
}

// The steps depend on each other: the block gives the text size, size and angle give the text
// position, and the resulting box decides where the leader ends.
void RegenerateRadialDim(CCurveEntity& e)
{
    CRadialDimData* d = RadialDimOf(e);
    if (!d)
        return;
    CDimStyle& s = *d->style;
    // The prefix is written into the style itself because FormatRadial passes that style to
    // BuildTextBlock, so it must be set before the block is built.
    s.m_strSymbolBefore = d->diameter == 1 ? std::string(1, '\xD8') : std::string("R");
    s.m_strSymbolAfter.clear();
    d->FreeTextFrame();
    d->measured = d->diameter == 1 ? 2.0 * d->radius : d->radius;
    CDimTextBlock block;
    FormatRadial(*d, block);
    d->block = block;
    d->blockKnown = true;
    const double W = block.widths[kDimBlock], H = block.heights[kDimBlock];
    const double k = s.m_fOverallScale;
    const double g = static_cast<double>(s.m_fTextGap) * k;
    const double R = d->radius, L = d->leaderLength, t = d->angle;
    if (d->textAngleLocked == 0) {
        // Alignment 0 keeps the text level and 1 turns it with the dimension line. Other values
        // turn it only while the line ends inside the circle: with radius 10, length 15 gives 0
        // and length 6 gives t.
        d->textAngle = (s.m_nTextAlignment == 0 || (L >= R && s.m_nTextAlignment != 1)) ? 0.0 : t;
        d->textAngle = WrapTextAngle(d->textAngle);
    }
    const CPenPoint p2 = GetRadialDimLeaderPoint(e);
    if (d->textPlaced == 0) {
        CPenPoint pos;
        if (L < R) {
            // Inside the circle the text sits back towards the centre. Half the width plus the gap
            // is the distance to its middle: width 4 and gap 1 put it 3 from p2.
            pos = Along(p2, g + W / 2, t + kPi);
        } else if (s.m_nTextAlignment == 1) {
            pos = Along(p2, g + W / 2, t);
        } else {
            // Level text outside the circle is moved sideways, away from the centre. Arrow size 3,
            // gap 1, scale 1 and width 10 give 7 + 5 = 12; an end straight above or below the
            // centre, at equal x, goes left.
            const double m = (2.0 * s.m_fArrowSize + s.m_fTextGap) * k + W / 2;
            pos = p2;
            pos.x = p2.x > d->centre.x ? p2.x + m : p2.x - m;
        }
        // Shifts at right angles to the text, so that its lower edge clears the line by the gap.
        if (s.m_nTextVertPlacement > 0)
            pos = Along(pos, g + H / 2, d->textAngle + kPi / 2);
        // pos was built afresh, so the members other than the coordinates are carried over before
        // it replaces textPosition.
        pos.pen = d->textPosition.pen;
        pos.tag = d->textPosition.tag;
        pos.source = d->textPosition.source;
        pos.index = d->textPosition.index;
        d->textPosition = pos;
    }
    d->leaderStart = p2;
    EndLeaderAtBox(
        p2, d->leaderEnd, d->textPosition, DimTextBoxCorners(s, block, d->textPosition, d->textAngle));
    DropDimGeometry(*d);
}

kernel::CKCurve* GetRadialDimTextBox(CCurveEntity& e, const CDimTextBlock* given)
{
    CRadialDimData* d = RadialDimOf(e);
    if (!d)
        return nullptr;
    return DimTextBoxOf(*d, given ? given : KnownBlock(*d), d->textOverride, d->measured, true,
        d->textPosition, d->textAngle);
}

// Returns 0 only when e is not a radial dimension. If the text layout fails it still returns 1 and
// leaves the line records as they were, so DrawRadialDim carries on with those.
int BuildRadialDimGeometry(CCurveEntity& e, CRenderContext& rc)
{
    CRadialDimData* d = RadialDimOf(e);
    if (!d)
        return 0;
    d->measured = d->diameter == 1 ? 2.0 * d->radius : d->radius;
    if (!LayOutDimTexts(
            e, *d, d->textOverride, d->measured, true, d->textPosition, d->textAngle, KnownBlock(*d)))
        return 1;
    const double scale = RecordScale(e, &rc);
    CDrawRecordList& dim = d->DimRecords();
    dim.Clear();
    int colour = -1;
    const CLineStyle* style = nullptr;
    ResolveDimLinePen(e, rc, colour, style);
    const CPenPoint p1 = GetRadialDimArrowPoint(e), p2 = GetRadialDimLeaderPoint(e);
    dim.AddStyledLine(p1.x, p1.y, p2.x, p2.y, style, scale, colour);
    const CPenPoint &p7 = d->leaderStart, &p8 = d->leaderEnd;
    // A leader with no length to speak of, measured as the sum of its x and y extents, adds no
    // record.
    if (std::fabs(p8.x - p7.x) + std::fabs(p8.y - p7.y) > kAnnotationZero)
        dim.AddStyledLine(p7.x, p7.y, p8.x, p8.y, style, scale, colour);
    CDrawRecordList& ext = d->ExtRecords();
    ext.Clear();
    const CLineStyle *style1 = nullptr, *style2 = nullptr;
    ResolveExtLinePens(e, rc, colour, style1, style2);
    for (const auto& l : RadialDimCentreMark(e))
        ext.AddStyledLine(l[0], l[1], l[2], l[3], style1, scale, colour);
    return 1;
}

// Each entry is one segment as x1, y1, x2, y2. Setting 1 gives the small cross, 2 the cross and
// four outer lines, and other values give none.
std::vector<std::array<double, 4>> RadialDimCentreMark(const CCurveEntity& e)
{
    std::vector<std::array<double, 4>> out;
    const CRadialDimData* d = RadialDimOf(e);
    if (!d)
        return out;
    const CDimStyle& s = *d->style;
    const double k = static_cast<double>(s.m_fCentreMarkSize) * s.m_fOverallScale;
    const double mx = d->centre.x, my = d->centre.y, R = d->radius;
    // With centre 0,0, radius 10 and k 1 the right-hand line runs from 2 to 11 and the cross from
    // -1 to 1, leaving a gap of 1 between them.
    if (s.m_nCentreMark == 2) {
        out.push_back({ mx - R - k, my, mx - 2 * k, my });
        out.push_back({ mx + 2 * k, my, mx + R + k, my });
        out.push_back({ mx, my - R - k, mx, my - 2 * k });
        out.push_back({ mx, my + 2 * k, mx, my + R + k });
    }
    if (s.m_nCentreMark == 1 || s.m_nCentreMark == 2) {
        out.push_back({ mx - k, my, mx + k, my });
        out.push_back({ mx, my - k, mx, my + k });
    }
    return out;
}

// The records are built before the device and view are checked, so a call without either still
// refreshes them and then returns 0.
int DrawRadialDim(CCurveEntity& e, CRenderContext& rc)
{
    CRadialDimData* d = RadialDimOf(e);
    if (!d || !BuildRadialDimGeometry(e, rc) || !rc.m_pDC || !rc.m_pView)
        return 0;
    const CDimStyle& s = *d->style;
    {
        CDimPenScope pen(e, rc);
        pen.UseWeight(s.m_nExtLineWeight);
        d->ExtRecords().Draw(rc, &e);
        pen.UseWeight(s.m_nDimLineWeight);
        d->DimRecords().Draw(rc, &e);
        if (s.m_bFrameText == 1 && d->textFrame)
            e.DrawPcurve(*rc.m_pDC, *rc.m_pView, d->textFrame);
        int colour = -1;
        const CLineStyle* style = nullptr;
        ResolveDimLinePen(e, rc, colour, style);
        const CPenPoint p1 = GetRadialDimArrowPoint(e);
        const double A = static_cast<double>(s.m_fArrowSize) * s.m_fOverallScale;
        // The direction turns with the side the line comes from: at angle 0 and radius 10, length
        // 15 gives pi and length 6 gives 0.
        const double direction = d->leaderLength >= d->radius ? d->angle + kPi : d->angle;
        // The cast keeps the low 16 bits, so a terminator of -1 is passed as 65535.
        DrawDimArrowhead(rc, static_cast<unsigned>(static_cast<std::uint16_t>(s.m_nTerminator1)), A, p1.x,
            p1.y, direction, DimPenColour(e, rc, colour));
    }
    DrawDimText(e, rc);
    return 1;
}

} // namespace velmora

/*
 * Lays out and draws the dimension that shows the length of an arc, for entities of kind 18.
 * Setting one stores the arc and a copy of the style; placing it derives the dimension radius from
 * a location, builds the outline and regenerates. Regeneration turns arc, style and text size into
 * text position, text angle, gap and leader, all kept in the entity's CArcLengthDimData. Drawing
 * makes its records from these fields and reuses them while the text frame exists, so a changed
 * field needs a regeneration before the next drawing. Angles are in radians.
 */
#include "drawing/database/arc_length_dimension.h"

#include "drawing/database/dim_arrowheads.h"
#include "drawing/database/render_context.h"
#include "drawing/model/drawing_settings.h"
#include "drawing/model/kind_operations.h"
#include "drawing/model/record_stream.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora {

namespace {

constexpr double kPi = std::numbers::pi;

CDimPoint OnCircle(const CDimPoint& c, double r, double a)
{
    CDimPoint p;
    p.x = c.x + r * std::cos(a);
    p.y = c.y + r * std::sin(a);
    return p;
}

double Dist(const CDimPoint& a, const CDimPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Half of a text side plus one scaled text gap, the clearance around the text: gap 0.5, scale 2
// and size 10 give 1 + 5 = 6.
double Half(const CDimStyle& s, double size)
{
    return static_cast<double>(s.m_fTextGap) * s.m_fOverallScale + size / 2.0;
}

// The angle brought into [start, start + 2 pi].
double FromStart(double a, double start)
{
    return WrapAngleIntoRange(a, start, start + 2 * kPi);
}

// The crossings of the box with the dimension circle that lie on the arc from start to end.
int BoxArcCrossings(const CArcLengthDimData& d, double w, double h, double angles[8])
{
    const double c = std::cos(d.textAngle), s = std::sin(d.textAngle);
    // The corners run round the box, so each one and its successor bound a side; they are turned
    // by the text angle and then shifted to the text position.
    const double corners[4][2] = { { -w, -h }, { w, -h }, { w, h }, { -w, h } };
    double px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        px[i] = d.textPos.x + corners[i][0] * c - corners[i][1] * s;
        py[i] = d.textPos.y + corners[i][0] * s + corners[i][1] * c;
    }
    const double r = d.dimRadius, sweep = d.endAngle - d.startAngle;
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        const double ax = px[i] - d.centre.x, ay = py[i] - d.centre.y;
        const double dx = px[(i + 1) % 4] - px[i], dy = py[(i + 1) % 4] - py[i];
        // A point on the side is a + t * d, seen from the centre. Setting its squared length equal
        // to r squared gives a quadratic in t with these coefficients.
        const double qa = dx * dx + dy * dy, qb = 2 * (ax * dx + ay * dy), qc = ax * ax + ay * ay - r * r;
        const double disc = qb * qb - 4 * qa * qc;
        // Skips a side of no length, which would divide by zero, and a side whose line misses the
        // circle. Written as a negation, the test also rejects NaN.
        if (!(qa > 0) || disc < 0)
            continue;
        const double root = std::sqrt(disc);
        for (double t : { (-qb - root) / (2 * qa), (-qb + root) / (2 * qa) }) {
            if (t < 0 || t > 1 || (disc == 0 && t != (-qb - root) / (2 * qa)))
                continue;
            const double a = FromStart(std::atan2(ay + t * dy, ax + t * dx), d.startAngle);
            // The small allowance keeps a crossing exactly at the end of the arc from being lost
            // to rounding.
            if (a - d.startAngle > sweep + 1e-12)
                continue;
            // A box corner lying on the circle belongs to two sides and would be found twice. The
            // count matters, since the caller opens a gap only for exactly two crossings. Four
            // sides with at most two crossings each fit in the eight places.
            bool again = false;
            for (int k = 0; k < n; ++k)
                again = again || std::fabs(angles[k] - a) < 1e-12;
            if (!again && n < 8)
                angles[n++] = a;
        }
    }
    return n;
}

void PlaceArcLeader(CArcLengthDimData& d, double w, double h, double length)
{
    // Equal points stand for no leader, so each early return below leaves the dimension without
    // one.
    d.p7 = d.p8 = CDimPoint {};
    double angles[8];
    if (BoxArcCrossings(d, w, h, angles) > 0)
        return;
    const double sweep = d.endAngle - d.startAngle;
    const double at = FromStart(std::atan2(d.textPos.y - d.centre.y, d.textPos.x - d.centre.x), d.startAngle);
    // Catches a text centred on the arc whose box still has no crossing, as when the box is large
    // enough to enclose the whole arc.
    if (at - d.startAngle <= sweep
        && std::fabs(Dist(d.textPos, d.centre) - d.dimRadius) <= DrawingSettings().m_dResolution)
        return;
    const CDimPoint s = OnCircle(d.centre, d.dimRadius, d.startAngle), e = OnCircle(d.centre, d.dimRadius, d.endAngle);
    const double ds = Dist(d.textPos, s), de = Dist(d.textPos, e);
    // The leader starts at the nearer end of the arc, or at its middle when both ends are closer
    // to the text than the given length. With length 10, distances 4 and 7 choose the middle, 4
    // and 12 the start.
    const CDimPoint from = (ds < length && de < length)
        ? OnCircle(d.centre, d.dimRadius, (d.startAngle + d.endAngle) / 2)
        : (ds < de ? s : e);
    d.p7 = d.p8 = from;
    CDimPoint x[2];
    const int n = SegmentBoxCrossings(from.x, from.y, d.textPos.x, d.textPos.y, d.textPos.x, d.textPos.y, w, h,
                                      d.textAngle, x);
    // Of two crossings the one nearer to the start is taken, so the leader stops at the edge of
    // the text box and does not run through the text. Without a crossing both points stay equal
    // and no leader is drawn.
    if (n > 0)
        d.p8 = (n > 1 && Dist(x[1], from) < Dist(x[0], from)) ? x[1] : x[0];
}

}  // namespace

// The order and width of the fields are the stored format, and Read has to follow them step by
// step. The arc length is left out because it follows from the angles and the radius.
void CArcLengthDimData::Write(CRecordStream& s) const
{
    for (double v : { radius, startAngle, endAngle, centre.x, centre.y })
        s.WriteDouble(v);
    for (std::int32_t w : words)
        s.WriteInt32(w);
    for (double v : { dimRadius, gapStart, gapEnd, p7.x, p7.y, p8.x, p8.y })
        s.WriteDouble(v);
    s.WriteUInt8(textAngleLocked);
    s.WriteDouble(textAngle);
    s.WriteUInt8(textPlacedByUser);
    s.WriteDouble(textPos.x);
    s.WriteDouble(textPos.y);
    s.WriteCountedString(override);
    style->Write(s, true);
}

bool CArcLengthDimData::Read(CRecordStream& s)
{
    for (double* v : { &radius, &startAngle, &endAngle, &centre.x, &centre.y })
        s.ReadDouble(*v);
    for (std::int32_t& w : words)
        s.ReadInt32(w);
    for (double* v : { &dimRadius, &gapStart, &gapEnd, &p7.x, &p7.y, &p8.x, &p8.y })
        s.ReadDouble(*v);
    s.ReadUInt8(textAngleLocked);
    s.ReadDouble(textAngle);
    s.ReadUInt8(textPlacedByUser);
    s.ReadDouble(textPos.x);
    s.ReadDouble(textPos.y);
    s.ReadCountedString(override);
    // The single reads are not checked one by one; one test after them covers them all. If only
    // the style fails, the stream is marked as failed too. The fields read so far are not
    // restored, so the object is not usable after false.
    if (s.Failed() || !style->Read(s, true)) {
        s.Fail();
        return false;
    }
    // Derived again, since it is not stored: a sweep of 1.5 at radius 4 gives 6.
    arcLength = (endAngle - startAngle) * radius;
    return true;
}

// Gives null for another kind and also for kind 18 with data of another type, which is why callers
// test the result.
CArcLengthDimData* ArcLengthDimDataOf(const CCurveEntity& e)
{
    return e.kind == 18 ? dynamic_cast<CArcLengthDimData*>(e.kindData.get()) : nullptr;
}

void SetArcLengthDim(CCurveEntity& e, double cx, double cy, double radius, double startAngle, double endAngle,
                     const CDimLocation& location, const CDimStyle* style)
{
    e.FreeGeometry();
    auto d = std::make_unique<CArcLengthDimData>();
    d->centre.x = cx;
    d->centre.y = cy;
    d->radius = radius;
    d->startAngle = startAngle;
    d->endAngle = endAngle;
    // The dimension keeps its own copy, so later changes to the caller's style do not reach it.
    // Without a style the one made with the data stays.
    if (style)
        d->style->CopyFrom(*style);
    // Kind and data must both be set before placing, because PlaceArcLengthDim finds the data
    // through them and otherwise returns without doing anything.
    e.kind = 18;
    e.kindData = std::move(d);
    PlaceArcLengthDim(e, location);
}

void PlaceArcLengthDim(CCurveEntity& e, const CDimLocation& location)
{
    CArcLengthDimData* d = ArcLengthDimDataOf(e);
    if (!d)
        return;
    // With this style flag the location serves twice: it fixes the text, as if the user had placed
    // it, and it also gives the radius below.
    if (d->style->m_bKeepTextLocation) {
        d->textPlacedByUser = 1;
        d->textPos.x = location.x;
        d->textPos.y = location.y;
        std::copy(std::begin(location.words), std::end(location.words), d->textPosWords);
    }
    // The lower limit of an eighth of the arc radius keeps the dimension arc from shrinking into
    // the centre: with radius 8, a location 0.2 from the centre gives 1.
    d->dimRadius = std::max(std::hypot(location.x - d->centre.x, location.y - d->centre.y), d->radius / 8.0);
    d->arcLength = (d->endAngle - d->startAngle) * d->radius;
    // These points are computed from dimRadius, so they may be read only after it is set.
    const CDimPoint a = ArcDimStartPoint(e), b = ArcDimLineStartPoint(e), z = ArcDimEndPoint(e);
    CCurveEntity outline;
    outline.BeginPolyline(a.x, a.y);
    outline.LineTo(b.x, b.y);
    // The outline goes from the measured arc out to the dimension arc, along it and back. With a
    // radius or sweep too small for an arc, only the straight pieces remain.
    if (std::isfinite(d->dimRadius) && d->dimRadius > 1e-7 && std::fabs(d->endAngle - d->startAngle) > 1e-12)
        outline.ArcTo(d->centre.x, d->centre.y, d->dimRadius, d->startAngle, d->endAngle - d->startAngle, 1, 0);
    outline.LineTo(z.x, z.y);
    SetDimOutline(e, outline);
    RegenerateArcLengthDim(e);
}

// The order matters: the text is measured first, its size decides what fits, the fit decides the
// position, and the gap and leader are cut from the final text box.
void RegenerateArcLengthDim(CCurveEntity& e)
{
    CArcLengthDimData* d = ArcLengthDimDataOf(e);
    if (!d)
        return;
    CDimStyle& s = *d->style;
    const double os = s.m_fOverallScale;
    const double A = 4.0 * s.m_fArrowSize * os;
    // The symbols are written into the style ahead of the measuring. Any value other than 0 to 2
    // keeps the strings already there.
    switch (s.m_nArcSymbol) {
    case 0:
        s.m_strSymbolBefore = "A";
        s.m_strSymbolAfter.clear();
        break;
    case 1:
        s.m_strSymbolBefore.clear();
        s.m_strSymbolAfter = "A";
        break;
    case 2:
        s.m_strSymbolBefore.clear();
        s.m_strSymbolAfter.clear();
        break;
    default:
        break;
    }
    // Dropping the frame also makes BuildArcLengthDimRecords build everything again, as it returns
    // early only while a frame exists.
    d->FreeTextFrame();
    d->arcLength = (d->endAngle - d->startAngle) * d->radius;
    const CDimTextBlock& block = d->Remeasure(d->override, d->arcLength);
    const double W = block.widths[kDimBlock], H = block.heights[kDimBlock];
    // The direction of the tangent at the text: the direction from the centre plus a quarter turn.
    // Straight above the centre this gives pi, which the wrap near the end brings into the
    // readable half turn.
    const auto radial = [d]() {
        return std::atan2(d->textPos.y - d->centre.y, d->textPos.x - d->centre.x) + kPi / 2;
    };
    // A locked angle is left alone. For text not placed by the user and a nonzero alignment this
    // is only a first choice, replaced below once the position is known.
    if (!d->textAngleLocked) {
        if (s.m_nTextJustification == 3)
            d->textAngle = d->startAngle;
        else if (s.m_nTextJustification == 4)
            d->textAngle = d->endAngle;
        else if (s.m_nTextAlignment == 0)
            d->textAngle = 0.0;
        else if (d->textPlacedByUser)
            d->textAngle = radial();
    }
    const double mid = (d->startAngle + d->endAngle) / 2;
    // The diagonal covers the text in any direction: 8 by 6 needs 10. With the style values tested
    // next, no room in the line is asked for.
    double T = std::hypot(W, H);
    if (s.m_nTextVertPlacement == 1 && s.m_nTextAlignment == 1)
        T = 0.0;
    // The length along the dimension arc, not the measured length, as this is where text and
    // arrows have to fit.
    const double L = (d->endAngle - d->startAngle) * d->dimRadius;
    bool textInside = true, arrowsInside = true;
    FitDimText(s.m_nFitMode, d->textPlacedByUser || s.m_nFitMode == 4, T, A, L, false, textInside, arrowsInside);
    if (!d->textPlacedByUser) {
        if (textInside) {
            if (s.m_nTextJustification == 3 || s.m_nTextJustification == 4) {
                const double a = s.m_nTextJustification == 3 ? d->startAngle : d->endAngle;
                // Puts the text beyond the end of the extension line: radius 20, gap 0.5,
                // extension 1.5, scale 1 and height 4 give 24.
                d->textPos = OnCircle(d->centre, d->dimRadius + (static_cast<double>(s.m_fTextGap) + s.m_fExtBeyond) * os + H / 2, a);
            } else {
                d->textPos = OnCircle(d->centre, d->dimRadius, mid);
            }
            if (s.m_nTextVertPlacement != 0) {
                // Shifts the text by half its height at right angles to its direction; the
                // absolute value makes the y shift go upwards whatever the text angle.
                d->textPos.x += H / 2 * std::cos(d->textAngle + kPi / 2);
                d->textPos.y += std::fabs(H / 2 * std::sin(d->textAngle + kPi / 2));
            }
        } else if (s.m_nTextOutside == 0) {
            // J is a length along the arc and is divided by the radius to become an angle: gap 1,
            // scale 1 and T = 10 give 6, which at radius 20 is 0.3 past the end. The guard avoids
            // dividing by a vanishing radius.
            double J = static_cast<double>(s.m_fTextGap) * os + T / 2;
            if (!arrowsInside && !s.m_bSuppressOuterDimLine)
                J += A / 2;
            d->textPos = OnCircle(d->centre, d->dimRadius, d->endAngle + (d->dimRadius > 1e-7 ? J / d->dimRadius : 0.0));
            if (!d->textAngleLocked)
                d->textAngle = 0.0;
        } else if (s.m_nTextOutside == 1) {
            d->textPos = OnCircle(d->centre, d->dimRadius + static_cast<double>(s.m_fTextGap) * os + H / 2, mid);
        }
        // Must follow the placing, because the angle is taken from the text position.
        if (s.m_nTextAlignment != 0 && !d->textAngleLocked)
            d->textAngle = radial();
    }
    d->textAngle = WrapAngleIntoRange(d->textAngle, -1.570796326794897, 1.570796326794897);
    // Equal limits mean an undivided dimension line; the drawing code tests for just that.
    d->gapStart = d->gapEnd = 0.0;
    if (arrowsInside) {
        double angles[8];
        // Exactly two crossings mean that the text cuts the arc. With one, as when the text covers
        // an end, the line stays whole.
        if (BoxArcCrossings(*d, Half(s, W), Half(s, H), angles) == 2) {
            d->gapStart = std::min(angles[0], angles[1]);
            d->gapEnd = std::max(angles[0], angles[1]);
        }
    } else if (!s.m_bSuppressOuterDimLine && d->dimRadius > 1e-7) {
        // With the arrows outside, the limits lie beyond both ends, so the line is drawn outwards
        // from them: arrow size 2.5, scale 1 and radius 20 give 0.25 on each side.
        const double N = 2.0 * s.m_fArrowSize * os / d->dimRadius;
        d->gapStart = d->startAngle - N;
        d->gapEnd = d->endAngle + N;
    }
    if (s.m_nTextVertPlacement == 1 && s.m_nTextAlignment == 1)
        d->gapStart = d->gapEnd = 0.0;
    // Needs the final text position and angle, so it comes after all the steps that move or turn
    // the text.
    PlaceArcLeader(*d, Half(s, W), Half(s, H), L);
    e.FreeCachedObjects();
}

namespace {

// The fraction runs from 0 at the start to 1 at the end, on either the measured arc or the
// dimension arc. An entity of another kind gives a default point.
CDimPoint Grip(const CCurveEntity& e, bool onDimArc, double fraction)
{
    const CArcLengthDimData* d = ArcLengthDimDataOf(e);
    if (!d)
        return CDimPoint {};
    return OnCircle(d->centre, onDimArc ? d->dimRadius : d->radius,
                    d->startAngle + fraction * (d->endAngle - d->startAngle));
}

}  // namespace

CDimPoint ArcDimStartPoint(const CCurveEntity& e) { return Grip(e, false, 0.0); }
CDimPoint ArcDimEndPoint(const CCurveEntity& e) { return Grip(e, false, 1.0); }
CDimPoint ArcDimLineStartPoint(const CCurveEntity& e) { return Grip(e, true, 0.0); }
CDimPoint ArcDimLineEndPoint(const CCurveEntity& e) { return Grip(e, true, 1.0); }
CDimPoint ArcDimLineThirdPoint(const CCurveEntity& e) { return Grip(e, true, 1.0 / 3.0); }

// The new frame belongs to the caller; BuildArcLengthDimRecords keeps it in the dimension data.
// Another kind gives null.
kernel::CKCurve* BuildArcLengthDimTextFrame(CCurveEntity& e, const CDimTextBlock* block)
{
    const CArcLengthDimData* d = ArcLengthDimDataOf(e);
    return d ? BuildDimTextFrame(*d->style, d->override, d->arcLength, d->textPos.x, d->textPos.y, d->textAngle, block)
             : nullptr;
}

int BuildArcLengthDimRecords(CCurveEntity& e, CRenderContext& rc)
{
    CArcLengthDimData* d = ArcLengthDimDataOf(e);
    if (!d)
        return 0;
    // All three parts must exist for the records to be reused. Regeneration drops the frame, which
    // is enough to end the reuse.
    if (d->textFrame && d->dimRecords && d->extRecords)
        return 1;
    const CDimStyle& s = *d->style;
    const double os = s.m_fOverallScale;
    CDrawRecordList& dim = d->DimRecords();
    CDrawRecordList& ext = d->ExtRecords();
    const CDimTextBlock& block = d->Block(d->override, d->arcLength);
    // The old frame has to go before the pointer is overwritten.
    d->FreeTextFrame();
    d->textFrame = BuildArcLengthDimTextFrame(e, &block);
    MakeDimTexts(*d, block, d->textPos.x, d->textPos.y, d->textAngle);
    PropagateDimTextColor(e);

    const double scale = e.scale;
    int colour = 0;
    ext.Clear();
    const CLineStyle *style1 = nullptr, *style2 = nullptr;
    ResolveExtLinePens(e, rc, colour, style1, style2);
    // The dimension arc may lie inside the measured one; the sign then turns the extension lines
    // towards the centre.
    const double sgn = d->dimRadius >= d->radius ? 1.0 : -1.0;
    const auto extension = [&](double a, const CLineStyle* style) {
        // With arc radius 10, offset 1 and extension 2, a dimension radius of 20 gives a line from
        // 11 to 22, and a radius of 5 one from 9 to 3. A fixed length takes precedence over the
        // offset and is measured back from the dimension arc.
        const double rEnd = d->dimRadius + sgn * s.m_fExtBeyond * os;
        double rStart = d->radius;
        if (s.m_bFixedExtLength)
            rStart = d->dimRadius - sgn * s.m_fFixedExtLength * os;
        else if (s.m_fExtOffset > 0.0f)
            rStart = d->radius + sgn * s.m_fExtOffset * os;
        const CDimPoint p = OnCircle(d->centre, rStart, a), q = OnCircle(d->centre, rEnd, a);
        ext.AddStyledLine(p.x, p.y, q.x, q.y, style, scale, colour);
    };
    if (!s.m_bSuppressExtLine1)
        extension(d->startAngle, style1);
    if (!s.m_bSuppressExtLine2)
        extension(d->endAngle, style2);

    dim.Clear();
    const CLineStyle* lineStyle = nullptr;
    ResolveDimLinePen(e, rc, colour, lineStyle);
    const double r = d->dimRadius;
    // Without a usable radius, NaN included, the extension lines and texts are kept and no
    // dimension line is added.
    if (!(r > 1e-7) || !std::isfinite(r))
        return 1;
    const auto arc = [&](double from, double sweep) {
        dim.AddStyledArc(d->centre.x, d->centre.y, r, from, sweep, lineStyle, scale, colour);
    };
    if (std::fabs(d->gapStart - d->gapEnd) < 1e-7) {
        arc(d->startAngle, d->endAngle - d->startAngle);
    } else {
        // Converts the extension into an angle: length 2 at radius 20 gives 0.1. It is applied
        // only at ends with a tick, on the side away from the line piece: backwards from the start
        // when the gap is inside, forwards when the piece runs outwards.
        const double E = s.m_fDimLineExtension * os / r;
        double start = d->startAngle, end = d->endAngle;
        if (IsTickTerminator(s.m_nTerminator1) && s.m_fDimLineExtension > 0)
            start = d->gapStart > d->startAngle ? start - E : start + E;
        if (IsTickTerminator(s.m_nTerminator2) && s.m_fDimLineExtension > 0)
            end = d->gapEnd <= d->endAngle ? end + E : end - E;
        // The sweeps are signed. From 0 to 2 with a gap of 0.8 to 1.2, the pieces run 0 to 0.8 and
        // 2 back to 1.2; with limits of -0.25 and 2.25 they run outwards.
        if (!s.m_bSuppressDimLine1)
            arc(start, d->gapStart - start);
        if (!s.m_bSuppressDimLine2)
            arc(end, d->gapEnd - end);
    }
    if (std::fabs(d->p7.x - d->p8.x) + std::fabs(d->p7.y - d->p8.y) > 1e-7) {
        // A leader that ends on the dimension circle follows it instead of cutting across. The
        // remainder takes the shorter way round: from 3 to -3 the difference of -6 becomes about
        // 0.28.
        if (std::fabs(Dist(d->p8, d->centre) - r) < 1e-7) {
            const double a7 = std::atan2(d->p7.y - d->centre.y, d->p7.x - d->centre.x);
            const double a8 = std::atan2(d->p8.y - d->centre.y, d->p8.x - d->centre.x);
            arc(a7, std::remainder(a8 - a7, 2 * kPi));
        } else {
            dim.AddStyledLine(d->p7.x, d->p7.y, d->p8.x, d->p8.y, lineStyle, scale, colour);
        }
    }
    return 1;
}

int DrawArcLengthDim(CCurveEntity& e, CRenderContext& rc)
{
    CArcLengthDimData* d = ArcLengthDimDataOf(e);
    // The records must be built before the drawing object is made; without a device, a view or the
    // right kind nothing is drawn.
    if (!d || !rc.m_pDC || !rc.m_pView || !BuildArcLengthDimRecords(e, rc))
        return 0;
    const CDimStyle& s = *d->style;
    CDimDrawing drawing(e, *d, rc, { d->centre, ArcDimStartPoint(e), ArcDimEndPoint(e) });
    const bool coincide = std::fabs(d->gapStart - d->gapEnd) < 1e-7;
    if (!(s.m_bSuppressOuterDimLine && coincide) && d->dimRadius > 1e-7) {
        const double size = static_cast<double>(s.m_fOverallScale) * s.m_fArrowSize;
        // Half the angle an arrow covers on the arc, 0.05 for size 2 at radius 20. It tilts the
        // head from the tangent to the chord, so that it follows the curve.
        const double c = size / d->dimRadius / 2;
        const COLORREF colour = DimLineColour(e, rc);
        const CDimPoint a = ArcDimLineStartPoint(e), b = ArcDimLineEndPoint(e);
        // The head points away from the line piece it ends: backwards from the start for a whole
        // line or an inner gap, and the other way round when the pieces lie outside. The second
        // head mirrors this.
        const double first = (coincide || d->gapStart >= d->startAngle) ? d->startAngle - kPi / 2 + c
                                                                        : d->startAngle + kPi / 2 - c;
        const double second = (!coincide && d->gapEnd >= d->endAngle) ? d->endAngle - kPi / 2 + c
                                                                       : d->endAngle + kPi / 2 - c;
        if (!s.m_bSuppressDimLine1)
            DrawDimArrowhead(rc, static_cast<unsigned>(s.m_nTerminator1), size, a.x, a.y, first, colour);
        if (!s.m_bSuppressDimLine2)
            DrawDimArrowhead(rc, static_cast<unsigned>(s.m_nTerminator2), size, b.x, b.y, second, colour);
    }
    // Comes after the arrowheads, as the last step of the drawing.
    drawing.Finish();
    return 1;
}

void RegisterArcLengthDimKind()
{
    // The number must agree with the one SetArcLengthDim stores and ArcLengthDimDataOf tests.
    RegisterDimensionKindOperations<CArcLengthDimData, ArcLengthDimDataOf, RegenerateArcLengthDim>(18);
}

}  // namespace velmora

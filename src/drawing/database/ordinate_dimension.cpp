// Ordinate dimensions (kind 19): the value, the jogged leader from the feature point to the text,
// and drawing.
//
// Modes other than 1 (x) and 2 (y) have no leader direction: such a record keeps its stored
// value, gets no leader and is written back unchanged.
#include "drawing/database/annotation_geometry.h"
#include "drawing/database/line_style.h"
#include "drawing/database/render_context.h"
#include "kernel/curves/curve.h"

#include <cmath>

namespace velmora {

namespace {

void FormatOrdinate(const COrdinateDimData& d, CDimTextBlock& block)
{
    BuildTextBlock(*d.style, d.textOverride, d.measured, true, block);
}

} // namespace

// Stores the unsigned distance along one axis, so an origin at x 10 and a feature at x 4 give 6 in
// mode 1.
double GetOrdinateDimValue(CCurveEntity& e)
{
    COrdinateDimData* d = OrdinateDimOf(e);
    if (!d)
        return 0.0;
    if (d->mode == 1)
        d->measured = std::fabs(d->feature.x - d->origin.x);
    else if (d->mode == 2)
        d->measured = std::fabs(d->feature.y - d->origin.y);
    return d->measured;
}

// Refreshes the value first, because the text block is formatted from it, and the block's size
// then decides where the leader meets the text.
void RegenerateOrdinateDim(CCurveEntity& e)
{
    COrdinateDimData* d = OrdinateDimOf(e);
    if (!d)
        return;
    CDimStyle& s = *d->style;
    s.m_strSymbolBefore.clear();
    s.m_strSymbolAfter.clear();
    d->FreeTextFrame();
    GetOrdinateDimValue(e);
    CDimTextBlock block;
    FormatOrdinate(*d, block);
    d->block = block;
    d->blockKnown = true;
    if (d->generated)
        d->generated->RemoveAll();
    const double W = block.widths[kDimBlock], H = block.heights[kDimBlock];
    const double k = s.m_fOverallScale;
    const double A = static_cast<double>(s.m_fArrowSize) * k;
    const CPenPoint &p1 = d->feature, &p2 = d->textPosition;
    double D = 0.0;
    if (d->mode == 1) {
        // Measuring x makes the leader run along y: D is up or down towards the text, and unlocked
        // text turns a quarter to follow it.
        D = p2.y >= p1.y ? kPi / 2 : 4.71238898038469;
        if (!d->textAngleLocked)
            d->textAngle = kPi / 2;
    } else {
        D = p2.x >= p1.x ? 0.0 : kPi;
        if (!d->textAngleLocked)
            d->textAngle = 0.0;
    }
    d->textAngle = WrapTextAngle(d->textAngle);
    e.FreeGeometry();
    // The old geometry is already freed here, so the other modes end without a curve.
    if (d->mode != 1 && d->mode != 2)
        return;
    const double o = static_cast<double>(s.m_fExtOffset) * k;
    // The leader starts the scaled extension offset away from the feature point, towards the text.
    const CPlanePoint S { p1.x + o * std::cos(D), p1.y + o * std::sin(D) };
    const auto box = DimTextBoxCorners(s, block, p2, d->textAngle);
    // A ray from the text position back against D, made ten times the block's width plus height so
    // that it ends well beyond the box. Its single crossing is where the leader touches the text;
    // with any other number of crossings the leader ends at the text position itself.
    const double len = 10.0 * (W + H);
    const CPlanePoint far { p2.x + len * std::cos(D + kPi), p2.y + len * std::sin(D + kPi) };
    const auto hits = SegmentPolygonCrossings({ p2.x, p2.y }, far, box);
    const CPlanePoint T = hits.size() == 1 ? hits.front() : CPlanePoint { p2.x, p2.y };
    const CPlanePoint J { T.x + A * std::cos(D + kPi), T.y + A * std::sin(D + kPi) };
    double straight = A;
    // The first leg stops one arrow size short of J, leaving that length for the slanted jog, but
    // is never shorter than A. In mode 2 with S.x 1, A 2 and T.x 20, J.x is 18, run is 15, and the
    // points lie at x 1, 16, 18 and 20.
    const double run = d->mode == 1 ? std::fabs(J.y - S.y) - A : std::fabs(J.x - S.x) - A;
    if (run > straight)
        straight = run;
    e.LineTo(S.x, S.y);
    e.LineTo(S.x + straight * std::cos(D), S.y + straight * std::sin(D));
    e.LineTo(J.x, J.y);
    e.LineTo(T.x, T.y);
}

kernel::CKCurve* GetOrdinateDimTextBox(CCurveEntity& e, const CDimTextBlock* given)
{
    COrdinateDimData* d = OrdinateDimOf(e);
    if (!d)
        return nullptr;
    // A block passed by the caller takes precedence over the one kept from the last regeneration.
    return DimTextBoxOf(*d, given ? given : KnownBlock(*d), d->textOverride, d->measured, true,
        d->textPosition, d->textAngle);
}

int BuildOrdinateDimGeometry(CCurveEntity& e, CRenderContext&)
{
    COrdinateDimData* d = OrdinateDimOf(e);
    if (!d)
        return 0;
    // Measures again before laying out the texts, so points changed since the last regeneration
    // show in the value, though the leader is not rebuilt here.
    GetOrdinateDimValue(e);
    LayOutDimTexts(e, *d, d->textOverride, d->measured, true, d->textPosition, d->textAngle, KnownBlock(*d));
    return 1;
}

int DrawOrdinateDim(CCurveEntity& e, CRenderContext& rc)
{
    COrdinateDimData* d = OrdinateDimOf(e);
    if (!d || !BuildOrdinateDimGeometry(e, rc) || !rc.m_pDC || !rc.m_pView)
        return 0;
    if (e.curve) {
        CLineStyle* ls = rc.GetEntityLineStyle(e);
        if (!ls || (ls->m_bContinuous && ls->m_aDashes.GetSize() == 0)) {
            e.DrawPcurve(*rc.m_pDC, *rc.m_pView, e.curve);
        } else {
            // The context's locked colour is borrowed to carry the entity's own colour through the
            // styled outline, and must be put back for whatever is drawn next with this context.
            const COLORREF locked = rc.m_crLocked;
            rc.m_crLocked = rc.ResolveColor(e);
            e.DrawStyledOutline(rc, ls);
            rc.m_crLocked = locked;
        }
    }
    if (d->style->m_bFrameText == 1 && d->textFrame)
        e.DrawPcurve(*rc.m_pDC, *rc.m_pView, d->textFrame);
    DrawDefPointMark(e, rc, d->feature.x, d->feature.y);
    if (d->generated)
        DrawDimText(e, rc);
    return 1;
}

} // namespace velmora

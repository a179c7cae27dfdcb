/*
 * Keeps what a dimension owns besides its curve, and draws it on a render context. Block and
 * Remeasure look after a cached text block, so that layout code can ask for sizes often without
 * measuring again. Drawing comes in two halves that share the context's pen: the CDimDrawing
 * constructor saves the pen and draws lines, marks and text frame, the caller may add parts of its
 * own, and Finish puts the pen back and draws the texts. Certain negative colours and line styles
 * stand for the entity's or the layer's own and are looked up at the time of drawing.
 */
#include "drawing/database/dimension_common.h"

#include "drawing/database/color_palette.h"
#include "drawing/database/line_style.h"
#include "drawing/database/render_context.h"
#include "drawing/model/layer_table.h"
#include "kernel/curves/curve.h"

namespace velmora {

namespace {

// The tables the generated drawings of all dimensions share: their texts need a layer and the
// text tables only as a drawing's texts do, and a set of tables for every dimension would cost
// several times the dimension itself. Never freed: dimensions may outlive any other static.
CVGXCurves& GeneratedTables()
{
    static CVGXCurves* tables = new CVGXCurves();
    return *tables;
}

}  // namespace

CDimensionData::CDimensionData()
    : style(std::make_unique<CDimStyle>()), generated(std::make_unique<CVGXCurves>(GeneratedTables()))
{
}

// A deep copy of style, generated drawing and text block. The block brings along the value,
// override and style it was measured for, so Block and Remeasure can reuse it. The text frame is
// not taken over, since both destructors would free the same curve, and the record lists start out
// empty.
CDimensionData::CDimensionData(const CDimensionData& other)
    : CKindData(other), style(std::make_unique<CDimStyle>()),
      generated(std::make_unique<CVGXCurves>(GeneratedTables()))
{
    style->CopyFrom(*other.style);
    generated->AppendDrawing(*other.generated);
    if (other.block)
        block = std::make_unique<CDimTextBlock>(*other.block);
    blockValue = other.blockValue;
    blockOverride = other.blockOverride;
    if (other.blockStyle)
        blockStyle = std::make_unique<CMeasuredWith>(*other.blockStyle);
    dimRecords = std::make_unique<CDrawRecordList>();
    extRecords = std::make_unique<CDrawRecordList>();
}

CDimensionData::~CDimensionData()
{
    FreeTextFrame();
}

void CDimensionData::FreeTextFrame()
{
    if (textFrame)
        kernel::CurveFree(textFrame);
    // Without this a second call, or the destructor after an earlier call, would free the curve
    // twice.
    textFrame = nullptr;
}

// The texts are formatted every time, always as linear ones; only the measuring is saved. From
// 10.001 to 10.002 with two decimals the texts stay the same, and so do the sizes. The comparison
// covers the style fields that MeasureTextBlock reads: a new one there needs a place here and in
// CMeasuredWith, or old sizes survive its change. The reference returned holds until a later call
// replaces the block.
const CDimTextBlock& CDimensionData::Remeasure(const std::string& override, double value)
{
    CDimTextBlock fresh;
    FormatTextBlock(*style, override, value, true, fresh);
    const CDimStyle& st = *style;
    bool same = block && blockStyle && blockStyle->textStyle.m_strFace == st.m_TextStyle.m_strFace
        && blockStyle->textStyle.m_nFontStyle == st.m_TextStyle.m_nFontStyle
        && blockStyle->textStyle.m_fWidthFactor == st.m_TextStyle.m_fWidthFactor
        && blockStyle->overallScale == st.m_fOverallScale && blockStyle->textHeight == st.m_fTextHeight
        && blockStyle->tolHeightFactor == st.m_fTolHeightFactor && blockStyle->altPlacement == st.m_nAltPlacement;
    for (int i = 0; same && i < 8; ++i)
        same = fresh.texts[i] == block->texts[i];
    if (!same) {
        MeasureTextBlock(*style, fresh);
        block = std::make_unique<CDimTextBlock>(fresh);
        blockStyle = std::make_unique<CMeasuredWith>(
            CMeasuredWith { st.m_TextStyle, st.m_fOverallScale, st.m_fTextHeight, st.m_fTolHeightFactor,
                            st.m_nAltPlacement });
    }
    // Stored even when the old sizes were kept, so that the quick test in Block matches next time.
    blockValue = value;
    blockOverride = override;
    return *block;
}

const CDimTextBlock& CDimensionData::Block(const std::string& override, double value)
{
    // Compares the value and the override but not the style; after a change of style it takes
    // Remeasure to bring the block up to date.
    if (block && blockValue == value && blockOverride == override)
        return *block;
    return Remeasure(override, value);
}

CDrawRecordList& CDimensionData::DimRecords()
{
    if (!dimRecords)
        dimRecords = std::make_unique<CDrawRecordList>();
    return *dimRecords;
}

CDrawRecordList& CDimensionData::ExtRecords()
{
    if (!extRecords)
        extRecords = std::make_unique<CDrawRecordList>();
    return *extRecords;
}

std::size_t CDimensionData::GeneratedBytes() const
{
    // Looks at the pointers and not through DimRecords and ExtRecords, which would create the
    // lists just to count them.
    std::size_t n = 0;
    if (dimRecords)
        n += dimRecords->MemoryBytes();
    if (extRecords)
        n += extRecords->MemoryBytes();
    return n;
}

int IsDimensionKind(const CCurveEntity& e)
{
    return (e.kind >= kFirstAnnotationKind && e.kind <= kLastAnnotationKind) ? 1 : 0;
}

CDimensionData* DimensionDataOf(const CCurveEntity& e)
{
    // Null for other kinds, and also for a dimension kind whose data is absent or of another
    // class, so callers have to test the result.
    return IsDimensionKind(e) ? dynamic_cast<CDimensionData*>(e.kindData.get()) : nullptr;
}

CDimStyle* GetDimStyle(const CCurveEntity& e)
{
    CDimensionData* d = DimensionDataOf(e);
    return d ? d->style.get() : nullptr;
}

int PropagateDimTextColor(CCurveEntity& e)
{
    CDimensionData* d = DimensionDataOf(e);
    if (!d || !d->generated)
        return 0;
    // -2 stands for the entity's own colour. CDimDrawing calls this before it draws, so a new
    // entity colour reaches the generated texts without rebuilding them.
    const int colour = d->style->m_nTextColor == -2 ? e.color : d->style->m_nTextColor;
    for (int i = 0; i < d->generated->GetSize(); ++i) {
        CCurveEntity* t = d->generated->GetAt(i);
        if (t->kind == 13 || (e.kind == 23 && t->kind == 22))
            t->SetColor(colour);
    }
    return 1;
}

namespace {

// -3 none; -2 the entity's own; -1 the layer's; any other the style's embedded pattern.
const CLineStyle* ResolveLineStyle(const CCurveEntity& e, CRenderContext& rc, int value, const CLineStyle& own)
{
    switch (value) {
    case -3:
        return nullptr;
    case -2:
        return rc.GetEntityLineStyle(e);
    case -1: {
        const CLayer* layer = rc.LayerOf(e);
        return layer ? rc.GetLineStyle(layer->lineStyle) : nullptr;
    }
    default:
        // Points into the style the entity owns, so the result must not be kept beyond that style.
        return &own;
    }
}

int LayerColour(const CCurveEntity& e, CRenderContext& rc, int fallback)
{
    const CLayer* layer = rc.m_pLayers ? rc.LayerOf(e) : nullptr;
    return layer ? layer->colour : fallback;
}

}  // namespace

void ResolveDimLinePen(const CCurveEntity& e, CRenderContext& rc, int& colour, const CLineStyle*& style)
{
    const CDimStyle* s = GetDimStyle(e);
    colour = e.color;
    style = nullptr;
    if (!s)
        return;
    colour = s->m_nDimLineColor;
    // This can take two steps: -2 leads to the entity's colour, and if that is -1, on to the
    // layer's. With the style at -2, the entity at -1 and a layer of colour 5, the result is 5.
    // Without a layer it stays -1.
    if (colour == -2) {
        colour = e.color;
        if (colour == -1)
            colour = LayerColour(e, rc, -1);
    } else if (colour == -1) {
        colour = LayerColour(e, rc, -1);
    }
    style = ResolveLineStyle(e, rc, s->m_nDimLineStyle, s->m_DimLineStyle);
}

void ResolveExtLinePens(const CCurveEntity& e, CRenderContext& rc, int& colour, const CLineStyle*& style1,
                        const CLineStyle*& style2)
{
    const CDimStyle* s = GetDimStyle(e);
    colour = e.color;
    style1 = style2 = nullptr;
    if (!s)
        return;
    colour = s->m_nExtLineColor;
    if (colour == -2)
        colour = e.color;
    else if (colour == -1)
        colour = LayerColour(e, rc, -1);
    style1 = ResolveLineStyle(e, rc, s->m_nExtLine1Style, s->m_ExtLine1Style);
    style2 = ResolveLineStyle(e, rc, s->m_nExtLine2Style, s->m_ExtLine2Style);
}

void DrawDimText(CCurveEntity& e, CRenderContext& rc)
{
    CDimensionData* d = DimensionDataOf(e);
    if (!d || !d->generated || !rc.m_pDC)
        return;
    CDrawingDevice& dc = *rc.m_pDC;
    const BackgroundMode oldMode = dc.SetBkMode(BackgroundMode::Transparent);
    // The setter returns the former colour, so a blank one is set just to learn it. Mode and
    // colour are then put back, which means that a case below that sets nothing, such as -1
    // without a layer, draws with the device's own settings.
    const CDeviceColor oldColour = dc.SetBkColor(CDeviceColor {});
    dc.SetBkColor(oldColour);
    dc.SetBkMode(oldMode);
    const auto opaque = [&dc](COLORREF c) {
        dc.SetBkMode(BackgroundMode::Opaque);
        dc.SetBkColor(CDeviceColor::FromColorRef(c));
    };
    const int background = d->style->m_nTextBackground;
    switch (background) {
    case -11:
        // On paper the mask is white, whatever background the screen has.
        opaque((rc.m_bPrinting || rc.m_bPlotting) ? 0xFFFFFFu : rc.m_crBackground);
        break;
    case -10:
        dc.SetBkMode(BackgroundMode::Transparent);
        break;
    case -2:
        opaque(rc.ResolveColor(e));
        break;
    case -1: {
        const CLayer* layer = rc.m_pLayers ? rc.LayerOf(e) : nullptr;
        if (layer && rc.m_pPalette)
            opaque(rc.m_pPalette->GetColor(layer->colour));
        break;
    }
    default:
        opaque(rc.PaletteColor(background));
        break;
    }
    // The entity's selected state has to be passed on before the drawing, as the texts are
    // entities of their own.
    d->generated->SelectAll(e.IsSelectedUnmarked() != 0, 0);
    d->generated->Draw(rc);
    dc.SetBkMode(oldMode);
    dc.SetBkColor(oldColour);
}

void DrawDefPointMark(CCurveEntity&, CRenderContext& rc, double x, double y)
{
    if (!rc.m_pDC || !rc.m_pView || !std::isfinite(x) || !std::isfinite(y))
        return;
    const int px = rc.m_pView->WorldToDeviceX(x), py = rc.m_pView->WorldToDeviceY(y);
    // A pen with a width draws a line from the point to itself; otherwise one pixel is set in the
    // pen's colour, a negative colour counting as 0, black.
    if (rc.m_nPenWidth > 0) {
        rc.m_pDC->MoveTo(CDevicePointD { double(px), double(py) });
        rc.m_pDC->LineTo(CDevicePointD { double(px), double(py) });
    } else {
        rc.m_pDC->SetPixel(px, py, CDeviceColor::FromColorRef(static_cast<COLORREF>(rc.m_crPen < 0 ? 0 : rc.m_crPen)));
    }
}

void BuildRotatedBox(double x, double y, double w, double h, double angle, CCurveEntity& target)
{
    // w and h are half the sides: 3 and 1 give a box 6 by 2 around x, y. The fifth point repeats
    // the first to close the outline. The turn is about the centre.
    target.BeginPolyline(x - w, y - h);
    target.LineTo(x + w, y - h);
    target.LineTo(x + w, y + h);
    target.LineTo(x - w, y + h);
    target.LineTo(x - w, y - h);
    if (angle != 0.0 && std::isfinite(angle))
        target.RotateAbout(x, y, 0, 0, 0, nullptr, angle);
}

void SetDimOutline(CCurveEntity& e, CCurveEntity& outline)
{
    // The old geometry is released first because the next line overwrites the curve pointer. The
    // new curve then belongs to e and no longer to the outline.
    e.FreeGeometry();
    e.curve = outline.TakeCurve();
    e.SetChanged(true);
}

CDimDrawing::CDimDrawing(CCurveEntity& e, CDimensionData& d, CRenderContext& rc,
                         std::initializer_list<CDimPoint> marks)
    : m_e(e), m_rc(rc), m_penStyle(rc.m_nPenStyle), m_penWidth(rc.m_nPenWidth), m_pen(rc.m_crPen)
{
    PropagateDimTextColor(e);
    // The order sets both pen and overlap: the marks are drawn in the pen of the extension lines,
    // the text frame in that of the dimension lines, and later parts lie over earlier ones.
    ApplyWeight(d.style->m_nExtLineWeight);
    d.ExtRecords().Draw(rc, &e);
    for (const CDimPoint& p : marks)
        DrawDefPointMark(e, rc, p.x, p.y);
    ApplyWeight(d.style->m_nDimLineWeight);
    d.DimRecords().Draw(rc, &e);
    if (d.style->m_bFrameText && d.textFrame && rc.m_pDC && rc.m_pView)
        e.DrawPcurve(*rc.m_pDC, *rc.m_pView, d.textFrame);
}

void CDimDrawing::ApplyWeight(std::int16_t weight)
{
    // A width override on the context, anything but -1, wins over the style, and a negative weight
    // leaves the pen as it is.
    if (m_rc.m_nWidthOverride != -1 || weight < 0)
        return;
    m_rc.SelectPen(m_rc.m_nPenStyle < 0 ? kPenSolid : m_rc.m_nPenStyle, m_rc.PenWidthFromWeight(weight),
                   static_cast<COLORREF>(m_rc.m_crPen < 0 ? 0 : m_rc.m_crPen));
}

void CDimDrawing::Finish()
{
    // Brings back the pen from before the constructor, then draws the texts, which the constructor
    // leaves out. Call it after any parts drawn in between.
    m_rc.SelectPen(m_penStyle < 0 ? kPenSolid : m_penStyle, m_penWidth < 0 ? 0 : m_penWidth,
                   static_cast<COLORREF>(m_pen < 0 ? 0 : m_pen));
    DrawDimText(m_e, m_rc);
}

double WrapTextAngle(double angle)
{
    // The lower bound lies 1e-7 inside minus a quarter turn, so an angle that is a quarter turn
    // downwards but for rounding falls outside the range and is wrapped, while the upward one
    // stays.
    return WrapAngleIntoRange(angle, -1.570796226794897, 1.570796326794897);
}

}  // namespace velmora

// The formatted text box: its record, outline and drawing, and the selection mark that boxes and
// filled profiles share.
#include "drawing/database/text_box_entity.h"

#include "drawing/database/image_entity.h"
#include "drawing/database/render_context.h"
#include "drawing/model/record_stream.h"

#include <cmath>

namespace velmora {

namespace {

// A box must be more than this many pixels wide or high before a rendering of its document is
// asked for.
constexpr int kMinTextBoxPixels = 5;

}  // namespace

// Leaves out metafileWidth and metafileHeight on purpose, so they start at 0 in the copy. A member
// added to the class must be listed here too, or copies get its default.
CTextBoxEntityData::CTextBoxEntityData(const CTextBoxEntityData& other)
    : CKindData(other), document(other.document), x(other.x), y(other.y), positionFlag(other.positionFlag),
      width(other.width), height(other.height), angle(other.angle), layoutScale(other.layoutScale),
      marginPercent(other.marginPercent), opaque(other.opaque), transform(other.transform)
{
}

// Both the kind number and the actual type of the data must fit; otherwise the result is null,
// which the callers here test for.
CTextBoxEntityData* TextBoxDataOf(const CCurveEntity& entity)
{
    return entity.kind == 15 ? dynamic_cast<CTextBoxEntityData*>(entity.kindData.get()) : nullptr;
}

// The order must match Read exactly. The position flag and the two metafile sizes are not stored.
int CTextBoxEntityData::Write(CRecordStream& s) const
{
    s.WriteCountedString(document);
    for (double v : { x, y, width, height, angle, layoutScale, marginPercent })
        s.WriteDouble(v);
    s.WriteInt32(opaque);
    transform.Write(s);
    return s.Failed() ? 0 : 1;
}

int CTextBoxEntityData::Read(CRecordStream& s)
{
    // The size is checked against the bytes left before the block is made.
    s.ReadCountedString(document);
    for (double* v : { &x, &y, &width, &height, &angle, &layoutScale, &marginPercent })
        s.ReadDouble(*v);
    s.ReadInt32(opaque);
    if (s.Failed() || !transform.Read(s)) {
        // The transform's reader can refuse its record with the stream still good, so the stream
        // is failed here to stop the caller as well.
        s.Fail();
        return 0;
    }
    return 1;
}

// Rebuilds the outline curve from the stored box values; call it after changing any of them, since
// DrawTextBoxEntity draws the curve and not the values.
void CCurveEntity::RegenerateRectangle2()
{
    const CTextBoxEntityData* d = TextBoxDataOf(*this);
    if (!d)
        return;
    SetBoxOutline(*this, d->x, d->y, d->width, d->height, d->angle, d->transform);
    Invalidate();
}

int CCurveEntity::UpdateTextBoxMetafile(CRenderContext& rc)
{
    CTextBoxEntityData* d = TextBoxDataOf(*this);
    if (!d || !rc.m_pView || std::fabs(d->layoutScale) < 1e-12)
        return 0;
    // The layout scale divides the box size: a width of 100 at scale 2 is asked for as 50 units.
    // Both lengths use the horizontal scale, so the proportions hold.
    const std::int32_t w = rc.m_pView->WorldToDeviceLengthX(d->width / d->layoutScale);
    const std::int32_t h = rc.m_pView->WorldToDeviceLengthX(d->height / d->layoutScale);
    d->metafileWidth = w;
    d->metafileHeight = h;
    // Without the formatting engine no rendering of the document can be made.
    return 0;
}

int CCurveEntity::DrawTextBoxEntity(CRenderContext& rc)
{
    const CTextBoxEntityData* d = TextBoxDataOf(*this);
    if (!d || !rc.m_pDC || !rc.m_pView)
        return 1;
    CDrawingDevice& dc = *rc.m_pDC;
    const bool selected = IsSelectedUnmarked() != 0;
    bool rendered = false;
    {
        // The placement lasts only to the end of this block; the outline further down is drawn
        // through the view, after it is gone.
        CBoxPlacement box(rc, d->x, d->y, d->width, d->height, d->angle, d->transform);
        const CDeviceRect& r = box.rect;
        if (d->opaque)
            dc.FillSolidRect(r, CDeviceColor { 255, 255, 255 });
        if (r.right - r.left > kMinTextBoxPixels || r.bottom - r.top > kMinTextBoxPixels)
            rendered = UpdateTextBoxMetafile(rc) != 0;
        if (selected)
            DrawSelectionHatch(rc, r.left, r.top, r.right, r.bottom, -1);
    }
    // The outline is skipped only for an unselected box whose document was rendered. As
    // UpdateTextBoxMetafile returns 0, it is drawn each time.
    if (rendered && !selected)
        return 1;
    DrawPcurve(dc, *rc.m_pView, curve);
    return 1;
}

void CCurveEntity::DrawSelectionHatch(CRenderContext& rc, int left, int top, int right, int bottom, int colour)
{
    if (!rc.m_pDC)
        return;
    CDrawingDevice& dc = *rc.m_pDC;
    const int saved = dc.SaveDC();
    // A negative colour means the default grey. Otherwise each channel is halved, and the mask
    // removes the bit shifted in from the channel above: 0xFF8040 gives 0x7F4020.
    const COLORREF c = colour < 0 ? 0x606060 : (static_cast<COLORREF>(colour) >> 1) & 0x7F7F7F;
    CDeviceBrush brush;
    brush.style = BrushStyle::Pattern;
    brush.color = CDeviceColor::FromColorRef(c);
    brush.pattern = { 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55 };
    dc.SetTextColor(CDeviceColor::FromColorRef(c));
    dc.SetBkColor(CDeviceColor { 255, 255, 255 });
    // The corners may come in either order, so they are sorted first.
    dc.PatInvertRect(CDeviceRect { std::min(left, right), std::min(top, bottom), std::max(left, right),
                                   std::max(top, bottom) },
                     brush);
    dc.RestoreDC(saved);
}

}  // namespace velmora

// The print sheet record, its stored form, the rebuild of the sheet rectangle, its drawing and
// the drawing's bookkeeping of the active sheet.
#include "drawing/database/print_sheet.h"

#include "drawing/database/render_context.h"
#include "drawing/model/drawing_settings.h"
#include "drawing/model/kind_operations.h"
#include "drawing/model/record_stream.h"
#include "drawing/model/vgx_curves.h"
#include "kernel/curves/transforms.h"

#include <cmath>

namespace velmora {

namespace {

// Serves both as the smallest length that counts as an extent and as the smallest rotation worth
// applying.
constexpr double kZero = 1e-7;
// A stored rotation beyond this many radians (or not a number) is no rotation a sheet was given.
constexpr double kRotationLimit = 100.0;
// A COLORREF keeps red in its lowest byte, so this is red, not blue.
constexpr COLORREF kSheetRed = 0x0000FF;
constexpr COLORREF kSheetWhite = 0xFFFFFF;

// What fills the sheet drawing before it is drawn: nothing in this program.
void FillSheetContents(CCurveEntity&, CVGXCurves&) {}

// An entity without sheet data still writes a complete default record, so the stream holds the
// fields that ReadPayload expects.
int WritePayload(const CCurveEntity& e, CRecordStream& s)
{
    const CPrintSheetData* d = e.GetPrintSheetData();
    const CPrintSheetData defaults;
    return (d ? d : &defaults)->Write(s);
}

int ReadPayload(CCurveEntity& e, CRecordStream& s, CVGXCurves&, bool)
{
    // The record is read into a new object and handed to the entity after a full success; a failed
    // read leaves the entity's earlier data in place.
    auto d = std::make_unique<CPrintSheetData>();
    if (!d->Read(s))
        return 0;
    e.kindData = std::move(d);
    return 1;
}

}  // namespace

CPrintSheetData::CPrintSheetData() : drawing(std::make_unique<CVGXCurves>()) {}

// Defined here because unique_ptr needs the complete CVGXCurves to delete the drawing, and the
// header only declares that class.
CPrintSheetData::~CPrintSheetData() = default;

// Leaves the pointer null, which is why the other methods test it before use.
void CPrintSheetData::FreeDrawing() { drawing.reset(); }

// Copies field by field, so a new field has to be added here as well as in Write and Read. The
// source must be another record, since the own drawing is freed first.
void CPrintSheetData::CopyFrom(const CPrintSheetData& s)
{
    FreeDrawing();
    text1 = s.text1;
    text2 = s.text2;
    flag1 = s.flag1;
    fit = s.fit;
    active = s.active;
    text3 = s.text3;
    flag2 = s.flag2;
    paperWidth = s.paperWidth;
    paperHeight = s.paperHeight;
    centre = s.centre;
    rotation = s.rotation;
    flag3 = s.flag3;
    flag4 = s.flag4;
    value1 = s.value1;
    value2 = s.value2;
    scale = s.scale;
    unitFactor = s.unitFactor;
    value3 = s.value3;
    value4 = s.value4;
    flag5 = s.flag5;
    flag6 = s.flag6;
    flag7 = s.flag7;
    printerSettings = s.printerSettings;
    flag8 = s.flag8;
    text4 = s.text4;
    fileType = s.fileType;
    value5 = s.value5;
    value6 = s.value6;
    value7 = s.value7;
    value8 = s.value8;
    flag9 = s.flag9;
    // The copy gets a drawing of its own even when the source has none; it is then empty rather
    // than null.
    drawing = std::make_unique<CVGXCurves>();
    if (s.drawing)
        drawing->AppendDrawing(*s.drawing);
}

std::unique_ptr<CKindData> CPrintSheetData::Clone() const
{
    // The copy constructor is deleted, so copying goes through CopyFrom. The active flag is copied
    // too; UpdatePrintSheets later clears it on all but the first active sheet.
    auto copy = std::make_unique<CPrintSheetData>();
    copy->CopyFrom(*this);
    return copy;
}

// The order of the calls is the stored format and must match Read step for step. Strings carry
// their length, everything else is written at a fixed size with nothing in between, so one field
// out of place shifts all that follow.
int CPrintSheetData::Write(CRecordStream& s) const
{
    s.WriteCountedString(text1);
    s.WriteCountedString(text2);
    for (std::uint8_t b : { flag1, fit, active })
        s.WriteUInt8(b);
    s.WriteCountedString(text3);
    s.WriteUInt8(flag2);
    for (double v : { paperWidth, paperHeight, centre.x, centre.y, rotation })
        s.WriteDouble(v);
    s.WriteUInt8(flag3);
    s.WriteUInt8(flag4);
    for (double v : { value1, value2, scale, unitFactor, value3, value4 })
        s.WriteDouble(v);
    for (std::uint8_t b : { flag5, flag6, flag7 })
        s.WriteUInt8(b);
    // The block goes out without a length; changing the array's size would change the format.
    for (std::uint8_t b : printerSettings)
        s.WriteUInt8(b);
    s.WriteUInt8(flag8);
    s.WriteCountedString(text4);
    s.WriteCountedString(fileType);
    s.WriteInt16(value5);
    s.WriteInt16(value6);
    s.WriteDouble(value7);
    s.WriteDouble(value8);
    s.WriteUInt8(flag9);
    // Failure is asked for once, after the last field, instead of after every write.
    return s.Failed() ? 0 : 1;
}

// Mirrors Write. On failure the fields may be partly overwritten, so the caller should discard the
// record, as ReadPayload does.
int CPrintSheetData::Read(CRecordStream& s)
{
    s.ReadCountedString(text1);
    s.ReadCountedString(text2);
    for (std::uint8_t* b : { &flag1, &fit, &active })
        s.ReadUInt8(*b);
    s.ReadCountedString(text3);
    s.ReadUInt8(flag2);
    for (double* v : { &paperWidth, &paperHeight, &centre.x, &centre.y, &rotation })
        s.ReadDouble(*v);
    s.ReadUInt8(flag3);
    s.ReadUInt8(flag4);
    for (double* v : { &value1, &value2, &scale, &unitFactor, &value3, &value4 })
        s.ReadDouble(*v);
    for (std::uint8_t* b : { &flag5, &flag6, &flag7 })
        s.ReadUInt8(*b);
    for (std::uint8_t& b : printerSettings)
        s.ReadUInt8(b);
    s.ReadUInt8(flag8);
    s.ReadCountedString(text4);
    s.ReadCountedString(fileType);
    s.ReadInt16(value5);
    s.ReadInt16(value6);
    s.ReadDouble(value7);
    s.ReadDouble(value8);
    s.ReadUInt8(flag9);
    if (s.Failed())
        return 0;
    // Only x and y of the centre are stored, so the pen value is set again here.
    centre.pen = 1;
    // A rotation no sheet was ever given would throw the rectangle anywhere.
    if (!std::isfinite(rotation) || std::fabs(rotation) > kRotationLimit)
        rotation = 0.0;
    return 1;
}

void RegisterPrintSheetKind()
{
    // Fills just the two payload operations of the slot and leaves its others as they are.
    CKindOperations& ops = KindOperations(28);
    ops.writePayload = WritePayload;
    ops.readPayload = ReadPayload;
}

// ---- the entity ----

CPrintSheetData* CCurveEntity::GetPrintSheetData() const
{
    // Null for other kinds and for a sheet whose data is missing or of another type, so callers
    // need this one test.
    return kind == 28 ? dynamic_cast<CPrintSheetData*>(kindData.get()) : nullptr;
}

int CCurveEntity::IsActivePrintSheet() const
{
    const CPrintSheetData* d = GetPrintSheetData();
    // Only the exact value 1 counts as active; any other stored byte does not.
    return d && d->active == 1 ? 1 : 0;
}

// Replaces the outline. A fitted sheet takes its size and centre from the extents of the drawing
// and writes them back to the record; a fixed sheet goes the other way and builds the outline from
// the record.
void CCurveEntity::RebuildPrintSheet(CVGXCurves* host, CRenderContext* context)
{
    CPrintSheetData* d = GetPrintSheetData();
    if (!d)
        return;
    layer = -1;
    // The old outline has to go first, since the LineTo calls below add to whatever geometry is
    // there.
    FreeGeometry();
    FreeDisplayCurve();
    if (d->drawing)
        d->drawing->RemoveAll();
    // Without a host the unit factor already in the record is used.
    if (host)
        d->unitFactor = host->unitFactor;
    if (d->fit == 1) {
        CViewExtents e;
        if (host)
            e = host->GetExtents(false);
        // The context's extents are joined to the host's when they have some size; if the host's
        // box has none, the context's box stands alone.
        if (context && (context->m_LocalExtents.Width() > kZero || context->m_LocalExtents.Height() > kZero)) {
            if (e.Width() >= kZero || e.Height() >= kZero) {
                CViewExtents u;
                u.SetUnion(e, context->m_LocalExtents);
                e = u;
            } else {
                e = context->m_LocalExtents;
            }
        }
        // With nothing to enclose, the sheet becomes a 10 by 10 square at the origin.
        if (e.Width() < kZero && e.Height() < kZero) {
            e.left = 0;
            e.top = 10;
            e.right = 10;
            e.bottom = 0;
        }
        // The same margin goes on all four sides. For a box of 200 by 100 and a setting of 0.02 it
        // is (200 + 50) x 0.02 = 5, giving 210 by 110.
        const double m = (e.Width() + e.Height() * 0.5) * DrawingSettings().m_dSheetMargin;
        e.left -= m;
        e.bottom -= m;
        e.right += m;
        e.top += m;
        d->centre.x = (e.left + e.right) / 2;
        d->centre.y = (e.bottom + e.top) / 2;
        d->centre.pen = 1;
        // The inverse of PaperToDrawing: a width of 210 with unit factor 1 and scale 2 is stored
        // as 105 and converts back to 210.
        d->paperWidth = host ? host->ConvertUnits(e.Width(), d->scale) : e.Width() * d->unitFactor / d->scale;
        d->paperHeight = host ? host->ConvertUnits(e.Height(), d->scale) : e.Height() * d->unitFactor / d->scale;
        d->text3.clear();
        // The outline starts afresh; the sheet's record stays.
        LineTo(e.left, e.top);
        LineTo(e.right, e.top);
        LineTo(e.right, e.bottom);
        LineTo(e.left, e.bottom);
        LineTo(e.left, e.top);
        return;
    }
    // Half sizes, measured from the centre. The five points run from the top left corner round to
    // it again, which closes the outline.
    const double w = d->PaperToDrawing(d->paperWidth) * 0.5, h = d->PaperToDrawing(d->paperHeight) * 0.5;
    const double cx = d->centre.x, cy = d->centre.y;
    LineTo(cx - w, cy + h);
    LineTo(cx + w, cy + h);
    LineTo(cx + w, cy - h);
    LineTo(cx - w, cy - h);
    LineTo(cx - w, cy + h);
    // The rectangle is built upright and then turned about its own centre, so the centre in the
    // record stays valid.
    if (std::fabs(d->rotation) > kZero && curve)
        kernel::CurveRotate(curve, kernel::CKPoint { cx, cy }, d->rotation);
}

void CCurveEntity::UpdatePrintSheet(CVGXCurves* host, CRenderContext* context)
{
    const CPrintSheetData* d = GetPrintSheetData();
    // A fitted sheet depends on the drawing's current extents and is rebuilt each time. A fixed
    // one is rebuilt only while it has no outline, so after changing its size or rotation call
    // RebuildPrintSheet directly.
    if (d && (d->fit == 1 || !curve))
        RebuildPrintSheet(host, context);
}

// Draws in the highlight pass and returns 1 if the outline was drawn. In any other pass it draws
// nothing and only settles which sheet is active.
int CCurveEntity::DrawPrintSheet(CRenderContext& rc)
{
    // Both marks are cleared first, so they remain set only if this call draws the outline.
    flags &= ~kEntityDrawn;
    SetSelected(false, 0);
    CPrintSheetData* d = GetPrintSheetData();
    if (!d)
        return 0;
    if (rc.m_bHighlightPass) {
        if (rc.m_bShowSheetContents) {
            if (d->drawing && d->drawing->GetSize() == 0)
                FillSheetContents(*this, *d->drawing);
            if (d->drawing)
                d->drawing->Draw(rc);
        } else if (d->drawing) {
            // With contents switched off, the entities held for the sheet are dropped as well.
            d->drawing->RemoveAll();
        }
        if (curve && rc.m_pDC && rc.m_pView) {
            // The wide red line goes first and the thin dotted white one over it; the other way
            // round the red would hide the dots.
            rc.SelectPen(0, 4, kSheetRed);
            DrawPcurve(*rc.m_pDC, *rc.m_pView, curve);
            rc.SelectPen(kPenDotted, 0, kSheetWhite);
            DrawPcurve(*rc.m_pDC, *rc.m_pView, curve);
            flags |= kEntityDrawn;
            if (rc.m_bSelectSheets)
                SetSelected(true, 1);
            return 1;
        }
        return 0;
    }
    // The first active sheet met leaves its id in the context, and later active sheets with
    // another id lose their flag. This works only if the id is 0 when the pass begins.
    if (rc.m_nHighlightId == 0) {
        if (d->active == 1)
            rc.m_nHighlightId = id;
    } else if (d->active == 1 && id != rc.m_nHighlightId) {
        d->active = 0;
    }
    return 0;
}

// ---- the drawing ----

void CVGXCurves::SetActivePrintSheet(std::int32_t sheetId)
{
    // An id that belongs to no sheet leaves every sheet inactive.
    for (int i = 0; i < GetSize(); ++i)
        if (CPrintSheetData* d = GetAt(i)->GetPrintSheetData())
            d->active = GetAt(i)->id == sheetId ? 1 : 0;
}

void CVGXCurves::UpdatePrintSheets(CRenderContext& context)
{
    std::int32_t firstActive = 0, first = 0;
    bool anyActive = false, any = false;
    for (int i = 0; i < GetSize(); ++i) {
        CCurveEntity* e = GetAt(i);
        CPrintSheetData* d = e->GetPrintSheetData();
        if (!d)
            continue;
        // Each sheet is rebuilt, fixed ones included, which also passes the drawing's unit factor
        // on to it.
        e->RebuildPrintSheet(this, &context);
        if (!any) {
            any = true;
            first = e->id;
        }
        if (d->active == 1) {
            if (!anyActive) {
                anyActive = true;
                firstActive = e->id;
            } else if (e->id != firstActive) {
                // The first active sheet wins: of sheets 5, 8 and 9 with 8 and 9 active, 9 is
                // cleared.
                d->active = 0;
            }
        }
    }
    // If no sheet is active the first one becomes so; a drawing without sheets is left alone.
    if (any && !anyActive)
        SetActivePrintSheet(first);
}

}  // namespace velmora

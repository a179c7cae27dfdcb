// Explode of one entity into simple ones: lines, arcs and polylines that every consumer handles,
// and texts into filled glyph profiles. Curved kinds whose pieces are not lines or arcs become
// their own polyline in place.
#include "drawing/database/block_reference.h"
#include "drawing/database/xref_reference.h"
#include "drawing/database/undo_history.h"
#include "drawing/database/glyph_outline.h"
#include "drawing/database/text_entity.h"
#include "drawing/model/closed_profile.h"
#include "drawing/model/curve_entity.h"
#include "drawing/model/drawing_settings.h"
#include "drawing/model/vgx_curves.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/kernel_memory.h"
#include "platform/device/cairo_device.h"
#include "shared/files/cp1252.h"

#include <cmath>
#include <vector>

namespace velmora {

using kernel::CKCurve;
using kernel::CKPoint;

namespace {

constexpr double kZero = 1e-7;
// Glyph outlines are fetched at this font height (device units) and scaled to the text.
constexpr int kGlyphFontHeight = 1000;

// A new entity of the target with the source's layer, styles and scale.
CCurveEntity* NewStyled(CVGXCurves& target, const CCurveEntity& source)
{
    CCurveEntity* e = target.NewEntity();
    e->layer = source.layer;
    e->lineStyle = source.lineStyle;
    e->lineWeight = source.lineWeight;
    e->color = source.color;
    e->scale = source.scale;
    return e;
}

// The cached draw records as entities with the source's layer, colour, line style and weight.
void EmitRecords(CDrawRecordList& records, CCurveEntity& source, CVGXCurves& target)
{
    const int before = target.GetSize();
    records.ExplodeInto(target, source.color, source.layer, source.lineWeight);
    for (int i = before; i < target.GetSize(); ++i) {
        target.GetAt(i)->lineStyle = source.lineStyle;
        target.GetAt(i)->scale = source.scale;
    }
}

// The entity becomes a polyline of the given curve (which it takes); its record stays.
void BecomePolyline(CCurveEntity& e, CKCurve* polyline)
{
    if (!polyline)
        return;
    e.FreeGeometry();
    e.kindData.reset();
    e.curve = polyline;
    e.kind = 6;
    e.FreeDisplayCurve();
    e.Invalidate();
    e.SetChanged(true);
}

int ExplodePolyline(CCurveEntity& e, CVGXCurves& target)
{
    CSegmentArray segments;
    e.GetSegments(segments, false, e.curve);
    for (int i = 0; i < segments.GetSize(); ++i) {
        const CSegment& s = *segments[i];
        const double length = s.arcFlag ? std::fabs(s.sweep) * s.radius : std::hypot(s.endX - s.startX, s.endY - s.startY);
        if (!(length >= kZero))
            continue;
        CCurveEntity* piece = NewStyled(target, e);
        if (s.arcFlag)
            piece->SetArcCenterStartEnd(CKPoint { s.startX, s.startY }, CKPoint { s.centreX, s.centreY },
                                        CKPoint { s.endX, s.endY }, s.sweep < 0 ? -1 : 1);
        else
            piece->SetLine(s.startX, s.startY, s.endX, s.endY, 1);
        // A piece its builder refused is not left behind empty.
        if (piece->kind == 0)
            target.RemoveLast();
    }
    return 1;
}

int ExplodeProfile(CCurveEntity& e, CVGXCurves& target)
{
    auto copyOf = [&](const CKCurve* c) {
        if (!c)
            return;
        CCurveEntity* p = NewStyled(target, e);
        p->curve = kernel::CurveCopy(c);
        p->kind = 6;
        p->SetChanged(true);
    };
    copyOf(e.curve);
    for (int i = 0; i < e.GetProfileMemberCount(); ++i)
        if (const CCurveEntity* m = e.GetProfileMember(i))
            copyOf(m->curve);
    if (const CProfileData* p = e.Profile(); p && p->hatchRecords)
        EmitRecords(*p->hatchRecords, e, target);
    return 1;
}

// The font of a text's glyph outlines: the face and weight it is drawn in, at the outline height.
CDeviceFont GlyphFont(const CTextStyle& style)
{
    CDeviceFont font;
    font.face = style.m_strFace;
    font.height = -kGlyphFontHeight;
    font.weight = (style.m_nFontStyle == 1 || style.m_nFontStyle == 3) ? 900 : 0;
    font.italic = style.m_nFontStyle == 2 || style.m_nFontStyle == 3;
    return font;
}

CDrawingDevice& GlyphDevice()
{
    static const std::unique_ptr<CCairoDevice> device = CCairoDevice::CreateImage(1, 1);
    return *device;
}

// Drawing units per outline unit: the text height is the height of "Pp" (capital top to
// descender), as the text is drawn.
double GlyphScale(CDrawingDevice& dc, const CDeviceFont& font, double height)
{
    CVGXCurves probe;
    CGlyphOutline glyph;
    glyph.scale = 1.0;
    for (int code : { 'P', 'p' })
        if (glyph.Load(code, dc, font))
            glyph.ToEntities(probe, 0.0, 0.0);
    const CViewExtents box = probe.GetExtents(false);
    return box.Height() > kZero ? height / box.Height() : 0.0;
}

// One glyph as profiles in the target: the outer loops with the holes they hold, at the glyph's
// record (its centre on the baseline, turned by the record's angle).
void GlyphToProfiles(CCurveEntity& text, const CTextData& data, CDrawingDevice& dc, const CDeviceFont& font,
                     double scale, int code, double x, double y, double angle, CVGXCurves& target)
{
    CGlyphOutline glyph;
    glyph.scale = 1.0;
    if (!glyph.Load(code, dc, font))
        return;
    CVGXCurves outer, holes;
    glyph.ToEntities(outer, 0.0, 0.0);
    if (outer.GetSize() == 0)
        return;
    // Faces differ in which way their outer contours run: the largest loop tells.
    double largest = 0.0;
    for (int i = 0; i < outer.GetSize(); ++i) {
        const double a = CCurveEntity::CurveArea(outer.GetAt(i)->curve, false);
        if (std::fabs(a) > std::fabs(largest))
            largest = a;
    }
    for (int i = outer.GetSize() - 1; i >= 0; --i) {
        CCurveEntity* loop = outer.GetAt(i);
        if (CCurveEntity::CurveArea(loop->curve, false) * largest < 0) {
            holes.AddEntityCopy(*loop, -999);
            outer.RemoveAt(i);
        }
    }
    // Outer loops counter-clockwise, holes clockwise, as the region kernel has them.
    for (int i = 0; i < outer.GetSize(); ++i)
        if (!CCurveEntity::IsCounterClockwise(outer.GetAt(i)->curve))
            outer.GetAt(i)->Reverse();
    for (int i = 0; i < holes.GetSize(); ++i)
        if (CCurveEntity::IsCounterClockwise(holes.GetAt(i)->curve))
            holes.GetAt(i)->Reverse();
    outer.SortClosedPolylines();
    holes.SortClosedPolylines();

    const CTextStyle& style = data.style;
    const double wf = style.m_fWidthFactor;
    const char byte = static_cast<char>(code);
    const double advance = dc.GetTextExtentD(Cp1252ToUtf8(std::string_view(&byte, 1))).cx * scale;
    // The glyph is drawn centred on its record: its middle, after the width factor, goes there.
    const double z = advance * std::fabs(wf) / 2;
    double lift = 0.0;
    const int j = data.justification;
    if ((j >= 7 && j <= 9) || (j >= 13 && j <= 15)) {
        const CTextMetrics tm = dc.GetTextMetrics();
        lift = (j <= 9 ? -tm.ascent : tm.descent) * scale;
    }
    const bool wantArcs = DrawingSettings().m_nStartupFlag != 0;
    for (int i = 0; i < outer.GetSize(); ++i) {
        CCurveEntity* profile = target.NewEntity();
        if (!profile->SetProfile(*outer.GetAt(i), false, false, false)) {
            target.RemoveLast();
            continue;
        }
        for (int h = 0; h < holes.GetSize();) {
            if (profile->AddHole(*holes.GetAt(h), true, wantArcs, false))
                holes.RemoveAt(h);
            else
                ++h;
        }
        profile->SetColor(text.color);
        profile->SetFillColor(text.color);
        profile->layer = text.layer;
        CPenPoint origin;
        profile->ScaleAbout(origin, scale);
        if (std::fabs(wf - 1.0) > kZero)
            profile->ScaleXY(origin, std::fabs(wf), 1.0, &target, nullptr, 1);
        if (std::fabs(lift) > kZero)
            profile->Translate(0.0, lift);
        if (style.m_bBackwards) {
            CPenPoint a, b;
            a.x = b.x = z;
            b.y = 1.0;
            CTransform2D m;
            m.MirrorAbout(a, b);
            profile->ApplyMatrix(m, &target, nullptr, 1);
        }
        if (style.m_bUpsideDown) {
            CPenPoint a, b;
            b.x = 1.0;
            CTransform2D m;
            m.MirrorAbout(a, b);
            profile->ApplyMatrix(m, &target, nullptr, 1);
        }
        if (std::fabs(style.m_fOblique) > kZero) {
            CTransform2D m;
            m.Oblique(0.0, style.m_bUpsideDown ? style.m_fOblique : -style.m_fOblique);
            profile->ApplyMatrix(m, &target, nullptr, 1);
        }
        if (std::fabs(angle) > kZero)
            profile->RotateAbout(z, 0.0, 0, 0, 0, &target, angle);
        profile->Translate(x - z, y);
    }
}

int ExplodePathText(CCurveEntity& e, CVGXCurves& target)
{
    const CTextData* d = TextDataOf(e);
    if (!d)
        return 0;
    if (!e.drawRecords)
        e.DrawTextOnPath(nullptr);
    if (!e.drawRecords)
        return 0;
    CDrawingDevice& dc = GlyphDevice();
    const CDeviceFont font = GlyphFont(d->style);
    const CDeviceFont old = dc.SelectFont(font);
    const double scale = GlyphScale(dc, font, d->style.m_fHeight);
    dc.SelectFont(font);
    const CDrawRecordList& records = *e.drawRecords;
    for (int i = 0; i < records.GetCount() && scale > 0.0; ++i) {
        const CDrawRecord& r = records.GetAt(i);
        if (r.kind <= 7 || r.kind == kRecUnset)
            continue;
        GlyphToProfiles(e, *d, dc, font, scale, r.kind, r.x1 + records.OriginX(), r.y1 + records.OriginY(), r.value,
                        target);
    }
    dc.SelectFont(old);
    return 1;
}

// A text becomes a text along its baseline, exploded in turn.
int ExplodeText(CCurveEntity& e, CVGXCurves& target)
{
    const CTextData* d = TextDataOf(e);
    if (!d)
        return 0;
    const std::string text = d->text;
    const double sx = d->insertX, sy = d->insertY, v = d->rotation, u = d->width;
    const CTextStyleCopy style(d->style);
    int code = d->justification;
    if (code == 2 || code == 5)
        code = 3;
    const double ux = u * std::cos(v), uy = u * std::sin(v);
    double x0 = sx, y0 = sy, x1 = sx + ux, y1 = sy + uy;
    switch (d->justification) {
    case 3: case 4: case 8: case 11: case 14:
        x0 = sx - ux;
        y0 = sy - uy;
        break;
    case 5: case 9: case 12: case 15:
        x0 = sx - ux;
        y0 = sy - uy;
        x1 = sx;
        y1 = sy;
        break;
    default:
        break;
    }
    CCurveEntity line;
    line.SetLine(x0, y0, x1, y1, 1);
    if (line.kind != 1)
        return 0;
    CCurveEntity path;
    path.MakeTextOnPath(text, style.m_fHeight, code, style, line);
    path.color = e.color;
    path.layer = e.layer;
    path.DrawTextOnPath(nullptr);
    ExplodePathText(path, target);
    return 1;
}

}  // namespace

int CCurveEntity::ExplodeInto(CVGXCurves& target, void* undo, int sizeHint)
{
    switch (kind) {
    case 1:
        if (!drawRecords)
            return 0;
        EmitRecords(*drawRecords, *this, target);
        return 1;
    case 4:
    case 5:
        if (curve) {
            RecordEntityForUndo(undo, *this, sizeHint);
            BecomePolyline(*this, CurveToPolyline(curve, DrawingTolerance()));
        }
        return 0;
    case 6:
        if (drawRecords) {
            EmitRecords(*drawRecords, *this, target);
            return 1;
        }
        return curve ? ExplodePolyline(*this, target) : 0;
    case 7:
    case 8:
    case 9:
    case 11:
        if (const CKCurve* shown = GetCurve(0)) {
            RecordEntityForUndo(undo, *this, sizeHint);
            BecomePolyline(*this, kernel::CurveCopy(shown));
        }
        return 0;
    case 12:
        if (drawRecords) {
            EmitRecords(*drawRecords, *this, target);
            return 1;
        }
        return ExplodeProfile(*this, target);
    case 13:
        return ExplodeText(*this, target);
    case 14:
        return ExplodePathText(*this, target);
    case 25:
        return ExplodeBlockRef(*this, target);
    case 27:
        return ExplodeXref(*this, target);
    case 17: case 18: case 19: case 20: case 21: case 22: case 23: case 26:
        // Dimensions, leaders, tolerance frames and attribute texts stay whole: their pieces are
        // made again from the definition at every change, so broken-out copies would go stale.
        return 0;
    default:
        // Kinds 15 and 16 and the annotation and reference kinds have no simpler form here.
        return 0;
    }
}

}  // namespace velmora

// Text entities: making, code replacement, measuring and fitting, the outline, drawing with
// underlines, spacing and the text transformation, the selection highlight and the pixel hit
// test; the text payload of the entity record.
#include "drawing/database/text_entity.h"

#include "drawing/database/render_context.h"
#include "drawing/model/drawing_settings.h"
#include "drawing/model/record_stream.h"
#include "drawing/model/vgx_curves.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "platform/device/cairo_device.h"
#include "shared/files/cp1252.h"

#include <algorithm>
#include <cmath>

namespace velmora {

using namespace kernel;

namespace {

// Texts are measured in a font of this character height and scaled to the height asked: the
// device takes whole font heights, and the fits need the widths to far better than a unit.
constexpr int kMeasureEm = 10000;

// One tiny picture, made at the first call and kept for the whole run, serves all measuring. The
// font selected into it stays selected, so each user must select its own before asking for sizes.
CDrawingDevice& MeasuringDevice()
{
    static const std::unique_ptr<CCairoDevice> device = CCairoDevice::CreateImage(1, 1);
    return *device;
}

CDeviceColor Ink(COLORREF c)
{
    return CDeviceColor::FromColorRef(c);
}

// Where the insertion point lies on the height of the text. Middle04 is 0.4 of the ascent above
// the baseline, Middle half of it.
enum class VAnchor { Baseline, Middle04, Middle, Top, Bottom };

// 0 left, 1 centre, 2 right.
int HorizontalOf(int j)
{
    switch (j) {
    case 3: case 4: case 8: case 11: case 14:
        return 1;
    case 5: case 9: case 12: case 15:
        return 2;
    // Covers 0, 1, 2, 6, 7, 10 and 13 as well as values outside the known range.
    default:
        return 0;
    }
}

// Together with HorizontalOf this splits a justification code in two: 11 is centred and Middle, 15
// is right and Bottom. Code 4 has an anchor of its own, and codes without a rule sit on the
// baseline.
VAnchor VerticalOf(int j)
{
    if (j == 4)
        return VAnchor::Middle04;
    if (j >= 7 && j <= 9)
        return VAnchor::Top;
    if (j >= 10 && j <= 12)
        return VAnchor::Middle;
    if (j >= 13 && j <= 15)
        return VAnchor::Bottom;
    return VAnchor::Baseline;
}

bool HasUnderline(std::string_view text)
{
    return text.find(kUnderlineCode) != std::string_view::npos;
}

// The search goes on behind the inserted text, so a replacement is never replaced again. `from`
// must not be empty, or the loop would not end.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to)
{
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// The text fields of the kinds that carry them (texts, texts along a path, attribute texts).
CTextData* TextFields(const CCurveEntity& e)
{
    if (e.kind != 13 && e.kind != 14 && e.kind != 26)
        return nullptr;
    return dynamic_cast<CTextData*>(e.kindData.get());
}

// Data of another type is destroyed and replaced, so references to it must not be kept across this
// call.
CTextData& EnsureTextData(CCurveEntity& e)
{
    if (auto* t = dynamic_cast<CTextData*>(e.kindData.get()))
        return *t;
    e.kindData = std::make_unique<CTextData>();
    return static_cast<CTextData&>(*e.kindData);
}

bool Finite(double v)
{
    return std::isfinite(v);
}

}  // namespace

std::string RemoveUnderlineCodes(std::string_view text)
{
    std::string s(text);
    ReplaceAll(s, kUnderlineCode, "");
    return s;
}

// Turns the typed codes into single cp1252 characters: "45%%d" becomes 45 and a degree sign. The
// order matters: the letter codes go first, so in "%%%d" the last three characters are taken as
// the degree code. The underline code stays in the text in one spelling, for the drawing code to
// find.
std::string CCurveEntity::ReplaceTextCodes(std::string_view text)
{
    std::string s(text);
    ReplaceAll(s, "%%d", "\xB0");
    ReplaceAll(s, "%%D", "\xB0");
    ReplaceAll(s, "%%p", "\xB1");
    ReplaceAll(s, "%%P", "\xB1");
    ReplaceAll(s, "%%c", "\xF8");
    ReplaceAll(s, "%%C", "\xF8");
    ReplaceAll(s, "%%%", "%");
    ReplaceAll(s, "%%U", kUnderlineCode);
    return s;
}

CDeviceSizeD MeasureText(const CTextStyle& style, std::string_view text, double height, CTextMetrics* metrics)
{
    if (metrics)
        *metrics = CTextMetrics {};
    // The test below is written so that a height that is not a number is refused as well as 0; the
    // metrics have been cleared by then.
    const double em = std::fabs(height * GetFontHeightFactor(style.m_strFace));
    if (!(em > 0.0) || !Finite(em))
        return {};
    CDrawingDevice& dc = MeasuringDevice();
    CDeviceFont font;
    font.face = style.m_strFace;
    font.weight = (style.m_nFontStyle == 1 || style.m_nFontStyle == 3) ? 900 : 0;
    // A negative height asks the device for the character height rather than the cell height.
    font.height = -kMeasureEm;
    dc.SelectFont(font);
    // An em of 5 gives k = 0.0005, so a measured width of 24000 comes back as 12. The style's
    // width factor is not applied; FitTextToWidth accounts for it.
    const double k = em / kMeasureEm;
    CDeviceSizeD size = dc.GetTextExtentD(Cp1252ToUtf8(RemoveUnderlineCodes(text)));
    size.cx *= k;
    size.cy *= k;
    if (metrics) {
        const CTextMetrics big = dc.GetTextMetrics();
        // Metrics are rounded to whole units, so callers that need proportions should measure at a
        // large height, as RebuildTextOutline does with 100.
        const auto at = [k](int v) { return ToPixel(v * k); };
        metrics->ascent = at(big.ascent);
        metrics->descent = at(big.descent);
        metrics->height = metrics->ascent + metrics->descent;
        metrics->internalLeading = at(big.internalLeading);
        metrics->externalLeading = at(big.externalLeading);
        metrics->aveCharWidth = at(big.aveCharWidth);
    }
    return size;
}

void FontAscentDescent(const std::string& face, double& ascent, double& descent)
{
    CDrawingDevice& dc = MeasuringDevice();
    CDeviceFont font;
    font.face = face;
    font.height = -100;
    font.weight = 100;
    dc.SelectFont(font);
    const CTextMetrics tm = dc.GetTextMetrics();
    // Measured at height 100, so an ascent of 91 becomes 0.91 of the character height.
    ascent = tm.ascent * 0.01;
    descent = tm.descent * 0.01;
}

// Settles the one quantity that the justification leaves open. The text is measured at height h0
// and its width s scaled to the style's height. With h0 = 100, s = 400, height 5 and factor 1 the
// natural width is 20. For a given width of 30, code 0 sets the height to 7.5 and code 1 the width
// factor to 1.5; the other codes except 6 set the width to 20.
void FitTextToWidth(double h0, CTextMetrics* metrics, const std::string& text, double& width, int justification,
                    CTextStyle& style)
{
    const double s = MeasureText(style, text, h0, metrics).cx;
    const double h = style.m_fHeight, wf = style.m_fWidthFactor;
    const double ratio = std::fabs(h / h0);
    // An empty text, a width of nothing or a style without height gives nothing to fit by: the
    // value stays rather than becoming zero or infinite.
    const bool measurable = s > 0.0 && ratio > 0.0 && Finite(ratio);
    switch (justification) {
    case 0:
        if (measurable && width > 1e-7 && std::fabs(wf) > 1e-7) {
            const double fitted = h * width / (ratio * s) / wf;
            if (Finite(fitted))
                style.m_fHeight = static_cast<float>(fitted);
        }
        break;
    case 1:
        if (measurable && width > 1e-7) {
            const double fitted = width / (ratio * s);
            if (Finite(fitted))
                style.m_fWidthFactor = static_cast<float>(fitted);
        }
        break;
    // Height, factor and width all stay: DrawText fills the width by spacing the characters.
    case 6:
        break;
    default: {
        const double fitted = ratio * wf * s;
        if (Finite(fitted))
            width = fitted;
        break;
    }
    }
}

// Changes the entity's own style or width but not its outline, which RebuildTextOutline makes
// after calling this.
int CCurveEntity::FitText(double h0, CTextMetrics* metrics)
{
    CTextData* t = TextFields(*this);
    if (!t)
        return 0;
    FitTextToWidth(h0, metrics, t->text, t->width, t->justification, t->style);
    return 1;
}

void CCurveEntity::MakeText(const std::string& text, const CPenPoint& insertion, double rotation, double width,
                            double height, int justification, const CTextStyle& style)
{
    FreeGeometry();
    CTextData& t = EnsureTextData(*this);
    t.text = ReplaceTextCodes(text);
    t.insertX = insertion.x;
    t.insertY = insertion.y;
    t.rotation = rotation;
    t.width = width;
    t.justification = justification;
    t.style = style;
    // Must follow the copying of the style, which would overwrite it. A height below 1e-7,
    // negative ones included, takes the drawing's default.
    t.style.m_fHeight = static_cast<float>(height < 1e-7 ? DrawingSettings().m_dDefaultTextHeight : height);
    // The kind is set before the outline is rebuilt, because RebuildTextOutline does nothing for
    // other kinds.
    kind = 13;
    RebuildTextOutline();
    SetChanged(true);
    FreeDisplayCurve();
}

// Lays the text box out in a frame with the insertion point as origin, u along the line and v
// upward, then mirrors and rotates it into the world. It gives two results: the closed outline
// curve, and the alignment point at which the text is drawn. Kind 14 is left alone. Run it after
// any change to text, style, width, position or rotation.
void CCurveEntity::RebuildTextOutline()
{
    if (kind != 13 && kind != 26)
        return;
    CTextData* t = TextFields(*this);
    if (!t)
        return;
    CTextMetrics tm;
    // Comes before height and width are read below, because fitting may change either.
    FitText(100.0, &tm);
    const double a = tm.ascent * 0.01, d = tm.descent * 0.01;
    const double h = t->style.m_fHeight, w = t->width;
    const int j = t->justification;
    const int horizontal = HorizontalOf(j);
    double x0 = horizontal == 0 ? 0.0 : horizontal == 1 ? -w / 2 : -w;
    double y0 = 0.0, y1 = 0.0;
    switch (VerticalOf(j)) {
    case VAnchor::Baseline:
        y0 = -d * h;
        break;
    case VAnchor::Middle04:
        y0 = -(d + 0.4 * a) * h;
        y1 = -0.4 * a * h;
        break;
    case VAnchor::Middle:
        // With ascent 0.9, descent 0.2 and height 10 the box starts at -6.5 and the baseline lies
        // at -4.5, which puts half the ascent on the insertion point.
        y0 = -(d + a / 2) * h;
        y1 = -(a / 2) * h;
        break;
    case VAnchor::Top:
        y0 = -(d + a) * h;
        break;
    case VAnchor::Bottom:
        y0 = 0.0;
        break;
    }
    double boxW = w, boxH = (d + 1.0) * h;
    // Texts with underlines are drawn from their left end, piece by piece.
    double x1 = HasUnderline(t->text) ? x0 : 0.0;
    // Changing the signs mirrors about the insertion point. The alignment point moves along with
    // the box, so the drawn text stays inside the outline.
    if (t->style.m_bBackwards) {
        x0 = -x0;
        x1 = -x1;
        boxW = -boxW;
    }
    if (t->style.m_bUpsideDown) {
        y0 = -y0;
        y1 = -y1;
        boxH = -boxH;
    }
    const double c = std::cos(t->rotation), s = std::sin(t->rotation);
    const auto at = [&](double u, double v) { return CKPoint { t->insertX + c * u - s * v, t->insertY + s * u + c * v }; };
    CKCurve* outline = CurvePcurveNew(at(x0, y0));
    if (outline) {
        CurvePcurveAppendLine(outline, at(x0 + boxW, y0));
        CurvePcurveAppendLine(outline, at(x0 + boxW, y0 + boxH));
        CurvePcurveAppendLine(outline, at(x0, y0 + boxH));
        CurvePcurveAppendLine(outline, at(x0, y0));
        CurveUpdateBox(outline);
    }
    // The old curve is freed only after the new one has been built. If that failed, the entity is
    // left without a curve.
    if (curve)
        CurveFree(curve);
    curve = outline;
    FreeDisplayCurve();
    Invalidate();
    const CKPoint align = at(x1, y1);
    t->alignX = align.x;
    t->alignY = align.y;
}

// The pointer leads into the entity's own data and ends with it.
CTextStyle* CCurveEntity::GetTextStyleRecord() const
{
    CTextData* t = TextFields(*this);
    return t ? &t->style : nullptr;
}

// ---- drawing ----

void CCurveEntity::SetTextAlignment(CRenderContext& rc)
{
    const CTextData* t = TextFields(*this);
    if (!t || !rc.m_pDC)
        return;
    CTextAlign align;
    // Pieces of an underlined text follow one another from the left, whatever the justification;
    // the alignment point has been moved to the left end to match.
    const int h = HasUnderline(t->text) ? 0 : HorizontalOf(t->justification);
    align.horizontal = h == 0 ? TextHAlign::Left : h == 1 ? TextHAlign::Center : TextHAlign::Right;
    switch (VerticalOf(t->justification)) {
    case VAnchor::Top:
        align.vertical = TextVAlign::Top;
        break;
    case VAnchor::Bottom:
        align.vertical = TextVAlign::Bottom;
        break;
    // Both middle anchors use the baseline too, since RebuildTextOutline has already lowered the
    // alignment point to it.
    default:
        align.vertical = TextVAlign::Baseline;
        break;
    }
    rc.m_pDC->SetTextAlign(align);
}

// Puts the origin of the transformed space at the alignment point, so the text is then drawn at
// (0, 0). The context keeps a pointer to this entity's style, which DrawText resets afterwards.
void CCurveEntity::SetupTextTransform(CRenderContext& rc)
{
    CTextData* t = TextFields(*this);
    if (!t)
        return;
    rc.m_pTextTransformStyle = &t->style;
    rc.SetTextTransform(t->alignX, t->alignY, t->rotation);
}

// Each underline code switches underlining over: for A, code, B, code, C only B is underlined. The
// device must have its font and alignment set already.
void DrawTextWithUnderlines(CRenderContext& rc, int x, int y, std::string_view text)
{
    CDrawingDevice& dc = *rc.m_pDC;
    if (!HasUnderline(text)) {
        dc.TextOut(x, y, Cp1252ToUtf8(text));
        return;
    }
    const CTextAlign old = dc.GetTextAlign();
    CTextAlign follow = old;
    // The device moves its current position behind each piece, so the next one starts there and
    // the coordinates given to TextOut below play no part.
    follow.updateCurrentPosition = true;
    dc.SetTextAlign(follow);
    dc.MoveTo(x, y);
    bool underline = false;
    std::size_t from = 0;
    for (;;) {
        const std::size_t code = text.find(kUnderlineCode, from);
        const std::string_view piece = text.substr(from, code == std::string_view::npos ? std::string_view::npos : code - from);
        if (!piece.empty())
            dc.TextOut(0, 0, Cp1252ToUtf8(piece));
        if (code == std::string_view::npos)
            break;
        underline = !underline;
        rc.SetUnderline(underline);
        from = code + kUnderlineCode.size();
    }
    // An odd number of codes leaves underlining on; it must not carry over to the next text.
    if (underline)
        rc.SetUnderline(false);
    dc.SetTextAlign(old);
}

// Ends the path that DrawText began and fills the glyph shapes with a checker pattern. The saved
// state must date from before BeginPath; restoring it removes the clip and the colours set here.
void CCurveEntity::HighlightText(CRenderContext& rc, int savedState)
{
    CDrawingDevice& dc = *rc.m_pDC;
    dc.EndPath();
    dc.SelectClipPath(ClipCombine::Copy);
    rc.ResetTransform();
    const CTextStyle* style = GetTextStyleRecord();
    // The box is widened by one text height on all sides so that glyphs reaching beyond the
    // outline are filled too. The clip keeps the fill to the glyphs.
    const double grow = style ? std::fabs(static_cast<double>(style->m_fHeight)) : 0.0;
    const CViewExtents box = GetExtents();
    int l = 0, t = 0, r = 0, b = 0;
    rc.m_pView->WorldToDeviceRect(box.left - grow, box.bottom - grow, box.right + grow, box.top + grow, l, t, r, b);
    CDeviceBrush checker;
    checker.style = BrushStyle::Pattern;
    checker.pattern = { 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55 };
    dc.SetBkColor(Ink(rc.m_crBackground));
    dc.FillRect(CDeviceRect { std::min(l, r), std::min(t, b), std::max(l, r) + 1, std::max(t, b) + 1 }, checker);
    dc.RestoreDC(savedState);
}

void CCurveEntity::DrawText(CRenderContext& rc)
{
    CTextData* t = TextFields(*this);
    if (!rc.m_pDC || !rc.m_pView)
        return;
    CDrawingDevice& dc = *rc.m_pDC;
    const CViewExtents& view = *rc.m_pView;
    const double pixels = t ? std::fabs(t->style.m_fHeight * view.xScale()) : 0.0;
    // Text too small to read is shown as its outline. The comparison is negated so that a height
    // that is not a number goes this way too.
    if (!t || !rc.m_bDrawText || !(pixels >= rc.m_nMinTextHeight)) {
        DrawPcurve(dc, view, curve);
        return;
    }
    // A font of more than 10,000 device pixels is not made: such a text is left out.
    if (!rc.SelectTextFont(t->style))
        return;
    dc.SetTextColor(Ink(rc.ResolveColor(*this)));
    const CTextAlign oldAlign = dc.GetTextAlign();
    SetTextAlignment(rc);
    const bool selected = (flags & kEntitySelected) != 0;
    // Between BeginPath and HighlightText the text calls record glyph shapes rather than paint
    // them.
    const int saved = selected ? dc.SaveDC() : 0;
    if (selected)
        dc.BeginPath();
    const CTextStyle& st = t->style;
    const std::string plain = RemoveUnderlineCodes(t->text);
    bool spaced = false;
    int oldExtra = 0;
    if (t->justification == 6 && plain.size() >= 2) {
        const double measured = dc.GetTextExtentD(Cp1252ToUtf8(plain)).cx;
        // The width factor stretches the spacing with the glyphs: the spacing is set before it.
        const double wf = std::fabs(st.m_fWidthFactor) > 1e-7 ? std::fabs(st.m_fWidthFactor) : 1.0;
        const double target = std::fabs(t->width * view.xScale()) / wf;
        // The missing width is shared among the gaps, one fewer than the characters. A target of
        // 200 pixels, a measured width of 170 and 7 characters give 5 pixels a gap. The text holds
        // one byte per character, so the byte count serves.
        const double extra = (target - measured) / static_cast<double>(plain.size() - 1);
        if (Finite(extra)) {
            oldExtra = dc.SetTextCharacterExtra(ToPixel(extra));
            spaced = true;
        }
    }
    // Only upright, unstretched text in an unrotated context is drawn directly at device
    // coordinates; anything else needs the transformation.
    const bool transformed = std::fabs(t->rotation) > 1e-7 || std::fabs(st.m_fOblique) > 1e-7
        || std::fabs(st.m_fWidthFactor - 1.0) > 1e-7 || st.m_bBackwards || st.m_bUpsideDown || rc.m_bRotated;
    const CTextStyle* oldStyle = rc.m_pTextTransformStyle;
    if (transformed) {
        SetupTextTransform(rc);
        DrawTextWithUnderlines(rc, 0, 0, t->text);
        rc.ResetTransform();
    } else {
        DrawTextWithUnderlines(rc, view.WorldToDeviceX(t->alignX), view.WorldToDeviceY(t->alignY), t->text);
    }
    rc.m_pTextTransformStyle = oldStyle;
    if (spaced)
        dc.SetTextCharacterExtra(oldExtra);
    if (selected)
        HighlightText(rc, saved);
    // Comes after HighlightText, whose restored state still has this text's alignment.
    dc.SetTextAlign(oldAlign);
}

// Draws the text alone into a small picture and looks for ink in the square of the tolerance
// around the point, so the gaps between letters are no hit unless ink lies within the tolerance.
bool CCurveEntity::HitTestByPixels(double x, double y, double tolerance)
{
    if (kind != 13 && kind != 14 && kind != 26)
        return false;
    if (!(tolerance > 0.0))
        return false;
    const CViewExtents box = GetExtents();
    const double w = box.Width(), h = box.Height();
    // A text of no width (an empty one) or no height covers no pixel: nothing to divide by.
    if (!(w > 1e-7) || !(h > 1e-7) || !Finite(w) || !Finite(h))
        return false;
    const double e = std::max(w, h);
    // The longer side gets enough pixels for the tolerance to span 10, but at most 400. A text 60
    // long with tolerance 3 gives 200 pixels; with tolerance 0.5 it is held at 400, and the
    // tolerance spans about 3.
    const double k = std::min(10.0 * e / tolerance, 400.0) / e;
    const int bw = static_cast<int>(std::lround(w * k)), bh = static_cast<int>(std::lround(h * k));
    if (bw < 1 || bh < 1)
        return false;
    auto image = CCairoDevice::CreateImage(bw, bh);
    if (!image)
        return false;
    image->SetAntialias(false);
    CVGXCurves alone;
    CCurveEntity* copy = alone.GetAt(alone.AddEntityCopy(*this, -998));
    // Selection and grips would add ink of their own, so the copy is drawn without them.
    copy->flags &= static_cast<std::int16_t>(~(kEntitySelected | kEntityGrips));
    // A copy's record list starts empty: the glyphs of a text along a path are placed again.
    copy->drawRecords.reset();
    CViewExtents view;
    view.SetMapping(0, 0, bw, bh, alone.GetExtents(false), true);
    CRenderContext rc;
    rc.m_pDC = image.get();
    rc.m_pView = &view;
    rc.m_crOverride = 0;
    rc.Begin();
    alone.Draw(rc);
    rc.End();
    // Device y runs the other way, so the upper world edge gives the smaller row. The loops sort
    // the corners and keep them within the picture.
    const int x1 = view.WorldToDeviceX(x - tolerance), x2 = view.WorldToDeviceX(x + tolerance);
    const int y1 = view.WorldToDeviceY(y + tolerance), y2 = view.WorldToDeviceY(y - tolerance);
    for (int py = std::max(0, std::min(y1, y2)); py <= std::min(bh - 1, std::max(y1, y2)); ++py)
        for (int px = std::max(0, std::min(x1, x2)); px <= std::min(bw - 1, std::max(x1, x2)); ++px) {
            const auto pixel = image->GetPixel(px, py);
            if (pixel && *pixel == CDeviceColor {})
                return true;
        }
    return false;
}

// ---- the entity record ----

int WriteTextPayload(const CCurveEntity& e, CRecordStream& s)
{
    e.WritePcurveBlock(s);
    // A text made without its data is written with the defaults, as a new text holds them.
    const CTextData defaults;
    const CTextData* t = TextDataOf(e);
    if (!t)
        t = &defaults;
    // The order must match ReadTextPayload, with the style and its name last.
    s.WriteCountedString(t->text);
    for (double v : { t->insertX, t->insertY, t->alignX, t->alignY, t->rotation, t->width })
        s.WriteDouble(v);
    s.WriteInt32(t->justification);
    t->style.Write(s, true);
    return s.Failed() ? 0 : 1;
}

int ReadTextPayload(CCurveEntity& e, CRecordStream& s)
{
    if (!e.ReadPcurveBlock(s))
        return 0;
    // The data is collected apart and handed to the entity only when complete, so a failed read
    // keeps the old text data, though the curve block has been read by then.
    auto t = std::make_unique<CTextData>();
    s.ReadCountedString(t->text);
    for (double* v : { &t->insertX, &t->insertY, &t->alignX, &t->alignY, &t->rotation, &t->width })
        s.ReadDouble(*v);
    s.ReadInt32(t->justification);
    if (s.Failed() || !t->style.Read(s, true)) {
        // A style with a newer tag is refused with the stream possibly still good, so the failure
        // is passed on to the stream.
        s.Fail();
        return 0;
    }
    e.kindData = std::move(t);
    // Needs the entity's kind to be set already. For kinds 13 and 26 it replaces the curve and
    // alignment point just read with newly measured ones, as the fonts here may have other widths.
    e.RebuildTextOutline();
    return 1;
}

}  // namespace velmora

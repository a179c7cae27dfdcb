// Texts along a path (kind 14): the path taken from another entity, the fit to the path's length,
// the perpendicular offset of the middle justifications, and the characters placed one by one
// along the path as glyph records, each turned to the path's direction where it stands.
#include "drawing/database/render_context.h"
#include "drawing/database/text_entity.h"
#include "drawing/model/drawing_settings.h"
#include "drawing/model/kind_operations.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_operations.h"

#include <cmath>
#include <numbers>

namespace velmora {

using namespace kernel;

namespace {

// Both the kind and the type of the data are checked, so an entity of another kind, or one without
// text data, gives null and the callers leave it as it is.
CTextData* PathTextOf(const CCurveEntity& e)
{
    return e.kind == 14 ? dynamic_cast<CTextData*>(e.kindData.get()) : nullptr;
}

// Codes found neither here nor in IsRightCode begin at the start of the path.
bool IsCentreCode(int j)
{
    return j == 3 || j == 4 || j == 8 || j == 11 || j == 14;
}

bool IsRightCode(int j)
{
    return j == 5 || j == 9 || j == 12 || j == 15;
}

// The advance of one character: measured alone at a height of at least 30 units, so that small
// texts keep their proportions.
double AdvanceOf(const CTextStyle& style, char c, double h)
{
    double k = 1.0;
    // Doubling stops at the first height of 30 or more: 2.5 is measured at 40 with k = 16 and the
    // result divided by 16. The cap of 40 rounds ends the loop for a height close to zero.
    for (int i = 0; i < 40 && h * k < 30.0; ++i)
        k *= 2.0;
    return MeasureText(style, std::string_view(&c, 1), h * k, nullptr).cx / k;
}

// The glyph records of the characters along the entity's path.
void PlaceGlyphs(CCurveEntity& e, const CTextData& t, CDrawRecordList& list)
{
    // Characters are laid out by arc length: u is the near edge of the next character's slot and p
    // its middle. With L = 100, W = 60, a centre code and advances 10, 20 and 15, u starts at 20,
    // gap is 5 and the middles fall at 25, 45 and 67.5.
    const std::string& text = t.text;
    const int n = static_cast<int>(text.size());
    const double h = t.style.m_fHeight;
    if (n == 0 || !e.curve || !(h > 0.0) || !std::isfinite(h))
        return;
    const double W = t.width, L = CurveLength(e.curve);
    const bool closed = e.IsClosed() != 0;
    const int j = t.justification;
    const bool fitted = j == 0 || j == 1 || j == 6;
    double step = W;
    // Only code 1 uses the size of step; for the other codes just its sign counts. On a closed
    // path the end meets the start, so a fitted text has n intervals there instead of n - 1.
    if (n > 1)
        step = fitted ? (closed ? W / n : W / (n - 1)) : (closed ? W / (n + 1) : W / n);
    double u = 0.0;
    bool lastFirst = false;
    if (j == 1) {
        u = 0.4 * step;
    } else if (IsCentreCode(j)) {
        u = (L - W) / 2;
    } else if (IsRightCode(j)) {
        // Right codes walk back from the path's end, so the last character is placed first to keep
        // the reading order.
        u = L;
        step = -step;
        lastFirst = true;
    }
    // A backwards text swaps the order of the characters, whichever end the walk begins at.
    if (t.style.m_bBackwards)
        lastFirst = !lastFirst;
    const double sign = step < 0.0 ? -1.0 : 1.0;
    std::vector<double> advances(static_cast<std::size_t>(n));
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        advances[static_cast<std::size_t>(i)] = AdvanceOf(t.style, text[static_cast<std::size_t>(i)], h);
        sum += advances[static_cast<std::size_t>(i)];
    }
    // The width left over by the advances is shared equally among the characters, the last one
    // included; it is negative when they are wider than W, which pulls them together.
    const double gap = sign * (W - sum) / n;
    const double offset = t.alignX;
    for (int k = 0; k < n; ++k) {
        const int i = lastFirst ? n - 1 - k : k;
        const double advance = sign * advances[static_cast<std::size_t>(i)];
        const double p = u + advance / 2;
        double x = 0.0, y = 0.0, angle = 0.0;
        // A character whose middle has no point on the path gets no record, but u still moves on,
        // so the others keep their places.
        if (e.PointAtLength(p, x, y, angle, e.curve)) {
            // The offset moves the glyph across the path, along its own up direction.
            list.AddRecord(static_cast<unsigned char>(text[static_cast<std::size_t>(i)]), x - offset * std::sin(angle),
                           y + offset * std::cos(angle), angle);
        }
        u = p + advance / 2 + gap;
    }
}

int PathTextExtents(CCurveEntity& e, CViewExtents& out)
{
    const CTextData* t = PathTextOf(e);
    const CKCurve* c = e.curve;
    if (!t || !c)
        return 0;
    // A height that is not finite counts as zero, which keeps it out of the extents.
    const double h = std::isfinite(t->style.m_fHeight) ? std::fabs(t->style.m_fHeight) : 0.0;
    out.left = c->box.xmin - h;
    out.right = c->box.xmax + h;
    out.bottom = c->box.ymin - h;
    out.top = c->box.ymax + h;
    return 1;
}

}  // namespace

void RegisterTextKinds()
{
    KindOperations(14).extents = PathTextExtents;
}

// The path is built completely before the old curve is freed. If the source yields none, the
// present curve stays, and the result is 1 all the same.
int CCurveEntity::SetPathFromEntity(CCurveEntity& source)
{
    CKCurve* path = nullptr;
    switch (source.kind) {
    case 1: {
        CKPoint a {}, b {};
        if (CurveGetStart(source.curve, a) && CurveGetEnd(source.curve, b)) {
            CCurveEntity line;
            line.BeginPolyline(a.x, a.y);
            line.LineTo(b.x, b.y);
            path = line.TakeCurve();
        }
        break;
    }
    case 4: case 6: case 12: case 13: case 14:
        if (source.curve)
            path = CurveCopy(source.curve);
        break;
    case 5: {
        CKPoint centre {};
        double radius = 0, start = 0, sweep = 0;
        int direction = 1;
        if (CurveArcData(source.curve, &centre, &radius, &start, &sweep, &direction)) {
            CCurveEntity circle;
            // The polyline must begin at angle 0, where the first of the two half circles starts;
            // the second leads from angle pi back to this point.
            circle.BeginPolyline(centre.x + radius, centre.y);
            circle.ArcTo(centre.x, centre.y, radius, 0.0, std::numbers::pi, 1, 0);
            circle.ArcTo(centre.x, centre.y, radius, std::numbers::pi, std::numbers::pi, 1, 0);
            path = circle.TakeCurve();
        }
        break;
    }
    case 7: case 8: case 9: case 11:
        if (const CKCurve* shown = source.GetCurve(0)) {
            CCurveEntity fitted;
            fitted.SetCurve(CurveCopy(shown), false, 6);
            fitted.FitArcs(DrawingTolerance(), nullptr);
            path = fitted.TakeCurve();
        }
        break;
    default:
        break;
    }
    if (path) {
        if (curve)
            CurveFree(curve);
        curve = path;
        FreeDisplayCurve();
        Invalidate();
    }
    return 1;
}

void CCurveEntity::MakeTextOnPath(const std::string& text, double height, int justification, const CTextStyle& style,
                                  CCurveEntity& path)
{
    FreeGeometry();
    if (!dynamic_cast<CTextData*>(kindData.get()))
        kindData = std::make_unique<CTextData>();
    CTextData& t = static_cast<CTextData&>(*kindData);
    t.text = RemoveUnderlineCodes(ReplaceTextCodes(text));
    t.justification = justification;
    t.style = style;
    // A height below 1e-7, negative ones included, is replaced by the default of the drawing
    // settings.
    t.style.m_fHeight = static_cast<float>(height < 1e-7 ? DrawingSettings().m_dDefaultTextHeight : height);
    SetPathFromEntity(path);
    // The kind has to be 14 before the offset is computed, because PathTextOf gives null for any
    // other kind and the fit would be skipped.
    kind = 14;
    ComputePathTextOffset();
    SetChanged(true);
    FreeDisplayCurve();
}

int CCurveEntity::FitTextToPath(double h0, CTextMetrics* metrics)
{
    CTextData* t = PathTextOf(*this);
    if (!t)
        return 0;
    const double L = curve ? CurveLength(curve) : 0.0;
    const double s = MeasureText(t->style, t->text, h0, metrics).cx;
    const double h = t->style.m_fHeight, wf = t->style.m_fWidthFactor;
    // The text is measured at h0 and scaled by this ratio: with h0 = 100, s = 400 and h = 5 the
    // natural width is 20. On a path of length 50 and with a width factor of 1, code 0 raises the
    // height to 12.5, code 1 sets the width factor to 2.5, and an unfitted code keeps a width of
    // 20.
    const double ratio = std::fabs(h / h0);
    const bool measurable = s > 0.0 && ratio > 0.0 && std::isfinite(ratio);
    switch (t->justification) {
    case 0:
        t->width = L;
        if (measurable && std::fabs(wf) > 1e-7 && std::isfinite(h * L / (ratio * s) / wf))
            t->style.m_fHeight = static_cast<float>(h * L / (ratio * s) / wf);
        break;
    case 1:
        t->width = L;
        if (measurable && std::isfinite(L / (ratio * s)))
            t->style.m_fWidthFactor = static_cast<float>(L / (ratio * s));
        break;
    case 6:
        // Height and width factor stay; PlaceGlyphs spreads the characters over the full length
        // through its gap.
        t->width = L;
        break;
    default:
        // An unfitted text takes its natural width, but no more than the path's length.
        if (std::isfinite(ratio * wf * s))
            t->width = std::min(L, ratio * wf * s);
        break;
    }
    return 1;
}

void CCurveEntity::ComputePathTextOffset()
{
    CTextData* t = PathTextOf(*this);
    if (!t)
        return;
    CTextMetrics tm;
    // The fit comes first because code 0 may change the height read below. Measuring at 100 makes
    // ascent * 0.01 the ascent per unit of height: an ascent of 80 and a height of 5 give -1.6 for
    // code 4 and -2 for codes 10 to 12.
    FitTextToPath(100.0, &tm);
    const double a = tm.ascent * 0.01, h = t->style.m_fHeight;
    const int j = t->justification;
    double offset = j == 4 ? -0.4 * a * h : (j >= 10 && j <= 12) ? -0.5 * a * h : 0.0;
    if (t->style.m_bUpsideDown)
        offset = -offset;
    t->alignX = offset;
    t->rotation = 0.0;
    // The glyph records hold positions from the former fit and offset, so they are dropped and
    // placed again at the next draw.
    drawRecords.reset();
}

void CCurveEntity::SetPathTextAlignment(CRenderContext& rc)
{
    const CTextData* t = PathTextOf(*this);
    if (!t || !rc.m_pDC)
        return;
    const int j = t->justification;
    CTextAlign align;
    // Horizontally centred for every code, since PlaceGlyphs records the middle of each character.
    // The middle codes use the baseline, their shift being already in alignX.
    align.horizontal = TextHAlign::Center;
    align.vertical = (j >= 7 && j <= 9) ? TextVAlign::Top : (j >= 13 && j <= 15) ? TextVAlign::Bottom : TextVAlign::Baseline;
    rc.m_pDC->SetTextAlign(align);
}

// Without a context only the glyph records are built, if there are none yet.
int CCurveEntity::DrawTextOnPath(CRenderContext* rc)
{
    CTextData* t = PathTextOf(*this);
    if (!t)
        return 1;
    if (rc) {
        if (!rc->m_pDC || !rc->m_pView)
            return 1;
        const double pixels = std::fabs(t->style.m_fHeight * rc->m_pView->xScale());
        // Written as a negation so that a height that is not a number also takes this branch. A
        // text of height 5 at 1.5 pixels per unit is 7.5 pixels high and shows as its path alone,
        // without any glyphs being placed.
        if (!(pixels >= 8.0) || !rc->m_bDrawText) {
            DrawPcurve(*rc->m_pDC, *rc->m_pView, curve);
            return 1;
        }
    }
    if (!drawRecords) {
        drawRecords = std::make_unique<CDrawRecordList>();
        PlaceGlyphs(*this, *t, *drawRecords);
    }
    if (!rc || !rc->SelectTextFont(t->style))
        return 1;
    CDrawingDevice& dc = *rc->m_pDC;
    dc.SetTextColor(CDeviceColor::FromColorRef(rc->ResolveColor(*this)));
    const CTextAlign oldAlign = dc.GetTextAlign();
    SetPathTextAlignment(*rc);
    const bool selected = (flags & kEntitySelected) != 0;
    const int saved = selected ? dc.SaveDC() : 0;
    if (selected)
        dc.BeginPath();
    // The style pointer is lent to the context only while the records are drawn, then the former
    // one is put back.
    const CTextStyle* oldStyle = rc->m_pTextTransformStyle;
    rc->m_pTextTransformStyle = &t->style;
    drawRecords->Draw(*rc, this);
    rc->m_pTextTransformStyle = oldStyle;
    if (selected)
        HighlightText(*rc, saved);
    dc.SetTextAlign(oldAlign);
    return 1;
}

}  // namespace velmora

// Leaders (kind 23) and attribute texts (kind 26): the leader path, the annotation lines laid
// out at the path's end by its direction, the text frame, the tolerance frame of the annotation
// and drawing; the attribute text's maker.
#include "drawing/database/annotation_geometry.h"
#include "drawing/database/dim_arrowheads.h"
#include "drawing/database/render_context.h"
#include "drawing/model/drawing_settings.h"
#include "kernel/curves/curve.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double kTwoPi = 2.0 * kPi;

struct CLeaderSizes {
    double h = 0.0;
    double g = 0.0;
};

// Both sizes carry the overall scale: a text height of 2.5 at scale 2 gives h = 5. Layout code
// should use these, not the raw style values.
CLeaderSizes SizesOf(const CDimStyle& s)
{
    return { static_cast<double>(s.m_fTextHeight) * s.m_fOverallScale,
        static_cast<double>(s.m_fTextGap) * s.m_fOverallScale };
}

// Expects an angle in [0, 2 pi), as GetLeaderEndAngle returns. Exactly vertical directions count
// as left: 80 degrees is right, 90 and 270 are left, 300 is right.
bool PointsRight(double a)
{
    return a < kPi / 2 || a > 3 * kPi / 2;
}

} // namespace

// ---- attribute texts ----

void MakeTextKind26(CCurveEntity& e, const CAttributeTextRecord& r)
{
    e.FreeGeometry();
    // Existing attribute data is reused; data of another class is replaced. The raw pointer stays
    // good after the move, since only ownership passes to the entity.
    CAttributeData* d = dynamic_cast<CAttributeData*>(e.kindData.get());
    if (!d) {
        auto made = std::make_unique<CAttributeData>();
        d = made.get();
        e.kindData = std::move(made);
    }
    // Only the main text has its codes replaced; the second and value texts are stored as given.
    d->text = CCurveEntity::ReplaceTextCodes(r.text);
    d->secondText = r.secondText;
    d->valueText = r.valueText;
    d->hidden = r.hidden;
    d->flag3 = r.flag3;
    d->flag5 = r.flag5;
    d->valueFormat = r.valueFormat;
    d->value6 = r.value6;
    d->insertX = r.insertion.x;
    d->insertY = r.insertion.y;
    d->rotation = r.rotation;
    d->width = r.width;
    d->justification = r.justification;
    d->style = r.style;
    // Has to follow the style copy, which would overwrite it. A zero or negative height also takes
    // the drawing's default.
    d->style.m_fHeight
        = static_cast<float>(r.height < 1e-7 ? DrawingSettings().m_dDefaultTextHeight : r.height);
    e.kind = 26;
    // Runs after the data and the kind are in place, so the outline is built from the new values.
    e.RebuildTextOutline();
    e.flags |= kEntityChanged;
    e.Invalidate();
    e.FreeDisplayCurve();
}

// ---- leaders ----

CPenPoint GetLeaderEndPoint(const CCurveEntity& e)
{
    const CLeaderData* d = LeaderOf(e);
    if (!d || d->points.GetSize() == 0)
        return CPenPoint();
    return *d->points[d->points.GetSize() - 1];
}

// Reads the direction from the curve, so the curve must be built first. Without one the result is
// 0, which the layout treats as pointing right.
double GetLeaderEndAngle(CCurveEntity& e)
{
    const CLeaderData* d = LeaderOf(e);
    if (!d || !e.curve)
        return 0.0;
    double a = 0.0;
    if (!e.GetEndAngle(1, a, e.curve))
        return 0.0;
    // fmod keeps the sign, so -pi/2 becomes 3 pi/2 after the addition. A tiny negative angle can
    // round up to exactly 2 pi there, which the last line turns into 0 to keep the range
    // half-open.
    a = std::fmod(a, kTwoPi);
    if (a < 0)
        a += kTwoPi;
    return a >= kTwoPi ? 0.0 : a;
}

void RegenerateLeader(CCurveEntity& e)
{
    CLeaderData* d = LeaderOf(e);
    if (!d)
        return;
    e.FreeGeometry();
    if (d->points.GetSize() > 0) {
        if (d->spline == 1) {
            CCurveEntity path;
            CPointArray through(d->points);
            if (path.SetSpline(&through) && path.curve) {
                // A copy is needed because the curve belongs to the local path entity, which goes
                // away at the end of the block.
                e.curve = kernel::CurveCopy(path.curve);
            } else {
                e.LineTo(d->points[0]->x, d->points[0]->y);
            }
        } else {
            for (int i = 0; i < d->points.GetSize(); ++i)
                e.LineTo(d->points[i]->x, d->points[i]->y);
        }
    }
    d->FreeTextFrame();
    // Comes after the path is built, since the text layout takes its side from the end angle of
    // the curve.
    d->textFrame = BuildLeaderTextFrame(e);
    if (d->generated)
        d->generated->RemoveAll();
    // BuildLeaderGeometry returns at once while records exist, so clearing them is what makes the
    // next drawing rebuild the leader.
    if (d->dimRecords)
        d->dimRecords->Clear();
}

// Lays the lines out unrotated and returns their box, widened by the gap. With create the lines
// become entities in generated, which must already exist; without it they are only measured.
int LayoutLeaderText(CCurveEntity& e, CViewExtents& box, bool create)
{
    CLeaderData* d = LeaderOf(e);
    box = CViewExtents();
    if (!d || d->lines.empty())
        return 0;
    const CDimStyle& s = *d->style;
    const auto [h, g] = SizesOf(s);
    CPenPoint p = GetLeaderEndPoint(e);
    const bool right = PointsRight(GetLeaderEndAngle(e));
    // There are three placements: text starting right of the end, text ending left of it, and a
    // left-aligned block placed wholly to the left. Only the last needs the widest line, so the
    // others measure just the first line for the pitch.
    const bool rightAligned = !right && d->format.leftBlockAlignment == 0;
    double pitch = 0.0;
    if (right || rightAligned) {
        CCurveEntity t;
        t.MakeText(d->lines.front(), p, 0.0, 0.0, h, 10, s.m_TextStyle);
        pitch = t.GetExtents().Height();
    } else {
        double widest = 0.0;
        for (const std::string& line : d->lines) {
            CCurveEntity t;
            t.MakeText(line, p, 0.0, 0.0, h, 10, s.m_TextStyle);
            const CViewExtents x = t.GetExtents();
            pitch = std::max(pitch, x.Height());
            widest = std::max(widest, x.Width());
        }
        // Moves the start of the block left by its width. With the end at x = 100, a widest line
        // of 40 and a gap of 2, the lines start at 58.
        p.x -= widest;
    }
    p.x += right ? g : -g;
    const int n = static_cast<int>(d->lines.size());
    const int u = right ? d->format.rightAttachment : d->format.leftAttachment;
    const int j1 = rightAligned ? 9 : 7, j2 = rightAligned ? 12 : 10, j3 = rightAligned ? 15 : 13;
    int j = j2;
    // The attachment sets the first line's height and justification. For 3 lines at pitch 4, case
    // 2 starts 6 above the end point and case 3 starts 8 above, which puts the last line level
    // with it.
    switch (u) {
    case 0:
        j = j1;
        break;
    case 2:
        j = j1;
        p.y += pitch * n * 0.5;
        break;
    case 3:
        p.y += pitch * (n - 1);
        break;
    case 4:
        j = j3;
        p.y += pitch * (n - 1);
        break;
    default:
        break;
    }
    bool any = false;
    for (int i = 0; i < n; ++i) {
        std::string text = d->lines[static_cast<std::size_t>(i)];
        if (d->format.underline == 1 && i == n - 1)
            text = std::string(kUnderlineCode) + text + std::string(kUnderlineCode);
        CCurveEntity temporary;
        CCurveEntity* t = create ? d->generated->NewEntity() : &temporary;
        t->MakeText(text, p, 0.0, 0.0, h, j, s.m_TextStyle);
        const CViewExtents x = t->GetExtents();
        // The first box is assigned, not united with the default one, which could otherwise
        // stretch the result towards the default's position.
        if (!any) {
            box = x;
            any = true;
        } else {
            CViewExtents un;
            un.SetUnion(box, x);
            box = un;
        }
        p.y -= pitch;
    }
    box.left -= g;
    box.right += g;
    box.bottom -= g;
    box.top += g;
    if (create)
        d->generated->RecalcExtents();
    return 1;
}

kernel::CKCurve* BuildLeaderTextFrame(CCurveEntity& e)
{
    CLeaderData* d = LeaderOf(e);
    if (!d || d->lines.empty())
        return nullptr;
    CViewExtents box;
    // Written as a negated comparison so that a width that is not a number is refused too.
    if (!LayoutLeaderText(e, box, false) || !(box.Width() > kAnnotationZero))
        return nullptr;
    const CPenPoint p = GetLeaderEndPoint(e);
    // The frame leaves the end point towards the nearer side. With the end at x = 100 and a box
    // from 102 to 142, it goes to 102, across to 142, back along the bottom and home to the end
    // point.
    const bool leftNearer = std::fabs(box.left - p.x) <= std::fabs(box.right - p.x);
    const double xn = leftNearer ? box.left : box.right, xf = leftNearer ? box.right : box.left;
    const CPenPoint corners[4] = { { xn, box.top }, { xf, box.top }, { xf, box.bottom }, { xn, box.bottom } };
    kernel::CKCurve* c = PCurveStartAt(p.x, p.y);
    for (const CPenPoint& q : corners) {
        // The layout is unrotated, so the corners are turned here about the same point that
        // BuildLeaderGeometry turns the text around.
        const CPenPoint r = RotatedAbout(q, p, d->rotation);
        c = PCurveAddPoint(c, r.x, r.y);
    }
    return PCurveAddPoint(c, p.x, p.y);
}

int BuildLeaderGeometry(CCurveEntity& e, CRenderContext* rc)
{
    CLeaderData* d = LeaderOf(e);
    if (!d)
        return 0;
    CDrawRecordList& path = d->DimRecords();
    if (!path.IsEmpty())
        return 1;
    d->generated->RemoveAll();
    CViewExtents box;
    if (!d->lines.empty())
        LayoutLeaderText(e, box, true);
    const CPenPoint p = GetLeaderEndPoint(e);
    if (d->tolerance) {
        CCurveEntity* frame = d->generated->NewEntity();
        MakeToleranceFrame(*frame, p, 0.0, *d->tolerance, *d->style);
        // A leader pointing left needs the frame's width before it can be placed, so the first
        // frame serves as a measure. A width of 30 at x = 100 remakes it at 70; if the segment
        // cannot be read, it stays at the end point.
        if (!PointsRight(GetLeaderEndAngle(e))) {
            CSegment second;
            double width = 0.0;
            if (frame->GetSegment(second, 1, false, frame->curve))
                width = std::hypot(second.endX - second.startX, second.endY - second.startY);
            CPenPoint left = p;
            left.x -= width;
            MakeToleranceFrame(*frame, left, 0.0, *d->tolerance, *d->style);
        }
    }
    PropagateDimTextColor(e);
    // Turns text and tolerance frame together, after both have been laid out straight.
    if (d->rotation != 0.0)
        d->generated->RotateAll(p, d->rotation);
    d->generated->RecalcExtents();
    const CLineStyle* style = rc ? rc->GetEntityLineStyle(e) : nullptr;
    AddCurveRecords(e, e.curve, path, style, RecordScale(e, rc), -1);
    return 1;
}

int DrawLeader(CCurveEntity& e, CRenderContext& rc)
{
    CLeaderData* d = LeaderOf(e);
    if (!d || !rc.m_pDC || !rc.m_pView)
        return 0;
    // A leader without points still has no curve after this, and the next test then returns 0.
    if (!e.curve)
        RegenerateLeader(e);
    if (!e.curve || !BuildLeaderGeometry(e, &rc))
        return 0;
    const CDimStyle& s = *d->style;
    {
        CDimPenScope pen(e, rc);
        pen.UseWeight(s.m_nDimLineWeight);
        d->DimRecords().Draw(rc, &e);
    }
    // A single point gives no direction for an arrowhead.
    if (d->points.GetSize() > 1) {
        double tx = 0.0, ty = 0.0;
        if (e.GetEndTangent(0, tx, ty, e.curve)) {
            int colour = -1;
            const CLineStyle* style = nullptr;
            ResolveDimLinePen(e, rc, colour, style);
            const CPenPoint& tip = *d->points[0];
            // The tangent at the start runs into the path, so half a turn makes the head point
            // outwards: a path leaving to the right gives an angle of pi.
            DrawDimArrowhead(rc, static_cast<std::uint16_t>(s.m_nTerminator1),
                static_cast<double>(s.m_fOverallScale) * s.m_fArrowSize, tip.x, tip.y,
                std::atan2(ty, tx) + kPi, DimPenColour(e, rc, colour));
        }
    }
    if (d->format.frame == 1 && d->textFrame) {
        rc.SelectEntityPen(e);
        e.DrawPcurve(*rc.m_pDC, *rc.m_pView, d->textFrame);
    }
    DrawDimText(e, rc);
    return 1;
}

} // namespace velmora

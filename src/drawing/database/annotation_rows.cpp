// The rows of the annotation kinds 19-23 and 26 in the entity-level routines: rotation, mirror
// and uniform scale (one similarity), the general matrix and the scale by two factors, moving,
// drawing, grips, handles and the hit test.
#include "drawing/database/annotation_geometry.h"
#include "drawing/database/render_context.h"
#include "kernel/curves/curve.h"

#include <cmath>
#include <utility>

namespace velmora {

namespace {

constexpr double kTwoPi = 2.0 * kPi;

// Works in place on x and y only, so the pen of a point survives the transformation.
void Map(const CTransform2D& t, CPenPoint& p)
{
    t.TransformPoint(p.x, p.y);
}

// Takes the angle by value: the caller's field changes only where the result is assigned back.
double MapAngle(const CTransform2D& t, double a)
{
    t.TransformAngle(a);
    return a;
}

double Into2Pi(double a)
{
    return WrapAngleFrom(a, 0.0);
}

// Overall scale of the private style times k (a length factor, never negative).
void ScaleStyle(CCurveEntity& e, double k)
{
    // A matrix that flattens the drawing has determinant 0 and so k = 0. Such a factor, like an
    // infinite or NaN one, is ignored, since it would leave the style with a useless scale for
    // good. Valid factors accumulate: scaling by 2 twice multiplies the stored scale by 4.
    if (CDimStyle* s = GetDimStyle(e); s && std::isfinite(k) && k > 0.0)
        s->m_fOverallScale = static_cast<float>(s->m_fOverallScale * k);
}

// The length factor of a transformation: the square root of its area factor.
double LengthFactor(const CTransform2D& t)
{
    // Scaling by 2 in x and 8 in y has determinant 16, so the factor is 4. A mirror has
    // determinant -1 and factor 1; without the absolute value its root would be NaN.
    return std::sqrt(std::fabs(t.Determinant()));
}

// An attribute text follows the rule of a plain text (kind 13): a stand-in text with its values
// goes through that rule, and the attribute is made again from what comes out, with its own
// fields kept. `general`: any matrix; otherwise a similarity (readable under a reflection).
void AttributeByTransform(CCurveEntity& e, const CTransform2D& t, bool general)
{
    CAttributeData* d = AttributeOf(e);
    if (!d)
        return;
    CCurveEntity text;
    CPenPoint at;
    at.x = d->insertX;
    at.y = d->insertY;
    text.MakeText(d->text, at, d->rotation, d->width, d->style.m_fHeight, d->justification, d->style);
    if (general)
        TransformTextOrBoxGeneral(text, t, false);
    else
        TransformTextOrBoxSimilar(text, t);
    // If no text data comes out of the rule, the attribute stays exactly as it was instead of
    // being rebuilt from nothing.
    const CTextData* moved = TextDataOf(text);
    if (!moved)
        return;
    // The record is filled completely before MakeTextKind26 makes e again, because d refers to
    // data held by e. Only insertion, rotation, width, height and style come from the moved text;
    // the strings, flags, justification and value format come from the attribute.
    CAttributeTextRecord r;
    r.text = d->text;
    r.secondText = d->secondText;
    r.valueText = d->valueText;
    r.insertion.x = moved->insertX;
    r.insertion.y = moved->insertY;
    r.rotation = moved->rotation;
    r.width = moved->width;
    r.height = moved->style.m_fHeight;
    r.style = moved->style;
    r.justification = d->justification;
    r.hidden = d->hidden;
    r.flag3 = d->flag3;
    r.flag5 = d->flag5;
    r.valueFormat = d->valueFormat;
    r.value6 = d->value6;
    MakeTextKind26(e, r);
}

// The angular dimension after its points moved: the measured angle chosen again from the moved
// grip point, which stays inside the measured sector. A text the user placed stays where the
// transformation took it.
void ReplaceAngular(CCurveEntity& e, CAngularDimData& d, const CPenPoint& grip, const CPenPoint& text)
{
    SetAngularDimPoint(e, grip, false);
    if (d.textPlaced == 1 || d.style->m_bKeepTextLocation == 1) {
        d.textPosition = text;
        RegenerateAngularDim(e);
    }
}

} // namespace

// Returns 1 for each kind it has a case for, even when the kind's data is absent and nothing was
// changed, and 0 for other kinds. For kinds 19 to 23 the stored points, angles and lengths change
// first, then the style scale, and regeneration comes last because it works from these fields.
int AnnotationSimilarity(CCurveEntity& e, const CTransform2D& t)
{
    const double k = LengthFactor(t);
    const bool reflects = t.Determinant() < 0;
    // Rounding in the determinant of a pure rotation can make k differ from 1 in the last digits;
    // the tolerance keeps that from counting as a scaling.
    const bool scales = std::fabs(k - 1.0) > 1e-12;
    switch (e.kind) {
    case 19: {
        COrdinateDimData* d = OrdinateDimOf(e);
        if (!d)
            return 1;
        Map(t, d->feature);
        Map(t, d->textPosition);
        // The two words and the text angle change only under a reflection; a rotation or a scaling
        // leaves all three as they are at this point.
        if (reflects) {
            d->word1 = d->word2 = 0;
            d->textAngle = Into2Pi(MapAngle(t, d->textAngle));
        }
        if (scales)
            ScaleStyle(e, k);
        RegenerateOrdinateDim(e);
        return 1;
    }
    case 20: {
        CAngularDimData* d = AngularDimOf(e);
        if (!d)
            return 1;
        CPenPoint grip = AngularDimGripPoint(e);
        for (CPenPoint* p : { &d->p0, &d->p1, &d->p2, &d->p3, &d->vertex, &d->textPosition, &grip })
            Map(t, *p);
        // A length has no position to map, so it is multiplied by k. This holds only because a
        // similarity stretches every direction alike.
        d->radius *= k;
        if (scales)
            ScaleStyle(e, k);
        if (reflects) {
            for (std::int32_t& w : d->words)
                w = 0;
            // A reflection reverses the direction of turning, so the image of the old end becomes
            // the new start. Mirrored in the x axis, the sector 0 to pi/2 gives a1 = 3pi/2 and a2
            // = 0; the loop lifts a2 to 2pi, and the sweep is pi/2 again.
            double a1 = Into2Pi(MapAngle(t, d->a2)), a2 = Into2Pi(MapAngle(t, d->a1));
            while (a2 < a1)
                a2 += kTwoPi;
            d->a1 = a1;
            d->a2 = a2;
            d->textAngle = Into2Pi(MapAngle(t, d->textAngle));
            ReplaceAngular(e, *d, AngularDimGripPoint(e), d->textPosition);
        } else {
            // The measured sweep stays as it was: only its start turns.
            const double sweep = d->a2 - d->a1;
            d->a1 = MapAngle(t, d->a1);
            d->a2 = d->a1 + sweep;
            d->textAngle = MapAngle(t, d->textAngle);
            // The stored curve, if there is one, has to turn together with the angles before the
            // regeneration.
            if (e.curve)
                t.TransformCurve(e.curve);
            RegenerateAngularDim(e);
        }
        return 1;
    }
    case 21: {
        CRadialDimData* d = RadialDimOf(e);
        if (!d)
            return 1;
        Map(t, d->centre);
        Map(t, d->textPosition);
        d->angle = MapAngle(t, d->angle);
        d->textAngle = MapAngle(t, d->textAngle);
        // Both the radius and the leader length are plain lengths: with k = 2, a radius of 5 and a
        // leader of 3 become 10 and 6.
        d->radius *= k;
        d->leaderLength *= k;
        if (reflects) {
            d->word1 = d->word2 = 0;
            // The mapped angles are normalised only after a reflection; after a rotation they may
            // lie outside 0 to 2pi.
            d->angle = Into2Pi(d->angle);
            d->textAngle = Into2Pi(d->textAngle);
        }
        if (scales)
            ScaleStyle(e, k);
        if (e.curve)
            t.TransformCurve(e.curve);
        RegenerateRadialDim(e);
        return 1;
    }
    case 22: {
        CToleranceFrameData* d = ToleranceFrameOf(e);
        if (!d)
            return 1;
        Map(t, d->position);
        d->rotation = MapAngle(t, d->rotation);
        if (reflects)
            d->rotation = Into2Pi(d->rotation);
        if (scales)
            ScaleStyle(e, k);
        RegenerateToleranceFrame(e);
        return 1;
    }
    case 23: {
        CLeaderData* d = LeaderOf(e);
        if (!d)
            return 1;
        // The list holds pointers, so each point is changed where it stands and the list itself
        // stays the same. An empty list simply skips the loop.
        for (int i = 0; i < d->points.GetSize(); ++i)
            Map(t, *d->points[i]);
        d->rotation = MapAngle(t, d->rotation);
        // The range is half a turn wide, unlike the full turn used for the other kinds, so the
        // leader's text does not end up upside down after a mirror.
        if (reflects)
            d->rotation = WrapAngleIntoRange(d->rotation, -kPi / 2, kPi / 2);
        if (scales)
            ScaleStyle(e, k);
        RegenerateLeader(e);
        return 1;
    }
    case 26:
        AttributeByTransform(e, t, false);
        return 1;
    default:
        return 0;
    }
}

// A general matrix does not keep angles or proportions, so for kinds 20 and 21 the angles are
// found again from moved points instead of being mapped one by one. The single factor k serves for
// the style, which has only one scale. The return value follows the same rule as in
// AnnotationSimilarity.
int AnnotationGeneral(CCurveEntity& e, const CTransform2D& t)
{
    const double k = LengthFactor(t);
    switch (e.kind) {
    case 19: {
        COrdinateDimData* d = OrdinateDimOf(e);
        if (!d)
            return 1;
        d->word1 = d->word2 = 0;
        CSegment first;
        const bool axisScale = std::fabs(t.m[1]) < 1e-12 && std::fabs(t.m[3]) < 1e-12;
        // When the matrix mixes x and y, the text keeps its unscaled offset from the start of the
        // first segment instead of being mapped itself. If no curve or segment can be read,
        // feature and text are mapped as ordinary points.
        if (!axisScale && e.curve && e.GetSegment(first, 0, false, e.curve)) {
            CPenPoint s;
            s.x = first.startX;
            s.y = first.startY;
            // The offset has to be taken before s is mapped, as it is measured between the old
            // positions.
            const double dx = d->textPosition.x - s.x, dy = d->textPosition.y - s.y;
            Map(t, s);
            Map(t, d->feature);
            // The mode decides which coordinate follows the feature and which follows the segment
            // start. With an offset of (2, 5), a mapped start (20, 4) and a mapped feature (8, 1),
            // mode 1 puts the text at (10, 9), any other mode at (22, 6).
            if (d->mode == 1) {
                d->textPosition.x = d->feature.x + dx;
                d->textPosition.y = s.y + dy;
            } else {
                d->textPosition.x = s.x + dx;
                d->textPosition.y = d->feature.y + dy;
            }
        } else {
            Map(t, d->feature);
            Map(t, d->textPosition);
        }
        ScaleStyle(e, k);
        RegenerateOrdinateDim(e);
        return 1;
    }
    case 20: {
        CAngularDimData* d = AngularDimOf(e);
        if (!d)
            return 1;
        for (std::int32_t& w : d->words)
            w = 0;
        // Read before the loop, while the stored points still describe the old sector, and then
        // mapped along with them. The mapped grip tells ReplaceAngular which sector to measure; a1
        // and a2 are not mapped here.
        CPenPoint grip = AngularDimGripPoint(e);
        for (CPenPoint* p : { &d->p0, &d->p1, &d->p2, &d->p3, &d->vertex, &d->textPosition, &grip })
            Map(t, *p);
        d->radius *= k;
        ScaleStyle(e, k);
        ReplaceAngular(e, *d, grip, d->textPosition);
        return 1;
    }
    case 21: {
        CRadialDimData* d = RadialDimOf(e);
        if (!d)
            return 1;
        d->word1 = d->word2 = 0;
        // Local copies, because TransformAngleAndLength changes both of its arguments. Under a
        // general matrix the stretch depends on the direction: scaling x by 2 and leaving y alone
        // turns a radius of 5 into 10 at angle 0, but leaves it at 5 at pi/2.
        double a = d->angle, R = d->radius, L = d->leaderLength;
        t.TransformAngleAndLength(a, R);
        // The first call has already turned a. The leader length has to start from the original
        // angle again, or the matrix would be applied to the direction twice.
        a = d->angle;
        t.TransformAngleAndLength(a, L);
        Map(t, d->centre);
        Map(t, d->textPosition);
        d->radius = R;
        ScaleStyle(e, k);
        // The new angle and leader length are not stored directly: q carries both to
        // SetRadialDimPoint. With the mapped centre at (1, 1), L = 5 and a = 0, q is (6, 1). The
        // centre and the radius must be in place before that call.
        CPenPoint q;
        q.x = d->centre.x + L * std::cos(a);
        q.y = d->centre.y + L * std::sin(a);
        SetRadialDimPoint(e, q);
        return 1;
    }
    case 22:
    case 23:
        // These two kinds use the similarity rule for any matrix: their points are mapped exactly,
        // while the style takes the mean factor k.
        return AnnotationSimilarity(e, t);
    case 26:
        AttributeByTransform(e, t, true);
        return 1;
    default:
        return 0;
    }
}

// A move leaves angles, radii and the style scale alone, so only positions are shifted. The words
// of kinds 19 to 21 are cleared here, although a rotation keeps them.
int AnnotationTranslate(CCurveEntity& e, double dx, double dy)
{
    auto move = [dx, dy](CPenPoint& p) {
        p.x += dx;
        p.y += dy;
    };
    switch (e.kind) {
    case 19:
        if (COrdinateDimData* d = OrdinateDimOf(e)) {
            d->word1 = d->word2 = 0;
            move(d->feature);
            move(d->textPosition);
            RegenerateOrdinateDim(e);
        }
        return 1;
    case 20:
        if (CAngularDimData* d = AngularDimOf(e)) {
            for (std::int32_t& w : d->words)
                w = 0;
            for (CPenPoint* p : { &d->p0, &d->p1, &d->p2, &d->p3, &d->vertex, &d->textPosition })
                move(*p);
            RegenerateAngularDim(e);
        }
        return 1;
    case 21:
        if (CRadialDimData* d = RadialDimOf(e)) {
            d->word1 = d->word2 = 0;
            move(d->centre);
            move(d->textPosition);
            RegenerateRadialDim(e);
        }
        return 1;
    case 22:
        if (CToleranceFrameData* d = ToleranceFrameOf(e)) {
            move(d->position);
            RegenerateToleranceFrame(e);
        }
        return 1;
    case 23:
        if (CLeaderData* d = LeaderOf(e)) {
            for (int i = 0; i < d->points.GetSize(); ++i)
                move(*d->points[i]);
            RegenerateLeader(e);
        }
        return 1;
    case 26:
        // The alignment point has to move with the insertion point, or the distance between the
        // two would change. Nothing is regenerated for this kind.
        if (CAttributeData* d = AttributeOf(e)) {
            d->insertX += dx;
            d->insertY += dy;
            d->alignX += dx;
            d->alignY += dy;
        }
        return 1;
    default:
        return 0;
    }
}

// The result 1 tells only that the kind has a drawing routine here, not that anything was drawn.
// Kind 26 has no case and gives 0.
int AnnotationDraw(CCurveEntity& e, CRenderContext& rc)
{
    switch (e.kind) {
    case 19:
        DrawOrdinateDim(e, rc);
        return 1;
    case 20:
        DrawAngularDim(e, rc);
        return 1;
    case 21:
        DrawRadialDim(e, rc);
        return 1;
    case 22:
        DrawToleranceFrame(e, rc);
        return 1;
    case 23:
        DrawLeader(e, rc);
        return 1;
    default:
        return 0;
    }
}

int AnnotationGripPoints(CCurveEntity& e, CPointArray& list)
{
    // Stored points keep their own pen; points computed for the list are added with pen 1.
    auto add = [&list](const CPenPoint& p) { list.Add(p.x, p.y, p.pen); };
    switch (e.kind) {
    case 19:
        if (const COrdinateDimData* d = OrdinateDimOf(e)) {
            add(d->feature);
            add(d->textPosition);
        }
        return 1;
    case 20:
        if (const CAngularDimData* d = AngularDimOf(e)) {
            // The order fixes the index of each grip: extension origins 0 and 1, arc start 2, arc
            // end 3, the grip on the arc 4, and the text 5, counted from the first point added
            // here.
            for (const CPenPoint& p : { GetAngularDimExtOrigin1(e), GetAngularDimExtOrigin2(e),
                     GetAngularDimArcStart(e), GetAngularDimArcEnd(e), AngularDimGripPoint(e) })
                list.Add(p.x, p.y, 1);
            add(d->textPosition);
        }
        return 1;
    case 21:
        if (const CRadialDimData* d = RadialDimOf(e)) {
            for (const CPenPoint& p : { GetRadialDimArrowPoint(e), GetRadialDimLeaderPoint(e) })
                list.Add(p.x, p.y, 1);
            add(d->textPosition);
        }
        return 1;
    case 23:
        if (const CLeaderData* d = LeaderOf(e))
            for (int i = 0; i < d->points.GetSize(); ++i)
                add(*d->points[i]);
        return 1;
    case 26:
        if (const CAttributeData* d = AttributeOf(e))
            list.Add(d->insertX, d->insertY, 1);
        return 1;
    default:
        return 0;
    }
}

int AnnotationHandlePoints(CCurveEntity& e, CPointArray& points)
{
    auto along = [&points](const CPenPoint& p, double angle, double d) {
        points.Add(p.x + d * std::cos(angle), p.y + d * std::sin(angle), 1);
    };
    // Half the length of the frame's first side, which puts the handle at the edge of a text
    // centred on its position. The holder is only there to call GetSegment; its own curve is never
    // set, so the frame stays with the dimension.
    auto firstSide = [](const kernel::CKCurve* frame, double fallback) {
        if (!frame)
            return fallback;
        CCurveEntity holder;
        CSegment s;
        if (!holder.GetSegment(s, 0, false, frame))
            return fallback;
        return std::hypot(s.endX - s.startX, s.endY - s.startY) / 2;
    };
    switch (e.kind) {
    case 19:
        if (const COrdinateDimData* d = OrdinateDimOf(e)) {
            // Without a frame the handle lies at half the sum of the x and y distances: feature
            // (0, 0) and text (6, 4) give 5.
            const double m
                = (std::fabs(d->feature.x - d->textPosition.x) + std::fabs(d->feature.y - d->textPosition.y))
                / 2;
            along(d->textPosition, d->textAngle, firstSide(d->textFrame, m));
            points.Add(d->origin.x, d->origin.y, 1);
        }
        return 1;
    case 20:
        if (const CAngularDimData* d = AngularDimOf(e)) {
            along(d->textPosition, d->textAngle, firstSide(d->textFrame, 0.2 * d->measured));
            points.Add(d->vertex.x, d->vertex.y, 1);
        }
        return 1;
    case 21:
        if (const CRadialDimData* d = RadialDimOf(e)) {
            along(d->textPosition, d->textAngle, firstSide(d->textFrame, 0.2 * d->measured));
            points.Add(d->centre.x, d->centre.y, 1);
        }
        return 1;
    case 22:
        if (const CToleranceFrameData* d = ToleranceFrameOf(e)) {
            CSegment s;
            // Used when the frame has no curve or no second segment to measure, so the handle
            // never falls on the position itself for want of a length.
            double length = 10.0;
            if (e.curve && e.GetSegment(s, 1, false, e.curve))
                length = std::hypot(s.endX - s.startX, s.endY - s.startY);
            along(d->position, d->rotation, length);
        }
        return 1;
    case 23:
        if (CLeaderData* d = LeaderOf(e)) {
            // One handle in the middle of each straight piece: four points give three handles, and
            // fewer than two give none. A spline has no straight pieces to halve.
            if (d->spline != 1)
                for (int i = 0; i + 1 < d->points.GetSize(); ++i)
                    points.Add((d->points[i]->x + d->points[i + 1]->x) / 2,
                        (d->points[i]->y + d->points[i + 1]->y) / 2, 1);
            if (!d->lines.empty() || d->tolerance) {
                double s = 0.0;
                if (d->generated && d->generated->GetSize() > 0) {
                    // The distance is the mean of the content's width and height, so 30 by 10
                    // gives 20. If there is no content, or it is practically without size, the
                    // text height times the overall scale stands in: 2.5 at scale 2 gives 5.
                    const CViewExtents x = d->generated->GetExtents(false);
                    s = (x.Width() + x.Height()) / 2;
                }
                if (s < kAnnotationZero)
                    s = static_cast<double>(d->style->m_TextStyle.m_fHeight) * d->style->m_fOverallScale;
                along(GetLeaderEndPoint(e), d->rotation, s);
            }
        }
        return 1;
    case 26:
        if (const CAttributeData* d = AttributeOf(e))
            points.Add(d->insertX + d->width * std::cos(d->rotation),
                d->insertY + d->width * std::sin(d->rotation), 1);
        return 1;
    default:
        return 0;
    }
}

// Gives 1 for a hit, 0 for a miss and -1 where the kind has no test here. Missing dimension data
// counts as a miss for kinds 19 to 23.
int AnnotationHitTest(CCurveEntity& e, double x, double y, double t)
{
    CDimensionData* d = DimensionDataOf(e);
    if (!d)
        return e.kind >= 19 && e.kind <= 23 ? 0 : -1;
    auto onFrame = [&](const kernel::CKCurve* frame) {
        kernel::CKCurve* line = nullptr;
        (void)line;
        CCurveEntity holder;
        // The holder is given a copy, so the frame itself remains the dimension's.
        holder.curve = kernel::CurveCopy(frame);
        holder.kind = 6;
        return holder.HitTest(x, y, t, false, nullptr, nullptr) != 0;
    };
    // A point inside the frame always hits. Its outline, with the tolerance t, counts only when
    // the frame is a visible one, so unframed text is not hit from just outside.
    auto frameTests = [&](const kernel::CKCurve* frame, bool framed) {
        if (!frame)
            return 0;
        if (CCurveEntity::CurveContainsPoint(frame, x, y))
            return 1;
        return framed && onFrame(frame) ? 1 : 0;
    };
    switch (e.kind) {
    case 19:
        return frameTests(d->textFrame, d->style->m_bFrameText != 0);
    case 20:
    case 21: {
        const CPenPoint c = e.kind == 20 ? AngularDimOf(e)->vertex : RadialDimOf(e)->centre;
        // The sum of the x and y distances is compared, which makes the target a diamond: with t =
        // 1, a point 0.6 off in both directions misses.
        if (std::fabs(x - c.x) + std::fabs(y - c.y) < t)
            return 1;
        return frameTests(d->textFrame, d->style->m_bFrameText != 0);
    }
    case 23: {
        const CLeaderData* l = LeaderOf(e);
        // The whole box around the generated content counts, including the empty space between its
        // parts.
        if (d->generated && d->generated->GetSize() > 0
            && d->generated->GetExtents(false).ContainsPoint(x, y))
            return 1;
        return frameTests(d->textFrame, l && l->format.frame != 0);
    }
    default:
        return -1;
    }
}

} // namespace velmora

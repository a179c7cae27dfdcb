// The grips of a selected entity (its characteristic points, the direction marks of arcs, the
// handles) and the start of a closed hot-wire path at the point nearest to where the wire
// enters.
#include "drawing/database/block_reference.h"
#include "drawing/database/xref_reference.h"
#include "drawing/database/dimension_kinds.h"
#include "drawing/database/image_entity.h"
#include "drawing/database/render_context.h"
#include "drawing/database/text_box_entity.h"
#include "drawing/database/text_entity.h"
#include "drawing/database/annotation_kinds.h"
#include "drawing/model/closed_profile.h"
#include "drawing/model/drawing_settings.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/ellipse_axes.h"

#include <cmath>

namespace velmora {

using namespace kernel;

namespace {

// Adds the start of the first segment and then the end of each one, so n connected segments give n
// + 1 points. On an outline that ends where it starts, that corner is listed twice.
void AddSegmentEnds(CCurveEntity& e, const CKCurve* c, CPointArray& list)
{
    CSegmentArray segments;
    e.GetSegments(segments, false, c);
    // Without segments there is no segments[0] to take the start from.
    if (segments.GetSize() == 0)
        return;
    list.Add(segments[0]->startX, segments[0]->startY, 1);
    for (int i = 0; i < segments.GetSize(); ++i)
        list.Add(segments[i]->endX, segments[i]->endY, 1);
}

// Midpoints of the segments: all shown below the hit-pixel count, else only the arcs'.
void AddSegmentMidpoints(CCurveEntity& e, const CKCurve* c, CPointArray& list)
{
    CSegmentArray segments;
    e.GetSegments(segments, true, c);
    // Reaching the limit already counts as many: with a limit of 20, 19 straight segments show
    // their midpoints and 20 do not.
    const bool many = segments.GetSize() >= DrawingSettings().m_nHitPixels;
    for (int i = 0; i < segments.GetSize(); ++i) {
        const CSegment& s = *segments[i];
        // A hidden midpoint is still added, with 0 as its third value, so the points keep the
        // order and count of the segments.
        list.Add(s.midX, s.midY, (!many || s.arcFlag) ? 1 : 0);
    }
}

// Gets the arc from an arc curve, or from segment 0 of a pcurve when that segment is an arc. The
// outputs hold an arc only when the result is true. Callers combine sweep and direction as
// fabs(sweep) * direction, so the sign of the sweep itself does not count.
bool ArcOf(const CKCurve* c, CKPoint& centre, double& radius, double& start, double& sweep, int& direction)
{
    if (!c)
        return false;
    if (c->type == kCurveArc)
        return CurveArcData(c, &centre, &radius, &start, &sweep, &direction);
    if (c->type == kCurvePcurve) {
        bool isArc = false;
        CKPoint end {};
        return CurvePcurveSegment(c, 0, &isArc, &centre, &end, &radius, &start, &sweep, &direction) && isArc;
    }
    return false;
}

// True only when both ends could be read; callers use neither point otherwise.
bool LineEnds(const CKCurve* c, CKPoint& a, CKPoint& b)
{
    return CurveGetStart(c, a) && CurveGetEnd(c, b);
}

// Centre, the semi-axis a along the rotation angle, the semi-axis b at a right angle to it, and
// the rotation in radians.
struct CEllipseAxes {
    double cx = 0, cy = 0, a = 0, b = 0, rotation = 0;
};

// The curve writes a, b and rotation straight into out, while the centre is copied after success,
// so out is to be used only when the result is true.
bool EllipseAxes(const CCurveEntity& e, CEllipseAxes& out)
{
    CKPoint centre {};
    if (!e.curve || !CurveEllipseData(e.curve, &centre, &out.a, &out.b, &out.rotation))
        return false;
    out.cx = centre.x;
    out.cy = centre.y;
    return true;
}

// Where the outline of a four-corner shape leaves each corner: its points on the corner's x
// side and y side at the setbacks the outline is built with (clipped to the side lengths). A
// corner is sharp when both lie on it, so that the outline runs through the corner itself.
struct CCornerMarks {
    CKPoint onX[4], onY[4];
    bool sharp[4];
};

// Needs exactly four corners, numbered around the shape; with any other count m stays unset and
// the result is false.
bool CornerMarksOf(const CCornerShapeData* d, CCornerMarks& m)
{
    if (!d || d->corners.GetSize() != 4)
        return false;
    // The neighbour of each corner along x and along y: corner 0 has corner 1 on its x side and
    // corner 3 on its y side. Sides 0-1 and 2-3 thus run along x, 1-2 and 3-0 along y.
    static constexpr int xSide[4] = { 1, 0, 3, 2 }, ySide[4] = { 3, 2, 1, 0 };
    const auto at = [&](int k) { return CKPoint { d->corners[k]->x, d->corners[k]->y }; };
    const auto along = [](CKPoint from, CKPoint to, double distance) {
        const double length = std::hypot(to.x - from.x, to.y - from.y);
        // Coinciding corners give no direction; returning the corner itself avoids a division by
        // zero.
        return length < 1e-7 ? from
                             : CKPoint { from.x + (to.x - from.x) * distance / length, from.y + (to.y - from.y) * distance / length };
    };
    for (int k = 0; k < 4; ++k) {
        const CKPoint p = at(k), nx = at(xSide[k]), ny = at(ySide[k]);
        // A setback ends 1 unit short of the middle of its side, so the marks from both ends
        // cannot meet. On a side of 100 a setback of 60 becomes 49, which leaves 2 units between
        // the marks. On a side of 1.5 the limit 0.75 - 1 is raised to 0.
        const double sx = std::min(d->setbacks[k], std::max(std::fabs(nx.x - p.x) / 2.0 - 1.0, 0.0));
        const double sy = std::min(d->setbacks[4 + k], std::max(std::fabs(ny.y - p.y) / 2.0 - 1.0, 0.0));
        m.onX[k] = along(p, nx, sx);
        m.onY[k] = along(p, ny, sy);
        m.sharp[k] = sx < 1e-7 && sy < 1e-7;
    }
    return true;
}

// The middle of the straight part of side `side` (0: P0-P1, 1: P1-P2, 2: P2-P3, 3: P3-P0).
CKPoint SideMiddle(const CCornerMarks& m, int side)
{
    // Even sides join x neighbours and so use the onX marks, odd sides the onY marks; the
    // remainder leads side 3 back to corner 0. The middle is that of the straight part: with
    // corners at x 0 and 100 and setbacks of 10 and 30, it lies between 10 and 70, at 40.
    const int a = side, b = (side + 1) % 4;
    const CKPoint p = side % 2 == 0 ? m.onX[a] : m.onY[a], q = side % 2 == 0 ? m.onX[b] : m.onY[b];
    return { (p.x + q.x) * 0.5, (p.y + q.y) * 0.5 };
}

}  // namespace

// Returns 0 only when there is no curve to work from; a kind that yields no points still returns
// 1. With clear set the list is emptied before that test, so it is empty after a 0 as well.
int CCurveEntity::GetGripPoints(CPointArray& list, bool clear)
{
    if (clear)
        list.RemoveAll();
    // Kind 11 may have no curve member yet and still get one from GetCurve(0), so it is let
    // through.
    if (!curve && !(kind == 11 && GetCurve(0)))
        return 0;
    switch (kind) {
    case 1:
    case 2:
    case 3:
        if (CKPoint a {}, b {}; LineEnds(curve, a, b)) {
            list.Add(a.x, a.y, 1);
            list.Add(b.x, b.y, 1);
        }
        break;
    case 5: {
        CKPoint c {};
        double r = 0, s = 0, w = 0;
        int k = 1;
        if (CurveArcData(curve, &c, &r, &s, &w, &k)) {
            // The four axis points of the whole circle, from +x on to +y, -x and -y; the start
            // angle and sweep that were read play no part.
            list.Add(c.x + r, c.y, 1);
            list.Add(c.x, c.y + r, 1);
            list.Add(c.x - r, c.y, 1);
            list.Add(c.x, c.y - r, 1);
        }
        break;
    }
    case 7:
        if (const CSplineData* s = Spline())
            for (int i = 0; i < s->fitPoints.GetSize(); ++i)
                list.Add(s->fitPoints[i]->x, s->fitPoints[i]->y, 1);
        break;
    case 8:
    case 9: {
        CEllipseAxes ax;
        if (!EllipseAxes(*this, ax))
            break;
        const double ca = std::cos(ax.rotation), sa = std::sin(ax.rotation);
        // The loop compares t with these same array elements, so the exact comparison of doubles
        // is reliable here.
        const double angles[4] = { 0.0, 1.5707963267948966, 3.141592653589793, 4.71238898038469 };
        const CEllipticalArcData* arc = EllipticalArc();
        // Only an arc of more than half a turn hides the axis points outside it; a narrower one
        // shows all four.
        const bool wide = arc && arc->endAngle - arc->startAngle > 3.141592653589793;
        for (double t : angles) {
            // Angles 0 and pi use the semi-axis a, the other two b. With centre (10, 0), a = 5, b
            // = 2 and no rotation, the points are (15, 0), (10, 2), (5, 0) and (10, -2).
            const double lx = (t == angles[0] || t == angles[2] ? ax.a : ax.b) * std::cos(t);
            const double ly = (t == angles[0] || t == angles[2] ? ax.a : ax.b) * std::sin(t);
            std::uint8_t shown = 1;
            if (kind == 9 && wide) {
                // The comparison with endAngle makes sense only when t lies in the same turn as
                // the arc, so t is wrapped from startAngle first.
                const double rel = WrapAngleFrom(t, arc->startAngle);
                shown = rel <= arc->endAngle ? 1 : 0;
            }
            list.Add(ax.cx + lx * ca - ly * sa, ax.cy + lx * sa + ly * ca, shown);
        }
        break;
    }
    case 10: {
        CKPoint c {};
        // The curve of a point may be an arc, whose centre is the position; for other curves the
        // start point is taken.
        if (CurveArcCentre(curve, &c) || CurveGetStart(curve, c))
            list.Add(c.x, c.y, 1);
        break;
    }
    case 11: {
        // The corners, shown where the outline runs through them; then the middles of the last
        // two sides (the handles hold those of the first two).
        const CCornerShapeData* d = CornerShape();
        CCornerMarks m;
        // Without exactly four corners there are no marks: the corners that exist are all shown,
        // and no side middles follow.
        if (!CornerMarksOf(d, m)) {
            if (d)
                for (int i = 0; i < d->corners.GetSize(); ++i)
                    list.Add(d->corners[i]->x, d->corners[i]->y, 1);
            break;
        }
        // Blended corners are added hidden rather than left out, so in a list that began empty the
        // corners hold places 0 to 3 and the side middles 4 and 5.
        for (int k = 0; k < 4; ++k)
            list.Add(d->corners[k]->x, d->corners[k]->y, m.sharp[k] ? 1 : 0);
        for (int side : { 2, 3 }) {
            const CKPoint c = SideMiddle(m, side);
            list.Add(c.x, c.y, 1);
        }
        break;
    }
    case 12: {
        CKPoint s {};
        if (CurveGetStart(curve, s))
            list.Add(s.x, s.y, 1);
        CSegmentArray segments;
        GetSegments(segments, false, curve);
        for (int i = 0; i < segments.GetSize(); ++i)
            list.Add(segments[i]->endX, segments[i]->endY, 1);
        // Members add the ends of their segments but not their start, which on a closed member is
        // the last end anyway.
        for (int m = 0; m < GetProfileMemberCount(); ++m)
            if (CCurveEntity* member = GetProfileMember(m)) {
                GetSegments(segments, false, member->curve);
                for (int i = 0; i < segments.GetSize(); ++i)
                    list.Add(segments[i]->endX, segments[i]->endY, 1);
            }
        break;
    }
    case 13:
        if (const CTextData* t = TextDataOf(*this))
            list.Add(t->insertX, t->insertY, 1);
        break;
    case 15:
    case 16: {
        CSegmentArray segments;
        GetSegments(segments, false, curve);
        // The start points of the first four segments are the corners of the frame; with fewer
        // segments none is added.
        if (segments.GetSize() >= 4)
            for (int i = 0; i < 4; ++i)
                list.Add(segments[i]->startX, segments[i]->startY, 1);
        break;
    }
    case 4:
    case 6:
    case 14:
    case 22:
        AddSegmentEnds(*this, curve, list);
        break;
    case 17:
    case 18:
        DimensionGripPoints(*this, list);
        break;
    case 19: case 20: case 21: case 23: case 26:
        AnnotationGripPoints(*this, list);
        break;
    case 25:
    case 27: {
        const CPenPoint p = kind == 25 ? GetBlockRefInsertPoint(*this) : GetXrefInsertPoint(*this);
        list.Add(p.x, p.y, 1);
        break;
    }
    default:
        break;
    }
    return 1;
}

// Marks an arc of kind 4 at a quarter and three quarters of its sweep. Returns 0 only without a
// curve; other kinds return 1 with nothing added.
int CCurveEntity::GetArcMidGrips(CPointArray& list, bool clear)
{
    if (clear)
        list.RemoveAll();
    if (!curve)
        return 0;
    if (kind != 4)
        return 1;
    CKPoint c {};
    double r = 0, s = 0, w = 0;
    int k = 1;
    if (!ArcOf(curve, c, r, s, w, k))
        return 1;
    for (double f : { 0.25, 0.75 }) {
        // The direction gives the sweep its sign: with start 0, sweep 2 and direction -1 the marks
        // stand at -0.5 and -1.5.
        const double a = std::fabs(w) * k * f + s;
        const int i = list.Add(c.x + r * std::cos(a), c.y + r * std::sin(a), 1);
        // The tag keeps the angle in thousandths of a radian, cut toward zero, so 0.7854 becomes
        // 785. Add gives the index, which is right also when the list already held points.
        list[i]->tag = static_cast<std::int32_t>(a * 1000.0);
    }
    return 1;
}

// Fills points only while it is empty, so after a change of shape the handles are built anew only
// once points has been cleared. The order in which each kind adds its handles is what tells them
// apart.
void CCurveEntity::BuildHandlePoints(const CRenderContext* context)
{
    if (!points.IsEmpty() || (!curve && !(kind == 11 && GetCurve(0))))
        return;
    switch (kind) {
    case 1:
    case 2:
    case 3:
        if (CKPoint a {}, b {}; LineEnds(curve, a, b))
            points.Add((a.x + b.x) * 0.5, (a.y + b.y) * 0.5, 1);
        break;
    case 4: {
        CKPoint c {};
        double r = 0, s = 0, w = 0;
        int k = 1;
        if (ArcOf(curve, c, r, s, w, k)) {
            // Half the signed sweep from the start gives the middle of the arc, which comes first;
            // the centre follows.
            const double a = s + std::fabs(w) * k * 0.5;
            points.Add(c.x + r * std::cos(a), c.y + r * std::sin(a), 1);
            points.Add(c.x, c.y, 1);
        }
        break;
    }
    case 5: {
        CKPoint c {};
        if (CurveArcCentre(curve, &c))
            points.Add(c.x, c.y, 1);
        break;
    }
    case 6:
    case 14:
        AddSegmentMidpoints(*this, curve, points);
        break;
    case 7:
        // Tangent handles exist only when end tangents are stored. Both lie outside the curve: a
        // first point (0, 0) with tangent (10, 0) gives (-10, 0), a last point (50, 0) with the
        // same tangent gives (60, 0).
        if (const CSplineData* s = Spline(); s && s->hasEndTangents && s->fitPoints.GetSize() > 0) {
            const CPenPoint& f = *s->fitPoints[0];
            const CPenPoint& l = *s->fitPoints[s->fitPoints.GetSize() - 1];
            points.Add(f.x - s->startTx, f.y - s->startTy, 1);
            points.Add(l.x + s->endTx, l.y + s->endTy, 1);
        }
        break;
    case 8:
    case 9: {
        CEllipseAxes ax;
        if (!EllipseAxes(*this, ax))
            break;
        const double ca = std::cos(ax.rotation), sa = std::sin(ax.rotation);
        points.Add(ax.cx, ax.cy, 1);
        // The axis handles stand at 0.7 of each semi-axis, clear of the grips at the axis ends.
        // With a = 10 and b = 4, unrotated about the origin, they are (7, 0), (-7, 0), (0, 2.8)
        // and (0, -2.8).
        points.Add(ax.cx + 0.7 * ax.a * ca, ax.cy + 0.7 * ax.a * sa, 1);
        points.Add(ax.cx - 0.7 * ax.a * ca, ax.cy - 0.7 * ax.a * sa, 1);
        points.Add(ax.cx - 0.7 * ax.b * sa, ax.cy + 0.7 * ax.b * ca, 1);
        points.Add(ax.cx + 0.7 * ax.b * sa, ax.cy - 0.7 * ax.b * ca, 1);
        break;
    }
    case 10: {
        const CPointData* d = Point();
        CKPoint c {};
        // The handle turns the symbol, so a point without a symbol name gets none.
        if (!d || d->symbolName.empty() || !(CurveArcCentre(curve, &c) || CurveGetStart(curve, c)))
            break;
        // With a view the distance is 50 device units turned into drawing units at the time of
        // building; without one it is a fixed 100 drawing units.
        const double len = (context && context->m_pView) ? context->m_pView->DeviceToWorldLength(50) : 100.0;
        points.Add(c.x + len * std::cos(d->symbolAngle), c.y + len * std::sin(d->symbolAngle), 1);
        break;
    }
    case 11: {
        // Each corner's points on its x side (the corner handle) and its y side (the side
        // handle), shown where the corner is blended or cut; then the middles of the first sides.
        CCornerMarks m;
        if (!CornerMarksOf(CornerShape(), m))
            break;
        // Hidden points are kept in the list, so corner k has its handles at 2k and 2k + 1, and
        // the two side middles are at 8 and 9.
        for (int k = 0; k < 4; ++k) {
            const std::uint8_t shown = m.sharp[k] ? 0 : 1;
            points.Add(m.onX[k].x, m.onX[k].y, shown);
            points.Add(m.onY[k].x, m.onY[k].y, shown);
        }
        for (int side : { 0, 1 }) {
            const CKPoint c = SideMiddle(m, side);
            points.Add(c.x, c.y, 1);
        }
        break;
    }
    case 12:
        AddSegmentMidpoints(*this, curve, points);
        // The hit-pixel limit is judged for each outline by itself, so a detailed member can hide
        // its midpoints while the outer outline shows its own.
        for (int m = 0; m < GetProfileMemberCount(); ++m)
            if (CCurveEntity* member = GetProfileMember(m))
                AddSegmentMidpoints(*this, member->curve, points);
        break;
    case 19: case 20: case 21: case 22: case 23: case 26:
        AnnotationHandlePoints(*this, points);
        break;
    case 25:
    case 27:
        ReferenceHandlePoint(*this, points);
        break;
    case 13:
        // The handle lies at the far end of the text width along its rotation; the insertion point
        // is already a grip.
        if (const CTextData* t = TextDataOf(*this))
            points.Add(t->insertX + t->width * std::cos(t->rotation), t->insertY + t->width * std::sin(t->rotation), 1);
        break;
    case 15:
    case 16: {
        CSegmentArray segments;
        GetSegments(segments, false, curve);
        // Up to four side middles, and fewer when the outline has fewer segments.
        for (int i = 0; i < 4 && i < segments.GetSize(); ++i)
            points.Add((segments[i]->startX + segments[i]->endX) * 0.5, (segments[i]->startY + segments[i]->endY) * 0.5,
                       1);
        // Both kinds share the same two handles, so position, width and angle are first gathered
        // from whichever data the entity has. With neither, only the side middles stay.
        double x = 0, y = 0, w = 0, angle = 0;
        if (const CImageEntityData* d = ImageDataOf(*this)) {
            x = d->x;
            y = d->y;
            w = d->width;
            angle = d->angle;
        } else if (const CTextBoxEntityData* b = TextBoxDataOf(*this)) {
            x = b->x;
            y = b->y;
            w = b->width;
            angle = b->angle;
        } else {
            break;
        }
        points.Add(x, y, 1);
        // A third of the width along the angle: from (10, 5) with width 30 and angle 0 this is
        // (20, 5).
        points.Add(x + w / 3 * std::cos(angle), y + w / 3 * std::sin(angle), 1);
        break;
    }
    case 17:
    case 18:
        DimensionHandlePoints(*this, points);
        break;
    default:
        break;
    }
}

// Makes a closed pcurve start at its point nearest to (x, y) by building a second pcurve from the
// foot all the way round. Returns 1 when the path is ready and 0 when it is no pcurve or a step
// failed before the exchange, in which case the old curve stays.
int CCurveEntity::StartAtNearestPoint(double x, double y)
{
    CKCurve* c = curve;
    if (!c || c->type != kCurvePcurve)
        return 0;
    // An open path cannot start in its middle; it is reversed, whatever x and y are.
    if (!CurveIsClosed(c)) {
        Reverse();
        return 1;
    }
    CKParam t {};
    CKPoint foot {};
    if (!CurveProjectPoint(c, CKPoint { x, y }, &t, &foot))
        return 0;
    CKPoint at {}, start {};
    if (!CurvePointAt(c, &t, &at) || !CurveGetStart(c, start))
        return 0;
    // The path already starts at the foot; splitting there would only add a tiny segment.
    if (std::hypot(at.x - start.x, at.y - start.y) < DrawingTolerance())
        return 1;
    CSegmentArray segments;
    GetSegments(segments, true, c);
    const int n = segments.GetSize();
    if (n == 0)
        return 0;
    // The whole part of the parameter is the segment index. With 4 segments, 2.6 gives 2; a foot
    // at the very end, 4.0, would give 4 and is clamped to 3.
    const int k = std::clamp(static_cast<int>(std::floor(t.value)), 0, n - 1);
    // The segment that holds the foot, split at the foot.
    const CSegment& held = *segments[k];
    // The new path begins at the foot, and each append continues from the last end, so the pieces
    // below must be added in path order.
    CKCurve* result = CurvePcurveNew(at);
    if (!result)
        return 0;
    auto arcPart = [&](const CSegment& s, double fromAngle, double sweepPart, CKPoint endPoint) {
        // The arc is appended through a point halfway along it. That point fixes the side it
        // bulges to, so the sign of sweepPart must be right: from angle 0 with sweep 1.57 the
        // point is at 0.785.
        const double mid = fromAngle + sweepPart * 0.5;
        const CKPoint m { s.centreX + s.radius * std::cos(mid), s.centreY + s.radius * std::sin(mid) };
        CurvePcurveAppendArc(result, m, endPoint);
    };
    auto addSegment = [&](const CSegment& s) {
        const CKPoint e { s.endX, s.endY };
        if (s.arcFlag)
            arcPart(s, s.startAngle, s.sweep, e);
        else
            CurvePcurveAppendLine(result, e);
    };
    auto footAngle = [&](const CSegment& s) { return std::atan2(at.y - s.centreY, at.x - s.centreX); };
    auto sweepTo = [&](const CSegment& s, double a) {
        // The part of the segment's signed sweep from its start angle to the angle a.
        double d = a - s.startAngle;
        // atan2 gives angles from -pi to pi while the start angle may lie in another turn. With
        // start 3.0, a positive sweep and a = -2.783, d is -5.783 and becomes 0.5 after one turn
        // is added.
        const double twoPi = 6.283185307179586;
        if (s.sweep >= 0) {
            while (d < 0)
                d += twoPi;
            while (d > twoPi)
                d -= twoPi;
        } else {
            while (d > 0)
                d -= twoPi;
            while (d < -twoPi)
                d += twoPi;
        }
        return d;
    };
    // From the foot to the end of its segment.
    const double restLen = std::hypot(held.endX - at.x, held.endY - at.y);
    if (held.arcFlag) {
        const double a = footAngle(held);
        const double before = sweepTo(held, a);
        // The product is the length of the remaining arc. When the foot is at the end of the
        // segment nothing is left, and a piece of no length is not added.
        if (std::fabs(held.sweep - before) * held.radius >= 1e-7)
            arcPart(held, a, held.sweep - before, CKPoint { held.endX, held.endY });
    } else if (restLen >= 1e-7) {
        CurvePcurveAppendLine(result, CKPoint { held.endX, held.endY });
    }
    // With 4 segments and the foot in segment 2, the order is the rest of 2, then 3, 0, 1 and the
    // front of 2, which makes five segments from four.
    for (int i = k + 1; i < n; ++i)
        addSegment(*segments[i]);
    for (int i = 0; i < k; ++i)
        addSegment(*segments[i]);
    const double firstLen = std::hypot(at.x - held.startX, at.y - held.startY);
    if (held.arcFlag) {
        const double before = sweepTo(held, footAngle(held));
        // The front part of the split segment comes last and ends at the foot, which closes the
        // path.
        if (std::fabs(before) * held.radius >= 1e-7)
            arcPart(held, held.startAngle, before, at);
    } else if (firstLen >= 1e-7) {
        CurvePcurveAppendLine(result, at);
    }
    CurveUpdateBox(result);
    // The old curve is freed only here, when the new one is complete; c still points to it and
    // must not be used afterwards.
    CurveFree(curve);
    curve = result;
    SetChanged(true);
    Invalidate();
    return 1;
}

}  // namespace velmora

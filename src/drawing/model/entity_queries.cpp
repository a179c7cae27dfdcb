// Intersections, reversal, projection, the inside test, division and length of an entity.
#include "drawing/model/curve_entity.h"

#include "drawing/model/closed_profile.h"

#include "drawing/model/drawing_settings.h"
#include "drawing/model/kind_operations.h"
#include "drawing/model/vgx_curves.h"
#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/vector_math.h"
#include "kernel/splines/bulge_segments.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora {

using namespace kernel;

namespace {
// Two lengths below this count as the same point: CircleThroughPoints uses it to spot a closed
// run, and both inside tests use it to merge hits before counting them.
constexpr double kZeroLength = 1e-7;
// The slanted rays of the inside tests: a slope no edge of a drawing is likely to share.
constexpr double kEntityRaySlope = 0.8103727714748784;
constexpr double kCurveRaySlope = 0.008103727714748784;
constexpr double kFarCandidate = 1e9;

// The comparison with best is strict, so of two equally near candidates the first one offered is
// kept. A candidate that is refused leaves outX, outY and taken as they were, which lets a caller
// run many candidates through the same variables and look at taken once at the end.
void RecordNearest(double x, double y, double qx, double qy, double& best, double& outX, double& outY, bool& taken)
{
    if (std::fabs(x - qx) > kFarCandidate || std::fabs(y - qy) > kFarCandidate)
        return;
    const double d2 = (x - qx) * (x - qx) + (y - qy) * (y - qy);
    if (d2 < best) {
        best = d2;
        outX = x;
        outY = y;
        taken = true;
    }
}
}  // namespace

// Hits are appended and points is not cleared, so a caller can gather the hits of several curve
// pairs in one array, as IntersectWith does. A null curve or a type outside 0 to 7 adds nothing,
// which is why the results of GetCurve can be passed in unchecked.
void IntersectCurves(const CKCurve* c1, const CKCurve* c2, CPointArray& points, bool extended)
{
    if (!c1 || !c2 || c1->type < 0 || c1->type > 7 || c2->type < 0 || c2->type > 7)
        return;
    CKList* list = ListNew();
    if (!list)
        return;
    if (extended)
        CurveIntersectByType(c1, c2, list);
    else
        CurveIntersect(c1, c2, list);
    for (CKNode* n = ListHead(list); n; n = NodeNext(n)) {
        const auto* r = static_cast<const CKIntersection*>(NodeData(n));
        points.Add(r->point.x, r->point.y, 1);
    }
    // The coordinates have been copied into points by now, so the list and its intersection
    // records can both go.
    ListFreeWith(list, MemDiscard);
}

int CircleThroughPoints(const CKPoint& p1, const CKPoint& p2, const CKPoint& p3, CKPoint& centre)
{
    // A closed run (the end back on the start): the whole circle, its middle point opposite.
    if (std::fabs(p1.x - p3.x) < kZeroLength && std::fabs(p1.y - p3.y) < kZeroLength) {
        if (std::hypot(p2.x - p1.x, p2.y - p1.y) < kZeroLength)
            return 0;
        // With p1 and p3 at (0, 0) and p2 at (4, 0) the centre is (2, 0). The test above has ruled
        // out three coincident points, which would give a circle without a radius.
        centre = { (p1.x + p2.x) / 2, (p1.y + p2.y) / 2 };
        return 1;
    }
    // The centre of the arc the kernel appends through the three points (SetArcThroughPoints),
    // without building the curve: no arc when the ends coincide or the points are in line.
    if (PointsCoincide(p1, p3))
        return 0;
    CKBulgeSegment arc;
    BulgeThreePoints(p1, p2, p3, &arc);
    return BulgeCentre(&arc, &centre) ? 1 : 0;
}

// The hits are appended to out, and neither entity's own curve is altered. With extended set, a
// one-arc entity of kind 4 is replaced by the curve SetArcFromSegment builds, and a kind 6
// polyline by a copy with lengthened ends. If no such replacement can be made, the original curve
// is used.
void CCurveEntity::IntersectWith(CCurveEntity& other, CPointArray& out, bool extended)
{
    // These two hold the temporary curves that c1 and c2 may point to, so they have to outlive the
    // last IntersectCurves call below.
    CCurveEntity mine, theirs;
    const CKCurve* c1 = GetCurve(0);
    const CKCurve* c2 = other.GetCurve(0);
    if (extended) {
        CSegment s;
        if (kind == 4 && GetSegment(s, 0, false) && s.arcFlag) {
            mine.SetArcFromSegment(s);
            c1 = mine.curve;
        } else if (kind == 6 && mine.ExtendPolylineEnds(*this, -1.0)) {
            c1 = mine.curve;
        }
        if (other.kind == 4 && other.GetSegment(s, 0, false) && s.arcFlag) {
            theirs.SetArcFromSegment(s);
            c2 = theirs.curve;
        } else if (other.kind == 6 && theirs.ExtendPolylineEnds(other, -1.0)) {
            c2 = theirs.curve;
        }
    }
    IntersectCurves(c1, c2, out, extended);
    // A profile's members are part of its boundary.
    if (const CProfileData* p = Profile())
        for (int i = 0; i < p->GetMemberCount(); ++i)
            IntersectCurves(p->GetMember(i)->GetCurve(0), c2, out, extended);
    // When an entity is intersected with itself, the loop above has already handled these same
    // pairs, and a second pass would add each of their hits twice.
    if (const CProfileData* p = other.Profile(); p && &other != this)
        for (int i = 0; i < p->GetMemberCount(); ++i)
            IntersectCurves(c1, p->GetMember(i)->GetCurve(0), out, extended);
}

// Builds into this entity a copy of the source polyline with a straight piece added before its
// start and after its end. A negative length asks for ten times the length of the source. When the
// source is not a polyline or an end tangent is not available, 0 is returned before anything in
// this entity is changed.
int CCurveEntity::ExtendPolylineEnds(CCurveEntity& source, double length)
{
    CKCurve* c = source.GetCurve(0);
    if (!c || c->type != kCurvePcurve)
        return 0;
    if (length < 0)
        length = 10.0 * source.GetLength();
    CKPoint s {}, e {}, t0 {}, t1 {};
    if (!CurveStartPointTangent(c, &s, &t0) || !CurveEndPointTangent(c, &e, &t1))
        return 0;
    const double l0 = std::hypot(t0.x, t0.y), l1 = std::hypot(t1.x, t1.y);
    // The tangents are brought to unit length so that length is measured in drawing units: a start
    // at (0, 0) with tangent (2, 0) and length 50 begins the copy at (-50, 0). A zero tangent is
    // left at zero, and the added piece then collapses onto the end point.
    if (l0 > 0) {
        t0.x /= l0;
        t0.y /= l0;
    }
    if (l1 > 0) {
        t1.x /= l1;
        t1.y /= l1;
    }
    CSegmentArray segs;
    source.GetSegments(segs, false, c);
    // Both tangents point in the direction of travel, so the start moves against its tangent and
    // the end, further down, moves along its own.
    BeginPolyline(s.x - length * t0.x, s.y - length * t0.y);
    LineTo(s.x, s.y);
    for (int i = 0; i < segs.GetSize(); ++i)
        AppendSegment(*segs[i]);
    LineTo(e.x + length * t1.x, e.y + length * t1.y);
    return 1;
}

void CCurveEntity::Reverse(CKCurve* c)
{
    if (!c)
        c = GetCurve(0);
    // Curves of other types are left as they are without any report, so a caller cannot tell from
    // here whether the direction changed.
    if (c && (c->type == kCurvePcurve || c->type == kCurveLine))
        CurveReverse(c);
}

// What gets reversed depends on what defines the kind: a line is set again with its ends swapped,
// a spline is rebuilt from its fit points in reverse order, kinds 4, 6 and 14 have their curve
// turned in place, and kind 9 has only its display curve replaced.
void CCurveEntity::ReverseEntity()
{
    switch (kind) {
    case 1: {
        double sx = 0, sy = 0, ex = 0, ey = 0;
        if (GetEndPoint(0, sx, sy) && GetEndPoint(1, ex, ey))
            SetLine(ex, ey, sx, sy, 1);
        break;
    }
    case 4:
    case 6:
        Reverse(curve);
        break;
    case 7: {
        CSplineData* d = Spline();
        if (!d)
            break;
        CPointArray reversed;
        for (int i = d->fitPoints.GetSize() - 1; i >= 0; --i)
            reversed.AddCopy(*d->fitPoints[i]);
        // The closed case comes first, so end tangents stored with a closed spline are not passed
        // on.
        if (d->closed) {
            SetClosedSpline(&reversed);
        } else if (d->hasEndTangents) {
            // Travelling the other way swaps the two tangents and flips their signs: start (1, 0)
            // and end (0, 1) become start (0, -1) and end (-1, 0). They are read into locals
            // before the setter rebuilds the spline.
            const double sx = d->startTx, sy = d->startTy, ex = d->endTx, ey = d->endTy;
            SetSplineWithEnds(&reversed, -ex, -ey, -sx, -sy);
        } else {
            SetSpline(&reversed);
        }
        break;
    }
    case 9: {
        // For kind 9, GetCurve(0) returns the display curve itself, so the reversed copy has to be
        // made before that curve is freed. If no copy could be made, the pointer stays null and
        // GetCurve(0) builds the curve again on demand.
        CKCurve* rc = ReversedCurveCopy(GetCurve(0));
        FreeDisplayCurve();
        displayCurve = rc;
        break;
    }
    case 14:
        Reverse(curve);
        Invalidate();
        break;
    default:
        break;
    }
    // This runs for every kind, including those the switch leaves unchanged.
    points.RemoveAll();
}

// Walks the segments from last to first and draws each one back to its own start: a run A-B-C
// begins at C, goes to B and then to A. The caller owns the result, because TakeCurve empties the
// working entity before it goes out of scope. A null curve or one without segments gives null.
CKCurve* CCurveEntity::ReversedCurveCopy(const CKCurve* c)
{
    if (!c)
        return nullptr;
    CSegmentArray segs;
    if (!GetSegments(segs, false, c) || segs.GetSize() == 0)
        return nullptr;
    CCurveEntity work;
    const CSegment& last = *segs[segs.GetSize() - 1];
    work.BeginPolyline(last.endX, last.endY);
    for (int i = segs.GetSize() - 1; i >= 0; --i) {
        const CSegment& s = *segs[i];
        if (s.arcFlag)
            work.ArcToSegment(s, 1);
        else
            work.LineTo(s.startX, s.startY);
    }
    return work.TakeCurve();
}

// Without a curve the outputs are untouched. Otherwise they are written whatever CurveProjectPoint
// answers, and the return value just passes that answer on, so a 0 does not mean the outputs still
// hold their old values. The angle is the tangent direction at the foot, or 0 when there is no
// tangent.
int CCurveEntity::ProjectPoint(double x, double y, double& outX, double& outY, double& outAngle, const CKCurve* c)
{
    if (!c)
        c = GetCurve(0);
    if (!c)
        return 0;
    CKParam t {};
    CKPoint foot {}, tangent {};
    const bool inside = CurveProjectPoint(c, CKPoint { x, y }, &t, &foot);
    outX = foot.x;
    outY = foot.y;
    outAngle = CurvePointTangentAt(c, &t, nullptr, &tangent) ? std::atan2(tangent.y, tangent.x) : 0.0;
    return inside ? 1 : 0;
}

// Works on polyline curves alone; other types return 0. The distance is walked segment by segment
// from the start, and the segment it falls in supplies the point.
int CCurveEntity::PointAtLength(double d, double& outX, double& outY, double& outAngle, const CKCurve* c)
{
    if (!c)
        c = GetCurve(0);
    if (!c || c->type != kCurvePcurve)
        return 0;
    const double L = CurveLength(c);
    const double tol = DrawingTolerance();
    CKPoint p {}, t {};
    // Distances within the drawing tolerance of either end snap to that end, and any d below the
    // tolerance, negative ones included, gives the start. This keeps rounding in L from pushing a
    // request for the end past the last segment.
    if (d < tol || std::fabs(L - d) < tol) {
        const bool ok = d < tol ? CurveStartPointTangent(c, &p, &t) : CurveEndPointTangent(c, &p, &t);
        if (!ok)
            return 0;
        outX = p.x;
        outY = p.y;
        outAngle = std::atan2(t.y, t.x);
        return 1;
    }
    CSegmentArray segs;
    GetSegments(segs, false, c);
    double walked = 0;
    for (int i = 0; i < segs.GetSize(); ++i) {
        const double len = segs[i]->Length();
        // With segments of 3 and 5 and d = 4, the first is passed (3 < 4) and the second is asked
        // for the point at 4 - 3 = 1. A distance that ends exactly on a joint belongs to the
        // earlier segment.
        if (walked + len >= d) {
            double x = 0, y = 0;
            if (!segs[i]->PointAtDistance(d - walked, x, y))
                return 0;
            // Projecting the point back onto the curve is what supplies the tangent angle; the
            // position reported is the projected foot.
            ProjectPoint(x, y, outX, outY, outAngle, c);
            return 1;
        }
        walked += len;
    }
    // Reached when d runs past the end by more than the tolerance.
    return 0;
}

// Makes a line centred on p and running through q. The sum of the two coordinate differences is at
// least the straight distance, so q is always covered: p (0, 0), q (3, 4) and margin 2 give L = 7
// + 20 = 27 each way, against a distance of 5. When p and q coincide the angle is 0 and the line
// is horizontal.
void CCurveEntity::SetLongLine(double px, double py, double qx, double qy, double margin)
{
    const double L = std::fabs(px - qx) + std::fabs(py - qy) + 10.0 * margin;
    const double a = std::atan2(qy - py, qx - px);
    const double c = std::cos(a), s = std::sin(a);
    SetLine(px - L * c, py - L * s, px + L * c, py + L * s, 1);
}

// Collects the feet of the perpendiculars from p and returns the one nearest to q, so q picks
// between several solutions. Straight pieces are handled by projection and arcs by a line through
// their centre. When no foot is found 0 is returned and outX and outY are unchanged.
int CCurveEntity::PerpendicularFoot(double px, double py, double qx, double qy, double& outX, double& outY)
{
    double best = kFarCandidate;
    bool taken = false;
    // A perpendicular to a circle passes through its centre, so the line through p and the centre
    // meets the circle at the feet, both the near one and the far one. The margin has to be of the
    // order of the shape's size for the line to reach the far side.
    auto throughCentre = [&](const CKCurve* circle, double cx, double cy, double margin) {
        CCurveEntity line;
        line.SetLongLine(px, py, cx, cy, margin);
        CPointArray hits;
        IntersectCurves(circle, line.curve, hits, false);
        for (int i = 0; i < hits.GetSize(); ++i)
            RecordNearest(hits[i]->x, hits[i]->y, qx, qy, best, outX, outY, taken);
    };
    auto onLine = [&](const CKCurve* line) {
        CKParam t {};
        CKPoint foot {};
        if (CurveProjectPoint(line, CKPoint { px, py }, &t, &foot) && CurvePointAt(line, &t, &foot))
            RecordNearest(foot.x, foot.y, qx, qy, best, outX, outY, taken);
    };
    const double margin = GetExtents().Width() + GetExtents().Height();
    CKCurve* c = GetCurve(0);
    if (!c)
        return 0;
    switch (kind) {
    case 1:
        onLine(c);
        break;
    case 5: {
        CKPoint centre {};
        if (CurveArcCentre(c, &centre))
            throughCentre(c, centre.x, centre.y, margin);
        break;
    }
    // No candidate is offered for this kind, so the result is 0.
    case 10:
        break;
    case 7:
    case 8:
    case 9:
    case 11: {
        CPointArray v;
        GetPolylineVertices(v, c);
        if (IsClosed() && v.GetSize() > 0)
            v.AddCopy(*v[0]);
        // The vertices are taken in overlapping threes, and each three is treated as an arc: five
        // vertices give 0-1-2, 1-2-3 and 2-3-4. This gives a centre to aim at on curves that are
        // stored as chords. A three that yields no arc segment is skipped.
        for (int i = 0; i + 2 < v.GetSize(); ++i) {
            CCurveEntity arc;
            arc.SetArcThroughPoints({ v[i]->x, v[i]->y }, { v[i + 1]->x, v[i + 1]->y }, { v[i + 2]->x, v[i + 2]->y });
            CSegment s;
            if (arc.GetSegment(s, 0, false) && s.arcFlag)
                throughCentre(arc.curve, s.centreX, s.centreY, margin);
        }
        break;
    }
    default: {
        CSegmentArray segs;
        GetSegments(segs, false, c);
        for (int i = 0; i < segs.GetSize(); ++i) {
            const CSegment& s = *segs[i];
            CCurveEntity piece;
            if (s.arcFlag) {
                if (piece.SetArcCenterStartSweep({ s.startX, s.startY }, { s.centreX, s.centreY }, s.sweep))
                    throughCentre(piece.curve, s.centreX, s.centreY, margin);
            } else {
                piece.SetLine(s.startX, s.startY, s.endX, s.endY, 1);
                // SetLine may not have produced a line, and a piece that did not become kind 1 is
                // passed over.
                if (piece.kind == 1)
                    onLine(piece.curve);
            }
        }
        break;
    }
    }
    return taken ? 1 : 0;
}

// Sends a ray from the point past the right side of the extents and counts the crossings; an odd
// count means inside. In a square from 0 to 10, the point (5, 5) has S = 20 and a ray to about
// (30, 21.2), which leaves through the right side once. Because IntersectWith also meets the
// members of a profile, a point within an inner member crosses two boundaries and counts as
// outside.
int CCurveEntity::ContainsPoint(double x, double y)
{
    const CViewExtents e = GetExtents();
    const double S = e.Width() + e.Height();
    CCurveEntity ray;
    ray.SetLine(x, y, e.right + S, y + kEntityRaySlope * S, 1);
    if (ray.kind != 1)
        return 0;
    CPointArray hits;
    IntersectWith(ray, hits, false);
    hits.SortByX(1);
    // A crossing reported twice, as can happen where two edges share a vertex, would turn an odd
    // count into an even one, so close hits are merged before counting.
    hits.RemoveClosePoints(kZeroLength);
    return (hits.GetSize() % 2) == 1 ? 1 : 0;
}

// The same odd-count test as ContainsPoint for a bare curve, without profile members. The ray is
// sized from the box stored in the curve, so that box must be up to date before the call.
int CCurveEntity::CurveContainsPoint(const CKCurve* c, double x, double y)
{
    if (!c)
        return 0;
    const double S = (c->box.xmax - c->box.xmin) + (c->box.ymax - c->box.ymin);
    CCurveEntity ray;
    ray.SetLine(x, y, c->box.xmax + S, y + kCurveRaySlope * S, 1);
    if (ray.kind != 1)
        return 0;
    CPointArray hits;
    IntersectCurves(c, ray.curve, hits, false);
    hits.SortByX(1);
    hits.RemoveClosePoints(kZeroLength);
    return (hits.GetSize() % 2) == 1 ? 1 : 0;
}

// Appends n points to out, spaced evenly with both ends included, and returns n, or 0 when the
// kind cannot be divided. Full circles are spaced by angle instead, since they have no separate
// ends.
int CCurveEntity::DivideIntoPoints(CPointArray& out, int n)
{
    CKCurve* c = GetCurve(0);
    if (!c || n < 1)
        return 0;
    const double L = GetLength();
    double sx = 0, sy = 0, ex = 0, ey = 0;
    GetEndPoint(0, sx, sy, c);
    GetEndPoint(1, ex, ey, c);
    if (L >= 1.0) {
        if (kind == 2 || kind == 3 || kind == 13 || kind == 14 || kind > 16 || kind < 1)
            return 0;
        if (kind == 1) {
            // One point has no spacing: the start alone.
            for (int i = 0; i < n; ++i) {
                // The n points span n - 1 gaps, so n = 5 gives the fractions 0, 0.25, 0.5, 0.75
                // and 1.
                const double f = n == 1 ? 0.0 : static_cast<double>(i) / (n - 1);
                out.Add(sx + f * (ex - sx), sy + f * (ey - sy), 1);
            }
            return n;
        }
        if (kind == 5 || kind == 10) {
            CKPoint centre {};
            double r = 0;
            if (!CurveArcData(c, &centre, &r, nullptr, nullptr, nullptr))
                return 0;
            for (int i = 1; i <= n; ++i) {
                if (kind == 10) {
                    out.Add(centre.x, centre.y, 1);
                } else {
                    // Starting at i = 1 puts the last point on the full turn: n = 4 gives 90, 180,
                    // 270 and 360 degrees, with no point repeated.
                    const double a = i * 2.0 * M_PI / n;
                    out.Add(centre.x + r * std::cos(a), centre.y + r * std::sin(a), 1);
                }
            }
            return n;
        }
        CSegmentArray segs;
        GetSegments(segs, false, c);
        if (segs.GetSize() == 0) {
            for (int i = 0; i < n; ++i)
                out.Add(sx, sy, 1);
            return n;
        }
        out.Add(sx, sy, 1);
        if (n == 1)
            return n;
        // With segments of 5 and 7 and n = 4 the step is 4. The first segment takes the point at
        // 4; the next, at 8, lies beyond it and is found at 8 - 5 = 3 on the second segment. The
        // loop stops one short of n, and the end point fills the last place.
        const double step = L / (n - 1);
        int placed = 1;
        double walked = 0;
        for (int i = 0; i < segs.GetSize() && placed < n - 1; ++i) {
            const double len = segs[i]->Length();
            while (placed < n - 1) {
                // The distance is worked out from the start of the curve each time, not by adding
                // steps, so rounding does not build up from point to point.
                const double d = placed * step - walked;
                double x = 0, y = 0;
                if (d > len || !segs[i]->PointAtDistance(d, x, y))
                    break;
                out.Add(x, y, 1);
                ++placed;
            }
            walked += len;
        }
        // Whatever rounding left short of n ends on the end point.
        while (placed < n) {
            out.Add(ex, ey, 1);
            ++placed;
        }
        return n;
    }
    // Lengths under 1 are not walked, and kinds whose GetLength is 0 come here too. The points are
    // spread along the chord between the ends, or all put at the centre of the extents when an end
    // lies outside them.
    const CViewExtents e = GetExtents();
    if (e.ContainsPoint(sx, sy) && e.ContainsPoint(ex, ey)) {
        for (int i = 0; i < n; ++i) {
            const double f = n == 1 ? 0.0 : static_cast<double>(i) / (n - 1);
            out.Add(sx + f * (ex - sx), sy + f * (ey - sy), 1);
        }
    } else {
        const CPenPoint m = e.Center();
        for (int i = 0; i < n; ++i)
            out.Add(m.x, m.y, 1);
    }
    return n;
}

// Adds point entities to target at n equal divisions and returns the number of divisions marked.
// On an open curve the ends stay bare, giving n - 1 points; on a closed one the seam is marked as
// well, giving n.
int CCurveEntity::PlacePointsAlong(CVGXCurves& target, int n, const CPointStyle& style)
{
    // No points, nothing to space them by.
    if (n < 1)
        return 0;
    auto place = [&](double x, double y, double angle) {
        CCurveEntity* p = target.NewEntity();
        p->SetPoint(x, y, style.showSymbol, style.fixedSize, style.size, style.symbolName, angle);
    };
    CKCurve* c = GetCurve(0);
    if (!c)
        return 0;
    if (kind == 1) {
        double sx = 0, sy = 0, ex = 0, ey = 0;
        if (!GetEndPoint(0, sx, sy) || !GetEndPoint(1, ex, ey))
            return 0;
        if (n < 2)
            return 0;
        const double L = std::hypot(ex - sx, ey - sy);
        const double dir = std::atan2(ey - sy, ex - sx);
        const double angle = style.angle + (style.followDirection ? dir : 0.0);
        // A line of length 20 with n = 4 gets points at 5, 10 and 15.
        for (int i = 1; i <= n - 1; ++i)
            place(sx + std::cos(dir) * i * L / n, sy + std::sin(dir) * i * L / n, angle);
        return n - 1;
    }
    if (kind == 5) {
        CKPoint centre {};
        double r = 0;
        if (CurveArcData(c, &centre, &r, nullptr, nullptr, nullptr)) {
            for (int i = 1; i <= n; ++i) {
                const double u = i * 2.0 * M_PI / n;
                place(centre.x + r * std::cos(u), centre.y + r * std::sin(u),
                    style.followDirection ? u + style.angle : style.angle);
            }
        }
        return n;
    }
    const bool walked = kind == 4 || (kind >= 6 && kind <= 9) || kind == 11 || kind == 12 || kind == 15 || kind == 16;
    if (!walked)
        return 0;
    const double L = CurveLength(c);
    const double step = L / n;
    const bool closed = IsClosed() != 0;
    const int limit = closed ? n : n - 1;
    double lastAngle = style.angle;
    auto angleAt = [&](double x, double y) {
        double fx = 0, fy = 0, a = 0;
        if (style.followDirection) {
            ProjectPoint(x, y, fx, fy, a, c);
            lastAngle = style.angle + a;
        }
        return lastAngle;
    };
    CSegmentArray segs;
    GetSegments(segs, false, c);
    // The walk below does not mark the seam when the lengths come out exact, because its
    // comparisons are strict, so the seam gets its point here.
    if (closed && segs.GetSize() > 0) {
        const CSegment& last = *segs[segs.GetSize() - 1];
        place(last.endX, last.endY, angleAt(last.endX, last.endY));
    }
    // carry is the length walked since the last division. With segments of 5 and 7 and a step of
    // 4, the first segment has a point at 4 and carries 1, so the second has its point at 4 - 1 =
    // 3. A division that falls exactly on a joint carries a full step and is placed at distance 0
    // of the next segment.
    double carry = 0;
    int placed = 0;
    // With a step of 0 the distance would not advance and the inner loop would not end.
    if (step > 0) {
        for (int i = 0; i < segs.GetSize(); ++i) {
            const double v = segs[i]->Length();
            const double first = step - carry;
            if (v > first) {
                double d = first;
                for (;;) {
                    double x = 0, y = 0;
                    if (placed < limit && segs[i]->PointAtDistance(d, x, y))
                        place(x, y, angleAt(x, y));
                    // Divisions are counted even when no point was made, so limit cuts off a
                    // surplus one that rounding may produce at the end of an open curve.
                    ++placed;
                    if (v - d > step)
                        d += step;
                    else
                        break;
                }
                carry = v - d;
            } else {
                carry += v;
            }
        }
    }
    return limit;
}

// Kinds 7, 8 and 9 fall through to the general case and are measured on the polyline GetCurve(0)
// builds, so their length is that of the approximation and depends on the drawing tolerance.
double CCurveEntity::GetLength()
{
    switch (kind) {
    case 2: case 3: case 10: case 24: case 28:
        return 0.0;
    case 5: {
        CKPoint centre {};
        double r = 0;
        CKCurve* c = GetCurve(0);
        return (c && CurveArcData(c, &centre, &r, nullptr, nullptr, nullptr)) ? 2.0 * M_PI * r : 0.0;
    }
    // A kind whose operations provide no length function measures 0.
    case 13: case 14: case 26: case 17: case 18: case 19: case 20: case 21:
        // Measured by their kind data, which the database defines.
        if (const auto& ops = KindOperations(kind); ops.length)
            return ops.length(*this);
        return 0.0;
    case 22: {
        // Index 1 is the second segment of a polyline, and the rest of the curve does not count
        // towards the length.
        CSegment s;
        return (GetCurve(0) && GetSegment(s, 1, true)) ? s.Length() : 0.0;
    }
    default:
        break;
    }
    if (kind < 1 || kind > 28)
        return 0.0;
    CKCurve* c = GetCurve(0);
    return c ? CurveLength(c) : 0.0;
}

}  // namespace velmora

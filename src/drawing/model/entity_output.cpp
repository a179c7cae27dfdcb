// An entity sent as simple draw records after a rotation, a scaling and a translation, for
// compact previews and for placing one drawing inside another. The entity is never changed:
// its curve is copied and the copy transformed.
#include "drawing/model/closed_profile.h"
#include "drawing/model/curve_entity.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/transforms.h"

#include <cmath>

namespace velmora {

using namespace kernel;

namespace {

// Turns one entity into circle, arc, line and fill-seed records in a caller's list.
// OutputToRecords picks the route by kind: most kinds hand a curve to OutputCurve, a circle is
// worked out directly from its centre and radius, and a profile sends its outline, then its
// members, then a fill seed. Both routes apply the same order, rotation about (rx, ry), then
// scaling about the origin, then the shift, and skip a step that would change nothing.
constexpr double kSmall = 1e-7;

// c and n are the cosine and sine of the angle, and both are tested. A half turn has n = 0 but 1 -
// c = 2, while a turn of 0.0001 rad leaves 1 - c near 5e-9, below the limit, and shows only in n.
bool Rotates(double c, double n)
{
    return std::fabs(1.0 - c) > kSmall || std::fabs(n) > kSmall;
}

}  // namespace

void CCurveEntity::OutputCurve(const CKCurve* source, CDrawRecordList& list, double dx, double dy, double s, double c,
                               double n, double rx, double ry, int lineFlag)
{
    if (!source)
        return;
    // The copy is owned here and freed at the end, so a return added further down must free it
    // too.
    CKCurve* copy = CurveCopy(source);
    if (!copy)
        return;
    if (Rotates(c, n))
        CurveRotateCosSin(copy, CKPoint { rx, ry }, c, n);
    if (std::fabs(s - 1.0) > kSmall)
        CurveScale(copy, CKPoint { 0.0, 0.0 }, s);
    // The shift comes after the scaling, so dx and dy are in target units and are not multiplied
    // by s.
    if (std::fabs(dx) > kSmall || std::fabs(dy) > kSmall)
        CurveTranslate(copy, CKPoint { dx, dy });
    const bool boundary = lineFlag != 0;
    if (copy->type == kCurveArc) {
        CKPoint centre {};
        double radius = 0, start = 0, sweep = 0;
        int direction = 1;
        if (CurveArcData(copy, &centre, &radius, &start, &sweep, &direction))
            list.AddCircle(centre.x, centre.y, radius, color);
    } else if (copy->type == kCurvePcurve) {
        const int count = GetSegmentCount(copy);
        for (int i = 0; i < count; ++i) {
            bool isArc = false;
            CKPoint centre {}, end {};
            double radius = 0, start = 0, sweep = 0;
            int direction = 1;
            if (!CurvePcurveSegment(copy, i, &isArc, &centre, &end, &radius, &start, &sweep, &direction))
                continue;
            // The sign of the sweep sent comes from direction alone: a sweep of 1.5 with direction
            // -1 goes out as -1.5.
            if (isArc) {
                list.AddArc(centre.x, centre.y, radius, start, std::fabs(sweep) * direction, color, boundary);
            } else if (i == 0) {
                CKPoint p0 {};
                CurveGetStart(copy, p0);
                list.AddLine(p0.x, p0.y, end.x, end.y, color, boundary);
            } else {
                // Carries only an end point, so the records must stay in segment order.
                list.AddLineTo(end.x, end.y);
            }
        }
    } else if (copy->type == kCurveLine) {
        CKPoint a {}, b {};
        CurveGetStart(copy, a);
        CurveGetEnd(copy, b);
        list.AddLine(a.x, a.y, b.x, b.y, color, boundary);
    }
    CurveFree(copy);
}

void CCurveEntity::OutputToRecords(CDrawRecordList& list, double dx, double dy, double s, double c, double n,
                                   double rx, double ry)
{
    // Kind 11 may pass without a stored curve because it asks GetCurve(0) for one below;
    // OutputCurve ignores a null result.
    if (!curve && kind != 11)
        return;
    switch (kind) {
    case 1:
    case 4:
    case 6:
        OutputCurve(curve, list, dx, dy, s, c, n, rx, ry, 0);
        break;
    case 5: {
        CKPoint centre {};
        double radius = 0, start = 0, sweep = 0;
        int direction = 1;
        if (!CurveArcData(curve, &centre, &radius, &start, &sweep, &direction))
            break;
        double x = centre.x, y = centre.y;
        // With c = 0, n = 1 and pivot (1, 0), centre (3, 0) turns to (1, 2); s = 2 then gives (2,
        // 4), and dx = 10 gives (12, 4).
        if (Rotates(c, n)) {
            const double ux = x - rx, uy = y - ry;
            x = rx + ux * c - uy * n;
            y = ry + ux * n + uy * c;
        }
        if (std::fabs(s - 1.0) > kSmall) {
            x *= s;
            y *= s;
            radius *= s;
        }
        list.AddCircle(x + dx, y + dy, radius, color);
        break;
    }
    case 7:
    case 8:
    case 9:
    case 11:
        OutputCurve(GetCurve(0), list, dx, dy, s, c, n, rx, ry, 0);
        break;
    case 12: {
        OutputCurve(curve, list, dx, dy, s, c, n, rx, ry, 0);
        // Members go through this entity's own OutputCurve, so they take the profile's color, not
        // their own.
        for (int i = 0; i < GetProfileMemberCount(); ++i)
            if (CCurveEntity* m = GetProfileMember(i))
                OutputCurve(m->curve, list, dx, dy, s, c, n, rx, ry, 0);
        const CPenPoint label = GetLabelPoint();
        // The label point is a vector from the origin: rotated without a centre.
        const double lx = label.x * c - label.y * n;
        const double ly = label.x * n + label.y * c;
        const CViewExtents box = GetExtents();
        list.AddFillSeed(lx * s + dx, ly * s + dy, GetFillColor(), std::fabs(box.Width()) * s,
                         std::fabs(box.Height()) * s);
        break;
    }
    default:
        break;
    }
}

}  // namespace velmora

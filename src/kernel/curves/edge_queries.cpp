/*
 * Answers questions about a parameter range of one line or arc: ray crossings, rightmost and
 * farthest points, signed area, tangent directions, size and walks by distance. Lines are solved
 * here in closed form. An arc's parameter runs from 0 to 2, the record's own half up to 1 and the
 * complementary half above, so most arc queries cut the range with Pieces, ask the bulge function
 * for each piece and combine the answers. Parameters found on a piece need its shift added before
 * they leave.
 */
#include "kernel/curves/edge_queries.h"

#include "kernel/curves/bulge_queries.h"
#include "kernel/curves/forwarders.h"
#include "kernel/curves/geometry_records.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/type_transforms.h"
#include "kernel/curves/vector_math.h"
#include "kernel/splines/bulge_segments.h"

#include <cmath>

namespace velmora::kernel {

namespace {

// Returns the stored end point itself near 0 and 1, so that range ends there carry no
// interpolation rounding.
CKPoint LineAt(const CKLine* l, double t) {
    const double res = Resolution();
    if (std::fabs(t) <= res) return l->start;
    if (std::fabs(t - 1.0) <= res) return l->end;
    CKPoint p;
    PointLerp(l->start, l->end, t, &p);
    return p;
}

// The pieces of an arc range: the record below 1, its complement above (shifted by 1).
struct Piece {
    CKBulgeSegment seg;
    // The range a to b is in the parameters of seg, not of the arc.
    double a;
    double b;
    // Added to a parameter of seg to give the arc's parameter.
    double shift;
};

// Expects a <= b and room for two pieces. The range 0.5 to 1.5 gives the record from 0.5 to 1 with
// shift 0 and the complement from 0 to 0.5 with shift 1. A start within the resolution of 1 goes
// to the complement alone, which avoids a piece of no length.
int Pieces(const CKArc* arc, double a, double b, Piece* out) {
    const double r = Resolution();
    CKBulgeSegment comp;
    if (b <= 1.0 + r || !BulgeComplement(&arc->segment, &comp)) {
        out[0] = Piece{arc->segment, a, b < 1.0 ? b : 1.0, 0.0};
        return 1;
    }
    if (a < 1.0 - r) {
        out[0] = Piece{arc->segment, a, 1.0, 0.0};
        out[1] = Piece{comp, 0.0, b - 1.0, 1.0};
        return 2;
    }
    out[0] = Piece{comp, a - 1.0, b - 1.0, 1.0};
    return 1;
}

CKPoint ArcPoint(const CKArc* arc) {
    CKPoint c;
    ArcRecordCentre(arc, &c);
    return c;
}

}  // namespace

// Counts crossings with the ray from q towards +x: 1 or 0, -1 when q lies on the line and onCurve
// is set, -2 when the ray meets an end of the range or runs along the line, where a count would be
// ambiguous. For q = (0, 0) and a line from (2, -1) to (2, 3), s is 0.25 and x is 2, so the result
// is 1.
int LineRayCrossings(const CKLine* line, double a, double b, CKPoint q, bool onCurve) {
    const double r = Resolution(), m = ModelTol();
    const CKPoint pa = LineAt(line, a), pb = LineAt(line, b);
    auto at = [&](CKPoint p) { return std::fabs(p.x - q.x) <= m && std::fabs(p.y - q.y) <= m; };
    if (at(pa) || at(pb)) return onCurve ? -1 : 0;
    if ((pa.y > q.y + m && pb.y > q.y + m) || (pa.y < q.y - m && pb.y < q.y - m) ||
        (pa.x < q.x - m && pb.x < q.x - m)) {
        return 0;
    }
    if (std::fabs(pb.y - pa.y) > m) {
        const double s = (q.y - line->start.y) / (line->end.y - line->start.y);
        // Tested before the range check, so that an end missed by a rounding error still reports
        // -2 rather than 0.
        if (std::fabs(s - a) <= r || std::fabs(s - b) <= r) return -2;
        if (s < a || s > b) return 0;
        const double x = line->start.x + (line->end.x - line->start.x) * s;
        if (x <= q.x - m) return 0;
        if (std::fabs(x - q.x) <= m) return onCurve ? -1 : 0;
        return 1;
    }
    // The line is level with q within the tolerance: wholly to the right it lies along the ray,
    // and with ends on both sides it passes through q.
    if (!(pa.x > q.x - m) && !(pb.x > q.x - m)) return 0;
    if (pa.x > q.x - m && pb.x > q.x - m) return -2;
    return onCurve ? -1 : 0;
}

int LineRayCrossingsTurned(const CKLine* line, double a, double b, CKPoint q, double c, double s, bool onCurve) {
    CKLine turned;
    // Turning the line about q by the opposite angle stands in for turning the ray; q is the pivot
    // and stays put.
    LineRotate(line, q, c, -s, &turned);
    return LineRayCrossings(&turned, a, b, q, onCurve);
}

int ArcRayCrossings(const CKArc* arc, double a, double b, CKPoint q, bool onCurve) {
    const double m = ModelTol();
    if (arc->zeroRadius) {
        const CKPoint p = ArcPoint(arc);
        if (std::fabs(p.y - q.y) <= m) return p.x < q.x - m ? 0 : -1;
        return 0;
    }
    Piece pieces[2];
    const int n = Pieces(arc, a, b, pieces);
    int total = 0;
    for (int i = 0; i < n; ++i) {
        const int k = BulgeRayCrossings(&pieces[i].seg, pieces[i].a, pieces[i].b, q, onCurve);
        // A negative value is a code, not a count, so it is passed on at once instead of being
        // added.
        if (k < 0) return k;
        total += k;
    }
    return total;
}

int ArcRayCrossingsTurned(const CKArc* arc, double a, double b, CKPoint q, double c, double s, bool onCurve) {
    CKArc turned;
    ArcRotate(arc, q, c, -s, &turned);
    return ArcRayCrossings(&turned, a, b, q, onCurve);
}

bool LineRightmostPoint(const CKLine* line, double a, double b, double* bestX, double* param) {
    const CKPoint pa = LineAt(line, a), pb = LineAt(line, b);
    const bool useB = pb.x > pa.x;
    const double x = useB ? pb.x : pa.x;
    // bestX is both the value to beat and the result, so one variable can be carried over several
    // curves; on a tie the earlier one stays.
    if (!(x > *bestX)) return false;
    *bestX = x;
    if (param) *param = useB ? b : a;
    return true;
}

bool ArcRightmostPoint(const CKArc* arc, double a, double b, double* bestX, double* param) {
    if (arc->zeroRadius) {
        const CKPoint p = ArcPoint(arc);
        if (!(p.x > *bestX)) return false;
        *bestX = p.x;
        if (param) *param = a;
        return true;
    }
    Piece pieces[2];
    const int n = Pieces(arc, a, b, pieces);
    bool found = false;
    for (int i = 0; i < n; ++i) {
        double t;
        // Both pieces share bestX, so param follows the piece that last improved it.
        if (BulgeRightmostPoint(&pieces[i].seg, pieces[i].a, pieces[i].b, bestX, &t)) {
            found = true;
            if (param) *param = t + pieces[i].shift;
        }
    }
    return found;
}

double LineSignedArea(const CKLine* line, double a, double b, const CKPoint* q) {
    const CKPoint o = q ? *q : CKPoint{0, 0};
    // Signed area of the triangle from o to the points at a and b, positive when they run
    // counter-clockwise about o. The line from (1, 0) to (0, 1) gives 0.5 about the origin, and
    // 0.25 for the range 0 to 0.5.
    return (b - a) / 2 * VecCross(VecSub(line->start, o), VecSub(line->end, o));
}

double ArcSignedArea(const CKArc* arc, double a, double b, const CKPoint* q) {
    if (arc->zeroRadius) return 0.0;
    Piece pieces[2];
    const int n = Pieces(arc, a, b, pieces);
    double area = 0.0;
    for (int i = 0; i < n; ++i) area += BulgeSignedArea(&pieces[i].seg, pieces[i].a, pieces[i].b, q);
    return area;
}

int ArcTangentParams(const CKArc* arc, double a, double b, double angle, double* params) {
    if (arc->zeroRadius) return 0;
    Piece pieces[2];
    const int n = Pieces(arc, a, b, pieces);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        double t[2];
        const int k = BulgeTangentParams(&pieces[i].seg, pieces[i].a, pieces[i].b, angle, t);
        // Up to two parameters from each of two pieces, so params needs room for four.
        for (int j = 0; j < k && count < 4; ++j) params[count++] = t[j] + pieces[i].shift;
    }
    return count;
}

double ArcSizeMeasure(const CKArc* arc, double a, double b) {
    CKPoint pa, pb, pm, mid;
    ArcRecordPointTangent(arc, a, &pa, nullptr);
    ArcRecordPointTangent(arc, b, &pb, nullptr);
    ArcRecordPointTangent(arc, (a + b) / 2, &pm, nullptr);
    PointMid(pa, pb, &mid);
    const double chord = PointDistance(pa, pb), rise = PointDistance(pm, mid);
    // The chord alone would vanish for a full circle; there the rise, from the start to the
    // opposite point, is the diameter.
    return chord > rise ? chord : rise;
}

double LineSizeMeasure(const CKLine* line, double a, double b) { return LineRecordLength(line, a, b); }

bool ArcNearlyStraight(const CKArc* arc, double a, double b, double maxChord) {
    return BulgeNearlyStraight(&arc->segment, a, b, maxChord);
}

bool LineIsShort(const CKLine* line, double a, double b, double length) {
    return LineRecordLength(line, a, b) <= length;
}

int ArcToBezierControl(const CKArc* arc, int order, CKPoint* out) {
    return BulgeToBezierControl(&arc->segment, order, out);
}

int ArcChordCount(const CKArc* arc, double a, double b, double tolerance) {
    if (arc->zeroRadius) return 0;
    Piece pieces[2];
    const int n = Pieces(arc, a, b, pieces);
    int count = 0;
    for (int i = 0; i < n; ++i) count += BulgeChordCount(&pieces[i].seg, pieces[i].a, pieces[i].b, tolerance);
    return count;
}

bool ArcParamAtDistance(const CKArc* arc, double t, double s, int sense, double* out) {
    const double r = Resolution();
    const double radius = ArcRecordRadius(arc);
    CKPoint z, p, tangent;
    if (radius <= 0.0 || !ArcRecordCentre(arc, &z) || !ArcRecordPointTangent(arc, t, &p, &tangent)) return false;
    CKPoint u;
    if (!VecNormalise(tangent, &u)) return false;
    const double theta = s / radius;
    const double sn = sense == -1 ? -std::sin(theta) : std::sin(theta);
    CKPoint target;
    // Rotates the radius vector at t by theta, with u as the perpendicular direction; the
    // projection then turns the target point into a parameter.
    PointAddTwoScaled(z, VecSub(p, z), std::cos(theta), u, sn * radius, &target);
    double v;
    if (!ArcRecordProjectRange(arc, 0.0, 2.0, target, &v, nullptr)) return false;
    bool ok = true;
    // Going forwards, a parameter below t means the step passed the seam. The result is then held
    // at 2 and counts as success only if the target is the seam itself: from t = 1.5, a projected
    // 0.2 gives 2 and false, a projected 0 gives 2 and true.
    if (sense != -1 && v < t - r) {
        ok = std::fabs(v) <= r;
        v = 2.0;
    } else if (sense == -1 && v > t + r) {
        ok = std::fabs(v - 2.0) <= r;
        v = 0.0;
    }
    *out = v;
    return ok;
}

double LineParamAtDistance(const CKLine* line, double t, double s, int sense) {
    const double l = PointDistance(line->start, line->end);
    // A line within the model tolerance of no length leaves t unchanged. The result is not limited
    // to the range 0 to 1.
    const double step = l <= ModelTol() ? 0.0 : s / l;
    return sense == -1 ? t - step : t + step;
}

bool LineFarthestPoint(const CKLine* line, CKPoint point, double a, double b, CKPoint* out) {
    // The distance to a fixed point is convex along a line, so its maximum lies at an end; a tie
    // goes to a.
    const CKPoint pa = LineAt(line, a), pb = LineAt(line, b);
    *out = PointDistance(pb, point) > PointDistance(pa, point) ? pb : pa;
    return true;
}

bool ArcFarthestPoint(const CKArc* arc, CKPoint point, double a, double b, CKPoint* out) {
    const double r = Resolution();
    if (std::fabs(a) <= r && std::fabs(b - 1.0) <= r) return BulgeFarthestPoint(&arc->segment, point, out);
    Piece pieces[2];
    const int n = Pieces(arc, a, b, pieces);
    bool have = false;
    for (int i = 0; i < n; ++i) {
        CKBulgeSegment sub;
        // BulgeFarthestPoint takes a whole segment and no range, so each piece is first cut down
        // to a segment of its own.
        BulgeSplit(&pieces[i].seg, pieces[i].a, pieces[i].b, &sub);
        CKPoint p;
        if (BulgeFarthestPoint(&sub, point, &p) && (!have || PointDistance(p, point) > PointDistance(*out, point))) {
            *out = p;
            have = true;
        }
    }
    return have;
}

// On success distance becomes 0; otherwise it is reduced by the length of the range, ready for the
// next curve. Walking 12 along a line of length 10 from 0 to 1 gives u = 1.2, returns false and
// leaves 2.
bool LineWalkDistance(const CKLine* line, int sense, double from, double to, double* distance,
                      CKPoint* point, CKParam* param) {
    const double l = PointDistance(line->start, line->end);
    const double step = l > 0.0 ? *distance / l : 0.0;
    const double u = sense == -1 ? from - step : from + step;
    const bool inside = sense == -1 ? u >= to - Resolution() : u <= to + Resolution();
    if (inside) {
        *distance = 0.0;
        if (point) *point = LineAt(line, u);
        if (param) *param = CKParam{u, 1};
        return true;
    }
    *distance -= std::fabs(to - from) * l;
    return false;
}

bool ArcWalkDistance(const CKArc* arc, int sense, double from, double to, double* distance,
                     CKPoint* point, CKParam* param) {
    const double r = Resolution();
    double v;
    // A failure here, such as a step past the seam, is treated like a target beyond the range, and
    // the range's length is taken off below.
    if (ArcParamAtDistance(arc, from, *distance, sense, &v)) {
        const bool inside = sense == -1 ? v >= to - r : v <= to + r;
        if (inside) {
            *distance = 0.0;
            if (point) ArcRecordPointTangent(arc, v, point, nullptr);
            if (param) *param = CKParam{v, v > 1.0 ? 1 : 0};
            return true;
        }
    }
    *distance -= ArcRecordLength(arc, from < to ? from : to, from < to ? to : from);
    return false;
}

bool LineIsHorizontal(const CKLine* line) { return std::fabs(line->start.y - line->end.y) <= ModelTol(); }

// Gives the whole range or nothing, since a line has one direction: it qualifies when it heads to
// the left of the direction angle. For angle 0 that means a rising line. The result counts the
// values written, not the ranges.
int LineDirectionRange(const CKLine* line, double a, double b, double angle, double* range) {
    if (std::cos(angle) * (line->end.y - line->start.y) - std::sin(angle) * (line->end.x - line->start.x) > 0) {
        range[0] = a;
        range[1] = b;
        return 2;
    }
    return 0;
}

}  // namespace velmora::kernel

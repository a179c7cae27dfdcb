// Polyline simplification, arc fitting, and the area and orientation of pcurves.
#include "drawing/model/curve_entity.h"

#include "drawing/model/closed_profile.h"

#include "drawing/model/drawing_settings.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/transforms.h"
#include "kernel/splines/bulge_segments.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace velmora {

using namespace kernel;

namespace {
constexpr double kZeroLength = 1e-7;
constexpr double kMaxFitRadius = 10000.0;
constexpr double kLargeCoordinate = 10000.0;

double Dist(CKPoint a, CKPoint b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

bool Coincide(CKPoint a, CKPoint b)
{
    return std::fabs(a.x - b.x) < kZeroLength && std::fabs(a.y - b.y) < kZeroLength;
}

// The foot of p on the chord a-b lies within the chord and at most tol from it.
bool NearChord(CKPoint a, CKPoint b, CKPoint p, double tol, bool strict)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 <= 0.0)
        return false;
    const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
    if (t < 0.0 || t > 1.0)
        return false;
    const double d = std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
    return strict ? d < tol : d <= tol;
}

double Cross(CKPoint p, CKPoint q)
{
    return p.x * q.y - p.y * q.x;
}

// |hypot(dx, dy) - r| > tol, decided as hypot decides it: the square root differs from hypot by
// a few units in the last place, so only a deviation within a far wider margin of the tolerance
// is computed again with hypot. d is the distance.
[[gnu::always_inline]] inline bool Strays(double dx, double dy, double r, double tol, double& d)
{
    d = std::sqrt(dx * dx + dy * dy);
    if (d > 1e-100 && d < 1e100) {
        const double e = std::fabs(d - r);
        const double margin = 1e-12 * (d + std::fabs(r));
        if (e > tol + margin)
            return true;
        if (e < tol - margin)
            return false;
    }
    d = std::hypot(dx, dy);
    return std::fabs(d - r) > tol;
}

// Dist(a, b) >= limit, decided as with hypot (see Strays).
bool DistAtLeast(CKPoint a, CKPoint b, double limit)
{
    const double dx = a.x - b.x, dy = a.y - b.y, d = std::sqrt(dx * dx + dy * dy);
    if (d > 1e-100 && d < 1e100) {
        const double margin = 1e-12 * d;
        if (d > limit + margin)
            return true;
        if (d < limit - margin)
            return false;
    }
    return std::hypot(dx, dy) >= limit;
}

// Dist(a, b) - Dist(c, d) >= limit, decided as with hypot (see Strays).
bool LongerBy(CKPoint a, CKPoint b, CKPoint c, CKPoint d, double limit)
{
    const double ax = a.x - b.x, ay = a.y - b.y, cx = c.x - d.x, cy = c.y - d.y;
    const double p = std::sqrt(ax * ax + ay * ay), q = std::sqrt(cx * cx + cy * cy);
    if (p > 1e-100 && p < 1e100 && q > 1e-100 && q < 1e100) {
        const double margin = 1e-12 * (p + q);
        if (p - q > limit + margin)
            return true;
        if (p - q < limit - margin)
            return false;
    }
    return std::hypot(ax, ay) - std::hypot(cx, cy) >= limit;
}

// Whether the points P[from .. to] and the chords between them keep within the tolerance of the
// circle (centre, R) (points, chord middles and the chord points nearest the centre) and turn
// one way round it: the way `sense` when it is not 0.
bool RunHolds(const std::vector<CKPoint>& P, int from, int to, CKPoint centre, double R, double tol, int sense)
{
    // One pass over the run: every check is a condition of the answer alone, so their order
    // changes nothing but how soon a failing run is left.
    double d = 0;
    for (int k = from; k < to; ++k) {
        if (Strays(P[k].x - centre.x, P[k].y - centre.y, R, tol, d))
            return false;
        const CKPoint mid { (P[k].x + P[k + 1].x) / 2, (P[k].y + P[k + 1].y) / 2 };
        if (Strays(mid.x - centre.x, mid.y - centre.y, R, tol, d))
            return false;
        // The chord comes closest to the centre at the foot of the perpendicular from it;
        // with its ends within the tolerance, that point bounds the whole chord (its middle
        // alone lets a chord with one end on the circle and the other inside stray up to
        // an eighth beyond the tolerance).
        const double dx = P[k + 1].x - P[k].x, dy = P[k + 1].y - P[k].y, len2 = dx * dx + dy * dy;
        if (len2 > 0) {
            const double t = ((centre.x - P[k].x) * dx + (centre.y - P[k].y) * dy) / len2;
            if (t > 0 && t < 1 && Strays(P[k].x + t * dx - centre.x, P[k].y + t * dy - centre.y, R, tol, d))
                return false;
        }
        // The run must turn one way round the centre: a run that doubles back (both sides of
        // a sharp trailing edge lying near one large circle) would otherwise become an arc
        // that leaves the outline.
        const double cr = (P[k].x - centre.x) * (P[k + 1].y - centre.y) - (P[k].y - centre.y) * (P[k + 1].x - centre.x);
        const int s = cr > 0 ? 1 : (cr < 0 ? -1 : 0);
        if (s != 0 && sense != 0 && s != sense)
            return false;
        if (s != 0)
            sense = s;
    }
    return from > to || !Strays(P[to].x - centre.x, P[to].y - centre.y, R, tol, d);
}

// Where a run from P[start] to P[last] lies around the centre it was checked for: the run
// turns strictly one way (sense) by less than a right angle, every chord's line at least
// `lean` from the centre on the run's side, and each band of a few chords lies between the
// distances near and far from the centre, within the angle from direction `from` to `to`.
// Another centre within a small distance w of it moves every distance by at most w along the
// directions of the run; where that keeps a band within the tolerance of the other circle with
// a wide margin (wide against the rounding of both the bound and the fit's own distances), the
// fit's checks of that band's points and chords can only pass, and only the other bands need
// them.
struct ArcRun {
    static constexpr int kBandChords = 6;

    struct Band {
        int first = 0; // points first .. last
        int last = 0;
        double near = 0;
        double far = 0;
        CKPoint from {};
        CKPoint to {};
    };

    bool valid = false;
    int start = 0;
    int last = 0;
    int sense = 0;
    CKPoint centre {};
    double near = 0;
    double far = 0;
    double lean = 0;
    double shortest = 0;
    double length = 0;
    std::vector<Band> bands;

    void Start(const std::vector<CKPoint>& P, int U, int j, CKPoint c)
    {
        valid = true;
        start = U;
        last = U;
        sense = 0;
        centre = c;
        bands.clear();
        const double d = std::hypot(P[U].x - c.x, P[U].y - c.y);
        if (!(d > 0)) {
            valid = false;
            return;
        }
        const CKPoint u { (P[U].x - c.x) / d, (P[U].y - c.y) / d };
        bands.push_back(Band { U, U, d, d, u, u });
        near = far = d;
        lean = std::numeric_limits<double>::infinity();
        shortest = std::numeric_limits<double>::infinity();
        length = 0;
        Extend(P, j);
    }

    void Extend(const std::vector<CKPoint>& P, int j)
    {
        for (int k = last + 1; k <= j && valid; ++k) {
            const CKPoint a { P[k - 1].x - centre.x, P[k - 1].y - centre.y };
            const CKPoint b { P[k].x - centre.x, P[k].y - centre.y };
            const double d = std::sqrt(b.x * b.x + b.y * b.y);
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double len = std::sqrt(dx * dx + dy * dy);
            const double cr = Cross(a, b);
            if (sense == 0)
                sense = cr > 0 ? 1 : -1;
            if (!(d > 0) || !(len > 0) || !(sense * cr > 0)) {
                valid = false;
                break;
            }
            const CKPoint u { b.x / d, b.y / d };
            Band& band = bands.back();
            band.near = std::min(band.near, d);
            band.far = std::max(band.far, d);
            const double t = -(a.x * dx + a.y * dy) / (len * len);
            if (t > 0 && t < 1)
                band.near = std::min(band.near, std::sqrt((a.x + t * dx) * (a.x + t * dx) + (a.y + t * dy) * (a.y + t * dy)));
            band.to = u;
            band.last = k;
            near = std::min(near, band.near);
            far = std::max(far, band.far);
            lean = std::min(lean, sense * cr / len);
            shortest = std::min(shortest, len);
            length += len;
            if (band.last - band.first == kBandChords)
                bands.push_back(Band { k, k, d, d, u, u });
            // Each chord turns by at most pi / 2 * len / near: below near / 2 in all, the
            // run spans less than a right angle.
            if (!(length < near / 2))
                valid = false;
        }
        last = j;
    }

    // Whether the run's chords all keep their side of the other centre c, so that its bands
    // may be cleared; the bands it cannot clear go into `unclear`.
    bool Clears(CKPoint first, CKPoint c, double R, double tol, std::vector<const Band*>& unclear) const
    {
        unclear.clear();
        const CKPoint w { c.x - centre.x, c.y - centre.y };
        const double W = std::sqrt(w.x * w.x + w.y * w.y);
        if (!(W <= near / 4))
            return false;
        const double D = far + W;
        const double margin = 1e-12 * (1.0 + std::fabs(first.x) + std::fabs(first.y) + std::fabs(c.x) + std::fabs(c.y) + D + R);
        // Every chord keeps its side of the other centre, with room for the rounding of the
        // fit's cross products.
        if (!(W + margin + 1e-12 * D * D / shortest < lean))
            return false;
        const CKPoint u = W > 0 ? CKPoint { w.x / W, w.y / W } : CKPoint { 0, 0 };
        auto holds = [&](double n, double f, CKPoint from, CKPoint to) {
            double cmax = 0, cmin = 0;
            if (W > 0) {
                const CKPoint a = sense > 0 ? from : to, b = sense > 0 ? to : from;
                const double da = a.x * u.x + a.y * u.y, db = b.x * u.x + b.y * u.y;
                const bool holdsU = Cross(a, u) >= 0 && Cross(u, b) >= 0;
                const bool holdsOpposite = Cross(a, u) <= 0 && Cross(u, b) <= 0;
                cmax = holdsU ? 1.0 : std::max(da, db);
                cmin = holdsOpposite ? -1.0 : std::min(da, db);
            }
            const double farthest = std::sqrt(std::max(f * f + W * W - 2 * f * W * cmin, n * n + W * W - 2 * n * W * cmin));
            const double nearest = std::sqrt(std::max(0.0, n * n + W * W - 2 * n * W * cmax));
            return farthest <= R + tol - margin && nearest >= R - tol + margin;
        };
        // The whole run is a band of its own (its distances and directions span every band's,
        // and it turns by less than a right angle): where it keeps within the other circle's
        // tolerance, so does every band, and no band needs looking at.
        if (holds(near, far, bands.front().from, bands.back().to))
            return true;
        for (const Band& band : bands)
            if (!holds(band.near, band.far, band.from, band.to))
                unclear.push_back(&band);
        return true;
    }
};

}  // namespace

int CCurveEntity::IsStraightPolyline(const CKCurve* c)
{
    if (!c)
        c = GetCurve(0);
    if (!c || c->type != kCurvePcurve)
        return 0;
    const int n = GetSegmentCount(c);
    for (int i = 0; i < n; ++i) {
        // A segment is an arc where its bulge is not flat (the test of its arc data).
        CKPoint p0 {}, p1 {};
        double bulge = 0;
        if (CurvePcurveVertex(c, i, &p0, &p1, &bulge)) {
            const CKBulgeSegment s { p0, bulge, p1 };
            if (!BulgeIsFlat(&s))
                return 0;
        }
    }
    return 1;
}

int CCurveEntity::SimplifyPolyline(double tolerance)
{
    CKCurve* c = curve;
    if (!c || c->type != kCurvePcurve || GetSegmentCount(c) <= 3)
        return 0;
    CSegmentArray segs;
    GetSegments(segs, true, c);
    const int startCount = segs.GetSize();
    for (int l = 0; l < segs.GetSize() - 1; ++l) {
        if (segs[l]->arcFlag)
            continue;
        int n = l;
        const CKPoint a { segs[l]->startX, segs[l]->startY };
        for (int i = l + 1; i < segs.GetSize(); ++i) {
            if (segs[i]->Length() < kZeroLength)
                continue;
            const CKPoint b { segs[i]->endX, segs[i]->endY };
            bool all = true;
            for (int j = l; j < i && all; ++j)
                all = NearChord(a, b, CKPoint { segs[j]->endX, segs[j]->endY }, tolerance, false);
            if (!all)
                break;
            n = i;
        }
        if (n > l) {
            for (int k = l; k < n; ++k)
                segs.RemoveAt(l);
            segs[l]->startX = a.x;
            segs[l]->startY = a.y;
        }
    }
    int count = segs.GetSize();
    if (count >= 2) {
        CSegment& first = *segs[0];
        CSegment& last = *segs[count - 1];
        if (!first.arcFlag && !last.arcFlag && Coincide({ first.startX, first.startY }, { last.endX, last.endY })
            && NearChord({ last.startX, last.startY }, { first.endX, first.endY }, { first.startX, first.startY },
                tolerance, true)) {
            first.startX = last.startX;
            first.startY = last.startY;
            segs.RemoveAt(count - 1);
            count = segs.GetSize();
        }
    }
    if (count >= startCount)
        return 0;
    CCurveEntity work;
    work.BeginPolylineReserve(segs[0]->startX, segs[0]->startY, count);
    for (int i = 0; i < count; ++i)
        work.AppendSegment(*segs[i]);
    CurveFree(curve);
    curve = work.TakeCurve();
    return 1;
}

int CCurveEntity::SimplifyProfile(double tolerance)
{
    CProfileData* p = Profile();
    if (!p)
        return 0;
    int changed = SimplifyPolyline(tolerance);
    for (int i = 0; i < p->GetMemberCount(); ++i)
        changed |= p->GetMember(i)->SimplifyPolyline(tolerance);
    if (changed) {
        SetChanged(true);
        Invalidate();
    }
    return changed;
}

void CCurveEntity::FitArcs(double tolerance, CKCurve* c, bool force)
{
    if (!c) {
        if (CProfileData* p = Profile()) {
            if (curve)
                FitArcs(tolerance, curve, force);
            for (int i = 0; i < p->GetMemberCount(); ++i)
                p->GetMember(i)->FitArcs(tolerance, nullptr, force);
            return;
        }
        c = GetCurve(0);
    }
    if (!c)
        return;
    CKCurve* fitted = FitArcsCurve(tolerance, c, force);
    if (!fitted)
        return;
    if (c == curve) {
        FreeGeometry();
        SetCurve(fitted, false, -1);
    } else {
        CurveFree(fitted);
    }
}

CKCurve* CCurveEntity::FitArcsCurve(double tolerance, const CKCurve* c, bool force)
{
    if (c->type != kCurvePcurve || (!IsStraightPolyline(c) && !force) || GetSegmentCount(c) < 5)
        return nullptr;
    std::vector<CKPoint> P;
    CKPoint s0 {};
    CurveGetStart(c, s0);
    P.push_back(s0);
    auto add = [&](CKPoint p) {
        if (DistAtLeast(p, P.back(), kZeroLength))
            P.push_back(p);
    };
    const int segments = GetSegmentCount(c);
    for (int i = 0; i < segments; ++i) {
        // A line's end is its second vertex; only an arc needs the segment's arc data.
        CKPoint p0 {}, p1 {};
        double bulge = 0;
        if (!CurvePcurveVertex(c, i, &p0, &p1, &bulge))
            continue;
        const CKBulgeSegment vertexSegment { p0, bulge, p1 };
        CSegment s;
        if (!BulgeIsFlat(&vertexSegment) && GetSegment(s, i, false, c) && s.arcFlag) {
            CCurveEntity arc;
            arc.SetArcEntity(s.centreX, s.centreY, s.radius, s.startAngle, s.sweep, s.direction);
            CKCurve* poly = CurveToPolyline(arc.curve, tolerance / 2);
            CPointArray v;
            if (poly) {
                arc.GetPolylineVertices(v, poly);
                CurveFree(poly);
            }
            for (int k = 0; k < v.GetSize(); ++k)
                add(CKPoint { v[k]->x, v[k]->y });
        } else {
            add(p1);
        }
    }
    const int m = static_cast<int>(P.size());
    // A run from U grows one point at a time, each length with the circle through its ends and
    // middle. The circle moves little from one length to the next, so the run checked in full
    // for one circle is kept as a bound (ArcRun) that clears its points and chords for the next
    // circles at once; only the points added since are checked one by one, and a circle the
    // bound cannot clear is checked in full again. The answers are those of a full check.
    ArcRun run;
    std::vector<const ArcRun::Band*> unclear;
    auto tryArc = [&](int U, int j, CKPoint& centre) {
        if (!CircleThroughPoints(P[U], P[(U + j) / 2], P[j], centre))
            return false;
        const double R = Dist(P[U], centre);
        if (R > kMaxFitRadius)
            return false;
        if (!LongerBy(P[j], P[j - 2], P[j - 1], P[j - 2], kZeroLength)
            || !LongerBy(P[j], P[j - 2], P[j - 1], P[j], kZeroLength))
            return false;
        if (run.valid && run.start == U && run.last < j && run.Clears(P[U], centre, R, tolerance, unclear)) {
            int checked = 0;
            for (const ArcRun::Band* band : unclear) {
                if (!RunHolds(P, band->first, band->last, centre, R, tolerance, run.sense))
                    return false;
                checked += band->last - band->first;
            }
            if (!RunHolds(P, run.last, j, centre, R, tolerance, run.sense))
                return false;
            // A circle that has moved off the bound's is the better bound for the next ones:
            // already where an eighth of the run had to be checked again, since every later
            // circle would check those bands again too.
            if (8 * checked > j - U)
                run.Start(P, U, j, centre);
            else
                run.Extend(P, j);
            return true;
        }
        run.valid = false;
        if (!RunHolds(P, U, j, centre, R, tolerance, 0))
            return false;
        run.Start(P, U, j, centre);
        return true;
    };
    CCurveEntity work;
    work.BeginPolyline(P[0].x, P[0].y);
    int U = 0;
    while (U < m - 1) {
        if (U < m - 2) {
            int X = -1;
            CKPoint centre {};
            for (int j = U + 2; j < m && tryArc(U, j, centre); ++j)
                X = j;
            if (X > 0) {
                if (!Coincide(P[U], P[X])) {
                    const int count = work.GetSegmentCount();
                    work.ArcThroughPoints(P[U], P[(U + X) / 2], P[X]);
                    // An arc the kernel refuses (nearly straight) leaves the run as its lines
                    // rather than a gap in the outline.
                    if (work.GetSegmentCount() == count)
                        for (int k = U + 1; k <= X; ++k)
                            work.LineTo(P[k].x, P[k].y);
                } else {
                    // A whole circle: two half arcs. Where the program appended nothing (the
                    // middle point straight above or below the start), or where the kernel
                    // refuses a half, the run stays as its lines: the outline keeps no gap.
                    const int h = (U + X) / 2;
                    const bool skipped = std::fabs(P[h].x - P[U].x) < kZeroLength && std::fabs(P[h].y - P[U].y) >= kZeroLength;
                    bool arcs = false;
                    if (!skipped) {
                        CKCurve* before = CurveCopy(work.curve);
                        const int count = work.GetSegmentCount();
                        work.ArcThroughPoints(P[U], P[(U + X) / 4], P[h]);
                        work.ArcThroughPoints(P[h], P[3 * (U + X) / 4], P[X]);
                        arcs = work.GetSegmentCount() == count + 2;
                        if (!arcs && before) {
                            CurveFree(work.curve);
                            work.curve = before;
                            before = nullptr;
                        }
                        if (before)
                            CurveFree(before);
                    }
                    if (!arcs)
                        for (int k = U + 1; k <= X; ++k)
                            work.LineTo(P[k].x, P[k].y);
                }
                U = X;
                continue;
            }
            work.LineTo(P[U + 1].x, P[U + 1].y);
            ++U;
            continue;
        }
        work.LineTo(P[U + 1].x, P[U + 1].y);
        ++U;
    }
    return work.TakeCurve();
}

double CCurveEntity::CurveArea(const CKCurve* c, bool absolute)
{
    if (!c || c->type != kCurvePcurve)
        return 0.0;
    CKPoint s {};
    if (CurveGetStart(c, s) && (s.x > kLargeCoordinate || s.y > kLargeCoordinate)) {
        CKCurve* moved = CurveCopyTranslated(c, CKPoint { -s.x, -s.y });
        if (moved) {
            const double a = CurveArea(moved, absolute);
            CurveFree(moved);
            return a;
        }
    }
    CCurveEntity reader;
    CSegmentArray segs;
    reader.GetSegments(segs, true, c);
    const int n = segs.GetSize();
    if (n == 0)
        return 0.0;
    double T = 0;
    for (int i = 0; i < n; ++i)
        T += -Cross({ segs[i]->startX, segs[i]->startY }, { segs[i]->endX, segs[i]->endY });
    if (!CurveIsClosed(c))
        T += -Cross({ segs[n - 1]->endX, segs[n - 1]->endY }, { segs[0]->startX, segs[0]->startY });
    const double g = T / 2.0;
    double area = std::fabs(g);
    auto segmentArea = [](double r, double a) { return r * r * a / 2.0 - r * r * std::cos(a / 2.0) * std::sin(a / 2.0); };
    for (int i = 0; i < n; ++i) {
        const CSegment& sg = *segs[i];
        if (!sg.arcFlag)
            continue;
        const double a = std::fabs(sg.sweep);
        const double mm = a < M_PI ? segmentArea(sg.radius, a) : M_PI * sg.radius * sg.radius - segmentArea(sg.radius, 2.0 * M_PI - a);
        const double mk = mm * sg.direction;
        if (g > 0)
            area -= mk;
        else
            area += mk;
    }
    if (absolute)
        // Arcs alone (a chord polygon of no area) or arcs that outweigh it may turn the sum
        // negative; the absolute area is its size whatever the sense.
        return std::fabs(area);
    if (g <= 0)
        area = -area;
    return area;
}

bool CCurveEntity::IsCounterClockwise(const CKCurve* c)
{
    if (!c || c->type != kCurvePcurve)
        return true;
    CCurveEntity reader;
    CSegmentArray segs;
    reader.GetSegments(segs, true, c);
    const int n = segs.GetSize();
    if (n == 0)
        return false;
    double T = 0;
    for (int i = 0; i < n; ++i) {
        const CSegment& s = *segs[i];
        const CKPoint S { s.startX, s.startY }, E { s.endX, s.endY }, M { s.midX, s.midY };
        T += s.arcFlag ? -(Cross(S, M) + Cross(M, E)) : -Cross(S, E);
    }
    if (!CurveIsClosed(c))
        T += -Cross({ segs[n - 1]->endX, segs[n - 1]->endY }, { segs[0]->startX, segs[0]->startY });
    return T > 0;
}

}  // namespace velmora

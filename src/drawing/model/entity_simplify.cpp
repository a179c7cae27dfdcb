// Polyline simplification, arc fitting, and the area and orientation of pcurves.
#include "drawing/model/curve_entity.h"

#include "drawing/model/closed_profile.h"

#include "drawing/model/drawing_settings.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/transforms.h"

#include <cmath>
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
}  // namespace

int CCurveEntity::IsStraightPolyline(const CKCurve* c)
{
    if (!c)
        c = GetCurve(0);
    if (!c || c->type != kCurvePcurve)
        return 0;
    const int n = GetSegmentCount(c);
    for (int i = 0; i < n; ++i) {
        double bulge = 0;
        if (CurvePcurveVertex(c, i, nullptr, nullptr, &bulge)) {
            CSegment s;
            if (GetSegment(s, i, false, c) && s.arcFlag)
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
        if (Dist(p, P.back()) >= kZeroLength)
            P.push_back(p);
    };
    CSegmentArray segs;
    GetSegments(segs, false, c);
    for (int i = 0; i < segs.GetSize(); ++i) {
        const CSegment& s = *segs[i];
        if (s.arcFlag) {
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
            add(CKPoint { s.endX, s.endY });
        }
    }
    {
        std::vector<CKPoint> q;
        for (const CKPoint& p : P)
            if (q.empty() || Dist(p, q.back()) >= kZeroLength)
                q.push_back(p);
        P.swap(q);
    }
    const int m = static_cast<int>(P.size());
    auto tryArc = [&](int U, int j, CKPoint& centre) {
        if (!CircleThroughPoints(P[U], P[(U + j) / 2], P[j], centre))
            return false;
        const double R = Dist(P[U], centre);
        if (R > kMaxFitRadius)
            return false;
        for (int k = U; k <= j; ++k)
            if (std::fabs(Dist(P[k], centre) - R) > tolerance)
                return false;
        for (int k = U; k < j; ++k) {
            const CKPoint mid { (P[k].x + P[k + 1].x) / 2, (P[k].y + P[k + 1].y) / 2 };
            if (std::fabs(Dist(mid, centre) - R) > tolerance)
                return false;
            // The chord comes closest to the centre at the foot of the perpendicular from it;
            // with its ends within the tolerance, that point bounds the whole chord (its middle
            // alone lets a chord with one end on the circle and the other inside stray up to
            // an eighth beyond the tolerance).
            const double dx = P[k + 1].x - P[k].x, dy = P[k + 1].y - P[k].y, len2 = dx * dx + dy * dy;
            if (len2 > 0) {
                const double t = ((centre.x - P[k].x) * dx + (centre.y - P[k].y) * dy) / len2;
                if (t > 0 && t < 1
                    && std::fabs(Dist(CKPoint { P[k].x + t * dx, P[k].y + t * dy }, centre) - R) > tolerance)
                    return false;
            }
        }
        // The run must turn one way round the centre: a run that doubles back (both sides of
        // a sharp trailing edge lying near one large circle) would otherwise become an arc
        // that leaves the outline.
        int sense = 0;
        for (int k = U; k < j; ++k) {
            const double cr = (P[k].x - centre.x) * (P[k + 1].y - centre.y) - (P[k].y - centre.y) * (P[k + 1].x - centre.x);
            const int s = cr > 0 ? 1 : (cr < 0 ? -1 : 0);
            if (s != 0 && sense != 0 && s != sense)
                return false;
            if (s != 0)
                sense = s;
        }
        const double far = Dist(P[j], P[j - 2]);
        return far - Dist(P[j - 1], P[j - 2]) >= kZeroLength && far - Dist(P[j - 1], P[j]) >= kZeroLength;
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

/*
 * Keeps an outline as an ordered list of points it owns, and builds, transforms, measures, offsets
 * and draws it. The shape builders add points through AddPoint, which widens the cached extents;
 * Translate and RemoveAt leave the extents as they were, so RecalcExtents has to follow where they
 * matter. Offset shifts every usable edge sideways, rebuilds the points from the corners between
 * the shifted edges and, for a closed contour, hands the result to RemoveLoops. The closed-loop
 * flag decides which way an oriented offset goes and how its ends are treated. Draw maps the
 * points to the device in one or two pen passes without changing them.
 */
#include "drawing/model/contour.h"

#include "platform/device/drawing_device.h"
#include "shared/geometry/point_array.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora {

namespace {

constexpr double kZeroDelta = 0.00001;
// Compared with |dx| + |dy|, so an edge of 0.0006 by 0.0003 is left out of an offset.
constexpr double kShortEdge = 0.001;
// Shifted edges whose facing ends are closer than this are joined at the midpoint instead of at a
// computed crossing.
constexpr double kMidpointJoin = 0.1;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

CPenPoint Pen(double x, double y)
{
    CPenPoint p;
    p.x = x;
    p.y = y;
    return p;
}

// The sampling step of the ellipse builders: a chord of about half a millimetre.
double EllipseStep(double rx, double ry)
{
    // The smaller radius sets the step: radius 5 gives about 0.0997 rad, or 64 points. The floor
    // of 0.01 rad takes over from a radius of about 50 and limits an ellipse to 629 points, so
    // chords on larger ones grow longer.
    const double s = std::atan2(0.5, std::min(rx, ry));
    return s > 0.01 ? s : 0.01;
}

PenStyle DevicePenStyle(int style)
{
    switch (style) {
    case 1: return PenStyle::Dash;
    case 2: return PenStyle::Dot;
    case 3: return PenStyle::DashDot;
    case 4: return PenStyle::DashDotDot;
    default: return PenStyle::Solid;
    }
}

struct Edge {
    double x1, y1, x2, y2;
};

// Boxes that merely touch count as overlapping, so edges meeting at a point still reach the exact
// test.
struct Box {
    double l, b, r, t;
    bool Overlaps(const Box& o) const { return l <= o.r && o.l <= r && b <= o.t && o.b <= t; }
};

}  // namespace

void CContourPoint::Rotate(double angle, const CContourPoint& centre)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Both differences are taken before `x` is overwritten, because the new `y` needs the old `x`
    // as well.
    const double dx = x - centre.x;
    const double dy = y - centre.y;
    x = centre.x + c * dx - s * dy;
    y = centre.y + c * dy + s * dx;
}

double CContourPoint::DistanceTo(const CContourPoint& other) const
{
    return std::hypot(other.x - x, other.y - y);
}

// ---- The contour ------------------------------------------------------------------------------

CContour::CContour(const CContour& other)
{
    for (const auto& p : other.m_points)
        AddPointCopy(*p);
    CopyFieldsFrom(other);
}

// The self-assignment test matters: RemoveAll would otherwise destroy the points about to be
// copied. The fields go last, so that the source's extents replace those gathered while adding
// points.
CContour& CContour::operator=(const CContour& other)
{
    if (this != &other) {
        RemoveAll();
        for (const auto& p : other.m_points)
            AddPointCopy(*p);
        CopyFieldsFrom(other);
    }
    return *this;
}

CContour::~CContour() { RemoveAll(); }

void CContour::CopyFieldsFrom(const CContour& other)
{
    m_nColor = other.m_nColor;
    m_nOutlineColor = other.m_nOutlineColor;
    m_nPenStyle = other.m_nPenStyle;
    m_nOutlinePenStyle = other.m_nOutlinePenStyle;
    m_dWidth = other.m_dWidth;
    m_dOutlineWidth = other.m_dOutlineWidth;
    m_nClosedLoop = other.m_nClosedLoop;
    m_nMarker1 = other.m_nMarker1;
    m_nDrawClosed = other.m_nDrawClosed;
    m_nMarker2 = other.m_nMarker2;
    m_nMarker3 = other.m_nMarker3;
    m_nMarker4 = other.m_nMarker4;
    m_extents = other.m_extents;
}

// Pens, colours and the closed-loop flag survive. Offset depends on this when it empties the
// contour and fills it again.
void CContour::RemoveAll()
{
    m_extents.SetZero();
    m_points.clear();
}

// An index out of range is ignored. The extents are not shrunk, so they may be larger than the
// remaining points need.
void CContour::RemoveAt(int index)
{
    if (index >= 0 && index < GetSize())
        m_points.erase(m_points.begin() + index);
}

int CContour::AddPoint(double x, double y)
{
    m_points.push_back(std::make_unique<CContourPoint>(x, y));
    WidenExtents(*m_points.back());
    return GetSize() - 1;
}

int CContour::AddPointCopy(const CContourPoint& point) { return AddPoint(point.x, point.y); }

void CContour::InsertPointAt(int index, double x, double y)
{
    // An index below 0 inserts at the front, and one past the end appends.
    index = std::clamp(index, 0, GetSize());
    auto it = m_points.insert(m_points.begin() + index, std::make_unique<CContourPoint>(x, y));
    WidenExtents(**it);
}

void CContour::InsertPointCopyAt(int index, const CContourPoint& point) { InsertPointAt(index, point.x, point.y); }

void CContour::RecalcExtents()
{
    m_extents.SetZero();
    for (const auto& p : m_points)
        WidenExtents(*p);
}

void CContour::WidenExtents(const CContourPoint& p)
{
    if (m_extents.IsZero()) {
        m_extents.left = m_extents.right = p.x;
        m_extents.top = m_extents.bottom = p.y;
        return;
    }
    m_extents.left = std::min(m_extents.left, p.x);
    m_extents.right = std::max(m_extents.right, p.x);
    m_extents.bottom = std::min(m_extents.bottom, p.y);
    m_extents.top = std::max(m_extents.top, p.y);
}

// ---- Shape builders ---------------------------------------------------------------------------

void CContour::AddEllipse(const CContourPoint& c, double rx, double ry)
{
    const double s = EllipseStep(rx, ry);
    for (int k = 0;; ++k) {
        // Computed from `k` rather than by repeated adding, so rounding errors do not pile up
        // around the ellipse.
        const double t = k * s;
        if (!(t < kTwoPi))
            break;
        AddPoint(c.x + rx * std::cos(t), c.y + ry * std::sin(t));
    }
    // Closes onto point 0 of the contour, which is the ellipse's own start only if the contour was
    // empty before the call.
    const CContourPoint first = *GetAt(0);
    AddPointCopy(first);
}

// A positive `phi` turns the ellipse clockwise (y up): with `phi` at a quarter turn and `psi` 0,
// the first point is `rx` below the centre. Dividing by cos(psi) stretches x only, to twice the
// width at 60 degrees, so `psi` must stay away from a quarter turn.
void CContour::AddRotatedEllipse(const CContourPoint& c, double rx, double ry, double phi, double psi)
{
    const double s = EllipseStep(rx, ry);
    const double cp = std::cos(phi), sp = std::sin(phi), cs = std::cos(psi);
    for (int k = 0;; ++k) {
        const double t = k * s;
        if (!(t < kTwoPi))
            break;
        const double ct = std::cos(t), st = std::sin(t);
        AddPoint(c.x + (rx * ct * cp + ry * st * sp) / cs, c.y - rx * ct * sp + ry * st * cp);
    }
    const CContourPoint first = *GetAt(0);
    AddPointCopy(first);
}

// `n` is the number of points added, including the closing one: 5 gives the angles 0, 90, 180 and
// 270 degrees and then the first point again. Below 2 nothing is added.
void CContour::AddRotatedEllipseN(const CContourPoint& c, double rx, double ry, double phi, double psi, int n)
{
    if (n < 2)
        return;
    const double cp = std::cos(phi), sp = std::sin(phi), cs = std::cos(psi);
    for (int k = 0; k <= n - 2; ++k) {
        const double t = k * kTwoPi / (n - 1);
        const double ct = std::cos(t), st = std::sin(t);
        AddPoint(c.x + (rx * ct * cp + ry * st * sp) / cs, c.y - rx * ct * sp + ry * st * cp);
    }
    const CContourPoint first = *GetAt(0);
    AddPointCopy(first);
}

// `a` and `b` are half the sides. A positive `phi` turns this shape counter-clockwise, opposite to
// the ellipse builders, and the fifth corner repeats the first to close it.
void CContour::AddRotatedRectangle(const CContourPoint& c, double a, double b, double phi, double psi)
{
    const double cp = std::cos(phi), sp = std::sin(phi), cs = std::cos(psi);
    const double corners[5][2] = { { a, -b }, { -a, -b }, { -a, b }, { a, b }, { a, -b } };
    for (const auto& uv : corners)
        AddPoint(c.x + (uv[0] * cp - uv[1] * sp) / cs, c.y + uv[0] * sp + uv[1] * cp);
}

// ---- Transforms -------------------------------------------------------------------------------

void CContour::Rotate(double angle, CContourPoint centre)
{
    for (auto& p : m_points)
        p->Rotate(angle, centre);
    RecalcExtents();
}

// The extents stay at the old position; MoveToOrigin refreshes them afterwards for that reason.
void CContour::Translate(double dx, double dy)
{
    for (auto& p : m_points) {
        p->x += dx;
        p->y += dy;
    }
}

void CContour::MoveToOrigin()
{
    // The shift is read from the extents, which earlier calls may have left out of date.
    RecalcExtents();
    Translate(-m_extents.left, -m_extents.bottom);
    RecalcExtents();
}

// Mirroring reverses the direction of travel, so the sign of SignedArea changes as well; the same
// holds for MirrorY.
void CContour::MirrorX()
{
    for (auto& p : m_points)
        p->x = -p->x;
    RecalcExtents();
}

void CContour::MirrorY()
{
    for (auto& p : m_points)
        p->y = -p->y;
    RecalcExtents();
}

// ---- Measures ---------------------------------------------------------------------------------

double CContour::SignedArea() const
{
    const int n = GetSize();
    if (n < 2)
        return 0.0;
    // Positive for a clockwise outline and negative for a counter-clockwise one, with y up: (0,0),
    // (1,0), (1,1), (0,1) gives -1. The wrap from the last point to the first closes an open list,
    // and a repeated closing point adds nothing.
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const CContourPoint& a = *m_points[static_cast<size_t>(i)];
        const CContourPoint& b = *m_points[static_cast<size_t>((i + 1) % n)];
        sum += b.x * a.y - a.x * b.y;
    }
    return 0.5 * sum;
}

// Kind 1 finds the smallest x, 2 the largest x, 3 the largest y and 4 the smallest y; any other
// kind gives point 0. On a tie the earliest point wins. An empty contour gives null and index -1.
CContourPoint* CContour::FindExtremePoint(int& index, int kind) const
{
    if (m_points.empty()) {
        index = -1;
        return nullptr;
    }
    index = 0;
    if (kind < 1 || kind > 4)
        return GetAt(0);
    for (int i = 1; i < GetSize(); ++i) {
        const CContourPoint& p = *GetAt(i);
        const CContourPoint& best = *GetAt(index);
        const bool better = (kind == 1 && p.x < best.x) || (kind == 2 && p.x > best.x)
            || (kind == 3 && p.y > best.y) || (kind == 4 && p.y < best.y);
        if (better)
            index = i;
    }
    return GetAt(index);
}

double CContour::DistanceToPoint(const CContourPoint& point) const
{
    // Stays -1 when no edge yields a distance, so callers must test for a negative result. The
    // edge from the last point back to the first is not looked at unless the contour repeats its
    // first point.
    double best = -1.0;
    for (int i = 0; i + 1 < GetSize(); ++i) {
        const CContourPoint& a = *GetAt(i);
        const CContourPoint& b = *GetAt(i + 1);
        const double d = DistanceAlongNormal(a.x, a.y, b.x, b.y, point.x, point.y, 1);
        if (d < 0.0)
            continue;
        if (best < 0.0 || d <= best)
            best = d;
    }
    return best;
}

// 0 means straight on and pi a full reversal, whichever side the turn goes to. The end points, and
// points beside an edge of almost no length, count as straight.
double CContour::TurnAngleAt(int i) const
{
    if (i <= 0 || i > GetSize() - 2)
        return 0.0;
    const CContourPoint& a = *GetAt(i - 1);
    const CContourPoint& b = *GetAt(i);
    const CContourPoint& c = *GetAt(i + 1);
    if (std::fabs(b.x - a.x) < kZeroDelta && std::fabs(b.y - a.y) < kZeroDelta)
        return 0.0;
    if (std::fabs(c.x - b.x) < kZeroDelta && std::fabs(c.y - b.y) < kZeroDelta)
        return 0.0;
    double t = std::fabs(std::atan2(c.y - b.y, c.x - b.x) - std::atan2(b.y - a.y, b.x - a.x));
    // Directions wrap at pi: from 170 to -170 degrees the raw difference is 340, but the turn is
    // 20.
    if (t > std::numbers::pi)
        t = kTwoPi - t;
    return t;
}

// ---- Offset -----------------------------------------------------------------------------------

void CContour::Offset(double d, int clip, int orient)
{
    // A single point has no edge to shift, so the contour is left as it is.
    if (GetSize() < 2)
        return;
    if (orient != 0) {
        const double area = SignedArea();
        // Edges move to the right of travel for positive `d`. With a flag of 0 or 1, this flip
        // makes positive `d` shrink a closed outline, and move an open line away from the area it
        // would enclose, whatever the direction of travel.
        if (m_nClosedLoop + (area < 0.0 ? 1 : 0) != 1)
            d = -d;
    }
    // Must be read before RemoveAll clears the extents: the clip limit is the original right edge
    // plus the size of the offset.
    const double limit = std::fabs(d) + m_extents.right;

    // Kinks of open lines: a short hook next to a corner, which the shifted edges would turn
    // into a loop. The closeness is measured against the size of the offset, whatever its side.
    if (m_nClosedLoop == 0) {
        const double reach = 2.0 * std::fabs(d);
        for (int i = 1; i < GetSize() - 3; ++i) {
            const double t1 = TurnAngleAt(i);
            const double t2 = TurnAngleAt(i + 1);
            const CContourPoint& p = *GetAt(i);
            const CContourPoint& q = *GetAt(i + 1);
            const bool close = std::fabs(q.x - p.x) < reach && std::fabs(q.y - p.y) < reach;
            // The sharp corner (over 0.3 rad) stays and the gentle point next to it goes. Stepping
            // back then tests the same corner against its new neighbour.
            if (t1 > 0.3 && t2 < 0.3 && close) {
                RemoveAt(i + 1);
                --i;
            } else if (t2 > 0.3 && t1 < 0.3 && close) {
                RemoveAt(i);
                // Together with the loop's increment this resumes at the point before the removed
                // one, whose turn angle has changed.
                i = (i - 2 >= 1) ? i - 2 : 1;
            }
        }
    }

    std::vector<Edge> edges;
    edges.reserve(m_points.size());
    for (int h = 0; h + 1 < GetSize(); ++h) {
        const CContourPoint& a = *GetAt(h);
        const CContourPoint& b = *GetAt(h + 1);
        const double dx = b.x - a.x, dy = b.y - a.y;
        // A skipped edge leaves no gap: its neighbours become consecutive and meet in one corner.
        if ((std::fabs(dx) < kZeroDelta && std::fabs(dy) < kZeroDelta) || std::fabs(dx) + std::fabs(dy) < kShortEdge)
            continue;
        // The direction minus a quarter turn points to the right of travel: with `d` 2 the edge
        // from (0,0) to (10,0) moves to y = -2.
        const double alpha = std::atan2(dy, dx) - std::numbers::pi / 2.0;
        const double ox = d * std::cos(alpha), oy = d * std::sin(alpha);
        edges.push_back({ a.x + ox, a.y + oy, b.x + ox, b.y + oy });
    }
    RemoveAll();

    const double reach = std::fabs(d);
    // The points of the corner between two consecutive shifted edges (none, one or two).
    auto corner = [&](const Edge& e1, const Edge& e2, bool wrapAround, CContourPoint out[2]) -> int {
        // Running back onto one line: the part between was exactly as thick as the offset takes
        // away (a tab of thickness 2d), and nothing of it is left.
        if (&e1 != &e2) {
            const double ax = e1.x2 - e1.x1, ay = e1.y2 - e1.y1, bx = e2.x2 - e2.x1, by = e2.y2 - e2.y1;
            const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
            const double side = std::fabs((e2.x1 - e1.x1) * ay - (e2.y1 - e1.y1) * ax) / la;
            // Opposite directions to within about 0.08 degrees, and both edges on one line.
            if ((ax * bx + ay * by) < -0.999999 * la * lb && side < 1e-9 && !wrapAround)
                return 0;
        }
        // Tested before the crossing, because edges that are nearly in line have a poorly
        // determined one. Ends at (10,0) and (10.04,0) become (10.02,0).
        if (std::hypot(e2.x1 - e1.x2, e2.y1 - e1.y2) < kMidpointJoin) {
            out[0] = CContourPoint(0.5 * (e1.x2 + e2.x1), 0.5 * (e1.y2 + e2.y1));
            return 1;
        }
        CPenPoint crossing;
        if (IntersectSegments(Pen(e1.x1, e1.y1), Pen(e1.x2, e1.y2), Pen(e2.x1, e2.y1), Pen(e2.x2, e2.y2), crossing, 1,
                              0)
            != 0) {
            out[0] = CContourPoint(crossing.x, crossing.y);
            return 1;
        }
        // Parallel edges. On an open line the corner after the last edge is the wrap-around one
        // that callers drop, so it keeps its single-point form.
        if (&e1 == &e2 || wrapAround)
            return 0;
        const double l1 = std::hypot(e1.x2 - e1.x1, e1.y2 - e1.y1);
        const double l2 = std::hypot(e2.x2 - e2.x1, e2.y2 - e2.y1);
        const double u1x = (e1.x2 - e1.x1) / l1, u1y = (e1.y2 - e1.y1) / l1;
        const double u2x = (e2.x2 - e2.x1) / l2, u2y = (e2.y2 - e2.y1) / l2;
        // For a path that runs along y = 0 to x = 10 and straight back, with `d` 2, the two points
        // are (12,-2) and (12,2).
        if (u1x * u2x + u1y * u2y < 0.0) {
            // A spike: the edge runs straight back. Square the tip so that it is not lost.
            out[0] = CContourPoint(e1.x2 + reach * u1x, e1.y2 + reach * u1y);
            out[1] = CContourPoint(e2.x1 - reach * u2x, e2.y1 - reach * u2y);
        } else {
            // A step between parallel edges: keep both ends.
            out[0] = CContourPoint(e1.x2, e1.y2);
            out[1] = CContourPoint(e2.x1, e2.y1);
        }
        return 2;
    };

    // A short edge beside a sharp corner comes out of the shift running backwards between its
    // corners: a cusp that crosses nothing, so no loop removal sees it, yet it lies nearer the
    // outline than d. Such edges, when they run back less than d, are dropped (not two
    // neighbours at once) and their neighbours joined directly, until none is left; longer
    // backward runs are loops, which the loop removal takes.
    if (m_nClosedLoop != 0) {
        std::vector<CContourPoint> first, last;
        std::vector<char> drop;
        // Each round that continues has dropped at least one edge, so the edge count is enough as
        // a limit. With fewer than three edges there is no outline left to repair.
        for (int guard = static_cast<int>(edges.size()); guard > 0 && edges.size() >= 3; --guard) {
            const size_t m = edges.size();
            first.assign(m, CContourPoint());
            last.assign(m, CContourPoint());
            std::vector<int> count(m, 0);
            // Corner `k` lies between edge `k` and the next one. In the result, edge `k` therefore
            // runs from last[k - 1] to first[k].
            for (size_t k = 0; k < m; ++k) {
                CContourPoint pts[2];
                count[k] = corner(edges[k], edges[(k + 1) % m], false, pts);
                first[k] = pts[0];
                last[k] = count[k] == 2 ? pts[1] : pts[0];
            }
            drop.assign(m, 0);
            bool any = false;
            for (size_t k = 0; k < m; ++k) {
                const size_t before = (k + m - 1) % m;
                // Without a corner on both sides there is no run to judge. If the previous edge
                // has just been dropped, this one's start will move, so it waits for the next
                // round.
                if (count[before] == 0 || count[k] == 0 || drop[before] != 0)
                    continue;
                const Edge& e = edges[k];
                // Negative when the run between the corners goes against the edge's own direction.
                // If the edge points to +x and its corners lie at x = 5 and then 4.7, it runs back
                // 0.3 and is dropped for an offset of 0.5.
                const double dot = (first[k].x - last[before].x) * (e.x2 - e.x1) + (first[k].y - last[before].y) * (e.y2 - e.y1);
                const double back = first[k].DistanceTo(last[before]);
                // The last edge and edge 0 are neighbours across the seam, so the final condition
                // keeps both from going in one round.
                if (dot <= 0.0 && back < reach && !(k == m - 1 && drop[0] != 0)) {
                    drop[k] = 1;
                    any = true;
                }
            }
            if (!any)
                break;
            // Packs the kept edges in place; `w` never overtakes `k`, so nothing is overwritten
            // before it is read.
            size_t w = 0;
            for (size_t k = 0; k < m; ++k)
                if (drop[k] == 0)
                    edges[w++] = edges[k];
            edges.resize(w);
        }
    }

    const int m = static_cast<int>(edges.size());
    // Corner `k` follows edge `k`, so the rebuilt list begins with the corner after the first edge
    // and not with that edge's shifted start.
    for (int k = 0; k < m; ++k) {
        CContourPoint pts[2];
        const int n = corner(edges[static_cast<size_t>(k)], edges[static_cast<size_t>((k + 1) % m)],
                             m_nClosedLoop == 0 && k == m - 1, pts);
        for (int i = 0; i < n; ++i)
            AddPointCopy(pts[i]);
    }

    if (m_nClosedLoop != 0) {
        // Closed before the loops are removed, so that a crossing of the closing edge is seen.
        if (!m_points.empty()) {
            const CContourPoint first = *GetAt(0);
            AddPointCopy(first);
        }
        RemoveLoops();
        return;
    }
    // Cuts off the part of an open line beyond `limit`. With limit 12 and x values 10, 15, 18, 11,
    // a cut point goes in before 15, then 15 is removed and 18 is moved to the cut on the way
    // back, which leaves 10, 12, 12, 11.
    if (clip != 0) {
        bool entered = false;
        for (int i = 1; i < GetSize() - 1; ++i) {
            if (!(GetAt(i)->x > limit))
                continue;
            if (!entered) {
                const CContourPoint& a = *GetAt(i - 1);
                const CContourPoint& b = *GetAt(i);
                CPenPoint cut;
                if (IntersectSegmentAtXEx(limit, a.x, a.y, b.x, b.y, cut, 0, 0) != 0) {
                    InsertPointAt(i, cut.x, cut.y);
                    entered = true;
                }
            } else if (GetAt(i + 1)->x > limit) {
                // The next point is outside too, so this one is not needed for the cut on the way
                // back.
                RemoveAt(i);
                --i;
            } else {
                const CContourPoint& a = *GetAt(i);
                const CContourPoint& b = *GetAt(i + 1);
                CPenPoint cut;
                if (IntersectSegmentAtXEx(limit, a.x, a.y, b.x, b.y, cut, 0, 0) != 0) {
                    GetAt(i)->x = cut.x;
                    GetAt(i)->y = cut.y;
                    break;
                }
            }
        }
        // The loop above changes inner points only, so the two ends are tested here.
        if (!m_points.empty() && GetAt(0)->x > limit)
            RemoveAt(0);
        if (!m_points.empty() && GetAt(GetSize() - 1)->x > limit)
            RemoveAt(GetSize() - 1);
    }
    // An open result also ends with a copy of its first point, which callers have to allow for.
    if (!m_points.empty()) {
        const CContourPoint first = *GetAt(0);
        AddPointCopy(first);
    }
}

// Each round finds the first crossing, replaces one side of it by the crossing point and starts
// again, because the indices have changed. It ends when no crossing is found or fewer than four
// points remain.
void CContour::RemoveLoops()
{
    // Each removal takes at least one point away or keeps only the loop side, so the number of
    // rounds is bounded by the point count; the cap only guards against a numeric stalemate.
    const int maxRounds = 4 * GetSize() + 16;
    std::vector<Box> boxes;
    for (int round = 0; round < maxRounds; ++round) {
        const int n = GetSize();
        if (n < 4)
            return;
        boxes.resize(static_cast<size_t>(n - 1));
        for (int i = 0; i + 1 < n; ++i) {
            const CContourPoint& a = *GetAt(i);
            const CContourPoint& b = *GetAt(i + 1);
            // The small margin keeps rounding from rejecting edges that just touch; the box test
            // spares most pairs the exact intersection.
            boxes[static_cast<size_t>(i)] = { std::min(a.x, b.x) - 1e-6, std::min(a.y, b.y) - 1e-6,
                                              std::max(a.x, b.x) + 1e-6, std::max(a.y, b.y) + 1e-6 };
        }
        int fj = -1, fk = -1;
        CPenPoint crossing;
        for (int j = 0; j + 1 < n && fj < 0; ++j) {
            const Box& bj = boxes[static_cast<size_t>(j)];
            const CContourPoint& a1 = *GetAt(j);
            const CContourPoint& a2 = *GetAt(j + 1);
            // Starts two edges on, because neighbouring edges share a point and would always meet
            // there.
            for (int k = j + 2; k + 1 < n; ++k) {
                if (!bj.Overlaps(boxes[static_cast<size_t>(k)]))
                    continue;
                const CContourPoint& b1 = *GetAt(k);
                const CContourPoint& b2 = *GetAt(k + 1);
                if (IntersectSegmentsEx(a1.x, a1.y, a2.x, a2.y, b1.x, b1.y, b2.x, b2.y, crossing, 0, 1) != 0) {
                    fj = j;
                    fk = k;
                    break;
                }
            }
        }
        if (fj < 0)
            return;

        // On a closed outline the crossing may straddle the first point (the trailing edge of
        // an inward offset of a section stored from there): then the run j+1 .. k is the
        // outline and the rest is the loop. Keep the longer side, with the crossing point.
        const CContourPoint& first = *GetAt(0);
        const CContourPoint& last = *GetAt(n - 1);
        const bool closed = std::fabs(first.x - last.x) < 1e-9 && std::fabs(first.y - last.y) < 1e-9;
        bool keepInner = false;
        if (closed) {
            const CContourPoint x(crossing.x, crossing.y);
            // The length of the run from the crossing through points fj+1 to fk and back to it;
            // `outer` is the rest of the way round, across the first point.
            double inner = x.DistanceTo(*GetAt(fj + 1)) + GetAt(fk)->DistanceTo(x);
            for (int i = fj + 1; i < fk; ++i)
                inner += GetAt(i)->DistanceTo(*GetAt(i + 1));
            double outer = GetAt(fj)->DistanceTo(x) + x.DistanceTo(*GetAt(fk + 1));
            for (int i = 0; i < fj; ++i)
                outer += GetAt(i)->DistanceTo(*GetAt(i + 1));
            for (int i = fk + 1; i + 1 < n; ++i)
                outer += GetAt(i)->DistanceTo(*GetAt(i + 1));
            keepInner = inner > outer;
        }
        // The crossing is placed at both ends of the run, so that the kept part is closed again.
        if (keepInner) {
            std::vector<std::unique_ptr<CContourPoint>> kept;
            kept.push_back(std::make_unique<CContourPoint>(crossing.x, crossing.y));
            for (int i = fj + 1; i <= fk; ++i)
                kept.push_back(std::move(m_points[static_cast<size_t>(i)]));
            kept.push_back(std::make_unique<CContourPoint>(crossing.x, crossing.y));
            m_points = std::move(kept);
        } else {
            // With `fj` 2 and `fk` 5, points 3, 4 and 5 go and the crossing becomes point 3. An
            // open contour always takes this branch.
            m_points.erase(m_points.begin() + fj + 1, m_points.begin() + fk + 1);
            m_points.insert(m_points.begin() + fj + 1, std::make_unique<CContourPoint>(crossing.x, crossing.y));
        }
        // Both branches change the point list directly, so the extents still include the loop that
        // was cut off.
        RecalcExtents();
    }
}

// ---- Drawing ----------------------------------------------------------------------------------

void CContour::Draw(CDrawingDevice& dc, const CViewExtents& mapping, double offsetX, double offsetY, int mirrorX,
                    int mirrorY, const CViewExtents& mirrorRect, int highlight) const
{
    // The outline pass comes first, so that the main stroke is drawn over it. An outline width of
    // -0.1 or less switches it off, while 0 still draws.
    if (m_dOutlineWidth > -0.1)
        DrawPass(dc, mapping, offsetX, offsetY, mirrorX, mirrorY, mirrorRect, highlight, m_nOutlineColor,
                 m_nOutlinePenStyle, m_dOutlineWidth);
    DrawPass(dc, mapping, offsetX, offsetY, mirrorX, mirrorY, mirrorRect, highlight, m_nColor, m_nPenStyle,
             m_dWidth);
}

void CContour::DrawPass(CDrawingDevice& dc, const CViewExtents& mapping, double offsetX, double offsetY, int mirrorX,
                        int mirrorY, const CViewExtents& mirrorRect, int highlight, int color, int style,
                        double width) const
{
    if (GetSize() < 2)
        return;
    dc.SetBkColor({ 255, 255, 255 });
    CDevicePen pen;
    pen.style = DevicePenStyle(style);
    pen.width = mapping.WorldToDeviceLengthX(width);
    // Highlighting replaces the colour in both passes; the style and width stay.
    pen.color = CDeviceColor::FromColorRef(static_cast<std::uint32_t>(highlight != 0 ? kSheetHighlightColor : color));
    const CDevicePen previous = dc.SelectPen(pen);
    auto place = [&](const CContourPoint& p) {
        double x = p.x, y = p.y;
        // Reflects about the middle of `mirrorRect`: between 0 and 100, x = 30 becomes 70. The
        // offset is added afterwards and is therefore not mirrored.
        if (mirrorX != 0)
            x = mirrorRect.right + mirrorRect.left - x;
        if (mirrorY != 0)
            y = mirrorRect.top + mirrorRect.bottom - y;
        return CDevicePointD { static_cast<double>(mapping.WorldToDeviceX(x + offsetX)),
                               static_cast<double>(mapping.WorldToDeviceY(y + offsetY)) };
    };
    dc.MoveTo(place(*GetAt(0)));
    for (int i = 1; i < GetSize(); ++i)
        dc.LineTo(place(*GetAt(i)));
    // Depends on its own flag and not on the closed-loop flag that steers Offset.
    if (m_nDrawClosed != 0)
        dc.LineTo(place(*GetAt(0)));
    // The caller gets its pen back, as both passes select their own.
    dc.SelectPen(previous);
}

}  // namespace velmora

// Joining entities end to end into polylines, and keeping and ordering the closed ones.
#include "drawing/model/vgx_curves.h"

#include "kernel/curves/curve.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace velmora {

using namespace kernel;

namespace {
constexpr double kZeroLength = 1e-7;

// The closedness itself comes from IsClosed(); kind 6 alone also covers open polylines.
bool IsClosedPolyline(CCurveEntity& e)
{
    return e.kind == 6 && e.IsClosed();
}
}  // namespace

// A null `box` skips the overlap test. ChainEntities passes null for the entity it starts from and
// the inflated extents of that entity when FindChainNeighbours looks for partners.
bool CVGXCurves::IsChainCandidate(CCurveEntity& e, const CViewExtents* box)
{
    if (e.mark > 0 || e.kind == 2 || e.kind == 3 || e.kind == 10)
        return false;
    // Lines, arcs and polylines draw their own curve: no derived curve to look up.
    const CKCurve* c = (e.kind == 1 || e.kind == 4 || e.kind == 6) ? e.curve : e.GetCurve(0);
    if (!c)
        return false;
    // The box test first: it is the cheap one, and most entities fail it (the test of
    // CViewExtents::Intersects on the curve's box, which is the entity's extents).
    if (box
        && !(std::min(box->right, c->box.xmax) - std::max(box->left, c->box.xmin) > -0.0001
            && std::min(box->top, c->box.ymax) - std::max(box->bottom, c->box.ymin) > -0.0001))
        return false;
    return !e.IsClosed();
}

// Looks only at indices above `index`. For each end of the entity it reports the neighbour's index
// and which of its ends lies close, 0 for the first point and 1 for the last; -1 stays where
// nothing is close enough.
void CVGXCurves::FindChainNeighbours(double tolerance, const CViewExtents& box, int index, int& startIdx,
                                     int& startEnd, int& endIdx, int& endEnd)
{
    startIdx = startEnd = endIdx = endEnd = -1;
    CCurveEntity& e = *GetAt(index);
    double sx = 0, sy = 0, ex = 0, ey = 0;
    if (!e.GetEndPoint(0, sx, sy) || !e.GetEndPoint(1, ex, ey))
        return;
    // The comparisons below are strict, so a gap equal to the tolerance does not join, and a
    // tolerance of 0 joins nothing, not even coincident ends.
    double bestStart = tolerance, bestEnd = tolerance;
    for (int j = index + 1; j < GetSize(); ++j) {
        // The search ends as soon as both ends have a partner, so a closer entity further on is
        // not considered.
        if (startIdx >= 0 && endIdx >= 0)
            break;
        CCurveEntity& c = *GetAt(j);
        if (!IsChainCandidate(c, &box))
            continue;
        double ax = 0, ay = 0, bx = 0, by = 0;
        if (!c.GetEndPoint(0, ax, ay) || !c.GetEndPoint(1, bx, by))
            continue;
        double d = std::hypot(ax - sx, ay - sy);
        if (d < bestStart) {
            startIdx = j;
            startEnd = 0;
            bestStart = d;
        }
        d = std::hypot(bx - sx, by - sy);
        if (d < bestStart) {
            startIdx = j;
            startEnd = 1;
            bestStart = d;
        }
        d = std::hypot(ax - ex, ay - ey);
        if (d < bestEnd) {
            endIdx = j;
            endEnd = 0;
            bestEnd = d;
        }
        d = std::hypot(bx - ex, by - ey);
        if (d < bestEnd) {
            endIdx = j;
            endEnd = 1;
            bestEnd = d;
        }
    }
}

// The chain grows only at its last point. To prepend, it is reversed first, so that its old start
// becomes the end where the neighbour is added.
void CVGXCurves::AppendToChain(CCurveEntity& chain, CCurveEntity& neighbour, bool prepend, bool reverseNeighbour)
{
    if (prepend)
        chain.Reverse();
    // For a line the far end is enough. If its last point touches the chain (`reverseNeighbour`),
    // the point to draw to is its end 0, otherwise end 1.
    if (neighbour.kind == 1) {
        double x = 0, y = 0;
        if (neighbour.GetEndPoint(reverseNeighbour ? 0 : 1, x, y))
            chain.LineTo(x, y);
        return;
    }
    if (neighbour.kind != 4 && neighbour.kind != 6)
        return;
    // This turns the neighbour itself, not a copy; ChainEntities removes it right after the call.
    if (reverseNeighbour)
        neighbour.Reverse();
    CSegmentArray segs;
    neighbour.GetSegments(segs, false);
    for (int i = 0; i < segs.GetSize(); ++i) {
        const CSegment& s = *segs[i];
        if (s.arcFlag)
            chain.ArcTo(s.centreX, s.centreY, s.radius, s.startAngle, s.sweep, s.direction, 0);
        else
            chain.LineTo(s.endX, s.endY);
    }
}

// Each visit joins at most one neighbour at either end and then looks at the same index again. A
// polyline is extended in place and so keeps growing; another kind is replaced by a new polyline,
// which the loop reaches later.
void CVGXCurves::ChainEntities(double tolerance)
{
    for (int i = 0; i < GetSize() - 1; ++i) {
        CCurveEntity* e = GetAt(i);
        if (!IsChainCandidate(*e, nullptr))
            continue;
        CViewExtents box = e->GetExtents();
        box.InflatePercent(tolerance);
        int si = -1, se = -1, ei = -1, ee = -1;
        FindChainNeighbours(tolerance, box, i, si, se, ei, ee);
        bool closes = false;
        // One entity touches both ends with different ends of its own, as an arc from (10,0) to
        // (0,0) does for a line from (0,0) to (10,0). It must be appended once only, so the end
        // side is cancelled and the start side takes it.
        if (si >= 0 && si == ei && se != ee) {
            closes = true;
            ei = -1;
        }
        if (si < 0 && ei < 0)
            continue;
        CCurveEntity* chain = e;
        std::int32_t oldId = -1;
        if (e->kind != 6) {
            CKCurve* c = e->GetCurve(0);
            // Besides a line, only an entity whose curve is a kCurvePcurve can be turned into a
            // polyline; others stay as they are.
            if (e->kind != 1 && (!c || c->type != kCurvePcurve))
                continue;
            const int index = NewEntityWithStyle(e->layer, e->color, e->lineStyle, e->lineWeight, e->scale, nullptr);
            chain = GetAt(index);
            if (e->kind == 1) {
                double sx = 0, sy = 0, ex = 0, ey = 0;
                e->GetEndPoint(0, sx, sy);
                e->GetEndPoint(1, ex, ey);
                chain->BeginPolyline(sx, sy);
                chain->LineTo(ex, ey);
            } else {
                chain->SetCurve(c, true, 6);
            }
            // Kept as an id rather than an index, because the removals below shift the positions.
            oldId = e->id;
        }
        // The end side goes first: prepending reverses the chain, after which its last point would
        // be the old start.
        if (ei >= 0) {
            AppendToChain(*chain, *GetAt(ei), false, ee == 1);
            RemoveAt(ei);
            // The removal moved later entities down by one: with `ei` 4 and `si` 7, the start
            // neighbour is now at 6.
            if (ei < si)
                --si;
        }
        if (si >= 0) {
            AppendToChain(*chain, *GetAt(si), true, se == 1);
            RemoveAt(si);
        }
        // The last edge bridges whatever gap the tolerance allowed between the joined ends.
        if (closes) {
            double sx = 0, sy = 0;
            if (chain->GetEndPoint(0, sx, sy))
                chain->LineTo(sx, sy);
        }
        if (oldId >= 0)
            RemoveById(oldId);
        // Cancels the loop's increment, so that a grown polyline is tried again, or the entity
        // that moved into a removed one's place is not skipped.
        --i;
    }
}

// A bubble sort by rising area that swaps only neighbours which are both closed polylines. Any
// other entity keeps its place and acts as a barrier: areas 9, 4, then a line, then 1 become 4, 9,
// line, 1.
void CVGXCurves::SortClosedPolylines()
{
    const int n = GetSize();
    // Keyed by pointer, which holds because the sort swaps pointers and leaves the entities alone;
    // each area is computed once.
    std::unordered_map<const CCurveEntity*, double> areas;
    auto areaOf = [&](CCurveEntity* e) {
        auto it = areas.find(e);
        if (it != areas.end())
            return it->second;
        const double a = CCurveEntity::CurveArea(e->GetCurve(0), true);
        areas.emplace(e, a);
        return a;
    };
    for (int pass = 0; pass < n; ++pass) {
        bool swapped = false;
        for (int j = 0; j + 1 < n; ++j) {
            CCurveEntity* a = m_entities[static_cast<std::size_t>(j)];
            CCurveEntity* b = m_entities[static_cast<std::size_t>(j + 1)];
            if (IsClosedPolyline(*a) && IsClosedPolyline(*b) && areaOf(b) < areaOf(a)) {
                std::swap(m_entities[static_cast<std::size_t>(j)], m_entities[static_cast<std::size_t>(j + 1)]);
                swapped = true;
            }
        }
        // A pass without a swap leaves nothing for the later ones.
        if (!swapped)
            break;
    }
}

void CVGXCurves::KeepClosedPolylines()
{
    // Runs backwards, so that a removal does not shift the entities still to be visited.
    for (int i = GetSize() - 1; i >= 0; --i) {
        CCurveEntity& e = *GetAt(i);
        if (!IsClosedPolyline(e)) {
            RemoveAt(i);
            continue;
        }
        double sx = 0, sy = 0, ex = 0, ey = 0;
        if (e.GetSegmentCount() > 1 && e.GetEndPoint(0, sx, sy) && e.GetEndPoint(1, ex, ey)
            && std::fabs(sx - ex) > kZeroLength && std::fabs(sy - ey) > kZeroLength)
            e.LineTo(sx, sy);
    }
}

}  // namespace velmora

// Region helpers of the rib outlines: point lists to closed profiles and back, and the booleans
// of the curve kernel on them.
#include "panels/rib_regions.h"

#include "drawing/model/closed_profile.h"
#include "drawing/model/curve_entity.h"
#include "drawing/model/segment.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/tolerances.h"
#include "kernel/regions/loop_assembly.h"
#include "kernel/regions/region_booleans.h"
#include "kernel/regions/region_records.h"
#include "shared/geometry/panel_tolerance.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora {

using namespace kernel;

namespace {

constexpr double kAssemblyTolerance = 1e-7;
constexpr double kMaxArcStep = 0.3925;

struct Vertex {
    double x;
    double y;
};

// The points as one polyline, as LineTo would append them one by one (a point on top of the
// polyline's end is left out), made at once: LineTo would look up the end, grow the curve and
// mark the entity changed at every point.
void AppendPolyline(CCurveEntity& polyline, const std::vector<Vertex>& v)
{
    std::vector<CKPoint> kept;
    kept.reserve(v.size() + 1);
    kept.push_back({ v[0].x, v[0].y });
    for (size_t i = 1; i < v.size(); ++i) {
        const CKPoint p { v[i].x, v[i].y };
        if (!IsWithinModelTol(std::fabs(p.x - kept.back().x) + std::fabs(p.y - kept.back().y)))
            kept.push_back(p);
    }
    polyline.Reset(false, false);
    polyline.SetCurve(CurvePcurveFromPoints(kept.data(), static_cast<int>(kept.size())), false, 6);
    polyline.SetChanged(true);
}

struct Box {
    double x0, x1, y0, y1;
    int k;
};

// The boxes by their left edges. An outline runs mostly one way along x for long stretches (a
// rib: back along the upper side, forth along the lower), so its boxes come in few runs that are
// each in order one way or the other: turned the same way and merged, they are sorted at about
// the cost of reading them.
void SortAlongX(std::vector<Box>& boxes)
{
    auto before = [](const Box& p, const Box& q) { return p.x0 < q.x0; };
    std::vector<size_t> runs { 0 };
    for (size_t i = 0; i < boxes.size();) {
        size_t j = i + 1;
        if (j < boxes.size() && boxes[j].x0 < boxes[i].x0) {
            while (j < boxes.size() && boxes[j].x0 <= boxes[j - 1].x0)
                ++j;
            std::reverse(boxes.begin() + static_cast<std::ptrdiff_t>(i), boxes.begin() + static_cast<std::ptrdiff_t>(j));
        } else {
            while (j < boxes.size() && boxes[j].x0 >= boxes[j - 1].x0)
                ++j;
        }
        runs.push_back(j);
        i = j;
    }
    // Too many runs to merge one by one: the outline is no such outline.
    if (runs.size() > 64) {
        std::sort(boxes.begin(), boxes.end(), before);
        return;
    }
    while (runs.size() > 2) {
        std::vector<size_t> merged { 0 };
        for (size_t r = 0; r + 1 < runs.size(); r += 2) {
            if (r + 2 < runs.size()) {
                std::inplace_merge(boxes.begin() + static_cast<std::ptrdiff_t>(runs[r]),
                    boxes.begin() + static_cast<std::ptrdiff_t>(runs[r + 1]),
                    boxes.begin() + static_cast<std::ptrdiff_t>(runs[r + 2]), before);
                merged.push_back(runs[r + 2]);
            } else {
                merged.push_back(runs[r + 1]);
            }
        }
        runs = std::move(merged);
    }
}

// Whether the kernel's self-intersection check would certainly find nothing on the closed
// straight polyline `curve`, told without running it. That check solves only the pairs of
// segments whose boxes come within its margin of each other. Two segments that follow each
// other share their vertex exactly, and for straight segments the kernel finds them meeting
// there alone, which it does not count (nor the seam of a closed curve): so where no two other
// segments have boxes near each other, widened well past the kernel's own widening and margin,
// it finds nothing. Any other outline, or one in several chunks, is left to the check itself.
bool ClearOfItself(const CKCurve* curve)
{
    if (!curve || curve->type != kCurvePcurve)
        return false;
    const auto* record = static_cast<const CKPcurve*>(curve->geometry);
    if (!record || (record->chunks && ListCount(record->chunks) > 0))
        return false;
    const int n = record->head.count - 1; // segments
    const CKVertex* v = record->head.vertices;
    if (n < 3 || v[0].x != v[n].x || v[0].y != v[n].y)
        return false;
    const double margin = 2.0 * (4.0 * ModelTol() + 1e-9) + 1e-9;
    std::vector<Box> boxes(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const CKVertex& a = v[k];
        const CKVertex& b = v[k + 1];
        if (a.bulge != 0.0 || !std::isfinite(a.x) || !std::isfinite(a.y))
            return false;
        const double pad = margin + 8.0 * Resolution() * (std::fabs(b.x - a.x) + std::fabs(b.y - a.y));
        boxes[static_cast<size_t>(k)] = { std::min(a.x, b.x) - pad, std::max(a.x, b.x) + pad,
            std::min(a.y, b.y) - pad, std::max(a.y, b.y) + pad, k };
    }
    SortAlongX(boxes);
    std::vector<const Box*> active;
    for (const Box& b : boxes) {
        active.erase(std::remove_if(active.begin(), active.end(), [&](const Box* a) { return a->x1 < b.x0; }),
            active.end());
        for (const Box* a : active) {
            if (a->y1 < b.y0 || b.y1 < a->y0)
                continue;
            const int d = std::abs(a->k - b.k);
            if (d != 1 && d != n - 1)
                return false;
        }
        active.push_back(&b);
    }
    return true;
}

template <typename Points>
int ProfileFromPoints(CCurveEntity& target, const Points& points, int n)
{
    if (n < 3)
        return 0;
    std::vector<Vertex> v;
    for (int i = 0; i < n; ++i) {
        const double x = points[i]->x, y = points[i]->y;
        if (!std::isfinite(x) || !std::isfinite(y))
            return 0;
        // A repeated point would be an edge of no length.
        if (!v.empty() && std::fabs(v.back().x - x) < 1e-9 && std::fabs(v.back().y - y) < 1e-9)
            continue;
        v.push_back({ x, y });
    }
    while (v.size() > 1 && std::fabs(v.back().x - v[0].x) < 1e-9 && std::fabs(v.back().y - v[0].y) < 1e-9)
        v.pop_back();
    if (v.size() < 3)
        return 0;
    CCurveEntity polyline;
    AppendPolyline(polyline, v);
    ContourCloseIfOpen(polyline);
    // A rib outline is cut as it stands: one that crosses, touches or runs back along itself
    // anywhere is refused, stricter than the profile's own admission of a single crossing.
    CKList* crossings = ListNew();
    if (!crossings)
        return 0;
    const CKCurve* outline = polyline.GetCurve(0);
    const int found = !outline ? -1 : ClearOfItself(outline) ? 0 : CurveSelfIntersect(outline, crossings);
    ListFreeWith(crossings, MemDiscard);
    if (found != 0)
        return 0;
    // Built aside: a refused outline leaves the target as it was.
    CCurveEntity profile;
    if (!profile.SetProfile(polyline, false, false, false))
        return 0;
    target.CopyFrom(profile);
    return 1;
}

// The closed profiles of a drawing.
std::vector<CCurveEntity*> ClosedProfiles(CVGXCurves& drawing)
{
    std::vector<CCurveEntity*> profiles;
    for (int i = 0; i < drawing.GetSize(); ++i) {
        CCurveEntity* e = drawing.GetAt(i);
        if (e->GetKind() == 12 && e->Profile() && e->GetCurve(0))
            profiles.push_back(e);
    }
    return profiles;
}

// The regions of one profile (its outline and holes assembled together), appended to `out`.
// Each profile is assembled on its own: shapes that overlap each other would otherwise be
// taken for holes of one another.
bool RegionsOfProfile(CCurveEntity& profile, CKList* out)
{
    CKList* curves = ListNew();
    if (!curves)
        return false;
    ListAppend(curves, CurveCopy(profile.GetCurve(0)));
    for (int m = 0; m < profile.GetProfileMemberCount(); ++m)
        if (CKCurve* c = profile.GetProfileMember(m)->GetCurve(0))
            ListAppend(curves, CurveCopy(c));
    RegionStatusClear();
    const int before = ListCount(out);
    const bool made = RegionsFromCurves(curves, nullptr, kAssemblyTolerance, out) != nullptr;
    ListFreeWith(curves, CurveFreeElement);
    return made && ListCount(out) > before;
}

bool RegionsOfDrawing(CVGXCurves& drawing, CKList* out)
{
    const auto profiles = ClosedProfiles(drawing);
    for (CCurveEntity* p : profiles)
        if (!RegionsOfProfile(*p, out))
            return false;
    return !profiles.empty();
}

CKList* CopyRegions(const CKList* list)
{
    CKList* copy = ListNew();
    for (CKNode* n = ListHead(list); n && copy; n = NodeNext(n))
        if (CKRegion* r = RegionCopy(static_cast<const CKRegion*>(NodeData(n))))
            ListAppend(copy, r);
    return copy;
}

// Replaces `result` by `made` when the work succeeded; `made` may be the source drawing's
// own content, so the swap goes through a copy.
void ReplaceDrawing(CVGXCurves& result, CVGXCurves& made)
{
    result.RemoveAll();
    result.AppendDrawing(made);
}

// A loop of straight edges as one closed polyline, the edges taken in the loop's order and
// sense. The drawing model's general conversion grows the polyline edge by edge with its box
// recomputed at every step, which costs a rib of a thousand points more than the boolean
// itself. False for a loop with an arc or an unknown curve: the general conversion takes it.
bool StraightLoopToPolyline(const CKLoop* loop, CVGXCurves& out)
{
    std::vector<Vertex> v;
    std::vector<Vertex> edge;
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
        const auto* e = static_cast<const CKEdge*>(NodeData(n));
        const CKCurve* c = e->curve;
        if (!c)
            continue;
        edge.clear();
        CKPoint p {};
        if (c->type == kCurveLine) {
            CKPoint q {};
            if (!CurveGetStart(c, p) || !CurveGetEnd(c, q))
                return false;
            edge = { { p.x, p.y }, { q.x, q.y } };
        } else if (c->type == kCurvePcurve) {
            const int count = CurvePcurveVertexCount(c);
            if (!CurveGetStart(c, p))
                return false;
            edge.push_back({ p.x, p.y });
            for (int i = 0; i + 1 < count; ++i) {
                double bulge = 0.0;
                if (!CurvePcurveVertex(c, i, nullptr, &p, &bulge) || std::fabs(bulge) > 1e-12)
                    return false;
                edge.push_back({ p.x, p.y });
            }
        } else {
            return false;
        }
        if (e->sense != 1)
            std::reverse(edge.begin(), edge.end());
        for (const Vertex& q : edge)
            if (v.empty() || q.x != v.back().x || q.y != v.back().y)
                v.push_back(q);
    }
    if (v.size() < 4)
        return false;
    CCurveEntity polyline;
    AppendPolyline(polyline, v);
    ContourCloseIfOpen(polyline);
    out.AddEntityCopy(polyline, -998);
    return true;
}

} // namespace

void FreeRibRegions(CKList* regions)
{
    ListFreeWith(regions, RegionFreeElement);
}

int ContourFromContourPoints(CCurveEntity& target, const CContour& contour)
{
    return ProfileFromPoints(target, contour, contour.GetSize());
}

int ContourFromPointArray(CCurveEntity& target, const CPointArray& points)
{
    return ProfileFromPoints(target, points, points.GetSize());
}

void ContourCloseIfOpen(CCurveEntity& entity)
{
    if (entity.GetKind() != 6)
        return;
    // Closed exactly: ends that only lie within the drawing tolerance of each other would
    // leave the region kernel, which assembles at 1e-7, an open chain.
    double x = 0.0, y = 0.0, ex = 0.0, ey = 0.0;
    if (entity.GetEndPoint(0, x, y) && entity.GetEndPoint(1, ex, ey) && (x != ex || y != ey))
        entity.LineTo(x, y);
}

int ContourToPolyline(CCurveEntity& entity, CContour& contour)
{
    CSegmentArray segments;
    entity.GetSegments(segments, false);
    if (segments.GetSize() < 2)
        return 0;
    const double t = PanelChordTolerance;
    contour.AddPoint(segments[0]->startX, segments[0]->startY);
    for (int i = 0; i < segments.GetSize(); ++i) {
        const CSegment& s = *segments[i];
        if (s.arcFlag && s.radius > 0.0 && std::isfinite(s.sweep) && s.sweep != 0.0) {
            const double sweep = std::fabs(s.sweep);
            // 2 acos(1 - t/r) has no value for r < t/2: such an arc takes the smallest step.
            double q = s.radius >= t / 2.0 ? 2.0 * std::acos(1.0 - t / s.radius) : 0.0;
            q = std::min(q, kMaxArcStep);
            q = std::max(q, 0.001 * sweep);
            const double step = s.sweep > 0.0 ? q : -q;
            // Counted steps: an accumulated angle could fall just short of the sweep and put a
            // point on top of the arc's end.
            for (int k = 1; k * q < sweep * (1.0 - 1e-9); ++k)
                contour.AddPoint(s.centreX + s.radius * std::cos(s.startAngle + k * step),
                    s.centreY + s.radius * std::sin(s.startAngle + k * step));
        }
        contour.AddPoint(s.endX, s.endY);
    }
    return 1;
}

int ContourListFromProfile(CCurveEntity& entity, CContourList& list)
{
    if (entity.GetKind() != 12 || !entity.Profile() || !entity.GetCurve(0))
        return 0;
    std::vector<CKCurve*> loops { entity.GetCurve(0) };
    for (int m = 0; m < entity.GetProfileMemberCount(); ++m)
        if (CKCurve* c = entity.GetProfileMember(m)->GetCurve(0))
            loops.push_back(c);
    for (size_t i = 0; i < loops.size(); ++i) {
        CCurveEntity loop;
        loop.SetCurve(loops[i], true, 6);
        const int index = list.AddNew();
        CContour* c = list.GetAt(index);
        c->m_nClosedLoop = i > 0 ? 1 : 0;
        c->m_nMarker4 = i == 0 ? 2 : 1;
        if (!ContourToPolyline(loop, *c))
            list.RemoveAt(index);
    }
    list.RecalcExtents();
    return 1;
}

int RegionsOfTwoDrawings(CVGXCurves& a, CVGXCurves& b, CKList* regionsA, CKList* regionsB)
{
    if (!regionsA || !regionsB)
        return 0;
    if (RegionsOfDrawing(b, regionsB) && RegionsOfDrawing(a, regionsA))
        return 1;
    auto empty = [](CKList* list) {
        while (ListCount(list) > 0) {
            CKNode* n = ListHead(list);
            RegionFree(static_cast<CKRegion*>(NodeData(n)));
            ListRemoveNode(list, n);
        }
    };
    empty(regionsA);
    empty(regionsB);
    return 0;
}

int SubtractRegionLists(CKList* regionsA, CKList* regionsB, CVGXCurves& result)
{
    int ok = 1;
    for (CKNode* n = ListHead(regionsA); n && ok; n = NodeNext(n)) {
        CKList* cut = CopyRegions(regionsB);
        CKList* pieces = RegionSubtractList(static_cast<const CKRegion*>(NodeData(n)), cut, nullptr);
        // A boolean that lost a piece would give a rib missing part of its outline.
        if (!pieces || RegionLastStatus() != 0 || !ProfilesFromRegions(pieces, result))
            ok = 0;
        FreeRibRegions(pieces);
        FreeRibRegions(cut);
    }
    FreeRibRegions(regionsA);
    FreeRibRegions(regionsB);
    return ok;
}

int ProfilesFromRegions(CKList* regions, CVGXCurves& result)
{
    int ok = 1;
    for (CKNode* rn = ListHead(regions); rn; rn = NodeNext(rn)) {
        CKList* one = ListNew();
        if (!one)
            return 0;
        ListAppend(one, NodeData(rn));
        CVGXCurves loops;
        bool straight = true;
        const auto* region = static_cast<const CKRegion*>(NodeData(rn));
        for (CKNode* ln = ListHead(region->loops); ln && straight; ln = NodeNext(ln))
            straight = StraightLoopToPolyline(static_cast<const CKLoop*>(NodeData(ln)), loops);
        if (!straight) {
            loops.RemoveAll();
            if (!CCurveEntity::AddRegionEntities(one, loops))
                ok = 0;
        }
        ListFree(one);
        while (loops.GetSize() > 0) {
            int outer = 0;
            double largest = -1.0;
            for (int i = 0; i < loops.GetSize(); ++i) {
                const CViewExtents e = loops.GetAt(i)->GetExtents();
                const double size = std::fabs(e.Width() * e.Height());
                if (size > largest) {
                    largest = size;
                    outer = i;
                }
            }
            CCurveEntity profile;
            const int made = profile.SetProfile(*loops.GetAt(outer), false, false, false);
            loops.RemoveAt(outer);
            if (!made) {
                ok = 0;
                continue;
            }
            // The kernel's region holds its holes inside its outer loop and apart from each
            // other: a loop within the outline's extents is one of them.
            const CViewExtents box = profile.GetExtents();
            for (int i = 0; i < loops.GetSize();) {
                const CViewExtents e = loops.GetAt(i)->GetExtents();
                const bool inside = e.left >= box.left && e.right <= box.right && e.bottom >= box.bottom
                    && e.top <= box.top;
                if (inside && profile.AddHole(*loops.GetAt(i), false, false, false))
                    loops.RemoveAt(i);
                else
                    ++i;
            }
            result.AddEntityCopy(profile, -998);
        }
    }
    return ok;
}

int SubtractShapeFromProfiles(CVGXCurves& work, const CPointArray& shape, CVGXCurves& result)
{
    CCurveEntity profile;
    if (!ContourFromPointArray(profile, shape))
        return 0;
    CVGXCurves shapes;
    shapes.AddEntityCopy(profile, -998);
    CKList* a = ListNew();
    CKList* b = ListNew();
    if (!RegionsOfTwoDrawings(work, shapes, a, b)) {
        ListFree(a);
        ListFree(b);
        return 0;
    }
    CVGXCurves made;
    if (!SubtractRegionLists(a, b, made))
        return 0;
    ReplaceDrawing(result, made);
    return 1;
}

int SubtractContoursFromProfiles(CVGXCurves& work, const CContourList& shapes, CVGXCurves& result)
{
    CVGXCurves cutters;
    for (int i = 0; i < shapes.GetSize(); ++i) {
        CCurveEntity profile;
        if (ContourFromContourPoints(profile, *shapes.GetAt(i)))
            cutters.AddEntityCopy(profile, -998);
    }
    CKList* a = ListNew();
    CKList* b = ListNew();
    if (!RegionsOfTwoDrawings(work, cutters, a, b)) {
        ListFree(a);
        ListFree(b);
        return 0;
    }
    CVGXCurves made;
    if (!SubtractRegionLists(a, b, made))
        return 0;
    ReplaceDrawing(result, made);
    return 1;
}

int UnionShapeWithProfile(CVGXCurves& work, const CPointArray& shape, CVGXCurves& result)
{
    CCurveEntity profile;
    if (!ContourFromPointArray(profile, shape))
        return 0;
    CVGXCurves shapes;
    shapes.AddEntityCopy(profile, -998);
    CKList* a = ListNew();
    CKList* b = ListNew();
    if (!RegionsOfTwoDrawings(work, shapes, a, b)) {
        ListFree(a);
        ListFree(b);
        return 0;
    }
    // Every region of the drawing takes part: a tab that missed the rib before stays a part.
    CKList* all = ListNew();
    for (CKNode* n = ListHead(a); n; n = NodeNext(n))
        ListAppend(all, NodeData(n));
    for (CKNode* n = ListHead(b); n; n = NodeNext(n))
        ListAppend(all, NodeData(n));
    RegionStatusClear();
    CKList* united = RegionListUnion(all, nullptr);
    int ok = united && RegionLastStatus() == 0 ? 1 : 0;
    CVGXCurves made;
    if (ok)
        ok = ProfilesFromRegions(united, made);
    FreeRibRegions(united);
    // The union took the regions over: only the lists are left.
    FreeRibRegions(all);
    ListFree(a);
    ListFree(b);
    if (!ok)
        return 0;
    ReplaceDrawing(result, made);
    return 1;
}

} // namespace velmora

// Entity offsets: loop offsets of outlines and paths through the region kernel, the region
// booleans of profiles with holes, the kernel's single curve offset, and the side taken from a
// point. Results are new entities of the target drawing; the source is never changed.
#include "drawing/model/closed_profile.h"
#include "drawing/model/drawing_settings.h"
#include "drawing/model/vgx_curves.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_offsets.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/regions/loop_assembly.h"
#include "kernel/regions/loop_offset.h"
#include "kernel/regions/region_booleans.h"
#include "kernel/regions/region_records.h"

#include <cmath>
#include <utility>

namespace velmora {

using namespace kernel;

namespace {
constexpr double kZeroLength = 1e-7;
constexpr double kAssemblyTolerance = 1e-7;
constexpr double kFirstChainTolerance = 1e-6;

// An edge as a polyline entity in the edge's own direction; false when it gave no curve.
bool EdgeToEntity(const CKCurve* c, bool forwards, CCurveEntity& e)
{
    CKPoint s {}, t {};
    switch (c->type) {
    case kCurvePcurve:
        if (!CurveGetStart(c, s))
            return false;
        e.BeginPolyline(s.x, s.y);
        CCurveEntity::AppendCurveToPolyline(c, e.curve);
        break;
    case kCurveLine:
        if (!CurveGetStart(c, s) || !CurveGetEnd(c, t))
            return false;
        e.BeginPolyline(s.x, s.y);
        e.LineTo(t.x, t.y);
        break;
    case kCurveArc: {
        CKPoint p[5];
        if (!CurveSample(c, nullptr, nullptr, 5, p, nullptr, nullptr))
            return false;
        e.BeginPolyline(p[0].x, p[0].y);
        // An arc the polyline refuses (too flat for a bulge) goes as its chord, so that the
        // chain keeps no gap; a whole circle has no chord and goes as two halves.
        auto arc = [&e](CKPoint a, CKPoint m, CKPoint b) {
            const int before = e.GetSegmentCount();
            e.ArcThroughPoints(a, m, b);
            if (e.GetSegmentCount() == before && PointDistance(a, b) >= kZeroLength)
                e.LineTo(b.x, b.y);
        };
        if (PointDistance(p[0], p[4]) < kZeroLength) {
            arc(p[0], p[1], p[2]);
            arc(p[2], p[3], p[4]);
        } else {
            arc(p[0], p[2], p[4]);
        }
        break;
    }
    default:
        return false;
    }
    if (!e.curve || e.GetSegmentCount() < 1)
        return false;
    if (!forwards)
        e.Reverse();
    return true;
}

// The edges of a loop as polylines of `work`. Edges that follow on from each other go into one
// polyline in the loop's order: the chaining that follows then has only real gaps to close,
// and edges shorter than the drawing tolerance (small corner arcs) cannot fall out of it.
void LoopToEntities(const CKLoop* loop, CVGXCurves& work)
{
    CCurveEntity* current = nullptr;
    // The box of a grown polyline is taken once it is complete: after every appended edge it
    // would cost the whole polyline again, quadratic on a loop of many edges.
    bool grown = false;
    auto finish = [&]() {
        if (current && grown) {
            CCurveEntity::UpdateCurveBox(current->curve);
            current->Invalidate();
        }
        grown = false;
    };
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
        const auto* edge = static_cast<const CKEdge*>(NodeData(n));
        // A straight edge that follows on goes onto the polyline at once: the polyline of its
        // own it would otherwise become gives the same end point, built and freed per edge.
        if (current && edge->curve && edge->curve->type == kCurveLine) {
            CKPoint s {}, t {}, end {};
            if (!CurveGetStart(edge->curve, s) || !CurveGetEnd(edge->curve, t))
                continue;
            // The polyline refuses a line back onto its own start.
            if (IsWithinModelTol(std::fabs(t.x - s.x) + std::fabs(t.y - s.y)))
                continue;
            if (edge->sense != 1)
                std::swap(s, t);
            if (CurveGetEnd(current->curve, end) && PointDistance(end, s) <= kFirstChainTolerance) {
                CurvePcurveAppendLine(current->curve, t);
                grown = true;
                continue;
            }
        }
        CCurveEntity piece;
        if (!edge->curve || !EdgeToEntity(edge->curve, edge->sense == 1, piece))
            continue;
        CKPoint end {}, start {};
        if (current && CurveGetEnd(current->curve, end) && CurveGetStart(piece.curve, start)
            && PointDistance(end, start) <= kFirstChainTolerance) {
            CCurveEntity::AppendCurveToPolyline(piece.curve, current->curve);
            grown = true;
            continue;
        }
        finish();
        current = work.NewEntity();
        current->CopyFrom(piece);
    }
    finish();
}

void ChainWork(CVGXCurves& work)
{
    work.ChainEntities(kFirstChainTolerance);
    work.ChainEntities(0.02 * DrawingTolerance());
}

// A copy of a polyline whose ends lie within the drawing tolerance of each other, closed
// exactly: the region kernel assembles at 1e-7, where such a gap would leave an open chain
// that drops out of the booleans unseen.
CKCurve* ExactlyClosedCopy(const CKCurve* c)
{
    CKCurve* copy = CurveCopy(c);
    if (!copy || c->type != kCurvePcurve || CurvePcurveVertexCount(c) < 3)
        return copy;
    CKPoint s {}, e {};
    if (!CurveGetStart(copy, s) || !CurveGetEnd(copy, e))
        return copy;
    const double tol = DrawingTolerance();
    const double gap = PointDistance(s, e);
    if (gap > kZeroLength && std::fabs(s.x - e.x) < tol && std::fabs(s.y - e.y) < tol)
        if (CKCurve* closed = CurvePcurveAppendLine(copy, s))
            copy = closed;
    return copy;
}

void FreeRegionList(CKList* list)
{
    ListFreeWith(list, RegionFreeElement);
}

// The regions of the closed polyline entities `from` .. `to` - 1 of a drawing, appended to
// `out`; false when a curve did not close into a region or the kernel failed.
bool RegionsOfEntities(CVGXCurves& drawing, int from, int to, CKList* out)
{
    for (int i = from; i < to; ++i) {
        CKCurve* c = drawing.GetAt(i)->GetCurve(0);
        if (!c)
            return false;
        CKList* curves = ListNew();
        if (!curves)
            return false;
        ListAppend(curves, ExactlyClosedCopy(c));
        RegionStatusClear();
        const int before = ListCount(out);
        const bool made = RegionsFromCurves(curves, nullptr, kAssemblyTolerance, out) != nullptr;
        ListFreeWith(curves, CurveFreeElement);
        if (!made || RegionLastStatus() != 0 || ListCount(out) == before)
            return false;
    }
    return true;
}

CKList* CopyRegionList(const CKList* list)
{
    CKList* copy = ListNew();
    for (CKNode* n = ListHead(list); n && copy; n = NodeNext(n))
        if (CKRegion* r = RegionCopy(static_cast<const CKRegion*>(NodeData(n))))
            ListAppend(copy, r);
    return copy;
}
}  // namespace

int CCurveEntity::OffsetCurveInto(CVGXCurves& target, double d, const CKCurve* c)
{
    if (!c || c->type != kCurvePcurve || CurvePcurveVertexCount(c) < 2)
        return 0;
    const double tol = DrawingTolerance();
    const CViewExtents box = GetExtents();
    if (box.Width() < tol && box.Height() < tol)
        return 0;
    auto offsetOf = [d](const CKCurve* from) -> CKList* {
        CKCurve* closed = ExactlyClosedCopy(from);
        CKLoop* loop = closed ? LoopFromCurve(nullptr, closed) : nullptr;
        CurveFree(closed);
        if (!loop)
            return nullptr;
        CKList* loops = LoopOffset(loop, d, nullptr, nullptr);
        LoopFree(loop);
        if (loops && ListCount(loops) == 0) {
            ListFree(loops);
            loops = nullptr;
        }
        return loops;
    };
    CKList* loops = offsetOf(c);
    if (!loops) {
        // Short segments can leave the offset nothing to keep; the simplified outline may.
        CCurveEntity simplified;
        simplified.SetCurve(const_cast<CKCurve*>(c), true, 6);
        if (!simplified.SimplifyPolyline(tol))
            return 0;
        loops = offsetOf(simplified.curve);
        if (!loops)
            return 0;
    }
    int added = 0;
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n)) {
        CVGXCurves work;
        LoopToEntities(static_cast<const CKLoop*>(NodeData(n)), work);
        ChainWork(work);
        added += work.GetSize();
        target.AppendDrawing(work);
    }
    ListFreeWith(loops, LoopFreeElement);
    return added > 0 ? 1 : 0;
}

int CCurveEntity::OffsetCurveSimple(CVGXCurves& target, double d, const CKCurve* c)
{
    if (!c || c->type != kCurvePcurve || CurvePcurveVertexCount(c) < 2)
        return 0;
    CKList* pieces = ListNew();
    if (!pieces)
        return 0;
    CurveOffsetToList(c, d, pieces);
    int result = 0;
    if (const auto* first = static_cast<const CKCurve*>(ListFirstData(pieces))) {
        CCurveEntity* e = target.NewEntity();
        if (EdgeToEntity(first, true, *e))
            result = 1;
        else
            target.RemoveAt(target.GetSize() - 1);
    }
    ListFreeWith(pieces, CurveFreeElement);
    return result;
}

int CCurveEntity::AddRegionEntities(CKList* regions, CVGXCurves& target)
{
    int result = 1;
    for (CKNode* rn = ListHead(regions); rn; rn = NodeNext(rn)) {
        const auto* region = static_cast<const CKRegion*>(NodeData(rn));
        for (CKNode* ln = ListHead(region->loops); ln; ln = NodeNext(ln)) {
            CVGXCurves work;
            LoopToEntities(static_cast<const CKLoop*>(NodeData(ln)), work);
            ChainWork(work);
            work.KeepClosedPolylines();
            // A loop that gives no closed outline would leave the region incomplete.
            if (work.GetSize() == 0)
                result = 0;
            target.AppendDrawing(work);
        }
    }
    return result;
}

int CCurveEntity::OffsetInto(CVGXCurves& target, double d, bool clear)
{
    if (clear)
        target.RemoveAll();
    return OffsetByKind(target, d, false);
}

int CCurveEntity::OffsetIntoSimple(CVGXCurves& target, double d, bool clear)
{
    if (clear)
        target.RemoveAll();
    return OffsetByKind(target, d, true);
}

int CCurveEntity::OffsetByKind(CVGXCurves& target, double d, bool simple)
{
    switch (kind) {
    case 1: {
        double sx = 0, sy = 0, ex = 0, ey = 0;
        if (!GetEndPoint(0, sx, sy) || !GetEndPoint(1, ex, ey))
            return 0;
        CCurveEntity path;
        path.BeginPolyline(sx, sy);
        path.LineTo(ex, ey);
        return path.OffsetByKind(target, d, simple);
    }
    case 2: case 3: {
        CKPoint p0 {}, p1 {};
        if (!curve || !CurveGetStart(curve, p0) || !CurveGetEnd(curve, p1))
            return 0;
        const double dx = p1.x - p0.x, dy = p1.y - p0.y;
        if (std::fabs(dx) <= kZeroLength && std::fabs(dy) <= kZeroLength)
            return 0;
        const double a = std::atan2(dy, dx) + M_PI / 2;
        const double mx = -d * std::cos(a), my = -d * std::sin(a);
        CCurveEntity moved;
        moved.SetLine(p0.x + mx, p0.y + my, p1.x + mx, p1.y + my, kind);
        target.AddEntityCopy(moved, -999);
        return 1;
    }
    case 5: {
        CKPoint centre {};
        double r = 0;
        const CKCurve* c = GetCurve(0);
        if (!c || !CurveArcData(c, &centre, &r, nullptr, nullptr, nullptr) || !(r + d > kZeroLength))
            return 0;
        CCurveEntity* circle = target.NewEntity();
        if (circle->MakeCircle(CPenPoint { centre.x, centre.y, 1, 0, 0, 0 }, r + d, nullptr))
            return 1;
        target.RemoveAt(target.GetSize() - 1);
        return 0;
    }
    case 4: case 6: case 7: case 8: case 9: case 11: case 13: case 15: case 16: case 26: {
        const CKCurve* c = GetCurve(0);
        return simple ? OffsetCurveSimple(target, d, c) : OffsetCurveInto(target, d, c);
    }
    case 12: {
        if (!Profile() || !curve)
            return 0;
        const bool ccw = IsCounterClockwise(curve);
        const bool regions = !simple && ccw == (d > 0) && GetProfileMemberCount() > 0;
        // Members turning as the outline does are offset the other way.
        return OffsetProfileParts(target, d, ccw ? -d : d, ccw ? d : -d, regions, simple);
    }
    default:
        return 0;
    }
}

int CCurveEntity::OffsetProfileParts(CVGXCurves& target, double outerD, double ccwMemberD, double cwMemberD,
                                     bool regions, bool simple)
{
    const CProfileData* p = Profile();
    if (!p || !curve)
        return 0;
    auto offsetMembers = [&](CVGXCurves& into) {
        int r = 1;
        for (int i = 0; i < p->GetMemberCount() && r; ++i) {
            CCurveEntity& m = *p->GetMember(i);
            const CKCurve* mc = m.GetCurve(0);
            if (!mc)
                return 0;
            const bool turnsCw = IsCounterClockwise(mc);
            const double md = turnsCw ? ccwMemberD : cwMemberD;
            const int before = into.GetSize();
            r = simple ? m.OffsetIntoSimple(into, md, false) : m.OffsetInto(into, md, false);
            // A hole offset inwards by more than it holds closes up: nothing is left of it, and
            // the profile goes on without it (an offset the other way that gives nothing fails).
            const bool inwards = turnsCw ? md > 0 : md < 0;
            if (!r && inwards && into.GetSize() == before)
                r = 1;
        }
        return r;
    };
    if (!regions) {
        const int r = simple ? OffsetCurveSimple(target, outerD, curve) : OffsetCurveInto(target, outerD, curve);
        return r ? offsetMembers(target) : 0;
    }
    CVGXCurves work;
    if (!OffsetCurveInto(work, outerD, curve))
        return 0;
    const int m = work.GetSize();
    if (!offsetMembers(work))
        return 0;
    // Holes that grow into each other become one before they are cut from each outline.
    CKList* holes = ListNew();
    if (!holes)
        return 0;
    if (!RegionsOfEntities(work, m, work.GetSize(), holes)) {
        FreeRegionList(holes);
        return 0;
    }
    CKList* merged = RegionListUnion(holes, nullptr);
    FreeRegionList(holes);
    if (!merged || RegionLastStatus() != 0) {
        FreeRegionList(merged);
        return 0;
    }
    CVGXCurves result;
    int r = 1;
    for (int i = 0; i < m && r; ++i) {
        CKList* outer = ListNew();
        if (!outer || !RegionsOfEntities(work, i, i + 1, outer) || ListCount(outer) != 1) {
            FreeRegionList(outer);
            r = 0;
            break;
        }
        CKList* cut = CopyRegionList(merged);
        CKList* pieces = RegionSubtractList(static_cast<const CKRegion*>(ListFirstData(outer)), cut, nullptr);
        // A boolean that lost a piece would give an outline missing a hole.
        r = pieces && RegionLastStatus() == 0 ? AddRegionEntities(pieces, result) : 0;
        FreeRegionList(pieces);
        FreeRegionList(cut);
        FreeRegionList(outer);
    }
    FreeRegionList(merged);
    if (r)
        target.AppendDrawing(result);
    return r;
}

int CCurveEntity::OffsetProfile(CVGXCurves& target, double d)
{
    if (kind != 12 || !Profile() || !curve)
        return 0;
    const double outerD = IsCounterClockwise(curve) ? -d : d;
    const int r = OffsetProfileParts(target, outerD, d, -d, d < 0 && GetProfileMemberCount() > 0, false);
    target.KeepClosedPolylines();
    return r;
}

int CCurveEntity::OffsetTowardsPoint(CVGXCurves& target, double d, double x, double y, bool loopOffset)
{
    double nx = 0, ny = 0, fx = 0, fy = 0, tangent = 0;
    if (!GetCurve(0) || !PerpendicularFoot(x, y, x, y, nx, ny))
        return 0;
    ProjectPoint(nx, ny, fx, fy, tangent);
    const double beta = WrapAngleFrom(std::atan2(y - ny, x - nx) - tangent, -M_PI);
    const double side = beta > 0 ? -d : d;
    return loopOffset ? OffsetInto(target, side, false) : OffsetIntoSimple(target, side, false);
}

}  // namespace velmora

// Hit test of one entity, picking and selecting in a drawing, and the small nearest-point helpers.
#include "drawing/database/block_reference.h"
#include "drawing/database/xref_reference.h"
#include "drawing/database/annotation_kinds.h"
#include "drawing/database/dimension_kinds.h"
#include "drawing/model/closed_profile.h"
#include "drawing/model/curve_entity.h"
#include "drawing/model/layer_table.h"
#include "drawing/model/vgx_curves.h"
#include "kernel/curves/curve_operations.h"

#include <cmath>
#include <vector>

namespace velmora {

using kernel::CKCurve;
using kernel::CKPoint;

namespace {

// 1 and the parameter and foot of (x, y) on the curve within t.
bool OnCurve(const CKCurve* c, double x, double y, double t, kernel::CKParam& param, CKPoint& foot)
{
    double distance = 0.0;
    // A null curve counts as a miss, and param and foot are of use only after a hit.
    if (!c || !kernel::CurveLocatePoint(c, CKPoint { x, y }, t, &param, &distance))
        return false;
    // When the projection fails, the hit stands and the asked point itself serves as the foot.
    if (!kernel::CurveProjectPoint(c, CKPoint { x, y }, nullptr, &foot))
        foot = CKPoint { x, y };
    return true;
}

}  // namespace

// Tests the curve first, then for a miss the area or drawn parts of the kinds that have them. Both
// outputs are reset at the start, so a miss leaves -1 and (0, 0). On a hit outIndex is the segment
// number, or 0 where an area or text was hit.
int CCurveEntity::HitTest(double x, double y, double t, bool probe, int* outIndex, CPenPoint* outPoint)
{
    if (outIndex)
        *outIndex = -1;
    if (outPoint) {
        outPoint->x = 0.0;
        outPoint->y = 0.0;
    }
    const CKCurve* c = GetCurve(0);
    if (!c)
        return 0;
    // A point is hit anywhere within its current size, even when that is larger than the
    // tolerance.
    if (const CPointData* p = Point(); p && p->currentSize > t)
        t = p->currentSize;
    kernel::CKParam param { 0.0, 0 };
    CKPoint foot { 0, 0 };
    bool hit = false;
    if (probe) {
        const double px[4] = { x + t, x - t, x, x }, py[4] = { y, y, y + t, y - t };
        for (int i = 0; i < 4 && !hit; ++i)
            hit = OnCurve(c, px[i], py[i], t, param, foot);
    } else {
        hit = OnCurve(c, x, y, t, param, foot);
    }
    int index = hit ? param.index : -1;
    // The box test comes first as the cheap one; when the point is inside, it becomes its own
    // foot.
    auto inside = [&]() {
        CViewExtents e = GetExtents();
        e.Inflate(t, t);
        if (!e.ContainsPoint(x, y) || !ContainsPoint(x, y))
            return false;
        foot = CKPoint { x, y };
        return true;
    };
    // Texts are hit where they are drawn, whatever their outline or path says.
    if (kind == 13 || kind == 14) {
        CViewExtents box = GetExtents();
        box.Inflate(t, t);
        // This replaces the result of the curve test, so a text whose curve was hit can still be
        // missed. Kind 14 skips the ContainsPoint test.
        hit = box.ContainsPoint(x, y) && (kind == 14 || ContainsPoint(x, y)) && HitTestByPixels(x, y, t);
        if (hit) {
            index = 0;
            foot = CKPoint { x, y };
        }
    } else if (!hit) {
        switch (kind) {
        case 12: {
            // Segment numbers run on from the outline through the members. With 4 outline segments
            // and 3 in the first member, segment 1 of the second member is 4 + 3 + 1 = 8.
            int before = GetSegmentCount(c);
            for (int i = 0; i < GetProfileMemberCount() && !hit; ++i) {
                CCurveEntity* m = GetProfileMember(i);
                const CKCurve* mc = m ? m->GetCurve(0) : nullptr;
                if (mc && OnCurve(mc, x, y, t, param, foot)) {
                    hit = true;
                    index = before + param.index;
                } else if (mc) {
                    before += m->GetSegmentCount(mc);
                }
            }
            // The interior is tried only after all borders, so that a border hit keeps its segment
            // number.
            if (!hit && inside()) {
                hit = true;
                index = 0;
            }
            break;
        }
        case 17:
        case 18:
            if (HitTestDimensionKind(*this, x, y, t)) {
                hit = true;
                index = 0;
            }
            break;
        case 19: case 20: case 21: case 23:
            if (AnnotationHitTest(*this, x, y, t) == 1) {
                hit = true;
                foot = CKPoint { x, y };
                index = 0;
            }
            break;
        case 25:
        case 27:
            if (HitTestReference(*this, x, y, t)) {
                hit = true;
                foot = CKPoint { x, y };
                index = 0;
            }
            break;
        case 15:
        case 16:
        case 22:
            if (inside()) {
                hit = true;
                index = 0;
            }
            break;
        default:
            break;
        }
    }
    if (!hit)
        return 0;
    if (outIndex)
        *outIndex = index;
    if (outPoint) {
        outPoint->x = foot.x;
        outPoint->y = foot.y;
    }
    return 1;
}

void CCurveEntity::SetAuxFlag(bool on)
{
    // Changes just this one bit; the other flags stay as they are.
    if (on)
        flags |= kEntityDrawn;
    else
        flags &= ~kEntityDrawn;
}

// The root is left out because callers only compare; limits must be squared too.
double SquaredDistance(double x1, double y1, double x2, double y2)
{
    return (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
}

// Offers (x1, y1) as the nearest point to (x2, y2) so far. best is a squared distance: with
// offsets 3 and 4 and best 30, the point is taken and best becomes 25. A boxSize of 0 or less
// switches the box test off.
int TakeIfNearer(double boxSize, double x1, double y1, double x2, double y2, double& best, double& outX,
                 double& outY)
{
    if (boxSize > 0 && (std::fabs(x1 - x2) > boxSize || std::fabs(y1 - y2) > boxSize))
        return 0;
    const double d = SquaredDistance(x1, y1, x2, y2);
    // On equal distance the earlier point stays.
    if (d >= best)
        return 0;
    best = d;
    outX = x1;
    outY = y1;
    return 1;
}

// Tests whether the angle lies strictly between the two ends of the sweep; the ends themselves do
// not count.
int AngleInSweep(double start, double sweep, double angle)
{
    constexpr double kTwoPi = 2.0 * M_PI;
    double low = WrapAngleFrom(start, 0.0);
    // A negative sweep is turned round to run upward from its end: start 1 and sweep -2 become the
    // range from -1 to 1, wrapped.
    if (sweep < 0) {
        low = WrapAngleFrom(start + sweep, 0.0);
        sweep = -sweep;
    }
    double high = low + sweep;
    if (low <= 0) {
        low += kTwoPi;
        high += kTwoPi;
    }
    const double a = WrapAngleFrom(angle, 0.0);
    // The range can pass the full turn, so the angle is tried once more a turn higher. A range
    // from 5.28 to 7.28 holds the angle 0.5 as 6.78.
    return ((a > low && a < high) || (a + kTwoPi > low && a + kTwoPi < high)) ? 1 : 0;
}

namespace {

// An entity whose layer is not found counts as selectable; the drawing's kind mask must match in
// each case.
bool Pickable(const CVGXCurves& d, const CCurveEntity& e)
{
    CLayerTable* table = d.GetLayerTable();
    const CLayer* layer = table ? table->GetLayer(e.layer) : nullptr;
    return (!layer || layer->IsOnAndSelectable()) && e.MatchesKindMask(d.kindMask);
}

}  // namespace

// Returns the first entity in list order that is hit, not the nearest one. When nothing is hit,
// the grips are limited as well before null is returned.
CCurveEntity* CVGXCurves::PickEntity(double x, double y, double tolerance, bool selectedOnly, void* hitList,
                                     CPenPoint* outPoint)
{
    (void)hitList;
    for (int i = 0; i < GetSize(); ++i) {
        CCurveEntity* e = GetAt(i);
        if ((selectedOnly && !e->IsSelectedUnmarked()) || e->mark > 0 || e->kind == 28)
            continue;
        // The cheap tests first: most entities of a large drawing are far from the point.
        if (e->kind != 2 && e->kind != 3 && e->curve) {
            CViewExtents box = e->GetExtents();
            box.Inflate(tolerance, tolerance);
            // Kind 10 passes in spite of the box, because HitTest may widen its tolerance to the
            // current size of the point.
            if (!box.ContainsPoint(x, y) && e->kind != 10)
                continue;
        }
        if (!Pickable(*this, *e))
            continue;
        if (e->HitTest(x, y, tolerance, false, nullptr, outPoint))
            return e;
    }
    LimitGrips(10);
    return nullptr;
}

// Up to maximum nothing changes. Above it all of them, not just the surplus, are selected again
// with grip mode 0: with a maximum of 10, 11 such entities all change.
void CVGXCurves::LimitGrips(int maximum)
{
    std::vector<int> withGrips;
    for (int i = 0; i < GetSize(); ++i)
        if (GetAt(i)->IsGripSelected())
            withGrips.push_back(i);
    if (static_cast<int>(withGrips.size()) <= maximum)
        return;
    for (int i : withGrips)
        GetAt(i)->SetSelected(true, 0);
}

// Returns the number of entities in the drawing, not the number changed.
int CVGXCurves::SelectAll(bool select, int gripMode)
{
    for (int i = 0; i < GetSize(); ++i) {
        CCurveEntity* e = GetAt(i);
        if (e->mark > 0 || e->kind == 28)
            continue;
        // Only selecting asks for the layer and kind; deselecting also reaches entities whose
        // layer has since been switched off.
        if (select && !Pickable(*this, *e))
            continue;
        e->SetSelected(select, gripMode);
        if (!select && e->extra)
            e->extra->pointPairs.SetAllSelected(0);
    }
    return GetSize();
}

}  // namespace velmora

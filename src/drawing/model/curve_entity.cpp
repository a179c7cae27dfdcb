// Lifecycle, selection, kind mask, extents and the closed test of a curve entity.
#include "drawing/model/curve_entity.h"

#include "drawing/model/drawing_settings.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_operations.h"

#include <cmath>

namespace velmora {

using namespace kernel;

CCurveEntity::CCurveEntity(std::int32_t entityId) : id(entityId)
{
    Reset(false, false);
}

CCurveEntity::~CCurveEntity()
{
    Reset(false, false);
}

void CCurveEntity::Reset(bool clearId, bool resetStyle)
{
    FreeGeometry();
    mark = 0;
    if (clearId)
        id = 0;
    if (resetStyle)
        ResetStyle();
    flags = 0;
    kindData.reset();
    extra.reset();
    kind = 0;
}

void CCurveEntity::ResetStyle()
{
    layer = 0;
    lineStyle = -1;
    lineWeight = -1;
    color = -1;
    scale = 1.0f;
}

void CCurveEntity::FreeGeometry()
{
    if (curve) {
        CurveFree(curve);
        curve = nullptr;
    }
    FreeDisplayCurve();
    FreeCachedObjects();
    points.RemoveAll();
}

void CCurveEntity::FreeDisplayCurve()
{
    if (displayCurve) {
        CurveFree(displayCurve);
        displayCurve = nullptr;
    }
}

void CCurveEntity::FreeCachedObjects()
{
    drawRecords.reset();
}

void CCurveEntity::Invalidate()
{
    points.RemoveAll();
    FreeCachedObjects();
    points2.RemoveAll();
}

bool CCurveEntity::SetChanged(bool on)
{
    if (on)
        flags |= kEntityChanged;
    else
        flags &= ~kEntityChanged;
    return on;
}

bool CCurveEntity::SetShowTangentHandles(bool on)
{
    if (on)
        flags |= kEntityTangentHandles;
    else
        flags &= ~kEntityTangentHandles;
    return on;
}

int CCurveEntity::SetColor(int index)
{
    if (index < -2 || index > 255)
        index = 7;
    color = static_cast<std::int16_t>(index);
    FreeCachedObjects();
    return 0;
}

CCurveEntity& CCurveEntity::CopyFrom(const CCurveEntity& source)
{
    if (&source == this)
        return *this;
    Reset(false, false);
    if (source.curve)
        curve = CurveCopy(source.curve);
    if (source.displayCurve)
        displayCurve = CurveCopy(source.displayCurve);
    if (source.drawRecords)
        drawRecords = std::make_unique<CDrawRecordList>();
    kind = source.kind;
    layer = source.layer;
    lineStyle = source.lineStyle;
    lineWeight = source.lineWeight;
    color = source.color;
    scale = source.scale;
    flags = source.flags;
    if (source.kindData)
        kindData = source.kindData->Clone();
    if (source.extra)
        extra = std::make_unique<CEntityExtra>();
    return *this;
}

void CCurveEntity::SetSelected(bool on, int mode)
{
    if (on) {
        flags |= kEntitySelected;
        if (mode == 1)
            flags |= kEntityGrips;
        else
            flags &= ~kEntityGrips;
    } else {
        flags &= ~(kEntitySelected | kEntityGrips);
    }
    if (on && mode == 2)
        flags |= kEntityHighlighted;
    else
        flags &= ~kEntityHighlighted;
    if (!on && mode == 0)
        flags &= ~kEntityTangentHandles;
    if (!on)
        points.RemoveAll();
}

int CCurveEntity::MatchesKindMask(std::uint32_t mask) const
{
    std::uint32_t bits = 0;
    if (kind >= 1 && kind <= 12)
        bits = 1u << (kind - 1);
    else if (kind >= 13 && kind <= 15)
        bits = 0x7u << 12;
    else if (kind == 16)
        bits = 1u << 15;
    else if (kind >= 17 && kind <= 23)
        bits = 0x7Fu << 16;
    else if (kind >= 25 && kind <= 28)
        bits = 1u << (kind - 2);
    return (mask & bits) != 0 ? 1 : 0;
}

CViewExtents CCurveEntity::GetExtents()
{
    CViewExtents e;
    CKCurve* c = GetCurve(0);
    if (c && kind != 2 && kind != 3) {
        e.left = c->box.xmin;
        e.right = c->box.xmax;
        e.bottom = c->box.ymin;
        e.top = c->box.ymax;
    }
    return e;
}

int CCurveEntity::IsClosed()
{
    CKCurve* c = GetCurve(0);
    if (!c)
        return 0;
    switch (kind) {
    case 0: case 1: case 2: case 3: case 17: case 18: case 19: case 20: case 21: case 23: case 25: case 27:
    case 28:
        return 0;
    case 5: case 8: case 10: case 11: case 13: case 15: case 16: case 22: case 26:
        return 1;
    default:
        break;
    }
    if (kind == 7) {
        if (const CSplineData* s = Spline(); s && s->closed)
            return 1;
    }
    if (GetSegmentCount(c) >= 2) {
        double sx = 0, sy = 0, ex = 0, ey = 0;
        if (GetEndPoint(0, sx, sy, c) && GetEndPoint(1, ex, ey, c)) {
            const double tol = DrawingTolerance();
            return (std::fabs(sx - ex) < tol && std::fabs(sy - ey) < tol) ? 1 : 0;
        }
    }
    return CurveIsClosed(c) ? 1 : 0;
}

}  // namespace velmora

// Lifecycle, selection, kind mask, extents and the closed test of a curve entity.
#include "drawing/model/curve_entity.h"

#include "drawing/model/closed_profile.h"
#include "drawing/model/drawing_settings.h"
#include "drawing/model/kind_operations.h"
#include "drawing/model/vgx_curves.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_operations.h"

#include <cmath>

namespace velmora {

using namespace kernel;

// Manages what a curve entity owns and answers the basic questions about it: colour, selection,
// kind mask, extents, closedness. Construction, destruction and CopyFrom go through Reset, which
// frees the curves and caches, then empties the kind. Geometry and kind data are the source;
// display curve, draw records and point lists are derived from them and can be dropped separately.
// Where a kind needs its own behaviour, the table from KindOperations is asked first and the
// general code is the fallback.
CCurveEntity::CCurveEntity(std::int32_t entityId) : id(entityId)
{
    Reset(false, false);
}

CCurveEntity::~CCurveEntity()
{
    Reset(false, false);
}

// Id and style survive unless asked for, so CopyFrom can refill an entity that keeps its own id.
void CCurveEntity::Reset(bool clearId, bool resetStyle)
{
    // Must come first: it reaches the hatch records through Profile(), which needs the kind and
    // its data still in place.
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
    // Its values describe the curve freed next and would be wrong beside any other curve.
    storedDefinition.reset();
    if (curve) {
        CurveFree(curve);
        // The null marks the curve as gone, so a later Reset or the destructor does not free it
        // twice.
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
    if (CProfileData* p = Profile())
        p->hatchRecords.reset();
}

// Drops what was derived for drawing and handling but keeps the geometry, its stored definition
// and the display curve.
void CCurveEntity::Invalidate()
{
    points.RemoveAll();
    FreeCachedObjects();
    points2.RemoveAll();
}

// Returns the value just set, not the previous state.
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

// Accepts -2 to 255; anything else becomes 7, so 300 and -3 both give 7. The result is 0 unless a
// kind from 17 to 23 has a colour operation, whose result is then returned.
int CCurveEntity::SetColor(int index)
{
    if (index < -2 || index > 255)
        index = 7;
    color = static_cast<std::int16_t>(index);
    FreeCachedObjects();
    // The texts of a dimension or leader follow its colour unless its style fixes theirs.
    if (kind >= 17 && kind <= 23)
        if (const auto& ops = KindOperations(kind); ops.propagateColor)
            return ops.propagateColor(*this);
    return 0;
}

CCurveEntity& CCurveEntity::CopyFrom(const CCurveEntity& source)
{
    // Without this test the Reset below would destroy the source before it is read.
    if (&source == this)
        return *this;
    Reset(false, false);
    // Each entity frees its own curves, so the pointer must not be shared.
    if (source.curve)
        curve = CurveCopy(source.curve);
    if (source.displayCurve)
        displayCurve = CurveCopy(source.displayCurve);
    if (source.drawRecords) {
        // A copy draws at once: dashed lines and texts along a path build their records only
        // when their geometry changes, so an empty list here would leave the copy blank.
        drawRecords = std::make_unique<CDrawRecordList>();
        drawRecords->CopyFrom(*source.drawRecords);
    }
    kind = source.kind;
    layer = source.layer;
    lineStyle = source.lineStyle;
    lineWeight = source.lineWeight;
    color = source.color;
    scale = source.scale;
    // Takes the selection and changed bits too; the mark stays 0 from Reset, and the handle points
    // stay empty.
    flags = source.flags;
    if (source.storedDefinition)
        storedDefinition = std::make_unique<CStoredDefinition>(*source.storedDefinition);
    if (source.kindData) {
        const auto& ops = KindOperations(source.kind);
        // The kind's own copy operation has precedence over the plain Clone.
        kindData = ops.copy ? ops.copy(*source.kindData) : source.kindData->Clone();
    }
    if (source.extra) {
        extra = std::make_unique<CEntityExtra>();
        extra->CopyFrom(*source.extra);
    }
    return *this;
}

CEntityExtra::CEntityExtra()
    : drawing1(std::make_unique<CVGXCurves>()), drawing2(std::make_unique<CVGXCurves>()),
      drawing3(std::make_unique<CVGXCurves>())
{
}

CEntityExtra::~CEntityExtra() = default;

void CEntityExtra::CopyFrom(const CEntityExtra& o)
{
    if (&o == this)
        return;
    layer = o.layer;
    lineStyle = o.lineStyle;
    value1 = o.value1;
    value2 = o.value2;
    scale = o.scale;
    value3 = o.value3;
    flag1 = o.flag1;
    flag2 = o.flag2;
    style = o.style;
    factor = o.factor;
    value4 = o.value4;
    value5 = o.value5;
    value6 = o.value6;
    value7 = o.value7;
    value8 = o.value8;
    flag3 = o.flag3;
    flag4 = o.flag4;
    std::unique_ptr<CVGXCurves>* mine[] = { &drawing1, &drawing2, &drawing3 };
    const CVGXCurves* theirs[] = { o.drawing1.get(), o.drawing2.get(), o.drawing3.get() };
    for (int i = 0; i < 3; ++i) {
        // The drawings are public pointers and may be null here, so a missing one is made before
        // it is filled.
        if (!*mine[i])
            *mine[i] = std::make_unique<CVGXCurves>();
        CVGXCurves& d = **mine[i];
        d.RemoveAll();
        if (theirs[i]) {
            d.unitName = theirs[i]->unitName;
            d.unitAbbreviation = theirs[i]->unitAbbreviation;
            d.unitFactor = theirs[i]->unitFactor;
            d.unitDivisor = theirs[i]->unitDivisor;
        }
    }
    pointPairs.CopyFrom(o.pointPairs, false);
}

CEntityExtra* CCurveEntity::GetExtra(bool create)
{
    if (!extra && create)
        extra = std::make_unique<CEntityExtra>();
    return extra.get();
}

void CCurveEntity::ClearExtraMarks()
{
    if (extra)
        extra->pointPairs.ClearChangeMarks();
}

namespace {

void ClearDrawingLayer(CVGXCurves* d, int layerCode)
{
    // Only entities go: the drawing keeps its tables.
    if (!d)
        return;
    // Goes backwards so that a removal does not move the entities still to be tested.
    for (int i = d->GetSize() - 1; i >= 0; --i)
        if (layerCode < 0 || d->GetAt(i)->layer == -layerCode)
            d->RemoveAt(i);
}

}  // namespace

void CCurveEntity::ClearExtraDrawing1(int layerCode)
{
    if (extra)
        ClearDrawingLayer(extra->drawing1.get(), layerCode);
}

void CCurveEntity::ClearExtraDrawing2(int layerCode)
{
    if (extra)
        ClearDrawingLayer(extra->drawing2.get(), layerCode);
}

void CCurveEntity::ClearExtraDrawing3(int layerCode)
{
    if (extra)
        ClearDrawingLayer(extra->drawing3.get(), layerCode);
}

// When selecting, mode 1 adds grips and mode 2 the highlight, and any other mode clears both. When
// deselecting, mode 0 also drops the tangent handles, while other modes leave them shown.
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

// Kinds 13 to 15 share three bits and 17 to 23 share seven, so one bit of a group matches the
// whole group: mask 0x1000 matches kind 15 as well as 13. Kinds 25 to 28 use bits 23 to 26. Kinds
// 0 and 24 match no mask.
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
    if (const auto& ops = KindOperations(kind); ops.extents && ops.extents(*this, e))
        return e;
    CKCurve* c = GetCurve(0);
    // Kinds 2 and 3 are unbounded lines, so their curve box is not used and the extents stay as
    // constructed.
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
    // Kinds settled here never reach the geometry test; kinds such as 4, 6, 9 and 12 do.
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
    // A single segment skips the end point comparison and is left to the kernel's test.
    if (GetSegmentCount(c) >= 2) {
        double sx = 0, sy = 0, ex = 0, ey = 0;
        if (GetEndPoint(0, sx, sy, c) && GetEndPoint(1, ex, ey, c)) {
            const double tol = DrawingTolerance();
            // Compared per axis: with the tolerance 0.02, ends 0.01 apart in x and 0.015 in y
            // count as closed, while a gap of 0.03 in x alone is open.
            return (std::fabs(sx - ex) < tol && std::fabs(sy - ey) < tol) ? 1 : 0;
        }
    }
    return CurveIsClosed(c) ? 1 : 0;
}

}  // namespace velmora

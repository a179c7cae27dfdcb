/*
 * Answers picking questions for the linear and arc-length dimensions: whether a point hits, and
 * which grip and handle points the entity offers. Each public routine looks for linear or
 * arc-length data and gives 0 when the entity has neither. Hits on the text depend on the cached
 * frame, and nothing here builds one.
 */
#include "drawing/database/arc_length_dimension.h"
#include "drawing/database/dimension_kinds.h"
#include "drawing/database/linear_dimension.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_operations.h"

#include <cmath>

namespace velmora {

namespace {

// Inside the text frame, or on it within t when the text is framed.
bool OnTextFrame(const CDimensionData& d, double x, double y, double t)
{
    if (!d.textFrame)
        return false;
    if (CCurveEntity::CurveContainsPoint(d.textFrame, x, y))
        return true;
    kernel::CKParam param { 0.0, 0 };
    double distance = 0.0;
    return d.style->m_bFrameText
        && kernel::CurveLocatePoint(d.textFrame, kernel::CKPoint { x, y }, t, &param, &distance);
}

}  // namespace

int HitTestDimensionKind(const CCurveEntity& e, double x, double y, double t)
{
    if (const CLinearDimData* d = LinearDimDataOf(e))
        return OnTextFrame(*d, x, y, t) ? 1 : 0;
    if (const CArcLengthDimData* d = ArcLengthDimDataOf(e)) {
        // With t = 5 an offset of (3, 1) hits, since 3 + 1 < 5, and (3, 3) misses.
        if (std::fabs(x - d->centre.x) + std::fabs(y - d->centre.y) < t)
            return 1;
        return OnTextFrame(*d, x, y, t) ? 1 : 0;
    }
    return 0;
}

int DimensionGripPoints(const CCurveEntity& e, CPointArray& list)
{
    if (const CLinearDimData* d = LinearDimDataOf(e)) {
        for (const CDimPoint* p : { &d->p1, &d->p2, &d->p3, &d->p4, &d->textPos })
            list.Add(p->x, p->y, 1);
        return 1;
    }
    if (const CArcLengthDimData* d = ArcLengthDimDataOf(e)) {
        for (const CDimPoint& p : { ArcDimStartPoint(e), ArcDimEndPoint(e), ArcDimLineStartPoint(e),
                                    ArcDimLineEndPoint(e), ArcDimLineThirdPoint(e), d->textPos })
            list.Add(p.x, p.y, 1);
        return 1;
    }
    return 0;
}

int DimensionHandlePoints(const CCurveEntity& e, CPointArray& list)
{
    const CDimensionData* d = DimensionDataOf(e);
    const CLinearDimData* linear = LinearDimDataOf(e);
    const CArcLengthDimData* arc = ArcLengthDimDataOf(e);
    if (!d || (!linear && !arc))
        return 0;
    const CDimPoint text = linear ? linear->textPos : arc->textPos;
    const double angle = linear ? linear->textAngle : arc->textAngle;
    // Without a frame the handle lies a fifth of the shown length from the text position. Half the
    // frame's first edge replaces that when there is one, so an edge from (0, 0) to (8, 0) puts it
    // 4 away.
    double along = 0.2 * (linear ? linear->measured : arc->arcLength);
    if (d->textFrame) {
        // The temporary entity only lends its vertex reader; the frame stays with the dimension's
        // data.
        CCurveEntity reader;
        CPointArray v;
        reader.GetPolylineVertices(v, d->textFrame);
        if (v.GetSize() >= 2)
            along = std::hypot(v[1]->x - v[0]->x, v[1]->y - v[0]->y) / 2;
    }
    list.Add(text.x + along * std::cos(angle), text.y + along * std::sin(angle), 1);
    if (arc)
        list.Add(arc->centre.x, arc->centre.y, 1);
    return 1;
}

}  // namespace velmora

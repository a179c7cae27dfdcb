/*
 * Fills the per-kind operation tables for the annotation kinds and draws kinds 17 and 18.
 * Registration lets the linear and arc-length kinds install their own operations first and then
 * sets the shared extents, text colour and length entries over them. The shared routines find an
 * entity's data by asking the kinds' accessors, and take null as the sign to go on or give up.
 */
#include "drawing/database/dimension_kinds.h"

#include "drawing/database/annotation_kinds.h"
#include "drawing/database/arc_length_dimension.h"
#include "drawing/database/linear_dimension.h"
#include "drawing/model/kind_operations.h"
#include "drawing/model/view_extents.h"
#include "kernel/curves/curve.h"

#include <algorithm>

namespace velmora {

namespace {

// The outline's box widened by the text frame's (a frame made for the purpose when none is
// cached).
int DimensionExtents(CCurveEntity& e, CViewExtents& out)
{
    CDimensionData* d = DimensionDataOf(e);
    if (!d || !e.curve)
        return 0;
    out.left = e.curve->box.xmin;
    out.right = e.curve->box.xmax;
    out.bottom = e.curve->box.ymin;
    out.top = e.curve->box.ymax;
    kernel::CKCurve* frame = d->textFrame;
    kernel::CKCurve* made = nullptr;
    // A frame built here belongs to this call and stays out of the cache, where its presence would
    // mark the generated texts and records as current.
    if (!frame)
        frame = made = e.kind == 17 ? BuildLinearDimTextFrame(e, nullptr) : BuildArcLengthDimTextFrame(e, nullptr);
    if (frame) {
        out.left = std::min(out.left, frame->box.xmin);
        out.right = std::max(out.right, frame->box.xmax);
        out.bottom = std::min(out.bottom, frame->box.ymin);
        out.top = std::max(out.top, frame->box.ymax);
    }
    if (made)
        kernel::CurveFree(made);
    return 1;
}

// The value a dimension shows (an angle in radians), or an attribute text's width.
double KeptLength(const CCurveEntity& e)
{
    if (const CLinearDimData* d = LinearDimDataOf(e))
        return d->measured;
    if (const CArcLengthDimData* d = ArcLengthDimDataOf(e))
        return d->arcLength;
    if (const COrdinateDimData* d = OrdinateDimOf(e))
        return d->measured;
    if (const CAngularDimData* d = AngularDimOf(e))
        return d->measured;
    if (const CRadialDimData* d = RadialDimOf(e))
        return d->measured;
    if (const CAttributeData* d = AttributeOf(e))
        return d->width;
    return 0.0;
}

}  // namespace

void RegisterDimensionKinds()
{
    RegisterLinearDimKind();
    RegisterArcLengthDimKind();
    // DimensionExtents treats a kind other than 17 as arc-length, so it fits these two kinds and
    // no others.
    KindOperations(17).extents = DimensionExtents;
    KindOperations(18).extents = DimensionExtents;
    for (int kind = kFirstAnnotationKind; kind <= kLastAnnotationKind; ++kind)
        KindOperations(kind).propagateColor = PropagateDimTextColor;
    // Kinds 22 and 23 get no length entry here, while 26, outside the annotation range, does.
    for (int kind : { 17, 18, 19, 20, 21, 26 })
        KindOperations(kind).length = KeptLength;
}

int DrawDimensionKind(CCurveEntity& e, CRenderContext& context)
{
    switch (e.kind) {
    case 17:
        return DrawLinearDim(e, context);
    case 18:
        return DrawArcLengthDim(e, context);
    default:
        return 0;
    }
}

}  // namespace velmora

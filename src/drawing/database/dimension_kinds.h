// The linear and arc-length dimensions (kinds 17 and 18) as the shared per-kind routines of the
// entity reach them: one call a routine, dispatching on the kind.
#pragma once

#include "drawing/model/curve_entity.h"

namespace velmora {

class CRenderContext;
class CTransform2D;

// The kinds' record, copy and regeneration operations.
void RegisterDimensionKinds();

// 1 when the entity is of kind 17 or 18 and was drawn.
int DrawDimensionKind(CCurveEntity& e, CRenderContext& context);

// Rotation, mirror and uniform scale (`general` false: the definition points, angles and overall
// scale follow, then the dimension regenerates) or any other matrix (`general`: the linear
// dimension is placed again through its moved text position). The arc-length dimension follows
// its arc under every transformation, its radius taken from the moved arc ends. 1 for kinds 17
// and 18.
int TransformDimensionKind(CCurveEntity& e, const CTransform2D& t, bool general);
// The definition points and the text move (the outline has moved already); 1 for kinds 17, 18.
int TranslateDimensionKind(CCurveEntity& e, double dx, double dy);

// A point inside the text frame (or on it within t when the text is framed) hits; for the
// arc-length dimension also one within a Manhattan distance t of the arc's centre.
int HitTestDimensionKind(const CCurveEntity& e, double x, double y, double t);
// Grip points: P1, P2, P3, P4 and the text position (17); the arc and dimension-arc ends, the
// dimension arc's third and the text position (18). 1 for kinds 17 and 18.
int DimensionGripPoints(const CCurveEntity& e, CPointArray& list);
// The handle along the text, and for 18 the arc's centre. 1 for kinds 17 and 18.
int DimensionHandlePoints(const CCurveEntity& e, CPointArray& list);

}  // namespace velmora

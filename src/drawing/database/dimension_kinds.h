// The linear and arc-length dimensions (kinds 17 and 18) as the shared per-kind routines of the
// entity reach them: one call a routine, dispatching on the kind.
#pragma once

#include "drawing/model/curve_entity.h"

namespace velmora {

class CRenderContext;

// The kinds' record, copy and regeneration operations.
void RegisterDimensionKinds();

// 1 when the entity is of kind 17 or 18 and was drawn.
int DrawDimensionKind(CCurveEntity& e, CRenderContext& context);

}  // namespace velmora

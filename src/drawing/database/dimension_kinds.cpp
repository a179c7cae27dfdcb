#include "drawing/database/dimension_kinds.h"

#include "drawing/database/arc_length_dimension.h"
#include "drawing/database/linear_dimension.h"

namespace velmora {

void RegisterDimensionKinds()
{
    RegisterLinearDimKind();
    RegisterArcLengthDimKind();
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

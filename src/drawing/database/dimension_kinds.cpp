#include "drawing/database/dimension_kinds.h"

#include "drawing/database/linear_dimension.h"

namespace velmora {

void RegisterDimensionKinds()
{
    RegisterLinearDimKind();
}

int DrawDimensionKind(CCurveEntity& e, CRenderContext& context)
{
    switch (e.kind) {
    case 17:
        return DrawLinearDim(e, context);
    default:
        return 0;
    }
}

}  // namespace velmora

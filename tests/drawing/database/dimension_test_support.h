// Dimensions for the round trips and the dimension tests: a linear and an arc-length dimension
// with a style of unusual values, made from their definition points.
#pragma once

#include "drawing/database/linear_dimension.h"
#include "drawing/model/vgx_curves.h"

namespace velmora::test {

inline void AddDimensionKinds(CVGXCurves& d)
{
    CDimStyle style;
    style.m_nToleranceMode = 2;
    style.m_dTolUpper = 0.1;
    style.m_dTolLower = 1.0 / 3.0;
    style.m_bAltUnits = 1;
    style.m_strPrefix = "\xD8";
    style.m_fOverallScale = 0.5f;
    CDimLocation at;
    at.x = 4.0;
    at.y = 9.0;
    CCurveEntity* linear = d.NewEntity();
    SetLinearDim(*linear, 0.0, 0.0, 20.0 / 3.0, 5.0, 3, at, &style);
    CLinearDimData* data = LinearDimDataOf(*linear);
    data->words[1] = -7;
    data->override = "";
    data->obliqueAngle = -0.0;
}

}  // namespace velmora::test

// Dimensions for the round trips and the dimension tests: a linear and an arc-length dimension
// with a style of unusual values, made from their definition points.
#pragma once

#include "drawing/database/arc_length_dimension.h"
#include "drawing/database/linear_dimension.h"
#include "drawing/model/vgx_curves.h"
#include "expected_pictures.h"
#include "support/test_paths.h"

#include <filesystem>
#include <string>

namespace velmora::test {

inline CDimLocation At(double x, double y)
{
    CDimLocation l;
    l.x = x;
    l.y = y;
    return l;
}

// The picture against its expected file in the dimension pictures (written anew when asked);
// a differing picture is kept in the temporary folder as got_<name>.
inline void ExpectDimensionPicture(const CDeviceImage& image, const std::string& name)
{
    const std::filesystem::path file = TestDataDir() / "dimension_pictures" / name;
    if (WriteExpected()) {
        std::filesystem::create_directories(file.parent_path());
        SavePng(image, file);
        return;
    }
    const CDeviceImage expected = LoadPng(file);
    ASSERT_EQ(expected.width, image.width) << file;
    const int differing = Differing(image, expected, 0);
    EXPECT_EQ(differing, 0) << name;
    if (differing)
        SavePng(image, std::filesystem::temp_directory_path() / ("got_" + name));
}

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
    CCurveEntity* arc = d.NewEntity();
    style.m_nArcSymbol = 1;
    at.x = -3.0;
    at.y = 14.0;
    SetArcLengthDim(*arc, 1.0 / 3.0, -2.0, 7.5, 0.25, 2.5, at, &style);
    ArcLengthDimDataOf(*arc)->words[0] = 123456;
    ArcLengthDimDataOf(*arc)->override = "R \xB0";
}

}  // namespace velmora::test

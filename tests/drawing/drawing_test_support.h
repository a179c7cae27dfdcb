// Helpers of the drawing-model tests: the kernel tolerances the program runs with, and small
// builders of entities and record streams.
#pragma once

#include "drawing/model/curve_entity.h"
#include "drawing/model/drawing_settings.h"
#include "kernel/curves/tolerances.h"

#include <gtest/gtest.h>

namespace velmora::test {

// Model size 1000, resolution 1e-8 and drawing tolerance 0.02, as after the program's start.
class DrawingEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        kernel::KernelSetResolution(1e-8);
        kernel::KernelSetModelSize(1000.0);
        DrawingSettings().m_dResolution = 0.02;
    }
};

// A polyline through the points (x, y pairs).
inline void MakePolyline(CCurveEntity& e, std::initializer_list<std::pair<double, double>> pts)
{
    bool first = true;
    for (const auto& [x, y] : pts) {
        if (first)
            e.BeginPolyline(x, y);
        else
            e.LineTo(x, y);
        first = false;
    }
}

}  // namespace velmora::test

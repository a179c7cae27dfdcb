#include "app/core/kernel_setup.h"

#include "kernel/curves/tolerances.h"
#include "shared/geometry/panel_tolerance.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(KernelSetup, SetsTheProgramsTolerances)
{
    // Values unlike the program's, so every one must be set by the call.
    kernel::KernelSetResolution(1e-6);
    kernel::KernelSetModelSize(10.0);
    PanelChordTolerance = 1.0;
    ApplyKernelTolerances();
    EXPECT_DOUBLE_EQ(kernel::KernelGetModelSize(), 1000.0);
    EXPECT_DOUBLE_EQ(kernel::KernelGetResolution(), 1e-8);
    EXPECT_DOUBLE_EQ(kernel::ModelTol(), 1e-5);  // 1000 x 1e-8
    EXPECT_DOUBLE_EQ(kernel::FineTol(), 1e-10);  // 1e-8 x 0.01
    EXPECT_DOUBLE_EQ(PanelChordTolerance, 0.02);
}

}  // namespace
}  // namespace velmora

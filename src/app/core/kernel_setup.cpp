#include "app/core/kernel_setup.h"

#include "kernel/curves/tolerances.h"
#include "shared/geometry/panel_tolerance.h"

namespace velmora {

void ApplyKernelTolerances()
{
    kernel::KernelSetModelSize(kKernelModelSize);
    kernel::KernelSetResolution(kKernelResolution);
    PanelChordTolerance = kPanelChordToleranceMm;
    // The drawing model's island flag (exploded islands on) is set here once that model exists.
}

}  // namespace velmora

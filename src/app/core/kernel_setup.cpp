#include "app/core/kernel_setup.h"

namespace velmora {

bool ApplyKernelTolerances()
{
    // KERNEL CALL SITE: when the curve kernel joins the program this becomes
    //     KernelSetModelSize(kKernelModelSize);
    //     KernelSetResolution(kKernelResolution);
    //     return true;
    // together with the panel chord tolerance (0.02 mm) and the drawing model's island flag (1).
    return false;
}

}  // namespace velmora

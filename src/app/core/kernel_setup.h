// The curve kernel's tolerances for this program: model size 1000 mm, resolution 1e-8 (model
// tolerance 1e-5 mm). Set once at the end of the start-up, before any geometry runs.
#pragma once

namespace velmora {

constexpr double kKernelModelSize = 1000.0;
constexpr double kKernelResolution = 1e-8;

// Sets the kernel's model size and then its resolution. Returns false while the curve kernel is
// not part of the program yet (nothing is set then).
bool ApplyKernelTolerances();

}  // namespace velmora

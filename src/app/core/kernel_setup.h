// The geometry tolerances of this program, set once at the end of the start-up before any
// geometry runs: the curve kernel's model size 1000 mm and resolution 1e-8 (model tolerance
// 1e-5 mm), and the chord tolerance 0.02 mm with which panel arcs are flattened.
#pragma once

namespace velmora {

constexpr double kKernelModelSize = 1000.0;
constexpr double kKernelResolution = 1e-8;
constexpr double kPanelChordToleranceMm = 0.02;

// Sets the kernel's model size and then its resolution (the resolution keeps the model size),
// then the panel chord tolerance.
void ApplyKernelTolerances();

}  // namespace velmora

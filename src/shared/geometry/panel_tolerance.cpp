/*
 * Defines the tolerance once, so its users share one variable.
 */
#include "shared/geometry/panel_tolerance.h"

namespace velmora {

double PanelChordTolerance = 0.02;

}  // namespace velmora

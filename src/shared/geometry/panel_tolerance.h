// The chord tolerance of the wing panels: the largest deviation, in millimetres, between a panel
// arc or ellipse and the polyline that stands for it when it is flattened.
//
// One value for the whole program: 0.02 from start-up; the panel parameters settings take it
// from their settings file each time they are created. Read on the user-interface thread only.
#pragma once

namespace velmora {

extern double PanelChordTolerance;

}  // namespace velmora

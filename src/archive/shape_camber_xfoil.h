// The combination of one section's shape (its thickness) with another's camber line made by the
// outside XFoil solver from the script "ScriptCamber.cmd" supplied beside the program.
//
// The shape section goes out as "old.dat", the camber section as "old1.dat" (both in the
// program folder, where they stay after the run); the script may leave "camber.dat" between
// its steps and writes the result as "new.dat". Stale "camber.dat" and "new.dat" of an earlier
// run are deleted from the program folder first. The solver runs in a private run folder of its
// own, to which both sections are copied.
#pragma once

class CProfilo;

namespace velmora {

constexpr const char* kShapeCamberScript = "ScriptCamber.cmd";

// True with the solver's section in `result`. On any failure "Problema in elaborazione
// Profilo." has been shown and `result` is unchanged.
bool CombineShapeCamberThroughXFoil(const CProfilo& shape, const CProfilo& camber, CProfilo& result);

}  // namespace velmora

// The hand-off of a CNC foam panel's cut to the simulator Brasko: the path generated in
// check-only mode, its two carriage paths with the block and the machine as a cut-path record,
// the record in the shared-memory block "FenvikSim4", then Brasko started.
#pragma once

#include "simulator/percorso_taglio.h"

#include <string>

namespace velmora {

class CPannello_Pol_Cnc;
class CDialGCode4Assi;

// The record of the writer's last generation for this panel, every length in the writer's
// display unit.
CPercorsoTaglio BuildCutPathRecord(CPannello_Pol_Cnc& panel, const CDialGCode4Assi& writer);

// Generates the path (check-only, not quiet) and hands it over; 0 after message 62964 when the
// panel cannot be recomputed, when nothing was generated, or when the hand-off failed.
int RunCutSimulation(CPannello_Pol_Cnc& panel, CDialGCode4Assi& writer, const std::string& blockName = {});
// The record written into the block and Brasko started: nonzero when it was started; 0 after
// message 62961 (no block) or 62962 (no start). `blockName` is the block's full name (empty:
// Brasko's per-user "FenvikSim4").
int SendPathToSimulator(CPannello_Pol_Cnc& panel, const CDialGCode4Assi& writer, const std::string& blockName = {});

}  // namespace velmora

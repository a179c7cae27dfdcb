/*
 * Packs the path last recorded in the G-code writer, with the block and machine sizes, and starts
 * the simulator on it. Control runs one way: a check-only generation fills the writer's two
 * carriage paths, BuildCutPathRecord copies them into a record, and SendPathToSimulator stores its
 * bytes before starting the companion program. The writer is the state these steps share, so the
 * generation must come before the record is built.
 */
#include "cnc/cut_simulation.h"

#include "cnc/cut_path.h"
#include "cnc/gcode_writer.h"
#include "panels/pannello.h"
#include "platform/reporter.h"
#include "platform/shared_block.h"
#include "platform/shared_block_writer.h"
#include "shared/settings/unita_misura.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr int kMsgSimulationFile = 62961;
constexpr int kMsgCannotRun = 62962;
constexpr int kMsgSeriousProblem = 62964;

void CopyPath(const CPointArray& from, CPathPointArray& to)
{
    to.RemoveAll();
    to.Points().reserve(static_cast<size_t>(from.GetSize()));
    for (int i = 0; i < from.GetSize(); ++i)
        to.Add(CPathPoint { from[i]->x, from[i]->y, from[i]->pen });
}

}  // namespace

CPercorsoTaglio BuildCutPathRecord(CPannello_Pol_Cnc& panel, const CDialGCode4Assi& writer)
{
    const CDialUnitaMisura& u = writer.Units();
    auto U = [&u](double mm) { return static_cast<float>(u.FromMm(mm)); };
    // Any RootSX other than 1 counts as root on the left; this picks which DimaD entry goes to
    // which side and the sign of the alignment angle.
    const bool rootLeft = writer.RootSX != 1;
    CPercorsoTaglio r;
    r.m_computeBounds = 1;
    r.m_unit = u.IsInches() ? 1 : 0;
    r.m_length = U(panel.Lunghezza);
    const double c0 = panel.CoreChordExtent[0], c1 = panel.CoreChordExtent[1];
    // Without rotation the second extent is moved by Freccia before the larger is taken: extents
    // 200 and 150 with a Freccia of 80 give 230, but 200 with rotation on.
    r.m_width = U(writer.IsRotationOn() ? std::max(c0, c1) : std::max(c0, c1 + panel.Freccia));
    r.m_thickness = U(panel.DimaT);
    r.m_sceneOffsetX = r.m_sceneOffsetY = r.m_sceneOffsetZ = 0.0f;
    r.m_leftDistance = U(rootLeft ? panel.DimaD[0] : panel.DimaD[1]);
    r.m_rightDistance = U(rootLeft ? panel.DimaD[1] : panel.DimaD[0]);
    r.m_offsetX = U(writer.OffsetX);
    r.m_offsetY = U(writer.OffsetY);
    r.m_machineX = U(panel.MaxXCarrello);
    r.m_machineY = U(panel.MaxYCarrello);
    r.m_resample = 1;
    // Chords of 200 and 160 with 90 points give a step of 4 mm before conversion; the lower limit
    // of 1 keeps a zero count from dividing by zero.
    r.m_step = U((panel.Corda0 + panel.Corda1) / std::max(writer.NumPunti, 1));
    CopyPath(writer.LeftPath, r.m_left);
    CopyPath(writer.RightPath, r.m_right);
    r.m_alignment = writer.IsRotationOn() ? 1 : 0;
    // An angle, so it skips the length conversion.
    r.m_alignmentAngle = rootLeft ? panel.AlignAngle : -panel.AlignAngle;
    r.m_blockXStart = u.FromMm(panel.PlacementShift + panel.m_InOutLen);
    return r;
}

int RunCutSimulation(CPannello_Pol_Cnc& panel, CDialGCode4Assi& writer, const std::string& blockName)
{
    // A result of 0 still goes on when a path was recorded, so a cut that failed a check can be
    // looked at.
    const int result = GenerateCutPath(panel, writer, nullptr, 1, 0);
    // A generation that stopped before its header recorded nothing of this panel: nothing to show.
    if (result < 0 || !writer.HasPath()) {
        ReportError(kMsgSeriousProblem);
        return 0;
    }
    return SendPathToSimulator(panel, writer, blockName);
}

int SendPathToSimulator(CPannello_Pol_Cnc& panel, const CDialGCode4Assi& writer, const std::string& blockName)
{
    const std::vector<std::uint8_t> bytes = BuildCutPathRecord(panel, writer).WriteBytes();
    const std::string name = blockName.empty() ? SharedBlockName(kBraskoBlockBase) : blockName;
    std::string reason;
    // The block is filled before the start, and a failed write returns without starting anything.
    if (!WriteSharedBlock(name, bytes, &reason)) {
        ReportError(kMsgSimulationFile);
        return 0;
    }
    std::string commandLine;
    if (StartCompanion("brasko", &commandLine) < 0) {
        ReportError(kMsgCannotRun, commandLine.c_str());
        return 0;
    }
    return 1;
}

}  // namespace velmora

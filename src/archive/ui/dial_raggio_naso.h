// "Modifica la curvatura del naso del profilo...": a new archive section with the source's
// leading-edge radius changed by XFoil ("ScriptLE.cmd") and blended into the surfaces over a
// chosen length. Lengths are typed for a section of the chord shown, in the user's unit; the
// chord and the blending are kept in "ProfiloFlap".
#pragma once

#include "shared/ui/length_edit.h"
#include "xfoil/ui/section_job_dialog.h"

namespace velmora {

class CDialRaggioNaso : public CSectionJobDialog {
public:
    enum : int { kIdChord = 1004, kIdPresentRadius = 1005, kIdNewRadius = 1006, kIdBlending = 1007 };

    CDialRaggioNaso(const std::string& sectionName, wxWindow* parent);

    // The chord changed: the present and the new radius show the source's radius at that
    // chord, the blending 5 % of it.
    void UpdateRadius();

    CLengthEdit m_chord;
    CLengthEdit m_presentRadius;
    CLengthEdit m_newRadius;
    CLengthEdit m_blending;

protected:
    bool PrepareJob(SectionScriptJob& job) override;
    void SourceChanged() override { UpdateRadius(); }
};

}  // namespace velmora

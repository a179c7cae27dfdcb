// "Modifica lo spessore del bordo d'uscita.....": a new archive section with the source's
// trailing edge opened or closed to a chosen thickness by XFoil ("ScriptTE.cmd"), blended into
// the surfaces over a chosen length. Lengths are typed for a section of the chord shown, in the
// user's unit; the chord and the blending are kept in "ProfiloFlap".
#pragma once

#include "shared/ui/length_edit.h"
#include "xfoil/ui/section_job_dialog.h"

namespace velmora {

class CDialSpessoreBordoUscita : public CSectionJobDialog {
public:
    enum : int { kIdChord = 1004, kIdBlending = 1007, kIdPresentGap = 1243, kIdNewGap = 1244 };

    CDialSpessoreBordoUscita(const std::string& sectionName, wxWindow* parent);

    // The chord changed: the present and new thickness of that chord, the blending 60 % of it.
    void UpdateDerived();

    CLengthEdit m_chord;
    CLengthEdit m_presentGap;
    CLengthEdit m_newGap;
    CLengthEdit m_blending;

protected:
    bool PrepareJob(SectionScriptJob& job) override;
};

}  // namespace velmora

// "Applicazione flappatura al profilo...": a new archive section with a flap deflected by XFoil
// ("ScriptFlap.cmd") about a hinge placed from the trailing edge and, in height, on a surface,
// on the mean line or a distance outside a surface. The values are kept in "ProfiloFlap".
#pragma once

#include "shared/ui/length_edit.h"
#include "shared/ui/real_edit.h"
#include "xfoil/ui/section_job_dialog.h"

#include <array>

class wxRadioButton;

namespace velmora {

class CDialFlap : public CSectionJobDialog {
public:
    enum : int {
        kIdChord = 1004,
        kIdAngle = 1005,
        kIdHinge = 1006,
        kIdAbove = 1239,
        kIdBelow = 1241,
    };
    // The radio buttons of the hinge height choices 0 .. 4.
    static constexpr std::array<int, 5> kHingeChoiceIds = {1235, 1236, 1237, 1238, 1240};

    CDialFlap(const std::string& sectionName, wxWindow* parent);

    int HingeChoice() const;
    void SetHingeChoice(int choice);

    CLengthEdit m_chord;
    CRealEdit m_angle;
    CLengthEdit m_hinge;
    CLengthEdit m_above;
    CLengthEdit m_below;

protected:
    bool PrepareJob(SectionScriptJob& job) override;

private:
    std::array<wxRadioButton*, 5> m_choices{};
};

}  // namespace velmora

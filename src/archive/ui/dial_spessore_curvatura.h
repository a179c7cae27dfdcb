// "Modifica lo spessore e la curvatura del profilo...": a new archive section with the source's
// maximum thickness, camber and their chord positions moved by XFoil ("ScriptThCa.cmd"); each
// change has its own check box, and a change left off is left to the section.
#pragma once

#include "shared/ui/real_edit.h"
#include "xfoil/ui/section_job_dialog.h"

#include <array>

class wxCheckBox;

namespace velmora {

class CDialSpessoreCurvatura : public CSectionJobDialog {
public:
    // Thickness, its position, camber, its position.
    static constexpr std::array<int, 4> kCheckIds = {1269, 1272, 1274, 1276};
    static constexpr std::array<int, 4> kEditIds = {1270, 1271, 1273, 1275};
    enum : int { kIdDescription = 1268 };

    CDialSpessoreCurvatura(const std::string& sectionName, wxWindow* parent);

    std::array<wxCheckBox*, 4> m_checks{};
    std::array<CRealEdit, 4> m_values;

protected:
    bool PrepareJob(SectionScriptJob& job) override;
};

}  // namespace velmora

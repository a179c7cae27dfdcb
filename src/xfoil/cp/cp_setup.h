// The pressure-distribution set-up as the holder of settings section [Cp]: the section, the
// angle range and step, the Reynolds number, the modifications of the section and the
// boundary-layer quantities asked for. The set-up window only moves values between its
// controls and this holder; what the values become is decided here.
//
// Angles in degrees; the modifications are held as fractions of chord, as the conditions hold
// them and the settings file keeps them.
#pragma once

#include "shared/section/polar_conditions.h"
#include "xfoil/cp/cp_rules.h"

#include <string>

namespace velmora {

class CDialDistribuzioneCp {
public:
    static constexpr const char* kSection = "Cp";

    // A non-empty name is the selected section, kept over the stored "ProfiloSelezionato".
    // Mach and NCrit of the conditions come from the XFoil settings.
    explicit CDialDistribuzioneCp(std::string sectionName = {});
    virtual ~CDialDistribuzioneCp() = default;

    void LoadSettings();
    // False when no store is installed or a write failed.
    bool SaveSettings();

    // "Genera" once the control values are in the holder: the angles in order on the
    // half-degree grid within -8 .. 13, the step at least 0.5, the Reynolds number on
    // thousands. False when no section is named.
    bool ApplyGenerateRules();
    // With the advanced part hidden nothing of it applies: every modification off.
    void ClearModifications();

    std::string ProfiloSelezionato;
    bool m_preselected = false;
    int Re = 100000;
    double AngoloMinimo = -8.0;
    double AngoloMassimo = 13.0;
    double AngoloPasso = 0.5;
    int Avanzate = 0;
    int Forza = 0;  // "Forza il ricalcolo": off at every opening, never stored
    CPolarConditions Conditions;
    CpDumpFlags Dump{};
};

}  // namespace velmora

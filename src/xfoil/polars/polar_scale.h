// The axis limits of the polar graphs, their tidying, and their defaults in the INI section
// [ScalaGraficiPolari].
//
// Every pair is put in order and rounded outward to its graph step, so that the grid lines of a
// graph fall on whole steps; a pair left without extent is widened so that no graph has an axis
// of zero length. The Reynolds pair is kept as whole numbers, with the decades around it for the
// logarithmic axis (0 when the number is not positive: such an axis is drawn linear).
#pragma once

#include <array>

namespace velmora {

class CScalaGraficiPolari {
public:
    static constexpr int kPairs = 6;
    // Graph step and the width given to a pair that rounds to no extent, in pair order
    // (alpha, Cl, Cd, Cm, Cl/Cd, power factor).
    static constexpr std::array<double, kPairs> kSteps{5.0, 0.5, 0.02, 0.1, 50.0, 50.0};
    static constexpr std::array<double, kPairs> kFallbacks{5.0, 0.1, 0.01, 0.1, 50.0, 50.0};
    static constexpr int kReStep = 100000;

    // The limits of a fresh window before the settings are read.
    void SetDefaults();
    void Normalize();

    // Pair i: Value(2 i) minimum, Value(2 i + 1) maximum, in the order of the settings keys.
    double& Value(int i) { return *(&AlfaMin + i); }
    double Value(int i) const { return *(&AlfaMin + i); }

    double AlfaMin = -8.0, AlfaMax = 13.0;
    double ClMin = -1.0, ClMax = 1.5;
    double CdMin = 0.0, CdMax = 0.1;
    double CmMin = -0.3, CmMax = 0.2;
    double ClCdMin = -100.0, ClCdMax = 150.0;
    double PFMin = -100.0, PFMax = 150.0;
    int ReMin = 1000, ReMax = 0;
    int ReDecadeMin = 0, ReDecadeMax = 0;
};

// The holder of [ScalaGraficiPolari]; the dialog of the same name edits a window's record
// through it.
class CDialScalaGraficiPolari {
public:
    static constexpr const char* kSection = "ScalaGraficiPolari";
    static constexpr std::array<const char*, 12> kKeys{"AlfaMin", "AlfaMax", "ClMin", "ClMax", "CdMin", "CdMax",
                                                       "CmMin", "CmMax", "ClCdMin", "ClCdMax", "PFMin", "PFMax"};

    // With `load` the record takes the stored defaults at once.
    explicit CDialScalaGraficiPolari(CScalaGraficiPolari* scale, bool load = false);

    // The twelve limits from the section (defaults where a key is missing). The alpha limits
    // are read as the reals they are written as.
    void LoadSettings();
    // False when no store is installed or a write failed.
    bool SaveSettings() const;
    // "Reset": the record's limits take the built-in defaults.
    void Reset();
    // "&Conferma" once the edits are in the record: tidied, and stored as the defaults when asked.
    bool Confirm();

    CScalaGraficiPolari* m_scale;
    int m_setDefault = 0;  // "Imposta come valore di default"
    int m_clip = 0;        // "Limita i grafici entro la griglia"
};

}  // namespace velmora

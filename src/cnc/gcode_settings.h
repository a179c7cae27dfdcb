// The settings record of the plain G-code dialog (section "GCODE" of the settings file): edited
// and stored only, no output of the program reads it. Lengths in millimetres; "<CR>" stands for
// each line break of the multi-line texts.
#pragma once

#include "cnc/gcode_writer.h"

#include <string>

namespace velmora {

class CDialGCode : public CGCodeCommonSettings {
public:
    static constexpr const char* kSection = "GCODE";

    // Loads the section.
    CDialGCode();
    virtual ~CDialGCode() = default;
    CDialGCode(const CDialGCode&) = delete;
    CDialGCode& operator=(const CDialGCode&) = delete;

    void LoadSettings();
    // False when the settings file could not be written.
    bool SaveSettings() const;

    int TipoAsseZ = 0; // 0 digital axis by G67-G68, 1 real axis, 2 other commands
    int P = 0;
    int P_On = 1;
    double Sollevamento = 4.0;
    std::string ComandoDown;
    std::string ComandoUp;
    int ApplicaOttArchi = 0;
    double ErroreOttArchi = 0.2;
};

// The two holders the application makes at start-up and deletes at exit: the plain G-code
// settings and the 4-axis writer with its settings.
extern CDialGCode* g_pGCode;
extern CDialGCode4Assi* g_pGCode4Assi;

}  // namespace velmora

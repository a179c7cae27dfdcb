// The XFoil run settings of INI section [XFoil], and (later, in the window layer) the dialog that
// edits them. Code that needs a setting creates a holder, calls LoadSettings and reads the
// fields; the polar runner also changes some of them and calls SaveSettings.
//
// Units: PassoAlfa and RangeAlfa in degrees, Timeout, MaxTimeCoord and Startup in seconds.
#pragma once

#include <string>

namespace velmora {

class CSettingsStore;

class CDialImpostazioniXFoil {
public:
    static constexpr const char* kSection = "XFoil";
    // The outside solver when no setting names another: found on PATH.
    static constexpr const char* kDefaultProgram = "xfoil";

    CDialImpostazioniXFoil();
    virtual ~CDialImpostazioniXFoil() = default;

    // Reads every key of [XFoil] from the program-wide store (defaults where a key, or the whole
    // store, is missing).
    void LoadSettings();
    void LoadSettings(const CSettingsStore& store);
    // Limits the values, writes them back into the fields and writes every key. False when no
    // store is installed or a write failed.
    bool SaveSettings();
    bool SaveSettings(CSettingsStore& store);

    int Type = 1;                   // XFoil's TYPE (1, 2 or 3)
    int Hide1 = 1;                  // start the solver without showing its console
    int Hide2 = 0;                  // hide the solver's plot window during runs
    int TipoTimeout = 1;            // 0 fixed maximum time, 1 check of the output files
    int Timeout = 60;               // s, fixed maximum time
    int Rielabora = 0;              // recompute stored polars
    int Iterazioni = 10;            // ITER
    double PassoAlfa = 0.1;         // deg, ASEQ step
    double RangeAlfa = 36.0;        // deg, total width of the two sweeps
    int MaxTimeCoord = 2;           // s between two checks of the output files
    int Startup = 4;                // s allowed before the checks begin
    int Filt = 1;                   // smooth with MDES FILT first
    double FiltValue = 1.0;
    int ChiediConfermaPerKill = 1;  // ask before ending a stalled solver
    double NCrit = 9.0;
    double Mach = 0.0;
    double VAcc = 0.01;
    int PPARN = 1;                  // set the panel count with PPAR first
    int PPARNValue = 80;
    std::string Eseguibile = kDefaultProgram;  // the solver program (a path, or a name on PATH)

    // Dialog state.
    int m_typeIndex = -1;
    std::string m_timeoutText;
    std::string m_ncritText;
};

}  // namespace velmora

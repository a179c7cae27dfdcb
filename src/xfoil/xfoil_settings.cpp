/*
 * Moves the solver's run settings between a holder's fields and one section of a settings store.
 * Loading fills the fields first and then derives the dialog state from them. Saving limits most
 * numbers in place and rebuilds Type from m_typeIndex, so a holder has to be loaded, or given an
 * index, before it is saved. The timeout and NCrit texts are not read back here:
 * ConfirmXFoilSettings turns them into numbers before it saves.
 */
#include "xfoil/xfoil_settings.h"

#include "platform/text_format.h"
#include "xfoil/settings_store.h"

#include <algorithm>

namespace velmora {

// The body runs after the header's initializers, so a fresh holder has TipoTimeout 0, not 1, until
// a load sets it.
CDialImpostazioniXFoil::CDialImpostazioniXFoil()
{
    Filt = 1;
    TipoTimeout = 0;
    m_typeIndex = -1;
}

void CDialImpostazioniXFoil::LoadSettings()
{
    if (const CSettingsStore* store = CurrentSettingsStore()) {
        LoadSettings(*store);
        return;
    }
    *this = CDialImpostazioniXFoil();
    // The assignment above brought in the constructor's 0; 1 is what the other overload uses for a
    // missing key.
    TipoTimeout = 1;
    m_typeIndex = Type - 1;
    m_timeoutText = StrFormat("%i", Timeout);
    m_ncritText = StrFormat("%.2lf", NCrit);
}

void CDialImpostazioniXFoil::LoadSettings(const CSettingsStore& s)
{
    CSettingsBatch batch(s);  // one read of the settings file for all the keys
    const char* sec = kSection;
    Type = s.GetInt(sec, "Type", 1);
    Hide1 = s.GetInt(sec, "Hide1", 1);
    Hide2 = s.GetInt(sec, "Hide2", 0);
    TipoTimeout = s.GetInt(sec, "TipoTimeout", 1);
    Timeout = s.GetInt(sec, "Timeout", 60);
    Rielabora = s.GetInt(sec, "Rielabora", 0);
    Iterazioni = s.GetInt(sec, "Iterazioni", 10);
    PassoAlfa = s.GetDouble(sec, "PassoAlfa", 0.1);
    RangeAlfa = s.GetDouble(sec, "RangeAlfa", 36.0);
    MaxTimeCoord = s.GetInt(sec, "MaxTimeCoord", 2);
    Startup = s.GetInt(sec, "Startup", 4);
    Filt = s.GetInt(sec, "Filt", 1);
    FiltValue = s.GetDouble(sec, "FiltValue", 1.0);
    ChiediConfermaPerKill = s.GetInt(sec, "ChiediConfermaPerKill", 1);
    NCrit = s.GetDouble(sec, "NCrit", 9.0);
    Mach = s.GetDouble(sec, "Mach", 0.0);
    VAcc = s.GetDouble(sec, "VAcc", 0.01);
    PPARN = s.GetInt(sec, "PPARN", 1);
    PPARNValue = s.GetInt(sec, "PPARNValue", 80);
    Eseguibile = s.GetString(sec, "Eseguibile", kDefaultProgram);
    // A stored program name of blanks only counts as none. Any other text is kept with its blanks.
    if (TrimBlanks(Eseguibile).empty())
        Eseguibile = kDefaultProgram;
    m_typeIndex = Type - 1;
    m_timeoutText = StrFormat("%i", Timeout);
    m_ncritText = StrFormat("%.2lf", NCrit);
}

bool CDialImpostazioniXFoil::SaveSettings()
{
    CSettingsStore* store = CurrentSettingsStore();
    // Without a store the fields are left as they are, not even limited.
    return store && SaveSettings(*store);
}

bool CDialImpostazioniXFoil::SaveSettings(CSettingsStore& s)
{
    // The limits go into the fields, so the caller sees what was stored: a PassoAlfa of 0.9
    // becomes 0.5. A NaN would pass std::clamp unchanged.
    PassoAlfa = std::clamp(PassoAlfa, 0.05, 0.5);
    RangeAlfa = std::clamp(RangeAlfa, 4.0, 64.0);
    Iterazioni = std::clamp(Iterazioni, 2, 1000);
    Startup = std::clamp(Startup, 1, 100);
    MaxTimeCoord = std::clamp(MaxTimeCoord, 1, 100);
    FiltValue = std::clamp(FiltValue, 0.05, 5.0);
    Mach = std::clamp(Mach, 0.0, 10.0);
    VAcc = std::clamp(VAcc, 0.0, 1.0);
    PPARNValue = std::clamp(PPARNValue, 40, 260);
    Type = m_typeIndex + 1;

    CSettingsBatch batch(s);  // one replacement of the settings file for all the keys
    const char* sec = kSection;
    bool ok = true;
    // &= does not short-circuit, so the remaining keys are still written after one fails.
    ok &= s.WriteInt(sec, "Type", Type);
    ok &= s.WriteInt(sec, "Hide1", Hide1);
    ok &= s.WriteInt(sec, "Hide2", Hide2);
    ok &= s.WriteInt(sec, "TipoTimeout", TipoTimeout);
    ok &= s.WriteInt(sec, "Timeout", Timeout);
    ok &= s.WriteInt(sec, "Rielabora", Rielabora);
    ok &= s.WriteInt(sec, "Iterazioni", Iterazioni);
    ok &= s.WriteDouble(sec, "PassoAlfa", PassoAlfa);
    ok &= s.WriteDouble(sec, "RangeAlfa", RangeAlfa);
    ok &= s.WriteInt(sec, "MaxTimeCoord", MaxTimeCoord);
    ok &= s.WriteInt(sec, "Startup", Startup);
    ok &= s.WriteInt(sec, "Filt", Filt);
    ok &= s.WriteDouble(sec, "FiltValue", FiltValue);
    ok &= s.WriteInt(sec, "ChiediConfermaPerKill", ChiediConfermaPerKill);
    ok &= s.WriteDouble(sec, "NCrit", NCrit);
    ok &= s.WriteDouble(sec, "Mach", Mach);
    ok &= s.WriteDouble(sec, "VAcc", VAcc);
    ok &= s.WriteInt(sec, "PPARN", PPARN);
    ok &= s.WriteInt(sec, "PPARNValue", PPARNValue);
    ok &= s.WriteString(sec, "Eseguibile", Eseguibile);
    ok &= batch.Commit();
    return ok;
}

}  // namespace velmora

/*
 * Moves one dialog record between memory and its section of the default settings file: the
 * constructor loads it and SaveSettings writes it back. The keys shared with the 4-axis writer go
 * through the common base, the others are handled here under the same section name.
 */
#include "cnc/gcode_settings.h"

#include "cnc/gcode_writer.h"
#include "shared/settings/ini_file.h"

namespace velmora {

CDialGCode* g_pGCode = nullptr;
CDialGCode4Assi* g_pGCode4Assi = nullptr;

CDialGCode::CDialGCode()
{
    LoadSettings();
}

void CDialGCode::LoadSettings()
{
    const CIniFile ini;
    CIniFile::Batch batch(ini);
    const char* s = kSection;
    LoadCommon(ini, s);
    TipoAsseZ = ini.GetInt(s, "TipoAsseZ", 0);
    P = ini.GetInt(s, "P", 0);
    P_On = ini.GetInt(s, "P_On", 1);
    Sollevamento = ini.GetDouble(s, "Sollevamento", 4.0);
    ComandoDown = StoredToMultiline(ini.GetString(s, "ComandoDown", ""));
    ComandoUp = StoredToMultiline(ini.GetString(s, "ComandoUp", ""));
    ApplicaOttArchi = ini.GetInt(s, "ApplicaOttArchi", 0);
    ErroreOttArchi = ini.GetDouble(s, "ErroreOttArchi", 0.2);
}

bool CDialGCode::SaveSettings() const
{
    CIniFile ini;
    // Declared after ini, so the batch is destroyed before the file object it was given.
    CIniFile::Batch batch(ini);
    const char* s = kSection;
    // Each write stands left of &&, so a failed one does not skip the keys after it.
    bool ok = SaveCommon(ini, s);
    ok = ini.WriteInt(s, "TipoAsseZ", TipoAsseZ) && ok;
    ok = ini.WriteInt(s, "P", P) && ok;
    ok = ini.WriteInt(s, "P_On", P_On) && ok;
    ok = ini.WriteDouble(s, "Sollevamento", Sollevamento) && ok;
    ok = ini.WriteString(s, "ComandoDown", MultilineToStored(ComandoDown)) && ok;
    ok = ini.WriteString(s, "ComandoUp", MultilineToStored(ComandoUp)) && ok;
    ok = ini.WriteInt(s, "ApplicaOttArchi", ApplicaOttArchi) && ok;
    ok = ini.WriteDouble(s, "ErroreOttArchi", ErroreOttArchi) && ok;
    return batch.Commit() && ok;
}

}  // namespace velmora

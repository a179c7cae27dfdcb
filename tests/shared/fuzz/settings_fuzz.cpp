// The settings file (INI format, also the .pan and Formati.ini files): read its values and
// rewrite one key, whatever its lines hold.
#include "fuzz_support.h"

#include "shared/settings/ini_file.h"

VELMORA_FUZZ_ENTRY(Settings)
{
    const auto file = velmora::fuzz::AsFile(data, size, "Velmora.INI");
    velmora::CIniFile ini(file);
    ini.GetString("Impostazioni", "PathPannelli", "");
    ini.GetInt("Panels", "Count", 0);
    ini.GetDouble("Taglio", "Kerf", 0.0);
    ini.WriteString("Impostazioni", "Fuzz", "1");
    return 0;
}

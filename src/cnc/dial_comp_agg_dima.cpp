/*
 * Loads and saves the six template settings under matching keys, with the class's own initial
 * values as fallbacks.
 */
#include "cnc/dial_comp_agg_dima.h"

#include "shared/settings/ini_file.h"

namespace velmora {

void CDialCompAggDima::Load(const CIniFile& ini)
{
    CIniFile::Batch batch(ini);
    // Built fresh on each call, so loading twice into one object does not carry values from the
    // first file into the second as defaults.
    const CDialCompAggDima d;
    Dima = ini.GetInt(kSection, "Dima", d.Dima);
    W1 = ini.GetDouble(kSection, "W1", d.W1);
    W2 = ini.GetDouble(kSection, "W2", d.W2);
    H = ini.GetDouble(kSection, "H", d.H);
    Alfa = ini.GetDouble(kSection, "Alfa", d.Alfa);
    NumStazioni = ini.GetInt(kSection, "NumStazioni", d.NumStazioni);
}

bool CDialCompAggDima::Save(CIniFile& ini) const
{
    CIniFile::Batch batch(ini);
    ini.WriteInt(kSection, "Dima", Dima);
    ini.WriteDouble(kSection, "W1", W1);
    ini.WriteDouble(kSection, "W2", W2);
    ini.WriteDouble(kSection, "H", H);
    ini.WriteDouble(kSection, "Alfa", Alfa);
    ini.WriteInt(kSection, "NumStazioni", NumStazioni);
    return batch.Commit();
}

}  // namespace velmora

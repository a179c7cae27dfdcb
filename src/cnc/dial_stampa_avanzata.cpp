/*
 * Reads and writes the tiling options under one section and, at print time, turns them into the
 * overlaps to use.
 */
#include "cnc/dial_stampa_avanzata.h"

#include "shared/settings/ini_file.h"

namespace velmora {

void CDialStampaAvanzata::Load(const CIniFile& ini)
{
    CIniFile::Batch batch(ini);
    FoglioContinuo = ini.GetInt(kSection, "FoglioContinuo", 0);
    SovrappX = ini.GetDouble(kSection, "SovrappX", 10.0);
    SovrappY = ini.GetDouble(kSection, "SovrappY", 10.0);
}

bool CDialStampaAvanzata::Save(CIniFile& ini) const
{
    CIniFile::Batch batch(ini);
    ini.WriteInt(kSection, "FoglioContinuo", FoglioContinuo);
    ini.WriteDouble(kSection, "SovrappX", SovrappX);
    ini.WriteDouble(kSection, "SovrappY", SovrappY);
    return batch.Commit();
}

void CDialStampaAvanzata::PrintOverlaps(bool landscape, double& x, double& y) const
{
    x = SovrappX;
    y = SovrappY;
    // The conditional yields a reference, so just one output is cleared: with 10 and 10 stored,
    // landscape gives x 0 and y 10, portrait the reverse.
    if (FoglioContinuo)
        (landscape ? x : y) = 0.0;
}

}  // namespace velmora

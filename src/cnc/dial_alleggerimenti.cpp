/*
 * Fills, loads, saves and checks the rows of lightening holes. Load replaces every row, Save
 * writes them unchecked, and Confirm puts the Y check in front of Save.
 */
#include "cnc/dial_alleggerimenti.h"

#include "platform/text_format.h"
#include "shared/settings/ini_file.h"

namespace velmora {

void CDialAlleggerimenti::SetDefaults()
{
    for (int i = 0; i < kHoles; ++i) {
        const auto k = static_cast<size_t>(i);
        on[k] = 0;
        diameter[k] = 60.0;
        // Spreads the rows along the chord, from 10 for row 0 to 70 for row 6.
        x[k] = 10.0 * (i + 1);
        y[k] = 50.0;
    }
}

void CDialAlleggerimenti::Load(const CIniFile& ini)
{
    CIniFile::Batch batch(ini);
    // A fresh object supplies the first-run values as fallbacks, so values held before the load do
    // not survive as defaults.
    const CDialAlleggerimenti d;
    for (int i = 0; i < kHoles; ++i) {
        const auto k = static_cast<size_t>(i);
        on[k] = ini.GetInt(kSection, StrFormat("A%i", i), d.on[k]);
        diameter[k] = ini.GetDouble(kSection, StrFormat("AD%i", i), d.diameter[k]);
        x[k] = ini.GetDouble(kSection, StrFormat("AC%i", i), d.x[k]);
        y[k] = ini.GetDouble(kSection, StrFormat("AH%i", i), d.y[k]);
    }
}

bool CDialAlleggerimenti::Save(CIniFile& ini) const
{
    CIniFile::Batch batch(ini);
    for (int i = 0; i < kHoles; ++i) {
        const auto k = static_cast<size_t>(i);
        ini.WriteInt(kSection, StrFormat("A%i", i), on[k]);
        ini.WriteDouble(kSection, StrFormat("AD%i", i), diameter[k]);
        ini.WriteDouble(kSection, StrFormat("AC%i", i), x[k]);
        ini.WriteDouble(kSection, StrFormat("AH%i", i), y[k]);
    }
    return batch.Commit();
}

int CDialAlleggerimenti::FirstInvalidY() const
{
    for (int i = 0; i < kHoles; ++i) {
        const double v = y[static_cast<size_t>(i)];
        // The negated range also rejects NaN, which fails both comparisons; exactly 10 and 90
        // pass.
        if (!(v >= 10.0 && v <= 90.0))
            return i;
    }
    return -1;
}

int CDialAlleggerimenti::Confirm(CIniFile& ini) const
{
    // The check covers disabled rows too, so a bad Y in a row that is switched off still blocks
    // the save.
    const int bad = FirstInvalidY();
    if (bad < 0)
        Save(ini);
    return bad;
}

}  // namespace velmora

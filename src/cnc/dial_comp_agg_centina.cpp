/*
 * Moves the rib add-on values between fixed arrays and their settings keys. The key tables and the
 * arrays are walked with one index, so their order ties each value to its key. The extra spars
 * held in m_extra are not touched by SetDefaults, Load or Save here.
 */
#include "cnc/dial_comp_agg_centina.h"

#include "shared/settings/ini_file.h"

namespace velmora {

namespace {

// Settings keys in the order of the record's arrays.
constexpr const char* kFlagKeys[10] = {"TE", "LE", "LS", "US", "LS2", "US2", "LS3", "US3", "LS4", "US4"};
// Each position must match the Size enum: entry 12 is PLS3, as kPLS3 is 12. Reordering one without
// the other would load values into the wrong sizes.
constexpr const char* kSizeKeys[20] = {"HLS",  "HUS",  "WLS",  "WUS",  "HLS2", "HUS2", "WLS2",
                                       "WUS2", "HLS3", "HUS3", "WLS3", "WUS3", "PLS3", "PUS3",
                                       "HLS4", "HUS4", "WLS4", "WUS4", "PLS4", "PUS4"};
constexpr const char* kAlignKeys[8] = {"ALS", "AUS", "ALS2", "AUS2", "ALS3", "AUS3", "ALS4", "AUS4"};

}  // namespace

CDialCompAggCentina::CDialCompAggCentina(const CDialUnitaMisura& unit) : m_extra(unit)
{
    SetDefaults();
}

void CDialCompAggCentina::SetDefaults()
{
    flags.fill(0);
    sizes.fill(5.0);
    // Must follow the fill, which sets the whole array to 5; these entries are chord positions,
    // not lengths.
    sizes[kPUS3] = sizes[kPLS3] = 25.0;
    sizes[kPUS4] = sizes[kPLS4] = 45.0;
    // The first four entries, for the first two spar sets, start at 0 and the last four at 1.
    align = {0, 0, 0, 0, 1, 1, 1, 1};
    WLE = 10, HLE = 10, WTE = 30;
    TipoLE = 0;
}

void CDialCompAggCentina::Load(const CIniFile& ini)
{
    CIniFile::Batch batch(ini);
    // Needed first, because the reads below pass the current size, alignment and edge values as
    // their fallbacks.
    SetDefaults();
    for (size_t i = 0; i < flags.size(); ++i)
        flags[i] = ini.GetInt(kSection, kFlagKeys[i], 0);
    for (size_t i = 0; i < sizes.size(); ++i)
        sizes[i] = ini.GetDouble(kSection, kSizeKeys[i], sizes[i]);
    for (size_t i = 0; i < align.size(); ++i)
        align[i] = ini.GetInt(kSection, kAlignKeys[i], align[i]);
    WLE = ini.GetDouble(kSection, "WLE", WLE);
    HLE = ini.GetDouble(kSection, "HLE", HLE);
    WTE = ini.GetDouble(kSection, "WTE", WTE);
    TipoLE = ini.GetInt(kSection, "TipoLE", TipoLE);
}

bool CDialCompAggCentina::Save(CIniFile& ini) const
{
    CIniFile::Batch batch(ini);
    for (size_t i = 0; i < flags.size(); ++i)
        ini.WriteInt(kSection, kFlagKeys[i], flags[i]);
    ini.WriteDouble(kSection, "WLE", WLE);
    ini.WriteDouble(kSection, "HLE", HLE);
    ini.WriteInt(kSection, "TipoLE", TipoLE);
    ini.WriteDouble(kSection, "WTE", WTE);
    for (size_t i = 0; i < sizes.size(); ++i)
        ini.WriteDouble(kSection, kSizeKeys[i], sizes[i]);
    for (size_t i = 0; i < align.size(); ++i)
        ini.WriteInt(kSection, kAlignKeys[i], align[i]);
    return batch.Commit();
}

}  // namespace velmora

/*
 * Keeps the settings of the section comparison and copies them into a document request. Load and
 * Save use the same numbered keys for each row, and FillCompareRequest looks up each row's section
 * name in the archive to add its id.
 */
#include "archive/compare_settings.h"

#include "document/document_request.h"
#include "shared/section/profilo.h"
#include "shared/settings/ini_file.h"

namespace velmora {

namespace {

constexpr const char* kSection = "Confronta";

std::string Key(const char* prefix, int row)
{
    // Rows count from 0, so the third row's colour is stored under "Color2".
    return prefix + std::to_string(row);
}

}  // namespace

CConfrontoSettings CConfrontoSettings::Load()
{
    const CIniFile ini;
    CConfrontoSettings s;
    // The struct's own initial values serve as defaults for missing keys, here and for the row
    // colours.
    s.lineWidth = ini.GetDouble(kSection, "SpessoreLinea", s.lineWidth);
    s.interpolate = ini.GetInt(kSection, "Interpolazione", s.interpolate);
    for (int i = 0; i < kRows; ++i) {
        s.rowOn[i] = ini.GetInt(kSection, Key("Checked", i), 1);
        s.rowName[i] = ini.GetString(kSection, Key("NomeProfilo", i), "");
        // Colours pass through int both ways: one of 0x80000000 or above is stored as a negative
        // number and comes back unchanged.
        s.rowColor[i] = static_cast<std::uint32_t>(
            ini.GetInt(kSection, Key("Color", i), static_cast<int>(s.rowColor[i])));
    }
    return s;
}

bool CConfrontoSettings::Save() const
{
    CIniFile ini;
    CIniFile::Batch batch(ini);
    bool ok = ini.WriteDouble(kSection, "SpessoreLinea", lineWidth);
    ok = ini.WriteInt(kSection, "Interpolazione", interpolate) && ok;
    for (int i = 0; i < kRows; ++i) {
        ok = ini.WriteInt(kSection, Key("Checked", i), rowOn[i]) && ok;
        ok = ini.WriteString(kSection, Key("NomeProfilo", i), rowName[i]) && ok;
        ok = ini.WriteInt(kSection, Key("Color", i), static_cast<int>(rowColor[i])) && ok;
    }
    // Commit stands first so that it runs even when one of the writes failed.
    return batch.Commit() && ok;
}

void FillCompareRequest(CDocumentRequest& request, const CConfrontoSettings& settings, CDatabase* database)
{
    for (int i = 0; i < CConfrontoSettings::kRows; ++i) {
        request.SeriesNames[i] = settings.rowName[i];
        // A record of its own for every row: a name that is not found never takes the id of the
        // row before.
        CProfilo p(0);
        // An empty or unknown name gives id -1, but the row keeps its name, switch and colour in
        // the request.
        request.SeriesIds[i] = !settings.rowName[i].empty() && p.LoadByName(settings.rowName[i], true, database)
                                   ? static_cast<int>(p.m_id)
                                   : -1;
        request.CompareShow[i] = settings.rowOn[i];
        request.CompareExtra[i] = static_cast<int>(settings.rowColor[i]);
    }
    request.SmoothCoordinates = settings.interpolate;
    request.LineWidth = settings.lineWidth;
    request.Kind = 6;
}

}  // namespace velmora

/*
 * Reads and writes the archive windows' settings and the advanced filter's criteria, and turns
 * edit texts into range values and back. The library choice is stored as a position in a list made
 * of three fixed entries followed by the imported libraries. Loading the criteria therefore
 * rebuilds that list when the choice lies past the fixed entries, and looks up the library's code
 * in it. A range centre of -1 means that the range is off, both in the settings and in the edits.
 */
#include "archive/archive_settings.h"

#include "platform/string_table.h"
#include "platform/text_format.h"
#include "shared/database/combo_box_target.h"
#include "shared/database/table_librerie.h"
#include "shared/settings/ini_file.h"

namespace velmora {

namespace {

constexpr const char* kArchivio = "ArchivioVelmora";
constexpr const char* kFiltraggio = "FiltraggioAvanzato";

// The library list as the libraries table hands it out.
class EntryCollector : public CComboBoxTarget {
public:
    explicit EntryCollector(std::vector<LibraryChoiceEntry>& entries) : m_entries(entries) {}
    // Cutting back to 3 entries drops the libraries but keeps the fixed choices, so the vector
    // must already hold those when the collector is used.
    void ResetContent() override { m_entries.resize(3); }
    int AddString(const std::string& text) override
    {
        m_entries.push_back({text, 0});
        // The index counts the fixed entries, so the first library gets 3, the same number the
        // filter stores as its choice. Its code stays 0 until SetItemData is called with this
        // index.
        return static_cast<int>(m_entries.size()) - 1;
    }
    void SetItemData(int index, long data) override
    {
        // The index is not checked; it has to be one that AddString returned.
        m_entries[static_cast<size_t>(index)].code = static_cast<int>(data);
    }

private:
    std::vector<LibraryChoiceEntry>& m_entries;
};

}  // namespace

CArchivioSettings CArchivioSettings::Load()
{
    const CIniFile ini;
    CArchivioSettings s;
    s.filterText = ini.GetString(kArchivio, "Filtro", "");
    s.lastFilterKind = ini.GetInt(kArchivio, "TipoUltimoFiltraggioApplicato", kNameFilter);
    s.normalise = ini.GetInt(kArchivio, "Normalizza", 1);
    s.sortOrder = ini.GetInt(kArchivio, "Ordine", 0);
    return s;
}

bool CArchivioSettings::SaveNameFilter() const
{
    CIniFile ini;
    bool ok = ini.WriteString(kArchivio, "Filtro", filterText);
    // The write stands before "&& ok" so that an earlier failure does not skip it. The kind
    // written is the constant, whatever lastFilterKind holds.
    ok = ini.WriteInt(kArchivio, "TipoUltimoFiltraggioApplicato", kNameFilter) && ok;
    return ini.WriteInt(kArchivio, "Ordine", sortOrder) && ok;
}

bool CArchivioSettings::SaveAdvancedFilter() const
{
    CIniFile ini;
    bool ok = ini.WriteInt(kArchivio, "TipoUltimoFiltraggioApplicato", kAdvancedFilter);
    return ini.WriteInt(kArchivio, "Ordine", sortOrder) && ok;
}

bool CArchivioSettings::SaveNormalise() const
{
    return CIniFile().WriteInt(kArchivio, "Normalizza", normalise);
}

std::vector<LibraryChoiceEntry> LibraryChoiceEntries(CDatabase* database)
{
    std::vector<LibraryChoiceEntry> entries = {
        {LoadString(62772), 0}, {LoadString(62773), -1}, {LoadString(62774), 0}};
    // Without a database the list is just the three fixed entries.
    if (database != nullptr) {
        EntryCollector collector(entries);
        CTableLibrerie(database).FillCombo(collector);
    }
    return entries;
}

void ResolveLibraryCode(CDialFiltraggioAvanzato& filter, const std::vector<LibraryChoiceEntry>& entries)
{
    const int choice = filter.m_libraryChoice;
    // Choices 0 to 2 give code 0, since the position alone tells them apart. With 5 entries,
    // choice 4 takes the code of entries[4], while choice 5 is past the end and gives 0.
    filter.m_libraryCode =
        choice >= 3 && choice < static_cast<int>(entries.size()) ? entries[static_cast<size_t>(choice)].code : 0;
}

void LoadFiltraggioAvanzato(CDialFiltraggioAvanzato& f, CDatabase* database)
{
    const CIniFile ini;
    f.m_libraryChoice = ini.GetInt(kFiltraggio, "Libreria", 0);
    f.m_nameText = ini.GetString(kFiltraggio, "Testo", "");
    f.m_nameTest = ini.GetInt(kFiltraggio, "TipoNome", 0);
    f.m_thickness = ini.GetDouble(kFiltraggio, "MaxWidth", -1.0);
    f.m_thicknessTolerance = ini.GetDouble(kFiltraggio, "MaxWidthPM", 0.1);
    f.m_thicknessPosition = ini.GetDouble(kFiltraggio, "MaxWidthCorda", -1.0);
    f.m_thicknessPositionTolerance = ini.GetDouble(kFiltraggio, "MaxWidthCordaPM", 0.1);
    f.m_camber = ini.GetDouble(kFiltraggio, "MaxCamber", -1.0);
    f.m_camberTolerance = ini.GetDouble(kFiltraggio, "MaxCamberPM", 0.1);
    f.m_camberPosition = ini.GetDouble(kFiltraggio, "MaxCamberCorda", -1.0);
    f.m_camberPositionTolerance = ini.GetDouble(kFiltraggio, "MaxCamberCordaPM", 0.1);
    f.m_libraryCode = 0;
    // The libraries table is queried only when the choice can name an imported library.
    if (f.m_libraryChoice >= 3)
        ResolveLibraryCode(f, LibraryChoiceEntries(database));
}

bool SaveFiltraggioAvanzato(const CDialFiltraggioAvanzato& f)
{
    CIniFile ini;
    // Only the choice is written; m_libraryCode is derived from it again at the next load.
    bool ok = ini.WriteInt(kFiltraggio, "Libreria", f.m_libraryChoice);
    ok = ini.WriteString(kFiltraggio, "Testo", f.m_nameText) && ok;
    ok = ini.WriteInt(kFiltraggio, "TipoNome", f.m_nameTest) && ok;
    const struct {
        const char* key;
        double value;
    } reals[] = {{"MaxWidth", f.m_thickness},
                 {"MaxWidthPM", f.m_thicknessTolerance},
                 {"MaxWidthCorda", f.m_thicknessPosition},
                 {"MaxWidthCordaPM", f.m_thicknessPositionTolerance},
                 {"MaxCamber", f.m_camber},
                 {"MaxCamberPM", f.m_camberTolerance},
                 {"MaxCamberCorda", f.m_camberPosition},
                 {"MaxCamberCordaPM", f.m_camberPositionTolerance}};
    // Each value is tried even after one has failed, and the result is true only when all were
    // written.
    for (const auto& r : reals)
        ok = ini.WriteDouble(kFiltraggio, r.key, r.value) && ok;
    return ok;
}

void ClearFiltraggioAvanzato(CDialFiltraggioAvanzato& f)
{
    f.m_nameText.clear();
    f.m_nameTest = 0;
    f.m_libraryChoice = 0;
    f.m_libraryCode = 0;
    // -1 switches off all four ranges. The tolerances become 1, not the 0.1 that loading uses for
    // missing keys.
    f.m_thickness = f.m_thicknessPosition = f.m_camber = f.m_camberPosition = -1.0;
    f.m_thicknessTolerance = f.m_thicknessPositionTolerance = f.m_camberTolerance = f.m_camberPositionTolerance =
        1.0;
}

std::string CentreText(double centre)
{
    // Every centre in use shows, the negative ones above -1 too (a camber of -0.5): an empty
    // edit would switch the range off at the next confirmation.
    return centre > -1.0 ? FormatFixed(centre, 2) : std::string();
}

double CentreFromText(const std::string& text)
{
    // Blanks alone count as empty, so the empty text that CentreText gives for a range that is off
    // reads back as -1.
    return TrimBlanks(text).empty() ? -1.0 : ParseLeadingDouble(text);
}

double ToleranceFromText(const std::string& text)
{
    return ParseLeadingDouble(text);
}

std::string ToleranceText(double tolerance)
{
    return FormatFixed(tolerance, 2);
}

}  // namespace velmora

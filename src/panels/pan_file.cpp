// The .pan file on disk: the count limits and checks before a save, the load, the atomic save
// and the sheet layouts stored beside the panel's own keys.
#include "panels/pannello.h"

#include "panels/pan_fields.h"
#include "platform/program_folder.h"
#include "platform/reporter.h"
#include "platform/text_format.h"
#include "shared/settings/ini_file.h"
#include "shared/settings/ini_text.h"

#include <algorithm>
#include <climits>
#include <system_error>

namespace fs = std::filesystem;

namespace velmora {

namespace {

constexpr int kMsgInvalidPanelData = 62798;
constexpr int kMsgBadFileName = 64802;
constexpr int kMsgReservedName = 64803;
constexpr int kMsgLineBreak = 64804;
constexpr int kMsgWriteFailed = 64805;
constexpr int kMsgOldNotRemoved = 64806;
constexpr int kMsgCountBeyondLimit = 64807;
constexpr int kMsgReadFailed = 64808;

// Names that cannot be a panel's file: reported, false.
bool CheckFileName(const std::string& name)
{
    // The test runs on the cleaned name because that is what GetPanFilePath turns into a file; the
    // message shows the name as it was given.
    const std::string cleaned = CleanedPanelFileName(name);
    if (cleaned.empty()) {
        ReportError(kMsgBadFileName, name.c_str());
        return false;
    }
    if (EqualsNoCase(cleaned, CPannelloBase::kReservedName)) {
        ReportError(kMsgReservedName, name.c_str());
        return false;
    }
    return true;
}

// Names one value of one part: part 3 and "xOffset" give "Centina#3_xOffset". Reading and writing
// of layouts share it, and part numbers start at 0.
std::string PartKey(int part, const char* field)
{
    return StrFormat("Centina#%i_%s", part, field);
}

} // namespace

std::string CleanedPanelFileName(const std::string& name)
{
    std::string cleaned = TrimBlanks(name);
    MakeValidFileName(cleaned);
    return cleaned;
}

// ---- limits and checks --------------------------------------------------------------------------

void CPannelloBase::DescribeCounts(std::vector<CountLimit>& counts) const
{
    // INT_MIN leaves these two counts without a lower bound: LoadPan refuses only a number above
    // the limit.
    counts.push_back({ "Spars", "Numero", INT_MIN, kMaxSpars });
    counts.push_back({ "Alleggs", "Numero", INT_MIN, kMaxHoles });
}

void CPannello::DescribeCounts(std::vector<CountLimit>& counts) const
{
    CPannelloBase::DescribeCounts(counts);
    counts.push_back({ "Spaz", "NumCentine", 0, kMaxRibs });
}

void CPannelloSchiuma::DescribeCounts(std::vector<CountLimit>& counts) const
{
    CPannelloBase::DescribeCounts(counts);
    counts.push_back({ "Dima", "NumDimeNaso", 0, kMaxNoseTemplates });
}

void CPannello_Pol::DescribeCounts(std::vector<CountLimit>& counts) const
{
    CPannelloSchiuma::DescribeCounts(counts);
    counts.push_back({ "Dima3", "NumMarcatori", 0, kMaxMarkers });
}

bool CPannelloBase::CheckBeforeSave() const
{
    return true;
}

// The table writes NumCentine and the stations separately but reads back as many stations as
// NumCentine says. With 10 ribs and 8 stations, the last two would come back at 0.0.
bool CPannello::CheckBeforeSave() const
{
    // A file without stations would reload every rib at station 0.
    if (RibStations.GetSize() != NumCentine) {
        ReportError(kMsgInvalidPanelData);
        return false;
    }
    return true;
}

// Collects pointers to the panel's own strings, not copies, so the list holds only until Spars or
// Alleggerimenti change. SavePan uses it at once.
void CPannelloBase::OneLineTexts(std::vector<const std::string*>& texts) const
{
    texts.push_back(&Descrizione);
    texts.push_back(&NomeProfilo0);
    texts.push_back(&NomeProfilo1);
    for (const CPrintFormat& f : Formati)
        texts.push_back(&f.Nome);
    for (int i = 0; i < Spars.GetSize(); ++i)
        texts.push_back(&Spars[i].m_strNome);
    for (int i = 0; i < Alleggerimenti.GetSize(); ++i)
        texts.push_back(&Alleggerimenti[i].Nome);
}

void CPannello_Pol_Cnc::OneLineTexts(std::vector<const std::string*>& texts) const
{
    CPannelloBase::OneLineTexts(texts);
    std::erase(texts, &Descrizione); // stored with "<BR>" for its line breaks
}

// ---- file ---------------------------------------------------------------------------------------

fs::path CPannelloBase::GetPanFilePath(const std::string& name) const
{
    // An empty name stands for the panel's own. A name that cleans to nothing gives an empty path,
    // which SavePan tests before it removes a file.
    const std::string cleaned = CleanedPanelFileName(name.empty() ? m_strNome : name);
    if (cleaned.empty())
        return {};
    return m_panelsFolder / (cleaned + ".pan");
}

bool CPannelloBase::LoadPan()
{
    if (!CheckFileName(m_strNome))
        return false;
    const fs::path path = GetPanFilePath();
    CIniText file;
    // Only Failed stops here. After other results the load goes on, and keys the text lacks take
    // the table's values for a missing key.
    if (file.Load(path) == CIniText::ReadResult::Failed) {
        ReportError(kMsgReadFailed, path.c_str());
        return false;
    }
    // A damaged count must not make the load loop or allocate for long.
    std::vector<CountLimit> counts;
    DescribeCounts(counts);
    for (int i = 0; i < 3; ++i)
        counts.push_back({ KeysOfLayout(i).section, "NumPagine", 0, kMaxPages });
    for (const CountLimit& c : counts) {
        const int value = file.GetInt(c.section, c.key, 0);
        if (value < c.minimum || value > c.limit) {
            ReportError(kMsgCountBeyondLimit, path.c_str(), c.key, value, c.limit);
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const LayoutKeys keys = KeysOfLayout(i);
        // ReadLayouts counts parts from 0 up to the first missing number, so one look at number
        // kMaxLayoutParts catches a longer run without counting it. A layout whose flag is 0 has
        // no parts read and is not tested.
        if (file.GetInt("Last", keys.flag, 0) != 0
            && file.HasKey(keys.section, PartKey(kMaxLayoutParts, "iPagina"))) {
            ReportError(
                kMsgCountBeyondLimit, path.c_str(), keys.section, kMaxLayoutParts + 1, kMaxLayoutParts);
            return false;
        }
    }

    // Nothing in the panel has changed up to here, so a refused file leaves it as it was. The name
    // is kept for SavePan, which finds the old file by it after a rename.
    m_nNewPanel = 0;
    m_strLoadedAs = m_strNome;
    CPanFields table;
    DescribeFile(table);
    table.Read(file);
    ReadLayouts(file);
    AfterLoad();
    return true;
}

void CPannelloBase::ReadLayouts(const CIniText& file)
{
    for (int i = 0; i < 3; ++i) {
        const LayoutKeys keys = KeysOfLayout(i);
        CSavedLayout& layout = Layouts[i];
        // Starts from a blank layout so that parts from an earlier load do not stay in the list.
        layout = CSavedLayout {};
        layout.Impostata = file.GetInt("Last", keys.flag, 0);
        layout.DxFormato = file.GetDouble("Last", keys.dx, -1.0);
        layout.DyFormato = file.GetDouble("Last", keys.dy, -1.0);
        layout.Corda0 = file.GetDouble("Last", keys.chord0, -1.0);
        layout.Corda1 = file.GetDouble("Last", keys.chord1, -1.0);
        layout.NumParti = file.GetInt("Last", keys.count, -1);
        if (!layout.Impostata)
            continue;
        layout.loaded = true;
        // Stops at the first number without a page key: with parts 0, 1 and 3 in the file, two are
        // read.
        for (int part = 0; file.HasKey(keys.section, PartKey(part, "iPagina")); ++part) {
            CSavedLayout::Part p;
            p.page = file.GetInt(keys.section, PartKey(part, "iPagina"), -1);
            // A page below 0 marks a part that is on no sheet. Its offsets are not read, but it is
            // still added so that the index in loadedParts stays the part number.
            if (p.page >= 0) {
                p.x = file.GetDouble(keys.section, PartKey(part, "xOffset"), 0.0);
                p.y = file.GetDouble(keys.section, PartKey(part, "yOffset"), 0.0);
                p.flipX = file.GetInt(keys.section, PartKey(part, "FLIP_X"), 0);
                p.flipY = file.GetInt(keys.section, PartKey(part, "FLIP_Y"), 0);
            }
            layout.loadedParts.push_back(p);
        }
    }
}

bool CPannelloBase::SavePan()
{
    if (!CheckFileName(m_strNome))
        return false;
    std::vector<const std::string*> texts;
    OneLineTexts(texts);
    for (const std::string* text : texts) {
        // The explicit length 3 is needed for the NUL: built from the literal alone, the view
        // would end before it. A line break would split the value over two lines of the file.
        if (text->find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
            ReportError(kMsgLineBreak, text->c_str());
            return false;
        }
    }
    if (!CheckBeforeSave())
        return false;

    const fs::path target = GetPanFilePath();
    // The text starts empty, not from the file on disk, so a key that neither the table nor a set
    // layout writes is gone after the save.
    CIniText file;
    CPanFields table;
    DescribeFile(table);
    bool ok = table.Write(file);
    for (int i = 0; ok && i < 3; ++i)
        if (Layouts[i].Impostata)
            ok = WriteLayout(i, file);
    // Stays empty when no m_saveHook is set. Otherwise it passes the writer's steps on under the
    // panel's own names; RemoveOld is not among them because the removal happens outside the
    // writer.
    CAtomicFileWriter::FailureHook hook;
    if (m_saveHook) {
        hook = [this](CAtomicFileWriter::Step step) {
            switch (step) {
            case CAtomicFileWriter::Step::CreateTemporary:
                return m_saveHook(SaveStep::CreateTemporary);
            case CAtomicFileWriter::Step::Write:
                return m_saveHook(SaveStep::Write);
            case CAtomicFileWriter::Step::Flush:
                return m_saveHook(SaveStep::Flush);
            case CAtomicFileWriter::Step::Rename:
                return m_saveHook(SaveStep::Rename);
            }
            return false;
        };
    }
    if (!ok || !file.Save(target, hook)) {
        ReportError(kMsgWriteFailed, target.c_str());
        return false;
    }
    // Only now that the new file is in place may the file of the old name go.
    if (!m_nNewPanel) {
        // Loaded as "wing" and saved as "wing2", the panel writes wing2.pan and then removes
        // wing.pan. With an empty m_strLoadedAs the path falls back to the current name, equals
        // target, and nothing is removed.
        const fs::path old = GetPanFilePath(m_strLoadedAs);
        if (!old.empty() && old != target) {
            std::error_code ec;
            const bool refused = m_saveHook && m_saveHook(SaveStep::RemoveOld);
            // remove returns false without an error when the file is already gone, so only a set
            // ec counts. The new file is in place by then, hence a warning and not a failed save.
            if (refused || (!fs::remove(old, ec) && ec))
                ReportWarning(kMsgOldNotRemoved, old.c_str());
        }
    }
    return true;
}

// The index is the one of Layouts and Sheets: ribs, nose, outline. Formati has another order (see
// DescribeLast). The strings are part of the file format, so a changed spelling would lose the
// layouts in existing files.
CPannelloBase::LayoutKeys CPannello::KeysOfLayout(int index) const
{
    switch (index) {
    case 0:
        return { "IMPOSTATA_POSIZIONI_CENTINE", "DxFormatoCentineImpostato", "DyFormatoCentineImpostato",
            "CordaCentineImpostato0", "CordaCentineImpostato1", "NumCentineCentineImpostato",
            "PosizioneCentine" };
    case 1:
        return { "IMPOSTATA_POSIZIONI_NASO", "DxFormatoNasoImpostato", "DyFormatoNasoImpostato",
            "CordaNasoImpostato0", "CordaNasoImpostato1", "NumCentineNasoImpostato", "PosizioneNaso" };
    default:
        return { "IMPOSTATA_POSIZIONI_CONTORNO", "DxFormatoContornoImpostato", "DyFormatoContornoImpostato",
            "CordaContornoImpostato0", "CordaContornoImpostato1", "NumcentineContornoImpostato",
            "PosizioneContorno" };
    }
}

CPannelloBase::LayoutKeys CPannelloSchiuma::KeysOfLayout(int index) const
{
    switch (index) {
    case 0:
        return { "IMPOSTATA_POSIZIONI_DIME", "DxFormatoDimeImpostato", "DyFormatoDimeImpostato",
            "CordaDimeImpostato0", "CordaDimeImpostato1", "NumDimeDimeImpostato", "PosizioneDime" };
    case 1:
        return { "IMPOSTATA_POSIZIONI_NASO", "DxFormatoNasoImpostato", "DyFormatoNasoImpostato",
            "CordaNasoImpostato0", "CordaNasoImpostato1", "NumCentineNasoImpostato", "PosizioneNaso" };
    default:
        return { "IMPOSTATA_POSIZIONI_CONTORNO", "DxFormatoContornoImpostato", "DyFormatoContornoImpostato",
            "CordaContornoImpostato0", "CordaContornoImpostato1", "NumDimeContornoImpostato",
            "PosizioneContorno" };
    }
}

bool CPannelloBase::SaveLayout(int index, CIniText* file)
{
    // With a text from the caller the layout is only added to it, and saving stays with the
    // caller; without one, the panel's file is loaded, changed and saved here.
    if (file)
        return WriteLayout(index, *file);
    if (!CheckFileName(m_strNome))
        return false;
    const fs::path path = GetPanFilePath();
    CIniText own;
    // A layout alone would make a file of no panel kind: the panel's file must be there.
    if (own.Load(path) != CIniText::ReadResult::Read || !WriteLayout(index, own) || !own.Save(path)) {
        ReportError(kMsgWriteFailed, path.c_str());
        return false;
    }
    return true;
}

bool CPannelloBase::WriteLayout(int index, CIniText& file) const
{
    const LayoutKeys keys = KeysOfLayout(index);
    const CSavedLayout& layout = Layouts[index];
    if (!file.WriteInt("Last", keys.flag, layout.Impostata)
        || !file.WriteDouble("Last", keys.dx, layout.DxFormato)
        || !file.WriteDouble("Last", keys.dy, layout.DyFormato)
        || !file.WriteDouble("Last", keys.chord0, layout.Corda0)
        || !file.WriteDouble("Last", keys.chord1, layout.Corda1)
        || !file.WriteInt("Last", keys.count, layout.NumParti))
        return false;
    const CPanelSheet& sheet = Sheets[index];
    // Items on the sheet win over what was loaded. A layout that did not come from a file is also
    // written from the sheet, even with no items.
    if (sheet.Items.GetSize() > 0 || !layout.loaded)
        return SaveLayoutItems(file, sheet.Pages, sheet.Items, keys.section);

    // The sheet was not rebuilt since the load: the placement goes back as it was read.
    const std::string section = keys.section;
    const auto& parts = layout.loadedParts;
    bool ok = true;
    int lastPage = -1;
    for (size_t i = 0; ok && i < parts.size(); ++i) {
        // Every part first gets page -1, so that a part on no page still has its key and
        // ReadLayouts does not stop at it.
        ok = file.WriteInt(section, PartKey(static_cast<int>(i), "iPagina"), -1);
        lastPage = std::max(lastPage, parts[i].page);
    }
    // Goes page by page, as SaveLayoutItems does. With pages 1, -1 and 0 for parts 0 to 2, part 2
    // is written first, then part 0; part 1 keeps only its -1, and NumPagine becomes 2.
    for (int page = 0; ok && page <= lastPage; ++page) {
        for (size_t i = 0; ok && i < parts.size(); ++i) {
            const CSavedLayout::Part& p = parts[i];
            if (p.page != page)
                continue;
            const int n = static_cast<int>(i);
            ok = file.WriteDouble(section, PartKey(n, "xOffset"), p.x)
                && file.WriteDouble(section, PartKey(n, "yOffset"), p.y)
                && file.WriteInt(section, PartKey(n, "FLIP_X"), p.flipX)
                && file.WriteInt(section, PartKey(n, "FLIP_Y"), p.flipY)
                && file.WriteInt(section, PartKey(n, "iPagina"), p.page);
        }
    }
    return ok && file.WriteInt(section, "NumPagine", lastPage + 1);
}

bool CPannelloBase::SaveLayoutItems(CIniText& file, const CSheetPageList& pages, const CSheetItemList& items,
    const std::string& section) const
{
    bool ok = true;
    for (int i = 0; ok && i < items.GetSize(); ++i)
        ok = file.WriteInt(section, PartKey(i, "iPagina"), -1);
    int lastPage = -1;
    for (int p = 0; ok && p < pages.GetSize(); ++p) {
        const CSheetItemList& placed = pages.GetAt(p)->m_items;
        for (int j = 0; ok && j < placed.GetSize(); ++j) {
            const CSheetItem* item = placed.GetAt(j);
            // The item's key, not its place on the page, is the part number, so keys must run from
            // 0 to below items.GetSize() to meet the entries marked -1 above.
            const int n = item->m_nKey;
            ok = file.WriteDouble(section, PartKey(n, "xOffset"), item->m_dOffsetX)
                && file.WriteDouble(section, PartKey(n, "yOffset"), item->m_dOffsetY)
                && file.WriteInt(section, PartKey(n, "FLIP_X"), item->m_nMirrorX)
                && file.WriteInt(section, PartKey(n, "FLIP_Y"), item->m_nMirrorY)
                && file.WriteInt(section, PartKey(n, "iPagina"), p);
            // Only a page with items moves it on: if pages 0 and 1 hold parts and page 2 is empty,
            // NumPagine becomes 2. With nothing placed it becomes 0.
            lastPage = p;
        }
    }
    return ok && file.WriteInt(section, "NumPagine", lastPage + 1);
}

} // namespace velmora

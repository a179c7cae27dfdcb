// The archive side of the section record: load, store, unique names, delete and searches.
#include "shared/section/profilo.h"

#include "shared/database/combo_box_target.h"
#include "shared/database/database.h"
#include "shared/database/database_transaction.h"
#include "shared/database/list_view_target.h"
#include "shared/database/table_coordinate.h"
#include "shared/database/table_velmora.h"
#include "shared/section/dial_filtraggio_avanzato.h"

#include "platform/reporter.h"
#include "platform/text_format.h"

namespace {

constexpr int kNotFiniteNotStored = 64606;
// The ESCAPE character is a backslash, so text bound to this condition has to pass through
// EscapeLike first.
constexpr const char* kNameLike = "[Nome] LIKE ? ESCAPE '\\'";

// Collects a WHERE clause and its values side by side. The placeholders are positional, so values
// must be appended in the order in which their conditions were added; Range does both itself,
// whereas a caller of And adds the values on its own.
struct Query {
    std::string filter;
    std::vector<CSqlValue> params;

    void And(const std::string& condition)
    {
        if (!filter.empty())
            filter += " AND ";
        filter += condition;
    }
    void Range(const char* column, double low, double high)
    {
        And(velmora::StrFormat("[%s] >= ? AND [%s] <= ?", column, column));
        params.emplace_back(CMioRecordset::FilterReal(low));
        params.emplace_back(CMioRecordset::FilterReal(high));
    }
};

Query NameContains(const std::string& text)
{
    Query q;
    // Empty text leaves the filter empty, which selects all sections. Otherwise the outer % signs
    // are added after escaping, so they stay wildcards while a % typed by the user is matched
    // literally.
    if (!text.empty()) {
        q.And(kNameLike);
        q.params.emplace_back("%" + CMioRecordset::EscapeLike(text) + "%");
    }
    return q;
}

// Opens the sections that pass the query in the given order and hands each row to `row`.
template <typename F>
int WalkSections(CDatabase* database, const Query& q, const char* sort, F&& row)
{
    if (database == nullptr)
        return 0;
    CTableVelmora table(database);
    table.m_strFilter = q.filter;
    table.m_filterParams = q.params;
    table.m_strSort = sort;
    int count = 0;
    // A failed open yields 0, the same result as a search without matches. `row` receives the
    // table standing on the current record and the zero-based row number; it must not move the
    // table, because the loop advances it.
    if (table.SafeOpen(CMioRecordset::snapshot)) {
        while (!table.IsEOF()) {
            row(table, count);
            ++count;
            table.MoveNext();
        }
    }
    table.Close();
    return count;
}

int FillList(CListViewTarget& list, CDatabase* database, const Query& q, bool sortById)
{
    list.DeleteAllItems();
    return WalkSections(database, q, sortById ? "[Id]" : "[Nome]", [&list](CTableVelmora& t, int i) {
        // The note goes to the index InsertItem returns, not to `i`, so it follows the item
        // wherever the list placed it.
        const int item = list.InsertItem(i, t.m_Nome);
        if (!t.m_Note.empty())
            list.SetItemText(item, 1, t.m_Note);
    });
}

// The next candidate of a clashing name: "Wing~N" counts on when its "~N" stands among the last
// three characters, anything else gets "~1".
bool SplitCounter(const std::string& name, std::string& stem, long& number)
{
    const size_t tilde = name.rfind('~');
    // The distance includes the tilde, so at most two digits count as a counter. "Wing~99" splits
    // into "Wing" and 99, but "Wing~100" is refused and its next candidate becomes "Wing~100~1".
    if (tilde == std::string::npos || name.size() - tilde >= 4)
        return false;
    const int n = velmora::ParseLeadingInt(std::string_view(name).substr(tilde + 1));
    if (n <= 0)
        return false;
    stem = name.substr(0, tilde);
    number = n;
    return true;
}


// Uses the same start-byte test as CutToCharacters, so the length check and the cut agree on what
// one character is.
int CharacterCount(const std::string& text)
{
    int n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

}  // namespace

bool CProfilo::LoadById(long id, bool headerOnly, CDatabase* database)
{
    if (database == nullptr)
        return false;
    CTableVelmora table(database);
    // The look-up also leaves the table standing on the row found, which LoadFromRecordset then
    // copies.
    if (!table.ExistsById(id))
        return false;
    return LoadFromRecordset(table, headerOnly, database);
}

bool CProfilo::LoadByName(const std::string& name, bool headerOnly, CDatabase* database)
{
    if (database == nullptr)
        return false;
    CTableVelmora table(database);
    if (!table.ExistsByText("Nome", name))
        return false;
    return LoadFromRecordset(table, headerOnly, database);
}

bool CProfilo::LoadFromRecordset(CTableVelmora& table, bool headerOnly, CDatabase* database)
{
    // Points are gathered in local arrays and the members are assigned only after the reading, so
    // a query that cannot be opened leaves the record as it was.
    CPointArray upper;
    CPointArray lower;
    if (!headerOnly) {
        CTableCoordinate points(database);
        points.m_strFilter = "[Fk_Id_Profilo] = ?";
        points.m_filterParams = {static_cast<long>(table.m_Id)};
        // Equal x keep the order in which they were stored.
        points.m_strSort = "[X], rowid";
        if (!points.SafeOpen(CMioRecordset::snapshot))
            return false;
        while (!points.IsEOF()) {
            CPointArray& surface = points.m_FlagSopraSotto != 0 ? lower : upper;
            surface.Add(static_cast<double>(points.m_X), static_cast<double>(points.m_Y), 1);
            points.MoveNext();
        }
        points.Close();
    }
    m_id = table.m_Id;
    m_name = table.m_Nome;
    m_notes = table.m_Note;
    m_maxThickness = table.m_MaxWidth;
    m_maxThicknessPosition = table.m_MaxWidthSuCorda;
    m_maxCamber = table.m_MaxCamber;
    m_maxCamberPosition = table.m_MaxCamberSuCorda;
    // A header-only load keeps whatever points the record held before; they need not belong to the
    // section just loaded.
    if (!headerOnly) {
        m_upper = upper;
        m_lower = lower;
    }
    return true;
}

bool CProfilo::CheckFiniteBeforeStore() const
{
    if (HasFiniteCoordinates())
        return true;
    velmora::ReportError(kNotFiniteNotStored, m_name.c_str());
    return false;
}

// The derived geometry is refreshed here and not in UpdateInArchive or InsertInArchive, so a
// caller that goes to those directly stores the four values as they stand.
bool CProfilo::Save(int libraryCode, long idInLibrary, CDatabase* database)
{
    if (database == nullptr)
        return false;
    ComputeGeometryParameters();
    if (m_id > 0)
        return UpdateInArchive(libraryCode, idInLibrary, database);
    if (libraryCode < 0)
        return InsertInArchive(libraryCode, idInLibrary, database);
    CTableVelmora table(database);
    // A library entry already in the archive lends its id and its stored name to the record.
    // Storing the entry again therefore overwrites the same row and drops the name the record came
    // with.
    if (table.FindByLibrary(libraryCode, idInLibrary)) {
        m_id = table.m_Id;
        m_name = table.m_Nome;
        return UpdateInArchive(libraryCode, idInLibrary, database);
    }
    return InsertInArchive(libraryCode, idInLibrary, database);
}

bool CProfilo::WriteRow(CTableVelmora& table, int libraryCode, long idInLibrary)
{
    // Only the row receives the shortened notes; m_notes keeps its full length in memory. The
    // table must already be in edit or add mode, since SafeUpdate completes what SafeEdit or
    // SafeAddNew began.
    table.m_Nome = CutToCharacters(m_name, kMaxNameLength);
    table.m_Note = CutToCharacters(m_notes, kMaxNotesLength);
    table.m_MaxWidth = m_maxThickness;
    table.m_MaxWidthSuCorda = m_maxThicknessPosition;
    table.m_MaxCamber = m_maxCamber;
    table.m_MaxCamberSuCorda = m_maxCamberPosition;
    table.m_CodiceLibreria = libraryCode;
    table.m_IdInLibreria = static_cast<std::int32_t>(idInLibrary);
    return table.SafeUpdate();
}

bool CProfilo::UpdateInArchive(int libraryCode, long idInLibrary, CDatabase* database)
{
    if (database == nullptr || m_id <= 0)
        return false;
    if (!CheckFiniteBeforeStore())
        return false;
    const std::string oldName = m_name;
    return RetryWhenBusy(*database, [&] {
        // The body can run more than once, and MakeUniqueName changes m_name. Each attempt starts
        // from the original name; otherwise a try that had settled on "Wing~1" would pass that on
        // to the next one.
        m_name = oldName;
        CDatabaseTransaction transaction(*database);
        bool ok = transaction.Started() && MakeUniqueName(m_id, database);
        if (ok) {
            CTableVelmora table(database);
            table.m_strFilter = "[Id] = ?";
            table.m_filterParams = {m_id};
            // The order matters: the row must be open and present before it can be edited. If no
            // row has this id any more, the chain ends false and the whole store is rolled back,
            // with no new row added in its place.
            ok = table.SafeOpen(CMioRecordset::snapshot) && !table.IsEOF() && table.SafeEdit() &&
                 WriteRow(table, libraryCode, idInLibrary);
            table.Close();
        }
        if (ok) {
            CTableCoordinate points(database);
            ok = points.ReplacePoints(m_id, m_upper, m_lower, false);
        }
        if (ok)
            ok = transaction.Commit();
        if (!ok) {
            transaction.Rollback();
            m_name = oldName;
        }
        return ok;
    });
}

bool CProfilo::InsertInArchive(int libraryCode, long idInLibrary, CDatabase* database)
{
    if (database == nullptr)
        return false;
    if (!CheckFiniteBeforeStore())
        return false;
    const std::string oldName = m_name;
    return RetryWhenBusy(*database, [&] {
        m_name = oldName;
        CDatabaseTransaction transaction(*database);
        // No row is the record's own yet, so -1 makes any existing section with this name a clash.
        bool ok = transaction.Started() && MakeUniqueName(-1, database);
        long newId = -1;
        if (ok) {
            CTableVelmora table(database);
            ok = table.SafeAddNew() && WriteRow(table, libraryCode, idInLibrary);
            // The new id is needed at once, because the coordinates written next refer to it.
            if (ok)
                newId = static_cast<long>(table.GetLastInsertId());
        }
        if (ok) {
            CTableCoordinate points(database);
            ok = points.ReplacePoints(newId, m_upper, m_lower, true);
        }
        if (ok)
            ok = transaction.Commit();
        if (!ok) {
            transaction.Rollback();
            m_name = oldName;
            return false;
        }
        // The id is taken over only after the commit. After a failed insert m_id is unchanged, so
        // the record does not claim a row that was rolled back.
        m_id = newId;
        return true;
    });
}

// Works on a local copy and assigns m_name only when a free name is found, so a failed query
// leaves the name alone. Callers run it inside their transaction, together with the write that
// uses the name.
bool CProfilo::MakeUniqueName(long ownId, CDatabase* database)
{
    if (database == nullptr)
        return false;
    std::string name = CutToCharacters(m_name, kMaxNameLength);
    bool counting = false;
    std::string stem;
    long next = 0;
    for (;;) {
        CTableVelmora table(database);
        table.m_strFilter = "[Nome] = ?";
        table.m_filterParams = {name};
        if (!table.SafeOpen(CMioRecordset::forwardOnly))
            return false;
        bool clash = false;
        while (!table.IsEOF() && !clash) {
            // A row with the record's own id is no clash, so an update can keep its present name.
            clash = table.m_Id != ownId;
            table.MoveNext();
        }
        table.Close();
        if (!clash)
            break;
        if (!counting) {
            std::string counted;
            long number = 0;
            // While the result fits, each candidate is derived from the previous one: "Wing" gives
            // "Wing~1", which gives "Wing~2".
            std::string candidate = SplitCounter(name, counted, number) ? counted + "~" + std::to_string(number + 1)
                                                                        : name + "~1";
            if (CharacterCount(candidate) <= kMaxNameLength) {
                name = candidate;
                continue;
            }
            // Past 50 characters the counter goes on, on a stem cut short enough to keep it.
            counting = true;
            // Stem and number are fixed once here, and later rounds only raise the number.
            // Splitting the shortened name again would lose the counter once it has three digits.
            if (SplitCounter(name, counted, number)) {
                stem = counted;
                next = number + 1;
            } else {
                stem = name;
                next = 1;
            }
        } else {
            ++next;
        }
        const std::string suffix = "~" + std::to_string(next);
        // The suffix is plain ASCII, so its byte size equals its character count. A 50-character
        // name is cut to 48 before "~1" and to 47 before "~10", which keeps the total at 50.
        name = CutToCharacters(stem, kMaxNameLength - static_cast<int>(suffix.size())) + suffix;
    }
    m_name = name;
    return true;
}

bool CProfilo::DeleteByName(const std::string& name, CDatabase* database)
{
    if (database == nullptr)
        return false;
    CTableVelmora table(database);
    if (!table.ExistsByText("Nome", name))
        return false;
    // The id comes from the row ExistsByText stopped on, so one call deletes one section.
    return table.DeleteById(table.m_Id);
}

int CProfilo::FillListByName(CListViewTarget& list, const std::string& text, CDatabase* database, bool sortById)
{
    return FillList(list, database, NameContains(text), sortById);
}

int CProfilo::FillListFiltered(CListViewTarget& list, const CDialFiltraggioAvanzato& filter, CDatabase* database,
                               bool sortById)
{
    Query q;
    if (!filter.m_nameText.empty()) {
        const std::string escaped = CMioRecordset::EscapeLike(filter.m_nameText);
        q.And(kNameLike);
        // Test 1 finds the text anywhere in the name; other values ask for names that begin with
        // it.
        q.params.emplace_back(filter.m_nameTest == 1 ? "%" + escaped + "%" : escaped + "%");
    }
    const struct {
        const char* column;
        double centre;
        double tolerance;
    } ranges[] = {{"MaxWidth", filter.m_thickness, filter.m_thicknessTolerance},
                  {"MaxWidthSuCorda", filter.m_thicknessPosition, filter.m_thicknessPositionTolerance},
                  {"MaxCamber", filter.m_camber, filter.m_camberTolerance},
                  {"MaxCamberSuCorda", filter.m_camberPosition, filter.m_camberPositionTolerance}};
    // A centre of -1 or less switches its criterion off, while 0 is still a real value to search
    // for. Thickness 12 with tolerance 1 selects 11 to 13, both bounds included.
    for (const auto& r : ranges)
        if (r.centre > -1.0)
            q.Range(r.column, r.centre - r.tolerance, r.centre + r.tolerance);
    // 1: the user's own sections, 2: the base library, 3 and on: the library the entry names.
    int libraryCode = 0;
    // A separate flag is needed because 0 and -1 are both valid codes to filter by. A choice of 3
    // or more without a positive code sets no library condition, so sections of all libraries are
    // listed.
    bool byLibrary = false;
    if (filter.m_libraryChoice == 1 || filter.m_libraryChoice == 2) {
        libraryCode = filter.m_libraryChoice == 1 ? -1 : 0;
        byLibrary = true;
    } else if (filter.m_libraryChoice >= 3 && filter.m_libraryCode > 0) {
        libraryCode = filter.m_libraryCode;
        byLibrary = true;
    }
    if (byLibrary) {
        q.And("[CodiceLibreria] = ?");
        q.params.emplace_back(libraryCode);
    }
    return FillList(list, database, q, sortById);
}

int CProfilo::FillComboByName(CComboBoxTarget& combo, const std::string& text)
{
    combo.ResetContent();
    return WalkSections(g_pDatabase, NameContains(text), "[Nome]", [&combo](CTableVelmora& t, int) {
        // The section id is attached to the entry, so a selection can be traced back to its row
        // without searching by name.
        combo.SetItemData(combo.AddString(t.m_Nome), t.m_Id);
    });
}

int CProfilo::FillCombosByName(const std::vector<CComboBoxTarget*>& combos, const std::string& text)
{
    // All boxes are emptied first and then filled from a single query, so they show the same
    // sections in the same order. The result counts sections, not entries added, and every pointer
    // in `combos` must be valid.
    for (CComboBoxTarget* combo : combos)
        combo->ResetContent();
    return WalkSections(g_pDatabase, NameContains(text), "[Nome]", [&combos](CTableVelmora& t, int) {
        for (CComboBoxTarget* combo : combos)
            combo->SetItemData(combo->AddString(t.m_Nome), t.m_Id);
    });
}

int CProfilo::FindSimilar(std::vector<std::string>& names, double thicknessLow, double thicknessHigh,
                          double positionLow, double positionHigh, double camberLow, double camberHigh)
{
    names.clear();
    Query q;
    // The three ranges are joined by AND with inclusive bounds. The camber position is not
    // compared, so sections that differ only there still count as similar.
    q.Range("MaxWidth", thicknessLow, thicknessHigh);
    q.Range("MaxWidthSuCorda", positionLow, positionHigh);
    q.Range("MaxCamber", camberLow, camberHigh);
    WalkSections(g_pDatabase, q, "[Nome]", [&names](CTableVelmora& t, int) { names.push_back(t.m_Nome); });
    return static_cast<int>(names.size());
}

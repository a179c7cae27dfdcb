/*
 * Reads a section library, from Access or SQLite, into memory and moves its content into an
 * archive or another library database. CLibraryFile::Read brings both formats to the same list of
 * tables, and Fill turns them into sections found by id and polars sorted by section.
 * ImportLibrary and WriteLibraryContent walk SectionIds, take each outline from LoadSection and
 * add the polars afterwards, each within one transaction. Polar header cells travel as a plain
 * list in the order of kPolarHeaderColumns, which the reader and the insert statement both follow.
 * Other functions here describe, list or delete libraries.
 */
#include "archive/libraries.h"

#include "archive/prepared_statement.h"

#include "shared/database/database.h"
#include "shared/database/database_transaction.h"
#include "shared/database/db_exception.h"
#include "shared/database/table_librerie.h"
#include "shared/section/profilo.h"

#include "platform/reporter.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

#include <sqlite3.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <unordered_map>

namespace velmora {
namespace {

namespace fs = std::filesystem;

constexpr int kMsgWrongVersion = 62496;
constexpr int kMsgNotALibrary = 62503;
constexpr int kMsgReload = 62504;
constexpr int kStatusSections = 62506;
constexpr int kStatusPolars = 62507;
constexpr int kMsgAlsoPolars = 62615;
constexpr int kLibraryTitle = 64880;
constexpr int kMsgNotRead = 64881;

const std::vector<std::string> kLibraryTables = {"Variabili", "Velmora", "Coordinate", "PolariHeader",
                                                 "PolariCoordinate"};
// Enough for the variables and the two counts. The coordinate and point tables are left out, so a
// library read this way has sections without points, and LoadSection returns false for them.
const std::vector<std::string> kSummaryTables = {"Variabili", "Velmora", "PolariHeader"};

// Compares 16 bytes: the 15 characters of the text and its closing zero, which is part of the
// SQLite header. A file shorter than that fails the read and is not taken for SQLite.
bool IsSqliteFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char head[16] = {};
    return in.read(head, sizeof head) && std::memcmp(head, "SQLite format 3", 16) == 0;
}

// The named tables of an SQLite file, read-only, every column as SQLite holds it.
bool ReadSqliteTables(const fs::path& file, const std::vector<std::string>& names, std::vector<CMdbTable>& out,
                      std::string& error)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "out of memory";
        // A failed open can still hand back a connection, which has to be closed; closing a null
        // one does nothing.
        sqlite3_close(db);
        return false;
    }
    bool ok = true;
    for (const auto& name : names) {
        // A file that opens but is damaged usually shows itself here or while stepping, since
        // SQLite does not read the content on opening.
        sqlite3_stmt* s = nullptr;
        // The names are the program's own table names, never text from outside.
        if (sqlite3_prepare_v2(db, ("SELECT * FROM [" + name + "]").c_str(), -1, &s, nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            if (std::string(sqlite3_errmsg(db)).rfind("no such table", 0) == 0)
                continue;  // an absent table reads as an empty one
            error = sqlite3_errmsg(db);
            ok = false;
            break;
        }
        CMdbTable t;
        t.name = name;
        const int n = sqlite3_column_count(s);
        for (int c = 0; c < n; ++c) {
            t.columns.emplace_back(sqlite3_column_name(s, c));
            // No column is marked as a date: SQLite values are passed on with the type of each
            // cell.
            t.types.push_back(MdbType::Other);
        }
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            // New cells start out null, so the SQLITE_NULL case has nothing to assign.
            std::vector<CSqlValue> row(n);
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_INTEGER:
                    row[c] = CSqlValue(static_cast<long long>(sqlite3_column_int64(s, c)));
                    break;
                case SQLITE_FLOAT:
                    row[c] = CSqlValue(sqlite3_column_double(s, c));
                    break;
                case SQLITE_NULL:
                    break;
                default:
                    // Text and blobs both become strings. The byte count is passed along, so a
                    // zero byte inside does not cut the value short.
                    row[c] = CSqlValue(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                                                   static_cast<size_t>(sqlite3_column_bytes(s, c))));
                }
            }
            t.rows.push_back(std::move(row));
        }
        // The loop also ends on an error; only SQLITE_DONE means that the table was read to its
        // end. Otherwise the table is dropped and the whole read fails.
        if (rc != SQLITE_DONE) {
            error = sqlite3_errmsg(db);
            ok = false;
        }
        sqlite3_finalize(s);
        if (!ok)
            break;
        out.push_back(std::move(t));
    }
    sqlite3_close(db);
    return ok;
}

// The fallback serves for a null or missing cell, not for bad text: "abc" gives 0, "12abc" gives
// 12. A real is cut towards zero, 2.9 giving 2.
long long AsInt(const CSqlValue& v, long long fallback = 0)
{
    if (auto i = std::get_if<std::int64_t>(&v.value))
        return *i;
    if (auto d = std::get_if<double>(&v.value))
        return static_cast<long long>(*d);
    if (auto s = std::get_if<std::string>(&v.value))
        return std::atoll(s->c_str());
    return fallback;
}

// Gives 0 for a null cell, so a caller that must tell null from zero has to test the cell first,
// as Fill does for X and Y.
double AsReal(const CSqlValue& v)
{
    if (auto d = std::get_if<double>(&v.value))
        return *d;
    if (auto i = std::get_if<std::int64_t>(&v.value))
        return static_cast<double>(*i);
    if (auto s = std::get_if<std::string>(&v.value))
        return std::strtod(s->c_str(), nullptr);  // only SQLite text; never locale-dependent here
    return 0.0;
}

// Numbers are not converted: a cell holding one gives an empty string, just like a null.
std::string AsText(const CSqlValue& v)
{
    if (auto s = std::get_if<std::string>(&v.value))
        return *s;
    return std::string();
}

// A value's cell in a row, missing when the table has no such column.
const CSqlValue& Cell(const CMdbTable& /*table*/, const std::vector<CSqlValue>& row, int column)
{
    // Static, because a reference to it is returned. Column gives a negative index for an absent
    // column, so callers can use its result without testing it.
    static const CSqlValue missing;
    return column >= 0 && static_cast<size_t>(column) < row.size() ? row[column] : missing;
}

// The callback is optional; an empty one is skipped.
void Status(const std::function<void(const std::string&)>& status, const std::string& text)
{
    if (status)
        status(text);
}

}  // namespace

// This order is a contract: Fill collects the header cells in it and HeaderInsertSql lays out its
// parameters in it. A name added here goes into both, and must exist in the [PolariHeader] of the
// database written to.
const std::vector<std::string> kPolarHeaderColumns = {"Re", "CurvMax", "CurvMaxP", "FlapAngle", "FlapHinge",
                                                      "NoMod", "NoseBlending", "NoseRadiusR", "SpessMax",
                                                      "SpessMaxP", "TEBlending", "TESpess", "XTRInf", "XTRSup"};

// Starts from an empty object, so nothing of an earlier file remains, even when the read fails.
// The kind of file decides the reader; both deliver the same tables to Fill. On failure the reason
// is left in error, with the file name put in front for SQLite.
bool CLibraryFile::Read(const fs::path& file, std::string& error, bool summaryOnly)
{
    *this = CLibraryFile();
    const auto& names = summaryOnly ? kSummaryTables : kLibraryTables;
    std::vector<CMdbTable> tables;
    if (IsAccessFile(file)) {
        m_access = true;
        CMdbFile mdb;
        if (!mdb.Read(file, error, names) || !mdb.CheckAllRead(file, error))
            return false;
        tables = mdb.Tables();
    } else if (IsSqliteFile(file)) {
        if (!ReadSqliteTables(file, names, tables, error)) {
            error = StrFormat("%s: %s", file.string().c_str(), error.c_str());
            return false;
        }
    } else {
        std::error_code ec;
        error = fs::exists(file, ec) ? StrFormat("The file %s is not a library.", file.string().c_str())
                                     : StrFormat("The file %s does not exist.", file.string().c_str());
        return false;
    }
    return Fill(tables, error);
}

// The order of the blocks matters: sections must exist before coordinates can be attached to them,
// and polars before their points. An absent table just skips its block. Table names are matched
// without regard to case.
bool CLibraryFile::Fill(const std::vector<CMdbTable>& tables, std::string& /*error*/)
{
    auto find = [&](const char* name) -> const CMdbTable* {
        for (const auto& t : tables)
            if (strcasecmp(t.name.c_str(), name) == 0)
                return &t;
        return nullptr;
    };
    if (const CMdbTable* v = find("Variabili")) {
        const int nome = v->Column("Nome"), valore = v->Column("Valore");
        // If a key occurs twice, the later row wins. Unknown keys are ignored.
        for (const auto& r : v->rows) {
            const std::string key = AsText(Cell(*v, r, nome));
            const std::string value = AsText(Cell(*v, r, valore));
            if (strcasecmp(key.c_str(), "VersioneDB") == 0)
                m_version = value;
            else if (strcasecmp(key.c_str(), "CodiceLibreria") == 0)
                m_code = std::atoi(value.c_str());
            else if (strcasecmp(key.c_str(), "NomeLibreria") == 0)
                m_name = value;
            else if (strcasecmp(key.c_str(), "DescrizioneLibreria") == 0)
                m_description = value;
        }
    }
    if (const CMdbTable* s = find("Velmora")) {
        const int id = s->Column("Id"), nome = s->Column("Nome"), note = s->Column("Note");
        for (const auto& r : s->rows) {
            const CSqlValue& key = Cell(*s, r, id);
            if (key.IsNull())
                continue;
            // Creates the entry or finds an existing one: rows that repeat an Id share one
            // section, with the last name and notes.
            Section& section = m_sections[static_cast<long>(AsInt(key))];
            section.name = AsText(Cell(*s, r, nome));
            section.notes = AsText(Cell(*s, r, note));
        }
    }
    if (const CMdbTable* c = find("Coordinate")) {
        const int fk = c->Column("Fk_Id_Profilo"), flag = c->Column("FlagSopraSotto"), x = c->Column("X"),
                  y = c->Column("Y");
        for (const auto& r : c->rows) {
            // A null key becomes -1 and so normally matches no section. Points without a section,
            // or with a null X or Y, are dropped rather than read as 0.
            auto it = m_sections.find(static_cast<long>(AsInt(Cell(*c, r, fk), -1)));
            if (it == m_sections.end() || Cell(*c, r, x).IsNull() || Cell(*c, r, y).IsNull())
                continue;
            it->second.points.push_back({static_cast<int>(AsInt(Cell(*c, r, flag))), AsReal(Cell(*c, r, x)),
                                         AsReal(Cell(*c, r, y))});
        }
    }
    if (const CMdbTable* h = find("PolariHeader")) {
        const int id = h->Column("Id"), fk = h->Column("Fk_Id_Profilo");
        std::vector<int> columns;
        for (const auto& name : kPolarHeaderColumns)
            columns.push_back(h->Column(name));
        for (const auto& r : h->rows) {
            if (Cell(*h, r, id).IsNull() || Cell(*h, r, fk).IsNull())
                continue;
            CLibraryPolar p;
            p.id = static_cast<long>(AsInt(Cell(*h, r, id)));
            p.sectionId = static_cast<long>(AsInt(Cell(*h, r, fk)));
            // Adds one cell per name, null where the table lacks the column, so each header has as
            // many values as the insert statement expects.
            for (int c : columns)
                p.header.push_back(Cell(*h, r, c));
            m_polars.push_back(std::move(p));
        }
        // Brings the polars of a section together. ImportLibrary relies on this: it clears a
        // section's old polars whenever the section changes, and a section met twice would lose
        // those just added.
        std::stable_sort(m_polars.begin(), m_polars.end(), [](const CLibraryPolar& a, const CLibraryPolar& b) {
            return a.sectionId != b.sectionId ? a.sectionId < b.sectionId : a.id < b.id;
        });
    }
    if (const CMdbTable* pc = find("PolariCoordinate")) {
        // Maps a polar's Id to its place in m_polars. It has to be built after the sort, which
        // moves the polars about.
        std::unordered_map<long, size_t> byId;
        for (size_t i = 0; i < m_polars.size(); ++i)
            byId[m_polars[i].id] = i;
        const int fk = pc->Column("Fk_Id_Polare");
        const int cols[4] = {pc->Column("Alfa"), pc->Column("CL"), pc->Column("CD"), pc->Column("CM")};
        for (const auto& r : pc->rows) {
            auto it = byId.find(static_cast<long>(AsInt(Cell(*pc, r, fk), -1)));
            if (it == byId.end())
                continue;
            // Exactly four cells, in the order Alfa, CL, CD, CM, null where a column is missing.
            // The writers index them 0 to 3 without a check.
            std::vector<CSqlValue> point;
            for (int c : cols)
                point.push_back(Cell(*pc, r, c));
            m_polars[it->second].points.push_back(std::move(point));
        }
    }
    return true;
}

std::vector<long> CLibraryFile::SectionIds() const
{
    std::vector<long> ids;
    for (const auto& [id, s] : m_sections)
        ids.push_back(id);
    return ids;
}

// Builds the outline on a copy of the points and assigns it at the end, so section is unchanged
// when false is returned. An unknown id and a section without points both give false.
bool CLibraryFile::LoadSection(long id, CProfilo& section) const
{
    auto it = m_sections.find(id);
    if (it == m_sections.end() || it->second.points.empty())
        return false;
    std::vector<Point> points = it->second.points;
    // Sorting by x orders both sides at once; points of equal x keep their order from the file.
    // With flag and x of (0, 1.0), (1, 0.5), (0, 0.0), the upper side gets 0.0 and 1.0, the lower
    // 0.5.
    std::stable_sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
    CProfilo loaded;
    loaded.m_name = it->second.name;
    loaded.m_notes = it->second.notes;
    for (const auto& p : points)
        (p.flag != 0 ? loaded.m_lower : loaded.m_upper).Add(p.x, p.y, 1);
    // The library's id is not carried over. ImportLibrary passes it to Save separately and takes
    // the archive's id from m_id afterwards.
    loaded.m_id = -1;
    section = loaded;
    return true;
}

// The result says whether the version fits, not merely whether the file could be read: a readable
// library of another version fills the outputs and still returns false. If the read fails, the
// outputs are left alone.
bool ReadLibraryInfo(const fs::path& file, std::string& description, int& sections, int& polars)
{
    CLibraryFile library;
    std::string error;
    if (!library.Read(file, error, true))
        return false;
    description = library.Description();
    sections = library.SectionCount();
    polars = library.PolarCount();
    return library.Version() == kLibrarySchemaVersion;
}

// Lists the libraries by code, each with the number of archive sections that carry it; a library
// without sections counts 0. A null name stays empty. After a database error the list holds what
// was gathered so far.
std::vector<CImportedLibrary> ListImportedLibraries(CDatabase& archive)
{
    std::vector<CImportedLibrary> out;
    try {
        sqlite3_stmt* s = archive.Prepare(
            "SELECT l.[Codice], l.[Nome], (SELECT COUNT(*) FROM [Velmora] v WHERE v.[CodiceLibreria] = "
            "l.[Codice]) FROM [Librerie] l ORDER BY l.[Codice], l.rowid",
            {});
        while (sqlite3_step(s) == SQLITE_ROW) {
            CImportedLibrary l;
            l.code = sqlite3_column_int(s, 0);
            if (const unsigned char* t = sqlite3_column_text(s, 1))
                l.name = reinterpret_cast<const char*>(t);
            l.sections = sqlite3_column_int(s, 2);
            out.push_back(std::move(l));
        }
        sqlite3_finalize(s);
    } catch (const CDBException& e) {
        e.Report();
    }
    return out;
}

namespace {

// One [Librerie] row per code: an existing one takes the new name and import time.
void RecordLibrary(CDatabase& archive, int code, const std::string& name)
{
    archive.ExecuteSQL("UPDATE [Librerie] SET [Nome] = ?, [DataImportazione] = ? WHERE [Codice] = ?",
                       {name, CTableLibrerie::NowText(), code});
    // The count covers the rows matched by the UPDATE, even when their values did not change, so 0
    // means that the code is new. It must be read before another statement changes rows.
    if (sqlite3_changes(archive.Handle()) == 0)
        archive.ExecuteSQL("INSERT INTO [Librerie] ([Codice], [Nome], [DataImportazione]) VALUES (?, ?, ?)",
                           {code, name, CTableLibrerie::NowText()});
}

// With withId the polar keeps its own Id, as WriteLibraryContent needs; without it the archive
// assigns one. The 14 header columns follow the keys, making 16 or 15 parameters, and the values
// must be bound in that order.
std::string HeaderInsertSql(bool withId)
{
    std::string cols = withId ? "[Id], [Fk_Id_Profilo]" : "[Fk_Id_Profilo]";
    std::string marks = withId ? "?, ?" : "?";
    for (const auto& c : kPolarHeaderColumns) {
        cols += ", [" + c + "]";
        marks += ", ?";
    }
    return "INSERT INTO [PolariHeader] (" + cols + ") VALUES (" + marks + ")";
}

const char* kPointInsertSql =
    "INSERT INTO [PolariCoordinate] ([Fk_Id_Polare], [Alfa], [CL], [CD], [CM]) VALUES (?, ?, ?, ?, ?)";

}  // namespace

// Refuses a file that cannot be read, has another schema version or has a code below 1. Both
// questions are put to the user before the transaction starts, so the archive is not held in one
// while a dialog waits.
ImportResult ImportLibrary(CDatabase& archive, const fs::path& file,
                           const std::function<void(const std::string&)>& status)
{
    CLibraryFile library;
    std::string error;
    if (!library.Read(file, error)) {
        ReportMessage(MessageKind::Error, MessageButtons::Ok, kMsgNotRead, file.string().c_str(), error.c_str());
        ReportMessage(MessageKind::Error, MessageButtons::Ok, kMsgWrongVersion);
        return ImportResult::Refused;
    }
    if (library.Version() != kLibrarySchemaVersion) {
        ReportMessage(MessageKind::Error, MessageButtons::Ok, kMsgWrongVersion);
        return ImportResult::Refused;
    }
    const int code = library.Code();
    if (code < 1) {
        ReportMessage(MessageKind::Warning, MessageButtons::Ok, kMsgNotALibrary);
        return ImportResult::Refused;
    }
    try {
        sqlite3_stmt* s = archive.Prepare("SELECT COUNT(*) FROM [Librerie] WHERE [Codice] = ?", {code});
        const bool present = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) > 0;
        // Finished before the question is asked, so no open query stays on the archive meanwhile.
        sqlite3_finalize(s);
        if (present) {
            const std::string text =
                FormatString(kLibraryTitle, code, library.Name().c_str()) + "\n\n" + LoadString(kMsgReload);
            if (ReportText(MessageKind::Question, MessageButtons::YesNo, text, kMsgReload) != Answer::Yes)
                return ImportResult::Declined;
        }
    } catch (const CDBException& e) {
        e.Report();
        return ImportResult::Failed;
    }

    bool withPolars = false;
    if (library.PolarCount() > 0)
        withPolars = ReportMessage(MessageKind::Question, MessageButtons::YesNo, kMsgAlsoPolars,
                                   static_cast<long>(library.PolarCount())) == Answer::Yes;

    CDatabaseTransaction transaction(archive);
    if (!transaction.Started())
        return ImportResult::Failed;
    try {
        RecordLibrary(archive, code, library.Name());
        // Holds just the sections that were loaded and saved. The polar loop uses it to find where
        // a polar belongs and to pass over those whose section did not make it.
        std::map<long, long> archiveIds;  // library id -> archive id
        int processed = 0;
        CProfilo section;
        for (long id : library.SectionIds()) {
            if (library.LoadSection(id, section) && section.Save(code, id, &archive))
                archiveIds[id] = section.m_id;
            // Counts each section tried, including those that could not be loaded or saved.
            Status(status, FormatString(kStatusSections, ++processed));
        }
        if (withPolars) {
            CPreparedStatement clear(archive, "DELETE FROM [PolariHeader] WHERE [Fk_Id_Profilo] = ?");
            CPreparedStatement header(archive, HeaderInsertSql(false));
            CPreparedStatement point(archive, kPointInsertSql);
            long last = -1;
            long target = -1;
            int sectionCount = 0, polarCount = 0;
            const int total = library.PolarCount();
            for (const auto& polar : library.Polars()) {
                ++polarCount;
                // Runs once per group of polars. With polars of sections 4, 4 and 7, where 7 was
                // not saved, the old polars of 4 are cleared once, two headers go in, and the
                // final status shows 1 section and 3 polars.
                if (polar.sectionId != last) {
                    last = polar.sectionId;
                    auto it = archiveIds.find(polar.sectionId);
                    target = it == archiveIds.end() ? -1 : it->second;
                    if (target > 0) {
                        clear.Run({target});
                        ++sectionCount;
                    }
                }
                if (target > 0) {
                    std::vector<CSqlValue> values{target};
                    values.insert(values.end(), polar.header.begin(), polar.header.end());
                    header.Run(values);
                    // Taken before the points go in, since each further insert changes the last
                    // id.
                    const long long polarId = archive.GetLastInsertId();
                    for (const auto& p : polar.points)
                        point.Run({polarId, p[0], p[1], p[2], p[3]});
                }
                Status(status, FormatString(kStatusPolars, sectionCount, processed, polarCount, total));
            }
        }
    } catch (const CDBException& e) {
        // Undone before the message is shown, so the transaction does not stay open while the user
        // reads it.
        transaction.Rollback();
        e.Report();
        return ImportResult::Failed;
    } catch (const std::bad_alloc&) {
        transaction.Rollback();
        ReportText(MessageKind::Error, MessageButtons::Ok, "Memoria insufficiente");
        return ImportResult::Failed;
    }
    return transaction.Commit() ? ImportResult::Imported : ImportResult::Failed;
}

// Negative codes are turned away before the database is touched. The statement names just the
// [Librerie] row; what becomes of the library's sections depends on the relations in the schema.
bool DeleteImportedLibrary(CDatabase& archive, int code)
{
    if (code < 0)
        return false;
    return archive.SafeExecuteSQL("DELETE FROM [Librerie] WHERE [Codice] = ?", {code});
}

// Writes the variables, sections and polars under the ids they have in the library, so the
// target's tables should not already hold rows with those ids. A database error undoes the whole
// write.
bool WriteLibraryContent(const CLibraryFile& library, CDatabase& target)
{
    CDatabaseTransaction transaction(target);
    if (!transaction.Started())
        return false;
    try {
        CPreparedStatement variable(target, "INSERT OR REPLACE INTO [Variabili] ([Nome], [Valore]) VALUES (?, ?)");
        variable.Run({"VersioneDB", std::string(kLibrarySchemaVersion)});
        // Written as text, the form in which Fill reads [Valore] back. A code of 0 or an empty
        // name adds no row, while the description is written even when empty.
        if (library.Code() != 0)
            variable.Run({"CodiceLibreria", StrFormat("%i", library.Code())});
        if (!library.Name().empty())
            variable.Run({"NomeLibreria", library.Name()});
        variable.Run({"DescrizioneLibreria", library.Description()});
        CPreparedStatement row(target, "INSERT INTO [Velmora] ([Id], [Nome], [Note], [MaxWidth], [MaxWidthSuCorda], "
                               "[MaxCamber], [MaxCamberSuCorda], [CodiceLibreria], [IdInLibreria]) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        CPreparedStatement coordinate(target,
                              "INSERT INTO [Coordinate] ([Fk_Id_Profilo], [FlagSopraSotto], [X], [Y]) VALUES (?, ?, ?, ?)");
        CProfilo section;
        for (long id : library.SectionIds()) {
            if (!library.LoadSection(id, section))
                continue;
            // Must come before the row is written, which takes the thickness and camber values
            // from the section.
            section.ComputeGeometryParameters();
            row.Run({id, section.m_name, section.m_notes, section.m_maxThickness, section.m_maxThicknessPosition,
                     section.m_maxCamber, section.m_maxCamberPosition, -1, 0});
            // Flag 0 is the upper side and 1 the lower, matching the test in LoadSection.
            for (int flag = 0; flag < 2; ++flag) {
                const CPointArray& points = flag == 0 ? section.m_upper : section.m_lower;
                // The cast to float rounds each coordinate to single precision before it is
                // stored: 0.1 goes in as about 0.1000000015.
                for (int i = 0; i < points.GetSize(); ++i)
                    coordinate.Run({id, flag, static_cast<double>(static_cast<float>(points.GetAt(i)->x)),
                                    static_cast<double>(static_cast<float>(points.GetAt(i)->y))});
            }
        }
        CPreparedStatement header(target, HeaderInsertSql(true));
        CPreparedStatement point(target, kPointInsertSql);
        // The binary search below needs these in ascending order, so SectionIds has to keep
        // returning them sorted.
        const std::vector<long> ids = library.SectionIds();
        for (const auto& polar : library.Polars()) {
            if (!std::binary_search(ids.begin(), ids.end(), polar.sectionId))
                continue;
            std::vector<CSqlValue> values{polar.id, polar.sectionId};
            values.insert(values.end(), polar.header.begin(), polar.header.end());
            header.Run(values);
            for (const auto& p : polar.points)
                point.Run({polar.id, p[0], p[1], p[2], p[3]});
        }
    } catch (const CDBException& e) {
        transaction.Rollback();
        e.Report();
        return false;
    }
    return transaction.Commit();
}

}  // namespace velmora

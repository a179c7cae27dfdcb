/*
 * Runs a table query or a whole SELECT, copies every row into memory and moves values between
 * those rows and the members bound by Fields(). Open and Requery go through Fetch, which ends by
 * loading the first row; Move changes the position and loads again. Edits start with AddNew or
 * Edit, which set the mode, then the caller changes members and Update writes them by rowid or as
 * a new row. The Safe methods wrap the throwing ones in Guard, which reports a failure and returns
 * false. Fields() must keep one order, since columns, values and null flags are matched by index.
 */
#include "shared/database/mio_recordset.h"

#include "shared/database/database.h"
#include "shared/database/db_exception.h"

#include "platform/text_format.h"

#include <sqlite3.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <new>

namespace {

// Only white space may come before the keyword, in either case: "  select 1" counts, while a
// statement starting with WITH or a comment does not, and Open then runs the table query instead.
bool StartsWithSelect(const std::string& sql)
{
    size_t i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i])))
        ++i;
    return velmora::EqualsNoCase(std::string_view(sql).substr(i, 6), "SELECT");
}

// Only database errors and memory exhaustion are turned into a report and false; an exception of
// another type still passes through to the caller.
template <typename F>
bool Guard(F&& f)
{
    try {
        f();
        return true;
    } catch (const CDBException& e) {
        e.Report();
    } catch (const std::bad_alloc&) {
        ReportMemoryException();
    }
    return false;
}

std::string Bracketed(const std::string& name)
{
    if (!name.empty() && name.front() == '[')
        return name;
    return "[" + name + "]";
}

}  // namespace

CMioRecordset::CMioRecordset(CDatabase* database) : m_pDatabase(database) {}

CMioRecordset::~CMioRecordset() = default;

std::string CMioRecordset::TableName() const
{
    return GetDefaultSQL();
}

// Puts rowid ahead of the bound columns, so Fetch can keep it apart and Update and Delete can
// address the row. With columns Id and Name, table [T] and filter "[Id] = ?" it gives: SELECT
// rowid, [Id], [Name] FROM [T] WHERE [Id] = ?
std::string CMioRecordset::BuildQuery() const
{
    auto fields = const_cast<CMioRecordset*>(this)->Fields();
    std::string sql = "SELECT rowid";
    for (const auto& f : fields)
        sql += std::string(", [") + f.column + "]";
    sql += " FROM " + TableName();
    if (!m_strFilter.empty())
        sql += " WHERE " + m_strFilter;
    if (!m_strSort.empty())
        sql += " ORDER BY " + m_strSort;
    return sql;
}

std::vector<CSqlValue> CMioRecordset::AllParams() const
{
    // SQLite numbers plain "?" marks from left to right, so a parameter belonging to the table
    // part must come before those of the WHERE clause.
    std::vector<CSqlValue> params = LeadingParams();
    params.insert(params.end(), m_filterParams.begin(), m_filterParams.end());
    return params;
}

void CMioRecordset::Open(int openType, const std::string& sql, int /*options*/)
{
    if (m_pDatabase == nullptr || !m_pDatabase->IsOpen())
        throw CDBException(SQLITE_MISUSE, "Database non aperto", sql);
    // Closing first means that a query that fails leaves the recordset closed and without rows, as
    // m_open is set only after Fetch succeeds. The filter, sort and parameters survive Close, so
    // they can be set before Open.
    Close();
    m_openType = openType;
    m_wholeSelect = StartsWithSelect(sql);
    m_sql = m_wholeSelect ? sql : BuildQuery();
    Fetch();
    m_open = true;
}

void CMioRecordset::Fetch()
{
    m_rows.clear();
    m_pos = 0;
    m_mode = Mode::None;
    // A whole SELECT gets only m_filterParams; LeadingParams belongs to the table query.
    const std::vector<CSqlValue> params = m_wholeSelect ? m_filterParams : AllParams();
    sqlite3_stmt* s = m_pDatabase->Prepare(m_sql, params);
    const int columns = sqlite3_column_count(s);
    // The table query has rowid in column 0, so values start at 1. A whole SELECT has no such
    // column: its values start at 0 and its rows carry rowid 0, which is why Edit and Delete
    // refuse them.
    const int first = m_wholeSelect ? 0 : 1;
    int rc = SQLITE_OK;
    try {
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            Row row;
            row.rowid = m_wholeSelect ? 0 : sqlite3_column_int64(s, 0);
            row.values.reserve(static_cast<size_t>(columns - first));
            for (int c = first; c < columns; ++c) {
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_INTEGER:
                    row.values.emplace_back(static_cast<long long>(sqlite3_column_int64(s, c)));
                    break;
                case SQLITE_FLOAT:
                    row.values.emplace_back(sqlite3_column_double(s, c));
                    break;
                case SQLITE_NULL:
                    row.values.emplace_back();
                    break;
                default: {
                    // The text is fetched before its length, because sqlite3_column_bytes then
                    // gives the size of that UTF-8 form. Using the length keeps embedded NUL
                    // bytes. Blobs come this way too.
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                    row.values.emplace_back(std::string(text != nullptr ? text : "",
                                                        static_cast<size_t>(sqlite3_column_bytes(s, c))));
                }
                }
            }
            m_rows.push_back(std::move(row));
        }
    } catch (...) {
        // Storing a row can run out of memory; the statement must be finalised before the
        // exception goes on, since Prepare leaves that to its caller.
        sqlite3_finalize(s);
        throw;
    }
    sqlite3_finalize(s);
    // Anything but SQLITE_DONE means the walk broke off early, so the rows read so far are dropped
    // rather than shown as a complete result.
    if (rc != SQLITE_DONE) {
        m_rows.clear();
        m_pDatabase->Throw(rc, m_sql);
    }
    LoadCurrent();
}

void CMioRecordset::ResetMembers()
{
    for (const auto& f : Fields()) {
        switch (f.type) {
        case FieldType::Long:
            *static_cast<std::int32_t*>(f.member) = 0;
            break;
        case FieldType::Int:
            *static_cast<int*>(f.member) = 0;
            break;
        case FieldType::Byte:
            *static_cast<std::uint8_t*>(f.member) = 0;
            break;
        case FieldType::Single:
            *static_cast<float*>(f.member) = 0.0f;
            break;
        case FieldType::Double:
            *static_cast<double*>(f.member) = 0.0;
            break;
        case FieldType::Text:
        case FieldType::Date:
            static_cast<std::string*>(f.member)->clear();
            break;
        }
    }
    // A new row starts with no null flags, so untouched members are stored as 0 or empty text, not
    // NULL. SetFieldNull therefore has to be called after AddNew.
    m_null.assign(Fields().size(), false);
}

namespace {

std::int64_t AsInteger(const CSqlValue& v)
{
    if (const auto* n = std::get_if<std::int64_t>(&v.value))
        return *n;
    // The fraction is cut off towards zero (2.9 gives 2, -2.9 gives -2). Infinities and NaN have
    // no integer form and become 0.
    if (const auto* d = std::get_if<double>(&v.value))
        return std::isfinite(*d) ? static_cast<std::int64_t>(*d) : 0;
    if (const auto* t = std::get_if<std::string>(&v.value))
        return velmora::ParseLeadingInt(*t);
    return 0;
}

double AsReal(const CSqlValue& v)
{
    if (const auto* d = std::get_if<double>(&v.value))
        return *d;
    if (const auto* n = std::get_if<std::int64_t>(&v.value))
        return static_cast<double>(*n);
    if (const auto* t = std::get_if<std::string>(&v.value))
        return velmora::ParseLeadingDouble(*t);
    return 0.0;
}

std::string AsText(const CSqlValue& v)
{
    if (const auto* t = std::get_if<std::string>(&v.value))
        return *t;
    if (const auto* n = std::get_if<std::int64_t>(&v.value))
        return std::to_string(*n);
    // Seventeen significant digits are enough to read the same double back, at the price of longer
    // text: 0.1 becomes 0.10000000000000001.
    if (const auto* d = std::get_if<double>(&v.value))
        return velmora::StrFormat("%.17g", *d);
    return std::string();
}

}  // namespace

void CMioRecordset::LoadCurrent()
{
    // Outside the rows the members and null flags are left alone, so after walking off the end
    // they still hold the last row loaded.
    if (IsEOF() || IsBOF())
        return;
    const Row& row = m_rows[static_cast<size_t>(m_pos)];
    const auto fields = Fields();
    m_null.assign(fields.size(), false);
    // A whole SELECT may return fewer or more columns than are bound. Extra columns are ignored,
    // and members without a column keep their earlier value.
    for (size_t i = 0; i < fields.size() && i < row.values.size(); ++i) {
        const CSqlValue& v = row.values[i];
        const auto& f = fields[i];
        m_null[i] = v.IsNull();
        switch (f.type) {
        case FieldType::Long:
            *static_cast<std::int32_t*>(f.member) = static_cast<std::int32_t>(AsInteger(v));
            break;
        case FieldType::Int:
            *static_cast<int*>(f.member) = static_cast<int>(AsInteger(v));
            break;
        case FieldType::Byte:
            *static_cast<std::uint8_t*>(f.member) = static_cast<std::uint8_t>(AsInteger(v));
            break;
        case FieldType::Single:
            *static_cast<float*>(f.member) = static_cast<float>(AsReal(v));
            break;
        case FieldType::Double:
            *static_cast<double*>(f.member) = AsReal(v);
            break;
        case FieldType::Text:
        case FieldType::Date:
            *static_cast<std::string*>(f.member) = AsText(v);
            break;
        }
    }
}

std::vector<CSqlValue> CMioRecordset::MemberValues()
{
    const auto fields = Fields();
    std::vector<CSqlValue> values;
    for (size_t i = 0; i < fields.size(); ++i) {
        const auto& f = fields[i];
        // The flag wins over the member. A column loaded as NULL stays NULL on Update even if its
        // member was given a value, unless SetFieldNull(member, false) is called first.
        if (i < m_null.size() && m_null[i]) {
            values.emplace_back();
            continue;
        }
        switch (f.type) {
        case FieldType::Long:
            values.emplace_back(static_cast<long long>(*static_cast<std::int32_t*>(f.member)));
            break;
        case FieldType::Int:
            values.emplace_back(*static_cast<int*>(f.member));
            break;
        case FieldType::Byte:
            values.emplace_back(static_cast<int>(*static_cast<std::uint8_t*>(f.member)));
            break;
        case FieldType::Single:
            values.emplace_back(static_cast<double>(*static_cast<float*>(f.member)));
            break;
        case FieldType::Double:
            values.emplace_back(*static_cast<double*>(f.member));
            break;
        case FieldType::Text:
        case FieldType::Date:
            values.emplace_back(*static_cast<std::string*>(f.member));
            break;
        }
    }
    return values;
}

void CMioRecordset::Close()
{
    m_rows.clear();
    m_pos = 0;
    m_open = false;
    m_mode = Mode::None;
}

// Needs an open connection and a table name but no earlier Open, so a recordset can be used for
// inserting alone. The position and the rows in memory do not change.
void CMioRecordset::AddNew()
{
    if (m_pDatabase == nullptr || !m_pDatabase->IsOpen() || TableName().empty())
        throw CDBException(SQLITE_MISUSE, "Recordset non aggiornabile", TableName());
    ResetMembers();
    m_mode = Mode::Adding;
}

void CMioRecordset::Edit()
{
    if (!m_open || m_wholeSelect || IsEOF() || IsBOF() || IsDeleted())
        throw CDBException(SQLITE_MISUSE, "Nessuna riga corrente da modificare", m_sql);
    m_mode = Mode::Editing;
}

// Writes every bound column except counters, changed or not. If the statement throws, the mode is
// kept, so the members can be corrected and Update called again.
void CMioRecordset::Update()
{
    const auto fields = Fields();
    const std::vector<CSqlValue> values = MemberValues();
    std::vector<CSqlValue> params;
    std::string sql;
    if (m_mode == Mode::Adding) {
        std::string columns;
        std::string marks;
        for (size_t i = 0; i < fields.size(); ++i) {
            // The counter is left out so that the database assigns it. With Id as counter plus
            // Name and Note, the statement is INSERT INTO [T] ([Name], [Note]) VALUES (?, ?).
            if (fields[i].counter)
                continue;
            if (!columns.empty()) {
                columns += ", ";
                marks += ", ";
            }
            columns += std::string("[") + fields[i].column + "]";
            marks += "?";
            params.push_back(values[i]);
        }
        sql = "INSERT INTO " + TableName() + " (" + columns + ") VALUES (" + marks + ")";
        m_pDatabase->ExecuteSQL(sql, params);
        // Read at once, because the value belongs to the connection and the next INSERT by another
        // recordset would replace it. The new row itself joins m_rows only at Requery.
        m_lastInsertId = m_pDatabase->GetLastInsertId();
    } else if (m_mode == Mode::Editing) {
        std::string sets;
        for (size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].counter)
                continue;
            if (!sets.empty())
                sets += ", ";
            sets += std::string("[") + fields[i].column + "] = ?";
            params.push_back(values[i]);
        }
        Row& row = m_rows[static_cast<size_t>(m_pos)];
        // The rowid goes in last, to match the "?" of the WHERE clause after those of the SET
        // list.
        params.emplace_back(static_cast<long long>(row.rowid));
        sql = "UPDATE " + TableName() + " SET " + sets + " WHERE rowid = ?";
        m_pDatabase->ExecuteSQL(sql, params);
        // Keeps the row in memory in step with the file, so moving away and back shows the edited
        // values. Its place is not checked again against the filter or sort.
        row.values = values;
    } else {
        throw CDBException(SQLITE_MISUSE, "Update senza AddNew o Edit", TableName());
    }
    m_mode = Mode::None;
}

void CMioRecordset::Delete()
{
    if (!m_open || m_wholeSelect || IsEOF() || IsBOF() || IsDeleted())
        throw CDBException(SQLITE_MISUSE, "Nessuna riga corrente da eliminare", m_sql);
    Row& row = m_rows[static_cast<size_t>(m_pos)];
    m_pDatabase->ExecuteSQL("DELETE FROM " + TableName() + " WHERE rowid = ?",
                            {static_cast<long long>(row.rowid)});
    // The row is only marked: indexes stay valid and GetRecordCount still includes it. The
    // position stays on it until the next Move, and its values remain in the members.
    row.deleted = true;
}

void CMioRecordset::Requery()
{
    if (!m_open)
        throw CDBException(SQLITE_MISUSE, "Recordset non aperto", TableName());
    // The table query is built anew so that a filter or sort changed since Open takes effect; a
    // whole SELECT runs again as it was given. Either way the position returns to the first row.
    if (!m_wholeSelect)
        m_sql = BuildQuery();
    Fetch();
}

bool CMioRecordset::SafeOpen(int openType, const std::string& sql, int options)
{
    return Guard([&] { Open(openType, sql, options); });
}

bool CMioRecordset::SafeAddNew()
{
    return Guard([&] { AddNew(); });
}

bool CMioRecordset::SafeEdit()
{
    return Guard([&] { Edit(); });
}

bool CMioRecordset::SafeDelete()
{
    return Guard([&] { Delete(); });
}

bool CMioRecordset::SafeUpdate()
{
    return Guard([&] { Update(); });
}

bool CMioRecordset::SafeRequery()
{
    return Guard([&] { Requery(); });
}

// Positions count from 0, with -1 standing before the first row and the row count standing after
// the last. With three rows, MoveNext from 2 gives 3 (end) and MovePrev from 0 gives -1
// (beginning).
void CMioRecordset::Move(long rows, int fetchType)
{
    Guard([&] {
        if (!m_open)
            throw CDBException(SQLITE_MISUSE, "Recordset non aperto", TableName());
        const long count = static_cast<long>(m_rows.size());
        long step = 1;
        switch (fetchType) {
        case FetchFirst:
            m_pos = 0;
            break;
        case FetchLast:
            m_pos = count - 1;
            step = -1;
            break;
        case FetchPrior:
            m_pos -= 1;
            step = -1;
            break;
        case FetchAbsolute:
            // Absolute positions count from 1: asking for row 1 gives index 0, and 0 lands before
            // the first row.
            m_pos = rows - 1;
            break;
        case FetchNext:
            m_pos += 1;
            break;
        default:
            m_pos += rows;
            step = rows < 0 ? -1 : 1;
            break;
        }
        // Deleted rows are passed in the direction of travel. MoveLast on three rows with the last
        // one deleted starts at 2 and settles on 1.
        while (m_pos >= 0 && m_pos < count && m_rows[static_cast<size_t>(m_pos)].deleted)
            m_pos += step;
        // However far a move overshoots, one step back from the end reaches the last row again.
        if (m_pos > count)
            m_pos = count;
        if (m_pos < -1)
            m_pos = -1;
        // Moving drops a pending AddNew or Edit; its unsaved member values are overwritten when a
        // row is loaded.
        m_mode = Mode::None;
        LoadCurrent();
    });
}

bool CMioRecordset::IsEOF() const
{
    // With no rows both this and IsBOF are true, so either test detects an empty result.
    return m_rows.empty() || m_pos >= static_cast<long>(m_rows.size());
}

bool CMioRecordset::IsBOF() const
{
    return m_rows.empty() || m_pos < 0;
}

bool CMioRecordset::IsDeleted() const
{
    return !IsEOF() && !IsBOF() && m_rows[static_cast<size_t>(m_pos)].deleted;
}

// Fields are identified by the address of the bound member, so callers must pass a pointer to the
// member itself, not to a copy.
int CMioRecordset::FieldIndex(const void* member)
{
    const auto fields = Fields();
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].member == member)
            return static_cast<int>(i);
    return -1;
}

bool CMioRecordset::IsFieldNull(const void* member) const
{
    const int i = const_cast<CMioRecordset*>(this)->FieldIndex(member);
    return i >= 0 && static_cast<size_t>(i) < m_null.size() && m_null[static_cast<size_t>(i)];
}

void CMioRecordset::SetFieldNull(const void* member, bool isNull)
{
    const int i = FieldIndex(member);
    if (i < 0)
        return;
    // Before the first load or AddNew there may be no flags yet; growing the list keeps those
    // already set.
    if (m_null.size() < Fields().size())
        m_null.resize(Fields().size(), false);
    m_null[static_cast<size_t>(i)] = isNull;
}

void CMioRecordset::ClearFilter()
{
    m_strFilter.clear();
    m_filterParams.clear();
}

// False means no such row or a failed open, which has been reported. Close leaves the members
// alone, so a row that was found can be read from them afterwards.
bool CMioRecordset::ExistsById(long id)
{
    m_strFilter = "[Id] = ?";
    m_filterParams = {id};
    bool exists = false;
    if (SafeOpen(forwardOnly))
        exists = !IsEOF();
    Close();
    ClearFilter();
    return exists;
}

bool CMioRecordset::ExistsByText(const std::string& column, const std::string& text)
{
    // A column name cannot be bound as a parameter and becomes part of the SQL text, so anything
    // but a plain identifier is refused before the filter is built.
    if (!IsPlainIdentifier(column))
        return false;
    m_strFilter = Bracketed(column) + " = ?";
    m_filterParams = {text};
    bool exists = false;
    if (SafeOpen(forwardOnly))
        exists = !IsEOF();
    Close();
    ClearFilter();
    return exists;
}

bool CMioRecordset::ExistsByLong(const std::string& column, long value)
{
    if (!IsPlainIdentifier(column))
        return false;
    m_strFilter = Bracketed(column) + " = ?";
    m_filterParams = {value};
    bool exists = false;
    if (SafeOpen(forwardOnly))
        exists = !IsEOF();
    Close();
    ClearFilter();
    return exists;
}

bool CMioRecordset::DeleteById(long id)
{
    return DeleteByLong("Id", id);
}

bool CMioRecordset::DeleteByLong(const std::string& column, long value)
{
    if (!IsPlainIdentifier(column))
        return false;
    m_strFilter = Bracketed(column) + " = ?";
    m_filterParams = {value};
    bool deleted = false;
    // Opening already stands on the first match, and only that one is deleted; m_strSort, if set,
    // decides which it is. No match gives false without a message.
    if (SafeOpen(snapshot) && !IsEOF())
        deleted = SafeDelete();
    Close();
    ClearFilter();
    return deleted;
}

// Adds no surrounding quotes; the caller supplies them. "dell'arco" becomes "dell''arco".
std::string CMioRecordset::QuoteSqlText(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 2);
    for (const char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out;
}

std::string CMioRecordset::EscapeLike(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 4);
    for (const char c : text) {
        // SQLite's LIKE stops at a NUL byte and would take the rest of the pattern as matched:
        // the text ends there, as it would in any text box.
        if (c == '\0')
            break;
        // The backslash is escaped as well, or one in the text would act on the character after
        // it. "50%_a" becomes "50\%\_a".
        if (c == '%' || c == '_' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// For example 0.12345678 becomes 0.123457. If formatting yields no text, the value is used
// unchanged.
double CMioRecordset::FilterReal(double value)
{
    const std::string text = velmora::FormatFixed(value, 6);
    return text.empty() ? value : velmora::ParseLeadingDouble(text);
}

bool CMioRecordset::IsPlainIdentifier(const std::string& name)
{
    std::string_view n(name);
    // One enclosing pair of brackets is removed before the check, so "[Id]" passes, while "[]" is
    // empty and "Id]" contains a character that is not allowed.
    if (n.size() >= 2 && n.front() == '[' && n.back() == ']')
        n = n.substr(1, n.size() - 2);
    if (n.empty())
        return false;
    for (const char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return true;
}

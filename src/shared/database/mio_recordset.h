// The common base of the archive's recordsets: a query on one table (filter and sort written
// with Access-style [bracket] names), its rows walked with Move, and row edits with AddNew /
// Edit / Update / Delete.
//
// A recordset is created for one operation, opened, walked, closed and destroyed. Opening runs
// the query and keeps its rows (a snapshot): changes made through the recordset reach the file
// at once but show in the rows only after Requery. The derived table classes bind their columns
// to public members (Fields); the current row's values are in those members.
//
// Text from outside never enters the SQL text: filters carry "?" placeholders whose values go in
// m_filterParams (bound in order), and LIKE patterns are escaped with EscapeLike and written
// "LIKE ? ESCAPE '\'". The plain operations throw CDBException; the Safe ones (and Move) report
// the failure through the reporter and return false, so no database error leaves this layer.
#pragma once

#include "shared/database/sql_value.h"

#include <cstdint>
#include <string>
#include <vector>

class CDatabase;

class CMioRecordset {
public:
    enum OpenType { dynaset = 0, snapshot = 1, forwardOnly = 3 };
    enum { none = 0 };
    // Fetch types of Move.
    enum FetchType { FetchNext = 1, FetchFirst = 2, FetchLast = 3, FetchPrior = 4, FetchAbsolute = 5,
                     FetchRelative = 6 };

    enum class FieldType { Long, Int, Byte, Single, Double, Text, Date };
    struct CFieldBinding {
        const char* column;  // without brackets
        FieldType type;
        void* member;        // int32_t, int, uint8_t, float, double, std::string, std::string
        bool counter;        // the table's increasing counter: never written
    };

    explicit CMioRecordset(CDatabase* database);
    virtual ~CMioRecordset();
    CMioRecordset(const CMioRecordset&) = delete;
    CMioRecordset& operator=(const CMioRecordset&) = delete;

    // The table ("[Velmora]"), or empty for a recordset opened on a whole SELECT.
    virtual std::string GetDefaultSQL() const { return std::string(); }
    virtual std::string GetDefaultConnect() const { return "ODBC;DSN="; }

    // Plain operations (throw CDBException). Open runs `sql` when it is a SELECT statement (the
    // bound fields then take its columns in order), otherwise the table query with the filter
    // and sort.
    void Open(int openType = snapshot, const std::string& sql = std::string(), int options = none);
    void Close();
    void AddNew();
    void Edit();
    void Update();
    void Delete();
    void Requery();

    virtual bool SafeOpen(int openType = snapshot, const std::string& sql = std::string(), int options = none);
    virtual bool SafeAddNew();
    virtual bool SafeEdit();
    virtual bool SafeDelete();
    virtual bool SafeUpdate();
    virtual bool SafeRequery();

    // Steps through the rows (deleted rows are passed over); reports, never throws.
    void Move(long rows, int fetchType = FetchRelative);
    void MoveNext() { Move(1, FetchNext); }
    void MovePrev() { Move(-1, FetchPrior); }
    void MoveFirst() { Move(0, FetchFirst); }
    void MoveLast() { Move(0, FetchLast); }

    bool IsOpen() const { return m_open; }
    bool IsEOF() const;
    bool IsBOF() const;
    bool IsDeleted() const;
    long GetRecordCount() const { return static_cast<long>(m_rows.size()); }

    // Whether the current row's column was empty (NULL); SetFieldNull stores an empty column.
    bool IsFieldNull(const void* member) const;
    void SetFieldNull(const void* member, bool isNull = true);

    // The id the last AddNew + Update gave its row.
    std::int64_t GetLastInsertId() const { return m_lastInsertId; }

    // Existence tests on the open table: the row's values stay in the members; the recordset is
    // closed and its filter cleared afterwards. Column names are program identifiers.
    bool ExistsById(long id);
    bool ExistsByText(const std::string& column, const std::string& text);
    bool ExistsByLong(const std::string& column, long value);
    // Deletes the row with that [Id] / the first row with that column value; false when none.
    bool DeleteById(long id);
    bool DeleteByLong(const std::string& column, long value);

    // The text made safe for a single-quoted SQL literal: every apostrophe doubled.
    static std::string QuoteSqlText(const std::string& text);
    // The text with the LIKE wildcards (%, _) and the escape character (\) escaped, for
    // "LIKE ? ESCAPE '\'". A NUL byte ends the text.
    static std::string EscapeLike(const std::string& text);
    // A real written with six decimals ("%lf") and read back: the number a filter uses.
    static double FilterReal(double value);
    // True for a plain column or table identifier (letters, digits, '_'), brackets allowed.
    static bool IsPlainIdentifier(const std::string& name);

    std::string m_strFilter;
    std::string m_strSort;
    std::vector<CSqlValue> m_filterParams;

protected:
    virtual std::vector<CFieldBinding> Fields() { return {}; }
    // Parameters bound before those of the filter (a table's own parameter).
    virtual std::vector<CSqlValue> LeadingParams() const { return {}; }

    CDatabase* m_pDatabase;

private:
    struct Row {
        std::int64_t rowid = 0;
        std::vector<CSqlValue> values;
        bool deleted = false;
    };
    enum class Mode { None, Adding, Editing };

    std::string BuildQuery() const;
    std::vector<CSqlValue> AllParams() const;
    void Fetch();
    void LoadCurrent();
    void ResetMembers();
    std::vector<CSqlValue> MemberValues();
    void ClearFilter();
    std::string TableName() const;
    int FieldIndex(const void* member);

    std::vector<Row> m_rows;
    long m_pos = 0;
    bool m_open = false;
    bool m_wholeSelect = false;
    int m_openType = snapshot;
    std::string m_sql;
    Mode m_mode = Mode::None;
    std::vector<bool> m_null;
    std::int64_t m_lastInsertId = 0;
};

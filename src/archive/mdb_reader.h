// Read-only access to the Access (Jet 3 / Jet 4) files made by the Windows program: its
// libraries and its older archives. libmdb finds the rows; every number is taken from the row's
// own bytes (16-bit integer, byte, long, single bit for bit, double, currency, the date as its
// day count), never through libmdb's text, whose dates lose the century. Jet 3 text is
// Windows-1252 and Jet 4 text UCS-2 (possibly compressed); both come out as UTF-8. A NULL stays
// missing (an empty CSqlValue).
//
// A file is checked before libmdb sees it (signature, page size, length), so a truncated copy
// is refused with a message; the reading itself runs in a child process, so a damaged file that
// trips libmdb ends that child, never the program. A damaged file can also send libmdb into an
// endless walk or an endless allocation: the child has a time limit (then it is killed and
// reaped) and an address-space limit, and either reports the file damaged.
#pragma once

#include "shared/database/sql_value.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora {

// Column types as Jet stores them.
enum class MdbType { Bool = 1, Byte = 2, Int = 3, Long = 4, Currency = 5, Single = 6, Double = 7, Date = 8,
                     Binary = 9, Text = 10, Ole = 11, Memo = 12, Guid = 15, Numeric = 16, Other = 0 };

struct CMdbTable {
    std::string name;
    std::vector<std::string> columns;
    std::vector<MdbType> types;
    // Bool, Byte, Int, Long: integer; Single, Double, Currency: real; Date: real day count from
    // 1899-12-30; Text, Memo: UTF-8 text; Numeric: its decimal text with every stored digit
    // ("-12.3400" for scale 4); Guid: "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}". A value of any
    // other type (binary, OLE object) reads as missing, and its column is named in
    // unreadColumns.
    std::vector<std::vector<CSqlValue>> rows;
    std::vector<std::string> unreadColumns;  // in the order of their first unread value

    // Index of a column (names compare without regard to case), -1 when missing.
    int Column(const std::string& name) const;
};

// What the reading child may use. A whole library of the Windows program reads in well under a
// second and a few megabytes.
struct MdbReadLimits {
    std::chrono::milliseconds time{30000};
    std::size_t memoryBytes = std::size_t{512} << 20;  // on top of what the child inherits
};
void SetMdbReadLimits(const MdbReadLimits& limits);
MdbReadLimits MdbReadLimitsInForce();

// True when the file starts as an Access database ("Standard Jet DB" at bytes 4-18).
bool IsAccessFile(const std::filesystem::path& file);

class CMdbFile {
public:
    // Reads the whole file's user tables (or only those named). False with a message in `error`
    // for a file that is not a readable Access database.
    bool Read(const std::filesystem::path& file, std::string& error,
              const std::vector<std::string>& onlyTables = {});

    // False, with a message naming the file, table and column in `error`, when a table read
    // holds a value of a type the reader has no form for: what imports the tables would lose it.
    bool CheckAllRead(const std::filesystem::path& file, std::string& error) const;

    bool IsJet4() const { return m_jet4; }
    const std::vector<CMdbTable>& Tables() const { return m_tables; }
    // The table of that name (without regard to case), null when missing.
    const CMdbTable* Table(const std::string& name) const;

private:
    bool m_jet4 = false;
    std::vector<CMdbTable> m_tables;
};

// "YYYY-MM-DD HH:MM:SS" of a Jet day count (whole seconds, rounded).
std::string MdbDateText(double days);

}  // namespace velmora

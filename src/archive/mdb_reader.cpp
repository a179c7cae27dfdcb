/*
 * Turns the user tables of an Access file into CMdbTable records by splitting the work between two
 * processes joined by a pipe. Read checks the header and forks; the child walks the tables with
 * libmdb and builds one tagged byte stream, which it writes out only after the last table. The
 * parent gathers the bytes until the pipe closes or the time runs out, reaps the child and only
 * then parses them. The Put functions and Stream are the two halves of one private format, so a
 * change to one needs the matching change in the other.
 */
#include "archive/mdb_reader.h"

#include "shared/files/cp1252.h"

#include "platform/text_format.h"

#include <mdbtools.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <utility>
#include <fstream>

static_assert(std::endian::native == std::endian::little, "the row bytes are read as little-endian");

namespace velmora {
namespace {

namespace fs = std::filesystem;

constexpr char kSignature[] = "Standard Jet DB";

// The static is the one copy that the setter, the getter and Read share. The child sees the values
// as they stood at the fork.
MdbReadLimits& Limits()
{
    static MdbReadLimits limits;
    return limits;
}

// The address space the process holds now, from /proc (0 when unknown).
std::size_t AddressSpaceInUse()
{
    std::ifstream in("/proc/self/statm");
    std::size_t pages = 0;
    if (!(in >> pages))
        return 0;
    // The first number in statm is the total program size counted in pages, hence the
    // multiplication by the page size.
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// In the child, before libmdb sees the file: a damaged file that makes libmdb allocate without
// end fails an allocation (and ends the child) instead of starving the machine. The limit
// counts from what the child inherited, which libmdb never touches.
void LimitChildMemory(std::size_t budget)
{
    const std::size_t inUse = AddressSpaceInUse();
    if (inUse == 0 || budget == 0)
        return;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0)
        return;
    // With 40 MiB inherited and a budget of 512 MiB, the limit becomes 552 MiB. Setting the budget
    // alone would charge the child for the parent's memory, and a large parent would leave it
    // nothing to allocate.
    const rlim_t wanted = static_cast<rlim_t>(inUse + budget);
    // A soft limit cannot be raised above the hard one, so when the hard limit is already tighter
    // than the wanted value the limits stay as inherited.
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted)
        return;
    limit.rlim_cur = wanted;
    setrlimit(RLIMIT_AS, &limit);
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal is given no end for b. The comparison goes
    // byte by byte, so a letter that takes several UTF-8 bytes is not folded as one character.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Appends one code point as one to four UTF-8 bytes, the lead byte carrying the top bits and each
// following byte six more. U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// n counts bytes, not characters. An odd byte left at the end of two-byte text is dropped, and n =
// 0 gives an empty string.
std::string FromUcs2(const unsigned char* p, size_t n)
{
    std::string out;
    out.reserve(n);
    auto unit = [&](size_t i) { return static_cast<std::uint32_t>(p[i] | (p[i + 1] << 8)); };
    // The bytes FF FE 41 42 00 AC 20 00 43 give "AB€C": two single bytes, a switch, one two-byte
    // unit, a switch back and a single byte. The mark itself is skipped by starting at 2.
    if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        // Jet 4's compressed form: single bytes, a 0 byte switching to and from plain UCS-2.
        bool compressed = true;
        size_t i = 2;
        while (i < n) {
            if (p[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                AppendUtf8(out, p[i]);
                ++i;
            } else if (i + 1 < n) {
                AppendUtf8(out, unit(i));
                i += 2;
            } else {
                break;
            }
        }
        return out;
    }
    for (size_t i = 0; i + 1 < n; i += 2) {
        std::uint32_t cp = unit(i);
        // Two surrogate units make one code point: D83D DE00 becomes 0x10000 + 0xF400 + 0x200 =
        // 0x1F600. The extra step of 2 skips the low half, which would otherwise be written a
        // second time on its own.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < n) {
            const std::uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(out, cp);
    }
    return out;
}

// Values sit at any offset in a page, so they are copied out; reading through a cast pointer could
// be misaligned. The caller must have checked that sizeof(T) bytes are there.
template <typename T>
T Raw(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Codes without an enumerator become Other, which IsUnreadValue then reports, so an unknown column
// type is recorded instead of silently read as NULL.
MdbType TypeOf(int jetType)
{
    switch (jetType) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12:
    case 15: case 16:
        return static_cast<MdbType>(jetType);
    default:
        return MdbType::Other;
    }
}

// ---- the child's side: libmdb reads, the values go out as a byte stream -------------------

void PutU32(std::string& s, std::uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); }
// The length goes first because names and cell text may hold any byte, including those used as
// tags.
void PutText(std::string& s, const std::string& t)
{
    PutU32(s, static_cast<std::uint32_t>(t.size()));
    s += t;
}

void PutValue(std::string& s, const CSqlValue& v)
{
    if (v.IsNull()) {
        s += 'N';
    } else if (auto i = std::get_if<std::int64_t>(&v.value)) {
        s += 'I';
        s.append(reinterpret_cast<const char*>(i), 8);
    } else if (auto d = std::get_if<double>(&v.value)) {
        s += 'D';
        s.append(reinterpret_cast<const char*>(d), 8);
    } else {
        s += 'T';
        PutText(s, std::get<std::string>(v.value));
    }
}

// Gathers a memo piece by piece and decodes it only at the end, because a character may be split
// between two pieces. The header is copied since libmdb moves the pointer in it on to the next
// piece, and the page it comes from must stay unchanged.
std::string ReadMemo(MdbHandle* mdb, MdbColumn* col, const unsigned char* header, bool jet4)
{
    std::vector<unsigned char> bytes;
    std::vector<unsigned char> chunk(MDB_BIND_SIZE);
    unsigned char copy[MDB_MEMO_OVERHEAD];
    std::memcpy(copy, header, sizeof copy);
    col->bind_ptr = chunk.data();
    size_t n = mdb_ole_read(mdb, col, copy, chunk.size());
    // A damaged pointer chain must not grow the text without end.
    for (int guard = 0; n > 0 && n <= chunk.size() && guard < 100000; ++guard) {
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<long>(n));
        n = mdb_ole_read_next(mdb, col, copy);
    }
    // chunk is freed on return, so the column must not keep pointing at it when libmdb fetches the
    // next row.
    col->bind_ptr = nullptr;
    return jet4 ? FromUcs2(bytes.data(), bytes.size()) : Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Jet 4's decimal: a sign byte (bit 7 set for negative), then the magnitude as four 32-bit
// little-endian words, the most significant first; `scale` digits follow the point. The text
// keeps every stored digit, so no value goes through a double.
std::string NumericText(const unsigned char* p, int scale)
{
    // Four 32-bit words need 128 bits. The loop below peels off decimal digits from the right, and
    // do-while makes a zero magnitude give "0" instead of an empty text.
    unsigned __int128 magnitude = 0;
    for (int word = 0; word < 4; ++word)
        magnitude = (magnitude << 32) | Raw<std::uint32_t>(p + 1 + 4 * word);
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    scale = std::clamp(scale, 0, 38);
    if (scale > 0) {
        // Pads with zeros so that at least one digit stays before the point. Magnitude 5 with
        // scale 2 gets two zeros, "005", and then the point, "0.05"; magnitude 123400 with scale 4
        // needs none and gives "12.3400".
        if (static_cast<int>(digits.size()) <= scale)
            digits.insert(0, static_cast<size_t>(scale) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<size_t>(scale), 1, '.');
    }
    // A zero with its sign bit set is written without the minus, so "-0.00" never appears.
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    return (p[0] & 0x80) != 0 && !zero ? "-" + digits : digits;
}

// A GUID as Access shows it, "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" in upper case: libmdb's
// text of the Access driver's grouping, in braces.
std::string GuidText(const unsigned char* p)
{
    // The text is allocated by GLib and must go back through g_free, which accepts null. It is
    // copied into out before that.
    gchar* text = mdb_uuid_to_string_fmt(p, 0, MDB_NOBRACES_4_2_2_2_6);
    std::string out = text != nullptr ? "{" + std::string(text) + "}" : std::string();
    g_free(text);
    return out;
}

// Decodes one cell from the copy of the row's page, at the offset and length libmdb left in the
// column. An absent value, one outside the page and one too short for its type all come back as
// NULL.
CSqlValue CellValue(MdbHandle* mdb, MdbColumn* col, const std::vector<unsigned char>& page, bool jet4)
{
    const int start = col->cur_value_start;
    const int len = col->cur_value_len;
    const auto type = TypeOf(col->col_type);
    // This test has to come before the length check below, which would turn every "yes" into a
    // NULL.
    if (type == MdbType::Bool)  // kept in the row's null mask: libmdb leaves the length 0 for "yes"
        return CSqlValue(static_cast<long long>(len == 0 ? 1 : 0));
    if (len <= 0 || start < 0 || static_cast<size_t>(start) + static_cast<size_t>(len) > page.size())
        return CSqlValue();
    const unsigned char* p = page.data() + start;
    auto need = [&](int size) { return len >= size; };
    switch (type) {
    case MdbType::Byte:
        return CSqlValue(static_cast<long long>(p[0]));
    case MdbType::Int:
        return need(2) ? CSqlValue(static_cast<long long>(Raw<std::int16_t>(p))) : CSqlValue();
    case MdbType::Long:
        return need(4) ? CSqlValue(static_cast<long long>(Raw<std::int32_t>(p))) : CSqlValue();
    case MdbType::Single:
        return need(4) ? CSqlValue(static_cast<double>(Raw<float>(p))) : CSqlValue();
    case MdbType::Double:
    case MdbType::Date:
        return need(8) ? CSqlValue(Raw<double>(p)) : CSqlValue();
    case MdbType::Currency:
        // Currency is stored as a 64-bit count of ten-thousandths: 123400 is 12.34.
        return need(8) ? CSqlValue(static_cast<double>(Raw<std::int64_t>(p)) / 10000.0) : CSqlValue();
    case MdbType::Text:
        return CSqlValue(jet4 ? FromUcs2(p, static_cast<size_t>(len)) : Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(len))));
    case MdbType::Memo:
        return need(MDB_MEMO_OVERHEAD) ? CSqlValue(ReadMemo(mdb, col, p, jet4)) : CSqlValue();
    case MdbType::Numeric:
        // libmdb 1.0 fills the column's precision and scale from each other's bytes; the scale is
        // never larger than the precision, so the smaller of the two is the scale either way.
        return need(17) ? CSqlValue(NumericText(p, std::min(col->col_scale, col->col_prec))) : CSqlValue();
    case MdbType::Guid:
        return need(16) ? CSqlValue(GuidText(p)) : CSqlValue();
    default:
        return CSqlValue();
    }
}

// A value the reader has no form for: the cell holds bytes that would be lost.
bool IsUnreadValue(const MdbColumn* col)
{
    // Only a cell with bytes in it counts, so a binary or OLE column that is NULL in every row
    // does not make CheckAllRead fail.
    switch (TypeOf(col->col_type)) {
    case MdbType::Binary:
    case MdbType::Ole:
    case MdbType::Other:
        return col->cur_value_len > 0;
    default:
        return false;
    }
}

// Returns the stream of every wanted user table; an empty stream when libmdb could not open it.
std::string ReadInChild(const fs::path& file, const std::vector<std::string>& only)
{
    // The stream is the version digit, then for each table B, its name, the column count, a name
    // and type per column, R before each row's values and E, with Z closing the whole. The version
    // digit goes out as soon as the catalog is read, so an empty stream can only mean failure.
    std::string out;
    MdbHandle* mdb = mdb_open(file.c_str(), MDB_NOFLAGS);
    if (mdb == nullptr)
        return out;
    if (!mdb_read_catalog(mdb, MDB_TABLE)) {
        mdb_close(mdb);
        return out;
    }
    const bool jet4 = mdb->f->jet_version != 0;  // 0 is Jet 3
    out += jet4 ? '4' : '3';
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry))
            continue;
        const std::string name = entry->object_name;
        if (!only.empty() && std::none_of(only.begin(), only.end(), [&](const std::string& n) {
                return EqualNoCase(n, name);
            }))
            continue;
        MdbTableDef* table = mdb_read_table(entry);
        if (table == nullptr)
            continue;
        // The columns must be read before the loop below takes their pointers, and the rewind puts
        // the row cursor at the start before the first fetch.
        mdb_read_columns(table);
        mdb_rewind_table(table);
        out += 'B';
        PutText(out, name);
        PutU32(out, table->num_cols);
        std::vector<MdbColumn*> cols;
        for (unsigned c = 0; c < table->num_cols; ++c) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
            cols.push_back(col);
            PutText(out, col->name);
            PutU32(out, static_cast<std::uint32_t>(TypeOf(col->col_type)));
        }
        // The page is copied for each row before any cell is decoded, because reading a memo can
        // make libmdb load other pages while the remaining cells of the row are still to come.
        std::vector<unsigned char> page(MDB_PGSIZE);
        while (mdb_fetch_row(table)) {
            std::memcpy(page.data(), mdb->pg_buf, page.size());
            out += 'R';
            for (auto* col : cols) {
                if (IsUnreadValue(col))
                    out += 'U';
                else
                    PutValue(out, CellValue(mdb, col, page, jet4));
            }
        }
        out += 'E';
        mdb_free_tabledef(table);
    }
    // Written last, so that Parse can tell a complete stream from one that stops between two
    // tables.
    out += 'Z';
    mdb_close(mdb);
    return out;
}

// A pipe holds far less than a library, so write may take only part of the text or be interrupted
// by a signal. The loop goes on from the bytes already taken.
bool WriteAll(int fd, const std::string& s)
{
    size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// ---- the parent's side ---------------------------------------------------------------------

class Stream {
public:
    // Only a reference is kept, so the string must outlive the Stream.
    explicit Stream(const std::string& s) : m_s(s) {}
    bool Byte(char& c)
    {
        if (m_pos >= m_s.size())
            return false;
        c = m_s[m_pos++];
        return true;
    }
    bool U32(std::uint32_t& v) { return Bytes(&v, 4); }
    bool Bytes(void* p, size_t n)
    {
        // m_pos never passes the size, so the subtraction cannot wrap, and comparing what is left
        // avoids the overflow that m_pos + n could have. On failure the position stays where it
        // was.
        if (m_s.size() - m_pos < n)
            return false;
        std::memcpy(p, m_s.data() + m_pos, n);
        m_pos += n;
        return true;
    }
    bool Text(std::string& t)
    {
        std::uint32_t n = 0;
        // The length is checked against the bytes left before anything is assigned, so a wrong one
        // fails instead of giving a shortened text.
        if (!U32(n) || m_s.size() - m_pos < n)
            return false;
        t.assign(m_s, m_pos, n);
        m_pos += n;
        return true;
    }
    bool Value(CSqlValue& v)
    {
        char tag = 0;
        if (!Byte(tag))
            return false;
        switch (tag) {
        case 'N':
            v = CSqlValue();
            return true;
        case 'U':
            // The value reads as NULL and the flag carries the difference. TakeUnread clears it,
            // so it must be called after each value, or the mark would fall on a later column.
            v = CSqlValue();
            m_unread = true;
            return true;
        case 'I': {
            std::int64_t i = 0;
            if (!Bytes(&i, 8))
                return false;
            v = CSqlValue(static_cast<long long>(i));
            return true;
        }
        case 'D': {
            double d = 0;
            if (!Bytes(&d, 8))
                return false;
            v = CSqlValue(d);
            return true;
        }
        case 'T': {
            std::string t;
            if (!Text(t))
                return false;
            v = CSqlValue(std::move(t));
            return true;
        }
        default:
            return false;
        }
    }

    // True when the last value was of a type the reader has no form for (it reads as missing).
    bool TakeUnread() { return std::exchange(m_unread, false); }

private:
    const std::string& m_s;
    size_t m_pos = 0;
    bool m_unread = false;
};

// Succeeds only on reaching Z; running out of bytes or meeting an unexpected tag is a failure.
// Tables finished before a failure are already in `tables`, and Read clears them.
bool Parse(const std::string& s, bool& jet4, std::vector<CMdbTable>& tables)
{
    Stream in(s);
    char c = 0;
    if (!in.Byte(c) || (c != '3' && c != '4'))
        return false;
    jet4 = c == '4';
    while (in.Byte(c)) {
        if (c == 'Z')
            return true;
        if (c != 'B')
            return false;
        CMdbTable t;
        std::uint32_t cols = 0;
        // The column count sizes every row below, so it is held to libmdb's own maximum first.
        if (!in.Text(t.name) || !in.U32(cols) || cols > MDB_MAX_COLS)
            return false;
        for (std::uint32_t i = 0; i < cols; ++i) {
            std::string name;
            std::uint32_t type = 0;
            if (!in.Text(name) || !in.U32(type))
                return false;
            t.columns.push_back(name);
            t.types.push_back(static_cast<MdbType>(type));
        }
        for (;;) {
            if (!in.Byte(c))
                return false;
            if (c == 'E')
                break;
            if (c != 'R')
                return false;
            std::vector<CSqlValue> row(cols);
            for (std::uint32_t i = 0; i < cols; ++i) {
                if (!in.Value(row[i]))
                    return false;
                if (in.TakeUnread() &&
                    std::find(t.unreadColumns.begin(), t.unreadColumns.end(), t.columns[i]) == t.unreadColumns.end())
                    t.unreadColumns.push_back(t.columns[i]);
            }
            t.rows.push_back(std::move(row));
        }
        tables.push_back(std::move(t));
    }
    return false;
}

// The checks libmdb does not make: signature, page size, whole pages, the catalog page there.
bool CheckHeader(const fs::path& file, std::string& error)
{
    // `error` gets only the end of a sentence, such as "is incomplete (truncated)"; Read puts "The
    // file" and the path before it.
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    unsigned char head[0x20] = {};
    if (ec || !in.read(reinterpret_cast<char*>(head), sizeof head)) {
        error = "cannot be read";
        return false;
    }
    if (std::memcmp(head + 4, kSignature, sizeof kSignature - 1) != 0) {
        error = "is not an Access database";
        return false;
    }
    // 0: Jet 3 (2 KiB pages); 1: Jet 4; 2 to 5: the later engines, all of 4 KiB pages.
    const unsigned version = head[0x14];
    const std::uintmax_t pageSize = version == 0 ? 2048 : 4096;
    if (version > 5) {
        error = "is of an Access version that cannot be read";
        return false;
    }
    // Whole pages, and at least the header, the first table definition and the catalog's pages.
    if (size % pageSize != 0 || size < pageSize * 3) {
        // A Jet 4 file of 100 pages has 409600 bytes. A copy cut at 400000 leaves a remainder of
        // 2688 and is refused, while one cut exactly between pages passes here if three pages
        // remain.
        error = "is incomplete (truncated)";
        return false;
    }
    return true;
}

}  // namespace

int CMdbTable::Column(const std::string& name) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (EqualNoCase(columns[i], name))
            return static_cast<int>(i);
    return -1;
}

bool IsAccessFile(const fs::path& file)
{
    // Nineteen bytes reach just to the end of the signature, and a shorter file fails the read and
    // gives false. Version and length are not looked at, so Read may still refuse a file that
    // passes here.
    std::ifstream in(file, std::ios::binary);
    char head[19] = {};
    return in.read(head, sizeof head) && std::memcmp(head + 4, kSignature, sizeof kSignature - 1) == 0;
}

bool CMdbFile::CheckAllRead(const fs::path& file, std::string& error) const
{
    for (const CMdbTable& t : m_tables) {
        if (t.unreadColumns.empty())
            continue;
        // The names in unreadColumns are taken from columns, so the lookup finds an index. Only
        // the first such column of the first such table is reported.
        const int c = t.Column(t.unreadColumns.front());
        error = StrFormat("The file %s holds values that cannot be read in table %s, column %s (Access type %d).",
                          file.string().c_str(), t.name.c_str(), t.unreadColumns.front().c_str(),
                          static_cast<int>(t.types[static_cast<size_t>(c)]));
        return false;
    }
    return true;
}

const CMdbTable* CMdbFile::Table(const std::string& name) const
{
    // The pointer returned refers into m_tables, so the next Read invalidates it.
    for (const auto& t : m_tables)
        if (EqualNoCase(t.name, name))
            return &t;
    return nullptr;
}

bool CMdbFile::Read(const fs::path& file, std::string& error, const std::vector<std::string>& onlyTables)
{
    // Cleared before any check, so a failed Read never leaves the tables of an earlier file
    // behind.
    m_tables.clear();
    m_jet4 = false;
    std::string why;
    if (!CheckHeader(file, why)) {
        error = StrFormat("The file %s %s.", file.string().c_str(), why.c_str());
        return false;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        error = "No pipe for reading " + file.string();
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        error = "No process for reading " + file.string();
        return false;
    }
    if (child == 0) {
        close(fds[0]);
        // The limit must be set before libmdb opens the file, and only in the child, since the
        // parent has to keep its own.
        LimitChildMemory(Limits().memoryBytes);
        const std::string stream = ReadInChild(file, onlyTables);
        // _exit ends the child without running the exit handlers or flushing the stdio buffers it
        // inherited, which belong to the parent. The exit code is 0 only when the whole stream was
        // written.
        _exit(!stream.empty() && WriteAll(fds[1], stream) ? 0 : 1);
    }
    // The parent must give up its own write end, or read would never report the end of the stream
    // after the child exits and every file would run into the time limit.
    close(fds[1]);
    std::string stream;
    char buffer[65536];
    // One deadline covers the whole reading. With 30000 ms allowed and data arriving after 12000,
    // the next poll waits at most 18000, so a child that trickles bytes cannot extend its time.
    const auto deadline = std::chrono::steady_clock::now() + Limits().time;
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd pfd{fds[0], POLLIN, 0};
        const int r = poll(&pfd, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            timedOut = r == 0;
            break;
        }
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        stream.append(buffer, static_cast<size_t>(n));
    }
    // Closed before the wait, so a child still blocked on a full pipe after an early break has its
    // write fail and ends, instead of holding up waitpid.
    close(fds[0]);
    // The kill must come before waitpid, which otherwise waits for as long as the child keeps
    // running.
    if (timedOut)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const bool exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Parse runs only after a normal exit in time. A killed child, a non-zero exit code and a
    // stream without its end all give the same message.
    if (timedOut || !exited || !Parse(stream, m_jet4, m_tables)) {
        m_tables.clear();
        error = StrFormat("The file %s is damaged and cannot be read.", file.string().c_str());
        return false;
    }
    return true;
}

void SetMdbReadLimits(const MdbReadLimits& limits)
{
    // Applies from the next Read on; one already waiting keeps the deadline it worked out at its
    // start.
    Limits() = limits;
}

MdbReadLimits MdbReadLimitsInForce()
{
    return Limits();
}

std::string MdbDateText(double days)
{
    // Whole seconds from 1899-12-30; a negative day count runs backwards in days but its time
    // of day forwards, as Access keeps it.
    double whole = std::trunc(days);
    // For -1.25 the day is -1 and the fraction 0.25, which gives 1899-12-29 06:00:00.
    double fraction = std::fabs(days - whole);
    long long seconds = std::llround(fraction * 86400.0);
    // Rounding can reach a full day: 1.999999 has 86399.91 seconds, which round to 86400, so the
    // time becomes 00:00:00 and the day moves on to 2. Without this the text would show hour 24.
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += days < 0 ? -1 : 1;
    }
    // Days from 1970-01-01: 1899-12-30 is day -25569.
    const long long civil = static_cast<long long>(whole) - 25569;
    // Howard Hinnant's days-to-civil.
    long long z = civil + 719468;
    // An era is 400 years, or 146097 days. Subtracting 146096 from a negative z makes the division
    // round down, so the day within the era stays between 0 and 146096 for dates before year 0
    // too.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = yoe + era * 400;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    // Years are counted from 1 March here, which puts the leap day last, so January and February
    // belong to the next calendar year. Day 36526 gives y = 1999, m = 1 and d = 1, and this step
    // makes it 2000-01-01.
    if (m <= 2)
        ++y;
    return StrFormat("%04lld-%02lld-%02lld %02lld:%02lld:%02lld", y, m, d, seconds / 3600, (seconds / 60) % 60,
                     seconds % 60);
}

}  // namespace velmora

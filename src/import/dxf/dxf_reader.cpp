/*
 * Turns DXF input, from a file or a caller's memory, into code/value pairs and walks the sections,
 * tables and blocks built from them. Bytes pass through one window that lines are cut from; two
 * lines make a pair, and the section, table and block functions work on pairs alone. All state
 * sits in the reader: position, a single mark, the end flag and the current section and table
 * kind. A section must be entered before its tables or blocks can be read, since those functions
 * return 0 in any other section. Lookahead is done by marking, reading a pair and rewinding if it
 * belongs to someone else.
 */
#include "import/dxf/dxf_reader.h"

#include "import/dxf/dxf_values.h"
#include "platform/reporter.h"
#include "platform/string_table.h"

#include <cstring>

#include <sys/types.h>

namespace velmora {

namespace {

constexpr char kBinarySentinel[] = "AutoCAD Binary DXF\r\n\x1a";  // followed by a zero byte

bool FillFrom(DxfReader& r, std::int64_t start)
{
    // Set before any check, so a failed fill leaves an empty window at the requested offset rather
    // than old bytes under a new position.
    r.bufferStart = start;
    r.bufferFill = 0;
    if (start >= r.fileSize)
        return false;
    const std::int64_t want = std::min<std::int64_t>(kDxfBlockSize, r.fileSize - start);
    if (r.memory) {
        std::memcpy(r.buffer.get(), r.memory + start, static_cast<std::size_t>(want));
        r.bufferFill = want;
    } else {
        if (fseeko(r.file, static_cast<off_t>(start), SEEK_SET) != 0)
            return false;
        r.bufferFill = static_cast<std::int64_t>(std::fread(r.buffer.get(), 1, static_cast<std::size_t>(want), r.file));
    }
    return r.bufferFill > 0;
}

// The next byte, or -1 at the end; refills the window as the position passes it.
inline int Peek(DxfReader& r)
{
    // Only the upper edge is tested. A position before bufferStart would index in front of the
    // buffer, so a backward move must reload the window first, as DxfRewindToMark does.
    if (r.position >= r.bufferStart + r.bufferFill) {
        if (r.position >= r.fileSize)
            return -1;
        // Sequential reading continues where the window ended; a position elsewhere reloads at it.
        const std::int64_t next = r.bufferStart + r.bufferFill;
        if (!FillFrom(r, r.position == next ? next : r.position))
            return -1;
    }
    return static_cast<unsigned char>(r.buffer[static_cast<std::size_t>(r.position - r.bufferStart)]);
}

// Gives null instead of throwing when either the reader or its window cannot be allocated.
DxfReaderHandle NewReader()
{
    DxfReaderHandle r(new (std::nothrow) DxfReader);
    if (!r)
        return r;
    r->buffer.reset(new (std::nothrow) char[kDxfBlockSize]);
    if (!r->buffer)
        r.reset();
    return r;
}

}  // namespace

DxfReader::~DxfReader()
{
    if (file)
        std::fclose(file);
}

bool DxfIsBinarySentinel(const void* bytes, std::size_t size)
{
    // Drops the literal's own terminator, so 21 bytes are compared; shorter input is never a
    // match.
    const std::size_t n = sizeof(kBinarySentinel) - 1;
    return size >= n && std::memcmp(bytes, kBinarySentinel, n) == 0;
}

DxfReaderHandle DxfReaderOpen(const std::filesystem::path& path)
{
    DxfReaderHandle r = NewReader();
    // A folder opens for reading on Linux but holds no bytes: it cannot be opened as a file.
    std::error_code ec;
    const bool regular = std::filesystem::is_regular_file(path, ec);
    // A failed allocation takes the same path as a file that will not open, and so gives the same
    // message.
    std::FILE* f = r && regular ? std::fopen(path.c_str(), "rb") : nullptr;
    if (!f) {
        ReportText(MessageKind::Error, MessageButtons::Ok, LoadString(63908) + path.string(), 63908);
        return nullptr;
    }
    r->file = f;
    // If the seek fails or the size is not positive, fileSize stays 0 and the reader behaves as an
    // empty input.
    if (fseeko(f, 0, SEEK_END) == 0) {
        const off_t size = ftello(f);
        r->fileSize = size > 0 ? static_cast<std::int64_t>(size) : 0;
    }
    std::rewind(f);
    // Fills the window now because the sentinel test below looks at its first bytes. On that early
    // return the handle's destructor closes the file.
    FillFrom(*r, 0);
    if (DxfIsBinarySentinel(r->buffer.get(), static_cast<std::size_t>(r->bufferFill))) {
        ReportError(63909, path.string().c_str());
        return nullptr;
    }
    return r;
}

DxfReaderHandle DxfReaderOpenMemory(const void* bytes, std::size_t size, const std::string& name)
{
    if (DxfIsBinarySentinel(bytes, size)) {
        ReportError(63909, name.c_str());
        return nullptr;
    }
    DxfReaderHandle r = NewReader();
    if (!r)
        return r;
    // Only the pointer is kept; FillFrom copies from it one block at a time, for as long as
    // reading goes on.
    r->memory = static_cast<const unsigned char*>(bytes);
    r->fileSize = static_cast<std::int64_t>(size);
    FillFrom(*r, 0);
    return r;
}

// A null handle gives 0. A failed fclose also gives 0, but the reader is freed all the same.
int DxfReaderClose(DxfReaderHandle& reader)
{
    if (!reader)
        return 0;
    int ok = 1;
    if (reader->file) {
        ok = std::fclose(reader->file) == 0 ? 1 : 0;
        // Cleared so that the destructor, run by the reset below, does not close the file a second
        // time.
        reader->file = nullptr;
    }
    reader.reset();
    return ok;
}

// An empty line still returns 1, with an empty string; 0 means that no byte was left at the start.
// A last line without a line break therefore counts as a line, and the call after it returns 0.
int DxfReadLine(DxfReader& r, char* destination, std::size_t size)
{
    std::size_t n = 0;
    int c = Peek(r);
    if (c < 0) {
        if (size)
            destination[0] = '\0';
        return 0;
    }
    while (c >= 0 && c != '\r' && c != '\n') {
        // Keeps one byte for the terminator while the position runs on: with size 4, "ABCDEF" is
        // stored as "ABC" and the next read starts on the following line.
        if (n + 1 < size)
            destination[n++] = static_cast<char>(c);
        ++r.position;
        // Stay inside the window without a call while we can.
        if (r.position < r.bufferStart + r.bufferFill)
            c = static_cast<unsigned char>(r.buffer[static_cast<std::size_t>(r.position - r.bufferStart)]);
        else
            c = Peek(r);
    }
    // CR, LF and CR LF each end one line. Peek is used for the LF because it may be the first byte
    // of the next window.
    if (c == '\r') {
        ++r.position;
        if (Peek(r) == '\n')
            ++r.position;
    } else if (c == '\n') {
        ++r.position;
    }
    if (size)
        destination[n] = '\0';
    return 1;
}

// Returns 1 in every case, so callers detect the end by the pair or by `ended`. Once that flag is
// set, no further input is consumed until a rewind clears it. `size` must be at least 1.
int DxfReadPair(DxfReader& r, int& code, char* value, std::size_t size)
{
    char codeLine[kDxfLineSize];
    if (r.ended || !DxfReadLine(r, codeLine, sizeof codeLine)) {
        r.ended = true;
        code = 0;
        std::snprintf(value, size, "EOF");
        return 1;
    }
    code = DxfParseInt(codeLine);
    // Input that stops after a code line gives that code with an empty value; the next call then
    // reports the end.
    if (!DxfReadLine(r, value, size))
        value[0] = '\0';
    if (code == 0 && std::strcmp(value, "EOF") == 0)
        r.ended = true;
    return 1;
}

// There is one mark, so a new one replaces the last. DxfFindPair and the table and block functions
// set it too, and a caller's mark does not survive them.
void DxfMark(DxfReader& r) { r.mark = r.position; }

void DxfRewindToMark(DxfReader& r)
{
    // Everything after the mark is read again, so an end seen past it no longer holds.
    r.ended = false;
    // The mark may lie in a block that has since been replaced, and Peek cannot notice a position
    // before the window.
    if (r.mark < r.bufferStart || r.mark >= r.bufferStart + r.bufferFill)
        FillFrom(r, r.mark);
    r.position = r.mark;
}

// The comparison is exact, with no trimming or case folding. After a hit the mark still stands
// where the search began.
int DxfFindPair(DxfReader& r, int code, const char* value)
{
    DxfMark(r);
    const std::int64_t start = r.mark;
    int c = 0;
    char v[kDxfFindValueSize];
    while (!r.ended) {
        DxfReadPair(r, c, v, sizeof v);
        if (c == code && std::strcmp(v, value) == 0)
            return 1;
    }
    r.mark = start;
    DxfRewindToMark(r);
    return 0;
}

int DxfReaderSection(const DxfReader& r) { return r.section; }

// tableKind can outlast its section, so it counts only while the section is TABLES.
int DxfReaderTableKind(const DxfReader& r) { return r.section == kDxfSectionTables ? r.tableKind : 0; }

// Skips whatever is left of the current section. When no SECTION follows, the section stays at
// none and the position returns to where it was.
int DxfReaderNextSection(DxfReader& r)
{
    r.section = kDxfSectionNone;
    if (!DxfFindPair(r, 0, "SECTION"))
        return 0;
    int code = 0;
    char v[kDxfLineSize];
    DxfReadPair(r, code, v, sizeof v);
    if (std::strcmp(v, "HEADER") == 0)
        r.section = kDxfSectionHeader;
    else if (std::strcmp(v, "TABLES") == 0)
        r.section = kDxfSectionTables;
    else if (std::strcmp(v, "BLOCKS") == 0)
        r.section = kDxfSectionBlocks;
    else if (std::strcmp(v, "ENTITIES") == 0)
        r.section = kDxfSectionEntities;
    else
        r.section = kDxfSectionOther;
    r.anySection = true;
    r.tableKind = 0;
    r.inBlock = 0;
    return r.section;
}

// Returns 1 after skipping a value or an unknown variable, and 0 at a code 0 pair, which it
// consumes. One call can handle several known variables in a row.
int DxfReadHeaderVar(DxfDrawingData& drawing, DxfReader& r)
{
    int code = 0;
    char v[kDxfLineSize];
    DxfReadPair(r, code, v, sizeof v);
    for (;;) {
        if (code == 0)
            return 0;
        if (code != 9)
            return 1;
        double* target = nullptr;
        const bool version = std::strcmp(v, "$ACADVER") == 0;
        if (std::strcmp(v, "$LTSCALE") == 0)
            target = &drawing.lineTypeScale;
        else if (std::strcmp(v, "$DIMASZ") == 0)
            target = &drawing.arrowSize;
        if (!target && !version)
            return 1;
        // The variable's values up to the next variable or the end of the section.
        for (;;) {
            DxfReadPair(r, code, v, sizeof v);
            // This pair is already the next variable or the section's end. It stays in `code` and
            // `v` for the outer loop, which tests it without reading again.
            if (code == 9 || code == 0)
                break;
            if (target && code == 40)
                *target = DxfParseDouble(v);
            // "AC1027" gives 1027 and turns UTF-8 on; "AC1015" gives 1015 and leaves it off.
            if (version && code == 1) {
                // AC1021 (2007) and later files hold UTF-8.
                r.utf8 = std::strncmp(v, "AC", 2) == 0 && DxfParseInt(v + 2) >= 1021;
            }
        }
    }
}

int DxfReaderBeginTable(DxfReader& r)
{
    if (r.section != kDxfSectionTables)
        return 0;
    int code = 0;
    char v[kDxfLineSize];
    // The next TABLE of this section: an ENDSEC or the end before it ends the section.
    for (;;) {
        DxfReadPair(r, code, v, sizeof v);
        if (code != 0)
            continue;
        if (std::strcmp(v, "TABLE") == 0)
            break;
        // Past the end each read gives a code 0 pair with `ended` set, so a file without ENDSEC
        // cannot keep this loop running.
        if (std::strcmp(v, "ENDSEC") == 0 || r.ended) {
            r.section = kDxfSectionNone;
            r.tableKind = 0;
            return 0;
        }
    }
    DxfReadPair(r, code, v, sizeof v);
    if (std::strcmp(v, "LAYER") == 0)
        r.tableKind = kDxfTableLayer;
    else if (std::strcmp(v, "LTYPE") == 0)
        r.tableKind = kDxfTableLineType;
    else if (std::strcmp(v, "STYLE") == 0)
        r.tableKind = kDxfTableTextStyle;
    else if (std::strcmp(v, "DIMSTYLE") == 0)
        r.tableKind = kDxfTableDimStyle;
    else
        r.tableKind = kDxfTableSkipped;
    return r.tableKind;
}

// A return of 0 may mean only that this table is over: the section is still TABLES if more may
// follow, and the next call begins the next table.
int DxfReaderNextTableRecord(DxfReader& r, DxfParsedTableRecord& record)
{
    if (r.section != kDxfSectionTables)
        return 0;
    if (r.tableKind == 0 && !DxfReaderBeginTable(r))
        return 0;
    const int kind = r.tableKind;
    // A skipped table has no record name, so nothing matches and the loop runs to its ENDTAB.
    const char* name = kind == kDxfTableLayer       ? "LAYER"
                       : kind == kDxfTableLineType  ? "LTYPE"
                       : kind == kDxfTableTextStyle ? "STYLE"
                       : kind == kDxfTableDimStyle  ? "DIMSTYLE"
                                                    : nullptr;
    int code = 0;
    char v[kDxfLineSize];
    // The next record of this table; its ENDTAB, an ENDSEC or the end stop the search.
    for (;;) {
        DxfReadPair(r, code, v, sizeof v);
        if (code != 0)
            continue;
        if (name && std::strcmp(v, name) == 0)
            break;
        if (std::strcmp(v, "ENDTAB") == 0) {
            r.tableKind = 0;
            DxfMark(r);
            // Looks one pair past ENDTAB so the section closes at once when ENDSEC follows;
            // anything else is put back.
            DxfReadPair(r, code, v, sizeof v);
            if (code == 0 && std::strcmp(v, "ENDSEC") == 0)
                r.section = kDxfSectionNone;
            else
                DxfRewindToMark(r);
            return 0;
        }
        if (std::strcmp(v, "ENDSEC") == 0 || r.ended) {
            r.tableKind = 0;
            r.section = kDxfSectionNone;
            return 0;
        }
    }
    // emplace builds a fresh record, so no value from the previous one carries over.
    switch (kind) {
    case kDxfTableLayer: DxfReadLayer(r, record.emplace<DxfParsedLayer>()); break;
    case kDxfTableLineType: DxfReadLineType(r, record.emplace<DxfParsedLineType>()); break;
    case kDxfTableTextStyle: DxfReadTextStyle(r, record.emplace<DxfParsedTextStyle>()); break;
    default: DxfReadDimStyle(r, record.emplace<DxfParsedDimStyle>()); break;
    }
    // Looks ahead so that the last record of a table already leaves tableKind at 0, and the
    // section at none if ENDSEC comes next.
    DxfMark(r);
    DxfReadPair(r, code, v, sizeof v);
    if (code == 0 && std::strcmp(v, "ENDTAB") == 0) {
        r.tableKind = 0;
        // Moves the mark past ENDTAB, so the rewind below gives back only the pair after it.
        // Without ENDTAB the earlier mark holds and the next record's opening pair is read again.
        DxfMark(r);
        DxfReadPair(r, code, v, sizeof v);
        if (code == 0 && std::strcmp(v, "ENDSEC") == 0) {
            r.section = kDxfSectionNone;
            return kind;
        }
    }
    DxfRewindToMark(r);
    return kind;
}

int DxfReaderBeginBlock(DxfReader& r, DxfParsedBlock& block)
{
    if (r.section != kDxfSectionBlocks)
        return 0;
    DxfMark(r);
    const std::int64_t start = r.mark;
    int code = 0;
    char v[kDxfLineSize];
    for (;;) {
        DxfReadPair(r, code, v, sizeof v);
        if (code != 0)
            continue;
        if (std::strcmp(v, "BLOCK") == 0)
            break;
        if (std::strcmp(v, "ENDSEC") == 0 || r.ended) {
            // No further block: the section is over.
            r.section = kDxfSectionNone;
            // With no ENDSEC before the end, the position goes back to where the search began;
            // after a proper ENDSEC it stays behind it.
            if (r.ended) {
                r.mark = start;
                DxfRewindToMark(r);
            }
            return 0;
        }
    }
    // Clears fields left from an earlier block, since the caller may reuse the object. When 0 is
    // returned the object is untouched.
    block = DxfParsedBlock{};
    DxfReadBlockHeader(r, block);
    return 1;
}

void DxfReportProgress(DxfReader& r)
{
    if (r.fileSize <= 0)
        return;
    // Measured from the mark, not the read position, so progress moves only when something sets a
    // mark. Mark 50000 in a file of 200000 bytes gives 25; dividing first would give 0.
    const int percent = static_cast<int>(r.mark * 100 / r.fileSize);
    // Rewinds can lower the mark, so only a new highest value is passed on. lastPercent starts at
    // 0, hence 0 itself is not reported.
    if (percent > r.lastPercent) {
        r.lastPercent = percent;
        if (r.progress)
            r.progress(percent);
    }
}

}  // namespace velmora

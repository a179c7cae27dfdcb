/*
 * Reads and writes DXF as a stream of groups, a code followed by a value, in ASCII or binary form
 * behind one CKDxfFile handle. DxfValueClass ties a code to its value's kind, which fixes the
 * value's size in binary files. Reading goes group by group through DxfReadGroup, while DxfSeek
 * and DxfBlockPosition jump to sections, tables and blocks and cache the positions found. Writing
 * passes through the typed DxfWrite functions down to Put, and the progress bits keep the sections
 * in order, opening and closing skipped ones. Output goes to a temporary file, which DxfClose
 * renames to its final path and DxfAbandon deletes.
 */
#include "kernel/dxf/dxf_file.h"

#include "kernel/curves/tolerances.h"
#include "platform/text_format.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace velmora::kernel {

namespace {

// Spelled out byte by byte so that the array has exactly 22 bytes and no additional terminator;
// sizeof then serves both for writing it and for comparing it with the head of a file.
constexpr char kSentinel[22] = {'A', 'u', 't', 'o', 'C', 'A', 'D', ' ', 'B', 'i', 'n', 'a', 'r', 'y', ' ',
                                'D', 'X', 'F', '\r', '\n', 0x1a, 0x00};
// The index into this array is the section number used for sectionPos, for the Begun and Ended
// bits and in DxfSeek. The order is also the order in which BeginSection lets sections be written,
// so it must not be changed alone.
const char* const kSectionNames[4] = {"HEADER", "TABLES", "BLOCKS", "ENTITIES"};

// A header variable keeps its value as text whatever its code; WriteHeaderVar converts it when it
// is written.
struct HeaderVar {
    std::string name;
    int code;
    std::string value;
};

}  // namespace

// State of one open file, for reading or writing but not both. The section positions, block index
// and dataStart serve reading; blocks, progress, seqendLayer and tempPath serve writing.
struct CKDxfFile {
    uint32_t flags = 0;
    std::FILE* fp = nullptr;
    int precision = 6;
    int version = 11;
    uint32_t errors = 0;
    // Stream position just after each section's name group, or -1 while it has not been found.
    long sectionPos[4] = {-1, -1, -1, -1};
    // Names of the blocks written by DxfBeginBlock; the blocks of a file being read are in
    // blockIndex instead.
    std::vector<std::string> blocks;
    // Blocks of a file being read: name and the stream position of its first entity group.
    std::vector<std::pair<std::string, long>> blockIndex;
    // Set even when the pass finds no blocks, so that the scan runs once per file.
    bool blocksIndexed = false;
    std::vector<HeaderVar> header;
    // Bits 0 to 3 mark sections begun and bits 4 to 7 sections ended; the same word carries the
    // table, block, SEQEND and handle flags.
    uint32_t progress = 0;
    std::string seqendLayer;
    long length = -1;
    // Where the group read last starts. It holds one position, so only one group can be unread.
    long lastGroupPos = 0;
    // First byte after the sentinel: 22 in a binary file, 0 in an ASCII one. Scans from the start
    // begin here.
    long dataStart = 0;
    // Sticky: after one failed write Put refuses the following ones, and DxfClose then fails
    // instead of renaming the file.
    bool writeFailed = false;
    std::string path;
    std::string tempPath;
};

// The ranges do not overlap, so the order of the tests does not matter; 1071 is left out of the
// short range because it is a long. The typed writers do not consult this function: a caller that
// writes code 70 with DxfWriteReal would put 8 bytes into a binary file where DxfReadGroup takes
// 2, and every later group would be read out of step.
CKDxfValueClass DxfValueClass(int code) {
    if ((code >= 0 && code <= 9) || (code >= 100 && code <= 109) || (code >= 300 && code <= 369) ||
        (code >= 390 && code <= 399) || (code >= 410 && code <= 419) || (code >= 999 && code <= 1009)) {
        return kDxfString;
    }
    if ((code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
        (code >= 460 && code <= 469) || (code >= 1010 && code <= 1059)) {
        return kDxfReal;
    }
    if ((code >= 60 && code <= 79) || (code >= 170 && code <= 179) || (code >= 270 && code <= 289) ||
        (code >= 370 && code <= 389) || (code >= 400 && code <= 409) || (code >= 1060 && code <= 1070) ||
        (code >= 1072 && code <= 1079)) {
        return kDxfShort;
    }
    if ((code >= 90 && code <= 99) || (code >= 420 && code <= 429) || code == 1071) return kDxfLong;
    return kDxfUnknown;
}

// Reading wins when both directions are requested, and the form is then detected from the
// sentinel, not taken from the flags. For writing, kDxfBinary selects the form. Null is returned
// for a null path, no direction, no memory or a failed open; otherwise the caller must end with
// DxfClose or DxfAbandon.
CKDxfFile* DxfOpen(const char* path, uint32_t flags) {
    if (!path) return nullptr;
    auto* f = new (std::nothrow) CKDxfFile;
    if (!f) return nullptr;
    f->path = path;
    if (flags & kDxfRead) {
        // Binary mode for ASCII files too, so that the positions from ftell are plain byte offsets
        // that can be stored and sought.
        f->fp = std::fopen(path, "rb");
        if (!f->fp) {
            delete f;
            return nullptr;
        }
        char head[22];
        const size_t got = std::fread(head, 1, sizeof head, f->fp);
        if (got == sizeof head && std::memcmp(head, kSentinel, sizeof head) == 0) {
            f->flags = kDxfRead | kDxfBinary;
            f->dataStart = 22;
        } else {
            // Besides going back to the start, this clears the end-of-file state left by a file
            // shorter than 22 bytes.
            std::rewind(f->fp);
            f->flags = kDxfRead | kDxfAscii;
            f->dataStart = 0;
        }
        f->lastGroupPos = f->dataStart;
        return f;
    }
    if (flags & kDxfWrite) {
        const bool binary = (flags & kDxfBinary) != 0;
        f->tempPath = f->path + ".tmp";
        // The sentinel and the binary values contain bytes that text mode may translate, so a
        // binary file needs "wb".
        f->fp = std::fopen(f->tempPath.c_str(), binary ? "wb" : "w");
        if (!f->fp) {
            delete f;
            return nullptr;
        }
        f->flags = kDxfWrite | (binary ? kDxfBinary : kDxfAscii);
        if (binary && std::fwrite(kSentinel, 1, sizeof kSentinel, f->fp) != sizeof kSentinel) {
            std::fclose(f->fp);
            std::remove(f->tempPath.c_str());
            delete f;
            return nullptr;
        }
        return f;
    }
    delete f;
    return nullptr;
}

namespace {

// Accepts null, so the public writers use it as their whole argument check. Binary does not and
// must come after it.
bool Writing(const CKDxfFile* f) { return f && f->fp && (f->flags & kDxfWrite); }
bool Binary(const CKDxfFile* f) { return (f->flags & kDxfBinary) != 0; }

// Writers chain several calls with &&; since the failure is remembered, a caller that ignores one
// result still gets false from the next call and from DxfClose.
bool Put(CKDxfFile* f, const void* data, size_t n) {
    if (f->writeFailed) return false;
    if (std::fwrite(data, 1, n, f->fp) != n) f->writeFailed = true;
    return !f->writeFailed;
}

bool PutLine(CKDxfFile* f, const std::string& s) {
    std::string line = s;
    line += '\n';
    return Put(f, line.data(), line.size());
}

// In binary form codes 0 to 254 take one byte. Others take the marker 255 and two bytes, low byte
// first: 1000 is 0x03E8 and becomes 255, 0xE8, 0x03. The code 255 itself needs the long form, as
// its single byte would be read as the marker.
bool PutCode(CKDxfFile* f, int code) {
    if (!Binary(f)) return PutLine(f, DxfFormatCode(code));
    if (code >= 0 && code < 255) {
        const unsigned char b = static_cast<unsigned char>(code);
        return Put(f, &b, 1);
    }
    const unsigned char b[3] = {255, static_cast<unsigned char>(code & 0xff),
                                static_cast<unsigned char>((code >> 8) & 0xff)};
    return Put(f, b, 3);
}

// Shifting out the low byte first gives the same file whatever the byte order of the machine. The
// buffer limits bytes to 8.
bool PutLittle(CKDxfFile* f, uint64_t bits, int bytes) {
    unsigned char b[8];
    for (int i = 0; i < bytes; ++i) b[i] = static_cast<unsigned char>((bits >> (8 * i)) & 0xff);
    return Put(f, b, bytes);
}

// Reads one byte; false at the end of the file.
bool GetByte(CKDxfFile* f, unsigned char* b) {
    const int c = std::getc(f->fp);
    if (c == EOF) return false;
    *b = static_cast<unsigned char>(c);
    return true;
}

bool GetLittle(CKDxfFile* f, int bytes, uint64_t* out) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        unsigned char b;
        if (!GetByte(f, &b)) return false;
        // The cast must come before the shift: a byte promoted to int could not be shifted by up
        // to 56 bits.
        v |= static_cast<uint64_t>(b) << (8 * i);
    }
    *out = v;
    return true;
}

// One ASCII line without its end; false at the end of the file or for a line too long.
bool GetLine(CKDxfFile* f, std::string* line) {
    line->clear();
    int c;
    bool any = false;
    while ((c = std::getc(f->fp)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (line->size() >= static_cast<size_t>(kDxfMaxLine)) return false;
        line->push_back(static_cast<char>(c));
    }
    if (!any) return false;
    // The stream is in binary mode, so the carriage return of a CR LF line end is still present
    // here.
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return true;
}

// Reads up to the zero byte, which is consumed but not stored. A file ending before the zero, or
// more than kDxfMaxLine characters, counts as an error.
bool GetZeroString(CKDxfFile* f, std::string* text) {
    text->clear();
    unsigned char b;
    while (GetByte(f, &b)) {
        if (b == 0) return true;
        if (text->size() >= static_cast<size_t>(kDxfMaxLine)) return false;
        text->push_back(static_cast<char>(b));
    }
    return false;
}

}  // namespace

// Versions other than 10 and 11 are ignored and the previous one stays. The version decides, for
// instance, whether DxfBeginBlock repeats the block name in group 3.
void DxfSetVersion(CKDxfFile* file, int version) {
    if (file && (version == 10 || version == 11)) file->version = version;
}
int DxfGetVersion(const CKDxfFile* file) { return file ? file->version : 11; }
int DxfGetPrecision(const CKDxfFile* file) { return file ? file->precision : 6; }
void DxfSetPrecision(CKDxfFile* file, int precision) {
    if (file && precision >= 1 && precision <= 16) file->precision = precision;
}
uint32_t DxfErrorFlags(const CKDxfFile* file) { return file ? file->errors : 0; }
void DxfSetErrorFlag(CKDxfFile* file, uint32_t flag) {
    if (file) file->errors |= flag;
}
uint32_t DxfOpenFlags(const CKDxfFile* file) { return file ? file->flags : 0; }
uint32_t DxfProgressFlags(const CKDxfFile* file) { return file ? file->progress : 0; }
// Changes only its own bit, because the progress word also records which sections are begun and
// ended.
void DxfEnableHandles(CKDxfFile* file, bool on) {
    if (!file) return;
    if (on) file->progress |= kDxfWriteHandles; else file->progress &= ~kDxfWriteHandles;
}
long DxfTell(CKDxfFile* file) { return file && file->fp ? std::ftell(file->fp) : -1; }
long DxfGetPos(CKDxfFile* file) { return DxfTell(file); }

// Measured once by seeking to the end, then kept; the stream position is put back, so this can be
// called between two groups.
long DxfFileLength(CKDxfFile* file) {
    if (!file || !file->fp) return -1;
    if (file->length < 0) {
        const long here = std::ftell(file->fp);
        std::fseek(file->fp, 0, SEEK_END);
        file->length = std::ftell(file->fp);
        std::fseek(file->fp, here, SEEK_SET);
    }
    return file->length;
}

// A null handle or an empty file gives 0.0 instead of a division by -1 or 0; byte 500 of 2000
// gives 0.25.
double DxfProgress(CKDxfFile* file) {
    const long n = DxfFileLength(file);
    return n > 0 ? static_cast<double>(DxfTell(file)) / static_cast<double>(n) : 0.0;
}

// Returns the code and fills the group, or returns kDxfReadError at the end of the file and for
// damaged data. Only the member matching the value class is set; the others are cleared, so
// nothing remains from the previous group. After an error the stream may stand in the middle of a
// group.
int DxfReadGroup(CKDxfFile* file, CKDxfGroup* group) {
    if (!file || !file->fp || !(file->flags & kDxfRead)) return kDxfReadError;
    // Taken before the code is read, so that DxfUnreadGroup returns to the code and not to the
    // value.
    file->lastGroupPos = std::ftell(file->fp);
    int code;
    if (Binary(file)) {
        unsigned char b;
        if (!GetByte(file, &b)) return kDxfReadError;
        code = b;
        if (b == 255) {
            uint64_t v;
            if (!GetLittle(file, 2, &v)) return kDxfReadError;
            // Through int16_t the two bytes regain their sign, so 0xFF 0xFF gives -1 and not
            // 65535.
            code = static_cast<int16_t>(v);
        }
    } else {
        std::string line;
        if (!GetLine(file, &line)) return kDxfReadError;
        const std::string t = TrimBlanks(line);
        size_t used = 0;
        code = ParseLeadingInt(t, &used);
        // The whole trimmed line must be a number: "  8" is accepted, "8x" uses one of two
        // characters and fails. This stops the reading when code and value lines have slipped out
        // of step.
        if (t.empty() || used != t.size()) return kDxfReadError;
    }
    group->code = code;
    group->real = 0.0;
    group->integer = 0;
    group->text.clear();
    const CKDxfValueClass cls = DxfValueClass(code);
    if (Binary(file)) {
        uint64_t v;
        switch (cls) {
        case kDxfString:
            if (!GetZeroString(file, &group->text)) return kDxfReadError;
            break;
        case kDxfReal: {
            if (!GetLittle(file, 8, &v)) return kDxfReadError;
            double d;
            // GetLittle has rebuilt the 64 bits in machine order, so they can be copied unchanged
            // into the double.
            std::memcpy(&d, &v, sizeof d);
            if (!std::isfinite(d)) return kDxfReadError;
            group->real = d;
            break;
        }
        case kDxfShort:
            if (!GetLittle(file, 2, &v)) return kDxfReadError;
            group->integer = static_cast<int16_t>(v);
            break;
        case kDxfLong:
            if (!GetLittle(file, 4, &v)) return kDxfReadError;
            group->integer = static_cast<int32_t>(v);
            break;
        case kDxfUnknown:
            return kDxfReadError;  // its size is not known
        }
        return code;
    }
    std::string line;
    if (!GetLine(file, &line)) return kDxfReadError;
    size_t used = 0;
    switch (cls) {
    case kDxfReal:
        group->real = ParseLeadingDouble(line, &used);
        // Text after the number is tolerated, unlike on a code line; a line without a number, or
        // one that is infinite or not a number, is an error.
        if (used == 0 || !std::isfinite(group->real)) return kDxfReadError;
        break;
    case kDxfShort:
    case kDxfLong:
        group->integer = ParseLeadingInt(line, &used);
        if (used == 0) return kDxfReadError;
        break;
    default:
        // Codes of unknown class arrive here too. In ASCII their value still fills one line, so
        // reading can continue, while a binary file has to stop there.
        group->text = line;
        break;
    }
    return code;
}

// Goes back to the start of the last group so that the next DxfReadGroup returns it again. A
// second call in a row changes nothing.
void DxfUnreadGroup(CKDxfFile* file) {
    if (file && file->fp) std::fseek(file->fp, file->lastGroupPos, SEEK_SET);
}

// Looks at a group elsewhere without disturbing sequential reading. The saved lastGroupPos is
// restored as well; otherwise a later DxfUnreadGroup would jump to the group looked at.
int DxfReadGroupAt(CKDxfFile* file, long position, CKDxfGroup* group) {
    if (!file || !file->fp) return kDxfReadError;
    const long here = std::ftell(file->fp);
    const long last = file->lastGroupPos;
    int code = kDxfReadError;
    if (std::fseek(file->fp, position, SEEK_SET) == 0) code = DxfReadGroup(file, group);
    std::fseek(file->fp, here, SEEK_SET);
    file->lastGroupPos = last;
    return code;
}

namespace {

// Scans from the start for group 0 SECTION followed by group 2 name; leaves the stream after it.
long FindSection(CKDxfFile* f, int index) {
    // A cached answer does not move the stream, so callers seek to the returned position
    // themselves.
    if (f->sectionPos[index] >= 0) return f->sectionPos[index];
    std::fseek(f->fp, f->dataStart, SEEK_SET);
    CKDxfGroup g;
    bool sawSection = false;
    int code;
    while ((code = DxfReadGroup(f, &g)) != kDxfReadError) {
        if (sawSection && code == 2) {
            for (int i = 0; i < 4; ++i) {
                // Other sections met on the way are recorded as well, which spares later scans.
                // The first section of a name wins.
                if (TrimBlanks(g.text) == kSectionNames[i] && f->sectionPos[i] < 0) f->sectionPos[i] = std::ftell(f->fp);
            }
            if (f->sectionPos[index] >= 0) return f->sectionPos[index];
        }
        // Recomputed for each group, so a name counts only when it directly follows the SECTION
        // group.
        sawSection = code == 0 && TrimBlanks(g.text) == "SECTION";
        if (code == 0 && TrimBlanks(g.text) == "EOF") break;
    }
    return -1;
}

}  // namespace

// Gives the position of the group 0 that follows the block's own header groups, or -1. In a block
// without entities that is its end marker. Names are compared exactly, and the first of two equal
// names is found.
long DxfBlockPosition(CKDxfFile* file, const char* name) {
    if (!file || !file->fp || !(file->flags & kDxfRead) || !name) return -1;
    if (!file->blocksIndexed) {
        // One pass over the BLOCKS section indexes every block; a damaged section keeps the
        // blocks indexed before the damage.
        file->blocksIndexed = true;
        const long here = std::ftell(file->fp);
        if (FindSection(file, 2) >= 0) {
            std::fseek(file->fp, file->sectionPos[2], SEEK_SET);
            CKDxfGroup g;
            int code;
            bool inBlock = false;
            std::string blockName;
            while ((code = DxfReadGroup(file, &g)) != kDxfReadError) {
                if (code == 0) {
                    const std::string t = TrimBlanks(g.text);
                    // This group 0 ends the header of the block, so lastGroupPos is where its
                    // contents start. The test must precede the update of inBlock, which now
                    // describes the new record.
                    if (inBlock) file->blockIndex.emplace_back(blockName, file->lastGroupPos);
                    if (t == "ENDSEC" || t == "EOF") break;
                    inBlock = t == "BLOCK";
                    blockName.clear();
                    continue;
                }
                if (inBlock && code == 2) blockName = TrimBlanks(g.text);
            }
        }
        std::fseek(file->fp, here, SEEK_SET);
    }
    for (const auto& [blockName, at] : file->blockIndex) {
        if (blockName == name) return at;
    }
    return -1;
}

// The target depends on what: 0 is the contents of the block called name, or the ENTITIES section
// when name is null or empty; 1 is BLOCKS, 2 the table called name, 3 the given position and 4
// HEADER. On failure the stream goes back to where it was.
bool DxfSeek(CKDxfFile* file, const char* name, int what, long position) {
    if (!file || !file->fp || !(file->flags & kDxfRead)) return false;
    const long here = std::ftell(file->fp);
    auto fail = [&]() {
        std::fseek(file->fp, here, SEEK_SET);
        return false;
    };
    if (what == 3) return std::fseek(file->fp, position, SEEK_SET) == 0 || fail();
    // Translates what into a section number: 4 to HEADER, 2 to TABLES, 1 to BLOCKS, and 0 to
    // BLOCKS or ENTITIES depending on the name.
    const int index = what == 4 ? 0 : what == 2 ? 1 : what == 1 ? 2 : (name && *name ? 2 : 3);
    if (what < 0 || what > 4) return fail();
    const long pos = FindSection(file, index);
    if (pos < 0) return fail();
    std::fseek(file->fp, pos, SEEK_SET);
    if (what == 1 || what == 4 || (what == 0 && !(name && *name))) return true;
    if (what == 0) {
        const long at = DxfBlockPosition(file, name);
        if (at < 0) return fail();
        std::fseek(file->fp, at, SEEK_SET);
        return true;
    }
    // A named table inside its section.
    CKDxfGroup g;
    int code;
    bool inRecord = false;
    while ((code = DxfReadGroup(file, &g)) != kDxfReadError) {
        if (code == 0) {
            const std::string t = TrimBlanks(g.text);
            if (t == "ENDSEC" || t == "EOF") return fail();
            // Entries of a table carry their own names in group 2. Since their group 0 clears the
            // flag, a layer named like a table is not taken for one.
            inRecord = t == "TABLE";
            continue;
        }
        if (inRecord && code == 2 && TrimBlanks(g.text) == name) {
            // The table's 70 group (its record count) follows.
            const long after = std::ftell(file->fp);
            // When another group comes first it is not consumed; the stream returns to it so that
            // the caller sees it.
            if (DxfReadGroup(file, &g) != 70) std::fseek(file->fp, after, SEEK_SET);
            return true;
        }
    }
    return fail();
}

std::string DxfFormatCode(int code) { return StrFormat("%3d", code); }
std::string DxfFormatShort(int value) { return StrFormat("%6d", value); }
std::string DxfFormatLong(long value) { return StrFormat("%6ld", value); }

std::string DxfFormatReal(int code, double value, int precision) {
    if (value >= 1e18) return "1.000000E+20";
    if (value <= -1e18) return "-1.000000E+20";
    // Codes 201 to 999, among them the extrusion direction (210, 220, 230), may use 16 decimals
    // whatever the precision of the file, as rounding a unit vector would tilt its plane.
    const int maxp = (code >= 201 && code <= 999) ? 16 : precision;
    const double res = Resolution();
    double scale = 1.0;
    for (int p = 1; p <= maxp; ++p) {
        scale *= 10.0;
        const double x = value * scale;
        if (std::fabs(x - std::round(x)) <= res) return StrFormat("%.*f", p, value);
    }
    return StrFormat("%.*f", maxp, value);
}

// Null text is written as an empty string, since leaving out the value would break the pairing of
// codes and values.
bool DxfWriteString(CKDxfFile* file, int code, const char* text) {
    if (!Writing(file)) return false;
    const char* t = text ? text : "";
    if (!PutCode(file, code)) return false;
    if (!Binary(file)) return PutLine(file, t);
    size_t n = std::strlen(t);
    // The cut keeps a binary string within the length that GetZeroString accepts.
    if (n > static_cast<size_t>(kDxfMaxLine)) n = kDxfMaxLine;
    const char zero = 0;
    return Put(file, t, n) && Put(file, &zero, 1);
}

bool DxfWriteReal(CKDxfFile* file, int code, double value) {
    if (!Writing(file)) return false;
    if (!PutCode(file, code)) return false;
    if (!Binary(file)) return PutLine(file, DxfFormatReal(code, value, file->precision));
    // Binary files carry the bytes of the double; the clamped infinities stay doubles there.
    if (value >= 1e18) value = 1e20;
    if (value <= -1e18) value = -1e20;
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return PutLittle(file, bits, 8);
}

bool DxfWriteShort(CKDxfFile* file, int code, int value) {
    if (!Writing(file)) return false;
    if (!PutCode(file, code)) return false;
    if (!Binary(file)) return PutLine(file, DxfFormatShort(value));
    return PutLittle(file, static_cast<uint16_t>(static_cast<int16_t>(value)), 2);
}

bool DxfWriteLong(CKDxfFile* file, int code, long value) {
    if (!Writing(file)) return false;
    if (!PutCode(file, code)) return false;
    if (!Binary(file)) return PutLine(file, DxfFormatLong(value));
    return PutLittle(file, static_cast<uint32_t>(static_cast<int32_t>(value)), 4);
}

bool DxfWriteComment(CKDxfFile* file, const char* text) { return DxfWriteString(file, 999, text); }

// Postpones the SEQEND of a sequence. It is written by DxfFlushSeqend, which EndOpen and
// DxfEndBlock call before their own end marker, so that it stays inside the section or block.
void DxfSetSeqendPending(CKDxfFile* file, const char* layer) {
    file->progress |= kDxfSeqendPending;
    file->seqendLayer = layer ? layer : "";
}

bool DxfWriteSeqend(CKDxfFile* file, const char* layer) {
    file->progress &= ~kDxfSeqendPending;
    return DxfWriteString(file, 0, "SEQEND") && DxfWriteString(file, 8, layer && *layer ? layer : "0");
}

// Does nothing and succeeds when no SEQEND is pending, so it can be called before any record that
// must come after one.
bool DxfFlushSeqend(CKDxfFile* file) {
    if (!(file->progress & kDxfSeqendPending)) return true;
    const std::string layer = file->seqendLayer;
    return DxfWriteSeqend(file, layer.c_str());
}

namespace {

// For ENTITIES, section 3, Begun is 0x08 and Ended is 0x80. A section is open when its first bit
// is set and its second is not.
uint32_t Begun(int i) { return 1u << i; }
uint32_t Ended(int i) { return 0x10u << i; }

// The text is converted by the class of the code, so that in binary form the value has the size
// DxfReadGroup expects.
bool WriteHeaderVar(CKDxfFile* f, const HeaderVar& v) {
    if (!DxfWriteString(f, 9, v.name.c_str())) return false;
    switch (DxfValueClass(v.code)) {
    case kDxfReal: return DxfWriteReal(f, v.code, ParseLeadingDouble(v.value));
    case kDxfShort: return DxfWriteShort(f, v.code, ParseLeadingInt(v.value));
    case kDxfLong: return DxfWriteLong(f, v.code, ParseLeadingInt(v.value));
    default: return DxfWriteString(f, v.code, v.value.c_str());
    }
}

// A section that was not begun or has already ended needs nothing and counts as success. Otherwise
// what is open inside is closed first, from the inside out: SEQEND, then table or block, then
// ENDSEC.
bool EndOpen(CKDxfFile* f, int i) {
    if (!(f->progress & Begun(i)) || (f->progress & Ended(i))) return true;
    if (!DxfFlushSeqend(f)) return false;
    if (i == 1 && (f->progress & kDxfTableOpen) && !DxfEndTable(f)) return false;
    if (i == 2 && (f->progress & kDxfBlockOpen) && !DxfEndBlock(f)) return false;
    f->progress |= Ended(i);
    return DxfWriteString(f, 0, "ENDSEC");
}

// Brings the file to an open section index. Earlier sections are begun if missing and then ended,
// so DxfBeginEntities on a new file first writes HEADER, TABLES and BLOCKS, each with its ENDSEC.
// It fails once a later section has begun, because the stream cannot go back.
bool BeginSection(CKDxfFile* f, int index) {
    if (!Writing(f)) return false;
    for (int j = index + 1; j < 4; ++j) {
        if (f->progress & Begun(j)) return false;  // a following section has started
    }
    // Asking again for the section that is open succeeds without writing; one that has ended
    // cannot be reopened.
    if (f->progress & Begun(index)) return !(f->progress & Ended(index));
    for (int i = 0; i < index; ++i) {
        if (!(f->progress & Begun(i))) {
            if (!BeginSection(f, i)) return false;
        }
        if (!EndOpen(f, i)) return false;
    }
    f->progress |= Begun(index);
    if (!DxfWriteString(f, 0, "SECTION") || !DxfWriteString(f, 2, kSectionNames[index])) return false;
    if (index == 0) {
        // Variables collected by DxfHeaderAdd before the section was begun are written now, in the
        // order they were added.
        for (const HeaderVar& v : f->header) {
            if (!WriteHeaderVar(f, v)) return false;
        }
    }
    return true;
}

int OpenSection(const CKDxfFile* f) {
    for (int i = 3; i >= 0; --i) {
        if ((f->progress & Begun(i)) && !(f->progress & Ended(i))) return i;
    }
    return -1;
}

}  // namespace

bool DxfBeginHeader(CKDxfFile* file) { return BeginSection(file, 0); }
bool DxfBeginTables(CKDxfFile* file) { return BeginSection(file, 1); }
bool DxfBeginBlocks(CKDxfFile* file) { return BeginSection(file, 2); }
bool DxfBeginEntities(CKDxfFile* file) { return BeginSection(file, 3); }

bool DxfEndSection(CKDxfFile* file) {
    if (!Writing(file)) return false;
    const int i = OpenSection(file);
    return i >= 0 && EndOpen(file, i);
}

// Opens the TABLES section if necessary. Tables do not nest, so an open one must be ended first; a
// negative count leaves out group 70.
bool DxfBeginTable(CKDxfFile* file, const char* type, int count) {
    if (!DxfBeginTables(file) || (file->progress & kDxfTableOpen)) return false;
    if (!DxfWriteString(file, 0, "TABLE") || !DxfWriteString(file, 2, type)) return false;
    if (count >= 0 && !DxfWriteShort(file, 70, count)) return false;
    file->progress |= kDxfTableOpen;
    return true;
}

bool DxfEndTable(CKDxfFile* file) {
    if (!Writing(file) || !(file->progress & kDxfTableOpen)) return false;
    file->progress &= ~kDxfTableOpen;
    return DxfWriteString(file, 0, "ENDTAB");
}

// Opens the BLOCKS section if necessary and refuses an empty name or a block inside a block. The
// name is remembered for DxfBlockDefined; the base point gets a zero z.
bool DxfBeginBlock(CKDxfFile* file, const char* name, const char* layer, CKPoint base, int flags) {
    if (!name || !*name || !DxfBeginBlocks(file) || (file->progress & kDxfBlockOpen)) return false;
    file->blocks.emplace_back(name);
    file->progress |= kDxfBlockOpen;
    return DxfWriteString(file, 0, "BLOCK") && DxfWriteString(file, 8, layer && *layer ? layer : "0") &&
           DxfWriteString(file, 2, name) && DxfWriteShort(file, 70, flags) && DxfWriteReal(file, 10, base.x) &&
           DxfWriteReal(file, 20, base.y) && DxfWriteReal(file, 30, 0.0) &&
           (file->version < 11 || DxfWriteString(file, 3, name));
}

bool DxfEndBlock(CKDxfFile* file) {
    if (!Writing(file) || !(file->progress & kDxfBlockOpen)) return false;
    if (!DxfFlushSeqend(file)) return false;
    file->progress &= ~kDxfBlockOpen;
    return DxfWriteString(file, 0, "ENDBLK");
}

bool DxfBlockDefined(const CKDxfFile* file, const char* name) {
    if (!file || !name) return false;
    for (const std::string& b : file->blocks) {
        if (b == name) return true;
    }
    return false;
}

// Before the HEADER section is begun the variable is only stored; while it is open the variable is
// also written at once; after its end the call fails and stores nothing. Equal names are not
// merged: both are written, and DxfHeaderFind returns the first.
bool DxfHeaderAdd(CKDxfFile* file, const char* name, int code, const char* value) {
    if (!file || !name) return false;
    HeaderVar v{name, code, value ? value : ""};
    if (Writing(file)) {
        if (file->progress & Ended(0)) return false;
        if (file->progress & Begun(0)) {
            if (!WriteHeaderVar(file, v)) return false;
        }
    }
    file->header.push_back(std::move(v));
    return true;
}

// The pointer belongs to the file and should not be kept past the next DxfHeaderAdd, which may
// move the stored strings, or past DxfClose.
const char* DxfHeaderFind(const CKDxfFile* file, const char* name) {
    if (!file || !name) return nullptr;
    for (const HeaderVar& v : file->header) {
        if (v.name == name) return v.value.c_str();
    }
    return nullptr;
}

// Needs a table opened by DxfBeginTable, as does DxfWriteLinetype; neither checks that the table
// is of the matching type.
bool DxfWriteLayer(CKDxfFile* file, const char* name, int flags, int colour, const char* linetype) {
    if (!Writing(file) || !(file->progress & kDxfTableOpen)) return false;
    return DxfWriteString(file, 0, "LAYER") && DxfWriteString(file, 2, name) && DxfWriteShort(file, 70, flags) &&
           DxfWriteShort(file, 62, colour) && DxfWriteString(file, 6, linetype && *linetype ? linetype : "CONTINUOUS");
}

bool DxfWriteLinetype(CKDxfFile* file, const char* name, const char* description, int alignment,
                      int dashCount, const double* dashes) {
    if (!Writing(file) || !(file->progress & kDxfTableOpen) || dashCount < 0) return false;
    double total = 0.0;
    // Gaps are negative dashes, so the pattern length sums magnitudes: 0.5 and -0.25 give 0.75 in
    // group 40, with a count of 2 in group 73.
    for (int i = 0; i < dashCount; ++i) total += std::fabs(dashes[i]);
    if (!(DxfWriteString(file, 0, "LTYPE") && DxfWriteString(file, 2, name) && DxfWriteShort(file, 70, 0) &&
          DxfWriteString(file, 3, description) && DxfWriteShort(file, 72, alignment) &&
          DxfWriteShort(file, 73, dashCount) && DxfWriteReal(file, 40, total))) {
        return false;
    }
    for (int i = 0; i < dashCount; ++i) {
        if (!DxfWriteReal(file, 49, dashes[i])) return false;
    }
    return true;
}

// Gives up the file without completing it. When writing, the temporary file is deleted and
// whatever exists at the final path stays untouched. The handle is gone afterwards, as after
// DxfClose.
void DxfAbandon(CKDxfFile* file) {
    if (!file) return;
    if (file->fp) std::fclose(file->fp);
    if (file->flags & kDxfWrite) std::remove(file->tempPath.c_str());
    delete file;
}

// Completes the sections, so even a file with nothing written gets all four, then EOF. The handle
// is freed on failure too and must not be used or closed again. Closing a file opened for reading
// returns true.
bool DxfClose(CKDxfFile* file) {
    if (!file) return false;
    bool ok = true;
    if (Writing(file)) {
        for (int i = 0; i < 4 && ok; ++i) {
            if (!(file->progress & Begun(i))) ok = BeginSection(file, i);
            if (ok) ok = EndOpen(file, i);
        }
        ok = ok && DxfWriteString(file, 0, "EOF") && !file->writeFailed;
        // The close stands first in the expression so that it happens even after an earlier
        // failure. Its result counts because buffered data may reach the disk only here.
        ok = (std::fclose(file->fp) == 0) && ok;
        // Renaming comes after the close and only on success, so an incomplete file does not
        // appear under the final name.
        if (ok) ok = std::rename(file->tempPath.c_str(), file->path.c_str()) == 0;
        if (!ok) std::remove(file->tempPath.c_str());
    } else if (file->fp) {
        std::fclose(file->fp);
    }
    delete file;
    return ok;
}

}  // namespace velmora::kernel

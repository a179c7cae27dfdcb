/*
 * Moves table records between a DXF file and one generic record, driven by a list of group codes
 * for each table type. The writer walks that list and takes the next value from the array of each
 * code's class; the reader goes the other way and finds a code's slot by counting the codes of the
 * same class ahead of it. Both therefore depend on the list's order, as do callers that fill the
 * arrays themselves. The writers for single types only prepare a record and hand it to
 * DxfWriteTableRecord, which needs a table already open, while DxfReadTable finds its table
 * itself.
 */
#include "kernel/dxf/dxf_table.h"

#include <cstring>

namespace velmora::kernel {
namespace {

// Indexed by the kDxfTable type constants, so the order must follow them; types start at 1, which
// leaves slot 0 null.
const char* const kNames[] = {nullptr, "LTYPE", "LAYER", "STYLE", "VIEW", "UCS", "VPORT", "DIMSTYLE", "APPID"};

// Appends the codes from..to, both ends included, and returns the list so that calls can be
// nested.
std::vector<int> Range(std::vector<int> v, int from, int to) {
    for (int c = from; c <= to; ++c) v.push_back(c);
    return v;
}

// Strips blanks, tabs and carriage returns from both ends; a text of nothing else gives an empty
// string.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// Where a code's value sits in the record's array of its class; -1 when the record lacks it.
int SlotOf(const std::vector<int>& codes, int code) {
    const CKDxfValueClass cls = DxfValueClass(code);
    int slot = 0;
    for (int c : codes) {
        if (c == code) return slot;
        // Only codes of the same class move the slot on. In a STYLE record code 42 has the reals
        // 40, 41 and 50 ahead of it and the short 71, which does not count, so its slot is 3.
        if (DxfValueClass(c) == cls) ++slot;
    }
    return -1;
}

// Guards the record's fixed arrays when reading. Longs and unknown classes have no array, so no
// slot is valid for them.
bool InBounds(CKDxfValueClass cls, int slot) {
    switch (cls) {
        case kDxfString: return slot < kDxfTableMaxStrings;
        case kDxfReal: return slot < kDxfTableMaxReals;
        case kDxfShort: return slot < kDxfTableMaxShorts;
        default: return false;
    }
}

}  // namespace

const char* DxfTableName(int type) { return type >= 1 && type <= 8 ? kNames[type] : nullptr; }

int DxfTableType(const char* name) {
    if (!name) return 0;
    for (int t = 1; t <= 8; ++t) {
        if (std::strcmp(kNames[t], name) == 0) return t;
    }
    return 0;
}

// The order of each list fixes which array slot a value has, so moving or inserting a code shifts
// the values after it for writer, reader and callers alike. The writer indexes the arrays without
// a bounds check, so a list must stay within the kDxfTableMax limits; DIMSTYLE, for instance,
// takes 17 of the 24 shorts.
std::vector<int> DxfTableCodes(int type, int version) {
    switch (type) {
        case kDxfTableLayer: return {62, 6};
        case kDxfTableStyle: return {40, 41, 50, 71, 42, 3, 4};
        case kDxfTableView: return {40, 41, 10, 20, 11, 21, 31, 12, 22, 32, 42, 43, 44, 50, 71};
        case kDxfTableUcs: return {10, 20, 30, 11, 21, 31, 12, 22, 32};
        case kDxfTableVport:
            return Range({10, 20, 11, 21, 12, 22, 13, 23, 14, 24, 15, 25, 16, 26, 36, 17, 27, 37, 40, 41, 42, 43,
                          44, 50, 51, 68, 69},
                         71, 78);
        case kDxfTableDimstyle:
            if (version < 11) return {};
            return Range(Range(Range(Range(Range({3, 4, 5, 6, 7}, 40, 48), 67, 69), 71, 78), 140, 145), 170, 175);
        // An APPID record is complete with its name and flags, so its list is empty in version 11
        // too.
        case kDxfTableAppid:
            if (version < 11) return {};
            return {};
        default: return {};
    }
}

bool DxfWriteTableRecord(CKDxfFile* file, const CKDxfTableRecord* record) {
    if (!file || !record || !(DxfProgressFlags(file) & kDxfTableOpen)) return false;
    const char* name = DxfTableName(record->type);
    // LTYPE has its own writer, and the types from DIMSTYLE up (DIMSTYLE and APPID) need version
    // 11; the error flag lets the caller tell this refusal from a failed write.
    if (!name || record->type == kDxfTableLtype ||
        (record->type >= kDxfTableDimstyle && DxfGetVersion(file) < 11)) {
        DxfSetErrorFlag(file, kDxfErrorNoTemplate);
        return false;
    }
    if (!DxfWriteString(file, 0, name) || !DxfWriteString(file, 2, record->name.c_str())) return false;
    // DIMSTYLE carries no flags group of its own.
    if (record->type != kDxfTableDimstyle && !DxfWriteShort(file, 70, record->flags)) return false;
    // One cursor for each value class; each advances only when a code of its class comes up.
    int s = 0, r = 0, i = 0;
    for (int code : DxfTableCodes(record->type, DxfGetVersion(file))) {
        bool ok = true;
        switch (DxfValueClass(code)) {
            case kDxfString: ok = DxfWriteString(file, code, record->strings[s++].c_str()); break;
            case kDxfReal: ok = DxfWriteReal(file, code, record->reals[r++]); break;
            case kDxfShort: {
                // The cursor moves on before the viewport test below, so a skipped status does not
                // shift the id: with shorts[0] = 0 group 68 is left out, yet 69 still takes
                // shorts[1].
                const int v = record->shorts[i++];
                // A viewport's status and id are written only when set.
                if (record->type == kDxfTableVport && (code == 68 || code == 69) && v == 0) break;
                ok = DxfWriteShort(file, code, v);
                break;
            }
            default: break;
        }
        if (!ok) return false;
    }
    return true;
}

bool DxfWriteStyle(CKDxfFile* file, const char* name, int flags, double height, double widthFactor,
                   double obliqueDeg, int generation, double lastHeight, const char* font,
                   const char* bigFont) {
    CKDxfTableRecord r;
    r.type = kDxfTableStyle;
    r.name = name ? name : "";
    r.flags = flags;
    // The slots follow the reals of the STYLE list, 40, 41, 50, 42: the last height comes fourth,
    // as the generation (71) between them is a short.
    r.reals[0] = height;
    r.reals[1] = widthFactor;
    r.reals[2] = obliqueDeg;
    r.reals[3] = lastHeight;
    r.shorts[0] = generation;
    r.strings[0] = font ? font : "";
    r.strings[1] = bigFont ? bigFont : "";
    return DxfWriteTableRecord(file, &r);
}

bool DxfWriteUcs(CKDxfFile* file, const char* name, int flags, const double origin[3],
                 const double xAxis[3], const double yAxis[3]) {
    CKDxfTableRecord r;
    r.type = kDxfTableUcs;
    r.name = name ? name : "";
    r.flags = flags;
    const double* axes[3] = {origin, xAxis, yAxis};
    for (int k = 0; k < 3; ++k) {
        // Origin, x axis and y axis fill nine reals in turn, matching the UCS list: the y axis's x
        // lands in reals[6], which goes out as group 12. A null vector is written as zeros.
        for (int j = 0; j < 3; ++j) r.reals[3 * k + j] = axes[k] ? axes[k][j] : 0.0;
    }
    return DxfWriteTableRecord(file, &r);
}

bool DxfWriteAppid(CKDxfFile* file, const char* name, int flags) {
    CKDxfTableRecord r;
    r.type = kDxfTableAppid;
    r.name = name ? name : "";
    r.flags = flags;
    return DxfWriteTableRecord(file, &r);
}

namespace {
// Works on a copy, so the type the caller left in the record neither matters nor changes.
bool WriteTyped(CKDxfFile* file, const CKDxfTableRecord* rec, int type) {
    if (!rec) return false;
    CKDxfTableRecord r = *rec;
    r.type = type;
    return DxfWriteTableRecord(file, &r);
}
}  // namespace

bool DxfWriteView(CKDxfFile* file, const CKDxfTableRecord* view) { return WriteTyped(file, view, kDxfTableView); }
bool DxfWriteVport(CKDxfFile* file, const CKDxfTableRecord* vport) {
    return WriteTyped(file, vport, kDxfTableVport);
}
bool DxfWriteDimstyle(CKDxfFile* file, const CKDxfTableRecord* dimstyle) {
    return WriteTyped(file, dimstyle, kDxfTableDimstyle);
}

// Appends to `records` without clearing it, so a caller that wants only this table passes an empty
// vector.
bool DxfReadTable(CKDxfFile* file, const char* table, std::vector<CKDxfTableRecord>* records) {
    const int type = DxfTableType(table);
    if (!file || !records || type == 0 || !DxfSeek(file, table, 2)) return false;
    const std::vector<int> codes = DxfTableCodes(type, DxfGetVersion(file));
    CKDxfTableRecord* current = nullptr;
    CKDxfGroup g;
    while (true) {
        const int code = DxfReadGroup(file, &g);
        // Running out of groups before ENDTAB counts as damage; the records gathered so far stay
        // with the caller.
        if (code == kDxfReadError) return false;
        if (code == 0) {
            const std::string t = Trim(g.text);
            if (t == "ENDTAB") return true;
            if (t != table) return false;  // a table ends only with ENDTAB
            records->emplace_back();
            // Fetched anew for each record, because growing the vector may move the earlier ones
            // and leave an old pointer dangling.
            current = &records->back();
            current->type = type;
            continue;
        }
        // Groups ahead of the first record belong to the table itself and not to a record.
        if (!current) continue;
        if (code == 2) {
            current->name = Trim(g.text);
            continue;
        }
        if (code == 70) {
            current->flags = g.integer;
            continue;
        }
        const int slot = SlotOf(codes, code);
        const CKDxfValueClass cls = DxfValueClass(code);
        if (slot < 0 || !InBounds(cls, slot)) continue;  // groups the record lacks are skipped
        // At most one of these three applies. Unlike the name, string values are kept untrimmed.
        if (cls == kDxfString) current->strings[slot] = g.text;
        if (cls == kDxfReal) current->reals[slot] = g.real;
        if (cls == kDxfShort) current->shorts[slot] = g.integer;
    }
}

}  // namespace velmora::kernel

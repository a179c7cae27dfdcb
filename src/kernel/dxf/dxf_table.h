// Table records of the kernel's DXF module (LAYER, STYLE, VIEW, UCS, VPORT, DIMSTYLE, APPID):
// one plain record for every table type, written and read by the type's group order.
//
// Past the name (group 2) and the flags (group 70), a record's values sit in three arrays in
// the order their groups take in the record: strings, doubles, 16-bit integers. For example a
// STYLE record (2 70 40 41 50 71 42 3 4) holds reals {40, 41, 50, 42}, shorts {71} and
// strings {3, 4}. Coordinates in drawing units, angles in degrees. DIMSTYLE and APPID exist in
// version 11 only. Linetypes have their own writer and reader (dash arrays).
#pragma once

#include "kernel/dxf/dxf_file.h"

#include <string>
#include <vector>

namespace velmora::kernel {

// Table record types.
inline constexpr int kDxfTableLtype = 1, kDxfTableLayer = 2, kDxfTableStyle = 3, kDxfTableView = 4,
                     kDxfTableUcs = 5, kDxfTableVport = 6, kDxfTableDimstyle = 7, kDxfTableAppid = 8;

inline constexpr int kDxfTableMaxStrings = 8, kDxfTableMaxReals = 48, kDxfTableMaxShorts = 24;

struct CKDxfTableRecord {
    int type = 0;
    std::string name;
    int flags = 0;
    std::string strings[kDxfTableMaxStrings];
    double reals[kDxfTableMaxReals] = {};
    int shorts[kDxfTableMaxShorts] = {};
};

// The table's name ("STYLE"...) or null for an unknown type; the type of a name or 0.
const char* DxfTableName(int type);
int DxfTableType(const char* name);
// The group codes of a record type after 2 and 70, in record order (empty for LTYPE and unknown
// types, or a type the version lacks).
std::vector<int> DxfTableCodes(int type, int version);

// Writes a record into the open table; false when no table is open, a write fails, or the type
// is not in the file's version (error bit 2 then set).
bool DxfWriteTableRecord(CKDxfFile* file, const CKDxfTableRecord* record);
bool DxfWriteStyle(CKDxfFile* file, const char* name, int flags, double height, double widthFactor,
                   double obliqueDeg, int generation, double lastHeight, const char* font,
                   const char* bigFont);
// Origin, x axis and y axis as x, y, z.
bool DxfWriteUcs(CKDxfFile* file, const char* name, int flags, const double origin[3],
                 const double xAxis[3], const double yAxis[3]);
bool DxfWriteAppid(CKDxfFile* file, const char* name, int flags);
// VIEW, VPORT and DIMSTYLE carry many values: the caller fills the record's arrays.
bool DxfWriteView(CKDxfFile* file, const CKDxfTableRecord* view);
bool DxfWriteVport(CKDxfFile* file, const CKDxfTableRecord* vport);
bool DxfWriteDimstyle(CKDxfFile* file, const CKDxfTableRecord* dimstyle);

// Reads every record of the named table ("STYLE"...) into `records`; false when the table is
// missing or damaged (the records read so far stay).
bool DxfReadTable(CKDxfFile* file, const char* table, std::vector<CKDxfTableRecord>* records);

}  // namespace velmora::kernel

// The kernel's own DXF files (releases 10 and 11/12, ASCII or binary): the open-file context,
// group codes and values, sections, tables and blocks.
//
// A DXF file is a sequence of groups: a group code and a value whose class follows from the
// code (strings, doubles, 16-bit integers, longs). ASCII files hold the code and the value on
// lines of their own (at most kDxfMaxLine bytes: a longer line is an error); binary files start
// with the 22-byte sentinel "AutoCAD Binary DXF\r\n\x1a\0" and hold one byte of group code (255
// followed by a 16-bit code for codes from 255 up), little-endian 16-bit integers, 32-bit longs,
// 8-byte doubles and zero-terminated strings. Numbers are written and read in the "C" locale.
// Reading failures return kDxfReadError and never read past the file's end; every count read
// from a file is checked against the bytes left. A file opened for writing goes to a temporary
// file beside the target that DxfClose renames onto it once complete.
// Coordinates in drawing units, angles in degrees in the file.
#pragma once

#include "kernel/curves/kernel_records.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace velmora::kernel {

inline constexpr int kDxfReadError = -1001;
inline constexpr int kDxfMaxLine = 512;

// Open flags.
inline constexpr uint32_t kDxfAscii = 1;
inline constexpr uint32_t kDxfBinary = 2;
inline constexpr uint32_t kDxfRead = 4;
inline constexpr uint32_t kDxfWrite = 8;

// Error flags.
inline constexpr uint32_t kDxfErrorNoTemplate = 2;
inline constexpr uint32_t kDxfErrorNoMemory = 4;

// Writer progress: sections begun, sections ended, a table open, handles, a SEQEND pending.
inline constexpr uint32_t kDxfBegunHeader = 0x1, kDxfBegunTables = 0x2, kDxfBegunBlocks = 0x4,
                          kDxfBegunEntities = 0x8;
inline constexpr uint32_t kDxfEndedHeader = 0x10, kDxfEndedTables = 0x20, kDxfEndedBlocks = 0x40,
                          kDxfEndedEntities = 0x80;
inline constexpr uint32_t kDxfTableOpen = 0x100, kDxfWriteHandles = 0x200, kDxfBlockOpen = 0x400,
                          kDxfSeqendPending = 0x1000;

// Value classes of group codes.
enum CKDxfValueClass : int32_t {
    kDxfString = 0,
    kDxfReal = 1,
    kDxfShort = 2,
    kDxfLong = 3,
    kDxfUnknown = 4,
};

// One group as read: code and value (text holds the string of string groups).
struct CKDxfGroup {
    int code;
    double real;
    int32_t integer;
    std::string text;
};

struct CKDxfFile;

CKDxfValueClass DxfValueClass(int code);

CKDxfFile* DxfOpen(const char* path, uint32_t flags);
// Completes a file being written (missing sections, EOF) and frees the context; false when a
// write failed (the target is then left as it was).
bool DxfClose(CKDxfFile* file);

// Drops a file being written without touching the target, and frees the context.
void DxfAbandon(CKDxfFile* file);

void DxfSetVersion(CKDxfFile* file, int version);  // 10 or 11; others ignored
int DxfGetVersion(const CKDxfFile* file);          // 11 without a file
int DxfGetPrecision(const CKDxfFile* file);
void DxfSetPrecision(CKDxfFile* file, int precision);
uint32_t DxfErrorFlags(const CKDxfFile* file);
void DxfSetErrorFlag(CKDxfFile* file, uint32_t flag);
uint32_t DxfOpenFlags(const CKDxfFile* file);
uint32_t DxfProgressFlags(const CKDxfFile* file);
void DxfEnableHandles(CKDxfFile* file, bool on);
long DxfTell(CKDxfFile* file);
long DxfFileLength(CKDxfFile* file);
double DxfProgress(CKDxfFile* file);
long DxfGetPos(CKDxfFile* file);

// Reading. The group code, or kDxfReadError.
int DxfReadGroup(CKDxfFile* file, CKDxfGroup* group);
// Puts the stream back to before the last group read.
void DxfUnreadGroup(CKDxfFile* file);
// One group at a stored position; the stream position is restored.
int DxfReadGroupAt(CKDxfFile* file, long position, CKDxfGroup* group);
// 0 the ENTITIES section (or the named block's entities), 1 BLOCKS, 2 the named table, 3 the
// stored position `position`, 4 HEADER. False when not found (the stream is then restored).
bool DxfSeek(CKDxfFile* file, const char* name, int what, long position = 0);
// The stream position of a named block's first entity group, from an index of the file's
// blocks built on first use; -1 when the file holds no such block.
long DxfBlockPosition(CKDxfFile* file, const char* name);

// Writing of groups.
bool DxfWriteString(CKDxfFile* file, int code, const char* text);
bool DxfWriteReal(CKDxfFile* file, int code, double value);
bool DxfWriteShort(CKDxfFile* file, int code, int value);
bool DxfWriteLong(CKDxfFile* file, int code, long value);
// The ASCII text of a double group value (without the line end).
std::string DxfFormatReal(int code, double value, int precision);
// The ASCII text of a group code / an integer value (right-aligned, without the line end).
std::string DxfFormatCode(int code);
std::string DxfFormatShort(int value);
std::string DxfFormatLong(long value);

// Sections, tables and blocks.
bool DxfBeginHeader(CKDxfFile* file);
bool DxfBeginTables(CKDxfFile* file);
bool DxfBeginBlocks(CKDxfFile* file);
bool DxfBeginEntities(CKDxfFile* file);
bool DxfEndSection(CKDxfFile* file);
bool DxfBeginTable(CKDxfFile* file, const char* type, int count);
bool DxfEndTable(CKDxfFile* file);
bool DxfBeginBlock(CKDxfFile* file, const char* name, const char* layer, CKPoint base, int flags);
bool DxfEndBlock(CKDxfFile* file);
bool DxfWriteComment(CKDxfFile* file, const char* text);
bool DxfBlockDefined(const CKDxfFile* file, const char* name);
// A header variable ($NAME) with its value text, written into the HEADER section.
bool DxfHeaderAdd(CKDxfFile* file, const char* name, int code, const char* value);
const char* DxfHeaderFind(const CKDxfFile* file, const char* name);
// LAYER and LTYPE table records.
bool DxfWriteLayer(CKDxfFile* file, const char* name, int flags, int colour, const char* linetype);
bool DxfWriteLinetype(CKDxfFile* file, const char* name, const char* description, int alignment,
                      int dashCount, const double* dashes);

// The writer's pending SEQEND (after VERTEX or ATTRIB records written alone).
bool DxfWriteSeqend(CKDxfFile* file, const char* layer);
bool DxfFlushSeqend(CKDxfFile* file);
void DxfSetSeqendPending(CKDxfFile* file, const char* layer);

}  // namespace velmora::kernel

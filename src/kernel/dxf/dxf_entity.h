// DXF entity records of the kernel's DXF module: their group templates, reading and writing.
//
// An entity record holds two link words, its type (one bit of CKDxfEntityType), two flag
// words, the common part (layer, linetype, handle, elevation, thickness, colour, paper-space
// flag, extrusion) and the fields of its type in the order of its template. A POLYLINE owns its
// VERTEX records, an INSERT its ATTRIB records (lists of CKDxfEntity*). Records are allocated by
// DxfEntityNew and freed by DxfEntityFree (recursively). Coordinates in drawing units, angles in
// degrees. Colour 256 is "by layer"; 15 matches every colour in the filters.
#pragma once

#include "kernel/curves/kernel_records.h"
#include "kernel/dxf/dxf_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::kernel {

enum CKDxfEntityType : uint32_t {
    kDxfPoint = 1,
    kDxfVertex = 2,
    kDxfLine = 4,
    kDxfCircle = 8,
    kDxfArc = 16,
    kDxfTrace = 32,
    kDxfSolid = 64,
    kDxfPolyline = 128,
    kDxfLine3d = 256,
    kDxfFace3d = 512,
    kDxfText = 1024,
    kDxfShape = 2048,
    kDxfInsert = 4096,
    kDxfAttdef = 8192,
    kDxfAttrib = 16384,
    kDxfDimension = 32768,
    kDxfViewport = 65536,
};

inline constexpr int kDxfNameSize = 256;
inline constexpr int kDxfColourAny = 15;
inline constexpr int kDxfColourByLayer = 256;

// One field of a record: its group code and value.
struct CKDxfField {
    int32_t code;
    double real;
    int32_t integer;
    char* text;  // MemAlloc'ed, null when empty
    uint8_t filled;
};

// A VIEWPORT's extended data (application "ACAD", "MVIEW"): its version (the first 1070), the
// view target and direction (1010/1020/1030, twice), seven reals (1040) and the 16-bit values
// (1070) that follow them.
inline constexpr int kDxfViewportReals = 7, kDxfViewportShorts = 12;
struct CKDxfViewportData {
    int32_t version;
    double target[3];
    double direction[3];
    double reals[kDxfViewportReals];
    int32_t shorts[kDxfViewportShorts];
    int32_t shortCount;
};

struct CKDxfEntity {
    CKDxfEntity* next;
    CKDxfEntity* prev;
    uint32_t type;
    uint32_t flags;
    uint32_t userFlags;
    char layer[kDxfNameSize];
    char linetype[kDxfNameSize];
    char handle[kDxfNameSize];
    double elevation;
    double thickness;
    int32_t colour;
    int32_t paperSpace;
    double extrusion[3];
    int32_t fieldCount;
    CKDxfField* fields;
    CKList* children;  // of CKDxfEntity*: vertices (POLYLINE) or attributes (INSERT)
    CKDxfViewportData* viewport;  // VIEWPORT only: owned, null when it has none
};

const char* DxfEntityName(uint32_t type);
uint32_t DxfEntityTypeFromName(const char* name);
// The template of a type in a version: group codes and controls, ended by -1002; null when the
// version lacks the type.
const int* DxfEntityTemplate(uint32_t type, int version);

// Null (error bit 2) for a type the file's version lacks, null (error bit 4) without memory.
CKDxfEntity* DxfEntityNew(CKDxfFile* file, uint32_t type);
void DxfEntityFree(CKDxfEntity* entity);
void DxfEntityFreeElement(void* entity);
// The VIEWPORT's extended data, allocated zeroed on first use; null for other types or without memory.
CKDxfViewportData* DxfEntityViewportData(CKDxfEntity* entity);
bool DxfEntityAddChild(CKDxfEntity* owner, CKDxfEntity* child);

// Field access by group code and occurrence (0 the first).
CKDxfField* DxfEntityField(CKDxfEntity* entity, int code, int occurrence = 0);
double DxfEntityReal(const CKDxfEntity* entity, int code, int occurrence = 0);
int DxfEntityInt(const CKDxfEntity* entity, int code, int occurrence = 0);
const char* DxfEntityText(const CKDxfEntity* entity, int code, int occurrence = 0);
bool DxfEntitySetReal(CKDxfEntity* entity, int code, double value, int occurrence = 0);
bool DxfEntitySetInt(CKDxfEntity* entity, int code, int value, int occurrence = 0);
bool DxfEntitySetText(CKDxfEntity* entity, int code, const char* text, int occurrence = 0);

// Recursive setters over a record and its sub-entities.
void DxfEntitySetLayer(CKDxfEntity* entity, const char* layer);
void DxfEntitySetLinetype(CKDxfEntity* entity, const char* linetype);
void DxfEntitySetColour(CKDxfEntity* entity, int colour);  // negative: by layer
void DxfEntitySetFlags(CKDxfEntity* entity, uint32_t flags);
bool DxfEntityMatches(const CKDxfEntity* entity, uint32_t typeMask, const char* layer, int colour);
void DxfCopyCommon(CKDxfEntity* destination, const CKDxfEntity* source);
void DxfOcsAxes(const double* n, double* xAxis, double* yAxis);

// Reads the groups after a record's group 0 into it by its template until the next group 0
// (or 9); the flags report whether groups 6 and 62 were seen. False on a read error.
bool DxfReadRecord(CKDxfFile* file, CKDxfEntity* entity, bool* linetypeSeen, bool* colourSeen);
// Reads the entities of the ENTITIES section (POLYLINE vertices and INSERT attributes into their
// owners); entities of other types are skipped. Appends to the list; the number read (0 for a
// drawing without entities), or -1 on a damaged file or one in a format this module does not
// read, such as a binary file of two-byte group codes (the records read so far stay in the list).
int DxfReadEntities(CKDxfFile* file, CKList* list);

// The description and dash lengths of a named linetype of the LTYPE table; false when it is
// missing or the table is damaged (a dash count larger than the file can hold included).
bool DxfReadLinetype(CKDxfFile* file, const char* name, std::string* description,
                     std::vector<double>* dashes);

bool DxfWriteEntity(CKDxfFile* file, CKDxfEntity* entity);
bool DxfWriteFile(const char* path, uint32_t flags, const CKList* entities);
bool DxfWriteLine(CKDxfFile* file, const char* layer, CKPoint a, CKPoint b);
bool DxfWritePoint(CKDxfFile* file, const char* layer, CKPoint p);
bool DxfWriteCircle(CKDxfFile* file, const char* layer, CKPoint centre, double radius);
bool DxfWriteArc(CKDxfFile* file, const char* layer, CKPoint centre, double radius, double startDeg,
                 double endDeg);
bool DxfWriteText(CKDxfFile* file, const char* layer, CKPoint at, double height, const char* text);
bool DxfWriteInsert(CKDxfFile* file, const char* layer, const char* block, CKPoint at);
// A 2-D polyline; bulges may be null.
bool DxfWritePolyline(CKDxfFile* file, const char* layer, const CKPoint* points, const double* bulges,
                      int n, bool closed);

}  // namespace velmora::kernel

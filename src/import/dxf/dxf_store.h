// The store of one DXF drawing: its tables, block definitions and entities.
//
// A plain owning object. Each heap keeps its entity headers in file order in one vector and the
// data of each kind in a typed vector; a header names its data by index, and the previous and
// next "offsets" of a record are record indices. Point arrays belong to their entity. Ids come
// from one counter (the first is 16) shared by table records, blocks and entities; 0 is no record.
// Names compare without regard to letter case; every name and text is UTF-8, cut by
// DxfCopyString at a character boundary.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora {

constexpr std::size_t kDxfNameSize = 512;   // names: at most 511 bytes
constexpr std::size_t kDxfTextSize = 2048;  // texts: at most 2,047 bytes
constexpr std::size_t kDxfOverrideTextSize = 1024;
constexpr int kDxfMaxLayers = 128;
constexpr int kDxfMaxLineTypes = 128;
constexpr int kDxfMaxTextStyles = 128;
constexpr int kDxfMaxDimStyles = 64;
constexpr int kDxfMaxDashes = 30;
constexpr std::int64_t kDxfTopHeapStart = 65536;
constexpr std::int64_t kDxfBlockHeapStart = 16384;
constexpr std::int64_t kDxfHeapGrowStep = 65536;

enum DxfTableKind : int {
    kDxfTableDimStyle = 4,
    kDxfTableLayer = 8,
    kDxfTableLineType = 16,
    kDxfTableTextStyle = 32,
};

enum DxfEntityKind : std::int16_t {
    kDxfLine = 1,
    kDxfPoint = 2,
    kDxfCircle = 3,
    kDxfEllipse = 5,
    kDxfSpline = 6,
    kDxfText = 7,
    kDxfArc = 8,
    kDxfSolid = 11,
    kDxfInsert = 14,
    kDxfPolyline = 19,  // POLYLINE, LWPOLYLINE and 3DFACE
    kDxfDimension = 23,
    kDxfMText = 28,
    kDxfLeader = 29,
};

enum DxfCursorFlags : int {
    kDxfFirst = 1,
    kDxfLast = 2,
    kDxfNext = 4,
    kDxfPrevious = 8,
    kDxfByName = 0x200,
    kDxfById = 0x400,
};

struct DxfPoint3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

// A polyline vertex or leader point.
struct DxfVertex {
    double x = 0.0, y = 0.0, z = 0.0, bulge = 0.0;
};

struct DxfLayerRecord {
    std::int32_t id = 0;
    std::string name;
    std::int16_t flags = 0;  // bit 1: frozen
    std::int16_t colour = 0;
    std::int32_t lineTypeId = 0;
    std::int32_t lineweight = 0;  // hundredths of a millimetre
    std::int32_t visible = 1;     // 0: hidden
};

struct DxfLineTypeRecord {
    std::int32_t id = 0;
    std::string name;
    std::uint8_t flags = 0;
    std::string description;
    std::int16_t dashCount = 0;
    // Positive: dash, negative: gap, 0: dot; multiplied by a positive $LTSCALE.
    std::array<double, kDxfMaxDashes> dashes{};
    double patternLength = 0.0;
};

struct DxfTextStyleRecord {
    std::int32_t id = 0;
    std::string name;
    std::uint8_t flags = 0;
    std::uint8_t generationFlags = 0;
    std::string fontFile;
    std::string secondFontFile;  // stays empty
    double obliqueAngle = 0.0;
    double fixedHeight = 0.0;  // 0: not fixed
    double widthFactor = 0.0;
    double lastHeight = 0.0;
};

// The dimension variables of a DIMSTYLE record, each in the order of its group code.
constexpr int kDxfDimStrings = 5;   // 3 DIMPOST, 4 DIMAPOST, 5 DIMBLK, 6 DIMBLK1, 7 DIMBLK2
constexpr int kDxfDimReals = 15;    // 40-48, 140, 141, 143, 146, 147, 148
constexpr int kDxfDimIntegers = 26; // 71 ... 372 (see DxfDimIntegerCodes)
constexpr int kDxfDimVariables = kDxfDimStrings + kDxfDimReals + kDxfDimIntegers;

extern const std::array<int, kDxfDimStrings> kDxfDimStringCodes;
extern const std::array<int, kDxfDimReals> kDxfDimRealCodes;
extern const std::array<int, kDxfDimIntegers> kDxfDimIntegerCodes;

struct DxfDimVariables {
    std::array<std::string, kDxfDimStrings> strings;
    std::array<double, kDxfDimReals> reals{};
    std::array<std::int32_t, kDxfDimIntegers> integers{};
};

// Where a dimension variable with this group code lives: 0 none, 1 string, 2 real, 3 integer;
// its index in that array goes to `index`.
int DxfDimVariableSlot(int groupCode, int* index);
// The DIMSTYLE defaults of a freshly parsed record.
DxfDimVariables DxfDimStyleDefaults();

struct DxfDimStyleRecord {
    std::int32_t id = 0;
    std::string name;
    std::int32_t flags = 0;
    std::int32_t dimLineColour = 0;  // DIMCLRD
    std::int32_t textStyleId = 0;
    DxfDimVariables vars;
    char decimalSeparator = '.';
};

struct DxfBlockRecord {
    std::int32_t id = 0;
    std::string name;
    std::string description;
    std::int32_t flags = 0;
    DxfPoint3 base;
    std::int32_t layerId = 0;
};

struct DxfEntityHeader {
    std::int16_t kind = 0;
    std::int32_t id = 0;
    std::int32_t layerId = 0;     // 0: none
    std::int32_t lineTypeId = 0;  // 0: by layer
    std::int32_t erased = 0;
    std::int16_t colour = 256;  // 0 by block, 1-255 palette, 256 by layer
    double thickness = 0.0;
    double lineTypeScale = 1.0;
    DxfPoint3 extrusion{ 0.0, 0.0, 1.0 };
    std::int32_t lineweight = -1;  // -1: by layer
    std::int32_t inBlock = 0;
    double constantWidth = 0.0;
    std::int32_t paperSpace = 0;
    std::int32_t previous = 0;  // record index of the previous record (the first names itself)
    std::int32_t next = 0;      // record index of the next record
    std::int32_t dataIndex = 0; // index in the heap's vector of this kind
};

struct DxfLineData {
    DxfPoint3 start, end;
};
struct DxfPointData {
    DxfPoint3 point;
};
struct DxfCircleData {
    DxfPoint3 centre;
    double radius = 0.0;
};
struct DxfEllipseData {
    DxfPoint3 centre;
    DxfPoint3 majorAxis;  // relative to the centre
    double ratio = 0.0;
    double startParam = 0.0, endParam = 0.0;
};
struct DxfSplineData {
    // Every array in reverse file order.
    std::vector<DxfPoint3> controlPoints;
    std::vector<DxfPoint3> fitPoints;
    std::vector<double> knots;
    std::vector<double> weights;
    std::int16_t flags = 0;  // bit 1: closed
    std::int16_t degree = 0;
    double knotTolerance = 1e-7, controlTolerance = 1e-7, fitTolerance = 1e-7;
    DxfPoint3 startTangent, endTangent;
};
// TEXT and MTEXT. MTEXT: rotation in radians, `widthFactor` holds the reference-rectangle width,
// `alignment` the attachment word and `second` the x-axis direction.
struct DxfTextData {
    DxfPoint3 insertion;
    double height = 0.0;
    double rotation = 0.0;
    double widthFactor = 0.0;
    std::int16_t alignment = 0;  // low byte horizontal, high byte vertical
    DxfPoint3 second;
    std::int32_t styleId = 0;
    std::string text;
};
struct DxfArcData {
    DxfPoint3 centre;
    double radius = 0.0;
    double startAngle = 0.0, endAngle = 0.0;  // degrees, counter-clockwise
};
struct DxfSolidData {
    std::array<DxfPoint3, 4> corners;
};
struct DxfInsertData {
    DxfPoint3 point;
    double scaleX = 1.0, scaleY = 1.0, scaleZ = 1.0;
    double rotation = 0.0;  // degrees
    std::int32_t blockId = -1;  // -1: not defined when the insert was read
    std::string blockName;
};
struct DxfPolylineData {
    std::vector<DxfVertex> vertices;  // reverse file order
    std::int16_t flags = 0;           // bit 1 closed, 64 polyface mesh
    double elevation = 0.0;
};
struct DxfDimStyleOverrides {
    DxfDimVariables vars;
    std::uint64_t present = 0;  // bit i: variable i (strings, then reals, then integers)
};
struct DxfDimensionData {
    DxfPoint3 textMid;
    std::array<DxfPoint3, 5> points;  // groups 12, 13, 14, 15, 16
    double angle = 0.0;
    double textRotation = 0.0;
    DxfPoint3 definition;
    std::int32_t blockId = 0;
    std::int32_t dimStyleId = 0;
    std::string dimStyleName;
    std::string textOverride;
    std::int32_t type = 0;
    DxfDimStyleOverrides overrides;
};
struct DxfLeaderData {
    std::vector<DxfVertex> points;  // reverse file order
    double arrowSize = 0.0;         // 0: $DIMASZ
    std::int32_t arrowhead = 0;
};

using DxfEntityData = std::variant<DxfLineData, DxfPointData, DxfCircleData, DxfEllipseData, DxfSplineData,
                                   DxfTextData, DxfArcData, DxfSolidData, DxfInsertData, DxfPolylineData,
                                   DxfDimensionData, DxfLeaderData>;

// The data alternative a kind stores, or -1 for an unknown kind.
int DxfEntityDataIndex(int kind);

struct DxfEntityHeap {
    std::vector<DxfEntityHeader> records;
    std::vector<DxfLineData> lines;
    std::vector<DxfPointData> points;
    std::vector<DxfCircleData> circles;
    std::vector<DxfEllipseData> ellipses;
    std::vector<DxfSplineData> splines;
    std::vector<DxfTextData> texts;
    std::vector<DxfArcData> arcs;
    std::vector<DxfSolidData> solids;
    std::vector<DxfInsertData> inserts;
    std::vector<DxfPolylineData> polylines;
    std::vector<DxfDimensionData> dimensions;
    std::vector<DxfLeaderData> leaders;
    // The byte accounting of the record stream: a heap starts at its size and grows in steps.
    std::int64_t allocated = 0;
    std::int64_t used = 0;
    std::int32_t cursor = 0;  // record index of the next record to read
    std::int32_t Count() const { return static_cast<std::int32_t>(records.size()); }
};

struct DxfStoredBlock {
    DxfBlockRecord record;
    DxfEntityHeap heap;
};

// The view state: the drawable flag, then what the renderer maps and paints with.
struct DxfViewState {
    std::int32_t drawable = 1;
    std::int32_t deviceLeft = 0, deviceTop = 0, deviceRight = 0, deviceBottom = 0;
    // The world window; left and bottom map to the device left and bottom.
    double viewLeft = 0.0, viewBottom = 0.0, viewRight = 0.0, viewTop = 0.0;
    double scale = 20.0;  // device units per drawing unit at zoom 1
    double zoom = 1.0;
    // Top-level entities wholly outside are skipped and painting is clipped to it.
    double clipLeft = -1e300, clipBottom = -1e300, clipRight = 1e300, clipTop = 1e300;
    std::int32_t darkBackground = 0;  // 1: black background, white drawing colour
    std::int32_t printMode = 0;       // kept for the caller
    double lineweightDivisor = 1.0;
    std::int32_t applyLineweights = 0;  // 0: every pen is 0 wide
    std::int32_t blackAndWhite = 0;     // 1: every entity in the single drawing colour
};

// What a hostile file may make the store hold: past either the load fails.
struct DxfStoreLimits {
    std::int64_t maxBytes = std::int64_t(1) << 30;
    std::int64_t maxVertices = 50'000'000;
};

struct DxfDrawingData {
    double lineTypeScale = 1.0;
    double arrowSize = 1.0;
    std::vector<DxfLayerRecord> layers;
    std::vector<DxfLineTypeRecord> lineTypes;
    std::vector<DxfTextStyleRecord> textStyles;
    std::vector<DxfDimStyleRecord> dimStyles;
    std::int32_t layerCursor = 0, lineTypeCursor = 0, textStyleCursor = 0, dimStyleCursor = 0;
    DxfEntityHeap top;
    std::vector<DxfStoredBlock> blocks;
    std::int32_t blockCursor = 0;
    std::int32_t idCounter = 15;
    std::int32_t anonymousDimensions = 0;
    DxfViewState view;

    DxfStoreLimits limits;
    std::int64_t storeBytes = 0;   // records, arrays and texts held
    std::int64_t storeVertices = 0;
    bool overLimit = false;        // an add was refused for the limits
};

using DxfDrawingHandle = std::unique_ptr<DxfDrawingData>;

// Any table record, for the kind-0 search over every table.
using DxfTableRecordBuffer =
    std::variant<std::monostate, DxfDimStyleRecord, DxfLayerRecord, DxfLineTypeRecord, DxfTextStyleRecord>;

// A fresh drawing (ids from 16, empty tables and heaps, drawable), or null without memory.
DxfDrawingHandle DxfDrawingCreate();
// Deletes the drawing with its arrays and heaps; 1 when a drawing was freed, else 0.
int DxfDrawingFree(DxfDrawingHandle& handle);

// Copies a table record into the buffer by the cursor flags or by name and/or id (the search keys
// are the buffer's own id and name); kind 0 searches dimension styles, layers, line types and text
// styles in turn. The id of the record copied, or 0.
int DxfDrawingTableRecord(DxfDrawingData& data, int kind, int flags, DxfTableRecordBuffer& buffer);
int DxfDrawingTableRecord(DxfDrawingData& data, int flags, DxfLayerRecord& buffer);
int DxfDrawingTableRecord(DxfDrawingData& data, int flags, DxfLineTypeRecord& buffer);
int DxfDrawingTableRecord(DxfDrawingData& data, int flags, DxfTextStyleRecord& buffer);
int DxfDrawingTableRecord(DxfDrawingData& data, int flags, DxfDimStyleRecord& buffer);
// Adds a copy of the record under a new id; 0 when the table is full or a reference is missing.
int DxfDrawingAddTableRecord(DxfDrawingData& data, const DxfTableRecordBuffer& record);
// The index of a table record by name (without regard to case; the last match), or -1.
int DxfFindLayer(const DxfDrawingData& data, std::string_view name);
int DxfFindLineType(const DxfDrawingData& data, std::string_view name);
int DxfFindTextStyle(const DxfDrawingData& data, std::string_view name);
int DxfFindDimStyle(const DxfDrawingData& data, std::string_view name);

int DxfDrawingBlockRecord(DxfDrawingData& data, int flags, DxfBlockRecord& buffer);
int DxfDrawingBlockIndexById(const DxfDrawingData& data, int id);
int DxfDrawingBlockIndexByName(const DxfDrawingData& data, std::string_view name);
// Adds a block with an empty heap; 0 when the name (in any case) is taken or the store is full.
int DxfDrawingAddBlock(DxfDrawingData& data, const DxfBlockRecord& record);

// Stores an entity into block `blockId` (0: the top level); the new id or 0. The arrays are
// taken over from the moved-in data.
int DxfDrawingAddEntity(DxfDrawingData& data, int blockId, DxfEntityHeader& header, DxfEntityData&& entity);
int DxfDrawingAddEntity(DxfDrawingData& data, int blockId, DxfEntityHeader& header, const DxfEntityData& entity);
// Copies out an entity of the top level (null name) or a block by the cursor flags; the id or 0.
int DxfDrawingEntityCursor(DxfDrawingData& data, const char* blockName, DxfEntityHeader& header,
                           DxfEntityData* entity, int flags, std::int32_t* recordOut);
// Copies the record at the heap's cursor; the byte length of its data, 0 at the end.
int DxfEntityHeapRead(const DxfEntityHeap& heap, DxfEntityHeader& header, DxfEntityData* entity);
// The heap of a block id (0: top level), or null.
DxfEntityHeap* DxfDrawingHeap(DxfDrawingData& data, int blockId);
const DxfEntityHeap* DxfDrawingHeap(const DxfDrawingData& data, int blockId);

// Copies at most size - 1 bytes of UTF-8, never splitting a character; a null source copies nothing.
void DxfCopyString(std::string& destination, const char* source, std::size_t size);
void DxfCopyString(std::string& destination, std::string_view source, std::size_t size);
bool DxfNamesEqual(std::string_view a, std::string_view b);

}  // namespace velmora

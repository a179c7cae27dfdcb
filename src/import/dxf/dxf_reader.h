// The ASCII DXF reader: group pairs through a 32,768-byte window over a file or a memory buffer,
// with a mark to return to; the section, table, block and entity readers; and the load driver
// that fills a drawing store.
//
// A line longer than its buffer is cut and the rest of the line skipped. The end of the input
// reads as the pair 0 / "EOF", so every loop that waits for a code 0 ends there; the pair
// 0 / "EOF" itself ends the file (anything after it is not read). Values are read in the "C"
// numeric format whatever the locale. Texts are UTF-8 inside: files older than AC1021 hold
// Windows-1252 and are converted as they are read.
#pragma once

#include "import/dxf/dxf_store.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

constexpr std::size_t kDxfBlockSize = 32768;
constexpr std::size_t kDxfLineSize = 2048;
constexpr std::size_t kDxfFindValueSize = 4096;

enum DxfSectionKind : int {
    kDxfSectionNone = 0,
    kDxfSectionHeader = 1,
    kDxfSectionTables = 4,
    kDxfSectionBlocks = 8,
    kDxfSectionEntities = 16,
    kDxfSectionOther = 64,
};
constexpr int kDxfTableSkipped = 512;

// Called with whole percentages that never fall, ending with 100.
using DxfProgress = std::function<void(int percent)>;

struct DxfReader {
    std::FILE* file = nullptr;
    const unsigned char* memory = nullptr;  // the memory variant reads from here
    std::int64_t fileSize = 0;
    std::int64_t mark = 0;
    int section = kDxfSectionNone;
    int tableKind = 0;
    int inBlock = 0;
    std::unique_ptr<char[]> buffer;
    std::int64_t bufferFill = 0;
    std::int64_t bufferStart = 0;
    std::int64_t position = 0;
    bool ended = false;         // the pair 0 / "EOF" was read
    bool utf8 = false;          // $ACADVER AC1021 or later: texts are UTF-8
    bool anySection = false;    // a SECTION was found
    // Points one entity may still add before the store's limit; past it the load fails.
    std::int64_t vertexAllowance = std::numeric_limits<std::int64_t>::max();
    bool overLimit = false;
    DxfProgress progress;
    int lastPercent = 0;

    DxfReader() = default;
    ~DxfReader();
    DxfReader(const DxfReader&) = delete;
    DxfReader& operator=(const DxfReader&) = delete;
};

using DxfReaderHandle = std::unique_ptr<DxfReader>;

// True when the bytes start with the sentinel of a binary DXF file.
bool DxfIsBinarySentinel(const void* bytes, std::size_t size);

// Opens a file; null after message 63908 with the path when it cannot be opened, or after 63909
// when it is a binary DXF file.
DxfReaderHandle DxfReaderOpen(const std::filesystem::path& path);
// The same over bytes that the caller keeps alive while the reader lives; null (after 63909)
// for a binary DXF.
DxfReaderHandle DxfReaderOpenMemory(const void* bytes, std::size_t size, const std::string& name = "");
// 1 when the reader was closed and freed.
int DxfReaderClose(DxfReaderHandle& reader);

// One line into `destination` (cut to size - 1 bytes, the rest skipped); 0 at the end.
int DxfReadLine(DxfReader& reader, char* destination, std::size_t size);
// The code line and the value line; at the end (or after 0 / "EOF") the pair 0 / "EOF".
int DxfReadPair(DxfReader& reader, int& code, char* value, std::size_t size = kDxfLineSize);
void DxfMark(DxfReader& reader);
void DxfRewindToMark(DxfReader& reader);
// Reads pairs until one with exactly this code and value (the reader then stands after it); at
// the end it returns to the mark and gives 0.
int DxfFindPair(DxfReader& reader, int code, const char* value);
int DxfReaderNextSection(DxfReader& reader);
int DxfReaderSection(const DxfReader& reader);
int DxfReaderTableKind(const DxfReader& reader);
// One header pair; 0 when its code is 0.
int DxfReadHeaderVar(DxfDrawingData& drawing, DxfReader& reader);
int DxfReaderBeginTable(DxfReader& reader);
void DxfReportProgress(DxfReader& reader);

// Parsed records.
struct DxfParsedLayer {
    std::string name;
    std::uint8_t flags = 0;
    std::int16_t colour = 0;
    std::string lineType;
    std::int32_t visible = 1;
    std::int32_t lineweight = 0;
};
struct DxfParsedLineType {
    std::string name;
    std::uint8_t flags = 0;
    std::string description;
    std::int16_t dashCount = 0;
    double patternLength = 0.0;
    std::int16_t dashesRead = 0;
    std::array<double, kDxfMaxDashes> dashes{};
};
struct DxfParsedTextStyle {
    std::string name;
    std::string fontFile;
    std::uint8_t flags = 0, generationFlags = 0;
    double fixedHeight = 0.0, widthFactor = 0.0, lastHeight = 0.0, obliqueAngle = 0.0;
};
struct DxfParsedDimStyle {
    std::string name;
    std::int32_t flags = 0;
    DxfDimVariables vars = DxfDimStyleDefaults();
    std::int32_t textStyleHandle = 0;
    std::string textStyle = "STANDARD";
    char decimalSeparator = '.';
};
struct DxfParsedBlock {
    std::string name;
    std::string description;
    std::uint8_t flags = 0;
    DxfPoint3 base;
    std::string layer;
};
struct DxfParsedHeader {
    std::int16_t kind = 0;
    std::string layer;
    std::string lineType;
    std::int16_t colour = 256;
    double thickness = 0.0;
    double lineTypeScale = 1.0;
    DxfPoint3 extrusion{ 0.0, 0.0, 1.0 };
    std::int32_t lineweight = -1;
    double constantWidth = 0.0;
    std::int32_t paperSpace = 0;
};
// One entity as read: the stored data and the names still to resolve.
struct DxfParsedEntity {
    DxfEntityData data;
    std::string styleName;  // TEXT, MTEXT
    std::string blockName;  // INSERT, DIMENSION
    std::string dimStyleName;
};

using DxfParsedTableRecord =
    std::variant<std::monostate, DxfParsedDimStyle, DxfParsedLayer, DxfParsedLineType, DxfParsedTextStyle>;

void DxfResetEntityHeader(DxfParsedHeader& header);
int DxfReadLayer(DxfReader& reader, DxfParsedLayer& record);
int DxfReadLineType(DxfReader& reader, DxfParsedLineType& record);
int DxfReadTextStyle(DxfReader& reader, DxfParsedTextStyle& record);
int DxfReadDimStyle(DxfReader& reader, DxfParsedDimStyle& record);
// The next record of the current table (beginning the next table when there is none); its
// table kind, or 0.
int DxfReaderNextTableRecord(DxfReader& reader, DxfParsedTableRecord& record);
int DxfReadBlockHeader(DxfReader& reader, DxfParsedBlock& block);
int DxfReaderBeginBlock(DxfReader& reader, DxfParsedBlock& block);
// Stores a DSTYLE override value for the variable of a DIMSTYLE group code.
void DxfApplyDimStyleOverride(DxfDimStyleOverrides& overrides, int variableCode, int valueCode, const char* value);

int DxfReadEntity(DxfReader& reader, DxfParsedHeader& header, DxfParsedEntity& entity);
int DxfReadLineEntity(DxfReader& reader, DxfParsedHeader& header, DxfParsedEntity& entity);
int DxfReadPointEntity(DxfReader& reader, DxfParsedHeader& header, DxfParsedEntity& entity);
int DxfReadCircleEntity(DxfReader& reader, DxfParsedHeader& header, DxfParsedEntity& entity);
int DxfReadEllipseEntity(DxfReader& reader, DxfParsedHeader& header, DxfParsedEntity& entity);
int DxfReadTextEntity(DxfReader& reader, DxfParsedHeader& header, DxfParsedEntity& entity);
int DxfReadMTextEntity(DxfReader& reader, DxfParsedHeader& header, DxfParsedEntity& entity);
int DxfReadArcEntity(DxfReader& reader, DxfParsedHeader& header, DxfParsedEntity& entity);
int DxfReadSolidEntity(DxfReader& reader, DxfParsedHeader& header, DxfParsedEntity& entity);
int DxfReadInsertEntity(DxfReader& reader, DxfParsedHeader& header, DxfParsedEntity& entity);
int DxfReadPolylineEntity(DxfReader& reader, DxfParsedHeader& header, DxfParsedEntity& entity);
int DxfReadLwPolylineEntity(DxfReader& reader, DxfParsedHeader& header, DxfParsedEntity& entity);
int DxfRead3DFaceEntity(DxfReader& reader, DxfParsedHeader& header, DxfParsedEntity& entity);
int DxfReadSplineEntity(DxfReader& reader, DxfParsedHeader& header, DxfParsedEntity& entity);
int DxfReadLeaderEntity(DxfReader& reader, DxfParsedHeader& header, DxfParsedEntity& entity);
int DxfReadDimensionEntity(DxfReader& reader, DxfParsedHeader& header, DxfParsedEntity& entity);

// Reads and stores entities into a block (0: the top level) until the section or block ends;
// 0 when the store's limits were passed.
int DxfConvertEntities(DxfDrawingData& drawing, DxfReader& reader, int blockId, int inBlock);

// Loads a file into the drawing; 1 on success. Failures: 63908 (cannot open), 63909 (binary DXF),
// 63911 (not DXF), the answer No to 63910, and the store's limits (the drawing is then emptied).
int DxfLoadDrawing(DxfDrawingData& drawing, int blockId, const std::filesystem::path& path,
                   const DxfProgress& progress = {});
// The same over bytes in memory.
int DxfLoadDrawingFromMemory(DxfDrawingData& drawing, int blockId, const void* bytes, std::size_t size,
                             const DxfProgress& progress = {});
// The load over an open reader (closed by the call).
int DxfLoadDrawingFrom(DxfDrawingData& drawing, int blockId, DxfReaderHandle reader, const DxfProgress& progress);

// Windows-1252 bytes to UTF-8 (pre-AC1021 texts); bytes that are already valid UTF-8 in an
// AC1021 file pass as they are.
std::string DxfTextToUtf8(const DxfReader& reader, const char* value);

}  // namespace velmora

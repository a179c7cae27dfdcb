/*
 * Fills a drawing store from a DXF reader, section by section: header variables, table records,
 * block definitions, then loose entities. Names in the parsed records are turned into ids by
 * searching what is already stored, so a table or block has to be read before whatever refers to
 * it. Block contents and loose entities go through the same conversion loop, which differs only in
 * the owning block id and the in-block flag. The drawing's over-limit flag is the shared stop
 * signal: once it is set, the load ends and the whole drawing is emptied.
 */
#include "import/dxf/dxf_reader.h"

#include "platform/reporter.h"

#include <algorithm>

namespace velmora {

namespace {

// An entity's layer: found by name, else appended while the table has room; 0 otherwise.
int ResolveLayer(DxfDrawingData& drawing, const std::string& name, std::string& lastName, int& lastId)
{
    if (name.empty())
        return 0;
    // Runs of entities on one layer skip the table search. A remembered id of 0 does not count as
    // a hit, so a name that found no room is searched for again.
    if (lastId != 0 && name == lastName)
        return lastId;
    int id = 0;
    const int index = DxfFindLayer(drawing, name);
    if (index >= 0) {
        id = drawing.layers[static_cast<std::size_t>(index)].id;
    } else if (static_cast<int>(drawing.layers.size()) < kDxfMaxLayers) {
        DxfLayerRecord layer;
        layer.name = name;
        layer.colour = 7;
        layer.visible = 1;
        // Incremented before use: a counter at 41 gives id 42, and a counter starting at 0 never
        // hands out 0, which means no layer.
        layer.id = ++drawing.idCounter;
        drawing.layers.push_back(layer);
        id = layer.id;
    }
    lastName = name;
    lastId = id;
    return id;
}

// Turns a search result into an id: a negative index, meaning not found, becomes 0. Other indexes
// are not checked against the table size, so the caller must pass one that exists.
template <class R>
int IdOf(const std::vector<R>& table, int index)
{
    return index < 0 ? 0 : table[static_cast<std::size_t>(index)].id;
}

// The number after "*D" in an anonymous dimension block's name, or 0.
int AnonymousNumber(const std::string& blockName)
{
    // Reading starts at the third character and stops at the first non-digit, so "*D12" gives 12
    // and "*D7x" gives 7.
    if (blockName.size() < 3)
        return 0;
    long long n = 0;
    for (std::size_t i = 2; i < blockName.size(); ++i) {
        const char c = blockName[i];
        if (c < '0' || c > '9')
            break;
        n = n * 10 + (c - '0');
        if (n > 1000000000)
            break;
    }
    return static_cast<int>(n);
}

// Replaces the entire contents, including what was there before the load. The limits are copied
// out first because the assignment overwrites them, and they must still hold for the next load.
void ClearDrawing(DxfDrawingData& drawing)
{
    const DxfStoreLimits limits = drawing.limits;
    DxfDrawingHandle fresh = DxfDrawingCreate();
    if (fresh) {
        drawing = std::move(*fresh);
    } else {
        drawing = DxfDrawingData{};
    }
    drawing.limits = limits;
}

// 0 when the answer to a missing line type was No.
int StoreTableRecord(DxfDrawingData& drawing, DxfParsedTableRecord& parsed)
{
    if (auto* lt = std::get_if<DxfParsedLineType>(&parsed)) {
        DxfLineTypeRecord rec;
        rec.name = lt->name;
        rec.flags = lt->flags;
        rec.description = lt->description;
        rec.dashCount = lt->dashCount;
        rec.dashes = lt->dashes;
        rec.patternLength = lt->patternLength;
        // Scaling happens once, with the scale in force at this moment; a later change does not
        // reach stored line types. With scale 2, dashes 0.5 and -0.25 with pattern length 0.75
        // become 1, -0.5 and 1.5. A scale of zero or less leaves the pattern as read.
        if (drawing.lineTypeScale > 0) {
            for (int i = 0; i < rec.dashCount; ++i)
                rec.dashes[static_cast<std::size_t>(i)] *= drawing.lineTypeScale;
            rec.patternLength *= drawing.lineTypeScale;
        }
        DxfDrawingAddTableRecord(drawing, rec);
    } else if (auto* layer = std::get_if<DxfParsedLayer>(&parsed)) {
        // The fallbacks below take the first line type, so an empty table gets one before any
        // layer is stored.
        if (drawing.lineTypes.empty()) {
            DxfLineTypeRecord continuous;
            continuous.name = "Continuous";
            continuous.description = "Solid line";
            DxfDrawingAddTableRecord(drawing, continuous);
        }
        DxfLayerRecord rec;
        rec.name = layer->name;
        rec.flags = layer->flags;
        rec.colour = layer->colour;
        rec.visible = layer->visible;
        rec.lineweight = layer->lineweight;
        const int index = DxfFindLineType(drawing, layer->lineType);
        if (index >= 0) {
            rec.lineTypeId = drawing.lineTypes[static_cast<std::size_t>(index)].id;
        } else if (layer->lineType.empty()) {
            // A layer that names no line type draws with the first one, without a question.
            rec.lineTypeId = IdOf(drawing.lineTypes, 0);
        } else {
            // Any answer but Yes returns before the layer is added, and the caller then abandons
            // the load.
            if (ReportMessage(MessageKind::Error, MessageButtons::YesNo, 63910, layer->lineType.c_str()) !=
                Answer::Yes)
                return 0;
            rec.lineTypeId = IdOf(drawing.lineTypes, 0);
        }
        DxfDrawingAddTableRecord(drawing, rec);
    } else if (auto* style = std::get_if<DxfParsedTextStyle>(&parsed)) {
        DxfTextStyleRecord rec;
        rec.name = style->name;
        rec.flags = style->flags;
        rec.generationFlags = style->generationFlags;
        rec.fontFile = style->fontFile;
        rec.obliqueAngle = style->obliqueAngle;
        rec.fixedHeight = style->fixedHeight;
        rec.widthFactor = style->widthFactor;
        rec.lastHeight = style->lastHeight;
        DxfDrawingAddTableRecord(drawing, rec);
    } else if (auto* dim = std::get_if<DxfParsedDimStyle>(&parsed)) {
        DxfDimStyleRecord rec;
        rec.name = dim->name;
        rec.flags = dim->flags;
        int clrd = 0;
        DxfDimVariableSlot(176, &clrd);
        rec.dimLineColour = dim->vars.integers[static_cast<std::size_t>(clrd)];
        // Resolved now against the text styles stored so far; a name not among them gives 0.
        rec.textStyleId = IdOf(drawing.textStyles, DxfFindTextStyle(drawing, dim->textStyle));
        rec.vars = dim->vars;
        rec.decimalSeparator = dim->decimalSeparator;
        DxfDrawingAddTableRecord(drawing, rec);
    }
    return 1;
}

}  // namespace

// Stores entities until the reader has no more and returns 1, or returns 0 once a limit is hit.
// The layer memory lives for one call only.
int DxfConvertEntities(DxfDrawingData& drawing, DxfReader& reader, int blockId, int inBlock)
{
    DxfParsedHeader parsed;
    DxfParsedEntity entity;
    std::string lastLayer;
    int lastLayerId = 0;
    for (;;) {
        // The points the next entity may bring: within both limits, so that not even its
        // parsed arrays outgrow the store.
        reader.vertexAllowance =
            std::min(drawing.limits.maxVertices - drawing.storeVertices,
                     (drawing.limits.maxBytes - drawing.storeBytes) / static_cast<std::int64_t>(sizeof(DxfVertex)));
        if (!DxfReadEntity(reader, parsed, entity))
            return 1;
        if (reader.overLimit) {
            drawing.overLimit = true;
            return 0;
        }
        DxfEntityHeader header;
        header.kind = parsed.kind;
        header.colour = parsed.colour;
        header.thickness = parsed.thickness;
        header.lineTypeScale = parsed.lineTypeScale;
        header.extrusion = parsed.extrusion;
        header.lineweight = parsed.lineweight;
        header.constantWidth = parsed.constantWidth;
        header.paperSpace = parsed.paperSpace;
        header.inBlock = inBlock;
        header.layerId = ResolveLayer(drawing, parsed.layer, lastLayer, lastLayerId);
        if (!parsed.lineType.empty())
            header.lineTypeId = IdOf(drawing.lineTypes, DxfFindLineType(drawing, parsed.lineType));

        if (auto* text = std::get_if<DxfTextData>(&entity.data)) {
            text->styleId =
                entity.styleName.empty() ? 0 : IdOf(drawing.textStyles, DxfFindTextStyle(drawing, entity.styleName));
        } else if (auto* insert = std::get_if<DxfInsertData>(&entity.data)) {
            const int index = DxfDrawingBlockIndexByName(drawing, entity.blockName);
            // An unknown block gives -1 here but 0 for a dimension below. The name is kept beside
            // the id, so the reference is not lost.
            insert->blockId = index < 0 ? -1 : drawing.blocks[static_cast<std::size_t>(index)].record.id;
            insert->blockName = entity.blockName;
        } else if (auto* dim = std::get_if<DxfDimensionData>(&entity.data)) {
            const int index = DxfDrawingBlockIndexByName(drawing, entity.blockName);
            dim->blockId = index < 0 ? 0 : drawing.blocks[static_cast<std::size_t>(index)].record.id;
            const int n = AnonymousNumber(entity.blockName);
            // Keeps the highest number met: from 5, the names *D3, *D12 and *D7 leave 12.
            if (n > drawing.anonymousDimensions)
                drawing.anonymousDimensions = n;
            dim->dimStyleName = entity.dimStyleName;
            if (!entity.dimStyleName.empty())
                dim->dimStyleId = IdOf(drawing.dimStyles, DxfFindDimStyle(drawing, entity.dimStyleName));
        }
        // An entity refused for another reason than the limits is dropped and reading goes on. Its
        // data has been moved away, so it must not be used after this call.
        if (DxfDrawingAddEntity(drawing, blockId, header, std::move(entity.data)) == 0 && drawing.overLimit)
            return 0;
        DxfReportProgress(reader);
    }
}

// Takes over the reader and closes it on success and failure alike. Returns 1 only if the sections
// loaded and the close succeeded; an empty handle gives 0 with no progress call.
int DxfLoadDrawingFrom(DxfDrawingData& drawing, int blockId, DxfReaderHandle reader, const DxfProgress& progress)
{
    if (!reader)
        return 0;
    DxfReader& r = *reader;
    r.progress = progress;
    r.lastPercent = 0;
    if (progress)
        progress(0);
    // Reset before any section is read, so that values from an earlier load do not scale this
    // one's line types.
    drawing.lineTypeScale = 1.0;
    drawing.arrowSize = 1.0;
    drawing.overLimit = false;

    bool ok = true;
    while (ok) {
        const int section = DxfReaderNextSection(r);
        if (section == kDxfSectionNone)
            break;
        if (section == kDxfSectionHeader) {
            while (DxfReadHeaderVar(drawing, r)) {
            }
        } else if (section == kDxfSectionTables) {
            DxfParsedTableRecord record;
            while (ok && r.section == kDxfSectionTables) {
                const int kind = DxfReaderBeginTable(r);
                if (kind == 0)
                    break;
                if (kind == kDxfTableSkipped) {
                    // Clearing the kind leaves the skipped table, and the loop moves on to the
                    // next one.
                    r.tableKind = 0;
                    continue;
                }
                while (r.tableKind == kind && DxfReaderNextTableRecord(r, record) == kind) {
                    if (!StoreTableRecord(drawing, record)) {
                        ok = false;
                        // Leaves only the record loop; the cleared flag ends the table and section
                        // loops.
                        break;
                    }
                }
            }
        } else if (section == kDxfSectionBlocks) {
            DxfParsedBlock parsed;
            while (ok && r.section == kDxfSectionBlocks && DxfReaderBeginBlock(r, parsed)) {
                DxfBlockRecord block;
                block.name = parsed.name;
                block.description = parsed.description;
                block.flags = parsed.flags;
                block.base = parsed.base;
                // Unlike an entity's layer, an unknown name is not appended here and gives 0.
                block.layerId = parsed.layer.empty() ? 0 : IdOf(drawing.layers, DxfFindLayer(drawing, parsed.layer));
                const int id = DxfDrawingAddBlock(drawing, block);
                if (!DxfConvertEntities(drawing, r, id, 1))
                    ok = false;
            }
        } else if (section == kDxfSectionEntities) {
            if (!DxfConvertEntities(drawing, r, blockId, 0))
                ok = false;
        }
        // Also catches a limit reached while adding table records or blocks, whose results are not
        // tested above.
        if (drawing.overLimit)
            ok = false;
    }

    if (ok && !r.anySection) {
        ReportError(63911);
        ok = false;
    }
    // Other failures, such as a No to the line type question, leave the records stored so far in
    // place.
    if (drawing.overLimit) {
        // Nothing of a drawing too large for the store is kept.
        ClearDrawing(drawing);
        ok = false;
    }
    r.lastPercent = 100;
    if (progress)
        progress(100);
    // Closed before the result is formed, so a failed load closes it too; the reference r must not
    // be used from here on.
    const int closed = DxfReaderClose(reader);
    return ok && closed ? 1 : 0;
}

// A reader that could not be opened needs no test here, since an empty handle makes the shared
// loader return 0.
int DxfLoadDrawing(DxfDrawingData& drawing, int blockId, const std::filesystem::path& path, const DxfProgress& progress)
{
    return DxfLoadDrawingFrom(drawing, blockId, DxfReaderOpen(path), progress);
}

int DxfLoadDrawingFromMemory(DxfDrawingData& drawing, int blockId, const void* bytes, std::size_t size,
                             const DxfProgress& progress)
{
    return DxfLoadDrawingFrom(drawing, blockId, DxfReaderOpenMemory(bytes, size), progress);
}

}  // namespace velmora

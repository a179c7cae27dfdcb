/*
 * Holds a drawing in memory: style tables, named blocks, and entities kept in one top heap plus
 * one heap per block. Tables, blocks and entities draw their ids from one shared counter, and the
 * adding functions return the new id or 0 on refusal. What is referred to must come first: a line
 * type before its layer, a text style before its dimension style, a block before its entities. An
 * added entity is split into a header in its heap's records and data in a vector for its kind,
 * joined by dataIndex. Walking functions keep their place in cursors inside the drawing, so even
 * reading through them changes it.
 */
#include "import/dxf/dxf_store.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace velmora {

// A code's position in its array is its slot in the matching array of DxfDimVariables, so
// reordering a list moves the stored values.
const std::array<int, kDxfDimStrings> kDxfDimStringCodes = { 3, 4, 5, 6, 7 };
const std::array<int, kDxfDimReals> kDxfDimRealCodes = { 40, 41, 42, 43, 44, 45, 46, 47, 48, 140, 141, 143, 146, 147, 148 };
const std::array<int, kDxfDimIntegers> kDxfDimIntegerCodes = { 71,  73,  75,  76,  77,  170, 171, 172, 175,
                                                               176, 177, 178, 179, 271, 272, 273, 274, 275,
                                                               277, 280, 281, 282, 283, 288, 371, 372 };

// Returns which array holds the code: 1 for strings, 2 for reals, 3 for integers. Code 141 gives 2
// with index 10. An unknown code gives 0 and leaves *index as it was.
int DxfDimVariableSlot(int groupCode, int* index)
{
    for (int i = 0; i < kDxfDimStrings; ++i)
        if (kDxfDimStringCodes[i] == groupCode) {
            *index = i;
            return 1;
        }
    for (int i = 0; i < kDxfDimReals; ++i)
        if (kDxfDimRealCodes[i] == groupCode) {
            *index = i;
            return 2;
        }
    for (int i = 0; i < kDxfDimIntegers; ++i)
        if (kDxfDimIntegerCodes[i] == groupCode) {
            *index = i;
            return 3;
        }
    return 0;
}

DxfDimVariables DxfDimStyleDefaults()
{
    DxfDimVariables v;
    // Slots 2, 3 and 4 are group codes 5, 6 and 7.
    v.strings[2] = v.strings[3] = v.strings[4] = "CLOSEDFILLED";
    // Values are set by group code, so this list does not depend on the slot order. A code of
    // another type is ignored without notice.
    auto real = [&](int code, double value) {
        int i = 0;
        if (DxfDimVariableSlot(code, &i) == 2)
            v.reals[i] = value;
    };
    auto integer = [&](int code, std::int32_t value) {
        int i = 0;
        if (DxfDimVariableSlot(code, &i) == 3)
            v.integers[i] = value;
    };
    real(40, 1.0);   // DIMSCALE
    real(41, 2.0);   // DIMASZ
    real(42, 1.0);   // DIMEXO
    real(43, 5.0);   // DIMDLI
    real(44, 2.0);   // DIMEXE
    real(140, 5.0);  // DIMTXT
    real(141, 2.0);  // DIMCEN
    real(143, 25.4); // DIMALTF
    real(146, 1.0);  // DIMTFAC
    real(147, 2.0);  // DIMGAP
    for (int code : { 176, 177, 178, 371, 372 })
        integer(code, -2);
    integer(171, 4);  // DIMALTD
    integer(179, 2);  // DIMADEC
    integer(271, 4);  // DIMDEC
    integer(272, 4);  // DIMTDEC
    integer(273, 1);  // DIMALTU
    integer(274, 4);  // DIMALTTD
    integer(277, 1);  // DIMLUNIT
    integer(283, 1);  // DIMTOLJ
    return v;
}

namespace {

// Folds ASCII letters only. Bytes of multi-byte UTF-8 characters pass unchanged, so an accented
// letter matches only its own case.
unsigned char Fold(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

// The bytes a record of this kind stands for in the record stream: the header and the kind's
// data, arrays counted apart.
std::int64_t RecordBytes(int dataIndex)
{
    // The order must follow DxfEntityDataIndex. The argument is that kind index, 0 to 11, and not
    // the header's dataIndex, which is a position within one kind's vector; -1 must be ruled out
    // before the call.
    static const std::int64_t sizes[] = {
        sizeof(DxfLineData),    sizeof(DxfPointData),     sizeof(DxfCircleData),    sizeof(DxfEllipseData),
        sizeof(DxfSplineData),  sizeof(DxfTextData),      sizeof(DxfArcData),       sizeof(DxfSolidData),
        sizeof(DxfInsertData),  sizeof(DxfPolylineData),  sizeof(DxfDimensionData), sizeof(DxfLeaderData),
    };
    return static_cast<std::int64_t>(sizeof(DxfEntityHeader)) + sizes[dataIndex];
}

std::int64_t StringBytes(const std::string& s)
{
    // Up to 15 characters count as held inside the string object, which the record size already
    // covers. A longer one counts its capacity and the terminator: capacity 20 gives 21 bytes.
    return s.size() > 15 ? static_cast<std::int64_t>(s.capacity() + 1) : 0;
}

// Bytes outside the record: arrays and long strings.
std::int64_t ExtraBytes(const DxfEntityData& e, std::int64_t* vertices)
{
    std::int64_t bytes = 0;
    *vertices = 0;
    std::visit(
        [&](const auto& d) {
            using T = std::decay_t<decltype(d)>;
            // Knots and weights count towards the vertex limit too: 4 control points with 8 knots
            // and no weights make 12.
            if constexpr (std::is_same_v<T, DxfSplineData>) {
                bytes += static_cast<std::int64_t>((d.controlPoints.size() + d.fitPoints.size()) * sizeof(DxfPoint3) +
                                                   (d.knots.size() + d.weights.size()) * sizeof(double));
                *vertices = static_cast<std::int64_t>(d.controlPoints.size() + d.fitPoints.size() + d.knots.size() +
                                                      d.weights.size());
            } else if constexpr (std::is_same_v<T, DxfPolylineData>) {
                bytes += static_cast<std::int64_t>(d.vertices.size() * sizeof(DxfVertex));
                *vertices = static_cast<std::int64_t>(d.vertices.size());
            } else if constexpr (std::is_same_v<T, DxfLeaderData>) {
                bytes += static_cast<std::int64_t>(d.points.size() * sizeof(DxfVertex));
                *vertices = static_cast<std::int64_t>(d.points.size());
            } else if constexpr (std::is_same_v<T, DxfTextData>) {
                bytes += StringBytes(d.text);
            } else if constexpr (std::is_same_v<T, DxfInsertData>) {
                bytes += StringBytes(d.blockName);
            } else if constexpr (std::is_same_v<T, DxfDimensionData>) {
                bytes += StringBytes(d.dimStyleName) + StringBytes(d.textOverride);
            }
        },
        e);
    return bytes;
}

// Fetches one record and returns its id, or 0 with buffer and cursor untouched. A search by name
// or id takes its key from the buffer and leaves the cursor alone; the other flags step the
// cursor, and first outranks last, next and previous.
template <class R>
int MoveCursor(const std::vector<R>& table, std::int32_t& cursor, int flags, R& buffer)
{
    const int count = static_cast<int>(table.size());
    if (count == 0)
        return 0;
    if (flags & (kDxfByName | kDxfById)) {
        const R key = buffer;
        int found = -1;
        // There is no break, so among equal names the last record added wins, as in FindByName.
        // With both flags set, name and id must match in the same record.
        for (int i = 0; i < count; ++i) {
            if ((flags & kDxfByName) && !DxfNamesEqual(table[i].name, key.name))
                continue;
            if ((flags & kDxfById) && table[i].id != key.id)
                continue;
            found = i;
        }
        if (found < 0)
            return 0;
        buffer = table[found];
        return buffer.id;
    }
    int index = -1;
    // At either end the index stays -1 and the cursor does not move, so asking for the next record
    // again after the last keeps returning 0.
    if (flags & kDxfFirst)
        index = 0;
    else if (flags & kDxfLast)
        index = count - 1;
    else if (flags & kDxfNext)
        index = cursor + 1 < count ? cursor + 1 : -1;
    else if (flags & kDxfPrevious)
        index = cursor > 0 && cursor - 1 < count ? cursor - 1 : -1;
    if (index < 0)
        return 0;
    cursor = index;
    buffer = table[index];
    return buffer.id;
}

template <class R>
int FindByName(const std::vector<R>& table, std::string_view name)
{
    int found = -1;
    for (int i = 0; i < static_cast<int>(table.size()); ++i)
        if (DxfNamesEqual(table[i].name, name))
            found = i;
    return found;
}

// Id 0 means no reference and never matches, so a layer without a line type fails this test.
template <class R>
bool HasId(const std::vector<R>& table, int id)
{
    return id != 0 && std::any_of(table.begin(), table.end(), [id](const R& r) { return r.id == id; });
}

// Picks the heap's vector from the data type, so DxfDrawingAddEntity can store any kind with one
// piece of code. A new kind needs a line here, in CopyData, in RecordBytes and in
// DxfEntityDataIndex.
template <class T>
std::vector<T>& KindVector(DxfEntityHeap& heap);
template <> std::vector<DxfLineData>& KindVector(DxfEntityHeap& h) { return h.lines; }
template <> std::vector<DxfPointData>& KindVector(DxfEntityHeap& h) { return h.points; }
template <> std::vector<DxfCircleData>& KindVector(DxfEntityHeap& h) { return h.circles; }
template <> std::vector<DxfEllipseData>& KindVector(DxfEntityHeap& h) { return h.ellipses; }
template <> std::vector<DxfSplineData>& KindVector(DxfEntityHeap& h) { return h.splines; }
template <> std::vector<DxfTextData>& KindVector(DxfEntityHeap& h) { return h.texts; }
template <> std::vector<DxfArcData>& KindVector(DxfEntityHeap& h) { return h.arcs; }
template <> std::vector<DxfSolidData>& KindVector(DxfEntityHeap& h) { return h.solids; }
template <> std::vector<DxfInsertData>& KindVector(DxfEntityHeap& h) { return h.inserts; }
template <> std::vector<DxfPolylineData>& KindVector(DxfEntityHeap& h) { return h.polylines; }
template <> std::vector<DxfDimensionData>& KindVector(DxfEntityHeap& h) { return h.dimensions; }
template <> std::vector<DxfLeaderData>& KindVector(DxfEntityHeap& h) { return h.leaders; }

// The header must come from this same heap, because its dataIndex is used without a range check.
// An unknown kind leaves out unchanged.
void CopyData(const DxfEntityHeap& h, const DxfEntityHeader& header, DxfEntityData& out)
{
    const auto i = static_cast<std::size_t>(header.dataIndex);
    switch (DxfEntityDataIndex(header.kind)) {
    case 0: out = h.lines[i]; break;
    case 1: out = h.points[i]; break;
    case 2: out = h.circles[i]; break;
    case 3: out = h.ellipses[i]; break;
    case 4: out = h.splines[i]; break;
    case 5: out = h.texts[i]; break;
    case 6: out = h.arcs[i]; break;
    case 7: out = h.solids[i]; break;
    case 8: out = h.inserts[i]; break;
    case 9: out = h.polylines[i]; break;
    case 10: out = h.dimensions[i]; break;
    case 11: out = h.leaders[i]; break;
    default: break;
    }
}

}  // namespace

// Compares without regard to ASCII case, so "Layer1" equals "LAYER1". Table and block lookups all
// go through it.
bool DxfNamesEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Fold(static_cast<unsigned char>(a[i])) != Fold(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The size counts a terminator as a C buffer would, so at most size - 1 bytes are kept. With size
// 4, "ab" followed by a two-byte character is first cut at 3, inside that character, and then
// backs off to "ab".
void DxfCopyString(std::string& destination, std::string_view source, std::size_t size)
{
    if (size == 0) {
        destination.clear();
        return;
    }
    std::size_t n = std::min(source.size(), size - 1);
    if (n < source.size()) {
        // Back off over continuation bytes so that the cut falls before a lead byte.
        while (n > 0 && (static_cast<unsigned char>(source[n]) & 0xC0) == 0x80)
            --n;
    }
    destination.assign(source.data(), n);
}

void DxfCopyString(std::string& destination, const char* source, std::size_t size)
{
    // A null source leaves the destination as it is, while an empty one clears it.
    if (!source)
        return;
    DxfCopyString(destination, std::string_view(source), size);
}

// The result is also the position of the data type in the DxfEntityData variant, which
// DxfDrawingAddEntity checks. Both text kinds share one data type and therefore one index.
int DxfEntityDataIndex(int kind)
{
    switch (kind) {
    case kDxfLine: return 0;
    case kDxfPoint: return 1;
    case kDxfCircle: return 2;
    case kDxfEllipse: return 3;
    case kDxfSpline: return 4;
    case kDxfText:
    case kDxfMText: return 5;
    case kDxfArc: return 6;
    case kDxfSolid: return 7;
    case kDxfInsert: return 8;
    case kDxfPolyline: return 9;
    case kDxfDimension: return 10;
    case kDxfLeader: return 11;
    default: return -1;
    }
}

DxfDrawingHandle DxfDrawingCreate()
{
    DxfDrawingHandle d(new (std::nothrow) DxfDrawingData);
    if (!d)
        return d;
    // A heap's allocated field is only an account of bytes; nothing is reserved here. The starting
    // amount is charged to storeBytes at once, so it counts against the limit from the beginning.
    d->top.allocated = kDxfTopHeapStart;
    d->storeBytes = static_cast<std::int64_t>(sizeof(DxfDrawingData)) + kDxfTopHeapStart;
    d->view.drawable = 1;
    return d;
}

int DxfDrawingFree(DxfDrawingHandle& handle)
{
    // An empty handle gives 0, so freeing twice does no more than the first call did.
    if (!handle)
        return 0;
    handle->view.drawable = 0;
    handle.reset();
    return 1;
}

// Each table has a cursor of its own, so walks through different tables can be interleaved.
int DxfDrawingTableRecord(DxfDrawingData& data, int flags, DxfLayerRecord& buffer)
{
    return MoveCursor(data.layers, data.layerCursor, flags, buffer);
}
int DxfDrawingTableRecord(DxfDrawingData& data, int flags, DxfLineTypeRecord& buffer)
{
    return MoveCursor(data.lineTypes, data.lineTypeCursor, flags, buffer);
}
int DxfDrawingTableRecord(DxfDrawingData& data, int flags, DxfTextStyleRecord& buffer)
{
    return MoveCursor(data.textStyles, data.textStyleCursor, flags, buffer);
}
int DxfDrawingTableRecord(DxfDrawingData& data, int flags, DxfDimStyleRecord& buffer)
{
    return MoveCursor(data.dimStyles, data.dimStyleCursor, flags, buffer);
}

// Serves any table through one variant buffer: the key is copied into a record of the wanted type,
// which goes to the typed overload. The buffer is replaced only on a hit, so a failed search keeps
// its key.
int DxfDrawingTableRecord(DxfDrawingData& data, int kind, int flags, DxfTableRecordBuffer& buffer)
{
    // The search keys: the buffer's id and name, whatever record it holds.
    std::int32_t keyId = 0;
    std::string keyName;
    std::visit(
        [&](const auto& r) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(r)>, std::monostate>) {
                keyId = r.id;
                keyName = r.name;
            }
        },
        buffer);
    auto tryTable = [&](auto record) -> int {
        record.id = keyId;
        record.name = keyName;
        const int id = DxfDrawingTableRecord(data, flags, record);
        if (id != 0)
            buffer = std::move(record);
        return id;
    };
    switch (kind) {
    case kDxfTableDimStyle: return tryTable(DxfDimStyleRecord{});
    case kDxfTableLayer: return tryTable(DxfLayerRecord{});
    case kDxfTableLineType: return tryTable(DxfLineTypeRecord{});
    case kDxfTableTextStyle: return tryTable(DxfTextStyleRecord{});
    case 0:
        // Kind 0 searches all tables and has no single cursor to step, so only searches by name or
        // id make sense. The order below decides ties: a name used by both a dimension style and a
        // text style gives the dimension style.
        if (!(flags & (kDxfByName | kDxfById)))
            return 0;
        if (int id = tryTable(DxfDimStyleRecord{}))
            return id;
        if (int id = tryTable(DxfLayerRecord{}))
            return id;
        if (int id = tryTable(DxfLineTypeRecord{}))
            return id;
        return tryTable(DxfTextStyleRecord{});
    default: return 0;
    }
}

// The id in the given record is ignored and replaced by a new one. Repeated names are accepted,
// and lookups then find the later record.
int DxfDrawingAddTableRecord(DxfDrawingData& data, const DxfTableRecordBuffer& record)
{
    return std::visit(
        [&](const auto& r) -> int {
            using T = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return 0;
            } else {
                std::vector<T>* table = nullptr;
                int capacity = 0;
                if constexpr (std::is_same_v<T, DxfLayerRecord>) {
                    table = &data.layers;
                    capacity = kDxfMaxLayers;
                    // The line type must already be in its table, so line types are added before
                    // the layers that use them. Dimension styles depend on text styles in the same
                    // way.
                    if (!HasId(data.lineTypes, r.lineTypeId))
                        return 0;
                } else if constexpr (std::is_same_v<T, DxfLineTypeRecord>) {
                    table = &data.lineTypes;
                    capacity = kDxfMaxLineTypes;
                } else if constexpr (std::is_same_v<T, DxfTextStyleRecord>) {
                    table = &data.textStyles;
                    capacity = kDxfMaxTextStyles;
                } else {
                    table = &data.dimStyles;
                    capacity = kDxfMaxDimStyles;
                    if (!HasId(data.textStyles, r.textStyleId))
                        return 0;
                }
                if (static_cast<int>(table->size()) >= capacity)
                    return 0;
                table->push_back(r);
                table->back().id = ++data.idCounter;
                return table->back().id;
            }
        },
        record);
}

// These return a position in the table, or -1, and not an id. Position 0 is a valid hit, so test
// for a negative result.
int DxfFindLayer(const DxfDrawingData& data, std::string_view name) { return FindByName(data.layers, name); }
int DxfFindLineType(const DxfDrawingData& data, std::string_view name) { return FindByName(data.lineTypes, name); }
int DxfFindTextStyle(const DxfDrawingData& data, std::string_view name) { return FindByName(data.textStyles, name); }
int DxfFindDimStyle(const DxfDrawingData& data, std::string_view name) { return FindByName(data.dimStyles, name); }

int DxfDrawingBlockIndexById(const DxfDrawingData& data, int id)
{
    // Id 0 stands for the drawing itself, whose entities are in the top heap, so it is no block.
    if (id == 0)
        return -1;
    for (int i = 0; i < static_cast<int>(data.blocks.size()); ++i)
        if (data.blocks[i].record.id == id)
            return i;
    return -1;
}

int DxfDrawingBlockIndexByName(const DxfDrawingData& data, std::string_view name)
{
    for (int i = 0; i < static_cast<int>(data.blocks.size()); ++i)
        if (DxfNamesEqual(data.blocks[i].record.name, name))
            return i;
    return -1;
}

int DxfDrawingBlockRecord(DxfDrawingData& data, int flags, DxfBlockRecord& buffer)
{
    const int count = static_cast<int>(data.blocks.size());
    if (count == 0)
        return 0;
    int index = -1;
    // Unlike the table searches, a hit here moves the cursor, so the next flag continues from the
    // block found. With three blocks and a hit at index 1, next gives index 2 and then 0. The
    // first match ends the search, since DxfDrawingAddBlock refuses repeated names.
    if (flags & (kDxfByName | kDxfById)) {
        for (int i = 0; i < count; ++i) {
            const DxfBlockRecord& r = data.blocks[i].record;
            if ((flags & kDxfByName) && !DxfNamesEqual(r.name, buffer.name))
                continue;
            if ((flags & kDxfById) && r.id != buffer.id)
                continue;
            index = i;
            break;
        }
    } else if (flags & kDxfFirst) {
        index = 0;
    } else if (flags & kDxfLast) {
        index = count - 1;
    } else if (flags & kDxfNext) {
        index = data.blockCursor + 1 < count ? data.blockCursor + 1 : -1;
    } else if (flags & kDxfPrevious) {
        index = data.blockCursor > 0 ? data.blockCursor - 1 : -1;
    }
    if (index < 0)
        return 0;
    data.blockCursor = index;
    buffer = data.blocks[index].record;
    return buffer.id;
}

int DxfDrawingAddBlock(DxfDrawingData& data, const DxfBlockRecord& record)
{
    // The block table grows as far as the store's limits let it: a drawing that lost its later
    // blocks would draw their inserts as nothing.
    if (DxfDrawingBlockIndexByName(data, record.name) >= 0)
        return 0;
    const std::int64_t bytes = static_cast<std::int64_t>(sizeof(DxfStoredBlock)) + kDxfBlockHeapStart;
    // Only this refusal sets overLimit, which lets the caller tell a full store from a repeated
    // name; both return 0.
    if (data.storeBytes + bytes > data.limits.maxBytes) {
        data.overLimit = true;
        return 0;
    }
    DxfStoredBlock block;
    block.record = record;
    block.record.id = ++data.idCounter;
    block.heap.allocated = kDxfBlockHeapStart;
    // Growing the vector may move every block, so heap pointers from DxfDrawingHeap do not outlive
    // this call.
    data.blocks.push_back(std::move(block));
    data.storeBytes += bytes;
    return data.blocks.back().record.id;
}

// Block id 0 gives the top heap and an unknown id gives null. The pointer holds only until another
// block is added.
DxfEntityHeap* DxfDrawingHeap(DxfDrawingData& data, int blockId)
{
    if (blockId == 0)
        return &data.top;
    const int index = DxfDrawingBlockIndexById(data, blockId);
    return index < 0 ? nullptr : &data.blocks[static_cast<std::size_t>(index)].heap;
}

const DxfEntityHeap* DxfDrawingHeap(const DxfDrawingData& data, int blockId)
{
    if (blockId == 0)
        return &data.top;
    const int index = DxfDrawingBlockIndexById(data, blockId);
    return index < 0 ? nullptr : &data.blocks[static_cast<std::size_t>(index)].heap;
}

// Checks everything it can before it changes the store, then gives a dimension its block if
// needed, makes room, fills in the header and moves the data in. The caller's header receives the
// id, links and dataIndex once the entity is accepted.
int DxfDrawingAddEntity(DxfDrawingData& data, int blockId, DxfEntityHeader& header, DxfEntityData&& entity)
{
    const int dataIndex = DxfEntityDataIndex(header.kind);
    // The kind and the variant must agree: the data is stored by its type but read back by its
    // kind, so a mismatch would read from the wrong vector.
    if (dataIndex < 0 || static_cast<int>(entity.index()) != dataIndex)
        return 0;
    if (!DxfDrawingHeap(data, blockId))
        return 0;

    std::int64_t vertices = 0;
    const std::int64_t recordBytes = RecordBytes(dataIndex);
    const std::int64_t extra = ExtraBytes(entity, &vertices);
    // Tested before the dimension block or any heap growth, so an entity refused here leaves only
    // overLimit behind.
    if (data.storeBytes + recordBytes + extra > data.limits.maxBytes ||
        data.storeVertices + vertices > data.limits.maxVertices) {
        data.overLimit = true;
        return 0;
    }

    if (header.kind == kDxfDimension && blockId == 0) {
        // A dimension without its block gets an empty one of its own; one whose block the file
        // holds keeps it, since that block is what the dimension draws.
        auto& dim = std::get<DxfDimensionData>(entity);
        // Only a dimension in the top heap with a known style gets a block. If the block cannot be
        // added, blockId stays 0 and the dimension is stored all the same.
        if (dim.blockId == 0 && HasId(data.dimStyles, dim.dimStyleId)) {
            DxfBlockRecord anonymous;
            anonymous.name = "*D" + std::to_string(data.anonymousDimensions + 1);
            anonymous.flags = 1;
            anonymous.layerId = header.layerId;
            const int id = DxfDrawingAddBlock(data, anonymous);
            if (id != 0) {
                ++data.anonymousDimensions;
                dim.blockId = id;
            }
        }
    }

    // The heap was found before the block above was added, but adding a block may move the blocks.
    DxfEntityHeap& heap = *DxfDrawingHeap(data, blockId);
    // Used must stay below allocated: with 1000 allocated and 900 used, a record of 100 bytes
    // already makes the heap grow. One step is the most a single entity may add, so a record that
    // needs more is refused.
    if (heap.used + recordBytes >= heap.allocated) {
        if (heap.used + recordBytes >= heap.allocated + kDxfHeapGrowStep)
            return 0;
        heap.allocated += kDxfHeapGrowStep;
        data.storeBytes += kDxfHeapGrowStep;
    }

    // Read after the block above was added, since that took an id too: the block gets 7 and its
    // dimension 8. The counter itself advances only once the record is stored.
    header.id = data.idCounter + 1;
    header.erased = 0;
    const std::int32_t index = heap.Count();
    // Links are positions in the heap, not ids. The first record names itself as previous, and the
    // last one's next equals the record count, which is how DxfDrawingEntityCursor runs off the
    // end.
    header.previous = index == 0 ? 0 : index - 1;
    header.next = index + 1;
    std::visit(
        [&](auto&& d) {
            using T = std::decay_t<decltype(d)>;
            auto& v = KindVector<T>(heap);
            // The size before the push is the position the data will take. It must be set before
            // the header is copied into the records below.
            header.dataIndex = static_cast<std::int32_t>(v.size());
            v.push_back(std::move(d));
        },
        std::move(entity));
    heap.records.push_back(header);
    heap.used += recordBytes;
    // Only the extra bytes are added, because the record itself is covered by the heap's allocated
    // amount, charged at creation or growth.
    data.storeBytes += extra;
    data.storeVertices += vertices;
    ++data.idCounter;
    return header.id;
}

int DxfDrawingAddEntity(DxfDrawingData& data, int blockId, DxfEntityHeader& header, const DxfEntityData& entity)
{
    // The caller keeps its entity unchanged, so a block id given to a dimension shows only in the
    // stored copy. The header is updated as usual.
    DxfEntityData copy = entity;
    return DxfDrawingAddEntity(data, blockId, header, std::move(copy));
}

// Reads at the cursor without moving it. The result is the size of the kind's data, so 0 means
// that the cursor is outside the records. Pass null for the entity to get the header alone.
int DxfEntityHeapRead(const DxfEntityHeap& heap, DxfEntityHeader& header, DxfEntityData* entity)
{
    if (heap.cursor < 0 || heap.cursor >= heap.Count())
        return 0;
    header = heap.records[static_cast<std::size_t>(heap.cursor)];
    if (entity)
        CopyData(heap, header, *entity);
    return static_cast<int>(RecordBytes(DxfEntityDataIndex(header.kind)) - static_cast<std::int64_t>(sizeof(DxfEntityHeader)));
}

// Walks the top heap, or the named block's heap, and returns the entity's id or 0. The cursor
// rests on the record to be read next, so first reads position 0 and leaves 1, and next reads
// position 1 without stepping beforehand.
int DxfDrawingEntityCursor(DxfDrawingData& data, const char* blockName, DxfEntityHeader& header,
                           DxfEntityData* entity, int flags, std::int32_t* recordOut)
{
    DxfEntityHeap* heap = &data.top;
    if (blockName) {
        const int index = DxfDrawingBlockIndexByName(data, blockName);
        if (index < 0)
            return 0;
        heap = &data.blocks[static_cast<std::size_t>(index)].heap;
    }
    const int count = heap->Count();
    if (count == 0)
        return 0;
    if (flags & kDxfById) {
        const std::int32_t wanted = header.id;
        heap->cursor = -1;
        for (int i = 0; i < count; ++i)
            if (heap->records[static_cast<std::size_t>(i)].id == wanted) {
                heap->cursor = i;
                break;
            }
        if (heap->cursor < 0) {
            // After a failed search the cursor stands past the end, so a following next returns 0
            // instead of resuming an older walk.
            heap->cursor = count;
            return 0;
        }
    } else if (flags & kDxfFirst) {
        heap->cursor = 0;
    } else if (flags & kDxfLast) {
        heap->cursor = count - 1;
    } else if (!(flags & kDxfNext)) {
        return 0;  // previous and unknown flags are not supported
    }
    if (DxfEntityHeapRead(*heap, header, entity) == 0 && heap->cursor >= count)
        return 0;
    // Taken before the cursor advances, so the caller gets the position of the record just read.
    if (recordOut)
        *recordOut = heap->cursor;
    heap->cursor = header.next;
    return header.id;
}

}  // namespace velmora

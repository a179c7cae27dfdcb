// Block definitions, the block table and block import.
#include "drawing/database/block_table.h"

#include "drawing/database/block_reference.h"
#include "drawing/database/drawing_database.h"
#include "drawing/database/line_style.h"
#include "drawing/database/stream_fields.h"
#include "drawing/database/style_table.h"
#include "drawing/model/closed_profile.h"
#include "drawing/model/record_stream.h"
#include "drawing/model/vgx_curves.h"

#include <algorithm>
#include <cctype>

namespace velmora {

// ---- the block ----

CBlock::CBlock(CVGXCurves& owner)
    : definition(std::make_unique<CVGXCurves>(owner)), secondDrawing(std::make_unique<CVGXCurves>(owner))
{
}

// The header only forward-declares CVGXCurves, so the destructor, which deletes the two drawings,
// has to be defined here where that type is complete.
CBlock::~CBlock() = default;

// Both drawings keep the tables of the drawing this block was made for, while the entities bring
// their layer, line-style and pattern indexes over unchanged. After a copy from another drawing
// those indexes still refer to the source's tables until ImportBlockDefinition remaps them.
void CBlock::CopyFrom(const CBlock& other)
{
    // On a self-copy the RemoveAll below would empty the source before it is read.
    if (&other == this)
        return;
    definition->RemoveAll();
    for (int i = 0; i < other.definition->GetSize(); ++i)
        definition->NewEntity()->CopyFrom(*other.definition->GetAt(i));
    secondDrawing->RemoveAll();
    secondDrawing->AppendDrawing(*other.secondDrawing);
    name = other.name;
    flags = other.flags;
    basePoint = other.basePoint;
    text1 = other.text1;
    text2 = other.text2;
    unitFactor = other.unitFactor;
    scale = other.scale;
    option = other.option;
    text3 = other.text3;
    text4 = other.text4;
    text5 = other.text5;
    indexValue = other.indexValue;
    option2 = other.option2;
    option3 = other.option3;
    temporaryCount = other.temporaryCount;
}

// Load reads the fields back by position, so a field added or moved here needs the same change
// there. Returns 0 as soon as a drawing fails to save, otherwise according to the stream's state
// at the end.
int CBlock::Save(CRecordStream& s) const
{
    WriteTag(s);
    s.WriteCountedString(name);
    s.WriteInt16(flags);
    if (s.MemoryFields())
        s.WriteInt16(temporaryCount);
    if (!definition->Save(s, false))
        return 0;
    s.WriteDouble(basePoint.x);
    s.WriteDouble(basePoint.y);
    if (!secondDrawing->Save(s, false))
        return 0;
    s.WriteCountedString(text1);
    s.WriteCountedString(text2);
    s.WriteDouble(unitFactor);
    s.WriteDouble(scale);
    s.WriteUInt8(option);
    s.WriteCountedString(text3);
    s.WriteCountedString(text4);
    s.WriteCountedString(text5);
    s.WriteInt32(indexValue);
    s.WriteUInt8(option2);
    s.WriteUInt8(option3);
    return s.Failed() ? 0 : 1;
}

int CBlock::Load(CRecordStream& s)
{
    if (!ReadTag(s))
        return 0;
    s.ReadCountedString(name);
    s.ReadInt16(flags);
    // This test must match the one in Save: a stream that disagrees about the extra field would be
    // two bytes out of step from here on.
    if (s.MemoryFields())
        s.ReadInt16(temporaryCount);
    if (s.Failed() || !definition->Load(s, true, false, false))
        return 0;
    s.ReadDouble(basePoint.x);
    s.ReadDouble(basePoint.y);
    // Only x and y are stored, so the pen value is set by hand.
    basePoint.pen = 1;
    if (s.Failed() || !secondDrawing->Load(s, true, false, false))
        return 0;
    s.ReadCountedString(text1);
    s.ReadCountedString(text2);
    s.ReadDouble(unitFactor);
    s.ReadDouble(scale);
    s.ReadUInt8(option);
    s.ReadCountedString(text3);
    s.ReadCountedString(text4);
    s.ReadCountedString(text5);
    s.ReadInt32(indexValue);
    s.ReadUInt8(option2);
    s.ReadUInt8(option3);
    return s.Failed() ? 0 : 1;
}

// ---- the table ----

int CBlockTable::CompareNames(std::string_view a, std::string_view b)
{
    // Compares the common length first, so for equal beginnings the shorter name sorts first:
    // "Door" against "door2" agrees on four letters and gives -1. The casts to unsigned char
    // matter because tolower is undefined for negative char values.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

CBlock* CBlockTable::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_blocks[static_cast<std::size_t>(index)].get() : nullptr;
}

// Binary search, valid only while the table is in CompareNames order. A miss returns the last
// probed index, or the one after it when the name sorts behind that entry. Looking for D in A, C,
// E probes C (index 1), then E (index 2), and returns 2, the place between C and E.
int CBlockTable::SearchByName(std::string_view name, bool& found) const
{
    found = false;
    int lo = 0;
    int hi = GetCount() - 1;
    int mid = hi / 2;
    int remembered = 0;
    // Starting at -1 makes an empty table return 0: hi is -1, the loop is skipped and remembered
    // is still 0.
    int last = -1;
    while (hi >= lo) {
        const int c = CompareNames(name, m_blocks[static_cast<std::size_t>(mid)]->name);
        if (c == 0) {
            found = true;
            return mid;
        }
        if (c < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
        last = c;
        remembered = mid;
        mid = (lo + hi) / 2;
    }
    return last <= 0 ? remembered : remembered + 1;
}

CBlock* CBlockTable::FindByName(std::string_view name) const
{
    bool found = false;
    const int i = SearchByName(name, found);
    if (found)
        return GetAt(i);
    // A table read from a stream keeps the stream's order, which need not be sorted.
    for (const auto& b : m_blocks)
        if (CompareNames(name, b->name) == 0)
            return b.get();
    return nullptr;
}

CBlock* CBlockTable::InsertBlock(CVGXCurves& owner, std::string_view name)
{
    bool found = false;
    const int i = SearchByName(name, found);
    // On a table in stream order the binary search can miss a name that is there, so FindByName's
    // linear pass also has to rule out a duplicate.
    if (found || FindByName(name))
        return nullptr;
    auto block = std::make_unique<CBlock>(owner);
    block->name = std::string(name);
    CBlock* made = block.get();
    // Insertion shifts the owning pointers, not the blocks, so CBlock pointers handed out earlier
    // stay valid.
    m_blocks.insert(m_blocks.begin() + i, std::move(block));
    return made;
}

// Checks neither name nor order. Read fills the table this way to keep the stream's order.
CBlock* CBlockTable::AddBlock(CVGXCurves& owner)
{
    m_blocks.push_back(std::make_unique<CBlock>(owner));
    return m_blocks.back().get();
}

void CBlockTable::RemoveAt(int index)
{
    if (index >= 0 && index < GetCount())
        m_blocks.erase(m_blocks.begin() + index);
}

bool CBlockTable::Write(CRecordStream& s, bool includeTemporary) const
{
    WriteTag(s);
    std::int32_t n = 0;
    // The count must use the same condition as the loop that saves, since Read expects exactly
    // that many records. With five blocks, two of them temporary, it is 3 unless temporaries are
    // included.
    for (const auto& b : m_blocks)
        n += includeTemporary || !b->IsTemporary() ? 1 : 0;
    s.WriteInt32(n);
    for (const auto& b : m_blocks)
        if ((includeTemporary || !b->IsTemporary()) && !b->Save(s))
            return false;
    return !s.Failed();
}

bool CBlockTable::Read(CRecordStream& s, CVGXCurves& owner)
{
    if (!ReadTag(s))
        return false;
    RemoveAll();
    std::int32_t n = 0;
    // A block record is at least its tag, name, flags and two drawing headers.
    if (!s.ReadCount(n, 16))
        return false;
    for (std::int32_t i = 0; i < n; ++i) {
        CBlock* block = AddBlock(owner);
        if (!block->Load(s)) {
            // A half-read definition would be drawn and saved again as if whole.
            m_blocks.pop_back();
            // Marks the stream as failed too, so that code reading on from it does not take the
            // remaining bytes for good data.
            s.Fail();
            return false;
        }
    }
    return true;
}

// ---- import into a drawing ----

int CVGXCurves::ImportBlockDefinition(const CBlock& source, int depth, int mode)
{
    EnsureDrawingTables(*this);
    if (!blocks)
        return 1;
    // The name is entered before the nested references are followed. In mode 0 a block that refers
    // back to itself therefore finds its name taken and the recursion ends.
    CBlock* target = blocks->InsertBlock(*this, source.name);
    if (!target) {
        // Mode 0 keeps an existing definition of that name; mode 1 replaces it at the top level
        // but keeps it for nested blocks; other values replace it at both.
        if (mode == 0 || (mode == 1 && depth > 0))
            return 1;
        target = blocks->FindByName(source.name);
        if (!target)
            return 1;
    }
    target->CopyFrom(source);
    // A block with unit factor 1000 brought into a drawing with factor 10 gets scale 100. A
    // drawing factor of zero is not divided by; the block's own factor is used instead.
    target->scale = unitFactor != 0.0 ? target->unitFactor / unitFactor : target->unitFactor;

    // The copied entities still carry the source drawing's indexes; the source definition's
    // drawing shares the source drawing's tables.
    const CVGXCurves& from = *source.definition;
    int result = 1;
    // Nested imports may insert into the block table while this loop runs. The reference holds
    // because the table moves only pointers.
    CVGXCurves& d = *target->definition;
    // The index advances only at the end of the body, because removing an entity brings the next
    // one to the same index.
    for (int i = 0; i < d.GetSize();) {
        CCurveEntity& e = *d.GetAt(i);
        const CLayer* sourceLayer = from.layers ? from.layers->GetLayer(e.layer) : nullptr;
        // An entity whose layer cannot be found in the source, or cannot be added here, falls back
        // to layer 0.
        e.layer = sourceLayer ? static_cast<std::int16_t>(FindOrAddLayer(*sourceLayer, from.lineStyles)) : 0;
        if (e.layer < 0)
            e.layer = 0;
        // Negative line styles are not table indexes and pass through unchanged.
        if (e.lineStyle >= 0) {
            const int ls = FindOrAddLineStyle(from.lineStyles ? from.lineStyles->GetAt(e.lineStyle) : nullptr);
            e.lineStyle = static_cast<std::int16_t>(ls >= 0 ? ls : -1);
        }
        if (e.kind == 12 && e.GetHatchPattern() >= 0) {
            const CStyleRecord* record = from.styles ? from.styles->GetAt(e.GetHatchPattern()) : nullptr;
            e.SetHatchPattern(record ? FindOrAddStyle(*record) : -1);
        }
        if (e.kind == 25) {
            const CBlock* nested = from.blocks ? from.blocks->FindByName(GetBlockRefName(e)) : nullptr;
            if (!nested || depth + 1 > kMaxBlockImportDepth) {
                // Too deep or missing: only this reference goes; the rest is still remapped.
                if (nested)
                    result = 0;
                d.RemoveAt(i);
                continue;
            }
            result = ImportBlockDefinition(*nested, depth + 1, mode);
            // The copied reference still works on the source's tables, so it is moved to this
            // drawing even when the nested definition was already here.
            RehostBlockRef(e, *this);
        }
        ++i;
    }
    return result;
}

void CVGXCurves::ImportReferencedBlock(const CCurveEntity& source, CCurveEntity& copy)
{
    if (copy.kind != 25)
        return;
    // The name is looked up through the source, whose tables hold the definition. Nothing is
    // imported when both drawings share one block table, and mode 0 leaves an existing block of
    // the same name in force.
    if (const CBlock* block = FindReferencedBlock(source); block && block->definition->blocks != blocks)
        ImportBlockDefinition(*block, 0, 0);
    RehostBlockRef(copy, *this);
}

}  // namespace velmora

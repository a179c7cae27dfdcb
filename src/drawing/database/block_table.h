// Block definitions and the block table of a drawing.
//
// A definition's two drawings share the tables of the drawing that owns the definition, so the
// layer, line-style and hatch-pattern indexes of their entities index the owner's tables; block
// import (ImportBlockDefinition) remaps them by name. The table keeps its definitions in
// ascending name order (letters compared as lower case) when filled through InsertBlock, in
// stream order when read.
//
// A definition with a positive temporary count lives only in memory: disk files never see the
// count, and a table written without temporaries leaves such definitions out.
#pragma once

#include "shared/geometry/pen_point.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class CRecordStream;
class CVGXCurves;

// Nested references deeper than this are not imported.
inline constexpr int kMaxBlockImportDepth = 50;

class CBlock {
public:
    explicit CBlock(CVGXCurves& owner);
    virtual ~CBlock();
    CBlock(const CBlock&) = delete;
    CBlock& operator=(const CBlock&) = delete;

    bool IsTemporary() const { return temporaryCount > 0; }
    // Every field; the definition's entities copied one by one, the second drawing appended.
    void CopyFrom(const CBlock& other);
    int Save(CRecordStream& stream) const;
    // 0 for a newer record (reported) or a drawing that failed to load.
    int Load(CRecordStream& stream);

    std::string name;
    std::int16_t flags = 0;
    std::unique_ptr<CVGXCurves> definition;
    CPenPoint basePoint;
    std::unique_ptr<CVGXCurves> secondDrawing;
    std::string text1;
    std::string text2;
    double unitFactor = 1.0;
    // unitFactor / the receiving drawing's unitFactor, set on import.
    double scale = 1.0;
    std::uint8_t option = 1;
    std::string text3;
    std::string text4;
    std::string text5;
    std::int32_t indexValue = -1;
    std::uint8_t option2 = 1;
    std::uint8_t option3 = 0;
    std::int16_t temporaryCount = 0;
};

class CBlockTable {
public:
    CBlockTable() = default;
    virtual ~CBlockTable() = default;
    CBlockTable(const CBlockTable&) = delete;
    CBlockTable& operator=(const CBlockTable&) = delete;

    int GetCount() const { return static_cast<int>(m_blocks.size()); }
    CBlock* GetAt(int index) const;
    // The index of the name when found; otherwise the index it would be inserted at.
    int SearchByName(std::string_view name, bool& found) const;
    CBlock* FindByName(std::string_view name) const;
    // A new empty block of that name at its sorted place; null when the name is there already.
    CBlock* InsertBlock(CVGXCurves& owner, std::string_view name);
    // A new empty block at the end.
    CBlock* AddBlock(CVGXCurves& owner);
    void RemoveAt(int index);
    void RemoveAll() { m_blocks.clear(); }

    bool Write(CRecordStream& stream, bool includeTemporary = false) const;
    // Replaces the definitions with the stored ones (the blocks' drawings on `owner`'s tables).
    // A newer table leaves this one as it was; a record that fails to read is not kept, and the
    // definitions read before it stay.
    bool Read(CRecordStream& stream, CVGXCurves& owner);

    // The case-insensitive order of block names (letters compared as lower case).
    static int CompareNames(std::string_view a, std::string_view b);

private:
    std::vector<std::unique_ptr<CBlock>> m_blocks;
};

}  // namespace velmora

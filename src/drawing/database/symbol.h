// Symbols: small named drawings placed by reference (points, line styles, hatch patterns), and
// the sorted symbol lists; the program-wide library is a folder of ".zqs" files, one symbol
// each.
//
// A ".zqs" file is the tag "v1.00" and the symbol's drawing in the native form; its name is the
// file's base name. The stream form (in line styles, hatch patterns and documents) is the tag,
// the drawing and, with name, the name.
#pragma once

#include "drawing/model/vgx_curves.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

class CSymbol {
public:
    CSymbol() = default;
    virtual ~CSymbol() = default;
    CSymbol(const CSymbol&) = delete;
    CSymbol& operator=(const CSymbol&) = delete;

    // The name and a deep copy of the drawing (tables included); extents recomputed.
    void CopyFrom(const CSymbol& other);
    bool Read(CRecordStream& s, bool withName);
    bool Write(CRecordStream& s, bool withName);
    // The name becomes the file's base name; false after a message when the file cannot be
    // opened (file error) or read (64033, 64034).
    bool LoadFromFile(const std::filesystem::path& path);
    bool SaveToFile(const std::filesystem::path& path);

    std::string m_strName = "Still unnamed";
    CVGXCurves m_Drawing;
};

class CSymbolList {
public:
    CSymbolList() = default;
    virtual ~CSymbolList() = default;
    CSymbolList(const CSymbolList&) = delete;
    CSymbolList& operator=(const CSymbolList&) = delete;

    int GetSize() const { return static_cast<int>(m_symbols.size()); }
    CSymbol* GetAt(int i) const { return m_symbols[static_cast<std::size_t>(i)].get(); }
    // Binary search by name, case ignored: the index of the symbol (found) or where it would go.
    int FindPos(const std::string& name, bool& found) const;
    CSymbol* FindByName(const std::string& name) const;
    // Takes the symbol; -1 (and it is freed) when the name is present.
    int InsertSorted(std::unique_ptr<CSymbol> symbol);
    // Every "*.zqs" file of the folder that can be read; false (list untouched) when the folder
    // does not exist.
    bool LoadFolder(const std::filesystem::path& folder);
    // Tag, int32 count, the symbols with name. A symbol that cannot be read ends the read
    // (false; the symbols before it stay).
    bool ReadList(CRecordStream& s);
    void RemoveAll() { m_symbols.clear(); }

private:
    std::vector<std::unique_ptr<CSymbol>> m_symbols;
};

}  // namespace velmora

// Symbols: small named drawings placed by reference (points, line styles, hatch patterns), and
// the sorted symbol lists; the program-wide library is a folder of ".zqs" files, one symbol
// each.
//
// A ".zqs" file is the tag "v1.00" and the symbol's drawing in the native form; its name is the
// file's base name. The stream form (in line styles, hatch patterns and documents) is the tag,
// the drawing and, with name, the name.
#pragma once

#include "drawing/model/drawing_settings.h"
#include "drawing/model/vgx_curves.h"
#include "platform/device/drawing_device.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

class CDrawRecordList;
class CRenderContext;

// Asked once before the first symbol is written into the library (yes/no).
inline constexpr int kMsgExportSymbols = 63168;
// A symbol whose name is no plain file name is not written into the library; takes the name.
inline constexpr int kMsgSymbolNameRefused = 63169;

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

    // ---- rendering ----
    // A picture of cx x cy pixels on white: the drawing scaled to fit inside the margin about its
    // insertion point, which a red cross marks. False when no picture can be made.
    bool RenderThumbnail(CDeviceImage& image, int cx, int cy, int margin);
    // The symbol drawn at `size` pixels for its larger extent into a picture of its own, on a key
    // colour that no palette entry of the context has; the picture is 2 size square with the
    // insertion point at its centre, `factor` the power of two by which a size above 500 was
    // divided.
    bool RenderToKeyedBitmap(CRenderContext& context, int size, double angle, CDeviceImage& image,
                             CDeviceSize& bitmapSize, CDevicePoint& centre, COLORREF& key, int& factor);
    // The drawing scaled so that its larger extent is `size` pixels, its insertion point at the
    // device point (x, y), rotated by the angle.
    void DrawScaled(CRenderContext& context, int x, int y, int size, double angle);
    // The drawing written into the list at (x, y): scaled so that its larger extent is `size`, or
    // by `factor`, and rotated about its insertion point by the angle.
    void AddToRecords(CDrawRecordList& list, double x, double y, double size, double angle);
    void AddToRecordsFactor(CDrawRecordList& list, double x, double y, double factor, double angle);
    // A sum over the bytes of its 32 x 32 thumbnail in a fixed picture format: equal for equal
    // drawings on every machine.
    int Fingerprint();
    // A file name for the symbol in the folder that no file has yet.
    std::filesystem::path MakeExportPath(const std::filesystem::path& folder) const;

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
    // Saves into the library folder every symbol that the library lacks or holds with other
    // contents (then under a free name such as Pump_1), after one question; reloads the library.
    // The number of symbols counted for export. Only plain file names are written: a name that
    // would lead out of the folder is refused with a message.
    int ExportNew(CSymbolList& library, const std::filesystem::path& folder);

private:
    std::vector<std::unique_ptr<CSymbol>> m_symbols;
};

}  // namespace velmora

// The colour palette of a drawing document: 256 COLORREF values (0x00BBGGRR) for the colour
// indices 0..255 (-1 by layer and -2 by block resolve elsewhere), with the maps of the indices a
// drawing uses. This is the palette as a table; its window is built on it.
//
// The ".cco" file: exactly the 1,024 table bytes, 256 little-endian COLORREF values, index 0
// first, no header.
#pragma once

#include "drawing/model/drawing_settings.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace velmora {

class CRecordStream;
class CVGXCurves;

// The by-layer and by-block words (colour, line style and line weight choices).
inline constexpr int kStrByLayer = 64037;
inline constexpr int kStrByBlock = 64038;
std::string ByLayerWord();
std::string ByBlockWord();

class CColorPaletteDlg {
public:
    CColorPaletteDlg();
    virtual ~CColorPaletteDlg() = default;

    // 0 (black) outside 0..255.
    COLORREF GetColor(int index) const;
    // Entries 0 and 7 white on a dark background, else black.
    void SetDarkBackground(bool dark);
    bool ContainsColor(COLORREF c) const;
    // Outline colours of every entity, fill colours of the closed profiles.
    void MarkUsedColors(CVGXCurves& drawing);
    // Exactly the 1,024 table bytes at the stream's position; false only without a stream
    // (reading: also when the bytes are not all there, the table then unchanged).
    bool ReadTable(CRecordStream* stream);
    bool WriteTable(CRecordStream* stream) const;
    // The factory table, and the background from the drawing settings.
    void Reset();
    static const char* GetDefaultExtension() { return ".cco"; }

    // A ".cco" file: a shorter file fills only the leading entries, a longer one gives its
    // first 1,024 bytes. False after the file-error message when it cannot be read or written.
    bool LoadFromFile(const std::filesystem::path& path);
    bool SaveToFile(const std::filesystem::path& path) const;

    int m_bAltBackground = 0;
    int m_nInitialIndex = 0;
    int m_nSelectedIndex = -1;
    int m_bShowByLayer = 1;
    int m_bShowByBlock = 1;
    int m_bFillMode = 0;
    COLORREF m_aColors[256];
    std::uint8_t m_aUsedOutline[256];
    std::uint8_t m_aUsedFill[256];
    std::uint8_t* m_pUsed = m_aUsedOutline;
    COLORREF m_crBackground = 0xFFFFFF;
};

// The factory table.
const COLORREF* FactoryPalette();

}  // namespace velmora

// The rules of the palette and line-weight windows, apart from any toolkit: where each palette
// cell lies, which cell a point hits, what the index edit box reads, how the palette is painted
// on a drawing device, which line-weight buttons apply to a row, and the context-help topics.
// The windows only place their controls and pass events here.
#pragma once

#include "drawing/database/color_palette.h"
#include "platform/device/drawing_device.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Control identifiers of the palette window.
inline constexpr int kIdPaletteGrid = 1824;       // indices 10..249
inline constexpr int kIdPaletteStandard = 1825;   // indices 1..9
inline constexpr int kIdPaletteGrey = 1826;       // indices 250..255
inline constexpr int kIdPaletteByLayer = 1827;
inline constexpr int kIdPaletteByBlock = 1828;
inline constexpr int kIdPaletteHoverIndex = 1829;
inline constexpr int kIdPaletteThird = 1830;
inline constexpr int kIdPaletteEdit = 1831;
inline constexpr int kIdPaletteInitial = 1832;
inline constexpr int kIdPaletteChosen = 1833;
inline constexpr int kIdPaletteBackground = 1835;  // cell -1
inline constexpr int kIdPaletteHoverRgb = 1022;
inline constexpr int kIdSaveToFile = 1208;
inline constexpr int kIdLoadFromFile = 1209;
inline constexpr int kIdPaletteReset = 1336;
inline constexpr int kPaletteTemplate = 326;

inline constexpr int kStrHoverIndex = 63243;  // takes the index
inline constexpr int kStrHoverRgb = 63244;    // takes red, green, blue
inline constexpr int kStrPaletteFilter = 63245;
inline constexpr int kStrThirdChoice = 64039;
std::string ThirdChoiceWord();

// The frames of the palette window, client coordinates; right and bottom excluded.
struct CPaletteFrames {
    CDeviceRect grid;
    CDeviceRect standard;
    CDeviceRect grey;
    CDeviceRect background;
    CDeviceRect initial;
    CDeviceRect chosen;
};

// The gap in pixels between the even and the odd shades of the main grid.
inline constexpr int kPaletteGap = 5;

// The cell of an index (-1 the background cell, 1..255), right and bottom excluded; an empty
// rectangle for 0 and anything else.
CDeviceRect PaletteCellRect(const CPaletteFrames& f, int index);
// The index under a point: -1 on the background cell, outside every cell and in the gap.
int PaletteHitTest(const CPaletteFrames& f, int x, int y);
// Double clicks edit the background (-1) and the indices 10..255 only.
inline bool PaletteCellEditable(int index) { return index == -1 || (index >= 10 && index <= 255); }

// What the index edit box reads: -2 the by-block word, -1 the by-layer and the third word,
// otherwise the number clamped to 0..255 (no number reads 0).
int ReadPaletteChoice(std::string_view text);
// What the edit box shows for an index when the window opens.
std::string PaletteChoiceText(int index);

// The 13 x 13 used mark, black on a light cell and white on a dark one.
CDeviceColor UsedMarkColor(COLORREF cell);

// One paint of the palette window, as the window and the benchmark do it. dialogBackground
// erases the previous hover frame; hover and oldHover are -1 for none.
struct CPalettePaint {
    const CColorPaletteDlg* palette = nullptr;
    CPaletteFrames frames;
    int hover = -1;
    int oldHover = -1;
    int initialIndex = 0;
    int chosenIndex = 0;
    CDeviceColor dialogBackground { 240, 240, 240 };
};
void PaintPalette(CDrawingDevice& dc, const CPalettePaint& p);
// One cell with its used mark.
void PaintPaletteCell(CDrawingDevice& dc, const CColorPaletteDlg& palette, const CPaletteFrames& f, int index);

// Line-weight window.
inline constexpr int kLineWeightTemplate = 329;
inline constexpr int kIdWeightList = 1843;
inline constexpr int kIdColorList = 1845;
inline constexpr int kIdWeightMm = 1706;
inline constexpr int kIdWeightInch = 1707;
inline constexpr int kIdDisplayWeights = 1141;
inline constexpr int kIdByColorOutput = 1142;
inline constexpr int kIdSetDefault = 1844;
inline constexpr int kIdDeleteWeight = 1193;
inline constexpr int kIdEditWeight = 1002;
inline constexpr int kIdNewWeight = 1026;
inline constexpr int kIdSelectAll = 1611;
inline constexpr int kIdDeselectAll = 1610;
inline constexpr int kStrColorColumn = 63270;
inline constexpr int kStrWeightColumn = 63271;
inline constexpr int kStrWeightFilter = 63273;

struct CWeightButtons {
    bool edit = false;        // 1002
    bool remove = false;      // 1193
    bool setDefault = false;  // 1844
};
// Which buttons a selected row enables (-1 none): edit and delete for a row after the first
// whose weight is positive and not the default, set-default for a weight of 0 or more.
CWeightButtons WeightButtonsFor(const std::vector<std::int32_t>& weights, int defaultWeight, int row);

// Context help. The topic of a control of a dialog: 0 nothing, the OK, Cancel and Help buttons
// (1, 2, 9) their own number, any other control template x 65536 + control.
std::uint32_t ContextHelpTopic(int templateId, int controlId);
// The dialog's own topic, shown by its Help button.
inline std::uint32_t DialogHelpContext(int templateId) { return 0x20000u + static_cast<std::uint32_t>(templateId); }
// The text of a topic in a pop-up text file (".topic <number>" lines, each followed by its
// text up to the next one); empty when the topic is not there.
std::string ContextHelpText(std::string_view popups, std::uint32_t topic);

}  // namespace velmora

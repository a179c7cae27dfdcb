// The commands of the main program: one table of every menu and tool-bar command with its label,
// accelerator and the rule that enables it, the two menus (no document open / a document open),
// the tool bars of the main frame and the items of the drop-down tools.
//
// Labels are string-table entries, so a language catalog translates menus like any message:
//   - the text of command C is string kCommandLabelBase + C (e.g. 132771 for 32771), its label
//     and the prompt the status bar shows while it is highlighted, split by a new line
//     ("&Archivio\nApre l'archivio dei profili");
//   - the title of a sub-menu is a string of kMenuTitleBase + n (199001 "&File", ...);
//   - the drop-down items use the message strings of their texts ("Tav. N. %i di %i" ...).
// A command whose dialog is not part of the program yet has the rule Pending: it is routed to
// its handler and stays disabled, so it can never look as if it had done something.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace velmora {

constexpr int kCommandLabelBase = 100000;
constexpr int kMenuTitleBase = 199000;

// Ranges of the drop-down items (first id, one past the last).
constexpr int kSheetItemFirst = 3584, kSheetItemEnd = 3744;
constexpr int kLineWidthFirst = 3744, kLineWidthEnd = 3760;
constexpr int kSheetExportFirst = 3760, kSheetExportEnd = 3776;

enum class EnableRule {
    Always,         // with or without a document window
    Pending,        // handler waits for its subsystem: always disabled
    Document,       // any document window active
    Kinds,          // the active window is of one of the kinds
    KindsNotPage,   // one of the kinds and not already on page `param`
    Language,       // the interface language is not `param`
    PageBack,       // current page above 1
    PageForward,    // current page below the page count
    FacingRight,    // section kinds while the rib faces right
    FacingLeft,     // section kinds while the rib faces left
    CpGraph,        // Cp window, not the current graph `param`, its quantity available
    TwoColourRaster,  // raster window whose picture has exactly two colours
    CpAnimation,    // Cp window: `param` 1 forward, 2 backward, 3 pause, 4 back a frame, 5 on a
                    // frame, 6 first, 7 last, 8 and 9 speed
};

struct CommandInfo {
    int id = 0;
    const char* accelerator = "";  // "Ctrl+H" style, "" for none
    EnableRule rule = EnableRule::Always;
    unsigned kinds = 0;            // bit k set for document kind k
    int param = 0;
};

// What the enable rules look at.
struct CommandContext {
    int kind = 0;  // 0: no document window active
    int page = 1;
    int pageCount = 0;
    int languageCode = 0;
    int ribFacesRight = 0;
    int cpGraphKind = 1;
    // Cp quantities present in the results: delta*, theta, H, Ue, Cf, Cd, N, Ct, Rt.
    std::array<bool, 9> cpAvailable{};
    int cpForward = 0, cpBackward = 0;  // the animation's direction
    bool twoColourRaster = false;       // a raster window's picture of two palette colours
};

const std::vector<CommandInfo>& CommandTable();
// The command's entry; null for ids outside the table (the drop-down ranges included).
const CommandInfo* FindCommand(int id);
// Drop-down ranges resolve to the rule of their range.
bool IsCommandEnabled(int id, const CommandContext& context);
// The translated label with its accelerator ("&Archivio", "C&hiudi\tCtrl+H").
std::string CommandLabel(int id);
// The label without mnemonics or accelerator, as a title or a tool's tip ("Anteprima di stampa").
std::string CommandPlainLabel(int id);
// The status-bar prompt of a command ("" when its text has none).
std::string CommandPrompt(int id);
// The status bar's text while nothing is highlighted.
constexpr int kIdleMessage = 57345;

// A menu entry: a command, a separator (both ids 0) or a sub-menu (titleId set).
struct MenuEntry {
    int commandId = 0;
    int titleId = 0;
    std::vector<MenuEntry> children;
};
// The menu bar with no document window (false) or with one (true).
std::vector<MenuEntry> MainMenu(bool documentMenu);
std::string MenuTitle(int titleId);

// The classic bars (0 is a separator): main, sections and ribs, polars, Cp.
const std::vector<int>& MainToolbarButtons();
const std::vector<int>& KindToolbarButtons(int bar);  // bar 1, 2 or 3

struct FlatButton {
    int id;
    int textId;
    bool dropDown;
};
// The flat bars 4 (panel sheets), 5 (DXF) and 6 (raster).
const std::vector<FlatButton>& FlatToolbarButtons(int bar);

using MenuItems = std::vector<std::pair<int, std::string>>;
// The items of the drop-down tools, rebuilt at every drop-down.
MenuItems SheetMenuItems(int sheetCount);
MenuItems ThicknessMenuItems(bool inches);
MenuItems ExportMenuItems(bool offerDat);
MenuItems ScaleMenuItems(bool raster);
MenuItems ZoneMenuItems(bool raster);
MenuItems ZoomMenuItems();
// The drop-down tool's items for a button id of a flat bar (empty for other ids).
MenuItems DropDownItems(int buttonId, int bar, int sheetCount, bool inches, bool offerDat);

// The line thickness in millimetres of a thickness item (0 for "Minimo" and unknown ids).
double LineWidthForCommand(int id, bool inches);

}  // namespace velmora

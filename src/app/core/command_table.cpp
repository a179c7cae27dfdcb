/*
 * Describes the shell's commands as fixed data and answers questions about them: whether one is
 * enabled, how it reads, and where it stands in menus and bars. Menus and bars carry only ids;
 * IsCommandEnabled and CommandLabel look an id up through FindCommand, which uses the index over
 * kCommands. Drop-down items have no rows there. The item builders number them in fixed ranges,
 * and IsCommandEnabled and LineWidthForCommand decode the same numbers, so a range changed in one
 * place must change in the others.
 */
#include "app/core/command_table.h"

#include "platform/string_table.h"
#include "platform/text_format.h"

#include <algorithm>
#include <unordered_map>

namespace velmora {

namespace {

// Kinds combine into one mask: kSections below is 2 + 4 + 1024 = 1030. The shift needs k below the
// width of unsigned, and bit 0 stays unused because kind 0 means no window.
constexpr unsigned K(int k) { return 1u << k; }
constexpr unsigned kSections = K(1) | K(2) | K(10);
// Kind 5 is kept out because its page commands differ: these three kinds share commands for pages
// 1 to 5, while kind 5 has its own set for pages 1 to 4.
constexpr unsigned kAlphaPolars = K(3) | K(4) | K(7);
constexpr unsigned kPolars = kAlphaPolars | K(5);
constexpr unsigned kPanels = K(12) | K(13) | K(14) | K(15) | K(16) | K(17) | K(18) | K(19) | K(22);
// Kinds 20 and 21 join the panel kinds for command 33076. Command 33108 uses the same mask with
// kind 22 taken out, which leaves 12 to 21.
constexpr unsigned kTiled = kPanels | K(20) | K(21);

using R = EnableRule;

// Columns are id, accelerator, rule, kinds and param. The meaning of param depends on the rule: a
// page, a language code, a graph or an animation step. A row whose rule tests kinds needs a
// non-zero mask, or it is never enabled. The accelerator must be a string, never null, because
// CommandLabel reads its first character.
const std::vector<CommandInfo> kCommands = {
    // Application.
    {105, "", R::Always, 0, 0},
    {32877, "", R::Always, 0, 0},
    {57664, "", R::Always, 0, 0},
    {32881, "", R::Always, 0, 0},
    {32888, "", R::Language, 0, 0},
    {32889, "", R::Language, 0, 1},
    {33036, "", R::Language, 0, 2},
    {33033, "", R::Language, 0, 3},
    {33034, "", R::Language, 0, 4},
    {33032, "", R::Language, 0, 5},
    {33035, "", R::Language, 0, 6},
    {57606, "", R::Always, 0, 0},
    {57665, "", R::Always, 0, 0},
    {57667, "F1", R::Always, 0, 0},
    {59392, "", R::Always, 0, 0},
    {59393, "", R::Always, 0, 0},
    // Main frame: the tools of the other subsystems.
    {32771, "", R::Always, 0, 0},
    {32878, "", R::Always, 0, 0},
    {32793, "", R::Always, 0, 0},
    {33061, "", R::Always, 0, 0},
    {32796, "", R::Always, 0, 0},
    {32798, "", R::Always, 0, 0},
    {32860, "", R::Always, 0, 0},
    {32967, "", R::Always, 0, 0},
    {32858, "", R::Always, 0, 0},
    {32984, "", R::Always, 0, 0},
    {32797, "", R::Always, 0, 0},
    {33048, "", R::Always, 0, 0},
    {32873, "", R::Always, 0, 0},
    {32975, "", R::Always, 0, 0},
    {33099, "", R::Always, 0, 0},
    {33123, "", R::Always, 0, 0},
    {33102, "", R::Always, 0, 0},
    {33103, "", R::Always, 0, 0},
    {33110, "", R::Always, 0, 0},
    // View: window and zoom.
    {32859, "Ctrl+H", R::Document, 0, 0},
    {32855, "Ctrl+Enter", R::Document, 0, 0},
    {32857, "Shift+Enter", R::Document, 0, 0},
    {32856, "Alt+Enter", R::Document, 0, 0},
    {32807, "Ctrl+I", R::Document, 0, 0},
    {32808, "", R::Document, 0, 0},  // Ctrl+P belongs to printing
    {32809, "", R::Document, 0, 0},
    {32817, "", R::Document, 0, 0},
    {32810, "Ctrl+R", R::Document, 0, 0},
    // View: pages.
    {32831, "Ctrl+PgUp", R::PageBack, 0, 0},
    {32832, "Ctrl+PgDn", R::PageForward, 0, 0},
    {32849, "Ctrl+Home", R::PageBack, 0, 0},
    {32850, "Ctrl+End", R::PageForward, 0, 0},
    {32976, "", R::KindsNotPage, kSections, 1},
    {32977, "", R::KindsNotPage, kSections, 2},
    {32978, "", R::KindsNotPage, kSections, 3},
    {32816, "", R::KindsNotPage, kAlphaPolars, 1},
    {32818, "", R::KindsNotPage, kAlphaPolars, 2},
    {32819, "", R::KindsNotPage, kAlphaPolars, 3},
    {33047, "", R::KindsNotPage, kAlphaPolars, 4},
    {33041, "", R::KindsNotPage, kAlphaPolars, 5},
    {32862, "", R::KindsNotPage, K(5), 1},
    {32863, "", R::KindsNotPage, K(5), 2},
    {33040, "", R::KindsNotPage, K(5), 3},
    {33042, "", R::KindsNotPage, K(5), 4},
    // View: sections and ribs.
    {32814, "", R::FacingRight, kSections, 0},
    {32815, "", R::FacingLeft, kSections, 0},
    {32866, "", R::Kinds, kSections, 0},
    {32867, "", R::Kinds, kSections, 0},
    {32868, "", R::Kinds, K(1) | K(2), 0},
    {32983, "", R::Kinds, kSections, 0},
    {32971, "", R::Kinds, K(8) | K(9), 0},
    {32972, "Ctrl+S", R::Kinds, K(8) | K(9), 0},
    {32789, "", R::Kinds, K(1) | K(2) | K(10), 0},
    // View: polars and Cp results.
    {33037, "", R::Kinds, kPolars, 0},
    {32929, "", R::Kinds, kPolars | K(11), 0},
    {33003, "", R::CpGraph, K(11), 1},
    {33004, "", R::CpGraph, K(11), 2},
    {33007, "", R::CpGraph, K(11), 3},
    {33015, "", R::CpGraph, K(11), 4},
    {33016, "", R::CpGraph, K(11), 5},
    {33017, "", R::CpGraph, K(11), 6},
    {33008, "", R::CpGraph, K(11), 7},
    {33009, "", R::CpGraph, K(11), 8},
    {33010, "", R::CpGraph, K(11), 9},
    {33011, "", R::CpGraph, K(11), 10},
    {33012, "", R::CpGraph, K(11), 11},
    {33013, "", R::CpGraph, K(11), 12},
    {33014, "", R::CpGraph, K(11), 13},
    // Cp animation (arrives with the Cp results).
    {32988, "", R::CpAnimation, K(11), 1},
    {32989, "", R::CpAnimation, K(11), 2},
    {32990, "", R::CpAnimation, K(11), 3},
    {32991, "", R::CpAnimation, K(11), 4},
    {32992, "", R::CpAnimation, K(11), 5},
    {32993, "", R::CpAnimation, K(11), 6},
    {32994, "", R::CpAnimation, K(11), 7},
    {32995, "", R::CpAnimation, K(11), 8},
    {32996, "", R::CpAnimation, K(11), 9},
    // View: panel sheets, DXF and raster, printing.
    {33075, "", R::Pending, kPanels, 0},
    {33076, "", R::Kinds, kTiled, 0},
    {33108, "", R::Kinds, kTiled & ~K(22), 0},
    {57607, "Ctrl+P", R::Document, 0, 0},
    {57609, "", R::Document, 0, 0},
    {33109, "", R::Kinds, K(20), 0},
    // Buttons of the flat bars: the drop-down tools act through their menus.
    {62834, "", R::Always, 0, 0},
    {62842, "", R::Always, 0, 0},
    {62846, "", R::Always, 0, 0},
    {62883, "", R::Always, 0, 0},
    {62884, "", R::Always, 0, 0},
    {62907, "", R::Always, 0, 0},
    {62893, "", R::Kinds, K(20), 0},
    {62894, "", R::Kinds, K(20), 0},
    {33104, "", R::Kinds, K(20), 0},
    {33105, "", R::Kinds, K(20), 0},
    {33126, "", R::Kinds, K(20), 0},
    {33111, "", R::Kinds, K(21), 0},
    {33120, "", R::Kinds, K(21), 0},
    {33121, "", R::Kinds, K(21), 0},
    {33113, "", R::Kinds, K(21), 0},
    {33116, "", R::TwoColourRaster, K(21), 0},
    {33117, "", R::TwoColourRaster, K(21), 0},
    {33118, "", R::TwoColourRaster, K(21), 0},
    {33119, "", R::TwoColourRaster, K(21), 0},
};

// Built on the first lookup and kept for the rest of the run. It stores row positions, which stay
// right because kCommands is const and never grows or gets reordered.
const std::unordered_map<int, size_t>& Index()
{
    static const std::unordered_map<int, size_t> index = [] {
        std::unordered_map<int, size_t> m;
        // If an id stood in two rows, the later row would win here, and the rule and accelerator
        // of the earlier one would have no effect.
        for (size_t i = 0; i < kCommands.size(); ++i)
            m[kCommands[i].id] = i;
        return m;
    }();
    return index;
}

bool InKinds(unsigned kinds, int kind)
{
    // The range test comes before the shift. Kind 0 therefore matches no mask, which disables
    // kind-bound commands when no document is active, and a negative or too large kind never
    // reaches the shift.
    return kind >= 1 && kind <= 31 && (kinds & K(kind)) != 0;
}

MenuEntry Cmd(int id) { return MenuEntry{id, 0, {}}; }
// Both ids stay 0, which is what marks the entry as a separator.
MenuEntry Sep() { return MenuEntry{}; }
// The title is given as a small offset, so Sub(18, ...) gets string 199018. The command id stays
// 0, since a sub-menu itself triggers nothing.
MenuEntry Sub(int n, std::vector<MenuEntry> children) { return MenuEntry{0, kMenuTitleBase + n, std::move(children)}; }

std::string Str(int id) { return LoadString(id); }

}  // namespace

const std::vector<CommandInfo>& CommandTable()
{
    return kCommands;
}

// The pointer refers into kCommands and stays valid while the program runs, so callers may keep it
// but must not delete it.
const CommandInfo* FindCommand(int id)
{
    auto it = Index().find(id);
    return it == Index().end() ? nullptr : &kCommands[it->second];
}

// The numeric ranges are tested first because their ids have no rows in the table and would
// otherwise end as unknown. An id that matches neither a range nor a row counts as disabled.
bool IsCommandEnabled(int id, const CommandContext& c)
{
    // One test covers two adjoining ranges, sheet items 3584 to 3743 and thickness items 3744 to
    // 3759, since both belong to the panel windows.
    if (id >= kSheetItemFirst && id < kLineWidthEnd)
        return InKinds(kPanels, c.kind);
    // The DXF window's scale and zone items, the raster window's scale, zone and zoom items.
    if ((id >= 3776 && id <= 3801))
        return c.kind == 20;
    // The three spans are what ScaleMenuItems, ZoneMenuItems and ZoomMenuItems number for the
    // raster window: 12 scales from 3840, 10 zones from 3856 and 16 zoom steps from 3872.
    if ((id >= 3840 && id <= 3851) || (id >= 3856 && id <= 3865) || (id >= 3872 && id <= 3887))
        return c.kind == 21;
    // This must follow the two tests above, because its span also encloses the DXF and raster ids.
    // What remains for it is 3760 to 3775 and the gaps between the menus.
    if (id >= kSheetExportFirst && id < 3888)
        return false;  // sheet export: not there yet
    const CommandInfo* info = FindCommand(id);
    if (!info)
        return false;
    switch (info->rule) {
    case R::Always: return true;
    case R::Pending: return false;
    case R::Document: return c.kind != 0;
    case R::Kinds: return InKinds(info->kinds, c.kind);
    // The page already shown is disabled: on page 2 of a section window, 32977 is off while 32976
    // and 32978 are on.
    case R::KindsNotPage: return InKinds(info->kinds, c.kind) && c.page != info->param;
    case R::Language: return c.languageCode != info->param;
    case R::PageBack: return c.kind != 0 && c.page > 1;
    // With no pages the count is 0 and the page 1, so 1 < 0 fails and the command stays off.
    case R::PageForward: return c.kind != 0 && c.page < c.pageCount;
    case R::FacingRight: return InKinds(info->kinds, c.kind) && c.ribFacesRight != 0;
    // Exact complement of FacingRight within the same kinds, so in a section window one of 32814
    // and 32815 is enabled and the other is not.
    case R::FacingLeft: return InKinds(info->kinds, c.kind) && c.ribFacesRight == 0;
    case R::TwoColourRaster: return InKinds(info->kinds, c.kind) && c.twoColourRaster;
    case R::CpAnimation:
        if (c.kind != 11)
            return false;
        // A direction is offered unless it is already running, and pause only while one runs. Both
        // speed commands fall to the default and stay enabled throughout, even when the animation
        // is paused.
        switch (info->param) {
        case 1: return c.cpForward == 0;
        case 2: return c.cpBackward == 0;
        case 3: return c.cpForward != 0 || c.cpBackward != 0;
        // Stepping by hand stops at the first and last frame, unlike the timer's steps, which wrap
        // around. On page 1 of 10, steps 4 and 6 are off and 5 and 7 are on.
        case 4: case 6: return c.page > 1;
        case 5: case 7: return c.page < c.pageCount;
        default: return true;
        }
    case R::CpGraph:
        // The graph on display is disabled like the current page, before its data are looked at.
        if (c.kind != 11 || c.cpGraphKind == info->param)
            return false;
        // Graph 1 (Cp vectors) and 4 (Cp) need nothing more; 2 and 5 delta*, 3 and 6 theta, and
        // 7-13 the quantities H ... Rt in that order.
        switch (info->param) {
        case 1: case 4: return true;
        case 2: case 5: return c.cpAvailable[0];
        case 3: case 6: return c.cpAvailable[1];
        // Parameters 7 to 13 map to entries 2 to 8 of cpAvailable: 9 gives entry 4, Cf. The array
        // has nine entries, so a new row with param 14 would read past its end.
        default: return c.cpAvailable[static_cast<size_t>(info->param - 5)];
        }
    }
    return false;
}

std::string CommandLabel(int id)
{
    std::string label = Str(kCommandLabelBase + id);
    // Without a line break find returns npos, and substr then keeps the whole text.
    label = label.substr(0, label.find('\n'));
    const CommandInfo* info = FindCommand(id);
    // An id outside the table still gets its text, only without an accelerator. The tab separates
    // the two parts, so the stored label should not carry an accelerator of its own.
    if (info && *info->accelerator)
        label += std::string("\t") + info->accelerator;
    return label;
}

// Works on the stored text rather than on CommandLabel, so the table's accelerator never gets in;
// the scan also stops at a tab in case the text itself holds one.
std::string CommandPlainLabel(int id)
{
    std::string label = Str(kCommandLabelBase + id), out;
    for (size_t i = 0; i < label.size() && label[i] != '\n' && label[i] != '\t'; ++i) {
        // A single mark is dropped, even at the very end of the text. For a pair, one ampersand is
        // copied and the second skipped below: "&Taglia && Incolla" gives "Taglia & Incolla".
        if (label[i] == '&' && (i + 1 >= label.size() || label[i + 1] != '&'))
            continue;  // a mnemonic mark; "&&" stands for one ampersand
        out += label[i];
        if (label[i] == '&')
            ++i;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::string CommandPrompt(int id)
{
    std::string text = Str(kCommandLabelBase + id);
    size_t nl = text.find('\n');
    return nl == std::string::npos ? std::string() : text.substr(nl + 1);
}

std::string MenuTitle(int titleId)
{
    return Str(titleId);
}

// Builds a new tree on each call, and the order of the insertions is the order on screen. The
// document version adds entries to the same menus rather than using a second tree. Entries are
// included whatever their state; IsCommandEnabled decides that separately.
std::vector<MenuEntry> MainMenu(bool doc)
{
    std::vector<MenuEntry> bar;
    std::vector<MenuEntry> file = {Cmd(33103), Cmd(33110)};
    if (doc) {
        file.insert(file.end(), {Sep(), Sub(18, {Cmd(33104), Cmd(33105), Cmd(33126), Cmd(33109)}),
                                 Sub(19, {Cmd(33111), Cmd(33113), Sub(20, {Cmd(33116), Cmd(33117), Cmd(33118), Cmd(33119)})}),
                                 Cmd(33120), Cmd(33121)});
    }
    // Added after the optional document part so that the exit command closes the menu in both
    // versions.
    file.insert(file.end(), {Sep(), Cmd(57665)});
    bar.push_back(Sub(1, std::move(file)));
    std::vector<MenuEntry> velmora = {Cmd(32771), Cmd(32878), Cmd(32793)};
    if (doc) {
        velmora.insert(velmora.end(), {Sep(), Cmd(32976), Cmd(32977), Cmd(32978), Sep(), Cmd(32814), Cmd(32815),
                                       Sep(), Cmd(32866), Cmd(32867), Cmd(32868), Cmd(32983), Sep(), Cmd(32971),
                                       Cmd(32972)});
    }
    bar.push_back(Sub(2, std::move(velmora)));
    std::vector<MenuEntry> panels = {Cmd(33061)};
    if (doc)
        panels.insert(panels.end(), {Sep(), Cmd(33075), Cmd(33076)});
    bar.push_back(Sub(3, std::move(panels)));
    std::vector<MenuEntry> polars = {Cmd(32796), Cmd(32798), Cmd(32860), Cmd(32967), Sep(), Cmd(32858),
                                     Cmd(32984), Sep(), Cmd(32797), Cmd(33048)};
    if (doc) {
        polars.insert(polars.end(),
                      {Sep(), Cmd(32816), Cmd(32818), Cmd(32819), Cmd(33047), Cmd(33041), Sep(), Cmd(32862),
                       Cmd(32863), Cmd(33040), Cmd(33042), Sep(), Cmd(33037), Cmd(32929), Sep(), Cmd(33003),
                       Cmd(33004), Cmd(33007),
                       Sub(16, {Cmd(33015), Cmd(33016), Cmd(33017), Cmd(33008), Cmd(33009), Cmd(33010), Cmd(33011),
                                Cmd(33012), Cmd(33013), Cmd(33014)}),
                       Sub(17, {Cmd(32988), Cmd(32989), Cmd(32990), Sep(), Cmd(32991), Cmd(32992), Cmd(32993),
                                Cmd(32994), Sep(), Cmd(32995), Cmd(32996)})});
    }
    bar.push_back(Sub(4, std::move(polars)));
    bar.push_back(Sub(5, {Cmd(32873), Cmd(32793), Sep(), Cmd(32881)}));
    std::vector<MenuEntry> print;
    if (doc)
        print = {Cmd(57607), Cmd(57609), Sep(), Cmd(32789), Sep()};
    // 33108 is listed without a document too, but its rule needs a kind from 12 to 21, so it is
    // disabled there.
    print.insert(print.end(), {Cmd(57606), Cmd(33108)});
    bar.push_back(Sub(6, std::move(print)));
    bar.push_back(Sub(7, {Cmd(59392), Cmd(59393)}));
    bar.push_back(Sub(8, {Cmd(32888), Cmd(32889), Cmd(33036), Cmd(33033), Cmd(33034), Cmd(33032), Cmd(33035)}));
    std::vector<MenuEntry> settings = {Cmd(32975), Cmd(33099)};
    // 33123 is the one entry that appears only when no document is open. It is pushed between the
    // others so that 33102 stays last.
    if (!doc)
        settings.push_back(Cmd(33123));
    settings.push_back(Cmd(33102));
    bar.push_back(Sub(9, std::move(settings)));
    // This whole menu exists only with a document, giving eleven top-level menus instead of ten,
    // and it is placed before menu 10 so that one remains at the end.
    if (doc) {
        bar.push_back(Sub(11, {Sub(12, {Cmd(32859)}), Sub(13, {Cmd(32855), Cmd(32857), Cmd(32856)}),
                               Sub(14, {Cmd(32807), Cmd(32808), Cmd(32809), Cmd(32817)}), Cmd(32810),
                               Sub(15, {Cmd(32831), Cmd(32832), Cmd(32849), Cmd(32850)})}));
    }
    bar.push_back(Sub(10, {Cmd(57667), Cmd(32877), Sep(), Cmd(57664)}));
    return bar;
}

const std::vector<int>& MainToolbarButtons()
{
    static const std::vector<int> b = {57665, 0, 32771, 32878, 32793, 33061, 0, 32796, 32798, 32860, 32967, 32984,
                                       0, 32858, 0, 32873, 0, 57609, 57607, 32789, 0, 32807, 32808, 32817, 32859,
                                       0, 57667};
    return b;
}

// The result is a reference to a static list, so it outlives the call. An unknown bar gets the
// shared empty list and simply shows no buttons.
const std::vector<int>& KindToolbarButtons(int bar)
{
    static const std::vector<int> sections = {32814, 32815, 0, 32976, 32977, 32978, 0, 32866, 32867, 32868, 32983};
    static const std::vector<int> polars = {32816, 32818, 32819, 33047, 33041, 0, 32862, 32863,
                                            33040, 33042, 0,     33037, 0,     32929};
    static const std::vector<int> cp = {32993, 32991, 32989, 32990, 32988, 32992, 32994, 0,     32995, 32996,
                                        0,     33003, 33004, 33007, 0,     33015, 33016, 33017, 33008, 33009,
                                        33010, 33011, 33012, 33013, 33014, 0,     32929};
    static const std::vector<int> none;
    switch (bar) {
    case 1: return sections;
    case 2: return polars;
    case 3: return cp;
    default: return none;
    }
}

const std::vector<FlatButton>& FlatToolbarButtons(int bar)
{
    static const std::vector<FlatButton> sheets = {
        {62834, 62833, true}, {33075, 62835, false}, {33076, 62837, false}, {62842, 62843, true}, {62846, 62847, true}};
    // 62883 and 62884 stand in both this bar and the raster bar, so a button id alone does not
    // tell which menu to open. DropDownItems takes the bar number for that reason.
    static const std::vector<FlatButton> dxf = {{33104, 62885, false}, {33105, 62879, false}, {62883, 62880, true},
                                                {62884, 62881, true},  {33076, 62837, false}, {62893, 62892, false},
                                                {62894, 62882, false}, {33109, 62895, false}, {33126, 62940, false}};
    static const std::vector<FlatButton> raster = {{33111, 62903, false}, {33113, 62885, false},
                                                   {62883, 62880, true},  {62884, 62881, true},
                                                   {62907, 62908, true},  {33076, 62837, false}};
    static const std::vector<FlatButton> none;
    switch (bar) {
    case 4: return sheets;
    case 5: return dxf;
    case 6: return raster;
    default: return none;
    }
}

MenuItems SheetMenuItems(int sheetCount)
{
    MenuItems items;
    // The range has room for 3744 - 3584 = 160 items; one more would take the id of the first
    // thickness item. With 200 sheets the menu lists 160, each still naming 200 as the total, and
    // a negative count gives an empty menu.
    int n = std::clamp(sheetCount, 0, kSheetItemEnd - kSheetItemFirst);
    for (int i = 0; i < n; ++i)
        items.emplace_back(kSheetItemFirst + i, FormatString(62823, i + 1, sheetCount));
    return items;
}

// Item 3744 comes first in both units. The order of the texts after it must match the arrays in
// LineWidthForCommand, which turns the id back into a width by position alone.
MenuItems ThicknessMenuItems(bool inches)
{
    MenuItems items = {{3744, Str(62844)}};
    if (inches) {
        const char* const fractions[] = {"1/256", "1/128", "1/64", "1/32", "1/16"};
        for (int i = 0; i < 5; ++i)
            items.emplace_back(3745 + i, std::string(fractions[i]) + "\"");
    } else {
        const char* const mm[] = {"0.1 mm", "0.2 mm", "0.3 mm", "0.4 mm", "0.5 mm", "0.7 mm", "1.0 mm", "1.5 mm"};
        for (int i = 0; i < 8; ++i)
            items.emplace_back(3745 + i, mm[i]);
    }
    return items;
}

// The ids lie in the export range that IsCommandEnabled refuses, so these items are listed but
// disabled.
MenuItems ExportMenuItems(bool offerDat)
{
    std::string prefix = Str(62848);
    MenuItems items = {{3760, prefix + "DXF (.dxf)"}, {3761, prefix + "HPGL (.plt)"}, {3762, prefix + "G-code (.nc)"}};
    if (offerDat)
        items.emplace_back(3763, prefix + "DAT (.dat)");
    return items;
}

MenuItems ScaleMenuItems(bool raster)
{
    // Both windows use the same layout at different bases, which lets the id alone tell them
    // apart. The last scale is base + 11, so 3787 for DXF and 3851 for raster.
    int base = raster ? 3840 : 3776;
    MenuItems items = {{base, Str(62886)}};
    const char* const scales[] = {" 1 : 0.1", " 1 : 0.5", " 1 : 1", " 1 : 2",  " 1 : 3",  " 1 : 4",
                                  " 1 : 5",   " 1 : 10",  " 1 : 25", " 1 : 50", " 1 : 100"};
    std::string prefix = Str(62880);
    for (int i = 0; i < 11; ++i)
        items.emplace_back(base + 1 + i, prefix + scales[i]);
    return items;
}

MenuItems ZoneMenuItems(bool raster)
{
    // Three fixed items come first, then seven grids from base + 3. The last id is base + 9, which
    // gives 3801 or 3865, the upper bounds tested in IsCommandEnabled.
    int base = raster ? 3856 : 3792;
    MenuItems items = {{base, Str(62887)}, {base + 1, Str(62888)}, {base + 2, Str(62891)}};
    const char* const zones[] = {"1 x 1 ", "1 x 2 ", "2 x 1 ", "2 x 2 ", "3 x 3 ", "4 x 4 ", "5 x 5 "};
    std::string sheets = Str(62889);
    for (int i = 0; i < 7; ++i)
        items.emplace_back(base + 3 + i, zones[i] + sheets);
    return items;
}

MenuItems ZoomMenuItems()
{
    MenuItems items;
    // Item ids and string ids advance together, so the sixteen texts must stay consecutive from
    // 62909, in the order of the zoom steps.
    for (int i = 0; i < 16; ++i)
        items.emplace_back(3872 + i, Str(62909 + i));
    return items;
}

// The sheet count, the unit and the DAT option matter only to bar 4. A button that does not belong
// to the given bar, such as 62907 on bar 5, falls through to the empty list.
MenuItems DropDownItems(int buttonId, int bar, int sheetCount, bool inches, bool offerDat)
{
    if (bar == 4) {
        if (buttonId == 62834) return SheetMenuItems(sheetCount);
        if (buttonId == 62842) return ThicknessMenuItems(inches);
        if (buttonId == 62846) return ExportMenuItems(offerDat);
    } else if (bar == 5 || bar == 6) {
        bool raster = bar == 6;
        if (buttonId == 62883) return ScaleMenuItems(raster);
        if (buttonId == 62884) return ZoneMenuItems(raster);
        if (raster && buttonId == 62907) return ZoomMenuItems();
    }
    return {};
}

// The caller must pass the same unit the menu was built with, because the ids overlap: 3747 is
// 1/64 inch, or 0.396875 mm, in one menu and 0.3 mm in the other.
double LineWidthForCommand(int id, bool inches)
{
    if (inches) {
        const double fractions[] = {1.0 / 256, 1.0 / 128, 1.0 / 64, 1.0 / 32, 1.0 / 16};
        // The inch menu is shorter, so 3750 to 3752 give 0 here although they are valid in
        // millimetres. The bounds also keep the index inside the array.
        if (id >= 3745 && id <= 3749)
            return fractions[id - 3745] * 25.4;
        return 0.0;
    }
    const double mm[] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.7, 1.0, 1.5};
    if (id >= 3745 && id <= 3752)
        return mm[id - 3745];
    return 0.0;
}

}  // namespace velmora

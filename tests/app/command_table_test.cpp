/*
 * Checks the command table against the menus, toolbars and string table that refer to it, then the
 * rules that enable commands and the contents of the drop-down lists. CollectCommands flattens a
 * menu tree into id lists, and Ctx builds the small contexts that the enabling cases pass to
 * IsCommandEnabled. The string table is shared by the whole process, so a test that changes it has
 * to put it back.
 */
#include "app/core/command_table.h"

#include "platform/string_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace velmora {
namespace {

// Walks the tree depth first. An entry with a titleId is taken as a submenu and its own commandId
// is ignored; one with neither id adds nothing. The results are appended, so several menus can be
// gathered in the same lists.
void CollectCommands(const std::vector<MenuEntry>& menu, std::vector<int>& ids, std::vector<int>& titles)
{
    for (const MenuEntry& e : menu) {
        if (e.titleId) {
            titles.push_back(e.titleId);
            CollectCommands(e.children, ids, titles);
        } else if (e.commandId) {
            ids.push_back(e.commandId);
        }
    }
}

TEST(CommandTable, EveryMenuAndToolCommandHasAnEntryAndALabel)
{
    std::vector<int> ids, titles;
    CollectCommands(MainMenu(false), ids, titles);
    // Commands present in both menus end up in the list twice, which does not matter for lookups.
    CollectCommands(MainMenu(true), ids, titles);
    for (int bar = 1; bar <= 3; ++bar)
        for (int id : KindToolbarButtons(bar))
            ids.push_back(id);
    for (int id : MainToolbarButtons())
        ids.push_back(id);
    // These bars give buttons with a text of their own, checked here in addition to the command
    // label checked below.
    for (int bar = 4; bar <= 6; ++bar)
        for (const FlatButton& b : FlatToolbarButtons(bar)) {
            ids.push_back(b.id);
            EXPECT_TRUE(Strings().Has(b.textId)) << b.textId;
        }
    for (int id : ids) {
        // CollectCommands drops zero ids, but the toolbar lists are copied whole and may hold a 0
        // that stands for no command.
        if (id == 0)
            continue;
        EXPECT_NE(FindCommand(id), nullptr) << id;
        EXPECT_TRUE(Strings().Has(kCommandLabelBase + id)) << id;
    }
    for (int t : titles)
        EXPECT_TRUE(Strings().Has(t)) << t;
}

TEST(CommandTable, IdsAreUnique)
{
    std::set<int> seen;
    for (const CommandInfo& c : CommandTable())
        EXPECT_TRUE(seen.insert(c.id).second) << c.id;
}

TEST(CommandTable, MenusDifferAsTheProgramShowsThem)
{
    // Both calls append to titles only because the helper needs a list; it is not checked here.
    std::vector<int> noDoc, doc, titles;
    CollectCommands(MainMenu(false), noDoc, titles);
    CollectCommands(MainMenu(true), doc, titles);
    auto has = [](const std::vector<int>& v, int id) { return std::find(v.begin(), v.end(), id) != v.end(); };
    EXPECT_TRUE(has(noDoc, 33123));   // "G-Code 4 assi" only without documents
    EXPECT_FALSE(has(doc, 33123));
    EXPECT_FALSE(has(noDoc, 32859));  // the window commands only with one
    EXPECT_TRUE(has(doc, 32859));
    // The label carries the & of the mnemonic and, after a tab, the shortcut.
    EXPECT_EQ(CommandLabel(32859), "C&hiudi\tCtrl+H");
}

TEST(CommandTable, EveryCommandHasAStatusBarPromptApartFromItsLabel)
{
    for (const CommandInfo& c : CommandTable()) {
        // Label and prompt come from one string, split at the newline, so neither part may still
        // contain one.
        EXPECT_FALSE(CommandPrompt(c.id).empty()) << c.id;
        EXPECT_EQ(CommandPrompt(c.id).find('\n'), std::string::npos) << c.id;
        EXPECT_EQ(CommandLabel(c.id).find('\n'), std::string::npos) << c.id;
        EXPECT_NE(CommandPlainLabel(c.id), "") << c.id;
    }
    EXPECT_EQ(CommandLabel(57609), "Antepri&ma di stampa");
    // The & is removed even from the middle of a word.
    EXPECT_EQ(CommandPlainLabel(57609), "Anteprima di stampa");
    EXPECT_EQ(CommandPlainLabel(32859), "Chiudi");  // no accelerator
    EXPECT_EQ(CommandPlainLabel(32849), "Prima");   // nor trailing blanks
    EXPECT_EQ(CommandPrompt(57607), "Stampa il documento attivo");
    EXPECT_EQ(LoadString(kIdleMessage), "Pronto");
}

TEST(CommandTable, PromptsOfACatalogWithoutThemStayEmpty)
{
    // A copy of the whole table, put back at the end. The checks between are EXPECT, which do not
    // leave the test on failure, so the restore is still reached.
    StringTable saved = Strings();
    Strings().Set(kCommandLabelBase + 57607, "&Print...");
    // The string has no newline, so all of it is the label and the prompt is empty. The shortcut
    // is not in the string either: CommandLabel adds it.
    EXPECT_EQ(CommandLabel(57607), "&Print...\tCtrl+P");
    EXPECT_EQ(CommandPrompt(57607), "");
    Strings().Set(kCommandLabelBase + 57607, "Save && &print\nPrints");
    // A doubled & stands for a literal one and survives as a single &, while the & before "print"
    // disappears.
    EXPECT_EQ(CommandPlainLabel(57607), "Save & print");
    Strings() = saved;
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters and digits.
struct EnableCase {
    const char* name;
    int id;
    CommandContext context;
    bool enabled;
};

// Sets only the fields the cases vary; language, raster and Cp data keep the defaults of
// CommandContext.
CommandContext Ctx(int kind, int page = 1, int count = 0)
{
    CommandContext c;
    c.kind = kind;
    c.page = page;
    c.pageCount = count;
    return c;
}

class EnableRules : public ::testing::TestWithParam<EnableCase> {};

TEST_P(EnableRules, EnableOnlyWhereTheyApply)
{
    EXPECT_EQ(IsCommandEnabled(GetParam().id, GetParam().context), GetParam().enabled);
}

// Many rows come in pairs on either side of a limit. With 5 pages, 32831 is off on page 1 and on
// from page 2, while 32832 is on at page 4 and off at page 5. Command 32977 needs both a fitting
// kind and another page than the one shown: kind 10 allows it on page 1 but not on page 2, and
// kind 3 refuses it. An id that is not in the table is disabled.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnableRules,
    ::testing::Values(
        EnableCase{"ArchiveOpensItsDialog", 32771, Ctx(0), true},
        EnableCase{"OpenDxfWithoutDocument", 33103, Ctx(0), true},
        EnableCase{"BackgroundInDxf", 62893, Ctx(20), true},
        EnableCase{"BlackAndWhiteNotInRaster", 62894, Ctx(21), false},
        EnableCase{"DatExportInDxf", 33109, Ctx(20), true},
        EnableCase{"DatExportNotInRaster", 33109, Ctx(21), false},
        EnableCase{"UnitsWithoutDocument", 32975, Ctx(0), true},
        EnableCase{"UnitsInADocument", 32975, Ctx(13), true},
        EnableCase{"XFoilSettingsWithoutDocument", 32797, Ctx(0), true},
        EnableCase{"CloseNeedsADocument", 32859, Ctx(0), false},
        EnableCase{"CloseInAnyKind", 32859, Ctx(13), true},
        EnableCase{"PreviousOnFirstPage", 32831, Ctx(3, 1, 5), false},
        EnableCase{"PreviousOnSecondPage", 32831, Ctx(3, 2, 5), true},
        EnableCase{"NextOnLastPage", 32832, Ctx(3, 5, 5), false},
        EnableCase{"NextBeforeLastPage", 32832, Ctx(3, 4, 5), true},
        EnableCase{"RibPageInSectionKind", 32977, Ctx(10, 1, 3), true},
        EnableCase{"RibPageAlreadyShown", 32977, Ctx(10, 2, 3), false},
        EnableCase{"RibPageInPolarKind", 32977, Ctx(3, 1, 3), false},
        EnableCase{"AlphaGraphInKind7", 33041, Ctx(7), true},
        EnableCase{"AlphaGraphNotInKind5", 33041, Ctx(5), false},
        EnableCase{"ReGraphInKind5", 33042, Ctx(5), true},
        EnableCase{"GridInPanelSheet", 33076, Ctx(17), true},
        EnableCase{"GridInRaster", 33076, Ctx(21), true},
        EnableCase{"GridNotInSection", 33076, Ctx(1), false},
        EnableCase{"FacingLeftOffersRight", 32815, Ctx(1), true},
        EnableCase{"FacingLeftHidesLeft", 32814, Ctx(1), false},
        EnableCase{"SheetItemInPanel", 3590, Ctx(13), true},
        EnableCase{"SheetItemInDxf", 3590, Ctx(20), false},
        EnableCase{"SheetExportWaits", 3761, Ctx(13), false},
        EnableCase{"CpVectorsInCp", 33003, Ctx(11), false},  // already the current graph (1)
        EnableCase{"CpPressureInCp", 33015, Ctx(11), true},
        EnableCase{"CpThetaWithoutData", 33007, Ctx(11), false},
        EnableCase{"PrintInAnyDocument", 57607, Ctx(4), true},
        EnableCase{"UnknownId", 12345, Ctx(1), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandTable, CurrentLanguageIsGreyed)
{
    // Language 1 disables 32889 and language 0 disables 32888, so each code greys its own command.
    CommandContext c;
    c.languageCode = 1;
    EXPECT_FALSE(IsCommandEnabled(32889, c));
    EXPECT_TRUE(IsCommandEnabled(32888, c));
    c.languageCode = 0;
    EXPECT_FALSE(IsCommandEnabled(32888, c));
}

TEST(CommandTable, CleaningIsOfferedForATwoColourPictureOnly)
{
    CommandContext c = Ctx(21);
    for (int id = 33116; id <= 33119; ++id)
        EXPECT_FALSE(IsCommandEnabled(id, c)) << id;
    c.twoColourRaster = true;
    for (int id = 33116; id <= 33119; ++id)
        EXPECT_TRUE(IsCommandEnabled(id, c)) << id;
    // The flag alone is not enough: with it still set, another kind of document disables the
    // command.
    c.kind = 20;
    EXPECT_FALSE(IsCommandEnabled(33117, c));
}

TEST(CommandTable, CpQuantitiesEnableTheirGraphs)
{
    CommandContext c = Ctx(11);
    // One available quantity serves more than one graph: index 1 enables both 33007 and 33017.
    c.cpAvailable[1] = true;  // theta
    EXPECT_TRUE(IsCommandEnabled(33007, c));
    EXPECT_TRUE(IsCommandEnabled(33017, c));   // Theta Vs X
    EXPECT_FALSE(IsCommandEnabled(33004, c));  // delta* missing
    c.cpAvailable[8] = true;                   // Rt
    EXPECT_TRUE(IsCommandEnabled(33014, c));
}

TEST(DropDowns, ItemsFollowUnitsSheetsAndExport)
{
    EXPECT_TRUE(SheetMenuItems(0).empty());
    MenuItems sheets = SheetMenuItems(3);
    // ASSERT, because the next line would read past the end of a shorter list.
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[2], (std::pair<int, std::string>{3586, "Tav. N. 3 di 3"}));
    // The argument true selects inches. The six and nine items agree with the ids in the line
    // width test: 3744 to 3749 in inches, 3744 to 3752 otherwise.
    EXPECT_EQ(ThicknessMenuItems(true).size(), 6u);
    EXPECT_EQ(ThicknessMenuItems(false).size(), 9u);
    EXPECT_EQ(ThicknessMenuItems(true).back().second, "1/16\"");
    EXPECT_EQ(ExportMenuItems(false).size(), 3u);
    EXPECT_EQ(ExportMenuItems(true).back(), (std::pair<int, std::string>{3763, "Esporta come file DAT (.dat)"}));
    EXPECT_EQ(ScaleMenuItems(true)[3].second, "Scala stampa 1 : 1");
    EXPECT_EQ(ScaleMenuItems(true)[3].first, 3843);
    EXPECT_EQ(ZoneMenuItems(false)[3], (std::pair<int, std::string>{3795, "1 x 1 fogli"}));
    EXPECT_EQ(ZoomMenuItems().back(), (std::pair<int, std::string>{3887, "Zoom Indietro di 5"}));
    EXPECT_TRUE(DropDownItems(62907, 5, 0, false, false).empty());  // no zoom tool on the DXF bar
    EXPECT_TRUE(DropDownItems(12, 4, 0, false, false).empty());
}

TEST(DropDowns, LineWidths)
{
    // The first item means a width of 0 in either unit system's numbering, and an id past the end
    // of the inch list also gives 0.
    EXPECT_DOUBLE_EQ(LineWidthForCommand(3744, false), 0.0);
    EXPECT_DOUBLE_EQ(LineWidthForCommand(3750, false), 0.7);
    EXPECT_DOUBLE_EQ(LineWidthForCommand(3752, false), 1.5);
    EXPECT_DOUBLE_EQ(LineWidthForCommand(3749, true), 25.4 / 16);  // 1/16 inch = 1.5875 mm
    EXPECT_DOUBLE_EQ(LineWidthForCommand(3750, true), 0.0);         // inches stop at 1/16
}

}  // namespace
}  // namespace velmora

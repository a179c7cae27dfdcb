// What the selection enables in the archive dialog's menu: the rows of the enable table for
// none, one and two selected rows, the normalised test and the interpolation limit.
#include "archive/archive_commands.h"
#include "shared/settings/ini_file.h"
#include "shared/section/profilo.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <set>

namespace velmora {
namespace {

// Surfaces of `points` points each from x0 to x1, nose and tail heights as given.
CProfilo Section(int points, double x0, double x1, double noseY = 0.0, double tailY = 0.0)
{
    CProfilo p;
    for (int i = 0; i < points; ++i) {
        const double t = static_cast<double>(i) / (points - 1);
        const double x = x0 + (x1 - x0) * t;
        const double bump = 6.0 * t * (1 - t) * 4;
        const double y0 = noseY + (tailY - noseY) * t;
        p.m_upper.Add(x, y0 + bump, 1);
        p.m_lower.Add(x, y0 - bump, 1);
    }
    return p;
}

TEST(SelectionState, TheEnableTableForNoneOneAndTwoRows)
{
    const std::set<int> single = {32896, 32970, 32973, 32897, 32898, 32899, 32905, 32904,
                                  32903, 33031, 32906, 32907, 33060, 32909, 32912};
    const std::set<int> multi = {32898, 32905, 32904, 32903, 33031};
    const SelectionFlags none;
    for (int id : ArchiveCommandIds()) {
        if (id == 32917 || id == 32918)
            continue;
        const bool selectionBound = single.count(id) != 0;
        EXPECT_EQ(SelectionAllows(id, 0, none), !selectionBound) << id;
        EXPECT_TRUE(SelectionAllows(id, 1, none)) << id;
        EXPECT_EQ(SelectionAllows(id, 2, none), !selectionBound || multi.count(id) != 0) << id;
    }
    EXPECT_FALSE(XFoilSubmenuEnabled(0));
    EXPECT_TRUE(XFoilSubmenuEnabled(1));
    EXPECT_FALSE(XFoilSubmenuEnabled(2));
    EXPECT_TRUE(SimilarButtonEnabled(1));
    EXPECT_FALSE(SimilarButtonEnabled(2));
    EXPECT_FALSE(SimilarButtonEnabled(0));
    // Normalise and interpolate follow their flags only.
    EXPECT_FALSE(SelectionAllows(32917, 1, none));
    EXPECT_TRUE(SelectionAllows(32917, 1, {true, false}));
    EXPECT_FALSE(SelectionAllows(32918, 1, none));
    EXPECT_TRUE(SelectionAllows(32918, 1, {false, true}));
}

TEST(SelectionState, CommandsOfLaterWindowsStayDisabledWhateverTheSelection)
{
    const SelectionFlags all{true, true};
    for (int id : ArchiveCommandIds()) {
        // The settings, the tips, the management, import and export commands and the generations
        // from two sections.
        static const std::set<int> carried = {32797, 32928, 32894, 32896, 32897, 32898, 32899, 32913, 32917, 32900,
                                              32901, 32902, 33030, 32924, 32903, 32904, 32905, 33031, 32906,
                                              // the generations from two sections
                                              32908, 32969, 32974, 33057, 33058, 33059,
                                              // the XFoil script elaborations and the four section jobs
                                              32918, 32919, 32920, 32921, 32922, 32923, 32925, 32926, 32927,
                                              32931,
                                              // NACA, processing and roughness
                                              32895, 32907, 33060,
                                              // the MDES, QDES, GDES and PPAR design sessions
                                              33051, 33052, 33053, 33054,
                                              // the raster import
                                              32911,
                                              // the pressure distribution
                                              32986,
                                              // the rib print preparation
                                              32912};
        const bool available = carried.count(id) != 0;
        EXPECT_EQ(IsArchiveCommandAvailable(id), available) << id;
        for (int n : {0, 1, 2}) {
            if (!available) {
                EXPECT_FALSE(IsArchiveCommandEnabled(id, n, all)) << id << " n=" << n;
            }
        }
    }
    EXPECT_TRUE(IsArchiveCommandEnabled(32797, 0, {}));
    EXPECT_TRUE(IsArchiveCommandEnabled(32928, 2, {}));
    EXPECT_TRUE(RibPrintButtonEnabled(1));
    // Routed to windows that come later: the graphic edits.
    for (int id : {32970, 32973})
        EXPECT_FALSE(IsArchiveCommandAvailable(id)) << id;
    EXPECT_TRUE(IsArchiveCommandAvailable(32911));
    EXPECT_TRUE(IsArchiveCommandEnabled(32911, 0, {}));
}

TEST(SelectionState, NormalisedWithinAHundredthAndTheInterpolationLimit)
{
    const struct {
        CProfilo section;
        bool notNormalised;
    } cases[] = {
        {Section(60, 0.0, 100.0), false},
        {Section(60, 0.005, 99.995), false},
        {Section(60, 0.005, 99.995, 0.01, -0.01), false},
        {Section(60, 0.02, 100.0), true},
        {Section(60, 0.0, 99.98), true},
        {Section(60, 0.0, 100.0, 0.02), true},
        {Section(60, 0.0, 100.0, 0.0, -0.011), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SectionFlags(c.section).notNormalised, c.notNormalised)
            << c.section.m_upper.GetAt(0)->x << " " << c.section.m_upper.GetLast()->x;
    EXPECT_TRUE(SectionFlags(Section(129, 0, 100)).interpolate);
    EXPECT_FALSE(SectionFlags(Section(130, 0, 100)).interpolate);
    CProfilo mixed = Section(129, 0, 100);
    mixed.m_lower.Add(100.0, 0.0, 1);  // 130 on the lower surface only
    EXPECT_FALSE(SectionFlags(mixed).interpolate);
    // Two points a surface tell nothing.
    const SelectionFlags tiny = SectionFlags(Section(2, 5, 90));
    EXPECT_FALSE(tiny.notNormalised);
    EXPECT_FALSE(tiny.interpolate);
}

TEST(ArchiveMenu, SevenPopupsInTheirOrderWithTheXFoilSubmenuSecondInElabora)
{
    const auto& menu = ArchiveMenu();
    std::vector<std::string> titles;
    for (const auto& p : menu)
        titles.push_back(p.label);
    EXPECT_EQ(titles, (std::vector<std::string>{"&Gestione", "&Importa", "&Esporta", "E&labora", "&Polari",
                                                "Centine-dime", "&Assistente"}));
    const auto& xfoil = menu[kElaboraPosition].children[kXFoilSubmenuPosition];
    EXPECT_EQ(xfoil.label, "Elaborazioni tramite XFoil del profilo selezionato");
    EXPECT_EQ(xfoil.children.front().id, 32918);
    EXPECT_EQ(ArchiveCommandIds().size(), 52u);
    EXPECT_EQ(ArchiveCommandLabel(32797), "Impostazione XFoil");
    EXPECT_EQ(ArchiveCommandLabel(32928), "Ripristina tutti i consigli");
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST(AssistantCommands, RestoreAllTipsSwitchesEverythingBackOn)
{
    test::TempProgramFolder program;
    CIniFile ini;
    ini.WriteInt("Wizard", "Abilita", 0);
    ini.WriteInt("Wizard", "Mostra_8", 0);
    ini.WriteInt("XFoil", "ChiediConfermaPerKill", 0);
    EXPECT_TRUE(RestoreAllTips());
    EXPECT_EQ(ini.GetInt("Wizard", "Abilita", 0), 1);
    EXPECT_EQ(ini.GetInt("Wizard", "Mostra_8", 0), 1);
    EXPECT_EQ(ini.GetInt("XFoil", "ChiediConfermaPerKill", 0), 1);
}

}  // namespace
}  // namespace velmora

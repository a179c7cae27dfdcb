// The extra spars and building tabs of single ribs: first-run rows, what the grid shows, the
// toggles, the limits of the tabs, and that untouched lengths pass through confirmations in
// inches unchanged. The record is the real document request.
#include "document/document_request.h"
#include "panels/dial_linguette.h"
#include "panels/dial_ulteriori_longheroni.h"
#include "shared/settings/ini_file.h"
#include "shared/settings/unita_misura.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::TempProgramFolder;

class RibAddOnRows : public ::testing::Test {
protected:
    // The toggles are static and outlive a dialog, so without the reset a test would start from
    // the state the previous one left.
    void SetUp() override { CDialUlterioriLongheroni::ResetToggles(); }
    TempProgramFolder m_program;
    CDialUnitaMisura m_unit;
    // A path inside the temporary folder. Naming a file that was never written gives an empty
    // file, which is how the first-run tests start.
    CIniFile File(const char* name) const { return CIniFile(m_program.Path() / name); }
};

// Rows 2k and 2k + 1 form a pair at the same chord position, one at 100 percent height and one at
// 0. The division i / 2 is an integer one, so rows 18 and 19 both get 10 + 7.5 * 9 = 77.5.
TEST_F(RibAddOnRows, FirstRunIsTenPairsNoneDrawn)
{
    m_unit.SetCode(CDialUnitaMisura::kMillimetres);
    CDialUlterioriLongheroni rows(m_unit);
    rows.LoadRows(File("empty.INI"));
    CDocumentRequest r;
    rows.GridToRecord(r);
    for (size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(r.ExtraSparOn[i], 0) << i;
        EXPECT_DOUBLE_EQ(r.ExtraSparX[i], 10.0 + 7.5 * static_cast<double>(i / 2)) << i;
        EXPECT_DOUBLE_EQ(r.ExtraSparY[i], i % 2 ? 0.0 : 100.0) << i;
        EXPECT_DOUBLE_EQ(r.ExtraSparW[i], 8.0);
        EXPECT_DOUBLE_EQ(r.ExtraSparH[i], 8.0);
        EXPECT_EQ(r.ExtraSparType[i], 0);
        EXPECT_EQ(r.ExtraSparAlign[i], 1);
    }
    EXPECT_EQ(rows.Cell(19, 1), "77.50");
    EXPECT_EQ(rows.Cell(3, 2), "0.00");
}

// The column decides the text: a percentage in 1, a percentage with a word at 0, 50 and 100 in 2,
// a length with its unit in 3, the bare value in 5. The word depends on the rounded value, so
// 0.000001 counts as 0 while 49.99 gets none. A comma is read as a decimal point, and text that is
// no number as 0.
TEST_F(RibAddOnRows, ShownTexts)
{
    m_unit.SetCode(CDialUnitaMisura::kInches);
    CDialUlterioriLongheroni rows(m_unit);
    const struct {
        int column;
        const char* value;
        const char* shown;
    } cases[] = {{2, "50", "50% (centro)"},   {2, "100.00", "100% (alto)"}, {2, "0.000001", "0% (basso)"},
                 {2, "49.99", "49.99%"},      {1, "12,5", "12.50%"},         {1, "", ""},
                 {3, "0.315", "0.315 inches"}, {5, "1", "1"},                {2, "abc", "0% (basso)"}};
    for (const auto& c : cases)
        EXPECT_EQ(rows.FormatText(c.column, c.value), c.shown) << c.column << " " << c.value;
    // The default of 8 mm is 8 / 25.4 = 0.31496 inches, held in the cell without its unit. No rows
    // were loaded, so the defaults are there from construction.
    EXPECT_EQ(rows.Cell(0, 3), "0.315");
}

TEST_F(RibAddOnRows, TypedCellsAndToggles)
{
    m_unit.SetCode(CDialUnitaMisura::kMillimetres);
    CDialUlterioriLongheroni rows(m_unit);
    rows.SetCell(0, 1, "12,5");
    // Text that is no number, and in the next line a number too large for a double: both have to
    // reach the record as 0, never as infinity.
    rows.SetCell(1, 3, "oops");
    rows.SetCell(2, 4, "1e400");
    // Columns 0 and 6 are flags, so the toggles turn row 4's drawing flag from 0 to 1 and its
    // alignment from 1 to 0.
    rows.ToggleCell(4, 0);
    rows.ToggleCell(4, 6);
    rows.ToggleCell(4, 3);  // not a flag column
    CDocumentRequest r;
    rows.GridToRecord(r);
    EXPECT_DOUBLE_EQ(r.ExtraSparX[0], 12.5);
    EXPECT_EQ(r.ExtraSparW[1], 0.0);
    EXPECT_EQ(r.ExtraSparH[2], 0.0);
    EXPECT_EQ(r.ExtraSparOn[4], 1);
    EXPECT_EQ(r.ExtraSparAlign[4], 0);
    EXPECT_DOUBLE_EQ(r.ExtraSparW[4], 8.0);

    // The program-wide toggle ignores the cells: first press all 1, then all 0.
    rows.ToggleDrawAll();
    rows.GridToRecord(r);
    for (int v : r.ExtraSparOn)
        EXPECT_EQ(v, 1);
    rows.ToggleDrawAll();
    rows.GridToRecord(r);
    for (int v : r.ExtraSparOn)
        EXPECT_EQ(v, 0);
    rows.ToggleAlignAll();
    rows.GridToRecord(r);
    // Row 7 was already 1. The first press sets the flag instead of inverting it.
    EXPECT_EQ(r.ExtraSparAlign[7], 1);

    // Sizes of zero or less are refused and the cells keep their 8 mm, while the shape set in the
    // same go is taken.
    rows.SetWidthAll(0.0);
    rows.SetHeightAll(-2.0);
    rows.SetShapeAll(1);
    rows.GridToRecord(r);
    EXPECT_DOUBLE_EQ(r.ExtraSparW[5], 8.0);
    EXPECT_DOUBLE_EQ(r.ExtraSparH[5], 8.0);
    EXPECT_EQ(r.ExtraSparType[19], 1);
    rows.SetWidthAll(6.25);
    rows.GridToRecord(r);
    EXPECT_DOUBLE_EQ(r.ExtraSparW[13], 6.25);
}

// In inches 8 mm is shown as 0.315, which converts back to 8.001 mm. An untouched cell must
// therefore return the record's own value, not the one read from its text; hence the exact
// comparisons at the end.
TEST_F(RibAddOnRows, UntouchedLengthsSurviveConfirmationsInInches)
{
    m_unit.SetCode(CDialUnitaMisura::kInches);
    CDocumentRequest r;
    CDialUlterioriLongheroni rows(m_unit);
    rows.LoadRows(File("empty.INI"));
    rows.GridToRecord(r);
    // More decimals than the two the percentage column shows, so a value taken back from the text
    // would differ.
    r.ExtraSparX[3] = 12.345;
    CIniFile settings = File("velmora.INI");
    for (int ok = 0; ok < 10; ++ok) {
        // Each opening shows the record; each confirmation takes the cells back and saves.
        CDialUlterioriLongheroni dialog(m_unit);
        dialog.FillFromRecord(r);
        // One typed cell halfway: 0.5 inches becomes 12.7 mm and has to survive the five
        // confirmations that follow.
        if (ok == 4)
            dialog.SetCell(6, 3, "0.5");
        dialog.GridToRecord(r);
        ASSERT_TRUE(CDialUlterioriLongheroni::SaveRecordRows(r, settings));
    }
    EXPECT_EQ(r.ExtraSparW[0], 8.0);
    EXPECT_EQ(r.ExtraSparH[19], 8.0);
    EXPECT_EQ(r.ExtraSparX[3], 12.345);
    EXPECT_DOUBLE_EQ(r.ExtraSparW[6], 12.7);
    // The file holds millimetres with four decimals, whatever unit the dialog shows.
    EXPECT_EQ(settings.GetString("CompAggCentina", "WS0", ""), "8.0000");
    EXPECT_EQ(settings.GetString("CompAggCentina", "WS6", ""), "12.7000");
}

TEST_F(RibAddOnRows, RowsRoundTripThroughAFile)
{
    m_unit.SetCode(CDialUnitaMisura::kMillimetres);
    CDocumentRequest a;
    // Values differ from row to row, and the alignment flag is the opposite of the drawing flag,
    // so swapped rows or columns would show.
    for (size_t i = 0; i < 20; ++i) {
        a.ExtraSparOn[i] = static_cast<int>(i % 2);
        a.ExtraSparX[i] = 3.14159 * static_cast<double>(i);
        a.ExtraSparY[i] = 100.0 - 2.5 * static_cast<double>(i);
        a.ExtraSparW[i] = 1.23456 + static_cast<double>(i);
        a.ExtraSparH[i] = 2.5;
        a.ExtraSparType[i] = static_cast<int>(i % 2);
        a.ExtraSparAlign[i] = static_cast<int>((i + 1) % 2);
    }
    CIniFile file = File("rib.pt1");
    ASSERT_TRUE(CDialUlterioriLongheroni::SaveRecordRows(a, file));
    CDialUlterioriLongheroni rows(m_unit);
    rows.LoadRows(file);
    CDocumentRequest b;
    rows.GridToRecord(b);
    for (size_t i = 0; i < 20; ++i) {
        // Flags have to match exactly. Lengths are written with four decimals, which allows half
        // of the last place, 5e-5: 3.14159 comes back as 3.1416.
        EXPECT_EQ(b.ExtraSparOn[i], a.ExtraSparOn[i]);
        EXPECT_NEAR(b.ExtraSparX[i], a.ExtraSparX[i], 5e-5);
        EXPECT_NEAR(b.ExtraSparY[i], a.ExtraSparY[i], 5e-5);
        EXPECT_NEAR(b.ExtraSparW[i], a.ExtraSparW[i], 5e-5);
        EXPECT_EQ(b.ExtraSparType[i], a.ExtraSparType[i]);
        EXPECT_EQ(b.ExtraSparAlign[i], a.ExtraSparAlign[i]);
    }
}

TEST_F(RibAddOnRows, TabLimitsAndKeyOrder)
{
    CDialLinguette tabs;
    CIniFile file = File("tabs.INI");
    tabs.LoadSettings(file);
    EXPECT_EQ(tabs.TabTipo, 0);
    EXPECT_EQ(tabs.TabDisegna, 0);
    EXPECT_EQ(tabs.TabWT, 10.0);
    EXPECT_EQ(tabs.TabDL, 5.0);
    EXPECT_EQ(tabs.TabH, 10.0);
    // Widths are held between 1 and 20, distances between 0 and 30, incidences between -20 and 20.
    // So 35 gives 20, 30 and 20, and -25 gives 1, 0 and -20; 7.5 lies within the three ranges and
    // passes unchanged.
    const struct {
        double in, width, distance, incidence;
    } cases[] = {{0.5, 1, 0.5, 0.5}, {35, 20, 30, 20}, {-3, 1, 0, -3}, {40, 20, 30, 20}, {25, 20, 25, 20},
                 {-25, 1, 0, -20}, {7.5, 7.5, 7.5, 7.5}};
    for (const auto& c : cases) {
        tabs.TabWT = tabs.TabWL = tabs.TabDT = tabs.TabDL = tabs.TabAlfa1 = tabs.TabAlfa2 = c.in;
        tabs.Limit();
        EXPECT_EQ(tabs.TabWT, c.width) << c.in;
        EXPECT_EQ(tabs.TabWL, c.width) << c.in;
        EXPECT_EQ(tabs.TabDT, c.distance) << c.in;
        EXPECT_EQ(tabs.TabDL, c.distance) << c.in;
        EXPECT_EQ(tabs.TabAlfa1, c.incidence) << c.in;
        EXPECT_EQ(tabs.TabAlfa2, c.incidence) << c.in;
    }
    // Set after the last Limit call. The 7.5000 values in the file are those of the table's last
    // case.
    tabs.TabH = 123.45678;
    tabs.TabTipo = 1;
    ASSERT_TRUE(tabs.SaveSettings(file));
    // Compared byte by byte, so the order of the keys counts too, with TabAlfa2 before TabAlfa1.
    EXPECT_EQ(test::ReadFileBytes(file.GetFileName()),
              "[Tab]\nTabWT=7.5000\nTabWL=7.5000\nTabDT=7.5000\nTabDL=7.5000\nTabAlfa2=7.5000\n"
              "TabAlfa1=7.5000\nTabTipo=1\nTabDisegna=0\nTabH=123.4568\n");
    // Through the record the value keeps all its digits, unlike the 123.4568 in the file.
    CDocumentRequest r;
    tabs.CopyToOwner(r);
    CDialLinguette back;
    back.CopyFromOwner(r);
    EXPECT_EQ(back.TabH, 123.45678);
    EXPECT_EQ(back.TabTipo, 1);
}

}  // namespace
}  // namespace velmora

/*
 * Drives the colour palette window and the line weight window with synthetic mouse, button, list
 * and help events, then checks both the controls and the dialog object that the window edits
 * through a reference. The windows are shown without a modal loop, so the tests read the outcome
 * from GetResult and from the object's fields. File and colour choosers are replaced by hooks in
 * CDrawingDialogHooks, which a test sets before the click that opens one. Those hooks and the
 * drawing settings' background outlive a window, so the fixtures put them back after each test.
 */
#include "drawing/database/ui/color_palette_window.h"
#include "drawing/database/ui/line_weight_window.h"
#include "drawing/model/drawing_settings.h"
#include "platform/string_table.h"

#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "ui/dialog_test_helpers.h"
#include "wx_test_app.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <memory>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Both choosers answered by the test, restored after it.
struct HookScope {
    // The hooks are static and may hold lambdas that point at a test's locals; left in place, they
    // could be called in a later test after those locals are gone.
    ~HookScope()
    {
        CDrawingDialogHooks::chooseFile = nullptr;
        CDrawingDialogHooks::chooseColor = nullptr;
    }
};

// Installs a chooser that accepts at once with the given path. The path is copied into the lambda,
// but the two optional flags are kept as pointers and must live until the hook is replaced.
// askedSave receives true for a save request and false for an open request.
void AnswerFile(const fs::path& path, bool* asked = nullptr, bool* askedSave = nullptr)
{
    CDrawingDialogHooks::chooseFile = [path, asked, askedSave](bool save, std::string& out) {
        if (asked)
            *asked = true;
        if (askedSave)
            *askedSave = save;
        out = path.string();
        return true;
    };
}

// ProcessEvent runs the handlers before it returns, so a caller can check the effect on its next
// line. The position is in the coordinates of w, and the real pointer is not moved.
void Mouse(wxWindow* w, wxEventType type, int x, int y)
{
    wxMouseEvent e(type);
    e.m_x = x;
    e.m_y = y;
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
}

wxPoint Middle(const CDeviceRect& r)
{
    return { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
}

std::string Label(wxWindow* d, int id)
{
    return Control<wxStaticText>(d, id)->GetLabel().utf8_string();
}

std::string EditText(wxWindow* d)
{
    return Control<wxTextCtrl>(d, kIdPaletteEdit)->GetValue().utf8_string();
}

// GoogleTest builds a new fixture for each test, so the background is saved before the test body
// runs. On the way out the destructor body restores it first, then the members go in reverse
// order: the hooks are cleared before the temporary folder is removed.
class PaletteWindow : public ::testing::Test {
protected:
    test::TempProgramFolder folder;
    HookScope hooks;
    COLORREF savedBackground = DrawingSettings().m_crBackground;
    ~PaletteWindow() override { DrawingSettings().m_crBackground = savedBackground; }
};

TEST_F(PaletteWindow, HoverClickWordsAndTheColourDialog)
{
    CColorPaletteDlg palette;
    // An initial index of -2 opens the window with the by-block word in the edit field instead of
    // a number.
    palette.m_nInitialIndex = -2;
    palette.m_aUsedOutline[1] = palette.m_aUsedOutline[30] = palette.m_aUsedOutline[250] = 1;
    CColorPaletteWindow d(nullptr, palette);
    d.Show();
    test::Flush();
    EXPECT_EQ(EditText(&d), ByBlockWord());
    EXPECT_FALSE(d.FindWindow(kIdPaletteThird)->IsShown());
    EXPECT_TRUE(d.FindWindow(kIdPaletteByLayer)->IsShown());

    wxWindow* grid = d.Grid();
    // PaletteCellRect gives the cell in the grid's own coordinates, so its centre can be sent to
    // the grid unchanged.
    const wxPoint p30 = Middle(PaletteCellRect(d.Frames(), 30));
    Mouse(grid, wxEVT_MOTION, p30.x, p30.y);
    EXPECT_EQ(d.Hover(), 30);
    EXPECT_EQ(Label(&d, kIdPaletteHoverIndex), "Colore 30");
    // A COLORREF keeps red in its low byte: 0x007FFF splits into red 0xFF = 255, green 0x7F = 127
    // and blue 0.
    EXPECT_EQ(Label(&d, kIdPaletteHoverRgb), "R 255  G 127  B 0");  // 0x007FFF
    Shot("drawing_palette_hover");

    // The gap between the shades hits nothing and empties both texts.
    const CDeviceRect r10 = PaletteCellRect(d.Frames(), 10);
    Mouse(grid, wxEVT_MOTION, r10.left, r10.bottom + 2);
    EXPECT_EQ(d.Hover(), -1);
    EXPECT_EQ(Label(&d, kIdPaletteHoverIndex), "");
    EXPECT_EQ(Label(&d, kIdPaletteHoverRgb), "");

    Mouse(grid, wxEVT_LEFT_DOWN, p30.x, p30.y);
    EXPECT_EQ(EditText(&d), "30");
    // The background cell is no index to pick.
    const wxPoint bg = Middle(d.Frames().background);
    Mouse(grid, wxEVT_LEFT_DOWN, bg.x, bg.y);
    EXPECT_EQ(EditText(&d), "30");

    test::ClickButton(&d, kIdPaletteByLayer);
    EXPECT_EQ(EditText(&d), ByLayerWord());
    test::ClickButton(&d, kIdPaletteByBlock);
    EXPECT_EQ(EditText(&d), ByBlockWord());
    test::ClickButton(&d, kIdPaletteThird);
    EXPECT_EQ(EditText(&d), ThirdChoiceWord());
    // The edit field holds a word here, and ChosenIndex turns the third choice's word into -1.
    EXPECT_EQ(d.ChosenIndex(), -1);

    // A double click opens the colour dialog on the entry; the standard row is not editable.
    int asked = 0;
    COLORREF offered = 0;
    // The colour is passed in and out: it arrives as the entry's present value, which is recorded
    // before the new one overwrites it. The locals are captured by reference, so this hook may not
    // outlast them.
    CDrawingDialogHooks::chooseColor = [&](std::uint32_t& c) {
        ++asked;
        offered = c;
        c = 0x123456;
        return true;
    };
    const wxPoint p5 = Middle(PaletteCellRect(d.Frames(), 5));
    Mouse(grid, wxEVT_LEFT_DCLICK, p5.x, p5.y);
    // Entry 5 is refused before the chooser is called, so the count stays 0 and the entry keeps
    // its blue, 0xFF0000 with blue in the high byte.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(palette.GetColor(5), 0xFF0000u);
    Mouse(grid, wxEVT_LEFT_DCLICK, p30.x, p30.y);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(offered, 0x007FFFu);
    EXPECT_EQ(palette.GetColor(30), 0x123456u);
    // The background cell gives no index on a single click, yet a double click edits it; the
    // result goes to m_crBackground and not into the colour table.
    Mouse(grid, wxEVT_LEFT_DCLICK, bg.x, bg.y);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(palette.m_crBackground, 0x123456u);
    // Cancelled: nothing changes.
    CDrawingDialogHooks::chooseColor = [](std::uint32_t&) { return false; };
    const wxPoint p200 = Middle(PaletteCellRect(d.Frames(), 200));
    Mouse(grid, wxEVT_LEFT_DCLICK, p200.x, p200.y);
    EXPECT_EQ(palette.GetColor(200), FactoryPalette()[200]);
}

TEST_F(PaletteWindow, SaveWritesTheTableAndLoadOfAShortFileChangesTheLeadingEntries)
{
    CColorPaletteDlg palette;
    palette.m_aColors[40] = 0xA0B0C0;
    CColorPaletteWindow d(nullptr, palette);
    d.Show();
    bool save = false;
    // The answer has no extension; the window adds .cco, as the read below shows.
    AnswerFile(folder / "mine", nullptr, &save);
    test::ClickButton(&d, kIdSaveToFile);
    EXPECT_TRUE(save);
    const std::string bytes = test::ReadFileBytes(folder / "mine.cco");
    // The table is 256 entries of 4 bytes. Entry 40 starts at byte 40 * 4 = 160 and is stored low
    // byte first, so 0xA0B0C0 puts C0 at 160 and A0 at 162.
    ASSERT_EQ(bytes.size(), 1024u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[160]), 0xC0);
    EXPECT_EQ(static_cast<unsigned char>(bytes[162]), 0xA0);

    // Two whole entries and half of a third.
    const std::string shortFile("\x11\x22\x33\x00\x44\x55\x66\x00\x77\x88", 10);
    folder.Write("short.cco", shortFile);
    AnswerFile(folder / "short.cco", nullptr, &save);
    test::ClickButton(&d, kIdLoadFromFile);
    EXPECT_FALSE(save);
    // Bytes 11 22 33 00 read low byte first give 0x332211. The two bytes left over for entry 2 do
    // not make a whole entry, so it keeps its old colour, and entry 40 lies beyond the file's end
    // and keeps the one set above.
    EXPECT_EQ(palette.GetColor(0), 0x332211u);
    EXPECT_EQ(palette.GetColor(1), 0x665544u);
    EXPECT_EQ(palette.GetColor(2), 0x00FFFFu);
    EXPECT_EQ(palette.GetColor(40), 0xA0B0C0u);

    // A file that cannot be read: the file-error report, the table unchanged.
    test::RecordingReporter reporter;
    AnswerFile(folder / "none.cco");
    test::ClickButton(&d, kIdLoadFromFile);
    EXPECT_EQ(reporter.Count(), 1u);
    EXPECT_EQ(palette.GetColor(1), 0x665544u);

    test::ClickButton(&d, kIdPaletteReset);
    EXPECT_EQ(palette.GetColor(40), FactoryPalette()[40]);
}

TEST_F(PaletteWindow, OkReturnsTheIndexMarksItUsedAndWritesTheBackgroundBack)
{
    // Must be set before the window opens, because the window takes its background from the
    // settings at that point.
    DrawingSettings().m_crBackground = 0x101010;
    CColorPaletteDlg palette;
    palette.m_nInitialIndex = 3;
    palette.m_bFillMode = 1;
    palette.m_aUsedFill[7] = palette.m_aUsedFill[120] = palette.m_aUsedFill[253] = 1;
    CColorPaletteWindow d(nullptr, palette);
    d.Show();
    // Fill mode selects which set of used marks the grid shows and also makes the third choice's
    // button visible, which stays hidden in the hover test.
    EXPECT_EQ(palette.m_pUsed, palette.m_aUsedFill);
    EXPECT_EQ(palette.m_crBackground, 0x101010u);
    EXPECT_TRUE(d.FindWindow(kIdPaletteThird)->IsShown());
    EXPECT_EQ(EditText(&d), "3");
    const wxPoint p = Middle(PaletteCellRect(d.Frames(), 120));
    Mouse(d.Grid(), wxEVT_MOTION, p.x, p.y);
    Shot("drawing_palette_fill_marks");
    // 300 is above the last index, and OK brings it down to 255 instead of refusing to close.
    Control<wxTextCtrl>(&d, kIdPaletteEdit)->SetValue("300");
    // Changes only the dialog object, as an edit of the background cell would; the settings
    // receive the value when OK is pressed.
    palette.m_crBackground = 0x445566;
    test::ClickButton(&d, wxID_OK);
    EXPECT_EQ(d.GetResult(), wxID_OK);
    EXPECT_EQ(palette.m_nSelectedIndex, 255);
    EXPECT_EQ(palette.m_aUsedOutline[255], 1);
    EXPECT_EQ(DrawingSettings().m_crBackground, 0x445566u);
}

class WeightWindow : public ::testing::Test {
protected:
    test::TempProgramFolder folder;
    HookScope hooks;
};

wxListCtrl* Weights(wxWindow* d)
{
    return Control<wxListCtrl>(d, kIdWeightList);
}

// Selects and focuses the row, then flushes pending events so that the window has reacted to the
// selection before the caller reads button states or presses a button.
void SelectRow(wxWindow* d, long row)
{
    wxListCtrl* list = Weights(d);
    list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    test::Flush();
}

bool Enabled(wxWindow* d, int id)
{
    return d->FindWindow(id)->IsEnabled();
}

TEST_F(WeightWindow, ListsTheWeightsInBothUnitsAndEnablesByTheRule)
{
    CLineWeightDlg table;
    CLineWeightWindow d(nullptr, table);
    d.Show();
    test::Flush();
    wxListCtrl* list = Weights(&d);
    ASSERT_EQ(list->GetItemCount(), 30);
    EXPECT_EQ(list->GetItemText(10).utf8_string(), "0.25 mm (Predefinito)");
    EXPECT_EQ(list->GetItemText(11).utf8_string(), "0.30 mm");
    EXPECT_EQ(Control<wxListCtrl>(&d, kIdColorList)->GetItemCount(), 256);
    EXPECT_FALSE(Enabled(&d, kIdDeleteWeight));
    Shot("drawing_weights_mm");

    // Row 5 tells the two rules apart: weight 0 may become the default but may not be deleted. Row
    // 10 refuses both, since it already is the default, and the marker rows refuse both as well.
    struct Case {
        long row;
        bool remove, setDefault;
    };
    // Rows: 0 by layer, 2 the default marker, 5 weight 0, 10 the default 25, 11 weight 30.
    for (const Case& c : { Case { 0, false, false }, Case { 2, false, false }, Case { 5, false, true },
                           Case { 10, false, false }, Case { 11, true, true } }) {
        SelectRow(&d, c.row);
        EXPECT_EQ(Enabled(&d, kIdDeleteWeight), c.remove) << c.row;
        EXPECT_EQ(Enabled(&d, kIdSetDefault), c.setDefault) << c.row;
    }

    Control<wxRadioButton>(&d, kIdWeightInch)->SetValue(true);
    // SetValue on a wxWidgets radio button sends no event, so the window would not notice the
    // change; the event is sent by hand.
    wxCommandEvent inch(wxEVT_RADIOBUTTON, kIdWeightInch);
    inch.SetEventObject(d.FindWindow(kIdWeightInch));
    d.FindWindow(kIdWeightInch)->GetEventHandler()->ProcessEvent(inch);
    EXPECT_EQ(table.m_nUnit, 1);
    // Weights are in hundredths of a millimetre: 25 is 0.25 mm, and 0.25 / 25.4 = 0.0098 rounds to
    // 0.010 inch. Likewise 30 gives 0.0118, shown as 0.012.
    EXPECT_EQ(list->GetItemText(10).utf8_string(), "0.010'' (Predefinito)");
    SelectRow(&d, 11);
    Shot("drawing_weights_inch");

    // Acts on the selected row 11, and the default mark moves with it: row 11 gains the suffix and
    // row 10 loses it.
    test::ClickButton(&d, kIdSetDefault);
    EXPECT_EQ(table.m_nDefaultWeight, 30);
    EXPECT_EQ(list->GetItemText(11).utf8_string(), "0.012'' (Predefinito)");
    EXPECT_EQ(list->GetItemText(10).utf8_string(), "0.010''");
    SelectRow(&d, 11);
    test::ClickButton(&d, wxID_OK);
    EXPECT_EQ(table.m_nChosenWeight, 30);
}

TEST_F(WeightWindow, DeleteThenCancelBringsTheTableBack)
{
    CLineWeightDlg table;
    CLineWeightWindow d(nullptr, table);
    d.Show();
    SelectRow(&d, 11);
    test::ClickButton(&d, kIdDeleteWeight);
    EXPECT_EQ(table.m_aWeights.size(), 29u);
    EXPECT_EQ(table.IndexOfWeight(30), -1);
    EXPECT_EQ(Weights(&d)->GetItemCount(), 29);
    // The deletion has already changed the caller's table, so Cancel has to undo it: the weight
    // returns at its old index 11 together with its name.
    test::ClickButton(&d, wxID_CANCEL);
    EXPECT_EQ(d.GetResult(), wxID_CANCEL);
    EXPECT_EQ(table.m_aWeights.size(), 30u);
    EXPECT_EQ(table.IndexOfWeight(30), 11);
    EXPECT_EQ(table.m_aNames[11], "0.30 mm");
}

TEST_F(WeightWindow, SaveThenLoadRestoresEverythingAndANewerFileChangesNothing)
{
    CLineWeightDlg table;
    table.m_aColorWeights[9] = 70;
    CLineWeightWindow d(nullptr, table);
    d.Show();
    SelectRow(&d, 12);  // 35
    test::ClickButton(&d, kIdSetDefault);
    SelectRow(&d, 29);  // 300
    test::ClickButton(&d, kIdDeleteWeight);
    Control<wxCheckBox>(&d, kIdDisplayWeights)->SetValue(false);
    // As with the radio button, SetValue on a check box sends no event, so the handler that
    // updates the table is reached by sending one.
    wxCommandEvent off(wxEVT_CHECKBOX, kIdDisplayWeights);
    d.FindWindow(kIdDisplayWeights)->GetEventHandler()->ProcessEvent(off);
    Control<wxCheckBox>(&d, kIdByColorOutput)->SetValue(true);
    wxCommandEvent on(wxEVT_CHECKBOX, kIdByColorOutput);
    d.FindWindow(kIdByColorOutput)->GetEventHandler()->ProcessEvent(on);
    // Set in the table alone, without touching the radio button; the check on that button after
    // loading therefore shows that a load also refreshes the controls.
    table.m_nUnit = 1;
    AnswerFile(folder / "pens");
    test::ClickButton(&d, kIdSaveToFile);
    ASSERT_TRUE(fs::exists(folder / "pens.lwe"));

    // Back to a fresh table, then load.
    CLineWeightDlg fresh;
    // Assigned in place because the window holds a reference to this very object. The window is
    // not told of the change, hence the explicit UpdateControls.
    table = fresh;
    d.UpdateControls();
    EXPECT_EQ(Weights(&d)->GetItemCount(), 30);
    AnswerFile(folder / "pens.lwe");
    test::ClickButton(&d, kIdLoadFromFile);
    EXPECT_EQ(table.m_aWeights.size(), 29u);
    EXPECT_EQ(table.IndexOfWeight(300), -1);
    EXPECT_EQ(table.m_nDefaultWeight, 35);
    EXPECT_EQ(table.m_aColorWeights[9], 70);
    EXPECT_EQ(table.m_nUnit, 1);
    EXPECT_EQ(table.m_bDisplayWeights, 0);
    EXPECT_EQ(table.m_bByColorOutput, 1);
    EXPECT_TRUE(Control<wxRadioButton>(&d, kIdWeightInch)->GetValue());
    EXPECT_FALSE(Control<wxCheckBox>(&d, kIdDisplayWeights)->GetValue());
    EXPECT_TRUE(Control<wxCheckBox>(&d, kIdByColorOutput)->GetValue());
    EXPECT_EQ(Weights(&d)->GetItemCount(), 29);

    // The same file with a newer tag.
    std::string bytes = test::ReadFileBytes(folder / "pens.lwe");
    ASSERT_EQ(bytes.substr(4, 5), "v1.00");
    // The tag fills bytes 4 to 8, so byte 8 is its last digit and v1.00 becomes v1.01.
    bytes[8] = '1';
    folder.Write("newer.lwe", bytes);
    // Copied before the load, so that a refused file can be shown to leave the weights as they
    // were.
    CLineWeightDlg before = table;
    test::RecordingReporter reporter;
    AnswerFile(folder / "newer.lwe");
    test::ClickButton(&d, kIdLoadFromFile);
    EXPECT_EQ(reporter.Ids(), std::vector<int> { 64033 });
    EXPECT_EQ(table.m_aWeights, before.m_aWeights);
    EXPECT_EQ(table.m_nDefaultWeight, 35);
}

// A help book as the program ships one: a zip with the pop-up texts in cshelp.txt.
void WriteHelpBook(const fs::path& path, const std::string& popups)
{
    // The zip stream writes through the file stream, so the file stream is declared first and
    // destroyed last. Close writes the zip's central directory, without which the book could not
    // be read back.
    wxFFileOutputStream out(wxString::FromUTF8(path.string()));
    wxZipOutputStream zip(out);
    zip.PutNextEntry("index.html");
    zip.Write("<html></html>", 13);
    zip.PutNextEntry("cshelp.txt");
    zip.Write(popups.data(), popups.size());
    ASSERT_TRUE(zip.Close());
}

TEST_F(WeightWindow, ContextHelpShowsTheTopicOfTheControl)
{
    const fs::path book = folder / "velmora.htb";
    WriteHelpBook(book, ".topic 21563187\nL'elenco degli spessori offerti.\n.topic 21366567\nIl colore scelto.\n"
                        ".topic 1\nConferma le scelte.\n.topic 21366560\nLe 240 tinte.\n");
    // Declared before the window because the help callback keeps a reference to it.
    std::vector<std::uint32_t> opened;
    CLineWeightDlg table;
    CLineWeightWindow d(nullptr, table, nullptr, { book, [&](std::uint32_t c) { opened.push_back(c); } });
    d.Show();
    EXPECT_NE(d.FindWindow(wxID_CONTEXT_HELP), nullptr);
    wxWindow* list = d.FindWindow(kIdWeightList);
    wxHelpEvent help(wxEVT_HELP, kIdWeightList);
    help.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(help);
    EXPECT_EQ(d.LastPopupText(), "L'elenco degli spessori offerti.");
    // The OK button has its own topic number, 1, while the list's text comes from the topic
    // 21563187 of the book.
    d.ShowControlHelp(d.FindWindow(wxID_OK));
    EXPECT_EQ(d.LastPopupText(), "Conferma le scelte.");
    Shot("drawing_weights_help");
    test::ClickButton(&d, wxID_HELP);
    // The Help button shows no pop-up: it passes a context number to the callback given with the
    // book.
    EXPECT_EQ(opened, std::vector<std::uint32_t> { 0x20000u + 329u });

    CColorPaletteDlg palette;
    CColorPaletteWindow p(nullptr, palette, { book, nullptr });
    p.Show();
    wxWindow* edit = p.FindWindow(kIdPaletteEdit);
    wxHelpEvent editHelp(wxEVT_HELP, kIdPaletteEdit);
    editHelp.SetEventObject(edit);
    edit->GetEventHandler()->ProcessEvent(editHelp);
    EXPECT_EQ(p.LastPopupText(), "Il colore scelto.");
    // The painted grid answers as the frame of the main cells.
    wxHelpEvent gridHelp(wxEVT_HELP, kIdPaletteGrid);
    gridHelp.SetEventObject(p.Grid());
    p.Grid()->GetEventHandler()->ProcessEvent(gridHelp);
    EXPECT_EQ(p.LastPopupText(), "Le 240 tinte.");
}

TEST_F(WeightWindow, WithoutABookThereIsNoHelpButtonAndHelpSaysSo)
{
    CLineWeightDlg table;
    // The book path is given but no file exists there. The context help button is then left out,
    // while the ordinary Help button stays and reports message 64001.
    CLineWeightWindow d(nullptr, table, nullptr, { folder / "missing.htb", nullptr });
    d.Show();
    EXPECT_FALSE(d.HasHelpBook());
    EXPECT_EQ(d.FindWindow(wxID_CONTEXT_HELP), nullptr);
    test::RecordingReporter reporter;
    test::ClickButton(&d, wxID_HELP);
    EXPECT_EQ(reporter.Ids(), std::vector<int> { 64001 });
}

}  // namespace
}  // namespace velmora

// The two G-code settings dialogs under the display, over records in a temporary program folder;
// each dialog is photographed once for a look (kept beside the build).
#include "cnc/gcode_settings.h"
#include "cnc/gcode_writer.h"
#include "cnc/ui/gcode_dialogs.h"

#include "shared/settings/ini_file.h"
#include "shared/settings/unita_misura.h"
#include "modal_driver.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/stattext.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace velmora {
namespace {

namespace fs = std::filesystem;

using test::ActiveModal;
using test::Click;
using test::OnModal;
using test::Photograph;

// The settings text as a whole, so that comparing it before and after a dialog shows a change to
// any key.
std::string Settings()
{
    return test::SettingsText();
}

class GCodeDialogs : public ::testing::Test {
protected:
    // The global unit pointer is redirected to the fixture's own object, so a test can choose the
    // units without touching what was set before.
    void SetUp() override
    {
        m_units.SetCode(CDialUnitaMisura::kMillimetres);
        m_previous = g_pUnitaMisura;
        g_pUnitaMisura = &m_units;
    }
    // Needed because m_units dies with the fixture; without this the global would point to a
    // destroyed object in the next test.
    void TearDown() override { g_pUnitaMisura = m_previous; }
    test::TempProgramFolder m_program;
    CDialUnitaMisura m_units;
    CDialUnitaMisura* m_previous = nullptr;
};

TEST_F(GCodeDialogs, TheFourAxisDialogStoresWhatWasTyped)
{
    CDialGCode4Assi writer;
    writer.SetUnits(&m_units);
    // The action must be queued before DoModal, which does not return until the dialog closes; the
    // action therefore also has to close it.
    OnModal([](wxDialog* d) {
        auto* dlg = static_cast<CGCode4AssiDialog*>(d);
        EXPECT_EQ(dlg->m_points->GetValue(), "1000");
        EXPECT_EQ(dlg->m_axes[3]->GetValue(), "Z");
        EXPECT_EQ(dlg->m_feedCtrl->GetValue(), "200.00");
        // The first block number can be edited only while numbering is checked.
        EXPECT_FALSE(dlg->m_firstBlock->IsEnabled());
        Click(dlg->m_numbered);
        EXPECT_TRUE(dlg->m_firstBlock->IsEnabled());
        // Below the minimum on purpose: after OK both the member and the file must hold 20.
        dlg->m_points->SetValue("5");
        dlg->m_header->SetValue("G54\nG64");
        // Checking one blank option clears the other.
        Click(dlg->m_blanksAfterG);
        // The click sends the event that clears the other box.
        Click(dlg->m_blanks);
        EXPECT_TRUE(dlg->m_blanks->GetValue());
        EXPECT_FALSE(dlg->m_blanksAfterG->GetValue());
        dlg->m_rootRight->SetValue(true);
        Photograph("cnc-gcode-4-axis-dialog.png");
        test::ClickButton(d, wxID_OK);
    });
    EXPECT_EQ(CGCode4AssiDialog::DoModal(nullptr, writer), wxID_OK);
    EXPECT_EQ(writer.NumPunti, 20) << "never fewer than 20 points";
    EXPECT_EQ(writer.RootSX, 1);
    EXPECT_EQ(writer.AddSpazio, 1);
    EXPECT_EQ(writer.AddSpazioDopoG, 0);
    const CIniFile ini;
    // The fallback 0 differs from the expected value, so a missing key fails the check as well.
    EXPECT_EQ(ini.GetInt("GCode4Assi", "NumPunti", 0), 20);
    EXPECT_EQ(ini.GetString("GCode4Assi", "Header", ""), "G54<CR>G64");
    EXPECT_EQ(ini.GetInt("GCode4Assi", "AbilitaNumBlocchi", 0), 1);
    // Shown again as two lines.
    CDialGCode4Assi again;
    // This record shares nothing with the first one but the settings file, so the two header lines
    // must have come back through "G54<CR>G64".
    OnModal([](wxDialog* d) {
        EXPECT_EQ(static_cast<CGCode4AssiDialog*>(d)->m_header->GetValue(), "G54\nG64");
        test::ClickButton(d, wxID_CANCEL);
    });
    EXPECT_EQ(CGCode4AssiDialog::DoModal(nullptr, again), wxID_CANCEL);
}

TEST_F(GCodeDialogs, InchesShowTheFeedInInchesAndStoreMillimetres)
{
    m_units.SetCode(CDialUnitaMisura::kInches);
    CDialGCode4Assi writer;
    OnModal([](wxDialog* d) {
        // 200 mm shown in inches with three decimals: 200 / 25.4 = 7.874.
        EXPECT_EQ(static_cast<CGCode4AssiDialog*>(d)->m_feedCtrl->GetValue(), "7.874");
        test::ClickButton(d, wxID_OK);
    });
    EXPECT_EQ(CGCode4AssiDialog::DoModal(nullptr, writer), wxID_OK);
    // The tolerance allows for the rounding of the displayed text: 7.874 * 25.4 = 199.9996.
    EXPECT_NEAR(writer.Velocita, 200.0, 0.001);
    EXPECT_NEAR(CIniFile().GetDouble("GCode4Assi", "Velocita", 0.0), 200.0, 0.001);
}

TEST_F(GCodeDialogs, CancelWritesNothing)
{
    CDialGCode4Assi writer;
    CDialGCode plain;
    // Taken after both records are built, so only what the dialogs do can make a difference.
    const std::string before = Settings();
    OnModal([](wxDialog* d) {
        static_cast<CGCode4AssiDialog*>(d)->m_points->SetValue("5000");
        test::ClickButton(d, wxID_CANCEL);
    });
    EXPECT_EQ(CGCode4AssiDialog::DoModal(nullptr, writer), wxID_CANCEL);
    OnModal([](wxDialog* d) {
        static_cast<CGCodeDialog*>(d)->m_header->SetValue("M30");
        test::ClickButton(d, wxID_CANCEL);
    });
    EXPECT_EQ(CGCodeDialog::DoModal(nullptr, plain), wxID_CANCEL);
    // Besides the file, the records passed in must keep their old values: the typed 5000 and "M30"
    // are dropped.
    EXPECT_EQ(writer.NumPunti, 1000);
    EXPECT_EQ(plain.Header, "");
    EXPECT_EQ(Settings(), before);
}

TEST_F(GCodeDialogs, TheVerticalAxisKindShowsItsOwnFields)
{
    CDialGCode plain;
    OnModal([](wxDialog* d) {
        auto* dlg = static_cast<CGCodeDialog*>(d);
        ASSERT_EQ(dlg->m_axisKind->GetCount(), 3u);
        EXPECT_EQ(dlg->m_axisKind->GetString(2), "Altro metodo di comando altezza utensile....");
        // The dialog opens on an axis kind that uses the P field and hides the up and down
        // commands.
        EXPECT_TRUE(dlg->m_p->IsShown());
        EXPECT_FALSE(dlg->m_up->IsShown());
        // SetSelection sends no event in wxWidgets, so the fields are refreshed by calling
        // UpdateControls directly.
        dlg->m_axisKind->SetSelection(2);
        dlg->UpdateControls();
        EXPECT_TRUE(dlg->m_up->IsShown());
        EXPECT_TRUE(dlg->m_down->IsShown());
        EXPECT_TRUE(dlg->m_upLabel->IsShown());
        EXPECT_FALSE(dlg->m_p->IsShown());
        EXPECT_FALSE(dlg->m_onUp->IsShown());
        EXPECT_FALSE(dlg->m_liftCtrl->IsShown());
        // Only the two command fields and their labels.
        EXPECT_TRUE(dlg->m_downLabel->IsShown());
        // Everything that belongs to the other axis kinds has to disappear, labels and unit
        // included; a failure prints the label of the control concerned.
        for (wxWindow* other : std::initializer_list<wxWindow*> { dlg->m_pLabel, dlg->m_onDown, dlg->m_liftLabel,
                 dlg->m_liftUnit })
            EXPECT_FALSE(other->IsShown()) << other->GetLabel();
        // The arc error cannot be edited in this state but still shows its value.
        EXPECT_FALSE(dlg->m_arcErrorCtrl->IsEnabled());
        EXPECT_EQ(dlg->m_arcErrorCtrl->GetValue(), "0.2000");
        dlg->m_up->SetValue("M5");
        // The blanks after the command are checked last, so they stay and the blanks between words
        // are cleared.
        Click(dlg->m_blanks);
        Click(dlg->m_blanksAfterG);
        EXPECT_FALSE(dlg->m_blanks->GetValue());
        Photograph("cnc-gcode-dialog.png");
        test::ClickButton(d, wxID_OK);
    });
    EXPECT_EQ(CGCodeDialog::DoModal(nullptr, plain), wxID_OK);
    EXPECT_EQ(plain.TipoAsseZ, 2);
    EXPECT_EQ(CIniFile().GetInt("GCODE", "TipoAsseZ", 0), 2);
    EXPECT_EQ(CIniFile().GetString("GCODE", "ComandoUp", ""), "M5");
    EXPECT_EQ(CIniFile().GetInt("GCODE", "AddSpazioDopoG", 0), 1);
    // The fallback is 1 here, so the check passes only if a 0 was really written.
    EXPECT_EQ(CIniFile().GetInt("GCODE", "AddSpazio", 1), 0);
}

// One blank option checked, then the other: only the last one stays, in the dialog and the file.
template <class Dialog, class Settings> void CheckLastBlankOptionStays(const char* section, bool afterGLast)
{
    // A fresh record for each call; the section name must be the one this record type saves to.
    Settings settings;
    OnModal([afterGLast](wxDialog* d) {
        auto* dlg = static_cast<Dialog*>(d);
        // Clicks the option that has to lose first and the one that has to stay second. With
        // afterGLast true that is m_blanks, then m_blanksAfterG.
        Click(afterGLast ? dlg->m_blanks : dlg->m_blanksAfterG);
        Click(afterGLast ? dlg->m_blanksAfterG : dlg->m_blanks);
        EXPECT_EQ(dlg->m_blanksAfterG->GetValue(), afterGLast);
        EXPECT_EQ(dlg->m_blanks->GetValue(), !afterGLast);
        test::ClickButton(d, wxID_OK);
    });
    EXPECT_EQ(Dialog::DoModal(nullptr, settings), wxID_OK);
    // The fallback -1 tells a missing key from a stored 0, so both options must be written,
    // including the cleared one.
    EXPECT_EQ(CIniFile().GetInt(section, "AddSpazio", -1), afterGLast ? 0 : 1);
    EXPECT_EQ(CIniFile().GetInt(section, "AddSpazioDopoG", -1), afterGLast ? 1 : 0);
}

// The other way round from the cases above: in the 4-axis dialog checking the blanks after the
// command clears the blanks between words, and in the plain dialog the reverse.
TEST_F(GCodeDialogs, EitherBlankOptionClearsTheOther)
{
    // Each call works in its own section, so the first dialog's result cannot satisfy the checks
    // of the second.
    CheckLastBlankOptionStays<CGCode4AssiDialog, CDialGCode4Assi>("GCode4Assi", true);
    CheckLastBlankOptionStays<CGCodeDialog, CDialGCode>("GCODE", false);
}

// The plain dialog's texts and lengths as the 4-axis one's: a Header of two lines stored with
// "<CR>" and shown again as two lines, a stored two-line command kept through an OK, the feed
// shown in inches and stored in millimetres.
TEST_F(GCodeDialogs, ThePlainDialogStoresLineBreaksAndMillimetres)
{
    m_units.SetCode(CDialUnitaMisura::kInches);
    CDialGCode plain;
    // Set in the record and saved before the dialog opens; the test never touches its field, so OK
    // has to carry both lines through unchanged.
    plain.ComandoDown = "M3\r\nG4 P1";
    ASSERT_TRUE(plain.SaveSettings());
    OnModal([](wxDialog* d) {
        auto* dlg = static_cast<CGCodeDialog*>(d);
        EXPECT_EQ(dlg->m_feedCtrl->GetValue(), "7.874");
        EXPECT_EQ(dlg->m_liftUnit->GetLabel(), "in");
        // The text control uses a bare "\n" while the record above uses "\r\n"; both must end up
        // as a single "<CR>" in the file.
        dlg->m_header->SetValue("G54\nG90");
        test::ClickButton(d, wxID_OK);
    });
    EXPECT_EQ(CGCodeDialog::DoModal(nullptr, plain), wxID_OK);
    const CIniFile ini;
    EXPECT_EQ(ini.GetString("GCODE", "Header", ""), "G54<CR>G90");
    EXPECT_EQ(ini.GetString("GCODE", "ComandoDown", ""), "M3<CR>G4 P1");
    // As in the 4-axis dialog, the value has passed through the rounded 7.874, so it is compared
    // with a tolerance.
    EXPECT_NEAR(ini.GetDouble("GCODE", "Velocita", 0.0), 200.0, 0.001);
    EXPECT_NEAR(plain.Velocita, 200.0, 0.001);
    // A new record, so the header shown can only come from the settings file.
    CDialGCode again;
    OnModal([](wxDialog* d) {
        EXPECT_EQ(static_cast<CGCodeDialog*>(d)->m_header->GetValue(), "G54\nG90");
        test::ClickButton(d, wxID_CANCEL);
    });
    EXPECT_EQ(CGCodeDialog::DoModal(nullptr, again), wxID_CANCEL);
}

} // namespace
} // namespace velmora

// The windows of the polars: the type-1 set-up with its rules and messages, "Genera" running the
// real solver with the progress window up and ending in the kind-3 window request, the stall
// prompt's buttons and Escape, and the default Reynolds numbers. Screenshots of the windows go
// to $VELMORA_SHOTS when it is set.
#include "xfoil/polars/ui/polar_run_windows.h"
#include "xfoil/polars/ui/polar_setup_dialogs.h"

#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"
#include "dialog_test_helpers.h"
#include "wx_test_app.h"
#include "xfoil_test_support.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <functional>

namespace velmora {
namespace {

using D = CPolariTipo1Dialog;

// The progress window as the program shows it, photographed once the runs are under way.
class PhotographedRunUi : public CWxPolarRunUi {
public:
    // Lets the real window update first, then reads its gauge, so the test sees what the user
    // would see.
    void SetPolarProgress(int percent, const std::string& text) override
    {
        CWxPolarRunUi::SetPolarProgress(percent, text);
        if (Progress() && Progress()->GetWindow()) {
            EXPECT_EQ(Progress()->GetWindow()->GetTitle(), "Elaborazione polari in corso....");
            // Read at every step, so the last value remains available after the run has closed the
            // window.
            polarBar = dynamic_cast<wxGauge*>(Progress()->GetWindow()->FindWindow(1173))->GetValue();
        }
        if (!shot && Progress()) {
            // The flag is set before the picture is taken, so that a further progress call, even
            // one arriving meanwhile, takes no second one.
            shot = true;
            Shot("polar-progress");
        }
    }
    bool shot = false;
    // Stays -1 if the progress window never appeared, which no gauge value could be mistaken for.
    int polarBar = -1;
};

// The fixture stores one section as the last selected and opens the set-up on another, so a test
// can tell which of the two was used.
class PolarWindows : public test::ArchiveTest {
protected:
    void SetUp() override
    {
        test::ArchiveTest::SetUp();
        std::filesystem::copy_file(test::OutputDir() / "xf.sh", folder / "xf.sh");
        CProfilo s;
        ASSERT_TRUE(s.ReadDatFile(test::SharedTestDataDir() / "airfoils/aerosandbox_uiuc/naca2412.dat", false, true,
                                  true));
        name = s.m_name;
        id = s.m_id;
        CProfilo other;
        ASSERT_TRUE(other.ReadDatFile(test::SharedTestDataDir() / "airfoils/aerosandbox_uiuc/ag35.dat", false, true,
                                      true));
        // This stored choice must lose against the name passed to RunPolariTipo1.
        folder.store.Set("Polari", "ProfiloSelezionato", other.m_name);
        // The second hook records the request for the polar window in place of opening it.
        SetPolarSetupHooks({}, [this](int kind, const std::string& n, long i) {
            opened.push_back({kind, n, i});
        });
        previousUi = SetPolarRunUi(&ui);
    }
    // Hooks and interface refer to members of the fixture, so they are withdrawn before the
    // archive is closed.
    void TearDown() override
    {
        SetPolarRunUi(previousUi);
        SetPolarSetupHooks({}, {});
        test::ArchiveTest::TearDown();
    }
    struct Opened {
        int kind;
        std::string name;
        long id;
    };
    test::XFoilProgramFolder folder;
    PhotographedRunUi ui;
    CPolarRunUi* previousUi = nullptr;
    std::vector<Opened> opened;
    std::string name;
    long id = 0;
};

// One window goes through a refusal, a reset and an accepted run. The results are checked in the
// settings and the archive after it has closed.
TEST_F(PolarWindows, Type1RulesMessagesAndGenerateWithTheRealSolver)
{
    OnModal<D>([this](D* d) {
        EXPECT_EQ(d->GetTitle(), "Impostazione per la generazione delle Polari (tipo 1) :");
        // Opened from the archive: its section, not the stored one.
        EXPECT_EQ(Control<wxComboBox>(d, D::kIdSection)->GetStringSelection().utf8_string(), name);
        EXPECT_EQ(Control<wxTextCtrl>(d, D::kIdAngoloMinimo)->GetValue(), "-8.00");
        EXPECT_EQ(Control<wxTextCtrl>(d, D::kIdFirstRow + 1)->GetValue(), "50000");
        Shot("polar-type1");
        // No row: 62605, and the dialog stays.
        test::ClickButton(d, D::kIdSelectNone);
        // Row ids go in steps of three, so 3 * 7 is the check box of the eighth row; the number
        // field of a row is the next id.
        EXPECT_FALSE(Control<wxCheckBox>(d, D::kIdFirstRow + 3 * 7)->GetValue());
        test::ClickButton(d, wxID_OK);
        EXPECT_TRUE(m_reporter.HasId(62605));
        EXPECT_TRUE(d->IsModal());
        // "Reimposta" puts the angles and the default Reynolds numbers back.
        Type(d, D::kIdAngoloMinimo, "3");
        Type(d, D::kIdFirstRow + 1, "1");
        test::ClickButton(d, D::kIdReset);
        EXPECT_EQ(Control<wxTextCtrl>(d, D::kIdAngoloMinimo)->GetValue(), "-8.00");
        EXPECT_EQ(Control<wxTextCtrl>(d, D::kIdFirstRow + 1)->GetValue(), "50000");
        // Two rows, the angles out of range and the wrong way round, an odd Reynolds number.
        Type(d, D::kIdAngoloMinimo, "15");
        // Together with the minimum of 15 this is swapped to -10 and 15, then cut to the allowed
        // -8 and 13, as the stored values show.
        Type(d, D::kIdAngoloMassimo, "-10");
        // The step 0.3 is stored as 0.5000, so it is adjusted like the other angles and not
        // refused.
        Type(d, D::kIdAngoloPasso, "0.3");
        // Rounded to the nearest thousand, 99500 is stored as 100000.
        Type(d, D::kIdFirstRow + 1, "99500");
        Type(d, D::kIdFirstRow + 3 + 1, "400000");
        Control<wxCheckBox>(d, D::kIdFirstRow)->SetValue(true);
        Control<wxCheckBox>(d, D::kIdFirstRow + 3)->SetValue(true);
        test::ClickButton(d, wxID_OK);  // runs the solver, then closes
    });
    // If the run fails, the last message the program reported is printed, which tells why the
    // solver gave no polar.
    EXPECT_TRUE(RunPolariTipo1(nullptr, name)) << (m_reporter.Empty() ? "" : m_reporter.Messages().back().text);
    EXPECT_EQ(*folder.store.Find("Polari", "AngoloMinimo"), "-8.0000");
    EXPECT_EQ(*folder.store.Find("Polari", "AngoloMassimo"), "13.0000");
    EXPECT_EQ(*folder.store.Find("Polari", "AngoloPasso"), "0.5000");
    EXPECT_EQ(*folder.store.Find("Polari", "Value0"), "100000");
    EXPECT_EQ(*folder.store.Find("Polari", "ProfiloSelezionato"), name);
    EXPECT_EQ(Number("SELECT count(*) FROM PolariHeader"), 2);
    EXPECT_GT(Number("SELECT count(*) FROM PolariCoordinate"), 50);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].kind, 3);
    EXPECT_EQ(opened[0].name, name);
    EXPECT_EQ(opened[0].id, id);
    EXPECT_TRUE(ui.shot || !std::getenv("VELMORA_SHOTS"));
    // Each of the two polars takes 50 points of the bar: 50 for the finished first one and 25 for
    // half of the second.
    EXPECT_EQ(ui.polarBar, 50 + 25);  // the second part of polar 2 of 2
    EXPECT_EQ(ui.Progress(), nullptr);  // closed with the run
}

TEST(PolarColours, WindowsColourValues)
{
    // A Windows colour value keeps red in the lowest byte and blue in the highest: 0x804020 is red
    // 0x20, green 0x40, blue 0x80. The last line converts the same value back.
    EXPECT_EQ(ColourFromColorref(0x0000ff), wxColour(255, 0, 0));
    EXPECT_EQ(ColourFromColorref(0x804020), wxColour(0x20, 0x40, 0x80));
    EXPECT_EQ(ColorrefFromColour(wxColour(0x20, 0x40, 0x80)), 0x804020);
}

TEST_F(PolarWindows, NoSectionKeepsTheDialogOpen)
{
    CDatabase* db = g_pDatabase;
    // The sections are deleted before the window opens, so its list is filled from an empty table
    // and nothing can be selected.
    ASSERT_TRUE(db->SafeExecuteSQL("DELETE FROM Velmora"));
    OnModal<D>([this](D* d) {
        test::ClickButton(d, wxID_OK);
        EXPECT_TRUE(m_reporter.HasId(62603));
        EXPECT_TRUE(d->IsModal());
        // The refusal does not close the window, so the test has to end it, or RunPolariTipo1
        // would not return.
        d->EndModal(wxID_CANCEL);
    });
    EXPECT_FALSE(RunPolariTipo1(nullptr));
    EXPECT_TRUE(opened.empty());
}

// Runs the prompt once per way of answering it. Escape must give the same answer as button 1267.
TEST_F(PolarWindows, InterventionPromptButtonsAndEscape)
{
    struct Case {
        int button;
        PolarIntervention want;
    };
    // Button 0 is no control: it marks the case that sends Escape.
    for (const Case& c : {Case{1263, {0, 1, 1}}, Case{1267, {0, 1, 0}}, Case{1264, {1, 1, 0}}, Case{1266, {1, 0, 0}},
                          Case{0, {0, 1, 0}}}) {
        SCOPED_TRACE(c.button);
        CDialInterventoUtente dlg(nullptr);
        // The action is queued before ShowModal, which blocks. The case is copied into it because
        // it runs later, while the dialog is still alive and can be held by reference.
        test::WhenIdle([&dlg, c] {
            if (c.button == 1263)
                Shot("polar-intervention");
            if (c.button)
                test::ClickButton(&dlg, c.button);
            else {
                // No button is involved, so a key event is built by hand and given to the dialog
                // as wxWidgets would deliver it, ahead of the focused control.
                wxKeyEvent escape(wxEVT_CHAR_HOOK);
                escape.m_keyCode = WXK_ESCAPE;
                escape.SetEventObject(&dlg);
                dlg.GetEventHandler()->ProcessEvent(escape);
            }
        });
        dlg.ShowModal();
        EXPECT_EQ(dlg.m_answer.stop, c.want.stop);
        EXPECT_EQ(dlg.m_answer.askAgain, c.want.askAgain);
        EXPECT_EQ(dlg.m_answer.increase, c.want.increase);
    }
}

TEST_F(PolarWindows, DefaultReynoldsSortAndConfirm)
{
    OnModal<CReDefaultDialog>([](CReDefaultDialog* d) {
        EXPECT_EQ(d->GetTitle(), "Impostazione dei valori di default per Re");
        EXPECT_EQ(Control<wxTextCtrl>(d, 1361)->GetValue(), "50000");
        Type(d, 1361, "200000");
        Type(d, 1362, "60000");  // as it was: 60000 stays, once
        Type(d, 1363, "55000");
        // Sorting puts the typed values in ascending order, so 55000 moves from the third field to
        // the first, in front of 60000.
        test::ClickButton(d, CReDefaultDialog::kIdSort);
        EXPECT_EQ(Control<wxTextCtrl>(d, 1361)->GetValue(), "55000");
        EXPECT_EQ(Control<wxTextCtrl>(d, 1362)->GetValue(), "60000");
        // Empty entries read 0 and go to the end, although 0 is the smallest number; field 1380 is
        // the last of the twenty.
        EXPECT_EQ(Control<wxTextCtrl>(d, 1380)->GetValue(), "0");
        Shot("polar-default-re");
        test::ClickButton(d, wxID_OK);
    });
    EXPECT_TRUE(RunReDefault(nullptr));
    // One OK writes the list to three places: the rows of type 1, their defaults, and the
    // pre-processing's own section.
    EXPECT_EQ(*folder.store.Find("Polari", "Value0"), "55000");
    EXPECT_EQ(*folder.store.Find("Polari", "ValueDefault1"), "60000");
    EXPECT_EQ(*folder.store.Find("PolariPre", "Value2"), "80000");
    EXPECT_EQ(*folder.store.Find("PolariPre", "Value19"), "0");
}

}  // namespace
}  // namespace velmora

// The pressure-distribution windows on a real archive with the real solver: the set-up's rules
// and its "Genera" (the job runs, the window request is handed on), and the Reynolds number
// calculator. Screenshots go to $VELMORA_SHOTS when it is set.
#include "xfoil/ui/cp_dialogs.h"

#include "dialog_test_helpers.h"
#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"
#include "shared/ui/dialog_shim.h"
#include "xfoil/cp/cp_job.h"
#include "xfoil/cp/cp_setup.h"
#include "xfoil_test_support.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

namespace velmora {
namespace {

std::string Value(wxWindow* d, int id)
{
    return Control<wxTextCtrl>(d, id)->GetValue().utf8_string();
}

class CpDialogs : public test::ArchiveTest {
protected:
    void SetUp() override
    {
        test::ArchiveTest::SetUp();
        std::filesystem::copy_file(test::OutputDir() / "xf.sh", folder / "xf.sh");
        CProfilo s;
        ASSERT_TRUE(s.ReadDatFile(test::SharedTestDataDir() / "airfoils/aerosandbox_uiuc/naca2412.dat", false, true,
                                  true));
        name = s.m_name;
        SetCpWindowOpener([this](const CGenerazioneCp& job, const CDialDistribuzioneCp& setup) {
            angles = job.m_angles;
            re = setup.Re;
        });
    }
    void TearDown() override
    {
        SetCpWindowOpener({});
        test::ArchiveTest::TearDown();
    }

    test::XFoilProgramFolder folder;
    std::string name;
    std::vector<std::string> angles;
    int re = 0;
};

TEST_F(CpDialogs, SetUpRulesThenGenerate)
{
    folder.store.Set("Cp", "FlapOK", "1");
    folder.store.Set("Cp", "AVANZATE", "1");
    OnModal<CDialogShim>([this](CDialogShim* d) {
        EXPECT_EQ(Value(d, 1129), "");
        EXPECT_TRUE(Control<wxPanel>(d, 1323)->IsShown());
        Shot("cp-setup");
        Type(d, 1129, name.c_str());
        Type(d, 1043, "15");
        Type(d, 1044, "-10");
        Type(d, 1045, "0.2");
        Control<wxComboBox>(d, 1146)->SetValue("500400");
        // The advanced part hidden: its modifications do not apply and are cleared.
        test::ClickButton(d, 1320);
        EXPECT_FALSE(Control<wxPanel>(d, 1323)->IsShown());
        // A short range keeps the run brief; the rules of 15 and -10 are checked below.
        Type(d, 1043, "1.2");
        Type(d, 1044, "3");
        test::ClickButton(d, wxID_OK);
    });
    EXPECT_TRUE(RunDistribuzioneCp(nullptr));
    EXPECT_EQ(re, 500000);
    // 1.2 goes to 1.5 on the grid; the step 0.2 becomes 0.5.
    EXPECT_EQ(angles, (std::vector<std::string>{"1.5", "2.0", "2.5", "3.0"}));
    EXPECT_EQ(*folder.store.Find("Cp", "FlapOK"), "0");
    EXPECT_EQ(*folder.store.Find("Cp", "AVANZATE"), "0");
    EXPECT_EQ(*folder.store.Find("Cp", "AngoloPasso"), "0.5000");

    // 15 and -10 in either order become -8 and 13.
    CDialDistribuzioneCp setup(name);
    setup.AngoloMinimo = 15;
    setup.AngoloMassimo = -10;
    ASSERT_TRUE(setup.ApplyGenerateRules());
    EXPECT_EQ(setup.AngoloMinimo, -8.0);
    EXPECT_EQ(setup.AngoloMassimo, 13.0);
}

TEST_F(CpDialogs, UnknownSectionKeepsTheSetUpOpen)
{
    OnModal<CDialogShim>([this](CDialogShim* d) {
        Type(d, 1129, "no such section");
        test::ClickButton(d, wxID_OK);
        EXPECT_TRUE(d->IsModal());
        EXPECT_TRUE(m_reporter.HasId(62603));
        EXPECT_EQ(Value(d, 1129), "");
        d->EndModal(wxID_CANCEL);
    });
    EXPECT_FALSE(RunDistribuzioneCp(nullptr));
    EXPECT_TRUE(angles.empty());
}

TEST_F(CpDialogs, ReynoldsCalculator)
{
    OnModal<CDialogShim>([](CDialogShim* d) {
        EXPECT_EQ(d->GetTitle(), "Calcolo del numero di reynolds");
        EXPECT_EQ(Value(d, 1188), "10.00");
        EXPECT_EQ(Value(d, 1004), "30.00");
        Type(d, 1187, "0");
        test::ClickButton(d, 1186);
        EXPECT_EQ(Value(d, 1146), "205378");
        Shot("cp-reynolds");
        auto* unit = Control<wxComboBox>(d, 1190);
        unit->SetSelection(1);
        wxCommandEvent e(wxEVT_COMBOBOX, 1190);
        e.SetEventObject(unit);
        unit->ProcessWindowEvent(e);
        EXPECT_EQ(Value(d, 1188), "36.00");
        unit->SetSelection(0);
        unit->ProcessWindowEvent(e);
        EXPECT_EQ(Value(d, 1188), "10.00");
        Type(d, 1187, "71000");
        test::ClickButton(d, 1186);
        EXPECT_EQ(Value(d, 1146), "");
        d->EndModal(wxID_CANCEL);
    });
    RunCalcoloRe(nullptr);
    EXPECT_TRUE(m_reporter.HasId(64960));
}

}  // namespace
}  // namespace velmora

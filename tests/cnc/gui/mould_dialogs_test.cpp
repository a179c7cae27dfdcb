// The panel mould's two dialogs under the display over a foam panel of the test archive: the
// values limited and stored by Esci, the twist and dihedral dialog on its owner's values, the STL
// file of the dialog, and the preview shown by the real quarnel started from the program folder.
// Each window is photographed once for a look (kept beside the build).
#include "cnc/ui/mould_dialogs.h"
#include "modal_driver.h"
#include "mould_fixture.h"

#include "platform/process.h"
#include "platform/shared_block.h"
#include "platform/shared_block_writer.h"
#include "shared/settings/ini_file.h"
#include "../../shared/ui/wx_test_app.h"
#include "viewer/gui/quarnel_fixture.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace velmora {
namespace {

using test::ActiveModal;
using test::MouldTest;
using test::OnModal;
using test::Photograph;

// Adds the dialog side to the mould fixture: a panel with its two section names, and a unit object
// of its own behind the global pointer. RunPanelMould reads both while it runs, so they live as
// members for the whole test.
class MouldDialogs : public MouldTest {
protected:
    void SetUp() override
    {
        test::RequireDisplay();
        MouldTest::SetUp();
        m_units.SetCode(CDialUnitaMisura::kMillimetres);
        // The old pointer is kept because m_units dies with the fixture; TearDown must put it back
        // before that.
        m_previousUnits = g_pUnitaMisura;
        g_pUnitaMisura = &m_units;
        Shape(m_panel);
        m_panel.NomeProfilo0 = m_names[test::kNaca2412];
        m_panel.NomeProfilo1 = m_names[test::kClarkY];
    }
    void TearDown() override
    {
        // The three hooks are static and outlive the test. One left set would act on the next
        // test's dialog, through captures that are gone.
        CStampoPannelloDialog::s_chooseFileForTests = nullptr;
        CStampoPannelloDialog::s_onTwistDialogForTests = nullptr;
        CStampoPannelloDialog::s_blockNameForTests.clear();
        g_pUnitaMisura = m_previousUnits;
        MouldTest::TearDown();
    }
    CPannello_Pol m_panel;
    CDialUnitaMisura m_units;
    CDialUnitaMisura* m_previousUnits = nullptr;
};

TEST_F(MouldDialogs, EsciLimitsAndStoresTheValuesTheTwistDialogEditsTheOwners)
{
    // EditTwistAndDihedral opens this second dialog from inside the first one's action. The hook
    // works it in the user's place and has to be set before RunPanelMould blocks.
    CStampoPannelloDialog::s_onTwistDialogForTests = [](wxDialog& d) {
        auto& twist = static_cast<CDialSvergolamentoDiedro&>(d);
        // The owner's values: the panel's incidences, the section's defaults.
        EXPECT_EQ(twist.m_rootIncidence->GetValue(), "2.00");
        EXPECT_EQ(twist.m_tipIncidence->GetValue(), "-1.00");
        EXPECT_EQ(twist.m_axis->GetValue(), "25.00");
        EXPECT_FALSE(twist.m_dihedralCurvature->IsEnabled());
        EXPECT_FALSE(twist.m_quadratic->IsEnabled());
        twist.m_dihedralCtrl->SetValue("30");
        twist.m_tipIncidence->SetValue("-3");
        twist.m_sineTwist->SetValue(true);
        // SetValue on the selector sends no event, so the enabling is refreshed by hand; the same
        // holds for m_half further down.
        twist.UpdateEnabling();
        EXPECT_TRUE(twist.m_sinusoidal->IsEnabled());
        // Out of range on purpose: 140 comes back as CurvaturaSvergolamento2 = 100 once OK has
        // been pressed.
        twist.m_sinusoidal->SetValue("140");
        Photograph("cnc-mould-twist-dialog.png");
        test::ClickButton(&d, wxID_OK);
    };
    // Queued before RunPanelMould, which does not return until this action has closed the dialog.
    OnModal([](wxDialog* d) {
        auto* dlg = static_cast<CStampoPannelloDialog*>(d);
        EXPECT_EQ(dlg->m_sections->GetValue(), "50");
        EXPECT_EQ(dlg->m_around->GetValue(), "100");
        EXPECT_TRUE(dlg->m_full->GetValue());
        // A straight planform: no elliptical tip; a full mould: the block's values greyed.
        EXPECT_FALSE(dlg->m_ellipticTip->IsEnabled());
        EXPECT_FALSE(dlg->m_rootHeightCtrl->IsEnabled());
        // IsThisEnabled asks for the control's own flag, whatever the state of its parents.
        for (wxCheckBox* c : { dlg->m_invert, dlg->m_double, dlg->m_advanced, dlg->m_concentrate, dlg->m_vertical })
            EXPECT_TRUE(c->IsThisEnabled()) << c->GetLabel();
        dlg->m_half->SetValue(true);
        dlg->UpdateEnabling();
        EXPECT_TRUE(dlg->m_rootHeightCtrl->IsEnabled());
        // Each value breaks a limit: 0 sections becomes 1, 300 around becomes 250, a border of -4
        // becomes 0, and a total height of 60 under a root height of 80 becomes 110.
        dlg->m_sections->SetValue("0");
        dlg->m_around->SetValue("300");
        dlg->m_rootHeightCtrl->SetValue("80");
        dlg->m_totalHeightCtrl->SetValue("60");
        dlg->m_leBorderCtrl->SetValue("-4");
        // Returns only after the hook has pressed OK, so the mould already holds the edited values
        // on the next line.
        dlg->EditTwistAndDihedral();
        EXPECT_EQ(dlg->Mould().Incidenza1, -3.0);
        EXPECT_EQ(dlg->Mould().CurvaturaSvergolamento2, 100);
        // The round trip makes the limits visible: the typed texts go into the mould, then the
        // mould's values are written back over them.
        dlg->ReadControls();
        dlg->ShowValues();
        EXPECT_EQ(dlg->m_sections->GetValue(), "1");
        EXPECT_EQ(dlg->m_around->GetValue(), "250");
        EXPECT_EQ(dlg->m_totalHeightCtrl->GetValue(), "110.00");
        EXPECT_EQ(dlg->m_leBorderCtrl->GetValue(), "0.00");
        Photograph("cnc-mould-dialog.png");
        // Escape closes as Esci does.
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(d);
        d->GetEventHandler()->ProcessEvent(escape);
    });
    // The result is Cancel although the values are stored: leaving by Esci or Escape saves the
    // settings checked below.
    EXPECT_EQ(RunPanelMould(nullptr, m_panel, &m_db), wxID_CANCEL);
    // Opened after the dialog has closed, to read what was really written. The default of -1 is
    // none of the expected values, so a missing key fails its check.
    const CIniFile ini;
    EXPECT_EQ(ini.GetInt("StampoPannello", "TipoStampo", -1), 1);
    EXPECT_EQ(ini.GetInt("StampoPannello", "NumSezioni", -1), 1);
    EXPECT_EQ(ini.GetInt("StampoPannello", "NumAround", -1), 250);
    EXPECT_DOUBLE_EQ(ini.GetDouble("StampoPannello", "AltezzaTotale", -1), 110.0);
    EXPECT_DOUBLE_EQ(ini.GetDouble("StampoPannello", "Diedro", -1), 30.0);
    EXPECT_EQ(ini.GetInt("StampoPannello", "TipoSvergolamento", -1), 3);
    // The incidences are not settings: the panel's come back at the next opening.
    EXPECT_EQ(m_panel.Incidenza1, -1.0);
}

TEST_F(MouldDialogs, AMissingSectionClosesAtOnceWritingNothing)
{
    // No action is queued here: the call must return by itself, with the message as its only
    // trace. MouldTest::SetUp removed the settings file, so one found afterwards would come from
    // this call.
    m_panel.NomeProfilo0 = "Gone";
    EXPECT_EQ(RunPanelMould(nullptr, m_panel, &m_db), wxID_CANCEL);
    EXPECT_EQ(m_reporter.Ids(), std::vector<int> { 62853 });
    EXPECT_FALSE(std::filesystem::exists(CIniFile::DefaultFileName()));
}

TEST_F(MouldDialogs, TheDialogWritesTheChosenStlFile)
{
    // Given without an extension; the dialog adds ".stl", as the checks below expect.
    const std::filesystem::path file = m_program.Path() / "mould";
    CStampoPannelloDialog::s_chooseFileForTests = [file](std::filesystem::path& p) {
        p = file;
        return true;
    };
    OnModal([file](wxDialog* d) {
        auto* dlg = static_cast<CStampoPannelloDialog*>(d);
        dlg->m_sections->SetValue("12");
        dlg->m_around->SetValue("80");
        {
            // STOP in the progress window: no file.
            test::StoppingUi ui(true);
            // Declared after ui and so destroyed before it: the previous layout window is back in
            // place at the closing brace, and the second CreateStlFile runs without the stop.
            test::Installed installed(&ui);
            dlg->CreateStlFile();
            EXPECT_FALSE(std::filesystem::exists(file.string() + ".stl"));
        }
        dlg->CreateStlFile();
        EXPECT_TRUE(dlg->m_stl->IsEnabled());
        test::ClickButton(d, wxID_CANCEL);
    });
    RunPanelMould(nullptr, m_panel, &m_db);
    // One part, no open edges, no reversed facets and a positive volume describe a closed body
    // facing outwards. A label missing from admesh's output reads as -1 and a missing volume as 0,
    // so a failed run cannot pass.
    const test::AdmeshReport a = test::RunAdmesh(m_program.Path() / "mould.stl");
    EXPECT_EQ(a.parts, 1) << a.text;
    EXPECT_EQ(a.disconnected, 0) << a.text;
    EXPECT_EQ(a.facetsReversed, 0) << a.text;
    EXPECT_GT(a.volume, 0.0) << a.text;
}

TEST_F(MouldDialogs, QuarnelShowsTheHalfMouldPreview)
{
    std::filesystem::copy_file(test::OutputDir() / "quarnel", m_program.Path() / "quarnel");
    std::filesystem::create_directories(m_program.Path() / "config");
    const std::filesystem::path frame = m_program.Path() / "quarnel.ppm";
    const std::string block = test::UniqueBlockName();
    // Dialog and viewer must name the same shared block: the dialog gets the name here, the viewer
    // through VELMORA_TEST_BLOCK.
    CStampoPannelloDialog::s_blockNameForTests = block;
    const std::vector<std::pair<std::string, std::string>> env = { { "VELMORA_TEST_ANSWERS", "" },
        { "VELMORA_TEST_BLOCK", block },
        { "VELMORA_AUTOCLOSE_MS", "5000" }, { "VELMORA_TEST_COMMANDS", "capture:" + frame.string() },
        { "XDG_CONFIG_HOME", (m_program.Path() / "config").string() } };
    // Set in the test's own process because the viewer, started by Preview, inherits its
    // environment; removed again after the dialog.
    for (const auto& [key, value] : env)
        setenv(key.c_str(), value.c_str(), 1);
    const std::filesystem::path trace = m_program.Path() / "quarnel.err";
    const int saved = dup(2);
    // O_CLOEXEC keeps this descriptor out of the viewer. The copy that dup2 puts on 2 does not
    // carry the flag, so the viewer's error output still reaches the trace file.
    const int out = open(trace.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(out, 0);
    OnModal([&](wxDialog* d) {
        auto* dlg = static_cast<CStampoPannelloDialog*>(d);
        dlg->m_half->SetValue(true);
        dlg->m_negative->SetValue(true);
        dlg->m_upwards->SetValue(true);
        dlg->UpdateEnabling();
        // Redirected around Preview alone: the viewer keeps the stderr it was started with, while
        // the test's own output returns to the console.
        dup2(out, 2);
        dlg->Preview();
        dup2(saved, 2);
        test::ClickButton(d, wxID_CANCEL);
    });
    RunPanelMould(nullptr, m_panel, &m_db);
    close(saved);
    close(out);
    for (const auto& [key, value] : env)
        unsetenv(key.c_str());
    // The viewer outlives the dialog that started it, so it is looked up among the running
    // children by name.
    const std::vector<pid_t> children = RunningChildren("quarnel");
    ASSERT_EQ(children.size(), 1u) << ::testing::PrintToString(m_reporter.Ids());
    ProcessStatus status;
    // The viewer closes itself after 5 seconds; 60 is only the upper bound. The trace and the
    // frame are read after its exit, when both are complete.
    ASSERT_TRUE(WaitProcess(children[0], std::chrono::seconds(60), &status));
    RemoveSharedBlock(block);
    const std::string err = test::ReadFileBytes(trace);
    EXPECT_TRUE(status.exited && status.exitCode == 0) << err;
    EXPECT_NE(err.find("quarnel-scene groups=1"), std::string::npos) << err;
    // In the count below a pixel such as (40, 120, 130) is cyan, since 40 is under half of 120,
    // and a grey (120, 120, 120) is not. More than one pixel in 40 must pass: over 12000 in a
    // frame of 800 by 600.
    const test::CapturedFrame f = test::CapturedFrame::Read(frame);
    ASSERT_TRUE(f.Ok()) << err;
    // The mould's cyan shading fills a good part of the view.
    EXPECT_GT(f.Count(0, 0, f.width, f.height,
                  [](const std::array<int, 3>& p) { return p[1] > 60 && p[2] > 60 && p[0] < p[1] / 2; }),
        f.width * f.height / 40)
        << err;
    // Overwrites the picture of an earlier run, on which copy_file would otherwise fail.
    std::filesystem::copy_file(frame, test::OutputDir() / "cnc-mould-quarnel.ppm",
        std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace velmora

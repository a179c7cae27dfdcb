// The add-on dialogs of single ribs, the tiling dialog and the two rib print dialogs under the
// display, driven by control id over holders and records in a temporary program folder; each
// dialog is photographed once for a look (kept beside the build).
#include "cnc/ui/rib_addon_dialogs.h"
#include "cnc/ui/rib_print_dialogs.h"
#include "cnc/ui/rib_view_commands.h"
#include "document/document_request.h"
#include "modal_driver.h"
#include "panels/ui/extra_spars_dialog.h"
#include "panels/ui/linguette_dialog.h"
#include "shared/settings/ini_file.h"
#include "shared/settings/unita_misura.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::Click;
using test::OnModal;
using test::Photograph;

// Finds a text control by its numeric id. The check is an EXPECT because ASSERT cannot be used in
// a function that returns a value; a wrong id is reported with its number.
wxTextCtrl* Text(wxWindow* d, int id)
{
    auto* t = wxDynamicCast(d->FindWindow(id), wxTextCtrl);
    EXPECT_NE(t, nullptr) << id;
    return t;
}

// The whole settings file as one string, so that "nothing was written" is a single comparison,
// either with an earlier copy or with the empty string of a file that does not exist.
std::string Settings()
{
    return test::SettingsText();
}

// Runs the rib dialogs without real windows: the openDocument service only records the request it
// would have opened. The unit object is the fixture's own, so a test can change to inches halfway
// and the dialogs opened later follow.
class RibDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_units.SetCode(CDialUnitaMisura::kMillimetres);
        m_previous = g_pUnitaMisura;
        g_pUnitaMisura = &m_units;
        // The toggles are shared state that survives a test; the extra spars test counts on the
        // first press setting every flag.
        CDialUlterioriLongheroni::ResetToggles();
        CRibPrintServices s;
        // Stores a copy of the global request at each call, so several windows opened by one OK
        // can be told apart afterwards.
        s.openDocument = [this] { m_opened.push_back(GlobalDocumentRequest()); };
        SetRibPrintServices(s);
    }
    void TearDown() override
    {
        g_pUnitaMisura = m_previous;
        // The service captures this fixture, so it must be replaced before the fixture is
        // destroyed.
        SetRibPrintServices({});
    }
    test::TempProgramFolder m_program;
    CDialUnitaMisura m_units;
    CDialUnitaMisura* m_previous = nullptr;
    std::vector<CDocumentRequest> m_opened;
};

TEST_F(RibDialogs, HolesRefuseYBeforeAnythingIsSaved)
{
    CDocumentRequest r;
    CDialAlleggerimenti holes;
    // The record starts from the holder's defaults; later only the dialog's callback writes to it.
    holes.CopyToRecord(r);
    test::RecordingReporter messages;
    OnModal([&](wxDialog* d) {
        // 95 is refused, while 90 and 10 are accepted further down. The refused OK leaves the
        // dialog open, so the same action can correct the value and press OK again.
        Text(d, CAlleggerimentiDialog::YId(3))->SetValue("95");
        // A decimal comma is accepted: the record ends with 44.5.
        Text(d, 1181)->SetValue("44,5");
        test::ClickButton(d, wxID_OK);
        EXPECT_TRUE(messages.HasId(62565));
        EXPECT_EQ(wxWindow::FindFocus(), d->FindWindow(1224));
        EXPECT_EQ(Settings(), "") << "a refused Y never reaches the settings";
        Photograph("cnc-rib-holes-dialog.png");
        Text(d, CAlleggerimentiDialog::YId(3))->SetValue("90");
        Text(d, CAlleggerimentiDialog::YId(0))->SetValue("10");
        test::ClickButton(d, wxID_OK);
    });
    CAlleggerimentiDialog dlg(nullptr, holes, [&r](const CDialAlleggerimenti& h) { h.CopyToRecord(r); });
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_EQ(r.HoleY[3], 90.0);
    EXPECT_EQ(r.HoleDiameter[0], 44.5);
    EXPECT_EQ(r.HoleX[6], 70.0);
    EXPECT_EQ(CIniFile().GetString("Alleggerimenti", "AH3", ""), "90.0000");

    // Defaults, then Cancel: neither the record nor the settings change.
    const std::string before = Settings();
    OnModal([](wxDialog* d) {
        // Defaults only refills the controls. The 60.00 shown here is dropped by Cancel, and the
        // record keeps its 44.5.
        test::ClickButton(d, 1218);
        EXPECT_EQ(Text(d, 1181)->GetValue(), "60.00");
        test::ClickButton(d, wxID_CANCEL);
    });
    CAlleggerimentiDialog again(nullptr, holes, [&r](const CDialAlleggerimenti& h) { h.CopyToRecord(r); });
    EXPECT_EQ(again.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(r.HoleDiameter[0], 44.5);
    EXPECT_EQ(Settings(), before);
}

TEST_F(RibDialogs, ExtraSparsKeepMillimetresThroughOksInInches)
{
    // The inch display rounds: 8 mm is shown as 0.315, which read back would give 8.001 mm. Ten
    // OKs over the same rows must therefore leave an untouched cell at exactly 8.
    m_units.SetCode(CDialUnitaMisura::kInches);
    CDocumentRequest r;
    CDialUlterioriLongheroni rows(m_units);
    rows.GridToRecord(r);
    auto toRecord = [&r](const CExtraSparValues& v) { v.To(r); };
    for (int ok = 0; ok < 10; ++ok) {
        OnModal([ok](wxDialog* d) {
            auto* dlg = static_cast<CUlterioriLongheroniDialog*>(d);
            EXPECT_EQ(dlg->m_grid->GetCellValue(0, 3), "0.315");
            if (ok == 0) {
                dlg->m_grid->SetGridCursor(2, 0);
                // Enter on the flag column sets the flag and keeps the cursor in that column.
                dlg->OnGridEnter();
                EXPECT_EQ(dlg->m_grid->GetGridCursorCol(), 0);
                EXPECT_EQ(dlg->m_grid->GetCellValue(2, 0), "1");
                // Stored as 12.5 although the unit is inches, so this column is not converted as a
                // length. Typed only in the first pass; the nine later OKs have to keep it.
                dlg->m_grid->SetCellValue(1, 1, "12,5");
                Photograph("cnc-extra-spars-dialog.png");
            }
            test::ClickButton(d, wxID_OK);
        });
        // A new dialog each time over the same rows, so that a rounding error would carry over
        // from one pass to the next.
        CUlterioriLongheroniDialog dlg(nullptr, rows, toRecord);
        ASSERT_EQ(dlg.ShowModal(), wxID_OK);
    }
    EXPECT_EQ(r.ExtraSparW[0], 8.0);
    EXPECT_EQ(r.ExtraSparH[19], 8.0);
    EXPECT_EQ(r.ExtraSparOn[2], 1);
    EXPECT_EQ(r.ExtraSparX[1], 12.5);
    EXPECT_EQ(CIniFile().GetString("CompAggCentina", "WS5", ""), "8.0000");

    // The toggle button sets every draw flag on its first press.
    OnModal([](wxDialog* d) {
        // The flags are mixed at this point, with row 2 switched on by Enter above; one press
        // brings all of them to 1.
        test::ClickButton(d, 1229);
        test::ClickButton(d, wxID_OK);
    });
    CUlterioriLongheroniDialog dlg(nullptr, rows, toRecord);
    ASSERT_EQ(dlg.ShowModal(), wxID_OK);
    for (int on : r.ExtraSparOn)
        EXPECT_EQ(on, 1);
}

TEST_F(RibDialogs, TabsLimitedAndHiddenIncidencesStillPass)
{
    CDocumentRequest r;
    CDialLinguette tabs;
    tabs.TabAlfa1 = 25;  // hidden in this mode, still limited on OK
    OnModal([](wxDialog* d) {
        auto* dlg = static_cast<CLinguetteDialog*>(d);
        EXPECT_FALSE(d->FindWindow(1310)->IsShown());
        EXPECT_FALSE(d->FindWindow(1316)->IsShown());
        // SetSelection sends no event, so the handler is called directly. Click, used below for
        // the check box, sends the event itself.
        dlg->m_type->SetSelection(1);
        dlg->OnTabTypeChanged();
        EXPECT_FALSE(d->FindWindow(1306)->IsEnabled());
        EXPECT_FALSE(d->FindWindow(1123)->IsEnabled());
        EXPECT_TRUE(d->FindWindow(1312)->IsShown());
        // Both values lie outside their limits: 0.5 is raised to 1 and 40 cut to 30. The hidden 25
        // is cut to 20 by the same OK.
        Text(d, 1308)->SetValue("0.5");
        Text(d, 1309)->SetValue("40");
        Click(dlg->m_draw);
        Photograph("cnc-building-tabs-dialog.png");
        test::ClickButton(d, wxID_OK);
    });
    CLinguetteDialog dlg(nullptr, tabs, CDialLinguette::kNoIncidence,
                         [&r](const CDialLinguette& t) { t.CopyToOwner(r); });
    ASSERT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_EQ(r.TabWT, 1.0);
    EXPECT_EQ(r.TabDT, 30.0);
    EXPECT_EQ(r.TabAlfa1, 20.0);
    EXPECT_EQ(r.TabTipo, 1);
    EXPECT_EQ(r.TabDisegna, 1);
    EXPECT_EQ(r.TabWL, 10.0) << "greyed, kept";
    EXPECT_EQ(CIniFile().GetString("Tab", "TabWT", ""), "1.0000");

    // The same holder in the other mode: the incidence field hidden before is now shown.
    OnModal([](wxDialog* d) {
        EXPECT_EQ(d->FindWindow(1315)->GetLabel(), "Incidenza alla radice:");
        EXPECT_TRUE(d->FindWindow(1311)->IsShown());
        test::ClickButton(d, wxID_CANCEL);
    });
    // This dialog is only cancelled, so it gets no callback to a record.
    CLinguetteDialog root(nullptr, tabs, CDialLinguette::kRootAndTip, nullptr);
    EXPECT_EQ(root.ShowModal(), wxID_CANCEL);
}

TEST_F(RibDialogs, AddOnsTemplateAndTilingOnAWindowsOwnRequest)
{
    // A local request stands for the one a rib window owns: the command must change this record
    // and not the global one.
    CDocumentRequest r;
    CDialCompAggCentina defaults(m_units);
    defaults.CopyToRecord(r);
    OnModal([](wxDialog* d) {
        auto* dlg = static_cast<CCompAggCentinaDialog*>(d);
        EXPECT_FALSE(d->FindWindow(1142)->IsEnabled());
        // Shape 3 enables 1142 and shows 1173 in place of 1170. The handler is called by hand
        // because SetSelection sends no event.
        dlg->m_shape->SetSelection(3);
        dlg->OnShapeChanged();
        EXPECT_TRUE(d->FindWindow(1142)->IsEnabled());
        EXPECT_TRUE(d->FindWindow(1173)->IsShown());
        EXPECT_FALSE(d->FindWindow(1170)->IsShown());
        EXPECT_EQ(Text(d, 1175)->GetValue(), "25.00");
        Click(static_cast<wxCheckBox*>(d->FindWindow(1118)));
        Text(d, 1119)->SetValue("6.5");
        Photograph("cnc-rib-addons-dialog.png");
        test::ClickButton(d, wxID_OK);
    });
    // The command opens the dialog itself, blocks until the queued action presses OK, and then
    // returns true.
    EXPECT_TRUE(RunRibAddOnCommand(32866, r, nullptr));
    EXPECT_EQ(r.LeadingEdgeType, 3);
    EXPECT_EQ(r.RibAddOnFlags[CDialCompAggCentina::kUS], 1);
    EXPECT_EQ(r.SparSizes[CDialCompAggCentina::kWUS], 6.5);
    EXPECT_EQ(r.SparAlign[CDialCompAggCentina::kAUS3], 1);

    // The global pointer refers to this object, so the dialogs from here on show inches: the
    // default of 20 mm appears as 0.787.
    m_units.SetCode(CDialUnitaMisura::kInches);
    CDialCompAggDima dima;
    dima.CopyToRecord(r);
    OnModal([](wxDialog* d) {
        EXPECT_EQ(Text(d, 1118)->GetValue(), "0.787");
        EXPECT_EQ(static_cast<CCompAggDimaDialog*>(d)->m_stations->GetValue(), 10);
        // One inch must be stored as 25.4 mm. The untouched TemplateW2 has to stay at exactly 20,
        // where reading back its rounded 0.787 would give 19.99.
        Text(d, 1118)->SetValue("1");
        Photograph("cnc-template-dialog.png");
        test::ClickButton(d, wxID_OK);
    });
    EXPECT_TRUE(RunRibAddOnCommand(32868, r, nullptr));
    EXPECT_DOUBLE_EQ(r.TemplateW1, 25.4);
    EXPECT_EQ(r.TemplateW2, 20.0);
    EXPECT_EQ(r.TemplateH, 30.0);

    CDialStampaAvanzata tiling;
    tiling.Load(CIniFile());
    // The same rounding trap as with the extra spars: 10 mm is shown as 0.394, which read back is
    // 10.008 mm, and the holder carries its values from pass to pass.
    for (int ok = 0; ok < 10; ++ok) {
        OnModal([ok](wxDialog* d) {
            EXPECT_EQ(Text(d, 1714)->GetValue(), "0.394");
            if (ok == 0)
                Photograph("cnc-tiling-dialog.png");
            test::ClickButton(d, wxID_OK);
        });
        CStampaAvanzataDialog dlg(nullptr, tiling);
        ASSERT_EQ(dlg.ShowModal(), wxID_OK);
    }
    EXPECT_EQ(tiling.SovrappX, 10.0);
    EXPECT_EQ(CIniFile().GetString("TilingSetting", "SovrappY", ""), "10.0000");
}

TEST_F(RibDialogs, RibPrintChordFilesAndKinds)
{
    test::RecordingReporter messages;
    const fs::path pt1 = m_program / "wing.pt1", pt2 = m_program / "wing.pt2";
    OnModal([&](wxDialog* d) {
        auto* dlg = static_cast<CPreparaStampaDialog*>(d);
        EXPECT_EQ(Text(d, 1002)->GetValue(), "NACA 2412");
        EXPECT_EQ(Text(d, 1004)->GetValue(), "200.00");
        EXPECT_TRUE(dlg->m_estProfilo->IsShown());
        // One click turns the sheeting off, which hides its option, greys 1003 and leaves
        // UseSheeting at 0 in the opened request.
        Click(dlg->m_copertura);
        EXPECT_FALSE(dlg->m_estProfilo->IsShown());
        EXPECT_FALSE(d->FindWindow(1003)->IsEnabled());
        // Refused, yet already stored: unlike the holes dialog, this one writes its settings
        // before it checks the chord.
        Text(d, 1004)->SetValue("0.005");
        test::ClickButton(d, wxID_OK);
        EXPECT_TRUE(messages.HasId(62472));
        EXPECT_EQ(wxWindow::FindFocus(), d->FindWindow(1004));
        EXPECT_EQ(CIniFile().GetString("PreparaStampa", "Corda", ""), "0.0050");
        Text(d, 1004)->SetValue("180");
        EXPECT_TRUE(dlg->SaveToFile(pt1));
        // Changed after saving, like the chord below, to show that loading restores the tabs too:
        // 3 goes back to 10 and 99 to 180.
        dlg->Holder().tabs.TabH = 3;
        Text(d, 1004)->SetValue("99");
        dlg->LoadFromFile(pt1);
        EXPECT_EQ(Text(d, 1004)->GetValue(), "180.00");
        EXPECT_EQ(dlg->Holder().tabs.TabH, 10.0);
        // Cleared before each new step, since HasId would also find a message left from an earlier
        // one.
        messages.Clear();
        // A file of the wrong kind: its chord of 5 must not reach the dialog, which keeps 180.
        test::WriteFileBytes(pt2, "[Header]\nTipoFile=2\n[PreparaStampa]\nCorda=5\n");
        dlg->LoadFromFile(pt2);
        EXPECT_TRUE(messages.HasId(62634));
        EXPECT_EQ(Text(d, 1004)->GetValue(), "180.00");
        // A file of another section: No keeps the section and takes the rest, Yes takes both.
        CIniFile(pt1).WriteString("Header", "Profilo", "E205");
        messages.Clear();
        // The answer must be queued before the load that asks the question. With No the chord
        // still changes from 99 to 180, while the section name stays.
        messages.QueueAnswer(Answer::No);
        Text(d, 1004)->SetValue("99");
        dlg->LoadFromFile(pt1);
        EXPECT_TRUE(messages.HasId(62635));
        EXPECT_EQ(Text(d, 1002)->GetValue(), "NACA 2412");
        EXPECT_EQ(Text(d, 1004)->GetValue(), "180.00");
        messages.QueueAnswer(Answer::Yes);
        dlg->LoadFromFile(pt1);
        EXPECT_EQ(Text(d, 1002)->GetValue(), "E205");
        Photograph("cnc-rib-print-dialog.png");
        test::ClickButton(d, wxID_OK);
    });
    CPreparaStampaDialog dlg(nullptr, "NACA 2412");
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    // The refused OK opened nothing; the single request comes from the last OK, with the section
    // and chord taken from the file.
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0].Kind, 1);
    EXPECT_EQ(m_opened[0].SectionName, "E205");
    EXPECT_EQ(m_opened[0].SlotChord[0], 180.0);
    EXPECT_EQ(m_opened[0].UseSheeting, 0);
}

TEST_F(RibDialogs, InterpolatedChecksAndWindows)
{
    test::RecordingReporter messages;
    OnModal([&](wxDialog* d) {
        auto* dlg = static_cast<CPreparaStampaInterpolataDialog*>(d);
        EXPECT_EQ(Text(d, 1039)->GetValue(), "250.00");
        EXPECT_EQ(dlg->m_count->GetValue(), "10");
        dlg->m_planform->SetSelection(1);
        dlg->OnPlanformChanged();
        EXPECT_EQ(Text(d, 1007)->GetValue(), "0.00");
        // Set back without calling OnPlanformChanged, so the 0.00 it put in 1007 stays there and
        // the next OK refuses it.
        dlg->m_planform->SetSelection(0);
        test::ClickButton(d, wxID_OK);
        EXPECT_TRUE(messages.HasId(62472));
        EXPECT_EQ(wxWindow::FindFocus(), d->FindWindow(1007));
        Text(d, 1007)->SetValue("200");
        // 201 ribs are refused with a message of their own, once the chord is valid.
        dlg->m_count->SetValue("201");
        messages.Clear();
        test::ClickButton(d, wxID_OK);
        EXPECT_TRUE(messages.HasId(62998));
        // Several ribs on a sheet need both sections' heights: none here, so no window.
        dlg->m_count->SetValue("3");
        messages.Clear();
        test::ClickButton(d, wxID_OK);
        EXPECT_TRUE(messages.HasId(62853));
        Photograph("cnc-interpolated-ribs-dialog.png");
        // Turns off several ribs to a sheet. Each rib then gets a window of its own and the
        // heights are no longer needed, so this OK passes.
        Click(dlg->m_piuCentine);
        test::ClickButton(d, wxID_OK);
    });
    CPreparaStampaInterpolataDialog dlg(nullptr);
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    // Three OKs were refused before, so exactly three requests show that none of them opened a
    // window. The ribs arrive in order, numbered from 0.
    ASSERT_EQ(m_opened.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_opened[static_cast<size_t>(i)].Kind, 2);
        EXPECT_EQ(m_opened[static_cast<size_t>(i)].RibIndex, i);
        EXPECT_EQ(m_opened[static_cast<size_t>(i)].DrawTemplate, 0);
    }
    EXPECT_EQ(CIniFile().GetInt("PreparaStampaInterpolata", "NumeroCentine", 0), 3);
}

}  // namespace
}  // namespace velmora

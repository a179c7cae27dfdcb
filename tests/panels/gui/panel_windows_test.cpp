// The panel archive and the panel dialogs under the display, in the test process, over a real
// panels folder and settings file in a temporary program folder. Each window is photographed
// once for a look (kept beside the build).
#include "panels/panel_archive.h"
#include "panels/panel_settings.h"
#include "panels/ui/dial_archivio_pannelli.h"
#include "panels/ui/panel_settings_dialogs.h"
#include "panels/ui/panel_wizard_runner.h"
#include "panels/ui/sheet_preview_dialogs.h"

#include "drawing/model/sheet_page.h"
#include "shared/geometry/panel_tolerance.h"
#include "shared/settings/ini_file.h"
#include "shared/settings/unita_misura.h"
#include "shared/ui/static_anteprima.h"
#include "../../shared/ui/wx_test_app.h"
#include "support/panel_files.h"
#include "support/program_runner.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using namespace archive_cmd;

// Runs the panel archive and the panel dialogs in the test process and checks lists, enabled
// commands, messages, files and stored settings. A modal dialog blocks the call that opens it, so
// a test hands OnModal an action first and opens the dialog next; the action then runs from idle
// time inside the dialog's own loop and has to close it. The archive and the positioning dialog
// are also driven without a modal loop, by direct calls. The PanelWindows fixture owns the folder,
// units and reporter, and SheetDialogs adds pages of rectangles to it.
wxDialog* ActiveModal()
{
    // Takes the first modal dialog in the toolkit's list of top-level windows, or null when none
    // is running. The tests open one modal dialog at a time, so the first is the one meant.
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = wxDynamicCast(w, wxDialog); d && d->IsModal())
            return d;
    return nullptr;
}

// Must be called before the function that shows the dialog, as that call does not return until the
// dialog closes.
void OnModal(std::function<void(wxDialog*)> action)
{
    test::WhenIdle([action] {
        wxDialog* d = ActiveModal();
        // A failed assertion leaves only this lambda, not the test that queued it.
        ASSERT_NE(d, nullptr);
        action(d);
        // Queued after the action, so it looks once the action's clicks have been handled. A
        // dialog that is still modal is ended by force, because the test would otherwise wait for
        // ever. The pointer is used only when that same dialog is found running.
        test::WhenIdle([d] {
            if (ActiveModal() == d) {
                ADD_FAILURE() << "the dialog did not close";
                d->EndModal(wxID_ABORT);
            }
        });
    });
}

// Twenty rounds of 30 ms give about 0.6 s in which timers fire and windows are painted. Events are
// handled in each round, which one long sleep would not do.
void Settle(int rounds = 20)
{
    for (int i = 0; i < rounds; ++i) {
        test::Flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
}

void Photograph(const std::string& name)
{
    // The windows need time to paint, or the picture would show them half drawn.
    Settle();
    test::ProgramRun grab;
    grab.program = "/usr/bin/import";
    // Takes the root window, so the picture shows the whole display and not just the dialog.
    grab.args = { "-window", "root", (test::OutputDir() / name).string() };
    test::RunProgram(grab);
}

// Flips the box like a user's click, then sends the event by hand because SetValue sends none.
void Click(wxCheckBox* box)
{
    box->SetValue(!box->GetValue());
    wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
    e.SetEventObject(box);
    e.SetInt(box->GetValue());
    box->GetEventHandler()->ProcessEvent(e);
}

// A file that does not exist yet reads as empty text, so a before and after comparison also
// catches a Cancel that creates the file.
std::string SettingsText()
{
    const fs::path p = CIniFile::DefaultFileName();
    return fs::exists(p) ? test::ReadFileBytes(p) : std::string();
}

class PanelWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::RequireDisplay();
        fs::create_directories(Panels());
        SetPanelsWorkingFolder(Panels());
        m_units.SetCode(CDialUnitaMisura::kMillimetres);
        // The units are a process-wide pointer, so the earlier value is kept and put back before
        // m_units goes away.
        m_previousUnits = g_pUnitaMisura;
        g_pUnitaMisura = &m_units;
    }
    void TearDown() override
    {
        g_pUnitaMisura = m_previousUnits;
        SetPanelsWorkingFolder({});
        // An empty runner stands for no wizard. Without this, a runner set by one test would still
        // be called in the next, with captures that no longer exist.
        SetPanelWizardRunner({});
        // The parameters dialog changes this global, to 0.01 in one test here, so it is put back
        // to 0.05 for the tests that follow.
        PanelChordTolerance = 0.05;
    }
    fs::path Panels() const { return m_program.Path() / "Panels"; }
    void WritePan(const std::string& name, const std::string& text) const
    {
        test::WriteFileBytes(Panels() / (name + ".pan"), text);
    }
    // Gives the names in the order the list shows them, so a comparison also checks the sorting.
    static std::vector<std::string> Names(const CDialArchivioPannelli& archive)
    {
        std::vector<std::string> names;
        for (long i = 0; i < archive.m_list->GetItemCount(); ++i)
            names.push_back(archive.m_list->GetItemText(i).utf8_string());
        return names;
    }
    static void Select(CDialArchivioPannelli& archive, const std::vector<std::string>& names)
    {
        for (long i = 0; i < archive.m_list->GetItemCount(); ++i) {
            const bool on = std::find(names.begin(), names.end(), archive.m_list->GetItemText(i).utf8_string())
                != names.end();
            // Each row is set either way, so rows left selected from before are cleared and an
            // empty list of names selects nothing.
            archive.m_list->SetItemState(i, on ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
        }
        test::Flush();
        // Called directly so that IsCommandEnabled answers for the new selection at once.
        archive.UpdateMenuState();
    }

    test::TempProgramFolder m_program;
    test::RecordingReporter m_reporter;
    CDialUnitaMisura m_units;
    CDialUnitaMisura* m_previousUnits = nullptr;
};

// ---- archive -------------------------------------------------------------------------------------

TEST_F(PanelWindows, TheArchiveListsSortedAndGreysWhatTheSelectionCannotUse)
{
    {
        CDialArchivioPannelli empty(nullptr);
        EXPECT_EQ(empty.m_list->GetItemCount(), 0);
        // These commands work on a chosen panel and must be off in an empty archive; the ones
        // below create a panel or change settings and need none.
        for (int id : { kModify, kDelete, kDuplicate, kPlanformPreview, kWingArea, kLayout, kExportGCode, kNoseDocument })
            EXPECT_FALSE(empty.IsCommandEnabled(id)) << id;
        for (int id : { kNewRibbed, kNewFoam, kNewCnc, kParameters, kHotWire, kCncSettings, kChangeFolder })
            EXPECT_TRUE(empty.IsCommandEnabled(id)) << id;
    }
    ASSERT_TRUE(test::SaveTestRibbedPanel("Ala", "Radice", "Estremo", 4));
    WritePan("cnc", "[Header]\nTipoPannello=2\n[TipoDima]\nDimaTipo=2\n[Gen]\nDescrizione=taglio<BR>veloce\n");
    // Differs from the file above in its plan type, and that keeps it out of the list expected
    // below although the file is in the folder.
    WritePan("CncCurvo", "[Header]\nTipoPannello=2\n[TipoDima]\nDimaTipo=2\n[Gen]\nTipoPianta=1\n");
    // A file with nothing but its type is still listed.
    WritePan("Blocco", "[Header]\nTipoPannello=2\n");
    CDialArchivioPannelli archive(nullptr);
    archive.Show();
    EXPECT_EQ(Names(archive), (std::vector<std::string> { "Ala", "Blocco", "cnc" }));
    EXPECT_EQ(archive.m_list->GetItemText(2, 1), "Polistirolo CNC");
    // The line break tag in the stored description is shown as a space, which keeps the text on
    // one row.
    EXPECT_EQ(archive.m_list->GetItemText(2, 2), "taglio veloce");
    EXPECT_EQ(archive.m_list->GetItemText(0, 1), "Centinato");
    EXPECT_EQ(archive.GetSelectedName(), "");

    Select(archive, { "cnc" });
    EXPECT_EQ(archive.GetSelectedName(), "cnc");
    // The kind decides what is offered: the CNC panel has G-code and simulation but no layout, and
    // the ribbed one below has a layout but no G-code.
    EXPECT_TRUE(archive.IsCommandEnabled(kExportGCode));
    EXPECT_TRUE(archive.IsCommandEnabled(kSimulation));
    EXPECT_FALSE(archive.IsCommandEnabled(kLayout));
    EXPECT_TRUE(archive.IsCommandEnabled(kMould));
    Select(archive, { "Ala" });
    EXPECT_TRUE(archive.IsCommandEnabled(kLayout));
    EXPECT_FALSE(archive.IsCommandEnabled(kExportGCode));
    // Two selected panels switch off the commands that work on one, Delete among them.
    Select(archive, { "Ala", "Blocco" });
    for (int id : { kModify, kDelete, kDuplicate, kWingArea, kLayout, kNoseLayout, kMould })
        EXPECT_FALSE(archive.IsCommandEnabled(id)) << id;
    Select(archive, { "cnc" });
    Photograph("panels-archive.png");
    // A greyed command does nothing even when called.
    Select(archive, {});
    archive.RunCommand(kDelete);
    // Delete asks before it acts, so an empty reporter shows that the command stopped before its
    // question.
    EXPECT_TRUE(m_reporter.Empty());
}

TEST_F(PanelWindows, DuplicateDeleteAndAreaActOnTheSelectedPanel)
{
    ASSERT_TRUE(test::SaveTestRibbedPanel("Ala", "Radice", "Estremo", 4));
    CDialArchivioPannelli archive(nullptr);
    for (const char* expected : { "Ala~1", "Ala~2", "Ala~3" }) {
        // Selected again in each round because the new copy becomes the selection, and the next
        // round would otherwise copy the copy.
        Select(archive, { "Ala" });
        archive.RunCommand(kDuplicate);
        EXPECT_EQ(archive.GetSelectedName(), expected);
    }
    // The duplicate is the same file byte for byte; the new name lives in the file name.
    EXPECT_EQ(test::ReadFileBytes(Panels() / "Ala~3.pan"), test::ReadFileBytes(Panels() / "Ala.pan"));

    Select(archive, { "Ala~2" });
    // The answer is queued before the command, since the question is asked and answered inside
    // RunCommand.
    m_reporter.QueueAnswer(Answer::No);
    archive.RunCommand(kDelete);
    ASSERT_EQ(m_reporter.Ids(), std::vector<int> { 63049 });
    EXPECT_TRUE(fs::exists(Panels() / "Ala~2.pan"));
    EXPECT_EQ(archive.m_list->GetItemCount(), 4);
    m_reporter.QueueAnswer(Answer::Yes);
    // The refused delete left Ala~2 selected, so the command can be run again without selecting
    // it.
    archive.RunCommand(kDelete);
    EXPECT_FALSE(fs::exists(Panels() / "Ala~2.pan"));
    EXPECT_EQ(Names(archive), (std::vector<std::string> { "Ala", "Ala~1", "Ala~3" }));

    // Clears the delete questions, so the two messages counted below are the two area results.
    m_reporter.Clear();
    Select(archive, { "Ala" });
    archive.RunCommand(kWingArea);
    // The unit changes while the archive is open, so the command must read it at each run.
    m_units.SetCode(CDialUnitaMisura::kInches);
    archive.RunCommand(kWingArea);
    ASSERT_EQ(m_reporter.Messages().size(), 2u);
    // The trapezoid of 350 and 200 mm over 1000 mm: 275000 mm².
    EXPECT_EQ(m_reporter.Messages()[0].text, "Area pannello = 27.50 dmq");
    // The mean chord is 275 mm, and 275 by 1000 is 275000 mm², or 27.50 dm². Divided by 645.16 mm²
    // to the square inch this gives 426.25.
    EXPECT_EQ(m_reporter.Messages()[1].text, "Area pannello = 426.25 pollici quadrati");
    EXPECT_EQ(m_reporter.Messages()[1].kind, MessageKind::Information);
}

TEST_F(PanelWindows, ModifyRunsTheWizardOnTheLoadedPanelAndShowsItsNewName)
{
    ASSERT_TRUE(test::SaveTestRibbedPanel("Ala", "Radice", "Estremo", 4));
    // Of a known kind but with an impossible rib count, so it is listed and then fails to load.
    // The next file has an unknown kind.
    WritePan("Rotto", "[Header]\nTipoPannello=1\n[Spaz]\nNumCentine=99999999\n");
    WritePan("Estraneo", "[Header]\nTipoPannello=9\n");
    CDialArchivioPannelli archive(nullptr);
    // Without a wizard a run counts as cancelled: nothing changes.
    Select(archive, { "Ala" });
    archive.RunCommand(kModify);
    EXPECT_EQ(archive.GetSelectedName(), "Ala");

    std::vector<std::string> runs;
    // Stands in for the wizard: it notes what it was given, renames the panel and saves it, and
    // its result tells the archive whether the run was confirmed.
    SetPanelWizardRunner([&runs](wxWindow*, CPannelloBase& panel, bool isNew) {
        runs.push_back(panel.m_strNome + (isNew ? " new" : " loaded"));
        panel.m_strNome = "Ala rinominata";
        return panel.SavePan();
    });
    archive.RunCommand(kModify);
    EXPECT_EQ(runs, std::vector<std::string> { "Ala loaded" });
    EXPECT_EQ(Names(archive), (std::vector<std::string> { "Ala rinominata", "Estraneo", "Rotto" }));
    EXPECT_EQ(archive.GetSelectedName(), "Ala rinominata");
    // A new name moves the panel, so the file under the old name must be gone.
    EXPECT_FALSE(fs::exists(Panels() / "Ala.pan"));

    // A damaged file is reported by the panel and opens no wizard; a file of no kind does nothing.
    for (const char* name : { "Rotto", "Estraneo" }) {
        Select(archive, { name });
        archive.RunCommand(kModify);
    }
    // Still the one run from before: neither file got as far as the wizard.
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_TRUE(fs::exists(Panels() / "Rotto.pan"));

    // A new panel: the wizard gets defaults and the list selects the name it saved under.
    SetPanelWizardRunner([&runs](wxWindow*, CPannelloBase& panel, bool isNew) {
        runs.push_back(panel.m_strNome + (isNew ? " new" : " loaded"));
        // The spaces around the name are there to be trimmed: the archive must select "Nuova".
        panel.m_strNome = " Nuova ";
        // A cast to a reference throws if the new panel is not ribbed, so a wrong kind cannot pass
        // unnoticed.
        auto& ribbed = dynamic_cast<CPannello&>(panel);
        ribbed.NumCentine = 2;
        ribbed.ComputePlanform();
        // The stations must match the rib count of 2, one at 0 and one at the end of the length,
        // and ComputePlanform runs before that length is read.
        ribbed.RibStations.RemoveAll();
        ribbed.RibStations.Add(0.0, 0.0, 1);
        ribbed.RibStations.Add(ribbed.LunghezzaST, 0.0, 1);
        return panel.SavePan();
    });
    archive.RunCommand(kNewRibbed);
    // The name was still empty when the runner got the panel, so the note is the suffix alone.
    EXPECT_EQ(runs.back(), " new");
    EXPECT_EQ(archive.GetSelectedName(), "Nuova");
}

TEST_F(PanelWindows, TheFolderCommandsChangeTheWorkingFolder)
{
    CDialArchivioPannelli archive(nullptr);
    archive.RunCommand(kDefaultFolder);
    EXPECT_EQ(PanelsWorkingFolder(), DefaultPanelsWorkingFolder());
    // The default folder ends in a slash, unlike the one SetUp set, so the comparison shows that
    // the command really replaced it.
    EXPECT_EQ(PanelsWorkingFolder().string(), (m_program.Path() / "Panels").string() + "/");
}

// ---- settings dialogs ----------------------------------------------------------------------------

TEST_F(PanelWindows, PanelParametersShowDefaultsAndStoreTheFloorOfTheTolerance)
{
    OnModal([](wxDialog* d) {
        // The cast relies on the one modal dialog being the one opened below.
        auto* dlg = static_cast<CImpostazionePannelliDialog*>(d);
        EXPECT_EQ(dlg->m_gap.GetCtrl()->GetValue(), "10.00");
        EXPECT_EQ(dlg->m_cutter.GetCtrl()->GetValue(), "2.00");
        EXPECT_EQ(dlg->m_cutOn.GetCtrl()->GetValue(), "30.00");
        EXPECT_EQ(dlg->m_cutOff.GetCtrl()->GetValue(), "3.00");
        EXPECT_EQ(dlg->m_tolerance.GetCtrl()->GetValue(), "0.05");
        // The cutter and the two cut lengths stay disabled until an option that uses them is on.
        // The inner breaks free both lengths but not the cutter.
        EXPECT_FALSE(dlg->m_cutter.GetCtrl()->IsEnabled());
        EXPECT_FALSE(dlg->m_cutOn.GetCtrl()->IsEnabled());
        EXPECT_FALSE(dlg->m_cutOff.GetCtrl()->IsEnabled());
        Click(dlg->m_innerBreaks);
        EXPECT_TRUE(dlg->m_cutOn.GetCtrl()->IsEnabled());
        EXPECT_TRUE(dlg->m_cutOff.GetCtrl()->IsEnabled());
        EXPECT_FALSE(dlg->m_cutter.GetCtrl()->IsEnabled());
        // Below the lowest tolerance accepted, so 0.01 is stored in its place.
        dlg->m_tolerance.GetCtrl()->SetValue("0.004");
        // The sign is dropped when storing, which gives 30.0000.
        dlg->m_cutOn.GetCtrl()->SetValue("-30");
        Photograph("panels-parameters-dialog.png");
        test::ClickButton(d, wxID_OK);
    });
    EXPECT_EQ(RunPanelParametersDialog(nullptr), wxID_OK);
    // Opened after the dialog has closed, so it reads what was really written to disk.
    const CIniFile ini;
    EXPECT_EQ(ini.GetString("ImpostazionePannelli", "TollMillimetri", ""), "0.0100");
    EXPECT_EQ(ini.GetString("ImpostazionePannelli", "LenFustellaturaOn", ""), "30.0000");
    EXPECT_EQ(ini.GetString("ImpostazionePannelli", "ApplicaFustellatura2", ""), "1");
    // OK must also change the tolerance in use, not just the stored text.
    EXPECT_DOUBLE_EQ(PanelChordTolerance, 0.01);

    // In inches the gap shows 0.394 and stays stored in millimetres; Cancel writes nothing.
    m_units.SetCode(CDialUnitaMisura::kInches);
    const std::string before = SettingsText();
    OnModal([](wxDialog* d) {
        auto* dlg = static_cast<CImpostazionePannelliDialog*>(d);
        // 10 mm divided by 25.4 is 0.3937, shown with three decimals in inches where millimetres
        // have two.
        EXPECT_EQ(dlg->m_gap.GetCtrl()->GetValue(), "0.394");
        dlg->m_gap.GetCtrl()->SetValue("2");
        test::ClickButton(d, wxID_CANCEL);
    });
    EXPECT_EQ(RunPanelParametersDialog(nullptr), wxID_CANCEL);
    EXPECT_EQ(SettingsText(), before);
    OnModal([](wxDialog* d) { test::ClickButton(d, wxID_OK); });
    EXPECT_EQ(RunPanelParametersDialog(nullptr), wxID_OK);
    // The field was not touched, so the stored value must stay exact. Converting the rounded 0.394
    // back would give 10.0076.
    EXPECT_EQ(CIniFile().GetString("ImpostazionePannelli", "BordoFormato", ""), "10.0000");
}

TEST_F(PanelWindows, TheMachineSettingsAreStoredOnlyOnConfirm)
{
    m_units.SetCode(CDialUnitaMisura::kInches);
    const std::string before = SettingsText();
    OnModal([](wxDialog* d) {
        auto* dlg = static_cast<CImpostazioniCnc4AssiDialog*>(d);
        // The stored millimetres shown in inches: 1000, 600 and 400 divided by 25.4.
        EXPECT_EQ(dlg->m_distance.GetCtrl()->GetValue(), "39.370");
        EXPECT_EQ(dlg->m_maxX.GetCtrl()->GetValue(), "23.622");
        EXPECT_EQ(dlg->m_maxY.GetCtrl()->GetValue(), "15.748");
        dlg->m_distance.GetCtrl()->SetValue("50");
        test::ClickButton(d, wxID_CANCEL);
    });
    EXPECT_EQ(RunCncMachineDialog(nullptr), wxID_CANCEL);
    EXPECT_EQ(SettingsText(), before);
    m_units.SetCode(CDialUnitaMisura::kMillimetres);
    OnModal([](wxDialog* d) {
        auto* dlg = static_cast<CImpostazioniCnc4AssiDialog*>(d);
        // The 50 typed before Cancel has left no trace, and the distance shows its old value
        // again.
        EXPECT_EQ(dlg->m_distance.GetCtrl()->GetValue(), "1000.00");
        dlg->m_distance.GetCtrl()->SetValue("1200");
        dlg->m_maxY.GetCtrl()->SetValue("350");
        Photograph("panels-cnc-machine-dialog.png");
        test::ClickButton(d, wxID_OK);
    });
    EXPECT_EQ(RunCncMachineDialog(nullptr), wxID_OK);
    // A newly made settings object, so the values come from what the dialog stored.
    const CDialImpostazioniCnc4Assi stored;
    EXPECT_DOUBLE_EQ(stored.Lunghezza, 1200.0);
    // This field was not edited and must come through the confirm unchanged.
    EXPECT_DOUBLE_EQ(stored.MaxX, 600.0);
    EXPECT_DOUBLE_EQ(stored.MaxY, 350.0);
    // A new CNC panel takes them.
    const CPannello_Pol_Cnc panel;
    EXPECT_DOUBLE_EQ(panel.DistanzaCarrelli, 1200.0);
    EXPECT_DOUBLE_EQ(panel.MaxYCarrello, 350.0);
}

TEST_F(PanelWindows, TheHotWireKerfIsNeverThinnerThanTheWire)
{
    OnModal([](wxDialog* d) {
        auto* dlg = static_cast<COpzioniFiloCaldoDialog*>(d);
        EXPECT_EQ(dlg->m_wire.GetCtrl()->GetValue(), "0.500");
        EXPECT_EQ(dlg->m_kerfRoot.GetCtrl()->GetValue(), "1.000");
        EXPECT_TRUE(dlg->m_applyPreview->GetValue());
        EXPECT_TRUE(dlg->m_explanation->GetValue().Contains("11"));
        // The wire is now 0.8. The root kerf of 0.5 is thinner and is raised to 0.8; the tip's
        // -1.2 loses its sign and stays at 1.2, which is above the wire.
        dlg->m_wire.GetCtrl()->SetValue("0.8");
        dlg->m_kerfRoot.GetCtrl()->SetValue("0.5");
        dlg->m_kerfTip.GetCtrl()->SetValue("-1.2");
        Photograph("panels-hot-wire-dialog.png");
        test::ClickButton(d, wxID_OK);
    });
    EXPECT_EQ(RunHotWireDialog(nullptr), wxID_OK);
    const CIniFile ini;
    EXPECT_EQ(ini.GetString("OpzioniFiloCaldo", "DiamFilo", ""), "0.8000");
    EXPECT_EQ(ini.GetString("OpzioniFiloCaldo", "Kerf0", ""), "0.8000");
    EXPECT_EQ(ini.GetString("OpzioniFiloCaldo", "Kerf1", ""), "1.2000");
    EXPECT_EQ(ini.GetString("OpzioniFiloCaldo", "ApplicaPreview", ""), "1");
}

// ---- preview and positioning ---------------------------------------------------------------------

// Twelve ribs on pages of A3, a rectangle each.
class SheetDialogs : public PanelWindows {
protected:
    // Spreads the twelve items evenly over the pages in order: one page takes them all, three
    // pages take items 0 to 3, 4 to 7 and 8 to 11.
    void Build(int pageCount)
    {
        for (int i = 0; i < 12; ++i) {
            CSheetItem* item = m_items.GetAt(m_items.AddNewWithKey(i));
            // The names start at 10, so item 3 is "Centina #13". The tests use this to match a
            // list row with its item.
            item->m_strName = "Centina #" + std::to_string(i + 10);
            CContour& c = *item->m_contours.GetAt(item->m_contours.AddNew());
            // An 80 by 20 rectangle whose first point is repeated to close it.
            for (const auto& [x, y] : { std::pair { 0.0, 0.0 }, { 80.0, 0.0 }, { 80.0, 20.0 }, { 0.0, 20.0 }, { 0.0, 0.0 } })
                c.AddPoint(x, y);
            // Four to a row, 90 apart across and 30 apart up, which puts item 3 at 280, 20 and
            // item 2 at 190, 20.
            item->m_dOffsetX = 10.0 + 90.0 * (i % 4);
            item->m_dOffsetY = 20.0 + 30.0 * (i / 4);
        }
        for (int p = 0; p < pageCount; ++p) {
            m_pages.push_back(std::make_unique<CSheetPage>(420.0, 297.0));
            for (int i = p * 12 / pageCount; i < (p + 1) * 12 / pageCount; ++i)
                m_pages.back()->m_items.AddShared(m_items.GetAt(i));
        }
    }
    // Plain pointers for the dialogs; m_pages keeps ownership, so they must not be used after it.
    std::vector<CSheetPage*> Pages() const
    {
        std::vector<CSheetPage*> pages;
        for (const auto& p : m_pages)
            pages.push_back(p.get());
        return pages;
    }
    // Declared before the pages, so the pages that share these items are destroyed first.
    CSheetItemList m_items;
    std::vector<std::unique_ptr<CSheetPage>> m_pages;
};

TEST_F(SheetDialogs, ThePreviewFillsTheScreenWithChiudiCentred)
{
    Build(1);
    const wxRect area = wxDisplay(0u).GetClientArea();
    OnModal([area](wxDialog* d) {
        auto* dlg = static_cast<CDialAnteprima*>(d);
        // Sizes are measured after the window has settled, since a new window may not have its
        // final size yet.
        Settle();
        EXPECT_EQ(dlg->GetRect().GetWidth(), area.GetWidth());
        // Up to 40 pixels less than the screen's usable height is accepted.
        EXPECT_GE(dlg->GetRect().GetHeight(), area.GetHeight() - 40);
        const wxRect close = dlg->m_close->GetRect();
        // Compares the middle of the button with the middle of the dialog, to within a pixel for
        // odd widths.
        EXPECT_NEAR(close.x + close.width / 2.0, dlg->GetClientSize().x / 2.0, 1.0);
        EXPECT_GT(dlg->m_preview->GetSize().x, area.GetWidth() - 40);
        Photograph("panels-preview-dialog.png");
        test::ClickButton(d, wxID_CANCEL);
    });
    CProgramPanelPreview preview(nullptr);
    preview.ShowPage(*m_pages[0]);
    // No page: an empty preview that closes.
    OnModal([](wxDialog* d) {
        EXPECT_EQ(static_cast<CDialAnteprima*>(d)->m_preview->m_pPage, nullptr);
        test::ClickButton(d, wxID_CANCEL);
    });
    // Built with an empty list of pages, the case in which the preview has nothing to show.
    CDialAnteprima empty(nullptr, {});
    EXPECT_EQ(empty.ShowModal(), wxID_CANCEL);
}

TEST_F(SheetDialogs, OnePageHidesTheChooserAndTheButtonsFollowTheSelection)
{
    Build(1);
    CDialPosizionamento dlg(nullptr, Pages());
    // Shown without a modal loop, so the test goes on and drives the dialog itself, with no
    // OnModal.
    dlg.Show();
    Settle(5);
    EXPECT_FALSE(dlg.m_pageChoice->IsShown());
    EXPECT_EQ(dlg.m_list->GetCount(), 12u);
    // Paste depends on something having been cut, not on the selection, so it is checked apart
    // from the other buttons.
    EXPECT_FALSE(dlg.m_paste->IsEnabled());
    for (wxButton* b : dlg.m_selectionButtons)
        EXPECT_FALSE(b->IsEnabled()) << b->GetName();
    EXPECT_EQ(dlg.m_selectionButtons.size(), 19u); // cut, two flips, sixteen moves
    // What a click in the preview does: the item under the pointer alone is selected. The timer
    // brings it to the list and the buttons within a second.
    m_items.GetAt(3)->m_nSelected = 1;
    // Looks again about every 30 ms for up to 1.5 s. The limit of 1.1 s checked afterwards allows
    // a tenth of a second over the timer's one second.
    const auto start = std::chrono::steady_clock::now();
    while (!dlg.m_cut->IsEnabled() && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1500))
        Settle(1);
    EXPECT_TRUE(dlg.m_cut->IsEnabled());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1100));
    wxArrayInt chosen;
    ASSERT_EQ(dlg.m_list->GetSelections(chosen), 1);
    EXPECT_EQ(dlg.m_list->GetString(static_cast<unsigned>(chosen[0])), "Centina #13");

    // MRD2: 10 mm right and 10 mm down with one redraw; its double click three times that.
    const int redraws = dlg.RedrawCount();
    test::ClickButton(&dlg, 1625);
    // One redraw for a move along both axes, not one for each.
    EXPECT_EQ(dlg.RedrawCount(), redraws + 1);
    EXPECT_DOUBLE_EQ(m_items.GetAt(3)->m_dOffsetX, 280.0 + 10.0);
    EXPECT_DOUBLE_EQ(m_items.GetAt(3)->m_dOffsetY, 20.0 - 10.0);
    // From 290, 10 the double click moves three times 10 on each axis, which ends at 320, -20.
    wxMouseEvent dclick(wxEVT_LEFT_DCLICK);
    wxWindow* mrd2 = dlg.FindWindow(1625);
    dclick.SetEventObject(mrd2);
    mrd2->GetEventHandler()->ProcessEvent(dclick);
    test::ClickButton(&dlg, 1625); // the release that ends the double click moves nothing more
    EXPECT_DOUBLE_EQ(m_items.GetAt(3)->m_dOffsetX, 320.0);
    EXPECT_DOUBLE_EQ(m_items.GetAt(3)->m_dOffsetY, -20.0);
    // Item 2 is not selected and must stay where Build put it.
    EXPECT_DOUBLE_EQ(m_items.GetAt(2)->m_dOffsetX, 190.0);

    test::ClickButton(&dlg, 1442); // Taglia
    EXPECT_TRUE(dlg.m_paste->IsEnabled());
    EXPECT_EQ(dlg.m_list->GetCount(), 11u);
    // The cut item took the selection with it, so there is nothing left to cut.
    EXPECT_FALSE(dlg.m_cut->IsEnabled());
    test::ClickButton(&dlg, 1443); // Incolla
    EXPECT_FALSE(dlg.m_paste->IsEnabled());
    EXPECT_EQ(dlg.m_list->GetCount(), 12u);
    // Paste puts back the same item, not a copy, and at the end of the page, index 11.
    EXPECT_EQ(m_pages[0]->m_items.GetAt(11), m_items.GetAt(3));
    Photograph("panels-positioning-dialog.png");
}

TEST_F(SheetDialogs, ConfirmingWithItemsStillCutAsksFirst)
{
    Build(3);
    OnModal([this](wxDialog* d) {
        auto* dlg = static_cast<CDialPosizionamento*>(d);
        EXPECT_TRUE(dlg->m_pageChoice->IsShown());
        ASSERT_EQ(dlg->m_pageChoice->GetCount(), 3u);
        EXPECT_EQ(dlg->m_pageChoice->GetString(2), "Tav. N. 3 di 3");
        dlg->m_list->SetSelection(0);
        // SetSelection on a list box sends no event, so the handler that marks the item is started
        // by hand.
        wxCommandEvent e(wxEVT_LISTBOX, 1000);
        e.SetEventObject(dlg->m_list);
        dlg->m_list->GetEventHandler()->ProcessEvent(e);
        EXPECT_EQ(m_items.GetAt(0)->m_nSelected, 1);
        test::ClickButton(d, 1442);
        // The first OK meets one item still cut. No must leave the dialog open, and the second OK
        // asks again.
        m_reporter.QueueAnswer(Answer::No);
        test::ClickButton(d, wxID_OK);
        EXPECT_TRUE(d->IsModal()) << "No keeps the dialog";
        ASSERT_EQ(m_reporter.Ids(), std::vector<int> { 64987 });
        m_reporter.QueueAnswer(Answer::Yes);
        test::ClickButton(d, wxID_OK);
    });
    EXPECT_TRUE(RunPositioningDialog(nullptr, Pages()));
    // The first of three pages held four items. The cut one was not pasted, so confirming leaves
    // three.
    EXPECT_EQ(m_pages[0]->m_items.GetSize(), 3);
    // Nothing cut: OK asks nothing; Cancel is Cancel.
    m_reporter.Clear();
    OnModal([](wxDialog* d) { test::ClickButton(d, wxID_OK); });
    EXPECT_TRUE(RunPositioningDialog(nullptr, Pages()));
    OnModal([](wxDialog* d) { test::ClickButton(d, wxID_CANCEL); });
    EXPECT_FALSE(RunPositioningDialog(nullptr, Pages()));
    EXPECT_TRUE(m_reporter.Empty());
}

} // namespace
} // namespace velmora

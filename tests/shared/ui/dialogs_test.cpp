/*
 * Drives the shared dialogs as a user would and checks what they return, keep in their members and
 * write to the settings file. A modal dialog blocks its caller, so a test first queues an action
 * with OnModal, then opens the dialog; the action runs inside the dialog's event loop, finds
 * controls by id and ends it with a button or Escape. The fixture's temporary program folder holds
 * the settings, so the tests do not see each other's choices. Programs started by the dialogs are
 * replaced by scripts that write down their arguments.
 */
#include "shared/ui/dial_assistente.h"
#include "shared/ui/dial_opzioni_apertura.h"
#include "shared/ui/dial_testo_output.h"
#include "shared/ui/dial_valore_richiesto.h"
#include "shared/ui/dial_valore_richiesto2.h"
#include "shared/ui/folder_browser.h"
#include "shared/ui/hyperlink_static.h"
#include "shared/ui/unita_misura_dialog.h"
#include "shared/settings/ini_file.h"
#include "shared/settings/unita_misura.h"

#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "wx_test_app.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Gives the first running modal dialog in the toolkit's list of top-level windows, or null. Frames
// fail the cast and modeless dialogs fail IsModal.
wxDialog* ActiveModal()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = wxDynamicCast(w, wxDialog); d && d->IsModal())
            return d;
    return nullptr;
}

// Runs `action` on the modal dialog once it is up; a dialog that is still open afterwards is
// closed so that a failing test cannot hang.
void OnModal(std::function<void(wxDialog*)> action)
{
    // Has to be queued before the dialog opens, since ShowModal does not return until the dialog
    // has ended.
    test::WhenIdle([action] {
        wxDialog* d = ActiveModal();
        // A failed ASSERT leaves just this lambda: the action is not run on a null dialog, but the
        // test itself goes on.
        ASSERT_NE(d, nullptr);
        action(d);
        // Checked in a later idle round, because EndModal only asks the modal loop to finish. By
        // then `d` may be destroyed, so it is compared with the active dialog before it is used.
        test::WhenIdle([d] {
            if (ActiveModal() == d) {
                ADD_FAILURE() << "the dialog did not close";
                d->EndModal(wxID_ABORT);
            }
        });
    });
}

// Sends the key as a char hook event, the one a dialog watches for Escape, straight to its
// handler, so the test does not depend on keyboard focus.
void PressEscape(wxDialog* d)
{
    wxKeyEvent esc(wxEVT_CHAR_HOOK);
    esc.m_keyCode = WXK_ESCAPE;
    esc.SetEventObject(d);
    d->GetEventHandler()->ProcessEvent(esc);
}

// A missing settings file reads as empty text, so tests can compare the contents without caring
// whether a file was ever written.
std::string SettingsText(const test::TempProgramFolder& f)
{
    const fs::path p = CIniFile::DefaultFileName();
    return fs::exists(p) ? f.Read(p.filename().string()) : std::string();
}

class Dialogs : public ::testing::Test {
protected:
    test::TempProgramFolder folder;
};

TEST_F(Dialogs, UnitsChoiceIsStoredOnConfirm)
{
    CDialUnitaMisura units;
    OnModal([](wxDialog* d) {
        auto* dlg = static_cast<CUnitaMisuraDialog*>(d);
        EXPECT_EQ(dlg->CheckedIndex(), 0);
        EXPECT_EQ(d->GetTitle(), "Scegli l'unita di misura:");
        dlg->Button(1)->SetValue(true);
        test::ClickButton(d, wxID_OK);
    });
    EXPECT_EQ(CUnitaMisuraDialog::DoModal(nullptr, units), wxID_OK);
    EXPECT_TRUE(units.IsInches());
    // The default 9 matches neither choice, so a key that was never written would show up here.
    EXPECT_EQ(CIniFile().GetInt("UnitaMisura", "Codice", 9), 1);
}

TEST_F(Dialogs, UnitsStrayCodeChecksNothingAndStoresMinusOne)
{
    CIniFile().WriteInt("UnitaMisura", "Codice", 2);
    CDialUnitaMisura units;
    OnModal([](wxDialog* d) {
        // Code 2 has no button, so nothing is checked. OK then stores the checked index, -1, over
        // the 2.
        EXPECT_EQ(static_cast<CUnitaMisuraDialog*>(d)->CheckedIndex(), -1);
        test::ClickButton(d, wxID_OK);
    });
    CUnitaMisuraDialog::DoModal(nullptr, units);
    EXPECT_EQ(units.GetCode(), -1);
    EXPECT_FALSE(units.IsInches());
    EXPECT_EQ(CIniFile().GetInt("UnitaMisura", "Codice", 9), -1);
}

TEST_F(Dialogs, UnitsCancelChangesNothing)
{
    // Written first so that the comparison below works on real content, not on two empty strings.
    CIniFile().WriteInt("UnitaMisura", "Codice", 0);
    const std::string before = SettingsText(folder);
    CDialUnitaMisura units;
    OnModal([](wxDialog* d) {
        static_cast<CUnitaMisuraDialog*>(d)->Button(1)->SetValue(true);
        PressEscape(d);
    });
    EXPECT_EQ(CUnitaMisuraDialog::DoModal(nullptr, units), wxID_CANCEL);
    EXPECT_EQ(units.GetCode(), 0);
    EXPECT_EQ(SettingsText(folder), before);
}

TEST_F(Dialogs, AssistantOffShowsNothing)
{
    CIniFile().WriteInt("Wizard", "Abilita", 0);
    bool shown = false;
    // OnModal would report a failure when no dialog appears, which is the right outcome here. This
    // probe accepts that, and closes a dialog that does appear so that ShowTip can return.
    test::WhenIdle([&shown] {
        if (wxDialog* d = ActiveModal()) {
            shown = true;
            d->EndModal(wxID_CANCEL);
        }
    });
    EXPECT_EQ(g_Assistente.ShowTip(3, "tip", true, true, false), -1);
    // Lets the queued probe run while `shown` is still in scope and before it is checked.
    test::Flush();
    EXPECT_FALSE(shown);
}

TEST_F(Dialogs, AssistantSilencesOneTip)
{
    OnModal([](wxDialog* d) {
        EXPECT_FALSE(d->FindWindow(1258)->IsShown());  // no "Chiudi" asked for
        // Box 1255 silences this one tip: answering with it checked writes 0 to Mostra_3, the key
        // that carries the tip's number.
        static_cast<wxCheckBox*>(d->FindWindow(1255))->SetValue(true);
        test::ClickButton(d, 1256);
    });
    EXPECT_EQ(g_Assistente.ShowTip(3, "Il velmora 'X' ...", true, true, false), CDialAssistente::kYes);
    EXPECT_EQ(CIniFile().GetInt("Wizard", "Mostra_3", 1), 0);
    // Tip 2 uses the same text and still shows.
    OnModal([](wxDialog* d) { test::ClickButton(d, 1253); });
    EXPECT_EQ(g_Assistente.ShowTip(2, "Il velmora 'X' ...", true, true, false), CDialAssistente::kNo);
    // Tip 3 now stays silent.
    EXPECT_EQ(g_Assistente.ShowTip(3, "Il velmora 'X' ...", true, true, false), -1);
}

TEST_F(Dialogs, AssistantSwitchedOffFromATip)
{
    OnModal([](wxDialog* d) {
        // Box 1254 stands for the whole assistant. Clearing it writes Abilita = 0, the state in
        // which AssistantOffShowsNothing starts.
        static_cast<wxCheckBox*>(d->FindWindow(1254))->SetValue(false);
        test::ClickButton(d, 1258);
    });
    EXPECT_EQ(g_Assistente.ShowTip(8, "filtro", false, false, true), CDialAssistente::kClose);
    EXPECT_EQ(CIniFile().GetInt("Wizard", "Abilita", 1), 0);
}

TEST_F(Dialogs, AssistantEscapeTouchesNoSetting)
{
    OnModal([](wxDialog* d) {
        EXPECT_FALSE(d->FindWindow(1254)->IsShown());  // tip 0 has no check boxes
        PressEscape(d);
    });
    // Escape returns -1, the same value as a tip that was not shown, so a caller cannot tell the
    // two apart.
    EXPECT_EQ(g_Assistente.ShowTip(0, "Grazie", true, true, false), -1);
    EXPECT_EQ(SettingsText(folder), "");
}

TEST_F(Dialogs, ValuePromptWithoutCancelIgnoresEscape)
{
    // The members are set before ShowModal, which formats them into the field: 1.25 with 3
    // decimals becomes 1.250. OK reads the field back into m_dValue.
    CDialValoreRichiesto dlg(nullptr);
    dlg.m_strPrompt = "Corda";
    dlg.m_dValue = 1.25;
    dlg.m_nDecimals = 3;
    dlg.m_bAllowCancel = false;
    OnModal([](wxDialog* d) {
        auto* field = static_cast<wxTextCtrl*>(d->FindWindow(1444));
        EXPECT_EQ(field->GetValue(), "1.250");
        EXPECT_FALSE(d->FindWindow(wxID_CANCEL)->IsShown());
        PressEscape(d);
        EXPECT_TRUE(d->IsModal());  // still open
        field->ChangeValue("7.5");
        test::ClickButton(d, wxID_OK);
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_DOUBLE_EQ(dlg.m_dValue, 7.5);
}

TEST_F(Dialogs, IntegerPromptCancels)
{
    CDialValoreRichiesto2 dlg(nullptr);
    dlg.m_nValue = 12;
    OnModal([](wxDialog* d) {
        EXPECT_EQ(static_cast<wxTextCtrl*>(d->FindWindow(1444))->GetValue(), "12");
        // Edited before Escape to prove that a cancelled dialog drops the text: m_nValue stays 12.
        static_cast<wxTextCtrl*>(d->FindWindow(1444))->ChangeValue("99");
        PressEscape(d);
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(dlg.m_nValue, 12);
}

TEST_F(Dialogs, TextOutputSavesWholeOrReports)
{
    CDialTestoOutput dlg(nullptr);
    dlg.m_strText = "riga 1\nriga 2\n";
    dlg.m_strTitle = "Risultati";
    // Called by hand because this dialog is never shown; opening it would otherwise trigger the
    // transfer.
    dlg.TransferDataToWindow();
    EXPECT_EQ(dlg.GetTitle(), "Risultati");
    EXPECT_EQ(dlg.GetEdit()->GetValue(), "riga 1\nriga 2\n");
    ASSERT_TRUE(dlg.SaveTo(folder / "out.txt"));
    EXPECT_EQ(folder.Read("out.txt"), "riga 1\nriga 2\n");
    EXPECT_EQ(dlg.m_strFile, (folder / "out.txt").string());  // offered again next time
    test::RecordingReporter reporter;
    // The parent folder does not exist, so the save fails: it returns false, reports message 64407
    // and does not create the folder.
    EXPECT_FALSE(dlg.SaveTo(folder / "missing" / "out.txt"));
    EXPECT_TRUE(reporter.HasId(64407));
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

void WriteFakeProgram(const fs::path& program, const fs::path& out)
{
    test::WriteFileBytes(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + out.string() + ".tmp'\nmv '" +
                                      out.string() + ".tmp' '" + out.string() + "'\n");
    chmod(program.c_str(), 0755);
}

// The started program runs on its own, so its file may appear after RunForFile has returned. Waits
// up to 500 x 10 ms = 5 s, then returns a text that matches no expected content, so the test fails
// instead of hanging.
std::string WaitForFile(const fs::path& p)
{
    for (int i = 0; i < 500 && !fs::exists(p); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(p) ? test::ReadFileBytes(p) : std::string("<not written>");
}

TEST_F(Dialogs, OpeningOptionsWithoutTheCadProgram)
{
    WriteFakeProgram(folder / "xdg-open", folder / "opened.txt");
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The folder goes first in PATH so that the fake xdg-open is found before a real one. The old
    // value is put back as soon as the file has been opened.
    setenv("PATH", (folder.Path().string() + ":" + oldPath).c_str(), 1);
    CDialOpzioniApertura dlg(nullptr);
    OnModal([](wxDialog* d) {
        auto* o = static_cast<CDialOpzioniApertura*>(d);
        EXPECT_TRUE(o->Choice(0)->GetValue());
        // Choices 2 and 3 need the CAD program, and no executable for it is set in this test.
        EXPECT_FALSE(o->Choice(2)->IsEnabled());
        EXPECT_FALSE(o->Choice(3)->IsEnabled());
        EXPECT_TRUE(o->IsAdvertShown());
        o->Choice(1)->SetValue(true);
        test::ClickButton(d, wxID_OK);
    });
    // The space in the name matters: split into two arguments, it would give two lines in
    // opened.txt.
    EXPECT_TRUE(dlg.RunForFile(folder / "drawing 1.dxf"));
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(dlg.m_nChoice, 1);
    EXPECT_EQ(WaitForFile(folder / "opened.txt"), (folder / "drawing 1.dxf").string() + "\n");
}

TEST_F(Dialogs, OpeningOptionsStartTheCadProgram)
{
    WriteFakeProgram(folder / "fenvik", folder / "cad.txt");
    // This key, naming an executable that exists, is what enables choice 2 and hides the
    // advertisement.
    CIniFile().WriteString("Fenvik", "Eseguibile", (folder / "fenvik").string());
    CDialOpzioniApertura dlg(nullptr);
    OnModal([](wxDialog* d) {
        auto* o = static_cast<CDialOpzioniApertura*>(d);
        EXPECT_TRUE(o->Choice(2)->IsEnabled());
        EXPECT_FALSE(o->IsAdvertShown());  // installed: no advertisement
        o->Choice(2)->SetValue(true);
        test::ClickButton(d, wxID_OK);
    });
    EXPECT_TRUE(dlg.RunForFile(folder / "rib.dxf"));
    EXPECT_EQ(WaitForFile(folder / "cad.txt"), (folder / "rib.dxf").string() + "\n");

    CDialOpzioniApertura again(nullptr);
    OnModal([](wxDialog* d) { PressEscape(d); });
    EXPECT_FALSE(again.RunForFile(folder / "rib.dxf"));
}

TEST_F(Dialogs, FolderBrowserStartAndLinks)
{
    // The constructor alone sets the global start folder, so no browser has to be opened. An empty
    // start means the current directory.
    CFolderBrowser a(false, "/tmp", nullptr);
    EXPECT_EQ(g_strBrowseStart, "/tmp");
    CFolderBrowser b(true, "", nullptr);
    EXPECT_EQ(g_strBrowseStart, fs::current_path().string());  // the last one built decides

    wxFrame* f = new wxFrame(nullptr, wxID_ANY, "links");
    auto* none = new CHyperlinkStatic(f, wxID_ANY, "https://example.org", "");
    auto* bad = new CHyperlinkStatic(f, wxID_ANY, "x", "file:///etc/passwd");
    EXPECT_FALSE(none->Open());  // never its own text
    // An address of the file scheme is refused as well, even though it is not empty.
    EXPECT_FALSE(bad->Open());
    // A frame is deleted later, at idle time, together with its child links; Flush lets that
    // happen before the test ends.
    f->Destroy();
    test::Flush();
}

}  // namespace
}  // namespace velmora

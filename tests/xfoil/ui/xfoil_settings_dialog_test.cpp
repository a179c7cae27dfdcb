/*
 * Drives the modal settings window from inside its own event loop and compares its controls, and
 * afterwards the settings file, with expected values. OnModal has to be called before
 * RunXFoilSettingsDialog, because that call blocks until the window closes; the queued lambda then
 * finds the window, works its controls and presses a button. Stored values are read back once the
 * window has gone. The fixture's reporter records the messages raised on the way, so a test can
 * also check that none appeared.
 */
#include "xfoil/ui/xfoil_settings_dialog.h"

#include "shared/settings/ini_file.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "wx_test_app.h"
#include "xfoil_test_support.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>
#include <string>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using D = CXFoilSettingsDialog;

// Searches wxWidgets' list of top-level windows, since the blocking call hands out no pointer to
// its window. The first modal dialog found is taken; null means none is up.
wxDialog* ActiveModal()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = wxDynamicCast(w, wxDialog); d && d->IsModal())
            return d;
    return nullptr;
}

// Runs `action` on the settings window once it is up; a window still open afterwards is closed
// so that a failing test cannot hang.
void OnModal(std::function<void(CXFoilSettingsDialog*)> action)
{
    test::WhenIdle([action] {
        auto* d = dynamic_cast<CXFoilSettingsDialog*>(ActiveModal());
        ASSERT_NE(d, nullptr);
        action(d);
        // The check waits for a later idle turn, so that the modal loop can unwind after the
        // action has pressed a button.
        test::WhenIdle([d] {
            // The window may be destroyed by now, so d is only compared as an address until the
            // live list confirms it.
            if (ActiveModal() == d) {
                ADD_FAILURE() << "the window did not close";
                d->EndModal(wxID_ABORT);
            }
        });
    });
}

template <class T>
T* Control(wxWindow* d, int id)
{
    // An unknown id and a control of another type both end as null here, and so give the same
    // failure message.
    T* c = dynamic_cast<T*>(d->FindWindow(id));
    EXPECT_NE(c, nullptr) << "no control " << id;
    return c;
}

wxString Text(wxWindow* d, int id)
{
    return Control<wxTextCtrl>(d, id)->GetValue();
}

void Type(wxWindow* d, int id, const char* text)
{
    // SetValue sends a text event, where ChangeValue would not, so the window's handlers react as
    // they do to typing.
    Control<wxTextCtrl>(d, id)->SetValue(wxString::FromUTF8(text));
}

// Checks a radio button as a click does: the button changes, then its handlers run.
void ClickRadio(wxWindow* d, int id)
{
    auto* rb = Control<wxRadioButton>(d, id);
    rb->SetValue(true);
    // Setting a radio button from code sends no event, so the click event is built and dispatched
    // by hand; without it the time controls would not be switched on and off.
    wxCommandEvent e(wxEVT_RADIOBUTTON, id);
    e.SetEventObject(rb);
    e.SetInt(1);
    rb->GetEventHandler()->ProcessEvent(e);
}

std::string SettingsBytes()
{
    const fs::path p = CIniFile::DefaultFileName();
    // A missing file counts as empty bytes, so it can be compared like any other state.
    return fs::exists(p) ? test::ReadFileBytes(p) : std::string();
}

std::string Stored(const char* key)
{
    // The fallback text tells a key that was never written from one stored as an empty string.
    return CIniFile().GetString("XFoil", key, "<missing>");
}

class XFoilSettingsWindow : public ::testing::Test {
protected:
    test::TempProgramFolder folder;
    test::RecordingReporter reporter;
};

TEST_F(XFoilSettingsWindow, ShowsTheStoredValuesAndSavesTheChangedOnesOnConfirm)
{
    CIniFile().WriteInt("XFoil", "Iterazioni", 33);
    reporter.QueueAnswer(Answer::Yes);  // keep recomputation on
    OnModal([](D* d) {
        EXPECT_EQ(d->GetTitle(), "Impostazioni di XFoil per la generazione delle Polari:");
        // What opens: the stored value, the defaults of the rest, the two list texts.
        EXPECT_EQ(Text(d, D::kIdIterazioni), "33");
        EXPECT_EQ(Control<wxSpinButton>(d, D::kIdIterSpin)->GetValue(), 33);
        EXPECT_EQ(Text(d, D::kIdPassoAlfa), "0.10");
        EXPECT_EQ(Text(d, D::kIdMach), "0.0000");
        EXPECT_EQ(Text(d, D::kIdEseguibile), "xfoil");
        auto* type = Control<wxComboBox>(d, D::kIdType);
        EXPECT_EQ(type->GetSelection(), 0);
        EXPECT_EQ(type->GetString(0), "TYPE = 1 (raccomandato)");
        auto* timeout = Control<wxComboBox>(d, D::kIdTimeout);
        EXPECT_EQ(timeout->GetValue(), "60");
        EXPECT_EQ(timeout->GetCount(), 5u);
        auto* ncrit = Control<wxComboBox>(d, D::kIdNCrit);
        EXPECT_EQ(ncrit->GetValue(), "9.00");
        ASSERT_EQ(ncrit->GetCount(), 4u);
        EXPECT_EQ(ncrit->GetString(2), "11.00 -> galleria del vento non turb, motoaliante");
        // The output-file check is the stored kind: its times are open, the fixed time is not.
        EXPECT_TRUE(Control<wxRadioButton>(d, D::kIdTimeoutCheck)->GetValue());
        EXPECT_FALSE(timeout->IsEnabled());
        EXPECT_TRUE(Control<wxTextCtrl>(d, D::kIdStartup)->IsEnabled());

        ClickRadio(d, D::kIdTimeoutFixed);
        EXPECT_TRUE(timeout->IsEnabled());
        EXPECT_FALSE(Control<wxTextCtrl>(d, D::kIdStartup)->IsEnabled());
        EXPECT_FALSE(Control<wxTextCtrl>(d, D::kIdMaxTimeCoord)->IsEnabled());

        type->SetSelection(2);
        timeout->SetSelection(4);  // "200 (486)"
        ncrit->SetSelection(2);    // "11.00 -> ..."
        Control<wxCheckBox>(d, D::kIdRielabora)->SetValue(true);
        Control<wxCheckBox>(d, D::kIdHide1)->SetValue(false);
        Type(d, D::kIdIterazioni, "25");
        // The spin button follows the text box: typing 25 moves it from 33 to 25.
        EXPECT_EQ(Control<wxSpinButton>(d, D::kIdIterSpin)->GetValue(), 25);
        Type(d, D::kIdPassoAlfa, "0.01");   // below the limit
        Type(d, D::kIdPPARNValue, "300");   // above the limit
        Type(d, D::kIdMach, "0.1234");
        Type(d, D::kIdEseguibile, "/opt/xfoil/bin/xfoil");
        test::ClickButton(d, wxID_OK);
    });
    EXPECT_TRUE(RunXFoilSettingsDialog(nullptr));

    // The one message is the question about recomputation, answered by the queued Yes. The
    // out-of-range entries are corrected without a message.
    EXPECT_EQ(reporter.Ids(), std::vector<int>{62490});
    // The stored type is the list index plus one, so selection 2 gives 3.
    EXPECT_EQ(Stored("Type"), "3");
    EXPECT_EQ(Stored("Hide1"), "0");
    EXPECT_EQ(Stored("Rielabora"), "1");
    // 0 stands for the fixed time; the output-file check is stored as 1, as the reset test shows.
    EXPECT_EQ(Stored("TipoTimeout"), "0");
    // Only the number that leads the list text is stored: "200 (486)" gives 200, and "11.00 ->
    // ..." gives 11.0000.
    EXPECT_EQ(Stored("Timeout"), "200");
    EXPECT_EQ(Stored("NCrit"), "11.0000");
    EXPECT_EQ(Stored("Iterazioni"), "25");
    // An entry out of range is stored as the nearest limit: 0.01 becomes 0.05, and 300 points
    // become 260.
    EXPECT_EQ(Stored("PassoAlfa"), "0.0500");
    EXPECT_EQ(Stored("PPARNValue"), "260");
    EXPECT_EQ(Stored("Mach"), "0.1234");
    EXPECT_EQ(Stored("Eseguibile"), "/opt/xfoil/bin/xfoil");
}

TEST_F(XFoilSettingsWindow, CancelLeavesTheSettingsFileAsItWas)
{
    // Writing a value first makes the file exist, so equal bytes later mean an untouched file and
    // not two missing ones.
    CIniFile().WriteInt("XFoil", "Iterazioni", 33);
    const std::string before = SettingsBytes();
    OnModal([](D* d) {
        Type(d, D::kIdIterazioni, "99");
        Control<wxCheckBox>(d, D::kIdRielabora)->SetValue(true);
        // Reset changes the controls only; it must not reach the file before a confirm.
        test::ClickButton(d, D::kIdReset);
        test::ClickButton(d, wxID_CANCEL);
    });
    EXPECT_FALSE(RunXFoilSettingsDialog(nullptr));
    EXPECT_EQ(SettingsBytes(), before);
    // Recomputation was ticked with no answer queued, so this also shows that cancelling asks no
    // question.
    EXPECT_TRUE(reporter.Empty());
}

TEST_F(XFoilSettingsWindow, ResetThenConfirmStoresFiveSecondsPerPointAndSixToStart)
{
    OnModal([](D* d) {
        // A fresh settings file: 2 s per point and 4 s start-up.
        EXPECT_EQ(Text(d, D::kIdMaxTimeCoord), "2");
        EXPECT_EQ(Text(d, D::kIdStartup), "4");
        ClickRadio(d, D::kIdTimeoutFixed);
        Control<wxComboBox>(d, D::kIdNCrit)->SetValue("12");
        Type(d, D::kIdEseguibile, "/usr/local/bin/xfoil");
        test::ClickButton(d, D::kIdReset);
        // Reset does not go back to the values of a fresh file: 2 becomes 5 and 4 becomes 6.
        EXPECT_EQ(Text(d, D::kIdMaxTimeCoord), "5");
        EXPECT_EQ(Text(d, D::kIdStartup), "6");
        EXPECT_EQ(Control<wxComboBox>(d, D::kIdNCrit)->GetValue(), "9.00");
        EXPECT_EQ(Control<wxComboBox>(d, D::kIdTimeout)->GetValue(), "60");
        // Back to the output-file check, with the controls that go with it.
        EXPECT_TRUE(Control<wxRadioButton>(d, D::kIdTimeoutCheck)->GetValue());
        EXPECT_FALSE(Control<wxComboBox>(d, D::kIdTimeout)->IsEnabled());
        EXPECT_TRUE(Control<wxTextCtrl>(d, D::kIdStartup)->IsEnabled());
        // The solver's path is the one edited value here that a reset leaves alone.
        EXPECT_EQ(Text(d, D::kIdEseguibile), "/usr/local/bin/xfoil");
        test::ClickButton(d, wxID_OK);
    });
    EXPECT_TRUE(RunXFoilSettingsDialog(nullptr));
    EXPECT_EQ(Stored("MaxTimeCoord"), "5");
    EXPECT_EQ(Stored("Startup"), "6");
    EXPECT_EQ(Stored("TipoTimeout"), "1");
    EXPECT_EQ(Stored("NCrit"), "9.0000");
    EXPECT_EQ(Stored("Eseguibile"), "/usr/local/bin/xfoil");
    EXPECT_TRUE(reporter.Empty());
}

// A settings store that refuses every write, as a full disk or a read-only folder would.
class RefusingStore : public test::MemorySettingsStore {
public:
    // Refusing the integer writes alone is enough to make the whole save fail.
    bool WriteInt(std::string_view, std::string_view, int) override { return false; }
};

TEST_F(XFoilSettingsWindow, AFailedSaveIsShownAndTheWindowStaysOpen)
{
    // The store is never passed to the window; the test relies on its construction putting it in
    // use.
    RefusingStore store;
    OnModal([this](D* d) {
        test::ClickButton(d, wxID_OK);
        EXPECT_EQ(reporter.Ids(), std::vector<int>{63056});
        EXPECT_TRUE(d->IsModal());
        // The refused OK leaves the modal loop running, so the test has to end it with Cancel, and
        // the call returns false.
        test::ClickButton(d, wxID_CANCEL);
    });
    EXPECT_FALSE(RunXFoilSettingsDialog(nullptr));
}

}  // namespace
}  // namespace velmora

// The NACA dialog on a real archive: the series notes, the mean-line buttons of the 250 ms
// check, the refusal of a short code, the data dialog it opens (Cancel keeps it open, Conferma
// stores the section and closes both). VELMORA_NACA_SHOTS, when set, names a folder for
// screenshots.
#include "archive/ui/dial_archivio.h"
#include "archive/ui/dial_dati_profilo.h"
#include "archive/ui/dial_genera_naca.h"
#include "platform/string_table.h"
#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"
#include "support/temp_dir.h"
#include "wx_test_app.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdlib>

namespace velmora::test {
namespace {

// Grabs the whole X root window rather than w alone, which is why w is raised first. Without the
// environment variable it returns before any waiting, so a normal run pays nothing for it.
void Shot(wxWindow* w, const char* file)
{
    const char* folder = std::getenv("VELMORA_NACA_SHOTS");
    if (!folder)
        return;
    w->Raise();
    // Six rounds of event handling and 50 ms pauses, about 0.3 s, let the window finish painting
    // before the grab.
    for (int i = 0; i < 6; ++i) {
        Flush();
        wxMilliSleep(50);
    }
    EXPECT_EQ(std::system(("import -window root '" + std::string(folder) + "/" + file + "'").c_str()), 0);
}

// The data dialog is created inside the code under test, which hands out no pointer, so it is
// looked up by type in wx's own list of top-level windows. Returns null when none is shown; the
// callers assert on that.
CDialDatiProfilo* OpenDataDialog()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<CDialDatiProfilo*>(w); d && d->IsShown())
            return d;
    return nullptr;
}

// A failed ASSERT leaves this helper alone, not the calling test, which runs on with the field
// unchanged.
void Type(wxWindow* dialog, int id, const char* text)
{
    auto* edit = wxDynamicCast(dialog->FindWindow(id), wxTextCtrl);
    ASSERT_NE(edit, nullptr);
    edit->SetValue(wxString::FromUTF8(text)); // sends the change event
}

// wxChoice::SetSelection sends no event, so the one a user's choice would cause is built by hand
// with the id, the source and the index. The index counts from zero: here 0 asks for 4 digits and
// 5 for 6.
void ChooseSeries(wxWindow* dialog, int index)
{
    auto* choice = wxDynamicCast(dialog->FindWindow(CDialGeneraNaca::kIdSeries), wxChoice);
    ASSERT_NE(choice, nullptr);
    choice->SetSelection(index);
    wxCommandEvent e(wxEVT_CHOICE, choice->GetId());
    e.SetEventObject(choice);
    e.SetInt(index);
    choice->GetEventHandler()->ProcessEvent(e);
}

class NacaWindows : public ArchiveTest {
protected:
    TempProgramFolder m_program; // the archive dialog writes its list settings
};

TEST_F(NacaWindows, SeriesNoteCodeCheckAndMeanLineButtons)
{
    CDialGeneraNaca d(nullptr, &m_db);
    d.TransferDataToWindow();
    d.Show();
    Flush();
    auto* note = wxDynamicCast(d.FindWindow(CDialGeneraNaca::kIdNote), wxTextCtrl);
    EXPECT_TRUE(note->GetValue().StartsWith("Occorre specificare 4 cifre"));
    EXPECT_FALSE(d.FindWindow(wxID_OK)->IsEnabled());
    // Typed with a small "a" and read back below as "63A210", so the field turns letters into
    // capitals.
    Type(&d, CDialGeneraNaca::kIdCode, "63a210");
    EXPECT_TRUE(d.FindWindow(wxID_OK)->IsEnabled());
    EXPECT_EQ(wxDynamicCast(d.FindWindow(CDialGeneraNaca::kIdCode), wxTextCtrl)->GetValue(), "63A210");
    // Called directly to judge the buttons now rather than wait for the timer. The code is already
    // a cambered 6-series one, so it is the selected series that keeps them hidden.
    d.UpdateMeanLineButtons();
    EXPECT_FALSE(d.FindWindow(CDialGeneraNaca::kIdMeanLine1)->IsShown()); // not the 6-series yet
    ChooseSeries(&d, 5);
    EXPECT_TRUE(note->GetValue().StartsWith("Occorre specificare 6 cifre"));
    // The window's own timer shows the buttons for a cambered 6-series code.
    for (int i = 0; i < 20 && !d.FindWindow(CDialGeneraNaca::kIdMeanLine1)->IsShown(); ++i) {
        // Sleeping alone would not deliver a timer event; the Flush after it gives the event loop
        // its turn. Twenty rounds allow about 1 s, four periods of the check, and the loop ends as
        // soon as the button appears.
        wxMilliSleep(50);
        Flush();
    }
    EXPECT_TRUE(d.FindWindow(CDialGeneraNaca::kIdMeanLine0)->IsShown());
    EXPECT_TRUE(d.FindWindow(CDialGeneraNaca::kIdMeanLine1)->IsShown());
    Shot(&d, "naca-dialog.png");
    // The digit after the dash is the design lift: 0 here makes the section symmetric, where the 2
    // of "63A210" made it cambered, so the mean-line buttons go away again.
    Type(&d, CDialGeneraNaca::kIdCode, "63-010");
    d.UpdateMeanLineButtons();
    EXPECT_FALSE(d.FindWindow(CDialGeneraNaca::kIdMeanLine1)->IsShown());
    // Too few digits: the message, nothing opens, the dialog stays.
    ChooseSeries(&d, 0);
    Type(&d, CDialGeneraNaca::kIdCode, "241");
    ClickButton(&d, wxID_OK);
    EXPECT_TRUE(m_reporter.HasId(62484));
    EXPECT_TRUE(d.IsShown());
    EXPECT_EQ(Number("SELECT COUNT(*) FROM [Velmora]"), 0);
}

// The callbacks are nested because each modal dialog blocks its caller. The outer one runs inside
// d.ShowModal(), and each inner one is queued just before the click that opens the data dialog, so
// that it runs in that dialog's own loop.
TEST_F(NacaWindows, CancelledDataDialogKeepsItOpenConfirmedOneStoresAndCloses)
{
    CDialGeneraNaca d(nullptr, &m_db);
    // Counts the visits to the data dialog. A callback that never ran would fail no expectation of
    // its own, so this number is what shows that both rounds took place.
    int seen = 0;
    WhenIdle([&] {
        // One digit too many for the 4-digit series: "24123" is cut to "2412", as the section name
        // and the code field show further down.
        Type(&d, CDialGeneraNaca::kIdCode, "24123");
        // First round: the data dialog shows the section, and is cancelled.
        WhenIdle([&] {
            CDialDatiProfilo* data = OpenDataDialog();
            ASSERT_NE(data, nullptr);
            ++seen;
            EXPECT_EQ(wxDynamicCast(data->FindWindow(CDialDatiProfilo::kIdName), wxTextCtrl)->GetValue(),
                "NACA 2412");
            // 400 points on the two surfaces (the nose is shared) and each table's empty row.
            wxGrid* upper = data->Grid(true);
            EXPECT_EQ(upper->GetNumberRows() + data->Grid(false)->GetNumberRows(), 402);
            EXPECT_EQ(upper->GetCellValue(0, 0), "0.0000");
            // The last row is the empty one, so the last point, at 100 % of the chord, sits at the
            // row count minus 2.
            EXPECT_EQ(upper->GetCellValue(upper->GetNumberRows() - 2, 0), "100.0000");
            Shot(data, "naca-data-dialog.png");
            ClickButton(data, wxID_CANCEL);
        });
        // Returns after the data dialog has closed, so the results of the first round can be
        // checked straight away.
        ClickButton(&d, wxID_OK);
        EXPECT_EQ(seen, 1);
        EXPECT_TRUE(d.IsShown());
        EXPECT_EQ(wxDynamicCast(d.FindWindow(CDialGeneraNaca::kIdCode), wxTextCtrl)->GetValue(), "2412");
        EXPECT_EQ(Number("SELECT COUNT(*) FROM [Velmora]"), 0);
        // Second round: confirmed.
        WhenIdle([&] {
            CDialDatiProfilo* data = OpenDataDialog();
            ASSERT_NE(data, nullptr);
            ++seen;
            ClickButton(data, wxID_OK);
        });
        ClickButton(&d, wxID_OK);
    });
    // Blocks until the second round has closed the dialog; the callback queued above does its work
    // in here.
    EXPECT_EQ(d.ShowModal(), wxID_OK);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(d.m_strResultName, "NACA 2412");
    CProfilo stored;
    ASSERT_TRUE(stored.LoadByName("NACA 2412", false, &m_db));
    EXPECT_EQ(stored.m_upper.GetSize() + stored.m_lower.GetSize(), 400);
    EXPECT_EQ(stored.m_notes, LoadString(62483));
    // The last two digits of 2412 give the thickness, 12 % of the chord.
    EXPECT_NEAR(stored.m_maxThickness, 12.0, 0.05);
}

TEST_F(NacaWindows, ArchiveCommandListsAndSelectsTheStoredSection)
{
    // Created with new because a wx top-level window is released through Destroy(), which puts the
    // deletion off to idle time; the Flush at the end lets it happen before the fixture goes.
    auto* archive = new CDialArchivio(nullptr, &m_db);
    archive->Show();
    Flush();
    WhenIdle([&] {
        CDialGeneraNaca* naca = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* p = dynamic_cast<CDialGeneraNaca*>(w); p && p->IsModal())
                naca = p;
        ASSERT_NE(naca, nullptr);
        ChooseSeries(naca, 5);
        Type(naca, CDialGeneraNaca::kIdCode, "63-210");
        WhenIdle([] {
            CDialDatiProfilo* data = OpenDataDialog();
            ASSERT_NE(data, nullptr);
            ClickButton(data, wxID_OK);
        });
        ClickButton(naca, wxID_OK);
    });
    // Does not return until the NACA dialog is closed, so the callback that fills it in has to be
    // queued beforehand.
    archive->OnCommand(32895);
    // For this 6-series code the stored name carries the mean-line value as well, 1 here without
    // the test having touched its buttons.
    EXPECT_EQ(archive->GetSelectedName(), "NACA 63-210 - Camberline=1");
    CProfilo stored;
    ASSERT_TRUE(stored.LoadByName("NACA 63-210 - Camberline=1", false, &m_db));
    EXPECT_EQ(stored.m_upper.GetSize() + stored.m_lower.GetSize(), 52);
    archive->Destroy();
    Flush();
}

} // namespace
} // namespace velmora::test

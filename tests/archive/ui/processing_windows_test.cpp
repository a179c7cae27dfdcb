// The section processing dialog on a real archive: the camber diagram and its text follow the
// sliders, Apply clamps and enables Conferma, Conferma stores; from the archive dialog with
// "Genera polari dopo Conferma ->" the real XFoil computes the new section's type-1 polars and
// the kind-3 window is asked for. VELMORA_PROCESSING_SHOTS, when set, names a folder for
// screenshots.
#include "archive/ui/dial_archivio.h"
#include "archive/ui/dial_elaborazione_profilo.h"
#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"
#include "support/temp_dir.h"
#include "wx_test_app.h"
#include "xfoil/polars/polar_setup.h"
#include "xfoil/polars/ui/polar_setup_dialogs.h"
#include "xfoil_test_support.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdlib>

namespace velmora::test {
namespace {

using D = CDialElaborazioneProfilo;

// Grabs the whole screen and raises nothing, so the dialog has to be visible already.
void Shot(const char* file)
{
    const char* folder = std::getenv("VELMORA_PROCESSING_SHOTS");
    if (!folder)
        return;
    for (int i = 0; i < 6; ++i) {
        Flush();
        wxMilliSleep(50);
    }
    EXPECT_EQ(std::system(("import -window root '" + std::string(folder) + "/" + file + "'").c_str()), 0);
}

// The callers use the result unchecked, so the id must be that of a text field; any other gives
// null.
wxTextCtrl* Edit(wxWindow* d, int id)
{
    return wxDynamicCast(d->FindWindow(id), wxTextCtrl);
}

// wxSlider::SetValue sends no event. The dialog learns of the new position when its timer next
// looks at the sliders, or when a test calls OnTimerTick itself.
void MoveSlider(wxWindow* d, int id, int position)
{
    auto* s = wxDynamicCast(d->FindWindow(id), wxSlider);
    ASSERT_NE(s, nullptr);
    s->SetValue(position);
}

class ProcessingWindows : public ArchiveTest {
protected:
    // The base fixture comes first, because reading the file also stores the section in the
    // archive it sets up. Each test thus starts with one row, and with a reporter emptied of
    // whatever the import said.
    void SetUp() override
    {
        ArchiveTest::SetUp();
        CProfilo p;
        ASSERT_TRUE(
            p.ReadDatFile(SharedTestDataDir() / "airfoils/aerosandbox_uiuc/naca2412.dat", false, true, true));
        m_name = p.m_name;
        m_reporter.Clear();
    }
    TempProgramFolder m_program;
    std::string m_name;
};

TEST_F(ProcessingWindows, SlidersDiagramApplyClampAndStore)
{
    D d(m_name, nullptr, &m_db);
    d.Show();
    Flush();
    EXPECT_EQ(Edit(&d, D::kIdName)->GetValue().utf8_string(), m_name + "- Mod.");
    EXPECT_FALSE(d.FindWindow(wxID_OK)->IsEnabled());
    // A higher position means less camber: 24 reads -1.00 % and 12, further down, reads 2.00 %.
    // That is 3.00 over 12 steps, a quarter of a percent per step on average.
    MoveSlider(&d, D::kIdHeight, 24);
    // The window's own 100 ms timer redraws the diagram and its text.
    auto* text = wxDynamicCast(d.FindWindow(D::kIdCamberText), wxStaticText);
    // Waits for the exact text for up to 20 rounds of 50 ms, about ten timer periods, and stops as
    // soon as it appears.
    for (int i = 0; i < 20 && text->GetLabel() != "Freccia del -1.00% al 50% della corda"; ++i) {
        wxMilliSleep(50);
        Flush();
    }
    EXPECT_EQ(text->GetLabel(), "Freccia del -1.00% al 50% della corda");
    MoveSlider(&d, D::kIdHeight, 12);
    MoveSlider(&d, D::kIdPeak, 30);
    // With the timer itself proved above, the tick is called directly, so the new text can be read
    // without waiting.
    d.OnTimerTick();
    EXPECT_EQ(text->GetLabel(), "Freccia del 2.00% al 30% della corda");
    // Above the upper limit on purpose: Apply brings 150 down to 100 and writes the corrected
    // figure back into the field.
    Edit(&d, D::kIdUpper)->SetValue("150");
    Edit(&d, D::kIdFrom)->SetValue("30");
    Edit(&d, D::kIdTo)->SetValue("40");
    ClickButton(&d, D::kIdApply);
    EXPECT_EQ(Edit(&d, D::kIdUpper)->GetValue(), "100");
    EXPECT_TRUE(d.Applied());
    EXPECT_TRUE(d.FindWindow(wxID_OK)->IsEnabled());
    d.Refresh();
    Shot("processing-dialog.png");
    // An empty name is refused: nothing stored, the dialog stays.
    Edit(&d, D::kIdName)->SetValue("");
    ClickButton(&d, wxID_OK);
    EXPECT_FALSE(m_reporter.Empty());
    // The one row is the source section stored by SetUp.
    EXPECT_EQ(Number("SELECT COUNT(*) FROM [Velmora]"), 1);
    EXPECT_TRUE(d.IsShown());
    Edit(&d, D::kIdName)->SetValue("Thick");
    ClickButton(&d, wxID_OK);
    EXPECT_EQ(d.m_strSectionName, "Thick");
    CProfilo stored;
    ASSERT_TRUE(stored.LoadByName("Thick", false, &m_db));
    // Measures the loaded points again, so that the check below rests on the geometry. The source
    // is 12 % thick, and more than 15 % shows that the thickening reached the archive.
    stored.ComputeGeometryParameters();
    EXPECT_GT(stored.m_maxThickness, 15.0);
    // The first upper point is the nose, which has to stay at x = 0 after the change.
    EXPECT_NEAR(stored.m_upper[0]->x, 0.0, 1e-6);
}

class ProcessingWithPolars : public ProcessingWindows {
protected:
    void SetUp() override
    {
        ProcessingWindows::SetUp();
        // Throws if the script is not there or the target already exists, which stops the test
        // before any solver is started.
        std::filesystem::copy_file(OutputDir() / "xf.sh", m_folder / "xf.sh");
        // One Reynolds row and a short sweep keep the real solver's work small.
        m_folder.store.Set("Polari", "AngoloMinimo", "0");
        // From 0 to 2 in steps of 1 makes three angles to solve.
        m_folder.store.Set("Polari", "AngoloMassimo", "2");
        m_folder.store.Set("Polari", "AngoloPasso", "1");
        // Starts at 1, so row 0 is left as it was and is the one Reynolds number computed. The
        // test relies on this when it expects a single polar header.
        for (int i = 1; i < kPolarRows; ++i)
            m_folder.store.Set("Polari", "Checked" + std::to_string(i), "0");
        // Notes the request for the window in m_opened instead of opening one. The callback holds
        // this fixture's address, so it must not outlive it.
        SetPolarSetupHooks({}, [this](int kind, const std::string& n, long id) {
            m_opened.push_back({ kind, n, id });
        });
    }
    void TearDown() override
    {
        // Takes the hooks out before the fixture is destroyed; otherwise a later call would write
        // into a dead m_opened.
        SetPolarSetupHooks({}, {});
        ProcessingWindows::TearDown();
    }
    struct Opened {
        int kind;
        std::string name;
        long id;
    };
    XFoilProgramFolder m_folder;
    std::vector<Opened> m_opened;
};

TEST_F(ProcessingWithPolars, ArchiveCommandStoresComputesPolarsAndOpensTheWindow)
{
    auto* archive = new CDialArchivio(nullptr, &m_db);
    archive->Show();
    archive->ShowSection(m_name);
    Flush();
    ASSERT_EQ(archive->GetSelectedName(), m_name);
    bool ran = false;
    // Queued before the command, since OnCommand blocks in the dialog's modal loop. The IsModal
    // test picks out the dialog which that command opened.
    WhenIdle([&] {
        D* d = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* p = dynamic_cast<D*>(w); p && p->IsModal())
                d = p;
        ASSERT_NE(d, nullptr);
        ran = true;
        MoveSlider(d, D::kIdHeight, 24);
        // Apply comes before the OK click because Conferma stays disabled until a change has been
        // applied.
        ClickButton(d, D::kIdApply);
        wxDynamicCast(d->FindWindow(D::kIdPolars), wxCheckBox)->SetValue(true);
        ClickButton(d, wxID_OK);
    });
    archive->OnCommand(32907);
    // Without this, a dialog that never opened would leave the callback's own checks unrun and
    // unnoticed.
    EXPECT_TRUE(ran);
    const std::string stored = m_name + "- Mod.";
    EXPECT_EQ(archive->GetSelectedName(), stored);
    CProfilo section;
    ASSERT_TRUE(section.LoadByName(stored, true, &m_db));
    // One header for the one Reynolds row left checked. On failure the reporter's last message is
    // added to the output, as it may tell why the solver gave nothing.
    EXPECT_EQ(
        Number("SELECT COUNT(*) FROM PolariHeader WHERE Fk_Id_Profilo = " + std::to_string(section.m_id)), 1)
        << (m_reporter.Empty() ? "" : m_reporter.Messages().back().text);
    // Fatal, because the lines below index the first entry.
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0].kind, 3);
    EXPECT_EQ(m_opened[0].name, stored);
    EXPECT_EQ(m_opened[0].id, section.m_id);
    archive->Destroy();
    Flush();
}

} // namespace
} // namespace velmora::test

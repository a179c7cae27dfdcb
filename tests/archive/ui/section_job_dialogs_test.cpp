// The four dialogs that change a section through the real solver (xfoil on PATH), in the test
// process on a real archive: the values they derive, the checks that keep them open, Apply and
// OK, the sections too poor in points, and the archive menu that opens them.
// VELMORA_JOB_SHOTS, when set, names a folder for screenshots of the four dialogs after Apply.
#include "archive/ui/dial_archivio.h"
#include "archive/ui/dial_raggio_naso.h"
#include "archive/ui/dial_spessore_curvatura.h"
#include "shared/section/archive_fixture.h"
#include "shared/settings/ini_file.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "wx_test_app.h"
#include "xfoil/session/xfoil_session.h"
#include "xfoil/ui/dial_flap.h"
#include "xfoil/ui/dial_spessore_bordo_uscita.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdlib>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Raises the dialog first, because the whole screen is grabbed and another window might cover it.
void Shot(wxDialog& dialog, const char* name)
{
    const char* folder = std::getenv("VELMORA_JOB_SHOTS");
    if (!folder)
        return;
    dialog.Raise();
    for (int i = 0; i < 6; ++i) {
        Flush();
        wxMilliSleep(50);
    }
    const std::string file = (fs::path(folder) / name).string();
    EXPECT_EQ(std::system(("import -window root '" + file + "'").c_str()), 0);
}

// Types into a field as the user does: the text changes and the dialog hears of it.
void Type(wxTextCtrl* field, const std::string& text)
{
    field->SetValue(wxString::FromUTF8(text));
}

// Answers the assistant's next tip with the button `id`.
void AnswerNextTip(int id, bool& asked)
{
    // Must be called before the step that brings up the tip, as that step blocks until it is
    // answered. The dialogs under test are not run modally where this is used, so the first modal
    // one found is the tip. The flag is held by reference and has to outlive the callback; it
    // stays false if no tip appears.
    WhenIdle([id, &asked] {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* tip = wxDynamicCast(w, wxDialog);
            if (tip && tip->IsModal()) {
                asked = true;
                ClickButton(tip, id);
                return;
            }
        }
    });
}

class SectionJobDialogs : public ArchiveTest {
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        // Every test gets its own copies in a temporary program folder, so one of them can replace
        // a template without touching the supplied file. A missing file throws and ends the test
        // here.
        for (const char* f : {"RunCmd.sh", kNoseRadiusTemplate, kThicknessCamberTemplate, kTrailingEdgeTemplate,
                              kFlapTemplate, "Interp.xfc"})
            fs::copy_file(OutputDir() / f, m_program / f);
    }
    void TearDown() override
    {
        // The solver is closed first, while the archive and the program folder still exist; the
        // folder is a member and goes after TearDown.
        CloseXFoilProcesses();
        ArchiveTest::TearDown();
    }
    // Reading the file already stores the section; loading it back by name gives the copy with its
    // row Id, which the tests use to find the row again. Messages of the import are dropped, so a
    // test can compare the reporter's whole list.
    CProfilo Store(const char* file)
    {
        CProfilo p;
        EXPECT_TRUE(p.ReadDatFile(SharedTestDataDir() / "airfoils" / file, false, true, true)) << file;
        CProfilo stored;
        EXPECT_TRUE(stored.LoadByName(p.m_name, false, &m_db));
        m_reporter.Clear();
        return stored;
    }
    // A section with `n` points a surface, thinned from a public one.
    CProfilo StoreThinned(int n)
    {
        CProfilo p = Store("aerosandbox_uiuc/naca2412.dat");
        EXPECT_TRUE(p.Resample(n, false));
        // Without an Id and with a name of its own, the thinned section is saved as a new row; the
        // full one stays in the archive beside it.
        p.m_id = -1;
        p.m_name = "thin " + std::to_string(n);
        EXPECT_TRUE(p.Save(-1, 0, &m_db));
        return p;
    }
    // A fingerprint of the stored points: their number and the sums of X and Y, joined by colons.
    // Equal strings before and after a run show that the source was left alone.
    std::string Points(long id)
    {
        return Scalar("SELECT count(*) || ':' || sum(X) || ':' || sum(Y) FROM Coordinate WHERE Fk_Id_Profilo = " +
                      std::to_string(id));
    }
    long long Sections() { return Number("SELECT count(*) FROM [Velmora]"); }
    static wxTextCtrl* Field(wxWindow* dialog, int id) { return dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id)); }
    // std::stod throws when the text does not begin with a number, so an empty field ends the test
    // with an error rather than reading as zero.
    static double Value(wxWindow* dialog, int id) { return std::stod(Field(dialog, id)->GetValue().ToStdString()); }

    TempProgramFolder m_program;
};

TEST_F(SectionJobDialogs, TrailingEdgeAppliesThenStoresANewRow)
{
    const CProfilo source = Store("xfoil_runs/e387.dat");
    const std::string before = Points(source.m_id);
    CDialSpessoreBordoUscita dlg(source.m_name, nullptr);
    dlg.Show();
    Flush();
    // Called here rather than left to the timer that runs it after opening. This section has
    // enough points, so nothing is reported.
    dlg.CheckSourcePoints();
    EXPECT_TRUE(m_reporter.Empty());
    EXPECT_EQ(Field(&dlg, 1165)->GetValue().utf8_string(), "E387-TE");
    // The chord drives the derived fields.
    Type(Field(&dlg, 1004), "200");
    EXPECT_NEAR(Value(&dlg, 1007), 120.0, 1e-9);
    Type(Field(&dlg, 1004), "100");
    EXPECT_NEAR(Value(&dlg, 1243), 0.0, 1e-9);
    EXPECT_NEAR(Value(&dlg, 1007), 60.0, 1e-9);
    // A blending past the chord keeps the dialog as it is, nothing run.
    Type(Field(&dlg, 1007), "101");
    dlg.Apply();
    EXPECT_EQ(m_reporter.Ids(), std::vector<int>{62581});
    EXPECT_EQ(wxWindow::FindFocus(), Field(&dlg, 1007));
    EXPECT_FALSE(dlg.HasResult());
    m_reporter.Clear();
    Type(Field(&dlg, 1007), "60");
    Type(Field(&dlg, 1244), "-1");  // taken as its size
    ClickButton(&dlg, 1026);
    ASSERT_TRUE(dlg.HasResult()) << ::testing::PrintToString(m_reporter.Ids());
    // The size of -1 is 1, which on a chord of 100 is a gap of 1 %.
    EXPECT_NEAR(dlg.Result().GetTrailingEdgeGap(), 1.0, 0.02);
    EXPECT_EQ(CIniFile().GetDouble("ProfiloFlap", "Blending", 0.0), 60.0);
    Shot(dlg, "job-175.png");
    ClickButton(&dlg, wxID_OK);
    EXPECT_EQ(dlg.GetResult(), wxID_OK);
    EXPECT_EQ(dlg.StoredName(), "E387-TE");
    CProfilo stored;
    ASSERT_TRUE(stored.LoadByName("E387-TE", false, &m_db));
    EXPECT_NEAR(stored.GetTrailingEdgeGap(), 1.0, 0.02);
    // The result went to a row of its own, and the source's points are unchanged.
    EXPECT_EQ(Points(source.m_id), before);
    EXPECT_TRUE(m_reporter.Empty()) << ::testing::PrintToString(m_reporter.Ids());
}

TEST_F(SectionJobDialogs, FailedApplyStoresNothingOnOK)
{
    const CProfilo source = Store("aerosandbox_uiuc/naca2412.dat");
    CDialSpessoreCurvatura dlg(source.m_name, nullptr);
    dlg.Show();
    Flush();
    // Check 0 starts on and check 2 off. The latter can be ticked because this section is
    // cambered; the symmetric one in the next test has it disabled.
    EXPECT_TRUE(dlg.m_checks[0]->IsChecked());
    EXPECT_FALSE(dlg.m_checks[2]->IsChecked());
    EXPECT_TRUE(dlg.m_checks[2]->IsEnabled());
    EXPECT_NE(dynamic_cast<wxStaticText*>(dlg.FindWindow(1268))->GetLabel().Find(" - Camber max "), wxNOT_FOUND);
    // No name: asked for, nothing run.
    Type(Field(&dlg, 1165), "");
    ClickButton(&dlg, wxID_OK);
    EXPECT_EQ(m_reporter.Ids(), std::vector<int>{62491});
    EXPECT_EQ(wxWindow::FindFocus(), Field(&dlg, 1165));
    EXPECT_TRUE(dlg.IsShown());
    m_reporter.Clear();
    Type(Field(&dlg, 1165), "2412 modificato");
    // The solver saves nothing: OK reports it, stores nothing and stays open.
    m_program.Write(kThicknessCamberTemplate, "PLOP\nG\n\nLOAD old.dat\nGDES\nTSET\n@~@thickness@~@\n"
                                              "@~@camber@~@\nHIGH\n@~@thickness_x@~@\n@~@camber_x@~@\nEXEC\n\nQUIT\n");
    // Counted before the click, so that the check does not depend on how many rows the setup made.
    const long long sections = Sections();
    ClickButton(&dlg, wxID_OK);
    EXPECT_EQ(m_reporter.Ids(), std::vector<int>{62563});
    EXPECT_EQ(Sections(), sections);
    EXPECT_TRUE(dlg.IsShown());
    EXPECT_NE(dlg.GetResult(), wxID_OK);
    // The supplied template again: thickness 10 % and camber 3 %.
    fs::copy_file(OutputDir() / kThicknessCamberTemplate, m_program / kThicknessCamberTemplate,
                  fs::copy_options::overwrite_existing);
    // The same dialog goes on after the failure: with the template back, a new Apply must succeed
    // without reopening it.
    m_reporter.Clear();
    // Field 1273 takes effect through this check, which was off at the start; thickness, check 0,
    // is already on.
    dlg.m_checks[2]->SetValue(true);
    Type(Field(&dlg, 1270), "10");
    Type(Field(&dlg, 1273), "3");
    ClickButton(&dlg, 1026);
    ASSERT_TRUE(dlg.HasResult());
    Shot(dlg, "job-180.png");
    ClickButton(&dlg, wxID_OK);
    EXPECT_EQ(dlg.StoredName(), "2412 modificato");
    CProfilo stored;
    ASSERT_TRUE(stored.LoadByName("2412 modificato", false, &m_db));
    // Measures the points read from the archive, so the 10 % and 3 % are judged on the stored
    // shape and not on the values typed.
    stored.ComputeGeometryParameters();
    EXPECT_NEAR(stored.m_maxThickness, 10.0, 0.05);
    EXPECT_NEAR(stored.m_maxCamber, 3.0, 0.05);
}

// With no camber to scale or shift, checks 2 and 3 and the camber field are disabled, while check
// 1 stays usable. The constructor settles this, so the dialog need not be shown.
TEST_F(SectionJobDialogs, SymmetricSectionHasNoCamberToMove)
{
    const CProfilo source = Store("aitorol78/NACA 0010.dat");
    CDialSpessoreCurvatura dlg(source.m_name, nullptr);
    EXPECT_FALSE(dlg.m_checks[2]->IsEnabled());
    EXPECT_FALSE(dlg.m_checks[3]->IsEnabled());
    EXPECT_FALSE(Field(&dlg, 1273)->IsEnabled());
    EXPECT_TRUE(dlg.m_checks[1]->IsEnabled());
}

TEST_F(SectionJobDialogs, FlapChecksEveryValueBeforeKeepingIt)
{
    const CProfilo source = Store("aerosandbox_uiuc/naca2412.dat");
    // Written before the dialog exists, to give the setting a known old value. It must still be 20
    // after the hinge of 101 is refused.
    CIniFile().WriteDouble("ProfiloFlap", "EXCerniera", 20.0);
    CDialFlap dlg(source.m_name, nullptr);
    dlg.Show();
    Flush();
    EXPECT_NEAR(Value(&dlg, 1005), 5.0, 1e-9);
    // A typed angle is the one judged.
    Type(Field(&dlg, 1005), "25");
    dlg.Apply();
    EXPECT_EQ(m_reporter.Ids(), std::vector<int>{62576});
    EXPECT_EQ(wxWindow::FindFocus(), Field(&dlg, 1005));
    m_reporter.Clear();
    Type(Field(&dlg, 1005), "-20");
    Type(Field(&dlg, 1006), "101");
    dlg.Apply();
    EXPECT_EQ(m_reporter.Ids(), std::vector<int>{62577});
    EXPECT_EQ(wxWindow::FindFocus(), Field(&dlg, 1006));
    // A refused hinge is not kept.
    EXPECT_EQ(CIniFile().GetDouble("ProfiloFlap", "EXCerniera", 0.0), 20.0);
    // The angle of -20 was valid, yet it is not in the settings either and the default comes back:
    // one refused value keeps the others from being written.
    EXPECT_EQ(CIniFile().GetDouble("ProfiloFlap", "Angolo", 0.0), 0.0);
    EXPECT_FALSE(dlg.HasResult());
    m_reporter.Clear();
    Type(Field(&dlg, 1005), "10");
    Type(Field(&dlg, 1006), "20");
    dlg.SetHingeChoice(kHingeMean);
    ClickButton(&dlg, 1026);
    ASSERT_TRUE(dlg.HasResult()) << ::testing::PrintToString(m_reporter.Ids());
    // The choice of kHingeMean is kept as 2; the default of -1 would show that nothing had been
    // written.
    EXPECT_EQ(CIniFile().GetInt("ProfiloFlap", "TipoY", -1), 2);
    EXPECT_EQ(CIniFile().GetDouble("ProfiloFlap", "Angolo", 0.0), 10.0);
    CProfilo flapped = dlg.Result();
    flapped.ComputeGeometryParameters();
    // Both shapes are measured the same way, so their cambers can be compared: turning the flap by
    // 10 must raise the maximum.
    CProfilo plain = source;
    plain.ComputeGeometryParameters();
    EXPECT_GT(flapped.m_maxCamber, plain.m_maxCamber);
    Shot(dlg, "job-173.png");
    ClickButton(&dlg, wxID_OK);
    EXPECT_EQ(dlg.StoredName(), source.m_name + "-flap");
}

TEST_F(SectionJobDialogs, NoseRadiusOffersInterpolationForAPoorSection)
{
    const CProfilo source = Store("aerosandbox_uiuc/goe10k.dat");
    CDialRaggioNaso dlg(source.m_name, nullptr);
    // Noted before the interpolation, to show further down that the radius is worked out anew from
    // the denser points. The new radius in field 1006 starts out equal to it.
    const double radius = Value(&dlg, 1005);
    EXPECT_NEAR(Value(&dlg, 1006), radius, 1e-9);
    EXPECT_NEAR(Value(&dlg, 1007), 5.0, 1e-9);
    // Before the opening timer, so that the offer is answered here.
    bool asked = false;
    AnswerNextTip(1256, asked);  // "&Si'"
    dlg.CheckSourcePoints();
    EXPECT_TRUE(asked);
    // The radius the interpolated source has.
    EXPECT_NE(Value(&dlg, 1005), radius);
    dlg.Show();
    Flush();
    // Exactly one message: showing the dialog afterwards neither repeats the interpolation nor
    // makes the offer again.
    EXPECT_EQ(m_reporter.Ids(), std::vector<int>{62562});
    // The interpolated source is in its own row at once.
    CProfilo row;
    // Loaded by the source's own Id, which shows that the interpolated points replaced the old
    // ones in that row instead of making a new section.
    ASSERT_TRUE(row.LoadById(source.m_id, false, &m_db));
    EXPECT_GT(row.m_upper.GetSize(), 100);
    EXPECT_EQ(dlg.Source().m_upper.GetSize(), row.m_upper.GetSize());
    EXPECT_TRUE(dynamic_cast<wxButton*>(dlg.FindWindow(1026))->IsEnabled());
    m_reporter.Clear();
    // The checks, each on its field.
    Type(Field(&dlg, 1006), "0");
    // Moves the focus elsewhere, so that finding it on field 1006 afterwards proves that Apply put
    // it there.
    Field(&dlg, 1165)->SetFocus();
    dlg.Apply();
    EXPECT_EQ(wxWindow::FindFocus(), Field(&dlg, 1006));
    Type(Field(&dlg, 1006), "1");
    Type(Field(&dlg, 1007), "100.5");
    dlg.Apply();
    // The blending is valid again, so the third Apply gets as far as the zero radius. Each Apply
    // stops at its first refusal, which gives the three numbers in the order of the mistakes.
    Type(Field(&dlg, 1007), "10");
    Type(Field(&dlg, 1005), "0");
    dlg.Apply();
    EXPECT_EQ(m_reporter.Ids(), (std::vector<int>{62580, 62581, 62582}));
    m_reporter.Clear();
    Type(Field(&dlg, 1004), "100");  // a new chord resets the radii and the blending
    // The radius is read after the chord has reset it; doubling an earlier value could be wrong
    // for the new chord.
    Type(Field(&dlg, 1006), std::to_string(2.0 * Value(&dlg, 1005)));
    ClickButton(&dlg, 1026);
    ASSERT_TRUE(dlg.HasResult()) << ::testing::PrintToString(m_reporter.Ids());
    Shot(dlg, "job-174.png");
    ClickButton(&dlg, wxID_OK);
    EXPECT_EQ(dlg.StoredName(), source.m_name + "-nose");
    EXPECT_TRUE(m_reporter.Empty()) << ::testing::PrintToString(m_reporter.Ids());
}

TEST_F(SectionJobDialogs, TooFewPointsLeaveOnlyCancel)
{
    const CProfilo thin = StoreThinned(8);
    // The test rests on this: 30 points or more would not be the case meant here, so it stops
    // rather than judge the dialog on the wrong section.
    ASSERT_LT(thin.m_upper.GetSize() + thin.m_lower.GetSize(), 30);
    {
        CDialRaggioNaso dlg(thin.m_name, nullptr);
        bool asked = false;
        // Declining the offer leaves the section as poor as it was, so the message follows and
        // both Apply and OK are disabled.
        AnswerNextTip(1253, asked);  // "&No"
        dlg.CheckSourcePoints();
        dlg.CheckSourcePoints();  // once only
        EXPECT_TRUE(asked);
        // One entry although the check was called twice.
        EXPECT_EQ(m_reporter.Ids(), std::vector<int>{62579});
        EXPECT_FALSE(dlg.FindWindow(1026)->IsEnabled());
        EXPECT_FALSE(dlg.FindWindow(wxID_OK)->IsEnabled());
        EXPECT_TRUE(dlg.FindWindow(wxID_CANCEL)->IsEnabled());
    }
    m_reporter.Clear();
    CDialSpessoreBordoUscita dlg(thin.m_name, nullptr);
    dlg.CheckSourcePoints();  // no offer here
    EXPECT_EQ(m_reporter.Ids(), std::vector<int>{62579});
    EXPECT_FALSE(dlg.FindWindow(1026)->IsEnabled());
}

TEST_F(SectionJobDialogs, ArchiveMenuRunsTheInterpolation)
{
    const CProfilo source = Store("aerosandbox_uiuc/goe10k.dat");
    auto* d = new CDialArchivio(nullptr, &m_db);
    d->Show();
    d->ShowSection(source.m_name);
    Flush();
    ASSERT_EQ(d->GetSelectedName(), source.m_name);
    // The command is offered for a section poor in points and withdrawn once the denser points are
    // stored, as the same flag shows below.
    EXPECT_TRUE(d->Flags().interpolate);
    // Needs no queued answer: the interpolation runs without a dialog to confirm. It reports the
    // same message as the offer taken up in the nose dialog.
    d->OnCommand(32918);
    EXPECT_EQ(m_reporter.Ids(), std::vector<int>{62562});
    CProfilo row;
    ASSERT_TRUE(row.LoadById(source.m_id, false, &m_db));
    EXPECT_GT(row.m_upper.GetSize(), 100);
    EXPECT_FALSE(d->Flags().interpolate);
    d->Destroy();
    Flush();
}

TEST_F(SectionJobDialogs, ArchiveMenuShowsTheStoredSectionAfterOK)
{
    const CProfilo source = Store("xfoil_runs/e387.dat");
    auto* d = new CDialArchivio(nullptr, &m_db);
    d->Show();
    d->ShowSection(source.m_name);
    Flush();
    bool confirmed = false;
    // Runs inside the dialog's modal loop, so it has to be queued before the command.
    WhenIdle([&confirmed] {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* dlg = dynamic_cast<CDialSpessoreBordoUscita*>(w);
            if (dlg && dlg->IsModal()) {
                dlg->m_newGap.SetValue(0.5);
                // OK without a previous Apply: it runs the solver itself and stores the result, as
                // the gap of 0.5 read back from the archive shows.
                ClickButton(dlg, wxID_OK);
                confirmed = true;
                return;
            }
        }
    });
    d->OnCommand(32927);
    EXPECT_TRUE(confirmed);
    // The archive moves its selection from the source to the new row, which it can do because the
    // dialog passes on the stored name.
    EXPECT_EQ(d->GetSelectedName(), "E387-TE");
    CProfilo stored;
    ASSERT_TRUE(stored.LoadByName("E387-TE", false, &m_db));
    EXPECT_NEAR(stored.GetTrailingEdgeGap(), 0.5, 0.02);
    d->Destroy();
    Flush();
}

}  // namespace
}  // namespace velmora::test

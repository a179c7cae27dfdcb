// The windows of the set-ups of types 2, 3 and 4, of the row editor and of the pre-processing,
// on a real archive with the real solver: what each sends to the runner, the messages that keep
// it open, the requests of the polar windows of kinds 4, 5 and 7, and the pre-processing
// counting, suspended and resumed. Screenshots go to $VELMORA_SHOTS when it is set.
#include "xfoil/polars/ui/polar_setup_types_dialogs.h"

#include "dialog_test_helpers.h"
#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"
#include "xfoil/polars/ui/polar_run_windows.h"
#include "xfoil/polars/ui/polar_setup_dialogs.h"
#include "xfoil_test_support.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

namespace velmora {
namespace {

// Reads the label of a control of whatever class, as UTF-8, so captions and static texts can be
// compared with plain strings.
std::string Text(wxWindow* d, int id)
{
    return Control<wxWindow>(d, id)->GetLabel().utf8_string();
}

// Reads the content of a text field; GetLabel would not give what was typed there.
std::string Value(wxWindow* d, int id)
{
    return Control<wxTextCtrl>(d, id)->GetValue().utf8_string();
}

// Every test starts with three sections in the archive. Requests for polar windows land in
// `opened` instead of opening a window, and the runs report through the real progress interface.
class PolarSetupWindows : public test::ArchiveTest {
protected:
    void SetUp() override
    {
        test::ArchiveTest::SetUp();
        std::filesystem::copy_file(test::OutputDir() / "xf.sh", folder / "xf.sh");
        naca = Import("aerosandbox_uiuc/naca2412.dat", &nacaId);
        mh = Import("aerosandbox_uiuc/mh32.dat", &mhId);
        e387 = Import("xfoil_runs/e387.dat", &e387Id);
        // The opener captures the fixture, so it must be cleared before the fixture goes; TearDown
        // does so.
        SetPolarRequestOpener([this](const PolarWindowRequest& r) { opened.push_back(r); });
        // The replaced interface is kept, because `ui` dies with the fixture and the global
        // pointer must not outlive it.
        previousUi = SetPolarRunUi(&ui);
    }
    // The global hooks are undone before the base class takes the archive down, so that no later
    // test calls into this fixture.
    void TearDown() override
    {
        SetPolarRunUi(previousUi);
        SetPolarRequestOpener({});
        test::ArchiveTest::TearDown();
    }
    // Imports one section and hands back its name and archive id. It uses EXPECT rather than
    // ASSERT, since ASSERT can only be used in functions that return void.
    std::string Import(const char* file, long* id)
    {
        CProfilo s;
        EXPECT_TRUE(s.ReadDatFile(test::SharedTestDataDir() / "airfoils" / file, false, true, true));
        *id = s.m_id;
        return s.m_name;
    }

    test::XFoilProgramFolder folder;
    CWxPolarRunUi ui;
    CPolarRunUi* previousUi = nullptr;
    std::vector<PolarWindowRequest> opened;
    std::string naca, mh, e387;
    long nacaId = 0, mhId = 0, e387Id = 0;
};

// Four rows are checked but two of them hold the same section, so a run must give three polars
// while the request still carries all the rows.
TEST_F(PolarSetupWindows, Type2ThreeSectionsAtOneReynoldsNumber)
{
    using D = CPolariTipo2Dialog;
    OnModal<D>([this](D* d) {
        EXPECT_EQ(d->GetTitle(), "Generazione Polari per piu' Velmora ad un determinato Re (tipo 2) :");
        auto* re = Control<wxComboBox>(d, D::kIdReynolds);
        EXPECT_EQ(re->GetCount(), 20u);  // no [PolariPre]: twenty empty items
        EXPECT_EQ(re->GetValue(), "100000");
        // Row 5 stays unchecked: the archive's first name is in it, as in every empty row.
        const std::string names[4] = {naca, mh, e387, naca};
        for (int i = 0; i < 4; ++i)
            Control<wxComboBox>(d, D::kIdCombo[i])->SetStringSelection(wxString::FromUTF8(names[i]));
        Control<wxCheckBox>(d, D::kIdFirstCheck + 4)->SetValue(false);
        // A text that is no number reads 0: refused, nothing tried.
        re->SetValue("abc");
        test::ClickButton(d, wxID_OK);
        EXPECT_TRUE(m_reporter.HasId(kMsgReynoldsTooLow));
        EXPECT_TRUE(d->IsModal());
        // The refused text is replaced by the number it was read as, so the user sees 0 and not
        // "abc".
        EXPECT_EQ(re->GetValue(), "0");
        EXPECT_EQ(Number("SELECT count(*) FROM PolariHeader"), 0);
        EXPECT_TRUE(opened.empty());
        // The trailing space is deliberate input: the number must still be read as 200000.
        re->SetValue("200000 ");
        Shot("polar-type2");
        test::ClickButton(d, wxID_OK);  // the solver runs; the dialog stays
        EXPECT_TRUE(d->IsModal());
        // Generating and closing are separate steps in type 2: after a good run the window is
        // still modal and only its count has gone up.
        EXPECT_EQ(d->Generated(), 1);
        d->EndModal(wxID_CANCEL);
    });
    RunPolariTipo2(nullptr);
    // The archive holds Reynolds numbers in thousands, so 200000 is looked up as 200. NACA 2412
    // sits in rows 1 and 4 but is computed once, hence 3 and not 4.
    EXPECT_EQ(Number("SELECT count(*) FROM PolariHeader WHERE Re = 200 AND NoMod = 1"), 3);
    // The request is made once, although the window was left with Cancel: the earlier successful
    // run is what counts.
    ASSERT_EQ(opened.size(), 1u);
    const PolarWindowRequest& r = opened[0];
    EXPECT_EQ(r.kind, 4);
    EXPECT_EQ(r.reynolds, 200000);
    // Which name comes first depends on the list's order, so it is taken from the request itself.
    // The comparison therefore covers the first four names, and the id below covers the fifth row.
    const std::string first = r.names[4];  // the unchecked row: the first name of the list
    EXPECT_EQ((std::array<std::string, 5>{r.names[0], r.names[1], r.names[2], r.names[3], r.names[4]}),
              (std::array<std::string, 5>{naca, mh, e387, naca, first}));
    EXPECT_EQ((std::array<long, 4>{r.ids[0], r.ids[1], r.ids[2], r.ids[3]}),
              (std::array<long, 4>{nacaId, mhId, e387Id, nacaId}));
    // An unchecked row keeps its section in the request, with a valid id.
    EXPECT_GT(r.ids[4], 0);
    // Type 2 has five rows, so the slots from index 5 on stay empty.
    EXPECT_EQ(r.names[5], "");
    EXPECT_EQ(*folder.store.Find("Polari2", "Re"), "200000");
    EXPECT_EQ(*folder.store.Find("Polari2", "Checked4"), "0");
}

// The first OK has a single Reynolds number and is refused; a second number is then added and the
// same window is accepted.
TEST_F(PolarSetupWindows, Type3RoundsAnglesWantsTwoReynoldsAndSharesThemWithType1)
{
    using D = CPolariTipo3Dialog;
    OnModal<D>([this](D* d) {
        EXPECT_EQ(d->GetTitle(), "Impostazione per la generazione delle Polari di tipo 3:");
        // The section passed to RunPolariTipo3 is the one preselected.
        EXPECT_EQ(Control<wxComboBox>(d, D::kIdSection)->GetStringSelection().utf8_string(), mh);
        EXPECT_EQ(Value(d, D::kIdAlphaEdit[21]), "13.00");
        // The three angles each try one rule: 2.3 goes to the nearest half degree, 2.50; 14 is cut
        // to the upper limit 13.00; -9.2 is raised to the lower limit -8.00.
        Type(d, D::kIdAlphaEdit[0], "2.3");
        Type(d, D::kIdAlphaEdit[1], "14");
        Type(d, D::kIdAlphaEdit[2], "-9.2");
        // All rows are cleared first, so that exactly one is checked and the count falls one short
        // of the two that type 3 needs.
        test::ClickButton(d, D::kIdReNone);
        Control<wxCheckBox>(d, D::kIdFirstReCheck)->SetValue(true);
        // Row ids go in steps of three: the check box of row k is at kIdFirstReCheck + 3k and its
        // number field is the next id.
        Type(d, D::kIdFirstReCheck + 1, "100000");
        test::ClickButton(d, wxID_OK);
        EXPECT_TRUE(m_reporter.HasId(62604));
        EXPECT_TRUE(d->IsModal());
        // The angles are already tidied in the fields although the run was refused, so tidying
        // comes before or apart from the check on the Reynolds numbers.
        EXPECT_EQ(Value(d, D::kIdAlphaEdit[0]), "2.50");
        EXPECT_EQ(Value(d, D::kIdAlphaEdit[1]), "13.00");
        EXPECT_EQ(Value(d, D::kIdAlphaEdit[2]), "-8.00");
        Control<wxCheckBox>(d, D::kIdFirstReCheck + 3)->SetValue(true);
        // Rounded to the nearest thousand, 299600 becomes 300000, the value read back from the
        // settings below.
        Type(d, D::kIdFirstReCheck + 3 + 1, "299600");
        Shot("polar-type3");
        test::ClickButton(d, wxID_OK);  // two polars, then the window of kind 5
    });
    EXPECT_TRUE(RunPolariTipo3(nullptr, mh));
    EXPECT_EQ(Number("SELECT count(*) FROM PolariHeader WHERE NoMod = 1"), 2);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].kind, 5);
    EXPECT_EQ(opened[0].sectionName, mh);
    EXPECT_EQ(opened[0].sectionId, mhId);
    // The Reynolds rows are type 1's.
    CDialPolariTipo1 type1;
    // A fresh type-1 record reads the settings that the type-3 window has just stored, which shows
    // that both use the same rows.
    type1.LoadSettings();
    EXPECT_EQ(type1.Value[1], 300000);
    EXPECT_EQ(type1.Checked[1], 1);
    // Row 3 was switched off by the "none" button, and that state is stored as well.
    EXPECT_EQ(type1.Checked[2], 0);
}

// One window is taken through editing a row, the menu commands, a refused run and an accepted run.
// The steps build on each other, so their order matters.
TEST_F(PolarSetupWindows, Type4RowsMenusEditorAndGenerate)
{
    using D = CPolariTipo4Dialog;
    using E = CDatiPolareDialog;
    folder.store.Set("Polari4", "Profilo0", naca);
    // A stored name that the archive no longer has must show as not selected when the window
    // loads.
    folder.store.Set("Polari4", "Profilo1", "Deleted from the archive");
    // Even rows start checked and odd rows unchecked, a pattern the copy command must leave alone.
    for (int i = 0; i < 8; ++i)
        folder.store.Set("Polari4", "Checked" + std::to_string(i), i % 2 ? "0" : "1");
    OnModal<D>([&](D* d) {
        EXPECT_EQ(d->GetTitle(), "Impostazione per la generazione delle Polari di tipo 4 (avanzato):");
        // Captions are two ids apart, so + 2 is the caption of the second row.
        EXPECT_EQ(Text(d, D::kIdFirstCaption + 2), "Profilo non selezionato....");
        EXPECT_FALSE(Control<wxCheckBox>(d, D::CheckId(1))->GetValue());

        // The row editor on row 1: Mach and NCrit shown, not editable.
        OnModal<E>([&](E* e) {
            // This callback belongs to the editor, which opens inside the set-up's own callback.
            // It has to be registered before the edit button is clicked.
            EXPECT_EQ(e->GetTitle(), "Impostazione dati polare");
            EXPECT_EQ(Value(e, E::kIdName), naca);
            EXPECT_EQ(Text(e, E::kIdInfo),
                      "Spessore max 11.99% al 31.9% della corda - Camber max 1.92% al 40.8% della corda");
            EXPECT_FALSE(Control<wxWindow>(e, E::kIdMach)->IsEnabled());
            EXPECT_FALSE(Control<wxWindow>(e, E::kIdNCrit)->IsEnabled());
            EXPECT_EQ(Value(e, E::kIdMach), "0.0000");
            EXPECT_EQ(Control<wxComboBox>(e, E::kIdNCrit)->GetValue(), "9.00");
            EXPECT_EQ(Control<wxComboBox>(e, E::kIdNCrit)->GetCount(), 4u);
            EXPECT_EQ(Value(e, 1296), "20.00");  // hinge 0.8: 20 % from the trailing edge
            Control<wxCheckBox>(e, 1294)->SetValue(true);
            Type(e, 1295, "5");
            // The hinge is typed as a percentage from the trailing edge and kept as a fraction
            // from the leading edge: 25 gives 1 - 0.25 = 0.75.
            Type(e, 1296, "25");
            // Rounded to the nearest thousand, this becomes the 100000 expected after OK.
            Control<wxComboBox>(e, E::kIdReynolds)->SetValue("99500");
            Shot("polar-row-editor");
            test::ClickButton(e, wxID_OK);
        });
        test::ClickButton(d, D::kIdFirstEdit);
        // A reference to the window's live settings: later lines read results through it and also
        // change rows without going through the controls.
        CDialPolariTipo4& s = d->Settings();
        EXPECT_EQ(s.ValueRe[0], 100000);
        EXPECT_DOUBLE_EQ(s.Conditions[0].m_flapHinge, 0.75);
        EXPECT_EQ(s.Conditions[0].m_flapFlag, 1);
        EXPECT_NE(Text(d, D::kIdFirstCaption).find("'" + naca + "' a 100000 Re - Mach=0.0000 - NCrit=9.00"),
                  std::string::npos)
            << Text(d, D::kIdFirstCaption);

        // Annulla changes nothing, typed values included.
        OnModal<E>([](E* e) {
            // Had it been accepted, 70 would have moved the hinge to 0.30, so the 0.75 found
            // afterwards proves that the edit was dropped.
            Type(e, 1296, "70");
            Type(e, E::kIdName, "Another");
            test::ClickButton(e, wxID_CANCEL);
        });
        test::ClickButton(d, D::kIdFirstEdit);
        EXPECT_DOUBLE_EQ(s.Conditions[0].m_flapHinge, 0.75);
        EXPECT_EQ(s.Profilo[0], naca);

        // Copy everything from row 1: check flags and colours stay.
        const std::array<int, 8> colours = s.Color;
        wxCommandEvent copy(wxEVT_MENU, 32934);
        // ProcessEvent handles the menu command before it returns, so the rows can be checked at
        // once and no menu has to be opened.
        d->GetEventHandler()->ProcessEvent(copy);
        // Row 0 is the source, so the loop starts at 1. The captions must equal its own, while the
        // check boxes keep the even and odd pattern set in the store.
        for (int i = 1; i < 8; ++i) {
            EXPECT_EQ(Text(d, D::kIdFirstCaption + 2 * i), Text(d, D::kIdFirstCaption));
            EXPECT_EQ(Control<wxCheckBox>(d, D::CheckId(i))->GetValue(), i % 2 == 0) << i;
        }
        EXPECT_EQ(s.Color, colours);
        Shot("polar-type4");
        // Clear the flap everywhere: the captions lose it.
        wxCommandEvent clear(wxEVT_MENU, 32960);
        d->GetEventHandler()->ProcessEvent(clear);
        // Row 5 got its flap only through the copy, so a flag of 0 here shows that the command
        // reaches rows other than the first.
        EXPECT_EQ(s.Conditions[5].m_flapFlag, 0);

        // A row whose section is missing: told, unchecked; none left: 62616.
        s.Profilo[2] = "Not in the archive";
        wxCommandEvent none(wxEVT_MENU, 32933);
        // All rows are unchecked first, which leaves the row with the missing section as the only
        // candidate. Otherwise the next OK would start the solver on the others.
        d->GetEventHandler()->ProcessEvent(none);
        Control<wxCheckBox>(d, D::CheckId(2))->SetValue(true);
        test::ClickButton(d, wxID_OK);
        EXPECT_TRUE(m_reporter.HasId(kMsgRowSectionMissing));
        // Two messages come from one click: the missing section unchecks its row, and then no row
        // is left to compute.
        EXPECT_TRUE(m_reporter.HasId(62616));
        EXPECT_FALSE(Control<wxCheckBox>(d, D::CheckId(2))->GetValue());
        EXPECT_TRUE(d->IsModal());

        // One row with its flap: computed, then the window of kind 7.
        s.Conditions[0].m_flapFlag = 1;
        // The clear command had reset the flag, so it was set again above. Angle and hinge are not
        // entered again: clearing left them in place.
        Control<wxCheckBox>(d, D::CheckId(0))->SetValue(true);
        test::ClickButton(d, wxID_OK);
    });
    EXPECT_TRUE(RunPolariTipo4(nullptr));
    // The angle 5 and the hinge 0.75 are found as the integers 150 and 140, and the Reynolds
    // number in thousands. A polar with a flap has NoMod = 0, unlike the plain ones of the other
    // tests.
    EXPECT_EQ(Number("SELECT count(*) FROM PolariHeader WHERE NoMod = 0 AND FlapAngle = 150 AND FlapHinge = 140 "
                     "AND Re = 100"),
              1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].kind, 7);
    EXPECT_EQ(opened[0].names[0], naca);
    EXPECT_EQ(opened[0].ids[0], nacaId);
    // Unlike the request of kind 4, this one leaves unchecked rows empty, although row 2 of the
    // window still holds a section.
    EXPECT_EQ(opened[0].names[1], "");
    EXPECT_EQ(*folder.store.Find("Polari4", "XTRIngOK0"), "0.7500");
    // The copy had replaced the deleted section's name, and the accepted run stored the new one.
    EXPECT_EQ(*folder.store.Find("Polari4", "Profilo1"), naca);
}

// Three sections and two default Reynolds numbers that are not 0 make six polars to compute. The
// run is stopped within the second section, resumed, and then repeated with nothing to do.
TEST_F(PolarSetupWindows, PreprocessingCountsSuspendsAndResumes)
{
    using D = CPreelaboraPolariDialog;
    for (int i = 0; i < 20; ++i)
        folder.store.Set("Polari", "ValueDefault" + std::to_string(i), i == 0 ? "100000" : i == 1 ? "300000" : "0");
    // The timer is declared outside the callback, so it outlives the handler that refers to it.
    wxTimer watch;
    OnModal<D>([&](D* d) {
        EXPECT_EQ(d->GetTitle(), "Preelaborazione delle polari per nuovi Velmora o nuovi Re");
        // Counting goes on after the window is shown, so events are pumped until it ends. The loop
        // gives up after 200 rounds of 10 ms, about two seconds plus the time of the events.
        for (int i = 0; i < 200 && !d->Counted(); ++i) {
            wxMilliSleep(10);
            test::Flush();
        }
        ASSERT_TRUE(d->Counted());
        EXPECT_EQ(Text(d, D::kIdStored), "Polari gia' elaborate presenti in archivio = 0");
        EXPECT_EQ(Text(d, D::kIdMissing), "Polari ancora da elaborare = 6");
        EXPECT_FALSE(Control<wxWindow>(d, D::kIdSuspend)->IsEnabled());
        // Suspended once the second section is being scanned.
        watch.Bind(wxEVT_TIMER, [d, &watch](wxTimerEvent&) {
            // The timer can fire during the run because the work keeps handling events. It is
            // stopped before anything else, so that a tick arriving during the screenshot or the
            // click cannot suspend twice.
            if (d->Work().m_scanned == 2) {
                watch.Stop();
                EXPECT_FALSE(Control<wxWindow>(d, wxID_CANCEL)->IsEnabled());
                Shot("polar-preprocess-running");
                test::ClickButton(d, D::kIdSuspend);
            }
        });
        watch.Start(50);
        // The click returns only when the run has ended, here through the suspend; the lines below
        // therefore see a finished state.
        test::ClickButton(d, wxID_OK);
        EXPECT_EQ(Text(d, D::kIdState), "Elaborazione polari arrestata.....");
        const long secondId = d->Work().m_resumeId;
        const int afterSuspend = d->Work().m_computed;
        // The first section gives two polars. The second may have finished one before the 50 ms
        // timer noticed it, hence two or three, but not four.
        EXPECT_GE(afterSuspend, 2);
        EXPECT_LE(afterSuspend, 3);
        EXPECT_EQ(Number("SELECT count(*) FROM PolariHeader"), afterSuspend);
        EXPECT_TRUE(m_reporter.Empty()) << m_reporter.Messages().front().text;  // a suspend is no failure
        EXPECT_TRUE(Control<wxWindow>(d, wxID_CANCEL)->IsEnabled());

        // Started again: from the second section on, to the end.
        test::ClickButton(d, wxID_OK);
        // The count goes on across the suspend. It ends at 6 and not above, so a polar finished
        // before the stop is not computed again.
        EXPECT_EQ(d->Work().m_computed, 6);
        EXPECT_EQ(Number("SELECT count(*) FROM PolariHeader WHERE NoMod = 1"), 6);
        EXPECT_EQ(Text(d, D::kIdStored), "Polari gia' elaborate presenti in archivio = 6");
        EXPECT_EQ(Text(d, D::kIdMissing), "Polari ancora da elaborare = 0");
        EXPECT_EQ(Text(d, D::kIdScan), "Scansione profilo 4 di 3");  // the second was scanned twice
        EXPECT_EQ(Text(d, D::kIdState), "Elaborazione polari terminata.....");
        EXPECT_EQ(Control<wxGauge>(d, D::kIdPolarsBar)->GetValue(), 6);
        // The section to resume from is not the first of the archive: the run had moved past it
        // when it was stopped.
        EXPECT_GT(secondId, 1);
        EXPECT_FALSE(Control<wxWindow>(d, D::kIdSuspend)->IsEnabled());
        EXPECT_TRUE(Control<wxWindow>(d, wxID_OK)->IsEnabled());
        EXPECT_TRUE(Control<wxWindow>(d, wxID_CANCEL)->IsEnabled());
        Shot("polar-preprocess");

        // Once more: nothing is missing, nothing is computed.
        test::ClickButton(d, wxID_OK);
        // The total stays at 6 because the polars already stored are skipped.
        EXPECT_EQ(d->Work().m_computed, 6);
        test::ClickButton(d, wxID_CANCEL);
    });
    RunPreelaboraPolari(nullptr);
    EXPECT_EQ(Number("SELECT count(*) FROM PolariHeader"), 6);
}

}  // namespace
}  // namespace velmora

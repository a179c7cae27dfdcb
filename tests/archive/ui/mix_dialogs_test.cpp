// The dialogs that make a section from two sections, in the test process on a real archive:
// sliders driven by the scroll events the toolkit sends, show boxes and colour swatches, the
// settings they keep (found again by a reopened dialog), the store on "&Conferma" and the
// archive menu that opens them. VELMORA_MIX_SHOTS, when set, names a folder for screenshots of
// the four kinds of preview.
#include "archive/mix_sections.h"
#include "archive/shape_camber_xfoil.h"
#include "archive/ui/dial_archivio.h"
#include "archive/ui/mix_dialogs.h"
#include "archive/ui/section_list_ctrl.h"
#include "shared/section/archive_fixture.h"
#include "shared/settings/ini_file.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "wx_test_app.h"
#include "xfoil/polars/ui/polar_setup_dialogs.h"
#include "xfoil/session/xfoil_session.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdlib>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// The cast gives null both for an id that does not exist and for a control of another class, and
// both are reported here. It is an EXPECT because GoogleTest's ASSERT macros can only be used in
// functions returning void.
template <class T>
T* Control(wxWindow* w, int id)
{
    T* c = dynamic_cast<T*>(w->FindWindow(id));
    EXPECT_NE(c, nullptr) << "no control " << id;
    return c;
}

// Moves a slider as the user does: the position first, then the toolkit's scroll event.
void Scroll(wxWindow* dialog, int id, int position, wxEventType type)
{
    auto* slider = Control<wxSlider>(dialog, id);
    // Setting the value from code sends no scroll event, so the event is built by hand.
    // ProcessEvent runs the handlers before it returns; the tests can therefore read labels and
    // results right after the call.
    slider->SetValue(position);
    wxScrollEvent e(type, id, position, wxHORIZONTAL);
    e.SetEventObject(slider);
    slider->GetEventHandler()->ProcessEvent(e);
}

std::string Label(wxWindow* dialog, int id)
{
    return Control<wxStaticText>(dialog, id)->GetLabel().utf8_string();
}

// SetValue alone changes the mark without telling the dialog, so the checkbox event follows by
// hand, carrying the new state as its integer.
void Toggle(wxWindow* dialog, int id, bool value)
{
    auto* box = Control<wxCheckBox>(dialog, id);
    box->SetValue(value);
    wxCommandEvent e(wxEVT_CHECKBOX, id);
    e.SetEventObject(box);
    e.SetInt(value);
    box->GetEventHandler()->ProcessEvent(e);
}

// As with the check boxes, SetSelection sends nothing. The index goes into the event too, for
// handlers that read it from there.
void Choose(wxWindow* dialog, int id, int index)
{
    auto* list = Control<wxChoice>(dialog, id);
    list->SetSelection(index);
    wxCommandEvent e(wxEVT_CHOICE, id);
    e.SetEventObject(list);
    e.SetInt(index);
    list->GetEventHandler()->ProcessEvent(e);
}

// The button is set before its event is sent, so a handler that asks the controls for their state
// finds the new choice.
void ClickRadio(wxWindow* dialog, int id)
{
    auto* radio = Control<wxRadioButton>(dialog, id);
    radio->SetValue(true);
    wxCommandEvent e(wxEVT_RADIOBUTTON, id);
    e.SetEventObject(radio);
    radio->GetEventHandler()->ProcessEvent(e);
}

// Mouse events do not travel up to the parent window as command events do, so this one is given to
// the swatch itself. Releasing the left button is what counts as the click.
void ClickSwatch(wxWindow* dialog, int id)
{
    wxWindow* swatch = dialog->FindWindow(id);
    ASSERT_NE(swatch, nullptr);
    wxMouseEvent e(wxEVT_LEFT_UP);
    e.SetEventObject(swatch);
    swatch->GetEventHandler()->ProcessEvent(e);
}

// Leaves at once when no folder is named; otherwise the waiting rounds let the preview be painted
// before the screen is captured.
void Shot(wxDialog& dialog, const char* name)
{
    const char* folder = std::getenv("VELMORA_MIX_SHOTS");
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

void ExpectSamePoints(const CPointArray& got, const CPointArray& want)
{
    // The sizes come first because the loop indexes both arrays. A mismatch leaves only this
    // helper: the calling test is marked as failed but goes on.
    ASSERT_EQ(got.GetSize(), want.GetSize());
    for (int i = 0; i < got.GetSize(); ++i) {
        EXPECT_NEAR(got.GetAt(i)->x, want.GetAt(i)->x, 1e-9);
        EXPECT_NEAR(got.GetAt(i)->y, want.GetAt(i)->y, 1e-9);
    }
}

// Three real sections are stored for each test, and the tests use the names under which they were
// stored. The settings file is the way by which a closed dialog hands its state to a reopened one.
class MixDialogs : public ArchiveTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since storing sections needs its archive.
        ArchiveTest::SetUp();
        m_naca = Store("aerosandbox_uiuc/naca2412.dat");
        m_mh32 = Store("aerosandbox_uiuc/mh32.dat");
        m_e387 = Store("xfoil_runs/e387.dat");
        // Messages raised while storing are dropped, so that a test finds only those its dialog
        // caused.
        m_reporter.Clear();
        CMixDialogBase::SetColourChooser([this](wxWindow*, std::uint32_t) { return m_chosen; });
    }
    void TearDown() override
    {
        // The chooser is held by the class, not by a dialog, and its lambda refers to this
        // fixture. It must be taken out before the fixture is destroyed.
        CMixDialogBase::SetColourChooser({});
        CloseXFoilProcesses();
        ArchiveTest::TearDown();
    }
    // Returns the name the section carries after reading, which can differ from the file name; the
    // choice boxes show this one.
    std::string Store(const char* file)
    {
        CProfilo p;
        EXPECT_TRUE(p.ReadDatFile(SharedTestDataDir() / "airfoils" / file, false, false, true)) << file;
        return p.m_name;
    }
    // Goes through LoadMixSource and not a plain load, so that the sections used for the expected
    // mixes are prepared by the same function on each call.
    CProfilo Load(const std::string& name)
    {
        CProfilo p;
        EXPECT_TRUE(LoadMixSource(name, p, &m_db));
        return p;
    }
    // A settings file that does not exist yet reads as an empty string, so two calls can be
    // compared whether or not it has been written.
    std::string Ini() { return fs::exists(CIniFile::DefaultFileName()) ? ReadFileBytes(CIniFile::DefaultFileName()) : ""; }
    // Each call makes a new CIniFile, so a test sees what the dialog has written by then. The
    // fallback of -1 keeps a missing key apart from a stored 0.
    int Setting(const char* section, const char* key, int fallback = -1)
    {
        return CIniFile().GetInt(section, key, fallback);
    }
    long long Sections() { return Number("SELECT count(*) FROM [Velmora]"); }

    TempProgramFolder m_program;
    std::string m_naca, m_mh32, m_e387;
    std::optional<std::uint32_t> m_chosen;
};

// The inner block destroys the first dialog before the second is made. What the second one shows
// can then come only from the settings and the archive.
TEST_F(MixDialogs, SingleShareFollowsTheSliderAndKeepsItsSettings)
{
    {
        CDialGeneraMix dlg(nullptr);
        // The presets are set before Show, and the two choice boxes are already on these sections
        // when the dialog appears.
        dlg.m_presetA = m_naca;
        dlg.m_presetB = m_mh32;
        dlg.Show();
        Flush();
        EXPECT_EQ(Control<wxChoice>(&dlg, 1152)->GetStringSelection().utf8_string(), m_naca);
        EXPECT_EQ(Control<wxChoice>(&dlg, 1153)->GetStringSelection().utf8_string(), m_mh32);
        EXPECT_EQ(Label(&dlg, 1155), "Profilo A al 50%");
        // With a range up to 100 the slider position is B's share in percent, and A gets the rest:
        // position 60 gives A 40% and B 60%.
        EXPECT_EQ(Control<wxSlider>(&dlg, 1154)->GetMax(), 100);
        // Page down in the channel: labels and mix follow, on B's points above 50.
        Scroll(&dlg, 1154, 60, wxEVT_SCROLL_PAGEDOWN);
        EXPECT_EQ(Label(&dlg, 1155), "Profilo A al 40%");
        EXPECT_EQ(Label(&dlg, 1156), "Profilo B al 60%");
        CProfilo a = Load(m_naca), b = Load(m_mh32), want;
        // The expected mix is made by the same function from freshly loaded sections. The check
        // therefore covers the way from slider to result, not the mixing arithmetic.
        MixUniform(a, b, 60, want);
        ExpectSamePoints(dlg.Result().m_upper, want.m_upper);
        Scroll(&dlg, 1154, 50, wxEVT_SCROLL_PAGEUP);
        // Back at 50 the result has A's number of upper points again, so the middle position still
        // belongs to A's side.
        EXPECT_EQ(dlg.Result().m_upper.GetSize(), a.m_upper.GetSize());
        Scroll(&dlg, 1154, 70, wxEVT_SCROLL_THUMBTRACK);
        EXPECT_EQ(Label(&dlg, 1156), "Profilo B al 70%");
        EXPECT_EQ(Setting("ProfiloMix", "Slider"), 70);
        // A line step is not one of the moves the dialog follows.
        Scroll(&dlg, 1154, 71, wxEVT_SCROLL_LINEDOWN);
        // The slider itself stands at 71 now, but label and stored value remain at 70, the
        // position the reopened dialog must show.
        EXPECT_EQ(Label(&dlg, 1156), "Profilo B al 70%");
        // A swatch: the colour dialog's colour is kept and stored as a Windows colour value.
        m_chosen = 0x00A000;
        ClickSwatch(&dlg, 1164);
        EXPECT_EQ(dlg.View().colourMix, 0x00A000u);
        EXPECT_EQ(Setting("ProfiloMix", "ColMix"), 0x00A000);
        // With no colour to return, the chooser acts as if cancelled, and the colour of A must
        // stay at 0.
        m_chosen.reset();
        ClickSwatch(&dlg, 1161);
        EXPECT_EQ(dlg.View().colourA, 0u);
        Shot(dlg, "mix-150.png");
        // Nothing shown: a white preview, and the settings file is not written.
        Toggle(&dlg, 1159, false);
        Toggle(&dlg, 1160, false);
        EXPECT_EQ(Setting("ProfiloMix", "MostraB"), 0);
        // Taken after the first two changes have been written, so a difference can only come from
        // the last box.
        const std::string before = Ini();
        Toggle(&dlg, 1163, false);
        EXPECT_TRUE(dlg.PreviewItems().empty());
        EXPECT_EQ(Ini(), before);
        // The mix is shown again, so that the reopened dialog is expected to have this box set and
        // the other two clear.
        Toggle(&dlg, 1163, true);
        // An empty name is refused and the dialog stays.
        const long long rows = Sections();
        // The name field has not been filled yet, so this confirmation must be refused without
        // adding a row.
        ClickButton(&dlg, wxID_OK);
        EXPECT_TRUE(m_reporter.HasId(62491));
        EXPECT_TRUE(dlg.IsShown());
        EXPECT_EQ(Sections(), rows);
        // The name is deliberately one the archive already has. The dialog then stores under the
        // next free form: with the name of section A taken, the new section is called that name
        // followed by "~1".
        Control<wxTextCtrl>(&dlg, 1165)->ChangeValue(wxString::FromUTF8(m_naca));
        Control<wxTextCtrl>(&dlg, 1166)->ChangeValue("mix 70");
        ClickButton(&dlg, wxID_OK);
        EXPECT_EQ(dlg.GetResult(), wxID_OK);
        EXPECT_EQ(dlg.m_newName, m_naca + "~1");
        EXPECT_EQ(Sections(), rows + 1);
        EXPECT_EQ(Scalar("SELECT [Note] FROM [Velmora] WHERE [Nome] = '" + dlg.m_newName + "'"), "mix 70");
    }
    // No presets are given this time, so sections, slider, boxes and colours must all come from
    // the settings. Position 70 gives A 30%.
    CDialGeneraMix reopened(nullptr);
    reopened.Show();
    Flush();
    EXPECT_EQ(Control<wxSlider>(&reopened, 1154)->GetValue(), 70);
    EXPECT_EQ(Label(&reopened, 1155), "Profilo A al 30%");
    EXPECT_EQ(Control<wxChoice>(&reopened, 1152)->GetStringSelection().utf8_string(), m_naca);
    EXPECT_EQ(Control<wxChoice>(&reopened, 1153)->GetStringSelection().utf8_string(), m_mh32);
    EXPECT_FALSE(Control<wxCheckBox>(&reopened, 1159)->GetValue());
    EXPECT_FALSE(Control<wxCheckBox>(&reopened, 1160)->GetValue());
    EXPECT_TRUE(Control<wxCheckBox>(&reopened, 1163)->GetValue());
    EXPECT_EQ(reopened.View().colourMix, 0x00A000u);
    // A Windows colour value has blue in its high byte and red in its low one, so this is pure
    // blue. It was never changed above.
    EXPECT_EQ(reopened.View().colourB, 0xFF0000u);
}

// Two sliders of the same kind send their events to one dialog. Different values for front and
// rear, 20 and 90, would show at once if they were mixed up.
TEST_F(MixDialogs, FrontAndRearSlidersAreToldByTheirIds)
{
    {
        CDialGeneraMixAntPost dlg(nullptr);
        dlg.m_presetA = m_naca;
        dlg.m_presetB = m_e387;
        dlg.Show();
        Flush();
        Scroll(&dlg, 1465, 20, wxEVT_SCROLL_THUMBTRACK);
        Scroll(&dlg, 1467, 90, wxEVT_SCROLL_PAGEDOWN);
        // Each position is again B's share: 20 in front leaves A 80%, and 90 at the rear leaves A
        // 10%.
        EXPECT_EQ(Label(&dlg, 1464), "Profilo A al 80%");
        EXPECT_EQ(Label(&dlg, 1466), "Profilo B al 20%");
        EXPECT_EQ(Label(&dlg, 1468), "Profilo A al 10%");
        EXPECT_EQ(Label(&dlg, 1469), "Profilo B al 90%");
        CProfilo a = Load(m_naca), b = Load(m_e387), want;
        MixFrontRear(a, b, 20, 90, want);
        ExpectSamePoints(dlg.Result().m_lower, want.m_lower);
        // The minimum applies to the upper and lower points of the loaded section taken together,
        // not to each surface.
        EXPECT_GE(dlg.SectionA().m_upper.GetSize() + dlg.SectionA().m_lower.GetSize(), kMixMinimumPoints);
    }
    // Read after the block has ended, so these are the values that outlast the dialog.
    EXPECT_EQ(Setting("ProfiloMix", "SliderAnt"), 20);
    EXPECT_EQ(Setting("ProfiloMix", "SliderPost"), 90);
    CDialGeneraMixAntPost reopened(nullptr);
    reopened.Show();
    Flush();
    EXPECT_EQ(Control<wxSlider>(&reopened, 1465)->GetValue(), 20);
    EXPECT_EQ(Control<wxSlider>(&reopened, 1467)->GetValue(), 90);
    EXPECT_EQ(Control<wxChoice>(&reopened, 1153)->GetStringSelection().utf8_string(), m_e387);
}

// Splitting a section into thickness and camber is kept in a cache for each side. The split
// counter shows that moving sliders reuses these caches and that only a new selection empties one.
TEST_F(MixDialogs, ShapeAndCamberMixesAtReleaseAndSplitsOncePerSelection)
{
    CDialGeneraMixFormaCamber dlg(nullptr);
    dlg.m_presetA = m_naca;
    dlg.m_presetB = m_mh32;
    dlg.Show();
    Flush();
    // One split for A and one for B, made by the first mix when the dialog opened.
    EXPECT_EQ(dlg.Splits(), 2);
    // A copy and not a reference, since the dialog's own result changes with the next mix.
    const CProfilo before = dlg.Result();
    Scroll(&dlg, 1478, 100, wxEVT_SCROLL_THUMBTRACK);
    EXPECT_EQ(Label(&dlg, 1479), "Profilo B al 100%");
    // Exact equality is right here: while the thumb is dragged only the label follows, so the
    // ordinate has not been computed again.
    EXPECT_EQ(dlg.Result().m_upper.GetAt(10)->y, before.m_upper.GetAt(10)->y);  // not mixed yet
    // Letting go of the thumb is the event that makes the mix, with the position already shown by
    // the label.
    Scroll(&dlg, 1478, 100, wxEVT_SCROLL_THUMBRELEASE);
    Scroll(&dlg, 1481, 0, wxEVT_SCROLL_PAGEUP);
    Scroll(&dlg, 1481, 0, wxEVT_SCROLL_CHANGED);
    EXPECT_EQ(Label(&dlg, 1480), "Profilo A al 100%");
    CProfilo a = Load(m_naca), b = Load(m_mh32), want;
    ThicknessCamber ca, cb;
    // Shape at 100 is all B and camber at 0 is all A. Both caches start empty here and are filled
    // by this call.
    MixShapeCamber(a, b, ca, cb, 100, 0, want);
    ExpectSamePoints(dlg.Result().m_upper, want.m_upper);
    EXPECT_EQ(dlg.Splits(), 2);
    Shot(dlg, "mix-229.png");
    // A new A: its cache is emptied and the next mix splits the new section.
    dlg.SelectSection(0, m_e387);
    // Only A is split again, so the count goes from 2 to 3; B's cache is still good.
    EXPECT_EQ(dlg.Splits(), 3);
    a = Load(m_e387);
    // The test's own cache for A must be emptied as well. Otherwise the expected mix would still
    // use the split of the earlier section while a already holds the new one.
    ca.Clear();
    MixShapeCamber(a, b, ca, cb, 100, 0, want);
    ExpectSamePoints(dlg.Result().m_upper, want.m_upper);
    EXPECT_EQ(Setting("ProfiloFormaCamber", "SliderForma"), 100);
    EXPECT_EQ(Setting("ProfiloFormaCamber", "SliderCamber"), 0);
    EXPECT_EQ(CIniFile().GetString("ProfiloFormaCamber", "ProfiloA", ""), m_e387);
}

// Each surface of the result is mixed from a part of A and a part of B, and each part may come
// from either surface. The test goes from the defaults to one changed part and then looks for that
// choice in the settings.
TEST_F(MixDialogs, SurfaceMixStartsWithDefaultPartsAndKeepsTheChoices)
{
    {
        CDialGeneraMixSopraSotto dlg(nullptr);
        dlg.m_presetA = m_e387;
        dlg.m_presetB = m_mh32;
        dlg.Show();
        Flush();
        // By default the first two boxes, which feed the upper surface, use the upper parts, and
        // the other two use the lower parts.
        EXPECT_EQ(Control<wxChoice>(&dlg, 1476)->GetStringSelection(), "usa parte sup.");
        EXPECT_EQ(Control<wxChoice>(&dlg, 1477)->GetStringSelection(), "usa parte sup.");
        EXPECT_EQ(Control<wxChoice>(&dlg, 1478)->GetStringSelection(), "usa parte inf.");
        EXPECT_EQ(Control<wxChoice>(&dlg, 1479)->GetStringSelection(), "usa parte inf.");
        // With both sliders at 0 nothing of B is left, so the result can be compared directly with
        // section A.
        Scroll(&dlg, 1472, 0, wxEVT_SCROLL_THUMBTRACK);
        Scroll(&dlg, 1474, 0, wxEVT_SCROLL_THUMBTRACK);
        ExpectSamePoints(dlg.Result().m_upper, dlg.SectionA().m_upper);
        // Both A parts from the upper surface: A's upper surface and its mirror image.
        Choose(&dlg, 1478, 0);
        // Checked before the loop, which walks both surfaces with one index.
        ASSERT_EQ(dlg.Result().m_lower.GetSize(), dlg.Result().m_upper.GetSize());
        // An upper part used below must have its ordinates turned round: a point at y = 5 above
        // becomes y = -5 below.
        for (int i = 0; i < dlg.Result().m_upper.GetSize(); ++i)
            EXPECT_NEAR(dlg.Result().m_lower.GetAt(i)->y, -dlg.Result().m_upper.GetAt(i)->y, 1e-9);
        Scroll(&dlg, 1474, 40, wxEVT_SCROLL_PAGEDOWN);
        // Position 40 is B's share of the lower surface, which leaves A 60%.
        EXPECT_EQ(Label(&dlg, 1473), "Profilo A al 60%");
        Shot(dlg, "mix-228.png");
    }
    // The settings hold the index in the choice box, where 0 is the upper part. The value for A's
    // lower surface is therefore 0 after the change, the same as for its upper surface.
    EXPECT_EQ(Setting("ProfiloUpDown", "UsaAInf"), 0);
    EXPECT_EQ(Setting("ProfiloUpDown", "UsaASup"), 0);
    EXPECT_EQ(Setting("ProfiloUpDown", "SliderInf"), 40);
    CDialGeneraMixSopraSotto reopened(nullptr);
    reopened.Show();
    Flush();
    // Checked in the dialog's data as well as in its box, so that both follow the stored index.
    EXPECT_EQ(reopened.Choices().aForLower, 0);
    EXPECT_EQ(Control<wxChoice>(&reopened, 1478)->GetStringSelection(), "usa parte sup.");
    EXPECT_EQ(Control<wxSlider>(&reopened, 1474)->GetValue(), 40);
}

// The same section is chosen on both sides, so before the radio buttons are touched the result
// must equal it. Any later difference comes from swapping the surfaces.
TEST_F(MixDialogs, UpperAndLowerFromTwoSectionsTurnsASectionUpsideDown)
{
    CDialGeneraSopraSotto dlg(nullptr);
    dlg.m_presetA = m_e387;
    dlg.m_presetB = m_e387;
    dlg.Show();
    Flush();
    ExpectSamePoints(dlg.Result().m_upper, dlg.SectionA().m_upper);
    ExpectSamePoints(dlg.Result().m_lower, dlg.SectionA().m_lower);
    // After both clicks the upper surface is the old lower one with its ordinates negated, which
    // keeps it on the upper side.
    ClickRadio(&dlg, 1297);
    ClickRadio(&dlg, 1298);
    const CProfilo& a = dlg.SectionA();
    ASSERT_EQ(dlg.Result().m_upper.GetSize(), a.m_lower.GetSize());
    for (int i = 0; i < a.m_lower.GetSize(); ++i)
        EXPECT_NEAR(dlg.Result().m_upper.GetAt(i)->y, -a.m_lower.GetAt(i)->y, 1e-9);
    // This preview consists of a single item, unlike the mixes with a show box each for A, B and
    // the mix.
    EXPECT_EQ(dlg.PreviewItems().size(), 1u);
    Shot(dlg, "mix-183.png");
    Control<wxTextCtrl>(&dlg, 1165)->ChangeValue("E387 capovolto");
    ClickButton(&dlg, wxID_OK);
    EXPECT_EQ(dlg.GetResult(), wxID_OK);
    CProfilo stored;
    // Loaded back from the archive, so the check covers the stored section and not just the result
    // in the dialog.
    ASSERT_TRUE(stored.LoadByName("E387 capovolto", false, &m_db));
    EXPECT_LT(stored.m_maxCamber, 0.5);
    EXPECT_EQ(CIniFile().GetString("ProfiloUpDown", "ProfiloB", ""), m_e387);
}

// The section is made by an external solver run. The test first confirms with a script that
// produces nothing, then with the real one in the same dialog, to show that a failed run leaves
// the dialog usable.
TEST_F(MixDialogs, ShapeWithCamberStoresTheSolversSectionAndNothingAfterAFailedRun)
{
    // The run takes its command file and solver script from the program folder, so both are copied
    // there before the dialog is used.
    for (const char* f : {"RunCmd.sh", kShapeCamberScript})
        fs::copy_file(OutputDir() / f, m_program / f);
    CDialGeneraFormaCamber dlg(nullptr);
    dlg.m_presetA = m_mh32;
    dlg.m_presetB = m_naca;
    dlg.Show();
    Flush();
    EXPECT_EQ(dlg.PreviewItems().size(), 1u);
    Shot(dlg, "mix-184.png");
    Control<wxTextCtrl>(&dlg, 1165)->ChangeValue("MH 32 camber 2412");
    // A script that leaves no result: the message, no row, the dialog stays.
    const std::string script = ReadFileBytes(m_program / kShapeCamberScript);
    // This script only loads a section and quits. It saves nothing, so there is no result to read
    // after the run.
    m_program.Write(kShapeCamberScript, "PLOP\nG\n\nLOAD old.dat\n\nQUIT\n");
    const long long rows = Sections();
    ClickButton(&dlg, wxID_OK);
    EXPECT_TRUE(m_reporter.HasId(62563));
    EXPECT_EQ(Sections(), rows);
    EXPECT_TRUE(dlg.IsShown());
    m_program.Write(kShapeCamberScript, script);
    ClickButton(&dlg, wxID_OK);
    ASSERT_EQ(dlg.GetResult(), wxID_OK);
    EXPECT_EQ(Sections(), rows + 1);
    CProfilo stored;
    ASSERT_TRUE(stored.LoadByName("MH 32 camber 2412", false, &m_db));
    // Thickness must come from A and camber from B. The solver works out its own points, hence the
    // tolerance of 0.1 instead of the 1e-9 used for mixes made in the process.
    EXPECT_NEAR(stored.m_maxThickness, dlg.SectionA().m_maxThickness, 0.1);
    EXPECT_NEAR(stored.m_maxCamber, dlg.SectionB().m_maxCamber, 0.1);
}

TEST_F(MixDialogs, ArchiveMenuPresetsTheFirstTwoSelectedNames)
{
    // Created with new and ended with Destroy, as wxWidgets expects for top-level windows. The
    // last Flush lets the pending deletion happen inside the test.
    auto* archive = new CDialArchivio(nullptr, &m_db);
    archive->Show();
    Flush();
    CSectionListCtrl* list = archive->Browser().List();
    ASSERT_EQ(list->GetItemCount(), 3);
    // All three are selected so that the test can show that the third is left out.
    for (long i = 0; i < 3; ++i)
        list->Select(i, true);
    Flush();
    std::vector<std::string> selected;
    // The names are taken in the order the archive window itself gives them, since that order
    // decides which becomes A and which B.
    archive->GetSelectedNames(selected);
    ASSERT_EQ(selected.size(), 3u);
    std::string a, b;
    // Queued before OnCommand, because that call stays in the dialog's modal loop until the dialog
    // ends. The callback runs inside that loop.
    WhenIdle([&] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<CDialGeneraMixAntPost*>(w); d && d->IsModal()) {
                // The names are copied out here, as the dialog is gone by the time OnCommand
                // returns.
                a = Control<wxChoice>(d, 1152)->GetStringSelection().utf8_string();
                b = Control<wxChoice>(d, 1153)->GetStringSelection().utf8_string();
                Control<wxTextCtrl>(d, 1165)->ChangeValue("Mix avanti dietro");
                ClickButton(d, wxID_OK);
                // Leaving at once ends the walk over the window list after the dialog has been
                // confirmed, and skips the failure below.
                return;
            }
        ADD_FAILURE() << "no mix dialog";
    });
    archive->OnCommand(33057);
    EXPECT_EQ(a, selected[0]);
    EXPECT_EQ(b, selected[1]);
    // After a successful store the archive window must have moved its selection to the new
    // section.
    EXPECT_EQ(archive->GetSelectedName(), "Mix avanti dietro");
    archive->Destroy();
    Flush();
}

// The whole chain in one go: mix, store, a real polar run for the new section and the request to
// open a polar window. The settings are written first because the run takes its Reynolds rows and
// angles from them.
TEST_F(MixDialogs, ConfirmWithPolarsShowsTheNewSectionThenItsPolarsAndWindow)
{
    for (const char* f : {"RunCmd.sh", "xf.sh", "ScriptXFoil.cmd"})
        fs::copy_file(OutputDir() / f, m_program / f);
    // One Reynolds row and a short sweep keep the real run short.
    CIniFile ini;
    // Of the twenty rows only row 0 is ticked, and its value is set to 200000 below.
    for (int i = 0; i < 20; ++i)
        ini.WriteInt("Polari", "Checked" + std::to_string(i), i == 0);
    ini.WriteInt("Polari", "Value0", 200000);
    // From 0 to 2 in steps of 1 the sweep has just three angles: 0, 1 and 2.
    ini.WriteDouble("Polari", "AngoloMinimo", 0.0);
    ini.WriteDouble("Polari", "AngoloMassimo", 2.0);
    ini.WriteDouble("Polari", "AngoloPasso", 1.0);
    struct Opened {
        int kind;
        std::string name;
        long id;
    };
    std::vector<Opened> opened;
    // The hook records each request in place of a polar window. It refers to the local list, so it
    // is removed again right after the command, before that list goes out of scope.
    SetPolarSetupHooks({}, [&](int kind, const std::string& n, long id) { opened.push_back({kind, n, id}); });
    auto* archive = new CDialArchivio(nullptr, &m_db);
    archive->Show();
    Flush();
    archive->Browser().List()->Select(0, true);
    Flush();
    WhenIdle([&] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<CDialGeneraMix*>(w); d && d->IsModal()) {
                Control<wxTextCtrl>(d, 1165)->ChangeValue("Mix con polari");
                // This box asks for the polars along with the new section; without it, confirming
                // would only store the mix.
                Control<wxCheckBox>(d, 1113)->SetValue(true);
                ClickButton(d, wxID_OK);
                return;
            }
        ADD_FAILURE() << "no mix dialog";
    });
    archive->OnCommand(32908);
    // Everything expected in the list must have been recorded before this line, so OnCommand has
    // to finish the run and ask for the window before it returns.
    SetPolarSetupHooks({}, {});
    EXPECT_EQ(archive->GetSelectedName(), "Mix con polari");
    const long long id = Number("SELECT [Id] FROM [Velmora] WHERE [Nome] = 'Mix con polari'");
    // One ticked Reynolds row gives one polar header for the new section.
    EXPECT_EQ(Number("SELECT count(*) FROM [PolariHeader] WHERE [Fk_Id_Profilo] = " + std::to_string(id)), 1);
    // An ASSERT, since the entry is read next. On failure the reporter's message ids are printed,
    // to show what stopped the run.
    ASSERT_EQ(opened.size(), 1u) << ::testing::PrintToString(m_reporter.Ids());
    EXPECT_EQ(opened[0].kind, 3);
    EXPECT_EQ(opened[0].name, "Mix con polari");
    // The id must be that of the row just stored, which ties the opened window to the new section
    // and not to one of the sources.
    EXPECT_EQ(opened[0].id, id);
    archive->Destroy();
    Flush();
}

}  // namespace
}  // namespace velmora::test

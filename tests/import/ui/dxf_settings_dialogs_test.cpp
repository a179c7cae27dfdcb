// The DXF document's parameters dialog and the application's export optimisation dialog, over
// the real settings file of a temporary program folder.
#include "import/dxf/dxf_settings.h"
#include "import/dxf/ui/dial_ottimizza_dxf.h"
#include "import/dxf/ui/dial_parametri_dxf.h"
#include "settings_dialog_driver.h"

#include <wx/dialog.h>
#include <wx/stattext.h>

namespace velmora::test {
namespace {

using Dxf = CDialParametriDxf;
using Opt = COttimizzaDxfDialog;

// The tests check how both dialogs move values between three places: the controls, a settings
// record in memory, and the DXF section of the settings file. OK writes the controls to the record
// and then to the file, and Cancel leaves both alone. The parameters dialog edits a record owned
// by the test, which therefore stays readable after Close. The optimisation is tried both as a
// bare dialog and through an object that keeps its own record and runs the dialog modally.
class DxfSettingsDialogs : public SettingsDialogTest {};

TEST_F(DxfSettingsDialogs, TheFirstConfirmationWritesTheDefaults)
{
    DxfDisplaySettings settings;
    // The file is still empty at this point, so what the dialog shows below are the defaults.
    settings.Load(CIniFile());
    auto* d = Opened(new Dxf(nullptr, settings));
    EXPECT_TRUE(Checked(d, Dxf::kIdWhite));
    EXPECT_FALSE(Checked(d, Dxf::kIdBlack));
    EXPECT_EQ(Text(d, Dxf::kIdScale), "1.000");
    EXPECT_EQ(Text(d, Dxf::kIdUnit), "1.000");
    EXPECT_EQ(Control<wxStaticText>(d, Dxf::kIdUnitLabel)->GetLabel(), "mm");
    EXPECT_TRUE(Enabled(d, Dxf::kIdScale));
    for (int id : {Dxf::kIdLineweights, Dxf::kIdGrid, Dxf::kIdBlackAndWhite, Dxf::kIdFullSize, Dxf::kIdCentre})
        EXPECT_FALSE(Checked(d, id)) << id;
    Photograph("import-dxf-parameters.png");
    EXPECT_EQ(SettingsText(), "") << "nothing is written before the confirmation";
    ClickButton(d, wxID_OK);
    EXPECT_EQ(d->GetResult(), wxID_OK);
    // The whole text is compared, so the order of the keys and the four decimals count as well as
    // the values.
    EXPECT_EQ(SettingsText(), "[DXF]\nSfondo=0\nScala=1.0000\nUnita=1.0000\nApplyLineweight=0\nGriglia=0\n"
                              "BiancoNero=0\nFullSize=0\nCentra=0\n");
    EXPECT_TRUE(m_reporter.Empty());
    Close(d);
}

TEST_F(DxfSettingsDialogs, ChoicesAreStoredWithScaleAndUnitHeldAtTheLeast)
{
    DxfDisplaySettings settings;
    settings.Load(CIniFile());
    auto* d = Opened(new Dxf(nullptr, settings));
    Click(d, Dxf::kIdBlack);
    Click(d, Dxf::kIdFullSize);
    EXPECT_FALSE(Enabled(d, Dxf::kIdScale)) << "a drawing fitted to the page has no print scale";
    Click(d, Dxf::kIdFullSize);
    EXPECT_TRUE(Enabled(d, Dxf::kIdScale));
    // Full size has already been switched on and off again, so this click leaves it on; the other
    // four boxes are clicked once each.
    for (int id : {Dxf::kIdLineweights, Dxf::kIdGrid, Dxf::kIdBlackAndWhite, Dxf::kIdFullSize, Dxf::kIdCentre})
        Click(d, id);
    // The scale field is disabled by now, yet its text is still taken on OK. Both entries are
    // below the least value: 0 and 0.0004 are each raised to 0.001 and stored as 0.0010.
    Type(d, Dxf::kIdScale, "0");
    Type(d, Dxf::kIdUnit, "0.0004");
    ClickButton(d, wxID_OK);
    EXPECT_EQ(settings.background, 1);
    EXPECT_DOUBLE_EQ(settings.printScale, 0.001);
    EXPECT_DOUBLE_EQ(settings.unit, 0.001);
    EXPECT_EQ(SettingsText(), "[DXF]\nSfondo=1\nScala=0.0010\nUnita=0.0010\nApplyLineweight=1\nGriglia=1\n"
                              "BiancoNero=1\nFullSize=1\nCentra=1\n");
    Close(d);

    // Opened again over what is stored; Cancel leaves the record and the file as they were.
    DxfDisplaySettings again;
    // A new record is filled from the file, so the checks that follow show that the stored text
    // reads back to the same choices.
    again.Load(CIniFile());
    d = Opened(new Dxf(nullptr, again));
    EXPECT_TRUE(Checked(d, Dxf::kIdBlack));
    EXPECT_EQ(Text(d, Dxf::kIdScale), "0.001");
    EXPECT_FALSE(Enabled(d, Dxf::kIdScale));
    // The text is kept so that Cancel can be checked against the whole file, not just the keys
    // changed here.
    const std::string before = SettingsText();
    Click(d, Dxf::kIdWhite);
    Type(d, Dxf::kIdScale, "50");
    ClickButton(d, wxID_CANCEL);
    EXPECT_EQ(d->GetResult(), wxID_CANCEL);
    EXPECT_EQ(again.background, 1);
    EXPECT_DOUBLE_EQ(again.printScale, 0.001);
    EXPECT_EQ(SettingsText(), before);
    Close(d);
}

TEST_F(DxfSettingsDialogs, TheDrawingUnitIsALengthInTheUsersUnit)
{
    // The user's unit is set before the dialog is built, as both the number and its label depend
    // on it. The record stays in millimetres: 25.4 shows as 1.000 in.
    m_units.SetCode(CDialUnitaMisura::kInches);
    DxfDisplaySettings settings;
    settings.unit = 25.4;
    settings.printScale = 20;
    auto* d = Opened(new Dxf(nullptr, settings));
    EXPECT_EQ(Text(d, Dxf::kIdUnit), "1.000");
    EXPECT_EQ(Control<wxStaticText>(d, Dxf::kIdUnitLabel)->GetLabel(), "in");
    EXPECT_EQ(Text(d, Dxf::kIdScale), "20.000") << "the scale is a plain number";
    ClickButton(d, wxID_OK);
    EXPECT_DOUBLE_EQ(settings.unit, 25.4) << "an untouched unit keeps its value";
    Close(d);
    d = Opened(new Dxf(nullptr, settings));
    Type(d, Dxf::kIdUnit, "0.5");
    ClickButton(d, wxID_OK);
    // 0.5 in x 25.4 = 12.7 mm, and the file also holds millimetres, so a later change of the
    // user's unit does not alter the stored length.
    EXPECT_NEAR(settings.unit, 12.7, 1e-12);
    EXPECT_EQ(CIniFile().GetString("DXF", "Unita", ""), "12.7000");
    Close(d);
}

TEST_F(DxfSettingsDialogs, ASettingsFileThatCannotBeWrittenIsReported)
{
    // A folder where the file should be: every replacement of it fails.
    std::filesystem::create_directory(CIniFile::DefaultFileName());
    DxfDisplaySettings settings;
    auto* d = Opened(new Dxf(nullptr, settings));
    Click(d, Dxf::kIdBlack);
    ClickButton(d, wxID_OK);
    // The failed save gives a single message rather than one for each key, and the dialog still
    // closes with OK.
    EXPECT_EQ(m_reporter.Ids(), std::vector<int>{64224});
    EXPECT_EQ(settings.background, 1) << "the choice still holds for this run";
    EXPECT_EQ(d->GetResult(), wxID_OK);
    Close(d);
}

TEST_F(DxfSettingsDialogs, TheOptimisationEditsFollowTheChosenKind)
{
    DxfExportOptimisation settings;
    // Kind 2 selects fewer vertices, so only the vertex error can be edited at first. Both errors
    // are shown all the same, including the one that is disabled.
    settings.polylines = 2;
    settings.arcError = 0.5;
    settings.vertexError = 0.125;
    auto* d = Opened(new Opt(nullptr, settings));
    EXPECT_TRUE(Checked(d, Opt::kIdFewerVertices));
    EXPECT_EQ(Text(d, Opt::kIdArcError), "0.5000");
    EXPECT_EQ(Text(d, Opt::kIdVertexError), "0.1250");
    EXPECT_EQ(Control<wxStaticText>(d, Opt::kIdArcUnit)->GetLabel(), "mm");
    EXPECT_EQ(Control<wxStaticText>(d, Opt::kIdVertexUnit)->GetLabel(), "mm");
    EXPECT_FALSE(Enabled(d, Opt::kIdArcError));
    EXPECT_TRUE(Enabled(d, Opt::kIdVertexError));
    // Keeping every vertex needs no tolerance, so both fields are disabled; arcs then enable only
    // their own.
    Click(d, Opt::kIdEveryVertex);
    EXPECT_FALSE(Enabled(d, Opt::kIdArcError));
    EXPECT_FALSE(Enabled(d, Opt::kIdVertexError));
    Click(d, Opt::kIdArcs);
    EXPECT_TRUE(Enabled(d, Opt::kIdArcError));
    EXPECT_FALSE(Enabled(d, Opt::kIdVertexError));
    Photograph("import-dxf-optimisation.png");
    Close(d);
}

// The application's one object: read once, run modally again and again, its values kept in
// memory; the errors are stored as their sizes.
TEST_F(DxfSettingsDialogs, TheApplicationsOptimisationObjectKeepsItsValuesBetweenRuns)
{
    // The keys must be written before the object is built, because it reads the file then. The arc
    // error is left out on purpose, so its default of 0.2 shows beside the two stored values.
    CIniFile().WriteString("DXF", "TipoPolilinee", "2");
    CIniFile().WriteString("DXF", "ErrOttVertici", "0.05");
    CDialOttimizzaDxf optimisation;
    EXPECT_EQ(optimisation.Settings().polylines, 2);
    EXPECT_DOUBLE_EQ(optimisation.Settings().arcError, 0.2);
    EXPECT_DOUBLE_EQ(optimisation.Settings().vertexError, 0.05);

    // The steps are registered before DoModal, which does not return until the dialog is closed;
    // they run while it is up.
    OnModal([](wxDialog* d) {
        Click(d, Opt::kIdArcs);
        // Arcs are chosen first, which enables this field. The sign is dropped on OK, so -0.35 is
        // kept as 0.35 and written as 0.3500.
        Type(d, Opt::kIdArcError, "-0.35");
        ClickButton(d, wxID_OK);
    });
    EXPECT_EQ(optimisation.DoModal(nullptr), wxID_OK);
    EXPECT_EQ(optimisation.Settings().polylines, 1);
    EXPECT_DOUBLE_EQ(optimisation.Settings().arcError, 0.35);
    EXPECT_EQ(CIniFile().GetString("DXF", "TipoPolilinee", ""), "1");
    EXPECT_EQ(CIniFile().GetString("DXF", "ErrOttArchi", ""), "0.3500");
    // The vertex error was not touched, yet it is rewritten from 0.05 to 0.0500: OK stores the
    // whole record, not only what changed.
    EXPECT_EQ(CIniFile().GetString("DXF", "ErrOttVertici", ""), "0.0500");

    // The file changed behind it: the object keeps what it holds; Cancel keeps it too.
    CIniFile().WriteString("DXF", "TipoPolilinee", "0");
    OnModal([](wxDialog* d) {
        EXPECT_TRUE(Checked(d, Opt::kIdArcs));
        EXPECT_EQ(Text(d, Opt::kIdArcError), "0.3500");
        Click(d, Opt::kIdFewerVertices);
        ClickButton(d, wxID_CANCEL);
    });
    EXPECT_EQ(optimisation.DoModal(nullptr), wxID_CANCEL);
    // Fewer vertices was clicked before Cancel, but the kind stays at 1, the arcs confirmed in the
    // first run.
    EXPECT_EQ(optimisation.Settings().polylines, 1);
    // The 0 written from outside is still there, so Cancel saved nothing over it.
    EXPECT_EQ(CIniFile().GetString("DXF", "TipoPolilinee", ""), "0");
}

}  // namespace
}  // namespace velmora::test

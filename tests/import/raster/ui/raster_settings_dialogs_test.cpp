// The raster document's parameters, calibration and resolution dialogs, over the real settings
// file of a temporary program folder.
#include "import/raster/raster_settings.h"
#include "import/raster/ui/dial_calibra_raster.h"
#include "import/raster/ui/dial_parametri_raster.h"
#include "import/raster/ui/dial_risoluzione_raster.h"
#include "settings_dialog_driver.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/stattext.h>

namespace velmora::test {
namespace {

using Params = CDialParametriRaster;
using Calibra = CDialCalibraRaster;
using Resolution = CDialRisoluzioneRaster;

// These tests open the parameters, calibration and resolution dialogs, act on their controls as a
// user would, and check what each dialog hands back. The parameters tests also compare the whole
// text of the settings file, so an extra or missing key fails them. Dialogs are read after OK and
// before Close, because their result and confirmed values live in the dialog object. The unit in
// use and the reported message ids come from the shared fixture, and a test that needs another
// unit sets it before it builds the dialog.
class RasterSettingsDialogs : public SettingsDialogTest {};

TEST_F(RasterSettingsDialogs, TheParametersShowThePictureAndStoreThePrintKeysOnly)
{
    RasterDisplaySettings settings;
    settings.Load(CIniFile());
    // The braces hold the picture's width, height, stored resolution and current resolution, which
    // the checks below find again as "3000 x 2000", "300" and "254.00".
    auto* d = Opened(new Params(nullptr, settings, { 3000, 2000, 300, 254.0 }));
    EXPECT_EQ(Control<wxStaticText>(d, Params::kIdSize)->GetLabel(), "3000 x 2000");
    EXPECT_EQ(Control<wxStaticText>(d, Params::kIdStoredResolution)->GetLabel(), "300");
    EXPECT_EQ(Text(d, Params::kIdCurrentResolution), "254.00");
    EXPECT_EQ(Text(d, Params::kIdScale), "1.000");
    Click(d, Params::kIdFullSize);
    EXPECT_FALSE(Enabled(d, Params::kIdScale));
    // The second click undoes the first, which is why FullSize=0 is expected in the file below.
    Click(d, Params::kIdFullSize);
    EXPECT_TRUE(Enabled(d, Params::kIdScale));
    Photograph("import-raster-parameters.png");
    EXPECT_EQ(SettingsText(), "");
    ClickButton(d, wxID_OK);
    EXPECT_EQ(d->GetResult(), wxID_OK);
    ASSERT_TRUE(d->ConfirmedResolution());
    EXPECT_DOUBLE_EQ(*d->ConfirmedResolution(), 254.0) << "an untouched resolution keeps its value";
    // The confirmed resolution is not among the keys: it comes back only through
    // ConfirmedResolution, while the print choices go to the file.
    EXPECT_EQ(SettingsText(), "[Raster]\nScala=1.0000\nGriglia=0\nFullSize=0\nCentra=0\n");
    Close(d);

    // The same record is passed on, still with the four values just confirmed, so one click on
    // each box below turns it on.
    d = Opened(new Params(nullptr, settings, { 3000, 2000, 300, 254.0 }));
    // The scale is typed before full size is clicked, since that click disables the field. The
    // typed 0 is still taken on OK and raised to the least scale, 0.001, which the file holds with
    // four decimals as 0.0010.
    Type(d, Params::kIdScale, "0");
    Type(d, Params::kIdCurrentResolution, "600");
    for (int id : {Params::kIdGrid, Params::kIdFullSize, Params::kIdCentre})
        Click(d, id);
    ClickButton(d, wxID_OK);
    EXPECT_DOUBLE_EQ(*d->ConfirmedResolution(), 600.0);
    EXPECT_DOUBLE_EQ(settings.printScale, 0.001);
    EXPECT_EQ(SettingsText(), "[Raster]\nScala=0.0010\nGriglia=1\nFullSize=1\nCentra=1\n");
    Close(d);
}

// A resolution not above 0 falls back to the picture's own; with none either, the picture keeps
// its scale (nothing to divide 25.4 by).
TEST_F(RasterSettingsDialogs, AResolutionNotAboveZeroFallsBackToTheStoredOneOrToNone)
{
    struct Case {
        int storedDpi;
        const char* typed;
        std::optional<double> confirmed;
    };
    // The current resolution given to the dialog is 96 in all five cases and is never the expected
    // answer: a refused entry falls back to the stored figure, not to the one the field started
    // with. So "-72" over a stored 300 gives 300, and an empty field over a stored 0 gives no
    // value.
    for (const Case& c : {Case{ 300, "0", 300.0 }, Case{ 300, "-72", 300.0 }, Case{ 0, "0", std::nullopt },
                          Case{ 0, "", std::nullopt }, Case{ 0, "150.5", 150.5 }}) {
        RasterDisplaySettings settings;
        auto* d = Opened(new Params(nullptr, settings, { 10, 10, c.storedDpi, 96.0 }));
        Type(d, Params::kIdCurrentResolution, c.typed);
        ClickButton(d, wxID_OK);
        EXPECT_EQ(d->ConfirmedResolution(), c.confirmed) << c.storedDpi << " " << c.typed;
        Close(d);
    }
}

TEST_F(RasterSettingsDialogs, TheCalibrationReadsTheNumberInTheUnitChosenLast)
{
    // The dialog takes its length in millimetres whatever unit it shows: 25.4 mm appears as 2.5400
    // with centimetres selected.
    auto* d = Opened(new Calibra(nullptr, 25.4));
    auto* unit = Control<wxChoice>(d, Calibra::kIdUnit);
    ASSERT_EQ(unit->GetCount(), 5u);
    EXPECT_EQ(unit->GetString(0), "millimetri");
    EXPECT_EQ(unit->GetString(1), "centimetri");
    EXPECT_EQ(unit->GetString(2), "metri");
    EXPECT_EQ(unit->GetString(3), "pollici");
    EXPECT_EQ(unit->GetString(4), "piedi");
    EXPECT_EQ(unit->GetSelection(), 1);
    EXPECT_EQ(Text(d, Calibra::kIdLength), "2.5400");
    // wxChoice sends no event when the selection is set from code, so the dialog has to take the
    // unit from the control itself when OK is pressed.
    unit->SetSelection(3);
    EXPECT_EQ(Text(d, Calibra::kIdLength), "2.5400") << "a change of unit converts nothing";
    Photograph("import-raster-calibration.png");
    ClickButton(d, wxID_OK);
    EXPECT_EQ(d->GetResult(), wxID_OK);
    // The unchanged 2.54 is now read as inches: 2.54 x 25.4 = 64.516 mm.
    EXPECT_NEAR(d->LengthMm(), 64.516, 1e-12);
    EXPECT_TRUE(m_reporter.Empty());
    Close(d);

    struct Case {
        int unit;
        const char* typed;
        double mm;
    };
    // The three cases cover the units not tried above except centimetres: a factor of 1 for
    // millimetres, 1000 for metres (0.25 gives 250) and 304.8 for feet.
    for (const Case& c : {Case{ 0, "12.5", 12.5 }, Case{ 2, "0.25", 250.0 }, Case{ 4, "1", 304.8 }}) {
        d = Opened(new Calibra(nullptr, 10.0));
        Control<wxChoice>(d, Calibra::kIdUnit)->SetSelection(c.unit);
        Type(d, Calibra::kIdLength, c.typed);
        ClickButton(d, wxID_OK);
        EXPECT_NEAR(d->LengthMm(), c.mm, 1e-9) << c.unit;
        Close(d);
    }
}

TEST_F(RasterSettingsDialogs, TheCalibrationStartsInInchesUnderInchesAndRefusesLengthsNotAboveZero)
{
    // The unit must be set before the dialog is built, because the starting choice and the first
    // number depend on it: 50.8 mm opens as 2.0000 with inches, entry 3, selected.
    m_units.SetCode(CDialUnitaMisura::kInches);
    auto* d = Opened(new Calibra(nullptr, 50.8));
    EXPECT_EQ(Control<wxChoice>(d, Calibra::kIdUnit)->GetSelection(), 3);
    EXPECT_EQ(Text(d, Calibra::kIdLength), "2.0000");
    // Zero, a negative number and an empty field are refused alike. The dialog stays up without a
    // result and LengthMm still gives the 50.8 it was built with, so a caller never sees the
    // refused value.
    for (const char* typed : {"0", "-3", ""}) {
        Type(d, Calibra::kIdLength, typed);
        ClickButton(d, wxID_OK);
        EXPECT_TRUE(d->IsShown()) << "'" << typed << "' stays open";
        EXPECT_EQ(d->GetResult(), wxID_NONE);
        EXPECT_DOUBLE_EQ(d->LengthMm(), 50.8);
    }
    // One message for each refused entry, and nothing else reported.
    EXPECT_EQ(m_reporter.Ids(), (std::vector<int>{ 64909, 64909, 64909 }));
    // A refusal leaves the dialog usable: the same object then accepts 1 inch and returns 25.4 mm.
    Type(d, Calibra::kIdLength, "1");
    ClickButton(d, wxID_OK);
    EXPECT_EQ(d->GetResult(), wxID_OK);
    EXPECT_DOUBLE_EQ(d->LengthMm(), 25.4);
    Close(d);
}

TEST_F(RasterSettingsDialogs, TheExportResolutionIsHeldFrom8To1200)
{
    auto* d = Opened(new Resolution(nullptr));
    auto* list = Control<wxComboBox>(d, Resolution::kIdResolution);
    ASSERT_EQ(list->GetCount(), 5u);
    EXPECT_EQ(list->GetString(0), "18");
    EXPECT_EQ(list->GetString(4), "300");
    EXPECT_EQ(list->GetValue(), "72");
    Photograph("import-raster-resolution.png");
    ClickButton(d, wxID_OK);
    EXPECT_EQ(d->Resolution(), 72);
    Close(d);
    struct Case {
        const char* typed;
        int dpi;
    };
    // Values outside the range move to the nearer limit (5 to 8, 2400 to 1200), and the limits
    // themselves pass unchanged. Text that is no number ends at the lower limit instead of being
    // refused.
    for (const Case& c : {Case{ "5", 8 }, Case{ "2400", 1200 }, Case{ "300", 300 }, Case{ "8", 8 },
                          Case{ "1200", 1200 }, Case{ "abc", 8 }}) {
        d = Opened(new Resolution(nullptr));
        Control<wxComboBox>(d, Resolution::kIdResolution)->SetValue(c.typed);
        ClickButton(d, wxID_OK);
        EXPECT_EQ(d->Resolution(), c.dpi) << c.typed;
        Close(d);
    }
    // Here the value comes from picking entry 4, "300", rather than from typed text; both ways
    // must end in the same number.
    d = Opened(new Resolution(nullptr));
    Control<wxComboBox>(d, Resolution::kIdResolution)->SetSelection(4);
    ClickButton(d, wxID_OK);
    EXPECT_EQ(d->Resolution(), 300) << "an entry of the list";
    Close(d);
}

}  // namespace
}  // namespace velmora::test

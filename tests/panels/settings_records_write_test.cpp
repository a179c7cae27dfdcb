// What the OK of the panel parameters and hot-wire dialogs stores, read back from the settings
// file itself.
#include "panel_fixture.h"

#include "shared/geometry/panel_tolerance.h"

namespace velmora {
namespace {

// Applying or loading the settings changes the global PanelChordTolerance, so it is put back to
// 0.05 for the tests that follow.
class SettingsRecordsWrite : public test::PanelFolderTest {
protected:
    void TearDown() override { PanelChordTolerance = 0.05; }
};

TEST_F(SettingsRecordsWrite, PanelParametersStoreMagnitudesAndTheToleranceFloor)
{
    const struct {
        // 0.004 is raised to the floor 0.01, -0.2 loses its sign, and 0.5 is stored unchanged.
        double tolerance, stored;
    } cases[] = { { 0.004, 0.01 }, { -0.2, 0.2 }, { 0.5, 0.5 } };
    for (const auto& c : cases) {
        CDialImpostazionePannelli settings;
        // Set on the record directly, as ApplyEdits takes only the five numbers.
        settings.ApplicaFustellatura2 = 1;
        settings.ApplyEdits(-7.5, 3.0, -30.0, -2.0, c.tolerance);
        EXPECT_DOUBLE_EQ(PanelChordTolerance, c.stored);
        ASSERT_TRUE(settings.SaveSettings());
        const CIniFile ini;
        EXPECT_EQ(ini.GetString("ImpostazionePannelli", "TollMillimetri", ""), (c.stored == 0.01 ? "0.0100" : c.stored == 0.2 ? "0.2000" : "0.5000"));
        EXPECT_EQ(ini.GetString("ImpostazionePannelli", "LenFustellaturaOn", ""), "30.0000");
        EXPECT_EQ(ini.GetString("ImpostazionePannelli", "LenFustellaturaOff", ""), "2.0000");
        EXPECT_EQ(ini.GetString("ImpostazionePannelli", "BordoFormato", ""), "-7.5000") << "taken as typed";
        EXPECT_EQ(ini.GetString("ImpostazionePannelli", "ApplicaFustellatura2", ""), "1");
        EXPECT_EQ(ini.GetString("ImpostazionePannelli", "ApplicaCorrezioneFresa", ""), "0");
        // A new record reads what was stored.
        PanelChordTolerance = 0.05;
        // Creating the record loads the file and sets the global tolerance. The reset just before
        // shows that the value comes from the file.
        const CDialImpostazionePannelli again;
        EXPECT_DOUBLE_EQ(PanelChordTolerance, c.stored);
        EXPECT_DOUBLE_EQ(again.DiametroFresa, 3.0);
    }
}

TEST_F(SettingsRecordsWrite, TheKerfIsNeverThinnerThanTheWire)
{
    const struct {
        double wire, root, tip;
        double storedWire, storedRoot, storedTip;
    } cases[] = { { 0.8, 0.5, 1.2, 0.8, 0.8, 1.2 }, { -0.3, -1.5, 0.1, 0.3, 1.5, 0.3 } };
    for (const auto& c : cases) {
        CDialOpzioniFiloCaldo wire;
        wire.ApplyEdits(c.wire, c.root, c.tip, 0);
        ASSERT_TRUE(wire.SaveSettings());
        const CDialOpzioniFiloCaldo stored;
        EXPECT_DOUBLE_EQ(stored.DiamFilo, c.storedWire);
        EXPECT_DOUBLE_EQ(stored.Kerf0, c.storedRoot);
        EXPECT_DOUBLE_EQ(stored.Kerf1, c.storedTip);
        EXPECT_EQ(stored.ApplicaPreview, 0);
    }
}

} // namespace
} // namespace velmora

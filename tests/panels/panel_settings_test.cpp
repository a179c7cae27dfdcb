/*
 * Checks the paper format table and the settings objects for panels, machine and hot wire against
 * files in a temporary program folder. The objects read their values while they are constructed,
 * so a test writes the ini file first and creates the object afterwards. Saving is proved the same
 * way, by constructing another object.
 */
#include "panel_fixture.h"

#include "shared/geometry/panel_tolerance.h"

namespace velmora {
namespace {

using test::PanelFolderTest;

class PanelSettings : public PanelFolderTest { };

TEST_F(PanelSettings, PaperFormatsBuiltInAndWrittenOnce)
{
    const CFormatiStampa formats;
    ASSERT_EQ(formats.GetCount(), 25);
    // Constructing the table was enough to write Formati.ini, which is read back here
    // independently.
    CIniFile file(m_program.Path() / "Formati.ini");
    EXPECT_EQ(file.GetInt("Indice", "NumFormati", 0), 25);
    EXPECT_EQ(file.GetString("Formato#9", "Nome", ""), "4A0");
    EXPECT_EQ(file.GetInt("Formato#9", "XDim", 0), 2378);
    EXPECT_EQ(file.GetInt("Formato#9", "YDim", 0), 1682);
    EXPECT_EQ(formats.GetXDim(24), 1297.0);
    // Indices run from 0 to 24; one outside gives -1.
    EXPECT_EQ(formats.GetXDim(25), -1.0);
    EXPECT_EQ(formats.GetYDim(-1), -1.0);
    const struct {
        double x, y;
        // An exact fit counts, as with 297 x 210; at 300 wide A4 is too narrow. When nothing fits,
        // the name is empty.
        const char* name;
    } cases[] = { { 300, 200, "C4" }, { 297, 210, "A4" }, { 150, 110, "C6" }, { 100, 100, "A6" },
        { 5000, 10, "" } };
    for (const auto& c : cases)
        EXPECT_EQ(formats.GetSmallestFitting(c.x, c.y), c.name) << c.x << " x " << c.y;
}

TEST_F(PanelSettings, PaperFormatsFromTheFile)
{
    m_program.Write("Formati.ini", "[Indice]\nNumFormati=2\n[Formato#1]\nNome=Rotolo\nXDim=2000\nYDim=600\n");
    const CFormatiStampa formats;
    ASSERT_EQ(formats.GetCount(), 2);
    // The second announced format has no section, yet it counts and has an empty name.
    EXPECT_EQ(formats.GetName(1), "");
    EXPECT_EQ(formats.GetSmallestFitting(0, 0), "");
    EXPECT_EQ(formats.GetSmallestFitting(1500, 500), "Rotolo");
    m_program.Write("Formati.ini", "[Indice]\nNumFormati=2000000000\n");
    EXPECT_EQ(CFormatiStampa().GetCount(), 0);
}

TEST_F(PanelSettings, ToleranceNeverBelowAHundredthOfAMillimetre)
{
    // A missing value gives 0.05, a negative one loses its sign, and only then does the floor of
    // 0.01 apply.
    for (const auto& [text, expected] : std::vector<std::pair<std::string, double>> {
             { "", 0.05 }, { "0", 0.01 }, { "0.004", 0.01 }, { "-0.2", 0.2 }, { "0.3", 0.3 } }) {
        WriteSettings(
            text.empty() ? "" : "[ImpostazionePannelli]\nTollMillimetri=" + text + "\nBordoFormato=7\n");
        const CDialImpostazionePannelli settings;
        // The tolerance is a global that the constructor above sets, so the order matters.
        EXPECT_DOUBLE_EQ(PanelChordTolerance, expected) << text;
        EXPECT_DOUBLE_EQ(settings.BordoFormato, text.empty() ? 10.0 : 7.0);
        EXPECT_DOUBLE_EQ(settings.LenFustellaturaOn, 30.0);
    }
}

TEST_F(PanelSettings, MachineAndWireDefaults)
{
    const CDialImpostazioniCnc4Assi machine;
    EXPECT_DOUBLE_EQ(machine.Lunghezza, 1000.0);
    EXPECT_DOUBLE_EQ(machine.MaxX, 600.0);
    EXPECT_DOUBLE_EQ(machine.MaxY, 400.0);
    CDialImpostazioniCnc4Assi changed;
    changed.MaxY = 380.0;
    ASSERT_TRUE(changed.SaveSettings());
    EXPECT_DOUBLE_EQ(CDialImpostazioniCnc4Assi().MaxY, 380.0);
    const CDialOpzioniFiloCaldo wire;
    EXPECT_DOUBLE_EQ(wire.DiamFilo, 0.5);
    EXPECT_DOUBLE_EQ(wire.Kerf0, 1.0);
    EXPECT_EQ(wire.ApplicaPreview, 1);
}

} // namespace
} // namespace velmora

// The add-on holders of single ribs, the tiling settings, the .pt1 and .pt2 rib files and the
// sheet layout of interpolated ribs. The record is the real document request; the files are
// real files in a temporary program folder.
#include "cnc/dial_stampa_avanzata.h"
#include "cnc/interpolated_ribs.h"
#include "cnc/rib_print.h"
#include "document/document_request.h"
#include "panels/shown_number.h"
#include "shared/settings/unita_misura.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

using test::TempProgramFolder;

// Gives each test its own program folder and unit setting. The toggles are reset through the
// class, not an object, so without SetUp a test could inherit what an earlier one left.
class RibPrint : public ::testing::Test {
protected:
    void SetUp() override { CDialUlterioriLongheroni::ResetToggles(); }
    TempProgramFolder m_program;
    CDialUnitaMisura m_unit;
    // Makes a new object on the same path at each call. The file need not exist, and several tests
    // rely on that to get the defaults.
    CIniFile Settings() const { return CIniFile(m_program.Path() / "velmora.INI"); }
};

TEST_F(RibPrint, HolesCheckYBeforeSaving)
{
    CDialAlleggerimenti holes;
    EXPECT_EQ(holes.FirstInvalidY(), -1);
    EXPECT_DOUBLE_EQ(holes.x[6], 70.0);
    CIniFile settings = Settings();
    // Both limits belong to the range: 10 and 90 pass, 95 and 5 do not. Confirm returns the first
    // bad row, so row 3 hides row 5 until it is mended.
    holes.y[0] = 10.0;
    holes.y[6] = 90.0;
    holes.y[3] = 95.0;  // disabled rows are checked too
    holes.y[5] = 5.0;
    EXPECT_EQ(holes.Confirm(settings), 3);
    // A refused confirmation must not even create the settings file.
    EXPECT_FALSE(std::filesystem::exists(settings.GetFileName()));
    holes.y[3] = 50.0;
    EXPECT_EQ(holes.Confirm(settings), 5);
    // Comparisons with NaN are false, so a check that only asks whether y is below 10 or above 90
    // would let it through.
    holes.y[5] = std::nan("");
    EXPECT_EQ(holes.FirstInvalidY(), 5);
    holes.y[5] = 89.99;
    holes.on[2] = 1;
    // Lengths are saved with four decimals, so 33.33333 comes back as exactly 33.3333.
    holes.diameter[2] = 33.33333;
    EXPECT_EQ(holes.Confirm(settings), -1);
    CDialAlleggerimenti back;
    back.Load(settings);
    EXPECT_EQ(back.on[2], 1);
    EXPECT_EQ(back.diameter[2], 33.3333);
    EXPECT_EQ(back.y[0], 10.0);
    EXPECT_EQ(back.y[6], 90.0);
    back.SetDefaults();
    EXPECT_EQ(back.on[2], 0);
    EXPECT_EQ(back.diameter[2], 60.0);
    EXPECT_EQ(back.y[2], 50.0);
}

TEST_F(RibPrint, AddOnAndTemplateDefaults)
{
    // No settings file has been written in this test, so the values below are the holders'
    // built-in defaults as they arrive in the record.
    CDialCompAggCentina addOns(m_unit);
    addOns.Load(Settings());
    CDocumentRequest r;
    addOns.CopyToRecord(r);
    for (int f : r.RibAddOnFlags)
        EXPECT_EQ(f, 0);
    using C = CDialCompAggCentina;
    for (int i : {C::kHLS, C::kWUS, C::kHUS2, C::kWLS3, C::kHUS4})
        EXPECT_EQ(r.SparSizes[static_cast<size_t>(i)], 5.0);
    EXPECT_EQ(r.SparSizes[C::kPUS3], 25.0);
    EXPECT_EQ(r.SparSizes[C::kPLS3], 25.0);
    EXPECT_EQ(r.SparSizes[C::kPUS4], 45.0);
    EXPECT_EQ(r.SparSizes[C::kPLS4], 45.0);
    EXPECT_EQ(r.EdgeSizes[0], 10.0);
    EXPECT_EQ(r.EdgeSizes[1], 10.0);
    EXPECT_EQ(r.EdgeSizes[2], 30.0);
    EXPECT_EQ(r.SparAlign, (std::array<int, 8>{0, 0, 0, 0, 1, 1, 1, 1}));

    CDialCompAggDima dima;
    dima.Load(Settings());
    dima.CopyToRecord(r);
    EXPECT_EQ(r.DrawTemplate, 0);
    EXPECT_EQ(r.TemplateW1, 20.0);
    EXPECT_EQ(r.TemplateW2, 20.0);
    EXPECT_EQ(r.TemplateH, 30.0);
    EXPECT_EQ(r.TemplateAngle, 0.0);
    EXPECT_EQ(r.TemplateStations, 10);
    // The stored value stays in millimetres and only the text changes: 20 / 25.4 shows as 0.787,
    // and a typed 1 reads as 25.4.
    m_unit.SetCode(CDialUnitaMisura::kInches);
    const CShownNumber w1 = CShownNumber::Length(dima.W1, m_unit);
    EXPECT_EQ(w1.text, "0.787");
    EXPECT_DOUBLE_EQ(w1.Read("1", &m_unit), 25.4);
}

TEST_F(RibPrint, TilingDefaultsAndUntouchedInches)
{
    CDialStampaAvanzata tiling;
    // Set away from the defaults first, so that the checks after loading prove that Load assigns
    // them.
    tiling.SovrappX = tiling.SovrappY = 0;
    tiling.FoglioContinuo = 1;
    tiling.Load(Settings());
    EXPECT_EQ(tiling.SovrappX, 10.0);
    EXPECT_EQ(tiling.SovrappY, 10.0);
    EXPECT_EQ(tiling.FoglioContinuo, 0);
    m_unit.SetCode(CDialUnitaMisura::kInches);
    CIniFile settings = Settings();
    // Presses OK ten times without touching the field. Parsing 0.394 inch would give 10.0076 mm,
    // so an unchanged text has to return the stored number or the value would drift with each
    // save.
    for (int ok = 0; ok < 10; ++ok) {
        const CShownNumber x = CShownNumber::Length(tiling.SovrappX, m_unit);
        const CShownNumber y = CShownNumber::Length(tiling.SovrappY, m_unit);
        EXPECT_EQ(x.text, "0.394");
        tiling.SovrappX = x.Read(x.text, &m_unit);
        // Only the last pass types a new number: 0.5 inch becomes 12.7 mm.
        tiling.SovrappY = y.Read(ok == 9 ? "0.5" : y.text, &m_unit);
        ASSERT_TRUE(tiling.Save(settings));
    }
    EXPECT_EQ(tiling.SovrappX, 10.0);
    EXPECT_DOUBLE_EQ(tiling.SovrappY, 12.7);
    EXPECT_EQ(settings.GetString("TilingSetting", "SovrappX", ""), "10.0000");
    double x = 0, y = 0;
    tiling.FoglioContinuo = 1;
    // The two calls leave opposite overlaps at zero: with true the x overlap is dropped and y
    // kept, with false the reverse.
    tiling.PrintOverlaps(true, x, y);
    EXPECT_EQ(x, 0.0);
    EXPECT_DOUBLE_EQ(y, 12.7);
    tiling.PrintOverlaps(false, x, y);
    EXPECT_EQ(x, 10.0);
    EXPECT_EQ(y, 0.0);
}

// Every group of a rib file set to values other than its defaults.
template <class P> void SetOddValues(P& p, CDocumentRequest& r)
{
    // Works for both rib dialogs because each has centina, holes and tabs and can copy its
    // holders. The odd decimals go beyond the four a file keeps, so rounding is exercised too.
    p.centina.flags = {1, 0, 1, 1, 0, 1, 0, 1, 1, 0};
    for (size_t i = 0; i < p.centina.sizes.size(); ++i)
        p.centina.sizes[i] = 1.11111 * static_cast<double>(i + 1);
    p.centina.align = {1, 0, 1, 0, 0, 1, 0, 1};
    p.centina.WLE = 7.77777;
    p.centina.TipoLE = 3;
    p.holes.on[4] = 1;
    p.holes.y[4] = 66.66666;
    p.tabs.TabTipo = 1;
    p.tabs.TabDisegna = 1;
    p.tabs.TabAlfa2 = -3.33333;
    p.tabs.TabH = 12.5;
    // Must come before the extra spars are set, because this copy also fills them from the
    // settings and would overwrite the values below.
    p.CopyHoldersToRecord(r);
    r.ExtraSparOn[7] = 1;
    r.ExtraSparW[7] = 9.87654;
}

// Counterpart of SetOddValues, run after loading. It looks mostly at the record, so a group that
// was read but not copied there fails as well.
template <class P> void ExpectOddValues(const P& p, const CDocumentRequest& r)
{
    EXPECT_EQ(p.centina.flags, (std::array<int, 10>{1, 0, 1, 1, 0, 1, 0, 1, 1, 0}));
    EXPECT_EQ(r.RibAddOnFlags, p.centina.flags);
    // The margin is half a unit of the fourth decimal. The third size, 3.33333, is kept as 3.3333
    // and is off by 0.00003.
    for (size_t i = 0; i < p.centina.sizes.size(); ++i)
        EXPECT_NEAR(r.SparSizes[i], 1.11111 * static_cast<double>(i + 1), 5e-5) << i;
    EXPECT_EQ(r.SparAlign, (std::array<int, 8>{1, 0, 1, 0, 0, 1, 0, 1}));
    EXPECT_NEAR(r.EdgeSizes[0], 7.77777, 5e-5);
    EXPECT_EQ(r.LeadingEdgeType, 3);
    EXPECT_EQ(r.HoleOn[4], 1);
    EXPECT_NEAR(r.HoleY[4], 66.66666, 5e-5);
    EXPECT_EQ(r.TabTipo, 1);
    EXPECT_EQ(r.TabDisegna, 1);
    EXPECT_NEAR(r.TabAlfa2, -3.33333, 5e-5);
    EXPECT_EQ(r.TabH, 12.5);
    EXPECT_EQ(r.ExtraSparOn[7], 1);
    EXPECT_NEAR(r.ExtraSparW[7], 9.87654, 5e-3);  // through the shown text, as the file was loaded
}

TEST_F(RibPrint, Pt1RoundTripAndKinds)
{
    m_unit.SetCode(CDialUnitaMisura::kMillimetres);
    // The holders start from the settings, the extra spars with them.
    m_program.Write("velmora.INI", "[CompAggCentina]\nS4=1\nWS4=9\n[Alleggerimenti]\nA1=1\n");
    // Has to follow the write above, since the constructor takes its starting values from the
    // settings file.
    CDialPreparaStampa out("NACA 2412", m_unit, Settings());
    EXPECT_EQ(out.Corda, 200.0);
    CDocumentRequest fresh;
    out.CopyHoldersToRecord(fresh);
    EXPECT_EQ(fresh.ExtraSparOn[4], 1);
    EXPECT_EQ(fresh.ExtraSparW[4], 9.0);
    EXPECT_EQ(fresh.HoleOn[1], 1);
    CDocumentRequest a;
    SetOddValues(out, a);
    // SetOddValues leaves the template alone because only this dialog uses it here, so it is set
    // and copied separately.
    out.dima.Dima = 1;
    out.dima.NumStazioni = 7;
    out.dima.Alfa = 2.22222;
    out.dima.CopyToRecord(a);
    out.Corda = 333.33333;
    out.Copertura = 0;
    const auto file = m_program.Path() / "rib.pt1";
    // The record is passed along with the dialog because the changed extra spars exist only there.
    ASSERT_TRUE(SaveRibFile(out, file, a));
    EXPECT_EQ(RibFileKind(file), 1);
    EXPECT_EQ(CDialPreparaStampa::RibFileSection(file), "NACA 2412");
    // Any other extension in the folder would be a temporary file left behind by the save.
    for (const auto& e : std::filesystem::directory_iterator(m_program.Path()))
        EXPECT_EQ(e.path().extension(), e.path() == file ? ".pt1" : ".INI") << e.path();

    // The dialog starts with another section name, and loading must not replace it. The name in
    // the file is read separately through RibFileSection.
    CDialPreparaStampa in("other", m_unit, Settings());
    CDocumentRequest b;
    LoadRibFile(in, file, b);
    EXPECT_EQ(in.SectionName, "other");
    EXPECT_NEAR(in.Corda, 333.33333, 5e-5);
    EXPECT_EQ(in.Copertura, 0);
    ExpectOddValues(in, b);
    EXPECT_EQ(b.DrawTemplate, 1);
    EXPECT_EQ(b.TemplateStations, 7);
    EXPECT_NEAR(b.TemplateAngle, 2.22222, 5e-5);
    in.FillRequest(b);
    EXPECT_EQ(b.Kind, 1);
    EXPECT_NEAR(b.SlotChord[0], 333.33333, 5e-5);

    // A name the format cannot hold leaves the old file as it was.
    const std::string before = test::ReadFileBytes(file);
    // A line break would split the name over two lines of a line-based file, so the save is
    // refused.
    in.SectionName = "two\nlines";
    EXPECT_FALSE(SaveRibFile(in, file, b));
    EXPECT_EQ(test::ReadFileBytes(file), before);

    // A damaged file: the keys it lost take their defaults.
    m_program.Write("cut.pt1", "[Header]\nTipoFile=1\n[PreparaStampa]\nCorda=150\nSpessoreCoper");
    CDialPreparaStampa cut("x", m_unit, Settings());
    CDocumentRequest c;
    LoadRibFile(cut, m_program / "cut.pt1", c);
    EXPECT_EQ(cut.Corda, 150.0);
    EXPECT_EQ(cut.SpessoreCopertura, 1.5);
    EXPECT_EQ(c.TabWT, 10.0);
    EXPECT_EQ(c.ExtraSparW[0], 8.0);
    // A missing file gives kind 0, not an error.
    EXPECT_EQ(RibFileKind(m_program / "none.pt1"), 0);
}

TEST_F(RibPrint, Pt2RoundTrip)
{
    m_unit.SetCode(CDialUnitaMisura::kInches);
    CDialPreparaStampaInterpolata out(m_unit, Settings());
    EXPECT_EQ(out.CordaAttacco, 250.0);
    EXPECT_EQ(out.NumeroCentine, 10);
    CDocumentRequest a;
    SetOddValues(out, a);
    // Quotes, semicolons and dashes in a profile name must come back unchanged, as plain text.
    out.ProfiloAttacco = "E 205'; DROP TABLE Profili; --";
    out.ProfiloEstremita = "S3021";
    out.TipoPianta = 1;
    out.PiuCentine = 0;
    out.CordaEstremita = 123.45678;
    out.NumeroCentine = 17;
    const auto file = m_program.Path() / "wing.pt2";
    ASSERT_TRUE(SaveRibFile(out, file, a));
    EXPECT_EQ(RibFileKind(file), 2);
    CDialPreparaStampaInterpolata in(m_unit, Settings());
    CDocumentRequest b;
    LoadRibFile(in, file, b);
    EXPECT_EQ(in.ProfiloAttacco, out.ProfiloAttacco);
    EXPECT_EQ(in.ProfiloEstremita, "S3021");
    EXPECT_EQ(in.TipoPianta, 1);
    EXPECT_EQ(in.PiuCentine, 0);
    EXPECT_EQ(in.NumeroCentine, 17);
    EXPECT_NEAR(in.CordaEstremita, 123.45678, 5e-5);
    ExpectOddValues(in, b);
}

TEST_F(RibPrint, InterpolatedChecks)
{
    CDialPreparaStampaInterpolata p(m_unit, Settings());
    using R = CDialPreparaStampaInterpolata::Refusal;
    // Sets the four inputs and returns the message number with the control to focus. The pair 0, 0
    // means accepted.
    auto check = [&](double root, double tip, int elliptic, int n) {
        p.CordaAttacco = root, p.CordaEstremita = tip, p.TipoPianta = elliptic, p.NumeroCentine = n;
        const R r = p.Check();
        return std::pair{r.message, r.focus};
    };
    EXPECT_EQ(check(250, 200, 0, 10), std::pair(0, 0));
    EXPECT_EQ(check(0.005, 200, 0, 10), std::pair(62472, 1039));
    EXPECT_EQ(check(250, 0, 0, 10), std::pair(62472, 1007));
    // An elliptic plan may close to a tip chord of 0, which the straight plan above refuses.
    EXPECT_EQ(check(250, 0, 1, 10), std::pair(0, 0));
    // An ellipse needs a tip shorter than the root, so equal chords are refused, without a field
    // to focus.
    EXPECT_EQ(check(250, 250, 1, 10), std::pair(62647, 0));
    // The rib count is tested on both sides of its limits: 1 and 201 are refused, 2 and 200 pass.
    EXPECT_EQ(check(250, 200, 0, 1), std::pair(62485, 1040));
    EXPECT_EQ(check(250, 200, 0, 2), std::pair(0, 0));
    EXPECT_EQ(check(250, 200, 0, 200), std::pair(0, 0));
    EXPECT_EQ(check(250, 200, 0, 201), std::pair(62998, 1040));
}

// Joins the slots of all windows in layout order, so a test need not care how the ribs were split
// over sheets.
std::vector<CRibSlot> AllSlots(const std::vector<CRibLayoutWindow>& windows)
{
    std::vector<CRibSlot> all;
    for (const auto& w : windows)
        all.insert(all.end(), w.slots.begin(), w.slots.end());
    return all;
}

TEST_F(RibPrint, InterpolatedChords)
{
    CRibLayoutInput in;
    // Wide enough that the paper should not limit the layout, as the chords are what is tested.
    in.paperWidth = 2000, in.paperHeight = 2000;
    in.rootThickness = in.tipThickness = 12;
    std::vector<CRibSlot> s = AllSlots(LayOutInterpolatedRibs(in));
    ASSERT_EQ(s.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(s[i].rib, static_cast<int>(i));
        // Ten ribs have nine steps, so each chord is 50 / 9 shorter than the last and the tenth is
        // exactly 200.
        EXPECT_NEAR(s[i].chord, 250.0 - 50.0 * static_cast<double>(i) / 9.0, 1e-9);
    }
    EXPECT_NEAR(s[1].chord, 244.444444, 1e-6);
    in.rootChord = 200, in.tipChord = 250;
    s = AllSlots(LayOutInterpolatedRibs(in));
    ASSERT_EQ(s.size(), 10u);
    // The layout puts the largest chord first. When the tip is the larger end the order runs
    // backwards, but each slot keeps its rib number counted from the root.
    EXPECT_EQ(s[0].rib, 9);
    EXPECT_DOUBLE_EQ(s[0].chord, 250.0);
    EXPECT_EQ(s[9].rib, 0);
    EXPECT_DOUBLE_EQ(s[9].chord, 200.0);

    for (int i = 0; i < 5; ++i) {
        const double q = i / 4.0;
        // With a tip of 0 the ribs follow a quarter ellipse: the middle one, q = 0.5, is 250 *
        // sqrt(0.75) = 216.506.
        EXPECT_NEAR(InterpolatedChord(250, 0, 1, i, 5), 250.0 * std::sqrt(1 - q * q), 1e-9) << i;
        // The ellipse through both ends, by its own parametrisation: c = cr sin(acos(u)).
        const double u = i * std::cos(std::asin(120.0 / 250.0)) / 4.0;
        // At the last rib u is cos(asin(0.48)), so the formula gives 250 * 0.48 = 120, the tip
        // chord.
        EXPECT_NEAR(InterpolatedChord(250, 120, 1, i, 5), 250.0 * std::sin(std::acos(u)), 1e-9) << i;
    }
    // Must be exactly 0, not a small remainder or the root of a negative number.
    EXPECT_EQ(InterpolatedChord(250, 0, 1, 4, 5), 0.0);
}

TEST_F(RibPrint, InterpolatedHeightsAndIncidence)
{
    CRibLayoutInput in;
    in.ribs = 3, in.rootChord = 200, in.tipChord = 100;
    // Thickness and camber are percentages of the chord: 10 % of 200 and 20 % of 100 are both 20
    // mm.
    in.rootThickness = 10, in.tipThickness = 20, in.rootCamber = 2, in.tipCamber = 4;
    in.rootIncidence = 2, in.tipIncidence = -4;
    in.paperWidth = 2000, in.paperHeight = 2000;
    std::vector<CRibSlot> s = AllSlots(LayOutInterpolatedRibs(in));
    ASSERT_EQ(s.size(), 3u);
    // Absolute thickness blends straight: 20 mm at the root, 20 mm at the tip, 20 in between.
    for (const CRibSlot& r : s)
        EXPECT_NEAR(r.height, 20.0, 1e-9) << r.rib;
    // k at the middle rib: (200*10*0.5 + 100*20*0.5) / (150 * 15) = 2000 / 2250.
    const double k = 2000.0 / 2250.0;
    // The plain mean of 2 and -4 is -1, which k scales to about -0.889.
    EXPECT_NEAR(s[1].incidence, k * -1.0, 1e-12);
    // Half the height is 10 and the camber 3 * k * 150 / 100 = 4, so y is 10 + 4 + 14 = 28.
    EXPECT_NEAR(s[1].y, 10.0 + 3.0 * k * 150.0 / 100.0 + 14.0, 1e-9);
    // Tabs of type 0: half the height, the camber and the tab height.
    in.tabsDrawn = 1, in.tabHeight = 10;
    s = AllSlots(LayOutInterpolatedRibs(in));
    EXPECT_NEAR(s[0].height, 10.0 + 4.0 + 10.0, 1e-9);
    // Both thicknesses 0: k is 1, nothing is NaN.
    in.rootThickness = in.tipThickness = 0;
    s = AllSlots(LayOutInterpolatedRibs(in));
    for (const CRibSlot& r : s) {
        EXPECT_TRUE(std::isfinite(r.y) && std::isfinite(r.incidence)) << r.rib;
    }
    EXPECT_DOUBLE_EQ(s[1].incidence, -1.0);
}

TEST_F(RibPrint, SheetsOfFortyAndWideRibs)
{
    CRibLayoutInput in;
    // Ribs this short leave the count as the limit: 60 split into 40 and 20.
    in.ribs = 60, in.rootChord = in.tipChord = 10;
    in.rootThickness = in.tipThickness = 10;
    in.showText = 0;
    auto windows = LayOutInterpolatedRibs(in);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].slots.size(), 40u);
    EXPECT_EQ(windows[1].slots.size(), 20u);
    EXPECT_EQ(windows[1].slots.front().rib, 40);
    // Rib numbers run on across sheets, while rows start again at 0 on each.
    EXPECT_EQ(windows[1].slots.front().row, 0);

    // Ribs wider than the sheet get windows of their own; the others share a sheet.
    in.ribs = 3, in.rootChord = 100, in.tipChord = 100;
    in.paperWidth = 278;
    auto fits = LayOutInterpolatedRibs(in);
    ASSERT_EQ(fits.size(), 1u);
    EXPECT_EQ(fits[0].slots.size(), 3u);
    in.ribs = 5, in.rootChord = 100, in.tipChord = 500, in.elliptic = 0;
    // Tip first: 500 (alone), 400 (alone), 300 (alone), 200 and 100 on one sheet.
    windows = LayOutInterpolatedRibs(in);
    ASSERT_EQ(windows.size(), 4u);
    // A window of kind 2 holds one rib and names it in rib; kind 10 is a sheet whose ribs are in
    // slots.
    EXPECT_EQ(windows[0].kind, 2);
    EXPECT_EQ(windows[0].rib, 4);
    EXPECT_EQ(windows[2].rib, 2);
    EXPECT_EQ(windows[3].kind, 10);
    ASSERT_EQ(windows[3].slots.size(), 2u);
    // The larger rib leads within a sheet as well: rib 1, with chord 200, comes before rib 0.
    EXPECT_EQ(windows[3].slots[0].rib, 1);

    // Without several ribs per document: one window per rib, whatever the chords.
    CDialPreparaStampaInterpolata p(m_unit, Settings());
    p.PiuCentine = 0;
    p.NumeroCentine = 4;
    const auto singles = p.Windows(in);
    ASSERT_EQ(singles.size(), 4u);
    EXPECT_EQ(singles[3].kind, 2);
    EXPECT_EQ(singles[3].rib, 3);
}

TEST_F(RibPrint, RowsSpreadAcrossTheSheet)
{
    std::vector<CRibSlot> slots = {{0, 0, 100, 10, 1, 0, 0}, {1, 0, 80, 10, 105, 0, 0}, {2, 1, 200, 10, 1, 0, 0}};
    // The first row ends at 105 + 80 = 185 and leaves 93 free, and its ribs move by one and two
    // quarters of that. The single rib of the second row ends at 201 and moves by half of the
    // remaining 77.
    SpreadRows(slots, 278);
    EXPECT_DOUBLE_EQ(slots[0].x, 1 + 23.25);
    EXPECT_DOUBLE_EQ(slots[1].x, 105 + 46.5);
    EXPECT_DOUBLE_EQ(slots[2].x, 1 + 38.5);

    // The same row through the whole layout, on the paper of no printer.
    CRibLayoutInput in;
    in.ribs = 2, in.rootChord = 100, in.tipChord = 80;
    in.rootThickness = in.tipThickness = 10;
    const auto w = LayOutInterpolatedRibs(in);
    ASSERT_EQ(w.size(), 1u);
    ASSERT_EQ(w[0].slots.size(), 2u);
    EXPECT_DOUBLE_EQ(w[0].slots[0].x, 24.25);
    EXPECT_DOUBLE_EQ(w[0].slots[1].x, 151.5);
    CDocumentRequest r;
    // A sheet of several ribs has no single rib index, hence -1. The ribs are described by the
    // count and the slot arrays instead.
    CDialPreparaStampaInterpolata::FillWindow(w[0], r);
    EXPECT_EQ(r.Kind, 10);
    EXPECT_EQ(r.RibIndex, -1);
    EXPECT_EQ(r.SheetRibCount, 2);
    EXPECT_DOUBLE_EQ(r.SlotX[1], 151.5);
    EXPECT_DOUBLE_EQ(r.SlotChord[1], 80.0);
}

}  // namespace
}  // namespace velmora

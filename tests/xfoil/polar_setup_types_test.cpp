// The set-up holders of types 2, 3 and 4, the row editor's limits and the counts of the
// pre-processing, on a real archive and the settings as the file holds them.
#include "xfoil/polars/polar_setup_types.h"

#include "shared/database/table_polari_header.h"
#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"
#include "xfoil_test_support.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// The holders are never handed the store, yet what they save is found in it and what a test puts
// there reaches them. A test must therefore set its keys before it builds or loads the holder that
// should see them.
class PolarSetupTypes : public test::ArchiveTest {
protected:
    // Returns the name the archive knows the section by, since the holders refer to sections by
    // name; the id is wanted only for direct database work. The check is an EXPECT because an
    // ASSERT can't be used in a function that returns a value, so a failed import doesn't stop the
    // test.
    std::string Import(const char* file, long* id = nullptr)
    {
        CProfilo s;
        EXPECT_TRUE(s.ReadDatFile(test::SharedTestDataDir() / "airfoils" / file, false, true, true));
        if (id)
            *id = s.m_id;
        return s.m_name;
    }
    test::MemorySettingsStore store;
};

TEST_F(PolarSetupTypes, Type2AnglesReadBackAsRealsAndTheReynoldsText)
{
    CDialPolariTipo2 s;
    EXPECT_EQ(s.Re, 100000);
    EXPECT_EQ(s.Color[1], 3355443);
    s.AngoloMinimo = -7.5;
    s.NomeProfilo[2] = "MH 32";
    ASSERT_TRUE(s.SaveSettings());
    EXPECT_EQ(*store.Find("Polari2", "AngoloMinimo"), "-7.5000");
    EXPECT_EQ(*store.Find("Polari2", "NomeProfilo2"), "MH 32");
    // A new holder reads the store in its constructor. The comparison can be exact because -7.5
    // survives the four-decimal text without loss.
    EXPECT_EQ(CDialPolariTipo2().AngoloMinimo, -7.5);

    struct Case {
        const char* text;
        int re;
    };
    const std::array<bool, 5> onlyThird = {false, false, true, false, false};
    // The text is rounded to the nearest thousand, halves upwards: 149499 gives 149000 and 123500
    // gives 124000. A trailing blank does no harm, and a text without a number gives 0, which is
    // refused.
    for (const Case& c : {Case{"150000", 150000}, Case{"150000 ", 150000}, Case{"149499", 149000},
                          Case{"123500", 124000}, Case{"abc", 0}}) {
        CDialPolariTipo2 t;
        t.NomeProfilo[0] = "kept";
        t.NomeProfilo[2] = "MH 32";
        EXPECT_EQ(t.ApplyGenerateRules(c.text, onlyThird), c.re ? CDialPolariTipo2::GenerateProblem::None
                                                                : CDialPolariTipo2::GenerateProblem::ReynoldsTooLow)
            << c.text;
        // The refused text is checked here too: Re becomes 0 and the row marks are still updated,
        // so a refusal doesn't leave the holder as it was.
        EXPECT_EQ(t.Re, c.re) << c.text;
        // A row without a selected item is unchecked and keeps its name.
        EXPECT_EQ(t.Checked[0], 0);
        EXPECT_EQ(t.NomeProfilo[0], "kept");
        EXPECT_EQ(t.Checked[2], 1);
    }
    CDialPolariTipo2 none;
    none.NomeProfilo.fill("");
    // All five rows are selected and the Reynolds number is good, so only the empty names can
    // cause the refusal.
    EXPECT_EQ(none.ApplyGenerateRules("100000", {true, true, true, true, true}),  // all names empty
              CDialPolariTipo2::GenerateProblem::NoSection);
}

TEST_F(PolarSetupTypes, Type3RoundsAnglesNeedsTwoReynoldsAndSharesTheRowsWithType1)
{
    CDialPolariTipo3 s("NACA 2412");
    s.LoadSettings();
    EXPECT_EQ(s.ValueAlfa[0], -8);
    // The default angles fit one degree a row: -8 + 21 = 13.
    EXPECT_EQ(s.ValueAlfa[21], 13);
    EXPECT_EQ(s.ColorAlfa[1], 762600);
    s.ValueAlfa[0] = 2.3;
    s.ValueAlfa[1] = 14;
    s.ValueAlfa[2] = -9.2;
    s.Checked.fill(0);
    s.Checked[4] = 1;
    // One checked Reynolds row is not enough, but the angles are corrected before the refusal: 2.3
    // goes to the nearest half degree, 2.5, while 14 and -9.2 are brought to the limits 13 and -8.
    EXPECT_EQ(s.ApplyGenerateRules(), CDialPolariTipo3::GenerateProblem::TooFewReynolds);
    EXPECT_EQ(s.ValueAlfa[0], 2.5);
    EXPECT_EQ(s.ValueAlfa[1], 13);
    EXPECT_EQ(s.ValueAlfa[2], -8);
    s.Checked[5] = 1;
    s.Value[5] = 321400;
    EXPECT_EQ(s.ApplyGenerateRules(), CDialPolariTipo3::GenerateProblem::None);
    ASSERT_TRUE(s.SaveSettings());
    EXPECT_EQ(*store.Find("Polari", "ValueAlfa0"), "2.5000");
    EXPECT_EQ(store.Find("Polari", "ColorAlfa0") != nullptr, true);
    EXPECT_EQ(store.Find("Polari", "Color0"), nullptr);  // the Reynolds colours stay with type 1

    CDialPolariTipo1 type1;
    type1.LoadSettings();
    // Type 3 was given 321400; by the time type 1 reads the shared row it is a whole thousand.
    EXPECT_EQ(type1.Value[5], 321000);
    EXPECT_EQ(type1.Checked[3], 0);
    EXPECT_EQ(type1.ProfiloSelezionato, "NACA 2412");
    // The settings hold a section name by now, but a holder built without a name and without
    // LoadSettings has none.
    EXPECT_EQ(CDialPolariTipo3().ApplyGenerateRules(), CDialPolariTipo3::GenerateProblem::NoSection);

    // "Reimposta" takes the one default set of the program, as type 1 does.
    store.Set("Polari", "ValueDefault0", "70000");
    // Only row 0 has a stored default, so it takes 70000 while row 1 falls back to the built-in
    // 60000. The angles are reset as well: the first returns from 2.5 to -8.
    s.ResetValues();
    type1.ResetValues();
    EXPECT_EQ(s.Value, type1.Value);
    EXPECT_EQ(s.Value[0], 70000);
    EXPECT_EQ(s.Value[1], 60000);
    EXPECT_EQ(s.ValueAlfa[0], -8);
}

TEST_F(PolarSetupTypes, Type4KeysDefaultsAndADeletedSection)
{
    // Both values must be stored before the holder is built, because its rows take their starting
    // Mach and NCrit from here.
    store.Set("XFoil", "Mach", "0.1500");
    store.Set("XFoil", "NCrit", "11.0000");
    long mhId = 0;
    const std::string naca = Import("aerosandbox_uiuc/naca2412.dat");
    const std::string mh = Import("aerosandbox_uiuc/mh32.dat", &mhId);
    CDialPolariTipo4 s;
    EXPECT_EQ(s.ValueRe[3], 100000);
    EXPECT_EQ(s.Conditions[3].m_mach, 0.15);
    EXPECT_EQ(s.Conditions[3].m_nCrit, 11.0);
    EXPECT_EQ(s.Conditions[3].m_flapHinge, 0.8);
    EXPECT_EQ(s.Conditions[3].m_teBlending, 0.6);
    EXPECT_EQ(s.Color[1], 2097152);
    EXPECT_EQ(s.FormatRowText(0), "Profilo non selezionato....");
    s.Profilo[0] = naca;
    s.Profilo[1] = mh;
    s.Conditions[1].m_bottomTransitionFlag = 1;
    s.Conditions[1].m_bottomTransition = 0.35;
    s.Conditions[1].m_flapHinge = 0.75;
    s.AngoloMassimo = 10.5;
    ASSERT_TRUE(s.SaveSettings());
    // The key names don't pair up as they seem to: XTRIng1 holds the bottom transition, XTRInfOK1
    // its flag and XTRIngOK1 the flap hinge. Three different values are used so that a mix-up of
    // the keys shows.
    EXPECT_EQ(*store.Find("Polari4", "XTRIng1"), "0.3500");
    EXPECT_EQ(*store.Find("Polari4", "XTRInfOK1"), "1");
    EXPECT_EQ(*store.Find("Polari4", "XTRIngOK1"), "0.7500");
    EXPECT_EQ(*store.Find("Polari4", "Profilo1"), mh);
    EXPECT_EQ(*store.Find("Polari4", "Mach1"), "0.1500");
    EXPECT_EQ(s.FormatRowText(0), "'" + naca + "' a 100000 Re - Mach=0.1500 - NCrit=11.00");

    CDialPolariTipo4 again;
    EXPECT_EQ(again.AngoloMassimo, 10.5);
    EXPECT_EQ(again.Conditions[1].m_bottomTransition, 0.35);
    EXPECT_EQ(again.Conditions[1].m_flapHinge, 0.75);
    EXPECT_EQ(again.Profilo[1], mh);
    EXPECT_EQ(again.Checked[1], 1);

    // The section leaves the archive: its row comes back unchecked without a name.
    ASSERT_TRUE(m_db.SafeExecuteSQL("DELETE FROM Velmora WHERE Id = ?", {mhId}));
    // The store still names the deleted section, so the name is checked against the archive during
    // loading. Row 0, whose section is still there, shows that other rows are left alone.
    CDialPolariTipo4 after;
    EXPECT_EQ(after.Profilo[1], "");
    EXPECT_EQ(after.Checked[1], 0);
    EXPECT_EQ(after.Profilo[0], naca);
    EXPECT_EQ(after.Checked[0], 1);
}

TEST_F(PolarSetupTypes, Type4GenerateRefusesMissingSectionsAndReynoldsBelow1000)
{
    const std::string naca = Import("aerosandbox_uiuc/naca2412.dat");
    CDialPolariTipo4 s;
    s.Profilo[0] = naca;
    s.ValueRe[0] = 0;  // a text that was no number
    s.Profilo[1] = "Not in the archive";
    s.Profilo[2] = naca;
    s.Checked[2] = 0;
    std::vector<std::pair<int, int>> told;
    auto tell = [&](int message, int row, const std::string&) { told.push_back({message, row}); };
    EXPECT_FALSE(s.ApplyGenerateRules(tell));
    // Rows are reported counting from 1, so index 0 is told as row 1. The unchecked row 2 and the
    // rows without a name are passed over in silence.
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{kMsgRowReynoldsTooLow, 1}, {kMsgRowSectionMissing, 2}}));
    // Each refused or nameless row loses its mark. As index 2 was unchecked beforehand, nothing is
    // left to compute and the call returns false.
    EXPECT_EQ(s.Checked, (std::array<int, 8>{0, 0, 0, 0, 0, 0, 0, 0}));
    s.Checked[2] = 1;
    s.AngoloMinimo = 5;
    s.AngoloMassimo = -3;
    // The one good row is now enough, and the angles given in the wrong order, 5 and -3, are
    // swapped rather than refused.
    EXPECT_TRUE(s.ApplyGenerateRules(tell));
    EXPECT_EQ(s.AngoloMinimo, -3);
    EXPECT_EQ(s.AngoloMassimo, 5);
}

TEST_F(PolarSetupTypes, Type4CopyAndClearCommands)
{
    CDialPolariTipo4 s;
    s.Profilo[0] = "A";
    s.ValueRe[0] = 250000;
    CPolarConditions& first = s.Conditions[0];
    first.m_mach = 0.3;
    first.m_nCrit = 6;
    first.m_flapFlag = 1;
    first.m_flapAngle = 5;
    first.m_flapHinge = 0.75;
    first.m_camberFlag = 1;
    first.m_maxCamber = 0.03;
    // Alternating marks make an unwanted copy visible: taking over the mark of row 0 would turn
    // the zeros into ones.
    s.Checked = {1, 0, 1, 0, 1, 0, 1, 0};
    const std::array<int, 8> checks = s.Checked;
    const std::array<int, 8> colours = s.Color;

    // Row 0 is the source of the copy commands, so the checks start at row 1. Its camber is set as
    // well, to prove that this command leaves it behind.
    ASSERT_TRUE(s.ApplyMenuCommand(32950));  // the flap alone
    for (int r = 1; r < 8; ++r) {
        EXPECT_EQ(s.Conditions[r].m_flapFlag, 1);
        EXPECT_EQ(s.Conditions[r].m_flapHinge, 0.75);
        EXPECT_EQ(s.Conditions[r].m_camberFlag, 0);
        EXPECT_EQ(s.Profilo[r], "");
    }
    ASSERT_TRUE(s.ApplyMenuCommand(32934));  // everything
    for (int r = 1; r < 8; ++r) {
        EXPECT_EQ(s.Profilo[r], "A");
        EXPECT_EQ(s.ValueRe[r], 250000);
        EXPECT_EQ(s.Conditions[r].m_mach, 0.3);
        EXPECT_EQ(s.Conditions[r].m_camberFlag, 1);
    }
    EXPECT_EQ(s.Checked, checks);
    EXPECT_EQ(s.Color, colours);

    s.Conditions[3].m_nCrit = 13;
    ASSERT_TRUE(s.ApplyMenuCommand(33049));
    EXPECT_EQ(s.Conditions[3].m_nCrit, 6);
    ASSERT_TRUE(s.ApplyMenuCommand(32965));  // clear the camber
    for (const CPolarConditions& c : s.Conditions) {
        EXPECT_EQ(c.m_camberFlag, 0);
        EXPECT_EQ(c.m_maxCamber, 0.03);  // the value stays
        EXPECT_EQ(c.m_flapFlag, 1);
    }
    // This clears the flags of all modifications, but the flap angle stays, so switching the flap
    // on again would find the old value.
    ASSERT_TRUE(s.ApplyMenuCommand(32957));
    for (const CPolarConditions& c : s.Conditions) {
        EXPECT_FALSE(c.AnyModification());
        EXPECT_EQ(c.m_flapAngle, 5);
    }
    ASSERT_TRUE(s.ApplyMenuCommand(32932));
    EXPECT_EQ(s.Checked, (std::array<int, 8>{1, 1, 1, 1, 1, 1, 1, 1}));
    ASSERT_TRUE(s.ApplyMenuCommand(32933));
    EXPECT_EQ(s.Checked, (std::array<int, 8>{}));
    // An unknown command number is answered with false.
    EXPECT_FALSE(s.ApplyMenuCommand(32900));
}

TEST_F(PolarSetupTypes, RowEditorLimits)
{
    CPolarConditions c(0.1, 9);
    std::string name = "old";
    int re = 1;
    struct Case {
        double hinge, wantHinge;
        const char* reText;
        int wantRe;
    };
    // The editor gives the hinge in percent from the trailing edge, the conditions as a fraction
    // from the nose: 25 becomes 1 - 0.25 = 0.75. Then the limits act: 70 would give 0.30 and is
    // raised to 0.4, 0.5 would give 0.995 and is lowered to 0.99.
    for (const Case& k : {Case{25, 0.75, "99500", 100000}, Case{70, 0.4, "99499", 99000},
                          Case{0.5, 0.99, "abc", 0}}) {
        PolarRowEdits e = PolarRowEditsFrom("MH 32", 100000, c);
        e.flapHinge = k.hinge;
        e.reynoldsText = k.reText;
        ApplyPolarRowEdits(e, name, re, c);
        EXPECT_DOUBLE_EQ(c.m_flapHinge, k.wantHinge) << k.hinge;
        EXPECT_EQ(re, k.wantRe) << k.reText;
        EXPECT_EQ(name, "MH 32");
    }
    PolarRowEdits e = PolarRowEditsFrom("X", 100000, c);
    EXPECT_EQ(e.nCritText, "9.00");
    e.mach = 3;
    // Only the leading number counts; the description behind it is ignored.
    e.nCritText = "13.00 -> aliante";
    e.flapAngle = -12;
    e.noseRadius = 5;
    e.noseBlending = 90;
    e.teGap = 8;
    // Also counted from the trailing edge: 80 percent would be 0.2 and is raised to the lower
    // limit 0.4.
    e.teBlending = 80;
    e.thickness = 0.1;
    e.camber = 30;
    e.thicknessPos = 100;
    e.top = 150;
    e.bottom = -5;
    // Values out of range are moved to the nearest limit, not refused. Percentages become
    // fractions first: a camber of 30 is 0.30 and ends at 0.25, a thickness of 0.1 is 0.001 and
    // ends at 0.005.
    ApplyPolarRowEdits(e, name, re, c);
    EXPECT_EQ(c.m_mach, 2);
    EXPECT_EQ(c.m_nCrit, 13);
    EXPECT_EQ(c.m_flapAngle, -10);
    EXPECT_DOUBLE_EQ(c.m_noseRadiusRatio, 0.1);
    EXPECT_DOUBLE_EQ(c.m_noseBlending, 0.6);
    EXPECT_DOUBLE_EQ(c.m_teGap, 0.05);
    EXPECT_DOUBLE_EQ(c.m_teBlending, 0.4);
    EXPECT_DOUBLE_EQ(c.m_maxThickness, 0.005);
    EXPECT_DOUBLE_EQ(c.m_maxCamber, 0.25);
    EXPECT_DOUBLE_EQ(c.m_thicknessPos, 0.99);
    EXPECT_DOUBLE_EQ(c.m_topTransition, 1);
    EXPECT_DOUBLE_EQ(c.m_bottomTransition, 0);
    // Measured from the trailing edge in the editor.
    EXPECT_DOUBLE_EQ(PolarRowEditsFrom("X", 1, c).teBlending, 60);
    EXPECT_EQ(PolarRowSectionInfo("Not in the archive"), "");
}

TEST_F(PolarSetupTypes, PreprocessingCountsWithTheOneDefaultSet)
{
    long a = 0, b = 0;
    Import("aerosandbox_uiuc/naca2412.dat", &a);
    Import("aerosandbox_uiuc/mh32.dat", &b);
    Import("xfoil_runs/e387.dat");
    // Two defaults; the places left empty hold 0, which is no polar.
    for (int i = 0; i < 20; ++i)
        store.Set("Polari", "ValueDefault" + std::to_string(i), i == 0 ? "100000" : i == 1 ? "200000" : "0");
    CTablePolariHeader header(g_pDatabase);
    ASSERT_GE(header.SavePolar(a, 100000, 1, nullptr), 0);
    ASSERT_GE(header.SavePolar(a, 300000, 1, nullptr), 0);  // plain, not a default
    CPolarConditions flap(0, 9);
    flap.m_flapFlag = 1;
    flap.m_flapAngle = 5;
    flap.m_flapHinge = 0.75;
    // Its Reynolds number is one of the defaults, so only the flap keeps it from counting as done
    // for this section.
    ASSERT_GE(header.SavePolar(b, 200000, 0, &flap), 0);  // modified: does not count
    CPreelaboraPolari p;
    p.Count();
    EXPECT_EQ(p.m_reynolds, (std::vector<int>{100000, 200000}));
    EXPECT_EQ(p.m_sections, 3);
    EXPECT_EQ(p.m_stored, 2);
    // Three sections by two defaults make 6 polars, and only the one at 100000 is there. The plain
    // polar at 300000 counts as stored but fills no default, so 2 stored still leave 5 missing.
    EXPECT_EQ(p.m_missing, 5);

    // Twenty defaults: one of them stored for one section.
    for (int i = 0; i < 20; ++i)
        store.Set("Polari", "ValueDefault" + std::to_string(i), std::to_string(50000 + 10000 * i));
    // Counting again reads the defaults afresh. They now run from 50000 to 240000, so 100000 is
    // still among them and 300000 still is not.
    p.Count();
    EXPECT_EQ(p.m_reynolds.size(), 20u);
    EXPECT_EQ(p.m_missing, 60 - 1);
}

}  // namespace
}  // namespace velmora

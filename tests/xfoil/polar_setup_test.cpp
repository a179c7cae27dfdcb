// The type-1 set-up holder of [Polari] and the default Reynolds numbers: the "&Genera" rules, the
// keys as the settings file holds them, "Reimposta" and "Ordina".
#include "xfoil/polars/polar_setup.h"

#include "xfoil_test_support.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(PolarSetupType1, GenerateRulesOfAnglesAndReynolds)
{
    // The settings calls in these tests take no store argument, yet what they save is read back
    // from this object, so it has to exist before the first of them.
    test::MemorySettingsStore store;
    struct Case {
        double min, max, step, wantMin, wantMax, wantStep;
    };
    // The rules rewrite the fields in place. -10 and 15 are held to -8 and 13; 5 and -3 are
    // swapped. Limits widen outward to half degrees, so -7.2 gives -7.5, not the nearer -7.0. A
    // step goes up to the next half degree: 0.7 gives 1.0.
    for (const Case& c : {Case{-10, 15, 0.3, -8, 13, 0.5}, Case{5, -3, 0.7, -3, 5, 1.0},
                          Case{-7.2, 12.9, 0.5, -7.5, 13, 0.5}}) {
        CDialPolariTipo1 s("NACA 2412");
        s.AngoloMinimo = c.min;
        s.AngoloMassimo = c.max;
        s.AngoloPasso = c.step;
        EXPECT_EQ(s.ApplyGenerateRules(), CDialPolariTipo1::GenerateProblem::None);
        // Exact comparison of doubles holds here because multiples of 0.5 have an exact binary
        // form.
        EXPECT_EQ(s.AngoloMinimo, c.wantMin);
        EXPECT_EQ(s.AngoloMassimo, c.wantMax);
        EXPECT_EQ(s.AngoloPasso, c.wantStep);
    }
    CDialPolariTipo1 s("NACA 2412");
    s.Value[0] = 123456;
    s.Value[1] = 123500;
    EXPECT_EQ(s.ApplyGenerateRules(), CDialPolariTipo1::GenerateProblem::None);
    // Reynolds numbers go to the nearest thousand, a half going up: 123456 gives 123000, 123500
    // gives 124000.
    EXPECT_EQ(s.Value[0], 123000);
    EXPECT_EQ(s.Value[1], 124000);
    // Only the checks change, so the refusal comes from having no row selected, not from the
    // values.
    s.SelectAll(false);
    EXPECT_EQ(s.ApplyGenerateRules(), CDialPolariTipo1::GenerateProblem::NoReynolds);
    CDialPolariTipo1 none;
    EXPECT_EQ(none.ApplyGenerateRules(), CDialPolariTipo1::GenerateProblem::NoSection);
}

TEST(PolarSetupType1, KeysAndDefaults)
{
    test::MemorySettingsStore store;
    CDialPolariTipo1 fresh;
    fresh.LoadSettings();
    EXPECT_EQ(fresh.AngoloMinimo, -8);
    EXPECT_EQ(fresh.AngoloMassimo, 13);
    EXPECT_EQ(fresh.Value[0], 50000);
    // The built-in rows rise by 10000 from 50000: 50000 + 19 * 10000 = 240000.
    EXPECT_EQ(fresh.Value[19], 240000);
    EXPECT_EQ(fresh.Checked[7], 1);
    EXPECT_EQ(fresh.Color[1], 838860);
    fresh.AngoloMinimo = -7.5;
    fresh.ProfiloSelezionato = "Clark Y";
    fresh.Color[3] = 0x0000ff;  // red, as a Windows colour value
    ASSERT_TRUE(fresh.SaveSettings());
    EXPECT_EQ(*store.Find("Polari", "AngoloMinimo"), "-7.5000");
    // Red is the low byte of such a value, and the key holds it in decimal.
    EXPECT_EQ(*store.Find("Polari", "Color3"), "255");
    EXPECT_EQ(*store.Find("Polari", "Value19"), "240000");
    // Read back as a real, and a name given by the opener wins over the stored one.
    CDialPolariTipo1 again("NACA 2412");
    again.LoadSettings();
    EXPECT_EQ(again.AngoloMinimo, -7.5);
    EXPECT_EQ(again.ProfiloSelezionato, "NACA 2412");
    CDialPolariTipo1 plain;
    plain.LoadSettings();
    EXPECT_EQ(plain.ProfiloSelezionato, "Clark Y");
}

TEST(PolarSetupType1, ResetTakesTheDefaultReynoldsAndKeepsChecksAndColours)
{
    test::MemorySettingsStore store;
    store.Set("Polari", "ValueDefault2", "70000");
    CDialPolariTipo1 s;
    s.AngoloMinimo = 1;
    s.AngoloPasso = 2;
    s.Value[2] = 1;
    s.Value[0] = 1;
    s.Checked[4] = 0;
    s.Color[4] = 99;
    s.ResetValues();
    EXPECT_EQ(s.AngoloMinimo, -8);
    EXPECT_EQ(s.AngoloPasso, 0.5);
    // The store has no ValueDefault0, so this row falls back to the built-in 50000.
    EXPECT_EQ(s.Value[0], 50000);
    EXPECT_EQ(s.Value[2], 70000);
    EXPECT_EQ(s.Checked[4], 0);
    EXPECT_EQ(s.Color[4], 99);
}

TEST(DefaultReynolds, SortedDistinctValuesAndTheRestCleared)
{
    test::MemorySettingsStore store;
    std::array<int, kPolarRows> v = LoadDefaultReynolds();
    EXPECT_EQ(v[0], 50000);  // the one default set
    // Also a repetition: row 15 already holds 50000 + 15 * 10000 = 200000.
    v[0] = 200000;
    v[1] = 50000;
    v[2] = 100000;
    v[3] = 100000;  // a repetition
    v[4] = 0;       // no Reynolds number
    const std::array<int, kPolarRows> sorted = SortDistinctReynolds(v);
    // 50000 and 100000 .. 240000 remain: 16 values.
    EXPECT_EQ(sorted[0], 50000);
    EXPECT_EQ(sorted[1], 100000);
    EXPECT_EQ(sorted[2], 110000);
    EXPECT_EQ(sorted[15], 240000);
    // Rows freed by dropped repetitions and zeros are filled with 0 at the end, so a 0 never sorts
    // ahead of a real number.
    EXPECT_EQ(sorted[16], 0);
    EXPECT_EQ(sorted[19], 0);
    // The unsorted array is passed on purpose: saving sorts it itself, as the keys below show.
    ASSERT_TRUE(SaveDefaultReynolds(v));
    for (const char* key : {"Value", "ValueDefault"}) {
        EXPECT_EQ(*store.Find("Polari", std::string(key) + "0"), "50000");
        EXPECT_EQ(*store.Find("Polari", std::string(key) + "19"), "0");
    }
    EXPECT_EQ(*store.Find("PolariPre", "Value15"), "240000");
    EXPECT_EQ(*store.Find("PolariPre", "Value16"), "0");
    // A type-1 set-up opened next shows the new numbers.
    CDialPolariTipo1 s;
    s.LoadSettings();
    EXPECT_EQ(s.Value[1], 100000);
    // A stored 0 is kept on loading; the built-in 230000 of this row stands in only for a missing
    // key.
    EXPECT_EQ(s.Value[18], 0);
}

}  // namespace
}  // namespace velmora

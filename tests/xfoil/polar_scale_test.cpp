// The tidying of the polar graph limits and their defaults in the settings.
#include "xfoil/polars/polar_scale.h"

#include "xfoil_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

struct PairCase {
    int pair;
    double lo, hi, wantLo, wantHi;
};

TEST(PolarScale, PairsRoundOutwardToTheirSteps)
{
    const PairCase cases[] = {
        {0, -7, 12, -10, 15},       // alpha to multiples of 5
        {1, 0.3, 1.2, 0.0, 1.5},    // Cl to 0.5
        {1, 0.3, 0.3, 0.0, 0.5},
        {1, 0.5, 0.5, 0.5, 0.6},    // no extent after rounding: the fallback width
        {1, 1.5, -1, -1.0, 1.5},    // typed the wrong way round
        {2, 0.01, 0.01, 0.0, 0.02}, // Cd: the rounding alone gives an extent
        {3, -0.25, 0.15, -0.3, 0.2},
        {4, 0, 0, 0, 50},
        {5, -120, 130, -150, 150},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pair << ": " << c.lo << " " << c.hi);
        CScalaGraficiPolari s;
        s.Value(2 * c.pair) = c.lo;
        s.Value(2 * c.pair + 1) = c.hi;
        s.Normalize();
        EXPECT_NEAR(s.Value(2 * c.pair), c.wantLo, 1e-9);
        EXPECT_NEAR(s.Value(2 * c.pair + 1), c.wantHi, 1e-9);
    }
}

struct ReCase {
    int lo, hi, wantLo, wantHi, decadeLo, decadeHi;
};

TEST(PolarScale, ReynoldsRangeAndDecades)
{
    const ReCase cases[] = {
        {60000, 450000, 0, 500000, 10000, 1000000},
        {100000, 250000, 100000, 300000, 100000, 1000000},
        {150000, 700000, 100000, 700000, 100000, 1000000},
        {1000, 0, 0, 100000, 0, 10000},                  // the values before any polar is read
        {200000, 200000, 200000, 300000, 100000, 1000000}, // one Reynolds number: one step wide
        {0, 0, 0, 100000, 0, 0},                         // no logarithm of 0
        {-5000, 300000, -100000, 300000, 0, 1000000},
    };
    for (const ReCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << " " << c.hi);
        CScalaGraficiPolari s;
        s.ReMin = c.lo;
        s.ReMax = c.hi;
        s.Normalize();
        EXPECT_EQ(s.ReMin, c.wantLo);
        EXPECT_EQ(s.ReMax, c.wantHi);
        EXPECT_EQ(s.ReDecadeMin, c.decadeLo);
        EXPECT_EQ(s.ReDecadeMax, c.decadeHi);
    }
}

TEST(PolarScale, LimitsThatAreNoNumberTakeTheDefaults)
{
    CScalaGraficiPolari s;
    s.ClMin = std::numeric_limits<double>::quiet_NaN();
    s.ClMax = std::numeric_limits<double>::infinity();
    s.Normalize();
    EXPECT_DOUBLE_EQ(s.ClMin, -1.0);
    EXPECT_DOUBLE_EQ(s.ClMax, 1.5);
}

TEST(PolarScale, SettingsKeepRealAlphaLimits)
{
    test::MemorySettingsStore store;
    CScalaGraficiPolari s;
    s.AlfaMin = -7.5;
    s.AlfaMax = 12.5;
    s.CdMax = 0.04;
    CDialScalaGraficiPolari dial(&s);
    ASSERT_TRUE(dial.SaveSettings());
    EXPECT_EQ(*store.Find("ScalaGraficiPolari", "AlfaMin"), "-7.5000");
    EXPECT_EQ(store.Count(), 12u);

    CScalaGraficiPolari back;
    CDialScalaGraficiPolari(&back, true);
    EXPECT_DOUBLE_EQ(back.AlfaMin, -7.5);
    EXPECT_DOUBLE_EQ(back.AlfaMax, 12.5);
    EXPECT_DOUBLE_EQ(back.CdMax, 0.04);

    // "&Conferma" tidies the window's limits; with "Imposta come valore di default" they are stored.
    dial.m_setDefault = 1;
    ASSERT_TRUE(dial.Confirm());
    EXPECT_EQ(*store.Find("ScalaGraficiPolari", "AlfaMin"), "-10.0000");
    dial.Reset();
    EXPECT_DOUBLE_EQ(s.AlfaMin, -8.0);
    EXPECT_DOUBLE_EQ(s.PFMax, 150.0);
}

TEST(PolarScale, MissingKeysGiveTheDefaults)
{
    test::MemorySettingsStore store;
    store.Set("ScalaGraficiPolari", "ClMax", "2.0000");
    CScalaGraficiPolari s;
    s.ClMin = 9;
    CDialScalaGraficiPolari(&s, true);
    EXPECT_DOUBLE_EQ(s.ClMin, -1.0);
    EXPECT_DOUBLE_EQ(s.ClMax, 2.0);
    EXPECT_DOUBLE_EQ(s.AlfaMax, 13.0);
}

}  // namespace
}  // namespace velmora

// The pressure-distribution set-up's rules and its settings section [Cp].
#include "xfoil/cp/cp_setup.h"

#include "xfoil_test_support.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Checks how the set-up corrects typed values before a run and how its values survive a trip
// through the settings store. A set-up object is filled by hand, then corrected or saved, and a
// second object loads what the first one stored. The in-memory store is never passed to the
// set-up, so it has to exist before the set-up is built.
TEST(CpSetup, GenerateRules)
{
    test::MemorySettingsStore store;
    // Both passes must end alike: the limits are put in order, then held to -8 and 13, whichever
    // field held the larger one.
    for (bool swapped : {false, true}) {
        CDialDistribuzioneCp setup("NACA 2412");
        setup.AngoloMinimo = swapped ? -10 : 15;
        setup.AngoloMassimo = swapped ? 15 : -10;
        setup.AngoloPasso = 0.2;
        setup.Re = 100500;
        ASSERT_TRUE(setup.ApplyGenerateRules());
        EXPECT_EQ(setup.AngoloMinimo, -8.0);
        EXPECT_EQ(setup.AngoloMassimo, 13.0);
        EXPECT_EQ(setup.AngoloPasso, 0.5);
        EXPECT_EQ(setup.Re, 101000);
    }
    CDialDistribuzioneCp setup;
    // Halves are rounded away from zero, not to the nearest: 1.2 is closer to 1.0 but becomes 1.5,
    // and -1.2 becomes -1.5. Re goes to the nearest thousand, so 100499 falls to 100000 while
    // 100500 above rises to 101000.
    setup.AngoloMinimo = -1.2;
    setup.AngoloMassimo = 3.2;
    setup.AngoloPasso = 1.2;
    setup.Re = 100499;
    // The missing section makes the call fail, yet the values are still corrected, as the next
    // lines check.
    EXPECT_FALSE(setup.ApplyGenerateRules());  // no section
    EXPECT_EQ(setup.AngoloMinimo, -1.5);
    EXPECT_EQ(setup.AngoloMassimo, 3.5);
    EXPECT_EQ(setup.AngoloPasso, 1.5);
    EXPECT_EQ(setup.Re, 100000);
}

TEST(CpSetup, SettingsKeepRealsAndHiddenModificationsAreCleared)
{
    test::MemorySettingsStore store;
    // Must be stored before the set-up is built, because the constructor already reads the
    // critical N from the solver's section.
    store.Set("XFoil", "NCrit", "7.0000");
    CDialDistribuzioneCp setup("NACA 2412");
    EXPECT_EQ(setup.Conditions.m_nCrit, 7.0);
    setup.AngoloMinimo = -7.5;
    setup.AngoloMassimo = 6.5;
    setup.Conditions.m_flapFlag = 1;
    setup.Conditions.m_flapAngle = 5;
    setup.Conditions.m_camberFlag = 1;
    setup.Dump[kCpDumpTheta] = 1;
    ASSERT_TRUE(setup.SaveSettings());
    EXPECT_EQ(*store.Find("Cp", "AngoloMinimo"), "-7.5000");
    EXPECT_EQ(*store.Find("Cp", "FlapOK"), "1");

    CDialDistribuzioneCp again;
    again.LoadSettings();
    EXPECT_EQ(again.AngoloMinimo, -7.5);  // not cut to -7
    EXPECT_EQ(again.AngoloMassimo, 6.5);
    EXPECT_EQ(again.ProfiloSelezionato, "NACA 2412");
    EXPECT_EQ(again.Conditions.m_flapFlag, 1);
    EXPECT_EQ(again.Conditions.m_flapAngle, 5.0);
    EXPECT_EQ(again.Dump[kCpDumpTheta], 1);
    EXPECT_EQ(again.Conditions.m_nCrit, 7.0);

    // OK with the advanced part hidden: the stored check boxes are cleared too.
    again.ClearModifications();
    // FlapOK was stored as 1 above, so finding 0 below shows that a cleared flag is written out
    // and not just left unsaved.
    ASSERT_TRUE(again.SaveSettings());
    for (const char* key : {"XTRSupOK", "XTRInfOK", "FlapOK", "NoseOK", "TEOK", "SpessMaxOK", "SpessMaxPOK",
                            "CurvMaxOK", "CurvMaxPOK"})
        EXPECT_EQ(*store.Find("Cp", key), "0") << key;
    EXPECT_FALSE(again.Conditions.AnyModification());
    EXPECT_EQ(again.Conditions.m_nCrit, 7.0);
}

}  // namespace
}  // namespace velmora

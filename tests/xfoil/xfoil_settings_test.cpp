/*
 * Checks how the XFoil settings object loads, limits and saves its values. The same object is run
 * against an in-memory store, the program's own settings file and the adapter that wraps a
 * settings file class. Most round trips save from one object and load into a second, so the values
 * compared have passed through the store and are not left over in memory.
 */
#include "xfoil/xfoil_settings.h"

#include "xfoil/ini_settings_store.h"

#include "xfoil_test_support.h"

#include "shared/settings/ini_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::MemorySettingsStore;

// The store starts empty, so each value read is a default and the count after saving shows that
// defaults are written too. Type counts from 1 and m_typeIndex from 0, hence 1 and 0 for the same
// choice.
TEST(XFoilSettings, MissingSectionGivesTheDefaultsAndSavingWritesEveryKey)
{
    MemorySettingsStore store;
    CDialImpostazioniXFoil s;
    s.LoadSettings();
    EXPECT_EQ(s.Type, 1);
    EXPECT_EQ(s.m_typeIndex, 0);
    EXPECT_EQ(s.Hide1, 1);
    EXPECT_EQ(s.Hide2, 0);
    EXPECT_EQ(s.TipoTimeout, 1);
    EXPECT_EQ(s.Timeout, 60);
    EXPECT_EQ(s.Iterazioni, 10);
    EXPECT_DOUBLE_EQ(s.PassoAlfa, 0.1);
    EXPECT_DOUBLE_EQ(s.RangeAlfa, 36.0);
    EXPECT_EQ(s.MaxTimeCoord, 2);
    EXPECT_EQ(s.Startup, 4);
    EXPECT_DOUBLE_EQ(s.NCrit, 9.0);
    EXPECT_DOUBLE_EQ(s.VAcc, 0.01);
    EXPECT_EQ(s.PPARNValue, 80);
    EXPECT_EQ(s.Eseguibile, "xfoil");
    // Loading also fills the texts shown for editing; NCrit has two decimals there but four in the
    // store.
    EXPECT_EQ(s.m_timeoutText, "60");
    EXPECT_EQ(s.m_ncritText, "9.00");

    ASSERT_TRUE(s.SaveSettings());
    EXPECT_EQ(store.Count(), 20u);  // the 19 run settings and the solver program
    EXPECT_EQ(*store.Find("XFoil", "PassoAlfa"), "0.1000");
    EXPECT_EQ(*store.Find("XFoil", "Iterazioni"), "10");
}

// One row: the two values set before saving, then the values expected after loading them back.
struct Limited {
    double passoAlfa;
    int pparn;
    double savedPasso;
    int savedPparn;
};

void PrintTo(const Limited& l, std::ostream* os)
{
    *os << "PassoAlfa " << l.passoAlfa << ", PPARNValue " << l.pparn;
}

class XFoilSettingsLimits : public ::testing::TestWithParam<Limited> {};

// The limits are checked through a second object, so they must hold in what was stored. The
// expected reals fit in four decimals, so the store's rounding does not disturb the comparison.
TEST_P(XFoilSettingsLimits, AreAppliedOnSave)
{
    MemorySettingsStore store;
    CDialImpostazioniXFoil s;
    s.LoadSettings();
    s.PassoAlfa = GetParam().passoAlfa;
    s.PPARNValue = GetParam().pparn;
    ASSERT_TRUE(s.SaveSettings());
    CDialImpostazioniXFoil back;
    back.LoadSettings();
    EXPECT_DOUBLE_EQ(back.PassoAlfa, GetParam().savedPasso);
    EXPECT_EQ(back.PPARNValue, GetParam().savedPparn);
}

// The rows lie below, above and inside the ranges 0.05 to 0.5 and 40 to 260: 0.01 and 20 rise to
// 0.05 and 40, 0.9 and 300 drop to 0.5 and 260, and 0.25 and 120 are kept.
INSTANTIATE_TEST_SUITE_P(Values, XFoilSettingsLimits,
                         ::testing::Values(Limited{0.01, 20, 0.05, 40}, Limited{0.9, 300, 0.5, 260},
                                           Limited{0.25, 120, 0.25, 120}));

// No memory store is created here, so loading and saving fall back to the settings file.
TEST(XFoilSettings, WithoutAStoreTheProgramSettingsFileIsUsed)
{
    test::TempProgramFolder folder;
    CDialImpostazioniXFoil s;
    // A value other than the default, so the 10 below shows that loading overwrites the member
    // even when the key is missing.
    s.Iterazioni = 77;
    s.LoadSettings();
    EXPECT_EQ(s.Iterazioni, 10);  // nothing stored yet: the default
    s.Iterazioni = 55;
    ASSERT_TRUE(s.SaveSettings());
    // Reads through a separate file object, which proves that the value went to the program's
    // file.
    EXPECT_EQ(CIniFile().GetInt("XFoil", "Iterazioni", 0), 55);
    CDialImpostazioniXFoil again;
    again.LoadSettings();
    EXPECT_EQ(again.Iterazioni, 55);
}

// A settings file with the calls of the program's one; values kept as written.
struct FakeIniFile {
    int GetInt(std::string_view s, std::string_view k, int d) const { return values.GetInt(s, k, d); }
    double GetDouble(std::string_view s, std::string_view k, double d) const { return values.GetDouble(s, k, d); }
    std::string GetString(std::string_view s, std::string_view k, std::string_view d) const
    {
        return values.GetString(s, k, d);
    }
    bool WriteInt(std::string_view s, std::string_view k, int v) { return values.WriteInt(s, k, v); }
    bool WriteDouble(std::string_view s, std::string_view k, double v) { return values.WriteDouble(s, k, v); }
    bool WriteString(std::string_view s, std::string_view k, std::string_view v) { return values.WriteString(s, k, v); }
    // Reals are held with four decimals, so 11.0 is kept as "11.0000" and reads back exactly.
    MemorySettingsStore values;
};

TEST(XFoilSettings, RoundTripThroughTheSettingsFileAdapter)
{
    CIniSettingsStore<FakeIniFile> ini;
    CDialImpostazioniXFoil s;
    // The store is passed explicitly so that the calls go through the adapter instead of the
    // current store.
    s.LoadSettings(ini);
    s.NCrit = 11.0;
    s.Eseguibile = "/opt/xfoil/bin/xfoil";
    ASSERT_TRUE(s.SaveSettings(ini));
    CDialImpostazioniXFoil back;
    back.LoadSettings(ini);
    EXPECT_DOUBLE_EQ(back.NCrit, 11.0);
    EXPECT_EQ(back.m_ncritText, "11.00");
    EXPECT_EQ(back.Eseguibile, "/opt/xfoil/bin/xfoil");
}

TEST(XFoilSettings, SavingAndLoadingReadAndReplaceTheSettingsFileOnce)
{
    test::TempDir dir;
    dir.Write("v.INI", "[Unita]\nCodice=1\n[XFoil]\nType=2\n");
    int replacements = 0;
    CIniFile file(dir / "v.INI");
    file.SetFailureHookForTests([&](CIniFile::WriteStep step) {
        // Counts one step that belongs to each replacement of the file; writing all the keys must
        // add only 1, not one per key.
        replacements += step == CIniFile::WriteStep::CreateTemporary;
        // False lets the write step go ahead, so the save below succeeds.
        return false;
    });
    // The hook is set before the file is moved into the store and must move with it, or the count
    // would stay 0.
    CIniSettingsStore<CIniFile> store(std::move(file));
    CDialImpostazioniXFoil s;
    s.LoadSettings(store);
    EXPECT_EQ(s.Type, 2);
    s.Iterazioni = 77;
    ASSERT_TRUE(s.SaveSettings(store));
    EXPECT_EQ(replacements, 1);
    CDialImpostazioniXFoil back;
    back.LoadSettings(CIniSettingsStore<CIniFile>(CIniFile(dir / "v.INI")));
    EXPECT_EQ(back.Iterazioni, 77);
    // Saving must leave other sections of the file as they were.
    EXPECT_EQ(CIniFile(dir / "v.INI").GetInt("Unita", "Codice", 0), 1);
}

}  // namespace
}  // namespace velmora

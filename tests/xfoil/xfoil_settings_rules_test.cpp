/*
 * Drives the confirm, reset and control-enabling rules of the XFoil settings without a real
 * settings file. A test that saves first creates an in-memory store, whose constructor makes it
 * the current one, so that the later load and confirm calls reach it without being passed a store.
 * The settings object is then changed as a user would change it and confirmed, and the test
 * compares the texts left in the store. A recording reporter captures questions and errors, and
 * supplies the answer where one is needed.
 */
#include "xfoil/xfoil_settings_rules.h"

#include "xfoil/xfoil_settings.h"

#include "xfoil_test_support.h"

#include "platform/string_table.h"
#include "support/recording_reporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace velmora {
namespace {

using test::MemorySettingsStore;
using test::RecordingReporter;

// The two list texts as the window hands them over, and what the settings file then holds.
struct ListCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    const char* timeoutText;
    const char* ncritText;  // ignored when ncritId is set
    int ncritId;            // a list item from the string table
    // Compared as text with what the store holds: integers are plain digits, reals have four
    // decimals, so an NCrit of 9 is expected as "9.0000".
    const char* storedTimeout;
    const char* storedNCrit;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ListCase; it makes a failure show the case name instead of raw bytes.
void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.name;
}

// The instantiated suite is called Cases/XFoilSettingsConfirm, which is why the plain tests below
// can share the name although they use another fixture class.
class XFoilSettingsConfirm : public ::testing::TestWithParam<ListCase> {};

// Only the two texts are set, not the numeric Timeout and NCrit, so the stored numbers prove that
// confirming parses and limits the texts.
TEST_P(XFoilSettingsConfirm, StoresTheListTextsAsNumbers)
{
    const ListCase& c = GetParam();
    MemorySettingsStore store;
    RecordingReporter reporter;
    CDialImpostazioniXFoil s;
    s.LoadSettings();
    s.m_timeoutText = c.timeoutText;
    // An id of 0 means that the row's own text is used; otherwise the text comes from the string
    // table, so a changed list item that no longer yields its number fails here.
    s.m_ncritText = c.ncritId ? LoadString(c.ncritId) : c.ncritText;
    ASSERT_TRUE(ConfirmXFoilSettings(s));
    EXPECT_EQ(*store.Find("XFoil", "Timeout"), c.storedTimeout);
    EXPECT_EQ(*store.Find("XFoil", "NCrit"), c.storedNCrit);
    EXPECT_TRUE(reporter.Empty());  // recompute is off: nothing asked
}

// Each row varies one text and keeps the other at a value that passes unchanged ("9" or "60"), so
// a failure points to a single rule. For example "-20" is below 5 and is stored as "60", while
// "200 (486)" gives 200 and the bracketed 486 is ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, XFoilSettingsConfirm,
    ::testing::Values(
        // Below 5 s the fixed time becomes 60; 5 itself is kept.
        ListCase{"TimeoutThreeBecomesSixty", "3", "9", 0, "60", "9.0000"},
        ListCase{"TimeoutFiveIsKept", "5", "9", 0, "5", "9.0000"},
        ListCase{"TimeoutNegativeBecomesSixty", "-20", "9", 0, "60", "9.0000"},
        ListCase{"TimeoutWithoutNumberBecomesSixty", "veloce", "9", 0, "60", "9.0000"},
        // A list item: its leading number.
        ListCase{"TimeoutItem486GivesTwoHundred", "200 (486)", "9", 0, "200", "9.0000"},
        ListCase{"TimeoutItemPentium2GhzGivesTwenty", "20 (Pentium 2Ghz o superiore)", "9", 0, "20", "9.0000"},
        // NCrit is limited to 0.01 .. 30.
        ListCase{"NCritFiftyBecomesThirty", "60", "50", 0, "60", "30.0000"},
        ListCase{"NCritZeroBecomesLowerLimit", "60", "0", 0, "60", "0.0100"},
        ListCase{"NCritWithoutNumberBecomesLowerLimit", "60", "alto", 0, "60", "0.0100"},
        ListCase{"NCritNanBecomesLowerLimit", "60", "nan", 0, "60", "0.0100"},
        ListCase{"NCritTypedWithDecimals", "60", " 7.25", 0, "60", "7.2500"},
        // The NCrit list items of the string table: 6, 9, 11 and 13.
        ListCase{"NCritItemTurbulentTunnel", "60", "", 62777, "60", "6.0000"},
        ListCase{"NCritItemNormalTunnel", "60", "", 62778, "60", "9.0000"},
        ListCase{"NCritItemMotorGlider", "60", "", 62779, "60", "11.0000"},
        ListCase{"NCritItemGlider", "60", "", 62780, "60", "13.0000"}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST(XFoilSettingsConfirm, RecomputeIsKeptOnlyWhenTheAnswerIsYes)
{
    // Store and reporter are created anew for each answer, so the second round sees neither the
    // value nor the message of the first.
    for (const auto& [answer, stored] : {std::pair{Answer::Yes, "1"}, std::pair{Answer::No, "0"}}) {
        MemorySettingsStore store;
        RecordingReporter reporter;
        // The answer has to be queued before confirming, because the question is asked inside that
        // call.
        reporter.QueueAnswer(answer);
        CDialImpostazioniXFoil s;
        s.LoadSettings();
        s.Rielabora = 1;
        // Answering No still counts as a successful confirmation; it only turns the recompute
        // setting back to 0.
        ASSERT_TRUE(ConfirmXFoilSettings(s));
        // Stops the test unless exactly one message was recorded, which makes the Messages()[0]
        // accesses below valid.
        ASSERT_EQ(reporter.Ids(), std::vector<int>{kMsgConfirmRielabora});
        EXPECT_EQ(reporter.Messages()[0].kind, MessageKind::Question);
        EXPECT_EQ(reporter.Messages()[0].buttons, MessageButtons::YesNo);
        EXPECT_EQ(reporter.Messages()[0].text,
                  "Sei sicuro di voler rielaborare i dati ?\nQuesto rallentera' la generazione delle polari.");
        EXPECT_EQ(*store.Find("XFoil", "Rielabora"), stored);
    }
}

TEST(XFoilSettingsConfirm, ResetThenConfirmStoresTheRecommendedSettings)
{
    MemorySettingsStore store;
    RecordingReporter reporter;
    CDialImpostazioniXFoil s;
    s.LoadSettings();
    // A fresh settings file reads 2 s per point and 4 s start-up.
    EXPECT_EQ(s.MaxTimeCoord, 2);
    EXPECT_EQ(s.Startup, 4);
    // Every value away from the defaults first.
    s.m_typeIndex = 2;
    s.Hide1 = 0;
    s.Hide2 = 1;
    s.TipoTimeout = 0;
    // The time and NCrit are changed through their texts, since confirming takes the numbers from
    // there.
    s.m_timeoutText = "90";
    s.Rielabora = 1;
    s.ChiediConfermaPerKill = 0;
    s.Iterazioni = 300;
    s.PassoAlfa = 0.25;
    s.RangeAlfa = 20;
    s.Filt = 0;
    s.FiltValue = 3;
    s.m_ncritText = "12";
    s.Mach = 0.3;
    s.VAcc = 0.5;
    s.PPARN = 0;
    s.PPARNValue = 200;
    // Both 9s differ from the fresh values 2 and 4 and from the recommended 5 and 6, so neither a
    // skipped reset nor a reset to the fresh values would pass.
    s.MaxTimeCoord = 9;
    s.Startup = 9;
    s.Eseguibile = "/opt/xfoil/bin/xfoil";

    // The reset changes the object; the store is checked only after the confirmation has written
    // it.
    ResetXFoilSettings(s);
    ASSERT_TRUE(ConfirmXFoilSettings(s));
    EXPECT_TRUE(reporter.Empty());  // recompute was reset: nothing asked

    const std::map<std::string, std::string> expected = {
        {"Type", "1"},           {"Hide1", "1"},         {"Hide2", "0"},
        {"TipoTimeout", "1"},    {"Timeout", "60"},      {"Rielabora", "0"},
        {"Iterazioni", "10"},    {"PassoAlfa", "0.1000"}, {"RangeAlfa", "36.0000"},
        {"MaxTimeCoord", "5"},   {"Startup", "6"},       {"Filt", "1"},
        {"FiltValue", "1.0000"}, {"ChiediConfermaPerKill", "1"},
        {"NCrit", "9.0000"},     {"Mach", "0.0000"},     {"VAcc", "0.0100"},
        {"PPARN", "1"},          {"PPARNValue", "80"},
        {"Eseguibile", "/opt/xfoil/bin/xfoil"},  // the solver program is no run setting
    };
    // The equal count together with the lookups below shows that the store holds exactly these
    // keys, with no extra one.
    EXPECT_EQ(store.Count(), expected.size());
    for (const auto& [key, value] : expected) {
        ASSERT_NE(store.Find("XFoil", key), nullptr) << key;
        EXPECT_EQ(*store.Find("XFoil", key), value) << key;
    }
}

// NaN compares false with everything, so an ordinary range check would let it through; it has to
// be turned into 0 before the limits apply. PassoAlfa then rises from 0 to 0.05, while Mach stays
// 0.
TEST(XFoilSettingsConfirm, ValuesThatAreNoNumberGoToTheLowerLimit)
{
    MemorySettingsStore store;
    RecordingReporter reporter;
    CDialImpostazioniXFoil s;
    s.LoadSettings();
    s.PassoAlfa = std::nan("");  // a pasted "nan": 0 as atof reads it, then the limit 0.05
    s.Mach = std::nan("");       // 0 is inside 0 .. 10
    ASSERT_TRUE(ConfirmXFoilSettings(s));
    EXPECT_EQ(*store.Find("XFoil", "PassoAlfa"), "0.0500");
    EXPECT_EQ(*store.Find("XFoil", "Mach"), "0.0000");
}

// Three blanks count as no program at all, so a name made only of spaces is never stored as the
// solver.
TEST(XFoilSettingsConfirm, BlankSolverProgramBecomesTheDefault)
{
    MemorySettingsStore store;
    CDialImpostazioniXFoil s;
    s.LoadSettings();
    s.Eseguibile = "   ";
    ASSERT_TRUE(ConfirmXFoilSettings(s));
    EXPECT_EQ(*store.Find("XFoil", "Eseguibile"), "xfoil");
}

// A settings store that refuses every write, as a full disk or a read-only folder would.
class RefusingStore : public MemorySettingsStore {
public:
    // Integer writes alone fail here; reals and texts still reach the base class. One refused
    // value is enough to make the whole save fail.
    bool WriteInt(std::string_view, std::string_view, int) override { return false; }
};

// Confirming must return false and report exactly one message when the save fails, so that a
// caller does not go on as if the settings were stored.
TEST(XFoilSettingsConfirm, AFailedSaveIsReportedAndNotTakenForAConfirmation)
{
    RefusingStore store;
    RecordingReporter reporter;
    CDialImpostazioniXFoil s;
    s.LoadSettings();
    EXPECT_FALSE(ConfirmXFoilSettings(s));
    EXPECT_EQ(reporter.Ids(), std::vector<int>{63056});
}

// Both flags are checked for both kinds, so each kind must enable one group of controls and
// disable the other.
TEST(XFoilSettingsRules, TimeOutKindEnablesItsOwnControls)
{
    EXPECT_TRUE(TimeoutControlsFor(0).timeoutChoice);
    EXPECT_FALSE(TimeoutControlsFor(0).checkTimes);
    EXPECT_FALSE(TimeoutControlsFor(1).timeoutChoice);
    EXPECT_TRUE(TimeoutControlsFor(1).checkTimes);
}

}  // namespace
}  // namespace velmora

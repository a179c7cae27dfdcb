// The section jobs' filled XFoil.cmd, against the templates supplied beside the program, and the
// checks of the typed values.
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "xfoil/section_jobs.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Each test gets its own copies of the four supplied templates in a temporary program folder, so a
// test can overwrite or delete one without touching the originals or the other tests.
class SectionJobScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* f : {kNoseRadiusTemplate, kThicknessCamberTemplate, kTrailingEdgeTemplate, kFlapTemplate})
            fs::copy_file(OutputDir() / f, m_program / f);
    }
    std::string Fill(const SectionScriptJob& job)
    {
        // EXPECT, not ASSERT: a fatal gtest assertion needs a function that returns void, and this
        // one returns the script's text.
        EXPECT_TRUE(FillSectionScript(job, m_program / kJobScript));
        return m_program.Read(kJobScript);
    }
    TempProgramFolder m_program;
    RecordingReporter m_reporter;
};

// The opening shared by the expected scripts. The empty line after G leaves the PLOP menu; without
// it LOAD would be typed inside that menu.
constexpr const char* kHead = "PLOP\nG\n\nLOAD old.dat\nGDES\n";
// EXEC makes the edited buffer airfoil the current one, and the empty line leaves GDES. SAVE
// writes the current airfoil, so without EXEC new.dat would hold the section as it was loaded.
constexpr const char* kTail = "EXEC\n\nSAVE new.dat\n\nQUIT\n";

TEST_F(SectionJobScript, NoseRadiusRatioAndHalfBlending)
{
    // The radius is written as a ratio, 2.0 / 1.0 = 2. The blending length is divided by the chord
    // and halved: 10 / 100 / 2 = 0.05.
    EXPECT_EQ(Fill(NoseRadiusJob(2.0, 1.0, 10.0, 100.0)),
              std::string(kHead) + "LERA\n2.000000\n0.050000\n" + kTail);
}

TEST_F(SectionJobScript, ThicknessAndCamberWriteOnlyWhatIsAsked)
{
    // The four flags ask for thickness, thickness position, camber and camber position; the four
    // numbers follow in the same order, in percent. The script's order differs: both sizes come
    // first, then HIGH, then both positions.
    struct Case {
        ThicknessCamberRequest request;
        const char* values;
    };
    const Case cases[] = {
        // Only the thickness: the three others are empty lines, which the solver skips.
        {{true, false, false, false, 10.0, 30.0, 2.0, 40.0}, "0.100000\n\nHIGH\n\n\n"},
        // A position beyond the trailing edge is the trailing edge; a negative thickness is
        // a thickness; a negative camber keeps its sign.
        {{true, true, true, true, -12.0, 120.0, -2.5, 35.0}, "0.120000\n-0.025000\nHIGH\n1.000000\n0.350000\n"},
        {{false, true, false, false, 0.0, -30.0, 0.0, 0.0}, "\n\nHIGH\n0.300000\n\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fill(ThicknessCamberJob(c.request)), std::string(kHead) + "TSET\n" + c.values + kTail);
}

TEST_F(SectionJobScript, TrailingEdgeAndFlap)
{
    // The gap loses its sign, -1 giving 0.01, and the blending distance is halved as for the nose:
    // 60 / 100 / 2 = 0.3.
    EXPECT_EQ(Fill(TrailingEdgeJob(-1.0, 60.0, 100.0)), std::string(kHead) + "TGAP\n0.010000\n0.300000\n" + kTail);
    // The hinge is already a fraction of the chord and is written as given. Lengths have six
    // decimals, so 0.012345678 rounds to 0.012346; the angle has four and keeps its sign.
    EXPECT_EQ(Fill(FlapJob(0.8, 0.012345678, -7.5)),
              std::string(kHead) + "FLAP\n0.800000\n0.012346\n-7.5000\n" + kTail);
}

TEST_F(SectionJobScript, FaultyTemplateLeavesNoScript)
{
    // A script of an earlier job must not survive a failed fill, or the solver could run it as if
    // it were the new one.
    m_program.Write(kJobScript, "stale\n");
    // The first name is one the flap job sets and the second is not, so the fault is met after a
    // replacement that succeeds.
    m_program.Write(kFlapTemplate, "FLAP\n@~@x_hinge@~@\n@~@unknown@~@\n");
    EXPECT_FALSE(FillSectionScript(FlapJob(0.8, 0.0, 5.0), m_program / kJobScript));
    EXPECT_FALSE(fs::exists(m_program / kJobScript));
    EXPECT_EQ(m_reporter.Count(), 1u);
    // Cleared so that the next count covers the missing template alone.
    m_reporter.Clear();
    fs::remove(m_program / kTrailingEdgeTemplate);
    EXPECT_FALSE(FillSectionScript(TrailingEdgeJob(1.0, 5.0, 100.0), m_program / kJobScript));
    EXPECT_EQ(m_reporter.Count(), 1u);
}

TEST(SectionJobChecks, MessagesAndFieldsInOrder)
{
    struct Case {
        double newRadius, presentRadius, blending, chord;
        int message;
        JobField field;
    };
    // With several values at fault, the row shows which check answers. A blending of -1 on a chord
    // of -2 would give a harmless-looking ratio of 0.5 but is still refused, and 0.00001 on
    // 0.000001 shows that a tiny excess in absolute terms is not forgiven.
    const Case cases[] = {
        {2.0, 1.0, 100.0, 100.0, 0, JobField::None},  // blending as long as the chord passes
        {0.0, 1.0, 5.0, 100.0, 62580, JobField::NewRadius},
        {2.0, 1.0, 100.5, 100.0, 62581, JobField::Blending},
        {2.0, 1.0, 0.0, 100.0, 62581, JobField::Blending},
        {2.0, 0.0, 5.0, 100.0, 62582, JobField::None},
        {2.0, 1.0, -1.0, -2.0, 62581, JobField::Blending},
        {2.0, 1.0, 0.00001, 0.000001, 62581, JobField::Blending},
    };
    for (const Case& c : cases) {
        const JobCheck check = CheckNoseRadiusInput(c.newRadius, c.presentRadius, c.blending, c.chord);
        EXPECT_EQ(check.message, c.message) << c.newRadius << " " << c.blending << " " << c.chord;
        EXPECT_EQ(check.field, c.field);
    }
    // A distance longer than the chord gives the same message number as the nose radius blending.
    EXPECT_EQ(CheckTrailingEdgeInput(101.0, 100.0).message, 62581);
    EXPECT_EQ(CheckTrailingEdgeInput(60.0, 100.0).message, 0);
    EXPECT_EQ(CheckChord(0.0).field, JobField::Chord);
    EXPECT_EQ(CheckChord(0.0).message, 62583);
    // The limits of 20 degrees either way are themselves accepted; a hundredth of a degree beyond
    // is refused.
    for (double angle : {-20.0, 20.0, 0.0})
        EXPECT_TRUE(CheckFlapAngle(angle)) << angle;
    for (double angle : {-20.01, 20.01})
        EXPECT_EQ(CheckFlapAngle(angle).message, 62576) << angle;
}

TEST(SectionJobChecks, HingePosition)
{
    // Starts at a value no accepted hinge gives, so the first check proves that the call wrote it.
    double xh = -1.0;
    // The flap's length is measured from the trailing edge and the hinge from the nose: 1 - 20 /
    // 100 = 0.8. A flap as long as the chord puts the hinge at 0.
    ASSERT_TRUE(FlapHingeX(20.0, 100.0, &xh));
    EXPECT_DOUBLE_EQ(xh, 0.8);
    ASSERT_TRUE(FlapHingeX(100.0, 100.0, &xh));
    EXPECT_DOUBLE_EQ(xh, 0.0);
    EXPECT_EQ(FlapHingeX(101.0, 100.0, &xh).message, 62577);
    EXPECT_EQ(FlapHingeX(-1.0, 100.0, &xh).message, 62578);
    EXPECT_EQ(FlapHingeX(-1.0, 100.0, &xh).field, JobField::Hinge);
    // The refused calls left the output as the last accepted one set it.
    EXPECT_DOUBLE_EQ(xh, 0.0);
}

}  // namespace
}  // namespace velmora::test

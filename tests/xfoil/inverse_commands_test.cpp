// What the MDES and QDES start and pages type, checked against a recording link, and the
// reading of the solver's replies: the lift coefficient, the trailing-edge values, the slope
// state and EXEC until converged.
#include "xfoil/design/design_start.h"
#include "xfoil/design/inverse_commands.h"
#include "xfoil/xfoil_settings.h"
#include "design_test_link.h"
#include "support/recording_reporter.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using Lines = std::vector<std::string>;
using test::RecordingLink;

// Stands for a plain command prompt: it carries no question, no offer to iterate further and no
// values.
constexpr const char* kPrompt = "\n .OPERi   c>  ";
constexpr const char* kQuestion = "\n Enter new value   r>  ";
// xfoil 6.99's statement of the operating point in MDES.
constexpr const char* kOperatingCondition =
    "\n Current Q operating condition:   alpha =   2.000     CL =   0.4912\n Current Qspec CLs  =  0.4912\n"
    " New CLs or <return>:  ";

TEST(InverseCommands, InviscidMdesStartTypesTheOperatingPointAndReadsTheLiftCoefficient)
{
    // One first-in, first-out queue serves both calls below, and only Ask takes from it; Type
    // records the line and uses no reply. That is why nine replies cover twenty typed lines. If
    // the first call asked more or fewer than five times, the operating condition would answer the
    // wrong question.
    RecordingLink link;
    for (int i = 0; i < 5; ++i)
        link.replies.push_back(kPrompt);
    link.replies.insert(link.replies.end(), {" .MDES   c>  ", kOperatingCondition, kPrompt, kPrompt});
    InverseStartSettings s;
    s.alpha = 2;
    CDialImpostazioniXFoil xs;
    InverseStartReply reply;
    std::string what;
    // Starts at -1 so that the later check for 0 proves the call wrote it.
    int message = -1;
    ASSERT_TRUE(RunInverseOperatingPoint(link, s, xs, &reply, &what));
    ASSERT_TRUE(EnterInverseRoutine(link, DesignRoutine::Mdes, false, &reply, &what, &message));
    // Blank lines leave a menu, so their number and place matter: one returns from VPAR to OPER,
    // and one leaves OPER because MDES is a command of the solver's top level. The blank after CQ
    // answers "New CLs or <return>" and so keeps the current value.
    EXPECT_EQ(link.typed, (Lines{"LOAD a.dat", "PANE", "PPAR", "N 80", "", "", "OPER", "VPAR", "N 9.00",
                                 "VACC 0.010000", "", "TYPE 1", "ITER", "10", "ALFA 2.000000", "", "MDES", "CQ", "",
                                 "RESE"}));
    EXPECT_DOUBLE_EQ(reply.liftCoefficient, 0.4912);
    // None of the replies offers to continue iterating, so no "!" is typed.
    EXPECT_EQ(reply.continued, 0);
    EXPECT_EQ(message, 0);
}

TEST(InverseCommands, ViscousStartContinuesIteratingFiftyTimesAtMost)
{
    RecordingLink link;
    for (int i = 0; i < 2; ++i)
        link.replies.push_back(kPrompt);
    // Sixty offers are more than the limit, so it is the limit and not an empty queue that stops
    // the loop. Reaching it is no failure: the call still returns true, and reply.continued holds
    // the count.
    for (int i = 0; i < 60; ++i)
        link.replies.push_back("\n Type \"!\" to continue iterating\n\n .OPERv   c>  ");
    InverseStartSettings s;
    s.viscous = 1;
    s.reynolds = 500000;
    s.mach = 0.1;
    // With both switches off, PANE and the PPAR block drop out of the typed lines, and two plain
    // prompts are enough before the offers begin.
    s.pane = 0;
    s.ppar = 0;
    CDialImpostazioniXFoil xs;
    InverseStartReply reply;
    std::string what;
    ASSERT_TRUE(RunInverseOperatingPoint(link, s, xs, &reply, &what));
    EXPECT_EQ(reply.continued, kMaxContinueIterating);
    // The first twelve lines are everything up to the ALFA command. VISC and MACH have to come
    // before it, as ALFA computes the point with the mode and numbers set by then. The "!" lines
    // follow and are counted separately.
    const Lines head(link.typed.begin(), link.typed.begin() + 12);
    EXPECT_EQ(head, (Lines{"LOAD a.dat", "OPER", "VPAR", "N 9.00", "VACC 0.010000", "", "TYPE 1", "ITER", "10",
                           "VISC 500000", "MACH 0.100000", "ALFA 0.000000"}));
    EXPECT_EQ(std::count(link.typed.begin(), link.typed.end(), "!"), kMaxContinueIterating);

    // QDES never types CQ and reads no lift coefficient; viscous it shows Qvis.
    RecordingLink q;
    q.replies = {" .QDES   c>  ", " .QDES   c>  ", " .QDES   c>  "};
    int message = -1;
    ASSERT_TRUE(EnterInverseRoutine(q, DesignRoutine::Qdes, true, &reply, &what, &message));
    EXPECT_EQ(q.typed, (Lines{"", "QDES", "RESE", "VISC"}));
}

TEST(InverseCommands, AnOperatingConditionWithoutLiftCoefficientEndsTheStart)
{
    RecordingLink link;
    link.replies = {" .MDES   c>  ", "\n Enter Cl   r>  ", "\n something else\n .MDES   c>  "};
    InverseStartReply reply;
    std::string what;
    // Starts at 0, the value a successful start leaves, so the number checked below can only come
    // from the failing call.
    int message = 0;
    EXPECT_FALSE(EnterInverseRoutine(link, DesignRoutine::Mdes, false, &reply, &what, &message));
    EXPECT_EQ(message, 64868);
    double cl = 0;
    EXPECT_FALSE(ReadOperatingLiftCoefficient("CL = 0.5\n", &cl));  // not the operating condition
}

TEST(InverseCommands, AViscousStartWithoutReynoldsNumberIsRefusedBeforeTheSolverStarts)
{
    // The reporter is not passed to any call, so it must exist before StartInverseSession for the
    // message to be found in it.
    test::RecordingReporter reporter;
    long long re = 7;
    EXPECT_FALSE(ReadReynoldsText("abc", &re));
    EXPECT_FALSE(ReadReynoldsText("", &re));
    // A leading blank is accepted, while text without a number and empty text are refused above.
    ASSERT_TRUE(ReadReynoldsText(" 500000", &re));
    EXPECT_EQ(re, 500000);
    // The Reynolds number is held between 0 and 32000000 and the Mach number between 0 and 2; a
    // value outside becomes the nearer limit, so a negative Reynolds number turns into the 0 that
    // a viscous start refuses.
    EXPECT_EQ(ClampInverseReynolds(40000000), 32000000);
    EXPECT_EQ(ClampInverseReynolds(-5), 0);
    EXPECT_DOUBLE_EQ(ClampInverseMach(2.5), 2.0);
    EXPECT_DOUBLE_EQ(ClampInverseMach(-0.1), 0.0);
    InverseStartSettings s;
    s.viscous = 1;
    s.reynolds = 0;
    DesignSession session;
    // The zero Reynolds number has to be refused before the archive is reached, since the database
    // passed here is null. A refused start leaves the session without a link.
    EXPECT_EQ(StartInverseSession(DesignRoutine::Mdes, "NACA 2412", s, {0, 0, 1600, 1200}, nullptr, &session),
              DesignStartResult::Failed);
    EXPECT_TRUE(reporter.HasId(64867));
    EXPECT_FALSE(session.link);
}

TEST(InverseCommands, QspecListsAreSortedWithoutRepeatsAndTypedWhole)
{
    // The order is by number, not by text: as text "10.00" would come before "4.00". The last
    // argument is the number of decimals, and repeats are judged after rounding to it, so 2.004
    // becomes "2.00", is found in the list and leaves it unchanged.
    Lines alphas = {"0.00"};
    EXPECT_TRUE(AddListValue(&alphas, 10, 2));
    EXPECT_TRUE(AddListValue(&alphas, 4, 2));
    EXPECT_EQ(ListCommandLine("AQ", alphas), "AQ 0.00 4.00 10.00");
    EXPECT_TRUE(AddListValue(&alphas, 2, 2));
    EXPECT_FALSE(AddListValue(&alphas, 2.004, 2));  // listed as 2.00 already
    EXPECT_EQ(alphas, (Lines{"0.00", "2.00", "4.00", "10.00"}));
    // All entries are first brought to four decimals, which makes "-1.5" and "-1.50" the same
    // "-1.5000", and only one is kept.
    EXPECT_EQ(SortListValues({"-1.5", "0.49120", "-1.50"}, 4), (Lines{"-1.5000", "0.4912"}));
    // The value is rounded, not cut: 0.49119 gives 0.4912, where cutting would give 0.4911.
    EXPECT_EQ(ListCommandLine("CQ", {FormatListValue(0.49119, 4)}), "CQ 0.4912");
    double used = 1;
    // A negative filter value is raised to 0, and the second argument returns the value really
    // typed, so a caller can show it.
    EXPECT_EQ(MdesFiltLine(-1, &used), "FILT 0.000000");
    EXPECT_DOUBLE_EQ(used, 0);
    EXPECT_EQ(MdesFiltLine(1.5, &used), "FILT 1.500000");
}

TEST(InverseCommands, TrailingEdgeValuesAreTheNumbersAfterTheEqualsSign)
{
    // The rows cover a negative first value, a number with more decimals than usual, a single
    // number where two are needed, and a line without the equals sign. The last two must fail,
    // even though the fifth row does hold two numbers.
    const struct {
        const char* line;
        bool ok;
        double dx, dy;
    } gaps[] = {
        {" Current TE gap  dx/c dy/c =    0.0000    0.0025", true, 0, 0.0025},
        {" Current TE gap  dx/c dy/c =   -0.0123    0.0100", true, -0.0123, 0.01},
        {" Current TE gap  dx/c dy/c =  12.3456789 -0.0025", true, 12.3456789, -0.0025},
        {" Current TE gap  dx/c dy/c =    0.0000", false, 0, 0},
        {" Current TE gap  dx/c dy/c   0.0000 0.0025", false, 0, 0},
    };
    for (const auto& g : gaps) {
        // No row contains -9, so a value left unwritten would show up in the comparisons.
        double dx = -9, dy = -9;
        // The line is wrapped in the echoed command and the following question, because the parser
        // gets a whole reply and has to find the line in it.
        EXPECT_EQ(ParseTrailingEdgeGap(std::string("TGAP\n") + g.line + "\n\n Enter new TE gap   r>  ", &dx, &dy), g.ok)
            << g.line;
        if (g.ok) {
            EXPECT_DOUBLE_EQ(dx, g.dx) << g.line;
            EXPECT_DOUBLE_EQ(dy, g.dy) << g.line;
        }
    }
    double angle = 0;
    ASSERT_TRUE(ParseTrailingEdgeAngle(" Current TE angle =  -14.2500 deg.\n", &angle));
    EXPECT_DOUBLE_EQ(angle, -14.25);
}

TEST(InverseCommands, TrailingEdgeReadingsAnswerOnlyWithValuesRead)
{
    RecordingLink link;
    // Two replies serve five typed lines, so the answers to the questions go out through Type.
    // Answering with the values just read closes the question and leaves the trailing edge as it
    // was: -0.0100 is read and "-0.010000" typed back. The question has to be closed before TANG
    // can be taken as a command.
    link.replies = {" Current TE gap  dx/c dy/c = -0.0100 0.0025\n Enter new TE gap dx/c   r>  ",
                    " Current TE angle =  12.5000 deg.\n Enter new TE angle   r>  "};
    double dx = 0, dy = 0, angle = 0;
    ASSERT_TRUE(ReadMdesTrailingEdgeGap(link, &dx, &dy));
    ASSERT_TRUE(ReadMdesTrailingEdgeAngle(link, &angle));
    EXPECT_EQ(link.typed, (Lines{"TGAP", "-0.010000", "0.002500", "TANG", "12.500000"}));

    // A question without the values is left open; a reply at the command prompt is asked again,
    // a bounded number of times.
    RecordingLink open;
    open.replies = {" something\n Enter new TE gap   r>  "};
    EXPECT_FALSE(ReadMdesTrailingEdgeGap(open, &dx, &dy));
    EXPECT_EQ(open.typed, (Lines{"TGAP"}));
    RecordingLink again;
    // Four replies are queued for a limit of three, so the limit ends the attempts and not an
    // empty queue.
    again.replies = {" .MDES   c>  ", " .MDES   c>  ", " .MDES   c>  ", " .MDES   c>  "};
    EXPECT_FALSE(ReadMdesTrailingEdgeAngle(again, &angle, 3));
    EXPECT_EQ(again.typed, (Lines{"TANG", "TANG", "TANG"}));
}

TEST(InverseCommands, SlopeStateIsReadFromTheSecondSlop)
{
    // SLOP is a switch that reports its state only when flipped. Two in a row restore the state
    // the solver had, and the reply to the second tells which one that is.
    const struct {
        DesignRoutine routine;
        const char* reply;
        int want;
    } cases[] = {
        {DesignRoutine::Mdes, " Modified Qspec piece will not be made tangent at endpoints\n .MDES   c>  ", 0},
        {DesignRoutine::Mdes, " Modified Qspec piece will be made tangent at endpoints\n .MDES   c>  ", 1},
        {DesignRoutine::Mdes, "", 1},  // no reply: stays 1
        {DesignRoutine::Qdes, " Modified Qspec piece will be made tangent at endpoints\n .QDES   c>  ", 1},
        {DesignRoutine::Qdes, " Modified Qspec piece will not be made tangent at endpoints\n .QDES   c>  ", 0},
    };
    for (const auto& c : cases) {
        RecordingLink link;
        // An empty text queues nothing, so Ask fails as it does on a time-out, and the state falls
        // back to 1.
        if (*c.reply)
            link.replies = {c.reply};
        EXPECT_EQ(ReadSlopeState(link, c.routine), c.want) << c.reply;
        EXPECT_EQ(link.typed, (Lines{"SLOP", "SLOP"}));
    }
}

// Each EXEC attempt takes two replies: this question answers EXEC, and one of the two outcomes
// below answers the iteration count. An outcome counts as converged when the "Not quite converged"
// sentence is missing.
constexpr const char* kIterations = "\n Enter max. number of iterations   i>  ";
constexpr const char* kNotConverged = "\n Not quite converged.  Can EXEC again if necessary.\n\n .QDES   c>  ";
constexpr const char* kConverged = "\n   1   dNew = 0.000001\n\n .QDES   c>  ";

TEST(InverseCommands, ExecDoublesTheIterationsUntilConverged)
{
    RecordingLink first;
    first.replies = {kIterations, kConverged};
    ExecOutcome o = ExecUntilConverged(first);
    EXPECT_EQ(o.converged, 1);
    EXPECT_EQ(first.typed, (Lines{"EXEC", "1"}));

    RecordingLink third;
    third.replies = {kIterations, kNotConverged, kIterations, kNotConverged, kIterations, kConverged};
    o = ExecUntilConverged(third);
    EXPECT_EQ(o.converged, 1);
    EXPECT_EQ(third.typed, (Lines{"EXEC", "1", "EXEC", "2", "EXEC", "4"}));

    RecordingLink never;
    // Twelve attempts double the count eleven times, from 1 to 2^11 = 2048. The queue holds
    // exactly twelve pairs, so a thirteenth attempt would leave "EXEC" as the last typed line;
    // that "2048" is last shows the loop stopped by its own limit.
    for (int i = 0; i < 12; ++i)
        never.replies.insert(never.replies.end(), {kIterations, kNotConverged});
    o = ExecUntilConverged(never);
    EXPECT_EQ(o.converged, 0);
    EXPECT_EQ(o.attempts, 12);
    EXPECT_EQ(o.lastCount, 2048);
    EXPECT_EQ(o.message, 62711);
    EXPECT_EQ(never.typed.back(), "2048");

    // Refused at once: the solver's own words are the message.
    RecordingLink refused;
    // The reply does not ask for a count, so none is typed and no further attempt is made. The
    // text is taken without its asterisks, and message stays 0 to tell that the words come from
    // the solver.
    refused.replies = {"EXEC\n ***  Must mark off target segment first  ***\n.QDES   c>  "};
    o = ExecUntilConverged(refused);
    EXPECT_EQ(o.converged, 0);
    EXPECT_EQ(o.message, 0);
    EXPECT_EQ(o.text, "Must mark off target segment first");
    EXPECT_EQ(refused.typed, (Lines{"EXEC"}));
}

}  // namespace
}  // namespace velmora

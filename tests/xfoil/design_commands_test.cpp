// What the design pages type, checked against a recording link, and the reading of the solver's
// replies by their labels.
#include "xfoil/design/design_link.h"
#include "xfoil/design/gdes_commands.h"
#include "design_test_link.h"

#include <gtest/gtest.h>


namespace velmora {
namespace {

using Lines = std::vector<std::string>;
using test::RecordingLink;

// Checks both directions of the talk with the solver as plain text, with no solver running. One
// group of tests compares the lines built from page values, including the limits put on them. The
// other feeds canned replies through RecordingLink, which hands them out in turn and records what
// was typed, so a test can check both the parsed values and the answers sent back. The parsers go
// by labels and prompts, not by line positions, and must fail without typing more when a label is
// absent.
TEST(DesignCommands, PageButtonsTypeTheirLines)
{
    // Starts at -1 so that the 0 expected after the table shows that GdesLinsLines wrote it on
    // success.
    int message = -1;
    const struct {
        Lines got, want;
    } cases[] = {
        {GdesAdegLines(2.5), {"ADEG 2.500000"}},
        {GdesAradLines(-0.1), {"ARAD -0.100000"}},
        {GdesTranLines(0.1, -0.02), {"TRAN 0.100000, -0.020000"}},
        {GdesScalLines(2, 0.5), {"SCAL 2.000000, 0.500000"}},
        {GdesScalLines(2, 0), {"SCAL 2.000000, 0.000100"}},
        {GdesLinsLines(0.1, 0, 0.9, 2, &message), {"LINS", "0.100000, 0.000100", "0.900000, 2.000000"}},
        {GdesLeraLines(1.2, 1.5), {"LERA", "1.200000", "1.000000"}},
        {GdesTgapLines(-0.01, 0.25), {"TGAP", "0.000000", "0.250000"}},
        {GdesTfacLines(1.1, 0.9), {"TFAC", "1.100000", "0.900000"}},
        {GdesTsetLines(0.15, -1), {"TSET", "0.150000", "0.000000"}},
        {GdesHighLines(0.35, 0.45), {"HIGH", "0.350000", "0.450000"}},
        {GdesFlapLines(1.3, -2, 5), {"FLAP", "1.000000", "999", "0.000000", "5.000000"}},
        {GdesFlapLines(0.8, 0.5, 5), {"FLAP", "0.800000", "999", "0.500000", "5.000000"}},
        {GdesCploNLines(0), {"CPLO", "n", "0.010000", ""}},
        {GdesCploNLines(0.3), {"CPLO", "n", "0.300000", ""}},
        {GdesTsizLines(0.0005), {"TSIZ", "0.000500"}},
    };
    // The rows also pin the limits: a zero scale factor becomes 0.0001, a zero CPLO step 0.01, a
    // negative gap 0, and a LERA blending of 1.5 or a flap hinge at 1.3 is cut to 1.
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
    EXPECT_EQ(message, 0);
}

TEST(DesignCommands, LinsWithOnePointTwiceIsRefused)
{
    // Starts at 0, the success value, so the message number must come from the refusal itself. The
    // empty list leaves the caller nothing to type.
    int message = 0;
    EXPECT_TRUE(GdesLinsLines(0.5, 1, 0.5, 1, &message).empty());
    EXPECT_EQ(message, 62712);
}

TEST(DesignCommands, PanelingValuesAreClampedAndTyped)
{
    // The two node clamps have different ranges, 10 to 280 for the paneling page and 20 to 260 for
    // the GDES one, so they cannot stand in for each other.
    EXPECT_EQ(ClampPanelNodes(400), 280);
    EXPECT_EQ(ClampPanelNodes(3), 10);
    EXPECT_EQ(ClampPanelNodes(100), 100);
    EXPECT_DOUBLE_EQ(ClampBunching(1.5), 1);
    EXPECT_DOUBLE_EQ(ClampBunching(-0.2), 0);
    EXPECT_EQ(ClampGdesPanelNodes(5), 20);
    EXPECT_EQ(ClampGdesPanelNodes(300), 260);
    PanelingParameters p;
    p.n = 280;
    p.p = 1;
    p.t = 0.15;
    p.r = 0.2;
    // The list ends in two empty lines: after a change the solver repanels on the first one and
    // asks again, and the second one leaves the menu.
    EXPECT_EQ(PparApplyLines(p), (Lines{"N 280", "P 1.000000", "T 0.150000", "R 0.200000", "XT 1.000000 1.000000",
                                       "XB 1.000000 1.000000", "", ""}));
    // The plot sizes do not grow steadily with the width: 1024 gives a smaller plot than 800. They
    // are picked by case, so a formula scaled from one width would fail here.
    EXPECT_EQ(PparPlotLines(800), (Lines{"P 13.00 6.00", "S 10.00"}));
    EXPECT_EQ(PparPlotLines(1024), (Lines{"P 12.00 6.00", "S 9.00"}));
    EXPECT_EQ(PparPlotLines(1600), (Lines{"P 13.00 6.50", "S 10.00"}));
}

// xfoil 6.99's listing: one line more than a fixed count from the end would expect.
constexpr const char* kPanelingListing =
    "PPAR\n\n    Present paneling parameters...\n"
    "  N  i   Number of panel nodes       160\n"
    "  P  r   Panel bunching parameter    1.000\n"
    "  T  r   TE/LE panel density ratio   0.150\n"
    "  R  r   Refined area/LE  panel density ratio   0.200\n"
    "  XT rr  Top    side refined area x/c limits    1.000 1.000\n"
    "  XB rr  Bottom side refined area x/c limits    1.000 1.000\n"
    "  Z oom\n  U nzoom\n  H ardcopy\n\nChange what ? (<cr> if nothing else)   c>  ";

TEST(DesignCommands, PanelingListingIsReadByItsLabels)
{
    PanelingParameters p;
    ASSERT_TRUE(ParsePanelingListing(kPanelingListing, &p));
    EXPECT_EQ(p.n, 160);
    EXPECT_DOUBLE_EQ(p.p, 1.0);
    EXPECT_DOUBLE_EQ(p.t, 0.15);
    EXPECT_DOUBLE_EQ(p.r, 0.2);
    // An older listing before a newer one: the newer counts.
    std::string twice = std::string(kPanelingListing) + "N 100\n" + kPanelingListing;
    // rfind changes only the second listing, so the first still says 160 and a parser that stops
    // at the first match fails.
    twice.replace(twice.rfind("160"), 3, "100");
    ASSERT_TRUE(ParsePanelingListing(twice, &p));
    EXPECT_EQ(p.n, 100);
    EXPECT_FALSE(ParsePanelingListing("Change what ?   c>  ", &p));
    // All four labels are there, but a node count of 0 is not accepted as a reading.
    EXPECT_FALSE(ParsePanelingListing("  N  i   Number of panel nodes       0\n"
                                      "  P  r   Panel bunching parameter    1.000\n"
                                      "  T  r   TE/LE panel density ratio   0.150\n"
                                      "  R  r   Refined area/LE  panel density ratio   0.200\n",
                                      &p));
}

TEST(DesignCommands, TheGapIsAnsweredOnlyWithTheValueRead)
{
    RecordingLink link;
    link.replies = {"TGAP\n Current gap =  0.00251\n\nEnter new gap   r>  "};
    double gap = 0;
    ASSERT_TRUE(ReadTrailingEdgeGap(link, &gap));
    EXPECT_DOUBLE_EQ(gap, 0.00251);
    // TGAP cannot be read without being answered, so the gap just read is typed back and the
    // section keeps it. PLOT then draws the section again.
    EXPECT_EQ(link.typed, (Lines{"TGAP", "0.002510", "0.25", "PLOT"}));

    // No reply, or one without the gap: nothing is answered (no 0 gap), the caller ends.
    for (const char* reply : {"", "TGAP\n\nEnter new gap   r>  "}) {
        RecordingLink silent;
        // For the empty string the reply list stays empty, so this pass covers a link that has
        // nothing to return; the other pass covers a reply without the label.
        if (*reply)
            silent.replies = {reply};
        EXPECT_FALSE(ReadTrailingEdgeGap(silent, &gap));
        EXPECT_EQ(silent.typed, (Lines{"TGAP"}));
    }
}

TEST(DesignCommands, ThicknessAndCamberAreReadWithTheirPlaces)
{
    RecordingLink link;
    link.replies = {"TFAC\n Enabling camber,thickness plotting\n\n Max thickness =   0.1201  at x =   0.299\n"
                    " Max camber    =   0.0190  at x =   0.417\n\n\nEnter new/old thickness scale factor   r>  "};
    GdesThicknessCamber v;
    ASSERT_TRUE(ReadThicknessCamber(link, &v));
    EXPECT_DOUBLE_EQ(v.thickness, 0.1201);
    EXPECT_DOUBLE_EQ(v.thicknessX, 0.299);
    EXPECT_DOUBLE_EQ(v.camber, 0.019);
    EXPECT_DOUBLE_EQ(v.camberX, 0.417);
    EXPECT_FALSE(v.symmetric);
    // Scale factors of 1.0 answer the two questions without changing the section, so opening the
    // page has no effect on the design.
    EXPECT_EQ(link.typed, (Lines{"TFAC", "1.0", "1.0", "PLOT"}));

    RecordingLink symmetric;
    symmetric.replies = {" Max thickness =   0.1200  at x =   0.300\n Max camber    =   0.0000  at x =   0.012\n"
                         "Enter new/old thickness scale factor   r>  "};
    ASSERT_TRUE(ReadThicknessCamber(symmetric, &v));
    // With zero camber the listed place, 0.012, has no meaning, so 0.5 is given instead. The
    // struct still held 0.417 from the first reading, so the call must write the new place itself.
    EXPECT_TRUE(v.symmetric);
    EXPECT_DOUBLE_EQ(v.camber, 0);
    EXPECT_DOUBLE_EQ(v.camberX, 0.5);
}

TEST(DesignCommands, ListingsLoseTheEchoAndThePromptLine)
{
    RecordingLink link;
    link.replies = {"CLIS\n  i   x\n   1   1.00000\n\n Maximum curvature =   68.566\n\n.GDES   c>  "};
    std::string listing;
    ASSERT_TRUE(ReadCommandListing(link, "CLIS", &listing));
    // The command's echo, the prompt line and the empty line before the prompt are gone, while the
    // empty line inside the listing stays.
    EXPECT_EQ(listing, "  i   x\n   1   1.00000\n\n Maximum curvature =   68.566\n");
    // The empty first line, the prompt line and the carriage returns go. The indented CANG on the
    // second line counts as output and stays.
    EXPECT_EQ(StripEchoAndPrompt("\r\n CANG\r\n a\r\n.GDES   c>  ", "CANG"), " CANG\n a\n");
}

TEST(DesignCommands, CaddAsksItsFourValuesAndTypesThem)
{
    RecordingLink link;
    // Each later reply begins with the echo of the answer before it, and each question ends with
    // the value the solver proposes.
    link.replies = {"CADD\n Maximum panel corner angle = 29.458\n\n Enter corner angle criterion for refinement (deg):  "
                    "14.729\n",
                    "14.729000\n Enter type of spline parameter (1=uniform, 2=arclength):   1\n",
                    "1\n Enter refinement x limits:  -0.10000   1.10000\n",
                    "-0.100000 1.100000\n Number of points added:            8\n\n.GDES   c>  "};
    std::vector<std::pair<std::string, double>> asked;
    CaddPrompts prompts;
    // The callbacks stand for the user's dialogs. They return the proposal unchanged, so the typed
    // lines must repeat the values parsed from the replies.
    prompts.askReal = [&](const std::string& q, double v, int) {
        asked.emplace_back(q, v);
        return v;
    };
    prompts.askInt = [&](const std::string& q, int v) {
        asked.emplace_back(q, v);
        return v;
    };
    std::string result;
    ASSERT_TRUE(RunCadd(link, prompts, &result));
    // Four questions make three answers: the two refinement limits are asked one by one but typed
    // on a single line.
    EXPECT_EQ(link.typed, (Lines{"CADD", "14.729000", "1", "-0.100000 1.100000"}));
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].first, " Enter corner angle criterion for refinement (deg):");
    EXPECT_DOUBLE_EQ(asked[0].second, 14.729);
    EXPECT_EQ(asked[1].first, " Enter type of spline parameter (1=uniform, 2=arclength):");
    EXPECT_DOUBLE_EQ(asked[2].second, -0.1);
    EXPECT_DOUBLE_EQ(asked[3].second, 1.1);
    EXPECT_EQ(result, " Number of points added:            8\n");
}

TEST(DesignCommands, ValuesAreReadAfterTheirLabelsOnly)
{
    double v = -1;
    EXPECT_TRUE(ValueAfterLabel(" Current gap =  0.00251", "Current gap =", &v));
    EXPECT_DOUBLE_EQ(v, 0.00251);
    // The first label is followed by x, so the search goes on to the second one and reads -0.0015.
    EXPECT_TRUE(ValueAfterLabel("a = x\na = -1.5e-3", "a =", &v));  // the first one with a number
    EXPECT_DOUBLE_EQ(v, -1.5e-3);
    EXPECT_FALSE(ValueAfterLabel("gap =", "gap =", &v));
    EXPECT_FALSE(ValueAfterLabel("", "", &v));
    // The second label counts only on the line that holds the first. A search from the start of
    // the text would give 0.3, the place of the thickness.
    EXPECT_TRUE(ValueAfterLabelOnLine(" Max thickness = 0.12 at x = 0.3\n Max camber = 0.02 at x = 0.4", "Max camber",
                                      "at x =", &v));
    EXPECT_DOUBLE_EQ(v, 0.4);
}

TEST(DesignCommands, PromptsAreCountedToFindWhereAReplyStarts)
{
    const std::string text = "N 100\n\nChange what ? (<cr> if nothing else)   c>  P 1\nEnter new gap   r>  x\n i>  ";
    size_t after = 0;
    // The offset points just behind the second prompt, where the reply to the second answer
    // starts.
    EXPECT_EQ(CountXFoilPrompts(text, 2, &after), 3);
    EXPECT_EQ(text.substr(after), "x\n i>  ");
    // A fourth prompt is asked for but only three exist: the count is still returned, and npos
    // tells the caller that the reply has not come yet.
    EXPECT_EQ(CountXFoilPrompts(text, 4, &after), 3);
    EXPECT_EQ(after, std::string::npos);
    // The letters r> inside <cr> look like the end of a prompt and must not count, or a wait would
    // end in the middle of a question.
    EXPECT_EQ(CountXFoilPrompts("(<cr> if nothing else)"), 0);
}

}  // namespace
}  // namespace velmora

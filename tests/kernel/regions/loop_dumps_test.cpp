// The link dump and the junction trace: their exact text (addresses masked), where they are
// written, and a file that cannot be opened.
#include "kernel/regions/loop_dumps.h"

#include "kernel/regions/loop_links.h"
#include "kernel/regions/loop_offset.h"
#include "kernel/regions/loop_positions.h"
#include "regions_test_support.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace velmora::kernel::test {
namespace {

// Each test builds small polygon loops, opens a dump or trace file in a temporary folder, runs the
// writer, closes it and compares the text read back. The open file and the edge-printing switch
// are state outside the fixture, reached through free functions, so the order open, write, close,
// read matters. Masked takes the varying addresses out so whole records can be compared, and Count
// checks how many records were written.
class LoopDumpsTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramTolerances(); }
    // GoogleTest constructs the fixture before it calls SetUp, so the guard exists before the
    // tolerances change.
    ToleranceGuard guard_;
    velmora::test::TempDir dir_{"velmora-dumps"};
};

// Addresses (hexadecimal, padded to 8 columns) after their labels become "@".
std::string Masked(const std::string& text) {
    // The closing word boundary keeps "mate edge 1a2b" right: after "mate" the hex digits could
    // match only "ed", which ends inside a word, so just "edge 1a2b" is masked.
    return std::regex_replace(text, std::regex("\\b(loop|e|link|mate|edge|edge1:|edge2:) +[0-9a-f]+\\b"), "$1 @");
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    // The search resumes one character after each hit, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(LoopDumpsTest, LoopWithoutLinksGivesLoopEdgesAndABlankLine) {
    // Three points give three edges; the last runs from (1,2) back to (0,0).
    CKLoop* loop = PolygonLoop({{0, 0}, {1, 0}, {1, 2}});
    ASSERT_TRUE(LinkDumpOpen(dir_ / "dump.txt"));
    EXPECT_TRUE(LinkDumpLoop(loop));
    LinkDumpClose();
    EXPECT_EQ(Masked(dir_.Read("dump.txt")),
              "\nloop @:\n\n"
              "e @: 0.000000,0.000000 1.000000,0.000000\n"
              "e @: 1.000000,0.000000 1.000000,2.000000\n"
              "e @: 1.000000,2.000000 0.000000,0.000000\n"
              "\n");
    LoopFree(loop);
}

TEST_F(LoopDumpsTest, LinksAreWrittenWithMatesAndStatus) {
    CKLoop* a = PolygonLoop(Rect(0, 0, 2, 2));
    CKLoop* b = PolygonLoop(Rect(1, 1, 3, 3));
    ASSERT_GT(LoopsLink(a, b, 0, false), 0);
    // This switch outlives the dump, so it is set back below; other tests here expect the edge
    // lines.
    LinkDumpSetPrintEdges(false);
    ASSERT_TRUE(LinkDumpOpen(dir_ / "links.txt"));
    LinkDumpLoop(a);
    LinkDumpClose();
    LinkDumpSetPrintEdges(true);
    const std::string text = dir_.Read("links.txt");
    EXPECT_EQ(Count(text, "link "), ListCount(a->links));
    // The loop heading has a blank line of its own, so the search for the record's end starts at
    // the first "link ". The +2 keeps both newlines, which the pattern requires.
    const std::string first = Masked(text.substr(0, text.find("\n\n", text.find("link ")) + 2));
    EXPECT_TRUE(std::regex_match(first, std::regex("\nloop @:\n\nlink @ mate @ edge @ mate edge @ status [0-9]+ \n"
                                                   "pt [0-9.]+,[0-9.]+ t: [0-9.]+\n\n")))
        << first;
    // Mates sit on the other loop, so both loops lose their links before either is freed.
    LoopFreeLinks(a);
    LoopFreeLinks(b);
    LoopFree(a);
    LoopFree(b);
}

TEST_F(LoopDumpsTest, OutwardSquareTraceHasFourClearlyConvexRecords) {
    CKLoop* sq = PolygonLoop(Rect(0, 0, 10, 10));
    ASSERT_TRUE(OffsetTraceOpen(dir_ / "trace.txt"));
    CKList* out = LoopOffset(sq, 1.0, nullptr, nullptr);
    OffsetTraceClose();
    EXPECT_FALSE(OffsetTraceIsOpen());
    const std::string text = dir_.Read("trace.txt");
    EXPECT_EQ(Count(text, "edge1: "), 4);
    EXPECT_EQ(Count(text, "convexity: Convex\nreason: Edges are clearly convex\n"), 4);
    EXPECT_EQ(Count(text, "k1: -99.000000000000000 k2: -99.000000000000000\nc1: -99 c2: -99\n"), 4);
    // A record opens with two newlines; searching from index 2 skips them and stops at the blank
    // line before the next record. At the corner (10,0) the tangents (1,0) and (0,1) give s = 1*1
    // - 0*0 = 1 and c = 0.
    const std::string record = Masked(text.substr(0, text.find("\n\n", 2)));
    EXPECT_EQ(record,
              "\n\nedge1: @ edge2: @\n"
              "p0: 0.000000000000000 0.000000000000000 p1: 10.000000000000000 0.000000000000000\n"
              "ttan1: 1.000000000000000 0.000000000000000\n"
              "ttan2: 0.000000000000000 1.000000000000000\n"
              "s: 1.000000000000000 c: 0.000000000000000 zero: 0.000175\n"
              "k1: -99.000000000000000 k2: -99.000000000000000\n"
              "c1: -99 c2: -99\n"
              "convexity: Convex\n"
              "reason: Edges are clearly convex");
    ListFreeWith(out, LoopFreeElement);
    LoopFree(sq);
}

TEST_F(LoopDumpsTest, NamesAndReasons) {
    EXPECT_STREQ(ConvexityName(1), "Convex");
    EXPECT_STREQ(ConvexityName(2), "Tangent");
    EXPECT_STREQ(ConvexityName(3), "Concave");
    EXPECT_STREQ(ConvexityName(0), "Unknown convexity");
    EXPECT_STREQ(ConvexityReason(1), "Tangent because edges are zero arcs");
    EXPECT_STREQ(ConvexityReason(3), "Edges are convex for reason 0");
    EXPECT_STREQ(ConvexityReason(11), "Edges are clearly tangent");
    // Codes 0 and 12 lie just outside the named reasons and get the fallback text.
    EXPECT_STREQ(ConvexityReason(12), "Unknown reason");
    EXPECT_STREQ(ConvexityReason(0), "Unknown reason");
}

TEST_F(LoopDumpsTest, FixedDumpGoesUnderTheProgramFolderAndAFailedOpenIsReported) {
    velmora::test::ScopedProgramFolder folder(dir_.Path());
    CKLoop* loop = PolygonLoop(Rect(0, 0, 1, 1));
    EXPECT_TRUE(LinkDumpOneLoop(loop));
    EXPECT_TRUE(std::filesystem::exists(dir_.Path() / "diagnostics" / "links.txt"));
    EXPECT_EQ(Count(velmora::test::ReadFileBytes(dir_.Path() / "diagnostics" / "links.txt"), "\nloop "), 1);
    CKList* loops = ListNew();
    ListAppend(loops, loop);
    ListAppend(loops, loop);
    EXPECT_TRUE(LinkDumpLoops(loops));
    // Two headings, not three: the second dump replaced the first one's text.
    EXPECT_EQ(Count(velmora::test::ReadFileBytes(dir_.Path() / "diagnostics" / "links.txt"), "\nloop "), 2);
    // Frees the list only; the loop, listed twice, is used again below and freed once at the end.
    ListFree(loops);
    // A folder in the way of the file: nothing is written and the caller hears of it.
    EXPECT_FALSE(LinkDumpOpen(dir_.Path()));
    EXPECT_FALSE(LinkDumpIsOpen());
    EXPECT_FALSE(LinkDumpLoop(loop));
    std::filesystem::remove_all(dir_.Path() / "diagnostics");
    // A plain file now holds the folder's name, so the fixed dump cannot create its file beneath
    // it.
    velmora::test::WriteFileBytes(dir_.Path() / "diagnostics", "a file where the folder should be");
    EXPECT_FALSE(LinkDumpOneLoop(loop));
    EXPECT_FALSE(OffsetTraceOpen(dir_.Path() / "missing" / "trace.txt"));
    EXPECT_FALSE(OffsetTraceIsOpen());
    LoopFree(loop);
}

}  // namespace
}  // namespace velmora::kernel::test

/*
 * Checks how many sheets a drawing needs when it is printed in tiles: extent less overlap, divided
 * by paper less overlap, rounded up and at least one. A table of cases drives the count for one
 * direction, then the grid is checked for both. An overlap as wide as the paper is refused, since
 * a further sheet would add nothing.
 */
#include "document/print_tiles.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

struct TileCase {
    const char* name;
    double extent, paper, overlap;
    int expected;
};

class TileCountTest : public ::testing::TestWithParam<TileCase> {};

TEST_P(TileCountTest, CountsSheets)
{
    const TileCase& c = GetParam();
    TileCount t = CountTiles(c.extent, c.paper, c.overlap);
    EXPECT_TRUE(t.ok);
    EXPECT_EQ(t.count, c.expected);
}

// The case name becomes part of the test name, so it must be unique and purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, TileCountTest,
    ::testing::Values(
        TileCase{"Width500", 500, 297, 0, 2},         // 500 / 297 = 1.68 -> 2
        TileCase{"Width596NeedsThree", 596, 297, 0, 3},  // 596 / 297 = 2.007: two sheets hold 594 mm only
        TileCase{"ExactlyTwoSheets", 594, 297, 0, 2},  // 594 / 297 = 2 exactly
        TileCase{"Width597", 597, 297, 0, 3},
        TileCase{"SmallerThanPaper", 100, 297, 0, 1},
        TileCase{"Empty", 0, 297, 0, 1},
        TileCase{"WithOverlap", 500, 297, 10, 2},        // (500 - 10) / 287 = 1.71 -> 2
        TileCase{"OverlapExactlyTwo", 584, 297, 10, 2},  // (584 - 10) / 287 = 2 exactly
        TileCase{"OverlapOneMmMore", 585, 297, 10, 3}),  // 575 / 287 = 2.003 -> 3
    [](const auto& info) { return std::string(info.param.name); });

TEST(TileCount, OverlapAsWideAsThePaperIsRefused)
{
    EXPECT_FALSE(CountTiles(500, 297, 297).ok);
    EXPECT_FALSE(CountTiles(500, 297, 400).ok);
    // Only the second overlap equals its paper size, yet the whole grid is refused.
    TileGrid g = ComputePrintTiles(500, 300, 297, 210, 0, 210);
    EXPECT_FALSE(g.ok);
}

TEST(TileCount, GridCountsBothDirections)
{
    // A1 drawing 841 x 594 on A4 landscape 297 x 210: 841/297 = 2.83 -> 3, 594/210 = 2.83 -> 3.
    TileGrid g = ComputePrintTiles(841, 594, 297, 210, 0, 0);
    EXPECT_TRUE(g.ok);
    EXPECT_EQ(g.across, 3);
    EXPECT_EQ(g.down, 3);
}

}  // namespace
}  // namespace velmora

#include "shared/util/sorted_lists.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(SortedDWordArray, AscendingAsSignedWithoutDuplicates)
{
    CSortedDWordArray a;
    EXPECT_EQ(a.Insert(5), 0);            // empty: first place
    EXPECT_EQ(a.Insert(0), 0);            // 0 5
    EXPECT_EQ(a.Insert(0xFFFFFFFFu), 0);  // -1 sorts first: -1 0 5
    EXPECT_EQ(a.Insert(0x80000000u), 0);  // the smallest int32: min -1 0 5
    EXPECT_EQ(a.Insert(3), 3);            // min -1 0 3 5
    EXPECT_EQ(a.Insert(9), 5);            // at the end
    EXPECT_EQ(a.Insert(0), -1);
    EXPECT_EQ(a.Insert(0xFFFFFFFFu), -1);
    ASSERT_EQ(a.GetSize(), 6);
    const std::uint32_t expected[] = {0x80000000u, 0xFFFFFFFFu, 0, 3, 5, 9};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(a.GetAt(i), expected[i]) << i;
}

TEST(SortedNumberList, TenDecimalTextsWithinTolerance)
{
    CSortedNumberList l;
    EXPECT_EQ(l.Insert(1.0), 0);
    EXPECT_EQ(l.Insert(1.00000000001), -1);  // differs by 1e-11 < 1e-10
    EXPECT_EQ(l.Insert(-2.5), 0);            // -2.5 1
    EXPECT_EQ(l.Insert(1.0000000003), 2);    // 3e-10 apart counts as another number
    EXPECT_EQ(l.Insert(0.12345678904321), 1);
    ASSERT_EQ(l.GetSize(), 4);
    EXPECT_EQ(l.GetTextAt(0), "-2.5000000000");
    EXPECT_EQ(l.GetTextAt(1), "0.1234567890");
    EXPECT_EQ(l.GetTextAt(2), "1.0000000000");
    EXPECT_EQ(l.GetTextAt(3), "1.0000000003");
    EXPECT_DOUBLE_EQ(l.GetAt(1), 0.123456789);  // rounded to ten decimals
    EXPECT_EQ(l.Insert(0.12345678905), -1);     // compared with the stored 0.1234567890
}

}  // namespace
}  // namespace velmora

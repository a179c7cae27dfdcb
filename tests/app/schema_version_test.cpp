/*
 * Checks how a stored schema version text is ordered against the current version and how a short
 * text is padded. A table of text and expected order feeds one parameterised test, whose equal
 * rows put the current version at 2.1. The padding helper is tested on its own, with the flag
 * through which it reports a change.
 */
#include "app/core/schema_version.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

struct VersionCase {
    const char* stored;
    VersionOrder order;
};

class SchemaVersionOrder : public ::testing::TestWithParam<VersionCase> {};

TEST_P(SchemaVersionOrder, ComparesAsNumbers)
{
    EXPECT_EQ(CompareWithCurrentSchema(GetParam().stored), GetParam().order) << GetParam().stored;
}

// Each part counts as a whole number: "2.10" has a second part of 10, which is above 1, so it is
// newer than 2.1.
INSTANTIATE_TEST_SUITE_P(Cases, SchemaVersionOrder,
                         ::testing::Values(VersionCase{"2.1 ", VersionOrder::Same},
                                           VersionCase{"2.1", VersionOrder::Same},
                                           VersionCase{"2.1.0", VersionOrder::Same},
                                           VersionCase{"2.0 ", VersionOrder::Older},
                                           VersionCase{"1.9", VersionOrder::Older},
                                           // A text comparison would call "10.0" older than "2.1 ".
                                           VersionCase{"10.0", VersionOrder::Newer},
                                           VersionCase{"2.10", VersionOrder::Newer},
                                           VersionCase{"", VersionOrder::Unreadable},
                                           VersionCase{"abc", VersionOrder::Unreadable},
                                           VersionCase{"2..1", VersionOrder::Unreadable}));

TEST(SchemaVersion, ShortTextGetsOneBlank)
{
    bool changed = false;
    EXPECT_EQ(PadStoredVersion("2.1", &changed), "2.1 ");
    EXPECT_TRUE(changed);
    EXPECT_EQ(PadStoredVersion("2.1 ", &changed), "2.1 ");
    // The flag is still true from the first call, so this passes only if the function also writes
    // false when it pads nothing.
    EXPECT_FALSE(changed);
}

}  // namespace
}  // namespace velmora

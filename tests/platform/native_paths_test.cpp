// File names as bytes: shown with U+FFFD for what is not UTF-8, valid text kept as it is; the
// process's own arguments read as the system passed them.
#include "platform/native_paths.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

TEST(NativePaths, BytesThatAreNotUtf8ShowAsReplacementCharacters)
{
    const struct {
        std::string bytes, shown;
    } cases[] = {
        { "/tmp/\xFF\xFE.png", "/tmp/\xEF\xBF\xBD\xEF\xBF\xBD.png" },
        { "ala-\xC3\xA8.qrn", "ala-\xC3\xA8.qrn" },                      // valid two-byte
        { "\xE2\x82\xAC \xF0\x9F\x98\x80", "\xE2\x82\xAC \xF0\x9F\x98\x80" },  // euro, emoji
        { "cut\xE2\x82", "cut\xEF\xBF\xBD\xEF\xBF\xBD" },                // cut short
        { "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD" },                      // overlong '/'
        { "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" },      // surrogate
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathDisplayText(std::filesystem::path(c.bytes)), c.shown) << c.bytes;
}

TEST(NativePaths, TheArgumentsAreTheProcesssOwn)
{
    const auto args = NativeArguments();
    ASSERT_FALSE(args.empty());
    EXPECT_EQ(std::filesystem::path(args[0]).filename(), "velmora_platform_tests");
}

}  // namespace
}  // namespace velmora::test

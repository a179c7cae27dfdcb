// The shared-memory block reader: per-user names, ownership and mode checks, hostile prefixes.
#include "platform/shared_block.h"

#include "support/shared_block_writer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace velmora::test {
namespace {

// Bytes come out lowest first whatever the host's byte order. Going through unsigned keeps the
// shifts plain for negative values: -8 is 0xfffffff8 and gives f8 ff ff ff.
std::string Le32(std::int32_t v)
{
    auto u = static_cast<std::uint32_t>(v);
    return {char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
}

TEST(SharedBlock, NamesArePerUser)
{
    EXPECT_EQ(SharedBlockName("ClipboardQuarnel"), "/ClipboardQuarnel." + std::to_string(geteuid()));
    EXPECT_EQ(SharedBlockName("FenvikSim4"), "/FenvikSim4." + std::to_string(geteuid()));
}

TEST(SharedBlock, CopiesThePayloadAndLeavesTheBlock)
{
    SharedBlockWriter w(UniqueBlockName());
    // The length is passed because the text holds a zero byte: 5 + 1 + 5 = 11 bytes. Without it
    // the string would end at "scene" and the test would miss a reader that stops at a zero.
    ASSERT_TRUE(w.WritePayload(std::string("scene\0bytes", 11)));
    SharedBlockResult r = ReadSharedBlock(w.Name());
    ASSERT_EQ(r.status, SharedBlockStatus::Read) << r.reason;
    EXPECT_EQ(std::string(r.payload.begin(), r.payload.end()), std::string("scene\0bytes", 11));
    // The reader never removes the block: its lifetime is the writer's.
    EXPECT_EQ(ReadSharedBlock(w.Name()).status, SharedBlockStatus::Read);
}

TEST(SharedBlock, MissingBlockIsNoError)
{
    SharedBlockResult r = ReadSharedBlock(UniqueBlockName());
    EXPECT_EQ(r.status, SharedBlockStatus::Missing);
    EXPECT_TRUE(r.payload.empty());
    // A malformed name, with no leading slash or with a second one, is Failed, not Missing, so a
    // caller can tell a bad name from a block that isn't there.
    EXPECT_EQ(ReadSharedBlock("no-slash").status, SharedBlockStatus::Failed);
    EXPECT_EQ(ReadSharedBlock("/a/b").status, SharedBlockStatus::Failed);
}

TEST(SharedBlock, PrefixMustCountItselfAndFitTheBlock)
{
    struct Case {
        const char* what;
        std::string bytes;
        SharedBlockStatus status;
        std::string payload;
    };
    // The prefix counts its own four bytes, so the payload is prefix - 4 bytes long. Le32(6)
    // before "abcdef" yields "ab" and leaves the rest; Le32(9) before "abcd" asks for 9 bytes of a
    // block of 8 and is refused. A prefix of 4 is a valid empty payload, unlike an empty block.
    const std::vector<Case> cases = {
        {"empty block", "", SharedBlockStatus::Refused, ""},
        {"shorter than the prefix", "\x05\x00", SharedBlockStatus::Refused, ""},
        {"prefix alone", Le32(4), SharedBlockStatus::Read, ""},
        {"prefix below four", Le32(3) + "abc", SharedBlockStatus::Refused, ""},
        {"zero prefix", Le32(0) + "abc", SharedBlockStatus::Refused, ""},
        {"negative prefix", Le32(-8) + "abcdefgh", SharedBlockStatus::Refused, ""},
        {"prefix past the end", Le32(9) + "abcd", SharedBlockStatus::Refused, ""},
        {"largest prefix", Le32(0x7fffffff) + "abcd", SharedBlockStatus::Refused, ""},
        {"bytes after the payload are not read", Le32(6) + "abcdef", SharedBlockStatus::Read, "ab"},
        {"exact", Le32(8) + "abcd", SharedBlockStatus::Read, "abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SharedBlockWriter w(UniqueBlockName());
        ASSERT_TRUE(w.WriteRaw(c.bytes));
        SharedBlockResult r = ReadSharedBlock(w.Name());
        EXPECT_EQ(r.status, c.status) << r.reason;
        EXPECT_EQ(std::string(r.payload.begin(), r.payload.end()), c.payload);
    }
}

TEST(SharedBlock, BlocksOpenToOthersAreRefused)
{
    // The owner can read and write in each mode; what differs is the bits for group and others.
    // One such bit is enough for a refusal, even write without read as in 0602.
    for (mode_t mode : {0640, 0604, 0660, 0666, 0602}) {
        SCOPED_TRACE(mode);
        SharedBlockWriter w(UniqueBlockName());
        ASSERT_TRUE(w.WritePayload("x", mode));
        SharedBlockResult r = ReadSharedBlock(w.Name());
        EXPECT_EQ(r.status, SharedBlockStatus::Refused);
        EXPECT_TRUE(r.payload.empty());
    }
}

TEST(SharedBlock, BlockOfAnotherUserIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a block to another user needs root";
    SharedBlockWriter w(UniqueBlockName());
    ASSERT_TRUE(w.WritePayload("planted"));
    ASSERT_TRUE(w.ChangeOwner(54321, 54321));
    // Root can open the block whoever owns it, so the refusal has to come from the owner check.
    // The reason text tells it from a refusal over the mode.
    SharedBlockResult r = ReadSharedBlock(w.Name());
    EXPECT_EQ(r.status, SharedBlockStatus::Refused);
    EXPECT_NE(r.reason.find("another user"), std::string::npos);
}

}  // namespace
}  // namespace velmora::test

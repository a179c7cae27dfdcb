/*
 * Checks the binary writer and reader against exact byte lists and then against each other. Values
 * are stored little-endian and without padding, and must be read back in the order they were
 * written. The reader's failure is sticky: a read that does not fit consumes nothing, zeroes its
 * output and makes later reads fail, so a caller may check once at the end. Counted strings build
 * on this with a 32-bit length in front of the text.
 */
#include "shared/files/byte_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Takes ints so that hex values and character literals can be mixed in one list; each is cut to
// its low 8 bits.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

TEST(CByteWriter, WritesLittleEndianFixedWidthValues)
{
    CByteWriter w;
    w.WriteInt8(-2);             // FE
    w.WriteInt16(-2);            // FE FF
    w.WriteUInt32(0x12345678u);  // 78 56 34 12
    w.WriteInt64(-1);            // FF x 8
    w.WriteFloat(1.0f);          // 0x3F800000
    w.WriteDouble(-2.5);         // 0xC004000000000000
    // 1 + 2 + 4 + 8 + 4 + 8 = 27 bytes, so there is no alignment padding between the fields.
    EXPECT_EQ(w.Bytes(), Bytes({0xFE, 0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00,
                                0x00, 0x04, 0xC0}));

    CByteReader r(std::span<const std::uint8_t>(w.Bytes()));
    std::int8_t i8;
    std::int16_t i16;
    std::uint32_t u32;
    std::int64_t i64;
    float f;
    double d;
    // && evaluates from left to right, which keeps the reads in the order of the writes.
    EXPECT_TRUE(r.ReadInt8(i8) && r.ReadInt16(i16) && r.ReadUInt32(u32) && r.ReadInt64(i64) &&
                r.ReadFloat(f) && r.ReadDouble(d));
    EXPECT_EQ(i8, -2);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u32, 0x12345678u);
    EXPECT_EQ(i64, -1);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(d, -2.5);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_FALSE(r.Failed());
}

TEST(CByteReader, AShortReadReadsNothingAndEveryLaterReadFails)
{
    const auto data = Bytes({0x01, 0x02, 0x03});
    CByteReader r{std::span<const std::uint8_t>(data)};
    // Starting from 99 shows that a failed read sets the output to 0 rather than leaving it alone.
    std::int32_t v = 99;
    EXPECT_FALSE(r.ReadInt32(v));
    EXPECT_EQ(v, 0);
    EXPECT_EQ(r.Position(), 0u);
    EXPECT_TRUE(r.Failed());
    std::uint8_t b = 99;
    EXPECT_FALSE(r.ReadUInt8(b));  // the byte is there, but the reader has failed
    EXPECT_EQ(b, 0);
}

TEST(CByteReader, RequireChecksCountsWithoutOverflow)
{
    const auto data = Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    CByteReader r{std::span<const std::uint8_t>(data)};
    // 2 items of 8 bytes need exactly the 16 that are there, so the limit is inclusive.
    EXPECT_TRUE(r.Require(2, 8));  // 16 bytes left
    EXPECT_FALSE(r.Failed());
    // 2^61 points of 16 bytes would wrap a 64-bit product to 0.
    EXPECT_FALSE(r.Require(std::uint64_t{1} << 60, 16));
    // 2^60 items of 16 bytes are 2^64 bytes, which is 0 in 64 bits; a check on the plain product
    // would have let it pass.
    EXPECT_TRUE(r.Failed());
}

TEST(CByteReader, SkipAndSeekStayInsideTheBuffer)
{
    const auto data = Bytes({1, 2, 3, 4});
    CByteReader r{std::span<const std::uint8_t>(data)};
    EXPECT_TRUE(r.Skip(3));
    // Seek takes an absolute position, and 4, just past the last byte, is still valid; 5 is not.
    EXPECT_TRUE(r.Seek(4));
    EXPECT_TRUE(r.AtEnd());
    EXPECT_TRUE(r.Seek(1));
    std::uint8_t b;
    EXPECT_TRUE(r.ReadUInt8(b));
    EXPECT_EQ(b, 2);
    EXPECT_FALSE(r.Seek(5));
    EXPECT_TRUE(r.Failed());
}

struct CountedCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool ok;
    std::string text;
    // 4 plus the stored length on success; 0 on failure, because the length prefix is given back
    // too.
    std::size_t positionAfter;
};

// GoogleTest calls this to show the case by name in its messages instead of dumping the struct.
void PrintTo(const CountedCase& c, std::ostream* os)
{
    *os << c.name;
}

class CountedStringRead : public ::testing::TestWithParam<CountedCase> {};

TEST_P(CountedStringRead, ReadsOrFailsCleanly)
{
    const auto& c = GetParam();
    CByteReader r{std::span<const std::uint8_t>(c.bytes)};
    // Old content makes it visible that the text is replaced on success and cleared on failure.
    std::string text = "old";
    EXPECT_EQ(ReadCountedString(r, text), c.ok);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(r.Position(), c.positionAfter);
    EXPECT_EQ(r.Failed(), !c.ok);
}

// The length is a signed 32-bit value, so FF FF FF FF is -1 and is refused. In ZeroByteEndsTheText
// the text stops at "ab", yet all 5 counted bytes are consumed and the position is 4 + 5 = 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, CountedStringRead,
    ::testing::Values(
        CountedCase{"Empty", Bytes({0, 0, 0, 0}), true, "", 4},
        CountedCase{"ExactlyTheBytesLeft", Bytes({3, 0, 0, 0, 'a', 'b', 'c'}), true, "abc", 7},
        CountedCase{"ZeroByteEndsTheText", Bytes({5, 0, 0, 0, 'a', 'b', 0, 'c', 'd'}), true, "ab", 9},
        CountedCase{"OneLongerThanTheBytesLeft", Bytes({4, 0, 0, 0, 'a', 'b', 'c'}), false, "", 0},
        CountedCase{"Negative", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'a'}), false, "", 0},
        CountedCase{"MostNegative", Bytes({0, 0, 0, 0x80}), false, "", 0},
        CountedCase{"HugeLength", Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'x'}), false, "", 0},
        CountedCase{"TruncatedLength", Bytes({2, 0, 0}), false, "", 0}),
    [](const ::testing::TestParamInfo<CountedCase>& info) { return std::string(info.param.name); });

TEST(CountedString, WritesTheLengthAndTheBytesWithoutTerminator)
{
    CByteWriter w;
    EXPECT_TRUE(WriteCountedString(w, "v1.00"));
    EXPECT_TRUE(WriteCountedString(w, ""));
    EXPECT_EQ(w.Bytes(), Bytes({5, 0, 0, 0, 'v', '1', '.', '0', '0', 0, 0, 0, 0}));

    CByteReader r{std::span<const std::uint8_t>(w.Bytes())};
    std::string a, b;
    EXPECT_TRUE(ReadCountedString(r, a));
    EXPECT_TRUE(ReadCountedString(r, b));
    EXPECT_EQ(a, "v1.00");
    EXPECT_EQ(b, "");
    EXPECT_TRUE(r.AtEnd());
}

}  // namespace
}  // namespace velmora

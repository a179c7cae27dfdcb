/*
 * Pins down the behaviour of a growable file in memory: reading, writing, seeking, growth of the
 * buffer, handing the buffer over, and typed little-endian values. Position and length are
 * separate, so a seek may go past the end, and a later write fills the gap. Raw Read() returns
 * what is left, while the typed reads, ReadBytes() and ReadCount() take everything or nothing and
 * keep the position when they fail. Most tests compare the whole content through Contents(), which
 * puts the position back.
 */
#include "shared/memory/mio_mem_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>
#include <string>
#include <vector>

namespace velmora {
namespace {

// The values wrap after 255, so byte 256 is 0 again.
std::vector<unsigned char> Sequence(size_t n)
{
    std::vector<unsigned char> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<unsigned char>(i);
    return v;
}

std::vector<unsigned char> Contents(CMioMemFile& file)
{
    std::vector<unsigned char> v(file.GetLength());
    // Saved and restored around the read, so a test can look at the content and carry on writing
    // where it was.
    const size_t keep = file.GetPosition();
    file.SeekToBegin();
    EXPECT_EQ(file.Read(v.data(), v.size()), v.size());
    file.Seek(static_cast<int64_t>(keep), SeekFrom::Begin);
    return v;
}

TEST(MioMemFile, ReadNearTheEndReturnsWhatIsLeft)
{
    CMioMemFile file;
    const auto bytes = Sequence(130);
    file.Write(bytes.data(), bytes.size());
    ASSERT_TRUE(file.Seek(100, SeekFrom::Begin));  // 30 bytes before the end

    // The filler differs from the byte that an overrun would be expected to leave, so out[30]
    // shows where copying stopped.
    std::vector<unsigned char> out(100, 0xEE);
    EXPECT_EQ(file.Read(out.data(), 100), 30u);
    EXPECT_EQ(file.GetPosition(), 130u);
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[29], 129);
    EXPECT_EQ(out[30], 0xEE);  // nothing copied past the end
    EXPECT_EQ(file.Read(out.data(), 100), 0u);
    EXPECT_EQ(file.GetPosition(), 130u);

    // Beyond the end there is nothing to read and the position stays.
    ASSERT_TRUE(file.Seek(10, SeekFrom::End));
    EXPECT_EQ(file.Read(out.data(), 1), 0u);
    EXPECT_EQ(file.GetPosition(), 140u);
}

// A write of length zero returns before it touches anything, even with a null pointer. ReadCount's
// test relies on this when it writes an empty tail.
TEST(MioMemFile, WriteOfNothingChangesNothing)
{
    CMioMemFile file(100);
    const auto bytes = Sequence(10);
    file.Write(bytes.data(), bytes.size());
    ASSERT_TRUE(file.Seek(4, SeekFrom::Begin));
    file.Write(nullptr, 0);
    EXPECT_EQ(file.GetLength(), 10u);
    EXPECT_EQ(file.GetPosition(), 4u);
    // Ten bytes took one whole growth step of 100.
    EXPECT_EQ(file.GetBufferSize(), 100u);

    // Not even beyond the end: no gap is filled, no length is taken.
    ASSERT_TRUE(file.Seek(500, SeekFrom::Begin));
    file.Write(bytes.data(), 0);
    EXPECT_EQ(file.GetLength(), 10u);
    EXPECT_EQ(file.GetBufferSize(), 100u);
}

TEST(MioMemFile, BufferGrowsInWholeGrowthSteps)
{
    CMioMemFile file(100);
    const auto bytes = Sequence(250);
    file.Write(bytes.data(), 250);  // 0 + 3 * 100 is the first size that holds 250
    EXPECT_EQ(file.GetBufferSize(), 300u);
    file.Write(bytes.data(), 50);   // ends at 300: fits
    EXPECT_EQ(file.GetBufferSize(), 300u);
    file.Write(bytes.data(), 1);    // 301 needs one more step
    EXPECT_EQ(file.GetBufferSize(), 400u);
    EXPECT_EQ(file.GetLength(), 301u);

    const auto all = Contents(file);
    EXPECT_EQ(std::vector<unsigned char>(all.begin(), all.begin() + 250), bytes);
    // The second write began the sequence again, so index 250 holds 0 and index 299 holds 49.
    // Index 300 is the single byte of the third write. Both growths must have carried the older
    // bytes along.
    EXPECT_EQ(all[250], 0);
    EXPECT_EQ(all[299], 49);
    EXPECT_EQ(all[300], 0);
}

TEST(MioMemFile, WriteBeyondTheEndFillsTheGapWithZeros)
{
    CMioMemFile file(16);
    file.Write("ab", 2);
    ASSERT_TRUE(file.Seek(5, SeekFrom::Begin));
    file.Write("c", 1);
    EXPECT_EQ(file.GetLength(), 6u);
    const std::vector<unsigned char> expected{'a', 'b', 0, 0, 0, 'c'};
    EXPECT_EQ(Contents(file), expected);

    // Overwriting inside the file keeps its length.
    ASSERT_TRUE(file.Seek(1, SeekFrom::Begin));
    // Replaces indices 1 and 2, the 'b' and the first gap byte, and ends at 1 + 2 = 3.
    file.Write("XY", 2);
    EXPECT_EQ(file.GetLength(), 6u);
    EXPECT_EQ(file.GetPosition(), 3u);
}

TEST(MioMemFile, FixedBufferRefusesToGrowAndKeepsItsBytes)
{
    CMemBuffer buffer(static_cast<unsigned char*>(std::malloc(8)));
    ASSERT_TRUE(buffer);
    std::memcpy(buffer.get(), "01234567", 8);
    CMioMemFile file;
    file.Attach(std::move(buffer), 8, 0);  // growth step 0: a fixed buffer
    ASSERT_TRUE(file.Seek(4, SeekFrom::Begin));
    file.Write("abcd", 4);  // fits exactly
    // The file is full and may not grow, so the write throws. Length, position and content must be
    // as they were before the call.
    EXPECT_THROW(file.Write("x", 1), std::bad_alloc);
    EXPECT_EQ(file.GetLength(), 8u);
    EXPECT_EQ(file.GetPosition(), 8u);
    const std::vector<unsigned char> expected{'0', '1', '2', '3', 'a', 'b', 'c', 'd'};
    EXPECT_EQ(Contents(file), expected);
}

TEST(MioMemFile, SeekBeforeTheStartIsRefused)
{
    CMioMemFile file;
    file.Write("abcdef", 6);
    EXPECT_FALSE(file.Seek(-1, SeekFrom::Begin));
    EXPECT_EQ(file.GetPosition(), 6u);
    // 6 - 7 would be -1.
    EXPECT_FALSE(file.Seek(-7, SeekFrom::End));
    // The extreme offset must be refused without an overflow on the way, for instance from
    // negating it.
    EXPECT_FALSE(file.Seek(INT64_MIN, SeekFrom::Current));
    ASSERT_TRUE(file.Seek(-2, SeekFrom::End));  // 6 - 2
    EXPECT_EQ(file.GetPosition(), 4u);
    ASSERT_TRUE(file.Seek(-3, SeekFrom::Current));  // 4 - 3
    EXPECT_EQ(file.GetPosition(), 1u);
}

TEST(MioMemFile, DetachedBufferMovesToAnotherFileWhole)
{
    CMioMemFile source(64);
    const auto bytes = Sequence(200);
    source.Write(bytes.data(), bytes.size());
    // Read before Detach(), which resets the length to 0. The buffer doesn't carry its length
    // along, so Attach() has to be told.
    const size_t length = source.GetLength();
    CMemBuffer buffer = source.Detach();
    ASSERT_TRUE(buffer);
    EXPECT_EQ(source.GetLength(), 0u);
    EXPECT_EQ(source.GetPosition(), 0u);
    EXPECT_EQ(source.GetBufferSize(), 0u);

    CMioMemFile target(32);
    target.Attach(std::move(buffer), length, 32);
    EXPECT_EQ(target.GetLength(), 200u);
    EXPECT_EQ(target.GetPosition(), 0u);
    EXPECT_EQ(Contents(target), bytes);
    // The attached buffer grows like any other: 200 + 1 * 32.
    target.Seek(0, SeekFrom::End);
    target.Write("z", 1);
    // Growth counts from the 200 bytes given to Attach(), not from the 256 (4 * 64) that the
    // source had reserved.
    EXPECT_EQ(target.GetBufferSize(), 232u);

    // The emptied file is usable again.
    source.Write("q", 1);
    EXPECT_EQ(source.GetLength(), 1u);
}

TEST(MioMemFile, LittleEndianValuesHaveTheirByteLayout)
{
    CMioMemFile file;
    file.WriteInt32(-2);        // two's complement 0xFFFFFFFE
    file.WriteUInt16(0x1234);
    file.WriteDouble(1.0);      // IEEE 754: 0x3FF0000000000000
    file.WriteFloat(-1.5f);     // sign 1, exponent 127, fraction .1b: 0xBFC00000
    file.WriteUInt8(0xA5);
    file.WriteInt16(-300);      // 65536 - 300 = 65236 = 0xFED4
    // The fields follow each other without padding, 4 + 2 + 8 + 4 + 1 + 2 = 21 bytes, so the
    // double starts at offset 6. Reading must use the same order and types.
    const std::vector<unsigned char> expected{
        0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F,
        0x00, 0x00, 0xC0, 0xBF, 0xA5, 0xD4, 0xFE};
    EXPECT_EQ(Contents(file), expected);

    file.SeekToBegin();
    int32_t i = 0;
    uint16_t u = 0;
    double d = 0;
    float f = 0;
    uint8_t b = 0;
    int16_t s = 0;
    // The && chain stops at the first failed read, so later values are not taken from the wrong
    // offset.
    ASSERT_TRUE(file.ReadInt32(i) && file.ReadUInt16(u) && file.ReadDouble(d) &&
                file.ReadFloat(f) && file.ReadUInt8(b) && file.ReadInt16(s));
    EXPECT_EQ(i, -2);
    EXPECT_EQ(u, 0x1234);
    EXPECT_EQ(d, 1.0);
    EXPECT_EQ(f, -1.5f);
    EXPECT_EQ(b, 0xA5);
    EXPECT_EQ(s, -300);
    EXPECT_EQ(file.GetBytesLeft(), 0u);
}

TEST(MioMemFile, ShortReadsFailAndKeepThePosition)
{
    CMioMemFile file;
    file.Write("\x01\x02\x03", 3);
    file.SeekToBegin();
    // A value the data can't produce, to show that a failed read leaves its argument alone.
    int32_t i = 77;
    EXPECT_FALSE(file.ReadInt32(i));
    EXPECT_EQ(i, 77);
    EXPECT_EQ(file.GetPosition(), 0u);
    uint16_t u = 0;
    ASSERT_TRUE(file.ReadUInt16(u));
    // Low byte first: 0x01 + 0x02 * 256. This leaves one byte, too few for the double and for the
    // two raw bytes tried next.
    EXPECT_EQ(u, 0x0201);
    double d = 0;
    EXPECT_FALSE(file.ReadDouble(d));
    char raw[2];
    // Unlike Read(), which would hand over the one byte left, this refuses the request as a whole.
    EXPECT_FALSE(file.ReadBytes(raw, 2));
    EXPECT_EQ(file.GetPosition(), 2u);
    EXPECT_TRUE(file.ReadBytes(raw, 1));
    EXPECT_EQ(raw[0], 3);
}

struct CountCase {
    const char* name;
    int32_t count;
    size_t bytesPerElement;
    // Bytes written after the count; the count's own four are not included.
    size_t bytesFollowing;
    bool accepted;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class MioMemFileCount : public ::testing::TestWithParam<CountCase> {};

// A count is accepted if it is not negative and its elements fit in the bytes after it: 3 * 16 =
// 48 passes with 48 bytes left and fails with 47. This lets a loader reject a damaged count before
// it allocates or loops on it.
TEST_P(MioMemFileCount, CountIsCheckedAgainstTheBytesLeft)
{
    const CountCase& c = GetParam();
    CMioMemFile file;
    file.WriteInt32(c.count);
    const std::vector<unsigned char> tail(c.bytesFollowing, 0);
    file.Write(tail.data(), tail.size());
    file.SeekToBegin();
    int32_t count = -99;
    EXPECT_EQ(file.ReadCount(count, c.bytesPerElement), c.accepted);
    if (c.accepted) {
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(file.GetPosition(), 4u);
    } else {
        // A refusal also takes back the four bytes of the count itself, so the position is 0
        // again.
        EXPECT_EQ(count, -99);
        EXPECT_EQ(file.GetPosition(), 0u);
    }
}

// Points of two doubles: 16 bytes each.
INSTANTIATE_TEST_SUITE_P(
    Cases, MioMemFileCount,
    ::testing::Values(CountCase{"ThreePointsInFortyEightBytes", 3, 16, 48, true},
                      CountCase{"ThreePointsInFortySevenBytes", 3, 16, 47, false},
                      CountCase{"ZeroNeedsNothing", 0, 16, 0, true},
                      CountCase{"NegativeCount", -1, 16, 64, false},
                      // 0x7FFFFFFF * 16 would overflow 32 bits; the check must not.
                      CountCase{"HugeCount", 0x7FFFFFFF, 16, 64, false},
                      CountCase{"CountOfCharacters", 5, 1, 5, true}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora

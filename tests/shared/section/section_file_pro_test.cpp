#include "shared/section/section_file_pro.h"

#include "shared/files/byte_stream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace velmora {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& s)
{
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

ProSectionRecord Small()
{
    ProSectionRecord r;
    r.notes = "n\xC3\xA8"; // "nè": two Windows-1252 bytes
    r.maxThickness = 12.0;
    r.maxThicknessPosition = 30.0;
    r.maxCamber = 2.0;
    r.maxCamberPosition = 40.0;
    r.upper = { { 0.0, 0.0 }, { 100.0, 0.125 } };
    r.lower = { { 0.0, 0.0 } };
    return r;
}

TEST(ProFile, LayoutByteForByte)
{
    const std::vector<std::uint8_t> b = BuildProSection(Small());
    // 13 signature + 1 length + 2 notes + 4 x 8 values + 4 + 2 x 16 + 4 + 16 = 104 bytes.
    ASSERT_EQ(b.size(), 104u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 13), "Velmora v.2.0");
    EXPECT_EQ(b[13], 2);
    EXPECT_EQ(b[14], 'n');
    EXPECT_EQ(b[15], 0xE8);
    // 12.0 = 0x4028000000000000, little-endian.
    const std::uint8_t twelve[8] = { 0, 0, 0, 0, 0, 0, 0x28, 0x40 };
    EXPECT_EQ(std::memcmp(b.data() + 16, twelve, 8), 0);
    // Upper count 2 at 16 + 32 = 48; lower count 1 at 48 + 4 + 32 = 84.
    const std::uint8_t two[4] = { 2, 0, 0, 0 };
    const std::uint8_t one[4] = { 1, 0, 0, 0 };
    EXPECT_EQ(std::memcmp(b.data() + 48, two, 4), 0);
    EXPECT_EQ(std::memcmp(b.data() + 84, one, 4), 0);

    ProSectionRecord r;
    ASSERT_EQ(ParseProSection(b, 2, false, r), ProParseStatus::Ok);
    EXPECT_EQ(r.notes, "n\xC3\xA8");
    EXPECT_EQ(r.maxCamberPosition, 40.0);
    ASSERT_EQ(r.upper.size(), 2u);
    EXPECT_EQ(r.upper[1].y, 0.125);
    EXPECT_EQ(r.lower.size(), 1u);
    EXPECT_EQ(ParseProSection(b, 1, false, r), ProParseStatus::OtherSignature);
    ASSERT_EQ(ParseProSection(b, 2, true, r), ProParseStatus::Ok);
    EXPECT_TRUE(r.upper.empty());
}

struct PrefixCase {
    size_t length;
    std::vector<std::uint8_t> prefix;
};

class ProNotesPrefix : public ::testing::TestWithParam<PrefixCase> { };

TEST_P(ProNotesPrefix, ArchiveTextLengthPrefix)
{
    ProSectionRecord r;
    r.notes = std::string(GetParam().length, 'a');
    const std::vector<std::uint8_t> b = BuildProSection(r);
    const std::vector<std::uint8_t>& p = GetParam().prefix;
    ASSERT_GE(b.size(), 13 + p.size());
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 13, b.begin() + 13 + static_cast<long>(p.size())), p);
    EXPECT_EQ(b.size(), 13 + p.size() + GetParam().length + 32 + 8);
    ProSectionRecord back;
    ASSERT_EQ(ParseProSection(b, 2, false, back), ProParseStatus::Ok);
    EXPECT_EQ(back.notes.size(), GetParam().length);
}

// Below 255 one byte; then 0xFF and 16 bits below 0xFFFE; then 0xFF, 0xFFFF and 32 bits.
INSTANTIATE_TEST_SUITE_P(Lengths, ProNotesPrefix,
    ::testing::Values(PrefixCase { 0, { 0 } }, PrefixCase { 254, { 254 } },
        PrefixCase { 255, { 0xFF, 0xFF, 0x00 } }, PrefixCase { 0xFFFD, { 0xFF, 0xFD, 0xFF } },
        PrefixCase { 0xFFFE, { 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00 } },
        PrefixCase { 70000, { 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00 } }));

TEST(ProFile, Version1HasNoGeometryValues)
{
    CByteWriter w;
    w.WriteBytes("Velmora v.1.0", 13);
    w.WriteUInt8(0);
    w.WriteInt32(1);
    w.WriteDouble(1.5);
    w.WriteDouble(-2.5);
    w.WriteInt32(0);
    ProSectionRecord r;
    ASSERT_EQ(ParseProSection(w.Bytes(), 1, false, r), ProParseStatus::Ok);
    ASSERT_EQ(r.upper.size(), 1u);
    EXPECT_EQ(r.upper[0].y, -2.5);
    EXPECT_EQ(ParseProSection(w.Bytes(), 2, false, r), ProParseStatus::OtherSignature);
}

// Counts and lengths that the bytes left cannot hold are refused before anything is allocated.
TEST(ProFile, CountsThatDoNotFitAreRefused)
{
    const std::vector<std::uint8_t> good = BuildProSection(Small());
    ProSectionRecord r;
    for (const std::int32_t count : { -1, 4, 0x7FFFFFFF }) {
        std::vector<std::uint8_t> b = good;
        std::memcpy(b.data() + 48, &count, 4); // the upper count: 52 bytes follow it, 4 points need 64
        EXPECT_EQ(ParseProSection(b, 2, false, r), ProParseStatus::Damaged) << count;
    }
    // Every cut of the file short of its end is damaged.
    for (size_t n = 13; n < good.size(); ++n)
        EXPECT_EQ(ParseProSection(std::span(good.data(), n), 2, false, r), ProParseStatus::Damaged) << n;
    // A notes length beyond the file, and the wide-text marker.
    std::vector<std::uint8_t> notes = Bytes(std::string("Velmora v.2.0") + "\xFF\xF0\xFF" + "abc");
    EXPECT_EQ(ParseProSection(notes, 2, false, r), ProParseStatus::Damaged);
    notes = Bytes(std::string("Velmora v.2.0") + "\xFF\xFE\xFF\x01" + "a");
    EXPECT_EQ(ParseProSection(notes, 2, false, r), ProParseStatus::Damaged);
    EXPECT_EQ(ParseProSection(Bytes("Velmora v.2"), 2, false, r), ProParseStatus::OtherSignature);
}

// Every byte of a good file spoilt in turn: never a crash, never more points than fit.
TEST(ProFile, SpoiltBytes)
{
    const std::vector<std::uint8_t> good = BuildProSection(Small());
    for (size_t at = 0; at < good.size(); ++at)
        for (const std::uint8_t value :
            { std::uint8_t { 0x00 }, std::uint8_t { 0x7F }, std::uint8_t { 0xFF } }) {
            std::vector<std::uint8_t> b = good;
            b[at] = value;
            ProSectionRecord r;
            ParseProSection(b, 2, false, r);
            EXPECT_LE((r.upper.size() + r.lower.size()) * 16, b.size());
        }
}

} // namespace
} // namespace velmora

// The cut-path record: its byte stream against fixtures built from the format's table, the
// version rule, damaged and hostile streams, the .bks files, the bounds and the resampling.
#include "simulator/percorso_taglio.h"

#include "platform/shared_block.h"
#include "shared/files/byte_stream.h"
#include "simulator/bks_bytes.h"
#include "simulator/simulator_messages.h"
#include "support/recording_reporter.h"
#include "support/shared_block_writer.h"
#include "support/temp_dir.h"
#include "viewer/companion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace velmora {
namespace {

using test::BksBytes;
using Pt = BksBytes::Pt;

class CutPathTest : public ::testing::Test {
protected:
    void SetUp() override { ApplyCompanionStrings(BraskoValues(), "", kCompanionEnglish); }
    test::RecordingReporter reporter;
};

bool ReadBytes(CPercorsoTaglio& r, const std::string& bytes, const std::string& source = "x.bks",
               CutPathReadError* error = nullptr)
{
    CByteReader in(bytes);
    return r.Read(in, source, error);
}

std::string Bytes(const CPercorsoTaglio& r)
{
    std::vector<std::uint8_t> b = r.WriteBytes();
    return std::string(b.begin(), b.end());
}

std::string FileBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const std::vector<Pt> kLeft = {{0, 30, 1}, {0, 0, 0}, {50, 10, 0}, {50, 10, 2}};
const std::vector<Pt> kRight = {{14, 30, 1}, {14, 0, 0}, {78, 12, 0}, {90, 12, 1}};

TEST_F(CutPathTest, VersionOneZeroZeroHasNoTailAndReadsEveryRow)
{
    BksBytes b;
    b.Version("v1.00");
    Rows(b, 0, 0, 1).Path(kLeft).Path(kRight);
    CPercorsoTaglio r;
    r.m_alignment = 1, r.m_alignmentAngle = 0.5, r.m_blockXStart = 7;
    ASSERT_TRUE(ReadBytes(r, b.bytes));
    EXPECT_EQ(r.m_loaded, 1);
    EXPECT_EQ(r.m_computeBounds, 0);
    EXPECT_EQ(r.m_unit, 1);
    EXPECT_EQ(r.m_length, 100.0f);
    EXPECT_EQ(r.m_width, 40.0f);
    EXPECT_EQ(r.m_thickness, 25.0f);
    // The three scene offsets were written as the int32 0.
    EXPECT_EQ(r.m_sceneOffsetX, 0.0f);
    EXPECT_EQ(r.m_sceneOffsetY, 0.0f);
    EXPECT_EQ(r.m_sceneOffsetZ, 0.0f);
    EXPECT_EQ(r.m_leftDistance, 10.0f);
    EXPECT_EQ(r.m_rightDistance, 30.0f);
    EXPECT_EQ(r.m_offsetX, 3.0f);
    EXPECT_EQ(r.m_offsetY, 5.0f);
    EXPECT_EQ(r.m_machineX, 300.0f);
    EXPECT_EQ(r.m_machineY, 200.0f);
    EXPECT_EQ(r.m_resample, 0);
    EXPECT_EQ(r.m_step, 1.0f);
    ASSERT_EQ(r.m_left.GetSize(), 4u);
    EXPECT_EQ(r.m_left[2], (CPathPoint{50, 10, 0}));
    EXPECT_EQ(r.m_right[3], (CPathPoint{90, 12, 1}));
    // No tail: the alignment reads as none.
    EXPECT_EQ(r.m_alignment, 0);
    EXPECT_EQ(r.m_alignmentAngle, 0.0);
    EXPECT_EQ(r.m_blockXStart, 0.0);
    EXPECT_TRUE(reporter.Empty());
}

TEST_F(CutPathTest, VersionOneZeroOneReadsTheTailAndWritesBackBitExact)
{
    BksBytes b;
    b.Version("v1.01");
    Rows(b, 0, 0).Path(kLeft).Path(kRight).I32(1).F64(0.25).F64(-12.5);
    CPercorsoTaglio r;
    ASSERT_TRUE(ReadBytes(r, b.bytes));
    EXPECT_EQ(r.m_alignment, 1);
    EXPECT_EQ(r.m_alignmentAngle, 0.25);
    EXPECT_EQ(r.m_blockXStart, -12.5);
    // 4 + 5 version, 16 x 4 rows, 2 x (4 + 4 x 17) paths, 20 tail: points are unpadded.
    EXPECT_EQ(b.bytes.size(), 9u + 64u + 2u * (4u + 68u) + 20u);
    EXPECT_EQ(Bytes(r), b.bytes);
    CPercorsoTaglio again;
    ASSERT_TRUE(ReadBytes(again, Bytes(r)));
    EXPECT_EQ(Bytes(again), b.bytes);
}

TEST_F(CutPathTest, NewerVersionIsRefusedNamingTheFileAndChangesNothing)
{
    BksBytes good;
    good.Version("v1.01");
    Rows(good, 0, 0).Path(kLeft).Path(kRight).I32(0).F64(0).F64(0);
    CPercorsoTaglio r;
    ASSERT_TRUE(ReadBytes(r, good.bytes));
    const std::string before = Bytes(r);

    BksBytes newer;
    newer.Version("v1.02");
    Rows(newer, 1, 1).Path({{1, 1, 0}}).Path({{1, 1, 0}}).I32(0).F64(0).F64(0);
    CutPathReadError error = CutPathReadError::None;
    EXPECT_FALSE(ReadBytes(r, newer.bytes, "/tmp/cut/wing.bks", &error));
    EXPECT_EQ(error, CutPathReadError::NewerVersion);
    ASSERT_EQ(reporter.Count(), 1u);
    EXPECT_EQ(reporter.Messages()[0].id, kMsgBksNewerVersion);
    EXPECT_NE(reporter.Messages()[0].text.find("'/tmp/cut/wing.bks'"), std::string::npos);
    EXPECT_EQ(Bytes(r), before);
    EXPECT_EQ(r.m_left.GetSize(), 4u);
}

TEST_F(CutPathTest, EveryTruncationAndHostileCountIsRefusedWithTheRecordUnchanged)
{
    BksBytes b;
    b.Version("v1.01");
    Rows(b, 1, 1).Path(kLeft).Path(kRight).I32(1).F64(0.1).F64(2);
    CPercorsoTaglio r;
    ASSERT_TRUE(ReadBytes(r, b.bytes));
    const std::string before = Bytes(r);
    for (size_t n = 0; n < b.bytes.size(); ++n) {
        CutPathReadError error = CutPathReadError::None;
        EXPECT_FALSE(ReadBytes(r, b.bytes.substr(0, n), "x.bks", &error)) << n;
        EXPECT_EQ(error, CutPathReadError::Damaged) << n;
    }
    EXPECT_EQ(Bytes(r), before);

    // Counts beyond the data, negative, and numbers that are not finite.
    auto withLeft = [](std::int32_t count) {
        BksBytes h;
        h.Version("v1.01");
        Rows(h, 0, 0).I32(count).F64(0).F64(0).U8(0).Path({}).I32(0).F64(0).F64(0);
        return h.bytes;
    };
    for (std::int32_t count : {2, -1, std::numeric_limits<std::int32_t>::max()})
        EXPECT_FALSE(ReadBytes(r, withLeft(count))) << count;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    BksBytes nanPoint;
    nanPoint.Version("v1.01");
    Rows(nanPoint, 0, 0).Path({{nan, 0, 0}}).Path({{0, 0, 0}}).I32(0).F64(0).F64(0);
    BksBytes infStep;
    infStep.Version("v1.01");
    Rows(infStep, 0, 0);
    infStep.bytes.resize(infStep.bytes.size() - 4);
    infStep.F32(std::numeric_limits<float>::infinity()).Path({}).Path({}).I32(0).F64(0).F64(0);
    BksBytes infAngle;
    infAngle.Version("v1.01");
    Rows(infAngle, 0, 0).Path({}).Path({}).I32(1).F64(std::numeric_limits<double>::infinity()).F64(0);
    // Finite, but so far apart that the block's width would not fit its float.
    BksBytes huge;
    huge.Version("v1.01");
    Rows(huge, 1, 0).Path({{-1e200, 0, 0}, {1e200, 0, 0}}).Path({{-1e200, 0, 0}, {1e200, 0, 0}}).I32(0).F64(0).F64(0);
    for (const std::string& bad : {nanPoint.bytes, infStep.bytes, infAngle.bytes, huge.bytes})
        EXPECT_FALSE(ReadBytes(r, bad));
    EXPECT_EQ(Bytes(r), before);
    EXPECT_FALSE(reporter.HasId(kMsgBksNewerVersion));
}

TEST_F(CutPathTest, FilesAreSavedWholeAndDamagedOrMissingOnesAreReportedByName)
{
    test::TempDir dir;
    BksBytes b;
    b.Version("v1.01");
    Rows(b, 1, 1).Path(kLeft).Path(kRight).I32(0).F64(0).F64(0);
    CPercorsoTaglio r;
    ASSERT_TRUE(ReadBytes(r, b.bytes));
    const auto first = dir.Path() / "cut.bks";
    const auto second = dir.Path() / "again.bks";
    ASSERT_TRUE(r.SaveFile(first));
    CPercorsoTaglio reopened;
    ASSERT_TRUE(reopened.LoadFile(first));
    ASSERT_TRUE(reopened.SaveFile(second));
    EXPECT_EQ(FileBytes(first), FileBytes(second));
    EXPECT_EQ(reopened.m_left.Points(), r.m_left.Points());
    EXPECT_EQ(reopened.m_block.bottom, r.m_block.bottom);
    EXPECT_EQ(reopened.m_machine.top, r.m_machine.top);
    EXPECT_TRUE(reporter.Empty());

    // A damaged file: its name in the message, the record as it was.
    const auto damaged = dir.Path() / "damaged.bks";
    std::ofstream(damaged, std::ios::binary) << b.bytes.substr(0, 60);
    const std::string before = Bytes(reopened);
    EXPECT_FALSE(reopened.LoadFile(damaged));
    ASSERT_TRUE(reporter.HasId(kMsgBksDamaged));
    EXPECT_NE(reporter.Messages().back().text.find(damaged.string()), std::string::npos);
    EXPECT_FALSE(reopened.LoadFile(dir.Path() / "missing.bks"));
    EXPECT_TRUE(reporter.HasId(61858));
    EXPECT_EQ(Bytes(reopened), before);

    // A save that cannot be done says so and leaves the old file.
    EXPECT_FALSE(r.SaveFile(dir.Path() / "no-such-folder" / "cut.bks"));
    std::filesystem::create_directory(dir.Path() / "folder.bks");
    EXPECT_FALSE(r.SaveFile(dir.Path() / "folder.bks"));
    EXPECT_EQ(FileBytes(first), FileBytes(second));
}

TEST_F(CutPathTest, TheBlockIsReadOnceFromSharedMemory)
{
    BksBytes b;
    b.Version("v1.01");
    Rows(b, 1, 0).Path(kLeft).Path(kRight).I32(0).F64(0).F64(0);
    test::SharedBlockWriter block(test::UniqueBlockName());
    CPercorsoTaglio r;
    EXPECT_FALSE(r.ReadSharedBlock(block.Name()));  // none yet: silently empty
    EXPECT_TRUE(reporter.Empty());
    ASSERT_TRUE(block.WritePayload(b.bytes));
    ASSERT_TRUE(r.ReadSharedBlock(block.Name()));
    EXPECT_EQ(r.m_left.GetSize(), 4u);
    // A block others may write is not read.
    ASSERT_TRUE(block.WritePayload(b.bytes, 0666));
    CPercorsoTaglio other;
    EXPECT_FALSE(other.ReadSharedBlock(block.Name()));
    EXPECT_TRUE(reporter.HasId(kMsgCutBlockDamaged));
    EXPECT_EQ(other.m_loaded, 0);
}

// Bounds of the paths kLeft / kRight, length 100, L 10, R 30:
//   S = 140, faces at 10 - 70 = -60 and 70 - 30 = 40; tL = 10/140 = 1/14, tR = 110/140 = 11/14.
//   Cutting x (segments ending on flag 0, both ends): left 0..50, right 14..78.
//   lowLeft = 0 + 14/14 = 1, highLeft = 50 + 28/14 = 52, lowRight = 0 + 11 = 11,
//   highRight = 50 + 22 = 72: the block runs from 1 to 72, 71 wide, scene offset y -36.5.
//   Machine: -50 - 10 = -60 to 50 + 30 = 80 along the wire, x from 0 to 90 (every point).
TEST_F(CutPathTest, BoundsOfAHandWorkedRecord)
{
    BksBytes b;
    b.Version("v1.01");
    Rows(b, 1, 0).Path(kLeft).Path(kRight).I32(0).F64(0).F64(0);
    CPercorsoTaglio r;
    ASSERT_TRUE(ReadBytes(r, b.bytes));
    EXPECT_DOUBLE_EQ(r.m_span, 140);
    EXPECT_DOUBLE_EQ(r.m_halfSpan, 70);
    EXPECT_DOUBLE_EQ(r.m_leftFace, -60);
    EXPECT_DOUBLE_EQ(r.m_rightFace, 40);
    EXPECT_DOUBLE_EQ(r.m_block.left, -50);
    EXPECT_DOUBLE_EQ(r.m_block.right, 50);
    EXPECT_DOUBLE_EQ(r.m_block.bottom, 1);
    EXPECT_DOUBLE_EQ(r.m_block.top, 72);
    EXPECT_FLOAT_EQ(r.m_width, 71);
    EXPECT_FLOAT_EQ(r.m_sceneOffsetY, -36.5f);
    EXPECT_DOUBLE_EQ(r.m_machine.left, -60);
    EXPECT_DOUBLE_EQ(r.m_machine.right, 80);
    EXPECT_DOUBLE_EQ(r.m_machine.bottom, 0);
    EXPECT_DOUBLE_EQ(r.m_machine.top, 90);

    // With the alignment flag the block starts at its x start and keeps the stored width 40:
    // 7 to 47, centre 27.
    BksBytes aligned;
    aligned.Version("v1.01");
    Rows(aligned, 1, 0).Path(kLeft).Path(kRight).I32(1).F64(0.2).F64(7);
    ASSERT_TRUE(ReadBytes(r, aligned.bytes));
    EXPECT_DOUBLE_EQ(r.m_block.bottom, 7);
    EXPECT_DOUBLE_EQ(r.m_block.top, 47);
    EXPECT_FLOAT_EQ(r.m_width, 40);
    EXPECT_FLOAT_EQ(r.m_sceneOffsetY, -27);

    // Without a cutting point the block is both paths' whole x range, not that range carried
    // to the faces (never a block of -2e30): left 0..20 and right 1..25 with length 500, L 100
    // and R 150 give 0 to 25, 25 wide, scene offset y -12.5 (carried to the faces, at 100/750
    // and 600/750 of the span, it would be 0.1333 to 24).
    BksBytes rapid;
    rapid.Version("v1.01");
    rapid.I32(1).I32(0).F32(500).F32(40).F32(25).I32(0).I32(0).I32(0);
    rapid.F32(100).F32(150).F32(3).F32(5).F32(300).F32(200).I32(0).F32(1);
    rapid.Path({{0, 0, 1}, {10, 5, 1}, {20, 0, 2}}).Path({{1, 0, 1}, {12, 5, 1}, {25, 0, 2}}).I32(0).F64(0).F64(0);
    ASSERT_TRUE(ReadBytes(r, rapid.bytes));
    EXPECT_DOUBLE_EQ(r.m_block.bottom, 0);
    EXPECT_DOUBLE_EQ(r.m_block.top, 25);
    EXPECT_FLOAT_EQ(r.m_width, 25);
    EXPECT_FLOAT_EQ(r.m_sceneOffsetY, -12.5f);

    // The first cutting segment starts on a rapid point: its start is cut too, so points that
    // resampling puts on it lie inside the block.
    BksBytes entry;
    entry.Version("v1.01");
    Rows(entry, 1, 0).Path({{-10, 0, 1}, {10, 0, 0}}).Path({{-10, 0, 1}, {10, 0, 0}}).I32(0).F64(0).F64(0);
    ASSERT_TRUE(ReadBytes(r, entry.bytes));
    EXPECT_DOUBLE_EQ(r.m_block.bottom, -10);
    EXPECT_DOUBLE_EQ(r.m_block.top, 10);

    // Unequal paths: nothing derived.
    BksBytes unequal;
    unequal.Version("v1.01");
    Rows(unequal, 1, 0).Path({{0, 0, 0}}).Path({}).I32(0).F64(0).F64(0);
    CPercorsoTaglio fresh;
    ASSERT_TRUE(ReadBytes(fresh, unequal.bytes));
    EXPECT_FLOAT_EQ(fresh.m_width, 40);
    EXPECT_DOUBLE_EQ(fresh.m_span, 0);
}

CPercorsoTaglio Pair(std::vector<CPathPoint> left, std::vector<CPathPoint> right, float step)
{
    CPercorsoTaglio r;
    r.m_left.Points() = std::move(left);
    r.m_right.Points() = std::move(right);
    r.m_step = step;
    return r;
}

TEST_F(CutPathTest, ResamplingDividesLongSegmentsOnBothSidesAlike)
{
    // Step 1. Left 0 -> 2 is 2h on the longer side: k = int(2/1) + 1 = 3, four equal parts on
    // each side (left by 0.5, right 0 -> 1 by 0.25). Then 2 -> 3.99 (1.99h): none. Then a rapid
    // segment of 19.5 (h = 10): none; of 20: k = 3 again.
    CPercorsoTaglio r = Pair({{0, 0, 1}, {2, 0, 0}, {3.99, 0, 2}, {3.99, 19.5, 1}, {3.99, 39.5, 1}},
                             {{0, 0, 1}, {1, 0, 0}, {1, 0, 2}, {1, 19.5, 1}, {1, 39.5, 1}}, 1);
    ASSERT_TRUE(r.ResamplePaths());
    const std::vector<CPathPoint> left = {{0, 0, 1},    {0.5, 0, 0},      {1, 0, 0},        {1.5, 0, 0},
                                          {2, 0, 0},    {3.99, 0, 2},     {3.99, 19.5, 1}, {3.99, 24.5, 1},
                                          {3.99, 29.5, 1}, {3.99, 34.5, 1}, {3.99, 39.5, 1}};
    ASSERT_EQ(r.m_left.GetSize(), left.size());
    ASSERT_EQ(r.m_right.GetSize(), left.size());
    for (size_t i = 0; i < left.size(); ++i) {
        EXPECT_NEAR(r.m_left[i].x, left[i].x, 1e-12) << i;
        EXPECT_NEAR(r.m_left[i].y, left[i].y, 1e-12) << i;
        EXPECT_EQ(r.m_left[i].flag, left[i].flag) << i;
        EXPECT_EQ(r.m_right[i].flag, left[i].flag) << i;
    }
    EXPECT_DOUBLE_EQ(r.m_right[1].x, 0.25);
    EXPECT_DOUBLE_EQ(r.m_right[3].x, 0.75);
    // Every point that was read is in place, exactly.
    for (size_t i : {0u, 4u, 5u, 6u, 10u})
        EXPECT_EQ(r.m_left[i], left[i]) << i;

    // Resampled once more, nothing moves.
    std::vector<CPathPoint> once = r.m_left.Points();
    ASSERT_TRUE(r.ResamplePaths());
    EXPECT_EQ(r.m_left.Points(), once);
}

TEST_F(CutPathTest, ResamplingRefusesStepsThatDivideNothingOrTooMuch)
{
    const std::vector<CPathPoint> left = {{0, 0, 0}, {100, 0, 0}}, right = {{0, 0, 0}, {100, 50, 0}};
    for (float step : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        CPercorsoTaglio r = Pair(left, right, step);
        EXPECT_TRUE(r.ResamplePaths());
        EXPECT_EQ(r.m_left.GetSize(), 2u) << step;
    }
    EXPECT_TRUE(reporter.Empty());
    // 111.8 / 1e-5 would make some 11 million points a path.
    CPercorsoTaglio r = Pair(left, right, 1e-5f);
    EXPECT_FALSE(r.ResamplePaths());
    EXPECT_TRUE(reporter.HasId(kMsgTooManyPoints));
    EXPECT_EQ(r.m_left.Points(), left);
    EXPECT_EQ(r.m_right.Points(), right);
}

}  // namespace
}  // namespace velmora

/*
 * Checks how a generated path reaches the external simulator: the writer's recorded points and the
 * panel's dimensions become one record, the record goes into a named shared-memory block, and then
 * the simulator program is started. The generation has to come first, because the record takes its
 * points from the recorders. The tests read the block back under its name. A panel without a path
 * must leave no block behind, and a block owned by another user must stay as it was. The last two
 * tests work on the block alone, without a panel.
 */
#include "cnc/cut_simulation.h"
#include "cnc_fixture.h"

#include "platform/shared_block.h"
#include "platform/shared_block_writer.h"
#include "platform/string_table.h"
#include "shared/files/byte_stream.h"
#include "support/shared_block_writer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora {
namespace {

using test::CncPanelTest;

// The block's payload read back as the simulator reads it.
std::vector<std::uint8_t> ReadBack(const std::string& name)
{
    SharedBlockResult block = ReadSharedBlock(name);
    EXPECT_EQ(block.status, SharedBlockStatus::Read) << block.reason;
    return block.payload;
}

class CutSimulation : public CncPanelTest {
protected:
    void SetUp() override
    {
        CncPanelTest::SetUp();
        Build(m_panel);
        m_panel.Spars.Add(test::CncSpar(40.0, 1));
    }
    void TearDown() override
    {
        // A shared-memory block stays until its name is removed, so it is taken away here also
        // after a failed test. The unique name keeps runs apart.
        RemoveSharedBlock(m_name);
        CncPanelTest::TearDown();
    }
    CPannello_Pol_Cnc m_panel;
    std::string m_name = test::UniqueBlockName();
};

// Row by row, the record in the block is what the table asks of the panel and of the writer's
// recorders; no brasko stands in this program folder, so the start fails naming it.
TEST_F(CutSimulation, TheBlockHoldsTheRecordOfTheRecorders)
{
    for (int inches : { 0, 1 }) {
        for (int rootRight : { 0, 1 }) {
            SCOPED_TRACE(std::to_string(inches) + " " + std::to_string(rootRight));
            m_units.SetCode(inches ? CDialUnitaMisura::kInches : CDialUnitaMisura::kMillimetres);
            m_writer.RootSX = rootRight;
            m_writer.OffsetX = 4.0;
            // The two distances differ so that exchanging them for RootSX can be seen below; 100 +
            // 800 + 120 = 1020 keeps the carriages consistent with the panel.
            m_panel.DimaD[1] = 120.0;
            m_panel.DistanzaCarrelli = 1020.0;
            m_reporter.Clear();
            ASSERT_EQ(GenerateCutPath(m_panel, m_writer, nullptr, 1, 1), 1) << ::testing::PrintToString(m_panel.Warnings);
            // The start fails and gives 0, but the block was written before it and can still be
            // read.
            EXPECT_EQ(SendPathToSimulator(m_panel, m_writer, m_name), 0);
            ASSERT_EQ(m_reporter.Count(), 1u);
            EXPECT_EQ(m_reporter.Messages()[0].text, FormatString(62962, (m_program.Path() / "brasko").c_str()));
            const CPercorsoTaglio r = BuildCutPathRecord(m_panel, m_writer);
            EXPECT_EQ(ReadBack(m_name), r.WriteBytes());
            // k is 1 / 25.4. The product is made in double and narrowed once, so it can be
            // compared exactly with the record's floats.
            const double k = inches ? 0.03937007874015748 : 1.0;
            auto f = [k](double mm) { return static_cast<float>(mm * k); };
            EXPECT_EQ(r.m_computeBounds, 1);
            EXPECT_EQ(r.m_unit, inches);
            EXPECT_EQ(r.m_length, f(800.0));
            // The sweep shifts the tip by 20 mm, so the width is the larger of the root's extent
            // and the tip's extent plus 20.
            EXPECT_EQ(r.m_width, f(std::max(m_panel.CoreChordExtent[0], m_panel.CoreChordExtent[1] + 20.0)));
            EXPECT_EQ(r.m_thickness, f(50.0));
            EXPECT_EQ(r.m_sceneOffsetX, 0.0f);
            EXPECT_EQ(r.m_leftDistance, f(rootRight ? 120.0 : 100.0));
            EXPECT_EQ(r.m_rightDistance, f(rootRight ? 100.0 : 120.0));
            EXPECT_EQ(r.m_offsetX, f(4.0));
            EXPECT_EQ(r.m_offsetY, 0.0f);
            EXPECT_EQ(r.m_machineX, f(600.0));
            EXPECT_EQ(r.m_machineY, f(400.0));
            EXPECT_EQ(r.m_resample, 1);
            EXPECT_EQ(r.m_step, f(0.4)) << "(250 + 150) / 1000";
            ASSERT_EQ(r.m_left.GetSize(), static_cast<size_t>(m_writer.LeftPath.GetSize()));
            ASSERT_EQ(r.m_right.GetSize(), static_cast<size_t>(m_writer.RightPath.GetSize()));
            for (size_t i = 0; i < r.m_left.GetSize(); ++i) {
                const CPenPoint& l = *m_writer.LeftPath[static_cast<int>(i)];
                // No k here: the writer has already recorded the points in the unit of the run.
                ASSERT_EQ(r.m_left[i], (CPathPoint { l.x, l.y, l.pen })) << i;
                const CPenPoint& q = *m_writer.RightPath[static_cast<int>(i)];
                ASSERT_EQ(r.m_right[i], (CPathPoint { q.x, q.y, q.pen })) << i;
            }
            EXPECT_EQ(r.m_alignment, 0);
            EXPECT_EQ(r.m_alignmentAngle, 0.0);
            EXPECT_EQ(r.m_blockXStart, 10.0 * k);
        }
    }
}

TEST_F(CutSimulation, TheTurnedPanelHandsItsAngleToTheSimulator)
{
    m_panel.AllineaBU = 1;
    m_writer.RootSX = 1;
    ASSERT_GE(GenerateCutPath(m_panel, m_writer, nullptr, 1, 1), 0);
    ASSERT_TRUE(m_writer.IsRotationOn());
    // With RootSX set the angle is handed over with its sign changed; an angle near 0 would let a
    // wrong sign pass below.
    ASSERT_GT(std::fabs(m_panel.AlignAngle), 1e-3);
    const CPercorsoTaglio r = BuildCutPathRecord(m_panel, m_writer);
    EXPECT_EQ(r.m_alignment, 1);
    EXPECT_EQ(r.m_alignmentAngle, -m_panel.AlignAngle);
    // The turned panel gets no sweep on top of the tip's extent, unlike the panel in the test
    // above.
    EXPECT_EQ(r.m_width, static_cast<float>(std::max(m_panel.CoreChordExtent[0], m_panel.CoreChordExtent[1])));
    EXPECT_EQ(r.m_blockXStart, m_panel.PlacementShift + 10.0);
}

// A block of our name that another user holds is never written into, and nothing is started.
TEST_F(CutSimulation, ANameHeldByAnotherUserFails)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a block to another user needs root";
    test::SharedBlockWriter other(m_name);
    ASSERT_TRUE(other.WritePayload("theirs", 0644));
    ASSERT_TRUE(other.ChangeOwner(65534, 65534));
    ASSERT_EQ(GenerateCutPath(m_panel, m_writer, nullptr, 1, 1), 1);
    m_reporter.Clear();
    EXPECT_EQ(SendPathToSimulator(m_panel, m_writer, m_name), 0);
    EXPECT_EQ(m_reporter.Ids(), std::vector<int> { 62961 });
    // Opened again by name, so that a block removed and made anew would show by its owner. The 10
    // bytes are the 4 of the length prefix and the 6 of "theirs".
    const int fd = shm_open(m_name.c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    char bytes[10] = {};
    EXPECT_EQ(pread(fd, bytes, sizeof bytes, 0), 10);
    EXPECT_EQ(std::string(bytes + 4, 6), "theirs");
    struct stat st {};
    fstat(fd, &st);
    EXPECT_EQ(st.st_uid, 65534u);
    close(fd);
}

TEST_F(CutSimulation, APanelThatCannotBeRecomputedHandsNothingOver)
{
    m_panel.NomeProfilo0 = "non in archivio";
    m_reporter.Clear();
    EXPECT_EQ(RunCutSimulation(m_panel, m_writer, m_name), 0);
    const std::vector<int> ids = m_reporter.Ids();
    ASSERT_GE(ids.size(), 2u);
    // Recomputing may report more beforehand, so only the last two messages and their order are
    // fixed.
    EXPECT_EQ(std::vector<int>(ids.end() - 2, ids.end()), (std::vector<int> { 62961, 62964 }));
    EXPECT_EQ(ReadSharedBlock(m_name).status, SharedBlockStatus::Missing);
}

// A pointed tip cut without kerf has no point set to pair with the root's: nothing generated,
// nothing handed over.
TEST_F(CutSimulation, RootAndTipPointSetsThatDifferHandNothingOver)
{
    m_panel.Corda1 = 0.5;
    m_panel.m_Kerf1 = 0.0;
    m_reporter.Clear();
    // The generation gives 0 for this panel, the same as for a path with warnings, so that result
    // alone cannot decide about the handover.
    EXPECT_EQ(RunCutSimulation(m_panel, m_writer, m_name), 0);
    EXPECT_EQ(m_reporter.Ids().back(), 62964) << ::testing::PrintToString(m_reporter.Ids());
    EXPECT_FALSE(m_reporter.HasId(62962)) << "no start was tried";
    EXPECT_EQ(ReadSharedBlock(m_name).status, SharedBlockStatus::Missing);
}

TEST(SharedBlockWriting, TheBlockIsFramedOwnedAndReplaced)
{
    const std::string name = test::UniqueBlockName();
    std::vector<std::uint8_t> payload(1000, 7);
    std::string reason;
    ASSERT_TRUE(WriteSharedBlock(name, payload, &reason)) << reason;
    int fd = shm_open(name.c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    struct stat st {};
    ASSERT_EQ(fstat(fd, &st), 0);
    // 1000 bytes of payload and a prefix of 4. The prefix counts itself, lowest byte first: 1004
    // is 236 + 3 * 256.
    EXPECT_EQ(st.st_size, 1004);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::uint8_t prefix[4] = {};
    EXPECT_EQ(pread(fd, prefix, 4, 0), 4);
    EXPECT_EQ(prefix[0] | prefix[1] << 8, 1004);
    close(fd);
    // The second write replaces the first.
    ASSERT_TRUE(WriteSharedBlock(name, { 1, 2, 3 }, &reason));
    // Three bytes after a thousand: nothing of the longer payload may remain.
    SharedBlockResult back = ReadSharedBlock(name);
    EXPECT_EQ(back.payload, (std::vector<std::uint8_t> { 1, 2, 3 }));
    RemoveSharedBlock(name);
    EXPECT_EQ(ReadSharedBlock(name).status, SharedBlockStatus::Missing);

    // A block of ours left by an earlier run is replaced, whatever its mode was.
    test::SharedBlockWriter stale(name);
    ASSERT_TRUE(stale.WritePayload("old", 0644));
    ASSERT_TRUE(WriteSharedBlock(name, { 9 }, &reason)) << reason;
    EXPECT_EQ(ReadSharedBlock(name).payload, (std::vector<std::uint8_t> { 9 }));
    RemoveSharedBlock(name);
}

TEST(SharedBlockWriting, ExitRemovesTheBlocks)
{
    const std::string name = test::UniqueBlockName();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string reason;
        const bool ok = WriteSharedBlock(name, { 1, 2 }, &reason)
            && ReadSharedBlock(name).status == SharedBlockStatus::Read;
        // std::exit runs the exit handlers, which _exit would skip, and keeps the child from going
        // on with the other tests. 3 tells a failed write or read from a good end.
        std::exit(ok ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the block was there while the program ran";
    EXPECT_EQ(ReadSharedBlock(name).status, SharedBlockStatus::Missing);
    // Clears the name in case the check above failed; when the block is gone, this call merely
    // returns an error.
    shm_unlink(name.c_str());
}

} // namespace
} // namespace velmora

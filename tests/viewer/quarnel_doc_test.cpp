// Quarnel's document: the scene block at start-up, .qrn files opened and saved, and what a
// refused read leaves.
#include "viewer/quarnel_doc.h"

#include "platform/string_table.h"
#include "shared/files/byte_stream.h"
#include "support/recording_reporter.h"
#include "support/shared_block_writer.h"
#include "support/temp_dir.h"
#include "viewer/companion.h"
#include "viewer/viewer_messages.h"
#include "scene_bytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace velmora::test {
namespace {

// Drives a CQuarnelDoc through its public calls and judges the result by serialising its scene
// again and comparing bytes. Each test gives the document a block name of its own, so a scene
// arrives only if that test wrote a payload first. The companion strings are global, which is why
// they are set before and reset after each test. The reporter collects messages, so an empty list
// proves silence and a one-element list proves a single report.
class QuarnelDocTest : public ::testing::Test {
protected:
    void SetUp() override { ApplyCompanionStrings(QuarnelValues(), {}, kCompanionEnglish); }
    void TearDown() override { ResetToBuiltinStrings(); }

    // Covers stored fields only: the transform and the corner normals are not in the record, so
    // preparing a scene for view leaves these bytes unchanged.
    static std::string Bytes(const CScene3D& s)
    {
        CByteWriter w;
        EXPECT_TRUE(s.Write(w));
        return std::string(w.Bytes().begin(), w.Bytes().end());
    }

    RecordingReporter reporter;
    TempDir dir;
    SharedBlockWriter block{UniqueBlockName()};
};

TEST_F(QuarnelDocTest, StartUpReadsTheBlockAndPreparesIt)
{
    ASSERT_TRUE(block.WritePayload(OneGroupScene()));
    CQuarnelDoc doc(block.Name());
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(Bytes(doc.Scene()), OneGroupScene());
    EXPECT_TRUE(doc.Scene().Transform.fixed);
    EXPECT_DOUBLE_EQ(doc.Scene().Transform.sx, 1000.0 / 11);
    // The record holds three corners per triangle and no normals, so a non-zero N1 shows that they
    // were computed after the read.
    EXPECT_NE(doc.Scene().Groups[0]->Meshes[0]->Triangles[0].N1, CVector3{});
    EXPECT_TRUE(reporter.Empty());
}

TEST_F(QuarnelDocTest, NoBlockGivesAnEmptySceneSilently)
{
    CQuarnelDoc doc(block.Name());
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_TRUE(doc.Scene().Groups.empty());
    EXPECT_FALSE(doc.Scene().Transform.fixed);
    EXPECT_TRUE(reporter.Empty());
}

TEST_F(QuarnelDocTest, RefusedBlockGivesItsMessageAndAnEmptyScene)
{
    // Index 7 is kFacetList, deep in the record, so the groups and meshes before it have already
    // parsed when the refusal comes.
    std::string v[kLevels] = {"v1.00", "v1.00", "v1.00", "v1.00", "v1.00", "v1.00", "v1.00", "v1.01", "v1.00"};
    struct Case {
        const char* what;
        std::string payload;
        mode_t mode;
        int id;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"newer version", OneGroupScene(v), 0600, kMsgNewerVersion,
         "The file '' has an invalid format version, you need to get a newer version of Quarnel to open it."},
        {"damaged", OneGroupScene().substr(0, 90), 0600, kMsgDamagedBlock, ""},
        {"open to others", OneGroupScene(), 0644, kMsgDamagedBlock, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ids accumulate, so without this the second case would see the first case's message too.
        reporter.Clear();
        ASSERT_TRUE(block.WritePayload(c.payload, c.mode));
        CQuarnelDoc doc(block.Name());
        EXPECT_TRUE(doc.OnNewDocument());
        EXPECT_TRUE(doc.Scene().Groups.empty());
        ASSERT_EQ(reporter.Ids(), std::vector<int>{c.id});
        if (!c.text.empty()) {
            EXPECT_EQ(reporter.Messages()[0].text, c.text);
        }
    }
}

TEST_F(QuarnelDocTest, RefusedFileKeepsSceneAndNameSoSaveNeverOverwritesIt)
{
    dir.Write("good.qrn", OneGroupScene());
    std::string v[kLevels] = {"v1.00", "v1.00", "v1.00", "v1.00", "v1.00", "v1.01", "v1.00", "v1.00", "v1.00"};
    const std::string newer = OneGroupScene(v);
    dir.Write("newer.qrn", newer);
    CQuarnelDoc doc(block.Name());
    ASSERT_TRUE(doc.OnOpenDocument(dir / "good.qrn"));
    EXPECT_EQ(doc.GetPathName(), dir / "good.qrn");
    std::string before = Bytes(doc.Scene());
    EXPECT_FALSE(doc.OnOpenDocument(dir / "newer.qrn"));
    EXPECT_EQ(reporter.Ids(), std::vector<int>{kMsgNewerVersion});
    EXPECT_EQ(doc.GetPathName(), dir / "good.qrn");
    EXPECT_EQ(Bytes(doc.Scene()), before);
    // Had the refused open moved the path to newer.qrn, this save would replace that file with the
    // older scene.
    ASSERT_TRUE(doc.OnSaveDocument(doc.GetPathName()));
    EXPECT_EQ(dir.Read("newer.qrn"), newer);
    EXPECT_EQ(dir.Read("good.qrn"), OneGroupScene());
    EXPECT_FALSE(doc.OnOpenDocument(dir / "none.qrn"));
    EXPECT_EQ(doc.GetPathName(), dir / "good.qrn");
}

TEST_F(QuarnelDocTest, SecondFileKeepsTheTransformOfTheFirstAndSavesByteForByte)
{
    dir.Write("a.qrn", OneGroupScene());
    std::string v[kLevels] = {"v1.00", "v1.00", "v1.00", "v1.00", "v1.00", "v1.00", "v1.00", "v1.00", "v1.00"};
    std::string bigger = OneGroupScene(v, "Other");
    // Same layout, another box: xmax at offset 13 becomes 100.
    float xmax = 100;
    // The version takes 4 + 5 bytes and xmin 4 more, hence 13. Floats are stored lowest byte
    // first, so the plain copy needs a little-endian host.
    std::memcpy(bigger.data() + 13, &xmax, 4);
    dir.Write("b.qrn", bigger);
    CQuarnelDoc doc(block.Name());
    ASSERT_TRUE(doc.OnOpenDocument(dir / "a.qrn"));
    CSceneTransform first = doc.Scene().Transform;
    ASSERT_TRUE(doc.OnOpenDocument(dir / "b.qrn"));
    EXPECT_EQ(doc.Scene().xmax, 100.f);
    // Computed afresh, the new box from -1 to 100 would give 1000 / 101 instead of 1000 / 11.
    EXPECT_EQ(doc.Scene().Transform.sx, first.sx);
    EXPECT_EQ(doc.Scene().Transform.tx, first.tx);
    ASSERT_TRUE(doc.OnSaveDocument(dir / "c.qrn"));
    EXPECT_EQ(dir.Read("c.qrn"), bigger);
    EXPECT_EQ(doc.GetPathName(), dir / "c.qrn");
}

}  // namespace
}  // namespace velmora::test

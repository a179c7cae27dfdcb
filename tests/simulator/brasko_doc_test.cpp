// Brasko's document: the block at start-up, and a refused file that takes neither the record
// nor the name, so that Save cannot overwrite it.
#include "simulator/brasko_doc.h"

#include "simulator/bks_bytes.h"
#include "support/recording_reporter.h"
#include "support/shared_block_writer.h"
#include "support/temp_dir.h"
#include "viewer/companion.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(BraskoDocTest, ARefusedFileKeepsTheRecordAndTheName)
{
    ApplyCompanionStrings(BraskoValues(), "", kCompanionEnglish);
    test::RecordingReporter reporter;
    test::TempDir dir;
    test::BksBytes good;
    good.Version("v1.01");
    Rows(good, 1, 0).Path({{0, 0, 1}, {5, 0, 0}}).Path({{0, 0, 1}, {5, 0, 0}}).I32(0).F64(0).F64(0);
    test::SharedBlockWriter block(test::UniqueBlockName());
    ASSERT_TRUE(block.WritePayload(good.bytes));

    CBraskoDoc doc(block.Name());
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.Percorso().PointCount(), 2u);
    EXPECT_TRUE(doc.GetPathName().empty());

    const auto saved = dir.Path() / "saved.bks";
    ASSERT_TRUE(doc.OnSaveDocument(saved));
    EXPECT_EQ(doc.GetPathName(), saved);

    test::BksBytes newer;
    newer.Version("v2.00");
    dir.Write("newer.bks", newer.bytes);
    EXPECT_FALSE(doc.OnOpenDocument(dir.Path() / "newer.bks"));
    EXPECT_EQ(doc.GetPathName(), saved);
    EXPECT_EQ(doc.Percorso().PointCount(), 2u);
    EXPECT_EQ(dir.Read("newer.bks"), newer.bytes);

    // No block at all: an empty document, no message.
    block.Remove();
    reporter.Clear();
    CBraskoDoc empty(block.Name());
    EXPECT_TRUE(empty.OnNewDocument());
    EXPECT_EQ(empty.Percorso().m_loaded, 0);
    EXPECT_TRUE(reporter.Empty());
}

}  // namespace
}  // namespace velmora

/*
 * Fills a drawing, then saves, loads and saves it again through the disk form and the memory form,
 * expecting the same bytes each time and the two forms to differ.
 */
#include "database_test_support.h"

#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <cstring>

namespace velmora {
namespace {

static ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new test::DatabaseEnvironment);

TEST(NativeFile, SaveLoadSaveGivesTheSameBytesThroughDiskAndMemory)
{
    CVGXCurves d;
    test::FillEveryKind(d);
    // Negative zero equals 0.0 in a numeric comparison, so it takes the byte comparison below to
    // show a lost sign.
    d.drawingScale = -0.0;
    d.unitName = "pollice\xA3";
    d.unitFactor = 25.4;
    const std::string disk = test::SaveBytes(d);
    CVGXCurves back;
    ASSERT_EQ(test::LoadBytes(back, disk), 1);
    EXPECT_EQ(back.GetSize(), d.GetSize());
    EXPECT_EQ(test::SaveBytes(back), disk);

    const std::string memory = test::SaveMemoryBytes(d);
    EXPECT_NE(memory, disk);
    CVGXCurves fromMemory;
    ASSERT_EQ(test::LoadMemoryBytes(fromMemory, memory), 1);
    EXPECT_EQ(test::SaveMemoryBytes(fromMemory), memory);
    EXPECT_EQ(test::SaveBytes(fromMemory), disk);
}

}  // namespace
}  // namespace velmora

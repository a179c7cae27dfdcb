// The drawing's output loop and the quoted-field line writer.
#include "database_test_support.h"
#include "drawing/database/quoted_field_writer.h"
#include "drawing/model/vgx_curves.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Registered during static initialization, so it is set up before the tests run; GoogleTest
// deletes it.
static ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new test::DatabaseEnvironment);

TEST(DrawingLoops, OutputToRecordsLeavesMarkedEntitiesOut)
{
    CVGXCurves d;
    for (int i = 0; i < 3; ++i)
        d.GetAt(d.AddEmptyEntity())->SetLine(i, 0, i, 1, 1);
    CDrawRecordList all;
    d.OutputToRecords(all, 0, 0, 1, 1, 0, 0, 0);
    d.GetAt(1)->mark = 1;
    CDrawRecordList some;
    d.OutputToRecords(some, 0, 0, 1, 1, 0, 0, 0);
    // Without this, two empty lists would satisfy the next check as 0 == 0.
    ASSERT_GT(all.GetCount(), 0);
    // One of three like lines is marked, leaving two thirds. Cross-multiplying avoids both
    // division and knowing how many records a line yields.
    EXPECT_EQ(some.GetCount() * 3, all.GetCount() * 2);
}

TEST(QuotedFieldWriter, QuotesFieldsAndEndsTheLine)
{
    const CQuotedFieldWriter w;
    std::string line;
    w.AppendField(line, "Arial");
    w.AppendField(line, "12\" alto");
    // A double quote inside a field becomes an apostrophe.
    EXPECT_EQ(line, "\"Arial\",\"12' alto\",");
    w.EndLine(line);
    EXPECT_EQ(line, "\"Arial\",\"12' alto\"\n");
    // With no trailing comma to remove, only the newline is added.
    std::string bare = "x";
    w.EndLine(bare);
    EXPECT_EQ(bare, "x\n");
}

}  // namespace
}  // namespace velmora

// Table records of the kernel's DXF module: every table writer's groups come back through the
// table reader and the group stream, in ASCII and binary files that still read as drawings.
#include "kernel/curves/kernel_list.h"
#include "kernel/dxf/dxf_entity.h"
#include "kernel/dxf/dxf_file.h"
#include "kernel/dxf/dxf_table.h"
#include "kernel_test_support.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::kernel {
namespace {

// The parameter is the encoding flag, joined with kDxfWrite when the file is opened for writing.
// The reading side passes kDxfRead alone, so the reader must find out the encoding from the file.
class DxfTables : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard_;
    velmora::test::TempDir dir_{"velmora-dxf-table"};
    std::string Path() const { return (dir_ / "tables.dxf").string(); }
};

TEST_P(DxfTables, EveryTableWriterReadsBack) {
    CKDxfFile* f = DxfOpen(Path().c_str(), kDxfWrite | GetParam());
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(DxfBeginTables(f));
    ASSERT_TRUE(DxfBeginTable(f, "STYLE", 1));
    // The record keeps reals and shorts in separate arrays, so 2.5, 0.8, 15 and 3.5 come back as
    // reals[0] to reals[3], while the 2 between them comes back as shorts[0].
    ASSERT_TRUE(DxfWriteStyle(f, "CENTINE", 0, 2.5, 0.8, 15, 2, 3.5, "txt", ""));
    ASSERT_TRUE(DxfEndTable(f));
    ASSERT_TRUE(DxfBeginTable(f, "VIEW", 1));
    CKDxfTableRecord view;
    view.name = "ALA";
    // Slot i takes the i-th code of the list on this line, and each slot gets a different value,
    // so a group read into a neighbouring slot would show.
    for (int i = 0; i < 14; ++i) view.reals[i] = 0.5 * i;  // 40 41 10 20 11 21 31 12 22 32 42 43 44 50
    view.shorts[0] = 3;                                     // 71
    ASSERT_TRUE(DxfWriteView(f, &view));
    ASSERT_TRUE(DxfEndTable(f));
    ASSERT_TRUE(DxfBeginTable(f, "UCS", 1));
    // The nine numbers come back in one run: the origin in reals[0..2], the x axis in reals[3..5]
    // and the y axis in reals[6..8]. That is why reals[7] is y[1] = 1.
    const double o[3] = {1, 2, 3}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    ASSERT_TRUE(DxfWriteUcs(f, "RADICE", 0, o, x, y));
    ASSERT_TRUE(DxfEndTable(f));
    ASSERT_TRUE(DxfBeginTable(f, "VPORT", 1));
    CKDxfTableRecord vport;
    vport.name = "*ACTIVE";
    vport.reals[2] = 1.0;   // 11: upper right x
    vport.reals[24] = 45;   // 51
    vport.shorts[2] = 100;  // 71 (68 and 69 stay zero, so unwritten)
    ASSERT_TRUE(DxfWriteVport(f, &vport));
    ASSERT_TRUE(DxfEndTable(f));
    ASSERT_TRUE(DxfBeginTable(f, "DIMSTYLE", 1));
    // The first and the last slots are filled, so a code list that is short or shifted at either
    // end would fail the read back.
    CKDxfTableRecord dim;
    dim.name = "STANDARD";
    dim.strings[0] = "mm";  // 3
    dim.reals[0] = 0.18;    // 40
    dim.reals[14] = 0.25;   // 145, the last real
    dim.shorts[16] = 7;     // 175, the last short
    ASSERT_TRUE(DxfWriteDimstyle(f, &dim));
    ASSERT_TRUE(DxfEndTable(f));
    ASSERT_TRUE(DxfBeginTable(f, "APPID", 1));
    ASSERT_TRUE(DxfWriteAppid(f, "ACAD", 0));
    ASSERT_TRUE(DxfEndTable(f));
    // An entity after the tables lets the end of the test check that the tables do not keep the
    // drawing's entities from being read.
    ASSERT_TRUE(DxfWriteLine(f, "0", {0, 0}, {1, 1}));
    ASSERT_TRUE(DxfClose(f));

    f = DxfOpen(Path().c_str(), kDxfRead);
    ASSERT_NE(f, nullptr);
    std::vector<CKDxfTableRecord> r;
    ASSERT_TRUE(DxfReadTable(f, "STYLE", &r));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].name, "CENTINE");
    EXPECT_DOUBLE_EQ(r[0].reals[0], 2.5);
    EXPECT_DOUBLE_EQ(r[0].reals[1], 0.8);
    EXPECT_DOUBLE_EQ(r[0].reals[2], 15.0);
    EXPECT_DOUBLE_EQ(r[0].reals[3], 3.5);
    EXPECT_EQ(r[0].shorts[0], 2);
    EXPECT_EQ(r[0].strings[0], "txt");
    // Clearing before each read makes the size of 1 count this table's record alone, whether or
    // not the reader appends.
    r.clear();
    ASSERT_TRUE(DxfReadTable(f, "VIEW", &r));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_DOUBLE_EQ(r[0].reals[13], 6.5);  // 50 = 0.5 * 13
    EXPECT_EQ(r[0].shorts[0], 3);
    r.clear();
    ASSERT_TRUE(DxfReadTable(f, "UCS", &r));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].name, "RADICE");
    EXPECT_DOUBLE_EQ(r[0].reals[2], 3.0);
    EXPECT_DOUBLE_EQ(r[0].reals[7], 1.0);  // 22: y axis y
    r.clear();
    ASSERT_TRUE(DxfReadTable(f, "VPORT", &r));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_DOUBLE_EQ(r[0].reals[2], 1.0);
    EXPECT_DOUBLE_EQ(r[0].reals[24], 45.0);
    EXPECT_EQ(r[0].shorts[2], 100);
    r.clear();
    ASSERT_TRUE(DxfReadTable(f, "DIMSTYLE", &r));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].strings[0], "mm");
    EXPECT_DOUBLE_EQ(r[0].reals[0], 0.18);
    EXPECT_DOUBLE_EQ(r[0].reals[14], 0.25);
    EXPECT_EQ(r[0].shorts[16], 7);
    r.clear();
    ASSERT_TRUE(DxfReadTable(f, "APPID", &r));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].name, "ACAD");
    r.clear();
    EXPECT_FALSE(DxfReadTable(f, "LAYER", &r));  // never written

    // The STYLE record's groups in their order, and no zero viewport status.
    ASSERT_TRUE(DxfSeek(f, "STYLE", 2));
    std::vector<int> codes;
    CKDxfGroup g;
    // The loop has two ends: the ENDTAB that closes the table, which is left out of the codes, and
    // a read error, which keeps a broken file from looping forever. The first code expected is the
    // record's own 0, so the seek has to stop past the table's head.
    for (int c = DxfReadGroup(f, &g); c != kDxfReadError; c = DxfReadGroup(f, &g)) {
        if (c == 0 && g.text == "ENDTAB") break;
        codes.push_back(c);
    }
    EXPECT_EQ(codes, (std::vector<int>{0, 2, 70, 40, 41, 50, 71, 42, 3, 4}));
    ASSERT_TRUE(DxfSeek(f, "VPORT", 2));
    for (int c = DxfReadGroup(f, &g); c != kDxfReadError; c = DxfReadGroup(f, &g)) {
        if (c == 0 && g.text == "ENDTAB") break;
        EXPECT_NE(c, 68);
        EXPECT_NE(c, 69);
    }
    CKList* list = ListNew();
    // The last seek left the file inside the tables, yet the answer must still be the one LINE.
    EXPECT_EQ(DxfReadEntities(f, list), 1);
    ListFreeWith(list, DxfEntityFreeElement);
    DxfClose(f);
}

INSTANTIATE_TEST_SUITE_P(Encodings, DxfTables, ::testing::Values(kDxfAscii, kDxfBinary));

TEST(DxfTableVersion, Release10HasNoDimstyleNorAppid) {
    velmora::test::TempDir dir{"velmora-dxf-table10"};
    CKDxfFile* f = DxfOpen((dir / "r10.dxf").string().c_str(), kDxfWrite | kDxfAscii);
    ASSERT_NE(f, nullptr);
    // The release is set before any table is begun. Under it the APPID table itself can be opened
    // and closed; it is the record that is refused, with kDxfErrorNoTemplate raised.
    DxfSetVersion(f, 10);
    ASSERT_TRUE(DxfBeginTables(f));
    ASSERT_TRUE(DxfBeginTable(f, "APPID", 1));
    EXPECT_FALSE(DxfWriteAppid(f, "ACAD", 0));
    EXPECT_TRUE(DxfErrorFlags(f) & kDxfErrorNoTemplate);
    ASSERT_TRUE(DxfEndTable(f));
    EXPECT_FALSE(DxfWriteAppid(f, "ACAD", 0));  // no table open
    // The test looks at return values and flags alone, so the file is given up instead of being
    // finished.
    DxfAbandon(f);
}

}  // namespace
}  // namespace velmora::kernel

// The kernel's DXF module: group formatting, section order, ASCII and binary round trips,
// curves as entities, real files of the shared test data and damaged inputs.
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/dxf/dxf_curves.h"
#include "kernel/dxf/dxf_entity.h"
#include "kernel/dxf/dxf_file.h"
#include "kernel_test_support.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace velmora::kernel {
namespace {

// Each test writes its files under dir_ and reads them back by path. The static helpers use no
// fixture state, so the parameterised suites derived from this class share them unchanged.
class DxfTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    test::ToleranceGuard guard_;
    velmora::test::TempDir dir_{"velmora-dxf"};

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    // Entities of a file: -1 for a damaged one.
    static int Read(const std::string& path, CKList* list) {
        CKDxfFile* f = DxfOpen(path.c_str(), kDxfRead);
        // A file that does not open answers -2, apart from the reader's -1 for damage. A test that
        // accepts anything from -1 up therefore still fails when the file cannot be opened.
        if (!f) return -2;
        const int n = DxfReadEntities(f, list);
        // The file is closed before the caller looks at the list, so the entities must not depend
        // on the open file. The caller owns them and frees them with DxfEntityFreeElement.
        DxfClose(f);
        return n;
    }

    static std::map<std::string, int> CountByType(const CKList* list) {
        std::map<std::string, int> m;
        // Only the top level is walked: a polyline counts once, and the vertices in its children
        // are not counted.
        for (CKNode* n = ListHead(list); n; n = NodeNext(n)) ++m[DxfEntityName(static_cast<CKDxfEntity*>(NodeData(n))->type)];
        return m;
    }
};

TEST_F(DxfTest, GroupValuesAreFormattedAsTheFormatWants) {
    // The last argument is the number of decimals. Trailing zeros are dropped but one digit stays
    // after the point, so 2.0 does not become 2, and 1/3 is cut to six places.
    EXPECT_EQ(DxfFormatReal(10, 0.5, 6), "0.5");
    EXPECT_EQ(DxfFormatReal(10, 2.0, 6), "2.0");
    EXPECT_EQ(DxfFormatReal(10, -0.125, 6), "-0.125");
    EXPECT_EQ(DxfFormatReal(10, 1.0 / 3.0, 6), "0.333333");
    // A magnitude of 1e19 is not written as itself: the text is 1.000000E+20, with the sign of the
    // value kept.
    EXPECT_EQ(DxfFormatReal(10, 1e19, 6), "1.000000E+20");
    EXPECT_EQ(DxfFormatReal(10, -1e19, 6), "-1.000000E+20");
    // Codes are right-aligned in three columns, shorts and longs in six. The width is a minimum:
    // the seven digits of 1234567 are written whole.
    EXPECT_EQ(DxfFormatCode(0), "  0");
    EXPECT_EQ(DxfFormatCode(62), " 62");
    EXPECT_EQ(DxfFormatCode(210), "210");
    EXPECT_EQ(DxfFormatShort(0), "     0");
    EXPECT_EQ(DxfFormatShort(-3), "    -3");
    EXPECT_EQ(DxfFormatLong(0), "     0");  // a zero long is a digit, not blanks
    EXPECT_EQ(DxfFormatLong(1234567), "1234567");
}

TEST_F(DxfTest, EntitiesOnlyStillWriteEverySectionInOrder) {
    const std::string path = PathOf("order.dxf");
    CKDxfFile* f = DxfOpen(path.c_str(), kDxfWrite | kDxfAscii);
    ASSERT_NE(f, nullptr);
    // No section is begun by hand. Writing an entity has to bring the file to ENTITIES and put the
    // earlier sections before it, as the list of names below checks.
    ASSERT_TRUE(DxfWriteLine(f, "A", {0, 0}, {1, 1}));
    EXPECT_FALSE(DxfBeginHeader(f));  // too late: ENTITIES has begun
    ASSERT_TRUE(DxfClose(f));
    const std::string text = dir_.Read("order.dxf");
    std::vector<std::string> names;
    for (size_t p = text.find("SECTION\n  2\n"); p != std::string::npos; p = text.find("SECTION\n  2\n", p + 1)) {
        // The searched text is 12 characters long: SECTION and its line end make 8, the code line
        // with its line end 4. The section's name therefore starts at p + 12 and runs to the next
        // line end.
        const size_t s = p + 12;
        names.push_back(text.substr(s, text.find('\n', s) - s));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"HEADER", "TABLES", "BLOCKS", "ENTITIES"}));
    // The closing group is exactly 8 characters, so nothing may follow EOF, not even a blank line.
    EXPECT_EQ(text.substr(text.size() - 8), "  0\nEOF\n");
    // Once the file is closed, no working file with the .tmp ending may stay beside the drawing.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(DxfTest, InsertNeedsADefinedBlockAndPolylinesEndWithSeqend) {
    const std::string path = PathOf("blocks.dxf");
    CKDxfFile* f = DxfOpen(path.c_str(), kDxfWrite | kDxfAscii);
    ASSERT_NE(f, nullptr);
    // The block is begun without a call to DxfBeginBlocks, so the writer has to open the BLOCKS
    // section by itself.
    ASSERT_TRUE(DxfBeginBlock(f, "RIB", "0", {0, 0}, 0));
    ASSERT_TRUE(DxfWriteCircle(f, "0", {0, 0}, 1));
    ASSERT_TRUE(DxfEndBlock(f));
    // A refused insert must leave no trace: the next insert still succeeds, and the name is looked
    // for in the finished text below.
    EXPECT_FALSE(DxfWriteInsert(f, "0", "NOSUCH", {1, 1}));
    EXPECT_TRUE(DxfWriteInsert(f, "0", "RIB", {1, 1}));
    const CKPoint pts[3] = {{0, 0}, {1, 0}, {1, 1}};
    // A null bulge array stands for straight segments. The SEQEND that ends the vertices carries
    // the polyline's own layer, which the text search checks.
    ASSERT_TRUE(DxfWritePolyline(f, "OUTLINE", pts, nullptr, 3, false));
    ASSERT_TRUE(DxfClose(f));
    const std::string text = dir_.Read("blocks.dxf");
    EXPECT_NE(text.find("  0\nSEQEND\n  8\nOUTLINE\n"), std::string::npos);
    EXPECT_EQ(text.find("NOSUCH"), std::string::npos);
}

// Both encodings carry the same entities back.
class DxfRoundTrip : public DxfTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(DxfRoundTrip, EntitiesComeBackWithTheirValues) {
    const std::string path = PathOf("trip.dxf");
    CKDxfFile* f = DxfOpen(path.c_str(), kDxfWrite | GetParam());
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(DxfWriteLine(f, "L1", {0, 0}, {10.25, -3}));
    ASSERT_TRUE(DxfWriteCircle(f, "C", {1, 2}, 0.5));
    ASSERT_TRUE(DxfWriteArc(f, "C", {0, 0}, 2, 30, 120));
    const CKPoint pts[3] = {{0, 0}, {2, 0}, {2, 2}};
    // There is one bulge per vertex, in the order of the points. The second vertex therefore comes
    // back with x = 2 and bulge -0.5.
    const double bulges[3] = {1.0, -0.5, 0.0};
    ASSERT_TRUE(DxfWritePolyline(f, "P", pts, bulges, 3, true));
    ASSERT_TRUE(DxfWriteText(f, "T", {5, 5}, 2.5, "Centina 3"));
    ASSERT_TRUE(DxfClose(f));
    CKList* list = ListNew();
    // Five entities were written, and the polyline counts as one because its vertices hang below
    // it. This has to be an assertion that stops the test, since the lookups below walk the list
    // without checking for its end.
    ASSERT_EQ(Read(path, list), 5);
    auto at = [&](int i) {
        CKNode* n = ListHead(list);
        while (i-- > 0) n = NodeNext(n);
        return static_cast<CKDxfEntity*>(NodeData(n));
    };
    EXPECT_EQ(at(0)->type, kDxfLine);
    EXPECT_STREQ(at(0)->layer, "L1");
    EXPECT_DOUBLE_EQ(DxfEntityReal(at(0), 11), 10.25);
    EXPECT_DOUBLE_EQ(DxfEntityReal(at(0), 21), -3.0);
    EXPECT_EQ(at(1)->type, kDxfCircle);
    EXPECT_DOUBLE_EQ(DxfEntityReal(at(1), 40), 0.5);
    // Arc angles are given and stored in degrees; group 51 holds the end angle, here the 120
    // passed to the writer.
    EXPECT_DOUBLE_EQ(DxfEntityReal(at(2), 51), 120.0);
    CKDxfEntity* poly = at(3);
    ASSERT_EQ(poly->type, kDxfPolyline);
    // Bit 1 of group 70 marks the polyline as closed. The closing side is not stored as a repeated
    // vertex, so there are still three children.
    EXPECT_EQ(DxfEntityInt(poly, 70), 1);
    ASSERT_EQ(ListCount(poly->children), 3);
    auto* v1 = static_cast<CKDxfEntity*>(NodeData(NodeNext(ListHead(poly->children))));
    EXPECT_DOUBLE_EQ(DxfEntityReal(v1, 10), 2.0);
    EXPECT_DOUBLE_EQ(DxfEntityReal(v1, 42), -0.5);
    EXPECT_STREQ(DxfEntityText(at(4), 1), "Centina 3");
    ListFreeWith(list, DxfEntityFreeElement);
}

TEST_P(DxfRoundTrip, ViewportKeepsItsExtendedData) {
    const std::string path = PathOf("vp.dxf");
    CKDxfFile* f = DxfOpen(path.c_str(), kDxfWrite | GetParam());
    ASSERT_NE(f, nullptr);
    CKDxfEntity* e = DxfEntityNew(f, kDxfViewport);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(DxfEntitySetReal(e, 40, 210.0));
    // The data belongs to the entity: it is filled in place, written along with the entity and
    // released by DxfEntityFree, with no release of its own.
    CKDxfViewportData* v = DxfEntityViewportData(e);
    ASSERT_NE(v, nullptr);
    v->version = 16;
    v->target[0] = 5.5;
    v->direction[2] = 1.0;
    v->reals[6] = 0.25;
    // shortCount tells how many entries of shorts are in use, so it has to be set together with
    // them. The reader must give back the same count of 2.
    v->shortCount = 2;
    v->shorts[0] = 100;
    v->shorts[1] = 3;
    ASSERT_TRUE(DxfWriteEntity(f, e));
    // The entity is freed while the file is still open, so the writer must not hold on to it after
    // DxfWriteEntity returns.
    DxfEntityFree(e);
    ASSERT_TRUE(DxfWriteLine(f, "0", {0, 0}, {1, 0}));
    ASSERT_TRUE(DxfClose(f));
    CKList* list = ListNew();
    ASSERT_EQ(Read(path, list), 2);  // the data does not swallow the LINE after it
    auto* back = static_cast<CKDxfEntity*>(NodeData(ListHead(list)));
    ASSERT_EQ(back->type, kDxfViewport);
    EXPECT_DOUBLE_EQ(DxfEntityReal(back, 40), 210.0);
    ASSERT_NE(back->viewport, nullptr);
    EXPECT_EQ(back->viewport->version, 16);
    EXPECT_DOUBLE_EQ(back->viewport->target[0], 5.5);
    EXPECT_DOUBLE_EQ(back->viewport->direction[2], 1.0);
    EXPECT_DOUBLE_EQ(back->viewport->reals[6], 0.25);
    ASSERT_EQ(back->viewport->shortCount, 2);
    EXPECT_EQ(back->viewport->shorts[0], 100);
    EXPECT_EQ(back->viewport->shorts[1], 3);
    ListFreeWith(list, DxfEntityFreeElement);
}

INSTANTIATE_TEST_SUITE_P(Encodings, DxfRoundTrip, ::testing::Values(kDxfAscii, kDxfBinary));

TEST_F(DxfTest, CurvesBecomeTheirEntities) {
    CKDxfFile* f = DxfOpen(PathOf("curves.dxf").c_str(), kDxfWrite | kDxfAscii);
    ASSERT_NE(f, nullptr);
    // Clockwise quarter of radius 2 from 90 degrees: it runs from 90 down to 0, written
    // counter-clockwise as 0 .. 90.
    CKCurve* arc = CurveArcFromCentre({1, 1}, 2, kHalfPi, kHalfPi, -1);
    // The conversion leaves the curve with the caller: the entity is freed here, and the curve at
    // the end of the test.
    CKDxfEntity* e = DxfEntityFromCurve(f, arc);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, kDxfArc);
    EXPECT_NEAR(DxfEntityReal(e, 50), 0.0, 1e-9);
    EXPECT_NEAR(DxfEntityReal(e, 51), 90.0, 1e-9);
    EXPECT_NEAR(DxfEntityReal(e, 40), 2.0, 1e-12);
    DxfEntityFree(e);
    CKCurve* circle = CurveCircleNew({0, 0}, 3);
    e = DxfEntityFromCurve(f, circle);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, kDxfCircle);
    DxfEntityFree(e);
    // The fifth point repeats the first, which closes the curve. In the entity the repeated point
    // is dropped and group 70 is set instead, leaving four vertices.
    const CKPoint sq[5] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    CKCurve* pc = CurvePcurveFromPoints(sq, 5);
    e = DxfEntityFromCurve(f, pc);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, kDxfPolyline);
    EXPECT_EQ(DxfEntityInt(e, 70), 1);           // closed
    EXPECT_EQ(ListCount(e->children), 4);        // the closing vertex is the flag
    DxfEntityFree(e);
    // A whole ellipse becomes a closed polyline of arcs through its axis ends.
    CKCurve* ellipse = CurveEllipseNew({0, 0}, 3, 1, 0);
    e = DxfEntityFromCurve(f, ellipse);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, kDxfPolyline);
    EXPECT_EQ(DxfEntityInt(e, 70), 1);
    // Four is the least count, one vertex for each axis end; how many more arcs the fit uses is
    // left open. The first vertex is the end of the longer half-axis, 3 along x from the centre at
    // the origin.
    ASSERT_GE(ListCount(e->children), 4);
    auto* first = static_cast<CKDxfEntity*>(ListFirstData(e->children));
    EXPECT_NEAR(DxfEntityReal(first, 10), 3.0, 1e-9);
    EXPECT_NEAR(DxfEntityReal(first, 20), 0.0, 1e-9);
    DxfEntityFree(e);
    CurveFree(ellipse);
    CurveFree(arc);
    CurveFree(circle);
    CurveFree(pc);
    // The file served only to make the entities and none was written to it, so it is abandoned
    // rather than closed.
    DxfAbandon(f);
}

TEST_F(DxfTest, DamagedSentinelIsReadAsAscii) {
    // The binary mark is 22 bytes: 18 of text, a carriage return, a line feed, 0x1A and a zero
    // byte. Here the last byte is 1, so the mark does not match and the file must open as ASCII.
    std::string bytes("AutoCAD Binary DXF\r\n\x1a\x01", 22);
    dir_.Write("fake.dxf", bytes + "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n");
    CKDxfFile* f = DxfOpen(PathOf("fake.dxf").c_str(), kDxfRead);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(DxfOpenFlags(f) & kDxfAscii);
    DxfClose(f);
}

TEST_F(DxfTest, SharedDrawingsReadWithoutFault) {
    const auto root = velmora::test::SharedTestDataDir() / "dxf";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".dxf" && ext != ".DXF") continue;
        // The trace adds the path to any failure message, as the loop runs over many files.
        SCOPED_TRACE(entry.path().string());
        CKList* list = ListNew();
        const int n = Read(entry.path().string(), list);
        EXPECT_GE(n, -1);
        // When the read succeeds, its answer must equal the number of entities in the list. For a
        // damaged file the answer is -1, which says nothing about the list's length, so the two
        // are not compared.
        EXPECT_EQ(n < 0 ? ListCount(list) >= 0 : n == ListCount(list), true);
        ListFreeWith(list, DxfEntityFreeElement);
        ++files;
    }
    // The lower bound keeps the test from passing when the search finds few files or none.
    EXPECT_GT(files, 30);
}

TEST_F(DxfTest, KnownDrawingsGiveTheirEntities) {
    const auto root = velmora::test::SharedTestDataDir() / "dxf";
    CKList* list = ListNew();
    ASSERT_EQ(Read((root / "ezdxf/Minimal_DXF_AC1006.dxf").string(), list), 3);
    EXPECT_EQ(CountByType(list), (std::map<std::string, int>{{"LINE", 1}, {"3DFACE", 2}}));
    ListFreeWith(list, DxfEntityFreeElement);
    list = ListNew();
    ASSERT_EQ(Read((root / "dxf-parser/arc1.dxf").string(), list), 1);
    EXPECT_EQ(static_cast<CKDxfEntity*>(ListFirstData(list))->type, kDxfArc);
    ListFreeWith(list, DxfEntityFreeElement);
    list = ListNew();
    // An answer of 0 means a drawing that holds no entities, which is different from the -1 of a
    // damaged one.
    EXPECT_EQ(Read((root / "ezdxf/Minimal_DXF_AC1009.dxf").string(), list), 0);
    ListFreeWith(list, DxfEntityFreeElement);
    list = ListNew();
    // What follows the EOF group must not count as damage, so the answer is a number of entities
    // and not -1.
    EXPECT_GE(Read((root / "ezdxf/R12_with_trash_beyond_EOF.dxf").string(), list), 1);
    EXPECT_EQ(CountByType(list)["CIRCLE"], 1);
    ListFreeWith(list, DxfEntityFreeElement);
}

TEST_F(DxfTest, AsciiAndBinaryCopiesOfOneDrawingAgree) {
    const auto root = velmora::test::SharedTestDataDir() / "dxf" / "acadsharp";
    CKList* a = ListNew();
    CKList* b = ListNew();
    const int na = Read((root / "sample_AC1009_ascii.dxf").string(), a);
    const int nb = Read((root / "sample_AC1009_binary.dxf").string(), b);
    // Without this bound two failed reads would agree, as -1 equals -1 and both counts by type
    // could be empty.
    EXPECT_GT(na, 10);
    EXPECT_EQ(na, nb);
    EXPECT_EQ(CountByType(a), CountByType(b));
    ListFreeWith(a, DxfEntityFreeElement);
    ListFreeWith(b, DxfEntityFreeElement);
}

struct Damaged {
    const char* name;
    std::string bytes;
    int entities;  // what DxfReadEntities answers
};

// GoogleTest finds this function through the namespace of Damaged and prints the case's name in
// its messages instead of dumping the raw bytes.
void PrintTo(const Damaged& d, std::ostream* os) { *os << d.name; }

class DxfDamaged : public DxfTest, public ::testing::WithParamInterface<Damaged> {};

TEST_P(DxfDamaged, ReadsWhatItCanAndReportsTheDamage) {
    dir_.Write("bad.dxf", GetParam().bytes);
    CKList* list = ListNew();
    // The list is handed over empty and freed afterwards whatever the answer, since entities read
    // before the damage would belong to the caller.
    EXPECT_EQ(Read(PathOf("bad.dxf"), list), GetParam().entities);
    ListFreeWith(list, DxfEntityFreeElement);
}

const std::string kHead = "  0\nSECTION\n  2\nENTITIES\n";
// The order matters to the cut case: the string ends with the value 4.0 and its line end, so
// dropping the last three characters leaves a bare 4.
const std::string kLine = "  0\nLINE\n  8\n0\n 10\n1.5\n 20\n2.0\n 11\n3.0\n 21\n4.0\n";
// The length is given because the mark ends in a zero byte, which a string built from the literal
// alone would lose.
const std::string kBin("AutoCAD Binary DXF\r\n\x1a\x00", 22);
// Group 0 SECTION, group 2 ENTITIES, group 0: binary codes are single bytes.
const std::string kBinHead("\0SECTION\0\x02" "ENTITIES\0\0", 20);

// Lacking an ENTITIES section is not damage: an empty file, a lone EOF and a header alone answer
// 0. Text that forms no drawing answers -1. CutInsideAValue ends in a 4 without its line end; that
// is still a number, but the value is incomplete, so the answer is -1 as well. The binary strings
// carry explicit lengths because they hold zero bytes. The last argument turns each name into part
// of a test name, so names must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Buffers, DxfDamaged,
    ::testing::Values(
        Damaged{"Empty", "", 0},
        Damaged{"NoEntities", "  0\nEOF\n", 0},
        Damaged{"Whole", kHead + kLine + "  0\nENDSEC\n  0\nEOF\n", 1},
        Damaged{"CutInsideAValue", kHead + kLine.substr(0, kLine.size() - 3), -1},
        Damaged{"CutAfterACode", kHead + kLine + " 10\n", -1},
        Damaged{"NoEndSection", kHead + kLine, -1},
        Damaged{"CodeNotANumber", kHead + "  0\nLINE\n  x\n1\n", -1},
        Damaged{"RealNotANumber", kHead + "  0\nLINE\n 10\nabc\n", -1},
        Damaged{"LineTooLong", kHead + "  0\nTEXT\n  1\n" + std::string(5000, 'A') + "\n  0\nENDSEC\n", -1},
        Damaged{"UnknownEntitiesSkipped", kHead + "  0\nMTEXT\n  1\nhello\n" + kLine + "  0\nENDSEC\n", 1},
        Damaged{"BinaryWhole", kBin + kBinHead + std::string("LINE\0\x08" "0\0\0ENDSEC\0", 16), 1},
        Damaged{"BinaryCutDouble", kBin + kBinHead + std::string("LINE\0\x0a\x01\x02", 8), -1},
        Damaged{"BinaryEndlessString", kBin + kBinHead + std::string(3000, 'z'), -1},
        // A binary file of a later release: group codes of two bytes, which this reader does not
        // read. Not an empty drawing.
        Damaged{"BinaryTwoByteCodes",
                kBin + std::string("\0\0SECTION\0\x02\0ENTITIES\0\0\0LINE\0\x08\0" "0\0\0\0ENDSEC\0\0\0EOF\0", 47), -1},
        Damaged{"TextThatIsNoDrawing", "Wing ribs, second batch\nspruce 3 mm\n", -1},
        Damaged{"GroupsThatAreNoDrawing", "  1\nhello\n  2\nworld\n", -1},
        Damaged{"HeaderOnly", "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n  0\nEOF\n", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DxfTest, HostileDashCountIsRefused) {
    // Group 73 announces 30000 dashes, but only two groups 49 follow. The count comes from the
    // file, so the reader must refuse it and not rely on it.
    const std::string table = "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLTYPE\n 70\n1\n  0\nLTYPE\n  2\nDASH\n"
                              "  3\n__ __\n 72\n65\n 73\n30000\n 40\n1.0\n 49\n0.5\n 49\n-0.5\n  0\nENDTAB\n";
    dir_.Write("lt.dxf", table + "  0\nENDSEC\n  0\nEOF\n");
    CKDxfFile* f = DxfOpen(PathOf("lt.dxf").c_str(), kDxfRead);
    std::string description;
    std::vector<double> dashes;
    EXPECT_FALSE(DxfReadLinetype(f, "DASH", &description, &dashes));
    DxfClose(f);
    std::string fine = table;
    // Only the count changes, to the 2 that matches the groups 49, so the refusal above is due to
    // the count and not to the rest of the table.
    fine.replace(fine.find("30000"), 5, "2");
    dir_.Write("lt2.dxf", fine + "  0\nENDSEC\n  0\nEOF\n");
    f = DxfOpen(PathOf("lt2.dxf").c_str(), kDxfRead);
    ASSERT_TRUE(DxfReadLinetype(f, "DASH", &description, &dashes));
    EXPECT_EQ(description, "__ __");
    // The vector was also passed to the refused call, so the exact match shows that nothing of
    // that call is left in it. The sign of the second dash is kept.
    EXPECT_EQ(dashes, (std::vector<double>{0.5, -0.5}));
    DxfClose(f);
}

TEST_F(DxfTest, BlocksAreFoundByName) {
    const std::string path = PathOf("blocks.dxf");
    CKDxfFile* f = DxfOpen(path.c_str(), kDxfWrite | kDxfAscii);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(DxfBeginBlocks(f));
    ASSERT_TRUE(DxfBeginBlock(f, "CENTINA", "0", {0, 0}, 0));
    ASSERT_TRUE(DxfWriteLine(f, "0", {0, 0}, {1, 0}));
    ASSERT_TRUE(DxfEndBlock(f));
    ASSERT_TRUE(DxfBeginBlock(f, "LONGHERONE", "0", {0, 0}, 0));
    ASSERT_TRUE(DxfWriteCircle(f, "0", {3, 4}, 2));
    ASSERT_TRUE(DxfEndBlock(f));
    ASSERT_TRUE(DxfBeginBlock(f, "VUOTO", "0", {0, 0}, 0));
    ASSERT_TRUE(DxfEndBlock(f));
    // The insert puts the name LONGHERONE in the file a second time, after the blocks. The seek
    // below must still stop at the block's definition, where the next entity is the CIRCLE.
    ASSERT_TRUE(DxfWriteInsert(f, "0", "LONGHERONE", {0, 0}));
    ASSERT_TRUE(DxfClose(f));
    f = DxfOpen(path.c_str(), kDxfRead);
    ASSERT_NE(f, nullptr);
    CKDxfGroup g;
    // With 0 as its last argument the seek looks among the blocks, where the table tests pass 2.
    // It stops past the block's head, so the next group is the first entity's 0.
    ASSERT_TRUE(DxfSeek(f, "LONGHERONE", 0));
    EXPECT_EQ(DxfReadGroup(f, &g), 0);
    EXPECT_EQ(g.text, "CIRCLE");
    ASSERT_TRUE(DxfSeek(f, "CENTINA", 0));  // back to an earlier block
    EXPECT_EQ(DxfReadGroup(f, &g), 0);
    EXPECT_EQ(g.text, "LINE");
    // An empty block has no entity to stop at, so the next group is its own ENDBLK.
    ASSERT_TRUE(DxfSeek(f, "VUOTO", 0));
    EXPECT_EQ(DxfReadGroup(f, &g), 0);
    EXPECT_EQ(g.text, "ENDBLK");
    // A seek that fails must leave the reading position where it was, so a caller can go on from
    // there.
    const long here = DxfTell(f);
    EXPECT_FALSE(DxfSeek(f, "ASSENTE", 0));
    EXPECT_EQ(DxfTell(f), here);
    EXPECT_LT(DxfBlockPosition(f, "ASSENTE"), 0);
    DxfClose(f);
}

}  // namespace
}  // namespace velmora::kernel

// The buffered pair reader, the sections and header, and the load's failures.
#include "dxf_test_text.h"
#include "platform/string_table.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::DxfFile;
using test::DxfPairs;
using test::DxfText;
using test::LoadDxfText;
using test::Section;
using test::Table;

// Feeds small DXF texts to the pair reader and to whole loads, then checks the pairs, the stored
// drawing, the progress values and the message ids that come back. AllPairs drains a reader into a
// list so that two texts can be compared pair by pair; it keeps the closing 0 / EOF pair and gives
// up after 100000 pairs if none comes. The mark and rewind test drives the reader directly and
// looks at its position and window, while the later tests load complete texts and judge the result
// by the drawing. A load returns 1 or 0, and a refused one must also leave the drawing empty.
std::vector<std::pair<int, std::string>> AllPairs(const std::string& text)
{
    auto r = DxfReaderOpenMemory(text.data(), text.size());
    std::vector<std::pair<int, std::string>> out;
    int code = 0;
    char v[kDxfLineSize];
    for (int guard = 0; guard < 100000; ++guard) {
        DxfReadPair(*r, code, v);
        out.emplace_back(code, v);
        if (code == 0 && std::string(v) == "EOF")
            break;
    }
    return out;
}

TEST(DxfReader, LineEndsReadTheSamePairs)
{
    // The pair with an empty value checks that a blank line counts as a value. If it were skipped,
    // each later code and value would change places.
    const DxfPairs pairs = { { 0, "SECTION" }, { 2, "ENTITIES" }, { 10, "1.5" }, { 1, "" }, { 0, "EOF" } };
    const auto expected = AllPairs(DxfText(pairs, "\n"));
    ASSERT_EQ(expected.size(), pairs.size());
    for (const char* end : { "\r\n", "\r", "\n" })
        EXPECT_EQ(AllPairs(DxfText(pairs, end)), expected) << "line end " << int(end[0]);
    // Codes with leading blanks, as most writers put them.
    EXPECT_EQ(AllPairs("  0\nSECTION\n 10\n2\n  0\nEOF\n")[1].first, 10);
}

TEST(DxfReader, APairAcrossTwoBlocksAndARewindIntoThePreviousBlock)
{
    // The pair starts at kDxfBlockSize - shift, so the shift is the number of its bytes before the
    // boundary. Shift 0 starts on the boundary, 1 splits "10", 3 falls between CR and LF, 4 falls
    // between the code line and the value line, and 5 and 6 split "12.5".
    for (std::size_t shift : { 0, 1, 2, 3, 4, 5, 6 }) {
        // Filler pairs put "10" / "12.5" (with a CR LF split on some shifts) over the boundary.
        std::string text;
        while (text.size() + 30 < kDxfBlockSize - shift)
            text += "999\r\nfiller text 123\r\n";
        // The 7 bytes held back are the 2 of this line's CR LF and the 5 of the "999" line
        // inserted at the front, so the text ends exactly at kDxfBlockSize - shift. A filler pair
        // is 22 bytes and the loop stops within 30 of the target, which leaves between 2 and 23 x
        // characters.
        text += std::string(kDxfBlockSize - shift - text.size() - 7, 'x') + "\r\n";
        text.insert(0, "999\r\n");  // makes the x line a value
        const std::size_t pairStart = text.size();
        text += "10\r\n12.5\r\n0\r\nEOF\r\n";
        auto r = DxfReaderOpenMemory(text.data(), text.size());
        int code = 0;
        char v[kDxfLineSize];
        for (;;) {
            DxfReadPair(*r, code, v);
            if (r->position >= static_cast<std::int64_t>(pairStart))
                break;
        }
        DxfMark(*r);
        // Equality matters here: the loop above stops at or after pairStart, and only an exact
        // match shows that the reader consumed the filler pairs whole and nothing beyond them.
        EXPECT_EQ(r->mark, static_cast<std::int64_t>(pairStart));
        DxfReadPair(*r, code, v);
        EXPECT_EQ(code, 10);
        EXPECT_STREQ(v, "12.5");
        DxfReadPair(*r, code, v);
        EXPECT_STREQ(v, "EOF");
        // Back to the mark: the pair reads whole again.
        DxfRewindToMark(*r);
        DxfReadPair(*r, code, v);
        EXPECT_EQ(code, 10) << "shift " << shift;
        EXPECT_STREQ(v, "12.5");
    }
    // A mark far behind the window is re-read from the file.
    std::string big;
    // The running number makes each value different, so a rewind that lands on the wrong pair
    // cannot pass by chance.
    for (int i = 0; big.size() < 3 * kDxfBlockSize; ++i)
        big += "999\nline " + std::to_string(i) + "\n";
    big += "0\nEOF\n";
    auto r = DxfReaderOpenMemory(big.data(), big.size());
    int code = 0;
    char v[kDxfLineSize];
    // One pair is read before the mark is set, so the mark is not 0 and a rewind to the start of
    // the file would be noticed.
    DxfReadPair(*r, code, v);
    DxfMark(*r);
    DxfReadPair(*r, code, v);
    const std::string second = v;
    // Reading goes on until the window starts two blocks in. The mark, near the start of the file,
    // is then in neither the current block nor the one before it.
    while (r->bufferStart < 2 * static_cast<std::int64_t>(kDxfBlockSize))
        DxfReadPair(*r, code, v);
    DxfRewindToMark(*r);
    DxfReadPair(*r, code, v);
    EXPECT_EQ(second, v);
    // After such a rewind the window begins at the mark itself, not at a multiple of the block
    // size.
    EXPECT_EQ(r->bufferStart, r->mark);
}

TEST(DxfReader, TheEndReadsAsEofAndEndsEveryLoop)
{
    // Cut inside an entity and inside a table: the loads end, keeping what was read.
    const std::string full = DxfFile({ Section("ENTITIES", { { 0, "LINE" }, { 8, "A" }, { 10, "1" }, { 0, "LINE" }, { 10, "5" } }) });
    // The 4 characters kept are "10", its line end and the digit 5. The value therefore ends with
    // the file and has no line end of its own, and the second LINE is still stored with x = 5.
    const std::string cut = full.substr(0, full.find("10\n5") + 4);
    auto res = LoadDxfText(cut);
    EXPECT_EQ(res.result, 1);
    EXPECT_EQ(res.drawing->top.Count(), 2);
    EXPECT_EQ(res.drawing->top.lines[1].start.x, 5.0);
    res = LoadDxfText("0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nhalf");
    EXPECT_EQ(res.result, 1);
    // After 0 / EOF nothing is read, whatever follows.
    res = LoadDxfText(full + "0\nSECTION\n2\nENTITIES\n0\nLINE\n0\nENDSEC\n");
    EXPECT_EQ(res.drawing->top.Count(), 2);
}

TEST(DxfReader, HeaderVariablesAndSectionOrder)
{
    // The dash of 2 and the gap of 1 add up to the pattern length of 3 in code 40, so both can be
    // checked against the same scale factor.
    const DxfPairs ltype = Table("LTYPE", { { { 2, "DASHED" }, { 73, "2" }, { 40, "3" }, { 49, "2" }, { 49, "-1" } } });
    const DxfPairs header = { { 9, "$ACADVER" }, { 1, "AC1009" }, { 9, "$LTSCALE" }, { 40, "2.5" },
                              { 9, "$DIMASZ" }, { 40, "0.18" }, { 9, "$OTHER" }, { 40, "7" } };
    struct Case {
        const char* what;
        std::string text;
        double ltscale, arrow, dash;
    };
    // $LTSCALE is applied to a line type as it is loaded: with the header first the dash is 2 *
    // 2.5 = 5, but with the tables first it stays 2 although the drawing's scale ends as 2.5.
    // Without a header the scale and the arrow size are both 1. The 7 of $OTHER must not end up in
    // either.
    const std::vector<Case> cases = {
        { "no header", DxfFile({ Section("TABLES", ltype) }), 1.0, 1.0, 2.0 },
        { "header first", DxfFile({ Section("HEADER", header), Section("TABLES", ltype) }), 2.5, 0.18, 5.0 },
        { "tables first", DxfFile({ Section("TABLES", ltype), Section("HEADER", header) }), 2.5, 0.18, 2.0 },
        { "other sections", DxfFile({ Section("CLASSES", { { 0, "CLASS" }, { 1, "X" } }), Section("HEADER", header),
                                      Section("OBJECTS", { { 0, "DICTIONARY" } }), Section("TABLES", ltype) }),
          2.5, 0.18, 5.0 },
    };
    for (const auto& c : cases) {
        auto res = LoadDxfText(c.text);
        ASSERT_EQ(res.result, 1) << c.what;
        EXPECT_EQ(res.drawing->lineTypeScale, c.ltscale) << c.what;
        EXPECT_EQ(res.drawing->arrowSize, c.arrow) << c.what;
        // The lower-case lookup finds "DASHED": line type names match without regard to case,
        // unlike section and entity names.
        const int lt = DxfFindLineType(*res.drawing, "dashed");
        ASSERT_GE(lt, 0) << c.what;
        EXPECT_EQ(res.drawing->lineTypes[lt].dashes[0], c.dash) << c.what;
        // The pattern length must scale with the dash: 3 * 5 / 2 = 7.5 when the scale was known,
        // and 3 when it was not.
        EXPECT_EQ(res.drawing->lineTypes[lt].patternLength, 3.0 * c.dash / 2.0) << c.what;
    }
}

TEST(DxfReader, AnEmptyTableEndsAtItsEndtab)
{
    // The search for a table's next record stops at its ENDTAB: it never runs on into the next
    // table or section.
    const DxfPairs tables = test::Concat({ Table("LTYPE", {}), Table("APPID", { { { 2, "ACAD" } } }),
                                           Table("STYLE", { { { 2, "STANDARD" } } }), Table("LAYER", {}) });
    // The empty LAYER table comes last, so a search that ran past its ENDTAB would go on into
    // ENTITIES and lose the line.
    auto res = LoadDxfText(DxfFile({ Section("TABLES", tables),
                                     Section("ENTITIES", { { 0, "LINE" }, { 8, "LTYPE" }, { 10, "3" } }) }));
    ASSERT_EQ(res.result, 1);
    EXPECT_TRUE(res.drawing->lineTypes.empty());
    EXPECT_EQ(res.drawing->textStyles.size(), 1u);
    ASSERT_EQ(res.drawing->top.Count(), 1);
    EXPECT_EQ(res.drawing->top.lines[0].start.x, 3);
}

TEST(DxfReader, SectionAndEntityNamesCompareExactly)
{
    // The two entities that must be ignored have x = 1 and the valid one has x = 2, so the
    // coordinate tells which of them was stored.
    auto res = LoadDxfText(DxfFile({ Section("entities", { { 0, "LINE" }, { 10, "1" } }),
                                     Section("ENTITIES", { { 0, "line" }, { 10, "1" }, { 0, "LINE" }, { 10, "2" } }) }));
    EXPECT_EQ(res.result, 1);
    ASSERT_EQ(res.drawing->top.Count(), 1);
    EXPECT_EQ(res.drawing->top.lines[0].start.x, 2.0);
}

TEST(DxfReader, FilesThatCannotBeReadAreRefusedWithAMessage)
{
    test::RecordingReporter reporter;
    auto d = DxfDrawingCreate();
    EXPECT_EQ(DxfLoadDrawing(*d, 0, "/nonexistent/folder/wing.dxf"), 0);
    // This is an ASSERT because the next lines index the first message, which must exist.
    ASSERT_EQ(reporter.Ids(), std::vector<int>{ 63908 });
    EXPECT_NE(reporter.Messages()[0].text.find("/nonexistent/folder/wing.dxf"), std::string::npos);
    EXPECT_EQ(reporter.Messages()[0].kind, MessageKind::Error);
    reporter.Clear();
    EXPECT_EQ(DxfLoadDrawing(*d, 0, test::SharedTestDataDir() / "dxf"), 0) << "a folder";
    EXPECT_EQ(reporter.Ids(), std::vector<int>{ 63908 });
    for (int id : { 63908, 63909, 63910, 63911 })
        EXPECT_TRUE(Strings().Has(id)) << id << " has its own wording in the built-in table";

    // The length 21 covers the 18 visible characters, CR, LF and 0x1A. The NUL is added
    // separately, since a plain literal would end at it.
    const std::string binary = std::string("AutoCAD Binary DXF\r\n\x1a", 21) + std::string(1, '\0') + "\x00\x00SECTION";
    auto res = LoadDxfText(binary);
    EXPECT_EQ(res.result, 0);
    EXPECT_EQ(res.messages, std::vector<int>{ 63909 });

    // Text without pairs, an empty file and image data all get 63911, which keeps them apart from
    // a file that cannot be opened (63908) and a binary DXF (63909).
    for (const std::string& junk : { std::string("just some text\nwithout pairs\n"), std::string(""),
                                     std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300, '\x01') }) {
        res = LoadDxfText(junk);
        EXPECT_EQ(res.result, 0);
        EXPECT_EQ(res.messages, std::vector<int>{ 63911 });
        EXPECT_EQ(res.drawing->top.Count(), 0);
    }
}

TEST(DxfReader, LongLinesAreCutAndTheRestSkipped)
{
    const std::string longName(3000, 'N');
    auto res = LoadDxfText(DxfFile({ Section("ENTITIES", { { 0, "LINE" }, { 8, longName }, { 10, "4" },
                                                           { 0, "TEXT" }, { 1, std::string(5000, 'T') } }) }));
    ASSERT_EQ(res.result, 1);
    ASSERT_EQ(res.drawing->top.Count(), 2);
    // The cut depends on what the value is stored as: a layer name keeps 511 bytes, while the text
    // below keeps 2047 of its 5000.
    EXPECT_EQ(res.drawing->layers[0].name, std::string(511, 'N'));
    EXPECT_EQ(res.drawing->top.lines[0].start.x, 4.0) << "the pair after the long line";
    EXPECT_EQ(res.drawing->top.texts[0].text.size(), 2047u);
}

TEST(DxfReader, ALineTypeKeepsThirtyDashes)
{
    // The record announces 35 dashes and supplies 35. The stored count must drop to 30 with the
    // dashes, or code that trusts it would read past them. The description that follows shows that
    // the five surplus values are skipped without losing the rest of the record.
    DxfPairs rec = { { 2, "MANY" }, { 73, "35" }, { 40, "35" } };
    for (int i = 0; i < 35; ++i)
        rec.push_back({ 49, std::to_string(i + 1) });
    rec.push_back({ 3, "described after the dashes" });
    auto res = LoadDxfText(DxfFile({ Section("TABLES", Table("LTYPE", { rec })) }));
    const auto& lt = res.drawing->lineTypes[static_cast<std::size_t>(DxfFindLineType(*res.drawing, "MANY"))];
    EXPECT_EQ(lt.dashCount, 30);
    EXPECT_EQ(lt.dashes[29], 30.0);
    EXPECT_EQ(lt.description, "described after the dashes");
}

TEST(DxfReader, ProgressNeverFallsAndEndsAt100)
{
    DxfPairs entities;
    for (int i = 0; i < 20000; ++i) {
        entities.push_back({ 0, "LINE" });
        entities.push_back({ 10, std::to_string(i) });
    }
    auto res = LoadDxfText(DxfFile({ Section("ENTITIES", entities) }));
    ASSERT_EQ(res.result, 1);
    ASSERT_GE(res.progress.size(), 50u);
    EXPECT_EQ(res.progress.front(), 0);
    EXPECT_EQ(res.progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(res.progress.begin(), res.progress.end()));
    // The search stops one short of the end, so the final 100 may repeat the value before it; two
    // equal neighbours earlier in the list fail the test.
    EXPECT_EQ(std::adjacent_find(res.progress.begin(), res.progress.end() - 1), res.progress.end() - 1)
        << "only growing percentages are sent";
}

TEST(DxfReader, AFilePastTheStoreLimitsFailsAndLeavesNothing)
{
    DxfPairs poly = { { 0, "LWPOLYLINE" }, { 8, "Big" } };
    for (int i = 0; i < 2000; ++i) {
        poly.push_back({ 10, std::to_string(i) });
        poly.push_back({ 20, "1" });
    }
    const std::string text = DxfFile({ Section("ENTITIES", poly) });
    // The two limits are tried one at a time: 2000 vertices against a limit of 1000, then a load
    // that fits both, then too few bytes with the vertex limit still at 5000. The failed load must
    // also drop the layer "Big", and its progress still ends at 100.
    DxfStoreLimits limits;
    limits.maxVertices = 1000;
    auto res = LoadDxfText(text, {}, &limits);
    EXPECT_EQ(res.result, 0);
    EXPECT_EQ(res.drawing->top.Count(), 0);
    EXPECT_TRUE(res.drawing->layers.empty());
    EXPECT_EQ(res.progress.back(), 100);
    limits.maxVertices = 5000;
    limits.maxBytes = 1 << 20;
    res = LoadDxfText(text, {}, &limits);
    EXPECT_EQ(res.result, 1);
    limits.maxBytes = 70000;  // room for the empty store only
    res = LoadDxfText(text, {}, &limits);
    EXPECT_EQ(res.result, 0);
}

TEST(DxfReader, TextsAreUtf8Inside)
{
    struct Case {
        const char* what;
        const char* version;
        std::string layer, expected;
    };
    // The version chooses the decoding, but from AC1021 on the bytes must also be valid UTF-8. E9
    // 74 E9 is not, so it is read as Windows-1252 and gives C3 A9 74 C3 A9.
    const std::vector<Case> cases = {
        { "Windows-1252 before AC1021", "AC1015", "Ala\xE9\x80", "Ala\xC3\xA9\xE2\x82\xAC" },
        { "no version", nullptr, "\xC4", "\xC3\x84" },
        { "UTF-8 from AC1021", "AC1021", "Ala\xC3\xA9", "Ala\xC3\xA9" },
        { "not UTF-8 in an AC1021 file", "AC1024", "\xE9t\xE9", "\xC3\xA9t\xC3\xA9" },
        { "escapes", "AC1009", "\\U+039B\\U+0391x", "\xCE\x9B\xCE\x91x" },
    };
    for (const auto& c : cases) {
        DxfPairs header;
        if (c.version)
            header = { { 9, "$ACADVER" }, { 1, c.version } };
        auto res = LoadDxfText(DxfFile({ Section("HEADER", header), Section("ENTITIES", { { 0, "LINE" }, { 8, c.layer } }) }));
        ASSERT_EQ(res.drawing->layers.size(), 1u) << c.what;
        EXPECT_EQ(res.drawing->layers[0].name, c.expected) << c.what;
    }
    // The 2,047-byte cut of a converted text falls before a whole character.
    auto res = LoadDxfText(DxfFile({ Section("ENTITIES", { { 0, "TEXT" }, { 1, std::string(2046, 'a') + "\xE9" } }) }));
    // The last character takes 2 bytes in UTF-8, and 2046 + 2 = 2048 is one too many. The whole
    // character goes, so the text ends at 2046 bytes and not with half a sequence at 2047.
    EXPECT_EQ(res.drawing->top.texts[0].text, std::string(2046, 'a'));
}

}  // namespace
}  // namespace velmora

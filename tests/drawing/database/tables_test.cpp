/*
 * Checks the style tables, colour palette, line weights and symbol lists used with a drawing,
 * mostly by storing values, reading them back and comparing. Hand-made data goes through Section,
 * which writes it into memory with a CRecordStream, and then ReadSection, which hands the bytes to
 * a table's Read. The file tests work in a temporary folder and change or cut saved bytes to get
 * newer or damaged input. The RecordingReporter is not passed to the code under test, so it must
 * be created before the call whose message is checked.
 */
#include "database_test_support.h"

#include "drawing/database/color_palette.h"
#include "drawing/database/line_weights.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace velmora {
namespace {

TEST(DrawingTables, AppendDrawingAddsALineStyleOnceAndUnmarksCopies)
{
    // The style has index 0 in the source but must get index 1 in the target, where CENTER already
    // holds 0. An index copied without translation would therefore silently select CENTER.
    CVGXCurves source;
    const int dashed = source.lineStyles->Add(std::make_unique<CLineStyle>("DASHED"));
    CLayer cut("Cut");
    cut.lineStyle = static_cast<std::int16_t>(dashed);
    const int cutIndex = source.layers->AddLayer(cut);
    CCurveEntity* e = source.NewEntity();
    e->SetLine(0, 0, 10, 0, 1);
    e->lineStyle = static_cast<std::int16_t>(dashed);
    e->layer = static_cast<std::int16_t>(cutIndex);
    // A nonzero mark on the source entity, so that the 0 expected on the copies shows it was
    // cleared and not just left at its default.
    e->mark = 2;

    CVGXCurves target;
    target.lineStyles->Add(std::make_unique<CLineStyle>("CENTER"));
    target.AppendDrawing(source);
    // The second append must add another entity but reuse the DASHED style and the Cut layer
    // already there: two entities, still two styles and two layers.
    target.AppendDrawing(source);
    ASSERT_EQ(target.GetSize(), 2);
    ASSERT_EQ(target.lineStyles->GetCount(), 2);
    EXPECT_EQ(target.lineStyles->GetAt(1)->m_strName, "DASHED");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(target.GetAt(i)->lineStyle, 1);
        EXPECT_EQ(target.GetAt(i)->mark, 0);
        EXPECT_EQ(target.GetLayer(target.GetAt(i)->layer)->name, "Cut");
    }
    // The target already has a layer at index 0, so Cut lands at 1. A layer's own line style index
    // needs the same translation as an entity's.
    ASSERT_EQ(target.layers->GetCount(), 2);
    EXPECT_EQ(target.layers->GetLayer(1)->lineStyle, 1);
}

// Bytes of one stored table section, for hand-made sections.
template <typename Fill>
std::string Section(Fill fill)
{
    // The writer is local, so its bytes are copied into a string that outlives it. The section's
    // version tag and record count are left to the fill function, which lets a test write unusual
    // ones.
    CByteWriter w;
    CRecordStream s(w, "tabella");
    fill(s);
    return std::string(w.Bytes().begin(), w.Bytes().end());
}

template <typename Table>
bool ReadSection(Table& table, const std::string& bytes)
{
    CByteReader r(bytes);
    CRecordStream s(r, "tabella");
    return table.Read(s);
}

TEST(DrawingTables, LineStyleNamesAreUniqueWithoutCaseAndLookUpsAreBounded)
{
    const std::string bytes = Section([](CRecordStream& s) {
        s.WriteCountedString("v1.00");
        s.WriteInt32(2);
        CLineStyle("Dash").Write(s, true);
        CLineStyle("DASH").Write(s, true);
    });
    CLineStyleTable table;
    ASSERT_TRUE(ReadSection(table, bytes));
    // On reading, a name clash is settled by renaming the later record, not by dropping it. Both
    // records keep their stored positions, which matters because entities and layers refer to line
    // styles by index.
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.GetAt(0)->m_strName, "Dash");
    EXPECT_EQ(table.GetAt(1)->m_strName, "DASH_1");
    EXPECT_EQ(table.GetAt(-1), nullptr);
    EXPECT_EQ(table.GetAt(2), nullptr);
    EXPECT_EQ(table.Find("dash_1"), 1);
    // AddCopy treats a clash differently from Read: it refuses the style with -1 and leaves the
    // count alone.
    EXPECT_EQ(table.AddCopy(CLineStyle("dAsH")), -1);
    EXPECT_EQ(table.GetCount(), 2);
    // An empty name is accepted and stored at index 2, yet looking up an empty name finds nothing.
    // Starting found at true proves that Find itself sets it to false.
    const int unnamed = table.AddCopy(CLineStyle(""));
    EXPECT_EQ(unnamed, 2);
    bool found = true;
    EXPECT_EQ(table.Find("", found), -1);
    EXPECT_FALSE(found);
}

TEST(DrawingTables, PatternLengthOfContinuousDashedAndSymbolStyles)
{
    // The continuous flag wins over the dash list: this style holds a 4.0 dash, but its pattern
    // length stays 0.
    CLineStyle continuous;
    continuous.m_aDashes.Add(4.0, 0.0, 1);
    continuous.RecalcPattern();
    EXPECT_EQ(continuous.m_dPatternLength, 0.0);
    CLineStyle dashed;
    dashed.m_bContinuous = 0;
    dashed.m_aDashes.Add(4.0, 0.0, 1);
    // Only the lengths add up, 4.0 + 1.5 = 5.5; the -0.2 sets the offsets flag without changing
    // the sum. The final 0 makes this dash invisible, so AllDashesVisible must be false.
    dashed.m_aDashes.Add(1.5, -0.2, 0);
    dashed.RecalcPattern();
    EXPECT_DOUBLE_EQ(dashed.m_dPatternLength, 5.5);
    EXPECT_EQ(dashed.m_bHasOffsets, 1);
    EXPECT_FALSE(dashed.AllDashesVisible());
    CLineStyle symbols;
    symbols.m_bContinuous = 0;
    symbols.m_aSymbols.push_back(std::make_unique<CSymbolPlacement>());
    // With no dashes at all, the pattern length comes from the symbol's repeat distance.
    symbols.m_aSymbols.back()->dRepeat = 7.5;
    symbols.RecalcPattern();
    EXPECT_EQ(symbols.m_dPatternLength, 7.5);
}

TEST(DrawingTables, HatchRecordsTakeUniqueNamesAndCollectGroupsOnce)
{
    const std::string bytes = Section([](CRecordStream& s) {
        // The pattern section's own tag is not compared.
        s.WriteCountedString("v9.99");
        s.WriteInt32(2);
        CStyleRecord a;
        a.m_strName = "A";
        a.m_strGroup = "Legno";
        a.Write(s, true);
        CStyleRecord b;
        b.m_strName = "a";
        b.m_strGroup = "LEGNO";
        b.m_aSymbolRows.AddNew()->values[0] = 3.0;
        b.Write(s, true);
    });
    CStyleTable table;
    ASSERT_TRUE(ReadSection(table, bytes));
    // Names and groups handle case clashes in opposite ways: the record "a" is renamed to "a_1"
    // because "A" is taken, while "Legno" and "LEGNO" count as one group.
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.GetAt(1)->m_strName, "a_1");
    EXPECT_EQ(table.Groups().GetSize(), 1);
    EXPECT_EQ(table.GetAt(1)->m_aSymbolRows.GetAt(0)->values[0], 3.0);
}

TEST(DrawingTables, SymbolRowsStoreTheirFirstTwoValuesSwapped)
{
    CStyleSymbolRow row;
    row.values[0] = 11.0;
    row.values[1] = 22.0;
    CByteWriter w;
    CRecordStream s(w, "");
    row.Write(s);
    // Tag, the symbol's stream form (tag, an empty native drawing, its name), two shorts.
    CSymbol empty;
    CByteWriter symbolBytes;
    CRecordStream ss(symbolBytes, "");
    empty.Write(ss, true);
    // Start of the two doubles: 9 bytes of tag (a 4-byte count and five characters), then the
    // symbol's stream form, then 4 bytes for the two shorts. The symbol's size is measured from an
    // empty one, so the offset follows changes to the symbol format.
    const std::size_t at = 9 + symbolBytes.Size() + 4;
    double first = 0.0, second = 0.0;
    // Copied with memcpy because the offset need not be aligned for a double.
    std::memcpy(&first, w.Bytes().data() + at, 8);
    std::memcpy(&second, w.Bytes().data() + at + 8, 8);
    EXPECT_EQ(first, 22.0);
    EXPECT_EQ(second, 11.0);
}

TEST(DrawingTables, SortedStringsWithAndWithoutCase)
{
    CSortedStringArray folded(true);
    // Starts at 1 so that the 0 checked below must have been written by FindPos, even for an empty
    // array.
    int found = 1;
    EXPECT_EQ(folded.FindPos("x", found), 0);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(folded.AddSorted("beta"), 0);
    EXPECT_EQ(folded.AddSorted("Alfa"), 0);
    // Returned positions are those at the time of insertion: "Alfa" goes in at 0 and moves "beta"
    // to 1, so "gamma" gets 2. "BETA" equals "beta" when case is ignored and is refused with -1.
    EXPECT_EQ(folded.AddSorted("gamma"), 2);
    EXPECT_EQ(folded.AddSorted("BETA"), -1);
    EXPECT_EQ(folded.GetSize(), 3);
    // For a missing text, FindPos returns the place where it would be inserted: "delta" belongs
    // between "beta" at 1 and "gamma" at 2.
    EXPECT_EQ(folded.FindPos("delta", found), 2);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(folded.RemoveText("GAMMA"), 1);
    EXPECT_EQ(folded.RemoveText("GAMMA"), 0);
    CSortedStringArray exact(false);
    exact.AddSorted("b");
    // With case respected, "B" and "b" are different texts, and the capital sorts first by
    // character code, so "B" goes in at 0 and pushes "b" to 1.
    EXPECT_EQ(exact.AddSorted("B"), 0);
    EXPECT_EQ(exact.GetSize(), 2);
    EXPECT_EQ(exact.GetAt(1), "b");
}

TEST(DrawingTables, StandardStylesAreEnsuredAndNamedUniquely)
{
    CDimStyle fresh;
    EXPECT_EQ(fresh.m_TextStyle.m_strName, "Standard");
    EXPECT_EQ(fresh.m_TextStyle.m_strFace, "Arial");
    EXPECT_EQ(fresh.m_TextStyle.m_fHeight, 5.0f);
    EXPECT_EQ(fresh.m_nDecimals, 4);
    EXPECT_EQ(fresh.m_cDecimalSeparator, '.');
    EXPECT_EQ(fresh.m_dAltFactor, 25.4);

    CTextStyleTable noStandard;
    ASSERT_TRUE(ReadSection(noStandard, Section([](CRecordStream& s) {
        s.WriteCountedString("v1.00");
        s.WriteInt32(1);
        CTextStyle("Note").Write(s, true);
    })));
    // The stored section holds only "Note". The missing "Standard" is appended behind it, so the
    // styles that were read keep their stored indexes.
    ASSERT_EQ(noStandard.GetCount(), 2);
    EXPECT_EQ(noStandard.GetAt(1)->m_strName, "Standard");

    CDimStyleTable twice;
    ASSERT_TRUE(ReadSection(twice, Section([](CRecordStream& s) {
        s.WriteCountedString("v1.00");
        s.WriteInt32(2);
        CDimStyle a;
        a.m_strName = "Standard";
        a.Write(s, true);
        CDimStyle b;
        b.m_strName = "STANDARD";
        b.Write(s, true);
    })));
    // The first record already supplies "Standard", so no third style is added. The second differs
    // only in case and takes a suffix.
    ASSERT_EQ(twice.GetCount(), 2);
    EXPECT_EQ(twice.GetAt(1)->m_strName, "STANDARD_1");
}

// The stored fields as text, for comparing two styles.
struct CDescribe {
    // Fields are joined in visiting order, each closed by a semicolon. std::to_string prints six
    // decimals, so float or double differences below that do not show in a comparison.
    std::string out;
    void operator()(std::int16_t v) { out += std::to_string(v) + ";"; }
    void operator()(std::int32_t v) { out += std::to_string(v) + ";"; }
    void operator()(std::uint8_t v) { out += std::to_string(v) + ";"; }
    // Without this overload a char would be promoted to the 32-bit integer one and appear as a
    // number.
    void operator()(char v) { out += std::string(1, v) + ";"; }
    void operator()(float v) { out += std::to_string(v) + ";"; }
    void operator()(double v) { out += std::to_string(v) + ";"; }
    void operator()(const std::string& v) { out += v + ";"; }
    // Nested styles are reduced to a few values: a line style to its name and dash count, a text
    // style to its name and width factor. Differences in their other fields go unnoticed here.
    void Record(const CLineStyle& l) { out += l.m_strName + std::to_string(l.m_aDashes.GetSize()) + ";"; }
    void Record(const CTextStyle& t) { out += t.m_strName + std::to_string(t.m_fWidthFactor) + ";"; }
};

TEST(DrawingTables, DimensionStyleKeepsANonDefaultValueInEveryField)
{
    CDimStyle style;
    test::CPerturb perturb;
    // VisitStored serves both directions: given a non-const style, a visitor can change the
    // fields; given a const one, as below, it only reads them.
    CDimStyle::VisitStored(style, perturb);
    // Set after the perturbing pass so that it cannot be overwritten, and before the description
    // is taken. The byte 0xB0 lies outside ASCII and has to survive storage unchanged.
    style.m_strName = "Quote\xB0";
    style.m_strSymbolBefore = "R";
    CDescribe before, defaults;
    CDimStyle::VisitStored(std::as_const(style), before);
    const CDimStyle fresh;
    CDimStyle::VisitStored(fresh, defaults);

    CByteWriter w;
    CRecordStream out(w, "");
    ASSERT_TRUE(style.Write(out, true));
    CByteReader r(w.Bytes().data(), w.Size());
    CRecordStream in(r, "");
    CDimStyle back;
    ASSERT_TRUE(back.Read(in, true));
    EXPECT_EQ(in.Failed(), false);
    // The read must use up exactly what Write produced. A leftover byte would shift whatever
    // record follows in a real table.
    EXPECT_EQ(r.Remaining(), 0u);
    CDescribe after;
    CDimStyle::VisitStored(std::as_const(back), after);
    EXPECT_EQ(after.out, before.out);
    // The equality above would also hold if both styles were still at their defaults; this check
    // rules that out.
    EXPECT_NE(after.out, defaults.out);
    EXPECT_EQ(back.m_strName, "Quote\xB0");
    // The symbol strings live in memory only: a copy keeps them, the stored form does not.
    EXPECT_EQ(back.m_strSymbolBefore, "");
    CDimStyle copy;
    copy.CopyFrom(style);
    EXPECT_EQ(copy.m_strSymbolBefore, "R");
    CDescribe copied;
    CDimStyle::VisitStored(std::as_const(copy), copied);
    EXPECT_EQ(copied.out, before.out);
}

TEST(DrawingTables, ANewerStyleEndsTheTableRead)
{
    test::RecordingReporter reporter;
    const std::string bytes = Section([](CRecordStream& s) {
        s.WriteCountedString("v1.00");
        s.WriteInt32(2);
        // A style record begun by hand with a tag one step above "v1.00". The table's own tag is
        // current, so it is the style that gets refused, and the valid "Dopo" record behind it
        // must not be picked up.
        s.WriteCountedString("v1.01");
        s.WriteCountedString("Arial");
        CTextStyle("Dopo").Write(s, true);
    });
    CTextStyleTable table;
    EXPECT_FALSE(ReadSection(table, bytes));
    EXPECT_TRUE(reporter.HasId(kMsgNewerVersion));
    // Nothing after the refused style is read as a style; the table keeps its standard.
    EXPECT_EQ(table.Find("Dopo"), -1);
    EXPECT_EQ(table.GetCount(), 1);
}

TEST(ColourPalette, LookUpsDarkBackgroundAndTheFactoryTable)
{
    CColorPaletteDlg palette;
    // Indexes outside 0 to 255 give 0 instead of reading beyond the table.
    EXPECT_EQ(palette.GetColor(-1), 0u);
    EXPECT_EQ(palette.GetColor(-2), 0u);
    EXPECT_EQ(palette.GetColor(256), 0u);
    // A COLORREF keeps red in its lowest byte, so 0x0000FF is pure red, and 0x81FF7F has red 0x7F,
    // green 0xFF and blue 0x81.
    EXPECT_EQ(palette.GetColor(1), 0x0000FFu);
    EXPECT_EQ(palette.GetColor(101), 0x81FF7Fu);
    EXPECT_EQ(palette.GetColor(255), 0xFFFFFFu);
    palette.SetDarkBackground(true);
    // On a dark background entries 0 and 7 both come out white, while the grey next to them at 8
    // is left as it is.
    EXPECT_EQ(palette.GetColor(0), 0xFFFFFFu);
    EXPECT_EQ(palette.GetColor(7), 0xFFFFFFu);
    EXPECT_EQ(palette.GetColor(8), 0x808080u);
    EXPECT_TRUE(palette.ContainsColor(0x7F3F3F));
    EXPECT_FALSE(palette.ContainsColor(0x010203));
    // The even shades of every hue are its full colour at five brightness steps: their
    // brightest channel is 255, 204, 153, 127, 76.
    const COLORREF steps[5] = { 255, 204, 153, 127, 76 };
    for (int hue = 0; hue < 24; ++hue)
        for (int k = 0; k < 5; ++k) {
            // Each hue takes ten consecutive entries starting at 10, and the step of 2 picks the
            // even ones. The last index reached is 10 + 230 + 8 = 248, so the final entries of the
            // table are not covered.
            const COLORREF c = palette.GetColor(10 + 10 * hue + 2 * k);
            // The blue channel is taken without a mask, so a nonzero top byte in the colour would
            // also make this fail.
            EXPECT_EQ(std::max({ c & 0xFF, (c >> 8) & 0xFF, c >> 16 }), steps[k]) << hue << " " << k;
        }
}

TEST(ColourPalette, CcoFilesHoldExactlyTheTable)
{
    test::TempDir dir;
    CColorPaletteDlg palette;
    palette.m_aColors[42] = 0x123456;
    ASSERT_TRUE(palette.SaveToFile(dir / "a.cco"));
    const std::string bytes = test::ReadFileBytes(dir / "a.cco");
    // 256 entries of 4 bytes and nothing else, so entry 42 starts at byte 168. Its value 0x123456
    // is stored lowest byte first, as 56 34 12 00.
    ASSERT_EQ(bytes.size(), 1024u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[4 * 42]), 0x56);
    EXPECT_EQ(static_cast<unsigned char>(bytes[4 * 42 + 2]), 0x12);
    // A short file fills the entries it holds whole.
    dir.Write("short.cco", bytes.substr(0, 10));
    CColorPaletteDlg other;
    // Ten bytes hold entries 0 and 1 whole and only half of entry 2. Both entries start with a
    // foreign value: 1 must be replaced from the file, 2 must keep it.
    other.m_aColors[1] = other.m_aColors[2] = 0xABCDEF;
    ASSERT_TRUE(other.LoadFromFile(dir / "short.cco"));
    EXPECT_EQ(other.GetColor(1), 0x0000FFu);
    EXPECT_EQ(other.GetColor(2), 0xABCDEFu);
    ASSERT_TRUE(other.LoadFromFile(dir / "a.cco"));
    EXPECT_EQ(other.GetColor(42), 0x123456u);
    test::RecordingReporter reporter;
    EXPECT_FALSE(other.LoadFromFile(dir / "none.cco"));
    EXPECT_FALSE(reporter.Empty());
}

TEST(ColourPalette, UsedColoursOfOutlinesAndFills)
{
    CVGXCurves d;
    test::FillEveryKind(d);
    CColorPaletteDlg palette;
    palette.MarkUsedColors(d);
    EXPECT_EQ(palette.m_aUsedOutline[0], 1);
    EXPECT_EQ(palette.m_aUsedOutline[2], 1);
    EXPECT_EQ(palette.m_aUsedFill[200], 1);
    // Entry 0 is marked for outlines but not for fills, which shows that the two uses are recorded
    // separately.
    EXPECT_EQ(palette.m_aUsedFill[0], 0);
}

TEST(LineWeights, NewTableNamesAndConversions)
{
    CLineWeightDlg weights;
    ASSERT_EQ(weights.m_aWeights.size(), 30u);
    EXPECT_EQ(weights.GetColorWeight(0), 25);
    EXPECT_EQ(weights.GetColorWeight(255), 25);
    // Colours run from 0 to 255; an index beyond them gives weight 0, not the default 25.
    EXPECT_EQ(weights.GetColorWeight(256), 0);
    // Names stand at the same positions as the weights they describe. Weights are counted in
    // hundredths of a millimetre, so 25 reads as 0.25 mm.
    EXPECT_EQ(weights.m_aNames[static_cast<std::size_t>(weights.IndexOfWeight(25))], "0.25 mm (Predefinito)");
    EXPECT_EQ(weights.m_aNames[0], "DaLayer");
    EXPECT_EQ(weights.m_aNames[1], "DaBlocco");
    EXPECT_EQ(weights.m_aNames[4], "Da colore");
    // Unit 1 is inches: 0.25 mm / 25.4 is about 0.0098, shown as 0.010. Back again, 0.01 inch is
    // 25.4 hundredths of a millimetre, which becomes 25. The explicit unit 0 in the second
    // conversion overrides this setting and reads 0.35 as millimetres.
    weights.m_nUnit = 1;
    EXPECT_EQ(weights.NameOfWeight(25), "0.010'' (Predefinito)");
    EXPECT_EQ(weights.TextToWeight(0.01), 25);
    EXPECT_EQ(weights.TextToWeight(0.35, 0), 35);
    EXPECT_EQ(weights.IndexOfWeight(999), -1);
}

TEST(LineWeights, LweFilesRoundTripAndANewerOneChangesNothing)
{
    test::TempDir dir;
    CLineWeightDlg weights;
    // The list is replaced by one of a different length, and the values below differ from a new
    // object's, so a field lost in the file would show after loading.
    weights.m_aWeights = { -1, 0, 13, 70 };
    weights.m_aColorWeights[9] = -5;
    weights.m_nUnit = 1;
    weights.m_nDefaultWeight = 13;
    weights.m_bDisplayWeights = 0;
    weights.m_bByColorOutput = 1;
    ASSERT_EQ(weights.SaveToFile(dir / "p.lwe"), 1);
    CLineWeightDlg back;
    ASSERT_EQ(back.LoadFromFile(dir / "p.lwe"), 1);
    EXPECT_EQ(back.m_aWeights, weights.m_aWeights);
    EXPECT_EQ(back.m_aColorWeights[9], -5);
    EXPECT_EQ(back.m_nUnit, 1);
    EXPECT_EQ(back.m_nDefaultWeight, 13);
    EXPECT_EQ(back.m_bDisplayWeights, 0);
    EXPECT_EQ(back.m_bByColorOutput, 1);
    // The file test sets only weights, never names, so the loaded object must have rebuilt one
    // name for each of the four weights.
    EXPECT_EQ(back.m_aNames.size(), 4u);

    std::string bytes = test::ReadFileBytes(dir / "p.lwe");
    // The file opens with a 4-byte count and the five characters of the version tag. Byte 8 is the
    // last digit, which turns "v1.00" into "v1.01".
    bytes[8] = '1';
    dir.Write("newer.lwe", bytes);
    test::RecordingReporter reporter;
    // Used for both refused loads, so its default values must survive a newer file and then a
    // truncated one.
    CLineWeightDlg untouched;
    EXPECT_EQ(untouched.LoadFromFile(dir / "newer.lwe"), 0);
    EXPECT_TRUE(reporter.HasId(kMsgNewerVersion));
    EXPECT_EQ(untouched.m_aWeights.size(), 30u);
    // Cut short: refused as damaged, nothing changed.
    dir.Write("short.lwe", test::ReadFileBytes(dir / "p.lwe").substr(0, 30));
    EXPECT_EQ(untouched.LoadFromFile(dir / "short.lwe"), 0);
    EXPECT_TRUE(reporter.HasId(kMsgDamagedDrawingData));
    EXPECT_EQ(untouched.m_nDefaultWeight, 25);
}

TEST(Symbols, LibraryFolderLoadsSortedAndSkipsANewerFile)
{
    test::TempDir dir;
    auto pump = test::MakeSymbol("ignored");
    ASSERT_TRUE(pump->SaveToFile(dir / "Pompa.zqs"));
    // The upper-case extension must be recognised too. The names given to MakeSymbol do not
    // matter, because a loaded symbol is named after its file.
    ASSERT_TRUE(test::MakeSymbol("x")->SaveToFile(dir / "ancora.ZQS"));
    std::string newer = test::ReadFileBytes(dir / "Pompa.zqs");
    newer[8] = '2';
    dir.Write("Nuovo.zqs", newer);
    dir.Write("note.txt", "no");
    test::RecordingReporter reporter;
    CSymbolList library;
    // One refused file does not fail the folder: the newer one is reported and skipped, "note.txt"
    // is ignored, and the two remaining symbols are loaded.
    ASSERT_TRUE(library.LoadFolder(dir.Path()));
    ASSERT_EQ(library.GetSize(), 2);
    // Sorting ignores case; by character code "Pompa" would come before "ancora".
    EXPECT_EQ(library.GetAt(0)->m_strName, "ancora");
    EXPECT_EQ(library.GetAt(1)->m_strName, "Pompa");
    EXPECT_TRUE(reporter.HasId(kMsgNewerVersion));
    CSymbol* found = library.FindByName("POMPA");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_Drawing.GetSize(), 1);
    EXPECT_EQ(found->m_Drawing.lineStyles->Find("Interna"), 0);
    auto twin = std::make_unique<CSymbol>();
    twin->m_strName = "pompa";
    // A name that differs only in case counts as a duplicate and is refused with -1.
    EXPECT_EQ(library.InsertSorted(std::move(twin)), -1);
    EXPECT_FALSE(library.LoadFolder(dir / "assente"));
    // The failed load of a missing folder must leave the symbols loaded earlier in place.
    EXPECT_EQ(library.GetSize(), 2);
}

TEST(Symbols, CopyIsDeepAndListsReadSorted)
{
    auto a = test::MakeSymbol("Bullone");
    CSymbol copy;
    copy.CopyFrom(*a);
    // The original is destroyed before the copy is examined, so any drawing data still shared
    // between them would no longer be valid.
    a.reset();
    EXPECT_EQ(copy.m_strName, "Bullone");
    ASSERT_EQ(copy.m_Drawing.GetSize(), 1);
    EXPECT_EQ(copy.m_Drawing.GetAt(0)->kind, 5);
    EXPECT_GT(copy.m_Drawing.extents.right, 1.4);

    CByteWriter w;
    CRecordStream s(w, "");
    s.WriteCountedString("v1.00");
    s.WriteInt32(2);
    // Written in reverse order, so the order checked after reading comes from ReadList and not
    // from the stored data.
    test::MakeSymbol("Zeta")->Write(s, true);
    test::MakeSymbol("alfa")->Write(s, true);
    CByteReader r(w.Bytes().data(), w.Size());
    CRecordStream in(r, "");
    CSymbolList list;
    ASSERT_TRUE(list.ReadList(in));
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list.GetAt(0)->m_strName, "alfa");
    bool found = false;
    // "m" is absent and would go between "alfa" at 0 and "Zeta" at 1, hence position 1 with found
    // false.
    EXPECT_EQ(list.FindPos("m", found), 1);
    EXPECT_FALSE(found);
}

}  // namespace
}  // namespace velmora

/*
 * Opens complete documents through CDrawingDocument and checks what each open leaves behind:
 * loaded records, reported message ids, folder contents, and the kernel's model size and
 * resolution. The fixture supplies a small drawing and a filled DocumentParts; a test alters
 * these, has WriteDocument turn them into bytes, writes the bytes to a temporary folder and opens
 * the file. A RecordingReporter that is alive during the open collects the messages. The last test
 * skips the fixture and feeds hand-written records straight to the individual readers.
 */
#include "database_test_support.h"

#include "drawing/database/database_messages.h"
#include "drawing/database/drawing_document.h"
#include "import/raster/raster_image.h"
#include "platform/string_table.h"
#include "support/document_writer.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

#include <limits>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace velmora {
namespace {

// GoogleTest takes ownership of the environment, so nothing here deletes it. The static
// initializer registers it before RUN_ALL_TESTS starts, which is what lets its SetUp run ahead of
// the first test.
static ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new test::DatabaseEnvironment);

// A set orders the names, so two listings compare equal whatever order the directory iterator
// yields. Subfolders are not entered.
std::set<std::string> Listing(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// GoogleTest builds a new fixture for each test, so a test may alter parts or drawing freely
// without the change reaching another one.
struct CDocumentFixture : ::testing::Test {
    test::TempDir dir { "velmora-documents" };
    CVGXCurves drawing;
    test::DocumentParts parts;

    void SetUp() override
    {
        // The load guards belong to the class and not to one document, so they outlive a test and
        // are cleared before the next one opens its files.
        CDrawingDocument::ResetLoadGuards();
        drawing.NewEntity()->SetLine(0, 0, 40, 20, 1);
        drawing.NewEntity()->SetCircle(10, 10, 5);
        parts.baseX = 3.5;
        parts.baseY = -1.5;
        // The repeated name is deliberate: three entries must load as two. Looking up "Foglio"
        // then gives top 20 from the later entry, where the earlier one would give 3.
        parts.namedRects = { { "Foglio", { 0, 1, 2, 3 } }, { "Vista", { 4, 5, 6, 7 } }, { "Foglio", { 0, 10, 0, 20 } } };
        // One set has two records and the other none, so reading an empty record list is covered
        // too.
        parts.filterSets = { { "Centine", 4, { 1, 2 } }, { "Fori", 0, {} } };
        parts.palette[5] = 0x00123456;
    }

    fs::path WriteFile(const std::string& name, const std::string& bytes)
    {
        dir.Write(name, bytes);
        return dir / name;
    }
};

TEST_F(CDocumentFixture, AnAssembledDocumentLoadsWithAllItsRecords)
{
    const fs::path path = WriteFile("ala.zq1", test::WriteDocument(parts, drawing));
    test::RecordingReporter reporter;
    CDrawingDocument doc;
    ASSERT_EQ(doc.Open(path, true, 0), 1);
    EXPECT_TRUE(reporter.Ids().empty());
    EXPECT_EQ(doc.filePath, path);
    // Fatal, because the next check indexes the second entity, the circle added in SetUp.
    ASSERT_EQ(doc.GetDrawing().GetSize(), 2);
    EXPECT_EQ(doc.GetDrawing().GetAt(1)->kind, 5);
    EXPECT_DOUBLE_EQ(doc.params.valueA, 3.5);
    EXPECT_DOUBLE_EQ(doc.params.valueB, -1.5);
    EXPECT_EQ(doc.namedRects.GetCount(), 2);
    // The second rectangle of a name repeated wins.
    ASSERT_NE(doc.namedRects.Lookup("Foglio"), nullptr);
    EXPECT_DOUBLE_EQ(doc.namedRects.Lookup("Foglio")->top, 20.0);
    ASSERT_EQ(doc.filterSets.GetSize(), 2);
    EXPECT_EQ(doc.filterSets.GetAt(0)->name, "Centine");
    EXPECT_EQ(doc.filterSets.GetAt(0)->records.GetSize(), 2);
    EXPECT_EQ(doc.filterSets.GetAt(0)->records.GetAt(1)->value1, 2);
    EXPECT_EQ(doc.filterSets.GetAt(0)->records.GetAt(1)->pattern3, "*");
    EXPECT_EQ(doc.palette.GetColor(5), 0x00123456u);
    EXPECT_DOUBLE_EQ(doc.viewExtents.right, 110.0);
    // The fixture sets neither this value nor the closing rectangle. They come near the document's
    // end, so correct values show that the reads before them consumed the right number of bytes.
    EXPECT_EQ(doc.closingValue, 77);
    EXPECT_DOUBLE_EQ(doc.closingRect.bottom, 4.0);
    // The initial state is the history's first step, and the next step starts at the last id.
    EXPECT_EQ(doc.undo.GetUndoCount(), 1);
    ASSERT_NE(doc.current, nullptr);
    EXPECT_EQ(doc.current->baselineId, doc.GetDrawing().GetLastId());
}

TEST_F(CDocumentFixture, AZippedDocumentLoadsTheSameAndWritesNoFile)
{
    WriteFile("ala.zq1", test::WriteDocument(parts, drawing));
    // Changing into the folder first makes the archive store the bare file name instead of a path.
    const std::string command = "cd '" + dir.Path().string() + "' && zip -q ala.zip ala.zq1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // With the plain file gone, the document can only come out of the archive.
    fs::remove(dir / "ala.zq1");
    const auto before = Listing(dir.Path());
    // The system's temporary folder is shared with the tests running beside this one (and the X
    // servers' lock files): the open gets a temporary folder of its own, which must stay empty.
    test::TempDir temp { "velmora-documents-temp" };
    const char* oldTemp = std::getenv("TMPDIR");
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string keptTemp = oldTemp ? oldTemp : "";
    ::setenv("TMPDIR", temp.Path().c_str(), 1);
    CDrawingDocument doc;
    const int opened = doc.Open(dir / "ala.zip", true, 0);
    // Restored before the first assertion: a failed ASSERT leaves the function at once and would
    // keep TMPDIR pointing at a folder that is about to be deleted. A variable that was unset is
    // unset again, not left empty.
    if (oldTemp)
        ::setenv("TMPDIR", keptTemp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(doc.GetDrawing().GetSize(), 2);
    EXPECT_EQ(doc.namedRects.GetCount(), 2);
    EXPECT_EQ(Listing(dir.Path()), before);
    EXPECT_TRUE(Listing(temp.Path()).empty());
}

TEST_F(CDocumentFixture, BadFilesAreRefusedWithTheirPathAndKeepNothing)
{
    const std::string whole = test::WriteDocument(parts, drawing);
    struct Case {
        const char* what;
        std::string bytes;
        int message;
    };
    test::DocumentParts newer = parts;
    // The parameters' tag alone is raised; the rest of the document stays as the writer makes it,
    // so the version message can only come from this record.
    newer.paramsTag = "v1.02";
    test::DocumentParts otherSignature = parts;
    // The explicit length 9 keeps the terminating NUL after the eight visible characters as part
    // of the signature.
    otherSignature.signature = std::string("trwV0.03", 9);
    const std::string native = test::SaveBytes(drawing);
    // The cuts at 20 and 120 bytes depend on the layout WriteDocument produces and must be
    // revisited if its leading records change size. The zip case has to stay last, since its bytes
    // are filled in below through cases.back().
    std::vector<Case> cases = {
        { "a native drawing", native, kMsgNotADrawing },
        { "another signature", test::WriteDocument(otherSignature, drawing), kMsgNotADrawing },
        { "newer parameters", test::WriteDocument(newer, drawing), kMsgNewerVersion },
        { "cut in the kernel rectangle", whole.substr(0, 20), kMsgDamagedDrawingData },
        { "cut in the drawing", whole.substr(0, 120), kMsgDamagedDrawingData },
        { "a zip cut short", "", kMsgDamagedDrawingData },
    };
    {
        WriteFile("intero.zq1", whole);
        const std::string zip = "cd '" + dir.Path().string() + "' && zip -q intero.zip intero.zq1";
        ASSERT_EQ(std::system(zip.c_str()), 0);
        const std::string archive = dir.Read("intero.zip");
        // A zip keeps its central directory at the end, so the first half of the archive has lost
        // it.
        cases.back().bytes = archive.substr(0, archive.size() / 2);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = WriteFile("rotto.zq1", c.bytes);
        test::RecordingReporter reporter;
        CDrawingDocument doc;
        EXPECT_EQ(doc.Open(path, false, 0), 0);
        // Fatal, since the following lines read the first message.
        ASSERT_EQ(reporter.Count(), 1u);
        EXPECT_EQ(reporter.Messages()[0].id, c.message);
        EXPECT_NE(reporter.Messages()[0].text.find("rotto.zq1"), std::string::npos);
        // A refusal must leave the document empty: no entities, no rectangles and no first undo
        // step.
        EXPECT_EQ(doc.GetDrawing().GetSize(), 0);
        EXPECT_EQ(doc.namedRects.GetCount(), 0);
        EXPECT_EQ(doc.undo.GetUndoCount(), 0);
        // A refused path is not left in the guard list: once mended it opens.
        WriteFile("rotto.zq1", whole);
        // The same document object is used again, so this also shows that a refused open leaves it
        // fit for another.
        EXPECT_EQ(doc.Open(path, false, 0), 1);
    }
    // A missing file: the file error.
    test::RecordingReporter reporter;
    CDrawingDocument doc;
    EXPECT_EQ(doc.Open(dir / "assente.zq1", false, 0), 0);
    EXPECT_EQ(reporter.Count(), 1u);
}

TEST_F(CDocumentFixture, TrailingRecordsThatFailKeepWhatWasReadAndAreReported)
{
    const std::string whole = test::WriteDocument(parts, drawing);
    // Cut inside the filter sets: the drawing, the rectangles and the palette stay.
    const fs::path path = WriteFile("coda.zq1", whole.substr(0, whole.size() - 60));
    test::RecordingReporter reporter;
    CDrawingDocument doc;
    // The open still succeeds here, unlike the cuts in the refusal test: once the drawing itself
    // is read, damage further on costs only the records from that point.
    ASSERT_EQ(doc.Open(path, true, 0), 1);
    EXPECT_EQ(reporter.Ids(), std::vector<int> { kMsgDamagedDrawingData });
    EXPECT_EQ(doc.GetDrawing().GetSize(), 2);
    EXPECT_EQ(doc.namedRects.GetCount(), 2);
    EXPECT_EQ(doc.palette.GetColor(5), 0x00123456u);
    // The closing value lies beyond the cut and keeps its initial 0 instead of the 77 of a whole
    // document.
    EXPECT_EQ(doc.closingValue, 0);

    // A newer symbol list: nothing after it is read as the next rows.
    test::DocumentParts newer = parts;
    newer.symbolsTag = "v9.00";
    test::RecordingReporter reporter2;
    CDrawingDocument doc2;
    ASSERT_EQ(doc2.Open(WriteFile("simboli.zq1", test::WriteDocument(newer, drawing)), true, 0), 1);
    EXPECT_EQ(reporter2.Ids(), std::vector<int> { kMsgNewerVersion });
    // The rectangles follow the symbol list in the document, so stopping at the list leaves them
    // unread, while the drawing before it is kept.
    EXPECT_EQ(doc2.namedRects.GetCount(), 0);
    EXPECT_EQ(doc2.GetDrawing().GetSize(), 2);
}

TEST_F(CDocumentFixture, TheDocumentSizesTheKernelOnlyForItsOwnWork)
{
    const double modelBefore = kernel::KernelGetModelSize();
    const double resolutionBefore = kernel::KernelGetResolution();
    drawing.NewEntity()->SetLine(0, 0, 5000, 10, 1);
    // Element 1 is the right edge; it is widened to match the 5000 long line, and the model size
    // expected below comes from it.
    parts.kernelRect[1] = 5000;
    CDrawingDocument doc;
    ASSERT_EQ(doc.Open(WriteFile("grande.zq1", test::WriteDocument(parts, drawing)), true, 0), 1);
    EXPECT_DOUBLE_EQ(doc.GetModelSize(), 5000.0);
    // The margin is tiny beside 4e-8, so it forgives rounding only.
    EXPECT_NEAR(doc.GetResolution(), 4e-8, 1e-20);
    // The open has already put the kernel's own sizes back, although the document remembers
    // different ones.
    EXPECT_DOUBLE_EQ(kernel::KernelGetModelSize(), modelBefore);
    EXPECT_DOUBLE_EQ(kernel::KernelGetResolution(), resolutionBefore);
    {
        // The scope installs the document's sizes when constructed and puts the previous ones back
        // when destroyed. The inner block ends its life before the last two checks.
        CDrawingDocument::KernelScope scope(doc);
        EXPECT_DOUBLE_EQ(kernel::KernelGetModelSize(), 5000.0);
        EXPECT_NEAR(kernel::KernelGetResolution(), 4e-8, 1e-20);
    }
    EXPECT_DOUBLE_EQ(kernel::KernelGetModelSize(), modelBefore);
    EXPECT_DOUBLE_EQ(kernel::KernelGetResolution(), resolutionBefore);
}

TEST_F(CDocumentFixture, DamagedExtentsLeaveTheProgramsKernelSizesExactlyAsTheyWere)
{
    const double modelBefore = kernel::KernelGetModelSize();
    const double resolutionBefore = kernel::KernelGetResolution();
    drawing.NewEntity()->SetLine(0, 0, 10, 10, 1);
    // One value is finite but enormous, the other is not finite at all; both have to leave the
    // kernel untouched.
    for (const double far : { 1e300, std::numeric_limits<double>::infinity() }) {
        parts.kernelRect[1] = far;
        CDrawingDocument doc;
        // The result is deliberately left unchecked: loaded or refused, what counts is the
        // kernel's state afterwards.
        doc.Open(WriteFile("lontano.zq1", test::WriteDocument(parts, drawing)), true, 0);
        // Plain equality, because EXPECT_DOUBLE_EQ would let a difference of a few units in the
        // last place through.
        EXPECT_EQ(kernel::KernelGetModelSize(), modelBefore) << far;
        EXPECT_EQ(kernel::KernelGetResolution(), resolutionBefore) << far;
    }
}

std::string Encoded(const CRasterImage& image, int type)
{
    std::vector<std::uint8_t> bytes;
    // EXPECT and not ASSERT, as a fatal assertion can only be used in a function returning void.
    EXPECT_TRUE(image.Encode(bytes, type));
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(CDocumentFixture, TheRasterIsDecodedFromTheDocumentAndMappedOntoItsRectangle)
{
    CRasterImage picture;
    ASSERT_TRUE(picture.Create(1000, 40, 2));
    picture.SetPaletteColor(0, 0x000000);
    picture.SetPaletteColor(1, 0xFFFFFF);
    parts.raster = Encoded(picture, kRasterPng);
    parts.tint = 0x000000FF;  // red, as a COLORREF
    const auto before = Listing(dir.Path());
    CDrawingDocument doc;
    const fs::path path = WriteFile("raster.zq1", test::WriteDocument(parts, drawing));
    ASSERT_EQ(doc.Open(path, true, 0), 1);
    ASSERT_NE(doc.rasterImage, nullptr);
    // 0.254 per pixel over 1000 pixels gives a width of 254, the right edge the view is expected
    // to reach below.
    EXPECT_DOUBLE_EQ(doc.pixelSize, 0.254);
    EXPECT_EQ(doc.rasterPixels[2], 1000);
    EXPECT_EQ(doc.rasterPixels[3], 40);
    // The tint keeps white and makes black (255, 85, 85).
    EXPECT_EQ(doc.rasterImage->GetPalette()[1], 0xFFFFFFu);
    // A COLORREF holds red in its low byte and the palette holds it in the high one, so the tint
    // 0x000000FF shows up as FF at the top, with 0x55 (85) for green and blue.
    EXPECT_EQ(doc.rasterImage->GetPalette()[0], 0xFF5555u);
    // A tint starts from the untinted entries: black gives them back as they were.
    doc.ApplyTint(0x00000000);
    EXPECT_EQ(doc.rasterImage->GetPalette()[0], 0x000000u);
    // The view takes in the raster; no file was written.
    EXPECT_DOUBLE_EQ(doc.viewExtents.right, 254.0);
    auto after = Listing(dir.Path());
    // The document was written after the first listing was taken, so its own name is removed
    // before comparing.
    after.erase("raster.zq1");
    EXPECT_EQ(after, before);
}

TEST_F(CDocumentFixture, ThePublicPicturesLoadAsPngAndAsTiff)
{
    const fs::path root = fs::path(VELMORA_SHARED_TESTDATA_DIR) / "raster";
    int loaded = 0;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.path().extension() != ".png")
            continue;
        SCOPED_TRACE(e.path().string());
        const fs::path tiff = dir / (e.path().stem().string() + ".tif");
        // Needs ImageMagick's convert on the PATH; the TIFF is made from the same picture so both
        // formats can share one reference.
        const std::string convert = "convert '" + e.path().string() + "' '" + tiff.string() + "'";
        ASSERT_EQ(std::system(convert.c_str()), 0);
        CRasterImage reference;
        // Decoded directly from the PNG, outside any document, as the yardstick for both files.
        ASSERT_TRUE(reference.Load(e.path(), kRasterPng));
        for (const fs::path& file : { e.path(), tiff }) {
            parts.raster = test::ReadFileBytes(file);
            test::RecordingReporter reporter;
            CDrawingDocument doc;
            ASSERT_EQ(doc.Open(WriteFile("foto.zq1", test::WriteDocument(parts, drawing)), true, 0), 1);
            EXPECT_TRUE(reporter.Ids().empty());
            ASSERT_NE(doc.rasterImage, nullptr);
            EXPECT_EQ(doc.rasterImage->GetWidth(), reference.GetWidth());
            EXPECT_EQ(doc.rasterImage->GetHeight(), reference.GetHeight());
            // One sample pixel, halfway across and a third of the way down. The mask drops the top
            // byte so that only the 24 colour bits are compared.
            EXPECT_EQ(doc.rasterImage->GetPixelColor(reference.GetWidth() / 2, reference.GetHeight() / 3) & 0xFFFFFF,
                      reference.GetPixelColor(reference.GetWidth() / 2, reference.GetHeight() / 3) & 0xFFFFFF);
            ++loaded;
        }
    }
    // Four pictures in two formats each. The count also keeps the loop from passing on an empty
    // folder, and it changes when a picture is added.
    EXPECT_EQ(loaded, 8);

    // A damaged raster: reported with the document's path, the drawing opens without it.
    parts.raster = "II*\0garbage";
    test::RecordingReporter reporter;
    CDrawingDocument doc;
    ASSERT_EQ(doc.Open(WriteFile("foto.zq1", test::WriteDocument(parts, drawing)), true, 0), 1);
    EXPECT_EQ(reporter.Ids(), std::vector<int> { kMsgDocumentRasterDamaged });
    EXPECT_EQ(doc.rasterImage, nullptr);
    // The encoded bytes are dropped along with the image, so the document holds no raster that
    // cannot be decoded.
    EXPECT_TRUE(doc.rasterBytes.empty());
    EXPECT_EQ(doc.GetDrawing().GetSize(), 2);
}

TEST(DocumentRecords, ParametersFilterNamesAndNewerRecords)
{
    // "v1.00" parameters hold two doubles and leave the resolution at the program's.
    CByteWriter w;
    CRecordStream ws(w, "");
    ws.WriteCountedString("v1.00");
    ws.WriteDouble(1.5);
    ws.WriteDouble(2.5);
    // A marker after the record: reading 99 back shows that the parameters took exactly two
    // doubles and no third.
    ws.WriteInt32(99);
    CByteReader r(w.Bytes());
    CRecordStream rs(r, "p.zq1");
    CDrawingParams params;
    // Set beforehand to a recognisable value, so that an overwrite would be noticed.
    params.resolution = 0.5;
    ASSERT_EQ(params.Read(&rs), 1);
    EXPECT_DOUBLE_EQ(params.valueB, 2.5);
    EXPECT_DOUBLE_EQ(params.resolution, 0.5);
    std::int32_t next = 0;
    ASSERT_TRUE(rs.ReadInt32(next));
    EXPECT_EQ(next, 99);
    EXPECT_EQ(CDrawingParams().Read(nullptr), 0);

    // Default names skip the ones taken, in any letter case.
    CFilterSetList sets;
    sets.AddNew();
    sets.AddNew();
    EXPECT_EQ(sets.GetAt(1)->name, FormatString(kMsgFilterSetName, 2));
    // With two sets in the list the next default is number 3. Giving that name in capitals to the
    // first set makes it taken, and the result falls back to the normal spelling with "~" added.
    std::string third = FormatString(kMsgFilterSetName, 3);
    for (char& c : third)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    sets.GetAt(0)->name = third;
    EXPECT_EQ(sets.MakeDefaultName(), FormatString(kMsgFilterSetName, 3) + "~");

    // Every reader refuses a newer record.
    CByteWriter nw;
    CRecordStream ns(nw, "");
    ns.WriteCountedString("v2.00");
    ns.WriteInt32(0);
    // Each pass has its own reader and reporter, so it starts at the tag again and counts only its
    // own message.
    for (int which = 0; which < 5; ++which) {
        CByteReader nr(nw.Bytes());
        CRecordStream s(nr, "nuovo.zq1");
        test::RecordingReporter reporter;
        CFilterRecord record;
        CFilterRecordList list;
        CFilterSet set;
        CFilterSetList setList;
        CNamedRectMap map;
        const int result = which == 0   ? record.Read(&s)
                           : which == 1 ? list.Read(&s)
                           : which == 2 ? set.Read(&s)
                           : which == 3 ? setList.Read(&s)
                                        : map.Read(&s);
        EXPECT_EQ(result, 0) << which;
        EXPECT_EQ(reporter.Ids(), std::vector<int> { kMsgNewerVersion }) << which;
    }
}

}  // namespace
}  // namespace velmora

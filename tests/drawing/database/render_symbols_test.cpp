// Symbols drawn: thumbnails, keyed pictures, fingerprints and the export into a library folder
// on disk.
#include "database_test_support.h"
#include "render_support.h"
#include "support/recording_reporter.h"

#include <filesystem>
#include <numbers>
#include <unistd.h>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Checks how symbols turn into pictures and into files: thumbnails, pictures on a key colour,
// fingerprints, and the export of a document's symbols into a library folder. The rendering tests
// draw a symbol into a CDeviceImage and then probe it by counting a colour or reading single
// pixels. Both helpers mask off the top byte, so colours are compared as 0xRRGGBB, whereas a
// COLORREF holds red in its lowest byte. The export tests share a fixture that rebuilds a folder
// on disk and the library loaded from it before each test, then compare the returned count, the
// reporter's messages, the files and the library.
int CountColour(const CDeviceImage& image, std::uint32_t argbMasked)
{
    int n = 0;
    for (std::uint32_t p : image.pixels)
        if ((p & 0xFFFFFF) == argbMasked)
            ++n;
    return n;
}

// Pixels lie row by row from the top, so (16, 12) in an image 32 wide is index 12 * 32 + 16 = 400.
// The row is widened before multiplying, and x and y must lie inside the image because nothing
// checks them.
std::uint32_t PixelAt(const CDeviceImage& image, int x, int y)
{
    return image.pixels[static_cast<std::size_t>(y) * image.width + x] & 0xFFFFFF;
}

TEST(SymbolRendering, AThumbnailOfAnEmptySymbolShowsOnlyTheRedCross)
{
    CSymbol empty;
    CDeviceImage image;
    ASSERT_TRUE(empty.RenderThumbnail(image, 32, 32, 4));
    ASSERT_EQ(image.width, 32);
    // A vertical and a horizontal run of 9 pixels through (16, 16).
    EXPECT_EQ(CountColour(image, 0xFF0000), 17);
    // The two 9-pixel runs share the pixel (16, 16), hence 9 + 9 - 1 = 17 red pixels. Together the
    // two counts cover the whole image, so no third colour can appear.
    EXPECT_EQ(CountColour(image, 0xFFFFFF), 32 * 32 - 17);
    EXPECT_EQ(PixelAt(image, 16, 12), 0xFF0000u);
    EXPECT_EQ(PixelAt(image, 16, 20), 0xFF0000u);
    EXPECT_EQ(PixelAt(image, 16, 21), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(image, 20, 16), 0xFF0000u);

    auto circle = MakeSymbol("Cerchio");
    CDeviceImage drawn;
    ASSERT_TRUE(circle->RenderThumbnail(drawn, 32, 32, 4));
    // The circle of radius 1.5 fills the 24 pixels inside the margin: its ink reaches x = 4.
    EXPECT_EQ(PixelAt(drawn, 4, 16), 0x000000u);
    EXPECT_EQ(PixelAt(drawn, 2, 16), 0xFFFFFFu);
}

// The two symbols have different names but the same drawing, so equal values show that the name
// does not enter the fingerprint.
TEST(SymbolRendering, FingerprintsAreEqualForEqualDrawingsOnly)
{
    auto a = MakeSymbol("Pompa");
    auto b = MakeSymbol("Altra");
    const int fa = a->Fingerprint();
    EXPECT_EQ(fa, a->Fingerprint());
    EXPECT_EQ(fa, b->Fingerprint());
    // The same number on every machine: the picture is of one fixed format.
    EXPECT_EQ(fa, 6853890);
    // One added line is enough to change the value, although the line stays within the circle's
    // extent of 1.5 to each side.
    b->m_Drawing.NewEntity()->SetLine(0, 0, 1.5, 1.5, 1);
    EXPECT_NE(fa, b->Fingerprint());
}

TEST(SymbolRendering, AKeyedPictureUsesAColourThatNoPaletteEntryHas)
{
    auto symbol = MakeSymbol("Chiave");
    CColorPaletteDlg palette;
    // Occupies the colour one step from the white background, so that the key has to be another
    // one.
    palette.m_aColors[100] = 0xFEFFFF;
    ImageCanvas c(10, 10, 1.0);
    c.rc.m_pPalette = &palette;
    c.rc.Begin();
    CDeviceImage image;
    CDeviceSize size;
    CDevicePoint centre;
    COLORREF key = 0;
    int factor = 0;
    ASSERT_TRUE(symbol->RenderToKeyedBitmap(c.rc, 1200, 0.0, image, size, centre, key, factor));
    EXPECT_EQ(factor, 4);
    // The requested 1200 is divided by the factor 4 to give an extent of 300, and the picture is
    // twice that on each side, with the symbol's origin in the middle.
    EXPECT_EQ(size, (CDeviceSize { 600, 600 }));
    EXPECT_EQ(centre, (CDevicePoint { 300, 300 }));
    EXPECT_EQ(key, 0xFEFFFEu);
    ASSERT_EQ(image.width, 600);
    // 0x00BBGGRR key 0xFEFFFE is red FE, green FF, blue FE.
    EXPECT_EQ(PixelAt(image, 0, 0), 0xFEFFFEu);
    EXPECT_EQ(PixelAt(image, 300, 300), 0xFEFFFEu) << "the centre of the ring is clear";
    // The ring's larger extent is 300 pixels: its left side at x = 150 in black.
    EXPECT_EQ(PixelAt(image, 150, 300), 0x000000u);
    c.rc.End();

    // The same case against black: 0x010000 is taken, so the key moves on to 0x010001. At a
    // request of 40 no reduction is needed and the factor is 1.
    palette.m_aColors[101] = 0x010000;
    ImageCanvas dark(10, 10, 1.0, 0.0, 0.0, 0x000000);
    dark.rc.m_pPalette = &palette;
    dark.rc.Begin();
    ASSERT_TRUE(symbol->RenderToKeyedBitmap(dark.rc, 40, 0.0, image, size, centre, key, factor));
    EXPECT_EQ(key, 0x010001u);
    EXPECT_EQ(factor, 1);
    dark.rc.End();

    CSymbol empty;
    ASSERT_TRUE(empty.RenderToKeyedBitmap(dark.rc, 40, 0.0, image, size, centre, key, factor));
    // The picture is 80 on a side, twice the requested 40. The key can be compared with pixels
    // directly because its red and blue bytes are equal.
    EXPECT_EQ(CountColour(image, 0x010001), 80 * 80) << "an empty symbol draws nothing";
}

// Each test starts with a library of one symbol, Pump, both on disk and in memory. The process id
// in the path keeps test processes running side by side apart, and the folder sits one level below
// root so that a file escaping upwards still lands where TearDown removes it.
class SymbolExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("velmora_symbols_" + std::to_string(getpid()));
        // Clears what an earlier process with the same id may have left, since a stray file would
        // upset the checks on names and file counts.
        fs::remove_all(root);
        folder = root / "libreria";
        fs::create_directories(folder);
        ASSERT_TRUE(MakeSymbol("Pump")->SaveToFile(folder / "Pump.zqs"));
        ASSERT_TRUE(library.LoadFolder(folder));
        ASSERT_EQ(library.GetSize(), 1);
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root, folder;
    CSymbolList library;
};

TEST_F(SymbolExport, AChangedSymbolGoesUnderAFreeNameAndANewOneUnderItsOwn)
{
    CSymbolList document;
    auto changed = MakeSymbol("Pump");
    // The extra line makes this Pump differ from the library's Pump while the name stays the same,
    // which forces the free name Pump_1.
    changed->m_Drawing.NewEntity()->SetLine(-1.5, 0, 1.5, 0, 1);
    document.InsertSorted(std::move(changed));
    document.InsertSorted(MakeSymbol("Valve"));
    RecordingReporter reporter;
    reporter.QueueAnswer(Answer::Yes);
    EXPECT_EQ(document.ExportNew(library, folder), 2);
    // One question covers both symbols: a single Yes is queued and a single message is counted.
    EXPECT_EQ(reporter.Count(), 1u);
    EXPECT_TRUE(reporter.HasId(kMsgExportSymbols));
    EXPECT_TRUE(fs::exists(folder / "Pump_1.zqs"));
    EXPECT_TRUE(fs::exists(folder / "Valve.zqs"));
    // The export also adds to the library in memory: Pump, Pump_1 and Valve. The second export
    // below relies on this to find its symbols there.
    ASSERT_EQ(library.GetSize(), 3);
    ASSERT_NE(library.FindByName("Pump_1"), nullptr);
    EXPECT_EQ(library.FindByName("Pump_1")->Fingerprint(), document.FindByName("Pump")->Fingerprint());

    // Everything matches now: nothing is asked, nothing counted.
    CSymbolList same;
    same.InsertSorted(MakeSymbol("Pump"));
    same.InsertSorted(MakeSymbol("Valve"));
    reporter.Clear();
    EXPECT_EQ(same.ExportNew(library, folder), 0);
    EXPECT_TRUE(reporter.Empty());
    CSymbolList none;
    EXPECT_EQ(none.ExportNew(library, folder), 0);
}

TEST_F(SymbolExport, NoStopsTheWholeExport)
{
    CSymbolList document;
    document.InsertSorted(MakeSymbol("Alfa"));
    document.InsertSorted(MakeSymbol("Beta"));
    RecordingReporter reporter;
    reporter.QueueAnswer(Answer::No);
    // The result is 1 although neither file is written, so it must not be read as the number of
    // files saved.
    EXPECT_EQ(document.ExportNew(library, folder), 1);
    EXPECT_FALSE(fs::exists(folder / "Alfa.zqs"));
    EXPECT_FALSE(fs::exists(folder / "Beta.zqs"));
    EXPECT_EQ(library.GetSize(), 1);
}

TEST_F(SymbolExport, NamesThatLeaveTheFolderAreRefused)
{
    CSymbolList document;
    // One name for each way out: a parent step, a subfolder, an absolute path, which would replace
    // the folder when joined to it, a bare parent, and a backslash.
    for (const char* name : { "../Fuori", "sotto/Dentro", "/tmp/velmora_assoluto", "..", "a\\b" })
        document.InsertSorted(MakeSymbol(name));
    RecordingReporter reporter;
    EXPECT_EQ(document.ExportNew(library, folder), 0);
    EXPECT_EQ(reporter.Count(), 5u);
    for (const Message& m : reporter.Messages())
        EXPECT_EQ(m.id, kMsgSymbolNameRefused);
    EXPECT_FALSE(fs::exists(root / "Fuori.zqs"));
    EXPECT_FALSE(fs::exists(folder / "sotto"));
    EXPECT_FALSE(fs::exists("/tmp/velmora_assoluto.zqs"));
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++files;
    // Only the Pump.zqs written by SetUp remains, which also covers the names without an existence
    // check of their own.
    EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

TEST(SymbolRendering, ARotatedSymbolIsDrawnTurned)
{
    CSymbol bar;
    // The bar starts at the origin and is 2 long, so at 40 pixels it is drawn at 20 pixels per
    // unit, and its direction from the centre shows the rotation.
    bar.m_Drawing.NewEntity()->SetLine(0, 0, 2, 0, 1);
    ImageCanvas c(10, 10, 1.0);
    c.rc.Begin();
    CDeviceImage image;
    CDeviceSize size;
    CDevicePoint centre;
    COLORREF key = 0;
    int factor = 0;
    ASSERT_TRUE(bar.RenderToKeyedBitmap(c.rc, 40, std::numbers::pi / 2, image, size, centre, key, factor));
    c.rc.End();
    // The bar of 40 pixels now runs up from the centre.
    EXPECT_EQ(PixelAt(image, 40, 20), 0x000000u);
    // Unrotated, the bar would cover this pixel. The key is not fixed by this test, so its red and
    // blue bytes are swapped to match the pixel order.
    EXPECT_EQ(PixelAt(image, 60, 40), (key & 0xFF00) | ((key & 0xFF) << 16) | ((key >> 16) & 0xFF)) << "the key to its right";
}

}  // namespace
}  // namespace velmora::test

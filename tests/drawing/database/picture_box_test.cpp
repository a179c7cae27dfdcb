// Picture entities and formatted text boxes: the public raster pictures and ImageMagick copies of
// them in the other formats embedded, stored and read back byte for byte; a linked picture loaded
// from its file; a picture drawn one device pixel a picture pixel equal to its file; the small
// and the zero-width cases; damaged records and pictures that do not decode; the text box's
// opaque document, its white fill, outline and selection mark.
#include "database_test_support.h"
#include "render_support.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include "drawing/database/image_entity.h"
#include "drawing/database/text_box_entity.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

fs::path RasterDir()
{
    return TestDataDir() / "public" / "raster";
}

std::vector<fs::path> PublicPictures()
{
    // The order matters: the tests below pick files by index, and the linked-picture test expects
    // entry 0 to be 800 by 162 pixels.
    return { RasterDir() / "winggcode" / "clarky.png", RasterDir() / "winggcode" / "e374.png",
             RasterDir() / "winggcode" / "s8035.png", RasterDir() / "hotwing_dash" / "trace.png" };
}

// The picture written by ImageMagick in the format of the target's extension.
void MagickCopy(const fs::path& source, const fs::path& target)
{
    const std::string command = "convert '" + source.string() + "' '" + target.string() + "'";
    // The quotes keep a path with spaces in one shell argument. A fatal assertion returns only
    // from this helper, so the calling test goes on after a failure here.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Without embed only the path is set and the bytes stay empty, which is the linked case.
CCurveEntity* AddPicture(CVGXCurves& d, const fs::path& file, bool embed)
{
    CCurveEntity* e = d.NewEntity();
    e->kind = 16;
    auto data = std::make_unique<CImageEntityData>();
    data->filePath = file.string();
    data->x = 10.0;
    data->y = -4.5;
    data->width = 80.0;
    data->height = 20.0;
    data->angle = 0.25;
    data->option = 7;
    data->transform.ScaleAbout(CPenPoint { 0, 0, 1, 0, 0, 0 }, 1.5, 1.5);
    if (embed) {
        std::string error;
        EXPECT_TRUE(data->SetEmbeddedBytes(ReadFileBytes(file), &error)) << file << ": " << error;
    }
    // The data goes in before the rectangle is regenerated, because the extents are worked out
    // from the width and height held there.
    e->kindData = std::move(data);
    e->RegenerateRectangle();
    return e;
}

// The centre (50, 40) and the size 60 by 30 give a box of 20..80 by 25..55, and the pixel checks
// in the last test depend on these numbers.
CCurveEntity* AddTextBox(CVGXCurves& d, const std::string& document)
{
    CCurveEntity* e = d.NewEntity();
    e->kind = 15;
    auto data = std::make_unique<CTextBoxEntityData>();
    data->document = document;
    data->x = 50.0;
    data->y = 40.0;
    data->width = 60.0;
    data->height = 30.0;
    data->layoutScale = 2.0;
    data->marginPercent = 3.0;
    e->kindData = std::move(data);
    e->RegenerateRectangle2();
    return e;
}

// A small true-colour picture, encoded as the type asks.
std::string EncodedPicture(int width, int height, std::uint32_t rgb, int type)
{
    CRasterImage image;
    EXPECT_TRUE(image.Create(width, height, 0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixelColor(x, y, rgb);
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(image.Encode(bytes, type));
    return std::string(bytes.begin(), bytes.end());
}

// A square picture entity of the given size centred on (20, 20), embedding the bytes; whether
// they decode.
bool SquarePicture(CVGXCurves& d, const char* path, const std::string& bytes, double size)
{
    CCurveEntity* e = d.NewEntity();
    e->kind = 16;
    // Colour 7 gives the black outline that the tests count as 0x000000.
    e->color = 7;
    auto data = std::make_unique<CImageEntityData>();
    // The path is set before the bytes because its extension takes part in choosing the decoder,
    // as the TGA named .png in a later test shows.
    data->filePath = path;
    const bool decoded = data->SetEmbeddedBytes(bytes);
    data->x = data->y = 20.0;
    data->width = data->height = size;
    e->kindData = std::move(data);
    e->RegenerateRectangle();
    return decoded;
}

int CountColour(const CDeviceImage& image, std::uint32_t rgb)
{
    int n = 0;
    for (std::uint32_t p : image.pixels)
        n += (p & 0xFFFFFF) == rgb;
    return n;
}

TEST(PictureEntity, EmbeddedPicturesOfEveryHeadlessFormatTravelByteForByte)
{
    TempDir dir;
    CVGXCurves d;
    FillEveryKind(d);
    // Entities already in the drawing come first, so stored[i] belongs to entity before + i. Each
    // push_back must stay paired with an AddPicture; four pictures with five copies each make 24
    // entries.
    const int before = d.GetSize();
    std::vector<std::string> stored;
    for (const fs::path& png : PublicPictures()) {
        stored.push_back(ReadFileBytes(png));
        AddPicture(d, png, true);
        for (const char* ext : { ".bmp", ".jpg", ".tif", ".tga", ".pcx" }) {
            const fs::path copy = dir / (png.stem().string() + ext);
            MagickCopy(png, copy);
            stored.push_back(ReadFileBytes(copy));
            AddPicture(d, copy, true);
        }
    }
    AddTextBox(d, std::string("{\\rtf1 Centina \xB0\x00\xFF}", 17));
    const std::string bytes = SaveBytes(d);

    CVGXCurves back;
    ASSERT_EQ(LoadBytes(back, bytes), 1);
    ASSERT_EQ(back.GetSize(), d.GetSize());
    for (int i = 0; i < static_cast<int>(stored.size()); ++i) {
        const CImageEntityData* mine = ImageDataOf(*d.GetAt(before + i));
        const CImageEntityData* read = ImageDataOf(*back.GetAt(before + i));
        ASSERT_NE(read, nullptr) << i;
        EXPECT_EQ(read->bytes, stored[static_cast<std::size_t>(i)]) << read->filePath;
        ASSERT_TRUE(read->image.IsValid()) << read->filePath;
        EXPECT_EQ(read->image.GetWidth(), mine->image.GetWidth()) << read->filePath;
        EXPECT_EQ(read->image.GetHeight(), mine->image.GetHeight()) << read->filePath;
        // The cast comes before the division: 800 by 162 pixels gives about 4.94, where
        // whole-number division would give 4.
        EXPECT_DOUBLE_EQ(read->aspect, static_cast<double>(mine->image.GetWidth()) / mine->image.GetHeight());
        EXPECT_EQ(read->option, 7);
    }
    EXPECT_EQ(SaveBytes(back), bytes);
}

TEST(PictureEntity, ALinkedPictureLoadsFromItsFileAndIsNotStored)
{
    const fs::path file = PublicPictures()[0];
    CVGXCurves d;
    AddPicture(d, file, false);
    const std::string bytes = SaveBytes(d);
    // A saved file smaller than the picture cannot hold the picture's bytes as they are.
    EXPECT_LT(bytes.size(), ReadFileBytes(file).size());
    CVGXCurves back;
    ASSERT_EQ(LoadBytes(back, bytes), 1);
    const CImageEntityData* read = ImageDataOf(*back.GetAt(0));
    ASSERT_NE(read, nullptr);
    // The image is decoded from the file on disk during the load, while bytes stays empty, so that
    // saving again does not turn the link into an embedded picture.
    ASSERT_TRUE(read->image.IsValid());
    EXPECT_EQ(read->image.GetWidth(), 800);
    EXPECT_EQ(read->image.GetHeight(), 162);
    EXPECT_TRUE(read->bytes.empty());
    EXPECT_EQ(SaveBytes(back), bytes);
}

TEST(PictureEntity, DrawnOneDevicePixelAPicturePixelTheImageIsThePicture)
{
    for (const fs::path& file : { PublicPictures()[0], PublicPictures()[2] }) {
        CRasterImage picture;
        ASSERT_TRUE(picture.Load(file, kRasterPng));
        const int w = picture.GetWidth(), h = picture.GetHeight();
        CVGXCurves d;
        CCurveEntity* e = AddPicture(d, file, true);
        CImageEntityData* data = ImageDataOf(*e);
        // Centring on half the size puts the picture at 0..w by 0..h, so at a scale of 1 each
        // picture pixel falls on one device pixel. The angle and transform from AddPicture would
        // spoil this and are reset.
        data->x = w / 2.0;
        data->y = h / 2.0;
        data->width = w;
        data->height = h;
        data->angle = 0.0;
        data->transform.SetIdentity();
        // The rectangle made in AddPicture still belongs to the 80 by 20 box, so it is made again
        // after the changes.
        e->RegenerateRectangle();
        ImageCanvas c(w, h, 1.0, 0.0, h);
        c.rc.Begin();
        e->Draw(c.rc);
        c.rc.End();
        const CDeviceImage shot = c.dc->Snapshot();
        int differing = 0;
        // Device rows run from the top and the raster's rows from the bottom: with h = 162, device
        // row 0 is compared with picture row 161.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                differing += (shot.pixels[static_cast<std::size_t>(y) * w + x] & 0xFFFFFF)
                    != picture.GetPixelColor(x, h - 1 - y);
        EXPECT_EQ(differing, 0) << file;
    }
}

TEST(PictureEntity, TenPixelsOnScreenDrawTheOutlineAndAZeroWidthGetsTenTolerances)
{
    struct Case {
        double size;
        bool picture;
    };
    // At one unit per pixel the entity's size is also its size on screen: 10 gives the outline and
    // no red, 12 gives the picture and no black.
    for (const Case c : { Case { 10.0, false }, Case { 12.0, true } }) {
        CVGXCurves d;
        ASSERT_TRUE(SquarePicture(d, "rosso.png", EncodedPicture(4, 4, 0xFF0000, kRasterPng), c.size));
        CCurveEntity* e = d.GetAt(0);
        ImageCanvas canvas(40, 40, 1.0, 0.0, 40.0);
        canvas.rc.Begin();
        e->Draw(canvas.rc);
        canvas.rc.End();
        const CDeviceImage shot = canvas.dc->Snapshot();
        // COLORREF red is 0x0000FF; the device's pixels are 0xRRGGBB.
        EXPECT_EQ(CountColour(shot, 0xFF0000) > 0, c.picture) << c.size;
        EXPECT_EQ(CountColour(shot, 0x000000) > 0, !c.picture) << c.size;
    }
    // An entity outside a drawing is enough here, as the extents come from kindData. The zero
    // width is widened while the height of 30 is kept.
    CCurveEntity flat;
    flat.kind = 16;
    auto data = std::make_unique<CImageEntityData>();
    data->width = 0.0;
    data->height = 30.0;
    flat.kindData = std::move(data);
    flat.RegenerateRectangle();
    const CViewExtents box = flat.GetExtents();
    EXPECT_NEAR(box.Width(), 10.0 * DrawingTolerance(), 1e-12);
    EXPECT_NEAR(box.Height(), 30.0, 1e-12);
}

TEST(PictureEntity, AByteCountBeyondTheRecordEndsTheReadWithoutReadingOn)
{
    CVGXCurves d;
    AddPicture(d, PublicPictures()[1], true);
    const std::string picture = ReadFileBytes(PublicPictures()[1]);
    const std::string bytes = SaveBytes(d);
    // The picture's raw bytes are found in the saved file; the four bytes just before them hold
    // the byte count, which the loop overwrites.
    const std::size_t at = bytes.find(picture);
    ASSERT_NE(at, std::string::npos);
    // One byte too many, the largest signed 32-bit value and a negative count: the load must
    // refuse each and leave the drawing empty.
    for (std::int32_t count : { std::int32_t(picture.size() + 1), std::int32_t(0x7FFFFFFF), std::int32_t(-5) }) {
        std::string damaged = bytes;
        std::memcpy(&damaged[at - 4], &count, 4);
        RecordingReporter reporter;
        CVGXCurves back;
        EXPECT_EQ(LoadBytes(back, damaged), 0) << count;
        EXPECT_EQ(back.GetSize(), 0) << count;
    }
}

TEST(PictureEntity, APictureThatDoesNotDecodeIsReportedAndTheOutlineDrawn)
{
    struct Case {
        const char* path;
        std::string bytes;
    };
    const Case cases[] = {
        { "rumore.png", std::string(300, '\x5A') },
        // A TGA has no signature of its own: named .png it is read as a PNG and fails.
        { "centina.png", EncodedPicture(6, 6, 0x00FF00, kRasterTga) },
    };
    for (const Case& c : cases) {
        CVGXCurves d;
        EXPECT_FALSE(SquarePicture(d, c.path, c.bytes, 30.0));
        // Created after the drawing is filled, so the single message counted below comes from the
        // save and load.
        RecordingReporter reporter;
        CVGXCurves back;
        const std::string saved = SaveBytes(d);
        // A picture that cannot be decoded does not fail the load, which still returns 1 and keeps
        // the entity.
        ASSERT_EQ(LoadBytes(back, saved), 1);
        ASSERT_EQ(reporter.Count(), 1u) << c.path;
        EXPECT_EQ(reporter.Messages()[0].id, kMsgPictureNotReadable);
        EXPECT_NE(reporter.Messages()[0].text.find(c.path), std::string::npos);
        // The bytes stay as they were, and the entity shows its outline.
        EXPECT_EQ(ImageDataOf(*back.GetAt(0))->bytes, c.bytes);
        EXPECT_EQ(SaveBytes(back), saved);
        ImageCanvas canvas(40, 40, 1.0, 0.0, 40.0);
        canvas.rc.Begin();
        back.GetAt(0)->Draw(canvas.rc);
        canvas.rc.End();
        // The outline of a 30 by 30 square is about 4 * 30 = 120 pixels, so more than 100 black
        // ones mean it is nearly whole.
        EXPECT_GT(CountColour(canvas.dc->Snapshot(), 0x000000), 100) << c.path;
    }
}

TEST(PictureEntity, ASelectedPictureShowsThePictureTheMarkAndTheOutline)
{
    CVGXCurves d;
    ASSERT_TRUE(SquarePicture(d, "bianco.bmp", EncodedPicture(8, 8, 0xFFFFFF, kRasterBmp), 30.0));
    CCurveEntity* e = d.GetAt(0);
    e->flags |= kEntitySelected;
    ImageCanvas canvas(40, 40, 1.0, 0.0, 40.0, 0x808080);
    canvas.rc.Begin();
    e->Draw(canvas.rc);
    canvas.rc.End();
    const CDeviceImage shot = canvas.dc->Snapshot();
    // The white picture under a checkerboard: every other pixel inverted to black, the others
    // differenced with the mark's grey.
    auto at = [&](int x, int y) { return shot.pixels[static_cast<std::size_t>(y) * 40 + x] & 0xFFFFFF; };
    EXPECT_NE(at(20, 20), at(21, 20));
    EXPECT_NE(at(20, 20), at(20, 21));
    EXPECT_EQ(at(20, 20), at(21, 21));
    // Taking the smaller and the larger of two neighbours leaves open which of them is the
    // inverted one.
    EXPECT_EQ(std::min(at(20, 20), at(21, 20)), 0x000000u);
    // 0x9F is what is left of white, 0xFF, after a difference of 0x60 in each channel.
    EXPECT_EQ(std::max(at(20, 20), at(21, 20)), 0x9F9F9Fu);
    // The outline over it (dotted, as selected entities are), and outside the box the background.
    int edge = 0;
    // The left edge is at x = 20 - 30 / 2 = 5. Rows 6 to 33 leave out the corners, and a row
    // counts only when its black edge pixel has a pixel of another colour beside it.
    for (int y = 6; y < 34; ++y)
        edge += at(5, y) == 0x000000u && at(6, y) != 0x000000u;
    EXPECT_GE(edge, 9);
    EXPECT_EQ(at(2, 2), 0x808080u);
}

TEST(TextBox, TheDocumentStaysOpaqueAndTheBoxDrawsItsWhiteFillAndOutline)
{
    // The explicit length of 34 keeps the zero in the seventh byte; without it the string would
    // end after the first six characters.
    const std::string document("\x7B\x5Crtf1\x00\x01\xFE\xFF LoadLibrary(\"evil.dll\")", 34);
    CVGXCurves d;
    CCurveEntity* e = AddTextBox(d, document);
    e->color = 7;
    CCurveEntity* empty = AddTextBox(d, "");
    // The second box has no fill, so the grey background must show through at its centre.
    TextBoxDataOf(*empty)->opaque = 0;
    empty->color = 7;
    const std::string bytes = SaveBytes(d);
    CVGXCurves back;
    ASSERT_EQ(LoadBytes(back, bytes), 1);
    EXPECT_EQ(TextBoxDataOf(*back.GetAt(0))->document, document);
    EXPECT_EQ(TextBoxDataOf(*back.GetAt(1))->document, "");
    EXPECT_EQ(SaveBytes(back), bytes);
    // A copy carries the same bytes.
    CCurveEntity copy;
    copy.CopyFrom(*back.GetAt(0));
    ASSERT_NE(TextBoxDataOf(copy), nullptr);
    EXPECT_EQ(TextBoxDataOf(copy)->document, document);

    for (int i = 0; i < 2; ++i) {
        // Both boxes lie at the same place, so each is drawn on a canvas of its own.
        ImageCanvas c(120, 90, 1.0, 0.0, 90.0, 0x808080);
        c.rc.Begin();
        back.GetAt(i)->Draw(c.rc);
        c.rc.End();
        const CDeviceImage shot = c.dc->Snapshot();
        auto at = [&](int x, int y) { return shot.pixels[static_cast<std::size_t>(y) * 120 + x] & 0xFFFFFF; };
        // Box 20..80 by 25..55 in world units; device y = 90 - y.
        EXPECT_EQ(at(50, 50), i == 0 ? 0xFFFFFFu : 0x808080u);
        // x = 20 is the left edge, 50 - 60 / 2; row 35 in the next check is world y 55, the top
        // edge.
        EXPECT_EQ(at(20, 50), 0x000000u);
        EXPECT_EQ(at(50, 35), 0x000000u);
        EXPECT_EQ(at(10, 10), 0x808080u);
    }
}

}  // namespace
}  // namespace velmora::test

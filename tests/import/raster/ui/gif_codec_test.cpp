// GIF through the toolkit's handler: pictures ImageMagick writes load with its size, colour
// map and pixels; ours read back in ImageMagick as they were.
#include "import/raster/raster_image.h"
#include "import/raster/ui/gif_codec.h"
#include "raster_test_tools.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

TEST(GifCodec, ImageMagickPicturesLoadAndOursReadBack)
{
    InstallGifCodec();
    TempDir dir;
    // The fixed seed draws the same picture in each run. A width of 61 is no multiple of 4 or 8,
    // so mistakes in row padding would show in the pixels.
    Shell("convert -seed 5 -size 61x37 plasma:fractal -depth 8 " + Quote(dir / "base.png"));
    const struct {
        const char* name;
        const char* options;
    } kinds[] = { { "bilevel", "-type bilevel" }, { "palette", "-colors 50" }, { "full", "-colors 256" } };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const auto file = dir / (std::string(kind.name) + ".gif");
        Shell("convert " + Quote(dir / "base.png") + " " + kind.options + " " + Quote(file));
        const MagickFacts facts = Identify(file);
        CRasterImage image;
        std::string error;
        ASSERT_TRUE(image.Load(file, kRasterGif, &error)) << error;
        EXPECT_EQ(image.GetWidth(), facts.width);
        EXPECT_EQ(image.GetHeight(), facts.height);
        EXPECT_EQ(image.GetNumColors(), facts.colormapEntries);
        int w = 0, h = 0;
        // The reference is the GIF itself and not base.png, because the reduction of colours has
        // already changed the pixels. GIF stores its indices without loss, so from here on a
        // difference of 0 can be asked for, in loading and in saving.
        const auto reference = MagickPixels(file, w, h);
        EXPECT_EQ(LargestChannelDifference(TopDownPixels(image), reference), 0);
        const auto ours = dir / (std::string("ours_") + kind.name + ".gif");
        ASSERT_TRUE(image.Save(ours, kRasterGif, &error)) << error;
        EXPECT_EQ(LargestChannelDifference(MagickPixels(ours, w, h), reference), 0);
    }
    // A damaged GIF is refused with a message.
    const std::string bytes = ReadFileBytes(dir / "palette.gif");
    CRasterImage image;
    std::string error;
    // Twenty bytes hold the 13 bytes of signature and screen descriptor but end before any picture
    // data, so the file looks like a GIF and still cannot be decoded.
    EXPECT_FALSE(image.Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), 20, kRasterGif, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace velmora::test

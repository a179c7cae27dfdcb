// The decoders' fuzz inputs replayed with every build (under the sanitizer preset, with ASan
// and UBSan): each corpus file, each cut short at many lengths and each with bytes changed at
// many places, through the decoder of its folder and through every other one.
#include "fuzz/raster_fuzz_entry.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace fs = std::filesystem;

namespace velmora {
namespace {

const std::map<std::string, int> kFolders { { "png", kRasterPng }, { "jpeg", kRasterJpg }, { "tiff", kRasterTif },
                                            { "bmp", kRasterBmp }, { "pcx", kRasterPcx }, { "tga", kRasterTga } };

struct Input {
    int type;
    std::string bytes;
};

std::vector<Input> Inputs()
{
    std::vector<Input> inputs;
    for (const auto& [folder, type] : kFolders)
        for (const auto& e : fs::directory_iterator(fs::path(VELMORA_RASTER_FUZZ_CORPUS) / folder))
            inputs.push_back({ type, test::ReadFileBytes(e.path()) });
    return inputs;
}

const auto* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

TEST(RasterFuzzReplay, EveryCorpusFileDecodesAndRoundTrips)
{
    const auto inputs = Inputs();
    ASSERT_GE(inputs.size(), 30u);
    for (const auto& in : inputs)
        EXPECT_TRUE(test::RasterFuzzOne(in.type, Bytes(in.bytes), in.bytes.size()));
    for (const auto& in : inputs)
        for (const auto& [folder, type] : kFolders)
            test::RasterFuzzOne(type, Bytes(in.bytes), in.bytes.size());
}

TEST(RasterFuzzReplay, TruncationsDecodeCleanly)
{
    for (const auto& in : Inputs()) {
        const std::size_t step = std::max<std::size_t>(1, in.bytes.size() / 64);
        for (std::size_t n = 0; n < in.bytes.size(); n += step)
            test::RasterFuzzOne(in.type, Bytes(in.bytes), n);
        for (std::size_t n = 0; n < std::min<std::size_t>(in.bytes.size(), 160); ++n)
            test::RasterFuzzOne(in.type, Bytes(in.bytes), n);
    }
}

TEST(RasterFuzzReplay, ChangedBytesDecodeCleanly)
{
    // Changes that turn sizes, counts and offsets into extreme values.
    const char replacements[] = { '\0', '\x01', '\x7f', '\x80', '\xff', '\x0c', '\x20', '\xc1' };
    std::uint32_t seed = 4242;
    for (const auto& original : Inputs())
        for (int k = 0; k < 48; ++k) {
            std::string in = original.bytes;
            for (int f = 0; f < 3 && !in.empty(); ++f) {
                seed = seed * 1664525u + 1013904223u;
                // Half of the changes in the first 128 bytes, where the headers are.
                const std::size_t span = (seed & 1) ? std::min<std::size_t>(in.size(), 128) : in.size();
                in[(seed >> 8) % span] = replacements[(seed >> 28) % sizeof replacements];
            }
            test::RasterFuzzOne(original.type, Bytes(in), in.size());
        }
}

}  // namespace
}  // namespace velmora

// links: velmora_import_raster
//
// Picture loading and tracing on a 6000 x 4000 true-colour scan of a section: a light, slightly
// noisy ground (as a scanner gives) with a dark outline of 4800 pixels' chord. Loading a PNG
// and a JPEG is measured beside the bare library decode of the same bytes into one row buffer
// (the goal: no more than 1.3 times it); black and white plus tracing of the picture (the goal:
// under 150 ms).
#include "import/raster/raster_image.h"
#include "import/raster/raster_trace.h"
#include "shared/section/profilo.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

using velmora::CRasterImage;

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// The ground is filled first and the outline drawn over it, so the dark pixels replace noise. With
// the fixed seed each call gives the same picture.
CRasterImage MakeScan()
{
    CRasterImage image;
    if (!image.Create(kWidth, kHeight, 0))
        throw std::runtime_error("no picture");
    // A linear congruential generator on 32 bits, whose product wraps by design of unsigned
    // arithmetic.
    std::uint32_t seed = 1;
    for (int y = 0; y < kHeight; ++y) {
        std::uint32_t* row = image.RowTop(y);
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The grey comes from the high byte of the seed, as the low bits of such a generator
            // repeat quickly. Three of its bits give 236 to 243, the same in red, green and blue.
            const std::uint32_t v = 236 + ((seed >> 24) & 7);
            row[x] = (v << 16) | (v << 8) | v;
        }
    }
    // NACA 0012-like thickness with 2 % camber, chord from column 600 to 5400, chord on row 2000.
    for (int c = 600; c <= 5400; ++c) {
        const double x = (c - 600) / 4800.0;
        // Half thickness as a fraction of the chord, about 0.06 at x = 0.3. The polynomial comes
        // to zero at x = 0 and x = 1, so both sides meet at the ends.
        const double t = 0.6 * (0.2969 * std::sqrt(x) - 0.126 * x - 0.3516 * x * x + 0.2843 * x * x * x -
                                0.1036 * x * x * x * x);
        // A parabola with its peak of 0.02 at mid-chord, which is 96 pixels.
        const double camber = 0.02 * 4 * x * (1 - x);
        for (double yy : { camber + t, camber - t }) {
            // Rows count downward, so height is subtracted. At x = 0.5 the sides are at 0.0729 and
            // -0.0329 of the chord, which gives rows 1650 and 2158.
            const int row = 2000 - int(std::lround(yy * 4800));
            for (int k = -2; k <= 2; ++k)
                image.SetRawTop(c, std::clamp(row + k, 0, kHeight - 1), 0x202020);
        }
    }
    return image;
}

// The picture and its two encodings are kept together, so that every benchmark here works from the
// same pixels.
struct Files {
    std::vector<std::uint8_t> png, jpeg;
    CRasterImage scan;
    Files()
    {
        scan = MakeScan();
        if (!scan.Encode(png, velmora::kRasterPng) || !scan.Encode(jpeg, velmora::kRasterJpg))
            throw std::runtime_error("no files");
    }
};

const Files& TheFiles()
{
    // Built at the first call and kept. The benchmarks call this before their timed loops, so the
    // drawing and encoding are not measured.
    static const Files files;
    return files;
}

// A read position over bytes owned elsewhere; at never passes size.
struct PngSource {
    const std::uint8_t* data;
    std::size_t size, at;
};

void PngRead(png_structp png, png_bytep out, png_size_t n)
{
    auto* s = static_cast<PngSource*>(png_get_io_ptr(png));
    // Comparing with the remainder avoids the overflow that at + n could have. png_error does not
    // return but jumps to the setjmp of the decode loop.
    if (n > s->size - s->at)
        png_error(png, "short");
    std::memcpy(out, s->data + s->at, n);
    s->at += n;
}

void BM_BarePngDecode(benchmark::State& state)
{
    const auto& bytes = TheFiles().png;
    std::vector<std::uint8_t> line(kWidth * 3);
    for (auto _ : state) {
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        PngSource source { bytes.data(), bytes.size(), 0 };
        // An error inside libpng comes back here with a nonzero value, which skips the reads and
        // goes on to the destroy call below.
        if (setjmp(png_jmpbuf(png)) == 0) {
            png_set_read_fn(png, &source, PngRead);
            png_read_info(png, info);
            for (int y = 0; y < kHeight; ++y)
                png_read_row(png, line.data(), nullptr);
            // Reads on past the last row to the end chunk, so the whole stream is consumed as in a
            // full load.
            png_read_end(png, nullptr);
        }
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(line.data());
    }
}
BENCHMARK(BM_BarePngDecode)->Unit(benchmark::kMillisecond);

// The image is constructed and destroyed inside the loop, so its memory handling counts in the
// time, unlike the bare decode's single reused row.
void BM_LoadPng(benchmark::State& state)
{
    const auto& bytes = TheFiles().png;
    for (auto _ : state) {
        CRasterImage image;
        if (!image.Decode(bytes.data(), bytes.size(), velmora::kRasterPng))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.RowTop(0));
    }
}
BENCHMARK(BM_LoadPng)->Unit(benchmark::kMillisecond);

void BM_BareJpegDecode(benchmark::State& state)
{
    const auto& bytes = TheFiles().jpeg;
    std::vector<std::uint8_t> line(kWidth * 3);
    for (auto _ : state) {
        jpeg_decompress_struct info {};
        jpeg_error_mgr err {};
        // The standard handler ends the process on a fatal error, hence no setjmp here.
        info.err = jpeg_std_error(&err);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&info, TRUE);
        // The colour space must be set after the header is read, which fills in defaults, and
        // before decompression starts. RGB gives the three bytes a pixel that the row buffer is
        // sized for.
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = line.data();
            jpeg_read_scanlines(&info, &row, 1);
        }
        // libjpeg accepts this call only once all scanlines have been read, which the loop above
        // ensures.
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(line.data());
    }
}
BENCHMARK(BM_BareJpegDecode)->Unit(benchmark::kMillisecond);

void BM_LoadJpeg(benchmark::State& state)
{
    const auto& bytes = TheFiles().jpeg;
    for (auto _ : state) {
        CRasterImage image;
        if (!image.Decode(bytes.data(), bytes.size(), velmora::kRasterJpg))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.RowTop(0));
    }
}
BENCHMARK(BM_LoadJpeg)->Unit(benchmark::kMillisecond);

void BM_BlackWhiteAndTrace(benchmark::State& state)
{
    const CRasterImage& scan = TheFiles().scan;
    for (auto _ : state) {
        state.PauseTiming();
        // Threshold changes the picture in place, so each pass needs a fresh copy of the shared
        // scan. The copy is made with the clock stopped.
        CRasterImage image = scan;
        state.ResumeTiming();
        // The level lies between the outline's 32 and the ground's lowest 236, so the noise cannot
        // reach it.
        image.Threshold(196);
        CProfilo section;
        if (velmora::TraceSection(image, section) != velmora::RasterTraceResult::Ok)
            state.SkipWithError("no outline");
        benchmark::DoNotOptimize(section.m_upper.GetSize());
    }
}
BENCHMARK(BM_BlackWhiteAndTrace)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

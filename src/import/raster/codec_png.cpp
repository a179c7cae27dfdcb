// PNG through libpng. libpng reports errors through a callback that must not return: it
// longjmps back to the setjmp of the call that started the work, so nothing with a destructor
// lives between the two (the buffers are owned by the caller's frame, above the setjmp).
#include "import/raster/raster_codecs.h"

#include <png.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace velmora {

namespace {

// What the callbacks share: reading uses data, size and at, writing uses out, and a failure in
// either leaves its text in message.
struct PngIo {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
    std::vector<std::uint8_t>* out = nullptr;
    // A fixed array, so that storing the text in OnError allocates nothing just before the jump.
    char message[200] = {};
};

void OnError(png_structp png, png_const_charp text)
{
    auto* io = static_cast<PngIo*>(png_get_error_ptr(png));
    // Longer texts are cut to fit and stay terminated.
    std::snprintf(io->message, sizeof io->message, "damaged PNG file: %s", text ? text : "");
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Hands libpng the next n bytes. It has to deliver exactly n or fail, as libpng has no notion of a
// short read.
void ReadBytes(png_structp png, png_bytep into, png_size_t n)
{
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    // at never passes size, so the subtraction cannot wrap, whereas at + n might overflow.
    if (n > io->size - io->at)
        png_error(png, "the file ends early");
    std::memcpy(into, io->data + io->at, n);
    io->at += n;
}

void WriteBytes(png_structp png, png_bytep from, png_size_t n)
{
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    io->out->insert(io->out->end(), from, from + n);
}

// The output is a vector in memory, so there is nothing to flush.
void FlushBytes(png_structp) {}

// The decode past setjmp; `rows` and `line` are the caller's, so a longjmp leaks nothing.
bool DecodeInto(png_structp png, png_infop info, std::size_t size, CRasterImage& out, std::vector<std::uint8_t>& line,
                std::vector<std::uint8_t>& whole, std::vector<png_bytep>& rows, std::string& error)
{
    // Works in a fixed order: header, limits, picture and palette, transformations, rows,
    // resolution, trailing chunks. Transformations have to be requested before
    // png_read_update_info, which settles the row layout they produce.
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colourType, &interlace, nullptr, nullptr);
    if (std::uint64_t(w) * h > CRasterImage::kMaxPixels) {
        error = "the picture is too large";
        return false;
    }
    // Deflate packs at most about 1032 bytes into one, 8 pixels a byte at one bit: a header
    // claiming more pixels than the file can hold is refused before its picture is made.
    if (std::uint64_t(w) * h > std::uint64_t(size) * 1032 * 8 + 65536) {
        // For a file of 100 bytes the limit is 100 * 8256 + 65536 = 891136 pixels.
        error = "damaged PNG file: the pixels are cut short";
        return false;
    }
    bool palette = false;
    bool direct = false;
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp entries = nullptr;
        int n = 0;
        if (!png_get_PLTE(png, info, &entries, &n) || n <= 0 || n > 256) {
            error = "damaged PNG file: no palette";
            return false;
        }
        palette = true;
        if (!out.CreateForDecoding(int(w), int(h), n, &error))
            return false;
        for (int i = 0; i < n; ++i)
            out.SetPaletteColor(i, (std::uint32_t(entries[i].red) << 16) | (std::uint32_t(entries[i].green) << 8) |
                                       entries[i].blue);
        // Spreads 1-, 2- and 4-bit pixels to one byte each without scaling them, so they remain
        // palette indices.
        if (depth < 8)
            png_set_packing(png);
    } else if (colourType == PNG_COLOR_TYPE_GRAY) {
        palette = true;
        // Keeps the high byte of each sample, so 0x1234 becomes 0x12.
        if (depth == 16)
            png_set_strip_16(png);
        // Grey pictures are stored as indices into an even ramp. At depth 2 there are four
        // entries, with levels 0, 85, 170 and 255.
        const int paletteSize = depth >= 8 ? 256 : (1 << depth);
        if (!out.CreateForDecoding(int(w), int(h), paletteSize, &error))
            return false;
        for (int i = 0; i < paletteSize; ++i) {
            const std::uint32_t g = std::uint32_t(i * 255 / (paletteSize - 1));
            out.SetPaletteColor(i, (g << 16) | (g << 8) | g);
        }
        if (depth < 8)
            png_set_packing(png);
    } else {
        if (depth == 16)
            png_set_strip_16(png);
        // Alpha is dropped, not blended: a transparent pixel keeps its stored colour.
        if (colourType & PNG_COLOR_MASK_ALPHA)
            png_set_strip_alpha(png);
        // Brings grey with alpha to three channels, so the rest of this branch deals with one
        // layout.
        if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png);
        if (!out.CreateForDecoding(int(w), int(h), 0, &error))
            return false;
        if constexpr (std::endian::native == std::endian::little) {
            // Blue, green, red and a zero byte: libpng writes the picture's own 0xRRGGBB
            // values straight into its rows.
            png_set_bgr(png);
            // The filler widens a pixel to the four bytes of a picture element; being 0, it leaves
            // the top byte clear.
            png_set_filler(png, 0, PNG_FILLER_AFTER);
            direct = true;
        }
    }
    // Gives 7 for an interlaced picture and 1 otherwise, and makes libpng merge the passes into
    // full rows.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    // The least a row must hold for convertRow to stay inside it: one byte a pixel for indices,
    // three for colour.
    const std::size_t need = palette ? std::size_t(w) : std::size_t(w) * 3;
    if (rowBytes < need) {
        error = "damaged PNG file: unexpected row size";
        return false;
    }
    // Widens one row of bytes to the picture's 32-bit elements, as plain indices or as 0xRRGGBB.
    auto convertRow = [&](const std::uint8_t* src, int y) {
        std::uint32_t* dst = out.RowTop(y);
        if (palette) {
            for (png_uint_32 x = 0; x < w; ++x)
                dst[x] = src[x];
        } else {
            for (png_uint_32 x = 0; x < w; ++x, src += 3)
                dst[x] = (std::uint32_t(src[0]) << 16) | (std::uint32_t(src[1]) << 8) | src[2];
        }
    };
    if (direct) {
        // libpng writes rowBytes into the picture's own row, so the length has to match its four
        // bytes a pixel exactly.
        if (rowBytes != std::size_t(w) * 4) {
            error = "damaged PNG file: unexpected row size";
            return false;
        }
        if (passes == 1) {
            for (png_uint_32 y = 0; y < h; ++y)
                png_read_row(png, reinterpret_cast<png_bytep>(out.RowTop(int(y))), nullptr);
        } else {
            // Later passes go back to rows already begun, so png_read_image needs pointers to the
            // whole set of rows at once.
            rows.resize(h);
            for (png_uint_32 y = 0; y < h; ++y)
                rows[y] = reinterpret_cast<png_bytep>(out.RowTop(int(y)));
            png_read_image(png, rows.data());
        }
    } else if (passes == 1) {
        line.resize(rowBytes);
        for (png_uint_32 y = 0; y < h; ++y) {
            png_read_row(png, line.data(), nullptr);
            convertRow(line.data(), int(y));
        }
    } else {
        // An interlaced picture that needs converting is gathered complete first, because a row is
        // final only after the last pass.
        whole.resize(rowBytes * h);
        rows.resize(h);
        for (png_uint_32 y = 0; y < h; ++y)
            rows[y] = whole.data() + rowBytes * y;
        png_read_image(png, rows.data());
        for (png_uint_32 y = 0; y < h; ++y)
            convertRow(rows[y], int(y));
    }
    png_uint_32 rx = 0, ry = 0;
    int unit = 0;
    // The chunk gives pixels per metre: 11811 * 0.0254 = 299.9994, stored as 300. The horizontal
    // value is the one used, and an unknown unit is ignored.
    if (png_get_pHYs(png, info, &rx, &ry, &unit) && unit == PNG_RESOLUTION_METER)
        out.SetDpi(int(std::lround(rx * 0.0254)));
    // Reads on to the end chunk, so a file cut off after its pixels still fails, through ReadBytes
    // and OnError.
    png_read_end(png, nullptr);
    // An index past the palette is damage the picture must not carry on.
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        for (png_uint_32 y = 0; y < h; ++y) {
            std::uint32_t* row = out.RowTop(int(y));
            // Such indices become 0. Grey pictures need no such pass, since their ramp has an
            // entry for each value the depth allows.
            for (png_uint_32 x = 0; x < w; ++x)
                if (row[x] >= std::uint32_t(out.GetNumColors()))
                    row[x] = 0;
        }
    return true;
}

}  // namespace

// Sets up libpng and the jump target, then leaves the work to DecodeInto. A false result comes
// with error set, either by DecodeInto or from the text saved by OnError.
bool DecodePng(const std::uint8_t* data, std::size_t size, CRasterImage& out, std::string& error)
{
    // The length is tested first so the comparison does not read past the data. The signature is
    // not consumed: io.at stays 0 and libpng reads it again.
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        error = "the file is not a PNG picture";
        return false;
    }
    PngIo io;
    io.data = data;
    io.size = size;
    // io is registered as the error pointer, which is how OnError finds its message buffer.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &io, OnError, OnWarning);
    if (!png) {
        error = "not enough memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Declared before setjmp so that they are still destroyed normally after a jump out of
    // DecodeInto.
    std::vector<std::uint8_t> line, whole;
    std::vector<png_bytep> rows;
    bool ok = false;
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &io, ReadBytes);
        // libpng's own default limit on width and height is lifted here; DecodeInto bounds the
        // pixel count instead.
        png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
        // A bad checksum in a critical chunk is an error, while an ancillary chunk with one is
        // dropped and reading goes on.
        png_set_crc_action(png, PNG_CRC_DEFAULT, PNG_CRC_WARN_DISCARD);
        ok = DecodeInto(png, info, size, out, line, whole, rows, error);
    } else {
        // Reached by a jump or when info could not be made; in the second case message is empty
        // and the general text is used.
        error = io.message[0] ? io.message : "damaged PNG file";
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return ok;
}

// Writes a palette picture with the smallest fitting depth, or 8-bit RGB when there is no palette.
// Bytes are appended to out as libpng produces them, so after a failure it can hold part of a
// file.
bool EncodePng(const CRasterImage& image, std::vector<std::uint8_t>& out, std::string& error)
{
    PngIo io;
    io.out = &out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &io, OnError, OnWarning);
    if (!png) {
        error = "not enough memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    const int w = image.GetWidth(), h = image.GetHeight();
    const int n = image.GetNumColors();
    std::vector<std::uint8_t> line(std::size_t(w) * 3);
    std::vector<png_color> entries(std::size_t(n > 0 ? n : 1));
    bool ok = false;
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, &io, WriteBytes, FlushBytes);
        // PNG allows 1, 2, 4 or 8 bits an index: 2 colours take 1 bit, 5 colours take 4, and 17
        // take 8. Without a palette, 8 is the depth of each channel.
        const int depth = n == 0 ? 8 : n <= 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8;
        png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), depth,
                     n ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        if (n) {
            for (int i = 0; i < n; ++i) {
                const std::uint32_t c = image.GetPalette()[std::size_t(i)];
                entries[std::size_t(i)] = { png_byte(c >> 16), png_byte(c >> 8), png_byte(c) };
            }
            png_set_PLTE(png, info, entries.data(), n);
        }
        if (image.GetDpi() > 0) {
            // 300 dots per inch give 11811.02, written as 11811, which DecodePng turns back into
            // 300.
            const auto ppm = png_uint_32(std::lround(image.GetDpi() / 0.0254));
            png_set_pHYs(png, info, ppm, ppm, PNG_RESOLUTION_METER);
        }
        png_write_info(png, info);
        // line holds one index a byte and libpng packs them, eight to a byte at depth 1. This
        // follows png_write_info because libpng takes write transformations after the header.
        if (n && depth < 8)
            png_set_packing(png);
        for (int y = 0; y < h; ++y) {
            const std::uint32_t* src = image.RowTop(y);
            if (n) {
                for (int x = 0; x < w; ++x)
                    line[std::size_t(x)] = png_byte(src[x]);
            } else {
                std::uint8_t* d = line.data();
                for (int x = 0; x < w; ++x, d += 3) {
                    d[0] = std::uint8_t(src[x] >> 16);
                    d[1] = std::uint8_t(src[x] >> 8);
                    d[2] = std::uint8_t(src[x]);
                }
            }
            png_write_row(png, line.data());
        }
        // Writes what the compressor still holds and the end chunk; ok is set only once that has
        // succeeded.
        png_write_end(png, nullptr);
        ok = true;
    } else {
        error = io.message[0] ? io.message : "the PNG file could not be written";
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return ok;
}

}  // namespace velmora

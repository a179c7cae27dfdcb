// BMP, PCX and TGA: small formats read and written here. Every length and offset read from a
// file is checked against the bytes there are before it is used.
#include "import/raster/raster_codecs.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// A view of the file's bytes, which it does not own. The readers do no checking and take numbers
// low byte first, so Has must have covered their range beforehand.
struct Bytes {
    const std::uint8_t* d;
    std::size_t n;
    // Comparing count with n - at avoids the sum at + count, which could wrap for large values
    // from a file.
    bool Has(std::uint64_t at, std::uint64_t count) const { return at <= n && count <= n - at; }
    std::uint32_t U8(std::size_t at) const { return d[at]; }
    std::uint32_t U16(std::size_t at) const { return std::uint32_t(d[at]) | (std::uint32_t(d[at + 1]) << 8); }
    std::uint32_t U32(std::size_t at) const { return U16(at) | (U16(at + 2) << 16); }
};

// Low byte first: 0x1234 is written as 34 12.
void Put16(std::vector<std::uint8_t>& o, std::uint32_t v)
{
    o.push_back(std::uint8_t(v));
    o.push_back(std::uint8_t(v >> 8));
}
void Put32(std::vector<std::uint8_t>& o, std::uint32_t v)
{
    Put16(o, v & 0xFFFF);
    Put16(o, v >> 16);
}

// Returns false in every case, so a failing check can store its text and leave in one statement.
bool Bad(std::string& error, const char* text)
{
    error = text;
    return false;
}

std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return (r << 16) | (g << 8) | b; }

// The value of the bits of `mask` in v, scaled to 0..255.
std::uint32_t MaskedChannel(std::uint32_t v, std::uint32_t mask)
{
    // Without this test the search for the lowest set bit would find none and run past the width
    // of the value.
    if (!mask)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const std::uint32_t m = mask >> shift;
    // With mask 0x7C00 the shift is 10 and m is 31: a value of 0x4000 gives 16 * 255 / 31 = 131,
    // and a full field gives 255.
    return std::uint32_t(((v & mask) >> shift) * 255u / m);
}

// BMP has no 2-bit depth here, so 3 to 16 colours take 4 bits.
int PaletteDepth(int colours) { return colours <= 2 ? 1 : colours <= 16 ? 4 : 8; }

// Run-length coded 8- and 4-bit BMP pixels (bottom row first) into palette indices; pixels the
// stream skips keep index 0. False when the stream runs past the file.
bool DecodeBmpRle(const Bytes& f, std::size_t at, bool four, CRasterImage& out, int colours, bool topDown)
{
    // x and row are the place in stream order. row counts from the first stored row and is turned
    // into a picture row when a pixel is put.
    const int w = out.GetWidth(), h = out.GetHeight();
    int x = 0, row = 0;
    // Pixels beyond the picture are dropped but still advance x, and an index outside the palette
    // becomes 0.
    auto put = [&](std::uint32_t v) {
        if (x < w && row < h)
            out.SetRawTop(x, topDown ? row : h - 1 - row, v < std::uint32_t(colours) ? v : 0);
        ++x;
    };
    while (row < h) {
        if (!f.Has(at, 2))
            return false;
        const std::uint32_t count = f.U8(at), value = f.U8(at + 1);
        at += 2;
        // A non-zero count repeats the second byte. In 4-bit data its two halves alternate, high
        // one first: 05 12 gives 1 2 1 2 1.
        if (count > 0) {
            for (std::uint32_t i = 0; i < count; ++i)
                put(four ? (i & 1 ? value & 15 : value >> 4) : value);
            continue;
        }
        // A zero count is an escape: second byte 0 ends the row, 1 ends the picture, 2 moves the
        // place, and 3 or more announces that many literal pixels.
        if (value == 0) {
            x = 0;
            ++row;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            if (!f.Has(at, 2))
                return false;
            // The two bytes move right and on by that many rows; the pixels passed over are left
            // untouched.
            x += int(f.U8(at));
            row += int(f.U8(at + 1));
            at += 2;
        } else {
            // In 4-bit data two pixels share a byte, rounded up: 5 pixels take 3 bytes.
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            if (!f.Has(at, bytes))
                return false;
            for (std::uint32_t i = 0; i < value; ++i) {
                const std::uint32_t b = f.U8(at + (four ? i / 2 : i));
                put(four ? (i & 1 ? b & 15 : b >> 4) : b);
            }
            // Literal runs are padded to an even length, so those 3 bytes advance the place by 4.
            // The padding may lie past the end of the file, which the next Has catches.
            at += bytes + (bytes & 1);
        }
        // Ends a stream that keeps adding pixels without closing the row, so x cannot grow without
        // bound. One run starting inside the row stays within this margin.
        if (x > w + 255)
            return false;
    }
    // A full set of rows is accepted without an end-of-picture code.
    return true;
}

}  // namespace

// ---- BMP ------------------------------------------------------------------------------------

bool DecodeBmp(const std::uint8_t* data, std::size_t size, CRasterImage& out, std::string& error)
{
    // Checks the header, makes the picture with its palette, then unpacks run-length or plain
    // rows. out may already have been created when false is returned for damaged pixels.
    const Bytes f { data, size };
    // 26 bytes are the 14-byte file header and the smallest information header, 12 bytes, so the
    // fixed fields up to the 12-byte layout can be read after this.
    if (!f.Has(0, 26) || data[0] != 'B' || data[1] != 'M')
        return Bad(error, "the file is not a BMP picture");
    const std::uint32_t pixelOffset = f.U32(10);
    const std::uint32_t headerSize = f.U32(14);
    if (headerSize < 12 || !f.Has(14, headerSize))
        return Bad(error, "damaged BMP file");
    // 64 bits, so that negating the lowest 32-bit height does not overflow.
    std::int64_t w, h;
    std::uint32_t bpp, compression = 0, used = 0, ppm = 0;
    // The 12-byte header has 16-bit sizes and no fields for compression, resolution or colour
    // count, which keep their zero defaults.
    if (headerSize == 12) {
        w = f.U16(18);
        h = std::int16_t(f.U16(20));
        bpp = f.U16(24);
    } else {
        // The fields read below reach offset 50, inside the 54 bytes that a 40-byte header
        // guarantees; sizes from 13 to 39 are refused.
        if (headerSize < 40)
            return Bad(error, "damaged BMP file");
        w = std::int32_t(f.U32(18));
        h = std::int32_t(f.U32(22));
        bpp = f.U16(28);
        compression = f.U32(30);
        ppm = f.U32(38);
        used = f.U32(46);
    }
    // A negative height means the top row is stored first; from here on h is its absolute value.
    const bool topDown = h < 0;
    h = h < 0 ? -h : h;
    if (w <= 0 || h <= 0)
        return Bad(error, "damaged BMP file: no pixels");
    if (std::uint64_t(w) * std::uint64_t(h) > CRasterImage::kMaxPixels)
        return Bad(error, "the picture is too large");
    // A run of two bytes gives at most 255 pixels: a header claiming more than the bytes can
    // give is refused before its picture is made.
    if ((compression == 1 || compression == 2) &&
        std::uint64_t(w) * std::uint64_t(h) > 255 * std::uint64_t(size) + 65536)
        return Bad(error, "damaged BMP file: the pixels are cut short");
    std::uint32_t masks[3] = { 0, 0, 0 };
    if (compression == 3 && (bpp == 16 || bpp == 32)) {
        // The masks sit at offset 54 both after a 40-byte header and inside one of 52 bytes or
        // more.
        const std::size_t at = headerSize >= 52 ? 14 + 40 : 14 + headerSize;
        if (!f.Has(at, 12))
            return Bad(error, "damaged BMP file");
        masks[0] = f.U32(at);
        masks[1] = f.U32(at + 4);
        masks[2] = f.U32(at + 8);
    } else if (!(compression == 0 || (compression == 1 && bpp == 8) || (compression == 2 && bpp == 4))) {
        return Bad(error, "compressed BMP files of this kind are not supported");
    } else if (bpp == 16) {
        // Plain 16-bit pixels have five bits a channel, with the top bit unused.
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return Bad(error, "unsupported BMP colour depth");
    int colours = 0;
    if (bpp <= 8) {
        const std::uint32_t most = 1u << bpp;
        // 0 means a full palette, and a count too large for the depth is cut: at 4 bits, 0 and 300
        // both give 16.
        colours = int(used == 0 || used > most ? most : used);
        // Entries in the 12-byte layout are three bytes; otherwise a fourth, unused byte follows.
        const std::size_t entry = headerSize == 12 ? 3 : 4;
        const std::size_t at = 14 + headerSize + (compression == 3 && headerSize == 40 ? 12 : 0);
        if (!f.Has(at, std::uint64_t(colours) * entry))
            return Bad(error, "damaged BMP file: the palette is cut short");
        if (!out.Create(int(w), int(h), colours, &error))
            return false;
        for (int i = 0; i < colours; ++i) {
            const std::size_t e = at + std::size_t(i) * entry;
            // Entries are stored blue, green, red.
            out.SetPaletteColor(i, Rgb(f.U8(e + 2), f.U8(e + 1), f.U8(e)));
        }
    } else if (!out.Create(int(w), int(h), 0, &error)) {
        return false;
    }
    if (compression == 1 || compression == 2) {
        // For run-length data the stream is checked as it is read, because its length is not known
        // from the header.
        if (!DecodeBmpRle(f, pixelOffset, compression == 2, out, colours, topDown))
            return Bad(error, "damaged BMP file: the pixels are cut short");
        if (ppm > 0)
            out.SetDpi(int(std::lround(ppm * 0.0254)));
        return true;
    }
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) /
    // 32 = 4 words, so 16 bytes.
    const std::uint64_t stride = ((std::uint64_t(w) * bpp + 31) / 32) * 4;
    // This one test covers the whole block of rows, so the pixel loop below reads without further
    // checks.
    if (!f.Has(pixelOffset, stride * std::uint64_t(h)))
        return Bad(error, "damaged BMP file: the pixels are cut short");
    for (std::int64_t row = 0; row < h; ++row) {
        const std::uint8_t* s = data + pixelOffset + std::size_t(stride) * std::size_t(row);
        std::uint32_t* dst = out.RowTop(int(topDown ? row : h - 1 - row));
        for (std::int64_t x = 0; x < w; ++x) {
            std::uint32_t v;
            switch (bpp) {
            // The leftmost pixel is in the highest bit: x = 0 shifts by 7 and x = 7 by 0. At 4
            // bits the high half comes first in the same way.
            case 1: v = (s[x >> 3] >> (7 - (x & 7))) & 1; break;
            case 4: v = (s[x >> 1] >> (x & 1 ? 0 : 4)) & 15; break;
            case 8: v = s[x]; break;
            case 16: {
                const std::uint32_t p = std::uint32_t(s[2 * x]) | (std::uint32_t(s[2 * x + 1]) << 8);
                v = Rgb(MaskedChannel(p, masks[0]), MaskedChannel(p, masks[1]), MaskedChannel(p, masks[2]));
                break;
            }
            case 24: v = Rgb(s[3 * x + 2], s[3 * x + 1], s[3 * x]); break;
            default: {
                const std::uint8_t* q = s + 4 * x;
                const std::uint32_t p = std::uint32_t(q[0]) | (std::uint32_t(q[1]) << 8) | (std::uint32_t(q[2]) << 16) |
                                        (std::uint32_t(q[3]) << 24);
                // Without masks the three low bytes are already 0xRRGGBB and the fourth is
                // dropped.
                v = compression == 3 ? Rgb(MaskedChannel(p, masks[0]), MaskedChannel(p, masks[1]),
                                           MaskedChannel(p, masks[2]))
                                     : (p & 0xFFFFFF);
                break;
            }
            }
            // A short palette leaves values of the depth unused, so a pixel pointing past it
            // becomes index 0.
            if (bpp <= 8 && v >= std::uint32_t(colours))
                v = 0;
            dst[x] = v;
        }
    }
    // Stored as pixels per metre: 2835 * 0.0254 = 72.009, so 72 dots per inch. 0 means not given.
    if (ppm > 0)
        out.SetDpi(int(std::lround(ppm * 0.0254)));
    return true;
}

// Writes an uncompressed file with a 40-byte header: palette pictures at 1, 4 or 8 bits, others at
// 24. It has no failing path, hence the unnamed error parameter.
bool EncodeBmp(const CRasterImage& image, std::vector<std::uint8_t>& o, std::string&)
{
    const int w = image.GetWidth(), h = image.GetHeight(), n = image.GetNumColors();
    const std::uint32_t bpp = n ? std::uint32_t(PaletteDepth(n)) : 24;
    const std::uint32_t stride = ((std::uint32_t(w) * bpp + 31) / 32) * 4;
    const std::uint32_t paletteBytes = std::uint32_t(n) * 4;
    // The pixels start right after the file header, the information header and four bytes for each
    // palette entry.
    const std::uint32_t offset = 14 + 40 + paletteBytes;
    const std::uint64_t total = std::uint64_t(offset) + std::uint64_t(stride) * std::uint64_t(h);
    o.clear();
    o.reserve(std::size_t(total));
    o.push_back('B');
    o.push_back('M');
    // The size field has 32 bits, so a larger total is written as the highest value.
    Put32(o, std::uint32_t(std::min<std::uint64_t>(total, 0xFFFFFFFF)));
    Put32(o, 0);
    Put32(o, offset);
    Put32(o, 40);
    Put32(o, std::uint32_t(w));
    // A positive height declares that the bottom row comes first, which the row loop below has to
    // match.
    Put32(o, std::uint32_t(h));
    Put16(o, 1);
    Put16(o, bpp);
    Put32(o, 0);
    Put32(o, stride * std::uint32_t(h));
    const std::uint32_t ppm = std::uint32_t(std::lround(image.GetDpi() / 0.0254));
    Put32(o, ppm);
    Put32(o, ppm);
    Put32(o, std::uint32_t(n));
    Put32(o, 0);
    for (std::uint32_t c : image.GetPalette()) {
        o.push_back(std::uint8_t(c));
        o.push_back(std::uint8_t(c >> 8));
        o.push_back(std::uint8_t(c >> 16));
        o.push_back(0);
    }
    std::vector<std::uint8_t> line(stride);
    for (int row = h - 1; row >= 0; --row) {
        // Cleared for each row because 1- and 4-bit pixels are ORed in, and so that the padding
        // bytes are zero.
        std::fill(line.begin(), line.end(), 0);
        const std::uint32_t* s = image.RowTop(row);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = s[x];
            // Mirrors the decoder: pixel 0 goes to bit 7, pixel 7 to bit 0, and at 4 bits an even
            // x takes the high half.
            if (bpp == 1)
                line[std::size_t(x >> 3)] |= std::uint8_t((v & 1) << (7 - (x & 7)));
            else if (bpp == 4)
                line[std::size_t(x >> 1)] |= std::uint8_t((v & 15) << (x & 1 ? 0 : 4));
            else if (bpp == 8)
                line[std::size_t(x)] = std::uint8_t(v);
            else {
                line[std::size_t(3 * x)] = std::uint8_t(v);
                line[std::size_t(3 * x + 1)] = std::uint8_t(v >> 8);
                line[std::size_t(3 * x + 2)] = std::uint8_t(v >> 16);
            }
        }
        o.insert(o.end(), line.begin(), line.end());
    }
    return true;
}

// ---- PCX ------------------------------------------------------------------------------------

bool DecodePcx(const std::uint8_t* data, std::size_t size, CRasterImage& out, std::string& error)
{
    // The header fixes the layout and the size of a decoded line, then the run-length stream is
    // unpacked line by line and its planes are combined into pixels.
    const Bytes f { data, size };
    // The header is 128 bytes, and a 1 in byte 2 marks run-length coding, the kind read here.
    if (!f.Has(0, 128) || data[0] != 0x0A || data[2] != 1)
        return Bad(error, "the file is not a PCX picture");
    const std::uint32_t bpp = f.U8(3);
    // The window's edges are inclusive: 0 to 639 is 640 pixels. Signed 64-bit arithmetic turns
    // reversed edges into zero or less, refused below.
    const std::int64_t w = std::int64_t(f.U16(8)) - std::int64_t(f.U16(4)) + 1;
    const std::int64_t h = std::int64_t(f.U16(10)) - std::int64_t(f.U16(6)) + 1;
    const std::uint32_t dpi = f.U16(12);
    const std::uint32_t planes = f.U8(65);
    const std::uint32_t bytesPerLine = f.U16(66);
    if (w <= 0 || h <= 0)
        return Bad(error, "damaged PCX file: no pixels");
    if (std::uint64_t(w) * std::uint64_t(h) > CRasterImage::kMaxPixels)
        return Bad(error, "the picture is too large");
    // Layouts accepted: 1 bit in one plane, 16 colours as four 1-bit planes or one 4-bit plane,
    // 8-bit indices, and 8-bit colour in three or four planes.
    const bool mono = bpp == 1 && planes == 1;
    const bool sixteen = (bpp == 1 && planes == 4) || (bpp == 4 && planes == 1);
    const bool indexed8 = bpp == 8 && planes == 1;
    const bool rgb = bpp == 8 && (planes == 3 || planes == 4);
    if (!mono && !sixteen && !indexed8 && !rgb)
        return Bad(error, "unsupported PCX colour depth");
    // A plane's row has to hold w pixels; the pixel loop relies on this when it indexes line.
    if (std::uint64_t(bytesPerLine) * 8 < std::uint64_t(w) * bpp)
        return Bad(error, "damaged PCX file");
    const std::size_t lineBytes = std::size_t(bytesPerLine) * planes;
    // Two bytes of the stream give at most 63.
    if (std::uint64_t(lineBytes) * std::uint64_t(h) > 32 * std::uint64_t(size))
        return Bad(error, "damaged PCX file: the pixels are cut short");
    const int colours = mono ? 2 : sixteen ? 16 : indexed8 ? 256 : 0;
    if (!out.CreateForDecoding(int(w), int(h), colours, &error))
        return false;
    // Black and white are set whatever colours the header gives.
    if (mono) {
        out.SetPaletteColor(0, 0x000000);
        out.SetPaletteColor(1, 0xFFFFFF);
    } else if (sixteen) {
        // The sixteen colours are in the header itself, three bytes each from offset 16.
        for (int i = 0; i < 16; ++i)
            out.SetPaletteColor(i, Rgb(f.U8(16 + 3 * i), f.U8(17 + 3 * i), f.U8(18 + 3 * i)));
    } else if (indexed8) {
        // A 256-colour palette takes up the last 769 bytes, a 0x0C marker and 768 bytes of colour.
        // The size test keeps it clear of the header; without the marker a grey ramp is used.
        if (size >= 128 + 769 && data[size - 769] == 0x0C)
            for (int i = 0; i < 256; ++i) {
                const std::size_t e = size - 768 + std::size_t(i) * 3;
                out.SetPaletteColor(i, Rgb(f.U8(e), f.U8(e + 1), f.U8(e + 2)));
            }
        else
            for (std::uint32_t i = 0; i < 256; ++i)
                out.SetPaletteColor(int(i), Rgb(i, i, i));
    }
    // The run-length stream is one sequence: some writers let a run cross the line end.
    const std::size_t end = indexed8 && size >= 128 + 769 && data[size - 769] == 0x0C ? size - 769 : size;
    // The pixel stream starts right after the header; end keeps it from running into a trailing
    // palette.
    std::size_t at = 128;
    std::vector<std::uint8_t> line(lineBytes);
    // The unfinished run is kept outside the row loop, so what is left at the end of one line
    // carries on into the next.
    std::size_t runLeft = 0;
    std::uint8_t runValue = 0;
    for (std::int64_t y = 0; y < h; ++y) {
        for (std::size_t i = 0; i < lineBytes; ++i) {
            if (runLeft == 0) {
                if (at >= end)
                    return Bad(error, "damaged PCX file: the pixels are cut short");
                const std::uint8_t c = data[at++];
                // Two high bits set mark a count in the low six: C5 07 gives five bytes of 07. A
                // byte without them stands for itself once.
                if ((c & 0xC0) == 0xC0) {
                    if (at >= end)
                        return Bad(error, "damaged PCX file: the pixels are cut short");
                    runLeft = c & 0x3F;
                    runValue = data[at++];
                } else {
                    runLeft = 1;
                    runValue = c;
                }
                if (runLeft == 0) {
                    // At i = 0 this wraps round, and the loop's own increment brings it back to 0,
                    // so the same place is tried again.
                    --i;  // a run of zero bytes carries nothing
                    continue;
                }
            }
            // Fills a whole line, its planes one after another, before pixels are formed.
            line[i] = runValue;
            --runLeft;
        }
        std::uint32_t* dst = out.RowTop(int(y));
        for (std::int64_t x = 0; x < w; ++x) {
            if (mono) {
                dst[x] = (line[std::size_t(x >> 3)] >> (7 - (x & 7))) & 1;
            } else if (bpp == 1) {
                std::uint32_t v = 0;
                // Plane p supplies bit p of the index: bits 1, 0, 1, 0 from planes 0 to 3 give 1 +
                // 4 = 5.
                for (std::uint32_t p = 0; p < 4; ++p)
                    v |= ((line[p * bytesPerLine + std::size_t(x >> 3)] >> (7 - (x & 7))) & 1u) << p;
                dst[x] = v;
            } else if (bpp == 4) {
                dst[x] = (line[std::size_t(x >> 1)] >> (x & 1 ? 0 : 4)) & 15;
            } else if (indexed8) {
                dst[x] = line[std::size_t(x)];
            } else {
                // The planes are red, green and blue, each bytesPerLine long; a fourth one is
                // unpacked with the line but not used.
                dst[x] = Rgb(line[std::size_t(x)], line[bytesPerLine + std::size_t(x)],
                             line[2 * std::size_t(bytesPerLine) + std::size_t(x)]);
            }
        }
    }
    out.SetDpi(int(dpi));
    return true;
}

namespace {

// Codes n bytes as runs in the form DecodePcx reads. A run does not go past the bytes given, so it
// ends with the line.
void PutPcxLine(std::vector<std::uint8_t>& o, const std::uint8_t* s, std::size_t n)
{
    for (std::size_t i = 0; i < n;) {
        std::size_t run = 1;
        // The count has six bits, so a run stops at 63 and a longer one is split.
        while (i + run < n && run < 63 && s[i + run] == s[i])
            ++run;
        // A lone byte with both high bits set needs a count, or it would be read as one: C1 is
        // written C1 C1. Three bytes of 07 become C3 07, a single one stays 07.
        if (run > 1 || (s[i] & 0xC0) == 0xC0)
            o.push_back(std::uint8_t(0xC0 | run));
        o.push_back(s[i]);
        i += run;
    }
}

}  // namespace

// Up to two colours become 1-bit, larger palettes 8-bit indices with a trailing palette, and
// direct colour three 8-bit planes.
bool EncodePcx(const CRasterImage& image, std::vector<std::uint8_t>& o, std::string& error)
{
    const int w = image.GetWidth(), h = image.GetHeight(), n = image.GetNumColors();
    // Sizes are held in 16-bit header fields.
    if (w > 65535 || h > 65535)
        return Bad(error, "the picture is too large for a PCX file");
    const bool mono = n > 0 && n <= 2;
    const std::uint32_t bpp = mono ? 1 : 8;
    const std::uint32_t planes = n ? 1 : 3;
    std::uint32_t bytesPerLine = (std::uint32_t(w) * bpp + 7) / 8;
    // Rounded up to an even count: 17 pixels of 1 bit need 3 bytes and get 4.
    bytesPerLine += bytesPerLine & 1;
    o.assign(128, 0);
    o[0] = 0x0A;
    o[1] = 5;
    o[2] = 1;
    o[3] = std::uint8_t(bpp);
    // Overwrites two bytes of the header already laid out, low byte first.
    auto set16 = [&](std::size_t at, std::uint32_t v) {
        o[at] = std::uint8_t(v);
        o[at + 1] = std::uint8_t(v >> 8);
    };
    // The last column and row are stored, not the size; the first ones stay 0 from the assign
    // above.
    set16(8, std::uint32_t(w - 1));
    set16(10, std::uint32_t(h - 1));
    set16(12, std::uint32_t(std::min(image.GetDpi(), 65535)));
    set16(14, std::uint32_t(std::min(image.GetDpi(), 65535)));
    // Readers without a palette take a 1-bit PCX as 0 black, 1 white: a picture whose index 0 is
    // white has its bits flipped. The header's first two colours then describe the bits as
    // written, for the readers that take them (netpbm does; GIMP reads the bits alone).
    const bool swapMono = mono && image.GetPalette()[0] == 0xFFFFFF;
    if (mono) {
        for (int i = 0; i < 2; ++i) {
            // With the bits flipped, header colour 0 has to come from palette entry 1 and colour 1
            // from entry 0.
            const int index = swapMono ? i ^ 1 : i;
            // A one-colour palette has no entry 1. For a single white entry the swap gives i = 0
            // the missing entry, written black, and i = 1 the white one.
            const std::uint32_t c = index < n ? image.GetPalette()[std::size_t(index)] : i ? 0xFFFFFFu : 0u;
            o[std::size_t(16 + 3 * i)] = std::uint8_t(c >> 16);
            o[std::size_t(17 + 3 * i)] = std::uint8_t(c >> 8);
            o[std::size_t(18 + 3 * i)] = std::uint8_t(c);
        }
    }
    o[65] = std::uint8_t(planes);
    set16(66, bytesPerLine);
    set16(68, 1);
    std::vector<std::uint8_t> line(std::size_t(bytesPerLine) * planes);
    for (int y = 0; y < h; ++y) {
        // The 1-bit case ORs into the line, and the padding has to be zero.
        std::fill(line.begin(), line.end(), 0);
        const std::uint32_t* s = image.RowTop(y);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = s[x];
            if (mono) {
                // Flipped to agree with the swapped header colours: index 0 for white is written
                // as bit 1.
                const std::uint32_t bit = swapMono ? (v ^ 1) : v;
                line[std::size_t(x >> 3)] |= std::uint8_t((bit & 1) << (7 - (x & 7)));
            } else if (n) {
                line[std::size_t(x)] = std::uint8_t(v);
            } else {
                // Red, green and blue go to separate planes within the same line buffer.
                line[std::size_t(x)] = std::uint8_t(v >> 16);
                line[bytesPerLine + std::size_t(x)] = std::uint8_t(v >> 8);
                line[2 * std::size_t(bytesPerLine) + std::size_t(x)] = std::uint8_t(v);
            }
        }
        // The planes are coded as one sequence, so a run may cross from one plane to the next but
        // not from row to row.
        PutPcxLine(o, line.data(), line.size());
    }
    if (n && !mono) {
        // The marker and 768 bytes form the 769-byte tail that DecodePcx looks for, so the palette
        // is filled up to 256 entries with black.
        o.push_back(0x0C);
        for (int i = 0; i < 256; ++i) {
            const std::uint32_t c = i < n ? image.GetPalette()[std::size_t(i)] : 0;
            o.push_back(std::uint8_t(c >> 16));
            o.push_back(std::uint8_t(c >> 8));
            o.push_back(std::uint8_t(c));
        }
    }
    return true;
}

// ---- TGA ------------------------------------------------------------------------------------

bool DecodeTga(const std::uint8_t* data, std::size_t size, CRasterImage& out, std::string& error)
{
    // Header, optional palette and pixels follow one another. at moves through them, and store
    // turns the running pixel number into a place in the picture.
    const Bytes f { data, size };
    if (!f.Has(0, 18))
        return Bad(error, "the file is not a TGA picture");
    const std::uint32_t idLength = f.U8(0), mapType = f.U8(1), type = f.U8(2);
    const std::uint32_t mapFirst = f.U16(3), mapLength = f.U16(5), mapDepth = f.U8(7);
    const std::int64_t w = f.U16(12), h = f.U16(14);
    const std::uint32_t bpp = f.U8(16), descriptor = f.U8(17);
    // Bit 3 of the type marks run-length coding: types 9, 10 and 11 are the packed forms of 1
    // (palette), 2 (colour) and 3 (grey).
    const std::uint32_t base = type & ~8u;
    const bool rle = (type & 8) != 0;
    if (mapType > 1 || (base != 1 && base != 2 && base != 3) || type > 11)
        return Bad(error, "the file is not a TGA picture");
    if (w <= 0 || h <= 0)
        return Bad(error, "damaged TGA file: no pixels");
    if (std::uint64_t(w) * std::uint64_t(h) > CRasterImage::kMaxPixels)
        return Bad(error, "the picture is too large");
    if ((base == 1 && (mapType != 1 || (bpp != 8 && bpp != 16))) ||
        (base == 2 && bpp != 15 && bpp != 16 && bpp != 24 && bpp != 32) || (base == 3 && bpp != 8))
        return Bad(error, "unsupported TGA colour depth");
    // Rounded up to whole bytes, so 15-bit entries take two.
    const std::uint32_t entryBytes = (mapDepth + 7) / 8;
    std::size_t at = 18 + idLength;
    std::vector<std::uint32_t> map;
    // A palette may be present in a colour or grey file too. It is read all the same, so that at
    // ends up on the first pixel.
    if (mapType == 1) {
        if (mapDepth != 15 && mapDepth != 16 && mapDepth != 24 && mapDepth != 32)
            return Bad(error, "damaged TGA file: unknown palette depth");
        if (!f.Has(at, std::uint64_t(mapLength) * entryBytes))
            return Bad(error, "damaged TGA file: the palette is cut short");
        for (std::uint32_t i = 0; i < mapLength; ++i) {
            const std::size_t e = at + i * entryBytes;
            if (entryBytes == 2) {
                const std::uint32_t p = f.U16(e);
                // Five bits a channel scaled to 0..255: 31 becomes 255 and 16 becomes 131.
                map.push_back(Rgb(((p >> 10) & 31) * 255 / 31, ((p >> 5) & 31) * 255 / 31, (p & 31) * 255 / 31));
            } else {
                map.push_back(Rgb(f.U8(e + 2), f.U8(e + 1), f.U8(e)));
            }
        }
        at += std::size_t(mapLength) * entryBytes;
    }
    // A packet of one pixel value gives at most 128 pixels.
    const std::uint64_t pixelsThere = (size - std::min(size, at)) * (rle ? 128 : 1);
    // With 1000 bytes left, at most 1000 pixels are believed for plain data and 128000 for packed
    // data. This is a coarse test made before the picture is created; exact ones follow.
    if (std::uint64_t(w) * std::uint64_t(h) > pixelsThere)
        return Bad(error, "damaged TGA file: the pixels are cut short");
    int colours = 0;
    if (base == 1) {
        // Pixel values count from 0 while the stored entries begin at mapFirst, so the sum of the
        // two has to fit in 256.
        if (mapLength == 0 || mapLength > 256 || mapFirst + mapLength > 256)
            return Bad(error, "unsupported TGA palette");
        colours = int(mapFirst + mapLength);
    } else if (base == 3) {
        colours = 256;
    }
    if (!out.CreateForDecoding(int(w), int(h), colours, &error))
        return false;
    if (base == 1)
        for (std::uint32_t i = 0; i < mapLength; ++i)
            out.SetPaletteColor(int(mapFirst + i), map[i]);
    else if (base == 3)
        for (std::uint32_t i = 0; i < 256; ++i)
            out.SetPaletteColor(int(i), Rgb(i, i, i));
    const std::uint32_t pixelBytes = (bpp + 7) / 8;
    // Reads one pixel of pixelBytes bytes as an index or as 0xRRGGBB; callers have checked that
    // the bytes are there.
    auto value = [&](const std::uint8_t* p) -> std::uint32_t {
        switch (pixelBytes) {
        case 1: return p[0];
        case 2: {
            const std::uint32_t v = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8);
            // A 16-bit index is passed on whole, and store replaces it with 0 if it is past the
            // palette.
            if (base == 1)
                return v;
            return Rgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
        }
        // Three or four bytes, blue first; the fourth is ignored.
        default: return Rgb(p[2], p[1], p[0]);
        }
    };
    // Bit 5 of the descriptor means that the top row comes first and bit 4 that rows run from
    // right to left.
    const bool topFirst = (descriptor & 0x20) != 0;
    const bool rightFirst = (descriptor & 0x10) != 0;
    const std::uint64_t count = std::uint64_t(w) * std::uint64_t(h);
    // Plain pixels are checked here as one block, so the loop below reads them without testing
    // each.
    if (!rle && !f.Has(at, count * pixelBytes))
        return Bad(error, "damaged TGA file: the pixels are cut short");
    std::uint64_t k = 0;
    // Places pixel number k and moves on. In a file 10 wide, k = 23 is stored row 2, column 3,
    // before the two flips.
    auto store = [&](std::uint32_t v) {
        const std::int64_t row = std::int64_t(k / std::uint64_t(w)), col = std::int64_t(k % std::uint64_t(w));
        const int y = int(topFirst ? row : h - 1 - row);
        const int x = int(rightFirst ? w - 1 - col : col);
        if (colours && v >= std::uint32_t(colours))
            v = 0;
        out.SetRawTop(x, y, v);
        ++k;
    };
    while (k < count) {
        if (!rle) {
            store(value(data + at));
            at += pixelBytes;
            continue;
        }
        if (!f.Has(at, 1))
            return Bad(error, "damaged TGA file: the pixels are cut short");
        const std::uint32_t head = data[at++];
        // The low seven bits hold the length less one, so 0x83 is a run of 4. Cutting it to the
        // pixels still missing keeps a long last packet inside the picture.
        const std::uint64_t n = std::min<std::uint64_t>((head & 0x7F) + 1, count - k);
        // The high bit tells a run, one value repeated n times, from a packet of n separate
        // values. Packets may cross row ends, as store works from k alone.
        if (head & 0x80) {
            if (!f.Has(at, pixelBytes))
                return Bad(error, "damaged TGA file: the pixels are cut short");
            const std::uint32_t v = value(data + at);
            at += pixelBytes;
            for (std::uint64_t i = 0; i < n; ++i)
                store(v);
        } else {
            if (!f.Has(at, n * pixelBytes))
                return Bad(error, "damaged TGA file: the pixels are cut short");
            for (std::uint64_t i = 0; i < n; ++i, at += pixelBytes)
                store(value(data + at));
        }
    }
    return true;
}

// Writes plain pixels, with no run-length coding: 8-bit indices behind a 24-bit palette, or 24-bit
// colour. The resolution is not stored.
bool EncodeTga(const CRasterImage& image, std::vector<std::uint8_t>& o, std::string& error)
{
    const int w = image.GetWidth(), h = image.GetHeight(), n = image.GetNumColors();
    if (w > 65535 || h > 65535)
        return Bad(error, "the picture is too large for a TGA file");
    o.assign(18, 0);
    o[1] = n ? 1 : 0;
    o[2] = n ? 1 : 2;
    // The palette length needs both bytes, since 256 colours are 0x0100.
    o[5] = std::uint8_t(n);
    o[6] = std::uint8_t(n >> 8);
    o[7] = n ? 24 : 0;
    o[12] = std::uint8_t(w);
    o[13] = std::uint8_t(w >> 8);
    o[14] = std::uint8_t(h);
    o[15] = std::uint8_t(h >> 8);
    o[16] = n ? 8 : 24;
    o[17] = 0;  // bottom row first
    // Blue, green, red, as for the pixels. Without a palette the loop is expected to add nothing,
    // in keeping with the length of 0 in the header.
    for (std::uint32_t c : image.GetPalette()) {
        o.push_back(std::uint8_t(c));
        o.push_back(std::uint8_t(c >> 8));
        o.push_back(std::uint8_t(c >> 16));
    }
    o.reserve(o.size() + std::size_t(w) * std::size_t(h) * (n ? 1 : 3));
    // Goes from the last row up, to agree with the descriptor byte of 0.
    for (int row = h - 1; row >= 0; --row) {
        const std::uint32_t* s = image.RowTop(row);
        for (int x = 0; x < w; ++x) {
            if (n) {
                o.push_back(std::uint8_t(s[x]));
            } else {
                o.push_back(std::uint8_t(s[x]));
                o.push_back(std::uint8_t(s[x] >> 8));
                o.push_back(std::uint8_t(s[x] >> 16));
            }
        }
    }
    return true;
}

}  // namespace velmora

// TIFF through libtiff, over memory. libtiff's error hook returns, so each call's result is
// checked; the per-file hooks keep messages off the terminal and out of other threads' files.
#include "import/raster/raster_codecs.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

namespace velmora {

namespace {

// One in-memory file as the libtiff callbacks see it. A non-null `out` selects writing and the
// vector supplies both bytes and length; otherwise `data` and `size` describe the caller's buffer,
// which is only read. `at` is the shared cursor, and `message` keeps the first error for the
// caller.
struct MemoryFile {
    const std::uint8_t* data = nullptr;  // reading
    std::vector<std::uint8_t>* out = nullptr;  // writing
    std::size_t size = 0;
    std::size_t at = 0;
    std::string message;
};

// In write mode this reads back from the vector, so libtiff can revisit what it has already
// written. At or past the end the result is 0, not an error.
tmsize_t ReadProc(thandle_t h, void* buf, tmsize_t n)
{
    auto* f = static_cast<MemoryFile*>(h);
    const std::size_t length = f->out ? f->out->size() : f->size;
    if (n < 0 || f->at >= length)
        return 0;
    // A read that crosses the end is cut short: with 10 bytes left and 16 asked for, 10 are copied
    // and returned.
    const std::size_t k = std::min<std::size_t>(std::size_t(n), length - f->at);
    std::memcpy(buf, (f->out ? f->out->data() : f->data) + f->at, k);
    f->at += k;
    return tmsize_t(k);
}

tmsize_t WriteProc(thandle_t h, void* buf, tmsize_t n)
{
    auto* f = static_cast<MemoryFile*>(h);
    if (!f->out || n < 0)
        return -1;
    // The vector grows only when the write passes its end. Writes further back overwrite in place,
    // which libtiff needs to patch offsets it wrote earlier.
    if (f->at + std::size_t(n) > f->out->size())
        f->out->resize(f->at + std::size_t(n));
    std::memcpy(f->out->data() + f->at, buf, std::size_t(n));
    f->at += std::size_t(n);
    return n;
}

toff_t SeekProc(thandle_t h, toff_t offset, int whence)
{
    auto* f = static_cast<MemoryFile*>(h);
    const std::size_t length = f->out ? f->out->size() : f->size;
    // A negative offset arrives as a huge unsigned value and the sum wraps back: at 100, an offset
    // of -20 gives 80. A target before the start wraps to a value above the limit below and is
    // refused.
    std::uint64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->at : length;
    const std::uint64_t target = base + offset;
    if (target > (std::uint64_t(1) << 40))
        return toff_t(-1);
    // A writer may seek past its end and the gap is filled with zeros; a reader may go as far as
    // the end but not beyond it.
    if (f->out && target > f->out->size())
        f->out->resize(std::size_t(target));
    else if (!f->out && target > f->size)
        return toff_t(-1);
    f->at = std::size_t(target);
    return toff_t(f->at);
}

// Nothing to release here: the bytes belong to whoever filled in the MemoryFile.
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t h)
{
    auto* f = static_cast<MemoryFile*>(h);
    return toff_t(f->out ? f->out->size() : f->size);
}
// Returning 0 says no mapping is available, so libtiff fetches its data through ReadProc.
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

// Keeps the first message only, since later ones tend to be consequences of it, and cuts it to 255
// characters. The non-zero result tells libtiff the message is handled, so its global handler is
// not called.
int OnError(TIFF*, void* user, const char*, const char* fmt, va_list args)
{
    auto* f = static_cast<MemoryFile*>(user);
    if (f->message.empty()) {
        char text[256];
        std::vsnprintf(text, sizeof text, fmt, args);
        f->message = text;
    }
    return 1;
}

// Warnings are dropped rather than stored, because EncodeTiff takes a non-empty message as
// failure.
int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Closing a file being written can still flush through the callbacks, so the MemoryFile has to
// outlive the handle; both users declare it first.
struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};

// The handle keeps the address of `file` for its callbacks and messages, so `file` must stay where
// it is until the handle is closed. The caller owns the result, which is null on failure.
TIFF* Open(MemoryFile& file, const char* mode)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, &file);
    // Bounds any single libtiff allocation to four bytes for each pixel of the largest picture, so
    // damaged sizes in a file cannot request more.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(CRasterImage::kMaxPixels * 4));
    TIFF* t = TIFFClientOpenExt("picture", mode, &file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                                UnmapProc, options);
    // libtiff has copied the settings into the handle by now, so the options can go whether or not
    // the open succeeded.
    TIFFOpenOptionsFree(options);
    return t;
}

// The result is always false, so callers can return it directly. libtiff's own text, if there was
// one, follows `what` after a colon.
bool Failed(std::string& error, const MemoryFile& file, const char* what)
{
    error = std::string(what) + (file.message.empty() ? "" : ": " + file.message);
    return false;
}

void ReadResolution(TIFF* t, CRasterImage& out)
{
    float xres = 0;
    std::uint16_t unit = RESUNIT_INCH;
    // Written as !(xres > 0) so that NaN fails too. Without a usable value the picture's
    // resolution stays as it was.
    if (!TIFFGetField(t, TIFFTAG_XRESOLUTION, &xres) || !(xres > 0) || !std::isfinite(xres))
        return;
    TIFFGetFieldDefaulted(t, TIFFTAG_RESOLUTIONUNIT, &unit);
    // The cap at 1e6 keeps the rounded value within int. Per centimetre, 118.11 becomes 118.11 *
    // 2.54 = 299.9994, which rounds to 300 dpi. Any other unit gives no absolute size and is
    // ignored.
    if (unit == RESUNIT_INCH)
        out.SetDpi(int(std::lround(std::min(xres, 1e6f))));
    else if (unit == RESUNIT_CENTIMETER)
        out.SetDpi(int(std::lround(std::min(xres * 2.54f, 1e6f))));
}

}  // namespace

// Simple one-sample pictures are read line by line so that their palette indices survive;
// everything else goes through libtiff's RGBA conversion and ends up without a palette, unless the
// black-and-white test near the end gives it one.
bool DecodeTiff(const std::uint8_t* data, std::size_t size, CRasterImage& out, std::string& error)
{
    MemoryFile file;
    file.data = data;
    file.size = size;
    std::unique_ptr<TIFF, TiffCloser> t(Open(file, "rm"));
    if (!t)
        return Failed(error, file, "damaged TIFF file");
    std::uint32_t w = 0, h = 0;
    std::uint16_t bps = 1, spp = 1, photometric = PHOTOMETRIC_MINISWHITE, planar = PLANARCONFIG_CONTIG;
    if (!TIFFGetField(t.get(), TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(t.get(), TIFFTAG_IMAGELENGTH, &h))
        return Failed(error, file, "damaged TIFF file");
    TIFFGetFieldDefaulted(t.get(), TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(t.get(), TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(t.get(), TIFFTAG_PLANARCONFIG, &planar);
    // A missing tag leaves the initial min-is-white value in place.
    TIFFGetField(t.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    // The product is taken in 64 bits, since two 32-bit sides could wrap around and slip under the
    // limit.
    if (w == 0 || h == 0 || std::uint64_t(w) * h > CRasterImage::kMaxPixels) {
        error = w == 0 || h == 0 ? "damaged TIFF file: no pixels" : "the picture is too large";
        return false;
    }
    const bool indexed = spp == 1 && bps >= 1 && bps <= 8 && !TIFFIsTiled(t.get()) &&
                         (photometric == PHOTOMETRIC_PALETTE || photometric == PHOTOMETRIC_MINISBLACK ||
                          photometric == PHOTOMETRIC_MINISWHITE);
    if (indexed) {
        const int entries = 1 << bps;
        if (!out.CreateForDecoding(int(w), int(h), entries, &error))
            return false;
        if (photometric == PHOTOMETRIC_PALETTE) {
            // These arrays belong to libtiff and last only as long as the handle.
            std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
            if (!TIFFGetField(t.get(), TIFFTAG_COLORMAP, &r, &g, &b))
                return Failed(error, file, "damaged TIFF file: no colour map");
            // Colour maps are 16 bits an entry; some writers put 8-bit values in them.
            bool eightBit = true;
            // One entry above 255 is enough to treat the whole map as 16-bit.
            for (int i = 0; i < entries; ++i)
                if (r[i] > 255 || g[i] > 255 || b[i] > 255)
                    eightBit = false;
            // Scales with rounding: 65535 gives 255, and 32768 gives (32768 * 255 + 32767) / 65535
            // = 128. The largest intermediate still fits 32 bits.
            auto level = [eightBit](std::uint16_t v) {
                return eightBit ? std::uint32_t(v) : (std::uint32_t(v) * 255u + 32767u) / 65535u;
            };
            for (int i = 0; i < entries; ++i)
                out.SetPaletteColor(i, (level(r[i]) << 16) | (level(g[i]) << 8) | level(b[i]));
        } else {
            for (int i = 0; i < entries; ++i) {
                // Spreads the levels evenly over 0 to 255: two bits give 0, 85, 170 and 255. There
                // are at least two entries, so the divisor is never zero.
                std::uint32_t v = std::uint32_t(i * 255 / (entries - 1));
                if (photometric == PHOTOMETRIC_MINISWHITE)
                    v = 255 - v;
                out.SetPaletteColor(i, (v << 16) | (v << 8) | v);
            }
        }
        const tmsize_t lineSize = TIFFScanlineSize(t.get());
        // The loops below index the line by width, so a line too short for w samples must be
        // refused here. Ten 4-bit samples need 40 bits, hence at least 5 bytes.
        if (lineSize <= 0 || std::uint64_t(lineSize) * 8 < std::uint64_t(w) * bps)
            return Failed(error, file, "damaged TIFF file");
        std::vector<std::uint8_t> line(static_cast<std::size_t>(lineSize));
        const unsigned mask = (1u << bps) - 1;
        for (std::uint32_t y = 0; y < h; ++y) {
            if (TIFFReadScanline(t.get(), line.data(), y, 0) < 0)
                return Failed(error, file, "damaged TIFF file");
            std::uint32_t* dst = out.RowTop(int(y));
            if (bps == 8) {
                for (std::uint32_t x = 0; x < w; ++x)
                    dst[x] = line[x];
            } else {
                for (std::uint32_t x = 0; x < w; ++x) {
                    const std::uint64_t bit = std::uint64_t(x) * bps;
                    // The leftmost sample sits in the high bits. With 4-bit samples, x = 3 starts
                    // at bit 12, so byte 1 is shifted by 8 - 4 - 4 = 0 and the mask keeps its low
                    // half.
                    dst[x] = (line[bit >> 3] >> (8 - bps - (bit & 7))) & mask;
                }
            }
        }
    } else {
        if (!out.CreateForDecoding(int(w), int(h), 0, &error))
            return false;
        std::vector<std::uint32_t> rgba;
        try {
            rgba.resize(std::size_t(w) * h);
        } catch (const std::bad_alloc&) {
            error = "not enough memory for the picture";
            return false;
        }
        // The top-left orientation makes the first row of the buffer the top one, matching RowTop.
        // The final 0 asks libtiff to carry on past read errors where it can.
        if (!TIFFReadRGBAImageOriented(t.get(), w, h, rgba.data(), ORIENTATION_TOPLEFT, 0))
            return Failed(error, file, "unsupported or damaged TIFF file");
        for (std::uint32_t y = 0; y < h; ++y) {
            std::uint32_t* dst = out.RowTop(int(y));
            const std::uint32_t* src = rgba.data() + std::size_t(y) * w;
            // libtiff packs red in the lowest byte, while the picture keeps it in bits 16 to 23;
            // alpha is dropped.
            for (std::uint32_t x = 0; x < w; ++x)
                dst[x] = (TIFFGetR(src[x]) << 16) | (TIFFGetG(src[x]) << 8) | TIFFGetB(src[x]);
        }
    }
    // A grey file holding only black and white is a black-and-white picture however many grey
    // levels its samples could store (writers often keep 8 or 16 bits and an alpha sample):
    // two palette entries, as the same drawing read from a PNG has, and the cleaning of
    // two-colour pictures works on it.
    const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    // Only pure black and pure white are present at this point, so the threshold of 128 separates
    // them exactly.
    if (grey && out.GetNumColors() != 2 && out.UsesOnlyBlackAndWhite())
        out.Threshold(128);
    // This has to follow CreateForDecoding, which resets the resolution.
    ReadResolution(t.get(), out);
    return true;
}

// Writes one of three layouts: 1 bit for a black-and-white palette, 4 or 8 bits with a colour map
// for other palettes, and 8-bit RGB without one. After a failure `out` may hold part of a file.
bool EncodeTiff(const CRasterImage& image, std::vector<std::uint8_t>& out, std::string& error)
{
    out.clear();
    MemoryFile file;
    file.out = &out;
    std::unique_ptr<TIFF, TiffCloser> t(Open(file, "w"));
    if (!t)
        return Failed(error, file, "the TIFF file could not be written");
    const std::uint32_t w = std::uint32_t(image.GetWidth()), h = std::uint32_t(image.GetHeight());
    const auto& palette = image.GetPalette();
    const bool bilevel = palette.size() == 2 && ((palette[0] == 0 && palette[1] == 0xFFFFFF) ||
                                                 (palette[0] == 0xFFFFFF && palette[1] == 0));
    TIFF* tif = t.get();
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    std::vector<std::uint16_t> map;
    if (bilevel) {
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, palette[0] == 0 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_MINISWHITE);
    } else if (!palette.empty()) {
        const int bps = palette.size() <= 16 ? 4 : 8;
        const std::size_t entries = std::size_t(1) << bps;
        // The map is three consecutive runs of `entries` values, red then green then blue; slots
        // beyond the palette stay black.
        map.assign(entries * 3, 0);
        for (std::size_t i = 0; i < palette.size(); ++i) {
            // Multiplying by 257 stretches 8 bits to 16 exactly: 255 becomes 65535. Any non-zero
            // level is then at least 257, so DecodeTiff does not take the map for an 8-bit one.
            map[i] = std::uint16_t(((palette[i] >> 16) & 255) * 257);
            map[entries + i] = std::uint16_t(((palette[i] >> 8) & 255) * 257);
            map[2 * entries + i] = std::uint16_t((palette[i] & 255) * 257);
        }
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bps);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + entries, map.data() + 2 * entries);
    } else {
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    }
    // The default depends on the line size, so width, bits and samples must be set before this.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    if (image.GetDpi() > 0) {
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(image.GetDpi()));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(image.GetDpi()));
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    std::uint16_t bps = 8;
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    const tmsize_t lineSize = TIFFScanlineSize(tif);
    if (lineSize <= 0)
        return Failed(error, file, "the TIFF file could not be written");
    std::vector<std::uint8_t> line(static_cast<std::size_t>(lineSize));
    for (std::uint32_t y = 0; y < h; ++y) {
        // Packed samples are OR-ed in below, so bits left from the previous row would show
        // through.
        std::fill(line.begin(), line.end(), 0);
        const std::uint32_t* src = image.RowTop(int(y));
        for (std::uint32_t x = 0; x < w; ++x) {
            if (palette.empty()) {
                line[3 * x] = std::uint8_t(src[x] >> 16);
                line[3 * x + 1] = std::uint8_t(src[x] >> 8);
                line[3 * x + 2] = std::uint8_t(src[x]);
            } else {
                std::uint32_t v = src[x];
                if (bilevel)
                    v = palette[v] == 0xFFFFFF ? 1 : 0;
                if (bilevel && palette[0] == 0xFFFFFF)
                    v ^= 1;  // min-is-white stores white as 0
                if (bps == 8) {
                    line[x] = std::uint8_t(v);
                } else {
                    const std::uint32_t bit = x * bps;
                    // Mirrors the unpacking in DecodeTiff: a 1-bit sample at x = 10 goes into byte
                    // 1, shifted left by 8 - 1 - 2 = 5.
                    line[bit >> 3] |= std::uint8_t(v << (8 - bps - (bit & 7)));
                }
            }
        }
        if (TIFFWriteScanline(tif, line.data(), y, 0) < 0)
            return Failed(error, file, "the TIFF file could not be written");
    }
    if (!TIFFWriteDirectory(tif))
        return Failed(error, file, "the TIFF file could not be written");
    // Close before looking at the message: closing may still write, and an error there is reported
    // only through the hook.
    t.reset();
    return file.message.empty() || Failed(error, file, "the TIFF file could not be written");
}

}  // namespace velmora

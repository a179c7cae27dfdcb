/*
 * Renders drawings into bitmaps and saves bitmaps as BMP, PNG, JPEG or TIFF with a given
 * resolution. RenderToDib paints on a 24-bit surface and fills a bitmap of the requested depth
 * from it. SaveDibSection chooses 1, 8 or 24 bits for the file, converts the bitmap when its depth
 * does not fit, and passes it to libtiff, libpng, the direct BMP writer or the toolkit. The result
 * goes to a temporary file that takes the target's place only after a complete write, so a failed
 * save leaves an existing target as it was.
 */
#include "shared/ui/raster_export.h"

#include "platform/text_format.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/palette.h>

#include <png.h>
#include <tiffio.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace velmora {

namespace {

// Image handlers are registered once, on the first save, by the static's initialiser; the
// toolkit's SaveFile needs them.
void EnsureHandlers()
{
    static const bool done = [] {
        wxInitAllImageHandlers();
        return true;
    }();
    (void)done;
}

wxPalette PaletteOf(const CDibSection& dib)
{
    const auto& t = dib.ColourTable();
    std::vector<unsigned char> r, g, b;
    for (const auto& c : t) {
        r.push_back(c.r);
        g.push_back(c.g);
        b.push_back(c.b);
    }
    return wxPalette(static_cast<int>(t.size()), r.data(), g.data(), b.data());
}

// Rounded to the nearest whole number: 300 dpi is 11811.02 and gives 11811, 96 dpi is 3779.53 and
// gives 3780.
std::uint32_t PixelsPerMetre(int dotsPerInch)
{
    return static_cast<std::uint32_t>(std::lround(dotsPerInch / 0.0254));
}

// Writes the lowest byte first whatever the host's byte order: 11811, hex 2E23, becomes 23 2E 00
// 00. The four bytes must already exist in the string.
void PutLe32(std::string& b, size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>(v >> (8 * i));
}

// The toolkit truncates the resolution to whole pixels per centimetre (300 dpi becomes 299.72);
// BMP files get the pixels per metre nearest the resolution asked for.
bool FixResolution(const std::filesystem::path& file, RasterType type, int dotsPerInch)
{
    std::string b;
    {
        std::ifstream in(file, std::ios::binary);
        b.assign(std::istreambuf_iterator<char>(in), {});
        if (!in && !in.eof())
            return false;
    }
    const std::uint32_t ppm = PixelsPerMetre(dotsPerInch);
    if (type == RasterType::Bmp) {
        // 54 bytes are the 14-byte file header and the 40-byte info header, which hold both
        // resolution fields at 38 and 42.
        if (b.size() < 54 || b.compare(0, 2, "BM") != 0)
            return false;
        PutLe32(b, 38, ppm);
        PutLe32(b, 42, ppm);
    } else {
        return true;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(b.data(), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(out.flush());
}

// TIFF through libtiff directly: the toolkit's writer has no palette images.
bool SaveTiff(const CDibSection& dib, const std::filesystem::path& file, int depth, int dotsPerInch)
{
    TIFF* tif = TIFFOpen(file.c_str(), "w");
    if (!tif)
        return false;
    const auto w = static_cast<std::uint32_t>(dib.Width()), h = static_cast<std::uint32_t>(dib.Height());
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(dotsPerInch));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(dotsPerInch));
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    std::vector<std::uint16_t> map[3];
    if (depth == 1) {
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    } else if (depth == 8) {
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        // An 8-bit TIFF colour map has 256 entries per channel and libtiff reads them all, so a
        // shorter table is padded with black.
        for (auto& m : map)
            m.assign(256, 0);
        const auto& t = dib.ColourTable();
        for (size_t i = 0; i < t.size() && i < 256; ++i) {
            // TIFF map entries are 16 bits wide; 257 spreads 0 to 255 over the full range, as 255
            // * 257 = 65535.
            map[0][i] = static_cast<std::uint16_t>(t[i].r * 257);
            map[1][i] = static_cast<std::uint16_t>(t[i].g * 257);
            map[2][i] = static_cast<std::uint16_t>(t[i].b * 257);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, map[0].data(), map[1].data(), map[2].data());
    } else {
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    }
    // One row, rounded up to whole bytes: 10 pixels take 2 bytes at 1 bit, 10 at 8 bits and 30 in
    // RGB.
    std::vector<std::uint8_t> row(depth == 1 ? (w + 7) / 8 : depth == 8 ? w : 3 * w);
    bool ok = true;
    for (std::uint32_t y = 0; y < h && ok; ++y) {
        // The 1-bit branch only sets bits, so those of the row before must be cleared.
        std::fill(row.begin(), row.end(), 0);
        for (std::uint32_t x = 0; x < w; ++x) {
            if (depth == 1) {
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
                if (dib.GetRaw(static_cast<int>(x), static_cast<int>(y)))
                    row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            } else if (depth == 8) {
                row[x] = static_cast<std::uint8_t>(dib.GetRaw(static_cast<int>(x), static_cast<int>(y)));
            } else {
                const RgbColour c = dib.GetPixel(static_cast<int>(x), static_cast<int>(y));
                row[3 * x] = c.r;
                row[3 * x + 1] = c.g;
                row[3 * x + 2] = c.b;
            }
        }
        ok = TIFFWriteScanline(tif, row.data(), y, 0) >= 0;
    }
    TIFFClose(tif);
    return ok;
}

// PNG through libpng directly: the toolkit writes palette images with 8 bits whatever is asked.
bool SavePng(const CDibSection& dib, const std::filesystem::path& file, int depth, int dotsPerInch)
{
    FILE* fp = std::fopen(file.c_str(), "wb");
    if (!fp)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(fp);
        return false;
    }
    const auto w = static_cast<png_uint_32>(dib.Width()), h = static_cast<png_uint_32>(dib.Height());
    // Both vectors are built before setjmp, so an error jump from libpng does not leap over their
    // construction and they are still destroyed on return.
    std::vector<png_byte> row(depth == 1 ? (w + 7) / 8 : depth == 8 ? w : 3 * w);
    std::vector<png_color> palette;
    // libpng reports an error by jumping back here with a nonzero result; the half-written file is
    // left for SaveDibSection to remove.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(fp);
        return false;
    }
    png_init_io(png, fp);
    png_set_IHDR(png, info, w, h, depth == 1 ? 1 : 8, depth == 24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (depth != 24) {
        for (const auto& c : dib.ColourTable())
            palette.push_back({c.r, c.g, c.b});
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    const png_uint_32 ppm = PixelsPerMetre(dotsPerInch);
    png_set_pHYs(png, info, ppm, ppm, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < h; ++y) {
        std::fill(row.begin(), row.end(), 0);
        for (png_uint_32 x = 0; x < w; ++x) {
            const int xi = static_cast<int>(x), yi = static_cast<int>(y);
            if (depth == 1) {
                if (dib.GetRaw(xi, yi))
                    row[x / 8] |= static_cast<png_byte>(0x80 >> (x % 8));
            } else if (depth == 8) {
                row[x] = static_cast<png_byte>(dib.GetRaw(xi, yi));
            } else {
                const RgbColour c = dib.GetPixel(xi, yi);
                row[3 * x] = c.r;
                row[3 * x + 1] = c.g;
                row[3 * x + 2] = c.b;
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing writes out the last buffered bytes, so its failure counts as a failed save.
    return std::fclose(fp) == 0;
}

// BMP straight from the bitmap, whose rows are already the file's (bottom-up, padded to four
// bytes): no copy of the picture in another depth on the way.
bool SaveBmpDirect(const CDibSection& dib, const std::filesystem::path& file, int dotsPerInch)
{
    const std::vector<RgbColour>& table = dib.ColourTable();
    const std::vector<std::uint8_t>& pixels = dib.Pixels();
    const std::uint32_t tableBytes = static_cast<std::uint32_t>(table.size() * 4);
    // Pixels start after both headers and four bytes per colour: at 62 for 2 colours, 1078 for
    // 256, 54 for none.
    const std::uint32_t offset = 14 + 40 + tableBytes;
    // Zero filling also sets the fields not written below, among them the reserved words and the
    // compression, where 0 means none.
    std::string head(offset, '\0');
    head[0] = 'B';
    head[1] = 'M';
    PutLe32(head, 2, static_cast<std::uint32_t>(offset + pixels.size()));
    PutLe32(head, 10, offset);
    PutLe32(head, 14, 40);
    PutLe32(head, 18, static_cast<std::uint32_t>(dib.Width()));
    // A positive height tells readers that the rows run from the bottom up, as they do in the
    // pixel buffer.
    PutLe32(head, 22, static_cast<std::uint32_t>(dib.Height()));
    head[26] = 1;
    head[28] = static_cast<char>(dib.BitsPerPixel());
    PutLe32(head, 34, static_cast<std::uint32_t>(pixels.size()));
    PutLe32(head, 38, PixelsPerMetre(dotsPerInch));
    PutLe32(head, 42, PixelsPerMetre(dotsPerInch));
    // Zero colours used means the full number for the depth, which for 1 bit is the two in the
    // table.
    PutLe32(head, 46, static_cast<std::uint32_t>(table.size() == 2 ? 0 : table.size()));
    for (size_t i = 0; i < table.size(); ++i) {
        head[54 + 4 * i] = static_cast<char>(table[i].b);
        head[54 + 4 * i + 1] = static_cast<char>(table[i].g);
        head[54 + 4 * i + 2] = static_cast<char>(table[i].r);
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(head.data(), static_cast<std::streamsize>(head.size()));
    out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    return static_cast<bool>(out.flush());
}

}  // namespace

std::optional<RasterType> RasterTypeFromExtension(const std::filesystem::path& file)
{
    // Lower-cased first, so "Foto.JPG" counts as JPEG; only the last extension matters, and a name
    // without one gives no type.
    const std::string ext = ToLowerAscii(file.extension().string());
    if (ext == ".bmp")
        return RasterType::Bmp;
    if (ext == ".png")
        return RasterType::Png;
    if (ext == ".jpg" || ext == ".jpeg")
        return RasterType::Jpeg;
    if (ext == ".tif" || ext == ".tiff")
        return RasterType::Tiff;
    return std::nullopt;
}

std::unique_ptr<CDibSection> RenderToDib(int width, int height, int bitsPerPixel,
                                         const std::function<void(wxDC&)>& draw)
{
    auto dib = CreateDibSection(width, height, bitsPerPixel);
    if (!dib)
        return nullptr;
    wxBitmap bitmap;
    // Drawing is done in 24 bits whatever depth was asked for; FillFromRgb brings the result to
    // the bitmap's own depth.
    if (!bitmap.Create(width, height, 24))
        return nullptr;
    {
        // The DC lives in its own scope so that the bitmap is released from it before being
        // converted.
        wxMemoryDC dc(bitmap);
        // A new bitmap's contents are undefined, so the page is first painted white; an empty draw
        // function gives a blank page.
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        if (draw)
            draw(dc);
    }
    const wxImage image = bitmap.ConvertToImage();
    if (!image.IsOk())
        return nullptr;
    dib->FillFromRgb(image.GetData());
    return dib;
}

bool SaveDibSection(const CDibSection& dib, const std::filesystem::path& file, RasterType type, int dotsPerInch)
{
    EnsureHandlers();
    // Other depths move up to the next one written: 4 bits to 8, 16 bits to 24.
    int depth = dib.BitsPerPixel() == 1 ? 1 : dib.BitsPerPixel() <= 8 ? 8 : 24;
    if (type == RasterType::Jpeg)
        depth = 24;
    std::unique_ptr<CDibSection> eight;
    // The 8-bit writers store one palette index per byte, so a 4-bit bitmap is first converted to
    // a real 8-bit one.
    if (depth == 8 && dib.BitsPerPixel() != 8) {
        eight = CreateDibSection(dib.Width(), dib.Height(), 8);
        if (!eight)
            return false;
        eight->FillFromRgb(dib.ToRgb().data());
    }
    const CDibSection& indexed = eight ? *eight : dib;
    const bool bmpAsItIs = type == RasterType::Bmp && indexed.BitsPerPixel() == depth;
    // The toolkit's writers take a 24-bit copy: only for JPEG and the BMP depths the bitmap
    // does not hold as they are written.
    std::vector<std::uint8_t> rgb;
    wxImage image;
    if ((type == RasterType::Bmp && !bmpAsItIs) || type == RasterType::Jpeg) {
        rgb = dib.ToRgb();
        // The last argument leaves the buffer owned by rgb, which must live as long as the image;
        // it is declared first and so destroyed last.
        image = wxImage(dib.Width(), dib.Height(), rgb.data(), true);
        if (!image.IsOk())
            return false;
        image.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_INCHES);
        image.SetOption(wxIMAGE_OPTION_RESOLUTIONX, dotsPerInch);
        image.SetOption(wxIMAGE_OPTION_RESOLUTIONY, dotsPerInch);
    }

    // Named explicitly for SaveFile, because the temporary file's extension says nothing about the
    // format.
    wxBitmapType wxType = wxBITMAP_TYPE_BMP;
    switch (type) {
    case RasterType::Bmp:
        wxType = wxBITMAP_TYPE_BMP;
        if (bmpAsItIs) {
        } else if (depth == 1) {
            image.SetOption(wxIMAGE_OPTION_BMP_FORMAT, wxBMP_1BPP_BW);
        } else if (depth == 8) {
            image.SetPalette(PaletteOf(indexed));
            image.SetOption(wxIMAGE_OPTION_BMP_FORMAT, wxBMP_8BPP_PALETTE);
        } else {
            image.SetOption(wxIMAGE_OPTION_BMP_FORMAT, wxBMP_24BPP);
        }
        break;
    case RasterType::Png:
        break;
    case RasterType::Jpeg:
        wxType = wxBITMAP_TYPE_JPEG;
        break;
    case RasterType::Tiff:
        break;
    }
    // Beside the target, so that the rename stays within one file system; an older file of this
    // name is overwritten.
    const std::filesystem::path temp = file.string() + ".tmp";
    std::error_code ec;
    const bool written = type == RasterType::Tiff  ? SaveTiff(indexed, temp, depth, dotsPerInch)
                         : type == RasterType::Png ? SavePng(indexed, temp, depth, dotsPerInch)
                         : bmpAsItIs               ? SaveBmpDirect(indexed, temp, dotsPerInch)
                                                   : image.SaveFile(wxString::FromUTF8(temp.string()), wxType) &&
                                   FixResolution(temp, type, dotsPerInch);
    if (!written) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    // Replaces an existing target file; the error_code form reports failure, such as a target that
    // is a directory, instead of throwing.
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace velmora

// JPEG through libjpeg. Its error hook must not return: it longjmps back to the setjmp of the
// call, and the buffers that must be freed live in the caller's frame above it.
#include "import/raster/raster_codecs.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cmath>

#include <jpeglib.h>

namespace velmora {

namespace {

// The library's error manager with a jump target and text behind it. base has to stay the first
// member: OnError gets a pointer to base and casts it to the whole struct.
struct ErrorHook {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    // JMSG_LENGTH_MAX is the buffer size that format_message expects.
    char message[JMSG_LENGTH_MAX];
};

// Replaces the library's error_exit, whose default ends the process. The text is saved first,
// since the jump abandons the library's frames.
void OnError(j_common_ptr info)
{
    auto* hook = reinterpret_cast<ErrorHook*>(info->err);
    (*info->err->format_message)(info, hook->message);
    // The value 1 makes setjmp return non-zero, which leads into the caller's failure branch.
    std::longjmp(hook->jump, 1);
}

// Replaces the library's warning and trace output. Warnings about recoverable damage are neither
// printed nor counted, and decoding goes on.
void OnMessage(j_common_ptr, int) {}

}  // namespace

// Reads the header, refuses what cannot be handled, then fills the picture from the top row down.
// On false, error holds the reason; out may already have been created and partly filled if the
// damage shows up in the pixels.
bool DecodeJpeg(const std::uint8_t* data, std::size_t size, CRasterImage& out, std::string& error)
{
    jpeg_decompress_struct info {};
    ErrorHook hook {};
    // The error manager is installed before jpeg_create_decompress because creation can itself
    // report an error. jpeg_std_error fills in the whole of base, so the two overrides have to
    // follow it.
    info.err = jpeg_std_error(&hook.base);
    hook.base.error_exit = OnError;
    hook.base.emit_message = OnMessage;
    std::vector<std::uint8_t> line;
    // The jump target has to be set before the first library call that can fail; OnError lands
    // here.
    if (setjmp(hook.jump)) {
        jpeg_destroy_decompress(&info);
        error = std::string("damaged JPEG file: ") + hook.message;
        return false;
    }
    jpeg_create_decompress(&info);
    // The library reads from data in place, so the bytes must stay valid until decoding ends.
    // Empty input is reported through OnError.
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Tested on the header alone, before memory for the pixels is requested.
    if (std::uint64_t(info.image_width) * info.image_height > CRasterImage::kMaxPixels) {
        jpeg_destroy_decompress(&info);
        error = "the picture is too large";
        return false;
    }
    const volatile bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&info);
        error = "CMYK JPEG pictures are not supported";
        return false;
    }
    // Little-endian machines take blue, green, red and a filler byte straight into the rows;
    // the filler is cleared row by row while the row is in the cache.
    constexpr bool kDirect = std::endian::native == std::endian::little;
    // JCS_EXT_BGRX is a libjpeg-turbo extension and is named here whatever the byte order, so its
    // headers are needed on each platform.
    info.out_color_space = grey ? JCS_GRAYSCALE : kDirect ? JCS_EXT_BGRX : JCS_RGB;
    jpeg_start_decompress(&info);
    // output_width and output_height are valid only after jpeg_start_decompress. Grey pictures get
    // a 256-entry palette; a count of 0 asks for direct colour.
    if (!out.CreateForDecoding(int(info.output_width), int(info.output_height), grey ? 256 : 0, &error)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (grey)
        for (std::uint32_t i = 0; i < 256; ++i)
            out.SetPaletteColor(int(i), (i << 16) | (i << 8) | i);
    // Needed only where samples are converted one by one: one byte a pixel for grey, three for
    // RGB.
    if (grey || !kDirect)
        line.resize(std::size_t(info.output_width) * std::size_t(info.output_components));
    const int w = int(info.output_width);
    while (info.output_scanline < info.output_height) {
        const int y = int(info.output_scanline);
        if (kDirect && !grey) {
            JSAMPROW rows[16];
            // Asks for up to 16 rows at a time: a height of 40 gives requests of 16, 16 and 8 if
            // they are met in full. The library may deliver fewer, so the code below relies on
            // got, and the next turn starts from output_scanline.
            const int n = std::min<int>(16, int(info.output_height) - y);
            for (int k = 0; k < n; ++k)
                rows[k] = reinterpret_cast<JSAMPROW>(out.RowTop(y + k));
            const int got = int(jpeg_read_scanlines(&info, rows, JDIMENSION(n)));
            if (got <= 0)
                break;
            for (int k = 0; k < got; ++k) {
                std::uint32_t* dst = out.RowTop(y + k);
                // Bytes 10 20 30 FF read as 0xFF302010 and become 0x302010.
                for (int x = 0; x < w; ++x)
                    dst[x] &= 0xFFFFFFu;
            }
            continue;
        }
        JSAMPROW row = line.data();
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            break;
        std::uint32_t* dst = out.RowTop(y);
        const std::uint8_t* s = line.data();
        // The grey palette maps index i to grey level i, so a sample serves as its own index.
        if (grey)
            for (int x = 0; x < w; ++x)
                dst[x] = s[x];
        else
            for (int x = 0; x < w; ++x, s += 3)
                dst[x] = (std::uint32_t(s[0]) << 16) | (std::uint32_t(s[1]) << 8) | s[2];
    }
    // Rows the decoder gave up on stay white, never unset memory.
    for (int y = int(info.output_scanline); y < int(info.output_height); ++y) {
        std::uint32_t* dst = out.RowTop(y);
        std::fill(dst, dst + w, grey ? 255u : 0xFFFFFFu);
    }
    // Unit 1 is dots per inch and unit 2 dots per centimetre: 118 per centimetre gives 299.72,
    // stored as 300. Other units leave the resolution alone, since the densities then give just an
    // aspect ratio.
    if (info.density_unit == 1)
        out.SetDpi(info.X_density);
    else if (info.density_unit == 2)
        out.SetDpi(int(std::lround(info.X_density * 2.54)));
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

namespace {

// True when there is a palette and each entry has equal red, green and blue. A direct-colour
// picture has no palette and gives false.
bool IsGreyPalette(const CRasterImage& image)
{
    bool grey = image.GetNumColors() > 0;
    for (std::uint32_t c : image.GetPalette())
        if (((c >> 16) & 255) != (c & 255) || ((c >> 8) & 255) != (c & 255))
            grey = false;
    return grey;
}

}  // namespace

// Compresses into a buffer owned by the library and copies it to out at the very end, so a failure
// leaves out as it was.
bool EncodeJpeg(const CRasterImage& image, std::vector<std::uint8_t>& out, std::string& error)
{
    const volatile bool grey = IsGreyPalette(image);
    jpeg_compress_struct info {};
    ErrorHook hook {};
    info.err = jpeg_std_error(&hook.base);
    hook.base.error_exit = OnError;
    hook.base.emit_message = OnMessage;
    // Null and zero make jpeg_mem_dest allocate the buffer with malloc, hence the std::free after
    // use.
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    // Three bytes a pixel is enough for both layouts; a grey row uses the first third.
    std::vector<std::uint8_t> line(std::size_t(image.GetWidth()) * 3);
    if (setjmp(hook.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        error = std::string("the JPEG file could not be written: ") + hook.message;
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &length);
    info.image_width = JDIMENSION(image.GetWidth());
    info.image_height = JDIMENSION(image.GetHeight());
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so that is set before, and quality and sampling are
    // adjusted after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    // No chroma subsampling: outlines are thin coloured lines that halved chroma would smear.
    for (int c = 0; c < info.num_components; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    if (image.GetDpi() > 0) {
        info.density_unit = 1;
        // The density field has 16 bits, so larger values are capped at 65535.
        info.X_density = info.Y_density = UINT16(std::min(image.GetDpi(), 65535));
    }
    jpeg_start_compress(&info, TRUE);
    const int w = image.GetWidth();
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        std::uint8_t* d = line.data();
        for (int x = 0; x < w; ++x) {
            // JPEG rows run from the top, while this accessor is given the row counted from the
            // other end: scanline 0 of a 100-row picture asks for row 99.
            const std::uint32_t c = image.GetPixelColor(x, image.GetHeight() - 1 - y);
            // With equal channels the low byte of the colour is the grey level.
            if (grey) {
                *d++ = std::uint8_t(c);
            } else {
                *d++ = std::uint8_t(c >> 16);
                *d++ = std::uint8_t(c >> 8);
                *d++ = std::uint8_t(c);
            }
        }
        JSAMPROW row = line.data();
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Finishing flushes the last bytes and sets buffer and length, so the copy to out has to come
    // after it.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    out.assign(buffer, buffer + length);
    std::free(buffer);
    return true;
}

}  // namespace velmora

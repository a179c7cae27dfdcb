/*
 * Holds a picture as 32-bit pixels that are either palette indices or, when the palette is empty,
 * RGB values, and loads, saves and edits it. Load reads a file into memory and passes it to
 * Decode, which picks a codec and takes over the result only on success; Save runs Encode first
 * and then writes the bytes. The colour operations change just the palette when there is one,
 * while the geometric ones move pixels and ignore colour. The GIF codec is the one piece of shared
 * state and has to be installed before GIF pictures can be handled.
 */
#include "import/raster/raster_image.h"

#include "import/raster/raster_codecs.h"
#include "shared/files/atomic_file.h"
#include "shared/files/file_utils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include <sys/mman.h>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace velmora {

namespace {

// Shared by all pictures. Decode and Encode test the function they need before calling it, so an
// unset codec ends in an error message.
GifCodec g_gif;

// Always false, so a caller can report and return in one statement; a null `error` just drops the
// text.
bool Fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

// Rounds before clamping, so 254.6 becomes 255 and -3.2 becomes 0.
std::uint8_t Clamp255(double v)
{
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// What the first bytes say the file is; -1 when none of the signatures matches (TGA has none).
int SniffType(const std::uint8_t* d, std::size_t n)
{
    // Each test checks the length before touching the bytes, so short or empty input falls through
    // to -1.
    if (n >= 8 && d[0] == 0x89 && d[1] == 'P' && d[2] == 'N' && d[3] == 'G')
        return kRasterPng;
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF)
        return kRasterJpg;
    // Both byte orders are accepted: II stores 42 low byte first, MM high byte first.
    if (n >= 4 && ((d[0] == 'I' && d[1] == 'I' && d[2] == 42 && d[3] == 0) ||
                   (d[0] == 'M' && d[1] == 'M' && d[2] == 0 && d[3] == 42)))
        return kRasterTif;
    if (n >= 6 && d[0] == 'G' && d[1] == 'I' && d[2] == 'F' && d[3] == '8')
        return kRasterGif;
    if (n >= 2 && d[0] == 'B' && d[1] == 'M')
        return kRasterBmp;
    // These three bytes are a weak signature, so a full 128-byte header is required as well and
    // the test comes last.
    if (n >= 128 && d[0] == 0x0A && d[1] <= 5 && d[2] == 1)
        return kRasterPcx;
    return -1;
}

}  // namespace

// Blocks of 4 MiB and more are aligned to 2 MiB so that the kernel can back them with huge pages.
// Either way the memory goes back through std::free. Failure throws and never returns null.
void* AllocatePixelMemory(std::size_t bytes)
{
    constexpr std::size_t kHuge = std::size_t(2) << 20;
    void* p = nullptr;
    if (bytes >= 2 * kHuge) {
        // aligned_alloc wants a size that is a multiple of the alignment, so 5 MiB is rounded up
        // to 6.
        const std::size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
        p = std::aligned_alloc(kHuge, rounded);
        if (p)
            ::madvise(p, rounded, MADV_HUGEPAGE);  // only advice: refused, the pages stay small
    } else {
        // malloc(0) may return null, which the check below would take for lack of memory.
        p = std::malloc(bytes ? bytes : 1);
    }
    if (!p)
        throw std::bad_alloc();
    return p;
}

void FreePixelMemory(void* p) noexcept { std::free(p); }

int RasterTypeForFile(const fs::path& file)
{
    std::string ext = file.extension().string();
    // The lambda takes unsigned char because tolower is undefined for negative values, which plain
    // char can give for non-ASCII names.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    // Only the two long spellings are settled here; any other file is passed on with its original
    // path, not the lowercased extension.
    if (ext == ".jpeg")
        return kRasterJpg;
    if (ext == ".tiff")
        return kRasterTif;
    return ImageTypeFromExtension(file);
}

// Replaces the shared codec without locking, so it belongs before any other thread starts decoding
// or encoding.
void SetGifCodec(const GifCodec& codec) { g_gif = codec; }

bool CRasterImage::Create(int width, int height, int paletteSize, std::string* error)
{
    if (!CreateForDecoding(width, height, paletteSize, error))
        return false;
    // The picture comes out white in both cases: with a palette, index 0 points at an entry that
    // CreateForDecoding has set to white.
    std::fill(m_pixels.begin(), m_pixels.end(), paletteSize ? 0u : 0xFFFFFFu);
    return true;
}

// Arguments are checked before Destroy, so a refused size leaves the old picture intact, whereas
// running out of memory leaves an empty one. The pixels get no promised content: the caller must
// write them all. Resolution is reset to 0 and has to be set afterwards.
bool CRasterImage::CreateForDecoding(int width, int height, int paletteSize, std::string* error)
{
    if (width <= 0 || height <= 0)
        return Fail(error, "the picture has no pixels");
    // Multiplied in 64 bits because two large int sides would overflow.
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxPixels)
        return Fail(error, "the picture is too large");
    if (paletteSize < 0 || paletteSize > 256)
        return Fail(error, "the palette is too large");
    Destroy();
    try {
        m_palette.assign(static_cast<std::size_t>(paletteSize), 0xFFFFFFu);
        m_pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    } catch (const std::bad_alloc&) {
        Destroy();
        return Fail(error, "not enough memory for the picture");
    }
    // The size is set only once both buffers exist, so a failed allocation never leaves dimensions
    // without pixels.
    m_width = width;
    m_height = height;
    return true;
}

void CRasterImage::Destroy()
{
    m_width = m_height = m_dpi = 0;
    m_palette.clear();
    m_pixels.clear();
    // clear() alone would keep the capacity; this asks for the memory to be given back.
    m_pixels.shrink_to_fit();
}

// Here y counts from the bottom, while rows are stored from the top: in a picture 10 high, y = 0
// reads stored row 9. Outside the picture the answer is 0, the same as black.
std::uint32_t CRasterImage::GetPixelColor(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return ColourOf(m_pixels[Index(x, m_height - 1 - y)]);
}

// Compares squared RGB distances. On a tie the lowest index wins, and an empty palette gives 0.
std::uint32_t CRasterImage::NearestEntry(std::uint32_t rgb) const
{
    std::uint32_t best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < m_palette.size(); ++i) {
        const long dr = long((m_palette[i] >> 16) & 255) - long((rgb >> 16) & 255);
        const long dg = long((m_palette[i] >> 8) & 255) - long((rgb >> 8) & 255);
        const long db = long(m_palette[i] & 255) - long(rgb & 255);
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<std::uint32_t>(i);
        }
    }
    return best;
}

// Uses the same bottom-up y as GetPixelColor and ignores points outside. A palette picture never
// gains a colour: the closest entry is stored instead.
void CRasterImage::SetPixelColor(int x, int y, std::uint32_t rgb)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    rgb &= 0xFFFFFF;
    m_pixels[Index(x, m_height - 1 - y)] = m_palette.empty() ? rgb : NearestEntry(rgb);
}

bool CRasterImage::Load(const fs::path& file, int type, std::string* error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Fail(error, "the file cannot be opened");
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // A failed seek or tell shows up as -1.
    if (size < 0)
        return Fail(error, "the file cannot be read");
    // A compressed picture is far smaller than its pixels; a file larger than the pixel cap
    // itself is no picture this program will hold.
    if (static_cast<std::uint64_t>(size) > kMaxPixels * 4)
        return Fail(error, "the file is too large");
    in.seekg(0);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size))
        return Fail(error, "the file cannot be read");
    return Decode(bytes.data(), bytes.size(), type, error);
}

bool CRasterImage::Decode(const std::uint8_t* data, std::size_t size, int type, std::string* error)
{
    // A recognised signature overrides the caller's type, so a PNG named .bmp still loads. The
    // given type matters only when nothing matches, as with TGA.
    const int sniffed = SniffType(data, size);
    if (sniffed >= 0)
        type = sniffed;
    // Decoding into a separate object keeps the present picture when a codec fails halfway.
    CRasterImage result;
    std::string message;
    bool ok = false;
    switch (type) {
    case kRasterPng: ok = DecodePng(data, size, result, message); break;
    case kRasterJpg: ok = DecodeJpeg(data, size, result, message); break;
    case kRasterTif: ok = DecodeTiff(data, size, result, message); break;
    case kRasterBmp: ok = DecodeBmp(data, size, result, message); break;
    case kRasterPcx: ok = DecodePcx(data, size, result, message); break;
    case kRasterTga: ok = DecodeTga(data, size, result, message); break;
    case kRasterGif:
        if (g_gif.decode)
            ok = g_gif.decode(data, size, result, message);
        else
            message = "GIF pictures cannot be read here";
        break;
    default: message = "unknown picture type"; break;
    }
    if (!ok || !result.IsValid())
        return Fail(error, message.empty() ? "the file is not a readable picture" : message);
    *this = std::move(result);
    return true;
}

// `out` is emptied even when there is nothing to encode; after a codec failure it may hold partial
// data.
bool CRasterImage::Encode(std::vector<std::uint8_t>& out, int type, std::string* error) const
{
    out.clear();
    if (!IsValid())
        return Fail(error, "there is no picture to save");
    std::string message;
    bool ok = false;
    switch (type) {
    case kRasterPng: ok = EncodePng(*this, out, message); break;
    case kRasterJpg: ok = EncodeJpeg(*this, out, message); break;
    case kRasterTif: ok = EncodeTiff(*this, out, message); break;
    case kRasterBmp: ok = EncodeBmp(*this, out, message); break;
    case kRasterPcx: ok = EncodePcx(*this, out, message); break;
    case kRasterTga: ok = EncodeTga(*this, out, message); break;
    case kRasterGif:
        if (g_gif.encode)
            ok = g_gif.encode(*this, out, message);
        else
            message = "GIF pictures cannot be written here";
        break;
    default: message = "unknown picture type"; break;
    }
    if (!ok)
        return Fail(error, message.empty() ? "the picture could not be encoded" : message);
    return true;
}

bool CRasterImage::Save(const fs::path& file, int type, std::string* error) const
{
    std::vector<std::uint8_t> bytes;
    // Encoding is finished before the writer is created, so a picture that cannot be encoded never
    // touches the file.
    if (!Encode(bytes, type, error))
        return false;
    CAtomicFileWriter writer(file);
    if (!writer.Open() || !writer.Write(bytes.data(), bytes.size()) || !writer.Commit())
        return Fail(error, "the file cannot be written");
    return true;
}

// ---- operations ---------------------------------------------------------------------------

bool CRasterImage::UsesOnlyBlackAndWhite() const
{
    auto blackOrWhite = [](std::uint32_t c) { return c == 0u || c == 0xFFFFFFu; };
    // Looks at the colours pixels really use, so unused palette entries do not matter. An index
    // beyond the palette counts as another colour, and an empty picture gives false.
    for (const std::uint32_t p : m_pixels)
        if (m_palette.empty() ? !blackOrWhite(p) : p >= m_palette.size() || !blackOrWhite(m_palette[p]))
            return false;
    return IsValid();
}

// Turns any picture into indices of a black and white palette, 0 for luminance below the threshold
// and 1 otherwise. At 128, pure red (76.2) becomes black and pure green (149.7) white.
void CRasterImage::Threshold(int threshold)
{
    if (!IsValid())
        return;
    std::vector<std::uint8_t> lut;
    // With a palette each entry is judged once and pixels only look up the result; an index beyond
    // the palette becomes black.
    if (!m_palette.empty()) {
        lut.resize(m_palette.size());
        for (std::size_t i = 0; i < m_palette.size(); ++i) {
            const std::uint32_t c = m_palette[i];
            const double l = 0.299 * ((c >> 16) & 255) + 0.587 * ((c >> 8) & 255) + 0.114 * (c & 255);
            lut[i] = l < threshold ? 0 : 1;
        }
    }
    for (std::uint32_t& p : m_pixels) {
        if (!lut.empty()) {
            p = p < lut.size() ? lut[p] : 0u;
        } else {
            const double l = 0.299 * ((p >> 16) & 255) + 0.587 * ((p >> 8) & 255) + 0.114 * (p & 255);
            p = l < threshold ? 0u : 1u;
        }
    }
    m_palette = { 0x000000u, 0xFFFFFFu };
}

void CRasterImage::Light(int brightness, int contrast)
{
    std::uint8_t table[256];
    const double k = contrast / 100.0;
    // Contrast is a percentage around mid-grey 128, so 100 with brightness 0 changes nothing. With
    // contrast 150 and brightness 10, level 200 becomes 72 * 1.5 + 128 + 10 = 246.
    for (int v = 0; v < 256; ++v)
        table[v] = Clamp255((v - 128) * k + 128 + brightness);
    auto apply = [&](std::uint32_t c) {
        return (std::uint32_t(table[(c >> 16) & 255]) << 16) | (std::uint32_t(table[(c >> 8) & 255]) << 8) |
               table[c & 255];
    };
    if (!m_palette.empty())
        for (std::uint32_t& c : m_palette)
            c = apply(c);
    else
        for (std::uint32_t& c : m_pixels)
            c = apply(c);
}

// Inverting twice restores the picture, since XOR touches only the 24 colour bits and undoes
// itself.
void CRasterImage::Negative()
{
    if (!m_palette.empty())
        for (std::uint32_t& c : m_palette)
            c ^= 0xFFFFFF;
    else
        for (std::uint32_t& c : m_pixels)
            c ^= 0xFFFFFF;
}

void CRasterImage::Mirror()
{
    for (int y = 0; y < m_height; ++y)
        std::reverse(m_pixels.begin() + static_cast<std::ptrdiff_t>(Index(0, y)),
                     m_pixels.begin() + static_cast<std::ptrdiff_t>(Index(0, y) + static_cast<std::size_t>(m_width)));
}

void CRasterImage::Flip()
{
    // The two rows meet in the middle, so an odd height leaves the centre row alone: of five rows,
    // 0 swaps with 4 and 1 with 3.
    for (int top = 0, bottom = m_height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(m_pixels.begin() + static_cast<std::ptrdiff_t>(Index(0, top)),
                         m_pixels.begin() + static_cast<std::ptrdiff_t>(Index(0, top) + static_cast<std::size_t>(m_width)),
                         m_pixels.begin() + static_cast<std::ptrdiff_t>(Index(0, bottom)));
}

void CRasterImage::RotateRight()
{
    if (!IsValid())
        return;
    // Clockwise on the screen: the new top row is the old left column read from the bottom.
    decltype(m_pixels) turned(m_pixels.size());
    const int newWidth = m_height;
    // Pixel (x, y) moves to row x, column m_height - 1 - y. In a picture 3 wide and 2 high, the
    // bottom left pixel (0, 1) lands at row 0, column 0. The dimensions must stay unchanged until
    // this loop ends, as it reads them throughout.
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            turned[static_cast<std::size_t>(x) * static_cast<std::size_t>(newWidth) +
                   static_cast<std::size_t>(m_height - 1 - y)] = m_pixels[Index(x, y)];
    m_pixels.swap(turned);
    m_width = newWidth;
    // m_height was already copied to m_width, so the pixel count divided by the new width recovers
    // the old width.
    m_height = static_cast<int>(m_pixels.size() / static_cast<std::size_t>(newWidth));
}

// Only the lowest colour byte is examined, and the outermost pixels are skipped because they lack
// eight neighbours. Editing in place does not affect the outcome: a pixel is whitened only when
// its neighbours all hold 255, so none of them can be a candidate.
void CRasterImage::RemoveIsolatedPixels()
{
    for (int y = 1; y + 1 < m_height; ++y)
        for (int x = 1; x + 1 < m_width; ++x) {
            if ((GetPixelColor(x, y) & 255) != 0)
                continue;
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (dx || dy)
                        sum += static_cast<int>(GetPixelColor(x + dx, y + dy) & 255);
            // 2040 is 8 * 255, so a single neighbour below 255 keeps the pixel.
            if (sum == 2040)
                SetPixelColor(x, y, 0xFFFFFF);
        }
}

}  // namespace velmora

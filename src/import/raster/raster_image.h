// A picture in memory: width, height, resolution, an optional palette and its pixels, with the
// codecs of the seven file types the program reads and the operations of the raster import.
//
// Rows are counted from the bottom of the picture upwards, as scanners' and the old imaging
// kit's callers expect: GetPixelColor(x, 0) is on the lowest row. Colours are 0xRRGGBB.
//
// A palette picture keeps the palette as the file had it, and GetNumColors() gives its size (2
// for a two-colour picture); a true-colour picture has no palette and GetNumColors() is 0.
// Greyscale files load as palette pictures with one grey level an entry.
//
// Pictures are outside input: every length read from a file is bounded, the pixel count is
// capped at kMaxPixels (a 4-byte pixel under 1 GiB), and a damaged file gives false with a
// message in `error`, never a crash and never a half-made picture.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

// The type codes of the imaging kit (as ImageTypeFromExtension gives them).
enum RasterType : int {
    kRasterBmp = 0,
    kRasterGif = 1,
    kRasterJpg = 2,
    kRasterPng = 3,
    kRasterTif = 5,
    kRasterTga = 6,
    kRasterPcx = 7,
};

// The type for saving to a file: ImageTypeFromExtension's, with ".jpeg" and ".tiff" too.
int RasterTypeForFile(const std::filesystem::path& file);

class CRasterImage;

// Pixel memory: a large block is asked for in huge pages, so that a picture of many megabytes
// costs a few hundred page faults, not tens of thousands.
void* AllocatePixelMemory(std::size_t bytes);
void FreePixelMemory(void* p) noexcept;

// Leaves new elements uninitialised: every decoder writes each pixel, and a large picture's
// memory is then touched once, not twice.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(AllocatePixelMemory(n * sizeof(T))); }
    void deallocate(T* p, std::size_t) noexcept { FreePixelMemory(p); }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    bool operator==(const UninitialisedAllocator&) const noexcept { return true; }
};

// GIF goes through the window toolkit's handler; the ui layer installs these. Without them a
// GIF load or save fails with a message.
struct GifCodec {
    bool (*decode)(const std::uint8_t* data, std::size_t size, CRasterImage& out, std::string& error) = nullptr;
    bool (*encode)(const CRasterImage& image, std::vector<std::uint8_t>& out, std::string& error) = nullptr;
};
void SetGifCodec(const GifCodec& codec);

class CRasterImage {
public:
    static constexpr std::uint64_t kMaxPixels = (std::uint64_t(1) << 30) / 4;

    CRasterImage() = default;

    // A white picture; paletteSize 0 for true colour, else 2..256 entries (all white).
    bool Create(int width, int height, int paletteSize, std::string* error = nullptr);
    // The same with the pixels left unset, for a decoder that writes every one of them.
    bool CreateForDecoding(int width, int height, int paletteSize, std::string* error = nullptr);
    void Destroy();
    bool IsValid() const { return m_width > 0 && m_height > 0; }

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // Dots per inch; 0 when the file stored none.
    int GetDpi() const { return m_dpi; }
    void SetDpi(int dpi) { m_dpi = dpi; }
    int GetNumColors() const { return static_cast<int>(m_palette.size()); }
    const std::vector<std::uint32_t>& GetPalette() const { return m_palette; }
    void SetPaletteColor(int index, std::uint32_t rgb) { m_palette.at(static_cast<std::size_t>(index)) = rgb & 0xFFFFFF; }
    // Whether every pixel is pure black or pure white, whatever the picture could hold.
    bool UsesOnlyBlackAndWhite() const;

    // Out of the picture: 0 (black) for reads, nothing for writes. A write into a palette
    // picture takes the nearest palette entry.
    std::uint32_t GetPixelColor(int x, int y) const;
    void SetPixelColor(int x, int y, std::uint32_t rgb);
    // The palette index (palette pictures) or the colour, row counted from the top.
    std::uint32_t RawTop(int x, int yFromTop) const { return m_pixels[Index(x, yFromTop)]; }
    void SetRawTop(int x, int yFromTop, std::uint32_t v) { m_pixels[Index(x, yFromTop)] = v; }
    // One row of raw values (counted from the top), width entries; for the codecs.
    std::uint32_t* RowTop(int yFromTop) { return m_pixels.data() + Index(0, yFromTop); }
    const std::uint32_t* RowTop(int yFromTop) const { return m_pixels.data() + Index(0, yFromTop); }

    // The file's type comes from `type` (RasterType); a file whose first bytes say another of
    // the types is read as what it is.
    bool Load(const std::filesystem::path& file, int type, std::string* error = nullptr);
    bool Decode(const std::uint8_t* data, std::size_t size, int type, std::string* error = nullptr);
    // Writes a temporary file beside the target and renames it over, so a failed save leaves
    // the old file whole.
    bool Save(const std::filesystem::path& file, int type, std::string* error = nullptr) const;
    bool Encode(std::vector<std::uint8_t>& out, int type, std::string* error = nullptr) const;

    // ---- operations ---------------------------------------------------------------------
    // Two-colour palette picture (0 black, 1 white): black where the luminance
    // 0.299 R + 0.587 G + 0.114 B is below `threshold`.
    void Threshold(int threshold);
    // Every channel v becomes clamp(round((v - 128) * contrast / 100 + 128 + brightness), 0,
    // 255); contrast in percent (100 keeps, 0 makes every channel grey), brightness -255..255.
    // Palette pictures change their palette.
    void Light(int brightness, int contrast);
    void Negative();
    void Mirror();       // left-right
    void Flip();         // top-bottom
    void RotateRight();  // 90 degrees clockwise as seen on the screen
    // Whitens each ink pixel (blue 0) whose eight neighbours are all white (blue 255 each).
    void RemoveIsolatedPixels();

private:
    std::size_t Index(int x, int yFromTop) const
    {
        return static_cast<std::size_t>(yFromTop) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x);
    }
    std::uint32_t ColourOf(std::uint32_t raw) const
    {
        return m_palette.empty() ? raw : (raw < m_palette.size() ? m_palette[raw] : 0u);
    }
    std::uint32_t NearestEntry(std::uint32_t rgb) const;

    int m_width = 0;
    int m_height = 0;
    int m_dpi = 0;
    std::vector<std::uint32_t> m_palette;
    // Row-major from the top row; palette indices or colours.
    std::vector<std::uint32_t, UninitialisedAllocator<std::uint32_t>> m_pixels;
};

}  // namespace velmora

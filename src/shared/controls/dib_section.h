// Off-screen device-independent bitmaps: drawings are rendered into memory at a chosen size and
// colour depth and written out as raster images.
//
// Layout, as the Windows bitmaps the program always wrote: rows bottom-up (row 0 of the pixel
// memory is the bottom row of the picture), each row padded to a multiple of 4 bytes.
// - 1, 4, 8 bits: indices into a colour table (2 entries black then white; the 16 standard
//   colours; the program's 256-colour palette).
// - 16 bits: 5-5-5 little-endian words (masks 0x7C00, 0x03E0, 0x001F; the top bit unused).
// - 24 bits: blue, green, red bytes. 32 bits: words 0x00RRGGBB (masks 0xFF0000, 0xFF00, 0xFF).
// Pixel coordinates in the accessors are top-down (y = 0 is the top row), as drawing code sees
// them. A colour put into an indexed bitmap becomes the nearest table entry (squared distance in
// red, green and blue; the first of equals).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace velmora {

struct RgbColour {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const RgbColour&, const RgbColour&) = default;
};

class CDibSection {
public:
    // Largest pixel memory one bitmap may take; a request beyond it is refused like one the
    // system cannot satisfy.
    static constexpr std::size_t kMaxPixelBytes = std::size_t{1} << 30;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitsPerPixel() const { return m_bpp; }
    std::size_t BytesPerRow() const { return m_stride; }
    // The colour table (empty for 16, 24 and 32 bits) and the number of colours used that the
    // header declares (0 for the two-colour table, as the system leaves it).
    const std::vector<RgbColour>& ColourTable() const { return m_table; }
    int ColoursUsed() const { return m_coloursUsed; }
    // Red, green, blue masks (0 for the depths without bit fields).
    std::array<std::uint32_t, 3> Masks() const { return m_masks; }

    const std::vector<std::uint8_t>& Pixels() const { return m_pixels; }

    void SetPixel(int x, int y, RgbColour c);
    RgbColour GetPixel(int x, int y) const;
    // The raw value of a pixel: the table index, the 16-bit word, or 0xRRGGBB.
    std::uint32_t GetRaw(int x, int y) const;

    // Fills the whole bitmap from top-down rows of red, green, blue bytes (width x height x 3).
    void FillFromRgb(const std::uint8_t* rgb);
    // The picture as top-down red, green, blue bytes.
    std::vector<std::uint8_t> ToRgb() const;

private:
    friend std::unique_ptr<CDibSection> CreateDibSection(int width, int height, int bitsPerPixel);
    CDibSection() = default;
    std::uint8_t NearestIndex(RgbColour c) const;
    void SetRaw(int x, int y, std::uint32_t v);
    std::size_t RowOffset(int y) const { return static_cast<std::size_t>(m_height - 1 - y) * m_stride; }

    int m_width = 0, m_height = 0, m_bpp = 0;
    std::size_t m_stride = 0;
    std::vector<RgbColour> m_table;
    int m_coloursUsed = 0;
    std::array<std::uint32_t, 3> m_masks{};
    std::vector<std::uint8_t> m_pixels;
    mutable std::unordered_map<std::uint32_t, std::uint8_t> m_nearest;
};

// A bitmap of the given size (pixels, both above 0) and depth (1, 4, 8, 16, 24 or 32), all
// pixels 0 (black); null when the size or depth cannot be made. The caller owns it.
std::unique_ptr<CDibSection> CreateDibSection(int width, int height, int bitsPerPixel);

// The program's fixed 256-colour palette: the twenty colours the system keeps on 256-colour
// displays at 0-9 and 246-255, eighteen hue families of six tints and six shades at 10-225,
// greys 242 down to 14 at 226-245.
std::array<RgbColour, 256> CreateDefaultPalette();

}  // namespace velmora

/*
 * Builds a bitmap in memory and converts between its packed pixels and plain RGB. CreateDibSection
 * fixes size, depth, row length and colour table once, and the pixel methods rely on these staying
 * unchanged. Writing goes from SetPixel, which reduces a colour to an index or a packed word, to
 * SetRaw, which places the bits; reading goes from GetRaw to GetPixel, which widens the value
 * again. FillFromRgb and ToRgb run whole pictures through the same two paths, so they lose as much
 * colour as single pixels do.
 */
#include "shared/controls/dib_section.h"

#include "platform/check.h"

namespace velmora {

namespace {

// The order matters because stored pixels are indices into it: bit 0 adds blue, bit 1 green, bit 2
// red and bit 3 selects the bright half. The two greys at 7 and 8 are the exception.
constexpr RgbColour kSixteen[16] = {
    {0, 0, 0},     {0, 0, 128},   {0, 128, 0},   {0, 128, 128}, {128, 0, 0},   {128, 0, 128},
    {128, 128, 0}, {192, 192, 192}, {128, 128, 128}, {0, 0, 255}, {0, 255, 0},  {0, 255, 255},
    {255, 0, 0},   {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};

// Base colours of the hue families, from 40 degrees down through red, magenta, blue, cyan and
// green to 60 degrees; every 20 degrees one channel moves by 85.
constexpr RgbColour kHueBase[18] = {
    {255, 170, 0}, {255, 85, 0},   {255, 0, 0},   {255, 0, 85},  {255, 0, 170}, {255, 0, 255},
    {170, 0, 255}, {85, 0, 255},   {0, 0, 255},   {0, 85, 255},  {0, 170, 255}, {0, 255, 255},
    {0, 255, 170}, {0, 255, 85},   {0, 255, 0},   {85, 255, 0},  {170, 255, 0}, {255, 255, 0}};

// Lightens one channel of a base hue; k runs from 0 (palest) to 5. The smaller the channel, the
// more it is raised, so 0 becomes 212 at k = 0 while 255 stays put. Only the channel values found
// in kHueBase have a table.
std::uint8_t Tint(std::uint8_t c, int k)
{
    static constexpr std::uint8_t from0[6] = {212, 177, 142, 107, 72, 37};
    static constexpr std::uint8_t from85[6] = {227, 199, 171, 143, 115, 87};
    static constexpr std::uint8_t from170[6] = {240, 226, 212, 198, 184, 170};
    switch (c) {
    case 0: return from0[k];
    case 85: return from85[k];
    case 170: return from170[k];
    default: return 255;
    }
}

// Darkens one channel, k = 0 leaving the hue as it is, except that a pure hue gets 254 for 255.
// That keeps it distinct from the full colours at the palette's end: red gives {254, 0, 0} at 40,
// so an exact {255, 0, 0} still matches entry 249.
std::uint8_t Shade(std::uint8_t c, int k, bool pureHue)
{
    static constexpr std::uint8_t from255[6] = {255, 220, 185, 150, 115, 80};
    static constexpr std::uint8_t from170[6] = {170, 146, 122, 98, 74, 50};
    static constexpr std::uint8_t from85[6] = {85, 73, 61, 49, 37, 25};
    switch (c) {
    case 255: return (k == 0 && pureHue) ? 254 : from255[k];
    case 170: return from170[k];
    case 85: return from85[k];
    default: return 0;
    }
}

}  // namespace

std::array<RgbColour, 256> CreateDefaultPalette()
{
    std::array<RgbColour, 256> p{};
    const RgbColour head[10] = {{0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                                {128, 0, 128}, {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
    const RgbColour tail[10] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
                                {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};
    for (int i = 0; i < 10; ++i) {
        p[i] = head[i];
        p[246 + i] = tail[i];
    }
    for (int f = 0; f < 18; ++f) {
        const RgbColour b = kHueBase[f];
        // Hues that are multiples of 60 degrees have no channel at 85 or 170.
        const bool pure = (b.r == 0 || b.r == 255) && (b.g == 0 || b.g == 255) && (b.b == 0 || b.b == 255);
        // Each family takes twelve entries, tints first. Blue (f = 8) fills 106 to 117, with its
        // shades from 112; the last family ends at 225, just before the greys.
        for (int k = 0; k < 6; ++k) {
            p[10 + f * 12 + k] = {Tint(b.r, k), Tint(b.g, k), Tint(b.b, k)};
            p[10 + f * 12 + 6 + k] = {Shade(b.r, k, pure), Shade(b.g, k, pure), Shade(b.b, k, pure)};
        }
    }
    for (int i = 0; i < 20; ++i) {
        const auto g = static_cast<std::uint8_t>(242 - 12 * i);
        p[226 + i] = {g, g, g};
    }
    return p;
}

std::unique_ptr<CDibSection> CreateDibSection(int width, int height, int bitsPerPixel)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    // Only these six depths get through, so the later switches need no error path.
    switch (bitsPerPixel) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return nullptr;
    }
    // Rounds the row's bits up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, giving 16
    // bytes for 15 used.
    const std::size_t stride = ((static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32) * 4;
    // Dividing the limit avoids a product that could overflow. At 32 bits, 16384 x 16384 just fits
    // and one more row is refused.
    if (stride > CDibSection::kMaxPixelBytes / static_cast<std::size_t>(height))
        return nullptr;
    std::unique_ptr<CDibSection> dib(new CDibSection());
    dib->m_width = width;
    dib->m_height = height;
    dib->m_bpp = bitsPerPixel;
    dib->m_stride = stride;
    switch (bitsPerPixel) {
    case 1:
        dib->m_table = {{0, 0, 0}, {255, 255, 255}};
        break;
    case 4:
        dib->m_table.assign(std::begin(kSixteen), std::end(kSixteen));
        dib->m_coloursUsed = 16;
        break;
    case 8: {
        const auto pal = CreateDefaultPalette();
        dib->m_table.assign(pal.begin(), pal.end());
        dib->m_coloursUsed = 256;
        break;
    }
    case 16: dib->m_masks = {0x7C00, 0x03E0, 0x001F}; break;
    case 32: dib->m_masks = {0xFF0000, 0x00FF00, 0x0000FF}; break;
    default: break;
    }
    try {
        // Zero reads back as black at every depth because entry 0 of all three tables is black.
        dib->m_pixels.assign(stride * static_cast<std::size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return dib;
}

// Searches the table once per distinct colour and remembers the answer under 0xRRGGBB. The
// remembered indices hold only while the table stays as it was created.
std::uint8_t CDibSection::NearestIndex(RgbColour c) const
{
    const std::uint32_t key = (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    if (auto it = m_nearest.find(key); it != m_nearest.end())
        return it->second;
    int best = 0;
    long bestD = -1;
    for (size_t i = 0; i < m_table.size(); ++i) {
        const long dr = long{c.r} - m_table[i].r, dg = long{c.g} - m_table[i].g, db = long{c.b} - m_table[i].b;
        const long d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index on a tie: in the 16-colour table {64, 0, 0}
        // is equally far from entries 0 and 4, and 0 wins. A negative bestD means nothing has been
        // compared yet.
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
        }
    }
    m_nearest.emplace(key, static_cast<std::uint8_t>(best));
    return static_cast<std::uint8_t>(best);
}

// Does no range check, so the caller must have checked x and y, as SetPixel does.
void CDibSection::SetRaw(int x, int y, std::uint32_t v)
{
    std::uint8_t* row = m_pixels.data() + RowOffset(y);
    switch (m_bpp) {
    case 1: {
        // The leftmost pixel is the highest bit: x = 10 is mask 0x20 in byte 1. The other seven
        // pixels in the byte are kept.
        const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = v ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
        break;
    }
    case 4: {
        std::uint8_t& b = row[x >> 1];
        // Even x uses the high half of the byte, odd x the low half; the neighbour's half is
        // preserved.
        b = (x & 1) ? ((b & 0xF0) | (v & 0x0F)) : ((b & 0x0F) | ((v & 0x0F) << 4));
        break;
    }
    case 8: row[x] = static_cast<std::uint8_t>(v); break;
    case 16:
        // Writing single bytes fixes the low-byte-first order whatever the machine's own byte
        // order.
        row[2 * x] = static_cast<std::uint8_t>(v);
        row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
        break;
    case 24:
        row[3 * x] = static_cast<std::uint8_t>(v);
        row[3 * x + 1] = static_cast<std::uint8_t>(v >> 8);
        row[3 * x + 2] = static_cast<std::uint8_t>(v >> 16);
        break;
    case 32:
        for (int i = 0; i < 4; ++i)
            row[4 * x + i] = static_cast<std::uint8_t>(v >> (8 * i));
        break;
    default: break;
    }
}

// Unlike SetPixel, which ignores points outside the picture, reading requires x and y to be
// inside.
std::uint32_t CDibSection::GetRaw(int x, int y) const
{
    VELMORA_ASSERT(x >= 0 && x < m_width && y >= 0 && y < m_height);
    const std::uint8_t* row = m_pixels.data() + RowOffset(y);
    switch (m_bpp) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    case 8: return row[x];
    case 16: return row[2 * x] | (std::uint32_t{row[2 * x + 1]} << 8);
    case 24: return row[3 * x] | (std::uint32_t{row[3 * x + 1]} << 8) | (std::uint32_t{row[3 * x + 2]} << 16);
    // The fourth byte is left out, so 24 and 32 bits give the same form of value.
    case 32: return row[4 * x] | (std::uint32_t{row[4 * x + 1]} << 8) | (std::uint32_t{row[4 * x + 2]} << 16);
    default: return 0;
    }
}

void CDibSection::SetPixel(int x, int y, RgbColour c)
{
    if (x < 0 || x >= m_width || y < 0 || y >= m_height)
        return;
    switch (m_bpp) {
    case 1: case 4: case 8: SetRaw(x, y, NearestIndex(c)); break;
    // Drops the low three bits of each channel: {200, 100, 50} becomes fields 25, 12 and 6, the
    // word 0x6586, and GetPixel returns {206, 99, 49}.
    case 16: SetRaw(x, y, (std::uint32_t{c.r} >> 3) << 10 | (std::uint32_t{c.g} >> 3) << 5 | (c.b >> 3)); break;
    default: SetRaw(x, y, (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b); break;
    }
}

RgbColour CDibSection::GetPixel(int x, int y) const
{
    const std::uint32_t v = GetRaw(x, y);
    switch (m_bpp) {
    // The index cannot run past the table, which has exactly as many entries as the depth has
    // values.
    case 1: case 4: case 8: return m_table[v];
    case 16: {
        // Five bits widened to eight by repeating the top bits, so 31 gives 255.
        auto widen = [](std::uint32_t f) { return static_cast<std::uint8_t>((f << 3) | (f >> 2)); };
        return {widen((v >> 10) & 31), widen((v >> 5) & 31), widen(v & 31)};
    }
    default:
        return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    }
}

// The source must hold width x height x 3 bytes with no padding between rows, unlike the bitmap's
// own rows.
void CDibSection::FillFromRgb(const std::uint8_t* rgb)
{
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const std::uint8_t* p = rgb + (static_cast<std::size_t>(y) * m_width + x) * 3;
            SetPixel(x, y, {p[0], p[1], p[2]});
        }
}

// Colours come back as the depth stored them, so only 24 and 32 bits return exactly what
// FillFromRgb was given.
std::vector<std::uint8_t> CDibSection::ToRgb() const
{
    std::vector<std::uint8_t> out(static_cast<std::size_t>(m_width) * m_height * 3);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const RgbColour c = GetPixel(x, y);
            std::uint8_t* p = out.data() + (static_cast<std::size_t>(y) * m_width + x) * 3;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    return out;
}

}  // namespace velmora

/*
 * Converts text between the two encodings one character at a time, with Unicode code points as the
 * middle step. One direction maps each byte to a code point and encodes it; the other decodes a
 * sequence and looks for its byte. A single table for 0x80 to 0x9F serves both, read by index or
 * searched by value.
 */
#include "shared/files/cp1252.h"

namespace velmora {
namespace {

// Code points of the bytes 0x80 .. 0x9F; the rest of the code page equals Latin-1.
constexpr char32_t kHigh[32] = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
    0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };

// The Windows-1252 byte of a character, -1 when the code page has none.
int ToCp1252(char32_t c)
{
    // Outside 0x80 to 0x9F byte and code point are equal. U+20AC is found at index 0 and gives
    // 0x80, while U+0080 is not in the table and gives -1.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}

} // namespace

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}


std::string Cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : static_cast<char32_t>(b));
    }
    return out;
}

// Needs `at` below the size of the text, since the first byte is read without a check.
size_t DecodeUtf8(std::string_view text, size_t at, char32_t& codePoint, bool* valid)
{
    const auto b0 = static_cast<unsigned char>(text[at]);
    codePoint = b0;
    if (valid)
        *valid = true;
    if (b0 < 0x80)
        return 1;
    size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        c = b0 & 0x1F;
        least = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        c = b0 & 0x0F;
        least = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        c = b0 & 0x07;
        least = 0x10000;
    }
    // The length is still 0 for a first byte of 80 to BF or F8 to FF; the size test stops a cut
    // sequence before the loop reads past the end.
    bool ok = length != 0 && at + length <= text.size();
    for (size_t k = 1; ok && k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[at + k]);
        ok = (b & 0xC0) == 0x80;
        c = (c << 6) | (b & 0x3F);
    }
    // The lower bound catches overlong forms: C0 AF decodes to 0x2F, which is below 0x80.
    ok = ok && c >= least && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    if (!ok) {
        if (valid)
            *valid = false;
        return 1;
    }
    codePoint = c;
    return length;
}

std::string Utf8ToCp1252(std::string_view text, bool* lossy)
{
    std::string out;
    out.reserve(text.size());
    bool lost = false;
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0;
        bool valid = true;
        i += DecodeUtf8(text, i, c, &valid);
        // The flag is needed because an invalid byte comes back as its own value, which could pass
        // for a Latin-1 character. A cut sequence E2 82 gives two question marks.
        const int b = valid ? ToCp1252(c) : -1;
        if (b < 0) {
            out += '?';
            lost = true;
        } else {
            out += static_cast<char>(b);
        }
    }
    if (lossy)
        *lossy = lost;
    return out;
}

} // namespace velmora

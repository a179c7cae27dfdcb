// Windows-1252 text at the edge of the program: the section files and archives of the Windows
// program hold their names and notes as Windows-1252 bytes, the program holds UTF-8.
//
// The five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the
// control characters of the same code, as Windows itself converts them, so every byte string
// survives the way there and back. A character that Windows-1252 cannot hold is written as '?';
// so is each byte of a text that is not valid UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

std::string Cp1252ToUtf8(std::string_view bytes);

// `lossy`, when given, is set when some character had to become '?'.
std::string Utf8ToCp1252(std::string_view text, bool* lossy = nullptr);

// The length in bytes of the UTF-8 sequence starting at `text[at]`, 1 for a byte that starts
// no valid sequence (a stray continuation byte, an overlong or cut sequence, a surrogate).
// `codePoint` gets the character (the byte itself for an invalid one).
size_t DecodeUtf8(std::string_view text, size_t at, char32_t& codePoint, bool* valid = nullptr);

// Appends the UTF-8 bytes of one character.
void AppendUtf8(std::string& out, char32_t c);

} // namespace velmora

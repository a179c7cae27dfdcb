/*
 * Reads the process's arguments as raw bytes, and separately turns path bytes into valid UTF-8 for
 * display. The two functions share no state. The display text is one-way: replaced bytes cannot be
 * recovered from it, so a file must be opened through its path.
 */
#include "platform/native_paths.h"

#include <fstream>
#include <iterator>

namespace velmora {

std::vector<std::string> NativeArguments()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    size_t start = 0;
    // Each argument ends in NUL, so "a\0\0b\0" gives "a", "" and "b"; the last NUL adds no entry,
    // because start then equals the size.
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos)
            end = all.size();
        args.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return args;
}

std::string PathDisplayText(const std::filesystem::path& path)
{
    const std::string& bytes = path.native();
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    const auto cont = [&](size_t k) {
        return k < bytes.size() && (static_cast<unsigned char>(bytes[k]) & 0xC0) == 0x80;
    };
    while (i < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        size_t n = 0;
        unsigned cp = 0;
        if (c < 0x80) {
            n = 1;
            cp = c;
        } else if (c >= 0xC2 && c < 0xE0) {
            n = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c < 0xF0) {
            n = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c < 0xF5) {
            n = 4;
            cp = c & 0x07;
        }
        bool valid = n != 0;
        for (size_t k = 1; valid && k < n; ++k) {
            valid = cont(i + k);
            if (valid)
                cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are no characters.
        if (valid && ((n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000))) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))))
            valid = false;
        if (valid) {
            out.append(bytes, i, n);
            i += n;
        } else {
            out += "\xEF\xBF\xBD";
            // Skips one byte only, so that a character after a broken sequence survives: E2 82 41
            // gives two U+FFFD, then "A".
            ++i;
        }
    }
    return out;
}

}  // namespace velmora

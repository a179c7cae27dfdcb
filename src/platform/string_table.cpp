/*
 * Holds the program's message texts by id and lets a language catalog replace them without
 * changing the arguments a format reads. Parse fills a table from text, and Overlay copies a
 * catalog's entries where FormatSignature agrees. One program-wide table lives in Current(), first
 * built from the compiled-in texts; LoadLanguageCatalog resets it before overlaying. g_changed
 * records whether it may differ from those texts, so that an unneeded reset costs nothing.
 */
#include "platform/string_table.h"

#include "platform/text_format.h"

#include <fstream>
#include <sstream>
#include <vector>

extern "C" const unsigned char velmora_builtin_strings[];

namespace velmora {

namespace {

// An unknown escape keeps its backslash, so \q stays \q, and a lone backslash at the end is copied
// as it is.
std::string Unescape(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\\' && i + 1 < s.size()) {
            char n = s[++i];
            switch (n) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '\\': out += '\\'; break;
            default: out += '\\'; out += n; break;
            }
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

bool StringTable::Parse(std::string_view text, int* badLine)
{
    bool ok = true;
    int lineNo = 0;
    size_t pos = 0;
    // With pos equal to the size, one last empty line is read and skipped; pos then passes the
    // size and the loop ends.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line[0] == '#')
            continue;
        size_t tab = line.find('\t');
        size_t used = 0;
        int id = ParseLeadingInt(line.substr(0, tab), &used);
        // The number must fill the whole field before the tab, so an entry with an empty or partly
        // numeric id is malformed.
        if (tab == std::string_view::npos || used == 0 || used != tab) {
            // Only the first bad line is recorded; parsing goes on so that the good lines are
            // kept.
            if (ok && badLine)
                *badLine = lineNo;
            ok = false;
            continue;
        }
        // A repeated id replaces the earlier text.
        m_texts[id] = Unescape(line.substr(tab + 1));
        if (end == text.size())
            break;
    }
    return ok;
}

// Flags and the digits of width and precision are dropped: "%5.2lf of %-10s" gives "lf,s", so a
// translation may change them. A '*' is kept because it reads an argument of its own, and "%%"
// adds nothing because it reads none.
std::string FormatSignature(std::string_view f)
{
    std::string sig;
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%')
            continue;
        if (i + 1 < f.size() && f[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        // flags, width, precision, length, then the conversion letter
        while (j < f.size() && std::string_view("-+ #0123456789.*hlLqjzt").find(f[j]) != std::string_view::npos)
            ++j;
        std::string conv;
        for (size_t k = i + 1; k <= j && k < f.size(); ++k) {
            char c = f[k];
            if (std::string_view("-+ #0123456789.").find(c) == std::string_view::npos)
                conv += c;  // keep '*', length and conversion, which decide the arguments read
        }
        if (!sig.empty())
            sig += ',';
        sig += conv;
        i = j;
    }
    return sig;
}

int StringTable::Overlay(const StringTable& catalog)
{
    int taken = 0;
    for (const auto& [id, text] : catalog.m_texts) {
        auto it = m_texts.find(id);
        // An id this table lacks has nothing to be compared with and is taken unchecked.
        if (it != m_texts.end() && FormatSignature(it->second) != FormatSignature(text))
            continue;
        m_texts[id] = text;
        ++taken;
    }
    return taken;
}

std::string StringTable::Get(int id) const
{
    auto it = m_texts.find(id);
    if (it == m_texts.end())
        return "#" + std::to_string(id);
    return it->second;
}

namespace {

StringTable MakeBuiltin()
{
    StringTable t;
    // Read as a C string, so the compiled-in array has to end with a zero byte.
    t.Parse(reinterpret_cast<const char*>(velmora_builtin_strings));
    return t;
}

StringTable& Current()
{
    // Built on first use, so it is ready even for a call made during static initialisation.
    static StringTable table = MakeBuiltin();
    return table;
}

// False while the table holds the built-in texts alone: setting them again is then no work (the
// start-up sets them before the language's catalog, which is most often absent).
bool g_changed = false;

}  // namespace

StringTable& Strings()
{
    g_changed = true;  // the caller may change it
    return Current();
}

void ResetToBuiltinStrings()
{
    if (!g_changed) {
        // Nothing to restore; the call only makes sure that the table has been built.
        Current();
        return;
    }
    Current() = MakeBuiltin();
    g_changed = false;
}

bool LoadLanguageCatalog(const std::filesystem::path& catalog)
{
    // Reset first, so that texts of an earlier catalog do not linger where the new one has no
    // entry, and a file that cannot be opened leaves the built-in texts.
    ResetToBuiltinStrings();
    std::ifstream in(catalog, std::ios::binary);
    if (!in)
        return false;
    std::stringstream ss;
    ss << in.rdbuf();
    StringTable cat;
    // The result is not checked: a catalog with malformed lines still supplies its good ones.
    cat.Parse(ss.str());
    g_changed = true;
    Current().Overlay(cat);
    return true;
}

std::string LoadString(int id)
{
    // Goes through Current() and not Strings(), since a mere lookup must not mark the table as
    // changed.
    return Current().Get(id);
}

std::string FormatString(int id, ...)
{
    std::string format = Current().Get(id);
    va_list args;
    va_start(args, id);
    std::string s = StrFormatV(format.c_str(), args);
    va_end(args);
    return s;
}

}  // namespace velmora

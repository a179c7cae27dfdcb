/*
 * Parses dotted version texts into number lists and compares a stored one with the current schema,
 * part by part. PadStoredVersion works on the raw text instead, because the stored form keeps its
 * trailing blank.
 */
#include "app/core/schema_version.h"

#include "platform/text_format.h"

#include <algorithm>
#include <cctype>

namespace velmora {

std::optional<std::vector<int>> ParseSchemaVersion(std::string_view text)
{
    std::string t = TrimBlanks(text);
    if (t.empty())
        return std::nullopt;
    std::vector<int> parts;
    size_t i = 0;
    while (true) {
        size_t start = i;
        long value = 0;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
            value = value * 10 + (t[i] - '0');
            // Checked after each digit, so the value cannot overflow however long the text is;
            // 1000000 still passes.
            if (value > 1000000)
                return std::nullopt;
            ++i;
        }
        // No digits at this place: rejects "2..1", ".1" and a trailing dot as in "2.".
        if (i == start)
            return std::nullopt;
        parts.push_back(static_cast<int>(value));
        if (i == t.size())
            break;
        if (t[i] != '.')
            return std::nullopt;
        ++i;
    }
    // Trailing zero parts do not change a version ("2.1.0" is "2.1").
    while (parts.size() > 1 && parts.back() == 0)
        parts.pop_back();
    return parts;
}

VersionOrder CompareWithCurrentSchema(std::string_view stored)
{
    auto s = ParseSchemaVersion(stored);
    auto c = ParseSchemaVersion(kCurrentSchemaVersion);
    if (!s || !c)
        return VersionOrder::Unreadable;
    if (*s == *c)
        return VersionOrder::Same;
    // The first differing part decides, and a shorter list that matches so far is older: {2} comes
    // before {2, 1}, and {10} after it.
    return std::lexicographical_compare(s->begin(), s->end(), c->begin(), c->end()) ? VersionOrder::Older
                                                                                     : VersionOrder::Newer;
}

std::string PadStoredVersion(std::string_view stored, bool* changed)
{
    std::string v(stored);
    // Only one blank is added: "2.1" becomes "2.1 ", but "2" becomes "2 ".
    bool pad = v.size() < 4;
    if (pad)
        v += ' ';
    if (changed)
        *changed = pad;
    return v;
}

}  // namespace velmora

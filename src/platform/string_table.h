// The program's string table: every message text by its id, as printf-style formats.
//
// The built-in table is Italian (resources/strings/it/*.txt, compiled into the program). A language
// catalog is a file of the same format whose entries replace the built-in ones; an entry whose
// conversions (%s, %i, %.2lf ...) differ from the built-in text is ignored, so a faulty
// translation can never make a format read the wrong arguments.
//
// File format: one entry a line, "<id><TAB><text>"; the text takes the escapes \n, \t, \\ and
// \r; blank lines and lines starting with '#' are ignored. UTF-8.
#pragma once

#include <cstdarg>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace velmora {

class StringTable {
public:
    // Parses a table text; returns false (and keeps what parsed) when a line is malformed,
    // with the first bad line's number in `badLine`.
    bool Parse(std::string_view text, int* badLine = nullptr);

    // Overlays a catalog on this table (see above). Returns the number of entries taken.
    int Overlay(const StringTable& catalog);

    bool Has(int id) const { return m_texts.count(id) != 0; }
    // The text of an id; an unknown id gives "#<id>" so that a missing entry shows, never crashes.
    std::string Get(int id) const;
    size_t Size() const { return m_texts.size(); }
    const std::map<int, std::string>& Entries() const { return m_texts; }

    void Set(int id, std::string text) { m_texts[id] = std::move(text); }

private:
    std::map<int, std::string> m_texts;
};

// The conversions of a printf format, in order, as one text ("s,i,.2lf" style), used to compare
// a translation with its original.
std::string FormatSignature(std::string_view format);

// The program-wide table (starts as the built-in Italian one).
StringTable& Strings();

// Replaces the program-wide table by the built-in one with the catalog file overlaid. A missing
// or unreadable catalog leaves the built-in texts, as the program falls back to Italian.
bool LoadLanguageCatalog(const std::filesystem::path& catalog);
void ResetToBuiltinStrings();

// The text of an id from the program-wide table.
std::string LoadString(int id);
// The text of an id formatted with printf-style arguments.
std::string FormatString(int id, ...);

}  // namespace velmora

// An INI-format file held in memory, with the rules of the program's settings files (see
// ini_file.h): names compare without regard to ASCII case and without the blanks around them,
// the first matching key wins, a value in matching quotes comes back without them, a write
// replaces an existing key in place, appends a new key after the last key of its section and a
// new section at the end of the text, and refuses what the format cannot hold (a line break or
// NUL, ']' in a section name, '=' in a key or a key beginning with ';' or '[', an empty name).
// Every other line of a loaded file, its BOM and its line ends are kept.
//
// Sections and keys are indexed, so a lookup or a write costs the same in a file of a few keys
// and in one of thousands. The file is read once (Load) and written once, whole and atomically
// (Save). CIniFile works on one of these; the panel files use one directly.
#pragma once

#include "shared/files/atomic_file.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora {

class CIniText {
public:
    enum class ReadResult { Read, Missing, Failed };

    // Longest text GetString returns (the profile functions' 999-character buffer).
    static constexpr size_t kMaxValueLength = 998;

    // Replaces the text by the file's; a missing file or one that cannot be read gives an empty
    // text.
    ReadResult Load(const std::filesystem::path& file);
    // The same, keeping only the lines of the named sections (names as the lookups compare
    // them): for reading a few keys of many large files. Such a text refuses Save.
    ReadResult LoadSections(const std::filesystem::path& file, const std::vector<std::string_view>& sections);

    bool HasKey(std::string_view section, std::string_view key) const
    {
        return Find(section, key).has_value();
    }
    // A missing key, or for integers an empty value, gives the default.
    int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
    // The value's leading real number; a missing key gives the default rounded to four decimals.
    double GetDouble(std::string_view section, std::string_view key, double defaultValue) const;
    // A missing key gives the default without its trailing blanks.
    std::string GetString(
        std::string_view section, std::string_view key, std::string_view defaultValue) const;

    // Integers "%i", reals "%.4lf" with a decimal point whatever the locale, texts as they are.
    // False, and the text unchanged, for what the format cannot hold.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInt(std::string_view section, std::string_view key, int value);
    bool WriteDouble(std::string_view section, std::string_view key, double value);

    std::string Serialise() const;
    // Replaces the file by the text through the atomic writer (hook for tests, may be empty).
    bool Save(const std::filesystem::path& file, const CAtomicFileWriter::FailureHook& hook = {}) const;

private:
    struct Block {
        std::vector<std::string> lines; // a section's first line is its header
        size_t lastKey = 0; // last key line, or the header
        std::unordered_map<std::string, size_t> keys; // lower-case name -> first line holding it
    };
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    void AddLine(std::string line);

    ReadResult LoadFiltered(const std::filesystem::path& file, const std::vector<std::string>* sections);
    std::string m_bom;
    bool m_partial = false;
    std::string m_eol = "\n";
    std::vector<Block> m_blocks = std::vector<Block>(1); // [0]: lines before any section
    std::unordered_map<std::string, std::vector<size_t>> m_sections; // lower-case name -> blocks
};

} // namespace velmora

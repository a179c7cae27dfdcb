// A .pan file held in memory with the rules of the program's settings files (see
// shared/settings/ini_file.h): names compare without regard to ASCII case and without the blanks
// around them, the first matching key wins, a value in matching quotes comes back without them,
// a write replaces an existing key in place, appends a new key after the last key of its section
// and a new section at the end of the text, and refuses what the format cannot hold (a line
// break or NUL, ']' in a section name, '=' in a key or a key beginning with ';' or '[', an empty
// name). Every other line of a loaded file, its BOM and its line ends are kept.
//
// Unlike a CIniFile, which looks every key up by walking the whole file, sections and keys are
// indexed: a panel of many ribs, spars and layout parts loads and saves in a few milliseconds.
// The file is read once (Load) and written once, whole and atomically (Save).
#pragma once

#include "shared/files/atomic_file.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora {

class CPanProfile {
public:
    enum class ReadResult { Read, Missing, Failed };

    // Longest text GetString returns (the profile functions' limit).
    static constexpr size_t kMaxValueLength = 998;

    // Replaces the text by the file's; a missing file gives an empty text.
    ReadResult Load(const std::filesystem::path& file);

    bool HasKey(std::string_view section, std::string_view key) const
    {
        return Find(section, key).has_value();
    }
    int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
    double GetDouble(std::string_view section, std::string_view key, double defaultValue) const;
    std::string GetString(
        std::string_view section, std::string_view key, std::string_view defaultValue) const;

    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInt(std::string_view section, std::string_view key, int value);
    bool WriteDouble(std::string_view section, std::string_view key, double value);

    std::string Serialise() const;
    // Replaces the file by the text through the atomic writer (hook for tests, may be empty).
    bool Save(const std::filesystem::path& file, const CAtomicFileWriter::FailureHook& hook = {}) const;

private:
    struct Block {
        std::vector<std::string> lines; // a section's first line is its header
        bool section = false;
        size_t lastKey = 0; // last key line, or the header
        std::unordered_map<std::string, size_t> keys; // lower-case name -> first line holding it
    };
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    void Index(Block& block) const;
    void AddLine(std::string line);

    std::string m_bom;
    std::string m_eol = "\n";
    std::vector<Block> m_blocks; // [0]: lines before any section
    std::unordered_map<std::string, std::vector<size_t>> m_sections; // lower-case name -> blocks
};

} // namespace velmora

// The settings file and the other INI-format data files of the program (.pan panel files, print
// formats, spar lists).
//
// A CIniFile names one file and reads or writes one value per call, with the rules of the
// Windows profile functions the files were made with:
// - "[Section]" lines open sections, "Key=Value" lines hold values; section and key names compare
//   without regard to ASCII case; blanks around names and values are ignored; a value enclosed in
//   a pair of single or double quotes comes back without them; lines starting with ';' are
//   comments. The first matching key wins.
// - A missing file, section or key (or, for integers, an empty value) gives the caller's default.
// - Integers are written "%i", reals "%.4lf", texts as they are; numbers are always written and
//   read with a decimal point, whatever the user's locale.
// - A write creates the file and the section when they are missing; a new key goes at the end of
//   its section, a new section at the end of the file; every other line (comments, unknown keys,
//   their order, the file's CRLF or LF line ends) is kept. New files get LF line ends.
//
// Section and key names given to the calls are taken without the blanks around them, as the
// file's names are, so a name written with blanks is found again and replaced in place.
//
// Outside a batch nothing is cached: every call reads or rewrites the file, so two helpers on one
// file never disagree. Inside a batch (BeginBatch ... EndBatch, or a Batch object) the file is
// read once at the start into an indexed CIniText, the reads and writes of this object work on
// that text, and CommitBatch writes every change in one replacement; when another program
// replaced the file meanwhile, it is read again and the batch's changes are made on it, so that
// its other values survive. Changes not committed when the outermost batch ends are dropped.
// Every replacement of the file is whole and atomic (a temporary file in the same folder, flushed
// to disk, renamed over the old one with its permissions), so a failed or interrupted write
// leaves the old file as it was. A write returns false when it fails, and refuses (returns false,
// file untouched) names and values the format cannot hold: a line break or NUL anywhere, ']' in
// a section name, '=' in a key or a key beginning with ';' or '[', an
// empty section or key name. Blanks around a value, or quotes enclosing it, do not come back.
#pragma once

#include "shared/settings/ini_text.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace velmora {

class CIniFile {
public:
    // Longest text GetString returns (the profile functions' 999-character buffer).
    static constexpr size_t kMaxValueLength = CIniText::kMaxValueLength;

    // The steps of a file replacement, for tests that make one of them fail.
    enum class WriteStep { CreateTemporary, WriteContent, Flush, Rename };
    // Returns true to make that step fail as if the system had refused it.
    using FailureHook = std::function<bool(WriteStep)>;

    // On the program's settings file: <program folder>/<executable name>.INI.
    CIniFile();
    // On any INI-format file.
    explicit CIniFile(std::filesystem::path file);

    const std::filesystem::path& GetFileName() const { return m_file; }

    // The program's settings file (see the default constructor).
    static std::filesystem::path DefaultFileName();

    int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
    std::string GetString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // The value's leading real number; a missing key gives the default rounded to four decimals.
    double GetDouble(std::string_view section, std::string_view key, double defaultValue) const;

    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInt(std::string_view section, std::string_view key, int value);
    bool WriteDouble(std::string_view section, std::string_view key, double value);

    // Batches. Begin and End nest: an inner pair joins the outer batch, and only the outermost
    // CommitBatch writes (an inner one returns true). CommitBatch returns false when the file
    // could not be read at the start of the batch or the replacement failed; the batch stays
    // open either way. A batch that only reads writes nothing.
    void BeginBatch() const;
    bool CommitBatch() const;
    void EndBatch() const;
    bool InBatch() const { return m_batch != nullptr; }

    // A batch for a scope: begun by the constructor, ended (uncommitted changes dropped) by the
    // destructor.
    class Batch {
    public:
        explicit Batch(const CIniFile& file) : m_file(file) { m_file.BeginBatch(); }
        ~Batch() { m_file.EndBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        bool Commit() { return m_file.CommitBatch(); }

    private:
        const CIniFile& m_file;
    };

    // A copy names the same file but does not share a batch under way.
    CIniFile(const CIniFile& other);
    CIniFile& operator=(const CIniFile& other);
    CIniFile(CIniFile&&) noexcept;
    CIniFile& operator=(CIniFile&&) noexcept;
    ~CIniFile();

    // Tests only: consulted at each step of every later write of this object.
    void SetFailureHookForTests(FailureHook hook) { m_failureHook = std::move(hook); }

private:
    struct BatchState;
    // The batch's text, or else the file read into own.
    const CIniText& Text(CIniText& own) const;

    std::filesystem::path m_file;
    FailureHook m_failureHook;
    mutable std::unique_ptr<BatchState> m_batch;
};

}  // namespace velmora

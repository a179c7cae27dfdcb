// The archive's management commands without a window: importing section files (several at
// once), exporting sections to section files (one file, or several into a folder) and to the
// text file, duplicating, deleting and normalising sections, and the hand-over of a window
// request to the application.
//
// Every command works on a record of its own and reports through the section record's readers
// and writers; a section that does not load is passed over silently.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CDatabase;

namespace velmora {

enum class SectionFileKind { Cor, Dat, Pro, Koo, Txt };

// What the file dialogs of a kind show and what its files are called.
struct SectionFileFormat {
    SectionFileKind kind;
    int importCommand;  // 0: no import of this kind
    int exportCommand;
    const char* extension;         // ".dat"
    const char* defaultExtension;  // "dat"
    const char* pattern;           // "*.dat"
    int filterString;              // string-table id of the dialog filter
};

const SectionFileFormat& FileFormat(SectionFileKind kind);
std::optional<SectionFileKind> ImportKindOf(int command);
std::optional<SectionFileKind> ExportKindOf(int command);
// The dialog filter of a kind ("File DAT labeled (*.dat)|*.dat"), without the empty tail entries.
std::string FileDialogFilter(SectionFileKind kind);

struct ImportResult {
    int stored = 0;
    std::string lastName;  // the name the last stored section took
    bool stopped = false;  // the archive refused a write that every later file would meet
};
// Reads every file in turn with one record (id -1, no name or notes before each file, so a file
// without a name line takes its own base name, never the previous file's) and stores what reads.
// A write failure that every later file would meet (full disk, read-only archive, I/O error)
// ends the import with one message (64220) saying how many files were stored.
ImportResult ImportSectionFiles(SectionFileKind kind, const std::vector<std::filesystem::path>& files,
                                bool normalise, CDatabase* database);

// Writes the named section to `file` with the kind's writer (.dat: the stored points as they
// are). False when the section does not load or the writer failed.
bool ExportSection(SectionFileKind kind, const std::string& name, const std::filesystem::path& file,
                   CDatabase* database);
// The file names of an export of several sections into one folder: the cleaned section name and
// the extension, with "~1", "~2" ... where two names would clean to the same file (letters
// compared without regard to case, so the folder may travel to any file system).
std::vector<std::string> ExportFileNames(const std::vector<std::string>& names, const char* extension);
// Exports every named section into `folder` under ExportFileNames; existing files of those names
// are replaced. Returns the files written.
std::vector<std::filesystem::path> ExportSections(SectionFileKind kind, const std::vector<std::string>& names,
                                                  const std::filesystem::path& folder, CDatabase* database);
// The name of the file a single export proposes: the cleaned name and the extension.
std::string ProposedFileName(const std::string& name, const char* extension);

// A copy of the section as a new row outside any library, under a unique name; the new name, or
// empty when the section did not load or the store failed.
std::string DuplicateSection(const std::string& name, CDatabase* database);
// Deletes each named section with its coordinates and polars; the number deleted.
int DeleteSections(const std::vector<std::string>& names, CDatabase* database);
// Normalises the section and stores it with its polar angles shifted in one transaction; the
// section keeps its id and leaves its library. The stored name, or empty on failure.
std::string NormaliseSection(const std::string& name, CDatabase* database);

// The application opens the window the global document request describes; the archive windows
// reach it through this hook, which the program sets at start-up.
void SetDocumentOpener(std::function<void()> opener);
// False when no opener is set.
bool OpenRequestedDocument();

}  // namespace velmora

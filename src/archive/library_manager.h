// The library files of the libraries folder: each "<name>.mdb" there is a library of the archive
// schema, and one of them can be the working library, the file the archive connection is open on.
// The manager lists, creates (from the empty library), renames, duplicates and deletes them, and
// brings libraries in from an installation medium (a USB key's "VelmoraPro/ProLibraries" or a
// CD's "ProLibraries"), plain or zipped; an Access library of the Windows program comes in as a
// file of this program's own kind. Files are written under a temporary name and renamed into
// place, and every failed copy, move or delete is reported.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace velmora {

struct CLibraryEntry {
    std::string name;  // the file name without ".mdb"
    std::filesystem::path path;
    int sections = 0;
    int polars = 0;
    std::string description;
    bool working = false;
};

struct CMediumEntry {
    std::string name;
    bool zipped = false;
    bool imported = false;  // the libraries folder has a file of that name
    int sections = 0;       // unknown (0) for a zip
    int polars = 0;
    std::string description;
};

class CLibraryManager {
public:
    // `archivePath` is the program's working-library path, changed by the manager; `settingsFile`
    // records it ("Librerie"/"Attuale"). `closeArchive` / `openArchive` close and reopen the
    // program's archive connection around file operations on the working library.
    CLibraryManager(std::filesystem::path librariesFolder, std::filesystem::path& archivePath,
                    std::filesystem::path settingsFile, std::function<void()> closeArchive,
                    std::function<bool(const std::filesystem::path&)> openArchive);

    const std::filesystem::path& Folder() const { return m_folder; }
    std::filesystem::path PathOf(const std::string& name) const;

    // The libraries of the folder whose version is the current one, by name.
    std::vector<CLibraryEntry> List() const;

    // A library name with every \ . , * : / | ' " < > ? made an underscore.
    static std::string CleanName(const std::string& name);

    bool SetWorking(const std::string& name);
    // A new library copied from the empty library, with its description.
    bool Create(const std::string& name, const std::string& description);
    // Renames (a working library follows: its path and the setting change only when the move
    // succeeded) and rewrites the description.
    bool Rename(const std::string& name, const std::string& newName, const std::string& description);
    bool Duplicate(const std::string& name, const std::string& newName, const std::string& description);
    // Never the working library.
    bool Delete(const std::string& name);
    static bool SetDescription(const std::filesystem::path& file, const std::string& description);

    // The libraries of a medium's folder: its .mdb files of the current version and its zips.
    std::vector<CMediumEntry> ListMedium(const std::filesystem::path& folder) const;
    // Brings one library of a medium into the folder, replacing one of that name; the archive
    // connection is closed meanwhile.
    bool ImportFromMedium(const std::filesystem::path& folder, const CMediumEntry& entry);

    // Around work on the library files that must not have the working library open.
    void CloseArchive() const
    {
        if (m_closeArchive)
            m_closeArchive();
    }
    bool ReopenArchive() const { return !m_openArchive || m_openArchive(m_archivePath); }
    const std::filesystem::path& ArchivePath() const { return m_archivePath; }

private:
    void RecordWorking();

    std::filesystem::path m_folder;
    std::filesystem::path& m_archivePath;
    std::filesystem::path m_settingsFile;
    std::function<void()> m_closeArchive;
    std::function<bool(const std::filesystem::path&)> m_openArchive;
};

// The first "VelmoraPro/ProLibraries" on a mounted medium under the given roots (by default
// /media/$USER and /run/media/$USER), else empty.
std::filesystem::path FindUsbLibraryFolder(const std::vector<std::filesystem::path>& roots = {});
// The first "ProLibraries" at the root of a mounted CD or DVD (iso9660 or udf) listed in the
// mount table, else empty.
std::filesystem::path FindCdLibraryFolder(const std::filesystem::path& mountTable = "/proc/self/mounts");

// Copies a file under a temporary name beside the target and renames it over the target once
// complete; with `overwrite` false an existing target is refused. False on any failure, with no
// partial file left.
bool CopyFileThroughTemporary(const std::filesystem::path& from, const std::filesystem::path& to, bool overwrite);

}  // namespace velmora

// What the start-up, the compaction and the shutdown need of the archive database.
//
// The archive is the file Velmora.mdb in the program folder (its content is SQLite). The shell
// reaches it only through this interface, so the connection class of the archive layer can take
// the place of the plain implementation here without touching the start-up.
#pragma once

#include <filesystem>
#include <string>

namespace velmora {

class IArchiveAccess {
public:
    virtual ~IArchiveAccess() = default;

    // Opens an existing archive; false when the file is missing or is not an archive database.
    virtual bool Open(const std::filesystem::path& file) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // The [Variabili] value "VersioneDB"; false when the row (or the table) is missing.
    virtual bool GetVersion(std::string& version) = 0;
    virtual bool SetVersion(const std::string& version) = 0;
    // Rebuilds the open archive without its free pages; false when that failed (the archive
    // then keeps its old content).
    virtual bool Compact() = 0;
    // Makes a new empty archive of the current schema at `file` (never a half-written file).
    virtual bool CreateEmpty(const std::filesystem::path& file) = 0;
};

}  // namespace velmora

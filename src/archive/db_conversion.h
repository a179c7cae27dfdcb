// The conversion of an archive of an older schema (polars in [PolariCalcolate] and [Polari]) to
// the current one ([PolariHeader] and [PolariCoordinate]).
//
// The new archive is built beside the old one from the empty schema file supplied with the
// program, and renamed over the old file only when it is complete: until then a cancel or a
// failure leaves the old archive as it was. The old archive is an SQLite file (attached by its
// bound path, read only) or an Access file of the Windows program (read through libmdb). Every
// column is named, and each old polar becomes a plain polar (NoMod 1, every condition byte 255:
// not applied) whose points are moved by one prepared statement.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace velmora {

struct CConversionFiles {
    std::filesystem::path schemaFile;  // "VelmoraV2_1Schema.mdb"
    std::filesystem::path newFile;     // "VelmoraNew.mdb"
    std::filesystem::path backupFile;  // "VelmoraBackup.mdb"
    std::filesystem::path archive;     // the old archive, replaced at the end
};

// The files of a conversion of `archive`: the schema file supplied beside the program, the
// other two in the program folder.
CConversionFiles ConversionFilesFor(const std::filesystem::path& archive);
// The empty files of the current schema supplied beside the program.
std::filesystem::path SuppliedSchemaFile();
std::filesystem::path SuppliedEmptyLibrary();

// What the dialog does for the conversion: shows the texts and the position (0-100), and lets
// pending window messages run (where a cancel may be pressed).
class IConversionProgress {
public:
    virtual ~IConversionProgress() = default;
    virtual void Status(const std::string& text) = 0;
    virtual void Position(int percent) = 0;
    virtual void Pump() {}
    virtual bool Cancelled() const = 0;
};

enum class ConversionResult {
    Converted,
    CopyFailed,  // the schema file or the backup could not be copied (62607 / 62606): nothing done
    Cancelled,   // 62610 shown
    Failed,      // the reason shown
};

class CDbConversion {
public:
    CDbConversion(CConversionFiles files, IConversionProgress& progress) : m_files(std::move(files)), m_progress(progress) {}

    // Whether the old archive is first copied to the backup file.
    bool backup = true;
    // Closes the program's connection on the old archive before it is replaced.
    std::function<void()> closeArchive;
    // Moves the finished file over the old archive in one step; the file system's rename unless
    // replaced (tests give it a failing one).
    std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to)> replaceFile;

    // Attempts at the final move, 100 ms apart (a file still held by the connection just closed).
    int replaceAttempts = 100;

    // All phases, with their messages (62611 on success, 62610 after a cancel).
    ConversionResult Run();

private:
    bool ConvertTables();

    CConversionFiles m_files;
    IConversionProgress& m_progress;
};

}  // namespace velmora

// Extraction of one file from a zip archive on disk (the zipped section libraries of the
// installation media), safe against hostile archives.
//
// Only the entry asked for is extracted, into the given folder and under its own plain name,
// whatever folders the archive keeps it in. An archive that holds any entry whose name is
// absolute ("/x", "\x", "C:x") or climbs out with a ".." component is refused as a whole: such
// an archive is not a library file from the program. The entry's declared size and the bytes
// actually inflated are both held to a limit, and the data are checked against the entry's
// checksum. The file is written to a temporary file in the target folder and renamed over the
// target only once the whole entry was written and checked, so a failed extraction leaves an
// existing target untouched and no partial file behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace velmora {

enum class ZipExtractResult {
    Ok = 0,
    CannotOpen,    // not a zip archive, or unreadable
    EntryMissing,  // no entry of that name
    UnsafeEntry,   // an entry name is absolute or holds ".."; nothing written
    TooLarge,      // declared or inflated size above the limit
    Damaged,       // inflating failed or the checksum differs
    WriteFailed,   // the target folder refused the file
    BadName,       // the name asked for is not a plain file name
};

// A library file is an archive database; no genuine one comes near this size.
constexpr std::uint64_t kMaxExtractedLibraryBytes = std::uint64_t{2} << 30;

// Extracts the entry whose plain name (the part after the last '/' or '\') equals `entryName`
// (ASCII case ignored) into `folder`/`entryName`, replacing a file of that name.
ZipExtractResult ExtractZipEntry(const std::filesystem::path& zipPath, const std::string& entryName,
                                 const std::filesystem::path& folder, std::uint64_t maxBytes);

// True when a name inside an archive would stay inside the folder it is extracted to.
bool IsSafeZipEntryName(const std::string& name);

}  // namespace velmora

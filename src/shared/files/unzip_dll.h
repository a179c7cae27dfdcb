// The unzip binding the library import uses to take a library file out of a zipped library.
//
// The unzip code is linked into the program, so loading cannot fail; the Load/Unload calls stay
// because the import brackets its extractions with them. Extract takes from "<name>.zip" only
// the library file "<name>.mdb" (see zip_library.h for the rules that keep a hostile archive
// from writing anywhere else), reports a failure to the user as "Zip error <code>:\n<text>" and
// returns whether the file was extracted.
#pragma once

#include "shared/files/zip_library.h"

#include <filesystem>

namespace velmora {

class CUnzipDll {
public:
    // m_nError: 3 when a call was made while not loaded (1 and 2, a missing library or entry
    // point, cannot happen with the unzip code linked in).
    int m_nError = 0;

    CUnzipDll() = default;
    ~CUnzipDll() { Unload(); }
    CUnzipDll(const CUnzipDll&) = delete;
    CUnzipDll& operator=(const CUnzipDll&) = delete;

    bool Load();
    bool IsLoaded() const { return m_bLoaded; }
    // The version of the unzip code (zlib's version number), 0 when not loaded.
    int GetVersion();
    // Extracts "<stem of zipPath>.mdb" into `folder`. False (after the report) when it failed or
    // when not loaded.
    bool Extract(const std::filesystem::path& zipPath, const std::filesystem::path& folder);
    ZipExtractResult LastResult() const { return m_lastResult; }
    void Unload() { m_bLoaded = false; }

    // Limit on the extracted file, for tests of the bound.
    void SetMaxBytes(std::uint64_t bytes) { m_maxBytes = bytes; }

private:
    bool m_bLoaded = false;
    std::uint64_t m_maxBytes = kMaxExtractedLibraryBytes;
    ZipExtractResult m_lastResult = ZipExtractResult::Ok;
};

}  // namespace velmora

/*
 * Moves whole files between disk and memory, and reports a failure at the step where it happens
 * before giving false.
 */
#include "drawing/database/disk_file.h"

#include "shared/files/atomic_file.h"
#include "shared/files/byte_stream.h"
#include "shared/files/file_exception.h"

#include <cerrno>
#include <fstream>

namespace velmora {

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes)
{
    std::error_code ec;
    // On some systems a directory opens as a stream and fails only when read, so it is turned away
    // first.
    if (std::filesystem::is_directory(path, ec)) {
        ReportFileException(path.string(), kFileAccessDenied);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ReportFileException(path.string(), FileCauseFromErrno(errno ? errno : ENOENT));
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // An empty file gives empty bytes and success, since reading zero bytes succeeds; a size of -1
    // means the position could not be found.
    bytes.assign(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (size < 0 || !in.read(bytes.data(), size)) {
        ReportFileException(path.string(), kFileHardIO);
        return false;
    }
    return true;
}

bool WriteWholeFile(const std::filesystem::path& path, const CByteWriter& bytes)
{
    CAtomicFileWriter out(path);
    if (bytes.Failed() || !out.Open() || !out.Write(bytes.Bytes().data(), bytes.Size()) || !out.Commit()) {
        ReportFileException(path.string(), FileCauseFromErrno(errno ? errno : EACCES));
        return false;
    }
    return true;
}

}  // namespace velmora

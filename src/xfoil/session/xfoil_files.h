// The small file helpers of the XFoil jobs, and the program-wide file-error message.
#pragma once

#include "shared/file_utils.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace velmora {

// Why a file operation failed, in the numbering the file-error message knows (0 none).
enum FileExceptionCause {
    kFileNone = 0,
    kFileGeneric = 1,
    kFileNotFound = 2,
    kFileBadPath = 3,
    kFileTooManyOpen = 4,
    kFileAccessDenied = 5,
    kFileInvalid = 6,
    kFileRemoveCurrentDir = 7,
    kFileDirectoryFull = 8,
    kFileBadSeek = 9,
    kFileHardIO = 10,
    kFileSharingViolation = 11,
    kFileLockViolation = 12,
    kFileDiskFull = 13,
    kFileEndOfFile = 14,
};

// The cause that an errno value stands for.
FileExceptionCause FileCauseFromErrno(int error);

// The message text: "Operazione fallita su <name>\n" and the cause's text (nothing for 0 or an
// unknown cause).
std::string FormatFileException(const std::string& fileName, int cause);
// Shows it as an error (exclamation) message.
void ReportFileException(const std::string& fileName, int cause);

// GetFileLength (the file's length in bytes, -1 when there is no such file) is the shared one of
// shared/file_utils.h.

// Creates the folder and its missing parents; true when it exists as a folder afterwards.
bool CreateFolderPath(const std::filesystem::path& folder);

// Moves a file, creating the target's folder and replacing an existing target.
bool MoveFileCreatingFolder(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace velmora

// The program-wide file-error message: "Operazione fallita su <file>" and the cause of the
// failure, for every file the program reads or writes.
#pragma once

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

// The cause that an errno value stands for (kFileNone for 0, kFileGeneric for one without a
// cause of its own).
FileExceptionCause FileCauseFromErrno(int error);

// The message text: "Operazione fallita su <name>\n" and the cause's text (nothing for 0 or an
// unknown cause).
std::string FormatFileException(const std::string& fileName, int cause);
// Shows it as an error (exclamation) message.
void ReportFileException(const std::string& fileName, int cause);

}  // namespace velmora

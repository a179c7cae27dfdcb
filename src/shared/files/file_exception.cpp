/*
 * Turns errno values into the program's file causes and builds the message for a cause. The two
 * steps are separate: a caller maps the errno first and passes the cause on as a plain int.
 * Reporting formats through the same function that returns the text, so both give the same
 * wording.
 */
#include "shared/files/file_exception.h"

#include "platform/reporter.h"
#include "platform/string_table.h"

#include <cerrno>

namespace velmora {

namespace {
constexpr int kFileFailed = 63056;
}  // namespace

FileExceptionCause FileCauseFromErrno(int error)
{
    switch (error) {
    case 0: return kFileNone;
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL: return kFileBadPath;
    case EMFILE:
    case ENFILE: return kFileTooManyOpen;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return kFileAccessDenied;
    case EBADF: return kFileInvalid;
    case EBUSY: return kFileRemoveCurrentDir;
    case ESPIPE: return kFileBadSeek;
    case EIO: return kFileHardIO;
    case ETXTBSY: return kFileSharingViolation;
    case EDEADLK:
    case ENOLCK: return kFileLockViolation;
    case ENOSPC:
    case EDQUOT: return kFileDiskFull;
    default: return kFileGeneric;
    }
}

std::string FormatFileException(const std::string& fileName, int cause)
{
    // Indexed by cause, so the order must follow FileExceptionCause: kFileDiskFull, 13, picks
    // 63069. The leading 0 just holds the place of kFileNone.
    static const int kCauseText[] = {0,     62457, 63058, 63059, 63060, 63061, 63062, 63063,
                                     63064, 63065, 63066, 63067, 63068, 63069, 63070};
    std::string text = FormatString(kFileFailed, fileName.c_str());
    // Keeps an int outside the enum from indexing past the table.
    if (cause >= kFileGeneric && cause <= kFileEndOfFile)
        text += LoadString(kCauseText[cause]);
    return text;
}

void ReportFileException(const std::string& fileName, int cause)
{
    ReportText(MessageKind::Error, MessageButtons::Ok, FormatFileException(fileName, cause), kFileFailed);
}

}  // namespace velmora

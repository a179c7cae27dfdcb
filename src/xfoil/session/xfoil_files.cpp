#include "xfoil/session/xfoil_files.h"

#include "platform/reporter.h"
#include "platform/string_table.h"

#include <cerrno>
#include <system_error>

namespace velmora {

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
    static const int kCauseText[] = {0,     62457, 63058, 63059, 63060, 63061, 63062, 63063,
                                     63064, 63065, 63066, 63067, 63068, 63069, 63070};
    std::string text = FormatString(63056, fileName.c_str());
    if (cause >= 1 && cause <= 14)
        text += LoadString(kCauseText[cause]);
    return text;
}

void ReportFileException(const std::string& fileName, int cause)
{
    ReportText(MessageKind::Error, MessageButtons::Ok, FormatFileException(fileName, cause), 63056);
}

bool CreateFolderPath(const std::filesystem::path& folder)
{
    std::error_code ec;
    std::string text = folder.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    if (text.size() < 2)
        return std::filesystem::is_directory(text, ec);
    if (std::filesystem::is_directory(text, ec))
        return true;
    std::filesystem::create_directories(text, ec);
    return std::filesystem::is_directory(text, ec);
}

bool MoveFileCreatingFolder(const std::filesystem::path& source, const std::filesystem::path& target)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(source, ec))
        return false;
    if (target.has_parent_path() && !CreateFolderPath(target.parent_path()))
        return false;
    // rename() replaces an existing target in one step.
    std::filesystem::rename(source, target, ec);
    if (!ec)
        return true;
    if (ec != std::errc::cross_device_link)
        return false;
    std::filesystem::path temp = target;
    temp += ".part";
    if (!std::filesystem::copy_file(source, temp, std::filesystem::copy_options::overwrite_existing, ec))
        return false;
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::remove(source, ec);
    return true;
}

}  // namespace velmora

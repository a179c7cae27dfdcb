/*
 * Creates folder paths and moves files into them, also across file systems, reporting failure by a
 * false result rather than an exception for file system errors.
 */
#include "xfoil/session/xfoil_files.h"

#include <system_error>

namespace velmora {

bool CreateFolderPath(const std::filesystem::path& folder)
{
    std::error_code ec;
    std::string text = folder.string();
    // "/tmp/a//" becomes "/tmp/a", while "/" is kept as it is.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    if (text.size() < 2)
        return std::filesystem::is_directory(text, ec);
    if (std::filesystem::is_directory(text, ec))
        return true;
    std::filesystem::create_directories(text, ec);
    // Asks for the final state, so a folder that another process created meanwhile counts as
    // success, and a file in its place as failure.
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
    // Only a move between file systems is worth a copy; after other errors the source stays where
    // it is.
    if (ec != std::errc::cross_device_link)
        return false;
    // The copy is made beside the target, so the last rename stays within one file system and the
    // target never appears half written.
    std::filesystem::path temp = target;
    temp += ".part";
    if (!std::filesystem::copy_file(source, temp, std::filesystem::copy_options::overwrite_existing, ec))
        return false;
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    // The target is complete by now, so the move counts as done even if the source cannot be
    // removed.
    std::filesystem::remove(source, ec);
    return true;
}

}  // namespace velmora

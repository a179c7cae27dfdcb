// The small file helpers of the XFoil jobs; the file-error message the jobs report is the
// program-wide one of shared/file_exception.h.
#pragma once

#include "shared/files/file_exception.h"
#include "shared/files/file_utils.h"

#include <filesystem>
#include <string>

namespace velmora {

// GetFileLength (the file's length in bytes, -1 when there is no such file) is the shared one of
// shared/file_utils.h.

// Creates the folder and its missing parents; true when it exists as a folder afterwards.
bool CreateFolderPath(const std::filesystem::path& folder);

// Moves a file, creating the target's folder and replacing an existing target.
bool MoveFileCreatingFolder(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace velmora

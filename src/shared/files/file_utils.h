// File and folder helpers shared by the whole program: deleting folder trees, unique and full
// file names, file tests and the image type of a file extension.
//
// Names are std::filesystem paths (UTF-8 on this platform). Nothing here reports to the user;
// results say what happened.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

namespace velmora {

// Deletes one file (or symbolic link) of a folder walk; true when it is gone.
using RemoveFileFunction = std::function<bool(const std::filesystem::path&)>;

// Deletes the files of a folder and, unless `filesOnly`, its subfolders with everything in them.
// The entries are taken in name order. The result is true until the first deletion that fails;
// from then on nothing more is deleted and the result is false. An empty name gives false; a
// name that does not exist or is not a folder gives true (nothing to delete); a folder that
// cannot be listed gives false. Symbolic links are deleted as links: the walk never follows one out of the tree.
// Deletion on Linux depends on the folder's write permission, not on the file's own mode, so a
// read-only file is deleted like any other; a file in a folder the user may not change is not.
bool DeleteFolderTree(const std::filesystem::path& folder, bool filesOnly);
// The same walk with the deletion of each file given by the caller (the walk's only deletion of
// files; folders are removed when empty).
bool DeleteFolderTree(const std::filesystem::path& folder, bool filesOnly,
                      const RemoveFileFunction& removeFile);

// Deletes the folder's tree, then the folder itself. True when everything was deleted and the
// folder is gone (a folder that did not exist counts as removed); a file of that name is left
// alone and gives false.
bool RemoveFolder(const std::filesystem::path& folder);
bool RemoveFolder(const std::filesystem::path& folder, const RemoveFileFunction& removeFile);

// A name that no file or folder has yet: the name itself when it is free; otherwise, while the
// name is taken, a base name ending in "_<n>" (the "_" among its last three characters, n above
// 0) becomes "_<n+1>", any other base name gets "_1" appended: Plan.dxf -> Plan_1.dxf,
// Plan_1.dxf -> Plan_2.dxf, Plan_99.dxf -> Plan_100.dxf, Plan_100.dxf -> Plan_100_1.dxf.
std::filesystem::path MakeUniqueFileName(const std::filesystem::path& fullName);

// The file name resolved against the folder of `referencePath` (a file's path): "." and ".."
// steps are resolved lexically and a name that is already absolute stays so. When the
// conversion fails the file name comes back unchanged.
std::filesystem::path MakeFullPath(const std::filesystem::path& fileName,
                                   const std::filesystem::path& referencePath);

// True when the file (or folder) exists and its status can be read; `modified`, when given,
// then receives the last-modification time in seconds since 1970.
bool FileExists(const std::filesystem::path& fileName, std::time_t* modified = nullptr);

// The size in bytes of the first file (in name order) that matches the name, in which "*" and
// "?" of the last part are wildcards; a folder counts 0. -1 when nothing matches.
std::int64_t GetFileLength(const std::filesystem::path& fileName);

// The imaging kit's type code for a file name's extension, compared without regard to case:
// ".bmp" 0, ".gif" 1, ".jpg" 2, ".png" 3, ".tif" 5, ".tga" 6, ".pcx" 7, anything else 0 (also
// ".jpeg" and ".tiff").
int ImageTypeFromExtension(const std::filesystem::path& fileName);

}  // namespace velmora

// Finding the file of an external drawing reference whose path no longer leads to a readable
// file: the user is asked (63825 not found, 63826 not readable, Yes/No) and may choose another
// file through the program's file chooser (filter 63767). Headless code asks through the
// reporter; the window program installs the chooser.
#pragma once

#include <functional>
#include <string>

namespace velmora {

inline constexpr int kMsgReferenceNotFound = 63825;
inline constexpr int kMsgReferenceNotReadable = 63826;
inline constexpr int kStrDrawingFileFilter = 63767;

// Shows an open-file chooser starting at `start` with the filter; false on Cancel.
using FileChooser = std::function<bool(const std::string& start, const std::string& filter, std::string& chosen)>;
// Installs the chooser (none: every search ends as if cancelled); returns the previous one.
FileChooser SetFileChooser(FileChooser chooser);

// 1 when the (last tested) file exists, else 0. `changed` is 1 when a file was chosen; the
// chosen path is written back only when it exists and is readable and nothing was declined.
int LocateMissingFile(std::string& path, int& changed);

}  // namespace velmora

// Whole-file reads and safe writes of the section files.
//
// A write goes through CAtomicFileWriter: a temporary file in the target's folder, flushed to
// the disk and renamed over the target, so a failed write leaves the old file as it was and no temporary file
// behind. A target that is a symbolic link is replaced through the link (the link stays). The
// new file takes the old file's permissions, or those of a new file when there was none.
//
// Failures are reported as the program's file-error message (shared/file_exception.h:
// "Operazione fallita su <file>" with the cause) and give false.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

// Section files are small (a few kB); anything longer than this is not read.
inline constexpr std::size_t kMaxSectionFileBytes = 64u << 20;

bool ReadWholeSectionFile(const std::filesystem::path& file, std::string& bytes);
bool WriteSectionFileAtomically(const std::filesystem::path& file, std::string_view bytes);

} // namespace velmora

// File names as the system has them: bytes, not necessarily UTF-8.
//
// A Linux file name may hold any bytes but '/' and NUL. The programs carry names as
// std::filesystem::path built from those bytes, from the command line to the reader, and turn
// them into text only to show them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velmora {

// The process's own arguments as the system passed them (argv bytes, read from
// /proc/self/cmdline; the toolkit's copies are decoded and lose what is not UTF-8). Empty when
// they cannot be read.
std::vector<std::string> NativeArguments();

// The name as UTF-8 text for showing: every byte that is not part of a valid UTF-8 sequence
// becomes U+FFFD.
std::string PathDisplayText(const std::filesystem::path& path);

}  // namespace velmora

// Where tests find their data and the built programs.
#pragma once

#include <filesystem>

namespace velmora::test {

// tests/data of the source tree (small fixtures made here).
std::filesystem::path TestDataDir();
// The public real-world files (tests/data/public, with their sources and licences in SOURCES.md).
std::filesystem::path SharedTestDataDir();
// The build's output folder: the programs and the supplied files.
std::filesystem::path OutputDir();

}  // namespace velmora::test

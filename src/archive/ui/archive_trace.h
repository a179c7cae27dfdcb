// The archive windows' lines in the program's test trace: with the test hook
// VELMORA_TEST_ANSWERS set (see velmora_main.cpp) they write what they show to stderr
// ("velmora-archive-list <count>", one "velmora-archive-row <name>" per row, ...), so a window
// test of the real program can check the lists against the archive file.
#pragma once

#include <string>

namespace velmora {

bool ArchiveTraceOn();
void ArchiveTrace(const std::string& line);
// A name or a note as one field of a trace line: backslash, tab and line breaks escaped
// ("\\", "\t", "\n", "\r"); fields are separated by tabs.
std::string ArchiveTraceText(const std::string& text);

}  // namespace velmora

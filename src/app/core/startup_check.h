// The start-up check that the program can work in its own folder.
//
// Every work file of the program (archive, scripts, exchange files with XFoil) lives in the
// program folder, so before the windows are built the program proves that it can create a file
// there, copy it and remove both again. When that fails the user is asked (message 62947 with
// the folder) whether to go on anyway. There is no elevation on this system: the program never
// asks to restart with other rights.
#pragma once

#include <filesystem>

namespace velmora {

class CStartupCheck {
public:
    virtual ~CStartupCheck() = default;
    // True lets the start go on.
    bool CheckStartupRights(const std::filesystem::path& programFolder);
    // The write test: "testwr.tmp" (5 bytes "aaaaa") is made, copied to "testwr2.tmp", and both
    // are removed; true when the copy holds the same bytes. Files that could be written stay when
    // a later step fails.
    static bool TestInstallFolderWrite(const std::filesystem::path& programFolder);
};

}  // namespace velmora

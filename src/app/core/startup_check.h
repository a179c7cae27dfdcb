// The start-up check that the program can work in its own folder.
//
// Every work file of the program (archive, scripts, exchange files with XFoil) lives in the
// program folder, so before the windows are built the program proves that it can create a file
// there, copy it and remove both again. When that fails the user is asked whether to go on
// anyway: message 62947 with the folder, or 64223 when the disk is full (a folder that lacks no
// right). There is no elevation on this system: the program never asks to restart with other
// rights.
#pragma once

#include <filesystem>

namespace velmora {

enum class FolderWriteResult { Ok, NotWritable, DiskFull };

class CStartupCheck {
public:
    virtual ~CStartupCheck() = default;
    // True lets the start go on.
    bool CheckStartupRights(const std::filesystem::path& programFolder);
    // The write test: "testwr.tmp" (5 bytes "aaaaa") is made, copied to "testwr2.tmp", and both
    // are removed, whatever the outcome; Ok when the copy holds the same bytes.
    static FolderWriteResult TestInstallFolderWrite(const std::filesystem::path& programFolder);
};

}  // namespace velmora

// The program folder: where every work file of the programs lives.
//
// The programs keep their settings, archive, scripts and exchange files beside the executable.
// That folder is used when it is writable (a build tree or a portable install). Otherwise a
// per-user folder ($XDG_DATA_HOME/velmora, else ~/.local/share/velmora) is created on first start
// and filled with the supplied files, never overwriting a file the user already has there.
#pragma once

#include <filesystem>
#include <string>

namespace velmora {

// The folder of the running executable (from /proc/self/exe).
std::filesystem::path ExecutableFolder();
// The executable's file name without folder and extension ("velmora").
std::string ExecutableBaseName();

// The folder of the supplied files: <exe>/../share/velmora when it exists, else the executable's
// own folder.
std::filesystem::path SuppliedFolder(const std::filesystem::path& exeFolder);

// The per-user fallback folder for a program name.
std::filesystem::path PerUserFolder(const std::string& programName);

// Chooses and prepares the program folder as described above. `error` gets a text when neither
// folder can be used (the result is then empty).
std::filesystem::path ResolveProgramFolder(const std::filesystem::path& exeFolder,
                                           const std::string& programName, std::string* error);

// Copies the supplied files (not the programs) into `target` where missing.
bool CopySuppliedFiles(const std::filesystem::path& from, const std::filesystem::path& target,
                       std::string* error);

// True when a file can be created and removed in the folder.
bool IsFolderWritable(const std::filesystem::path& folder);

// The program-wide value set at start-up; every work file is addressed through it.
const std::filesystem::path& ProgramFolder();
void SetProgramFolder(const std::filesystem::path& folder);

}  // namespace velmora

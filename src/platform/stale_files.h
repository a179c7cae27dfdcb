// The temporary files an interrupted write leaves behind, found and removed at start-up.
//
// Every writer of the programs names its temporary file after its own process: the new archive
// "<file>.tmp-<pid>" (with SQLite's "-journal" beside it) and the atomic file writer's
// ".<file>.tmp<pid>-<n>". Once that process is gone nothing will ever finish or remove them. The
// toolkit's profile writer names its file "<stem>" and six random characters, without a process:
// such a file is stale when no process holds it open.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velmora {

// True while a process of that id exists (ours included).
bool ProcessAlive(long pid);

// Removes from `folder` (not below it) the temporary files of processes that are gone, and the
// files named after one of `randomSuffixStems` plus six letters or digits that no process holds
// open. Returns the files removed.
std::vector<std::filesystem::path> RemoveStaleTemporaryFiles(const std::filesystem::path& folder,
                                                             const std::vector<std::string>& randomSuffixStems = {});

}  // namespace velmora

// The program's one archive connection, g_pDatabase of the archive layer: made and opened at
// start-up, closed around the compaction (and, later, library switches and conversions), closed
// for good at exit. The connection is used on the user-interface thread only.
#pragma once

#include <filesystem>

namespace velmora {

// A new connection becomes g_pDatabase (any earlier one is closed and deleted first) and is
// opened on `file`. False when the open failed; the message 62677 with the file name has been
// shown then, and g_pDatabase stays, closed, until CloseArchiveDatabase.
bool OpenArchiveDatabase(const std::filesystem::path& file);
// Closes g_pDatabase when it is open, deletes it and clears the pointer; nothing when none exists.
void CloseArchiveDatabase();
// Whether g_pDatabase exists and is open.
bool IsArchiveDatabaseOpen();

}  // namespace velmora

// The writing side of the shared-memory blocks (the reader is shared_block.h): Velmora writes one
// record into a block of a per-user name and then starts the companion, which reads it once.
//
// A block is created afresh for every write, exclusively and readable and writable by its owner
// alone: our own previous block of that name is removed first (a block of ours left by a run that
// ended without removing it, too), and a name held by another user is never opened for writing,
// so nobody else can plant, read or swap the record. The process keeps the names it wrote; a
// block stays until the next write of its name, RemoveSharedBlock, or the end of the process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace velmora {

// Writes the framed block (length prefix = payload size + 4, then the payload) under the full
// name (as SharedBlockName gives it). False, with `reason` set and no block of ours left under
// that name, when it could not be written.
bool WriteSharedBlock(const std::string& name, const std::vector<std::uint8_t>& payload, std::string* reason);

// Removes a block this process wrote; the blocks of others are never touched.
void RemoveSharedBlock(const std::string& name);
// Every block this process still holds (run at exit as well).
void RemoveSharedBlocks();

// Starts a companion program of the suite by name ("brasko"), without arguments, without a shell,
// from the program folder or else from this executable's folder; it is not waited for. The pid,
// or -1 with `commandLine` naming the program that could not be started.
pid_t StartCompanion(const std::string& program, std::string* commandLine);

}  // namespace velmora

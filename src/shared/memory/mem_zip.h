// Zip archives that live in memory, written and read with minizip through file functions over
// a growable byte buffer (no disk file, no password).
//
// The archives are ordinary zip files: any unzip tool accepts them once they are written out.
// Entries are deflated at zlib's default level and dated 1980-01-01 00:00, so the same bytes
// always give the same archive. Both calls are safe on several threads at once and never throw:
// out-of-memory is a failure like any other.
#pragma once

#include <cstddef>
#include <vector>

namespace velmora {

// Makes `archive` a zip archive holding one entry `entryName` with the `size` bytes at `data`.
// `capacity` is the room reserved beforehand (the archive grows past it when it must).
// False when minizip refuses a step; `archive` is then empty.
bool ZipToMemory(const unsigned char* data, size_t size, const char* entryName, size_t capacity,
                 std::vector<unsigned char>& archive);

// Reads the entry `entryName` of the archive at `archive` into `data`. False (and `data` empty)
// when the bytes are not a zip archive, the entry is missing, declares more than `maxSize`
// bytes (checked before anything is allocated), or does not inflate to exactly its declared
// size and checksum.
bool UnzipFromMemory(const unsigned char* archive, size_t archiveSize, const char* entryName,
                     size_t maxSize, std::vector<unsigned char>& data);

}  // namespace velmora

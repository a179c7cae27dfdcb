// The reading side of the shared-memory blocks through which Velmora hands a record to a
// companion program (the scene to Quarnel, the cut paths to Brasko).
//
// A block is a POSIX shared-memory object holding a signed 32-bit little-endian length that counts
// its own four bytes, then the record. Shared-memory names are host-wide, so every block name is
// made per user: another local user can neither plant a block for us nor read ours. A block is
// read only when it belongs to the user running the program and grants nothing to group or others,
// when it holds at least the length prefix and when the prefix lies between 4 and the block's
// size; the reader copies the record out at once and never removes the block (its lifetime is the
// writer's).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The per-user name of a block: "/<base>.<uid>" (for example "/ClipboardQuarnel.1000").
std::string SharedBlockName(std::string_view base);

enum class SharedBlockStatus {
    Read,     // the record was copied
    Missing,  // no block of that name
    Refused,  // a block that is not ours, grants access to others, or whose length is wrong
    Failed,   // the block exists but could not be opened, examined or mapped
};

struct SharedBlockResult {
    SharedBlockStatus status = SharedBlockStatus::Missing;
    std::vector<std::uint8_t> payload;  // the record, without the length prefix
    std::string reason;                 // why it was refused or failed (for logs and messages)
};

// Opens the block by its full name (as SharedBlockName gives it), checks it, copies its record.
SharedBlockResult ReadSharedBlock(const std::string& name);

}  // namespace velmora

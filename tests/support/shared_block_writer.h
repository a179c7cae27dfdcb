// Writes shared-memory blocks for the tests of the block reader and of the companions: a length
// prefix and a payload, or any raw bytes, with any mode and (as root) any owner. The block is
// removed when the writer goes.
#pragma once

#include <string>
#include <sys/types.h>

namespace velmora::test {

// A block name of its own for one test ("/velmora-test-<pid>-<counter>"), so that tests running
// at the same time never meet.
std::string UniqueBlockName();

class SharedBlockWriter {
public:
    explicit SharedBlockWriter(std::string name) : m_name(std::move(name)) {}
    ~SharedBlockWriter();
    SharedBlockWriter(const SharedBlockWriter&) = delete;
    SharedBlockWriter& operator=(const SharedBlockWriter&) = delete;

    // The framed block: prefix = payload size + 4, then the payload (mode 0600: written by the
    // program's own block writer).
    bool WritePayload(const std::string& payload, mode_t mode = 0600);
    // Exactly these bytes as the whole block.
    bool WriteRaw(const std::string& bytes, mode_t mode = 0600);
    // Gives the block to another owner (needs root).
    bool ChangeOwner(uid_t uid, gid_t gid);
    void Remove();

    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
    bool m_written = false;
};

}  // namespace velmora::test

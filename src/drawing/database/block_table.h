// The block table of a drawing. Block definitions are not built yet: the table is written empty
// (tag and count 0), and a stored table that holds definitions is refused with message 64036,
// which names the file, so that a drawing that needs them is never read without them.
#pragma once

#include <string>

namespace velmora {

class CRecordStream;

inline constexpr int kMsgBlocksNotReadable = 64036;

class CBlockTable {
public:
    CBlockTable() = default;
    virtual ~CBlockTable() = default;
    int GetCount() const { return 0; }
    void RemoveAll() {}
    bool Write(CRecordStream& s) const;
    bool Read(CRecordStream& s);
};

}  // namespace velmora

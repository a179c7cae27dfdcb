// The fuzz target's body over every single-byte change of a small record: no crash, no partial
// record, and what is accepted reads back to the same bytes.
#include "simulator/fuzz/bks_read_fuzz.h"
#include "simulator/bks_bytes.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(BksFuzzReplayTest, EveryByteChangeOfARecord)
{
    test::BksBytes b;
    b.Version("v1.01");
    Rows(b, 1, 1).Path({{0, 0, 1}, {3, 1, 0}, {9, 4, 2}}).Path({{0, 0, 1}, {4, 1, 0}, {12, 5, 2}});
    b.I32(1).F64(0.3).F64(1);
    const std::string base = b.bytes;
    for (size_t i = 0; i < base.size(); ++i) {
        for (int v : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
            std::string s = base;
            s[i] = char(v);
            FuzzBksRead(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
        }
        FuzzBksRead(reinterpret_cast<const std::uint8_t*>(base.data()), i);
    }
    SUCCEED();
}

}  // namespace
}  // namespace velmora

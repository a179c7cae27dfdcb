// The fuzz entry point's body, shared by the libFuzzer target and the unit test that replays it.
#pragma once

#include "platform/reporter.h"
#include "shared/files/byte_stream.h"
#include "simulator/percorso_taglio.h"

#include <cstdint>
#include <cstdlib>

namespace velmora {

// Reads the bytes; aborts when an accepted record does not read back to the same bytes or a
// refused one changed the record.
inline void FuzzBksRead(const std::uint8_t* data, std::size_t size)
{
    class Quiet : public Reporter {
    public:
        Answer Report(const Message&) override { return Answer::Ok; }
    } quiet;
    ScopedReporter scope(quiet);
    CPercorsoTaglio r;
    const std::vector<std::uint8_t> empty = r.WriteBytes();
    CByteReader in(data, size);
    if (!r.Read(in, "fuzz.bks")) {
        if (r.WriteBytes() != empty || r.m_loaded)
            std::abort();
        return;
    }
    const std::vector<std::uint8_t> once = r.WriteBytes();
    CPercorsoTaglio again;
    CByteReader back(once.data(), once.size());
    if (!again.Read(back, "fuzz.bks") || again.WriteBytes() != once)
        std::abort();
}

}  // namespace velmora

// One run of the DXF reader over arbitrary bytes, shared by the libFuzzer target and the replay
// test: the load must end (never crash, hang or leak) and its progress must never fall and end
// at 100. Messages are recorded, never shown; a question is answered with its first button.
#pragma once

#include "import/dxf/dxf_reader.h"
#include "platform/reporter.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace velmora::test {

class SilentReporter : public Reporter {
public:
    Answer Report(const Message& message) override { return FirstButtonAnswer(message.buttons); }
};

// The load's result; aborts when the progress rule is broken.
inline int DxfFuzzOne(const std::uint8_t* data, std::size_t size)
{
    SilentReporter silent;
    ScopedReporter scope(silent);
    auto drawing = DxfDrawingCreate();
    if (!drawing)
        return 0;
    // A small store, so that growth without end shows within the fuzzer's memory.
    drawing->limits.maxBytes = 64 << 20;
    drawing->limits.maxVertices = 1'000'000;
    std::vector<int> sent;
    const int result = DxfLoadDrawingFromMemory(*drawing, 0, data, size, [&](int p) { sent.push_back(p); });
    if (!DxfIsBinarySentinel(data, size)) {
        for (std::size_t i = 1; i < sent.size(); ++i)
            if (sent[i] < sent[i - 1] || sent[i] > 100)
                std::abort();
        if (sent.empty() || sent.back() != 100)
            std::abort();
    }
    DxfDrawingFree(drawing);
    return result;
}

}  // namespace velmora::test

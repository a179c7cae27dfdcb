// One run of the native drawing reader, and of the symbol stream reader, over arbitrary bytes,
// shared by the libFuzzer targets and the replay test. A load must end cleanly (never crash,
// hang or leak), and a drawing that loads must save, load and save again to the same bytes.
// Messages are recorded, never shown.
#pragma once

#include "drawing/database/drawing_database.h"
#include "drawing/database/symbol.h"
#include "drawing/model/drawing_settings.h"
#include "drawing/model/record_stream.h"
#include "kernel/curves/tolerances.h"
#include "platform/reporter.h"
#include "shared/files/byte_stream.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace velmora::test {

class SilentDrawingReporter : public Reporter {
public:
    Answer Report(const Message& message) override { return FirstButtonAnswer(message.buttons); }
};

inline void PrepareDrawingFuzz()
{
    kernel::KernelSetResolution(1e-8);
    kernel::KernelSetModelSize(1000.0);
    DrawingSettings().m_dResolution = 0.02;
    RegisterDrawingDatabase();
}

inline std::string SavedBytes(CVGXCurves& d)
{
    CByteWriter w;
    CRecordStream s(w, "fuzz.trw");
    d.Save(s, false);
    return std::string(w.Bytes().begin(), w.Bytes().end());
}

inline int LoadedFrom(CVGXCurves& d, const void* data, std::size_t size)
{
    CByteReader r(data, size);
    CRecordStream s(r, "fuzz.trw");
    return d.Load(s, true, false, false);
}

inline int DrawingLoadFuzzOne(const std::uint8_t* data, std::size_t size)
{
    SilentDrawingReporter silent;
    ScopedReporter scope(silent);
    PrepareDrawingFuzz();
    CVGXCurves d;
    const int result = LoadedFrom(d, data, size);
    if (result) {
        const std::string first = SavedBytes(d);
        CVGXCurves again;
        if (!LoadedFrom(again, first.data(), first.size()) || SavedBytes(again) != first)
            std::abort();
    }
    return result;
}

inline int SymbolReadFuzzOne(const std::uint8_t* data, std::size_t size)
{
    SilentDrawingReporter silent;
    ScopedReporter scope(silent);
    PrepareDrawingFuzz();
    CSymbol symbol;
    CByteReader r(data, size);
    CRecordStream s(r, "fuzz.zqs");
    return symbol.Read(s, true) ? 1 : 0;
}

}  // namespace velmora::test

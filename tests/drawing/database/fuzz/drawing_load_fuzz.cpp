// libFuzzer target of the native drawing reader (CVGXCurves::Load) over a memory buffer.
#include "drawing_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    velmora::test::DrawingLoadFuzzOne(data, size);
    return 0;
}

// libFuzzer target of the DXF reader over a memory buffer.
#include "dxf_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    velmora::test::DxfFuzzOne(data, size);
    return 0;
}

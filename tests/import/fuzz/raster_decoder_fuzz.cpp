// libFuzzer target of one picture decoder over a memory buffer; the decoder is chosen when the
// target is built (VELMORA_RASTER_FUZZ_TYPE, a RasterType code).
#include "raster_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    velmora::test::RasterFuzzOne(VELMORA_RASTER_FUZZ_TYPE, data, size);
    return 0;
}

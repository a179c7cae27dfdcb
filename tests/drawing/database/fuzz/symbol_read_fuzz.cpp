// libFuzzer target of the symbol stream reader (CSymbol::Read with its name).
#include "drawing_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    velmora::test::SymbolReadFuzzOne(data, size);
    return 0;
}

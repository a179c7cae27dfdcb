// Any bytes given to the cut-path reader: it accepts a whole record or refuses without a change,
// and what it accepts writes back to a stream it reads again to the same bytes.
#include "simulator/fuzz/bks_read_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    velmora::FuzzBksRead(data, size);
    return 0;
}

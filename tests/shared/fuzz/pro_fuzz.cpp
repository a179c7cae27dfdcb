// The .pro section record (version 1 or 2 by the first byte) over arbitrary bytes.
#include "fuzz_support.h"

#include "shared/section/section_file_pro.h"

VELMORA_FUZZ_ENTRY(Pro)
{
    if (size < 1)
        return 0;
    velmora::ProSectionRecord r;
    velmora::ParseProSection(std::span(data + 1, size - 1), (data[0] & 1) != 0 ? 1 : 2, (data[0] & 2) != 0, r);
    return 0;
}

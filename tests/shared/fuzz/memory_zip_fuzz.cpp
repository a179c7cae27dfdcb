// The in-memory zip reader of the undo snapshots and drawing files.
#include "fuzz_support.h"

#include "shared/memory/mem_zip.h"

#include <vector>

VELMORA_FUZZ_ENTRY(MemoryZip)
{
    std::vector<unsigned char> out;
    velmora::UnzipFromMemory(data, size, "a.dat", std::size_t{16} << 20, out);
    return 0;
}

// The Access reader, libmdb in its child process: every file ends, read or refused, within the
// child's limits.
#include "fuzz_support.h"

#include "archive/mdb_reader.h"

VELMORA_FUZZ_ENTRY(Mdb)
{
    static const bool limited = [] {
        velmora::SetMdbReadLimits({std::chrono::milliseconds(3000), std::size_t{256} << 20});
        return true;
    }();
    (void)limited;
    const auto file = velmora::fuzz::AsFile(data, size, "m.mdb");
    velmora::CMdbFile mdb;
    std::string error;
    if (mdb.Read(file, error))
        mdb.CheckAllRead(file, error);
    return 0;
}

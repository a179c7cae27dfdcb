// The zip reader of the supplied libraries: one entry extracted into a folder.
#include "fuzz_support.h"

#include "shared/files/zip_library.h"

VELMORA_FUZZ_ENTRY(ZipLibrary)
{
    const auto file = velmora::fuzz::AsFile(data, size, "l.zip");
    const auto folder = velmora::fuzz::ScratchFolder() / "out";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    velmora::ExtractZipEntry(file, "Library.mdb", folder, std::uint64_t{16} << 20);
    return 0;
}

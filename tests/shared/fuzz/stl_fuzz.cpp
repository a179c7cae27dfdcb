// The STL importer (text or binary) over arbitrary bytes.
#include "fuzz_support.h"

#include "viewer/stl_importer.h"

VELMORA_FUZZ_ENTRY(Stl)
{
    const auto file = velmora::fuzz::AsFile(data, size, "s.stl");
    velmora::CStlImporter importer;
    importer.Read(file);
    return 0;
}

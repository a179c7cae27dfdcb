// The curve kernel's DXF module reading the entities of a file.
#include "fuzz_support.h"

#include "kernel/curves/kernel_list.h"
#include "kernel/dxf/dxf_entity.h"
#include "kernel/dxf/dxf_file.h"

using namespace velmora::kernel;

VELMORA_FUZZ_ENTRY(KernelDxf)
{
    const auto file = velmora::fuzz::AsFile(data, size, "k.dxf");
    CKDxfFile* f = DxfOpen(file.c_str(), kDxfRead);
    if (f == nullptr)
        return 0;
    CKList* list = ListNew();
    DxfReadEntities(f, list);
    DxfClose(f);
    ListFreeWith(list, DxfEntityFreeElement);
    return 0;
}

// dxf_dump FILE: loads a DXF file into the store and writes it as JSON on standard output.
#include "dxf_json.h"
#include "import/dxf/dxf_reader.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: dxf_dump FILE\n");
        return 2;
    }
    auto drawing = velmora::DxfDrawingCreate();
    const int ok = velmora::DxfLoadDrawing(*drawing, 0, argv[1]);
    std::fputs(velmora::test::DxfDrawingToJson(*drawing).c_str(), stdout);
    std::fputc('\n', stdout);
    return ok ? 0 : 1;
}

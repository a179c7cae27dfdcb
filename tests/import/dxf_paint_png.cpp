// Paints a DXF file to a PNG of a given size, fitted to its extents (or at a given zoom):
//   dxf_paint_png <file.dxf> <out.png> <width> <height> [zoom]
// With a zoom the drawing's extents are centred at that zoom instead of fitted.
#include "import/dxf/dxf_reader.h"
#include "import/dxf/dxf_render.h"
#include "platform/device/cairo_device.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    using namespace velmora;
    if (argc < 5) {
        std::fprintf(stderr, "usage: dxf_paint_png <file.dxf> <out.png> <width> <height> [zoom]\n");
        return 2;
    }
    const int w = std::atoi(argv[3]), h = std::atoi(argv[4]);
    auto drawing = DxfDrawingCreate();
    if (!drawing || !DxfLoadDrawing(*drawing, 0, argv[1])) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    auto device = CCairoDevice::CreateImage(w, h);
    if (!device) {
        std::fprintf(stderr, "bad size %d x %d\n", w, h);
        return 2;
    }
    device->SetDirectThinLines(true);
    DxfDrawingSetViewport(drawing.get(), 0, 0, w, h);
    DxfDrawingZoomTo(drawing.get(), nullptr);
    if (argc > 5) {
        DxfRect e;
        DxfDrawingGetExtents(drawing.get(), e);
        DxfViewState v = drawing->view;
        v.zoom = std::atof(argv[5]);
        const double k = v.zoom * v.scale;
        v.viewLeft = (e.left + e.right) / 2 - w / k / 2;
        v.viewBottom = (e.bottom + e.top) / 2 - h / k / 2;
        DxfDrawingSetView(drawing.get(), v);
    }
    DxfDrawingPaint(drawing.get(), *device);
    return device->WritePng(argv[2]) ? 0 : 1;
}

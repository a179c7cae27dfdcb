// links: velmora_drawing_database
//
// The palette window's paint: all 256 cells (with the hover frame, 20 used marks, the previews
// and the background cell) into a 560 x 270 image device, as every hover repaints it; beside
// it one cell's repaint, and cairo filling the same 256 rectangles straight on the device's
// context (the floor: what any paint of the cells costs). The goal is a full paint under 2 ms,
// so that hovering stays smooth.
#include "drawing/database/palette_rules.h"
#include "platform/device/cairo_device.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

namespace velmora {
namespace {

// The window's layout: 24-pixel cells in the two short rows, 22 x 16 cells in the main grid.
CPaletteFrames WindowFrames()
{
    CPaletteFrames f;
    f.standard = { 8, 8, 8 + 9 * 24, 32 };
    f.grid = { 8, 44, 8 + 24 * 22, 44 + 10 * 16 + kPaletteGap };
    f.grey = { 8, 221, 8 + 6 * 24, 245 };
    f.background = { 464, 8, 536, 32 };
    f.initial = { 434, 221, 482, 245 };
    f.chosen = { 488, 221, 536, 245 };
    return f;
}

struct Fixture {
    CColorPaletteDlg palette;
    CPalettePaint paint;
    std::unique_ptr<CCairoDevice> dc = CCairoDevice::CreateImage(560, 270, { 240, 240, 240 });

    Fixture()
    {
        for (int i = 1; i <= 255; i += 13)
            palette.m_pUsed[i] = 1;
        paint.palette = &palette;
        paint.frames = WindowFrames();
        paint.hover = 120;
        paint.oldHover = 119;
        paint.initialIndex = 7;
        paint.chosenIndex = 30;
    }
};

void BM_PaletteFullPaint(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        PaintPalette(*f.dc, f.paint);
        f.dc->Flush();
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_PaletteFullPaint)->Unit(benchmark::kMicrosecond);

void BM_PaletteOneCell(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        PaintPaletteCell(*f.dc, f.palette, f.paint.frames, 118);
        f.dc->Flush();
    }
}
BENCHMARK(BM_PaletteOneCell)->Unit(benchmark::kMicrosecond);

void BM_CairoFill256Rectangles(benchmark::State& state)
{
    Fixture f;
    cairo_t* cr = f.dc->Cairo();
    for (auto _ : state) {
        for (int i = 1; i <= 255; ++i) {
            const CDeviceRect r = PaletteCellRect(f.paint.frames, i);
            const CDeviceColor c = CDeviceColor::FromColorRef(f.palette.GetColor(i));
            cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
            cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
            cairo_fill(cr);
        }
        const CDeviceRect bg = f.paint.frames.background;
        cairo_rectangle(cr, bg.left, bg.top, bg.right - bg.left, bg.bottom - bg.top);
        cairo_fill(cr);
        cairo_surface_flush(cairo_get_target(cr));
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_CairoFill256Rectangles)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();

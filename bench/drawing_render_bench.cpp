// links: velmora_drawing_database
//
// A drawing of 10,000 entities (40 % lines, 20 % arcs, 20 % dashed polylines of 10 vertices,
// 20 % points showing a symbol) redrawn through a rendering context into a 1600 x 1200 image
// device with warm draw-record caches, beside the same flattened polylines drawn straight on
// the device (the floor: what any drawing of these pixels costs). Also the first, cache-building
// draw, and the caches' memory per entity. Goals: a redraw under 100 ms and at most 2 x the
// floor. Antialiased, both are timed with the thin lines through cairo's stroker and drawn
// straight into the pixels (the second argument); the goal is judged against the floor drawn
// the same way as the redraw.
//
// VELMORA_RENDER_BENCH_ENTITIES=<file> writes the entities as text lines for
// bench/drawing_render_dxf.py, which makes the R12 DXF that LibreCAD's dxf2pdf is timed on
// (bench/import_dxf_librecad_time.sh).
#include "drawing/database/color_palette.h"
#include "drawing/database/drawing_database.h"
#include "drawing/database/line_style.h"
#include "drawing/database/render_context.h"
#include "drawing/database/symbol.h"
#include "drawing/model/drawing_settings.h"
#include "drawing/model/vgx_curves.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/tolerances.h"
#include "platform/device/cairo_device.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <vector>

namespace velmora {
namespace {

// Compares redrawing a drawing through its rendering context with drawing the same polylines
// straight on the device. One Scene, built on the first TheScene call and shared by the
// benchmarks, holds the drawing, the image device and the flattened copy. It must be drawn once
// before Flatten runs, because the flattened lines are read from the draw records which that first
// draw leaves on the entities. Benchmarks that change the device's antialiasing switch it on again
// when they end, since the next one uses the same device.
constexpr int kEntities = 10000;
constexpr int kWidth = 1600, kHeight = 1200;
constexpr double kScale = 4.0;  // pixels a unit: the world is 400 x 300

// The drawing's tables belong to the database, which must be known before the first drawing.
bool Registered()
{
    // A static local runs the registration once, however often this is called. The bool it returns
    // lets the call stand in a constructor's initialiser list.
    static const bool done = [] {
        RegisterDrawingDatabase();
        return true;
    }();
    return done;
}

struct Scene {
    // An empty member whose only use is its place: members are built in the order they are
    // declared, so Registered() runs before drawing and symbols are constructed. Moved below them,
    // it would register too late.
    struct Registration {
        explicit Registration(bool) {}
    } registration;
    CVGXCurves drawing;
    CSymbolList symbols;
    std::unique_ptr<CCairoDevice> dc;
    CViewExtents view;
    // The four values span the whole 400 x 300 world that the view maps to the image.
    CViewExtents clip { 0.0, 300.0, 400.0, 0.0 };
    // The floor: per entity its colour and the device polylines it comes to.
    std::vector<std::pair<COLORREF, std::vector<std::vector<CDevicePoint>>>> flat;

    // The symbol and the line style are made before the entities, which refer to them by name and
    // by index.
    Scene() : registration(Registered())
    {
        kernel::KernelSetResolution(1e-8);
        kernel::KernelSetModelSize(1000.0);
        DrawingSettings().m_dResolution = 0.02;
        auto ring = std::make_unique<CSymbol>();
        ring->m_strName = "Anello";
        ring->m_Drawing.NewEntity()->SetCircle(0, 0, 1.0);
        ring->m_Drawing.NewEntity()->SetLine(-1, 0, 1, 0, 1);
        symbols.InsertSorted(std::move(ring));
        auto dash = std::make_unique<CLineStyle>("Tratteggio");
        dash->m_bContinuous = 0;
        // Both entries go in before RecalcPattern, and the pattern is worked out before the style
        // is moved into the drawing; dash is empty after that move.
        dash->m_aDashes.Add(3.0, 0.0, 1);
        dash->m_aDashes.Add(1.5, 0.0, 0);
        dash->RecalcPattern();
        drawing.lineStyles->Add(std::move(dash));
        // The style was just appended, so its index is the last one; the polylines below store
        // this number.
        const std::int16_t dashed = static_cast<std::int16_t>(drawing.lineStyles->GetCount() - 1);

        // The fixed seed repeats the same drawing from run to run. Each call of a distribution
        // advances rng, so adding, dropping or reordering one changes the entities made after it.
        std::mt19937 rng(20261217);
        std::uniform_real_distribution<double> X(5.0, 395.0), Y(5.0, 295.0), step(-8.0, 8.0), angle(0.0, 6.28);
        for (int i = 0; i < kEntities; ++i) {
            CCurveEntity* e = drawing.NewEntity();
            e->color = static_cast<std::int16_t>(1 + i % 7);
            const double x = X(rng), y = Y(rng);
            // The last digit of i picks the kind and i % 7 the colour, so the kinds are
            // interleaved and the colour changes from one entity to the next. Entity 27, for
            // example, is a dashed polyline in colour 1 + 6 = 7.
            switch (i % 10) {
            case 0:
            case 1:
            case 2:
            case 3:
                e->SetLine(x, y, x + step(rng) * 2, y + step(rng) * 2, 1);
                break;
            case 4:
            case 5:
                // The radius lies between 2 and 10 units and the sweep between 1 and about 4.77
                // radians, so no arc is degenerate or a full turn.
                e->SetArcEntity(x, y, 2.0 + std::fabs(step(rng)), angle(rng), 1.0 + angle(rng) * 0.6, 1);
                break;
            case 6:
            case 7: {
                e->BeginPolyline(x, y);
                double px = x, py = y;
                // Nine steps after the starting point give the ten vertices, each at most 8 units
                // from the last in x and in y.
                for (int k = 1; k < 10; ++k) {
                    px += step(rng);
                    py += step(rng);
                    e->LineTo(px, py);
                }
                e->kind = 6;
                e->lineStyle = dashed;
                break;
            }
            default:
                // The name must match the symbol inserted above.
                e->SetPoint(x, y, 1, 1, 2.5, "Anello", angle(rng));
                break;
            }
        }
        drawing.RecalcExtents();
        dc = CCairoDevice::CreateImage(kWidth, kHeight);
        // The y scale is negative because device y grows downwards, with the world's top edge,
        // 300, on pixel row 0. The world point (100, 200) comes to pixel (400, 400): 100 * 4 and
        // (200 - 300) * -4.
        view.xScale() = kScale;
        view.yScale() = -kScale;
        view.xOrigin() = 0.0;
        view.yOrigin() = 300.0;
    }

    // Clears the image and draws every entity through a fresh context that only points at the
    // scene's own objects. Entities without draw records get them here, so the same call is the
    // cache-building draw after DropCaches and the warm redraw otherwise. The flush at the end
    // keeps work the device has put off inside the measured time.
    void Draw(bool direct = true)
    {
        dc->FillSolidRect(CDeviceRect { 0, 0, kWidth, kHeight }, CDeviceColor { 255, 255, 255 });
        CRenderContext rc;
        rc.m_bDirectThinLines = direct ? 1 : 0;
        rc.m_pDC = dc.get();
        rc.m_pView = &view;
        rc.m_pClip = &clip;
        rc.m_pSymbols = &symbols;
        rc.m_pLineStyles = drawing.lineStyles;
        rc.Begin();
        drawing.Draw(rc);
        rc.End();
        dc->Flush();
    }

    // Removes the records but leaves the entities and the flattened lines alone; the next Draw
    // builds the records again.
    void DropCaches()
    {
        for (int i = 0; i < drawing.GetSize(); ++i)
            drawing.GetAt(i)->drawRecords.reset();
    }

    // Entities without records add nothing, yet the caller divides by all entities, so the figure
    // is an average over the whole drawing.
    std::size_t CacheBytes() const
    {
        std::size_t total = 0;
        for (int i = 0; i < drawing.GetSize(); ++i)
            if (const auto& r = drawing.GetAt(i)->drawRecords)
                total += r->MemoryBytes();
        return total;
    }

    // Chords of an arc as the drawing makes them.
    void Arc(std::vector<CDevicePoint>& out, double cx, double cy, double r, double a0, double sweep) const
    {
        // The step is chosen for the radius in pixels, hence r * kScale, while the points are
        // computed in world units. Rounding up keeps each chord within the step: a sweep of 1.0
        // with a step of 0.3 gives 4 chords of 0.25 and 5 points. At least one chord is made even
        // for a zero sweep.
        const double step = CCurveEntity::ArcChordStep(r * kScale, sweep);
        const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / step)));
        for (int k = 0; k <= n; ++k) {
            const double a = a0 + sweep * k / n;
            out.push_back({ view.WorldToDeviceX(cx + r * std::cos(a)), view.WorldToDeviceY(cy + r * std::sin(a)) });
        }
    }

    // The entities' device polylines, from their geometry and their warm records.
    void Flatten()
    {
        flat.clear();
        CColorPaletteDlg palette;
        for (int i = 0; i < drawing.GetSize(); ++i) {
            CCurveEntity* e = drawing.GetAt(i);
            // The references point into the newest element of flat, so they hold only until the
            // next emplace_back, which comes in the next pass.
            auto& [colour, lines] = flat.emplace_back(palette.GetColor(e->color), std::vector<std::vector<CDevicePoint>> {});
            if (const auto& records = e->drawRecords) {
                for (int k = 0; k < records->GetCount(); ++k) {
                    const CDrawRecord& r = records->GetAt(k);
                    // Record coordinates are relative to the records' own origin, which is added
                    // back before the view maps them to pixels.
                    const double ox = records->OriginX(), oy = records->OriginY();
                    // A line record opens a new polyline of two points and each line-to record
                    // lengthens the latest one, so a line followed by two line-tos becomes one
                    // polyline of four points. A line-to with nothing before it is skipped.
                    if (r.kind == kRecLine || r.kind == kRecBoundaryLine) {
                        lines.push_back({ { view.WorldToDeviceX(r.x1 + ox), view.WorldToDeviceY(r.y1 + oy) },
                                          { view.WorldToDeviceX(r.x2 + ox), view.WorldToDeviceY(r.y2 + oy) } });
                    } else if (r.kind == kRecLineTo && !lines.empty()) {
                        lines.back().push_back({ view.WorldToDeviceX(r.x1 + ox), view.WorldToDeviceY(r.y1 + oy) });
                    } else if (r.kind == kRecArc || r.kind == kRecCircle) {
                        // An arc record carries its centre in x1 and y1, radius in value, start
                        // angle in x2 and sweep in y2; a circle takes a full turn from angle 0
                        // instead.
                        lines.emplace_back();
                        Arc(lines.back(), r.x1 + ox, r.y1 + oy, r.value, r.kind == kRecCircle ? 0.0 : r.x2,
                            r.kind == kRecCircle ? 6.283185307179586 : r.y2);
                    }
                }
                continue;
            }
            // Entities left without records are flattened from their geometry into one polyline:
            // the first segment gives the start, and each segment then adds where it leads.
            CSegmentArray segments;
            e->GetSegments(segments, false);
            std::vector<CDevicePoint> line;
            for (int k = 0; k < segments.GetSize(); ++k) {
                const CSegment& s = *segments[k];
                if (line.empty())
                    line.push_back({ view.WorldToDeviceX(s.startX), view.WorldToDeviceY(s.startY) });
                // The two sign factors reduce the sweep to its size and let direction alone set
                // the sign: a sweep of -1.2 becomes 1.2 with direction 1 and stays -1.2 with
                // direction -1.
                if (s.arcFlag)
                    Arc(line, s.centreX, s.centreY, s.radius, s.startAngle, s.sweep * (s.direction < 0 ? -1 : 1) * (s.sweep < 0 ? -1 : 1));
                else
                    line.push_back({ view.WorldToDeviceX(s.endX), view.WorldToDeviceY(s.endY) });
            }
            lines.push_back(std::move(line));
        }
    }

    // Draws the flattened lines with the same clearing and the same direct setting as Draw, so the
    // two timings differ in how the lines reach the device.
    void DrawFloor(bool direct)
    {
        dc->SetDirectThinLines(direct);
        dc->FillSolidRect(CDeviceRect { 0, 0, kWidth, kHeight }, CDeviceColor { 255, 255, 255 });
        for (const auto& [colour, lines] : flat) {
            dc->SelectPen(CDevicePen { PenStyle::Solid, 0, CDeviceColor::FromColorRef(colour) });
            // As moves and lines, which the device gathers until the pen changes: one stroke a
            // colour, as the drawing's own lines reach it.
            for (const auto& l : lines) {
                // Flatten stores a polyline even for an entity without segments, and l[0] must not
                // be read then.
                if (l.empty())
                    continue;
                dc->MoveTo(l[0].x, l[0].y);
                for (std::size_t k = 1; k < l.size(); ++k)
                    dc->LineTo(l[k].x, l[k].y);
            }
        }
        // Flushed while the direct setting still holds, because the last colour's lines may still
        // be gathered; only then is the setting put back.
        dc->Flush();
        dc->SetDirectThinLines(false);
    }

    // Writes one text line per entity. A point is its colour and position; the others are a style
    // word, the colour and x, y, bulge triples.
    void WriteEntities(const char* file)
    {
        std::ofstream out(file);
        for (int i = 0; i < drawing.GetSize(); ++i) {
            CCurveEntity* e = drawing.GetAt(i);
            CSegmentArray segments;
            e->GetSegments(segments, false);
            if (e->kind == 10) {
                double x = 0, y = 0;
                e->GetEndPoint(0, x, y);
                out << "point " << e->color << ' ' << x << ' ' << y << '\n';
                continue;
            }
            out << (e->lineStyle >= 0 ? "dashed " : "plain ") << e->color;
            for (int k = 0; k < segments.GetSize(); ++k) {
                const CSegment& s = *segments[k];
                if (k == 0)
                    out << ' ' << s.startX << ' ' << s.startY << " 0";
                // The bulge is the tangent of a quarter of the sweep, as DXF defines it: 0 for a
                // straight segment, 1 for a half circle. It stands with the end point of its
                // segment, and the starting point carries 0.
                out << ' ' << s.endX << ' ' << s.endY << ' ' << (s.arcFlag ? std::tan(s.sweep / 4.0) : 0.0);
            }
            out << '\n';
        }
    }
};

// Both statics are initialised once, in this order, so building, the warming draw and flattening
// stay outside the timed loops. The entity file is written only if the environment variable is
// set.
Scene& TheScene()
{
    static Scene scene;
    static bool warmed = [] {
        scene.Draw();
        scene.Flatten();
        if (const char* file = std::getenv("VELMORA_RENDER_BENCH_ENTITIES"))
            scene.WriteEntities(file);
        return true;
    }();
    (void)warmed;
    return scene;
}

// The first argument switches antialiasing, the second the direct thin lines. The cached_entities
// counter shows how many entities really drew from records, so a drop there explains a slower
// redraw.
void BM_RedrawWarm(benchmark::State& state)
{
    Scene& s = TheScene();
    s.dc->SetAntialias(state.range(0) != 0);
    for (auto _ : state)
        s.Draw(state.range(1) != 0);
    state.counters["cache_bytes_per_entity"] = static_cast<double>(s.CacheBytes()) / kEntities;
    int cached = 0;
    for (int i = 0; i < s.drawing.GetSize(); ++i)
        cached += s.drawing.GetAt(i)->drawRecords ? 1 : 0;
    state.counters["cached_entities"] = cached;
    s.dc->SetAntialias(true);
}
BENCHMARK(BM_RedrawWarm)->ArgNames({ "aa", "direct" })->Args({ 1, 1 })->Args({ 1, 0 })->Args({ 0, 1 })->Unit(benchmark::kMillisecond);

void BM_FirstDraw(benchmark::State& state)
{
    Scene& s = TheScene();
    for (auto _ : state) {
        // Dropping the records is kept out of the timing. Each drop is followed by a draw, so the
        // scene is warm again for the benchmarks that come after.
        state.PauseTiming();
        s.DropCaches();
        state.ResumeTiming();
        s.Draw();
    }
}
BENCHMARK(BM_FirstDraw)->Unit(benchmark::kMillisecond);

void BM_FlattenedFloor(benchmark::State& state)
{
    Scene& s = TheScene();
    s.dc->SetAntialias(state.range(0) != 0);
    std::size_t points = 0;
    // Counted before the loop, so the total costs no measured time.
    for (const auto& [c, lines] : s.flat)
        for (const auto& l : lines)
            points += l.size();
    for (auto _ : state)
        s.DrawFloor(state.range(1) != 0);
    state.counters["points"] = static_cast<double>(points);
    s.dc->SetAntialias(true);
}
// The same argument pairs as BM_RedrawWarm, so each redraw has a floor drawn the same way.
BENCHMARK(BM_FlattenedFloor)->ArgNames({ "aa", "direct" })->Args({ 1, 1 })->Args({ 1, 0 })->Args({ 0, 1 })->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();

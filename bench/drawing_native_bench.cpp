// links: velmora_drawing_database dime
//
// The native drawing file: 100,000 mixed entities (40 % lines, 20 % arcs, 10 % circles, 20 %
// polylines of 10 vertices with bulges, 10 % texts on four layers) saved and loaded through a
// memory file and a disk file; in the same run dime writes and reads the same entities as an R12
// DXF file, and CVGXCurves::AppendDrawing copies the drawing in memory (the floor of a load).
// The side-by-side lines give the ratios, the save rate and the load's peak heap against the
// heap the loaded drawing holds (every allocation of the process is counted while it runs).
#include "drawing/database/disk_file.h"
#include "drawing/database/drawing_database.h"
#include "drawing/database/text_entity.h"
#include "drawing/model/drawing_settings.h"
#include "drawing/model/record_stream.h"
#include "drawing/model/vgx_curves.h"
#include "kernel/curves/tolerances.h"
#include "shared/files/byte_stream.h"
#include "shared/memory/mio_mem_file.h"

#include <benchmark/benchmark.h>
#include <dime/Input.h>
#include <dime/Layer.h>
#include <dime/Model.h>
#include <dime/Output.h>
#include <dime/entities/Arc.h>
#include <dime/entities/Circle.h>
#include <dime/entities/Line.h>
#include <dime/entities/Polyline.h>
#include <dime/entities/Text.h>
#include <dime/entities/Vertex.h>
#include <dime/sections/EntitiesSection.h>

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

// Every allocation of the process, counted by its usable size, with the peak since the last reset.
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void __libc_free(void*);

namespace {
// Both counters are constant-initialised, so they are ready for allocations made by static
// constructors before main.
std::atomic<long long> g_inUse { 0 };
std::atomic<long long> g_peak { 0 };
// Adds delta to the bytes in use and raises the peak if needed. It runs inside malloc and free, so
// it must not allocate, or it would call itself without end.
void Count(long long delta)
{
    const long long now = g_inUse.fetch_add(delta) + delta;
    long long peak = g_peak.load();
    // A failed exchange reloads peak, so the loop ends either when this thread has stored its
    // value or when another has stored one at least as high.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}
}  // namespace

// Replaces the C library's malloc for the whole process and passes the work to glibc's own entry
// point, since calling malloc here would recurse. Counting the usable size and not n lets free
// subtract the same figure without storing it beside the block.
extern "C" void* malloc(std::size_t n)
{
    void* p = __libc_malloc(n);
    if (p)
        Count(static_cast<long long>(malloc_usable_size(p)));
    return p;
}
extern "C" void* calloc(std::size_t n, std::size_t m)
{
    void* p = __libc_calloc(n, m);
    if (p)
        Count(static_cast<long long>(malloc_usable_size(p)));
    return p;
}
// Counts only the difference: a block growing from 24 to 104 usable bytes adds 80. The old size is
// read first because the block may be gone after the call. If a non-zero request fails, the old
// block stays alive and the count is left alone; a null result for size zero means the block was
// freed.
extern "C" void* realloc(void* old, std::size_t n)
{
    const long long before = old ? static_cast<long long>(malloc_usable_size(old)) : 0;
    void* p = __libc_realloc(old, n);
    if (p)
        Count(static_cast<long long>(malloc_usable_size(p)) - before);
    else if (n == 0)
        Count(-before);
    return p;
}
// The size must be read before the block is released; afterwards the pointer may no longer be
// inspected.
extern "C" void free(void* p)
{
    if (p)
        Count(-static_cast<long long>(malloc_usable_size(p)));
    __libc_free(p);
}

namespace {

namespace fs = std::filesystem;
using namespace velmora;

constexpr int kEntities = 100000;

// A neutral description of one entity, from which both Fill and DimeWrite build their own objects.
// The kind decides how v is read: end points for a line, centre, radius and angles for an arc,
// insertion point for a text.
struct Shape {
    int kind;  // 1 line, 4 arc, 5 circle, 6 polyline, 13 text
    int layer;
    double v[5];
    double poly[10][3];
    std::string text;
};

// Generated once, on the first call, from a fixed seed, so the native drawing and the DXF file
// describe the same entities.
const std::vector<Shape>& Shapes()
{
    static const std::vector<Shape> shapes = [] {
        std::vector<Shape> out(kEntities);
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> u(0.0, 1000.0);
        for (int i = 0; i < kEntities; ++i) {
            Shape& s = out[static_cast<std::size_t>(i)];
            // The last digit of i picks the kind: 0 to 3 line, 4 and 5 arc, 6 circle, 7 and 8
            // polyline, 9 text. The layer is i modulo 4, so entity 27 is a polyline on layer 3.
            const int slot = i % 10;
            s.layer = i % 4;
            s.kind = slot < 4 ? 1 : slot < 6 ? 4 : slot < 7 ? 5 : slot < 9 ? 6 : 13;
            // All values are drawn whatever the kind, so each entity uses up the same number of
            // random values and a change of the mix leaves the coordinates of the others as they
            // were.
            for (double& v : s.v)
                v = u(rng);
            for (auto& p : s.poly) {
                p[0] = u(rng);
                p[1] = u(rng);
                p[2] = (&p - s.poly) % 3 == 0 ? 0.25 : 0.0;
            }
            s.text = "Centina " + std::to_string(i);
        }
        return out;
    }();
    return shapes;
}

void Fill(CVGXCurves& d)
{
    // The order matters: DimeWrite lists the same names at positions 1 to 3 behind layer 0, and
    // both sides use the shape's layer number as the index.
    for (const char* name : { "RIBS", "SPARS", "TEXTS" })
        d.layers->AddLayer(CLayer(name));
    for (const Shape& s : Shapes()) {
        CCurveEntity* e = d.NewEntity();
        switch (s.kind) {
        case 1:
            e->SetLine(s.v[0], s.v[1], s.v[2], s.v[3], 1);
            break;
        case 4:
            // Radii run from 1 to 101. The factor 0.00628 maps 0 to 1000 onto 0 to 6.28 radians,
            // just under a full turn; DimeWrite uses 0.36 for the same values in degrees, so 500
            // is 3.14 here and 180 there.
            e->SetArcEntity(s.v[0], s.v[1], 1.0 + s.v[2] / 10.0, s.v[3] * 0.00628, s.v[4] * 0.00628, 1);
            break;
        case 5:
            e->SetCircle(s.v[0], s.v[1], 1.0 + s.v[2] / 10.0);
            break;
        case 6:
            e->BeginPolyline(s.poly[0][0], s.poly[0][1]);
            for (int k = 1; k < 10; ++k)
                e->LineTo(s.poly[k][0], s.poly[k][1]);
            e->kind = 6;
            break;
        default: {
            // A text begins as a 30 by 2.5 box at its insertion point, as high as its style, and
            // is then turned into kind 13. Its text data moves into kindData, which owns it from
            // then on.
            e->SetRectangle(s.v[0], s.v[1], 30.0, 2.5, 0, 0);
            e->kind = 13;
            auto t = std::make_unique<CTextData>();
            t->text = s.text;
            t->insertX = s.v[0];
            t->insertY = s.v[1];
            t->style.m_fHeight = 2.5f;
            e->kindData = std::move(t);
            break;
        }
        }
        e->layer = static_cast<std::int16_t>(s.layer);
    }
    // Done once after the loop, when all entities have their final geometry.
    d.RecalcExtents();
}

// Builds the shared drawing on the first call, with tolerances set and the database registered
// before any entity is made. SideBySide makes that call ahead of the benchmarks, so none of them
// pays for the build. The drawing is never deleted and lives until the process ends.
CVGXCurves& Source()
{
    static CVGXCurves* d = [] {
        kernel::KernelSetResolution(1e-8);
        kernel::KernelSetModelSize(1000.0);
        DrawingSettings().m_dResolution = 0.02;
        RegisterDrawingDatabase();
        auto* drawing = new CVGXCurves();
        Fill(*drawing);
        return drawing;
    }();
    return *d;
}

// The process id in the name keeps two runs at the same time from overwriting each other's file.
// The static path is fixed at the first call, so every save, load and the final removal use the
// same one.
const fs::path& NativeFile()
{
    static const fs::path path = fs::temp_directory_path() / ("velmora-native-bench-" + std::to_string(getpid()) + ".trw");
    return path;
}

const fs::path& DxfFile()
{
    static const fs::path path = fs::temp_directory_path() / ("velmora-native-bench-" + std::to_string(getpid()) + ".dxf");
    return path;
}

// Serialises the whole drawing into a memory buffer and then writes that buffer to disk in one go.
// The return value is the file size in bytes.
std::size_t SaveToDisk(CVGXCurves& d)
{
    CByteWriter w;
    CRecordStream s(w, NativeFile().string());
    d.Save(s, false);
    WriteWholeFile(NativeFile(), w);
    return w.Size();
}

// Reads the whole file into memory before parsing, so the file's bytes and the growing drawing are
// on the heap together. Returns 0 if the file cannot be read; otherwise the result of Load, which
// callers also treat as a failure when zero.
int LoadFromDisk(CVGXCurves& d)
{
    std::string bytes;
    if (!ReadWholeFile(NativeFile(), bytes))
        return 0;
    CByteReader r(bytes);
    CRecordStream s(r, NativeFile().string());
    return d.Load(s, true, false, false);
}

// Rewinds first, so repeated saves overwrite one another and do not append. The end position is
// then the length of this one save.
std::size_t SaveToMemory(CVGXCurves& d, CMioMemFile& f)
{
    f.SeekToBegin();
    CRecordStream s(f, 0);
    d.Save(s, false);
    return f.GetPosition();
}

// Needs a drawing already saved in f, and rewinds because that save left the position at its end.
int LoadFromMemory(CVGXCurves& d, CMioMemFile& f)
{
    f.SeekToBegin();
    CRecordStream s(f, 0);
    // The stream is constructed just as for saving, so it has to be switched to reading before
    // Load.
    s.SetWriting(false);
    return d.Load(s, true, false, false);
}

// Builds a complete dime model from the shapes and writes it out. Its time therefore covers
// creating the entities as well as the output, whereas a native save starts from a finished
// drawing.
void DimeWrite()
{
    dimeModel model;
    model.init();
    // The entities section has to be in the model before the first addEntity, which puts its
    // entities there.
    model.insertSection(new dimeEntitiesSection);
    const dimeLayer* layers[4];
    const char* names[] = { "0", "RIBS", "SPARS", "TEXTS" };
    for (int i = 0; i < 4; ++i)
        layers[i] = model.addLayer(names[i]);
    for (const Shape& s : Shapes()) {
        dimeEntity* e = nullptr;
        switch (s.kind) {
        case 1: {
            auto* l = new dimeLine;
            l->setCoords(0, dimeVec3f(s.v[0], s.v[1], 0));
            l->setCoords(1, dimeVec3f(s.v[2], s.v[3], 0));
            e = l;
            break;
        }
        case 4: {
            auto* a = new dimeArc;
            a->setCenter(dimeVec3f(s.v[0], s.v[1], 0));
            a->setRadius(1.0 + s.v[2] / 10.0);
            a->setStartAngle(s.v[3] * 0.36);
            // The end angle is the start plus a sweep, so it can pass 360: values of 750 and 500
            // give a start of 270 and an end of 450 degrees.
            a->setEndAngle(s.v[3] * 0.36 + s.v[4] * 0.36);
            e = a;
            break;
        }
        case 5: {
            auto* c = new dimeCircle;
            c->setCenter(dimeVec3f(s.v[0], s.v[1], 0));
            c->setRadius(1.0 + s.v[2] / 10.0);
            e = c;
            break;
        }
        case 6: {
            auto* p = new dimePolyline;
            dimeVertex* vertices[10];
            for (int k = 0; k < 10; ++k) {
                vertices[k] = new dimeVertex;
                vertices[k]->setCoords(dimeVec3f(s.poly[k][0], s.poly[k][1], 0));
                // In R12 DXF each vertex is a record of its own with its own layer, so setting the
                // layer on the polyline alone is not enough.
                vertices[k]->setLayer(layers[s.layer]);
            }
            p->setCoordVertices(vertices, 10);
            e = p;
            break;
        }
        default: {
            auto* t = new dimeText;
            t->setOrigin(dimeVec3f(s.v[0], s.v[1], 0));
            t->setHeight(2.5);
            t->setTextString(s.text.c_str());
            e = t;
            break;
        }
        }
        e->setLayer(layers[s.layer]);
        model.addEntity(e);
    }
    dimeOutput out;
    out.setFilename(DxfFile().c_str());
    model.write(&out);
}

// Returns -1 if the file cannot be opened or parsed, 0 if it has no entities section, and
// otherwise the number of entities.
int DimeRead()
{
    dimeInput in;
    if (!in.setFile(DxfFile().c_str()))
        return -1;
    dimeModel model;
    if (!model.read(&in))
        return -1;
    auto* entities = static_cast<dimeEntitiesSection*>(model.findSection("ENTITIES"));
    return entities ? entities->getNumEntities() : 0;
}

void BM_SaveMemory(benchmark::State& state)
{
    // The memory file outlives the iterations, so later saves write over the space the first one
    // used.
    CMioMemFile f(1 << 20);
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = SaveToMemory(Source(), f);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_SaveMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveDisk(benchmark::State& state)
{
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = SaveToDisk(Source());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_SaveDisk)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadMemory(benchmark::State& state)
{
    CMioMemFile f(1 << 20);
    SaveToMemory(Source(), f);
    for (auto _ : state) {
        // The drawing is built and destroyed inside the timed body, so the figure includes freeing
        // its entities. BM_AppendDrawing does the same, which keeps the two comparable.
        CVGXCurves d;
        if (!LoadFromMemory(d, f) || d.GetSize() != kEntities)
            state.SkipWithError("the drawing did not load whole");
    }
}
BENCHMARK(BM_LoadMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadDisk(benchmark::State& state)
{
    // Writes the file itself, so this benchmark does not depend on BM_SaveDisk having run.
    SaveToDisk(Source());
    for (auto _ : state) {
        CVGXCurves d;
        if (!LoadFromDisk(d) || d.GetSize() != kEntities)
            state.SkipWithError("the drawing did not load whole");
    }
}
BENCHMARK(BM_LoadDisk)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AppendDrawing(benchmark::State& state)
{
    for (auto _ : state) {
        CVGXCurves d;
        d.AppendDrawing(Source());
        benchmark::DoNotOptimize(d.GetSize());
    }
}
BENCHMARK(BM_AppendDrawing)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DimeWrite(benchmark::State& state)
{
    for (auto _ : state)
        DimeWrite();
    state.SetBytesProcessed(static_cast<std::int64_t>(fs::file_size(DxfFile())) * state.iterations());
}
BENCHMARK(BM_DimeWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reads the DXF file without writing it first. It relies on main calling SideBySide beforehand,
// which leaves the file in place even when a filter skips BM_DimeWrite.
void BM_DimeRead(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DimeRead());
}
BENCHMARK(BM_DimeRead)->Unit(benchmark::kMillisecond)->Iterations(3);

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Times save, load, dime read and in-memory copy in turn within each round, so that a slow spell
// of the machine tends to touch all of them, then prints the means and ratios. A separate load
// measures the heap.
void SideBySide()
{
    CVGXCurves& source = Source();
    const std::size_t bytes = SaveToDisk(source);
    DimeWrite();
    constexpr int kRuns = 3;
    double save = 0, load = 0, dime = 0, append = 0;
    for (int i = 0; i < kRuns; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        SaveToDisk(source);
        const auto t1 = std::chrono::steady_clock::now();
        {
            CVGXCurves d;
            LoadFromDisk(d);
        }
        const auto t2 = std::chrono::steady_clock::now();
        DimeRead();
        const auto t3 = std::chrono::steady_clock::now();
        {
            CVGXCurves d;
            d.AppendDrawing(source);
        }
        const auto t4 = std::chrono::steady_clock::now();
        // Adding a third of each round gives the mean directly: 300, 330 and 360 ms add up as 100
        // + 110 + 120 = 330.
        save += Ms(t0, t1) / kRuns;
        load += Ms(t1, t2) / kRuns;
        dime += Ms(t2, t3) / kRuns;
        append += Ms(t3, t4) / kRuns;
    }
    std::printf("%d entities, native file %.1f MB, DXF %.1f MB\n", kEntities, bytes / 1e6,
                static_cast<double>(fs::file_size(DxfFile())) / 1e6);
    // Bytes divided by 1000 and by milliseconds is MB/s: 50,000,000 bytes in 250 ms give 200. A
    // dime / load above 1 means the native load was the faster one.
    std::printf("disk save %.0f ms (%.0f MB/s); disk load %.0f ms; dime read %.0f ms: dime / load %.2f; "
                "AppendDrawing %.0f ms: load / append %.2f\n",
                save, bytes / 1e3 / save, load, dime, dime / load, append, load / append);
    // The load's peak heap against what the loaded drawing holds.
    const long long before = g_inUse.load();
    // Lowers the peak to the present level; otherwise it would still hold the highest point of the
    // earlier saves and loads.
    g_peak.store(before);
    // Created with new so that the object itself is counted along with what it holds.
    auto* loaded = new CVGXCurves();
    LoadFromDisk(*loaded);
    // Taken after LoadFromDisk has returned and its file buffer is freed, so this is the drawing
    // alone, while the peak still includes the buffer. A drawing of 80 MB with a peak of 120 MB
    // prints 1.50.
    const long long own = g_inUse.load() - before;
    const long long peak = g_peak.load() - before;
    std::printf("load heap: drawing %.1f MB, peak %.1f MB: peak / drawing %.2f\n", own / 1e6, peak / 1e6,
                static_cast<double>(peak) / static_cast<double>(own));
    delete loaded;
}

}  // namespace

// SideBySide must run before the benchmarks because it builds the shared drawing and writes both
// files. They are removed only at the end, once no benchmark can read them any more.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    SideBySide();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove(NativeFile());
    fs::remove(DxfFile());
    return 0;
}

// links: velmora_cnc velmora_test_support assimp
//
// The panel mould of a foam panel (NACA 2412 at a 300 mm root, Clark Y at a 200 mm tip, 800 mm
// long, 2 and -1 degrees of incidence): a half mould at the full counts (100 span intervals, 250
// outline points, leading-edge concentration) meshed, and written as a binary STL file with
// assimp's import of the same file beside it; a preview (50 x 200) meshed and made into the
// viewer scene. Peak heap of the full-count mesh and its file as a counter.
#include "cnc/mould.h"
#include "panels/pannello.h"
#include "panels_bench_archive.h"
#include "peak_memory.h"
#include "viewer/scene3d.h"
#include "viewer/stl_importer.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace velmora;

bench::PanelArchive& Archive()
{
    static bench::PanelArchive a { "aerosandbox_uiuc/naca2412.dat", "pyaero/clarky.dat" };
    return a;
}

std::unique_ptr<CDialStampoPannello> Mould(bool preview)
{
    bench::PanelArchive& a = Archive();
    if (!a.open)
        std::abort();
    CPannello_Pol p;
    p.Corda0 = 300.0;
    p.Corda1 = 200.0;
    p.Lunghezza = 800.0;
    p.Freccia = 20.0;
    p.Incidenza0 = 2.0;
    p.Incidenza1 = -1.0;
    p.NomeProfilo0 = a.names[0];
    p.NomeProfilo1 = a.names[1];
    auto m = std::make_unique<CDialStampoPannello>(p);
    if (!m->LoadSections(&a.db))
        std::abort();
    m->TipoStampo = preview ? 0 : 1;
    m->NumSezioni = 100;
    m->NumAround = 250;
    m->ConcentraSuBE = preview ? 0 : 1;
    return m;
}

void BM_HalfMouldMesh(benchmark::State& state)
{
    auto m = Mould(false);
    size_t triangles = 0;
    for (auto _ : state) {
        CStlImporter mesh;
        if (!m->BuildMouldMesh(mesh, false))
            state.SkipWithError("no mesh");
        triangles = mesh.TotalTriangleCount();
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_HalfMouldMesh)->Unit(benchmark::kMillisecond);

const std::filesystem::path& MouldFile()
{
    static const std::filesystem::path file = [] {
        auto m = Mould(false);
        CStlImporter mesh;
        m->BuildMouldMesh(mesh, false);
        const std::filesystem::path f = Archive().dir / "mould.stl";
        WriteMeshStl(mesh, f);
        return f;
    }();
    return file;
}

void BM_HalfMouldStlWrite(benchmark::State& state)
{
    auto m = Mould(false);
    CStlImporter mesh;
    m->BuildMouldMesh(mesh, false);
    const std::filesystem::path file = Archive().dir / "written.stl";
    for (auto _ : state)
        if (!WriteMeshStl(mesh, file))
            state.SkipWithError("not written");
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
}
BENCHMARK(BM_HalfMouldStlWrite)->Unit(benchmark::kMillisecond);

void BM_AssimpImportOfTheMould(benchmark::State& state)
{
    const std::filesystem::path& file = MouldFile();
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(file.string(), 0);
        if (!scene || scene->mNumMeshes == 0) {
            state.SkipWithError("assimp refused the file");
            return;
        }
        benchmark::DoNotOptimize(scene->mMeshes[0]->mNumFaces);
    }
}
BENCHMARK(BM_AssimpImportOfTheMould)->Unit(benchmark::kMillisecond);

void BM_PreviewMeshAndScene(benchmark::State& state)
{
    auto m = Mould(true);
    size_t points = 0;
    for (auto _ : state) {
        CStlImporter mesh;
        CScene3D scene;
        if (!m->BuildMouldMesh(mesh, true) || !BuildViewerScene(mesh, scene))
            state.SkipWithError("no scene");
        points = scene.Groups[0]->FacetLists[0]->Points.size();
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_PreviewMeshAndScene)->Unit(benchmark::kMillisecond);

void BM_HalfMouldPeakMemory(benchmark::State& state)
{
    auto m = Mould(false);
    long long peak = 0;
    const std::filesystem::path file = Archive().dir / "peak.stl";
    for (auto _ : state)
        peak = bench::PeakBytesOf([&] {
            CStlImporter mesh;
            m->BuildMouldMesh(mesh, false);
            WriteMeshStl(mesh, file);
        });
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
}
BENCHMARK(BM_HalfMouldPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

// links: velmora_viewer
// Quarnel's vertex buffers on the in-memory device: the buffer of a 1,000,000-triangle STL import
// (one triangle-list facet list of 3,000,000 points, normals per triangle) and of a mesh of as
// many triangles, and a transparency change over the same 3,000,000 vertices, which rewrites only
// their colours.
#include "viewer/scene3d.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace velmora;

constexpr int kGrid = 708;  // 2 · 707 · 707 ≈ 1,000,000 triangles

// A wavy surface of small triangles, as a mould mesh would be.
std::vector<CVector3> Surface()
{
    std::vector<CVector3> points;
    points.reserve(6u * (kGrid - 1) * (kGrid - 1));
    auto p = [](int i, int j) {
        double x = i * 1.5, y = j * 1.5;
        return CVector3{x, y, 20 * std::sin(x / 40) * std::cos(y / 55)};
    };
    for (int i = 0; i + 1 < kGrid; ++i)
        for (int j = 0; j + 1 < kGrid; ++j) {
            for (const CVector3& v : {p(i, j), p(i + 1, j), p(i, j + 1)})
                points.push_back(v);
            for (const CVector3& v : {p(i + 1, j), p(i + 1, j + 1), p(i, j + 1)})
                points.push_back(v);
        }
    return points;
}

CScene3D& ImportScene()
{
    static CScene3D* scene = [] {
        auto* s = new CScene3D;
        auto list = std::make_unique<CSceneFacetList>();
        list->Colour = kStlImportColour;
        list->Points = Surface();
        s->FindOrAddGroup("surface").FacetLists.push_back(std::move(list));
        s->ComputeBounds();
        s->PrepareForView();
        return s;
    }();
    return *scene;
}

void BM_ImportBuffer(benchmark::State& state)
{
    CScene3D& scene = ImportScene();
    CSceneFacetList& list = *scene.Groups[0]->FacetLists[0];
    CMemorySceneDevice device;
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.CreateBuffer(device, scene.Transform, 255));
        benchmark::ClobberMemory();
    }
    state.counters["triangles"] = static_cast<double>(list.Points.size() / 3);
}
BENCHMARK(BM_ImportBuffer)->Unit(benchmark::kMillisecond);

void BM_MeshBuffer(benchmark::State& state)
{
    static CSceneMesh* mesh = [] {
        auto* m = new CSceneMesh;
        std::vector<CVector3> p = Surface();
        m->Triangles.reserve(p.size() / 3);
        for (size_t i = 0; i + 2 < p.size(); i += 3)
            m->Triangles.push_back({p[i], p[i + 1], p[i + 2], {0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
        return m;
    }();
    CMemorySceneDevice device;
    CSceneTransform transform;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mesh->CreateBuffer(device, transform, 255));
        benchmark::ClobberMemory();
    }
    state.counters["triangles"] = static_cast<double>(mesh->Triangles.size());
}
BENCHMARK(BM_MeshBuffer)->Unit(benchmark::kMillisecond);

void BM_TransparencyChange(benchmark::State& state)
{
    CScene3D& scene = ImportScene();
    CMemorySceneDevice device;
    scene.RestoreBuffers(device);
    std::int32_t t = 255;
    for (auto _ : state) {
        t = t == 255 ? 128 : 255;
        scene.SetTransparency(t);
        benchmark::ClobberMemory();
    }
    state.counters["vertices"] = static_cast<double>(scene.Groups[0]->FacetLists[0]->Points.size());
}
BENCHMARK(BM_TransparencyChange)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

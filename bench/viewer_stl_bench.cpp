// links: velmora_viewer assimp
// Quarnel's scene: a generated 1,000,000-triangle binary STL read into a scene, against assimp's
// importer on the same file in the same run; the .qrn write and read of that scene; the smooth
// normals of a 200,000-triangle mesh. Peak memory of each import is reported as a counter (the
// process's high-water mark, reset before the import).
#include "viewer/scene3d.h"
#include "viewer/stl_importer.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Also bounds the loops of GeneratedStl, whose grid must hold at least this many: 709 points a
// side give 2 * 708 * 708 = 1,002,528 triangles. A larger count needs a larger side there, or the
// count field would promise more than the file holds.
constexpr std::uint32_t kStlTriangles = 1'000'000;
constexpr int kNormalsGrid = 317;  // 2 * 316 * 316 ≈ 200,000 triangles

// The folder is made on the first call; the process id in its name keeps two runs at the same time
// apart.
fs::path WorkFolder()
{
    static const fs::path folder = [] {
        fs::path p = fs::temp_directory_path() / ("viewer_stl_bench." + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return folder;
}

// A closed-looking wavy surface of small triangles, as a mould mesh would be.
void PutFloat(std::string& out, float v)
{
    char b[4];
    // Copies the bytes in the machine's own order, which on x86 is the little-endian order binary
    // STL asks for.
    std::memcpy(b, &v, 4);
    out.append(b, 4);
}

// Written once, on the first call. The benchmarks ask for it before their timing loops, so
// generating it is not measured.
const fs::path& GeneratedStl()
{
    static const fs::path path = [] {
        const fs::path p = WorkFolder() / "mesh.stl";
        std::string bytes(80, ' ');
        // Replaces 14 characters by 14, so the header stays 80 bytes long. Its text must not begin
        // with "solid", the mark of the ASCII form.
        bytes.replace(0, 14, "binary mesh   ");
        const std::uint32_t count = kStlTriangles;
        bytes.append(reinterpret_cast<const char*>(&count), 4);
        // A triangle takes 50 bytes: 12 for the normal, 36 for three corners, 2 for the attribute.
        // The whole file is 50,000,084 bytes.
        bytes.reserve(84 + size_t{50} * count);
        const int side = 709;  // 2 * 708 * 708 ≥ 1,000,000
        std::uint32_t written = 0;
        auto z = [](int i, int j) { return static_cast<float>(3.0 * std::sin(i * 0.05) * std::cos(j * 0.03)); };
        // Each loop also tests the count, so writing stops exactly there: 706 full rows of 1,416
        // triangles make 999,696, and the last 304 come from the first 152 cells of row 706.
        for (int i = 0; i + 1 < side && written < count; ++i)
            for (int j = 0; j + 1 < side && written < count; ++j)
                for (int k = 0; k < 2 && written < count; ++k, ++written) {
                    // The facet normal is left at zero, so the order of the corners alone tells
                    // which way a triangle faces.
                    for (int n = 0; n < 3; ++n)
                        PutFloat(bytes, 0.0f);
                    // Both halves of a cell share the diagonal from (0,0) to (1,1) and turn the
                    // same way, so the whole surface faces one side.
                    const int corners[2][3][2] = { { { 0, 0 }, { 1, 0 }, { 1, 1 } }, { { 0, 0 }, { 1, 1 }, { 0, 1 } } };
                    for (const auto& c : corners[k]) {
                        PutFloat(bytes, static_cast<float>(i + c[0]) * 0.5f);
                        PutFloat(bytes, static_cast<float>(j + c[1]) * 0.5f);
                        PutFloat(bytes, z(i + c[0], j + c[1]));
                    }
                    bytes.append(2, '\0');
                }
        // The temporary stream closes at the end of this statement, so the data has left its
        // buffer before the path is handed out.
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return p;
    }();
    return path;
}

void ResetPeakMemory()
{
    // Writing 5 sets the mark back to the present resident size, not to zero: memory the process
    // already holds still counts in the next peak.
    std::ofstream("/proc/self/clear_refs") << "5";
}

double PeakMemoryMB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

void BM_StlIntoScene(benchmark::State& state)
{
    const fs::path& stl = GeneratedStl();
    double peak = 0.0;
    for (auto _ : state) {
        ResetPeakMemory();
        velmora::CScene3D scene;
        velmora::CStlImporter importer;
        if (!importer.Read(stl)) {
            state.SkipWithError("the generated file was refused");
            return;
        }
        importer.AddToScene(scene);
        benchmark::DoNotOptimize(scene.Groups.size());
        peak = std::max(peak, PeakMemoryMB());
    }
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_StlIntoScene)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AssimpImport(benchmark::State& state)
{
    const fs::path& stl = GeneratedStl();
    double peak = 0.0;
    for (auto _ : state) {
        ResetPeakMemory();
        Assimp::Importer importer;
        // Flags of 0 ask for no post-processing, so only the import is timed. The importer owns
        // the returned scene and frees it when the iteration ends.
        const aiScene* scene = importer.ReadFile(stl.string(), 0);
        if (scene == nullptr || scene->mNumMeshes == 0) {
            state.SkipWithError("assimp refused the generated file");
            return;
        }
        benchmark::DoNotOptimize(scene->mMeshes[0]->mNumFaces);
        peak = std::max(peak, PeakMemoryMB());
    }
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_AssimpImport)->Unit(benchmark::kMillisecond)->Iterations(3);

// Built on first use and kept until exit. The import benchmarks are registered earlier, so in the
// usual order this scene is not yet in memory when their peaks are taken.
velmora::CScene3D& ImportedScene()
{
    static velmora::CScene3D scene = [] {
        velmora::CScene3D s;
        velmora::CStlImporter importer;
        importer.Read(GeneratedStl());
        importer.AddToScene(s);
        return s;
    }();
    return scene;
}

void BM_QrnWrite(benchmark::State& state)
{
    const velmora::CScene3D& scene = ImportedScene();
    const fs::path file = WorkFolder() / "scene.qrn";
    for (auto _ : state)
        if (!scene.WriteFile(file))
            state.SkipWithError("write failed");
}
BENCHMARK(BM_QrnWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QrnRead(benchmark::State& state)
{
    // Has a file of its own, written before the timing, so this benchmark also works when a filter
    // leaves BM_QrnWrite out.
    const fs::path file = WorkFolder() / "scene_read.qrn";
    if (!ImportedScene().WriteFile(file)) {
        state.SkipWithError("write failed");
        return;
    }
    for (auto _ : state) {
        velmora::CScene3D scene;
        if (!scene.ReadFile(file))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(scene.Groups.size());
    }
}
BENCHMARK(BM_QrnRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Normals200k(benchmark::State& state)
{
    velmora::CSceneMesh base;
    for (int i = 0; i + 1 < kNormalsGrid; ++i)
        for (int j = 0; j + 1 < kNormalsGrid; ++j) {
            auto p = [](int a, int b) {
                return velmora::CVector3 { a * 0.5, b * 0.5, 2.0 * std::sin(a * 0.07) * std::cos(b * 0.05) };
            };
            base.Triangles.push_back({ p(i, j), p(i + 1, j), p(i + 1, j + 1), {}, {}, {} });
            base.Triangles.push_back({ p(i, j), p(i + 1, j + 1), p(i, j + 1), {}, {}, {} });
        }
    state.counters["triangles"] = static_cast<double>(base.Triangles.size());
    for (auto _ : state) {
        // Each iteration needs a mesh whose normals are not yet computed, and copying the
        // triangles is kept off the clock. Freeing the copy at the end of the iteration is still
        // timed.
        state.PauseTiming();
        velmora::CSceneMesh mesh;
        mesh.Triangles = base.Triangles;
        state.ResumeTiming();
        mesh.ComputeNormals();
        benchmark::DoNotOptimize(mesh.Triangles[0].N1.z);
    }
}
BENCHMARK(BM_Normals200k)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // BENCHMARK_MAIN would leave the 50 MB file and the scenes behind. The error code keeps a
    // failed removal from throwing.
    fs::remove_all(WorkFolder(), ec);
    return 0;
}

// The generated DXF file of the DXF benchmarks: an R12 file of 100,000 entities (40 % LINE, 20 %
// ARC, 10 % CIRCLE, 20 % POLYLINE of 10 vertices, 10 % TEXT; about 21 MB) spread over 1000 x
// 1000 drawing units. Written once per run; with VELMORA_DXF_BENCH_FILE set it is written there
// and kept, otherwise the caller removes it (RemoveBenchFile).
//
// GridFile: the same mix and count as local parts, as CAD drawings hold them: a grid of 100 x 100
// cells of 10 x 10 units, each a small part of ten entities that stays inside its cell (an
// outline of four lines, two arcs, a hole, two polylines, a label).
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <utility>

namespace velmora::bench {

namespace fs = std::filesystem;

constexpr int kEntities = 100000;

inline void Pair(std::FILE* f, int code, const char* value) { std::fprintf(f, "%3d\n%s\n", code, value); }
inline void Real(std::FILE* f, int code, double v) { std::fprintf(f, "%3d\n%.6f\n", code, v); }

inline const char* const kLayers[] = { "0", "RIBS", "SPARS", "TEXTS" };

// The header and tables, up to the ENTITIES section's first entity.
inline void WriteHead(std::FILE* f)
{
    Pair(f, 0, "SECTION");
    Pair(f, 2, "HEADER");
    Pair(f, 9, "$ACADVER");
    Pair(f, 1, "AC1009");
    Pair(f, 9, "$LTSCALE");
    Real(f, 40, 1.0);
    Pair(f, 0, "ENDSEC");
    Pair(f, 0, "SECTION");
    Pair(f, 2, "TABLES");
    Pair(f, 0, "TABLE");
    Pair(f, 2, "LTYPE");
    Pair(f, 70, "1");
    Pair(f, 0, "LTYPE");
    Pair(f, 2, "CONTINUOUS");
    Pair(f, 70, "0");
    Pair(f, 3, "Solid line");
    Pair(f, 72, "65");
    Pair(f, 73, "0");
    Real(f, 40, 0.0);
    Pair(f, 0, "ENDTAB");
    Pair(f, 0, "TABLE");
    Pair(f, 2, "LAYER");
    Pair(f, 70, "4");
    for (const char* l : kLayers) {
        Pair(f, 0, "LAYER");
        Pair(f, 2, l);
        Pair(f, 70, "0");
        Pair(f, 62, "7");
        Pair(f, 6, "CONTINUOUS");
    }
    Pair(f, 0, "ENDTAB");
    Pair(f, 0, "ENDSEC");
    Pair(f, 0, "SECTION");
    Pair(f, 2, "ENTITIES");
}

inline void WriteTail(std::FILE* f)
{
    Pair(f, 0, "ENDSEC");
    Pair(f, 0, "EOF");
}

inline fs::path BenchPath(const char* keepVariable, const char* stem)
{
    const char* keep = std::getenv(keepVariable);
    return keep ? fs::path(keep) : fs::temp_directory_path() / (stem + std::to_string(getpid()) + ".dxf");
}

// A closed POLYLINE of ten vertices from `point` (x, y), every third bulged by 0.25.
template <class Point>
void WritePolyline(std::FILE* f, const char* layer, Point point)
{
    Pair(f, 0, "POLYLINE");
    Pair(f, 8, layer);
    Pair(f, 66, "1");
    Real(f, 10, 0.0); Real(f, 20, 0.0); Real(f, 30, 0.0);
    Pair(f, 70, "1");
    for (int v = 0; v < 10; ++v) {
        const auto [x, y] = point();
        Pair(f, 0, "VERTEX");
        Pair(f, 8, layer);
        Real(f, 10, x); Real(f, 20, y); Real(f, 30, 0.0);
        if (v % 3 == 0)
            Real(f, 42, 0.25);
    }
    Pair(f, 0, "SEQEND");
    Pair(f, 8, layer);
}

// Writes the file (to VELMORA_DXF_BENCH_FILE when set, else to a temporary name).
inline fs::path WriteFile()
{
    const fs::path path = BenchPath("VELMORA_DXF_BENCH_FILE", "velmora-dxf-bench-");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return {};
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0.0, 1000.0);
    WriteHead(f);
    const char* const* layers = kLayers;
    for (int i = 0; i < kEntities; ++i) {
        const int slot = i % 10;
        const char* layer = layers[i % 4];
        if (slot < 4) {
            Pair(f, 0, "LINE");
            Pair(f, 8, layer);
            Real(f, 10, u(rng)); Real(f, 20, u(rng)); Real(f, 30, 0.0);
            Real(f, 11, u(rng)); Real(f, 21, u(rng)); Real(f, 31, 0.0);
        } else if (slot < 6) {
            Pair(f, 0, "ARC");
            Pair(f, 8, layer);
            Real(f, 10, u(rng)); Real(f, 20, u(rng)); Real(f, 30, 0.0);
            Real(f, 40, 1.0 + u(rng) / 10.0);
            Real(f, 50, u(rng) * 0.36); Real(f, 51, u(rng) * 0.36);
        } else if (slot < 7) {
            Pair(f, 0, "CIRCLE");
            Pair(f, 8, layer);
            Real(f, 10, u(rng)); Real(f, 20, u(rng)); Real(f, 30, 0.0);
            Real(f, 40, 1.0 + u(rng) / 10.0);
        } else if (slot < 9) {
            WritePolyline(f, layer, [&] {
                const double x = u(rng);
                return std::pair { x, u(rng) };
            });
        } else {
            Pair(f, 0, "TEXT");
            Pair(f, 8, layer);
            Real(f, 10, u(rng)); Real(f, 20, u(rng)); Real(f, 30, 0.0);
            Real(f, 40, 2.5);
            Pair(f, 1, ("Rib " + std::to_string(i)).c_str());
            Real(f, 50, 0.0);
        }
    }
    WriteTail(f);
    std::fclose(f);
    return path;
}

// Writes the grid of local parts (to VELMORA_DXF_BENCH_GRID_FILE when set).
inline fs::path WriteGridFile()
{
    const fs::path path = BenchPath("VELMORA_DXF_BENCH_GRID_FILE", "velmora-dxf-grid-");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return {};
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    WriteHead(f);
    constexpr int kSide = 100;
    constexpr double kCell = 10.0;
    const auto line = [f](const char* layer, double x0, double y0, double x1, double y1) {
        Pair(f, 0, "LINE");
        Pair(f, 8, layer);
        Real(f, 10, x0); Real(f, 20, y0); Real(f, 30, 0.0);
        Real(f, 11, x1); Real(f, 21, y1); Real(f, 31, 0.0);
    };
    for (int cell = 0; cell < kSide * kSide; ++cell) {
        const char* layer = kLayers[cell % 4];
        const double x = (cell % kSide) * kCell + 1.0, y = (cell / kSide) * kCell + 1.0;
        const double w = 6.0 + 2.0 * u(rng), h = 3.0 + 4.0 * u(rng);
        line(layer, x, y, x + w, y);
        line(layer, x + w, y, x + w, y + h);
        line(layer, x + w, y + h, x, y + h);
        line(layer, x, y + h, x, y);
        for (int a = 0; a < 2; ++a) {
            Pair(f, 0, "ARC");
            Pair(f, 8, layer);
            Real(f, 10, x + w / 2); Real(f, 20, y + h / 2); Real(f, 30, 0.0);
            Real(f, 40, 0.5 + a + u(rng) * 0.5);
            Real(f, 50, u(rng) * 360.0); Real(f, 51, u(rng) * 360.0);
        }
        Pair(f, 0, "CIRCLE");
        Pair(f, 8, layer);
        Real(f, 10, x + w * 0.25); Real(f, 20, y + h / 2); Real(f, 30, 0.0);
        Real(f, 40, 0.2 + u(rng) * 0.5);
        for (int p = 0; p < 2; ++p)
            WritePolyline(f, layer, [&] {
                const double px = x + u(rng) * w;
                return std::pair { px, y + u(rng) * h };
            });
        Pair(f, 0, "TEXT");
        Pair(f, 8, layer);
        Real(f, 10, x); Real(f, 20, y + h + 0.3); Real(f, 30, 0.0);
        Real(f, 40, 1.5);
        Pair(f, 1, ("Rib " + std::to_string(cell)).c_str());
        Real(f, 50, 0.0);
    }
    WriteTail(f);
    std::fclose(f);
    return path;
}

inline const fs::path& File()
{
    static const fs::path path = WriteFile();
    return path;
}

inline const fs::path& GridFile()
{
    static const fs::path path = WriteGridFile();
    return path;
}

inline void RemoveBenchFile()
{
    if (!std::getenv("VELMORA_DXF_BENCH_FILE"))
        fs::remove(File());
}

inline void RemoveGridFile()
{
    if (!std::getenv("VELMORA_DXF_BENCH_GRID_FILE"))
        fs::remove(GridFile());
}

}  // namespace velmora::bench

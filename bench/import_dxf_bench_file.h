// The generated DXF file of the DXF benchmarks: an R12 file of 100,000 entities (40 % LINE, 20 %
// ARC, 10 % CIRCLE, 20 % POLYLINE of 10 vertices, 10 % TEXT; about 21 MB) spread over 1000 x
// 1000 drawing units. Written once per run; with VELMORA_DXF_BENCH_FILE set it is written there
// and kept, otherwise the caller removes it (RemoveBenchFile).
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace velmora::bench {

namespace fs = std::filesystem;

constexpr int kEntities = 100000;

inline void Pair(std::FILE* f, int code, const char* value) { std::fprintf(f, "%3d\n%s\n", code, value); }
inline void Real(std::FILE* f, int code, double v) { std::fprintf(f, "%3d\n%.6f\n", code, v); }

// Writes the file (to VELMORA_DXF_BENCH_FILE when set, else to a temporary name).
inline fs::path WriteFile()
{
    const char* keep = std::getenv("VELMORA_DXF_BENCH_FILE");
    const fs::path path = keep ? fs::path(keep) : fs::temp_directory_path() / ("velmora-dxf-bench-" + std::to_string(getpid()) + ".dxf");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return {};
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0.0, 1000.0);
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
    const char* layers[] = { "0", "RIBS", "SPARS", "TEXTS" };
    for (const char* l : layers) {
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
            Pair(f, 0, "POLYLINE");
            Pair(f, 8, layer);
            Pair(f, 66, "1");
            Real(f, 10, 0.0); Real(f, 20, 0.0); Real(f, 30, 0.0);
            Pair(f, 70, "1");
            for (int v = 0; v < 10; ++v) {
                Pair(f, 0, "VERTEX");
                Pair(f, 8, layer);
                Real(f, 10, u(rng)); Real(f, 20, u(rng)); Real(f, 30, 0.0);
                if (v % 3 == 0)
                    Real(f, 42, 0.25);
            }
            Pair(f, 0, "SEQEND");
            Pair(f, 8, layer);
        } else {
            Pair(f, 0, "TEXT");
            Pair(f, 8, layer);
            Real(f, 10, u(rng)); Real(f, 20, u(rng)); Real(f, 30, 0.0);
            Real(f, 40, 2.5);
            Pair(f, 1, ("Rib " + std::to_string(i)).c_str());
            Real(f, 50, 0.0);
        }
    }
    Pair(f, 0, "ENDSEC");
    Pair(f, 0, "EOF");
    std::fclose(f);
    return path;
}

inline const fs::path& File()
{
    static const fs::path path = WriteFile();
    return path;
}

inline void RemoveBenchFile()
{
    if (!std::getenv("VELMORA_DXF_BENCH_FILE"))
        fs::remove(File());
}

}  // namespace velmora::bench

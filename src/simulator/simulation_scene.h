// The vertex contents of Brasko's 3D picture of a hot-wire cut, built from the cut-path record
// without any graphics device: the two axis crosses, the translucent foam block, the carriage
// paths with the wire's tracks on the block's end faces, the two sides of the surface the wire
// sweeps, the wire and the machine's usable areas; and the draw ranges of a frame.
//
// Scene coordinates, with s the scale, ox, oy, oz the record's scene offsets times s and S the
// carriage span: x = s times the position along the wire from the midpoint between the
// carriages, plus ox; y = s x + oy; z = -s y for the paths and the wire, oz - s y for the block,
// the axes and the areas (the machine's up is the scene's -z). Colours are 0xAARRGGBB.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {

class CPercorsoTaglio;

struct CSimVertex {
    float x = 0, y = 0, z = 0;
    bool operator==(const CSimVertex&) const = default;
};

struct CSimLitVertex {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 0;
    std::uint32_t colour = 0;
    bool operator==(const CSimLitVertex&) const = default;
};

// Consecutive segments of one kind of a path strip: segments first..last (segment i runs from
// point i-1 to point i), drawn as one line strip of the points first-1..last.
struct CSimRun {
    int first = 1;
    int last = 1;
    bool rapid = false;
};

inline constexpr std::uint32_t kSurfaceAColour = 0x00FFA000;
inline constexpr std::uint32_t kSurfaceBColour = 0x0000F0FF;
inline constexpr std::uint32_t kAreaColour = 0xA0101010;
inline constexpr std::uint32_t kBlockLeftAlpha = 0x40;
inline constexpr std::uint32_t kBlockRightAlpha = 0xA0;

class CSimulationScene {
public:
    // 4 / the greater of the machine rectangle's width and height: the machine's plan spans at
    // most four scene units. 1 for a machine rectangle of no size.
    static double GetScale(const CPercorsoTaglio& r);
    // The camera's eye: (0, 0, s t - 5), t the block's thickness.
    static double EyeZ(const CPercorsoTaglio& r);

    // Each builder empties its arrays first and builds nothing for a record not read; the path
    // builder neither when the two paths differ in length.
    void BuildAxes(const CPercorsoTaglio& r);
    // `colour` is the block colour 0x00RRGGBB.
    void BuildBlock(const CPercorsoTaglio& r, std::uint32_t colour);
    // Paths, face tracks, both cut surfaces, the runs and the path areas.
    void BuildPaths(const CPercorsoTaglio& r);
    // Axes, block, paths, in that order.
    void Rebuild(const CPercorsoTaglio& r, std::uint32_t blockColour);
    void Clear();
    // The wire at point `index` (when the paths are built).
    void UpdateWire(const CPercorsoTaglio& r, int index);

    // How many runs a frame at point `index` draws (the last one up to `index` only).
    static std::size_t RunsThrough(const std::vector<CSimRun>& runs, int index);

    std::vector<CSimVertex> axes;  // 20 lines
    std::vector<CSimLitVertex> block;  // 6 strips of 4
    std::vector<CSimVertex> leftPath, rightPath, leftTrack, rightTrack;
    std::vector<CSimLitVertex> surfaceA, surfaceB;  // 6 (N - 1) each
    std::vector<CSimLitVertex> areas;  // 2 strips of 4
    std::array<CSimVertex, 2> wire{};
    bool wireBuilt = false;
    // The left path's runs by its own flags; the right path and both tracks by the right path's.
    std::vector<CSimRun> leftRuns, rightRuns;
};

}  // namespace velmora

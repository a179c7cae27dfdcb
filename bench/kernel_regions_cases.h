// The cases the region booleans and offsets are timed on beside GEOS, on identical vertex lists:
// a 200 mm rib of a public section file (about 200 vertices) with four round holes (720-gons,
// or exact circles for the kernel), its copy turned by 3 degrees, a strip 20 mm wide across it,
// and wavy stars of any vertex count for the growth.
#pragma once

#include "kernel_rib_bench_data.h"
#include "shared/section/section_file_text.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace velmora::bench {

inline constexpr int kHoleSides = 720;

struct RibCase {
    Ring rib, turned, strip;
    std::vector<CKPoint> centres;
    std::vector<double> radii;
    std::vector<Ring> holes;  // the 720-gons
};

inline Ring Polygon(CKPoint c, double r, int sides) {
    Ring ring;
    for (int i = 0; i < sides; ++i) {
        const double a = 2.0 * 3.141592653589793 * i / sides;
        ring.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return ring;
}

inline Ring Turned(const Ring& ring, CKPoint about, double degrees) {
    const double a = degrees * 3.141592653589793 / 180.0, c = std::cos(a), s = std::sin(a);
    Ring out;
    for (const CKPoint& p : ring) {
        const double dx = p.x - about.x, dy = p.y - about.y;
        out.push_back({about.x + c * dx - s * dy, about.y + s * dx + c * dy});
    }
    return out;
}

// The section file as a 200 mm rib: the upper surface from the trailing edge to the nose, then
// the lower one back (repeated points left out).
inline RibCase MakeRibCase() {
    RibCase k;
    const std::filesystem::path file = std::filesystem::path(VELMORA_SHARED_TESTDATA_DIR) / "airfoils/xoptfoil/naca_flyingwing.dat";
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SectionTextRecord rec;
    if (ParseDatSection(bytes, rec) != SectionTextStatus::Ok) return k;
    auto add = [&](SectionPoint p) {
        const CKPoint q{p.x * 2.0, p.y * 2.0};
        if (k.rib.empty() || std::hypot(q.x - k.rib.back().x, q.y - k.rib.back().y) > 1e-9) k.rib.push_back(q);
    };
    for (auto it = rec.upper.rbegin(); it != rec.upper.rend(); ++it) add(*it);
    for (const SectionPoint& p : rec.lower) add(p);
    if (std::hypot(k.rib.front().x - k.rib.back().x, k.rib.front().y - k.rib.back().y) <= 1e-9) k.rib.pop_back();
    for (double station : {0.3, 0.45, 0.6, 0.75}) {
        double mid = 0.0;
        const double th = Thickness(k.rib, station * kChord, &mid);
        k.centres.push_back({station * kChord, mid});
        k.radii.push_back(th / 4);
        k.holes.push_back(Polygon(k.centres.back(), th / 4, kHoleSides));
    }
    k.turned = Turned(k.rib, {0.25 * kChord, 0.0}, 3.0);
    k.strip = {{90.0, -50.0}, {110.0, -50.0}, {110.0, 50.0}, {90.0, 50.0}};
    return k;
}

inline const RibCase& Rib() {
    static const RibCase k = MakeRibCase();
    return k;
}

// A star of `n` vertices whose radius waves once every 25 vertices round a 100 mm disc:
// the second of a pair is turned by half a wave and moved 3 mm, so every wave crosses.
// waves 0: one wave every 25 vertices.
inline Ring WavyStar(int n, double turn, CKPoint centre, int waves = 0) {
    Ring ring;
    if (waves <= 0) waves = std::max(4, n / 25);
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * 3.141592653589793 * i / n + turn;
        const double r = 50.0 * (1.0 + 0.15 * std::sin(waves * (a - turn)));
        ring.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return ring;
}

inline Ring StarA(int n) { return WavyStar(n, 0.0, {0.0, 0.0}); }
inline Ring StarB(int n) { return WavyStar(n, 3.141592653589793 / std::max(4, n / 25), {3.0, 1.0}); }

// The 5,000-vertex stars' shape (200 waves) drawn with n vertices: the same outlines ever finer,
// so the two cross about as often at any n and the work grows with the vertices alone. (StarA
// and StarB add waves with the vertices: their crossings grow as the square of them.)
constexpr int kFixedWaves = 200;
inline Ring FixedStarA(int n) { return WavyStar(n, 0.0, {0.0, 0.0}, kFixedWaves); }
inline Ring FixedStarB(int n) { return WavyStar(n, 3.141592653589793 / kFixedWaves, {3.0, 1.0}, kFixedWaves); }

}  // namespace velmora::bench

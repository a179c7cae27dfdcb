// Rib outlines of the public section files for the region kernel tests: a section file as a
// 200 mm rib outline (upper surface from the trailing edge round to the lower one), with three
// lightening holes, a spar notch and a cutter rectangle placed on it.
#pragma once

#include "peer_geometry.h"
#include "regions_test_support.h"
#include "shared/section/section_file_text.h"
#include "support/test_paths.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace velmora::kernel::test {

// The outline is an open ring, its first point not repeated at the end, as PolygonLoop expects.
// holeCentres[i] and holeRadii[i] describe the same hole.
struct Rib {
    std::string name;
    Ring outline;
    std::vector<CKPoint> holeCentres;
    std::vector<double> holeRadii;
    Ring notch;
    Ring cutter;
};

// Interpolates on the first segment whose ends bracket xPercent, whichever way x runs: (20, 4) to
// (30, 6) at 25 gives 5. Vertical segments are skipped to avoid dividing by zero. With no bracket
// the last y is returned, or 0 for an empty surface.
inline double SurfaceY(const std::vector<SectionPoint>& surface, double xPercent) {
    for (size_t i = 1; i < surface.size(); ++i) {
        const SectionPoint a = surface[i - 1], b = surface[i];
        if ((a.x - xPercent) * (b.x - xPercent) <= 0 && a.x != b.x) return a.y + (b.y - a.y) * (xPercent - a.x) / (b.x - a.x);
    }
    return surface.empty() ? 0.0 : surface.back().y;
}

// On false the rib is left untouched. Holes are appended, so pass a rib that has none yet.
inline bool MakeRib(const std::filesystem::path& file, Rib* rib) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SectionTextRecord rec;
    if (ParseDatSection(bytes, rec) != SectionTextStatus::Ok || rec.upper.size() < 3 || rec.lower.size() < 3) return false;
    const double scale = 2.0;  // percent of a 200 mm chord
    Ring ring;
    // Neighbours within 1e-9 mm merge, so a leading edge point held by both surfaces makes no
    // zero-length edge.
    auto add = [&](SectionPoint p) {
        const CKPoint q{p.x * scale, p.y * scale};
        if (ring.empty() || std::hypot(q.x - ring.back().x, q.y - ring.back().y) > 1e-9) ring.push_back(q);
    };
    for (auto it = rec.upper.rbegin(); it != rec.upper.rend(); ++it) add(*it);
    for (const SectionPoint& p : rec.lower) add(p);
    if (ring.size() > 2 && std::hypot(ring.front().x - ring.back().x, ring.front().y - ring.back().y) <= 1e-9) ring.pop_back();
    if (ring.size() < 3) return false;
    rib->name = file.filename().string();
    rib->outline = ring;
    // A radius of a quarter of the local thickness leaves as much again above and below: surfaces
    // at 12 and -4 give centre 4 and radius 4.
    for (double station : {45.0, 60.0, 75.0}) {
        const double yu = SurfaceY(rec.upper, station) * scale, yl = SurfaceY(rec.lower, station) * scale;
        rib->holeCentres.push_back({station * scale, (yu + yl) / 2});
        rib->holeRadii.push_back((yu - yl) / 4);
    }
    const double x0 = 25.0 * scale, x1 = x0 + 3.0;
    const double yu = SurfaceY(rec.upper, 25.0) * scale, yl = SurfaceY(rec.lower, 25.0) * scale;
    // The higher of the surface heights at the two notch sides (50 and 53 mm) counts, so the
    // notch's top edge clears both.
    const double top = std::max(yu, SurfaceY(rec.upper, 26.5) * scale) + 5.0;
    rib->notch = Rect(x0, yu - 0.3 * (yu - yl), x1, top);
    const double mid = (SurfaceY(rec.upper, 50.0) + SurfaceY(rec.lower, 50.0)) / 2 * scale;
    rib->cutter = Rect(0.3 * 200, -100, 0.7 * 200, mid);
    return true;
}

inline std::vector<std::filesystem::path> AirfoilFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(velmora::test::SharedTestDataDir() / "airfoils"))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // Directory iteration order is unspecified; sorting makes the order repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace velmora::kernel::test

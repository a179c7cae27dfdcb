// Section outlines for the geometry tests: NACA 4-digit sections made from the formula, and
// section files read as XFoil reads them (a name line, then x y pairs).
#pragma once

#include "support/test_paths.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace velmora {

struct Outline {
    std::vector<double> x, y;
    size_t Size() const { return x.size(); }
};

// NACA 4-digit section (camber m, its position p, thickness t, chord fractions) from the
// standard formula with its open trailing edge (last coefficient -0.1015), cosine spacing with
// `stations` stations a side, from the trailing edge over the upper side to the nose (shared by
// both sides) and back along the lower side: 2 stations - 1 points.
inline Outline Naca4(double m, double p, double t, int stations = 80)
{
    const double pi = std::acos(-1.0);
    std::vector<double> ux, uy, lx, ly;
    for (int k = 0; k < stations; ++k) {
        const double x = 0.5 * (1.0 - std::cos(pi * k / (stations - 1)));
        const double yt = 5.0 * t
            * (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x
                - 0.1015 * x * x * x * x);
        double yc = 0.0, dyc = 0.0;
        if (m > 0.0) {
            if (x < p) {
                yc = m / (p * p) * (2.0 * p * x - x * x);
                dyc = 2.0 * m / (p * p) * (p - x);
            } else {
                yc = m / ((1 - p) * (1 - p)) * ((1.0 - 2.0 * p) + 2.0 * p * x - x * x);
                dyc = 2.0 * m / ((1 - p) * (1 - p)) * (p - x);
            }
        }
        const double th = std::atan(dyc);
        ux.push_back(x - yt * std::sin(th));
        uy.push_back(yc + yt * std::cos(th));
        lx.push_back(x + yt * std::sin(th));
        ly.push_back(yc - yt * std::cos(th));
    }
    Outline o;
    for (int k = stations - 1; k >= 0; --k) {
        o.x.push_back(ux[k]);
        o.y.push_back(uy[k]);
    }
    for (int k = 1; k < stations; ++k) {
        o.x.push_back(lx[k]);
        o.y.push_back(ly[k]);
    }
    return o;
}

inline Outline ReadSectionFile(const std::filesystem::path& path)
{
    Outline o;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line); // name
    while (std::getline(in, line)) {
        std::istringstream s(line);
        double x = 0.0, y = 0.0;
        if (s >> x >> y) {
            o.x.push_back(x);
            o.y.push_back(y);
        }
    }
    return o;
}

inline std::filesystem::path PaneFixture(const std::string& name)
{
    return test::TestDataDir() / "shared" / "xfoil_pane" / name;
}

inline std::filesystem::path E387Path()
{
    return test::SharedTestDataDir() / "airfoils" / "xfoil_runs" / "e387.dat";
}

inline std::filesystem::path Mh32Path()
{
    return test::SharedTestDataDir() / "airfoils" / "aerosandbox_uiuc" / "mh32.dat";
}

} // namespace velmora

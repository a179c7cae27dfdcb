// The generator against the real XFoil's NACA command. XFoil lays the half thickness vertically
// over the mean line; our outline, built from our yt and yc the same way, must lie on XFoil's.
// Our own outline lays the thickness normal to the mean line, as the published definition does:
// on a cambered section it departs from XFoil's by up to a few thousandths of chord.
#include "archive/naca_generator.h"

#include "support/program_runner.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

struct Pt {
    double x, y;
};

std::vector<Pt> ReadPoints(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    std::vector<Pt> points;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        s.imbue(std::locale::classic());
        Pt p{};
        if (s >> p.x >> p.y)
            points.push_back(p);
    }
    return points;
}

double DistanceToPolyline(Pt p, const std::vector<Pt>& line)
{
    double best = 1e9;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const Pt a = line[i], b = line[i + 1];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double len2 = dx * dx + dy * dy;
        const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
    }
    return best;
}

// Upper surface from the tail to the nose, then the lower surface back to the tail.
std::vector<Pt> Outline(const std::vector<double>& ux, const std::vector<double>& uy, const std::vector<double>& lx,
                        const std::vector<double>& ly)
{
    std::vector<Pt> out;
    for (size_t i = ux.size(); i-- > 0;)
        out.push_back({ux[i], uy[i]});
    for (size_t i = 1; i < lx.size(); ++i)
        out.push_back({lx[i], ly[i]});
    return out;
}

TEST(NacaAgainstXFoil, VerticalThicknessOutlineLiesOnXFoilsSection)
{
    TempDir dir;
    struct Case {
        const char* code;
        int series;
    };
    for (const Case c : {Case{"0012", 0}, Case{"2412", 0}, Case{"4415", 0}, Case{"23012", 1}, Case{"25012", 1}}) {
        SCOPED_TRACE(c.code);
        const std::string file = std::string("naca") + c.code + ".dat";
        ProgramRun run;
        run.program = "/usr/bin/xfoil";
        run.workingDir = dir.Path();
        run.input = std::string("PLOP\nG F\n\nNACA ") + c.code + "\nSAVE " + file + "\n\nQUIT\n";
        run.timeout = std::chrono::milliseconds(20000);
        const ProgramResult result = RunProgram(run);
        ASSERT_TRUE(result.started);
        const std::vector<Pt> xfoil = ReadPoints(dir.Path() / file);
        ASSERT_GT(xfoil.size(), 100u) << result.out;

        CGeneratoreNaca g;
        ASSERT_EQ(GenerateFromCode(c.series, c.code, 1, g).status, 0);
        std::vector<double> yu, yl;
        for (int i = 0; i < g.StationCount(); ++i) {
            yu.push_back(g.Yc()[i] + g.Yt()[i]);
            yl.push_back(g.Yc()[i] - g.Yt()[i]);
        }
        const std::vector<Pt> vertical = Outline(g.X(), yu, g.X(), yl);
        const std::vector<Pt> normal = Outline(g.RawUpperX(), g.RawUpperY(), g.RawLowerX(), g.RawLowerY());
        double worstVertical = 0, worstNormal = 0;
        for (const Pt& p : xfoil) {
            worstVertical = std::max(worstVertical, DistanceToPolyline(p, vertical));
            worstNormal = std::max(worstNormal, DistanceToPolyline(p, normal));
        }
        EXPECT_LT(worstVertical, 3e-5);
        EXPECT_LT(worstNormal, 4.5e-3);
        if (c.code[0] != '0') {
            EXPECT_GT(worstNormal, 10 * worstVertical);
        }
    }
}

}  // namespace
}  // namespace velmora::test

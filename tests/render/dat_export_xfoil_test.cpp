// The .dat exports of the section pages loaded by the real XFoil: the maximum thickness and
// camber it prints equal the section's (times the chord for the millimetre file).
#include "render_fixture.h"

#include "support/program_runner.h"

#include <gtest/gtest.h>

#include <regex>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

struct XFoilGeometry {
    double thickness = -1, camber = -1;
};

XFoilGeometry LoadInXFoil(const fs::path& dat, const fs::path& folder)
{
    ProgramRun run;
    run.program = fs::exists("/usr/games/xfoil") ? "/usr/games/xfoil" : "/usr/bin/xfoil";
    run.input = "LOAD " + dat.string() + "\n\nQUIT\n";
    run.workingDir = folder;
    run.timeout = std::chrono::seconds(30);
    ProgramResult r = RunProgram(run);
    XFoilGeometry g;
    std::smatch m;
    if (std::regex_search(r.out, m, std::regex(R"(Max thickness =\s+([-0-9.]+))")))
        g.thickness = std::stod(m[1]);
    if (std::regex_search(r.out, m, std::regex(R"(Max camber\s+=\s+([-0-9.]+))")))
        g.camber = std::stod(m[1]);
    EXPECT_GE(g.thickness, 0) << ReadText(dat) << r.out;
    return g;
}

class DatExport : public RenderTest {};

TEST_F(DatExport, XFoilReadsTheSectionsThicknessAndCamberFromEveryForm)
{
    for (const std::string& name : {m_naca, m_clarky, m_e387}) {
        SCOPED_TRACE(name);
        const double chord = 250.0;
        auto doc = Open(RibRequest(name, chord));
        // The section as stored, measured by XFoil the same way.
        CProfilo section;
        ASSERT_TRUE(section.LoadByName(name, false, g_pDatabase));
        const fs::path stored = m_dir / "stored.dat";
        ASSERT_TRUE(section.WriteDatFile(stored, false));
        const XFoilGeometry reference = LoadInXFoil(stored, m_dir.Path());
        struct Form {
            int page;
            CDxfExport::Mode mode;
            double scale;  // XFoil's values against the section's fractions of chord
        };
        for (const Form& f : {Form{1, CDxfExport::Mode::DatBase1, 1.0}, Form{1, CDxfExport::Mode::DatChord, chord},
                              Form{2, CDxfExport::Mode::DatBase1, 1.0}}) {
            const fs::path dat = m_dir / ("rib" + std::to_string(f.page) + ".dat");
            ASSERT_TRUE(Export(*doc, f.page, f.mode, dat));
            const XFoilGeometry g = LoadInXFoil(dat, m_dir.Path());
            const double tolerance = 0.001 * f.scale;  // 0.1 % of the chord
            EXPECT_NEAR(g.thickness, reference.thickness * f.scale, tolerance) << dat;
            EXPECT_NEAR(g.camber, reference.camber * f.scale, tolerance) << dat;
        }
    }
}

}  // namespace
}  // namespace velmora::test

// Sections taken out of DXF drawings through the wizard's pages, loaded by the real XFoil: the
// thickness and camber it prints equal those of the drawn curve within 0.1 % of the chord.
#include "import/dxf/dxf_drawing.h"
#include "import/dxf/dxf_section_pages.h"
#include "import_scripts.h"
#include "support/program_runner.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>

namespace velmora {
namespace {

namespace fs = std::filesystem;

struct Shape {
    double thickness = -1, camber = -1;
};

Shape LoadInXFoil(const fs::path& dat, const fs::path& folder)
{
    test::ProgramRun run;
    run.program = fs::exists("/usr/games/xfoil") ? "/usr/games/xfoil" : "/usr/bin/xfoil";
    run.input = "LOAD " + dat.string() + "\n\nQUIT\n";
    run.workingDir = folder;
    const test::ProgramResult r = test::RunProgram(run);
    Shape g;
    std::smatch m;
    if (std::regex_search(r.out, m, std::regex(R"(Max thickness =\s+([-0-9.]+))")))
        g.thickness = std::stod(m[1]);
    if (std::regex_search(r.out, m, std::regex(R"(Max camber\s+=\s+([-0-9.]+))")))
        g.camber = std::stod(m[1]);
    EXPECT_GE(g.thickness, 0) << test::ReadFileBytes(dat) << r.out;
    return g;
}

std::string RunScript(const std::string& args)
{
    return test::RunImportScript("ezdxf_section_files.py", args, true);
}

// Opens the drawing, converts it, picks its one polyline or spline, turns it when asked and
// writes it normalised and repanelled to 160 nodes.
void Wizard(const fs::path& dxf, bool flip, const fs::path& dat)
{
    test::RecordingReporter reporter;
    CDxfDrawing drawing;
    ASSERT_EQ(drawing.Create(), 1);
    ASSERT_EQ(drawing.Load(dxf), 1);
    drawing.SetViewport(0, 0, 1000, 700);
    drawing.ZoomTo(nullptr);
    CSheetItem input;
    ASSERT_EQ(drawing.ToContours(input.m_contours), 1);
    CDxfSectionPages pages;
    pages.input = &input;
    ASSERT_TRUE(drawing.GetExtents(pages.drawingExtents));
    pages.InitPage1();
    ASSERT_EQ(pages.polylines.size(), 1u);
    pages.SelectAll(CDxfSectionPages::List::Polylines, true);
    ASSERT_EQ(pages.NextFromPage1(), 0);
    pages.EnterPage2();
    if (flip)
        pages.FlipHorizontally();
    pages.EnterPage3();
    pages.fields.normalise = true;
    pages.fields.repanel = true;
    pages.fields.panels = 160;
    pages.fields.name = dxf.stem().string();
    pages.fields.file = dat.string();
    pages.UpdatePage3();
    ASSERT_EQ(pages.working.GetSize(), 160);
    ASSERT_EQ(pages.Finish(), 0);
    EXPECT_TRUE(reporter.Empty());
}

// A wing section drawn as one SPLINE of 27 control points, its leading edge on the right.
TEST(DxfSectionXFoil, FoamslicerSplineMeasuresInXFoilAsOnEzdxfsCurve)
{
    test::TempDir dir;
    const fs::path dxf = test::SharedTestDataDir() / "dxf" / "foamslicer" / "wing-left-panel4-V1_inside.DXF";
    Wizard(dxf, true, dir / "wing.dat");
    std::istringstream reference(RunScript("measure '" + dxf.string() + "' 1"));
    Shape curve;
    ASSERT_TRUE(reference >> curve.thickness >> curve.camber) << reference.str();
    const Shape g = LoadInXFoil(dir / "wing.dat", dir.Path());
    EXPECT_NEAR(g.thickness, curve.thickness, 0.001);
    EXPECT_NEAR(g.camber, curve.camber, 0.001);
    EXPECT_GT(g.camber, 0.0) << "the upper side stays up";
}

// NACA 2412 written by ezdxf as an LWPOLYLINE of 150 mm chord comes back as NACA 2412.
TEST(DxfSectionXFoil, EzdxfPolylineOfNaca2412ComesBackAsNaca2412)
{
    test::TempDir dir;
    const fs::path source = test::SharedTestDataDir() / "airfoils" / "aerosandbox_uiuc" / "naca2412.dat";
    const std::string written = RunScript("write '" + source.string() + "' '" + (dir / "naca.dxf").string() + "' 150");
    ASSERT_TRUE(fs::exists(dir / "naca.dxf")) << written;
    Wizard(dir / "naca.dxf", false, dir / "naca.dat");
    // XFoil takes short file names only: the reference is read from a copy beside ours.
    fs::copy_file(source, dir / "ref.dat");
    const Shape reference = LoadInXFoil(dir / "ref.dat", dir.Path());
    const Shape g = LoadInXFoil(dir / "naca.dat", dir.Path());
    EXPECT_NEAR(g.thickness, reference.thickness, 0.001);
    EXPECT_NEAR(g.camber, reference.camber, 0.001);
}

}  // namespace
}  // namespace velmora

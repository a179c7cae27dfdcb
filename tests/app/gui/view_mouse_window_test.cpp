// The real program under the display with the mouse driven by xdotool: print zones of a DXF
// window (whole sheets and free selection), the rubber band drawn over the back buffer, the
// calibration and zoom of a raster window, the export of a drawing to the seven picture types
// that ImageMagick's identify measures, and the saving of a picture.
//
// The program writes where its canvas is on the screen (VELMORA_TEST_CANVAS_FILE); the driver
// script reads it and points the mouse at canvas pixels.
#include "shared/database/database.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line.substr(prefix.size()));
    return out;
}

// A screenshot as grey levels, through ImageMagick.
struct Shot {
    explicit Shot(const fs::path& png)
    {
        const fs::path pgm = png.string() + ".pgm";
        ProgramRun c;
        c.program = "/usr/bin/convert";
        c.args = {png.string(), "-colorspace", "gray", "-depth", "8", pgm.string()};
        EXPECT_EQ(RunProgram(c).exitCode, 0) << png;
        bytes = ReadFileBytes(pgm);
        std::istringstream in(bytes);
        std::string magic;
        int maxv = 0;
        in >> magic >> w >> h >> maxv;
        start = static_cast<size_t>(in.tellg()) + 1;
    }
    int At(int x, int y) const
    {
        return static_cast<unsigned char>(bytes[start + static_cast<size_t>(y) * static_cast<size_t>(w) + x]);
    }
    std::string bytes;
    int w = 0, h = 0;
    size_t start = 0;
};

constexpr const char* kDxfParameters = "Parametri file DXF visualizzato:";

class ViewMouseWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        RequireDisplay();
        InstallVelmora(bin);
        ASSERT_TRUE(CreateEmptyArchive(bin / "Velmora.mdb", OutputDir() / "archive" / "schema.sql"));
    }

    // Runs the program with `open` and `commands`, and beside it the driver `script`: shell lines
    // that see the canvas as $ox $oy (screen corner), $cw $ch (client size) and $sx $sy (scroll).
    ProgramResult Run(const std::string& open, const std::string& commands, const std::string& script,
                      const std::vector<std::pair<std::string, std::string>>& extra = {}, int closeMs = 9000)
    {
        const fs::path canvas = dir / "canvas.txt";
        fs::remove(canvas);
        dir.Write("driver.sh", "f='" + canvas.string() + "'\n"
                               "i=0; while [ ! -s \"$f\" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done\n"
                               "sleep 2\n"
                               "read ox oy cw ch sx sy pw ph < \"$f\"\n" + script);
        ProgramRun driver;
        driver.program = "/bin/sh";
        driver.args = {(dir / "driver.sh").string()};
        driver.timeout = std::chrono::seconds(60);
        ProgramResult driven;
        std::thread drive([&] { driven = RunProgram(driver); });
        ProgramRun run;
        run.program = bin / "velmora";
        run.args = {"-nologo"};
        run.env = {{"VELMORA_TEST_ANSWERS", "yes"},
                   {"VELMORA_AUTOCLOSE_MS", std::to_string(closeMs)},
                   {"VELMORA_TEST_OPEN", open},
                   {"VELMORA_TEST_COMMANDS", commands},
                   {"VELMORA_TEST_CANVAS_FILE", canvas.string()},
                   {"VELMORA_TEST_PRINT_PAPER", "A4"},
                   {"XDG_CONFIG_HOME", (dir / "config").string()},
                   {"XDG_DATA_HOME", (dir / "data").string()}};
        for (const auto& e : extra)
            run.env.push_back(e);
        run.timeout = std::chrono::seconds(120);
        ProgramResult r = RunProgram(run);
        drive.join();
        EXPECT_TRUE(r.started);
        EXPECT_FALSE(r.timedOut) << r.err;
        EXPECT_EQ(r.termSignal, 0) << r.err;
        EXPECT_EQ(driven.exitCode, 0) << driven.out << driven.err;
        EXPECT_TRUE(Lines(r.err, "velmora-assert").empty()) << r.err;
        return r;
    }

    std::string Grab(const std::string& name)
    {
        const fs::path shot = dir / name;
        std::string line = "import -window root '" + shot.string() + "'\n";
        if (const char* keep = std::getenv("VELMORA_KEEP_SCREENSHOTS"))
            line += "cp '" + shot.string() + "' '" + keep + "/'\n";
        return line;
    }

    void WriteSettings(const std::string& text) { WriteFileBytes(bin / "velmora.INI", text); }

    fs::path Picture(const std::string& name, const std::string& size, int dpi)
    {
        const fs::path file = dir / name;
        ProgramRun c;
        c.program = "/usr/bin/convert";
        c.args = {"-size", size, "xc:white", "-fill", "black", "-draw", "rectangle 20,20 120,60", "-units",
                  "PixelsPerInch", "-density", std::to_string(dpi), file.string()};
        EXPECT_EQ(RunProgram(c).exitCode, 0);
        return file;
    }

    std::string Identify(const fs::path& file)
    {
        ProgramRun id;
        id.program = "/usr/bin/identify";
        id.args = {"-units", "PixelsPerInch", "-format", "%w %h %x %y %k %[type] %[channels]", file.string()};
        return RunProgram(id).out;
    }

    TempDir dir;
    fs::path bin = dir / "bin";
};

const fs::path kProjection = "dxf/qcad/projection.dxf";

TEST_F(ViewMouseWindow, TwoByOneSheetsOfA4AtOneToFiveGiveTheBoxThatTheClickCentres)
{
    // Drawing units of decimetres: the 75 x 40 units of the drawing are 7509 x 4050 mm, so that
    // the box of 2000 x 1435 mm lies inside the window, about a quarter of its width.
    WriteSettings("[DXF]\r\nScala=1\r\nUnita=100\r\n[TilingSetting]\r\nSovrappX=10\r\nSovrappY=10\r\n");
    // "Scala stampa 1 : 5", then "2 x 1 fogli"; the box follows the cursor until the click.
    ProgramResult r = Run("20:" + (SharedTestDataDir() / kProjection).string(), "3783,3797",
                          Grab("zone-none.png") + "xdotool mousemove $((ox+cw/2-40)) $((oy+ch/2-30))\nsleep 0.3\n"
                          "xdotool mousemove $((ox+cw/2)) $((oy+ch/2))\nsleep 0.5\n" +
                              Grab("zone-band.png") + "echo \"$ox $oy $cw $ch\" > '" + (dir / "where.txt").string() +
                              "'\nxdotool click 1\nsleep 1\n" + Grab("zone-chosen.png"),
                          {{"VELMORA_TEST_DIALOG_SET", kDxfParameters}});
    EXPECT_EQ(Lines(r.err, "velmora-print-scale "), std::vector<std::string>{"5 fit=0"});
    EXPECT_EQ(Lines(r.err, "velmora-zone-box "), std::vector<std::string>{"2000.0000x1435.0000"}) << r.err;
    const std::vector<std::string> clicks = Lines(r.err, "velmora-click ");
    const std::vector<std::string> zones = Lines(r.err, "velmora-zone ");
    ASSERT_EQ(clicks.size(), 1u) << r.err;
    ASSERT_EQ(zones.size(), 1u) << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(clicks[0], m, std::regex("x=(-?[0-9.]+) y=(-?[0-9.]+)")));
    const double cx = std::stod(m[1]), cy = std::stod(m[2]);
    double l = 0, b = 0, rt = 0, t = 0;
    ASSERT_EQ(std::sscanf(zones[0].c_str(), "%lf,%lf,%lf,%lf", &l, &b, &rt, &t), 4);
    // The print window in drawing units: the box's millimetres over the unit factor.
    EXPECT_NEAR(rt - l, 20, 1e-3);
    EXPECT_NEAR(t - b, 14.35, 1e-3);
    EXPECT_NEAR((l + rt) / 2 * 100, cx, 1e-2);
    EXPECT_NEAR((b + t) / 2 * 100, cy, 1e-2);
    // The click falls on the drawing, in millimetres.
    EXPECT_GT(cx, -1700);
    EXPECT_LT(cx, 5808.54);
    // The band on the screen: against the window before the mouse moved, only the outline of a
    // rectangle of the box's shape, centred on the cursor, is new.
    const Shot none(dir / "zone-none.png"), band(dir / "zone-band.png");
    int ox = 0, oy = 0, cw = 0, ch = 0;
    std::istringstream(ReadFileBytes(dir / "where.txt")) >> ox >> oy >> cw >> ch;
    ASSERT_GT(cw, 300);
    ASSERT_EQ(none.w, band.w);
    int left = ox + cw, right = -1, top = oy + ch, bottom = -1;
    long changed = 0;
    for (int y = oy + 2; y < oy + ch - 2; ++y)
        for (int x = ox + 2; x < ox + cw - 2; ++x)
            if (band.At(x, y) < 64 && none.At(x, y) >= 64) {
                ++changed;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GT(right, left);
    ASSERT_GT(bottom, top);
    EXPECT_NEAR((left + right) / 2.0, ox + cw / 2, 1.5);
    EXPECT_NEAR((top + bottom) / 2.0, oy + ch / 2, 1.5);
    EXPECT_NEAR(static_cast<double>(right - left) / (bottom - top), 2000.0 / 1435.0, 0.02);
    EXPECT_GT(right - left, cw / 10);
    EXPECT_LT(right - left, cw / 2);
    // An outline, not a filled box: no more than its perimeter (where it crosses the drawing's
    // own lines nothing new shows).
    EXPECT_LE(changed, 2 * (right - left + bottom - top) + 4);
    EXPECT_GT(changed, (right - left + bottom - top));
}

TEST_F(ViewMouseWindow, ASheetZoneOfNoSizeLeavesTheWindowAsItWas)
{
    // Overlaps as wide as the paper leave no sheet: no box, and the click that follows is only a
    // reference point.
    WriteSettings("[DXF]\r\nScala=1\r\nUnita=1\r\n[TilingSetting]\r\nSovrappX=210\r\nSovrappY=10\r\n");
    ProgramResult r = Run("20:" + (SharedTestDataDir() / kProjection).string(), "3795",
                          "xdotool mousemove $((ox+cw/2)) $((oy+ch/2))\nsleep 0.3\nxdotool click 1\nsleep 0.5\n",
                          {{"VELMORA_TEST_DIALOG_SET", kDxfParameters}});
    EXPECT_EQ(Lines(r.err, "velmora-zone-box "), std::vector<std::string>{"none"}) << r.err;
    const std::vector<std::string> clicks = Lines(r.err, "velmora-click ");
    ASSERT_EQ(clicks.size(), 1u) << r.err;
    EXPECT_NE(clicks[0].find("mode=0"), std::string::npos);
    EXPECT_TRUE(Lines(r.err, "velmora-zone ").empty());
}

TEST_F(ViewMouseWindow, FreeSelectionGivesTheSameZoneInBothDirections)
{
    WriteSettings("[DXF]\r\nScala=1\r\nUnita=1\r\n");
    auto select = [&](bool upwards) {
        const std::string a = "$((ox+cw/4)) $((oy+ch/4))", b = "$((ox+3*cw/4)) $((oy+3*ch/4))";
        const std::string first = upwards ? b : a, second = upwards ? a : b;
        ProgramResult r = Run("20:" + (SharedTestDataDir() / kProjection).string(), "3793",
                              "xdotool mousemove " + first + " click 1\nsleep 0.3\nxdotool mousemove " + second +
                                  "\nsleep 0.3\nxdotool click 1\nsleep 0.5\n",
                              {{"VELMORA_TEST_DIALOG_SET", kDxfParameters}});
        const std::vector<std::string> zones = Lines(r.err, "velmora-zone ");
        EXPECT_EQ(zones.size(), 1u) << r.err;
        return zones.empty() ? std::string() : zones[0];
    };
    const std::string down = select(false), up = select(true);
    ASSERT_FALSE(down.empty());
    EXPECT_EQ(down.substr(0, down.find(' ')), up.substr(0, up.find(' ')));
    // The window's page takes the zone's shape.
    double l = 0, b = 0, rt = 0, t = 0;
    int pw = 0, ph = 0;
    ASSERT_EQ(std::sscanf(down.c_str(), "%lf,%lf,%lf,%lf page=%dx%d", &l, &b, &rt, &t, &pw, &ph), 6);
    EXPECT_GT(rt, l);
    EXPECT_GT(t, b);
    EXPECT_NEAR(static_cast<double>(pw) / ph, (rt - l) / (t - b), 0.01);
}

TEST_F(ViewMouseWindow, AChosenZonePrintsAloneAtItsScale)
{
    // A free zone over the middle of the drawing, then Ctrl+P; and the whole drawing printed the
    // same way. At 1 : 1, centred on A4, the zone's page holds what the whole drawing's page holds
    // inside the zone's rectangle, and no ink beyond it.
    WriteSettings("[DXF]\r\nScala=1\r\nUnita=1\r\nCentra=1\r\n[TilingSetting]\r\nSovrappX=10\r\nSovrappY=10\r\n");
    const fs::path pdf = dir / "zone.pdf", whole = dir / "whole.pdf";
    ProgramResult r = Run("20:" + (SharedTestDataDir() / kProjection).string(), "3793",
                          "xdotool mousemove $((ox+cw/3)) $((oy+ch/4)) click 1\nsleep 0.3\n"
                          "xdotool mousemove $((ox+2*cw/3)) $((oy+3*ch/4))\nsleep 0.3\nxdotool click 1\nsleep 1\n"
                          "xdotool key ctrl+p\nsleep 2\n",
                          {{"VELMORA_TEST_DIALOG_SET", kDxfParameters}, {"VELMORA_TEST_PRINT_PDF", pdf.string()}});
    const std::vector<std::string> zones = Lines(r.err, "velmora-zone ");
    ASSERT_EQ(zones.size(), 1u) << r.err;
    ASSERT_NE(r.err.find("velmora-printed ok pages=1"), std::string::npos) << r.err;
    r = Run("20:" + (SharedTestDataDir() / kProjection).string(), "57607", "",
            {{"VELMORA_TEST_DIALOG_SET", kDxfParameters}, {"VELMORA_TEST_PRINT_PDF", whole.string()}}, 5000);
    ASSERT_NE(r.err.find("velmora-printed ok pages=1"), std::string::npos) << r.err;
    double l = 0, b = 0, rt = 0, t = 0;
    ASSERT_EQ(std::sscanf(zones[0].c_str(), "%lf,%lf,%lf,%lf", &l, &b, &rt, &t), 4);
    // About a third of the drawing's width and a half of its height.
    EXPECT_GT(rt - l, 15);
    EXPECT_LT(rt - l, 40);
    auto rasterise = [&](const fs::path& file, const std::string& name) {
        ProgramRun raster;
        raster.program = "/usr/bin/pdftoppm";
        raster.args = {"-r", "254", "-gray", "-singlefile", file.string(), (dir / name).string()};
        EXPECT_EQ(RunProgram(raster).exitCode, 0);
        if (const char* keep = std::getenv("VELMORA_KEEP_SCREENSHOTS"))
            fs::copy_file(dir / (name + ".pgm"), fs::path(keep) / (name + ".pgm"), fs::copy_options::overwrite_existing);
        return Shot(dir / (name + ".pgm"));
    };
    const Shot page = rasterise(pdf, "zone-page"), full = rasterise(whole, "whole-page");
    ASSERT_NEAR(page.w, 2100, 1);
    ASSERT_NEAR(page.h, 2970, 1);
    ASSERT_EQ(full.w, page.w);
    // Tenths of a millimetre on each page: the window centred on the paper, y downwards.
    constexpr double kLeft = -17.0, kBottom = -9.0, kRight = 58.0854, kTop = 31.5001;
    auto onPage = [](double x, double y, double wl, double wb, double wr, double wt) {
        return std::array<double, 2>{(x - wl + (210 - (wr - wl)) / 2) * 10, (wt - y + (297 - (wt - wb)) / 2) * 10};
    };
    auto ink = [](const Shot& s, int x, int y, int reach) {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                if (x + dx >= 0 && y + dy >= 0 && x + dx < s.w && y + dy < s.h && s.At(x + dx, y + dy) < 160)
                    return true;
        return false;
    };
    const auto z0 = onPage(l, t, l, b, rt, t), z1 = onPage(rt, b, l, b, rt, t);
    long inside = 0, outside = 0, missing = 0, extra = 0;
    for (int y = 0; y < page.h; ++y)
        for (int x = 0; x < page.w; ++x) {
            const bool in = x > z0[0] + 3 && x < z1[0] - 3 && y > z0[1] + 3 && y < z1[1] - 3;
            const bool near = x >= z0[0] - 3 && x <= z1[0] + 3 && y >= z0[1] - 3 && y <= z1[1] + 3;
            const bool here = page.At(x, y) < 160;
            if (!near) {
                outside += here;
                continue;
            }
            if (!in)
                continue;
            // The same point of the drawing on the whole drawing's page.
            const double dx = l + (x / 10.0 - (210 - (rt - l)) / 2), dy = t - (y / 10.0 - (297 - (t - b)) / 2);
            const auto f = onPage(dx, dy, kLeft, kBottom, kRight, kTop);
            const int fx = static_cast<int>(std::lround(f[0])), fy = static_cast<int>(std::lround(f[1]));
            const bool there = full.At(fx, fy) < 160;
            inside += here;
            missing += there && !ink(page, x, y, 2);
            extra += here && !ink(full, fx, fy, 2);
        }
    EXPECT_EQ(outside, 0);
    ASSERT_GT(inside, 300);
    EXPECT_LE(missing, inside / 50) << inside;
    EXPECT_LE(extra, inside / 50) << inside;
}

TEST_F(ViewMouseWindow, TheRubberBandLeavesNoTrace)
{
    WriteSettings("[DXF]\r\nScala=1\r\nUnita=1\r\n");
    // First corner in the upper left; the band then goes through two places and ends at a third.
    ProgramResult r = Run("20:" + (SharedTestDataDir() / kProjection).string(), "3793",
                          "xdotool mousemove $((ox+60)) $((oy+50))\nsleep 0.5\n" + Grab("before.png") +
                              "xdotool click 1\nsleep 0.3\n"
                              "xdotool mousemove $((ox+cw-80)) $((oy+ch-60))\nsleep 0.3\n"
                              "xdotool mousemove $((ox+cw/2)) $((oy+ch-40))\nsleep 0.3\n"
                              "xdotool mousemove $((ox+200)) $((oy+150))\nsleep 0.8\n" +
                              Grab("after.png") + "echo \"$ox $oy $cw $ch\" > '" + (dir / "where.txt").string() + "'\n",
                          {{"VELMORA_TEST_DIALOG_SET", kDxfParameters}});
    int ox = 0, oy = 0, cw = 0, ch = 0;
    std::istringstream(ReadFileBytes(dir / "where.txt")) >> ox >> oy >> cw >> ch;
    ASSERT_GT(cw, 300);
    const Shot before(dir / "before.png"), after(dir / "after.png");
    ASSERT_EQ(before.w, after.w);
    // Outside the band's last rectangle (60,50)-(200,150) and its edges the canvas is as before;
    // on its edges the band shows.
    long differing = 0, bandInk = 0, edge = 0;
    for (int y = oy + 2; y < oy + ch - 2; ++y)
        for (int x = ox + 2; x < ox + cw - 2; ++x) {
            const int cx = x - ox, cy = y - oy;
            const bool nearEdge = cx >= 57 && cx <= 203 && cy >= 47 && cy <= 153 && !(cx > 63 && cx < 197 && cy > 53 && cy < 147);
            const bool inside = cx > 63 && cx < 197 && cy > 53 && cy < 147;
            if (nearEdge) {
                ++edge;
                bandInk += after.At(x, y) < 64 && before.At(x, y) >= 64;
            } else if (!inside && std::abs(after.At(x, y) - before.At(x, y)) > 8) {
                ++differing;
            }
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(bandInk, 250);  // the rectangle's four sides, 140 + 100 pixels each twice
    EXPECT_EQ(Lines(r.err, "velmora-zone ").size(), 0u);
}

TEST_F(ViewMouseWindow, AHundredPixelCalibrationEnteredAsFiftyMillimetresGivesHalfAMillimetrePerPixel)
{
    const fs::path picture = Picture("cal.png", "400x300", 100);
    // At the original resolution one canvas pixel is one picture pixel: 60 across and 80 down.
    ProgramResult r = Run("21:" + picture.string(), "3873,33111",
                          "xdotool mousemove $((ox+40-sx)) $((oy+40-sy)) click 1\nsleep 0.3\n"
                          "xdotool mousemove $((ox+100-sx)) $((oy+120-sy))\nsleep 0.3\nxdotool click 1\nsleep 1.5\n",
                          {{"VELMORA_TEST_DIALOG_SET", "Calibratura raster :|1731=0;1492=50"}});
    const std::vector<std::string> scale = Lines(r.err, "velmora-raster-scale ");
    ASSERT_EQ(scale.size(), 1u) << r.err;
    double s = 0, px = 0;
    ASSERT_EQ(std::sscanf(scale[0].c_str(), "%lf pixels=%lf", &s, &px), 2) << scale[0];
    EXPECT_NEAR(px, 100, 1.5);
    EXPECT_NEAR(s, 50 / px, 1e-6);
    EXPECT_NEAR(s, 0.5, 0.008);
    // Stored for the picture.
    EXPECT_NE(ReadFileBytes(bin / "velmora.INI").find("cal.png"), std::string::npos);
}

TEST_F(ViewMouseWindow, ZoomInByFiveDoesNothingAboveTwentyThousandPixels)
{
    const fs::path picture = Picture("zoom.png", "400x300", 100);
    ProgramResult r = Run("21:" + picture.string(), "3873,3885,3885,3885,3887", "");
    EXPECT_EQ(Lines(r.err, "velmora-raster-zoom "),
              (std::vector<std::string>{"410x310", "2050x1550", "10250x7750", "51250x38750", "10250x7750"}))
        << r.err;
    r = Run("21:" + picture.string(), "3873,3885,3885,3885,3885,3884", "");
    const std::vector<std::string> zooms = Lines(r.err, "velmora-raster-zoom ");
    ASSERT_EQ(zooms.size(), 6u) << r.err;
    EXPECT_EQ(zooms[4], "unchanged 51250x38750");
    EXPECT_EQ(zooms[5], "unchanged 51250x38750");
}

TEST_F(ViewMouseWindow, ADrawingExportsToTheSevenTypesAtThreeHundredDpiAndEachOpensAsARasterWindow)
{
    WriteSettings("[DXF]\r\nScala=1\r\nUnita=1\r\nBiancoNero=1\r\n");
    // The print window of projection.dxf: 75.0854 x 40.5001 mm.
    const int w = static_cast<int>(300 * 75.0854 * 0.03937007874015748);
    const int h = static_cast<int>(40.5001 * w / 75.0854);
    // GIF and TGA files hold no resolution.
    struct Case {
        const char* ext;
        bool storesDpi;
    };
    const Case cases[] = {{".png", true}, {".jpg", true}, {".tif", true}, {".bmp", true},
                          {".gif", false}, {".tga", false}, {".pcx", true}};
    for (const Case& c : cases) {
        const fs::path out = dir / (std::string("projection") + c.ext);
        const std::string shot = std::string("export") + c.ext + ".png";
        ProgramResult r =
            Run("20:" + (SharedTestDataDir() / kProjection).string(), "33126", "sleep 2\n" + Grab(shot),
                {{"VELMORA_TEST_DIALOG_SET",
                  std::string(kDxfParameters) + "#Imposta la risoluzione per il raster :|1750=300"},
                 {"VELMORA_TEST_SAVE_AS", out.string()}},
                7000);
        const std::vector<std::string> done = Lines(r.err, "velmora-raster-export ");
        ASSERT_EQ(done.size(), 1u) << c.ext << r.err;
        const int bits = std::string(c.ext) == ".jpg" || std::string(c.ext) == ".tga" ? 24 : 1;
        EXPECT_EQ(done[0], "ok " + std::to_string(w) + "x" + std::to_string(h) + " bits=" + std::to_string(bits) + " " +
                               out.string());
        ASSERT_TRUE(fs::exists(out)) << c.ext;
        if (const char* keep = std::getenv("VELMORA_KEEP_SCREENSHOTS"))
            fs::copy_file(out, fs::path(keep) / out.filename(), fs::copy_options::overwrite_existing);
        std::istringstream id(Identify(out));
        int iw = 0, ih = 0, colours = 0;
        double xr = 0, yr = 0;
        std::string type, channels;
        id >> iw >> ih >> xr >> yr >> colours >> type >> channels;
        EXPECT_EQ(iw, w) << c.ext;
        EXPECT_EQ(ih, h) << c.ext;
        if (c.storesDpi) {
            EXPECT_NEAR(xr, 300, 0.5) << c.ext;
            EXPECT_NEAR(yr, 300, 0.5) << c.ext;
        }
        if (bits == 24) {
            // Three channels of eight bits in the file, though the drawing's ink is grey.
            const std::string bytes = ReadFileBytes(out);
            if (std::string(c.ext) == ".tga") {
                ASSERT_GT(bytes.size(), 18u);
                EXPECT_EQ(static_cast<unsigned char>(bytes[16]), 24);
            } else {
                const size_t sof = bytes.find("\xFF\xC0");
                ASSERT_NE(sof, std::string::npos);
                EXPECT_EQ(static_cast<unsigned char>(bytes[sof + 9]), 3);  // components
            }
            EXPECT_NE(type, "Bilevel") << c.ext;
        } else {
            EXPECT_EQ(type, "Bilevel") << c.ext;
            EXPECT_EQ(colours, 2) << c.ext;
        }
        // Opened as a raster window of its own.
        const std::vector<std::string> rasters = Lines(r.err, "velmora-raster ");
        ASSERT_EQ(rasters.size(), 1u) << c.ext << r.err;
        EXPECT_EQ(rasters[0], std::to_string(w) + "x" + std::to_string(h) + " " + out.filename().string());
        EXPECT_FALSE(fs::exists(out.string() + ".tmp"));
    }
    // The lossless files hold the same pixels, whichever writer made them. The PCX goes through
    // netpbm, which reads the header's two colours: this system's ImageMagick 6.9 reads every 1-bit
    // PCX as 1 black, against the format's 0 black, 1 white.
    ProgramRun pcx;
    pcx.program = "/bin/sh";
    pcx.args = {"-c", "pcxtoppm '" + (dir / "projection.pcx").string() + "' > '" + (dir / "projection-pcx.ppm").string() + "'"};
    ASSERT_EQ(RunProgram(pcx).exitCode, 0);
    for (const char* name : {"projection.bmp", "projection.tif", "projection.gif", "projection-pcx.ppm"}) {
        ProgramRun cmp;
        cmp.program = "/usr/bin/compare";
        cmp.args = {"-metric", "AE", (dir / "projection.png").string(), (dir / name).string(), "null:"};
        const ProgramResult c = RunProgram(cmp);
        EXPECT_EQ(c.err, "0") << name;
    }
    // Black ink on white paper, not the other way round: the corners are white.
    const Shot png(dir / "projection.png");
    EXPECT_EQ(png.At(0, 0), 255);
    EXPECT_EQ(png.At(png.w - 1, png.h - 1), 255);
}

TEST_F(ViewMouseWindow, AnUnknownExtensionIsRefusedAndNothingIsWritten)
{
    WriteSettings("[DXF]\r\nScala=1\r\nUnita=1\r\n");
    const fs::path out = dir / "projection.webp";
    ProgramResult r = Run("20:" + (SharedTestDataDir() / kProjection).string(), "33126", "",
                          {{"VELMORA_TEST_DIALOG_SET",
                            std::string(kDxfParameters) + "#Imposta la risoluzione per il raster :|1750=300"},
                           {"VELMORA_TEST_SAVE_AS", out.string()}},
                          5000);
    // The refusal, then only the exit question.
    const std::vector<std::string> messages = Lines(r.err, "velmora-message ");
    ASSERT_EQ(messages.size(), 2u) << r.err;
    EXPECT_EQ(messages[0].substr(0, 6), "65173 ");
    EXPECT_EQ(messages[1].substr(0, 6), "62925 ");
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(Lines(r.err, "velmora-raster ").empty());
}

TEST_F(ViewMouseWindow, AnEmptyDrawingIsNotExportedAndLeavesNoFile)
{
    // A drawing with nothing in it has a print window of no width: refused, not divided by.
    const fs::path empty = dir / "empty.dxf";
    dir.Write("empty.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n");
    const fs::path out = dir / "empty.png";
    ProgramResult r = Run("20:" + empty.string(), "33126", "",
                          {{"VELMORA_TEST_DIALOG_SET",
                            std::string(kDxfParameters) + "#Imposta la risoluzione per il raster :|1750=300"},
                           {"VELMORA_TEST_SAVE_AS", out.string()}},
                          5000);
    ASSERT_EQ(Lines(r.err, "velmora-dxf ").size(), 1u) << r.err;
    const std::vector<std::string> messages = Lines(r.err, "velmora-message ");
    ASSERT_FALSE(messages.empty()) << r.err;
    EXPECT_EQ(messages[0].substr(0, 6), "62939 ");
    EXPECT_EQ(Lines(r.err, "velmora-raster-export "), std::vector<std::string>{"failed " + out.string()});
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(Lines(r.err, "velmora-raster ").empty());
}

TEST_F(ViewMouseWindow, ASavedPictureKeepsItsWindowFileUntilASaveAsSucceeds)
{
    const fs::path folder = dir / "pictures";
    fs::create_directories(folder);
    const fs::path picture = folder / "scan.png";
    fs::copy_file(Picture("scan.png", "400x300", 100), picture);
    // A save-as into a folder that is not there fails with its message and leaves nothing; the
    // window keeps its own file, which "Salva raster" then writes again.
    const fs::path nowhere = folder / "missing" / "scan.png";
    ProgramResult r = Run("21:" + picture.string(), "33121,33120", "", {{"VELMORA_TEST_SAVE_AS", nowhere.string()}}, 5000);
    EXPECT_EQ(Lines(r.err, "velmora-raster-saved "),
              (std::vector<std::string>{"failed " + nowhere.string(), "ok " + picture.string()}))
        << r.err;
    const std::vector<std::string> messages = Lines(r.err, "velmora-message ");
    ASSERT_FALSE(messages.empty()) << r.err;
    EXPECT_EQ(messages[0].substr(0, 6), "65174 ");
    EXPECT_FALSE(fs::exists(folder / "missing"));
    // No temporary file beside the picture.
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder))
        ++files;
    EXPECT_EQ(files, 1);
    // "Salva raster con nome....": a new file of the type its name gives, then saved again over it.
    const fs::path copy = folder / "copy.bmp";
    r = Run("21:" + picture.string(), "33121,33120", "", {{"VELMORA_TEST_SAVE_AS", copy.string()}}, 5000);
    EXPECT_EQ(Lines(r.err, "velmora-raster-saved "),
              (std::vector<std::string>{"ok " + copy.string(), "ok " + copy.string()}))
        << r.err;
    std::istringstream id(Identify(copy));
    int w = 0, h = 0;
    id >> w >> h;
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    EXPECT_EQ(ReadFileBytes(copy).substr(0, 2), "BM");
    std::istringstream again(Identify(picture));
    again >> w >> h;
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
}

}  // namespace
}  // namespace velmora::test

// The real quarnel drawing with OpenGL under the display (Mesa's software renderer), its frames
// read back from the back buffer: background, lighting, orientation, wireframe, blending, the
// camera commands, printing to PDF, the two dialogs and a display without OpenGL.
#include "shared/settings/ini_file.h"
#include "quarnel_fixture.h"

#include <cstdlib>

namespace velmora::test {
namespace {

constexpr std::int32_t kRed = 0x000000FF, kBlue = 0x00FF0000;  // colour references

fs::path Cube()
{
    return SharedTestDataDir() / "stl" / "numpy-stl" / "stl_ascii" / "Cube.stl";
}

// One group per entry, each with a two-sided mesh of one triangle of that colour.
struct Tri {
    std::string group;
    std::int32_t colour;
    CVector3 a, b, c;
};

void WriteScene(const fs::path& path, const std::vector<Tri>& tris)
{
    CScene3D s;
    for (const Tri& t : tris) {
        auto m = std::make_unique<CSceneMesh>();
        m->Colour = t.colour;
        m->Triangles.push_back({t.a, t.b, t.c, {}, {}, {}});
        s.FindOrAddGroup(t.group).Meshes.push_back(std::move(m));
    }
    s.ComputeBounds();
    ASSERT_TRUE(s.WriteFile(path));
}

bool Reddish(const std::array<int, 3>& p)
{
    return p[0] > 40 && p[1] < 20 && p[2] < 20;
}

bool Bluish(const std::array<int, 3>& p)
{
    return p[2] > 40 && p[0] < 20 && p[1] < 20;
}

class QuarnelView : public QuarnelProgram {
protected:
    ProgramResult Run(const std::string& commands, std::vector<std::pair<std::string, std::string>> env = {},
                      std::vector<std::string> args = {})
    {
        env.emplace_back("VELMORA_TEST_COMMANDS", commands);
        ProgramResult r = Start(std::move(args), std::move(env), 2500);
        EXPECT_EQ(Lines(r.err, "quarnel-commands-done").size(), 1u) << r.err;
        return r;
    }
    CapturedFrame Frame(const std::string& name) { return CapturedFrame::Read(dir / name); }
    std::string Capture(const std::string& name) { return "capture:" + (dir / name).string(); }
};

TEST_F(QuarnelView, BackgroundIsTheStoredColourInDirect3DOrder)
{
    // Without a setting the background is black; the colour chosen is stored as 0x00RRGGBB.
    ProgramResult r = Run(Capture("black.ppm") + ",32803", {{"VELMORA_TEST_COLOUR", "255,128,0"}});
    EXPECT_EQ(Lines(r.err, "quarnel-background "), std::vector<std::string>{"16744448"});
    CapturedFrame black = Frame("black.ppm");
    ASSERT_TRUE(black.Ok());
    EXPECT_EQ(black.At(black.width / 2, black.height / 2), (std::array<int, 3>{0, 0, 0}));
    CIniFile ini(dir / "config" / "Quarnel" / "quarnel.INI");
    EXPECT_EQ(ini.GetInt("Options", "RGBSfondo", -1), 16744448);
    // The next start clears to exactly that colour.
    Run(Capture("orange.ppm"));
    CapturedFrame orange = Frame("orange.ppm");
    ASSERT_TRUE(orange.Ok());
    EXPECT_EQ(orange.At(3, 3), (std::array<int, 3>{255, 128, 0}));
    EXPECT_EQ(orange.At(orange.width - 1, orange.height - 1), (std::array<int, 3>{255, 128, 0}));
}

TEST_F(QuarnelView, ImportedCubeIsLitCyanAndUpperCaseStlFilesAreOffered)
{
    ProgramResult r = Run("import:" + Cube().string() + "," + Capture("cube.ppm"));
    CapturedFrame f = Frame("cube.ppm");
    ASSERT_TRUE(f.Ok());
    // The face towards the eye, its normal (0, 0, −1) in the viewer's left-handed terms, lit by
    // the light travelling along (3, −3, 3): emissive 0.3 + ambient 10/255 + the vertex colour
    // 178/255 as diffuse × cos = 1/√3, and no specular: 0.742 · 255 = 189. A light placed
    // without negating the direction leaves it at 86; the back face seen through a wrong depth
    // range is the dark one too.
    auto c = f.At(f.width / 2, f.height / 2);
    EXPECT_LE(c[0], 2);
    EXPECT_EQ(c[1], c[2]);
    EXPECT_NEAR(c[1], 189, 2);

    fs::path upper = SharedTestDataDir() / "stl" / "assimp" / "3DSMaxExport.STL";
    r = Run("32819", {{"VELMORA_TEST_OPEN_FILE", upper.string()}});
    EXPECT_EQ(Lines(r.err, "quarnel-import-offers "), std::vector<std::string>{"3DSMaxExport.STL 1"});
    EXPECT_EQ(Lines(r.err, "quarnel-imported ").size(), 1u);
}

TEST_F(QuarnelView, PositiveXAndYLandInTheLowerRightQuadrant)
{
    // Red at +x, +y and blue at −x, −y, so that the box is centred on the origin.
    WriteScene(dir / "quadrants.qrn", {{"red", kRed, {100, 100, 0}, {300, 100, 0}, {100, 300, 0}},
                                       {"blue", kBlue, {-100, -100, 0}, {-300, -100, 0}, {-100, -300, 0}}});
    // Also the read-back: OpenGL's rows come bottom-up and the capture turns them over.
    Run(Capture("q.ppm"), {}, {(dir / "quadrants.qrn").string()});
    CapturedFrame f = Frame("q.ppm");
    ASSERT_TRUE(f.Ok());
    const int w = f.width, h = f.height, mx = w / 2, my = h / 2;
    EXPECT_GT(f.Count(mx, my, w, h, Reddish), 1000);  // lower right
    EXPECT_EQ(f.Count(0, 0, w, my, Reddish), 0);
    EXPECT_EQ(f.Count(0, my, mx, h, Reddish), 0);
    EXPECT_GT(f.Count(0, 0, mx, my, Bluish), 1000);  // upper left
    EXPECT_EQ(f.Count(mx, 0, w, h, Bluish), 0);
}

TEST_F(QuarnelView, OneSidedMeshesCullTheFacesThatTurnCounterClockwiseOnTheScreen)
{
    // Screen x follows world x, screen y world y downwards: (p, p + x, p + y) turns clockwise
    // on the screen and is kept, (p, p + y, p + x) turns counter-clockwise and is culled.
    WriteScene(dir / "sided.qrn", {{"red", kRed, {100, 100, 0}, {300, 100, 0}, {100, 300, 0}},
                                   {"blue", kBlue, {-300, -300, 0}, {-300, -100, 0}, {-100, -300, 0}}});
    CScene3D s;
    ASSERT_TRUE(s.ReadFile(dir / "sided.qrn"));
    for (auto& g : s.Groups)
        g->Meshes[0]->TwoSided = 0;
    ASSERT_TRUE(s.WriteFile(dir / "sided.qrn"));
    Run(Capture("sided.ppm"), {}, {(dir / "sided.qrn").string()});
    CapturedFrame f = Frame("sided.ppm");
    ASSERT_TRUE(f.Ok());
    EXPECT_GT(f.Count(0, 0, f.width, f.height, Reddish), 1000);
    EXPECT_EQ(f.Count(0, 0, f.width, f.height, Bluish), 0);
}

TEST_F(QuarnelView, WireframeDrawsLinesUntilItIsTurnedOff)
{
    // Zoomed out so that the cube's edges are inside the view.
    const std::string cube = "import:" + Cube().string() + ",wheel:-1800,";
    Run(cube + Capture("solid.ppm") + ",32818," + Capture("wire.ppm") + ",32818," + Capture("again.ppm"));
    CapturedFrame solid = Frame("solid.ppm"), wire = Frame("wire.ppm"), again = Frame("again.ppm");
    ASSERT_TRUE(solid.Ok() && wire.Ok() && again.Ok());
    auto cyan = [](const std::array<int, 3>& p) { return p[1] > 60 && p[1] == p[2] && p[0] < 5; };
    long filled = solid.Count(0, 0, solid.width, solid.height, cyan);
    long lines = wire.Count(0, 0, wire.width, wire.height, cyan);
    EXPECT_GT(filled, 100000);
    EXPECT_GT(lines, 100);
    EXPECT_LT(lines * 20, filled);
    EXPECT_EQ(wire.At(wire.width / 2, wire.height / 2), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(again.rgb, solid.rgb);
}

TEST_F(QuarnelView, TransparencyDialogAppliesOnlyOnMouseRelease)
{
    // Keys move the slider without applying it; the release applies 255 − position: the far
    // left is opaque, the far right fully transparent.
    ProgramResult r = Run("import:" + Cube().string() + "," + Capture("opaque.ppm") + ",32816," +
                              Capture("clear.ppm") + ",32816",
                          {{"VELMORA_TEST_TRANSPARENCY", "key:0;release;key:255;release;key:90"}});
    std::vector<std::string> want = {"slider=0 scene=255",   "slider=0 scene=255",   "slider=0 scene=255",
                                     "slider=255 scene=255", "slider=255 scene=0",  "slider=90 scene=0",
                                     // the second opening shows the transparency in force
                                     "slider=255 scene=0",   "slider=0 scene=0",    "slider=0 scene=255",
                                     "slider=255 scene=255", "slider=255 scene=0",  "slider=90 scene=0"};
    EXPECT_EQ(Lines(r.err, "quarnel-transparency "), want);
    EXPECT_EQ(Lines(r.err, "quarnel-dialog ")[0], "Set Transparency|Transparency value:|Exit");
    CapturedFrame opaque = Frame("opaque.ppm"), clear = Frame("clear.ppm");
    ASSERT_TRUE(opaque.Ok() && clear.Ok());
    EXPECT_GT(opaque.At(opaque.width / 2, opaque.height / 2)[1], 100);
    EXPECT_EQ(clear.At(clear.width / 2, clear.height / 2), (std::array<int, 3>{0, 0, 0}));

    // Half transparent over black: the colour is scaled by the alpha.
    r = Run("import:" + Cube().string() + ",32816," + Capture("blend.ppm"),
            {{"VELMORA_TEST_TRANSPARENCY", "key:128;release"}});
    EXPECT_EQ(Lines(r.err, "quarnel-transparency ").back(), "slider=128 scene=127");
    CapturedFrame blend = Frame("blend.ppm");
    ASSERT_TRUE(blend.Ok());
    int g = blend.At(blend.width / 2, blend.height / 2)[1], full = opaque.At(opaque.width / 2, opaque.height / 2)[1];
    EXPECT_NEAR(g, full * 127 / 255, 3);
}

TEST_F(QuarnelView, GroupsDialogReversesTogglesAndDeletes)
{
    WriteScene(dir / "three.qrn", {{"A", kRed, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                   {"B", kRed, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                   {"C", kRed, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}}});
    const std::string file = (dir / "three.qrn").string();
    // Entries read "name image data", "*" when selected. A double click toggles the group and
    // moves its entry to the top.
    ProgramResult r = Run("32814", {{"VELMORA_TEST_GROUPS", "dclick:1;dclick:2"}}, {file});
    std::vector<std::string> want = {"[C 1 2|B 1 1|A 1 0] delete=0", "[B 0 1|C 1 2|A 1 0] delete=0",
                                     "[A 0 0|B 0 1|C 1 2] delete=0"};
    EXPECT_EQ(Lines(r.err, "quarnel-groups "), want);
    EXPECT_EQ(Lines(r.err, "quarnel-scene-groups "), std::vector<std::string>{"A=0 B=0 C=1 "});
    EXPECT_EQ(Lines(r.err, "quarnel-dialog "),
              std::vector<std::string>{"Groups visibility|Goups list:|Double click a group to switch on/off ....|"
                                       "Delete selected Groups|Exit"});
    // Deleting the first and the third group leaves the second, now at index 0.
    r = Run("32814", {{"VELMORA_TEST_GROUPS", "select:0+2;delete"}}, {file});
    want = {"[C 1 2|B 1 1|A 1 0] delete=0", "[C 1 2*|B 1 1|A 1 0*] delete=1", "[B 1 0] delete=0"};
    EXPECT_EQ(Lines(r.err, "quarnel-groups "), want);
    EXPECT_EQ(Lines(r.err, "quarnel-scene-groups "), std::vector<std::string>{"B=1 "});
    // No groups: an empty list and no delete.
    r = Run("32814", {{"VELMORA_TEST_GROUPS", "delete"}});
    EXPECT_EQ(Lines(r.err, "quarnel-groups "), (std::vector<std::string>{"[] delete=0", "[] delete=0"}));
}

TEST_F(QuarnelView, HiddenGroupIsNotDrawn)
{
    WriteScene(dir / "quadrants.qrn", {{"red", kRed, {100, 100, 0}, {300, 100, 0}, {100, 300, 0}},
                                       {"blue", kBlue, {-100, -100, 0}, {-300, -100, 0}, {-100, -300, 0}}});
    // The list shows blue first (reverse order): hide it.
    Run("32814," + Capture("hidden.ppm"), {{"VELMORA_TEST_GROUPS", "dclick:0"}}, {(dir / "quadrants.qrn").string()});
    CapturedFrame f = Frame("hidden.ppm");
    ASSERT_TRUE(f.Ok());
    EXPECT_EQ(f.Count(0, 0, f.width, f.height, Bluish), 0);
    EXPECT_GT(f.Count(0, 0, f.width, f.height, Reddish), 1000);
}

TEST_F(QuarnelView, NewAndImportResetTheCameraAndASecondFileKeepsTheFirstTransform)
{
    ProgramResult r = Run("import:" + Cube().string() + ",wheel:-1800,57600,wheel:0,wheel:240,import:" +
                          Cube().string() + ",wheel:0");
    EXPECT_EQ(Lines(r.err, "quarnel-translation-z "),
              (std::vector<std::string>{"-900.000000", "0.000000", "120.000000", "0.000000"}));

    // The second file's triangle is half as large; drawn with the first file's transform it
    // covers a quarter of the pixels.
    WriteScene(dir / "big.qrn", {{"t", kRed, {-100, -100, 0}, {100, -100, 0}, {-100, 100, 0}}});
    WriteScene(dir / "small.qrn", {{"t", kRed, {-50, -50, 0}, {50, -50, 0}, {-50, 50, 0}}});
    // Zoomed out after each opening (which starts the camera anew) to see the whole triangle.
    Run("wheel:-2000," + Capture("big.ppm") + ",open:" + (dir / "small.qrn").string() + ",wheel:-2000," +
            Capture("small.ppm"),
        {},
        {(dir / "big.qrn").string()});
    CapturedFrame big = Frame("big.ppm"), small = Frame("small.ppm");
    ASSERT_TRUE(big.Ok() && small.Ok());
    long bigPixels = big.Count(0, 0, big.width, big.height, Reddish);
    long smallPixels = small.Count(0, 0, small.width, small.height, Reddish);
    EXPECT_GT(bigPixels, 10000);
    EXPECT_NEAR(double(smallPixels) / double(bigPixels), 0.25, 0.02);
}

TEST_F(QuarnelView, AnIdleWindowRendersNothingAndACollapsedOneDrawsNoFrame)
{
    ProgramResult r = Start({}, {{"VELMORA_TEST_IDLE_MS", "700"}, {"VELMORA_TEST_COMMANDS", "collapse:"}}, 2500);
    EXPECT_EQ(Lines(r.err, "quarnel-collapsed-frames "), std::vector<std::string>{"0"});
    std::vector<std::string> idle = Lines(r.err, "quarnel-idle ");
    ASSERT_EQ(idle.size(), 1u) << r.err;
    // What idling costs in processor time is bench/viewer_idle_bench's figure: under a parallel
    // test run it says more about the machine than about the viewer.
    int cpuMs = 0, frames = 0;
    ASSERT_EQ(std::sscanf(idle[0].c_str(), "cpu-ms=%d frames=%d", &cpuMs, &frames), 2);
    EXPECT_LE(frames, 2) << idle[0];  // the timer's own wake-up, nothing more
}

// Bounding box of the pixels that are not white.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};

Box InkBox(const CapturedFrame& f)
{
    Box b;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            auto p = f.At(x, y);
            if (p[0] < 235 || p[1] < 235 || p[2] < 235) {
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
            }
        }
    return b;
}

TEST_F(QuarnelView, PrintsTheCapturedPictureCentredOnTheWhitePage)
{
    // The view is wider than tall: on a portrait page its width fills the printable width.
    WriteScene(dir / "quadrants.qrn", {{"red", kRed, {100, 100, 0}, {300, 100, 0}, {100, 300, 0}},
                                       {"blue", kBlue, {-100, -100, 0}, {-300, -100, 0}, {-100, -300, 0}}});
    ProgramResult r = Run("57607," + Capture("after.ppm") + ",57609",
                          {{"VELMORA_TEST_PRINT_PDF", (dir / "page.pdf").string()}}, {(dir / "quadrants.qrn").string()});
    EXPECT_EQ(Lines(r.err, "quarnel-printed "), std::vector<std::string>{"1"});
    EXPECT_EQ(Lines(r.err, "quarnel-preview "), std::vector<std::string>{"1"});
    std::vector<std::string> captures = Lines(r.err, "quarnel-print-capture ");
    ASSERT_GE(captures.size(), 1u);
    int cw = 0, ch = 0;
    ASSERT_EQ(std::sscanf(captures[0].c_str(), "%dx%d", &cw, &ch), 2);
    ASSERT_GT(cw, ch);
    // A4 at 72 points per inch: the picture's width is the page's, its height in proportion.
    std::vector<std::string> places = Lines(r.err, "quarnel-print-place ");
    ASSERT_EQ(places.size(), 1u);
    int px = 0, py = 0, pw = 0, ph = 0, W = 0, H = 0;
    ASSERT_EQ(std::sscanf(places[0].c_str(), "%d %d %d %d of %d %d", &px, &py, &pw, &ph, &W, &H), 6);
    EXPECT_EQ(W, 595);
    EXPECT_EQ(H, 842);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(pw, W);
    EXPECT_EQ(ph, static_cast<int>(double(W) / cw * ch));
    EXPECT_EQ(py, (H - ph) / 2);
    // The screen colour comes back after the print.
    CapturedFrame after = Frame("after.ppm");
    ASSERT_TRUE(after.Ok());
    EXPECT_EQ(after.At(2, 2), (std::array<int, 3>{0, 0, 0}));

    ASSERT_EQ(std::system(("pdftoppm -r 50 -singlefile " + (dir / "page.pdf").string() + " " +
                           (dir / "page").string() + " && convert " + (dir / "page.ppm").string() + " " +
                           (dir / "page.ppm").string())
                              .c_str()),
              0);
    CapturedFrame page = Frame("page.ppm");
    ASSERT_TRUE(page.Ok());
    // White page, picture centred, aspect kept, width touching both sides; its background
    // white, the triangles red and blue.
    EXPECT_EQ(page.At(page.width / 2, 1), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(page.At(page.width / 2, page.height - 2), (std::array<int, 3>{255, 255, 255}));
    EXPECT_GT(page.Count(0, 0, page.width, page.height, Reddish), 100);
    EXPECT_GT(page.Count(0, 0, page.width, page.height, Bluish), 100);
    double pictureHeight = double(page.width) * ch / cw;
    int top = static_cast<int>((page.height - pictureHeight) / 2);
    int bottom = static_cast<int>((page.height + pictureHeight) / 2);
    // Inside the picture the only ink is the triangles; their box lies inside the picture's.
    Box ink = InkBox(page);
    EXPECT_GE(ink.y0, top - 2);
    EXPECT_LE(ink.y1, bottom + 2);
    // Red lower right of the centre, blue upper left: the picture is not mirrored on paper.
    EXPECT_GT(page.Count(page.width / 2, page.height / 2, page.width, bottom, Reddish), 100);
    EXPECT_GT(page.Count(0, top, page.width / 2, page.height / 2, Bluish), 100);
    // The picture spans the width: the ink reaches near both edges in proportion to the view.
    EXPECT_LT(ink.x0, page.width / 2);
    EXPECT_GT(ink.x1, page.width / 2);
}

TEST_F(QuarnelView, AViewTooSmallToCaptureGivesAPageThatSaysWhy)
{
    ProgramResult r = Run("height:40,57607", {{"VELMORA_TEST_PRINT_PDF", (dir / "small.pdf").string()}});
    EXPECT_EQ(Lines(r.err, "quarnel-printed "), std::vector<std::string>{"1"});
    EXPECT_EQ(Lines(r.err, "quarnel-print-capture "), std::vector<std::string>{"0x0"});
    ASSERT_EQ(std::system(("pdftotext " + (dir / "small.pdf").string() + " " + (dir / "small.txt").string()).c_str()),
              0);
    EXPECT_NE(dir.Read("small.txt").find("too small to be printed"), std::string::npos) << dir.Read("small.txt");
}

TEST_F(QuarnelView, ADisplayWithoutOpenGLEndsTheStartWithAMessage)
{
    ProgramRun run;
    run.program = "/usr/bin/xvfb-run";
    run.args = {"-a", "-s", "-screen 0 800x600x24 -extension GLX", (bin / "quarnel").string()};
    run.env = {{"VELMORA_TEST_ANSWERS", ""}, {"VELMORA_AUTOCLOSE_MS", "1500"},
               {"XDG_CONFIG_HOME", (dir / "config").string()}, {"VELMORA_TEST_BLOCK", block.Name()},
               {"LANG", "en_US.UTF-8"}};
    ProgramResult r = RunProgram(run);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(Lines(r.err, "velmora-message "),
              std::vector<std::string>{"61498 error: Quarnel needs OpenGL, which this display does not offer "
                                       "(the X server has no GLX extension)."});
    EXPECT_EQ(r.err.find("velmora-assert"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace velmora::test

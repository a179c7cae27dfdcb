// The real program under the display with DXF drawing and raster picture windows: every ASCII DXF
// file of the public corpus opens as a window (a binary or unreadable one gives its message and
// none), the drawings print at their scale in tiles to a PDF that poppler measures, pictures open
// at their resolution or calibration and print at their size, and a two-colour picture cleans.
#include "document/print_tiles.h"
#include "shared/database/database.h"
#include "shared/settings/ini_file.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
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

// A grey PGM that pdftoppm wrote.
struct Pgm {
    explicit Pgm(const fs::path& file) : bytes(ReadFileBytes(file))
    {
        std::istringstream in(bytes);
        std::string magic;
        int maxv = 0;
        in >> magic >> w >> h >> maxv;
        start = static_cast<size_t>(in.tellg()) + 1;
    }
    bool Ink(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < w && y < h
            && static_cast<unsigned char>(bytes[start + static_cast<size_t>(y) * static_cast<size_t>(w) + x]) < 160;
    }
    std::string bytes;
    int w = 0, h = 0;
    size_t start = 0;
};

constexpr const char* kDxfParameters = "Parametri file DXF visualizzato:";

bool IsBinaryDxf(const fs::path& file)
{
    return ReadFileBytes(file).rfind("AutoCAD Binary DXF", 0) == 0;
}

class PictureWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        RequireDisplay();
        InstallVelmora(bin);
        ASSERT_TRUE(CreateEmptyArchive(bin / "Velmora.mdb", OutputDir() / "archive" / "schema.sql"));
    }

    ProgramResult Start(const std::string& open, const std::string& commands,
                        const std::vector<std::pair<std::string, std::string>>& extra = {}, int closeMs = 5000)
    {
        ProgramRun run;
        run.program = bin / "velmora";
        run.args = {"-nologo"};
        run.env = {{"VELMORA_TEST_ANSWERS", "yes"},
                   {"VELMORA_AUTOCLOSE_MS", std::to_string(closeMs)},
                   {"VELMORA_TEST_OPEN", open},
                   {"VELMORA_TEST_COMMANDS", commands},
                   {"XDG_CONFIG_HOME", (dir / "config").string()},
                   {"XDG_DATA_HOME", (dir / "data").string()}};
        for (const auto& e : extra)
            run.env.push_back(e);
        run.timeout = std::chrono::seconds(120);
        ProgramResult r = RunProgram(run);
        EXPECT_TRUE(r.started);
        EXPECT_FALSE(r.timedOut) << r.err;
        EXPECT_EQ(r.termSignal, 0) << r.err;
        return r;
    }

    std::thread Camera(const std::string& name, int ms) { return ScreenshotAfter(dir / name, ms); }

    void WriteSettings(const std::string& text) { WriteFileBytes(bin / "velmora.INI", text); }

    // Page `page` of a PDF at 254 dpi: one pixel a tenth of a millimetre.
    Pgm Rasterise(const fs::path& pdf, int page)
    {
        ProgramRun raster;
        raster.program = "/usr/bin/pdftoppm";
        raster.args = {"-r", "254", "-gray", "-f", std::to_string(page), "-l", std::to_string(page), pdf.string(),
                       (dir / "page").string()};
        EXPECT_EQ(RunProgram(raster).exitCode, 0);
        for (const auto& e : fs::directory_iterator(dir.Path()))
            if (e.path().filename().string().rfind("page-", 0) == 0) {
                Pgm p(e.path());
                fs::remove(e.path());
                return p;
            }
        ADD_FAILURE() << "no page rasterised";
        return Pgm(dir / "none");
    }

    std::string PdfText(const fs::path& pdf, int page)
    {
        ProgramRun text;
        text.program = "/usr/bin/pdftotext";
        text.args = {"-f", std::to_string(page), "-l", std::to_string(page), pdf.string(), "-"};
        return RunProgram(text).out;
    }

    TempDir dir;
    fs::path bin = dir / "bin";
};

TEST_F(PictureWindow, EveryAsciiDxfOfTheCorpusOpensAsAWindowAndABinaryOneGivesItsMessages)
{
    std::vector<fs::path> ascii, binary;
    for (const auto& e : fs::recursive_directory_iterator(SharedTestDataDir().parent_path() / "public" / "dxf")) {
        const std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".dxf" || ext == ".DXF"))
            (IsBinaryDxf(e.path()) ? binary : ascii).push_back(e.path());
    }
    std::sort(ascii.begin(), ascii.end());
    ASSERT_GE(ascii.size(), 25u);
    ASSERT_GE(binary.size(), 5u);
    // The binary ones and all but the first as test windows, then the first by "Apri DXF".
    std::string open;
    for (size_t i = 1; i < ascii.size(); ++i)
        open += (open.empty() ? "" : ",") + ("20:" + ascii[i].string());
    for (const fs::path& b : binary)
        open += ",20:" + b.string();
    // Every load asks its parameters first, binary files too.
    std::string steps;
    for (size_t i = 0; i < ascii.size() + binary.size(); ++i)
        steps += (i ? "#" : "") + std::string(kDxfParameters);
    std::thread shot = Camera("dxf-corpus.png", 11000);
    ProgramResult r = Start(open, "33103",
                            {{"VELMORA_TEST_OPEN_FILE", ascii[0].string()}, {"VELMORA_TEST_DIALOG_SET", steps}}, 14000);
    shot.join();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> shown = Lines(r.err, "velmora-dxf ");
    EXPECT_EQ(shown.size(), ascii.size()) << r.err;
    const std::vector<std::string> opened = Lines(r.err, "velmora-open 20 ");
    ASSERT_EQ(opened.size(), ascii.size() + binary.size()) << r.err;
    // The binary files open no window: the count of views stops growing.
    EXPECT_EQ(opened[opened.size() - 2], "views=" + std::to_string(ascii.size() - 1));
    EXPECT_EQ(opened.back(), "views=" + std::to_string(ascii.size()));
    const std::vector<std::string> messages = Lines(r.err, "velmora-message ");
    int binaryMessages = 0, loadErrors = 0;
    for (const std::string& m : messages) {
        binaryMessages += m.rfind("63909 ", 0) == 0;
        loadErrors += m == "62877 error: Errore nel caricamento del file DXF!";
    }
    EXPECT_EQ(binaryMessages, static_cast<int>(binary.size())) << r.err;
    EXPECT_EQ(loadErrors, static_cast<int>(binary.size())) << r.err;
    // Each window names its file; the one opened by the command comes last.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().substr(0, shown.back().find(' ')), ascii[0].filename().string());
    EXPECT_EQ(Lines(r.err, "velmora-dialog-answered ").size(), ascii.size() + binary.size());
    EXPECT_TRUE(Lines(r.err, "velmora-assert").empty()) << r.err;
}

TEST_F(PictureWindow, TheParametersComeBeforeTheDrawingAndCancelStillLoadsIt)
{
    const fs::path file = SharedTestDataDir() / "dxf" / "qcad" / "flange.dxf";
    ProgramResult r = Start("20:" + file.string(), "",
                            {{"VELMORA_TEST_DIALOG_SET", std::string(kDxfParameters) + "|1712=1|5101"}});
    EXPECT_EQ(Lines(r.err, "velmora-dialog-answered "), std::vector<std::string>{std::string(kDxfParameters) + " 5101"});
    ASSERT_EQ(Lines(r.err, "velmora-dxf ").size(), 1u) << r.err;
    EXPECT_EQ(CIniFile(bin / "velmora.INI").GetInt("DXF", "BiancoNero", -1), -1);  // nothing written
    // Confirmed: black and white, dark background from the settings, both in the window.
    WriteSettings("[DXF]\r\nSfondo=1\r\n");
    std::thread shot = Camera("dxf-dark-bw.png", 2500);
    r = Start("20:" + file.string(), "", {{"VELMORA_TEST_DIALOG_SET", std::string(kDxfParameters) + "|1712=1"}});
    shot.join();
    ASSERT_EQ(Lines(r.err, "velmora-dxf ").size(), 1u) << r.err;
    EXPECT_EQ(CIniFile(bin / "velmora.INI").GetInt("DXF", "BiancoNero", -1), 1);
    EXPECT_EQ(CIniFile(bin / "velmora.INI").GetInt("DXF", "Sfondo", -1), 1);
    // Light and in colour by the window's buttons: the colour drawing of the same file.
    std::thread light = Camera("dxf-light-colour.png", 2500);
    r = Start("20:" + file.string(), "62893,62894", {{"VELMORA_TEST_DIALOG_SET", kDxfParameters}});
    light.join();
    EXPECT_EQ(Lines(r.err, "velmora-command-done ").size(), 2u) << r.err;
}

TEST_F(PictureWindow, AMissingDxfGivesTheLoadErrorAndNoWindow)
{
    ProgramResult r = Start("20:" + (dir / "nowhere.dxf").string(), "", {{"VELMORA_TEST_DIALOG_SET", kDxfParameters}});
    const std::vector<std::string> messages = Lines(r.err, "velmora-message ");
    ASSERT_EQ(messages.size(), 2u) << r.err;
    EXPECT_EQ(messages[0].substr(0, 6), "63908 ");
    EXPECT_EQ(messages[1], "62877 error: Errore nel caricamento del file DXF!");
    EXPECT_EQ(Lines(r.err, "velmora-open 20 "), std::vector<std::string>{"views=0"});
    EXPECT_TRUE(Lines(r.err, "velmora-dxf ").empty());
}

// qcad's projection.dxf: 75.09 x 40.50 drawing units (millimetres at "Unita" 1).
constexpr double kProjLeft = -17.0, kProjBottom = -9.0, kProjRight = 58.0854, kProjTop = 31.5001;

TEST_F(PictureWindow, ADrawingPrintsAtItsScaleCentredOnOnePage)
{
    WriteSettings("[DXF]\r\nScala=1\r\nUnita=1\r\nCentra=1\r\n[TilingSetting]\r\nSovrappX=10\r\nSovrappY=10\r\n");
    const fs::path pdf = dir / "projection.pdf";
    const fs::path file = SharedTestDataDir() / "dxf" / "qcad" / "projection.dxf";
    ProgramResult r = Start("20:" + file.string(), "57607",
                            {{"VELMORA_TEST_PRINT_PDF", pdf.string()}, {"VELMORA_TEST_PRINT_PAPER", "A4"},
                             {"VELMORA_TEST_DIALOG_SET", kDxfParameters}});
    ASSERT_NE(r.err.find("velmora-printed ok pages=1"), std::string::npos) << r.err;
    ASSERT_EQ(Lines(r.err, "velmora-dxf ").size(), 1u);
    EXPECT_EQ(Lines(r.err, "velmora-dxf ")[0], "projection.dxf entities=97 extents=-17.0000,-9.0000,58.0854,31.5001");
    const Pgm page = Rasterise(pdf, 1);
    ASSERT_NEAR(page.w, 2100, 1);
    ASSERT_NEAR(page.h, 2970, 1);
    // Centred: the window's left and bottom put the extents in the middle of the paper.
    const double left = kProjLeft - (210 - (kProjRight - kProjLeft)) / 2;
    const double top = kProjBottom - (297 - (kProjTop - kProjBottom)) / 2 + 297;
    auto px = [&](double x) { return static_cast<int>(std::lround((x - left) * 10)); };
    auto py = [&](double y) { return static_cast<int>(std::lround((top - y) * 10)); };
    // The ink's bounding box is the extents' (within a line's width).
    int x0 = page.w, x1 = -1, y0 = page.h, y1 = -1;
    for (int y = 0; y < page.h; ++y)
        for (int x = 0; x < page.w; ++x)
            if (page.Ink(x, y)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    EXPECT_NEAR(x0, px(kProjLeft), 3);
    EXPECT_NEAR(x1, px(kProjRight), 3);
    EXPECT_NEAR(y0, py(kProjTop), 3);
    EXPECT_NEAR(y1, py(kProjBottom), 3);
    // The 10 mm line of layer 0 from (-15, 20) to (-5, 20), measured along its row.
    int first = -1, last = -1;
    const int row = py(20);
    for (int x = px(-16.5); x <= px(-3.5); ++x) {
        bool ink = false;
        for (int dy = -1; dy <= 1; ++dy)
            ink = ink || page.Ink(x, row + dy);
        if (ink) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    ASSERT_GE(first, 0);
    EXPECT_NEAR((last - first) / 10.0, 10.0, 0.3);
    EXPECT_NEAR(first, px(-15), 3);
}

TEST_F(PictureWindow, ADrawingLargerThanThePaperPrintsTheTilesWithMarksAndCaptions)
{
    // At 1 : 0.1 the drawing is 750.9 x 405.0 mm: on A4 portrait with 10 mm overlaps
    // ComputePrintTiles gives 4 x 2 pages.
    WriteSettings("[DXF]\r\nScala=0.1\r\nUnita=1\r\n[TilingSetting]\r\nSovrappX=10\r\nSovrappY=10\r\n");
    const TileGrid grid = ComputePrintTiles((kProjRight - kProjLeft) / 0.1, (kProjTop - kProjBottom) / 0.1, 210, 297, 10, 10);
    ASSERT_EQ(grid.across * grid.down, 8);
    const fs::path pdf = dir / "tiles.pdf";
    const fs::path file = SharedTestDataDir() / "dxf" / "qcad" / "projection.dxf";
    ProgramResult r = Start("20:" + file.string(), "57607",
                            {{"VELMORA_TEST_PRINT_PDF", pdf.string()}, {"VELMORA_TEST_PRINT_PAPER", "A4"},
                             {"VELMORA_TEST_DIALOG_SET", kDxfParameters}});
    ASSERT_NE(r.err.find("velmora-printed ok pages=8"), std::string::npos) << r.err;
    EXPECT_NE(PdfText(pdf, 6).find("Tav. N. 1 di 1: Pag. N. 6 di 8 - B2"), std::string::npos) << PdfText(pdf, 6);
    // The top-left cross of a tile: 5 mm in from the corner, 5 mm half size.
    const Pgm page = Rasterise(pdf, 6);
    int dark = 0;
    for (int x = 5; x < 95; ++x)
        for (int y = 48; y < 53; ++y)
            dark += page.Ink(x, y) ? 1 : 0;
    EXPECT_GT(dark, 10);
}

// A picture made by ImageMagick, black, at `dpi`.
fs::path MagickPicture(const fs::path& file, const std::string& size, int dpi, const std::vector<std::string>& more = {})
{
    ProgramRun run;
    run.program = "/usr/local/bin/convert";
    run.args = {"-size", size, "xc:black", "-units", "PixelsPerInch", "-density", std::to_string(dpi)};
    run.args.insert(run.args.end(), more.begin(), more.end());
    run.args.push_back(file.string());
    EXPECT_EQ(RunProgram(run).exitCode, 0);
    return file;
}

// The ink's width in pixels on the page's middle row of the picture.
int InkWidth(const Pgm& page, int row)
{
    int first = -1, last = -1;
    for (int x = 0; x < page.w; ++x)
        if (page.Ink(x, row)) {
            if (first < 0)
                first = x;
            last = x;
        }
    return first < 0 ? 0 : last - first + 1;
}

TEST_F(PictureWindow, APictureOfThreeHundredDpiPrintsAtItsSizeAndItsCalibrationIsKept)
{
    const fs::path picture = MagickPicture(dir / "scan.png", "3000x300", 300);
    const fs::path pdf = dir / "scan.pdf";
    std::thread shot = Camera("raster-window.png", 2500);
    ProgramResult r = Start("21:" + picture.string(), "57607",
                            {{"VELMORA_TEST_PRINT_PDF", pdf.string()}, {"VELMORA_TEST_PRINT_PAPER", "A3L"}});
    shot.join();
    EXPECT_EQ(Lines(r.err, "velmora-raster "), std::vector<std::string>{"3000x300 scan.png"}) << r.err;
    ASSERT_NE(r.err.find("velmora-printed ok pages=1"), std::string::npos) << r.err;
    const Pgm page = Rasterise(pdf, 1);
    EXPECT_NEAR(InkWidth(page, 127), 2540, 3);  // 254 mm
    // "Proprieta' Raster" at 254 dpi: 0.1 mm a pixel, stored for the file and used by the next open.
    r = Start("21:" + picture.string(), "33113",
              {{"VELMORA_TEST_DIALOG_SET", "Parametri file Raster visualizzato:|1734=254"}});
    EXPECT_EQ(Lines(r.err, "velmora-raster-scale "), std::vector<std::string>{"0.100000"}) << r.err;
    EXPECT_EQ(CIniFile(bin / "velmora.INI").GetString("CalibrazioniRaster", picture.string(), ""), "0.1000");
    r = Start("21:" + picture.string(), "57607",
              {{"VELMORA_TEST_PRINT_PDF", pdf.string()}, {"VELMORA_TEST_PRINT_PAPER", "A3L"}});
    ASSERT_NE(r.err.find("velmora-printed ok pages=1"), std::string::npos) << r.err;
    EXPECT_NEAR(InkWidth(Rasterise(pdf, 1), 150), 3000, 3);  // 300 mm
}

TEST_F(PictureWindow, ATwoColourPictureCleansAndAGreyOneOffersNoCleaning)
{
    // A white picture with three isolated black dots, in two colours.
    const fs::path dots = MagickPicture(dir / "dots.bmp", "200x100", 100,
                                        {"-fill", "white", "-draw", "rectangle 0,0 199,99", "-fill", "black", "-draw",
                                         "point 50,50", "-draw", "point 100,50", "-draw", "point 150,50", "-type",
                                         "Bilevel"});
    ProgramResult r = Start("21:" + dots.string(), "33116");
    EXPECT_EQ(Lines(r.err, "velmora-command "), std::vector<std::string>{"33116"}) << r.err;
    EXPECT_EQ(Lines(r.err, "velmora-raster-cleaned "), std::vector<std::string>{"1 3"}) << r.err;
    // A grey picture after a GIF (read from the start, not only in the import dialog).
    const fs::path gif = MagickPicture(dir / "pic.gif", "40x30", 100, {"-fill", "red", "-draw", "point 5,5"});
    const fs::path grey = MagickPicture(dir / "grey.png", "50x50", 100, {"-fill", "gray50", "-draw", "point 5,5"});
    r = Start("21:" + gif.string() + ",21:" + grey.string(), "33119");
    EXPECT_EQ(Lines(r.err, "velmora-raster "), (std::vector<std::string>{"40x30 pic.gif", "50x50 grey.png"})) << r.err;
    EXPECT_EQ(Lines(r.err, "velmora-command "), std::vector<std::string>{"33119 disabled"}) << r.err;
    EXPECT_TRUE(Lines(r.err, "velmora-raster-cleaned ").empty());
}

}  // namespace
}  // namespace velmora::test

// The real brasko under the display (OpenGL on Mesa's software renderer): the empty window, the
// scene of a block Velmora would hand over, .bks files opened and saved, the block dialog, the
// colours and frames read back from the back buffer.
#include "shared/settings/ini_file.h"
#include "simulator/bks_bytes.h"
#include "simulator/percorso_taglio.h"
#include "support/gcode_cut_path.h"
#include "support/program_runner.h"
#include "support/shared_block_writer.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "viewer/gui/quarnel_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace velmora::test {
namespace {

std::string FileBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string RecordBytes(const CPercorsoTaglio& r)
{
    std::vector<std::uint8_t> b = r.WriteBytes();
    return std::string(b.begin(), b.end());
}

// One horizontal cut at height 10 over x 0..100 on both carriages, after a rapid entry: seen
// from above, the swept surface is a flat rectangle under the block. Length 200, L = R = 50.
CPercorsoTaglio FlatCut()
{
    CPercorsoTaglio r;
    r.m_length = 200, r.m_thickness = 40, r.m_leftDistance = 50, r.m_rightDistance = 50;
    r.m_machineX = 300, r.m_machineY = 150, r.m_step = 5, r.m_resample = 1;
    r.m_left.Points() = {{0, 60, 1}, {0, 10, 1}, {100, 10, 0}, {100, 60, 1}};
    r.m_right.Points() = r.m_left.Points();
    return r;
}

class BraskoWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        RequireDisplay();
        fs::create_directories(bin);
        fs::create_directories(dir / "config");
        fs::create_directories(dir / "work");
        fs::copy_file(OutputDir() / "brasko", bin / "brasko");
    }

    ProgramResult Run(const std::string& commands, std::vector<std::string> args = {},
                      std::vector<std::pair<std::string, std::string>> env = {})
    {
        ProgramRun run;
        run.program = bin / "brasko";
        run.args = std::move(args);
        run.workingDir = dir / "work";
        run.env = {{"VELMORA_TEST_ANSWERS", ""},
                   {"VELMORA_AUTOCLOSE_MS", "2500"},
                   {"VELMORA_TEST_BLOCK", block.Name()},
                   {"VELMORA_TEST_COMMANDS", commands},
                   {"XDG_CONFIG_HOME", (dir / "config").string()},
                   {"LC_ALL", ""},
                   {"LC_MESSAGES", ""},
                   {"LANG", "en_US.UTF-8"}};
        for (auto& e : env)
            run.env.push_back(std::move(e));
        ProgramResult r = RunProgram(run);
        EXPECT_TRUE(r.started);
        EXPECT_FALSE(r.timedOut) << r.err;
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err.find("velmora-assert"), std::string::npos) << r.err;
        EXPECT_EQ(Lines(r, "brasko-commands-done").size(), 1u) << r.err;
        return r;
    }
    // The trace lines with that prefix, without it.
    static std::vector<std::string> Lines(const ProgramResult& r, const std::string& prefix)
    {
        std::vector<std::string> out;
        std::istringstream in(r.err);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line.substr(prefix.size()));
        return out;
    }
    std::string Capture(const std::string& name) { return "capture:" + (dir / name).string(); }
    CapturedFrame Frame(const std::string& name) { return CapturedFrame::Read(dir / name); }

    TempDir dir;
    fs::path bin = dir / "bin";
    SharedBlockWriter block{UniqueBlockName()};
};

TEST_F(BraskoWindow, WithoutABlockOnlyTheBackgroundAndNoPositioning)
{
    ProgramResult r = Run("state:," + Capture("empty.ppm") + ",32816,32776,32777");
    // Start, Stop, Run Back, Slow, Fast, To Begin, To End, Step Back, Step Forward, block dialog.
    EXPECT_EQ(Lines(r, "brasko-state "), std::vector<std::string>{"enabled=1011100000 index=0 step=1 interval=100 "
                                                                  "running=0"});
    EXPECT_EQ(Lines(r, "brasko-command "), (std::vector<std::string>{"32816 disabled", "32776 disabled",
                                                                      "32777 disabled"}));
    EXPECT_TRUE(Lines(r, "brasko-block-dialog ").empty());
    CapturedFrame f = Frame("empty.ppm");
    ASSERT_TRUE(f.Ok());
    EXPECT_EQ(f.Count(0, 0, f.width, f.height, [](const std::array<int, 3>& p) { return p[0] + p[1] + p[2] > 0; }),
              0);
}

TEST_F(BraskoWindow, TheBlockGivesTheSceneAndSavedFilesReopenBitIdentical)
{
    std::optional<CPercorsoTaglio> cut =
        CutPathFromGcode(SharedTestDataDir() / "gcode" / "foamslicer" / "left-wing-segment-2_slanted.ngc");
    ASSERT_TRUE(cut);
    ASSERT_TRUE(block.WritePayload(RecordBytes(*cut)));
    const fs::path first = dir / "first.bks", second = dir / "second.bks";
    ProgramResult r = Run("state:," + Capture("block.ppm") + ",32816,save:" + first.string());
    std::vector<std::string> scene = Lines(r, "brasko-scene points=");
    ASSERT_EQ(scene.size(), 1u);
    const int points = std::stoi(scene[0]);
    EXPECT_GT(points, int(cut->PointCount()));  // resampled at the 1 mm step
    EXPECT_EQ(Lines(r, "brasko-state "), std::vector<std::string>{"enabled=1011110101 index=" +
                                                                  std::to_string(points - 1) +
                                                                  " step=1 interval=100 running=0"});
    std::vector<std::string> dialog = Lines(r, "brasko-block-dialog ");
    ASSERT_EQ(dialog.size(), 1u);
    EXPECT_EQ(dialog[0].rfind("Foam bock size and placement|Length = 500.0000 mm|Width = ", 0), 0u) << dialog[0];
    EXPECT_NE(dialog[0].find("|Thickness = 0.0000 mm|X offset (dx) = "), std::string::npos);
    EXPECT_NE(dialog[0].find("|Left distance (L) = 0.0000 mm|Right distance (R) = 0.0000 mm"), std::string::npos);
    EXPECT_EQ(Lines(r, "brasko-saved "), std::vector<std::string>{"1"});
    CapturedFrame f = Frame("block.ppm");
    ASSERT_TRUE(f.Ok());
    EXPECT_GT(f.Count(0, 0, f.width, f.height, [](const std::array<int, 3>& p) { return p[0] + p[1] + p[2] > 60; }),
              1000);

    // Opened from the file (no block this time), the scene is at its end; saved again, the same
    // bytes.
    block.Remove();
    ProgramResult again = Run("state:,save:" + second.string(), {first.string()});
    EXPECT_EQ(Lines(again, "brasko-open "), std::vector<std::string>{"1 " + first.string()});
    EXPECT_EQ(Lines(again, "brasko-state "), std::vector<std::string>{"enabled=1011110101 index=" +
                                                                      std::to_string(points - 1) +
                                                                      " step=1 interval=100 running=0"});
    ASSERT_TRUE(fs::exists(second));
    EXPECT_EQ(FileBytes(first), FileBytes(second));
}

// A Linux name is bytes: a file whose name is not UTF-8 opens from the command line as any other.
TEST_F(BraskoWindow, AFileNamedWithBytesThatAreNotUtf8OpensFromTheCommandLine)
{
    ASSERT_TRUE(block.WritePayload(RecordBytes(FlatCut())));
    const fs::path saved = dir / "saved.bks";
    Run("save:" + saved.string());
    block.Remove();
    const fs::path odd = dir / std::string("\xFF\xFE.bks");
    fs::copy_file(saved, odd);
    ProgramResult r = Run("state:", {odd.string()});
    EXPECT_EQ(Lines(r, "brasko-open "), std::vector<std::string>{"1 " + odd.string()});
    EXPECT_EQ(r.err.find("-open-failed"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Gtk-WARNING"), std::string::npos) << r.err;
}

TEST_F(BraskoWindow, TheClockRunsOnItsTimerAndStopsAtTheEnd)
{
    ASSERT_TRUE(block.WritePayload(RecordBytes(FlatCut())));
    // The flat cut resampled at 5: 4 points and 21 on the cutting segment of 100 (k = 20 + 1), 25
    // in all. From the start at 100 ms a tick; Fast four times gives 100 / 16 = 6 ms, which
    // crosses the 25 points well within the time waited, and the index stays at the end while
    // the timer keeps running. Step Back stops the timer one point before the end.
    ProgramResult r = Run("32775,state:,32771,wait:350,state:,32774,32774,32774,32774,wait:1500,state:,32778,state:");
    std::vector<std::string> states = Lines(r, "brasko-state ");
    ASSERT_EQ(states.size(), 4u);
    EXPECT_EQ(states[0], "enabled=1011101011 index=0 step=1 interval=100 running=0");
    const int moved = std::stoi(states[1].substr(states[1].find("index=") + 6));
    EXPECT_GE(moved, 1);
    EXPECT_LE(moved, 5);
    EXPECT_EQ(states[1].substr(0, 19), "enabled=0111111111 ");
    EXPECT_NE(states[1].find("running=1"), std::string::npos) << states[1];
    EXPECT_EQ(states[2], "enabled=0111110101 index=24 step=1 interval=6 running=1");
    EXPECT_EQ(states[3], "enabled=1011111111 index=23 step=1 interval=6 running=0");
}

TEST_F(BraskoWindow, ARefusedFileLeavesTheDocumentAsItWas)
{
    BksBytes newer;
    newer.Version("v1.02");
    Rows(newer, 1, 1).Path({}).Path({});
    const fs::path refused = dir / "newer.bks";
    std::ofstream(refused, std::ios::binary) << newer.bytes;
    ASSERT_TRUE(block.WritePayload(RecordBytes(FlatCut())));
    const fs::path saved = dir / "saved.bks";
    ProgramResult r = Run("open:" + refused.string() + ",state:,32775,save:" + saved.string());
    EXPECT_EQ(Lines(r, "brasko-open "), std::vector<std::string>{"0 " + refused.string()});
    EXPECT_NE(r.err.find("velmora-message 61450"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(refused.string()), std::string::npos);
    // The block's record stays, and the refused file was not overwritten.
    EXPECT_EQ(Lines(r, "brasko-scene points=").size(), 1u);
    EXPECT_EQ(FileBytes(refused), newer.bytes);
    CPercorsoTaglio back;
    ASSERT_TRUE(back.LoadFile(saved));
    EXPECT_EQ(back.m_length, 200.0f);
}

TEST_F(BraskoWindow, FramesShowTheBackgroundTheTranslucentBlockAndTheCutSurface)
{
    ASSERT_TRUE(block.WritePayload(RecordBytes(FlatCut())));
    // The background and block colours chosen are stored as 0x00RRGGBB.
    ProgramResult r = Run("32803,32802," + Capture("all.ppm") + ",32798,32818," + Capture("surface.ppm"), {},
                          {{"VELMORA_TEST_COLOUR", "255,128,0"}});
    EXPECT_EQ(Lines(r, "brasko-block-colour "), std::vector<std::string>{"16744448"});
    CIniFile ini(dir / "config" / "Brasko" / "brasko.INI");
    EXPECT_EQ(ini.GetInt("Options", "RGBBlock", -1), 16744448);
    EXPECT_EQ(ini.GetInt("Options", "RGBSfondo", -1), 16744448);

    // Black background and a blue block for the read-back (the cut surface under it has no blue).
    ASSERT_TRUE(ini.WriteInt("Options", "RGBSfondo", 0));
    ASSERT_TRUE(ini.WriteInt("Options", "RGBBlock", 0x0000FF));
    r = Run(Capture("all.ppm") + ",32798,32818," + Capture("surface.ppm"));
    CapturedFrame all = Frame("all.ppm"), surface = Frame("surface.ppm");
    ASSERT_TRUE(all.Ok());
    ASSERT_TRUE(surface.Ok());
    // Above the machine, nothing but the background.
    EXPECT_EQ(all.At(all.width / 2, 3), (std::array<int, 3>{0, 0, 0}));
    // The block spans the middle along the wire: its right end is the more opaque, so a column
    // at 70 % of the width holds more of its blue than the column at 30 % (the axes, paths and
    // areas lie outside both, the wire crosses both alike).
    auto blue = [](const CapturedFrame& f, int x) {
        long sum = 0;
        for (int y = 0; y < f.height; ++y)
            sum += f.At(x, y)[2];
        return sum;
    };
    const long left = blue(all, all.width * 3 / 10), right = blue(all, all.width * 7 / 10);
    EXPECT_GT(left, 1000);
    EXPECT_GT(right, left + left / 4);
    // Block and areas off: the flat cut surface alone at the centre, in its orange.
    auto centre = surface.At(surface.width / 2, surface.height / 2);
    EXPECT_GT(centre[0], 150);
    EXPECT_GT(centre[1], 80);
    EXPECT_LT(centre[2], 60);
}

TEST_F(BraskoWindow, ItalianTextsComeFromTheProgramsFolderAndNumbersKeepTheirPoint)
{
    ASSERT_TRUE(block.WritePayload(RecordBytes(FlatCut())));
    const std::vector<std::pair<std::string, std::string>> italian = {{"LANG", "it_IT.UTF-8"}};
    // A catalog in the working folder is not taken: the built-in English texts.
    fs::create_directories(dir / "work" / "languages");
    fs::copy_file(fs::path(VELMORA_SOURCE_DIR) / "resources" / "languages" / "BraskoITA.txt",
                  dir / "work" / "languages" / "BraskoITA.txt");
    ProgramResult r = Run("32816", {}, italian);
    EXPECT_EQ(Lines(r, "brasko-language "), std::vector<std::string>{"0"});
    std::vector<std::string> dialog = Lines(r, "brasko-block-dialog ");
    ASSERT_EQ(dialog.size(), 1u);
    EXPECT_NE(dialog[0].find("|Length = 200.0000 mm|"), std::string::npos) << dialog[0];
    // Beside the program: Italian, and the lengths still with a decimal point.
    fs::create_directories(bin / "languages");
    fs::copy_file(dir / "work" / "languages" / "BraskoITA.txt", bin / "languages" / "BraskoITA.txt");
    r = Run("32816", {}, italian);
    dialog = Lines(r, "brasko-block-dialog ");
    ASSERT_EQ(dialog.size(), 1u);
    EXPECT_NE(dialog[0].find("|Lunghezza = 200.0000 mm|"), std::string::npos) << dialog[0];
    EXPECT_NE(dialog[0].find("|Distanza sinistra (L) = 50.0000 mm|"), std::string::npos) << dialog[0];
}

TEST_F(BraskoWindow, PrintingCapturesThePictureOnWhiteAndGivesTheBackgroundBack)
{
    ASSERT_TRUE(block.WritePayload(RecordBytes(FlatCut())));
    const fs::path pdf = dir / "cut.pdf";
    ProgramResult r = Run("57607," + Capture("after.ppm"), {}, {{"VELMORA_TEST_PRINT_PDF", pdf.string()}});
    EXPECT_EQ(Lines(r, "brasko-printed "), std::vector<std::string>{"1"});
    EXPECT_EQ(FileBytes(pdf).rfind("%PDF", 0), 0u);
    EXPECT_GT(fs::file_size(pdf), 2000u);
    CapturedFrame after = Frame("after.ppm");
    ASSERT_TRUE(after.Ok());
    EXPECT_EQ(after.At(after.width / 2, 3), (std::array<int, 3>{0, 0, 0}));
}

}  // namespace
}  // namespace velmora::test

// The real quarnel under the display, run from a program folder of its own with its settings in
// a temporary folder, and what the window tests read back: trace lines and captured frames.
#pragma once

#include "shared/files/byte_stream.h"
#include "support/program_runner.h"
#include "support/shared_block_writer.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "viewer/scene3d.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace velmora::test {

namespace fs = std::filesystem;

// A frame the program wrote with its "capture:" step (binary PPM, rows from the top).
struct CapturedFrame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;

    // Every failure gives the same empty frame, whether the file is missing, the header differs or
    // the pixels run short, so a test needs only Ok() to tell. Width and height are both checked
    // to be positive, which is why Ok() can look at width alone.
    static CapturedFrame Read(const fs::path& path)
    {
        CapturedFrame f;
        std::ifstream in(path, std::ios::binary);
        std::string magic;
        int maxValue = 0;
        in >> magic >> f.width >> f.height >> maxValue;
        // Extraction stops at the whitespace byte that ends the header and leaves it unread.
        // Without this get() it would become the first red value and shift every sample by one.
        in.get();
        if (magic != "P6" || maxValue != 255 || f.width <= 0 || f.height <= 0)
            return CapturedFrame();
        // The cast comes first so that the whole product is computed in size_t and not in int.
        f.rgb.resize(static_cast<size_t>(f.width) * f.height * 3);
        in.read(reinterpret_cast<char*>(f.rgb.data()), static_cast<std::streamsize>(f.rgb.size()));
        // A file shorter than its header promises sets the stream's fail state in read(), so a
        // half-written capture is not taken for a picture with black rows.
        return in ? f : CapturedFrame();
    }
    bool Ok() const { return width > 0; }
    // Red, green and blue of a pixel.
    std::array<int, 3> At(int x, int y) const
    {
        // Rows follow one another with three bytes a pixel: in a frame 4 wide, pixel (1, 2) starts
        // at byte (2 · 4 + 1) · 3 = 27. Nothing checks the range, so assert Ok() before asking for
        // a pixel.
        const std::uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
    // Pixels of the rectangle for which the test holds.
    template <class Test>
    long Count(int x0, int y0, int x1, int y1, Test test) const
    {
        // The right and bottom bounds are excluded, so rectangles that share an edge, such as the
        // two halves of a frame, count no pixel twice.
        long n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += test(At(x, y)) ? 1 : 0;
        return n;
    }
};

class QuarnelProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        RequireDisplay();
        fs::create_directories(bin);
        fs::create_directories(dir / "config");
        // The program runs from a copy, so that what it looks for or writes beside itself, such as
        // its fallback settings and the help book, stays in this test's folder.
        fs::copy_file(OutputDir() / "quarnel", bin / "quarnel");
    }

    // Runs the program to its end and returns its output. The caller's variables go after the
    // defaults, and tests rely on the later entry winning when they name LANG or XDG_CONFIG_HOME
    // again. The checks do not stop the test, so the result comes back even after a failed one.
    ProgramResult Start(std::vector<std::string> args = {}, std::vector<std::pair<std::string, std::string>> env = {},
                        int closeMs = 1500)
    {
        ProgramRun run;
        run.program = bin / "quarnel";
        run.args = std::move(args);
        run.env = {{"VELMORA_TEST_ANSWERS", ""},
                   {"VELMORA_AUTOCLOSE_MS", std::to_string(closeMs)},
                   {"VELMORA_TEST_BLOCK", block.Name()},
                   {"VELMORA_TEST_SAVE_AS", (dir / "saved.qrn").string()},
                   {"XDG_CONFIG_HOME", (dir / "config").string()},
                   {"LC_ALL", ""},
                   {"LC_MESSAGES", ""},
                   {"LANG", "en_US.UTF-8"}};
        for (auto& e : env)
            run.env.push_back(std::move(e));
        ProgramResult r = RunProgram(run);
        EXPECT_TRUE(r.started);
        EXPECT_FALSE(r.timedOut) << r.err;
        EXPECT_EQ(r.termSignal, 0) << r.err;
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err.find("velmora-assert"), std::string::npos) << r.err;
        return r;
    }

    // Returns what follows the prefix on each line that starts with it, in order of output. The
    // trailing space in a prefix matters: "quarnel-scene " leaves out the "quarnel-scene-groups "
    // lines, which "quarnel-scene" would take in.
    static std::vector<std::string> Lines(const std::string& text, const std::string& prefix)
    {
        std::vector<std::string> out;
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line.substr(prefix.size()));
            // A last line without a newline is still returned, and a final newline adds no empty
            // line after it.
            pos = end == std::string::npos ? text.size() : end + 1;
        }
        return out;
    }

    // The bytes come from the scene's own writer, so the expected file follows the format when
    // that changes.
    static std::string EmptySceneBytes()
    {
        CScene3D empty;
        CByteWriter w;
        empty.Write(w);
        return std::string(w.Bytes().begin(), w.Bytes().end());
    }

    // The order matters: bin is initialised from dir, so dir must be declared before it.
    TempDir dir;
    fs::path bin = dir / "bin";
    SharedBlockWriter block{UniqueBlockName()};
};

}  // namespace velmora::test

// The renderer over the public corpus: every ASCII file paints to a PNG without a crash (the
// sanitizer build runs the same test), and the extents of the line, arc and polyline drawings
// equal ezdxf's bbox.extents (tests/import/ezdxf_extents.py, Debian's python3).
#include "import/dxf/dxf_reader.h"
#include "import/dxf/dxf_render.h"
#include "platform/device/cairo_device.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace fs = std::filesystem;

namespace velmora {
namespace {

std::vector<fs::path> AsciiCorpus()
{
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(test::SharedTestDataDir() / "dxf")) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (!e.is_regular_file() || ext != ".dxf")
            continue;
        const std::string bytes = test::ReadFileBytes(e.path());
        if (!DxfIsBinarySentinel(bytes.data(), bytes.size()))
            files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(DxfPaintCorpus, EveryAsciiFilePaintsToAPng)
{
    test::TempDir dir;
    const auto files = AsciiCorpus();
    EXPECT_EQ(files.size(), 36u);
    for (const auto& file : files) {
        test::RecordingReporter reporter;
        auto drawing = DxfDrawingCreate();
        DxfLoadDrawing(*drawing, 0, file);
        auto device = CCairoDevice::CreateImage(600, 400);
        DxfDrawingSetViewport(drawing.get(), 0, 0, 600, 400);
        EXPECT_EQ(DxfDrawingZoomTo(drawing.get(), nullptr), 1) << file;
        EXPECT_EQ(DxfDrawingPaint(drawing.get(), *device), 1) << file;
        const fs::path png = dir / (file.parent_path().filename().string() + "_" + file.stem().string() + ".png");
        EXPECT_TRUE(device->WritePng(png)) << file;
    }
}

TEST(DxfPaintCorpus, ExtentsEqualEzdxf)
{
    for (const char* name : { "ezdxf/AC1003_LINE_Example.dxf", "foamslicer/diamond.dxf", "hotwing_dash/jw48_nose_back.dxf" }) {
        const fs::path file = test::SharedTestDataDir() / "dxf" / name;
        const std::string cmd = std::string("'") + VELMORA_PYTHON + "' '" + VELMORA_SOURCE_DIR
            + "/tests/import/ezdxf_extents.py' '" + file.string() + "' 2>/dev/null";
        std::string out;
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char buf[512];
            while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
                out.append(buf, n);
            pclose(p);
        }
        std::istringstream in(out);
        double l = 0, b = 0, r = 0, t = 0;
        ASSERT_TRUE(in >> l >> b >> r >> t) << name << ": " << out;
        test::RecordingReporter reporter;
        auto drawing = DxfDrawingCreate();
        ASSERT_EQ(DxfLoadDrawing(*drawing, 0, file), 1) << name;
        DxfRect e;
        ASSERT_EQ(DxfDrawingGetExtents(drawing.get(), e), 1);
        const double tol = 1e-6 * std::max(r - l, t - b);
        EXPECT_NEAR(e.left, l, tol) << name;
        EXPECT_NEAR(e.bottom, b, tol) << name;
        EXPECT_NEAR(e.right, r, tol) << name;
        EXPECT_NEAR(e.top, t, tol) << name;
    }
}

}  // namespace
}  // namespace velmora

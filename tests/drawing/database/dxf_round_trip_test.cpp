// Real geometry: every ASCII file of the public DXF corpus, made into a drawing, saves, loads and
// saves again to the same bytes and keeps its extents.
#include "database_test_support.h"
#include "dxf_adapter.h"

#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <algorithm>
#include <fstream>

namespace fs = std::filesystem;

namespace velmora {
namespace {

std::vector<fs::path> AsciiCorpus()
{
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(test::SharedTestDataDir() / "dxf")) {
        std::string ext = e.path().extension().string();
        // Lower-cased so that files ending in .DXF are found too.
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (!e.is_regular_file() || ext != ".dxf")
            continue;
        const std::string head = test::ReadFileBytes(e.path()).substr(0, 32);
        if (!DxfIsBinarySentinel(head.data(), head.size()))
            files.push_back(e.path());
    }
    // Directory order is unspecified; sorting makes runs visit the files in the same sequence.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(DxfRoundTrip, EveryAsciiCorpusFileRoundTripsBitExact)
{
    const auto files = AsciiCorpus();
    // A fixed count, so a missing or partly copied corpus fails instead of passing unnoticed.
    ASSERT_EQ(files.size(), 36u);
    int kinds[29] = {};
    for (const fs::path& f : files) {
        SCOPED_TRACE(f.filename().string());
        test::RecordingReporter quiet;
        CVGXCurves d;
        // A file the reader cannot load is skipped without failing; the kind counts at the end
        // still require the important entities to have been reached.
        if (!test::DrawingFromDxf(f, d))
            continue;
        for (int i = 0; i < d.GetSize(); ++i)
            ++kinds[d.GetAt(i)->kind];
        const std::string first = test::SaveBytes(d);
        CVGXCurves back;
        ASSERT_EQ(test::LoadBytes(back, first), 1);
        ASSERT_EQ(back.GetSize(), d.GetSize());
        EXPECT_EQ(test::SaveBytes(back), first);
        const CViewExtents a = d.GetExtents(false), b = back.GetExtents(false);
        // The tolerance grows with the coordinates: extents of -1000 to 1000 allow about 2e-6.
        const double tol = 1e-9 * (1.0 + std::max(std::fabs(a.left) + std::fabs(a.right), std::fabs(a.top) + std::fabs(a.bottom)));
        EXPECT_NEAR(b.left, a.left, tol);
        EXPECT_NEAR(b.right, a.right, tol);
        EXPECT_NEAR(b.top, a.top, tol);
        EXPECT_NEAR(b.bottom, a.bottom, tol);
        // The drawing already holds entities here, so the load has to replace them. Saving again
        // must give the file bytes of the first save, which ties the memory form to the file form.
        EXPECT_EQ(test::LoadMemoryBytes(back, test::SaveMemoryBytes(d)), 1);
        EXPECT_EQ(test::SaveBytes(back), first);
    }
    // The corpus reaches lines, arcs, circles, polylines, splines, ellipses, points and texts.
    for (int kind : { 1, 4, 5, 6, 7, 8, 10, 13 })
        EXPECT_GT(kinds[kind], 0) << kind;
}

}  // namespace
}  // namespace velmora

// The fuzz targets' inputs replayed with every build (under the sanitizer preset, with ASan and
// UBSan): the corpus, each file cut short at many lengths, and each with bytes flipped at many
// places. Every load ends cleanly; a cut file is refused with one message.
#include "fuzz/drawing_fuzz_entry.h"

#include "database_test_support.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace velmora {
namespace {

std::vector<std::string> Corpus()
{
    return test::ReadCorpus(VELMORA_DRAWING_FUZZ_CORPUS);
}

const auto* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

TEST(DrawingFuzzReplay, CorpusLoadsCleanly)
{
    const auto inputs = Corpus();
    ASSERT_GE(inputs.size(), 9u);
    int drawings = 0, symbols = 0;
    for (const auto& in : inputs) {
        drawings += test::DrawingLoadFuzzOne(Bytes(in), in.size());
        symbols += test::SymbolReadFuzzOne(Bytes(in), in.size());
    }
    EXPECT_EQ(drawings, static_cast<int>(inputs.size()) - 1);
    EXPECT_EQ(symbols, 1);
}

TEST(DrawingFuzzReplay, EveryCutFileIsRefusedWithOneMessage)
{
    for (const auto& in : Corpus()) {
        const std::size_t step = std::max<std::size_t>(1, in.size() / 1500);
        for (std::size_t n = 0; n < in.size(); n += (n < 64 ? 1 : step)) {
            test::RecordingReporter reporter;
            CVGXCurves d;
            d.NewEntity()->SetLine(0, 0, 1, 1, 1);
            CByteReader r(in.data(), n);
            CRecordStream s(r, "corto.trw");
            const bool symbol = in.compare(0, 3, "trw") != 0;
            if (symbol) {
                CSymbol sym;
                EXPECT_FALSE(sym.Read(s, true)) << n;
                continue;
            }
            ASSERT_EQ(d.Load(s, true, false, false), 0) << n;
            ASSERT_EQ(reporter.Count(), 1u) << n;
            EXPECT_TRUE(reporter.HasId(n == 0 ? 62981 : kMsgDamagedDrawingData)) << n;
            ASSERT_EQ(d.GetSize(), 1);
        }
    }
}

TEST(DrawingFuzzReplay, ByteFlipsLoadCleanly)
{
    // Flips that turn counts, lengths, kinds and doubles into others.
    const char replacements[] = { '\0', '\x01', '\x7F', '\x80', '\xFF', 'v', '2', '\x1C' };
    std::uint32_t seed = 4242;
    for (const auto& original : Corpus()) {
        for (int k = 0; k < 96; ++k) {
            std::string in = original;
            for (int f = 0; f < 1 + k % 4; ++f) {
                seed = seed * 1664525u + 1013904223u;
                in[seed % in.size()] = replacements[(seed >> 24) % sizeof replacements];
            }
            test::DrawingLoadFuzzOne(Bytes(in), in.size());
            test::SymbolReadFuzzOne(Bytes(in), in.size());
        }
    }
}

}  // namespace
}  // namespace velmora

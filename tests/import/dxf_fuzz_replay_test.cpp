// The fuzz target's inputs replayed with every build (under the sanitizer preset, with ASan and
// UBSan): its corpus, every public DXF file, each file cut short at many lengths, and each with
// bytes flipped at many places. The load must end cleanly, with progress that never falls.
#include "fuzz/dxf_fuzz_entry.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace velmora {
namespace {

std::vector<std::string> Inputs()
{
    std::vector<std::string> inputs;
    for (const fs::path& dir : { fs::path(VELMORA_DXF_FUZZ_CORPUS), test::SharedTestDataDir() / "dxf" })
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file() && e.path().filename() != "SOURCES.md")
                inputs.push_back(test::ReadFileBytes(e.path()));
    return inputs;
}

const auto* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

TEST(DxfFuzzReplay, CorpusAndPublicFilesLoadCleanly)
{
    const auto inputs = Inputs();
    ASSERT_GT(inputs.size(), 40u);
    for (const auto& in : inputs)
        test::DxfFuzzOne(Bytes(in), in.size());
}

TEST(DxfFuzzReplay, TruncationsLoadCleanly)
{
    for (const auto& in : Inputs()) {
        // 48 cuts spread over the file, and the first bytes one by one.
        const std::size_t step = std::max<std::size_t>(1, in.size() / 48);
        for (std::size_t n = 0; n < in.size(); n += step)
            test::DxfFuzzOne(Bytes(in), n);
        for (std::size_t n = 0; n < std::min<std::size_t>(in.size(), 64); ++n)
            test::DxfFuzzOne(Bytes(in), n);
    }
}

TEST(DxfFuzzReplay, ByteFlipsLoadCleanly)
{
    // Flips that turn codes and values into others: digits, line ends, signs and high bytes.
    const char replacements[] = { '0', '9', '\n', '\r', '-', ' ', '\x80', '\0' };
    std::uint32_t seed = 12345;
    for (const auto& original : Inputs()) {
        if (original.size() > 400000)
            continue;  // the large files add time, not cases
        for (int k = 0; k < 16; ++k) {
            std::string in = original;
            for (int f = 0; f < 4 && !in.empty(); ++f) {
                seed = seed * 1664525u + 1013904223u;
                in[seed % in.size()] = replacements[(seed >> 24) % sizeof replacements];
            }
            test::DxfFuzzOne(Bytes(in), in.size());
        }
    }
}

}  // namespace
}  // namespace velmora

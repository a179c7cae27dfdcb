// The document fuzz target's corpus replayed with every build: each file whole, cut short at many
// lengths and with bytes flipped at many places. Every read ends cleanly with the kernel's
// tolerances as they were (the entry aborts otherwise); the whole files all load.
#include "fuzz/document_fuzz_entry.h"

#include "database_test_support.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace velmora {
namespace {

std::vector<std::string> DocumentCorpus()
{
    return test::ReadCorpus(fs::path(VELMORA_DRAWING_FUZZ_CORPUS).parent_path() / "document_corpus");
}

const auto* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

TEST(DocumentFuzzReplay, TheCorpusLoadsAndDamagedCopiesEndCleanly)
{
    const auto inputs = DocumentCorpus();
    ASSERT_GE(inputs.size(), 5u);
    for (const auto& in : inputs)
        EXPECT_EQ(test::DocumentReadFuzzOne(Bytes(in), in.size()), 1);
    int cutLoads = 0;
    for (const auto& in : inputs) {
        const std::size_t step = std::max<std::size_t>(1, in.size() / 400);
        for (std::size_t n = 0; n < in.size(); n += (n < 64 ? 1 : step))
            cutLoads += test::DocumentReadFuzzOne(Bytes(in), n);
        std::string flipped = in;
        for (std::size_t i = 0; i < in.size(); i += std::max<std::size_t>(1, in.size() / 300)) {
            flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
            test::DocumentReadFuzzOne(Bytes(flipped), flipped.size());
            flipped[i] = in[i];
        }
    }
    // A cut document may still load when only its trailing records are missing.
    EXPECT_GT(cutLoads, 0);
}

}  // namespace
}  // namespace velmora

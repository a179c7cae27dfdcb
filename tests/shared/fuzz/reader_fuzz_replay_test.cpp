// Every reader fuzz target's entry over its seed corpus and over the crash files kept in
// crashes/<target>/: each must return, whatever the bytes (the sanitizer build catches what a
// plain build cannot see).
#include "fuzz_support.h"

#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// Replays stored inputs through the fuzz entry points as ordinary parameterised tests, with no
// fuzzer engine. A table pairs each target's name with its entry function, and the test body runs
// once per row. The name also selects the corpus and crash folders, so a row, its folders and its
// declaration here have to stay in step. Files are gathered in sorted order, read whole into
// memory and handed to the entry as raw bytes.
int FuzzSectionText(const std::uint8_t*, std::size_t);
int FuzzPro(const std::uint8_t*, std::size_t);
int FuzzSettings(const std::uint8_t*, std::size_t);
int FuzzKernelDxf(const std::uint8_t*, std::size_t);
int FuzzStl(const std::uint8_t*, std::size_t);
int FuzzQrn(const std::uint8_t*, std::size_t);
int FuzzPan(const std::uint8_t*, std::size_t);
int FuzzMemoryZip(const std::uint8_t*, std::size_t);
int FuzzZipLibrary(const std::uint8_t*, std::size_t);
int FuzzXfoilOutput(const std::uint8_t*, std::size_t);
int FuzzMdb(const std::uint8_t*, std::size_t);

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;
    int (*entry)(const std::uint8_t*, std::size_t);
    const char* publicSeeds;  // folder of tests/data/public the fuzzer also starts from, or null
};

const Target kTargets[] = {
    {"section_text", FuzzSectionText, nullptr}, {"pro", FuzzPro, nullptr}, {"settings", FuzzSettings, nullptr},
    {"kernel_dxf", FuzzKernelDxf, "dxf"}, {"stl", FuzzStl, "stl"}, {"qrn", FuzzQrn, nullptr},
    {"pan", FuzzPan, nullptr}, {"memory_zip", FuzzMemoryZip, nullptr}, {"zip_library", FuzzZipLibrary, nullptr},
    {"xfoil_output", FuzzXfoilOutput, "xfoil"}, {"mdb", FuzzMdb, "mdb"},
};

// Public seeds of a few megabytes are replayed; the largest drawings stay to the fuzzer.
constexpr std::uintmax_t kLargestReplayed = 512 * 1024;

// A missing or unreadable folder sets ec and gives an empty list rather than an exception, so a
// target without a crashes folder still runs.
std::vector<fs::path> FilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && it->path().filename() != "README.md")
            files.push_back(it->path());
    // Directory iteration order is unspecified; sorting makes the replay order repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

class ReaderFuzzReplay : public ::testing::TestWithParam<Target> {};

TEST_P(ReaderFuzzReplay, EveryCorpusAndCrashFileReturns)
{
    const fs::path base = VELMORA_READER_FUZZ_DIR;
    const std::string name = GetParam().name;
    fuzz::SilentReporter silent;
    ScopedReporter scope(silent);
    // Lives until the test body ends, so it covers every replayed file; the loop variable of the
    // same name below only hides it.
    ScopedProgramFolder folder(fuzz::ScratchFolder());
    int replayed = 0;
    std::vector<fs::path> folders = {base / "corpus" / name, base / "crashes" / name};
    if (GetParam().publicSeeds != nullptr)
        folders.push_back(SharedTestDataDir() / GetParam().publicSeeds);
    for (const fs::path& folder : folders) {
        for (const fs::path& file : FilesIn(folder)) {
            // The limit is inclusive: a file of exactly 524288 bytes is still replayed.
            if (fs::file_size(file) > kLargestReplayed)
                continue;
            // Names the file in any failure reported during this iteration.
            SCOPED_TRACE(file.string());
            const std::string bytes = ReadFileBytes(file);
            EXPECT_EQ(GetParam().entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
            ++replayed;
        }
    }
    // Zero replayed files still passes, so this recorded count is what reveals an empty run.
    RecordProperty("replayed", replayed);
}

// GoogleTest needs these names unique and made of letters, digits or underscores, which limits
// what a row may be called.
INSTANTIATE_TEST_SUITE_P(Readers, ReaderFuzzReplay, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::test

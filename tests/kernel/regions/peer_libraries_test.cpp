// The peer libraries serve the tests and benchmarks only: no program of the suite needs them.
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace velmora::kernel {
namespace {

// The NEEDED lines of the program's dynamic section, as readelf prints them. The result is empty
// when readelf cannot run or finds none.
std::string NeededLibraries(const std::filesystem::path& program) {
    const std::string command = "readelf -d '" + program.string() + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) {
            const std::string line = buffer;
            if (line.find("(NEEDED)") != std::string::npos) out += line;
        }
        pclose(pipe);
    }
    return out;
}

TEST(PeerLibraries, NoProgramNeedsGeosOrClipper) {
    int found = 0;
    for (const char* name : {"velmora", "quarnel", "brasko", "cantrel"}) {
        const std::filesystem::path program = velmora::test::OutputDir() / name;
        // A program that was not built is skipped; the count checked after the loop keeps the test
        // from passing with nothing examined.
        if (!std::filesystem::exists(program)) continue;
        ++found;
        const std::string needed = NeededLibraries(program);
        // An empty listing would pass both searches below without proving anything.
        EXPECT_FALSE(needed.empty()) << name;
        EXPECT_EQ(needed.find("geos"), std::string::npos) << name << ":\n" << needed;
        // Clipper's shared library goes by the name polyclipping, so a search for its own name
        // would miss it.
        EXPECT_EQ(needed.find("polyclipping"), std::string::npos) << name << ":\n" << needed;
    }
    EXPECT_GT(found, 0) << "no program built in " << velmora::test::OutputDir();
}

}  // namespace
}  // namespace velmora::kernel

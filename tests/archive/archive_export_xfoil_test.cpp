// Every .dat file an export of several sections writes loads in the real XFoil with all the
// points written (XFoil 6.99 tells "Number of input coordinate points: N", older ones "Buffer
// airfoil set using N points").
#include "archive/archive_management.h"
#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

class ExportToXFoil : public ArchiveTest {
protected:
    TempProgramFolder m_program;
};

TEST_F(ExportToXFoil, EveryExportedDatFileLoadsWithThePointsWritten)
{
    std::vector<std::string> names;
    for (const char* f : {"aerosandbox_uiuc/mh32.dat", "aerosandbox_uiuc/s1223.dat", "xfoil_runs/e387.dat",
                          "aerosandbox_uiuc/goe10k.dat"}) {
        const ImportResult r =
            ImportSectionFiles(SectionFileKind::Dat, {SharedTestDataDir() / "airfoils" / f}, false, &m_db);
        ASSERT_EQ(r.stored, 1) << f;
        names.push_back(r.lastName);
    }
    const fs::path folder = m_dir / "export";
    fs::create_directories(folder);
    const std::vector<fs::path> files = ExportSections(SectionFileKind::Dat, names, folder, &m_db);
    ASSERT_EQ(files.size(), 4u);
    for (size_t i = 0; i < files.size(); ++i) {
        // The points written: every line after the name line that holds a number pair.
        std::ifstream in(files[i]);
        std::string line;
        std::getline(in, line);
        int written = 0;
        while (std::getline(in, line))
            written += line.find_first_not_of(" \t\r") != std::string::npos;
        ASSERT_GT(written, 20);
        ProgramRun run;
        run.program = "/usr/bin/xfoil";
        run.workingDir = folder;
        run.input = "PLOP\nG F\n\nLOAD\n" + files[i].filename().string() + "\n\nQUIT\n";
        run.timeout = std::chrono::milliseconds(20000);
        const ProgramResult result = RunProgram(run);
        ASSERT_TRUE(result.started);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(result.out, m, std::regex("(?:Buffer airfoil set using|Number of input coordinate points:) +([0-9]+)")))
            << files[i] << "\n" << result.out;
        EXPECT_EQ(std::stoi(m[1]), written) << files[i];
    }
}

}  // namespace
}  // namespace velmora::test

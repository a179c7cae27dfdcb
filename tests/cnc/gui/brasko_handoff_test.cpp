// The cut simulation of the CNC test panel starts the real brasko from the program folder under
// the display; brasko reads the block and replays the whole path, and its frame is kept for a look.
#include "cnc/cut_simulation.h"
#include "cnc_fixture.h"

#include "platform/process.h"
#include "platform/shared_block_writer.h"
#include "support/program_runner.h"
#include "support/shared_block_writer.h"
#include "support/test_paths.h"
#include "viewer/gui/quarnel_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace velmora {
namespace {

using test::CncPanelTest;

class BraskoHandOff : public CncPanelTest {
protected:
    void SetUp() override
    {
        test::RequireDisplay();
        CncPanelTest::SetUp();
        std::filesystem::copy_file(test::OutputDir() / "brasko", m_program.Path() / "brasko");
        std::filesystem::create_directories(m_program.Path() / "config");
    }
    // The environment brasko inherits: its test hooks, its block, its own settings folder.
    void Environment(const std::string& commands)
    {
        for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>> {
                 { "VELMORA_TEST_ANSWERS", "" }, { "VELMORA_AUTOCLOSE_MS", "4000" }, { "VELMORA_TEST_BLOCK", m_name },
                 { "VELMORA_TEST_COMMANDS", commands }, { "XDG_CONFIG_HOME", (m_program.Path() / "config").string() } })
            setenv(key.c_str(), value.c_str(), 1);
    }
    void TearDown() override
    {
        for (const char* key :
            { "VELMORA_TEST_ANSWERS", "VELMORA_AUTOCLOSE_MS", "VELMORA_TEST_BLOCK", "VELMORA_TEST_COMMANDS", "XDG_CONFIG_HOME" })
            unsetenv(key);
        RemoveSharedBlock(m_name);
        CncPanelTest::TearDown();
    }
    std::string m_name = test::UniqueBlockName();
};

TEST_F(BraskoHandOff, BraskoReplaysTheCutOfThePanel)
{
    CPannello_Pol_Cnc panel;
    Build(panel);
    panel.Spars.Add(test::CncSpar(30.0, 0));
    panel.Spars.Add(test::CncSpar(60.0, 1));
    panel.TagliaTE = 1;
    const std::filesystem::path frame = m_program.Path() / "brasko.ppm";
    Environment("state:,capture:" + frame.string());
    // brasko's trace goes to the standard error it inherits: a file for the time of the start.
    const std::filesystem::path trace = m_program.Path() / "brasko.err";
    const int saved = dup(2);
    const int file = open(trace.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, 2);
    const int started = RunCutSimulation(panel, m_writer, m_name);
    dup2(saved, 2);
    close(saved);
    close(file);
    ASSERT_EQ(started, 1) << ::testing::PrintToString(m_reporter.Ids());
    EXPECT_EQ(m_reporter.Count(), 0u) << "the checks passed";
    const std::vector<pid_t> children = RunningChildren("brasko");
    ASSERT_EQ(children.size(), 1u);
    ProcessStatus status;
    ASSERT_TRUE(WaitProcess(children[0], std::chrono::seconds(60), &status));
    EXPECT_TRUE(status.exited && status.exitCode == 0) << test::ReadFileBytes(trace);
    const std::string err = test::ReadFileBytes(trace);
    // Every move of both carriages reached brasko, and its clock stands at the end of the cut.
    const size_t at = err.find("brasko-scene points=");
    ASSERT_NE(at, std::string::npos) << err;
    EXPECT_GT(std::stoi(err.substr(at + 20)), m_writer.LeftPath.GetSize());
    EXPECT_NE(err.find("brasko-state enabled="), std::string::npos) << err;
    test::CapturedFrame f = test::CapturedFrame::Read(frame);
    ASSERT_TRUE(f.Ok()) << err;
    EXPECT_GT(f.Count(0, 0, f.width, f.height, [](const std::array<int, 3>& p) { return p[0] + p[1] + p[2] > 60; }),
        f.width * f.height / 50);
    // Kept beside the build for a look.
    std::filesystem::copy_file(frame, test::OutputDir() / "cnc-brasko-handoff.ppm",
        std::filesystem::copy_options::overwrite_existing);
}

TEST_F(BraskoHandOff, WithoutBraskoTheMessageNamesIt)
{
    std::filesystem::remove(m_program.Path() / "brasko");
    CPannello_Pol_Cnc panel;
    Build(panel);
    EXPECT_EQ(RunCutSimulation(panel, m_writer, m_name), 0);
    ASSERT_EQ(m_reporter.Ids(), std::vector<int> { 62962 });
    EXPECT_NE(m_reporter.Messages()[0].text.find((m_program.Path() / "brasko").string()), std::string::npos);
}

} // namespace
} // namespace velmora

#include "shared/settings/file_hand_off.h"

#include "shared/settings/ini_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// A program that writes each of its arguments on a line of `out`.
void WriteFakeProgram(const fs::path& program, const fs::path& out)
{
    test::WriteFileBytes(program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out.string() +
                                      ".tmp'\nmv '" + out.string() + ".tmp' '" + out.string() + "'\n");
    chmod(program.c_str(), 0755);
}

std::string WaitForFile(const fs::path& p)
{
    for (int i = 0; i < 500 && !fs::exists(p); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(p) ? test::ReadFileBytes(p) : std::string("<not written>");
}

class PathGuard {
public:
    explicit PathGuard(const fs::path& first) : m_old(std::getenv("PATH") ? std::getenv("PATH") : "")
    {
        setenv("PATH", (first.string() + ":" + m_old).c_str(), 1);
    }
    ~PathGuard() { setenv("PATH", m_old.c_str(), 1); }

private:
    std::string m_old;
};

// A name that a shell would split or expand must reach the program as one argument.
const char kAwkwardName[] = "a b;$(touch pwned)'\".dxf";

TEST(FileHandOff, DefaultApplicationGetsTheFileAsOneArgument)
{
    test::TempDir dir;
    WriteFakeProgram(dir / "xdg-open", dir / "args.txt");
    PathGuard path(dir.Path());
    const fs::path file = dir / kAwkwardName;
    ASSERT_TRUE(CFileHandOff::OpenWithDefaultApplication(file));
    EXPECT_EQ(WaitForFile(dir / "args.txt"), file.string() + "\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
}

TEST(FileHandOff, CadProgramFromTheSetting)
{
    test::TempProgramFolder folder;
    EXPECT_TRUE(CFileHandOff::CadProgramPath().empty());  // not installed
    WriteFakeProgram(folder / "fenvik", folder / "cad.txt");
    CIniFile().WriteString("Fenvik", "Eseguibile", (folder / "fenvik").string());
    const fs::path cad = CFileHandOff::CadProgramPath();
    ASSERT_EQ(cad, folder / "fenvik");
    ASSERT_TRUE(CFileHandOff::StartCadProgram(cad, folder / kAwkwardName));
    EXPECT_EQ(WaitForFile(folder / "cad.txt"), (folder / kAwkwardName).string() + "\n");

    // A setting naming something that is not an executable file counts as not installed.
    CIniFile().WriteString("Fenvik", "Eseguibile", (folder / "cad.txt").string());
    EXPECT_TRUE(CFileHandOff::CadProgramPath().empty());
    CIniFile().WriteString("Fenvik", "Eseguibile", "fenvik");
    EXPECT_TRUE(CFileHandOff::CadProgramPath().empty());
}

TEST(FileHandOff, AnOpenerThatFindsNoApplicationIsAFailure)
{
    // xdg-open's own answers: 3 when no tool for the file is found, 0 when one took it; a
    // browser kept open keeps the opener running, which is no failure.
    test::TempDir dir;
    PathGuard path(dir.Path());
    struct Case {
        const char* script;
        bool opened;
    };
    for (const Case& c : {Case { "exit 3", false }, Case { "exit 4", false }, Case { "exit 0", true },
                          Case { "sleep 4", true }}) {
        SCOPED_TRACE(c.script);
        test::WriteFileBytes(dir / "xdg-open", std::string("#!/bin/sh\n") + c.script + "\n");
        chmod((dir / "xdg-open").c_str(), 0755);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(CFileHandOff::OpenWithDefaultApplication(dir / "Polari.htm"), c.opened);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    }
}

TEST(FileHandOff, RefusesWhatCannotStart)
{
    EXPECT_FALSE(CFileHandOff::Launch({}));
    EXPECT_FALSE(CFileHandOff::Launch({"/nonexistent/program", "x"}));
    EXPECT_FALSE(CFileHandOff::OpenUrl("file:///etc/passwd"));
    EXPECT_FALSE(CFileHandOff::OpenUrl("javascript:alert(1)"));
}

}  // namespace
}  // namespace velmora

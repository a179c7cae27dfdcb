/*
 * Checks which folder a program uses for its files: its own when that can be written, otherwise
 * one named after the program under XDG_DATA_HOME, filled with the supplied files. All folders are
 * temporary. XDG_DATA_HOME is redirected by a guard that puts the old value back at scope exit, so
 * the guard must exist before the folder is asked for.
 */
#include "platform/program_folder.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace velmora {
namespace {

class EnvGuard {
public:
    EnvGuard(const char* name, const std::string& value) : m_name(name)
    {
        // Copied before setenv, since changing the variable may invalidate the pointer getenv
        // returned.
        if (const char* v = std::getenv(name))
            m_old = v, m_had = true;
        setenv(name, value.c_str(), 1);
    }
    ~EnvGuard()
    {
        // A variable that was not set is removed again; an empty one would not be the same state.
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

TEST(ProgramFolder, WritableExecutableFolderIsUsed)
{
    test::TempDir exe;
    std::string err;
    EXPECT_EQ(ResolveProgramFolder(exe.Path(), "velmora", &err), exe.Path());
}

TEST(ProgramFolder, UnusableExecutableFolderGetsAFilledPerUserFolder)
{
    // A folder that is not there cannot be written, even by root.
    test::TempDir install, home;
    // The supplied files are found in share/velmora beside the bin folder.
    install.Write("share/velmora/Formati.ini", "[Formati]\n");
    fs::path exeFolder = install / "bin";  // not there
    EnvGuard xdg("XDG_DATA_HOME", home.Path().string());
    std::string err;
    fs::path chosen = ResolveProgramFolder(exeFolder, "velmora", &err);
    EXPECT_EQ(chosen, home.Path() / "velmora") << err;
    EXPECT_EQ(test::ReadFileBytes(chosen / "Formati.ini"), "[Formati]\n");
}

TEST(ProgramFolder, PerUserFolderFollowsXdgDataHome)
{
    test::TempDir home;
    EnvGuard xdg("XDG_DATA_HOME", home.Path().string());
    EXPECT_EQ(PerUserFolder("velmora"), home.Path() / "velmora");
}

TEST(ProgramFolder, SuppliedFilesCopiedOnceNeverOverwritten)
{
    test::TempDir from, to;
    from.Write("ScriptXFoil.cmd", "template");
    from.Write("strings/it.txt", "1\tuno\n");
    from.Write("velmora", "program");
    fs::permissions(from / "velmora", fs::perms::owner_exec, fs::perm_options::add);
    // Same name as a supplied file but other contents, so an overwrite would show.
    to.Write("ScriptXFoil.cmd", "user edit");
    std::string err;
    ASSERT_TRUE(CopySuppliedFiles(from.Path(), to.Path(), &err)) << err;
    EXPECT_EQ(to.Read("ScriptXFoil.cmd"), "user edit");
    EXPECT_EQ(to.Read("strings/it.txt"), "1\tuno\n");
    EXPECT_FALSE(fs::exists(to / "velmora"));
}

}  // namespace
}  // namespace velmora

/*
 * Checks the file helpers on real files in a temporary folder: making nested folders, moving a
 * file over an old one or into a folder not yet there, and reading a length.
 */
#include "xfoil/session/xfoil_files.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>


namespace velmora {
namespace {

using test::TempDir;

TEST(XFoilFiles, CreateFolderPathMakesEveryMissingLevel)
{
    TempDir dir;
    std::filesystem::path deep = dir / "Cp/I12/R100";
    EXPECT_TRUE(CreateFolderPath(deep.string() + "/"));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    // A folder that already exists counts as success, so a caller need not look first; a plain
    // file of that name is a failure.
    EXPECT_TRUE(CreateFolderPath(deep));
    dir.Write("plain", "x");
    EXPECT_FALSE(CreateFolderPath(dir / "plain"));
}

TEST(XFoilFiles, MoveCreatesTheFolderAndReplacesTheTarget)
{
    TempDir dir;
    dir.Write("a.cp", "new");
    std::filesystem::create_directories(dir / "Cp/A24");
    dir.Write("Cp/A24/a.cp", "old");
    EXPECT_TRUE(MoveFileCreatingFolder(dir / "a.cp", dir / "Cp/A24/a.cp"));
    EXPECT_EQ(dir.Read("Cp/A24/a.cp"), "new");
    EXPECT_FALSE(std::filesystem::exists(dir / "a.cp"));
    dir.Write("b.cp", "b");
    EXPECT_TRUE(MoveFileCreatingFolder(dir / "b.cp", dir / "Cp/I3/R200/b.cp"));
    EXPECT_EQ(dir.Read("Cp/I3/R200/b.cp"), "b");
    // A missing source gives false, not an exception.
    EXPECT_FALSE(MoveFileCreatingFolder(dir / "missing", dir / "x"));
}

TEST(XFoilFiles, LengthOfAMissingFileIsMinusOne)
{
    TempDir dir;
    EXPECT_EQ(GetFileLength(dir / "none"), -1);
    dir.Write("five", "12345");
    EXPECT_EQ(GetFileLength(dir / "five"), 5);
}

}  // namespace
}  // namespace velmora

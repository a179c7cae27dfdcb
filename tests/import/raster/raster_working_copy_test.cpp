// The private working copy: its own file in the per-user cache folder, owner-only, gone with
// the object; a cache folder that cannot be made refuses it.
#include "import/raster/working_copy.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace velmora {
namespace {

struct CacheHome {
    explicit CacheHome(const fs::path& p) { setenv("XDG_CACHE_HOME", p.c_str(), 1); }
    ~CacheHome() { unsetenv("XDG_CACHE_HOME"); }
};

TEST(RasterWorkingCopy, PrivateFilesOfTheirOwnRemovedWithTheObject)
{
    test::TempDir dir;
    CacheHome home(dir.Path());
    fs::path first, second;
    {
        CRasterWorkingCopy a, b;
        ASSERT_TRUE(a.Create());
        ASSERT_TRUE(b.Create());
        first = a.Path();
        second = b.Path();
        EXPECT_NE(first, second);
        EXPECT_EQ(first.parent_path(), dir.Path() / "velmora");
        struct stat st {};
        ASSERT_EQ(::stat(first.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        ASSERT_EQ(::stat(first.parent_path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_TRUE(a.Create());  // a second call keeps the file
        EXPECT_EQ(a.Path(), first);
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
}

TEST(RasterWorkingCopy, ACacheFolderThatCannotBeMadeRefusesIt)
{
    test::TempDir dir;
    dir.Write("file", "not a folder");
    CacheHome home(dir.Path() / "file");
    CRasterWorkingCopy copy;
    EXPECT_FALSE(copy.Create());
    EXPECT_TRUE(copy.Path().empty());
}

}  // namespace
}  // namespace velmora

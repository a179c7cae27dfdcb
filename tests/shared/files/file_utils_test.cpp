/*
 * Tests the path and file helpers on real temporary folders, since most of their rules concern
 * what is left on disk. Folder deletion is tried on a small fixed tree, with an injected remover
 * where a deletion has to fail at a chosen name. The naming, path and image type helpers run over
 * tables of cases, each row giving an input and its expected result. File time and length are
 * checked on files whose values the test sets itself.
 */
#include "shared/files/file_utils.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace velmora {
namespace {

// SetUp rebuilds the tree before each test, so a test may delete or change any part of it.
class FolderTree : public ::testing::Test {
protected:
    // root/a.txt, root/b.txt, root/sub/c.txt, root/sub/deeper/d.txt
    void SetUp() override
    {
        root = dir.Path() / "root";
        // Creates root and sub on the way to deeper.
        fs::create_directories(root / "sub" / "deeper");
        test::WriteFileBytes(root / "a.txt", "a");
        test::WriteFileBytes(root / "b.txt", "b");
        test::WriteFileBytes(root / "sub" / "c.txt", "c");
        test::WriteFileBytes(root / "sub" / "deeper" / "d.txt", "d");
    }

    test::TempDir dir;
    fs::path root;
};

TEST_F(FolderTree, FilesOnlyKeepsTheSubfolders)
{
    // The second argument true limits the deletion to files directly in the folder; false takes
    // the subfolders as well.
    EXPECT_TRUE(DeleteFolderTree(root, true));
    EXPECT_FALSE(fs::exists(root / "a.txt"));
    EXPECT_FALSE(fs::exists(root / "b.txt"));
    EXPECT_TRUE(fs::exists(root / "sub" / "deeper" / "d.txt"));
}

TEST_F(FolderTree, WithSubfoldersEmptiesTheFolderAndRemoveFolderRemovesIt)
{
    EXPECT_TRUE(DeleteFolderTree(root, false));
    // DeleteFolderTree empties the folder but keeps the folder itself; only RemoveFolder takes
    // that away too.
    EXPECT_TRUE(fs::is_directory(root));
    EXPECT_TRUE(fs::is_empty(root));
    EXPECT_TRUE(RemoveFolder(root));
    EXPECT_FALSE(fs::exists(root));
}

TEST_F(FolderTree, EmptyAndMissingFolders)
{
    // An empty path is an error, while a missing folder counts as success because nothing is left
    // to delete.
    EXPECT_FALSE(DeleteFolderTree(fs::path(), false));
    EXPECT_TRUE(DeleteFolderTree(dir.Path() / "missing", false));
    EXPECT_TRUE(RemoveFolder(dir.Path() / "missing"));
    // A file is not a folder: nothing to delete in it, and it is not removed as one.
    EXPECT_TRUE(DeleteFolderTree(root / "a.txt", false));
    EXPECT_FALSE(RemoveFolder(root / "a.txt"));
    EXPECT_TRUE(fs::exists(root / "a.txt"));
}

// A remover that fails for one name and deletes the others, recording the order of the calls.
struct FailingRemover {
    std::string failFor;
    // Points to the test's own list, so copies of the remover still record into the same place;
    // the list must outlive the call.
    std::vector<std::string>* calls;

    bool operator()(const fs::path& p) const
    {
        // Recorded before the outcome is decided, so the name that fails is in the list as well.
        calls->push_back(p.filename().string());
        if (p.filename() == failFor)
            return false;
        return ::unlink(p.c_str()) == 0;
    }
};

TEST_F(FolderTree, AFailedDeletionStopsTheWalkAndGivesFalse)
{
    // Gives the walk a file that sorts after b.txt, to show that it stops there and does not go on
    // to the next one.
    test::WriteFileBytes(root / "c.txt", "c");
    std::vector<std::string> calls;
    EXPECT_FALSE(DeleteFolderTree(root, false, FailingRemover{"b.txt", &calls}));
    // Name order: a.txt, b.txt (fails), c.txt, sub; nothing after b.txt is deleted.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_FALSE(fs::exists(root / "a.txt"));
    EXPECT_TRUE(fs::exists(root / "b.txt"));
    EXPECT_TRUE(fs::exists(root / "c.txt"));
    EXPECT_TRUE(fs::exists(root / "sub" / "c.txt"));
}

TEST_F(FolderTree, AFailureInASubfolderStopsTheParentWalk)
{
    // root/sub sorts before root/zz.txt: sub/c.txt fails, so zz.txt stays and so does sub.
    test::WriteFileBytes(root / "zz.txt", "z");
    std::vector<std::string> calls;
    EXPECT_FALSE(RemoveFolder(root, FailingRemover{"c.txt", &calls}));
    // The walk takes a.txt and b.txt, then enters sub, where c.txt sorts before deeper. The
    // failure there ends the walk on both levels, so neither d.txt nor zz.txt is ever tried.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    EXPECT_TRUE(fs::exists(root / "sub" / "c.txt"));
    EXPECT_TRUE(fs::exists(root / "sub" / "deeper" / "d.txt"));
    EXPECT_TRUE(fs::exists(root / "zz.txt"));
}

TEST_F(FolderTree, AFileInAFolderThatCannotBeChangedIsNotDeleted)
{
    // Permission bits do not stop the superuser, so the deletion would succeed and the test would
    // prove nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may delete in any folder; the injected-failure tests show the rule";
    // Read and execute let the folder be listed and entered, but unlinking a file needs write
    // permission on the folder that holds it.
    fs::permissions(root / "sub", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(RemoveFolder(root));
    EXPECT_TRUE(fs::exists(root / "sub" / "c.txt"));
    // Gives the rights back so that the temporary folder can be deleted after the test.
    fs::permissions(root / "sub", fs::perms::owner_all);
}

TEST_F(FolderTree, ALinkToAFolderOutsideIsDeletedNotFollowed)
{
    fs::path outside = dir.Path() / "outside";
    fs::create_directory(outside);
    test::WriteFileBytes(outside / "keep.txt", "k");
    fs::create_directory_symlink(outside, root / "link");
    EXPECT_TRUE(RemoveFolder(root));
    // symlink_status does not follow links, so even a dangling link under this name would count as
    // existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root)));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
}

// One row: what is in the folder beforehand, the name asked for and the name that should come
// back.
struct UniqueCase {
    const char* name;
    std::vector<std::string> existing;  // a trailing "/" makes a folder
    const char* input;
    const char* expected;
};

void PrintTo(const UniqueCase& c, std::ostream* os)
{
    *os << c.name;
}

class MakeUniqueFileNameCases : public ::testing::TestWithParam<UniqueCase> {};

TEST_P(MakeUniqueFileNameCases, NumbersTheBaseName)
{
    const auto& c = GetParam();
    test::TempDir dir;
    for (const std::string& e : c.existing) {
        // The slash only marks a folder in the table and is cut off before the folder is created.
        if (e.back() == '/')
            fs::create_directory(dir.Path() / e.substr(0, e.size() - 1));
        else
            test::WriteFileBytes(dir.Path() / e, "x");
    }
    EXPECT_EQ(MakeUniqueFileName(dir.Path() / c.input), dir.Path() / c.expected);
}

// A free name comes back unchanged. Otherwise a number above zero after an underscore is raised,
// but only if the underscore is the second or third character from the end of the base name:
// Plan_99 gives Plan_100, while Plan_100 gets a new suffix, Plan_100_1. The step repeats while the
// result is taken, so with Plan, Plan_1 and Plan_2 present the answer is Plan_3. The extension is
// kept, and a folder blocks a name just as a file does.
INSTANTIATE_TEST_SUITE_P(
    Cases, MakeUniqueFileNameCases,
    ::testing::Values(UniqueCase{"Free", {}, "Plan.dxf", "Plan.dxf"},
                      UniqueCase{"First", {"Plan.dxf"}, "Plan.dxf", "Plan_1.dxf"},
                      UniqueCase{"Next", {"Plan_1.dxf"}, "Plan_1.dxf", "Plan_2.dxf"},
                      UniqueCase{"ThirdCharacterFromTheEnd", {"Plan_99.dxf"}, "Plan_99.dxf", "Plan_100.dxf"},
                      UniqueCase{"FourthCharacterFromTheEnd", {"Plan_100.dxf"}, "Plan_100.dxf", "Plan_100_1.dxf"},
                      UniqueCase{"Chain", {"Plan.dxf", "Plan_1.dxf", "Plan_2.dxf"}, "Plan.dxf", "Plan_3.dxf"},
                      UniqueCase{"ZeroIsNotANumberAboveZero", {"a_0.txt"}, "a_0.txt", "a_0_1.txt"},
                      UniqueCase{"NoExtension", {"notes"}, "notes", "notes_1"},
                      UniqueCase{"AFolderTakesTheName", {"Cp/"}, "Cp", "Cp_1"}),
    [](const ::testing::TestParamInfo<UniqueCase>& info) { return std::string(info.param.name); });

struct FullPathCase {
    const char* fileName;
    // The path of a file, not of a folder: its last part is dropped and the rest is the base.
    const char* reference;
    const char* expected;
};

void PrintTo(const FullPathCase& c, std::ostream* os)
{
    *os << c.fileName << " against " << c.reference;
}

class MakeFullPathCases : public ::testing::TestWithParam<FullPathCase> {};

TEST_P(MakeFullPathCases, ResolvesAgainstTheReferenceFolder)
{
    const auto& c = GetParam();
    EXPECT_EQ(MakeFullPath(c.fileName, c.reference), fs::path(c.expected));
}

// For the first row the base is /W/Drawings; ".." steps up to /W, giving /W/Raster/a.tif. An
// absolute name ignores the reference, and surplus ".." parts stop at the root.
INSTANTIATE_TEST_SUITE_P(Cases, MakeFullPathCases,
                         ::testing::Values(FullPathCase{"../Raster/a.tif", "/W/Drawings/plan.dxf", "/W/Raster/a.tif"},
                                           FullPathCase{"a.tif", "/W/Drawings/plan.dxf", "/W/Drawings/a.tif"},
                                           FullPathCase{"./x/../b.tif", "/W/plan.dxf", "/W/b.tif"},
                                           FullPathCase{"/abs/c.tif", "/W/plan.dxf", "/abs/c.tif"},
                                           FullPathCase{"../../../up.tif", "/W/plan.dxf", "/up.tif"}));

TEST(MakeFullPath, ARelativeReferenceIsTakenFromTheCurrentFolder)
{
    EXPECT_EQ(MakeFullPath("a.tif", "rel/plan.dxf"), fs::current_path() / "rel" / "a.tif");
}

TEST(FileExists, GivesTheModificationTime)
{
    test::TempDir dir;
    fs::path f = dir / "a.dat";
    test::WriteFileBytes(f, "x");
    // The first entry is the access time and the second the modification time, the one read back
    // below.
    struct timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, f.c_str(), times, 0), 0);
    std::time_t modified = 0;
    EXPECT_TRUE(FileExists(f, &modified));
    EXPECT_EQ(modified, 1700000000);

    // A known value shows that the output is left untouched when the file is missing.
    modified = 42;
    EXPECT_FALSE(FileExists(dir / "missing.dat", &modified));
    EXPECT_EQ(modified, 42);
}

TEST(GetFileLength, FindsTheFirstMatchInNameOrder)
{
    test::TempDir dir;
    test::WriteFileBytes(dir / "Dati.pol", "12345");
    test::WriteFileBytes(dir / "b.pol", "123");
    test::WriteFileBytes(dir / "empty.txt", "");
    test::WriteFileBytes(dir / "w[1].dat", "12");
    EXPECT_EQ(GetFileLength(dir / "Dati.pol"), 5);
    EXPECT_EQ(GetFileLength(dir / "empty.txt"), 0);
    EXPECT_EQ(GetFileLength(dir / "missing.pol"), -1);
    // The order is by byte value, in which capital letters come before small ones; ignoring case,
    // b.pol would come first and give 3.
    EXPECT_EQ(GetFileLength(dir / "*.pol"), 5);  // "Dati.pol" sorts before "b.pol"
    EXPECT_EQ(GetFileLength(dir / "?.pol"), 3);
    EXPECT_EQ(GetFileLength(dir / "*.xyz"), -1);
    // Only "*" and "?" are wildcards; brackets stand for themselves.
    EXPECT_EQ(GetFileLength(dir / "w[1].dat"), 2);
    // The brackets are matched literally even when a real wildcard follows them.
    EXPECT_EQ(GetFileLength(dir / "w[1]*"), 2);
}

TEST(GetFileLength, GivesTheWholeSizeOfAFileOver4GiB)
{
    test::TempDir dir;
    fs::path f = dir / "big.bin";
    test::WriteFileBytes(f, "");
    // A sparse file of 5 GiB = 5368709120 bytes, whose low 32 bits are 1073741824.
    fs::resize_file(f, 5368709120ull);
    EXPECT_EQ(GetFileLength(f), 5368709120ll);
}

struct ImageCase {
    const char* name;
    int type;
};

void PrintTo(const ImageCase& c, std::ostream* os)
{
    *os << c.name;
}

class ImageTypeCases : public ::testing::TestWithParam<ImageCase> {};

TEST_P(ImageTypeCases, MapsTheExtension)
{
    EXPECT_EQ(ImageTypeFromExtension(GetParam().name), GetParam().type);
}

// Case is ignored, and 0 means no type. The longer spellings jpeg and tiff give 0, unlike jpg and
// tif. Only the last path part counts, so the ".png" of a folder name has no effect.
INSTANTIATE_TEST_SUITE_P(Cases, ImageTypeCases,
                         ::testing::Values(ImageCase{"PHOTO.JPG", 2}, ImageCase{"scan.jpeg", 0},
                                           ImageCase{"a.bmp", 0}, ImageCase{"a.GIF", 1},
                                           ImageCase{"a.png", 3}, ImageCase{"x/y.Tif", 5},
                                           ImageCase{"b.tiff", 0}, ImageCase{"c.tga", 6},
                                           ImageCase{"d.PCX", 7}, ImageCase{"noext", 0},
                                           ImageCase{"dir.png/file", 0}));

}  // namespace
}  // namespace velmora

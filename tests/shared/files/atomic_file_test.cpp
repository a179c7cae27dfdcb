/*
 * Drives CAtomicFileWriter against real files in a temporary folder made fresh for each test. New
 * bytes go to a temporary file and reach the target name only at Commit, so the tests check both
 * the target's content and the folder's whole listing. The calls run Open, then Write as often as
 * needed, then Commit or Abandon; a writer destroyed before Commit leaves the target alone. The
 * last test makes four internal steps fail in turn through a hook.
 */
#include "shared/files/atomic_file.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Names in the folder other than the expected ones: a temporary file left behind shows up here.
std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // directory_iterator gives entries in no fixed order, so they are sorted to compare with an
    // exact list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicFileWriter, WritesTheBytesAsGivenAndLeavesNothingElse)
{
    TempDir dir;
    CAtomicFileWriter file(dir / "nuovo.dxf");
    ASSERT_TRUE(file.Open());
    EXPECT_TRUE(fs::exists(file.TemporaryPath()));
    // Until Commit the target name does not exist, so a half-written file is never seen under it.
    EXPECT_FALSE(fs::exists(dir / "nuovo.dxf"));
    ASSERT_TRUE(file.Write("riga 1\r\n"));
    ASSERT_TRUE(file.Write(std::string(100000, 'x')));  // beyond one buffer
    // A zero byte would end a C string, so this piece is passed with its size.
    const char tail[] = {'\0', '\xFF', '\n'};
    ASSERT_TRUE(file.Write(tail, sizeof tail));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(dir.Read("nuovo.dxf"), "riga 1\r\n" + std::string(100000, 'x') + std::string(tail, sizeof tail));
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"nuovo.dxf"});
    EXPECT_FALSE(file.Write("more"));
}

TEST(AtomicFileWriter, ReplacesAFileKeepingItsPermissions)
{
    TempDir dir;
    dir.Write("vecchio.txt", "old content");
    // Mode 0640 differs from 0600 and from the 0644 a new file gets under the common umask 022, so
    // a mode that was not carried over shows up.
    fs::permissions(dir / "vecchio.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    CAtomicFileWriter file(dir / "vecchio.txt");
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("new"));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(dir.Read("vecchio.txt"), "new");
    EXPECT_EQ(fs::status(dir / "vecchio.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(AtomicFileWriter, ReplacesTheFileALinkNames)
{
    TempDir dir;
    dir.Write("vero.txt", "old");
    fs::create_symlink(dir / "vero.txt", dir / "link.txt");
    CAtomicFileWriter file(dir / "link.txt");
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("new"));
    ASSERT_TRUE(file.Commit());
    // A rename onto link.txt itself would turn the link into a plain file; the file it points to
    // must be replaced instead.
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(dir.Read("vero.txt"), "new");
}

TEST(AtomicFileWriter, AbandonedWritesLeaveTheOldFile)
{
    TempDir dir;
    dir.Write("f.txt", "old");
    {
        CAtomicFileWriter file(dir / "f.txt");
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("half"));
    }  // destroyed without Commit
    EXPECT_EQ(dir.Read("f.txt"), "old");
    CAtomicFileWriter again(dir / "f.txt");
    ASSERT_TRUE(again.Open());
    again.Abandon();
    EXPECT_FALSE(again.Commit());
    EXPECT_EQ(dir.Read("f.txt"), "old");
    // The second writer is still alive here, so Abandon itself must have removed its temporary
    // file.
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"f.txt"});
}

TEST(AtomicFileWriter, RefusesAFolderAsTarget)
{
    TempDir dir;
    fs::create_directory(dir / "cartella");
    CAtomicFileWriter file(dir / "cartella");
    EXPECT_FALSE(file.Open());
    EXPECT_FALSE(file.Write("x"));
    EXPECT_FALSE(file.Commit());
    EXPECT_TRUE(fs::is_directory(dir / "cartella"));
}

class AtomicFileWriterFailure : public ::testing::TestWithParam<CAtomicFileWriter::Step> {};

// Whatever step fails, the old file stays byte-identical, no temporary file is left, the failure
// is reported, and it sticks.
TEST_P(AtomicFileWriterFailure, LeavesTheOldFileAsItWas)
{
    TempDir dir;
    dir.Write("f.txt", "old content\n");
    CAtomicFileWriter file(dir / "f.txt");
    // The hook is asked about a step and makes it fail by returning true; here that is the one
    // step under test.
    file.SetFailureHookForTests([failing = GetParam()](CAtomicFileWriter::Step step) { return step == failing; });
    const bool opened = file.Open();
    EXPECT_EQ(opened, GetParam() != CAtomicFileWriter::Step::CreateTemporary);
    // The result is not checked because it depends on the failing step; Commit must give false in
    // every case.
    file.Write("new content that is longer than the old\n");
    EXPECT_FALSE(file.Commit());
    EXPECT_TRUE(file.Failed());
    EXPECT_FALSE(file.Write("more"));
    EXPECT_EQ(dir.Read("f.txt"), "old content\n");
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"f.txt"});
}

INSTANTIATE_TEST_SUITE_P(Steps, AtomicFileWriterFailure,
                         ::testing::Values(CAtomicFileWriter::Step::CreateTemporary, CAtomicFileWriter::Step::Write,
                                           CAtomicFileWriter::Step::Flush, CAtomicFileWriter::Step::Rename));

}  // namespace
}  // namespace velmora

/*
 * Builds small zip archives with minizip and extracts a single library file from them, through
 * CUnzipDll and directly through ExtractZipEntry. CUnzipDll needs Load first, takes the entry
 * named after the archive (Pro.zip gives Pro.mdb), and keeps the outcome in LastResult. Archives
 * lie in one temporary folder and results go to another, so counting the second shows any stray
 * file. The refusal tests also check that an existing library file keeps its content.
 */
#include "shared/files/unzip_dll.h"
#include "shared/files/zip_library.h"

#include "support/recording_reporter.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Writes a zip with the given (name, content) entries, deflated.
void MakeZip(const fs::path& zipPath, const std::vector<std::pair<std::string, std::string>>& entries)
{
    zipFile z = zipOpen64(zipPath.c_str(), APPEND_STATUS_CREATE);
    // An ASSERT leaves only this helper, not the calling test, which then goes on with an
    // unfinished archive.
    ASSERT_NE(z, nullptr);
    for (const auto& [name, content] : entries) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip64(z, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, 1),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(z, content.data(), static_cast<unsigned>(content.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(z), ZIP_OK);
    }
    // Closing writes the central directory, without which the archive cannot be opened for
    // reading.
    ASSERT_EQ(zipClose(z, nullptr), ZIP_OK);
}

// Counts every directory entry, so a stray folder is noticed as well as a stray file.
size_t FileCount(const fs::path& folder)
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder))
        ++n;
    return n;
}

class ZipLibrary : public ::testing::Test {
protected:
    TempDir src{"zip-src"};
    TempDir dst{"zip-dst"};
};

TEST_F(ZipLibrary, ExtractsOnlyTheLibraryFile)
{
    const std::string content(100000, 'x');
    MakeZip(src / "Pro.zip", {{"readme.txt", "hello"}, {"Pro.mdb", content}, {"other.mdb", "no"}});
    CUnzipDll unzip;
    ASSERT_TRUE(unzip.Load());
    EXPECT_GT(unzip.GetVersion(), 0);
    ASSERT_TRUE(unzip.Extract(src / "Pro.zip", dst.Path()));
    EXPECT_EQ(dst.Read("Pro.mdb"), content);
    EXPECT_EQ(FileCount(dst.Path()), 1u);  // neither the other entries nor a temporary file
}

TEST_F(ZipLibrary, AnEntryInAFolderLandsUnderItsPlainName)
{
    MakeZip(src / "a.zip", {{"ProLibraries/LIB.MDB", "data"}});
    // The entry is found without regard to case or folder, and the file gets the spelling asked
    // for here, not the one in the archive.
    EXPECT_EQ(ExtractZipEntry(src / "a.zip", "lib.mdb", dst.Path(), 1000), ZipExtractResult::Ok);
    EXPECT_EQ(dst.Read("lib.mdb"), "data");
}

// ZipLibrary already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HostileName : public ZipLibrary, public ::testing::WithParamInterface<const char*> {};

TEST_P(HostileName, IsRefusedAndNothingIsWritten)
{
    // The wanted entry is good and comes first, yet the archive is refused as a whole: one bad
    // name elsewhere is enough.
    MakeZip(src / "lib.zip", {{"lib.mdb", "good"}, {GetParam(), "evil"}});
    dst.Write("lib.mdb", "old");
    test::RecordingReporter reporter;
    CUnzipDll unzip;
    unzip.Load();
    EXPECT_FALSE(unzip.Extract(src / "lib.zip", dst.Path()));
    EXPECT_EQ(unzip.LastResult(), ZipExtractResult::UnsafeEntry);
    ASSERT_EQ(reporter.Count(), 1u);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(reporter.Messages()[0].text.rfind("Zip error ", 0), 0u);
    EXPECT_EQ(dst.Read("lib.mdb"), "old");
    EXPECT_EQ(FileCount(dst.Path()), 1u);
    EXPECT_FALSE(fs::exists(dst.Path().parent_path() / "evil"));
}

// Backslashes and drive letters are refused too, although a POSIX file system takes them as
// ordinary characters.
INSTANTIATE_TEST_SUITE_P(Names, HostileName,
                         ::testing::Values("../evil", "sub/../../evil", "/tmp/evil", "..\\evil", "C:evil",
                                           "\\evil"));

TEST_F(ZipLibrary, TooLargeIsRefusedBeforeWriting)
{
    MakeZip(src / "big.zip", {{"big.mdb", std::string(5000, 'z')}});
    dst.Write("big.mdb", "old");
    CUnzipDll unzip;
    unzip.Load();
    // One byte less than the 5000 the entry unpacks to.
    unzip.SetMaxBytes(4999);
    test::RecordingReporter reporter;
    EXPECT_FALSE(unzip.Extract(src / "big.zip", dst.Path()));
    EXPECT_EQ(unzip.LastResult(), ZipExtractResult::TooLarge);
    EXPECT_EQ(dst.Read("big.mdb"), "old");
    EXPECT_EQ(FileCount(dst.Path()), 1u);
    // Exactly at the limit it passes.
    EXPECT_EQ(ExtractZipEntry(src / "big.zip", "big.mdb", dst.Path(), 5000), ZipExtractResult::Ok);
    EXPECT_EQ(dst.Read("big.mdb").size(), 5000u);
}

TEST_F(ZipLibrary, FailuresAreReportedAsFailures)
{
    src.Write("not.zip", "this is no zip archive");
    MakeZip(src / "other.zip", {{"x.mdb", "x"}});
    test::RecordingReporter reporter;
    CUnzipDll unzip;
    EXPECT_FALSE(unzip.Extract(src / "other.zip", dst.Path()));  // not loaded
    // Without Load the call fails with error 3 and shows no message.
    EXPECT_EQ(unzip.m_nError, 3);
    unzip.Load();
    EXPECT_FALSE(unzip.Extract(src / "not.zip", dst.Path()));
    EXPECT_EQ(unzip.LastResult(), ZipExtractResult::CannotOpen);
    EXPECT_FALSE(unzip.Extract(src / "other.zip", dst.Path()));
    EXPECT_EQ(unzip.LastResult(), ZipExtractResult::EntryMissing);
    // Three calls to Extract failed, but the one before Load was silent, which leaves two
    // messages.
    EXPECT_EQ(reporter.Count(), 2u);
    // Here the requested name itself holds a path, which gives BadName; UnsafeEntry is for names
    // found inside the archive.
    EXPECT_EQ(ExtractZipEntry(src / "other.zip", "../x.mdb", dst.Path(), 100), ZipExtractResult::BadName);
    EXPECT_EQ(FileCount(dst.Path()), 0u);
}

TEST_F(ZipLibrary, ADamagedEntryLeavesNoFile)
{
    const std::string content(20000, 'q');
    MakeZip(src / "d.zip", {{"d.mdb", content}});
    std::string bytes = src.Read("d.zip");
    // Flip a byte inside the deflated data: after the 30-byte local header, its name and its
    // extra field, whose lengths are the little-endian words at offsets 26 and 28.
    auto word = [&](size_t at) { return size_t(static_cast<unsigned char>(bytes[at])) | size_t(static_cast<unsigned char>(bytes[at + 1])) << 8; };
    // The header and entry name stay intact, so the entry is still found and the damage shows only
    // when its data is unpacked.
    bytes[30 + word(26) + word(28) + 3] ^= 0x55;
    src.Write("d.zip", bytes);
    EXPECT_EQ(ExtractZipEntry(src / "d.zip", "d.mdb", dst.Path(), 1 << 20), ZipExtractResult::Damaged);
    // By then output may already have been written, so a failed extraction has to remove it.
    EXPECT_EQ(FileCount(dst.Path()), 0u);
}

}  // namespace
}  // namespace velmora

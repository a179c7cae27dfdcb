// The library files of a libraries folder: create from the empty library, rename (the working
// one too, with its path and setting), duplicate, delete (never the working one), and libraries
// brought in from a folder laid out as a USB key, plain and zipped.
#include "archive/library_manager.h"
#include "archive/libraries.h"
#include "library_test_support.h"

#include "shared/settings/ini_file.h"

#include <gtest/gtest.h>
#include <zip.h>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Entry names are stored exactly as given, so a path that climbs out of the folder, such as
// "../fuori.txt", can be put into an archive. The function has to return void because the ASSERT
// macros leave it with a plain return.
void MakeZip(const fs::path& zipPath, const std::vector<std::pair<std::string, std::string>>& entries)
{
    zipFile z = zipOpen64(zipPath.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, content] : entries) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip64(z, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, 1),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(z, content.data(), static_cast<unsigned>(content.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(z), ZIP_OK);
    }
    ASSERT_EQ(zipClose(z, nullptr), ZIP_OK);
}

// Each test gets its own program folder with the empty library and one real library, Base.mdb,
// which is the working one. Everything the managers change is seen through the folder, the
// settings file, m_archive and the two callback records.
class LibraryManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_program / "archive");
        fs::create_directories(Folder());
        fs::copy_file(OutputDir() / "archive" / "Empty.tmdb", m_program / "archive" / "Empty.tmdb");
        // Two sections, the first with one polar: these are the counts the list test expects for
        // Base and for its copy.
        MakeLibrary(Folder() / "Base.mdb", {{"Uno", 6, 1}, {"Due", 7}});
        m_archive = Folder() / "Base.mdb";
    }
    fs::path Folder() const { return m_program / "Libraries"; }
    fs::path Settings() const { return m_program / "velmora.ini"; }
    // A rename is expected to change m_archive itself, so the manager works on the fixture's own
    // path and its callbacks hold `this`. It must not outlive the fixture.
    CLibraryManager Manager()
    {
        return CLibraryManager(Folder(), m_archive, Settings(), [this] { ++m_closed; },
                               [this](const fs::path& p) {
                                   // Reopening is only recorded and then reported as successful,
                                   // so these tests never take the path where the open fails.
                                   m_opened.push_back(p);
                                   return true;
                               });
    }
    // Builds a new manager for each call, so the names come from what is in the folder and not
    // from the state of a manager under test. The working library gets a trailing asterisk.
    std::vector<std::string> Names()
    {
        std::vector<std::string> out;
        for (const auto& e : Manager().List())
            out.push_back(e.name + (e.working ? "*" : ""));
        return out;
    }

    RecordingReporter m_reporter;
    TempProgramFolder m_program;
    fs::path m_archive;
    int m_closed = 0;
    std::vector<fs::path> m_opened;
};

TEST_F(LibraryManager, CreateDuplicateAndList)
{
    auto manager = Manager();
    ASSERT_TRUE(manager.Create("Nuova", "vuota"));
    ASSERT_TRUE(manager.Duplicate("Base", "Copia", "una copia"));
    // A file of another schema version is not listed.
    MakeLibrary(Folder() / "Vecchia.mdb", {{"X", 5}}, "2.0 ");
    const auto list = manager.List();
    // Three and not four: Vecchia was made with version "2.0 ", while MakeLibrary writes "2.1 " by
    // default.
    ASSERT_EQ(list.size(), 3u);
    // The order is by name and not by creation: Nuova was made before Copia but comes last.
    EXPECT_EQ(list[0].name, "Base");
    EXPECT_TRUE(list[0].working);
    EXPECT_EQ(list[0].sections, 2);
    EXPECT_EQ(list[0].polars, 1);
    EXPECT_EQ(list[1].name, "Copia");
    EXPECT_EQ(list[1].description, "una copia");
    EXPECT_EQ(list[1].sections, 2);
    EXPECT_EQ(list[2].name, "Nuova");
    EXPECT_EQ(list[2].description, "vuota");
    EXPECT_EQ(list[2].sections, 0);
    EXPECT_TRUE(m_reporter.Empty());
    // An existing name is never overwritten, and the failure is said.
    EXPECT_FALSE(manager.Create("Copia", ""));
    EXPECT_FALSE(manager.Duplicate("Base", "Nuova", ""));
    // Create and Duplicate report a taken name with the same message, once for each failed call.
    EXPECT_EQ((m_reporter.Ids()), (std::vector<int>{62607, 62607}));
    EXPECT_EQ(manager.List()[1].description, "una copia");
    // Each of the twelve characters between the letters becomes one underscore, so the length
    // stays at 25.
    EXPECT_EQ(CLibraryManager::CleanName("a.b/c\\d:e*f|g'h\"i<j>k?l,m"), "a_b_c_d_e_f_g_h_i_j_k_l_m");
}

TEST_F(LibraryManager, RenamingTheWorkingLibraryMovesItsPathAndSetting)
{
    auto manager = Manager();
    ASSERT_TRUE(manager.Rename("Base", "Alianti", "le mie"));
    EXPECT_EQ(m_archive, Folder() / "Alianti.mdb");
    EXPECT_EQ(CIniFile(Settings()).GetString("Librerie", "Attuale", ""), (Folder() / "Alianti.mdb").string());
    EXPECT_EQ(m_closed, 1);
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0], Folder() / "Alianti.mdb");
    // One name only: the file was moved, and nothing is left under Base.
    EXPECT_EQ(Names(), std::vector<std::string>{"Alianti*"});

    // A rename onto another library fails, is said, and the working path stays.
    ASSERT_TRUE(manager.Create("Altra", ""));
    // Without this, messages from the earlier steps would mix with the one expected from the
    // failing rename.
    m_reporter.Clear();
    EXPECT_FALSE(manager.Rename("Alianti", "Altra", ""));
    EXPECT_EQ(m_reporter.Ids(), std::vector<int>{64882});
    EXPECT_EQ(m_archive, Folder() / "Alianti.mdb");
    EXPECT_EQ(CIniFile(Settings()).GetString("Librerie", "Attuale", ""), (Folder() / "Alianti.mdb").string());
    EXPECT_EQ((Names()), (std::vector<std::string>{"Alianti*", "Altra"}));

    // A change of letter case alone moves the file.
    ASSERT_TRUE(manager.Rename("Altra", "ALTRA", ""));
    // The list compares names by letter case: 'L' sorts before 'l', so ALTRA now comes ahead of
    // Alianti, where Altra came after it.
    EXPECT_EQ((Names()), (std::vector<std::string>{"ALTRA", "Alianti*"}));
}

TEST_F(LibraryManager, DeleteNeverTheWorkingLibrary)
{
    auto manager = Manager();
    ASSERT_TRUE(manager.Create("Altra", ""));
    EXPECT_FALSE(manager.Delete("Base"));
    EXPECT_EQ(m_reporter.Ids(), std::vector<int>{64884});
    EXPECT_TRUE(fs::exists(Folder() / "Base.mdb"));
    EXPECT_TRUE(manager.Delete("Altra"));
    // The file is already gone, which is a failure with its own message, 64883, distinct from the
    // 64884 for the working library.
    EXPECT_FALSE(manager.Delete("Altra"));
    EXPECT_EQ((m_reporter.Ids()), (std::vector<int>{64884, 64883}));
    EXPECT_EQ(Names(), std::vector<std::string>{"Base*"});
}

TEST_F(LibraryManager, LibrariesComeInFromAUsbKeyPlainAndZipped)
{
    TempDir media("velmora-media");
    // The search is given the level above the key, here "user", and has to find the libraries two
    // folders below the key's own name.
    const fs::path key = media / "user" / "KEY" / "VelmoraPro" / "ProLibraries";
    fs::create_directories(key);
    MakeLibrary(key / "Piana.mdb", {{"P1", 6}, {"P2", 7}, {"P3", 8}});
    TempDir work;
    MakeLibrary(work / "Zippata.mdb", {{"Z1", 6, 2}});
    MakeZip(key / "Zippata.zip", {{"Zippata.mdb", ReadFileBytes(work / "Zippata.mdb")}});
    // The library in this archive is sound; the second entry alone must make the whole import
    // fail.
    MakeZip(key / "Cattiva.zip", {{"Cattiva.mdb", ReadFileBytes(work / "Zippata.mdb")}, {"../fuori.txt", "x"}});

    EXPECT_TRUE(FindUsbLibraryFolder({media / "nobody"}).empty());
    // A folder that does not exist is passed over, and the search goes on with the next one.
    const fs::path found = FindUsbLibraryFolder({media / "nobody", media / "user"});
    ASSERT_EQ(found, key);

    auto manager = Manager();
    const auto entries = manager.ListMedium(found);
    ASSERT_EQ(entries.size(), 3u);
    // Listing does not refuse the bad archive; only the import does.
    EXPECT_EQ(entries[0].name, "Cattiva");
    EXPECT_TRUE(entries[0].zipped);
    EXPECT_EQ(entries[1].name, "Piana");
    EXPECT_FALSE(entries[1].zipped);
    EXPECT_EQ(entries[1].sections, 3);
    EXPECT_FALSE(entries[1].imported);
    EXPECT_EQ(entries[2].name, "Zippata");

    EXPECT_TRUE(manager.ImportFromMedium(found, entries[1]));
    EXPECT_TRUE(manager.ImportFromMedium(found, entries[2]));
    EXPECT_TRUE(m_reporter.Empty());
    EXPECT_FALSE(manager.ImportFromMedium(found, entries[0]));
    EXPECT_FALSE(m_reporter.Empty());
    // Not even the sound library of a refused archive may arrive. The two checks after it cover
    // both places where "../fuori.txt" could land.
    EXPECT_FALSE(fs::exists(Folder() / "Cattiva.mdb"));
    EXPECT_FALSE(fs::exists(Folder() / "fuori.txt"));
    EXPECT_FALSE(fs::exists(Folder().parent_path() / "fuori.txt"));
    EXPECT_EQ((Names()), (std::vector<std::string>{"Base*", "Piana", "Zippata"}));
    EXPECT_TRUE(manager.ListMedium(found)[1].imported);
    EXPECT_TRUE(manager.ListMedium(found)[2].imported);  // a zip whose library is in the folder
    // The connection was closed and opened again on the working library around each import.
    EXPECT_EQ(m_closed, 3);
    // The count of three includes the refused import, so the connection is reopened after a
    // failure too, and still on Base.
    EXPECT_EQ(m_opened.back(), Folder() / "Base.mdb");

    // A second import of the same library replaces the file.
    std::error_code ec;
    fs::remove(key / "Piana.mdb");
    // One section in place of three, so the count read afterwards tells a replaced file from a
    // kept one.
    MakeLibrary(key / "Piana.mdb", {{"P1", 6}});
    EXPECT_TRUE(manager.ImportFromMedium(found, manager.ListMedium(found)[1]));
    EXPECT_EQ(manager.List()[1].sections, 1);
    // Nothing but libraries may remain, so neither an unpacked archive nor a temporary file is
    // left behind.
    for (const auto& e : fs::directory_iterator(Folder()))
        EXPECT_EQ(e.path().extension(), ".mdb") << e.path();
}

TEST_F(LibraryManager, ACdIsAMountOfAnOpticalFileSystem)
{
    TempDir media("velmora-media");
    fs::create_directories(media / "my disc" / "ProLibraries");
    fs::create_directories(media / "usb" / "ProLibraries");
    std::string disc = (media / "my disc").string();
    // A mount table separates its fields by blanks and writes a blank inside a path as the octal
    // escape \040, which the search must turn back.
    disc.replace(disc.find(' '), 1, "\\040");
    // Both mounts hold a ProLibraries folder and the vfat one comes first, so only the file system
    // type can decide.
    WriteFileBytes(media / "mounts", "/dev/sdb1 " + (media / "usb").string() + " vfat rw 0 0\n/dev/sr0 " + disc +
                                         " iso9660 ro 0 0\n");
    EXPECT_EQ(FindCdLibraryFolder(media / "mounts"), media / "my disc" / "ProLibraries");
    WriteFileBytes(media / "mounts", "/dev/sdb1 " + (media / "usb").string() + " vfat rw 0 0\n");
    // The disc's folder still exists on disk, but without its line in the table it does not count.
    EXPECT_TRUE(FindCdLibraryFolder(media / "mounts").empty());
}

}  // namespace
}  // namespace velmora::test

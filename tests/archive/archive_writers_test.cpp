// The archive under more than one writer and under writes it refuses: two programs importing
// into one archive at once store every section once; a full or read-only archive ends an import
// at the first refused write with one message; a program opening the archive between another's
// writes gets in.
#include "archive/archive_management.h"
#include "shared/section/archive_fixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <thread>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// A Selig file of a symmetric section whose thickness tells the file apart.
fs::path WriteSection(const fs::path& folder, const std::string& name, double thickness)
{
    const fs::path file = folder / (name + ".dat");
    std::ofstream out(file);
    out << name << "\n";
    constexpr int n = 24;
    const double pi = std::acos(-1.0);
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k <= n; ++k) {
            const int i = pass == 0 ? k : n - k;
            if (pass == 1 && k == 0)
                continue;
            const double x = 0.5 * (1.0 + std::cos(pi * i / n));
            const double y = 5.0 * thickness *
                             (0.2969 * std::sqrt(x) - 0.126 * x - 0.3516 * x * x + 0.2843 * x * x * x - 0.1036 * x * x * x * x);
            out << x << " " << (pass == 0 ? y : -y) << "\n";
        }
    }
    return file;
}

std::vector<fs::path> WriteSections(const fs::path& folder, const std::string& prefix, int count)
{
    fs::create_directories(folder);
    std::vector<fs::path> files;
    for (int i = 0; i < count; ++i)
        files.push_back(WriteSection(folder, prefix + std::to_string(i), 0.06 + 0.0001 * i));
    return files;
}

class ArchiveWriters : public ArchiveTest {
protected:
    // Imports the files in a process of its own, on a connection of its own; the child's exit
    // status is 0 when every file was stored without a warning.
    pid_t ImportInChild(const std::vector<fs::path>& files)
    {
        const pid_t child = fork();
        if (child != 0)
            return child;
        RecordingReporter reporter;
        CDatabase db;
        int status = 2;
        if (OpenAccessDatabase(&db, ArchivePath())) {
            g_pDatabase = &db;
            const ImportResult r = ImportSectionFiles(SectionFileKind::Dat, files, false, &db);
            int failures = 0;
            for (const Message& m : reporter.Messages()) {
                if (m.kind == MessageKind::Information)
                    continue;  // "stored as ..."
                ++failures;
                std::fprintf(stderr, "child %d: %s\n", static_cast<int>(getpid()), m.text.c_str());
            }
            status = r.stored == static_cast<int>(files.size()) && failures == 0 ? 0 : 1;
            g_pDatabase = nullptr;
            db.Close();
        } else {
            for (const Message& m : reporter.Messages())
                std::fprintf(stderr, "child %d: %s\n", static_cast<int>(getpid()), m.text.c_str());
        }
        _exit(status);
    }
};

TEST_F(ArchiveWriters, TwoProgramsImportingAtOnceStoreEverySectionOnce)
{
    const auto a = WriteSections(m_dir / "a", "Writer A ", 300);
    const auto b = WriteSections(m_dir / "b", "Writer B ", 300);
    // The test's own connection stays out of the way of the two writers.
    CloseDatabase(&m_db);
    const pid_t first = ImportInChild(a);
    const pid_t second = ImportInChild(b);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    int status1 = -1;
    int status2 = -1;
    waitpid(first, &status1, 0);
    waitpid(second, &status2, 0);
    ASSERT_TRUE(OpenAccessDatabase(&m_db, ArchivePath()));
    EXPECT_TRUE(WIFEXITED(status1) && WEXITSTATUS(status1) == 0) << status1;
    EXPECT_TRUE(WIFEXITED(status2) && WEXITSTATUS(status2) == 0) << status2;
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Velmora"), 600);
    EXPECT_EQ(Number("SELECT COUNT(DISTINCT Nome) FROM Velmora"), 600);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Velmora WHERE Nome LIKE '%~%'"), 0);
    // Every section with both its surfaces, all 49 points.
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Velmora v WHERE (SELECT COUNT(*) FROM Coordinate c "
                     "WHERE c.Fk_Id_Profilo = v.Id) <> 50"),
              0)
        << Scalar("SELECT group_concat(n) FROM (SELECT DISTINCT (SELECT COUNT(*) FROM Coordinate c WHERE "
                  "c.Fk_Id_Profilo = v.Id) AS n FROM Velmora v)");
    EXPECT_EQ(Scalar("PRAGMA integrity_check"), "ok");
}

// A program that holds the archive for half a second at a time and lets go for a few
// milliseconds between (as a long import does, its commits waiting on the disk) leaves
// another a way in: the opening program's waits are short enough to meet one of the gaps.
TEST_F(ArchiveWriters, OpeningBetweenAnotherProgramsLongWritesGetsIn)
{
    CloseDatabase(&m_db);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        close(ready[0]);
        CDatabase db;
        if (!OpenAccessDatabase(&db, ArchivePath()))
            _exit(2);
        for (bool first = true;; first = false) {
            db.ExecuteSQL("BEGIN EXCLUSIVE");
            if (first && write(ready[1], "x", 1) != 1)
                _exit(3);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            db.ExecuteSQL("COMMIT");
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    close(ready[1]);
    char c = 0;
    const bool held = read(ready[0], &c, 1) == 1;
    close(ready[0]);
    EXPECT_TRUE(held);
    const bool opened = held && OpenAccessDatabase(&m_db, ArchivePath());
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    ASSERT_TRUE(opened);
    EXPECT_EQ(Scalar("PRAGMA integrity_check"), "ok");
}

// A write that every later file would meet as well ends the import at once, with one message.
TEST_F(ArchiveWriters, RefusedWritesEndTheImportWithOneMessage)
{
    struct Case {
        const char* what;
        const char* pragma;
        const char* reason;
    };
    const Case cases[] = {
        {"full disk", nullptr, "database or disk is full"},
        {"read-only archive", "PRAGMA query_only = 1", "attempt to write a readonly database"},
    };
    const auto files = WriteSections(m_dir / "in", "Section ", 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_db.ExecuteSQL("PRAGMA query_only = 0");
        m_db.ExecuteSQL("DELETE FROM Velmora");
        m_db.ExecuteSQL("PRAGMA max_page_count = 1000000");
        m_reporter.Clear();
        // The first few files fit; past them the archive refuses every write.
        ASSERT_EQ(ImportSectionFiles(SectionFileKind::Dat, {files.begin(), files.begin() + 3}, false, &m_db).stored, 3);
        m_reporter.Clear();
        if (c.pragma != nullptr)
            m_db.ExecuteSQL(c.pragma);
        else
            m_db.ExecuteSQL("PRAGMA max_page_count = " + Scalar("PRAGMA page_count"));
        const ImportResult r = ImportSectionFiles(SectionFileKind::Dat, files, false, &m_db);
        EXPECT_TRUE(r.stopped);
        std::vector<Message> warnings;
        for (const Message& m : m_reporter.Messages())
            if (m.kind != MessageKind::Information)  // "stored as ..."
                warnings.push_back(m);
        ASSERT_EQ(warnings.size(), 1u) << warnings[1].text;
        EXPECT_EQ(warnings[0].id, 64220);
        EXPECT_NE(warnings[0].text.find(c.reason), std::string::npos) << warnings[0].text;
        EXPECT_NE(warnings[0].text.find(std::to_string(r.stored) + " file su 30"), std::string::npos);
        m_db.ExecuteSQL("PRAGMA query_only = 0");
        EXPECT_EQ(Number("SELECT COUNT(*) FROM Velmora"), 3 + r.stored);
        EXPECT_EQ(Number("SELECT COUNT(*) FROM Velmora v WHERE (SELECT COUNT(*) FROM Coordinate c "
                         "WHERE c.Fk_Id_Profilo = v.Id) <> 50"),
                  0);
    }
}

}  // namespace
}  // namespace velmora::test

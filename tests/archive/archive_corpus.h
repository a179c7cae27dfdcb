// An archive in a temporary program folder filled from the public section files (every .dat
// file of the corpus that the .dat reader takes), with notes on some rows, and helpers that ask
// the archive file by SQL what a list must show.
#pragma once

#include "shared/section/archive_fixture.h"

#include "shared/section/profilo.h"
#include "support/temp_dir.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::test {

class ArchiveCorpusTest : public ArchiveTest {
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(SharedTestDataDir() / "airfoils"))
            if (e.is_regular_file() && e.path().extension() == ".dat")
                files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            CProfilo p;
            if (p.ReadDatFile(f, false, false, true))
                ++m_stored;
        }
        m_db.ExecuteSQL("UPDATE [Velmora] SET [Note] = 'nota ' || [Id] WHERE [Id] % 3 = 0");
        m_reporter.Clear();
    }

    // The first column of every row of a query.
    std::vector<std::string> Column(const std::string& sql, const std::vector<CSqlValue>& params = {})
    {
        std::vector<std::string> out;
        sqlite3_stmt* s = m_db.Prepare(sql, params);
        while (sqlite3_step(s) == SQLITE_ROW)
            out.emplace_back(sqlite3_column_type(s, 0) == SQLITE_NULL
                                 ? ""
                                 : reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        return out;
    }

    TempProgramFolder m_program;
    int m_stored = 0;
};

}  // namespace velmora::test

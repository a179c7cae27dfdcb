// The polar windows on what the real solver (Debian's xfoil on PATH) computed and stored: NACA
// 2412 at Re 100000 and 500000 read on the half-degree grid, and the Cp window's joined files
// from the solver's own CPWR and DUMP output.
#include "document/document_content.h"
#include "app/core/polar_tables.h"

#include "support/polar_archive.h"
#include "support/program_runner.h"
#include "xfoil/polars/polar_runner.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>

namespace velmora {
namespace {

// Puts the section into a test archive and gives the solver a folder of its own, so the loaders
// can be compared with what was really stored.
class PolarWindowXFoil : public test::ArchiveTest {
protected:
    void SetUp() override
    {
        test::ArchiveTest::SetUp();
        std::filesystem::copy_file(test::OutputDir() / "xf.sh", folder / "xf.sh");
        CProfilo s;
        ASSERT_TRUE(s.ReadDatFile(test::SharedTestDataDir() / "airfoils/aerosandbox_uiuc/naca2412.dat", false, true,
                                  true));
        // The section is loaded back from the archive by name, and its name and id are taken only
        // after that, for use in the requests.
        ASSERT_TRUE(s.LoadByName(s.m_name, true, &m_db));
        name = s.m_name;
        id = s.m_id;
    }
    // Stored alphas of a polar on the grid -8 .. 13 by 0.5, in order.
    std::vector<double> StoredOnGrid(int re)
    {
        std::vector<double> out;
        // The header keeps Re in thousands, so 500000 is looked up as 500. The query does not name
        // the section and relies on one polar for each Re in this archive. Without a header the
        // subquery is NULL and no row matches.
        sqlite3_stmt* st = m_db.Prepare(
            "SELECT Alfa FROM PolariCoordinate WHERE Fk_Id_Polare = (SELECT Id FROM PolariHeader WHERE Re = ?) "
            "ORDER BY Alfa",
            {re / 1000});
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int code = sqlite3_column_int(st, 0);
            // An angle is stored as (alpha + 10) * 10, so 20 is -8, 25 is -7.5 and 230 is 13.
            // Multiples of 5 are the half degrees, and testing the integer avoids rounding
            // trouble.
            if (code % 5 == 0 && code >= 20 && code <= 230)
                out.push_back(code / 10.0 - 10);
        }
        // The statement has to be finalized, as SQLite will not fully close a database while one
        // is still open.
        sqlite3_finalize(st);
        return out;
    }
    test::XFoilProgramFolder folder;
    std::string name;
    long id = -1;
};

TEST_F(PolarWindowXFoil, KindThreeReadsWhatTheSolverStored)
{
    // Exactly the first two rows are checked, whatever the defaults say, and the settings must be
    // written before the runner starts.
    for (int i = 0; i < 20; ++i)
        folder.store.Set("Polari", "Checked" + std::to_string(i), i < 2 ? "1" : "0");
    folder.store.Set("Polari", "Value0", "100000");
    folder.store.Set("Polari", "Value1", "500000");
    CGenerazionePolari runner;
    ASSERT_EQ(runner.RunForSection(name, 0), 1) << (m_reporter.Empty() ? "" : m_reporter.Messages()[0].text);

    CDocumentRequest r;
    r.Kind = 3;
    r.SectionName = name;
    r.SectionId = static_cast<int>(id);
    CDocumentContent doc(r);
    ASSERT_TRUE(doc.Load());
    const CPolarDocument& p = doc.Polars;
    int found = 0;
    for (int s = 0; s < 2; ++s) {
        const int re = s == 0 ? 100000 : 500000;
        SCOPED_TRACE(re);
        // The expected angles come straight from the database, so the test does not depend on
        // which angles the solver managed to converge.
        const std::vector<double> expected = StoredOnGrid(re);
        const std::vector<PolarRow>& rows = p.PolarSeries[static_cast<size_t>(s)].SeriesRows;
        // Equal sizes are required here because the loop indexes both lists.
        ASSERT_EQ(rows.size(), expected.size());
        // The lower bound keeps two nearly empty lists from passing as equal; 43 is the full grid
        // from -8 to 13.
        EXPECT_GT(rows.size(), 30u);
        EXPECT_LE(rows.size(), 43u);
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_NEAR(rows[i].First, expected[i], 1e-9);
            EXPECT_TRUE(rows[i].Cd > 0.003 && rows[i].Cd < 0.2) << rows[i].First;
        }
        found += static_cast<int>(rows.size());
    }
    EXPECT_EQ(p.PolarRowsFound, found);
    EXPECT_EQ(p.PolarGridPoints, 74);  // 86 looked for, capped by RangeAlfa 36 / 0.5 + 2
    // Each series has at least 31 rows, so no fewer than 62 of 74 points are found, about 84 % and
    // above the 60 % limit.
    EXPECT_EQ(p.MissingPointsHint().message, 0);
}

TEST_F(PolarWindowXFoil, CpDataFromTheSolversFiles)
{
    std::filesystem::copy_file(test::SharedTestDataDir() / "airfoils/aerosandbox_uiuc/naca2412.dat", folder / "a.dat");
    test::ProgramRun run;
    run.program = "/bin/sh";
    run.args = {"-c", "xfoil > XFoil.out"};
    // The script names its files without a path, so the solver has to run in the folder where they
    // are read afterwards.
    run.workingDir = folder.Path();
    run.env = {{"LD_PRELOAD", XFoilPreloadLibrary().string()}};
    // PLOP with G switches the graphics off. CPWR and DUMP write the current solution, so each
    // pair must follow its own ALFA and come before the next one.
    run.input = "PLOP\nG F\n\nLOAD a.dat\nPANE\nOPER\nVISC 200000\nITER 100\nALFA 2\nCPWR cp1.txt\nDUMP dump1.txt\n"
                "ALFA 4\nCPWR cp2.txt\nDUMP dump2.txt\n\nQUIT\n";
    const test::ProgramResult result = test::RunProgram(run);
    ASSERT_TRUE(result.started);
    const std::string cp1 = folder.Read("cp1.txt"), dump2 = folder.Read("dump2.txt");
    // Empty result files would make the comparisons below meaningless, so the size is checked
    // first and the solver's log is printed on failure.
    ASSERT_GT(cp1.size(), 1000u) << folder.Read("XFoil.out");
    ASSERT_GT(dump2.size(), 1000u);

    CDocumentRequest r;
    r.SectionName = name;
    r.Reynolds = 200000;
    r.ConditionsText = " - Mach=0.0000 - NCrit=9.00";
    r.CpCaseCount = 2;
    r.CpAlpha[0] = 2;
    r.CpAlpha[1] = 4;
    // List 0 gets the CPWR files and every other list gets the same two DUMP files, so the
    // expected text does not depend on which of the others a kind reads.
    for (int list = 0; list < CDocumentRequest::kCpQuantities; ++list)
        for (int c = 0; c < 2; ++c)
            r.CpFiles[static_cast<size_t>(list)][static_cast<size_t>(c)] =
                (folder / ((list == 0 ? "cp" : "dump") + std::to_string(c + 1) + ".txt")).string();
    const std::string stars = "\n" + std::string(65, '*') + "\n\n";
    // Joins both cases of one prefix in order, with a separator after each, including the last.
    auto joined = [&](const std::string& prefix) {
        return folder.Read(prefix + "1.txt") + stars + folder.Read(prefix + "2.txt") + stars;
    };
    for (int kind = 1; kind <= 13; ++kind) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(WriteCpData(folder.Path(), r, kind));
        const std::string data = folder.Read("Data.txt");
        const CpFileLists lists = CpFileListsFor(kind);
        // Kinds with a header put name, angle, Re and conditions before each case of list 0.
        if (lists.header) {
            EXPECT_EQ(data, name + "\nDistribuzione Cp per Alfa = 2.0 gradi\nRe = 200000\nMach=0.0000 - NCrit=9.00\n\n" +
                                cp1 + stars + name +
                                "\nDistribuzione Cp per Alfa = 4.0 gradi\nRe = 200000\nMach=0.0000 - NCrit=9.00\n\n" +
                                folder.Read("cp2.txt") + stars);
        } else {
            // Without headers the lists follow one another, both cases of one list before the
            // next, so the DUMP pair repeats once for each list.
            std::string expected;
            for (size_t i = 0; i < lists.lists.size(); ++i)
                expected += joined("dump");
            EXPECT_EQ(data, expected);
        }
    }
}

}  // namespace
}  // namespace velmora

// The batch polar runner with the real solver (Debian's xfoil on PATH): NACA 2412 at Re 100000
// and 500000, checked row by row against the Dati.pol files the solver wrote, and the script the
// program wrote run again by hand.
#include "xfoil/polars/polar_runner.h"

#include "platform/process.h"
#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"
#include "support/program_runner.h"
#include "xfoil_test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>

namespace velmora {
namespace {

// Keeps what every run had and made (XFoil-<Re>-<d>.cmd, a-<Re>-<d>.dat, Dati-<Re>-<d>.pol in the
// program folder, d 0 for the upward sweep), around the real solver.
const char* kKeepingWrapper = R"(n=$(sed -n 's/^VISC //p' XFoil.cmd)-$(grep -c '^ASEQ 2.00 -' XFoil.cmd)
cp XFoil.cmd ../../XFoil-$n.cmd
cp a.dat ../../a-$n.dat
xfoil
rc=$?
cp Dati.pol ../../Dati-$n.pol
exit $rc
)";

struct StoredPoint {
    int alfa, cl, cd, cm;
};

class PolarRunnerXFoil : public test::ArchiveTest {
protected:
    void SetUp() override
    {
        test::ArchiveTest::SetUp();
        std::filesystem::copy_file(test::OutputDir() / "xf.sh", folder / "xf.sh");
        CProfilo s;
        ASSERT_TRUE(s.ReadDatFile(test::SharedTestDataDir() / "airfoils/aerosandbox_uiuc/naca2412.dat", false, true,
                                  true));
        sectionName = s.m_name;
        ASSERT_NEAR(s.m_maxCamber, 2.0, 0.2);
        for (int i = 0; i < 20; ++i)
            folder.store.Set("Polari", "Checked" + std::to_string(i), i < 2 ? "1" : "0");
        folder.store.Set("Polari", "Value0", "100000");
        folder.store.Set("Polari", "Value1", "500000");
        folder.MakeFakeSolver(kKeepingWrapper);
    }
    std::vector<StoredPoint> Stored(int re)
    {
        std::vector<StoredPoint> out;
        sqlite3_stmt* st = m_db.Prepare(
            "SELECT Alfa, CL, CD, CM FROM PolariCoordinate WHERE Fk_Id_Polare = "
            "(SELECT Id FROM PolariHeader WHERE Re = ?) ORDER BY rowid",
            {re / 1000});
        while (sqlite3_step(st) == SQLITE_ROW)
            out.push_back({sqlite3_column_int(st, 0), sqlite3_column_int(st, 1), sqlite3_column_int(st, 2),
                           sqlite3_column_int(st, 3)});
        sqlite3_finalize(st);
        return out;
    }

    test::XFoilProgramFolder folder;
    std::string sectionName;
};

// The file's value in ten-thousandths as stored: its four decimals, a negative one a unit toward
// zero.
int AsStored(double v)
{
    const int exact = static_cast<int>(std::lround(v * 10000));
    return v < 0 ? exact + 1 : exact;
}

TEST_F(PolarRunnerXFoil, Naca2412AtTwoReynoldsNumbers)
{
    CGenerazionePolari runner;
    ASSERT_EQ(runner.RunForSection(sectionName, 0), 1)
        << (m_reporter.Empty() ? "" : m_reporter.Messages()[0].text);
    EXPECT_EQ(runner.m_computed, 2);
    EXPECT_EQ(Number("SELECT count(*) FROM PolariHeader WHERE NoMod = 1"), 2);
    for (int polar = 0; polar < 2; ++polar) {
        const int re = polar == 0 ? 100000 : 500000;
        SCOPED_TRACE(re);
        const std::string up = folder.Read(StrFormat("XFoil-%i-0.cmd", re));
        const std::string down = folder.Read(StrFormat("XFoil-%i-1.cmd", re));
        EXPECT_NE(up.find("ASEQ 2.00 13.00 0.10\n"), std::string::npos);
        EXPECT_NE(down.find("ASEQ 2.00 -8.00 -0.10\n"), std::string::npos);
        EXPECT_NE(up.find(StrFormat("VISC %i\n", re)), std::string::npos);

        std::vector<PolarFilePoint> expected = ReadPolarPoints(folder.Read(StrFormat("Dati-%i-0.pol", re)));
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(expected.front().alpha, 2.0);
        std::vector<PolarFilePoint> lower = ReadPolarPoints(folder.Read(StrFormat("Dati-%i-1.pol", re)));
        ASSERT_FALSE(lower.empty());
        ASSERT_EQ(lower.front().alpha, 2.0);
        expected.insert(expected.end(), lower.begin() + 1, lower.end());
        EXPECT_GT(expected.size(), 25u);

        const std::vector<StoredPoint> stored = Stored(re);
        ASSERT_EQ(stored.size(), expected.size());
        for (size_t i = 0; i < stored.size(); ++i) {
            SCOPED_TRACE(expected[i].alpha);
            EXPECT_EQ(stored[i].alfa, static_cast<int>(std::lround((expected[i].alpha + 10) * 10)));
            EXPECT_EQ(stored[i].cl, AsStored(expected[i].cl));
            EXPECT_EQ(stored[i].cm, AsStored(expected[i].cm));
            EXPECT_NEAR(stored[i].cd / 10000.0, expected[i].cd, 0.00005 + 1e-12);
        }
    }

    // The script the program wrote, run by hand on the same section file, gives the same file.
    test::TempDir byHand;
    std::filesystem::copy_file(folder / "a-100000-1.dat", byHand / "a.dat");
    test::ProgramRun run;
    run.program = "/bin/sh";
    run.args = {"-c", "xfoil < \"$0\" > XFoil.out", (folder / "XFoil-100000-1.cmd").string()};
    run.workingDir = byHand.Path();
    run.env = {{"LD_PRELOAD", XFoilPreloadLibrary().string()}};
    const test::ProgramResult result = test::RunProgram(run);
    EXPECT_EQ(byHand.Read("Dati.pol"), folder.Read("Dati-100000-1.pol"));

    // A second request starts no solver.
    CGenerazionePolari again;
    EXPECT_EQ(again.RunForSection(sectionName, 0), 1);
    EXPECT_EQ(again.m_computed, 0);
    std::filesystem::remove(folder / "XFoil-100000-0.cmd");
    EXPECT_EQ(again.RunForSection(sectionName, 0), 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "XFoil-100000-0.cmd"));
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// E387 at Re 100000 by 0.1 degree: Debian's solver halts the downward sweep after -4.2 degrees
// (four angles without convergence in a row); the polar is stored from -4.0 and says so.
TEST_F(PolarRunnerXFoil, E387CutByTheSolverSaysWhichRangeWasComputed)
{
    CProfilo s;
    ASSERT_TRUE(s.ReadDatFile(test::SharedTestDataDir() / "airfoils/xfoil_runs/e387.dat", false, true, true));
    folder.MakeFakeSolver("exec xfoil\n");
    folder.store.Set("Polari", "Checked1", "0");
    CGenerazionePolari runner;
    ASSERT_EQ(runner.RunForSection(s.m_name, 1), 1);
    ASSERT_EQ(m_reporter.Count(), 1u);
    const std::string& text = m_reporter.Messages()[0].text;
    EXPECT_NE(text.find("a Re = 100000 memorizzata con meno angoli di quelli richiesti: calcolata da -4.0 a "),
              std::string::npos) << text;
    EXPECT_NE(text.find("invece che da -8.0 a 13.0"), std::string::npos) << text;
    EXPECT_NE(text.find("XFoil ha interrotto la sequenza dopo 4 angoli di seguito senza convergenza oltre -4.0 gradi"),
              std::string::npos) << text;
}

}  // namespace
}  // namespace velmora

// The set-ups of types 2 and 4 and the pre-processing with the real solver (Debian's xfoil on
// PATH): one section named twice is computed once; each type-4 change reaches the solver as its
// commands, changes the geometry the solver reports and is stored under its own key; the
// pre-processing computes what is missing, nothing on a second start, and resumes where it was
// suspended.
#include "xfoil/polars/polar_runner.h"
#include "xfoil/polars/polar_setup_types.h"

#include "shared/database/table_polari_header.h"
#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"
#include "xfoil_test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Keeps the script and the solver's output of every run in run-<n> of the program folder; runs
// side by side take their numbers in the order they get there.
const char* kKeepingWrapper = R"(n=0
while ! mkdir ../../run-$n 2>/dev/null; do n=$((n+1)); done
cp XFoil.cmd ../../run-$n/
xfoil
rc=$?
cp XFoil.out ../../run-$n/
exit $rc
)";

std::string ReadText(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class PolarSetupTypesXFoil : public test::ArchiveTest {
protected:
    void SetUp() override
    {
        test::ArchiveTest::SetUp();
        fs::copy_file(test::OutputDir() / "xf.sh", folder / "xf.sh");
        naca = Import("aerosandbox_uiuc/naca2412.dat", &nacaId);
        mh = Import("aerosandbox_uiuc/mh32.dat");
        e387 = Import("xfoil_runs/e387.dat");
        folder.MakeFakeSolver(kKeepingWrapper);
    }
    std::string Import(const char* file, long* id = nullptr)
    {
        CProfilo s;
        EXPECT_TRUE(s.ReadDatFile(test::SharedTestDataDir() / "airfoils" / file, false, true, true));
        if (id)
            *id = s.m_id;
        return s.m_name;
    }
    int Runs() const
    {
        int n = 0;
        while (fs::exists(folder.Path() / ("run-" + std::to_string(n))))
            ++n;
        return n;
    }
    fs::path Run(int n) const { return folder.Path() / ("run-" + std::to_string(n)); }

    test::XFoilProgramFolder folder;
    std::string naca, mh, e387;
    long nacaId = 0;
};

TEST_F(PolarSetupTypesXFoil, Type2ComputesASectionNamedTwiceOnce)
{
    CGenerazionePolari runner;
    ASSERT_EQ(runner.RunForSections({naca, mh, e387, naca, ""}, {1, 1, 1, 1, 0}, 200000, 0), 1)
        << m_reporter.Count();
    EXPECT_EQ(runner.m_computed, 3);
    EXPECT_EQ(Number("SELECT count(*) FROM PolariHeader WHERE Re = 200 AND NoMod = 1"), 3);
    EXPECT_EQ(Number("SELECT count(DISTINCT Fk_Id_Profilo) FROM PolariHeader"), 3);
    EXPECT_EQ(Runs(), 6);  // two sweeps each
}

TEST_F(PolarSetupTypesXFoil, Type4ChangesReachTheSolverAndAreStoredUnderTheirOwnKeys)
{
    struct Row {
        const char* what;
        void (*set)(CPolarConditions&);
        const char* commands;  // the lines the script holds for it
        const char* bytes;     // XTRSup .. CurvMaxP as stored
        const char* reported;  // what the solver says of the changed section (a pattern)
    };
    const Row rows[] = {
        {"strips", [](CPolarConditions& c) {
             c.m_topTransitionFlag = c.m_bottomTransitionFlag = 1;
             c.m_topTransition = 0.3;
             c.m_bottomTransition = 0.5;
         },
         "XTR\n0.3000\n0.5000\n", "60,100,255,255,255,255,255,255,255,255,255,255",
         "Side 1 forced transition at x/c = +0\\.3000"},
        {"flap", [](CPolarConditions& c) {
             c.m_flapFlag = 1;
             c.m_flapAngle = 5;
             c.m_flapHinge = 0.75;
         },
         nullptr, "255,255,150,140,255,255,255,255,255,255,255,255",
         "Flap hinge: x,y = +0\\.75000 +0\\.01300"},
        {"nose", [](CPolarConditions& c) {
             c.m_noseFlag = 1;
             c.m_noseRadiusRatio = 1.5;
             c.m_noseBlending = 0.1;
         },
         "LERA\n1.5000\n0.1000\n", "255,255,255,255,38,40,255,255,255,255,255,255", "New LE radius = "},
        {"trailing edge", [](CPolarConditions& c) {
             c.m_teFlag = 1;
             c.m_teGap = 0.01;
             c.m_teBlending = 0.8;
         },
         "TGAP\n0.0100\n0.8000\n", "255,255,255,255,255,255,1,160,255,255,255,255",
         "Blunt trailing edge\\. +Gap = +0\\.01000"},
        {"thickness", [](CPolarConditions& c) {
             c.m_thicknessFlag = 1;
             c.m_maxThickness = 0.10;
         },
         "TSET\n0.1000\n\n", "255,255,255,255,255,255,255,255,100,255,255,255", "Max thickness = +0\\.(099[5-9]|100[0-4])"},
        {"thickness position", [](CPolarConditions& c) {
             c.m_thicknessPosFlag = 1;
             c.m_thicknessPos = 0.35;
         },
         "HIGH\n0.3500\n\n", "255,255,255,255,255,255,255,255,255,70,255,255",
         "Max thickness = +0\\.1[0-9]+ +at x = +0\\.3[4-6]"},
        {"camber", [](CPolarConditions& c) {
             c.m_camberFlag = 1;
             c.m_maxCamber = 0.03;
         },
         "TSET\n\n0.0300\n", "255,255,255,255,255,255,255,255,255,255,30,255", "Max camber += +0\\.0300"},
    };
    const size_t n = std::size(rows);
    std::vector<CPolarConditions> conditions(n, CPolarConditions(0.0, 9.0));
    std::vector<CGenerazionePolari::AdvancedRow> advanced;
    for (size_t i = 0; i < n; ++i) {
        rows[i].set(conditions[i]);
        advanced.push_back({naca, 200000, &conditions[i]});
    }
    {
        CGenerazionePolari runner;
        ASSERT_EQ(runner.RunAdvanced(advanced, 0), 1) << m_reporter.Count();
        EXPECT_EQ(runner.m_computed, static_cast<int>(n));
    }
    ASSERT_EQ(Runs(), static_cast<int>(2 * n));
    // The rows' runs by the change each script makes (side by side they end in any order).
    std::vector<std::vector<fs::path>> runsOf(n);
    for (int r = 0; r < Runs(); ++r) {
        const std::string script = ReadText(Run(r) / "XFoil.cmd");
        for (size_t i = 0; i < n; ++i)
            if (script.find(rows[i].commands ? rows[i].commands : "FLAP\n") != std::string::npos)
                runsOf[i].push_back(Run(r));
    }

    for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(rows[i].what);
        ASSERT_EQ(runsOf[i].size(), 2u);
        for (const fs::path& run : runsOf[i]) {
            const std::string script = ReadText(run / "XFoil.cmd");
            const std::string out = ReadText(run / "XFoil.out");
            if (rows[i].commands) {
                EXPECT_NE(script.find(rows[i].commands), std::string::npos) << script;
            }
            if (i == 1) {
                std::smatch m;
                ASSERT_TRUE(std::regex_search(script, m, std::regex("FLAP\n0\\.7500\n(-?\\d+\\.\\d{4})\n5\\.0000\n")))
                    << script;
                // NACA 2412 at 75 %: camber line 0.02 / 0.36 x (0.2 + 0.6 x 0.75 - 0.5625) = 0.0132.
                EXPECT_NEAR(std::stod(m[1]), 0.0132, 0.0004);
            }
            if (i != 0) {  // the geometry changes
                EXPECT_NE(script.find("exec\n"), std::string::npos) << script;
                EXPECT_NE(script.find("GDES\n"), std::string::npos) << script;
            }
            if (rows[i].reported) {
                EXPECT_TRUE(std::regex_search(out, std::regex(rows[i].reported))) << out;
            }
            EXPECT_EQ(out.find("not recognized"), std::string::npos) << out.substr(0, 6000);
        }
        // Its own header, found again by its key.
        const long id = CTablePolariHeader(g_pDatabase).FindPolarId(nacaId, 200000, 0, &conditions[i]);
        ASSERT_GT(id, 0);
        EXPECT_EQ(Scalar("SELECT XTRSup || ',' || XTRInf || ',' || FlapAngle || ',' || FlapHinge || ',' || "
                         "NoseRadiusR || ',' || NoseBlending || ',' || TESpess || ',' || TEBlending || ',' || "
                         "SpessMax || ',' || SpessMaxP || ',' || CurvMax || ',' || CurvMaxP FROM PolariHeader "
                         "WHERE NoMod = 0 AND Re = 200 AND Id = " + std::to_string(id)),
                  rows[i].bytes);
        EXPECT_GT(Number("SELECT count(*) FROM PolariCoordinate WHERE Fk_Id_Polare = " + std::to_string(id)), 10);
    }
    EXPECT_EQ(Number("SELECT count(*) FROM PolariHeader"), static_cast<long long>(n));
}

TEST_F(PolarSetupTypesXFoil, PreprocessingComputesWhatIsMissingOnceAndResumesAfterSuspend)
{
    for (int i = 0; i < 20; ++i)
        folder.store.Set("Polari", "ValueDefault" + std::to_string(i), i == 0 ? "100000" : i == 1 ? "300000" : "0");
    CPreelaboraPolari first;
    first.Count();
    EXPECT_EQ(first.m_missing, 6);
    // Suspended during the second section, as the button is heard between two polars.
    int polars = 0;
    first.Run([] {}, [&] {
        if (first.m_computed > polars) {
            polars = first.m_computed;
            if (polars == 3)
                first.Suspend();
        }
    });
    EXPECT_EQ(first.m_computed, 3);
    EXPECT_EQ(first.m_scanned, 2);
    EXPECT_EQ(Number("SELECT count(*) FROM PolariHeader"), 3);
    const long secondId = first.m_resumeId;
    EXPECT_EQ(Number("SELECT count(*) FROM PolariHeader WHERE Fk_Id_Profilo = " + std::to_string(secondId)), 1);
    const int runsBefore = Runs();

    // Started again: the second section is scanned again and finished, then the third.
    first.Run([] {}, {});
    EXPECT_EQ(first.m_computed, 6);
    EXPECT_EQ(first.m_missing, 0);
    EXPECT_EQ(first.m_scanned, 2 + 2);
    EXPECT_EQ(Number("SELECT count(*) FROM PolariHeader WHERE NoMod = 1"), 6);
    EXPECT_EQ(Runs() - runsBefore, 3 * 2);

    // A new start: all there, no solver run.
    CPreelaboraPolari again;
    again.Count();
    EXPECT_EQ(again.m_missing, 0);
    EXPECT_EQ(again.m_stored, 6);
    const int runsDone = Runs();
    again.Run([] {}, {});
    EXPECT_EQ(again.m_computed, 0);
    EXPECT_EQ(again.m_scanned, 3);
    EXPECT_EQ(Runs(), runsDone);
}

}  // namespace
}  // namespace velmora

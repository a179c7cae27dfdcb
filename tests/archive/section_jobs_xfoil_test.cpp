// The section jobs and the .xfc elaborations with the real solver (xfoil on PATH) and the
// scripts supplied beside the program, on a real archive in a temporary program folder.
#include "archive/xfc_scripts.h"
#include "platform/process.h"
#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "xfoil/section_jobs.h"
#include "xfoil/session/xfoil_session.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// The mean distance of each point from the middle of its two neighbours, along the outline
// from the upper trailing edge round the nose to the lower one (percent of chord).
double Roughness(const CProfilo& s)
{
    std::vector<std::pair<double, double>> pts;
    for (int i = s.m_upper.GetSize() - 1; i >= 0; --i)
        pts.emplace_back(s.m_upper.GetAt(i)->x, s.m_upper.GetAt(i)->y);
    for (int i = 1; i < s.m_lower.GetSize(); ++i)
        pts.emplace_back(s.m_lower.GetAt(i)->x, s.m_lower.GetAt(i)->y);
    double sum = 0.0;
    for (size_t i = 1; i + 1 < pts.size(); ++i)
        sum += std::hypot(pts[i].first - (pts[i - 1].first + pts[i + 1].first) / 2.0,
                          pts[i].second - (pts[i - 1].second + pts[i + 1].second) / 2.0);
    return sum / static_cast<double>(pts.size() - 2);
}

class SectionJobsThroughXFoil : public ArchiveTest {
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        for (const char* f : {"RunCmd.sh", kNoseRadiusTemplate, kThicknessCamberTemplate, kTrailingEdgeTemplate,
                              kFlapTemplate, "Interp.xfc", "Smooth1.xfc", "Smooth2.xfc", "Smooth3.xfc", "Smooth4.xfc"})
            fs::copy_file(OutputDir() / f, m_program / f);
    }
    void TearDown() override
    {
        CloseXFoilProcesses();
        ArchiveTest::TearDown();
    }
    // Stores a public section file in the archive, with two polars; returns it as stored.
    CProfilo Stored(const fs::path& file)
    {
        CProfilo p;
        EXPECT_TRUE(p.ReadDatFile(file, false, true, true)) << file;
        CProfilo loaded;
        EXPECT_TRUE(loaded.LoadByName(p.m_name, false, &m_db));
        for (int re : {100, 200}) {
            m_db.ExecuteSQL("INSERT INTO PolariHeader (Fk_Id_Profilo, Re, NoMod) VALUES (" +
                            std::to_string(loaded.m_id) + ", " + std::to_string(re) + ", 1)");
            m_db.ExecuteSQL("INSERT INTO PolariCoordinate (Fk_Id_Polare, Alfa, CL, CD, CM) VALUES "
                            "((SELECT MAX(Id) FROM PolariHeader), 4, 812, 95, -41)");
        }
        return loaded;
    }
    static fs::path Airfoil(const char* name) { return SharedTestDataDir() / "airfoils" / name; }
    // Everything the archive holds of one section: its row, its points, its polars.
    std::string Rows(long id)
    {
        const std::string i = std::to_string(id);
        return Scalar("SELECT group_concat(Id || Nome || ifnull(Note,'') || MaxWidth || MaxCamber || "
                      "ifnull(CodiceLibreria,'') || ifnull(IdInLibreria,''), '|') FROM Velmora WHERE Id = " + i) +
               "#" +
               Scalar("SELECT group_concat(FlagSopraSotto || ':' || X || ':' || Y, '|') FROM "
                      "(SELECT * FROM Coordinate WHERE Fk_Id_Profilo = " + i + " ORDER BY rowid)") +
               "#" +
               Scalar("SELECT group_concat(h.Id || ':' || h.Re || ':' || c.Alfa || ':' || c.CL || ':' || c.CD, '|') "
                      "FROM PolariHeader h JOIN PolariCoordinate c ON c.Fk_Id_Polare = h.Id WHERE "
                      "h.Fk_Id_Profilo = " + i);
    }
    // Runs a job and stores its result under the source's name with the suffix; returns what the
    // archive then holds under the stored name.
    CProfilo RunAndStore(const CProfilo& source, const SectionScriptJob& job, const std::string& suffix)
    {
        CProfilo result;
        EXPECT_TRUE(RunSectionScriptJob(source, job, result)) << ::testing::PrintToString(m_reporter.Ids());
        EXPECT_TRUE(StoreJobResult(result, source.m_name + suffix, "note", &m_db));
        CProfilo stored;
        EXPECT_TRUE(stored.LoadByName(result.m_name, false, &m_db)) << result.m_name;
        return stored;
    }
    TempProgramFolder m_program;
};

TEST_F(SectionJobsThroughXFoil, TrailingEdgeThicknessOfAClosedSection)
{
    const CProfilo source = Stored(Airfoil("xfoil_runs/e387.dat"));
    ASSERT_NEAR(source.GetTrailingEdgeGap(), 0.0, 1e-6);
    const std::string before = Rows(source.m_id);
    const CProfilo stored = RunAndStore(source, TrailingEdgeJob(1.0, 60.0, 100.0), "-TE");
    EXPECT_EQ(stored.m_name, "E387-TE");
    EXPECT_EQ(stored.m_notes, "note");
    EXPECT_NEAR(stored.GetTrailingEdgeGap(), 1.0, 0.02);
    EXPECT_EQ(Rows(source.m_id), before);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM PolariHeader WHERE Fk_Id_Profilo = " + std::to_string(stored.m_id)), 0);
    // The same name again is taken by the first result.
    const CProfilo second = RunAndStore(source, TrailingEdgeJob(1.0, 60.0, 100.0), "-TE");
    EXPECT_EQ(second.m_name, "E387-TE~1");
    EXPECT_TRUE(m_reporter.Empty()) << ::testing::PrintToString(m_reporter.Ids());
}

TEST_F(SectionJobsThroughXFoil, ThicknessAndCamber)
{
    const CProfilo source = Stored(Airfoil("aerosandbox_uiuc/naca2412.dat"));
    const std::string before = Rows(source.m_id);
    ThicknessCamberRequest request;
    request.setCamber = true;
    request.thickness = 10.0;
    request.camber = 3.0;
    CProfilo stored = RunAndStore(source, ThicknessCamberJob(request), "-mod");
    stored.ComputeGeometryParameters();
    EXPECT_NEAR(stored.m_maxThickness, 10.0, 0.05);
    EXPECT_NEAR(stored.m_maxCamber, 3.0, 0.05);
    EXPECT_EQ(Rows(source.m_id), before);
}

TEST_F(SectionJobsThroughXFoil, NoseRadiusDoubled)
{
    const CProfilo source = Stored(Airfoil("aerosandbox_uiuc/mh32.dat"));
    const std::string before = Rows(source.m_id);
    const double radius = source.GetLeadingEdgeRadius();
    ASSERT_GT(radius, 0.0);
    const CProfilo stored = RunAndStore(source, NoseRadiusJob(2.0 * radius, radius, 10.0, 100.0), "-nose");
    EXPECT_EQ(stored.m_name, source.m_name + "-nose");
    // The archive's radius measure depends on the spacing of the points near the nose, and the
    // solver gets the section repanelled: the ratio to the stored source is near 2, and the
    // same job with ratio 1 (the same panelling, no change) shows the change is the job's.
    const double ratio = stored.GetLeadingEdgeRadius() / radius;
    EXPECT_GT(ratio, 1.8);
    EXPECT_LT(ratio, 2.6);
    const CProfilo same = RunAndStore(source, NoseRadiusJob(radius, radius, 10.0, 100.0), "-nose");
    EXPECT_EQ(same.m_name, source.m_name + "-nose~1");
    EXPECT_GT(stored.GetLeadingEdgeRadius(), 1.3 * same.GetLeadingEdgeRadius());
    EXPECT_EQ(Rows(source.m_id), before);
}

TEST_F(SectionJobsThroughXFoil, FlapOnTheMeanLineIsWhatTheSolverMakesByHand)
{
    const CProfilo source = Stored(Airfoil("aerosandbox_uiuc/naca2412.dat"));
    const std::string before = Rows(source.m_id);
    double xh = 0.0;
    ASSERT_TRUE(FlapHingeX(20.0, 100.0, &xh));
    const double yh = FlapHingeY(source, xh, kHingeMean, 10.0, 10.0, 100.0);
    const CProfilo stored = RunAndStore(source, FlapJob(xh, yh, 10.0), "-flap");
    EXPECT_EQ(Rows(source.m_id), before);

    // By hand: the same old.dat, the solver run on its commands in a folder of its own.
    TempDir hand;
    CProfilo out = source;
    ASSERT_TRUE(out.WriteDatFile(hand.Path() / "old.dat", true));
    char hinge[64];
    std::snprintf(hinge, sizeof hinge, "%.6f\n%.6f\n", xh, yh);
    hand.Write("hand.cmd", std::string("PLOP\nG\n\nLOAD old.dat\nGDES\nFLAP\n") + hinge +
                               "10\nEXEC\n\nSAVE new.dat\n\nQUIT\n");
    SpawnRequest request;
    request.program = "xfoil";
    request.workingDir = hand.Path();
    if (const fs::path preload = XFoilPreloadLibrary(); !preload.empty())
        request.setEnv.emplace_back("LD_PRELOAD", preload.string());
    request.in = StdStream::FromFile(hand.Path() / "hand.cmd");
    request.out = StdStream::Null();
    request.err = StdStream::Null();
    request.tag = "xfoil";
    const SpawnResult started = SpawnProcess(request);
    ASSERT_GT(started.pid, 0) << started.errorText;
    ProcessStatus status;
    ASSERT_TRUE(WaitProcess(started.pid, std::chrono::seconds(30), &status));
    CProfilo byHand;
    ASSERT_TRUE(byHand.ReadDatFile(hand.Path() / "new.dat", false, false, false));

    ASSERT_EQ(stored.m_upper.GetSize(), byHand.m_upper.GetSize());
    ASSERT_EQ(stored.m_lower.GetSize(), byHand.m_lower.GetSize());
    double worst = 0.0;
    for (const auto* pair : {&stored.m_upper, &stored.m_lower}) {
        const CPointArray& mine = *pair;
        const CPointArray& theirs = pair == &stored.m_upper ? byHand.m_upper : byHand.m_lower;
        for (int i = 0; i < mine.GetSize(); ++i)
            worst = std::max({worst, std::fabs(mine.GetAt(i)->x - theirs.GetAt(i)->x),
                              std::fabs(mine.GetAt(i)->y - theirs.GetAt(i)->y)});
    }
    EXPECT_LT(worst, 1e-4 * 100.0);  // percent of chord
    CProfilo flapped = stored;
    CProfilo plain = source;
    flapped.ComputeGeometryParameters();
    plain.ComputeGeometryParameters();
    EXPECT_GT(flapped.m_maxCamber, plain.m_maxCamber);
}

TEST_F(SectionJobsThroughXFoil, FailedRunLeavesTheResultAlone)
{
    const CProfilo source = Stored(Airfoil("aerosandbox_uiuc/naca2412.dat"));
    // A template that saves nothing: the solver ends well but gives no section back.
    m_program.Write(kTrailingEdgeTemplate, "PLOP\nG\n\nLOAD old.dat\nGDES\nTGAP\n@~@gap@~@\n@~@x_blending@~@\nEXEC\n\nQUIT\n");
    CProfilo result;
    result.m_name = "untouched";
    EXPECT_FALSE(RunSectionScriptJob(source, TrailingEdgeJob(1.0, 60.0, 100.0), result));
    EXPECT_EQ(result.m_name, "untouched");
    EXPECT_EQ(m_reporter.Ids(), std::vector<int>{62563});
    // A template that does not fill never reaches the solver: one message, the template's.
    m_reporter.Clear();
    m_program.Write(kTrailingEdgeTemplate, "TGAP\n@~@gap@~@\n@~@blend@~@\n");
    EXPECT_FALSE(RunSectionScriptJob(source, TrailingEdgeJob(1.0, 60.0, 100.0), result));
    EXPECT_EQ(m_reporter.Count(), 1u);
    EXPECT_FALSE(m_reporter.HasId(62563));
    EXPECT_FALSE(StoreJobResult(result, "empty", "", &m_db));
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Velmora"), 1);
}

TEST_F(SectionJobsThroughXFoil, InterpolationStoresMorePointsUnderTheSameId)
{
    const CProfilo source = Stored(Airfoil("aerosandbox_uiuc/goe10k.dat"));
    ASSERT_EQ(source.m_upper.GetSize() + source.m_lower.GetSize(), 30);  // 29 points, the nose twice
    ASSERT_TRUE(RunXfcScriptOnSection(source.m_name, XfcScriptOfCommand(32918)));
    EXPECT_EQ(m_reporter.Ids(), std::vector<int>{62562});
    CProfilo after;
    ASSERT_TRUE(after.LoadById(source.m_id, false, &m_db));
    EXPECT_EQ(after.m_name, source.m_name);
    EXPECT_GT(after.m_upper.GetSize(), 100);
    EXPECT_GT(after.m_lower.GetSize(), 100);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Velmora"), 1);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM PolariHeader WHERE Fk_Id_Profilo = " + std::to_string(source.m_id)), 2);
}

TEST_F(SectionJobsThroughXFoil, StrongerSmoothingLowersTheRoughnessMore)
{
    // A digitised outline: the E387 with a deterministic ripple of 0.08 % of chord on the
    // surfaces away from the ends.
    CProfilo rough;
    ASSERT_TRUE(rough.ReadDatFile(Airfoil("xfoil_runs/e387.dat"), false, true, false));
    unsigned state = 12345;
    for (CPointArray* surface : {&rough.m_upper, &rough.m_lower})
        for (int i = 0; i < surface->GetSize(); ++i) {
            state = state * 1103515245u + 12345u;
            if (surface->GetAt(i)->x > 2.0 && surface->GetAt(i)->x < 98.0)
                surface->GetAt(i)->y += (static_cast<double>((state >> 16) & 0x7FFF) / 32767.0 - 0.5) * 0.16;
        }
    double previous = Roughness(rough);
    for (int id = 32919; id <= 32922; ++id) {
        // Each strength on a row of its own holding the same outline.
        CProfilo row = rough;
        row.m_id = -1;
        row.m_name = "E387 digitised " + std::to_string(id);
        ASSERT_TRUE(row.Save(-1, 0, &m_db));
        ASSERT_TRUE(RunXfcScriptOnSection(row.m_name, XfcScriptOfCommand(id))) << id;
        CProfilo smoothed;
        ASSERT_TRUE(smoothed.LoadById(row.m_id, false, &m_db));
        const double r = Roughness(smoothed);
        EXPECT_LT(r, previous) << XfcScriptOfCommand(id);
        previous = r;
    }
}

TEST_F(SectionJobsThroughXFoil, UserScriptThatWritesNothingLeavesTheSection)
{
    const CProfilo source = Stored(Airfoil("aerosandbox_uiuc/mh32.dat"));
    const std::string before = Rows(source.m_id);
    TempDir user;
    user.Write("mine.xfc", "PLOP\nG\n\nLOAD old.dat\nGDES\nTGAP\n0.01\n0.3\nEXEC\n\nQUIT\n");
    EXPECT_FALSE(RunXfcScriptOnSection(source.m_name, user.Path() / "mine.xfc"));
    EXPECT_EQ(m_reporter.Ids(), std::vector<int>{62563});
    EXPECT_EQ(Rows(source.m_id), before);
    EXPECT_FALSE(RunXfcScriptOnSection("no such section", "Interp.xfc"));
}

}  // namespace
}  // namespace velmora::test

// The mixes of two sections on public sections stored in a real archive: exact weights, the
// points each result takes, the repanelling of coarse sources in memory, the combinations of
// shape and camber and of surfaces, the store of a result as a new row, the settings that are
// written only when they change, and the preview drawn into an image.
#include "archive/mix_preview.h"
#include "archive/mix_sections.h"
#include "archive/mix_settings.h"
#include "platform/device/cairo_device.h"
#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::test {
namespace {

// Coordinates are in percent of chord, 0 to 100, so this leaves room for the rounding of doubles
// and nothing more.
constexpr double kExact = 1e-9;

// Each test works on an archive that holds three stored sections, known to the tests by name only.
// The sources are loaded afresh through Load, because a mix may change them in memory.
class SectionMixes : public ArchiveTest {
protected:
    void SetUp() override
    {
        // The base class has to come first, since Store needs its archive. The messages are
        // cleared last, so a test sees only those it causes itself.
        ArchiveTest::SetUp();
        m_naca = Store("aerosandbox_uiuc/naca2412.dat");
        m_mh32 = Store("aerosandbox_uiuc/mh32.dat");
        m_e387 = Store("xfoil_runs/e387.dat");
        m_reporter.Clear();
    }
    std::string Store(const char* file)
    {
        CProfilo p;
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(p.ReadDatFile(SharedTestDataDir() / "airfoils" / file, false, false, true)) << file;
        return p.m_name;
    }
    // Goes through LoadMixSource, the way the mixes take their sources, which also levels a tilted
    // section in memory.
    CProfilo Load(const std::string& name)
    {
        CProfilo p;
        EXPECT_TRUE(LoadMixSource(name, p, &m_db)) << name;
        return p;
    }
    // Every row of the sections stored so far (up to `lastId`), their coordinates and polars,
    // as one text.
    std::string Rows(long long lastId = 1000000)
    {
        // The limit keeps rows added later out of the text, so that a snapshot from before a store
        // can be compared with one from after it. The polar headers are not limited: a polar added
        // to any section shows up.
        const std::string id = std::to_string(lastId);
        return Scalar("SELECT group_concat([Id] || '|' || [Nome] || '|' || [Note] || '|' || [MaxWidth], ';') FROM "
                      "[Velmora] WHERE [Id] <= " + id) +
               Scalar("SELECT group_concat([Fk_Id_Profilo] || ',' || [FlagSopraSotto] || ',' || [X] || ',' || [Y], "
                      "';') FROM (SELECT * FROM [Coordinate] WHERE [Fk_Id_Profilo] <= " + id +
                      " ORDER BY rowid)") +
               Scalar("SELECT group_concat([Id] || ',' || [Fk_Id_Profilo] || ',' || [Re], ';') FROM [PolariHeader]");
    }

    TempProgramFolder m_program;
    std::string m_naca, m_mh32, m_e387;
};

void ExpectSameSurface(const CPointArray& got, const CPointArray& want, const char* what)
{
    // Stops here on a difference in size, as the loop reads both surfaces by the same index.
    ASSERT_EQ(got.GetSize(), want.GetSize()) << what;
    for (int i = 0; i < got.GetSize(); ++i) {
        EXPECT_NEAR(got.GetAt(i)->x, want.GetAt(i)->x, kExact) << what << " point " << i;
        EXPECT_NEAR(got.GetAt(i)->y, want.GetAt(i)->y, kExact) << what << " point " << i;
    }
}

TEST_F(SectionMixes, SingleShareTakesTheBaseSectionsPointsAndExactWeights)
{
    struct Case {
        int share;
        bool pointsOfA;
    };
    // 50 and 51 stand on either side of the switch: up to 50 the result takes the points of A,
    // above it those of B.
    for (const Case c : {Case{0, true}, Case{30, true}, Case{50, true}, Case{51, false}, Case{100, false}}) {
        CProfilo a = Load(m_naca), b = Load(m_mh32), mix;
        MixUniform(a, b, c.share, mix);
        CProfilo& base = c.pointsOfA ? a : b;
        CProfilo& other = c.pointsOfA ? b : a;
        ASSERT_EQ(mix.m_upper.GetSize(), base.m_upper.GetSize()) << c.share;
        ASSERT_EQ(mix.m_lower.GetSize(), base.m_lower.GetSize()) << c.share;
        const double s = c.share / 100.0;
        for (int i = 0; i < base.m_upper.GetSize(); ++i) {
            const CPenPoint& p = *base.m_upper.GetAt(i);
            const double yo = other.m_upper.YAtX(p.x, false);
            // The share is that of B whichever section gives the points. At 30 the height is 0.7
            // times A's plus 0.3 times B's; only the one that is interpolated changes.
            const double want = c.pointsOfA ? (1 - s) * p.y + s * yo : (1 - s) * yo + s * p.y;
            // The x is taken over and not computed, so it must match without tolerance.
            EXPECT_EQ(mix.m_upper.GetAt(i)->x, p.x);
            EXPECT_NEAR(mix.m_upper.GetAt(i)->y, want, kExact) << c.share << " upper " << i;
        }
        // At the two ends the result is one of the sources itself, which is checked on the surface
        // the loop above leaves out.
        if (c.share == 0)
            ExpectSameSurface(mix.m_lower, a.m_lower, "s = 0 lower");
        if (c.share == 100)
            ExpectSameSurface(mix.m_upper, b.m_upper, "s = 100 upper");
    }
}

TEST_F(SectionMixes, FrontRearSharesBlendLinearlyOnRepanelledPointsOfA)
{
    // Equal shares: the single-share weights, on A's (repanelled) points, above 50 too.
    for (int share : {0, 30, 70, 100}) {
        CProfilo a = Load(m_naca), b = Load(m_e387), mix;
        MixFrontRear(a, b, share, share, mix);
        // The mix repanels A in memory, so from here on A's own points are the ones the result is
        // compared with.
        EXPECT_GE(a.m_upper.GetSize() + a.m_lower.GetSize(), kMixMinimumPoints);
        ASSERT_EQ(mix.m_upper.GetSize(), a.m_upper.GetSize());
        const double s = share / 100.0;
        for (int i = 0; i < a.m_lower.GetSize(); ++i) {
            const CPenPoint& p = *a.m_lower.GetAt(i);
            EXPECT_EQ(mix.m_lower.GetAt(i)->x, p.x);
            EXPECT_NEAR(mix.m_lower.GetAt(i)->y, (1 - s) * p.y + s * b.m_lower.YAtX(p.x, false), kExact);
        }
    }
    // A at the leading edge, B at the trailing edge, half of each at mid-chord.
    CProfilo a = Load(m_naca), b = Load(m_mh32), mix;
    // The share runs in a straight line from the front value to the rear one. With 0 and 100 it
    // equals x, so at x = 25 the result is 0.75 of A and 0.25 of B.
    MixFrontRear(a, b, 0, 100, mix);
    for (int i = 0; i < a.m_upper.GetSize(); ++i) {
        const CPenPoint& p = *a.m_upper.GetAt(i);
        const double f = p.x / 100.0;
        EXPECT_NEAR(mix.m_upper.GetAt(i)->y, (1 - f) * p.y + f * b.m_upper.YAtX(p.x, false), kExact);
    }
    // A wider tolerance, because the first and last points need not lie at exactly 0 and 100, and
    // a trace of the other section then enters.
    EXPECT_NEAR(mix.m_upper.GetAt(0)->y, a.m_upper.GetAt(0)->y, 1e-5);
    EXPECT_NEAR(mix.m_upper.GetLast()->y, b.m_upper.YAtX(a.m_upper.GetLast()->x, false), 1e-5);
}

TEST_F(SectionMixes, OnlyCoarseSectionsAreRepanelledAndTheArchiveIsUntouched)
{
    const std::string before = Rows();
    CProfilo coarse = Load(m_naca);
    // A condition of the test: with enough points already, RepanelForMix would leave the section
    // alone and the bounds below would prove nothing.
    ASSERT_LT(coarse.m_upper.GetSize() + coarse.m_lower.GetSize(), kMixMinimumPoints);
    RepanelForMix(coarse);
    EXPECT_GE(coarse.m_upper.GetSize() + coarse.m_lower.GetSize(), kMixPanelNodes);
    EXPECT_LE(coarse.m_upper.GetSize() + coarse.m_lower.GetSize(), kMixPanelNodes + 2);
    CProfilo fine = Load(m_mh32);
    // 150 points for each surface lift the section above the minimum, so it has to come back
    // unchanged.
    fine.m_upper.Resample(150);
    fine.m_lower.Resample(150);
    ASSERT_GT(fine.m_upper.GetSize() + fine.m_lower.GetSize(), 300);
    const CProfilo kept = fine;
    RepanelForMix(fine);
    ExpectSameSurface(fine.m_upper, kept.m_upper, "300 points");
    // Neither loading nor repanelling may write to the archive.
    EXPECT_EQ(Rows(), before);
}

TEST_F(SectionMixes, ShapeAndCamberSharesMixThicknessAndMeanLine)
{
    CProfilo a = Load(m_naca), b = Load(m_mh32), mix;
    // These keep each source split into half thickness and mean line. The mix fills them and uses
    // them again in later calls, so they belong to the sections they were made from.
    ThicknessCamber ca, cb;
    // 0 / 0: A rebuilt from its own thickness and mean line at its upper x positions.
    MixShapeCamber(a, b, ca, cb, 0, 0, mix);
    // The upper surface is the mean line plus the half thickness and the lower one is the mean
    // line minus it. At A's own upper points this gives A back.
    ExpectSameSurface(mix.m_upper, a.m_upper, "A rebuilt");
    // Looser than kExact, since the result's lower points lie at the x of the upper ones and A's
    // lower surface must be interpolated there.
    for (int i = 0; i < mix.m_lower.GetSize(); ++i)
        EXPECT_NEAR(mix.m_lower.GetAt(i)->y, a.m_lower.YAtX(mix.m_lower.GetAt(i)->x, false), 1e-6);
    // 0 / 100: A's thickness on B's mean line; 100 / 0: B's thickness on A's mean line.
    for (const auto& [shape, camber] : {std::pair{0, 100}, std::pair{100, 0}}) {
        MixShapeCamber(a, b, ca, cb, shape, camber, mix);
        // A share of 0 means A and 100 means B, chosen separately for the thickness and the mean
        // line.
        const ThicknessCamber& t = shape == 0 ? ca : cb;
        const ThicknessCamber& m = camber == 0 ? ca : cb;
        for (int i = 0; i < mix.m_upper.GetSize(); ++i) {
            const double x = mix.m_upper.GetAt(i)->x;
            // Takes the result apart again, which works because both surfaces share their x
            // positions. Heights of 6 and -2 give a half thickness of 4 and a mean of 2.
            const double half = (mix.m_upper.GetAt(i)->y - mix.m_lower.GetAt(i)->y) / 2;
            const double mean = (mix.m_upper.GetAt(i)->y + mix.m_lower.GetAt(i)->y) / 2;
            // The cast is needed because YAtX is not a const method, while the caches are held
            // here by const reference.
            EXPECT_NEAR(half, const_cast<CPointArray&>(t.halfThickness).YAtX(x, false), 1e-6);
            EXPECT_NEAR(mean, const_cast<CPointArray&>(m.meanLine).YAtX(x, false), 1e-6);
        }
    }
    // A new A with its cache emptied is split anew: the mix follows it.
    a = Load(m_e387);
    // Clearing is the caller's duty when a source changes; otherwise the mix would go on with the
    // thickness and mean line of the old A.
    ca.Clear();
    MixShapeCamber(a, b, ca, cb, 0, 0, mix);
    ExpectSameSurface(mix.m_upper, a.m_upper, "new A");
}

TEST_F(SectionMixes, SurfaceMixesFollowTheChoicesAndMirrorTheOtherSide)
{
    CProfilo a = Load(m_naca), b = Load(m_mh32), mix;
    MixUpperLower(a, b, SurfaceChoices{}, 0, 0, mix);
    ExpectSameSurface(mix.m_upper, a.m_upper, "defaults upper");
    ExpectSameSurface(mix.m_lower, a.m_lower, "defaults lower");
    // Full shares give B's surfaces, but still on the x positions of A.
    MixUpperLower(a, b, SurfaceChoices{}, 100, 100, mix);
    for (int i = 0; i < a.m_upper.GetSize(); ++i) {
        EXPECT_EQ(mix.m_upper.GetAt(i)->x, a.m_upper.GetAt(i)->x);
        EXPECT_NEAR(mix.m_upper.GetAt(i)->y, b.m_upper.YAtX(a.m_upper.GetAt(i)->x, false), kExact);
    }
    SurfaceChoices lowerOnTop;
    // 1 picks the lower surface and 0 the upper one. A surface used on the other side changes its
    // sign, so a lower point at -2 becomes an upper one at +2.
    lowerOnTop.aForUpper = 1;
    MixUpperLower(a, b, lowerOnTop, 0, 0, mix);
    ASSERT_EQ(mix.m_upper.GetSize(), a.m_lower.GetSize());
    for (int i = 0; i < a.m_lower.GetSize(); ++i)
        EXPECT_NEAR(mix.m_upper.GetAt(i)->y, -a.m_lower.GetAt(i)->y, kExact);
    SurfaceChoices bothUpper;
    // A's upper surface now serves both sides, so the result is symmetric, which is why its camber
    // must be 0.
    bothUpper.aForLower = 0;
    MixUpperLower(a, b, bothUpper, 0, 0, mix);
    ASSERT_EQ(mix.m_upper.GetSize(), mix.m_lower.GetSize());
    for (int i = 0; i < mix.m_upper.GetSize(); ++i)
        EXPECT_NEAR(mix.m_lower.GetAt(i)->y, -mix.m_upper.GetAt(i)->y, kExact);
    EXPECT_NEAR(mix.m_maxCamber, 0.0, 1e-9);
}

TEST_F(SectionMixes, CombinationsOfOneSectionWithItselfRebuildOrTurnIt)
{
    CProfilo a = Load(m_e387), result;
    CombineUpperLower(a, a, 0, 1, result);
    ExpectSameSurface(result.m_upper, a.m_upper, "A = B upper");
    ExpectSameSurface(result.m_lower, a.m_lower, "A = B lower");
    // Swapping both choices turns the section upside down: each surface comes from the other one
    // with its sign reversed.
    CombineUpperLower(a, a, 1, 0, result);
    ASSERT_EQ(result.m_upper.GetSize(), a.m_lower.GetSize());
    for (int i = 0; i < a.m_lower.GetSize(); ++i)
        EXPECT_NEAR(result.m_upper.GetAt(i)->y, -a.m_lower.GetAt(i)->y, kExact);
    for (int i = 0; i < a.m_upper.GetSize(); ++i)
        EXPECT_NEAR(result.m_lower.GetAt(i)->y, -a.m_upper.GetAt(i)->y, kExact);
    // Turning a section over does not change its thickness. The tolerance allows for a maximum
    // found on different points.
    EXPECT_NEAR(result.m_maxThickness, a.m_maxThickness, 0.05);

    CombineShapeCamber(a, a, result);
    ExpectSameSurface(result.m_upper, a.m_upper, "shape and camber of A");
    CProfilo symmetric;
    ASSERT_TRUE(symmetric.ReadDatFile(SharedTestDataDir() / "airfoils/aitorol78/NACA 0010.dat", false, true, false));
    CProfilo mh = Load(m_mh32);
    // The first section gives the thickness and the second the mean line. A symmetric second one
    // therefore leaves MH 32's thickness with almost no camber.
    CombineShapeCamber(mh, symmetric, result);
    EXPECT_LT(std::abs(result.m_maxCamber), 0.05);
    EXPECT_NEAR(result.m_maxThickness, mh.m_maxThickness, 0.05);
}

TEST_F(SectionMixes, AResultIsANewNormalisedRowAndTheSourcesStayAsTheyWere)
{
    CProfilo a = Load(m_naca), b = Load(m_mh32), mix;
    // Gives a source a polar, so that a result which wrongly took over polars would be caught
    // further down.
    m_db.ExecuteSQL("INSERT INTO [PolariHeader] ([Fk_Id_Profilo], [Re]) VALUES (" + std::to_string(a.m_id) + ", 10)");
    MixUniform(a, b, 40, mix);
    const long long lastId = Number("SELECT max([Id]) FROM [Velmora]");
    const std::string before = Rows(lastId);
    ASSERT_TRUE(StoreNewSection(mix, "Mix prova", "note", &m_db));
    EXPECT_EQ(mix.m_name, "Mix prova");
    EXPECT_GT(mix.m_id, lastId);
    // The copy carries the id and name of the row just stored. Storing it must still add a new row
    // and not write over that one.
    CProfilo again = mix;
    ASSERT_TRUE(StoreNewSection(again, m_naca, "", &m_db));
    // A name already in the archive gets "~1" added, and the section in memory takes the new name
    // too.
    EXPECT_EQ(again.m_name, m_naca + "~1");
    EXPECT_NE(again.m_id, mix.m_id);
    // The count can be compared with the highest id because the ids of this fresh archive run from
    // 1 without gaps.
    EXPECT_EQ(Number("SELECT count(*) FROM [Velmora]"), lastId + 2);
    EXPECT_EQ(Rows(lastId), before);
    EXPECT_EQ(Number("SELECT count(*) FROM [PolariHeader] WHERE [Fk_Id_Profilo] > " + std::to_string(lastId)), 0);
    CProfilo stored;
    ASSERT_TRUE(stored.LoadByName("Mix prova", false, &m_db));
    EXPECT_EQ(stored.m_notes, "note");
    // A stored section is normalised: it runs from 0 to 100, and its trailing edge lies centred on
    // the chord, so the two end heights cancel out.
    EXPECT_NEAR(stored.m_upper.GetAt(0)->x, 0.0, 1e-6);
    EXPECT_NEAR(stored.m_upper.GetLast()->x, 100.0, 1e-6);
    EXPECT_NEAR(stored.m_upper.GetLast()->y + stored.m_lower.GetLast()->y, 0.0, 1e-6);
    // A share of 40 takes the points of A, and storing keeps their number.
    EXPECT_EQ(stored.m_upper.GetSize(), a.m_upper.GetSize());
}

TEST_F(SectionMixes, ATiltedSourceIsLevelledInMemoryAndItsPolarsStay)
{
    // NACA 2412 with its chord tilted: the trailing edge 5 % of chord above the leading edge.
    CProfilo tilted;
    ASSERT_TRUE(tilted.ReadDatFile(SharedTestDataDir() / "airfoils/aerosandbox_uiuc/naca2412.dat", false, false, false));
    // The shift grows with x: nothing at the leading edge, 2.5 at x = 50 and 5 at x = 100.
    for (CPointArray* surface : {&tilted.m_upper, &tilted.m_lower})
        for (int i = 0; i < surface->GetSize(); ++i)
            surface->GetAt(i)->y += 0.05 * surface->GetAt(i)->x;
    tilted.m_name = "NACA 2412 inclinato";
    ASSERT_TRUE(tilted.Save(-1, 0, &m_db));
    m_db.ExecuteSQL("INSERT INTO [PolariHeader] ([Fk_Id_Profilo], [Re]) VALUES (" + std::to_string(tilted.m_id) + ", 20)");
    // max([Id]) picks the header inserted just before, so this point belongs to the tilted
    // section's polar.
    m_db.ExecuteSQL("INSERT INTO [PolariCoordinate] ([Fk_Id_Polare], [Alfa], [CL], [CD], [CM]) SELECT max([Id]), 20, "
                    "500, 90, -40 FROM [PolariHeader]");
    const std::string polars =
        Scalar("SELECT group_concat([Fk_Id_Polare] || ',' || [Alfa] || ',' || [CL], ';') FROM [PolariCoordinate]");
    const std::string before = Rows(tilted.m_id);
    CProfilo a = Load(tilted.m_name), b = Load(m_mh32), mix;
    // The levelling happens on the loaded copy: its trailing edge is centred at 0, although the
    // stored row is still tilted.
    EXPECT_NEAR(a.m_upper.GetLast()->y + a.m_lower.GetLast()->y, 0.0, 1e-6);
    MixUniform(a, b, 20, mix);
    ASSERT_TRUE(StoreNewSection(mix, "Mix da inclinato", "", &m_db));
    EXPECT_EQ(Rows(tilted.m_id), before);
    EXPECT_EQ(Scalar("SELECT group_concat([Fk_Id_Polare] || ',' || [Alfa] || ',' || [CL], ';') FROM [PolariCoordinate]"),
              polars);
    CProfilo stored;
    ASSERT_TRUE(stored.LoadByName(tilted.m_name, false, &m_db));
    // Read back with LoadByName and not through Load, which would level the section and hide
    // whether the row had changed.
    EXPECT_NEAR(stored.m_upper.GetLast()->y, tilted.m_upper.GetLast()->y, 1e-6);
}

TEST_F(SectionMixes, AnEmptySourceGivesAnEmptyResultThatIsNotStored)
{
    CProfilo a = Load(m_naca), none, mix;
    ThicknessCamber ca, cb;
    const long long rows = Number("SELECT count(*) FROM [Velmora]");
    // The empty section stands in the second place in some calls and in the first in others, as
    // each mix has to check both.
    MixUniform(a, none, 30, mix);
    EXPECT_TRUE(mix.m_upper.IsEmpty());
    MixFrontRear(none, a, 30, 70, mix);
    EXPECT_TRUE(mix.m_lower.IsEmpty());
    MixShapeCamber(a, none, ca, cb, 50, 50, mix);
    EXPECT_TRUE(mix.m_upper.IsEmpty());
    MixUpperLower(none, a, SurfaceChoices{}, 50, 50, mix);
    EXPECT_TRUE(mix.m_upper.IsEmpty());
    // Refused quietly: no row is added, and the reporter stays empty.
    EXPECT_FALSE(StoreNewSection(mix, "Vuoto", "", &m_db));
    EXPECT_EQ(Number("SELECT count(*) FROM [Velmora]"), rows);
    EXPECT_TRUE(m_reporter.Empty()) << ::testing::PrintToString(m_reporter.Ids());
}

TEST_F(SectionMixes, SettingsAreWrittenOnlyWhenAValueChanges)
{
    int replacements = 0;
    CIniFile ini(m_program / "Velmora.INI");
    // Every real write of the file passes the Rename step, so counting it counts the writes.
    // Returning false lets the step go ahead.
    ini.SetFailureHookForTests([&](CIniFile::WriteStep step) {
        replacements += step == CIniFile::WriteStep::Rename;
        return false;
    });
    CMixSettingsFile file("ProfiloMix", ini);
    MixPreviewSettings settings;
    settings.Load(file);
    // Nothing is stored yet, so this is the default colour.
    EXPECT_EQ(settings.colourB, 0xFF0000u);
    settings.nameA = "NACA 2412";
    settings.Save(file);
    file.WriteInt("Slider", 50);
    // One write for Slider and eight for the keys that Save writes, each key replacing the file
    // once.
    EXPECT_EQ(replacements, 9);  // every key is new
    replacements = 0;
    settings.Save(file);
    file.WriteInt("Slider", 50);
    EXPECT_EQ(replacements, 0);
    file.WriteInt("Slider", 70);
    settings.colourMix = 0x00FF00;
    settings.Save(file);
    // Only the changed slider and the mix colour; the other seven keys are compared and left
    // alone.
    EXPECT_EQ(replacements, 2);

    // Opened on the file again, so the values must come from disk and not from the first object.
    CMixSettingsFile reopened("ProfiloMix", CIniFile(m_program / "Velmora.INI"));
    MixPreviewSettings read;
    read.Load(reopened);
    // The default given here is 50, so a 70 can only have been read.
    EXPECT_EQ(reopened.ReadInt("Slider", 50), 70);
    EXPECT_EQ(read.colourMix, 0x00FF00u);
    EXPECT_EQ(read.nameA, "NACA 2412");
    EXPECT_EQ(CIniFile(m_program / "Velmora.INI").GetInt("ProfiloMix", "ColB", 0), 0xFF0000);
}

TEST_F(SectionMixes, PreviewDrawsEachShownSectionInItsColour)
{
    CProfilo a = Load(m_naca), b = Load(m_mh32), mix;
    MixUniform(a, b, 50, mix);
    auto image = CCairoDevice::CreateImage(420, 200, {0, 0, 0});
    ASSERT_TRUE(image);
    // With antialiasing the lines would blend into the background, and count, which wants the
    // exact colour, would miss most of their pixels.
    image->SetAntialias(false);
    const PreviewFrame frame = ShrinkPreviewFrame(0, 0, 420, 200);
    auto count = [&](CDeviceColor c) {
        int n = 0;
        // The loops leave out the outermost pixel on each side, which lies outside the shrunk
        // frame.
        for (int y = 1; y < 199; ++y)
            for (int x = 1; x < 419; ++x)
                n += image->GetPixel(x, y) == c;
        return n;
    };
    RenderMixPreview(*image, frame, {});
    // With no sections, the whole inside of the frame, 418 by 198 pixels, is painted white.
    EXPECT_EQ(count({255, 255, 255}), 418 * 198);
    RenderMixPreview(*image, frame,
                     {{&a, 0x000000, MixCaption::A, MixCaptionPlace::AboveBottom35},
                      {&b, 0xFF0000, MixCaption::B, MixCaptionPlace::AboveBottom20},
                      {&mix, 0x0000FF, MixCaption::Result, MixCaptionPlace::BelowTop8}});
    // A lower bound and not an exact number, as curves and captions may cover one another.
    EXPECT_GT(count({0, 0, 0}), 300);
    EXPECT_GT(count({0, 0, 255}), 300);
    EXPECT_GT(count({255, 0, 0}), 300);
    // Still the black the image was created with, so the drawing has stayed inside its frame.
    EXPECT_EQ(image->GetPixel(0, 0), (CDeviceColor{0, 0, 0}));  // outside the frame
    // The share is that of B, so A's label shows the rest: 100 - 30 = 70.
    EXPECT_EQ(ShareLabelA(30), "Profilo A al 70%");
    EXPECT_EQ(ShareLabelB(30), "Profilo B al 30%");
    // Only the start of the caption is fixed here; the figures after it depend on the mix.
    EXPECT_EQ(MixCaptionText(MixCaption::Result, mix).rfind("Nuovo profilo: spessore max ", 0), 0u);
}

}  // namespace
}  // namespace velmora::test

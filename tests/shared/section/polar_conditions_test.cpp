/*
 * Checks how analysis conditions turn into archive codes, descriptions, folder names and script
 * text, and how stored polars are found by those codes. The first tests call the encoders and
 * CPolarConditions directly, without an archive. The StoredPolars tests then save one flat section
 * per test in a new archive and hang polar headers and points on it. They follow a value from its
 * double to the stored code and back, so an expected number often differs slightly from the one
 * put in. A value with no code must be refused whole, leaving no row and no name behind.
 */
#include "shared/section/archive_fixture.h"

#include "shared/database/polar_encoding.h"
#include "shared/database/table_polari_coordinate.h"
#include "shared/database/table_polari_header.h"
#include "shared/section/polar_conditions.h"
#include "shared/section/profilo.h"

#include <cmath>
#include <optional>

namespace velmora::test {
namespace {

namespace pe = polar_encoding;

// ---- encodings -------------------------------------------------------------------------------

struct EncodingCase {
    const char* name;
    // One signature for all the encoders, so that a single table can drive them.
    std::optional<int> (*encode)(double);
    double value;
    // An empty optional means the encoder must refuse the value, not clamp it to the nearest code.
    std::optional<int> code;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// EncodingCase. Without it a failing case would be listed as raw bytes of the struct.
void PrintTo(const EncodingCase& c, std::ostream* os)
{
    *os << c.name;
}

class Encoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(Encoding, GivesTheArchiveNumberOrRefuses)
{
    // Comparing optionals checks a refusal and a number in the same way: an unexpected code fails
    // a nullopt case, and a refusal fails a numeric one.
    EXPECT_EQ(GetParam().encode(GetParam().value), GetParam().code) << GetParam().name;
}

// The cases sit on both sides of each limit, since the scaled value is truncated and then range
// checked. The upper limit is not the same everywhere: 255 is a real angle for alpha, but for
// thickness it already means "not applied" and must be refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, Encoding,
    ::testing::Values(
        EncodingCase{"alpha -10: (0) x 10 = 0", pe::EncodeAlfa, -10.0, 0},
        EncodingCase{"alpha 2.55: 125.5 truncates to 125", pe::EncodeAlfa, 2.55, 125},
        EncodingCase{"alpha 15.5: 255 is a valid angle", pe::EncodeAlfa, 15.5, 255},
        EncodingCase{"alpha 15.6: 256 does not fit", pe::EncodeAlfa, 15.6, std::nullopt},
        EncodingCase{"alpha -11: -10 does not fit", pe::EncodeAlfa, -11.0, std::nullopt},
        EncodingCase{"CL 1.23456: 12346.1 -> 12346", pe::EncodeCoefficient, 1.23456, 12346},
        EncodingCase{"CM -0.05: -499.5 truncates toward zero", pe::EncodeCoefficient, -0.05, -499},
        EncodingCase{"CL 3.2767: 32767.5 -> 32767", pe::EncodeCoefficient, 3.2767, 32767},
        EncodingCase{"CL 3.2768: 32768 does not fit", pe::EncodeCoefficient, 3.2768, std::nullopt},
        EncodingCase{"CM -3.277: -32769 does not fit", pe::EncodeCoefficient, -3.277, std::nullopt},
        EncodingCase{"flap -2.5: -25 + 100.5 -> 75", pe::EncodeFlapAngle, -2.5, 75},
        EncodingCase{"hinge 0.75: 0.35 x 400 + 0.5 -> 140", pe::EncodeFlapHinge, 0.75, 140},
        EncodingCase{"hinge 0.3: below 0.4 does not fit", pe::EncodeFlapHinge, 0.3, std::nullopt},
        EncodingCase{"TE gap 0.009: 0.95 -> 0", pe::EncodeTEGap, 0.009, 0},
        EncodingCase{"thickness 0.2544: 254.9 -> 254", pe::EncodeThicknessCamber, 0.2544, 254},
        EncodingCase{"thickness 0.2545: 255 would read as not applied", pe::EncodeThicknessCamber, 0.2545,
                     std::nullopt},
        EncodingCase{"transition 0.3: 60.5 -> 60", pe::EncodeTransition, 0.3, 60},
        EncodingCase{"nose ratio 1.0: 25.5 -> 25", pe::EncodeNoseRadiusRatio, 1.0, 25},
        EncodingCase{"NaN never fits", pe::EncodePosition, std::nan(""), std::nullopt}));

TEST(EncodingRe, RoundsToThousands)
{
    // (149999 + 500) / 1000 = 150; (150500 + 500) / 1000 = 151.
    EXPECT_EQ(pe::EncodeRe(149999), 150);
    // Decoding gives the rounded thousands, so the 149999 encoded above comes back as 150000.
    EXPECT_EQ(pe::DecodeRe(150), 150000);
    EXPECT_EQ(pe::EncodeRe(150500), 151);
    // (40000000 + 500) / 1000 = 40000, which is refused rather than wrapped to a smaller number.
    EXPECT_EQ(pe::EncodeRe(40000000), std::nullopt);
    // 2.55 was encoded as 125 in the table above, and 125 / 10 - 10 = 2.5: the second decimal of
    // an angle does not survive storage.
    EXPECT_DOUBLE_EQ(pe::DecodeAlfa(125), 2.5);
    EXPECT_DOUBLE_EQ(pe::DecodeFlapAngle(75), -2.5);
    // 140 / 400 + 0.4 = 0.75, the inverse of the hinge case in the table.
    EXPECT_DOUBLE_EQ(pe::DecodeFlapHinge(140), 0.75);
}

// ---- conditions ------------------------------------------------------------------------------

TEST(PolarConditions, DefaultsDescribeAndEncodeThePlainSection)
{
    const CPolarConditions c(0.1, 9.0);
    EXPECT_FALSE(c.AnyModification());
    EXPECT_EQ(c.Describe(), " - Mach=0.1000 - NCrit=9.00");
    // Two hex digits for each of thirteen codes, where ff marks a modification that is not
    // applied. Mach is not part of the text: the default conditions further down, with Mach 0,
    // give the same string.
    EXPECT_EQ(c.EncodeModifications(), "ffffffffffffffffffff00ffff");
}

TEST(PolarConditions, FlapEncodesAndDescribes)
{
    CPolarConditions c;
    c.m_flapFlag = 1;
    c.m_flapAngle = 5.0;
    c.m_flapHinge = 0.75;
    // 5 x 10 + 100.5 = 150.5 -> 150 = 0x96; (0.75 - 0.4) x 400 + 0.5 -> 140 = 0x8c.
    EXPECT_EQ(c.EncodeModifications(), "ffffffffffffffffffff00968c");
    // The description measures the hinge from the trailing edge, (1 - 0.75) x 100 = 25%, while the
    // field and its code measure it from the nose.
    EXPECT_EQ(c.Describe(), " - Mach=0.0000 - NCrit=9.00 - flap di 5.00 gradi, cern. al 25.00%");
}

TEST(PolarConditions, DescribesEveryGroupInOrder)
{
    CPolarConditions c;
    c.m_topTransitionFlag = c.m_bottomTransitionFlag = 1;
    c.m_topTransition = 0.1;
    c.m_bottomTransition = 0.2;
    c.m_camberPosFlag = 1;
    c.m_camberPos = 0.4;
    c.m_teFlag = 1;
    c.m_teGap = 0.005;
    c.m_teBlending = 0.8;
    // The groups come in a fixed order whatever the order of assignment: transition, camber
    // position, trailing edge. Blending is shown as its complement, (1 - 0.8) x 100 = 20%, while
    // the gap is shown directly, 0.005 x 100 = 0.50%.
    EXPECT_EQ(c.Describe(), " - Mach=0.0000 - NCrit=9.00 - turb.: sup. al 10.00%, inf. al 20.00%"
                            " - punto di max.curv. -> 40.00% - spess. B.U. -> 0.50% racc. al 20.00%");
}

TEST(PolarConditions, ResultFolders)
{
    // The angle folder has steps of half a degree, so nearby angles share one: 2.5 and 2.9 both
    // give A25, as 2 x 2.9 + 20 = 25.8 is truncated.
    const CPolarConditions c;
    // trunc(2 x 2.5 + 20) = 25; 150000 / 1000 = 150.
    EXPECT_EQ(c.BuildResultFolder("/w/Cp", 12, 150000, 2.5, ".cp"),
              "/w/Cp/I12/R150/A25/cp/ffffffffffffffffffff00ffff.cp");
    // -10 -> A0; 0 -> A20; -2.3: -4.6 + 20 = 15.4 -> A15.
    EXPECT_NE(c.BuildResultFolder("/w/", 1, 1000, -10.0, ".dt").find("/A0/dt/"), std::string::npos);
    // With an empty base folder the expected text has no slash before I1.
    EXPECT_NE(c.BuildResultFolder("", 1, 1000, 0.0, ".dt").find("I1/R1/A20/"), std::string::npos);
    EXPECT_NE(c.BuildResultFolder("/w", 1, 1000, -2.3, ".dt").find("/A15/"), std::string::npos);
    // The section folder has no Re, angle or extension level, and a slash at the end of the base
    // is not doubled.
    EXPECT_EQ(c.BuildSectionFolder("/w/Cp/", 7, ".cf"), "/w/Cp/I7/ffffffffffffffffffff00ffff.cf");
}

TEST(PolarConditions, UnstorableValueGivesNoName)
{
    RecordingReporter reporter;
    CPolarConditions c;
    c.m_thicknessFlag = 1;
    // 0.30 x 1000 + 0.5 = 300.5, well above the largest thickness code of 254.
    c.m_maxThickness = 0.30;
    EXPECT_EQ(c.EncodeModifications(), "");
    // The empty code must empty the whole path too, or results of different unstorable conditions
    // would meet in one file.
    EXPECT_EQ(c.BuildResultFolder("/w", 1, 1000, 0.0, ".cp"), "");
    EXPECT_TRUE(reporter.HasId(64201));
}

TEST(PolarConditions, ModificationScripts)
{
    CPolarConditions c;
    // A marker value: it must survive a call that has no transition to write.
    std::string transition = "keep";
    std::string geometry;
    c.WriteModificationScript(transition, geometry, 1);
    EXPECT_EQ(transition, "keep");
    EXPECT_EQ(geometry, "");

    c.m_camberFlag = 1;
    c.m_maxCamber = 0.02;
    c.WriteModificationScript(transition, geometry, 1);
    // The empty line answers the thickness question of TSET, so only the camber changes.
    EXPECT_EQ(geometry, "TSET\n\n0.0200\nexec\n");

    CPolarConditions t;
    t.m_topTransitionFlag = 1;
    t.m_topTransition = 0.1;
    t.m_noseFlag = 1;
    t.m_noseRadiusRatio = 1.5;
    t.m_noseBlending = 0.2;
    t.m_thicknessPosFlag = 1;
    t.m_thicknessPos = 0.3;
    geometry.clear();
    t.WriteModificationScript(transition, geometry, 1);
    // The text still held "keep" before this call, so an exact match shows that the transition
    // script replaces the string and does not append to it. The empty line leaves the bottom
    // transition unanswered.
    EXPECT_EQ(transition, "XTR\n0.1000\n\n");
    // The nose radius comes before the thickness position, and a single exec closes all the
    // geometry changes.
    EXPECT_EQ(geometry, "LERA\n1.5000\n0.2000\nHIGH\n0.3000\n\nexec\n");
}

// ---- stored polars ---------------------------------------------------------------------------

class StoredPolars : public ArchiveTest {
protected:
    void SetUp() override
    {
        // The base must run first, as it opens the m_db that Save writes to.
        ArchiveTest::SetUp();
        CProfilo p;
        p.m_name = "Flat";
        // Constant heights of 2 and -2 keep the mean line at 0 along the whole chord, which the
        // flap script test relies on.
        for (double x : {0.0, 50.0, 100.0}) {
            p.m_upper.Add(x, 2.0, 1);
            p.m_lower.Add(x, -2.0, 1);
        }
        ASSERT_TRUE(p.Save(-1, 0, &m_db));
        m_section = p.m_id;
    }
    // Id of the saved section, used as the foreign key of the polars; -1 until SetUp has stored
    // it.
    long m_section = -1;
};

TEST_F(StoredPolars, SaveFindAndReuseByKey)
{
    CTablePolariHeader h(&m_db);
    // -1 is the answer for "no such polar". A null conditions pointer goes with NoMod 1, the plain
    // section.
    EXPECT_EQ(h.FindPolarId(m_section, 150000, 1, nullptr), -1);
    const long plain = h.SavePolar(m_section, 150000, 1, nullptr);
    ASSERT_GT(plain, 0);
    EXPECT_EQ(plain, Number("SELECT max(Id) FROM PolariHeader"));
    // Re 149999 and 150400 share the key 150; NoMod 0 with no flags set is the plain polar.
    const CPolarConditions none;
    EXPECT_EQ(h.FindPolarId(m_section, 149999, 0, &none), plain);
    EXPECT_TRUE(h.PolarExists(m_section, 150400, 1, nullptr));
    EXPECT_FALSE(h.PolarExists(m_section, 200000, 1, nullptr));

    CTablePolariCoordinate pts(&m_db);
    ASSERT_TRUE(pts.AddPoint(plain, 2.55, 1.23456, 0.0123, -0.05));
    ASSERT_TRUE(pts.AddPoint(plain, 3.0, 1.3, 0.013, -0.06));
    // The values in m_filterParams are bound to the question marks, and filter and sort must be
    // set before SafeOpen runs the query.
    pts.m_strFilter = "[Fk_Id_Polare] = ?";
    pts.m_filterParams = {plain};
    // The sort makes the 2.55 point the first row, the one the checks below read.
    pts.m_strSort = "[Alfa]";
    ASSERT_TRUE(pts.SafeOpen());
    EXPECT_EQ(pts.m_Alfa, 125);
    EXPECT_DOUBLE_EQ(pts.GetAlfa(), 2.5);
    EXPECT_EQ(pts.m_CL, 12346);
    EXPECT_DOUBLE_EQ(pts.GetCL(), 1.2346);
    // -0.05 x 10000 + 0.5 = -499.5, truncated toward zero, so a negative coefficient can lose one
    // step.
    EXPECT_EQ(pts.m_CM, -499);
    EXPECT_DOUBLE_EQ(pts.GetSpare1(), 0.0);
    // Ends this read before SavePolar below deletes the rows it stands on.
    pts.Close();

    // The same key again: the same header, its old points gone.
    EXPECT_EQ(h.SavePolar(m_section, 150000, 1, nullptr), plain);
    EXPECT_EQ(Number("SELECT count(*) FROM PolariCoordinate"), 0);
    EXPECT_EQ(Number("SELECT count(*) FROM PolariHeader"), 1);
    EXPECT_TRUE(m_reporter.Empty());
}

TEST_F(StoredPolars, ConditionsKeyTheirOwnPolar)
{
    CTablePolariHeader h(&m_db);
    CPolarConditions flap;
    flap.m_flapFlag = 1;
    flap.m_flapAngle = -2.5;
    flap.m_flapHinge = 0.75;
    const long plain = h.SavePolar(m_section, 100000, 1, nullptr);
    const long flapped = h.SavePolar(m_section, 100000, 0, &flap);
    ASSERT_GT(flapped, plain);
    EXPECT_EQ(Number("SELECT FlapAngle FROM PolariHeader WHERE Id = " + std::to_string(flapped)), 75);
    EXPECT_EQ(Number("SELECT FlapHinge FROM PolariHeader WHERE Id = " + std::to_string(flapped)), 140);
    // A column whose modification is off holds 255, the ff of the encoded name.
    EXPECT_EQ(Number("SELECT XTRSup FROM PolariHeader WHERE Id = " + std::to_string(flapped)), 255);
    EXPECT_EQ(h.FindPolarId(m_section, 100000, 0, &flap), flapped);
    flap.m_flapAngle = -3.0;
    // -3.0 x 10 + 100.5 = 70.5 gives 70, not the stored 75, so this is another key.
    EXPECT_EQ(h.FindPolarId(m_section, 100000, 0, &flap), -1);
    // Two headers exist, yet each count is 1: the flag selects the modified polars with 0 and the
    // plain ones with 1.
    EXPECT_EQ(h.CountPolars(m_section, "", 0), 1);
    // The filter works on the stored column, so Re is given in thousands.
    EXPECT_EQ(h.CountPolars(m_section, "[Re] = ?", 1, {100}), 1);
    EXPECT_EQ(h.CountPolars(m_section, "[Re] = ?", 1, {101}), 0);
}

TEST_F(StoredPolars, UnstorableConditionsStoreNothing)
{
    CTablePolariHeader h(&m_db);
    CPolarConditions thick;
    thick.m_thicknessFlag = 1;
    thick.m_maxThickness = 0.2545;  // 255: would read back as "not applied"
    EXPECT_EQ(h.SavePolar(m_section, 100000, 0, &thick), -1);
    // Conditions without a code match nothing; they must not fall back to the plain polar.
    EXPECT_EQ(h.FindPolarId(m_section, 100000, 0, &thick), -1);
    EXPECT_TRUE(m_reporter.HasId(64201));
    EXPECT_EQ(Number("SELECT count(*) FROM PolariHeader"), 0);
    const long plain = h.SavePolar(m_section, 100000, 1, nullptr);
    CTablePolariCoordinate pts(&m_db);
    // Cleared so that the next report can only come from AddPoint.
    m_reporter.Clear();
    // (16 + 10) x 10 = 260 is above 255, so the whole point is refused although its other values
    // fit.
    EXPECT_FALSE(pts.AddPoint(plain, 16.0, 1.0, 0.01, 0.0));
    EXPECT_TRUE(m_reporter.HasId(64201));
    // 4.0 x 10000 = 40000 is past the 32767 limit of a coefficient.
    EXPECT_FALSE(pts.SetCL(4.0));
    EXPECT_EQ(Number("SELECT count(*) FROM PolariCoordinate"), 0);
}

TEST_F(StoredPolars, DescriptionsOfStoredRows)
{
    CTablePolariHeader h(&m_db);
    CPolarConditions inf;
    inf.m_bottomTransitionFlag = 1;
    inf.m_bottomTransition = 0.3;
    CPolarConditions pos;
    pos.m_thicknessPosFlag = 1;
    pos.m_thicknessPos = 0.35;
    CPolarConditions te;
    te.m_teFlag = 1;
    te.m_teGap = 0.01;
    te.m_teBlending = 0.8;
    const long a = h.SavePolar(m_section, 100000, 0, &inf);
    const long b = h.SavePolar(m_section, 100000, 0, &pos);
    const long c = h.SavePolar(m_section, 100000, 0, &te);
    const long d = h.SavePolar(m_section, 100000, 1, nullptr);
    // Opens a new record by Id, so the text is built from the stored codes and not from the
    // conditions above. The check inside is an EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    const auto describe = [&](long id) {
        CTablePolariHeader row(&m_db);
        row.m_strFilter = "[Id] = ?";
        row.m_filterParams = {id};
        EXPECT_TRUE(row.SafeOpen());
        return row.DescribeModifications();
    };
    // 0.3 x 200 + 0.5 -> 60; 60 x 0.005 x 100 = 30.
    EXPECT_EQ(describe(a), " - turb. inf. al 30.00%");
    EXPECT_EQ(describe(b), " - punto di max. spess. -> 35.00%");
    // Gap 0.01 x 50 + 0.5 = 1.0 -> 1 -> 0.02; stored rows show the blending as value x 100:
    // (0.8 - 0.4) x 400 + 0.5 -> 160 -> 0.8.
    EXPECT_EQ(describe(c), " - spess. B.U. -> 2.00% racc. al 80.00%");
    // A stored plain row gives no text at all, whereas CPolarConditions::Describe still gives Mach
    // and NCrit.
    EXPECT_EQ(describe(d), "");
}

TEST_F(StoredPolars, SectionParameterFilter)
{
    CTablePolariHeader h(&m_db);
    h.SavePolar(m_section, 100000, 1, nullptr);
    h.SavePolar(m_section, 200000, 1, nullptr);
    // In this mode the question mark of the filter takes its value from m_paramFkIdProfilo, and
    // m_filterParams stays empty.
    CTablePolariHeader byParam(&m_db, true);
    byParam.m_paramFkIdProfilo = static_cast<std::int32_t>(m_section);
    byParam.m_strFilter = "[Fk_Id_Profilo] = ?";
    byParam.m_strSort = "[Re]";
    ASSERT_TRUE(byParam.SafeOpen());
    EXPECT_EQ(byParam.GetRecordCount(), 2);
    // The sort puts the stored 100 first, and GetRe turns it back into 100000.
    EXPECT_EQ(byParam.GetRe(), 100000);
}

TEST_F(StoredPolars, DeletingTheSectionRemovesItsPolarsAndPoints)
{
    CTablePolariHeader h(&m_db);
    const long id = h.SavePolar(m_section, 100000, 1, nullptr);
    CTablePolariCoordinate pts(&m_db);
    ASSERT_TRUE(pts.AddPoint(id, 0.0, 0.5, 0.01, 0.0));
    // The section was saved as "Flat": names match without regard to case.
    ASSERT_TRUE(CProfilo::DeleteByName("flat", &m_db));
    EXPECT_EQ(Number("SELECT count(*) FROM Velmora"), 0);
    EXPECT_EQ(Number("SELECT count(*) FROM Coordinate"), 0);
    EXPECT_EQ(Number("SELECT count(*) FROM PolariHeader"), 0);
    // Points refer to a header and headers to the section, so the deletion has to reach two levels
    // down.
    EXPECT_EQ(Number("SELECT count(*) FROM PolariCoordinate"), 0);
}

TEST_F(StoredPolars, FlapScriptReadsTheHingeHeightFromTheSection)
{
    CPolarConditions flap;
    flap.m_flapFlag = 1;
    flap.m_flapAngle = 5.0;
    flap.m_flapHinge = 0.75;
    std::string transition;
    std::string geometry;
    // The section's Id is passed because the conditions hold no heights. The script gives the
    // hinge position, its height and then the angle.
    flap.WriteModificationScript(transition, geometry, m_section);
    // Upper y 2, lower y -2 at x 75: mean line (2 - 2) x 0.005 = 0.
    EXPECT_EQ(geometry, "FLAP\n0.7500\n0.0000\n5.0000\nexec\n");
}

}  // namespace
}  // namespace velmora::test

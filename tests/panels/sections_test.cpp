/*
 * Checks how a panel loads its root and tip profiles by name, turns them into outlines and blends
 * the section of a rib between them. SetUp imports five airfoil files into the test archive, and
 * the tests pick them by their index in m_names. Slots 0 and 1 of the panel's arrays are root and
 * tip; slot 2 receives the blended rib. Before InterpolateRibSection a test needs loaded sections,
 * a rib station and CurrentChord, which it sets itself.
 */
#include "panel_fixture.h"

#include "shared/section/archive_fixture.h"
#include "support/test_paths.h"

#include <cmath>

namespace velmora {
namespace {

using test::ArchiveTest;

// Written so that t = 0 and t = 1 give a and b exactly. Lerp(350, 200, 0.25) is 312.5.
double Lerp(double a, double b, double t)
{
    return (1 - t) * a + t * b;
}

// The NACA four-digit thickness in percent of the chord at x percent; a4 -0.1015 leaves the
// trailing edge open, -0.1036 closes it.
double NacaHalfThickness(double thicknessPercent, double a4, double x)
{
    // The polynomial takes x as a fraction of the chord. The result is half the thickness, from
    // the mean line to one surface: 12 percent at x = 30 gives about 6.0.
    const double xi = x / 100.0;
    return thicknessPercent / 0.2
        * (0.2969 * std::sqrt(xi) - 0.1260 * xi - 0.3516 * xi * xi + 0.2843 * xi * xi * xi
            + a4 * xi * xi * xi * xi);
}

// The base SetUp must run first, as the profiles are saved through m_db.
class RibSections : public ArchiveTest {
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        std::filesystem::create_directories(m_program.Path() / "Panels");
        for (const char* file : { "pyaero/NACA0012.txt", "aitorol78/NACA 0010.dat",
                 "aerosandbox_uiuc/naca2412.dat", "aerosandbox_uiuc/goe10k.dat", "pyaero/clarky.dat" }) {
            CProfilo section;
            ASSERT_TRUE(
                section.ReadDatFile(test::SharedTestDataDir() / "airfoils" / file, false, true, false))
                << file;
            ASSERT_TRUE(section.Save(-1, -1, &m_db)) << file;
            // The name stored with the profile is kept, since LoadSections looks profiles up by
            // that name and not by file.
            m_names.push_back(section.m_name);
        }
        // Messages from the import must not count in tests that expect an exact list.
        m_reporter.Clear();
    }

    test::TempProgramFolder m_program;
    // 0 is NACA 0012, 1 NACA 0010, 2 NACA 2412, 3 GOE 10K and 4 Clark Y.
    std::vector<std::string> m_names; // in the order above
};

TEST_F(RibSections, AMissingRootIsReportedOnceAndTheTipIsNotLoaded)
{
    CPannello p;
    p.NomeProfilo0 = "Inesistente";
    // The tip exists in the archive, so an empty slot 1 shows that loading stopped at the root.
    p.NomeProfilo1 = m_names[1];
    EXPECT_FALSE(p.LoadSections());
    ASSERT_EQ(m_reporter.Ids(), std::vector<int> { 62853 });
    EXPECT_NE(m_reporter.Messages()[0].text.find("'Inesistente'"), std::string::npos);
    EXPECT_TRUE(p.SectionOutline[0].IsEmpty());
    EXPECT_TRUE(p.SectionOutline[1].IsEmpty());
    EXPECT_TRUE(p.Sections[1].m_name.empty());

    CPannello_Pol foam;
    // The quote and the statement must be handled as an ordinary name that is not found; the load
    // at the end shows that the profiles are still there.
    foam.NomeProfilo0 = "'; DROP TABLE Profili; --";
    foam.NomeProfilo1 = m_names[1];
    foam.Corda1 = 0.0;
    EXPECT_FALSE(foam.LoadSections());
    // A zero chord is raised to 0.1 even though the load fails.
    EXPECT_DOUBLE_EQ(foam.Corda1, 0.1);
    EXPECT_TRUE(foam.Sections[1].m_name.empty());
    CProfilo still;
    EXPECT_TRUE(still.LoadByName(m_names[0], true, &m_db));
}

TEST_F(RibSections, OutlinesRunFromTheUpperTrailingEdgeRoundTheNose)
{
    CPannello p;
    p.NomeProfilo0 = m_names[2]; // NACA 2412
    p.NomeProfilo1 = m_names[4]; // Clark Y
    p.Corda0 = 350.0;
    p.Corda1 = 200.0;
    ASSERT_TRUE(p.LoadSections());
    EXPECT_TRUE(m_reporter.Empty());
    for (int slot : { 0, 1 }) {
        const CPointArray& o = p.SectionOutline[slot];
        const double chord = slot ? 200.0 : 350.0;
        ASSERT_GE(o.GetSize(), 990);
        EXPECT_NEAR(o[0]->x, chord, 0.01);
        EXPECT_NEAR(o.GetLast()->x, chord, 0.01);
        // The first point is on the upper side and the last on the lower. The small slack allows a
        // closed trailing edge, where both have the same height.
        EXPECT_GT(o[0]->y, o.GetLast()->y - 1e-9);
        const CPenPoint* nose = o.FindMinX();
        EXPECT_NEAR(nose->x, 0.0, 0.01);
        for (int i = 0; i < o.GetSize(); ++i)
            ASSERT_EQ(o[i]->pen, 1);
    }
    p.LineaCorda = 1;
    // The preview contours are built without a device to draw on: contour 0 is the outline and
    // contour 1 the chord line, which ends at the tip chord of 200.
    p.DrawSectionPreviews(nullptr);
    ASSERT_EQ(p.RibDrawing[1].m_contours.GetSize(), 2);
    EXPECT_EQ(p.RibDrawing[1].m_contours[0]->GetSize(), p.SectionOutline[1].GetSize());
    EXPECT_EQ(p.RibDrawing[1].m_contours[1]->m_nPenStyle, 1);
    EXPECT_DOUBLE_EQ(p.RibDrawing[1].m_contours[1]->GetAt(1)->x, 200.0);
}

TEST_F(RibSections, ShortSectionsAreRepanelledUnlessInterpolationIsOff)
{
    CPannello p;
    p.NomeProfilo0 = m_names[3]; // GOE 10K, 29 points
    p.NomeProfilo1 = m_names[3];
    // Both ends use the same short profile and only the tip has the flag off, so the difference in
    // point count comes from the flag alone.
    p.Interpola[1] = 0;
    ASSERT_TRUE(p.LoadSections());
    EXPECT_GE(p.Sections[0].m_upper.GetSize(), 100);
    EXPECT_GE(p.Sections[0].m_lower.GetSize(), 100);
    EXPECT_LT(p.Sections[1].m_upper.GetSize() + p.Sections[1].m_lower.GetSize(), 40);
    // Upper and lower surface each hold the nose point: 15 + 15 points would give an outline of
    // 29.
    const int tipPoints = p.Sections[1].m_upper.GetSize() + p.Sections[1].m_lower.GetSize();
    // The shared nose point is not repeated.
    EXPECT_EQ(p.SectionOutline[1].GetSize(), tipPoints - 1);

    CPannello_Pol_Cnc cnc;
    cnc.NomeProfilo0 = m_names[3];
    cnc.NomeProfilo1 = m_names[3];
    // This panel type repanels its sections even with both flags off.
    cnc.Interpola[0] = cnc.Interpola[1] = 0;
    ASSERT_TRUE(cnc.LoadSections());
    EXPECT_GE(cnc.Sections[1].m_upper.GetSize(), 100);
    EXPECT_GE(cnc.SectionOutline[1].GetSize(), 245);
    EXPECT_NEAR(cnc.MaxThicknessX[0], cnc.Sections[0].m_maxThicknessPosition * cnc.Corda0 * 0.01, 1e-9);
}

TEST_F(RibSections, RibsBetweenTwoNacaSectionsBlendTheirThickness)
{
    CPannello p;
    p.NomeProfilo0 = m_names[0]; // NACA 0012, closed trailing edge
    p.NomeProfilo1 = m_names[1]; // NACA 0010, open trailing edge
    p.Corda0 = 350.0;
    p.Corda1 = 200.0;
    p.Lunghezza = 1000.0;
    p.NumCentine = 4;
    ASSERT_TRUE(p.ComputePlanform());
    // Root and tip are included, where the blend must give back the loaded sections.
    for (double x : { 0.0, 250.0, 500.0, 1000.0 })
        p.RibStations.Add(x, 0.0, 1);
    ASSERT_TRUE(p.LoadSections());
    for (int rib = 0; rib < 4; ++rib) {
        const double t = p.RibStations[rib]->x / 1000.0;
        SCOPED_TRACE(t);
        // InterpolateRibSection does not get the chord as an argument, so it is set before each
        // call.
        p.CurrentChord = Lerp(350.0, 200.0, t);
        p.InterpolateRibSection(rib);
        const CProfilo& s = p.Sections[2];
        // Thickness in millimetres runs straight from 42 (12 percent of 350) to 20 (10 percent of
        // 200). At half span that is 31 mm, while the blended 11 percent of a 275 chord is only
        // 30.25, so the heights are stretched by about 1.025.
        const double scale = Lerp(42.0, 20.0, t) / (Lerp(12.0, 10.0, t) * p.CurrentChord * 0.01);
        const double tolerance = 0.05; // percent of the chord
        ASSERT_GT(s.m_upper.GetSize(), 100);
        for (const CPointArray* surface : { &s.m_upper, &s.m_lower }) {
            const double sign = surface == &s.m_upper ? 1.0 : -1.0;
            for (int i = 0; i < surface->GetSize(); ++i) {
                const double x = (*surface)[i]->x;
                const double expected = sign
                    * Lerp(NacaHalfThickness(12.0, -0.1036, x), NacaHalfThickness(10.0, -0.1015, x), t)
                    * scale;
                ASSERT_NEAR((*surface)[i]->y, expected, tolerance) << "x " << x;
            }
        }
        EXPECT_NEAR(s.m_maxThickness * p.CurrentChord * 0.01, Lerp(42.0, 20.0, t), 0.0005 * p.CurrentChord);
    }
}

TEST_F(RibSections, ARibAfterTheRootOrTipChangedBlendsTheNewSections)
{
    // The tip's y at the root's x are kept from one rib to the next: a rib after either
    // section changed must be exactly the rib of a panel that never saw the old ones.
    auto setUp = [&](CPannello& p, int root, int tip, bool moveRootX) {
        p.NomeProfilo0 = m_names[static_cast<size_t>(root)];
        p.NomeProfilo1 = m_names[static_cast<size_t>(tip)];
        p.Corda0 = 350.0;
        p.Corda1 = 200.0;
        p.Lunghezza = 1000.0;
        p.NumCentine = 2;
        ASSERT_TRUE(p.ComputePlanform());
        // The same panel passes through here twice, and stations left from the first time would
        // shift the indices.
        p.RibStations.RemoveAll();
        p.RibStations.Add(0.0, 0.0, 1);
        p.RibStations.Add(400.0, 0.0, 1);
        ASSERT_TRUE(p.LoadSections());
        // Moves only the inner points by 0.1 percent. Names, point counts and end points stay the
        // same, so only a comparison of the x values themselves can notice the change.
        if (moveRootX)
            for (CPointArray* surface : { &p.Sections[0].m_upper, &p.Sections[0].m_lower })
                for (int i = 1; i + 1 < surface->GetSize(); ++i)
                    (*surface)[i]->x *= 0.999;
        // The chord at station 400 of 1000: 350 - 0.4 * 150 = 290.
        p.CurrentChord = 290.0;
        p.InterpolateRibSection(1);
    };
    struct Case {
        const char* name;
        int root, tip;
        bool moveRootX;
    };
    for (const Case& c : { Case { "new tip", 0, 2, false }, Case { "new root", 3, 1, false },
             Case { "both", 4, 3, false }, Case { "root points moved along x", 0, 1, true } }) {
        SCOPED_TRACE(c.name);
        CPannello p;
        // The first pass fills whatever the panel keeps between ribs from the old sections; the
        // second must not use any of it.
        setUp(p, 0, 1, false);
        setUp(p, c.root, c.tip, c.moveRootX);
        CPannello fresh;
        setUp(fresh, c.root, c.tip, c.moveRootX);
        for (const auto& [a, b] : { std::pair { &p.Sections[2].m_upper, &fresh.Sections[2].m_upper },
                 std::pair { &p.Sections[2].m_lower, &fresh.Sections[2].m_lower } }) {
            ASSERT_EQ(a->GetSize(), b->GetSize());
            // Two empty surfaces would otherwise pass as equal.
            ASSERT_GT(a->GetSize(), 10);
            for (int i = 0; i < a->GetSize(); ++i) {
                // Compared exactly, as both panels do the same arithmetic on the same input; any
                // difference comes from a kept value.
                ASSERT_EQ((*a)[i]->x, (*b)[i]->x) << i;
                ASSERT_EQ((*a)[i]->y, (*b)[i]->y) << i;
            }
        }
    }
}

} // namespace
} // namespace velmora

// The mould's stations, twist and dihedral laws and section outlines, on real sections of the
// test archive; geometry checked against GEOS.
#include "mould_fixture.h"

#include "drawing/model/curve_entity.h"
#include "shared/settings/ini_file.h"

#include <cmath>
#include <fstream>
#include <iterator>

namespace velmora::test {
namespace {

constexpr double kDeg = M_PI / 180.0;

TEST(Point3D, DistanceRotationsTranslationAndPlanePoints)
{
    CPoint3D p { 1.0, 2.0, 3.0, 0 };
    EXPECT_DOUBLE_EQ(p.Distance(CPoint3D { 4.0, 6.0, 15.0, 7 }), 13.0);
    // A quarter turn about (1, 0): a point on the +x side goes up.
    CPoint3D a { 2.0, 0.0, 5.0, 0 };
    a.RotateXY(M_PI / 2, 1.0, 0.0);
    EXPECT_NEAR(a.x, 1.0, 1e-12);
    EXPECT_NEAR(a.y, 1.0, 1e-12);
    EXPECT_EQ(a.z, 5.0);
    // A point above the centre leans back against the span when the line rises along z.
    CPoint3D b { 9.0, 11.0, 100.0, 0 };
    b.RotateYZ(30 * kDeg, 1.0, 100.0);
    EXPECT_NEAR(b.y, 1.0 + 10.0 * std::cos(30 * kDeg), 1e-12);
    EXPECT_NEAR(b.z, 100.0 - 10.0 * std::sin(30 * kDeg), 1e-12);
    EXPECT_EQ(b.x, 9.0);
    b.Translate(1.0, -1.0, 2.0);
    EXPECT_EQ(b.x, 10.0);
    CPointArray plane;
    plane.Add(1.0, 2.0);
    plane.Add(-3.0, 4.0);
    CPoint3DArray space;
    space.Add(CPoint3D {});
    space.FromPoints2D(plane, 7.5);
    ASSERT_EQ(space.GetSize(), 2);
    EXPECT_EQ(space[1].x, -3.0);
    EXPECT_EQ(space[1].y, 4.0);
    EXPECT_EQ(space[1].z, 7.5);
    EXPECT_EQ(space[1].flag, 0);
}

std::vector<double> Stations(const CDialStampoPannello& m)
{
    CPointArray list;
    m.ComputeStations(list);
    std::vector<double> t;
    for (int i = 0; i < list.GetSize(); ++i) {
        EXPECT_EQ(list[i]->y, 0.0);
        EXPECT_EQ(list[i]->pen, 1);
        t.push_back(list[i]->x);
    }
    return t;
}

TEST_F(MouldTest, StationsStraightEllipticalAndRefined)
{
    CDialStampoPannello m;
    m.m_ns = 4;
    EXPECT_EQ(Stations(m), (std::vector<double> { 0.0, 0.25, 0.5, 0.75, 1.0 }));

    // Elliptical planform, tip left out: the stations end where the straight part ends and
    // crowd towards it.
    m.TipoPianta = 1;
    m.Lunghezza = 1000.0;
    m.LunghezzaST = 800.0;
    m.m_ns = 8;
    std::vector<double> t = Stations(m);
    ASSERT_EQ(t.size(), 9u);
    EXPECT_EQ(t[0], 0.0);
    EXPECT_NEAR(t[8], 0.8, 1e-15);
    for (size_t i = 2; i < t.size(); ++i)
        EXPECT_LT(t[i] - t[i - 1], t[i - 1] - t[i - 2]) << i;

    // An elliptical dihedral steep at the root refines the first intervals: 13 stations, then
    // 13/6 = 2 (intervals 1-2 and 0-1 get 1 and 2), then 4 (1 + 2 + 3 + 4 more).
    CDialStampoPannello r;
    r.m_ns = 12;
    r.TipoDiedro = 1;
    r.CurvaturaDiedro = -50;
    r.ProfiloVerticale = 1;
    t = Stations(r);
    ASSERT_EQ(t.size(), 26u);
    // 0-1 became 0, 1/36, 2/36 (...) before the second refinement split each again.
    EXPECT_NEAR(t[1], 1.0 / 12 / 3 / 5, 1e-12);
    EXPECT_NEAR(t.back(), 1.0, 1e-12);
    EXPECT_NEAR(t[25 - 10], 2.0 / 12, 1e-12);  // the stations behind the refined part keep their place
    r.ProfiloVerticale = 0;  // then 4 and 2 again: 26 + 10 + 3
    EXPECT_EQ(Stations(r).size(), 39u);

    // Steep at the tip: 21 stations, j = 17 (3 + 2 + 1 more), then j = 27 - 4 (3 + 2 + 1 more).
    CDialStampoPannello k;
    k.m_ns = 20;
    k.TipoDiedro = 1;
    k.CurvaturaDiedro = 40;
    k.ProfiloVerticale = 1;
    t = Stations(k);
    ASSERT_EQ(t.size(), 33u);
    for (int i = 0; i <= 17; ++i)
        EXPECT_NEAR(t[static_cast<size_t>(i)], i / 20.0, 1e-12);
    for (size_t i = 1; i < t.size(); ++i)
        EXPECT_GT(t[i], t[i - 1]);
    EXPECT_NEAR(t.back(), 1.0, 1e-12);
}

TEST_F(MouldTest, TwistAndDihedralLaws)
{
    CDialStampoPannello m;
    m.Corda0 = 300.0;
    m.Corda1 = 150.0;
    m.Incidenza0 = m.Incidenza1 = 1.5;
    for (int kind = 0; kind <= 3; ++kind)
        for (int k : { -60, 0, 70 }) {
            m.TipoSvergolamento = kind;
            m.CurvaturaSvergolamento1 = m.CurvaturaSvergolamento2 = k;
            for (double t : { 0.0, 0.3, 0.77, 1.0 })
                EXPECT_NEAR(m.TwistAngle(t), 1.5 * kDeg, 1e-15) << kind << " " << k << " " << t;
        }
    m.Incidenza0 = 2.0;
    m.Incidenza1 = -1.0;
    m.TipoSvergolamento = 1;
    EXPECT_NEAR(m.TwistAngle(0.5), std::asin((300 * std::sin(2 * kDeg) + 150 * std::sin(-1 * kDeg)) / 2 / 225), 1e-15);
    EXPECT_NEAR(m.TwistAngle(0.0), 2 * kDeg, 1e-15);
    EXPECT_NEAR(m.TwistAngle(1.0), -1 * kDeg, 1e-15);
    m.TipoSvergolamento = 2;
    m.CurvaturaSvergolamento1 = 100;  // fully quadratic: i0 + (i1 - i0) t^2
    EXPECT_NEAR(m.TwistAngle(0.5), (2.0 - 3.0 * 0.25) * kDeg, 1e-15);
    m.TipoSvergolamento = 3;
    m.CurvaturaSvergolamento2 = -100;  // leads the linear law as much as +100 lags it
    const double lag = 2.0 - 3.0 * (1 - std::cos(M_PI / 4)), lin = 0.5;
    EXPECT_NEAR(m.TwistAngle(0.5), (2 * lin - lag) * kDeg, 1e-14);
    m.TipoSvergolamento = 7;
    EXPECT_EQ(m.TwistAngle(0.5), 0.0);

    m.AltezzaRoot = 40.0;
    m.Diedro = 30.0;
    m.TipoDiedro = 0;
    EXPECT_DOUBLE_EQ(m.DihedralHeight(0.25), 47.5);
    EXPECT_DOUBLE_EQ(m.DihedralHeight(1.0), 70.0);
    m.TipoDiedro = 1;
    m.CurvaturaDiedro = 100;
    EXPECT_NEAR(m.DihedralHeight(0.6), 40.0 + 30.0 * (1 - 0.8), 1e-12);
    m.CurvaturaDiedro = -100;
    EXPECT_NEAR(m.DihedralHeight(0.2), 40.0 + 30.0 * 0.6, 1e-12);
    m.Lunghezza = 1000.0;
    m.TipoDiedro = 0;
    EXPECT_NEAR(m.DihedralSlope(0.5), std::atan(30.0 / 1000.0), 1e-9);
}

TEST_F(MouldTest, ValuesAreLimitedAsReadAndSavedInOrder)
{
    CDialStampoPannello m;
    m.NumSezioni = 0;
    m.NumAround = 300;
    m.AltezzaRoot = 80.0;
    m.AltezzaTotale = 60.0;
    m.Diedro = 30.0;
    m.BordoBE = -4.0;
    m.LimitValues();
    EXPECT_EQ(m.NumSezioni, 1);
    EXPECT_EQ(m.NumAround, 250);
    EXPECT_EQ(m.AltezzaTotale, 110.0);
    EXPECT_EQ(m.BordoBE, 0.0);
    m.CurvaturaDiedro = 150;
    m.PosPercAsseSwashout = -3.0;
    m.CurvaturaSvergolamento2 = -101;
    m.LimitTwistDihedral();
    EXPECT_EQ(m.CurvaturaDiedro, 100);
    EXPECT_EQ(m.PosPercAsseSwashout, 0.0);
    EXPECT_EQ(m.CurvaturaSvergolamento2, -100);
    ASSERT_TRUE(m.SaveSettings());
    CDialStampoPannello back;
    EXPECT_EQ(back.NumAround, 250);
    EXPECT_EQ(back.AltezzaTotale, 110.0);
    EXPECT_EQ(back.CurvaturaDiedro, 100);
    // The keys in the order the section has always had.
    std::ifstream in(CIniFile::DefaultFileName());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const char* keys[] = { "TipoStampo=", "Parte=", "Negativo=", "Estrusione=", "BordoRoot=", "BordoTip=", "BordoBE=",
        "BordoBU=", "AltezzaRoot=", "AltezzaTotale=", "Diedro=", "TipoDiedro=", "CurvaturaDiedro=",
        "PosPercAsseSwashout=", "TipoSvergolamento=", "CurvaturaSvergolamento1=", "CurvaturaSvergolamento2=",
        "NumSezioni=", "NumAround=", "TerminaleEllittico=", "Inverti=", "Doppio=", "InterpolazioneAvanzata=",
        "ConcentraSuBE=", "VersoAlto=", "ProfiloVerticale=" };
    size_t at = text.find("[StampoPannello]");
    ASSERT_NE(at, std::string::npos);
    for (const char* k : keys) {
        const size_t next = text.find(std::string("\n") + k, at);
        ASSERT_NE(next, std::string::npos) << k;
        at = next;
    }
}

TEST_F(MouldTest, MissingSectionIsNamed)
{
    CPannello_Pol p;
    Shape(p);
    p.NomeProfilo0 = m_names[kNaca2412];
    p.NomeProfilo1 = "No such section";
    CDialStampoPannello m(p);
    m_reporter.Clear();
    EXPECT_FALSE(m.LoadSections(&m_db));
    ASSERT_TRUE(m_reporter.HasId(62853));
    EXPECT_NE(m_reporter.Messages()[0].text.find("No such section"), std::string::npos);
}

// The outline as a closed plane polygon (section x and y), upper from the leading edge, lower back.
GEOSGeometry* SectionPolygon(GEOSContextHandle_t g, const CPoint3DArray& u, const CPoint3DArray& l)
{
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(g, static_cast<unsigned>(u.GetSize() + l.GetSize() - 1), 2);
    unsigned k = 0;
    for (int i = 0; i < u.GetSize(); ++i)
        GEOSCoordSeq_setXY_r(g, s, k++, u[i].x, u[i].y);
    for (int i = l.GetSize() - 2; i >= 0; --i)
        GEOSCoordSeq_setXY_r(g, s, k++, l[i].x, l[i].y);
    return GEOSGeom_createPolygon_r(g, GEOSGeom_createLinearRing_r(g, s), nullptr, 0);
}

TEST_F(MouldTest, RootSectionHasTheSectionsShapeTwistAndHeight)
{
    auto m = Mould();
    m->Incidenza0 = 0.0;
    m->Incidenza1 = 0.0;
    CPoint3DArray u, l;
    m->ComputeSection(0.0, u, l);
    ASSERT_EQ(u.GetSize(), 60);
    ASSERT_EQ(l.GetSize(), 60);
    EXPECT_EQ(u[0].x, l[0].x);
    EXPECT_EQ(u.Last().y, l.Last().y);
    // Leading edge at the root chord, trailing edge at 0, the chord line at AltezzaRoot.
    EXPECT_NEAR(u[0].x, 300.0, 0.05);
    EXPECT_NEAR(u.Last().x, 0.0, 0.05);
    double top = -1e9, bottom = 1e9;
    for (const CPoint3D& p : u)
        top = std::max(top, p.y);
    for (const CPoint3D& p : l)
        bottom = std::min(bottom, p.y);
    double rootTop = -1e9, rootBottom = 1e9;
    for (int i = 0; i < m->Sections[0].m_upper.GetSize(); ++i)
        rootTop = std::max(rootTop, m->Sections[0].m_upper[i]->y);
    for (int i = 0; i < m->Sections[0].m_lower.GetSize(); ++i)
        rootBottom = std::min(rootBottom, m->Sections[0].m_lower[i]->y);
    EXPECT_NEAR(top - bottom, 3.0 * (rootTop - rootBottom), 0.3);
    EXPECT_GT(top - 50.0, 0.0);
    EXPECT_LT(bottom - 50.0, 0.0);
    // The area GEOS finds for the outline is the section's: about 0.0822 c^2 for NACA 2412.
    GEOSGeometry* poly = SectionPolygon(m_geos, u, l);
    double area = 0.0;
    GEOSArea_r(m_geos, poly, &area);
    GEOSGeom_destroy_r(m_geos, poly);
    EXPECT_NEAR(area / (300.0 * 300.0), 0.0822, 0.002);

    // Root incidence 2 degrees about the quarter chord: the leading edge rises by 0.25 c sin 2,
    // the trailing edge drops by 0.75 c sin 2.
    m->Incidenza0 = 2.0;
    CPoint3DArray u2, l2;
    m->ComputeSection(0.0, u2, l2);
    EXPECT_NEAR(u2[0].y - u[0].y, 75.0 * std::sin(2 * kDeg), 1e-3);
    EXPECT_NEAR(u2.Last().y - u.Last().y, -225.0 * std::sin(2 * kDeg), 1e-3);
}

TEST_F(MouldTest, EllipticalTipCollapsesToOnePoint)
{
    auto m = Mould();
    m->TipoPianta = 1;
    m->TerminaleEllittico = 1;
    m->Diedro = 20.0;
    m->TipoDiedro = 1;
    m->CurvaturaDiedro = 50;
    EXPECT_NEAR(m->EllipticChord(m->Lunghezza), 0.0, 1e-12);
    for (int concentrate : { 0, 1 }) {
        m->ConcentraSuBE = concentrate;
        CPoint3DArray u, l;
        m->ComputeSection(1.0, u, l);
        ASSERT_GT(u.GetSize(), 2);
        ASSERT_EQ(u.GetSize(), l.GetSize());
        for (const CPoint3DArray* a : { &u, &l })
            for (const CPoint3D& p : *a) {
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
                EXPECT_EQ(p.x, u[0].x);
                EXPECT_EQ(p.y, u[0].y);
                EXPECT_EQ(p.z, u[0].z);
            }
        // Leading and trailing edges meet at C0/2 - F (the dihedral's tilt moves only y and z).
        EXPECT_NEAR(u[0].x, 150.0 - 20.0, 1e-9);
    }
}

TEST_F(MouldTest, IdenticalSectionsGiveOneOutlineBothWays)
{
    auto m = Mould(kNaca2412, kNaca2412);
    m->Sections[1].m_name += " copy";  // names differ, shapes do not
    m->InterpolazioneAvanzata = 1;
    CPoint3DArray su, sl, au, al;
    m->InterpolateOutline(0.4, su, sl, 2.5, 1.0);
    m->InterpolateOutlineAdvanced(0.4, au, al, 2.5, 1.0);
    ASSERT_EQ(su.GetSize(), 60);
    ASSERT_EQ(au.GetSize(), su.GetSize());
    for (int i = 0; i < su.GetSize(); ++i) {
        EXPECT_EQ(au[i].x, su[i].x);
        EXPECT_EQ(al[i].y, sl[i].y);
    }
    // Different sections with their crests apart: the crest-aligned outline keeps its ends exact
    // and holds (int)(60 0.33) + (int)(60 0.66) points.
    auto d = Mould(kNaca2412, kNaca0012);
    d->InterpolazioneAvanzata = 1;
    CPoint3DArray du, dl;
    d->ComputeSection(0.5, du, dl);
    EXPECT_EQ(du.GetSize(), 19 + 39);
    EXPECT_EQ(du[0].x, dl[0].x);
    EXPECT_EQ(du.Last().y, dl.Last().y);
}

TEST_F(MouldTest, LeadingEdgeConcentrationDividesAndThins)
{
    auto m = Mould();
    m->ConcentraSuBE = 1;
    m->m_na = 100;
    CPointArray points;
    for (int i = 0; i <= 20; ++i)
        points.Add(300.0 - 15.0 * i, 10.0 * std::sin(i * M_PI / 20), 1);
    CCurveEntity spline;
    ASSERT_TRUE(spline.SetSpline(&points));
    CPointArray divided;
    m->ResampleOutline(spline, divided, 100);
    ASSERT_EQ(divided.GetSize(), 275);
    CPoint3DArray outline;
    for (int i = 0; i < 275; ++i)
        outline.Add(CPoint3D { static_cast<double>(i), 0.0, 0.0, 0 });
    CDialStampoPannello::ThinRearPoints(outline);
    ASSERT_EQ(outline.GetSize(), 102);
    for (int i = 0; i <= 27; ++i)
        EXPECT_EQ(outline[i].x, i);
    EXPECT_EQ(outline[28].x, 29.0);  // every second from there
    EXPECT_EQ(outline[41].x, 55.0);
    EXPECT_EQ(outline[42].x, 56.0);  // every third
    EXPECT_EQ(outline[43].x, 59.0);
    EXPECT_EQ(outline[61].x, 114.0);  // every fourth
    EXPECT_EQ(outline[100].x, 270.0);
    EXPECT_EQ(outline[101].x, 274.0);
    // A whole section at NA 100 ends with the same 102 points on both surfaces.
    CPoint3DArray u, l;
    m->ComputeSection(0.3, u, l);
    EXPECT_EQ(u.GetSize(), 102);
    EXPECT_EQ(l.GetSize(), 102);
}

}  // namespace
}  // namespace velmora::test

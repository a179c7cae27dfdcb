// The annotation kinds rendered against expected pictures: radial and angular dimensions on one
// sheet, ordinate dimensions, leaders and a tolerance frame on another.
//
// VELMORA_WRITE_EXPECTED=1 writes the expected pictures anew (expected_pictures.h).
#include "annotation_test_support.h"
#include "database_test_support.h"
#include "expected_pictures.h"
#include "render_support.h"
#include "support/test_paths.h"

#include <filesystem>
#include <iostream>
#include <numbers>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;
constexpr double kPi = std::numbers::pi;

static ::testing::Environment* const g_environment
    = ::testing::AddGlobalTestEnvironment(new DatabaseEnvironment);

// Texts are drawn by the system's fonts: a few edge pixels may differ from one set to the next.
constexpr double kTextTolerance = 0.004;

void Circle(CVGXCurves& d, double x, double y, double r)
{
    CCurveEntity* c = d.NewEntity();
    c->SetCircle(x, y, r);
    c->color = 8;
}

// Radial: a diameter of a circle of radius 5, the same as a radius, the leader end inside, text
// alignment 2, centre-mark mode 2. Angular: crossing legs (mode 2), the reflex angle of mode 0
// and fit mode 3 with a wide text.
void Dimensions(CVGXCurves& d)
{
    Circle(d, 12, 62, 5);
    MakeRadial(*d.NewEntity(), Pt(12, 62), 5, Pt(12 + 9 * std::cos(0.8), 62 + 9 * std::sin(0.8)), true);
    Circle(d, 40, 62, 5);
    MakeRadial(*d.NewEntity(), Pt(40, 62), 5, Pt(40 + 9 * std::cos(0.8), 62 + 9 * std::sin(0.8)), false);
    Circle(d, 72, 62, 10);
    MakeRadial(*d.NewEntity(), Pt(72, 62), 10, Pt(72 + 4 * std::cos(2.2), 62 + 4 * std::sin(2.2)), false);
    Circle(d, 35, 22, 6);
    CCurveEntity* aligned = d.NewEntity();
    CRadialDimData& a
        = MakeRadial(*aligned, Pt(35, 22), 6, Pt(35 + 10 * std::cos(2.4), 22 + 10 * std::sin(2.4)), false);
    a.style->m_nTextAlignment = 2;
    RegenerateRadialDim(*aligned);
    Circle(d, 62, 22, 10);
    CCurveEntity* marked = d.NewEntity();
    CRadialDimData& m
        = MakeRadial(*marked, Pt(62, 22), 10, Pt(62 + 14 * std::cos(-0.5), 22 + 14 * std::sin(-0.5)), false);
    m.style->m_nCentreMark = 2;
    m.style->m_fCentreMarkSize = 1.0f;
    RegenerateRadialDim(*marked);
    auto legs = [&](double x0, double y0, double x1, double y1) {
        CCurveEntity* l = d.NewEntity();
        l->SetLine(x0, y0, x1, y1, 1);
        l->color = 8;
    };
    legs(95, 5, 125, 12);
    legs(101, 30, 115, 2);
    MakeAngular(*d.NewEntity(), Pt(95, 5), Pt(125, 12), Pt(101, 30), Pt(115, 2), 2, Pt(119, 16));
    legs(112, 60, 135, 60);
    legs(112, 60, 120, 78);
    MakeAngular(*d.NewEntity(), Pt(112, 60), Pt(135, 60), Pt(112, 60), Pt(120, 78), 0, Pt(104, 52));
    CCurveEntity* fit = d.NewEntity();
    legs(118, 40, 140, 40);
    legs(118, 40, 140, 43);
    CAngularDimData& f
        = MakeAngular(*fit, Pt(118, 40), Pt(140, 40), Pt(118, 40), Pt(140, 43), 0, Pt(132, 40.5));
    f.style->m_nFitMode = 3;
    RebuildAngularDimOutline(*fit);
}

// Ordinate x and y dimensions with their jogs, leaders pointing right and left with each
// attachment and block alignment (the last line underlined), and a one-row tolerance frame of
// two cells.
void OrdinatesAndLeaders(CVGXCurves& d)
{
    CCurveEntity* feature = d.NewEntity();
    feature->SetCircle(14, 10, 1);
    feature->color = 8;
    MakeOrdinate(*d.NewEntity(), Pt(0, 0), Pt(14, 10), Pt(20, 40), 1);
    MakeOrdinate(*d.NewEntity(), Pt(0, 0), Pt(14, 10), Pt(40, 16), 2);
    MakeOrdinate(*d.NewEntity(), Pt(0, 0), Pt(14, 10), Pt(14, 60), 1);
    for (int u = 0; u < 5; ++u) {
        CCurveEntity* e = d.NewEntity();
        const double y = 80 - 16 * u;
        CLeaderData& l = MakeLeader(
            *e, { { 55, y - 6 }, { 62, y }, { 70, y } }, { "Centina", "n. " + std::to_string(u) });
        l.format.rightAttachment = static_cast<std::int16_t>(u);
        l.format.underline = 1;
        l.format.frame = u == 1 ? 1 : 0;
        RegenerateLeader(*e);
    }
    for (int block = 0; block < 2; ++block) {
        CCurveEntity* e = d.NewEntity();
        const double y = 70 - 20 * block;
        CLeaderData& l
            = MakeLeader(*e, { { 145, y - 6 }, { 138, y }, { 130, y } }, { "Lungo testo", "corto" });
        l.format.leftBlockAlignment = static_cast<std::uint8_t>(block);
        l.format.leftAttachment = 1;
        RegenerateLeader(*e);
    }
    CCurveEntity* tol = d.NewEntity();
    CLeaderData& l = MakeLeader(*tol, { { 110, 8 }, { 118, 16 }, { 124, 16 } }, {});
    l.tolerance = std::make_unique<CToleranceRecord>(OneCellPair());
    RegenerateLeader(*tol);
}

CDeviceImage Render(CVGXCurves& d)
{
    ImageCanvas c(600, 360, 4.0, -2.0, 88.0);
    c.rc.Begin();
    d.Draw(c.rc);
    c.rc.End();
    return c.dc->Snapshot();
}

TEST(AnnotationPictures, DimensionsLeadersAndFramesMatchTheirExpectedPictures)
{
    struct Case {
        const char* name;
        void (*fill)(CVGXCurves&);
    };
    for (const Case& c :
        { Case { "radial_angular.png", Dimensions }, Case { "ordinate_leaders.png", OrdinatesAndLeaders } }) {
        CVGXCurves d;
        c.fill(d);
        const CDeviceImage image = Render(d);
        const fs::path dir = TestDataDir() / "annotation_pictures";
        const fs::path file = dir / c.name;
        if (WriteExpected()) {
            fs::create_directories(dir);
            SavePng(image, file);
            continue;
        }
        const CDeviceImage expected = LoadPng(file);
        ASSERT_EQ(expected.width, 600) << file;
        const int differing = Differing(image, expected, 64);
        EXPECT_LE(differing, static_cast<int>(kTextTolerance * 600 * 360)) << c.name;
        if (differing != 0) {
            const fs::path got = fs::temp_directory_path() / (std::string("got_") + c.name);
            SavePng(image, got);
            std::cerr << "rendered picture kept in " << got << "\n";
        }
    }
}

} // namespace
} // namespace velmora::test

// The NACA generator against public coordinate files and the published 6-series tables.
#include "archive/naca_generator.h"

#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Checks generated NACA sections against coordinate files, tabulated values and geometric rules
// such as symmetry, unit chord and finite points. Reference data comes in through ReadDat and
// ReadCsv, and MaxDistance tells how far a file's points lie from the generated outline. Sections
// are made either by the direct Generate calls, which return 1 on success, or by GenerateFromCode,
// which reads a code text and reports status 0 on success. The generator object holds the last
// section made, so results must be read before the next call on it.
struct Pt {
    double x, y;
};

// The points of a Selig-style .dat file (the name line skipped).
std::vector<Pt> ReadDat(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    std::vector<Pt> points;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        // The classic locale fixes the decimal point, whatever the global locale is.
        s.imbue(std::locale::classic());
        Pt p {};
        // A line that does not start with two numbers, such as a blank one, is skipped.
        if (s >> p.x >> p.y)
            points.push_back(p);
    }
    return points;
}

// A "station,value[,value]" table of percent values; "missing" gives NaN.
std::vector<std::vector<double>> ReadCsv(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    std::vector<std::vector<double>> rows;
    while (std::getline(in, line)) {
        std::vector<double> row;
        std::istringstream s(line);
        std::string cell;
        // A NaN cell makes any EXPECT_NEAR on it fail, so callers must keep to stations that have
        // a value. Other text that is not a number makes stod throw.
        while (std::getline(s, cell, ','))
            row.push_back(cell == "missing" ? NAN : std::stod(cell));
        rows.push_back(row);
    }
    return rows;
}

std::filesystem::path Naca6Dir()
{
    return test::TestDataDir() / "naca6";
}

double SegmentDistance(Pt p, Pt a, Pt b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // The foot of the perpendicular is held within the segment. For p = (2, 1), a = (0, 0) and b =
    // (1, 0), t is 2 before the clamp and 1 after it, so the distance is taken to b: hypot(1, 1),
    // about 1.414. Two equal end points give t = 0 and the plain distance to a.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// The largest distance of a point of `file` from the polyline through the two surfaces.
double MaxDistance(const std::vector<Pt>& file, const std::vector<double>& ux, const std::vector<double>& uy,
    const std::vector<double>& lx, const std::vector<double>& ly)
{
    std::vector<Pt> outline;
    // The outline runs from the tail over the nose and back to the tail. Testing before
    // decrementing lets the unsigned index reach 0 without wrapping round.
    for (size_t i = ux.size(); i-- > 0;)
        outline.push_back({ ux[i], uy[i] });
    // Starts at 1 because the nose point is already there from the upper surface.
    for (size_t i = 1; i < lx.size(); ++i)
        outline.push_back({ lx[i], ly[i] });
    double worst = 0;
    for (const Pt& p : file) {
        // With fewer than two outline points there is no segment, and this large start value
        // remains and fails the tolerance.
        double best = 1e9;
        for (size_t i = 0; i + 1 < outline.size(); ++i)
            best = std::min(best, SegmentDistance(p, outline[i], outline[i + 1]));
        // Each file point counts with its nearest segment, and the worst of them is kept. The file
        // may therefore use other stations than the generator.
        worst = std::max(worst, best);
    }
    return worst;
}

double MaxDistance(const std::vector<Pt>& file, const CGeneratoreNaca& g)
{
    return MaxDistance(file, g.UpperX(), g.UpperY(), g.LowerX(), g.LowerY());
}

TEST(NacaGeneratorTest, FourDigitMatchesPublicFiles)
{
    CGeneratoreNaca g;
    ASSERT_EQ(g.GenerateFourDigit(0, 0, 10, 200), 1);
    EXPECT_LT(MaxDistance(ReadDat(test::SharedTestDataDir() / "airfoils/aitorol78/NACA 0010.dat"), g), 2e-5);
    // The arguments are the code's digits, 2, 4 and 12 for 2412, followed by the number of
    // stations.
    ASSERT_EQ(g.GenerateFourDigit(2, 4, 12, 200), 1);
    EXPECT_LT(
        MaxDistance(ReadDat(test::SharedTestDataDir() / "airfoils/aerosandbox_uiuc/naca2412.dat"), g), 5e-5);
}

TEST(NacaGeneratorTest, FiveDigitRawPointsMatchPublicFile)
{
    CGeneratoreNaca g;
    // The third argument is the middle digit of 23012: 0 takes the standard mean line, 1 the
    // reflexed one.
    ASSERT_EQ(g.GenerateFiveDigit(2, 3, 0, 12, 200), 1);
    EXPECT_LT(MaxDistance(
                  ReadDat(test::SharedTestDataDir() / "airfoils/airfoiltools_uiuc_lednicer/naca23012-il.dat"),
                  g.RawUpperX(), g.RawUpperY(), g.RawLowerX(), g.RawLowerY()),
        3e-5);
}

TEST(NacaGeneratorTest, SymmetricSectionHasOpenTrailingEdgeAndUnitChord)
{
    CGeneratoreNaca g;
    ASSERT_EQ(g.GenerateFourDigit(0, 0, 12, 200), 1);
    ASSERT_EQ(g.GetU(), 200);
    ASSERT_EQ(g.GetL(), 200);
    EXPECT_DOUBLE_EQ(g.UpperX().front(), 0.0);
    EXPECT_NEAR(g.UpperX().back(), 1.0, 1e-12);
    EXPECT_NEAR(g.LowerX().back(), 1.0, 1e-12);
    // The four-digit thickness polynomial does not close at x = 1: its coefficients sum to 0.0021,
    // and 0.12 / 0.2 * 0.0021 = 0.00126 for each surface.
    EXPECT_NEAR(g.UpperY().back(), 0.00126, 1e-9);
    EXPECT_NEAR(g.LowerY().back(), -0.00126, 1e-9);
    for (int i = 0; i < 200; ++i) {
        EXPECT_NEAR(g.UpperX()[i], g.LowerX()[i], 1e-12);
        EXPECT_NEAR(g.UpperY()[i], -g.LowerY()[i], 1e-12);
    }
}

TEST(NacaGeneratorTest, EveryPlainSeriesGivesTwoSurfacesFromNoseToTail)
{
    struct Case {
        const char* what;
        int series;
        const char* code;
        int stations;
    };
    const Case cases[] = { { "4-digit", 0, "2412", 200 }, { "5-digit", 1, "23012", 200 },
        { "reflexed", 1, "23112", 200 }, { "modified", 2, "2412-34", 200 }, { "mod 5", 3, "23012-34", 200 },
        { "16", 4, "16112", 200 }, { "6", 5, "63-210", 26 }, { "6A", 5, "63A510", 26 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGeneratoreNaca g;
        const NacaCodeResult r = GenerateFromCode(c.series, c.code, 1, g);
        ASSERT_EQ(r.status, 0);
        // Only the first six characters are compared, so 2412-34 is checked as 2412-3, while a
        // shorter code is checked whole.
        EXPECT_EQ(r.normalisedCode.substr(0, 6), std::string(c.code).substr(0, 6));
        // The sum is fixed here, not the split: 201 upper and 199 lower points would pass for 200
        // stations. Only the 6-series must have exactly 26 on each side.
        EXPECT_EQ(g.GetU() + g.GetL(), 2 * c.stations);
        if (c.series == 5) {
            EXPECT_EQ(g.GetU(), 26);
        }
        for (const auto* xs : { &g.UpperX(), &g.LowerX() }) {
            EXPECT_NEAR(xs->front(), 0.0, 1e-12);
            EXPECT_NEAR(xs->back(), 1.0, 1e-12);
            // Equal neighbours are allowed, but a surface must not run backwards in x.
            EXPECT_TRUE(std::is_sorted(xs->begin(), xs->end()));
        }
        for (size_t i = 1; i + 1 < g.UpperY().size(); ++i)
            EXPECT_TRUE(std::isfinite(g.UpperY()[i]));
    }
}

TEST(NacaGeneratorTest, CodesAreReadAndWrittenBackBySeries)
{
    struct Case {
        int series;
        const char* code;
        int meanLine;
        const char* normalised;
        const char* name;
    };
    // Reading is lenient and the normalised code shows what was really used: surplus digits are
    // dropped, 2412-30 becomes 2412-31, series 62 and 68 move to 63 and 67, and a wrong leading 99
    // or 8 is replaced. The camber line choice joins the name only when the lift digit is not
    // zero, so 63-012 stays bare.
    const Case cases[] = {
        { 0, "24123", 1, "2412", "2412" },
        { 2, "2412x34", 1, "2412-34", "2412-34" },
        { 2, "2412-30", 1, "2412-31", "2412-31" },
        { 4, "99112", 1, "16112", "16112" },
        { 5, "63a510", 1, "63A510", "63A510 - Camberline=1" },
        { 5, "63-210", 1, "63-210", "63-210 - Camberline=1" },
        { 5, "63-210", 0, "63-210", "63-210 - Camberline=0" },
        { 5, "63-012", 1, "63-012", "63-012" },
        { 5, "68-510", 1, "67-510", "" },
        { 5, "62-510", 1, "63-510", "63-510 - Camberline=1" },
        { 5, "83-510", 1, "63-510", "63-510 - Camberline=1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CGeneratoreNaca g;
        const NacaCodeResult r = GenerateFromCode(c.series, c.code, c.meanLine, g);
        EXPECT_EQ(r.normalisedCode, c.normalised);
        // An empty name means that the name is not checked. That row ends at 67-510, which the
        // next test expects to be refused, yet its normalised code is filled in all the same.
        if (*c.name) {
            EXPECT_EQ(r.nameText, c.name);
        }
    }
}

TEST(NacaGeneratorTest, UndefinedCodesAreRefusedWithAReason)
{
    struct Case {
        int series;
        const char* code;
        int status;
    };
    const Case cases[] = {
        { 0, "241", 62484 }, // too few digits
        { 0, "2012", 64931 }, // camber without position
        { 2, "2012-34", 64931 }, // the same in the modified form
        { 1, "20012", 64931 }, // five-digit lift at position 0
        { 1, "29012", 64932 }, // no root of the position equation on the chord
        { 5, "67-510", 64933 }, // series 67 at 10 percent is not tabulated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CGeneratoreNaca g;
        const NacaCodeResult r = GenerateFromCode(c.series, c.code, 1, g);
        EXPECT_EQ(r.status, c.status);
        // The generator is new for each case, so zero points means that the refusal came before
        // any surface was stored.
        EXPECT_EQ(g.GetU(), 0);
    }
    CGeneratoreNaca g;
    // Here 0 means refusal, as this is the direct call. It does not accept series digit 8, whereas
    // the code reader turns 68 into 67 first.
    EXPECT_EQ(g.GenerateSeries6(6, 8, 5, 10, 1, false), 0);
    // A symmetric five-digit code and a flat mean line do not need a position.
    EXPECT_EQ(GenerateFromCode(1, "00012", 1, g).status, 0);
    EXPECT_EQ(GenerateFromCode(1, "28012", 1, g).status, 0);
    // These are the points of 28012, which replaced those of 00012 in g.
    for (double y : g.UpperY())
        EXPECT_TRUE(std::isfinite(y));
}

TEST(NacaGeneratorTest, CodesWithoutLiftAreSymmetric)
{
    for (auto [series, code] :
        { std::pair { 1, "00012" }, std::pair { 4, "16012" }, std::pair { 2, "0012-34" } }) {
        SCOPED_TRACE(code);
        CGeneratoreNaca g;
        ASSERT_EQ(GenerateFromCode(series, code, 1, g).status, 0);
        ASSERT_EQ(g.GetU(), g.GetL());
        for (int i = 0; i < g.GetU(); ++i) {
            // The mean line must be exactly zero; only the surfaces built on it are given room for
            // rounding.
            EXPECT_EQ(g.Yc()[i], 0.0);
            EXPECT_NEAR(g.UpperY()[i], -g.LowerY()[i], 1e-12);
        }
    }
}

TEST(NacaGeneratorTest, ReflexedCodeTakesTheReflexedMeanLine)
{
    CGeneratoreNaca standard, reflexed;
    ASSERT_EQ(standard.GenerateFiveDigit(2, 3, 0, 12, 200), 1);
    ASSERT_EQ(reflexed.GenerateFiveDigit(2, 3, 1, 12, 200), 1);
    // Aft of the maximum the standard line is straight; the reflexed one bends (its cubic term),
    // and both come back to the chord at the tail.
    EXPECT_DOUBLE_EQ(standard.Slope()[150], standard.Slope()[199]);
    // Both stations lie well aft of the maximum camber, so equal slopes mean a straight line and
    // different slopes a curved one.
    EXPECT_NE(reflexed.Slope()[150], reflexed.Slope()[199]);
    EXPECT_NEAR(standard.Yc()[199], 0.0, 1e-15);
    EXPECT_NEAR(reflexed.Yc()[199], 0.0, 1e-15);
}

TEST(NacaGeneratorTest, Series6ThicknessFormsMatchTheTables)
{
    // These are half thicknesses in percent of chord, which is why the largest value of this 6
    // percent section is 3.000.
    const double part63006[26] = { 0, 0.503, 0.609, 0.771, 1.057, 1.462, 1.766, 2.010, 2.386, 2.656, 2.841,
        2.954, 3.000, 2.971, 2.877, 2.723, 2.517, 2.267, 1.982, 1.670, 1.342, 1.008, 0.683, 0.383, 0.138, 0 };
    CGeneratoreNaca g;
    ASSERT_EQ(g.GenerateSeries6(6, 3, 0, 6, 1, false), 1);
    ASSERT_EQ(g.StationCount(), 26);
    ASSERT_EQ(g.GetU(), 26);
    for (int i = 0; i < 26; ++i) {
        EXPECT_DOUBLE_EQ(g.Yt()[i] * 100, part63006[i]);
        // Without camber the upper surface is the half thickness itself, so it can be held against
        // the same table.
        EXPECT_NEAR(g.UpperY()[i] * 100, part63006[i], 1e-9);
    }
    struct Published {
        int S, t;
        const char* file;
    };
    for (const Published& p : { Published { 4, 12, "published/thickness-64-12.csv" },
             Published { 4, 15, "published/thickness-64-15.csv" },
             Published { 5, 10, "published/thickness-65-10.csv" },
             Published { 6, 21, "published/thickness-66-21.csv" } }) {
        SCOPED_TRACE(p.file);
        const auto rows = ReadCsv(Naca6Dir() / p.file);
        ASSERT_EQ(rows.size(), 26u);
        ASSERT_EQ(g.GenerateSeries6(6, p.S, 0, p.t, 1, false), 1);
        for (int i = 0; i < 26; ++i) {
            EXPECT_NEAR(g.UpperX()[i] * 100, rows[i][0], 1e-9);
            // The file gives percent and the generator fractions of the chord, hence the division
            // by 100.
            EXPECT_NEAR(g.UpperY()[i], rows[i][1] / 100, 2e-4);
        }
    }
    // Every other tabulated form, to the table's four decimals.
    for (int S = 3; S <= 7; ++S)
        for (int t : { 6, 8, 9, 10, 12, 15, 18, 21 }) {
            // The thickness is padded to two digits: S = 4 and t = 8 give thickness-64-08.csv.
            const auto file = Naca6Dir() / "pdas-recomputed"
                / ("thickness-6" + std::to_string(S) + "-" + (t < 10 ? "0" : "") + std::to_string(t)
                    + ".csv");
            // Not every pair has a file, and 63-006 was already compared with the array above.
            if (!std::filesystem::exists(file) || (S == 3 && t == 6))
                continue;
            SCOPED_TRACE(file.filename().string());
            const auto rows = ReadCsv(file);
            ASSERT_EQ(g.GenerateSeries6(6, S, 0, t, 1, false), 1);
            for (int i = 0; i < 26; ++i)
                EXPECT_NEAR(g.Yt()[i] * 100, rows[i][1], 0.5e-4);
        }
}

TEST(NacaGeneratorTest, Series6ThicknessOutsideTheTablesScalesTheEndRows)
{
    CGeneratoreNaca g6, g5, g21, g25;
    ASSERT_EQ(g6.GenerateSeries6(6, 4, 0, 6, 1, false), 1);
    ASSERT_EQ(g5.GenerateSeries6(6, 4, 0, 5, 1, false), 1);
    ASSERT_EQ(g21.GenerateSeries6(6, 4, 0, 21, 1, false), 1);
    ASSERT_EQ(g25.GenerateSeries6(6, 4, 0, 25, 1, false), 1);
    // Below 6 and above 21 percent the nearest row is scaled in proportion: a half thickness of
    // 0.030 in the 6 percent row becomes 0.025 at 5 percent.
    for (int i = 0; i < 26; ++i) {
        EXPECT_NEAR(g5.Yt()[i], g6.Yt()[i] * 5 / 6, 1e-12);
        EXPECT_NEAR(g25.Yt()[i], g21.Yt()[i] * 25 / 21, 1e-12);
    }
}

TEST(NacaGeneratorTest, MeanLinesMatchTheirPublishedValues)
{
    CGeneratoreNaca g;
    // c_li = 1 is the design lift digit 10: drive the tables through cl = 1 and scale by 10.
    ASSERT_EQ(g.GenerateSeries6(6, 4, 1, 12, 1, false), 1);
    // The first factor 10 brings the lift from 0.1 to 1, the factor 100 turns chord fractions into
    // percent: 0.005515 becomes 5.515. Slopes below need only the factor 10.
    EXPECT_NEAR(g.Yc()[15] * 10 * 100, 5.515, 0.001);
    EXPECT_NEAR(g.Slope()[1] * 10, 0.4212, 0.00005);
    EXPECT_NEAR(g.Slope()[15], 0.0, 1e-12);
    // The slope of this line follows ln((1 - x) / x) / (4 pi), which gives 0.4212 at x = 0.005 but
    // has no finite value at either end. The generator is expected to put 0 there.
    EXPECT_EQ(g.Slope()[0], 0.0);
    EXPECT_EQ(g.Slope()[25], 0.0);
    // Symmetric about mid-chord: 5 and 95, 10 and 90, 25 and 75 percent.
    for (auto [front, back] : { std::pair { 5, 24 }, std::pair { 7, 23 }, std::pair { 10, 20 } })
        EXPECT_NEAR(g.Yc()[front], g.Yc()[back], 1e-12);
    ASSERT_EQ(g.GenerateSeries6(6, 4, 1, 12, 0, false), 1);
    EXPECT_EQ(g.Slope()[0], 0.0);
    EXPECT_NEAR(g.Slope()[1] * 10, 0.7587, 0.00005);
    // With choice 0 only the nose slope is replaced by 0. At the tail the slope is finite, -1 / (4
    // pi), or about -0.07958 for unit lift.
    EXPECT_NEAR(g.Slope()[25] * 10, -0.07958, 0.000005);
    // The two choices against the recomputed tables at the interior stations.
    for (int a : { 0, 1 }) {
        const auto rows
            = ReadCsv(Naca6Dir() / "pdas-recomputed" / (a ? "meanline-a1.0.csv" : "meanline-a0.0.csv"));
        ASSERT_EQ(g.GenerateSeries6(6, 4, 1, 12, a, false), 1);
        for (int i = 1; i < 25; ++i) {
            EXPECT_NEAR(g.Yc()[i] * 10 * 100, rows[i][1], 0.6e-4);
            EXPECT_NEAR(g.Slope()[i] * 10, rows[i][2], 0.6e-4);
        }
    }
}

TEST(NacaGeneratorTest, SixAFormIsStraightAftOfItsTangentPoint)
{
    CGeneratoreNaca a, plain;
    ASSERT_EQ(a.GenerateSeries6(6, 3, 5, 10, 1, true), 1);
    ASSERT_EQ(plain.GenerateSeries6(6, 3, 5, 10, 1, false), 1);
    // The last four lower points of the A form lie on one line, those of the plain form do not.
    auto bend = [](const CGeneratoreNaca& g) {
        const auto& x = g.RawLowerX();
        const auto& y = g.RawLowerY();
        double worst = 0;
        const size_t n = x.size();
        // With 26 points the line joins point 21 to point 25, and the vertical offsets of points
        // 22, 23 and 24 from it are measured.
        for (size_t i = n - 4; i + 1 < n; ++i) {
            const double onLine
                = y[n - 5] + (x[i] - x[n - 5]) / (x[n - 1] - x[n - 5]) * (y[n - 1] - y[n - 5]);
            worst = std::max(worst, std::fabs(y[i] - onLine));
        }
        return worst;
    };
    // The two limits lie eight powers of ten apart, so rounding cannot be mistaken for a real
    // bend.
    EXPECT_LT(bend(a), 1e-12);
    EXPECT_GT(bend(plain), 1e-4);
    // Forward of the tangent point and on the upper surface nothing moves.
    for (size_t i = 0; i < 10; ++i)
        EXPECT_DOUBLE_EQ(a.RawLowerY()[i], plain.RawLowerY()[i]);
    EXPECT_EQ(a.RawUpperY(), plain.RawUpperY());
}

TEST(NacaGeneratorTest, SixASearchStopsBeforeTheTrailingEdge)
{
    // Whatever the series and camber, the search for the tangent point ends on the chord with
    // finite points (the line to the trailing edge has no slope at the edge itself).
    for (int S = 3; S <= 7; ++S)
        for (int cl : { 0, 2, 5, 9 }) {
            // The trace number joins both loop values: 305 stands for S = 3 with cl = 5.
            SCOPED_TRACE(S * 100 + cl);
            CGeneratoreNaca g;
            // Series 67 is run at 15 percent because the call has to succeed, and that series is
            // not available at every thickness, as the refused 67-510 shows.
            ASSERT_EQ(g.GenerateSeries6(6, S, cl, S == 7 ? 15 : 21, 1, true), 1);
            for (size_t i = 0; i < g.LowerY().size(); ++i) {
                ASSERT_TRUE(std::isfinite(g.LowerX()[i]));
                ASSERT_TRUE(std::isfinite(g.LowerY()[i]));
            }
        }
    // A thin, strongly cambered 66A section whose lower surface has no tangent point before the
    // edge: the search runs up to the edge and stops there.
    CGeneratoreNaca g;
    ASSERT_EQ(g.GenerateSeries6(6, 6, 9, 1, 0, true), 1);
    for (double y : g.LowerY())
        ASSERT_TRUE(std::isfinite(y));
    // Even when the search runs out, the lower surface must still end at the full chord.
    EXPECT_NEAR(g.LowerX().back(), 1.0, 1e-12);
}

TEST(NacaGeneratorTest, InterpolationHitsNodesAndFollowsCurvature)
{
    const double X[] = { 0, 1, 2, 3, 4 };
    const double Y[] = { 0, 1, 4, 9, 16 };
    EXPECT_EQ(CGeneratoreNaca::InterpolateTable(X, Y, 5, 2.0), 4.0);
    EXPECT_EQ(CGeneratoreNaca::InterpolateTable(X, Y, 5, 4.0), 16.0);
    // The third argument is the number of table points. A single point leaves nothing to
    // interpolate between, and the result is 0, not the value of that point.
    EXPECT_EQ(CGeneratoreNaca::InterpolateTable(X, Y, 1, 3.0), 0.0);
    // On a parabola the result lies below the chord, towards the curve.
    const double v = CGeneratoreNaca::InterpolateTable(X, Y, 5, 2.5);
    EXPECT_LT(v, 6.5);
    EXPECT_NEAR(v, 6.25, 0.1);
}

TEST(NacaGeneratorTest, StationCountIsCappedAt400)
{
    CGeneratoreNaca g;
    // A request for 1000 stations is cut to 400 and still counts as a success, so callers must
    // read StationCount instead of relying on the number they passed.
    ASSERT_EQ(g.GenerateFourDigit(2, 4, 12, 1000), 1);
    EXPECT_EQ(g.StationCount(), 400);
    EXPECT_EQ(g.GetU() + g.GetL(), 800);
}

} // namespace
} // namespace velmora

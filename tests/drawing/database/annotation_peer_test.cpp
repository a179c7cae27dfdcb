// Radial, angular and ordinate dimensions against ezdxf (python3-ezdxf): the measured values, and
// the centre marks and centre lines of radius and diameter dimensions against the LINEs of
// ezdxf's rendered block with DIMCEN of the same size (positive: mark; negative: with lines).
#include "annotation_test_support.h"
#include "database_test_support.h"

#include "support/temp_dir.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

namespace velmora {
namespace {

using test::Pt;

// Each test writes its cases as lines of text, lets a single run of the Python script answer them
// all, and compares the answers with dimensions built by the test helpers. Answers are matched by
// position alone, so the loops that read them must visit the cases in the order of the loops that
// wrote them. The number of rows is asserted before the first lookup. Inputs are written with 17
// digits, so both sides start from the same doubles.
static ::testing::Environment* const g_environment
    = ::testing::AddGlobalTestEnvironment(new test::DatabaseEnvironment);

constexpr double kPi = std::numbers::pi;

// One line of numbers per case, from the oracle script.
std::vector<std::vector<double>> AskEzdxf(const std::string& cases)
{
    test::TempDir dir;
    const auto file = dir.Path() / "cases.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the script opens it.
    std::ofstream(file) << cases;
    // The oracle script stands beside the tests' other script.
    const std::string script
        = (std::filesystem::path(VELMORA_FONT_ADVANCES).parent_path() / "annotation_ezdxf.py").string();
    // The single quotes keep a path with spaces together as one shell word.
    const std::string cmd = std::string("'") + VELMORA_PYTHON + "' '" + script + "' '" + file.string() + "'";
    std::vector<std::vector<double>> out;
    FILE* p = popen(cmd.c_str(), "r");
    // The empty result fails the caller's assertion on the number of rows, so no row is looked up.
    if (!p)
        return out;
    char buffer[65536];
    while (std::fgets(buffer, sizeof buffer, p)) {
        std::istringstream line(buffer);
        std::vector<double> values;
        // Reading stops at the first token that is not a number, so a line of plain text still
        // adds a row, an empty one.
        for (double v = 0; line >> v;)
            values.push_back(v);
        out.push_back(values);
    }
    pclose(p);
    return out;
}

// Takes the numbers from index from on in fours, x and y of both ends, and accepts a segment drawn
// in either direction. With from = 1 and nine numbers, the groups start at 1 and 5; an incomplete
// last group is not read.
bool HasSegment(
    const std::vector<double>& lines, std::size_t from, const std::array<double, 4>& s, double tol)
{
    for (std::size_t i = from; i + 3 < lines.size(); i += 4) {
        const bool same = std::fabs(lines[i] - s[0]) < tol && std::fabs(lines[i + 1] - s[1]) < tol
            && std::fabs(lines[i + 2] - s[2]) < tol && std::fabs(lines[i + 3] - s[3]) < tol;
        const bool reversed = std::fabs(lines[i] - s[2]) < tol && std::fabs(lines[i + 1] - s[3]) < tol
            && std::fabs(lines[i + 2] - s[0]) < tol && std::fabs(lines[i + 3] - s[1]) < tol;
        if (same || reversed)
            return true;
    }
    return false;
}

TEST(AnnotationPeer, RadiusAndDiameterGiveEzdxfsValueAndCentreMarks)
{
    struct Case {
        double cx, cy, r, angleDeg, size;
        bool diameter;
    };
    const Case cases[] = { { 3, -4, 10, 30, 1.5, false }, { 3, -4, 10, 30, 1.5, true },
        { -12.5, 7.25, 4, 200, 0.75, false }, { 0.1, 0.2, 25, -45, 2.5, true } };
    std::ostringstream in;
    in.precision(17);
    // Each case gives two rows, the positive size first, so mode 1 below reads the mark and mode 2
    // the mark with lines.
    for (const Case& c : cases)
        for (double sign : { 1.0, -1.0 })
            in << "radius " << c.cx << ' ' << c.cy << ' ' << c.r << ' ' << c.angleDeg << ' ' << sign * c.size
               << ' ' << (c.diameter ? 1 : 0) << '\n';
    const auto peer = AskEzdxf(in.str());
    ASSERT_EQ(peer.size(), 2 * std::size(cases)) << "ezdxf gave no answer";
    std::size_t k = 0;
    for (const Case& c : cases)
        for (int mode : { 1, 2 }) {
            const std::vector<double>& p = peer[k++];
            CCurveEntity e;
            const double a = c.angleDeg * kPi / 180;
            CRadialDimData& d = test::MakeRadial(e, Pt(c.cx, c.cy), c.r,
                Pt(c.cx + 2 * c.r * std::cos(a), c.cy + 2 * c.r * std::sin(a)), c.diameter);
            d.style->m_nCentreMark = static_cast<std::int16_t>(mode);
            d.style->m_fCentreMarkSize = static_cast<float>(c.size);
            EXPECT_NEAR(d.measured, p[0], 1e-9);
            const auto mark = RadialDimCentreMark(e);
            // The count has to be checked first: the loop below only looks for our segments among
            // the peer's, and an empty list would pass it.
            ASSERT_EQ(mark.size(), mode == 1 ? 2u : 6u);
            for (const auto& s : mark)
                EXPECT_TRUE(HasSegment(p, 1, s, 1e-9))
                    << "mode " << mode << " segment " << s[0] << ' ' << s[1] << ' ' << s[2] << ' ' << s[3];
        }
}

TEST(AnnotationPeer, TwoLineAngularAndOrdinateDimensionsGiveEzdxfsValues)
{
    struct Angular {
        double l1[4], l2[4];
        double qx, qy;
    };
    // The location inside the counter-clockwise sector from the first line to the second.
    const Angular angulars[] = {
        { { 5, 5, 9, 5 }, { 5, 5, 5, 9 }, 6, 7 },
        { { 0, 0, 10, 2 }, { 4, -3, 1, 8 }, 9, 4 },
        { { -3, 1, 6, 4 }, { 2, -5, -1, 6 }, 3, 8 },
        { { 10, 0, 0, 0 }, { 3, 10, 6, 4 }, 6, -3.5 },
    };
    struct Ordinate {
        double fx, fy, ox, oy;
    };
    // The last feature lies on the origin itself, so both of its values are 0.
    const Ordinate ordinates[] = { { 12, -7, 3, 2 }, { -4.5, 6.25, 10, -1 }, { 0.3, 0.1, 0.3, 0.1 } };
    std::ostringstream in;
    in.precision(17);
    for (const Angular& a : angulars)
        in << "angular " << a.qx << ' ' << a.qy << ' ' << a.l1[0] << ' ' << a.l1[1] << ' ' << a.l1[2] << ' '
           << a.l1[3] << ' ' << a.l2[0] << ' ' << a.l2[1] << ' ' << a.l2[2] << ' ' << a.l2[3] << '\n';
    // These rows follow the angular ones, which is why k runs on from one loop to the next below.
    for (const Ordinate& o : ordinates)
        in << "ordinate " << o.fx << ' ' << o.fy << ' ' << o.ox << ' ' << o.oy << '\n';
    const auto peer = AskEzdxf(in.str());
    ASSERT_EQ(peer.size(), std::size(angulars) + std::size(ordinates)) << "ezdxf gave no answer";
    std::size_t k = 0;
    for (const Angular& a : angulars) {
        CCurveEntity e;
        CAngularDimData& d = test::MakeAngular(e, Pt(a.l1[0], a.l1[1]), Pt(a.l1[2], a.l1[3]),
            Pt(a.l2[0], a.l2[1]), Pt(a.l2[2], a.l2[3]), 2, Pt(a.qx, a.qy));
        // The dimension holds radians and the peer answers in degrees: the perpendicular legs of
        // the first case give pi / 2 here and 90 there.
        EXPECT_NEAR(d.measured * 180 / kPi, peer[k][0], 1e-9) << "case " << k;
        ++k;
    }
    for (const Ordinate& o : ordinates) {
        for (int mode : { 1, 2 }) {
            CCurveEntity e;
            COrdinateDimData& d
                = test::MakeOrdinate(e, Pt(o.ox, o.oy), Pt(o.fx, o.fy), Pt(o.fx + 5, o.fy + 9), mode);
            // Mode 1 is the distance in x and mode 2 in y, both without sign: the first feature,
            // (12, -7) from (3, 2), gives 9 and 9, although its y difference is -9.
            EXPECT_NEAR(d.measured, std::fabs(peer[k][mode - 1]), 1e-12) << "case " << k << " mode " << mode;
            EXPECT_GE(d.measured, 0.0);
        }
        // One row answers both modes, so k moves on only after the inner loop.
        ++k;
    }
}

} // namespace
} // namespace velmora

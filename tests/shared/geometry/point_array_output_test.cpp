/*
 * Checks what a CPointArray writes as DXF polylines, as coordinate text and as a binary point
 * list, and what it reads back from the binary form. The text tests build an array with Make,
 * write it through an atomic file and compare the bytes read from disk. DXF and coordinate output
 * depend on the global units holder, which UnitsScope swaps for one test and then puts back. The
 * binary tests work mostly in memory with the byte writer and reader, and build damaged input from
 * Count and Point.
 */
#include "platform/text_format.h"
#include "shared/files/atomic_file.h"
#include "shared/files/byte_stream.h"
#include "shared/geometry/point_array.h"
#include "shared/settings/unita_misura.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using velmora::CAtomicFileWriter;
using velmora::CByteReader;
using velmora::CByteWriter;
using velmora::CDialUnitaMisura;
using velmora::test::TempDir;
using velmora::test::TempProgramFolder;

// A pen of 0 starts a new stroke at this point; a pen of 1 continues the current one.
struct XYPen {
    double x;
    double y;
    int pen;
};

// Adds the points in list order; the int pen is narrowed here, so that the test tables can use
// plain literals.
CPointArray Make(const std::vector<XYPen>& points)
{
    CPointArray a;
    for (const XYPen& p : points)
        a.Add(p.x, p.y, static_cast<std::uint8_t>(p.pen));
    return a;
}

// Must differ from every unit code a test passes, because UnitsScope tells the two apart by value
// alone.
constexpr int kNoUnits = -2;

// The program's units holder for one test, in a program folder of its own (the holder reads its
// code from the settings file there); kNoUnits leaves the program without one.
class UnitsScope {
public:
    // The old pointer is saved before either branch replaces it, so the destructor can restore it
    // in both cases.
    explicit UnitsScope(int code) : m_old(velmora::g_pUnitaMisura)
    {
        if (code == kNoUnits) {
            velmora::g_pUnitaMisura = nullptr;
            return;
        }
        m_units = std::make_unique<CDialUnitaMisura>();
        m_units->SetCode(code);
        velmora::g_pUnitaMisura = m_units.get();
    }
    // The destructor body runs before the members are destroyed, so the global pointer has left
    // the holder by the time m_units deletes it.
    ~UnitsScope() { velmora::g_pUnitaMisura = m_old; }

private:
    // Declared before m_units, so the folder exists when the holder is created and is removed only
    // after the holder is gone.
    TempProgramFolder m_folder;
    CDialUnitaMisura* m_old;
    std::unique_ptr<CDialUnitaMisura> m_units;
};

// Writes through the point array's writer into a real file and returns what landed on disk.
template <typename WriteFn>
std::string WrittenFile(WriteFn write)
{
    // The checks are EXPECT, not ASSERT, because ASSERT returns without a value and cannot be used
    // in a function that returns a string. After a failed step the function still goes on to read
    // the file.
    TempDir dir;
    CAtomicFileWriter file(dir / "out.txt");
    EXPECT_TRUE(file.Open());
    EXPECT_TRUE(write(file));
    // The file must be committed before it is read back under its final name.
    EXPECT_TRUE(file.Commit());
    return dir.Read("out.txt");
}

// ---- DXF polylines --------------------------------------------------------------------------------

// Every line ends in CR LF.
const std::string kHeader = "  0\r\nPOLYLINE\r\n  8\r\n7\r\n  6\r\nCONTINUOUS\r\n 66\r\n  1\r\n";
const std::string kEnd = "  0\r\nSEQEND\r\n";

// The coordinates come in as text, so each expected value spells out its decimals instead of
// repeating the number formatting under test.
std::string Vertex(const std::string& x, const std::string& y)
{
    return "  0\r\nVERTEX\r\n  8\r\n7\r\n  10\r\n" + x + "\r\n  20\r\n" + y + "\r\n";
}

// One array, the unit code (or kNoUnits) in force while it is written, and the exact bytes
// expected.
struct DxfCase {
    const char* name;
    std::vector<XYPen> points;
    int unit;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup and shows the case name in messages instead
// of a dump of the structure.
void PrintTo(const DxfCase& c, std::ostream* os)
{
    *os << c.name;
}

// The instantiated cases run under the prefix Cases/, so the plain tests below can share this
// suite name.
class DxfPolyline : public ::testing::TestWithParam<DxfCase> {};

TEST_P(DxfPolyline, WritesTheEntitiesByteForByte)
{
    const DxfCase& c = GetParam();
    UnitsScope units(c.unit);
    const CPointArray a = Make(c.points);
    EXPECT_EQ(WrittenFile([&](CAtomicFileWriter& f) { return a.WriteDxfPolyline(f); }), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DxfPolyline,
    ::testing::Values(
        // The second point lifts the pen: the first entity has one vertex, the second two.
        // 1.23456 rounds to 1.235 with three decimals.
        DxfCase{"two strokes",
                {{0, 0, 1}, {12.5, -3.25, 0}, {1.23456, 100, 1}},
                CDialUnitaMisura::kMillimetres,
                kHeader + Vertex("0.000", "0.000") + kEnd + kHeader + Vertex("12.500", "-3.250") +
                    Vertex("1.235", "100.000") + kEnd},
        // A first point with the pen up closes the opening entity before it has a vertex.
        DxfCase{"first point lifts the pen", {{1, 2, 0}}, CDialUnitaMisura::kMillimetres,
                kHeader + kEnd + kHeader + Vertex("1.000", "2.000") + kEnd},
        // 25.4 mm = 1 in, -12.7 mm = -0.5 in.
        DxfCase{"inches", {{25.4, -12.7, 1}}, CDialUnitaMisura::kInches, kHeader + Vertex("1.000", "-0.500") + kEnd},
        DxfCase{"no units holder", {{25.4, -12.7, 1}}, kNoUnits, kHeader + Vertex("25.400", "-12.700") + kEnd},
        DxfCase{"empty", {}, CDialUnitaMisura::kMillimetres, kHeader + kEnd}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "two strokes"
        // becomes "two_strokes". Two names that differ only in punctuation would collide.
        std::string s = info.param.name;
        for (char& ch : s)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return s;
    });

// Each entity that comes back within the distance to its own first point carries the closed
// flag (the square 0.2 off, the stroke 0.1 off); a smaller distance, or none, leaves both open.
TEST(DxfPolyline, AnEntityThatClosesCarriesTheClosedFlag)
{
    UnitsScope units(CDialUnitaMisura::kMillimetres);
    // The pen of 0 at (20, 0) ends the square after four points and starts the stroke of three.
    // Each part is measured from its own first point: (0.2, 0) to (0, 0) is 0.2, and (20, 0.1) to
    // (20, 0) is 0.1.
    const CPointArray a = Make({{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0.2, 0, 1}, {20, 0, 0}, {30, 0, 1}, {20, 0.1, 1}});
    const std::string square = Vertex("0.000", "0.000") + Vertex("10.000", "0.000") + Vertex("10.000", "10.000") +
                               Vertex("0.200", "0.000");
    const std::string stroke = Vertex("20.000", "0.000") + Vertex("30.000", "0.000") + Vertex("20.000", "0.100");
    // With 0.5 both gaps are inside the limit. The flag stands between the header and the first
    // vertex, so closure has to be known before any vertex of that entity is written.
    EXPECT_EQ(WrittenFile([&](CAtomicFileWriter& f) { return a.WriteDxfPolyline(f, 0.5); }),
              kHeader + " 70\r\n     1\r\n" + square + kEnd + kHeader + " 70\r\n     1\r\n" + stroke + kEnd);
    // The stroke's gap equals the limit here and still counts as open, which pins the comparison
    // as exclusive.
    EXPECT_EQ(WrittenFile([&](CAtomicFileWriter& f) { return a.WriteDxfPolyline(f, 0.1); }),
              kHeader + square + kEnd + kHeader + stroke + kEnd);
    EXPECT_EQ(WrittenFile([&](CAtomicFileWriter& f) { return a.WriteDxfPolyline(f); }),
              kHeader + square + kEnd + kHeader + stroke + kEnd);
}

TEST(DxfPolyline, ReportsAFileThatIsNotOpen)
{
    UnitsScope units(CDialUnitaMisura::kMillimetres);
    TempDir dir;
    // Open is not called, so both writers must return false instead of reporting success.
    CAtomicFileWriter file(dir / "never.dxf");
    EXPECT_FALSE(Make({{1, 2, 1}}).WriteDxfPolyline(file));
    EXPECT_FALSE(Make({{1, 2, 1}}).WriteCoordinates(file, 100));
}

// ---- Coordinate text ------------------------------------------------------------------------------

TEST(WriteCoordinates, ScalesPercentOfChordToTheChord)
{
    {
        UnitsScope units(CDialUnitaMisura::kMillimetres);
        // Chord 200 mm, f = 2: (50, 5) -> 100 and 10; (0, -2.5) -> 0 and -5; each right-aligned in
        // 10 characters with 5 decimals.
        const CPointArray a = Make({{50, 5, 1}, {0, -2.5, 0}});
        EXPECT_EQ(WrittenFile([&](CAtomicFileWriter& f) { return a.WriteCoordinates(f, 200.0); }),
                  " 100.00000\t  10.00000\r\n   0.00000\t  -5.00000\r\n");
    }
    {
        UnitsScope units(CDialUnitaMisura::kInches);
        // Chord 254 mm, f = 2.54: (50, 10) -> 127 mm = 5 in and 25.4 mm = 1 in.
        const CPointArray a = Make({{50, 10, 1}});
        EXPECT_EQ(WrittenFile([&](CAtomicFileWriter& f) { return a.WriteCoordinates(f, 254.0); }),
                  "   5.00000\t   1.00000\r\n");
    }
}

TEST(WriteCoordinates, ReadsBackWithinTheLastDecimal)
{
    UnitsScope units(CDialUnitaMisura::kMillimetres);
    CPointArray a;
    for (int i = 0; i <= 20; ++i) {
        const double t = i / 20.0;
        // The curve gives values of both signs with more than five decimals. The pen lift at i =
        // 10 must not add a line or a separator to the text.
        a.Add(100.0 * t * t, 6.123456789 * std::sin(3.0 * t) - 1.5, i == 10 ? 0 : 1);
    }
    // Chord 100 mm: f = 1, the values stand as they are.
    const std::string text = WrittenFile([&](CAtomicFileWriter& f) { return a.WriteCoordinates(f, 100.0); });
    size_t start = 0;
    int i = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        // Guards the index below: with an empty line, end - 1 would point into the previous line,
        // or before the text.
        ASSERT_GT(end, start);
        ASSERT_EQ(text[end - 1], '\r');
        const std::string line = text.substr(start, end - 1 - start);
        const size_t tab = line.find('\t');
        ASSERT_EQ(tab, 10u) << line;
        // Two fields of 10 characters and the tab make 21; the largest value, 100.00000, takes 9
        // and so fits.
        ASSERT_EQ(line.size(), 21u) << line;
        ASSERT_LT(i, a.GetSize());
        // Rounding to five decimals moves a value by at most half a unit of the last one,
        // 0.000005.
        EXPECT_NEAR(velmora::ParseLeadingDouble(line.substr(0, tab)), a.GetAt(i)->x, 0.5e-5) << line;
        EXPECT_NEAR(velmora::ParseLeadingDouble(line.substr(tab + 1)), a.GetAt(i)->y, 0.5e-5) << line;
        start = end + 1;
        ++i;
    }
    // One line per point: the loop above would also pass on a text that ended too early.
    EXPECT_EQ(i, a.GetSize());
}

// ---- Binary point lists ---------------------------------------------------------------------------

std::string Bytes(const std::vector<std::uint8_t>& v)
{
    // Copies by range, so zero bytes are kept; building from a char pointer would stop at the
    // first one.
    return std::string(v.begin(), v.end());
}

TEST(BinaryPointList, LaysOutTheCountAndTheCoordinatesLittleEndian)
{
    CByteWriter w;
    // The expected string needs its explicit length, 4 + 2 * 8 = 20, because it contains zero
    // bytes. The pen of 0 appears nowhere in it.
    Make({{1.0, -2.0, 0}}).SaveToFile(w);
    // Count 1; 1.0 = 0x3FF0000000000000; -2.0 = 0xC000000000000000; least significant byte first.
    const std::string expected("\x01\x00\x00\x00"
                               "\x00\x00\x00\x00\x00\x00\xF0\x3F"
                               "\x00\x00\x00\x00\x00\x00\x00\xC0",
                               20);
    EXPECT_EQ(Bytes(w.Bytes()), expected);
}

TEST(BinaryPointList, RoundTripsTheCoordinatesAndDropsThePenBreaks)
{
    // The long fraction and the extreme exponents would show any loss of precision, so the
    // comparison below is exact.
    CPointArray a = Make({{100, 0, 1}, {50.123456789012345, 6.5, 0}, {0, 0, 1}, {-1e-300, -7.25e10, 0}});
    // Set to non-zero values so that the zeros checked after loading prove that these fields are
    // not stored.
    a.GetAt(2)->tag = 7;
    a.GetAt(2)->source = 9;

    TempDir dir;
    CAtomicFileWriter file(dir / "punti.bin");
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(a.SaveToFile(file));
    ASSERT_TRUE(file.Commit());
    const std::string bytes = dir.Read("punti.bin");
    // A count of 4 bytes and 16 bytes for each of the four points, 68 in all.
    ASSERT_EQ(bytes.size(), 4u + 4u * 16u);

    // Starts with a point of its own, to show that loading replaces the content instead of
    // appending to it.
    CPointArray b = Make({{5, 5, 1}});
    CByteReader r(bytes);
    ASSERT_TRUE(b.LoadFromFile(r));
    EXPECT_TRUE(r.AtEnd());
    ASSERT_EQ(b.GetSize(), a.GetSize());
    for (int i = 0; i < a.GetSize(); ++i) {
        EXPECT_EQ(b.GetAt(i)->x, a.GetAt(i)->x) << i;
        EXPECT_EQ(b.GetAt(i)->y, a.GetAt(i)->y) << i;
        // Points 1 and 3 were saved with pen 0, yet come back with 1: the strokes merge into one.
        EXPECT_EQ(b.GetAt(i)->pen, 1) << i;
        EXPECT_EQ(b.GetAt(i)->tag, 0) << i;
        EXPECT_EQ(b.GetAt(i)->source, 0) << i;
    }
}

// Encodes a count without any points, so a case can claim a number that does not match the bytes
// that follow.
std::string Count(std::int32_t n)
{
    CByteWriter w;
    w.WriteInt32(n);
    return Bytes(w.Bytes());
}

std::string Point(double x, double y)
{
    CByteWriter w;
    w.WriteDouble(x);
    w.WriteDouble(y);
    return Bytes(w.Bytes());
}

// points is the array size after loading; a refused list must leave 0.
struct LoadCase {
    const char* name;
    std::string bytes;
    bool accepted;
    int points;
};

void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadPointList : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadPointList, RefusesDamagedListsBeforeAllocating)
{
    const LoadCase& c = GetParam();
    // Three points beforehand make the size check meaningful: a refused list has to empty the
    // array, not leave the old points in place.
    CPointArray a = Make({{1, 2, 1}, {3, 4, 1}, {5, 6, 1}});
    CByteReader r(c.bytes);
    EXPECT_EQ(a.LoadFromFile(r), c.accepted);
    // The reader must be marked as failed for bad content too, such as a negative count or a NaN,
    // where the bytes themselves were all there.
    EXPECT_EQ(r.Failed(), !c.accepted);
    EXPECT_EQ(a.GetSize(), c.points);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadPointList,
    ::testing::Values(
        LoadCase{"no bytes", "", false, 0},
        LoadCase{"short count", Count(1).substr(0, 3), false, 0},
        LoadCase{"zero points", Count(0), true, 0},
        LoadCase{"one point", Count(1) + Point(1, 2), true, 1},
        // Two points need 32 bytes after the count; 31 are there.
        LoadCase{"last point cut short", Count(2) + Point(1, 2) + Point(3, 4).substr(0, 15), false, 0},
        LoadCase{"negative count", Count(-1) + Point(1, 2), false, 0},
        // 2^31 - 1 points would be 32 GiB; 16 bytes are there.
        LoadCase{"huge count", Count(std::numeric_limits<std::int32_t>::max()) + Point(1, 2), false, 0},
        LoadCase{"not a number", Count(2) + Point(1, 2) + Point(std::numeric_limits<double>::quiet_NaN(), 4), false,
                 0},
        LoadCase{"infinite", Count(1) + Point(1, std::numeric_limits<double>::infinity()), false, 0}),
    [](const auto& info) {
        std::string s = info.param.name;
        for (char& ch : s)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return s;
    });

TEST(LoadPointList, LeavesTheBytesAfterTheListForTheNextField)
{
    // The list is one field of a larger record: reading stops right after it.
    const std::string record = Count(1) + Point(1, 2) + Count(42);
    // The list takes 4 + 16 = 20 of the 24 bytes, so the next read must start at the count of 42.
    CByteReader r(record);
    CPointArray a;
    ASSERT_TRUE(a.LoadFromFile(r));
    std::int32_t next = 0;
    ASSERT_TRUE(r.ReadInt32(next));
    EXPECT_EQ(next, 42);
}

}  // namespace

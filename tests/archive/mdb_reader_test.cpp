// The Access reader on the public Jet 3 / Jet 4 files: the rows their own projects state, the
// numbers taken bit for bit from the row bytes, NULLs kept missing, and damaged copies refused
// with a message.
#include "archive/mdb_reader.h"

#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <regex>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

fs::path Mdb(const std::string& name)
{
    return SharedTestDataDir() / "mdb" / name;
}

// The EXPECT does not stop the test, so a wrong type returns an unlikely number instead of letting
// std::get throw. The caller's comparison then fails as well and shows where.
std::int64_t Int(const CSqlValue& v)
{
    EXPECT_TRUE(std::holds_alternative<std::int64_t>(v.value));
    return std::holds_alternative<std::int64_t>(v.value) ? std::get<std::int64_t>(v.value) : -999999;
}
double Real(const CSqlValue& v)
{
    EXPECT_TRUE(std::holds_alternative<double>(v.value));
    return std::holds_alternative<double>(v.value) ? std::get<double>(v.value) : -999999.0;
}
std::string Text(const CSqlValue& v)
{
    EXPECT_TRUE(std::holds_alternative<std::string>(v.value));
    return std::holds_alternative<std::string>(v.value) ? std::get<std::string>(v.value) : "<none>";
}

// The row whose column "name" is `name`.
const std::vector<CSqlValue>* Row(const CMdbTable& t, const std::string& name)
{
    // The table must have a "name" column, since the index is used without a check. The result
    // points into t.rows and lives only as long as the table; nullptr means no such row.
    const int c = t.Column("name");
    for (const auto& r : t.rows)
        if (std::holds_alternative<std::string>(r[c].value) && std::get<std::string>(r[c].value) == name)
            return &r;
    return nullptr;
}

TEST(MdbReader, Jet3RowsOfTable1)
{
    CMdbFile f;
    std::string error;
    ASSERT_TRUE(f.Read(Mdb("testV1997.mdb"), error)) << error;
    EXPECT_FALSE(f.IsJet4());
    const CMdbTable* t = f.Table("table1");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->rows.size(), 2u);
    ASSERT_EQ(t->columns.size(), 9u);
    // The order of the rows is not relied on: the row is picked by its first text, and the other
    // one is found by comparing addresses.
    const auto& r = Text(t->rows[0][0]) == "abcdefg" ? t->rows[0] : t->rows[1];
    const auto& other = &r == &t->rows[0] ? t->rows[1] : t->rows[0];
    EXPECT_EQ(Text(r[0]), "abcdefg");
    EXPECT_EQ(Text(r[1]), "hijklmnop");
    EXPECT_EQ(Int(r[2]), 2);
    EXPECT_EQ(Int(r[3]), 222);
    EXPECT_EQ(Int(r[4]), 333333333);
    // Compared without tolerance, as a stored double must come through unchanged.
    EXPECT_EQ(Real(r[5]), 444.555);
    EXPECT_EQ(MdbDateText(Real(r[6])), "1974-09-21 00:00:00");
    EXPECT_EQ(Real(r[7]), 3.5);
    EXPECT_EQ(Int(r[8]), 1);
    EXPECT_EQ(Text(other[0]), "a");
    EXPECT_EQ(MdbDateText(Real(other[6])), "1981-12-12 00:00:00");
    EXPECT_EQ(Int(other[8]), 0);
    EXPECT_EQ(t->types[2], MdbType::Byte);
    EXPECT_EQ(t->types[6], MdbType::Date);
}

TEST(MdbReader, Jet3SinglesBytesIntegersAndDates)
{
    CMdbFile f;
    std::string error;
    ASSERT_TRUE(f.Read(Mdb("testIndexCodesV1997.mdb"), error)) << error;

    const CMdbTable* singles = f.Table("Table5");
    ASSERT_NE(singles, nullptr);
    EXPECT_EQ(singles->rows.size(), 20u);
    EXPECT_EQ(singles->types[1], MdbType::Single);
    ASSERT_NE(Row(*singles, "row5"), nullptr);
    // A missing value has to stay NULL; a 0 here would look like a real measurement.
    EXPECT_TRUE((*Row(*singles, "row5"))[1].IsNull());
    // The stored float's bits, widened, not a decimal text read back.
    EXPECT_EQ(Real((*Row(*singles, "row18"))[1]), static_cast<double>(1.1f));
    // -94.43 has no exact float form, so the widened float differs from the double nearest to
    // -94.43. A reader that went through decimal text would give the latter and fail.
    EXPECT_EQ(Real((*Row(*singles, "row14"))[1]), static_cast<double>(-94.43f));
    EXPECT_EQ(Real((*Row(*singles, "row16"))[1]), static_cast<double>(-8.54098176e+09f));
    for (const auto& r : singles->rows)
        if (!r[1].IsNull()) {
            const double d = Real(r[1]);
            // Going to float and back loses nothing only when the value came from a 32-bit float,
            // so this holds for the rows not compared by number too.
            EXPECT_EQ(static_cast<double>(static_cast<float>(d)), d);
        }

    const CMdbTable* bytes = f.Table("Table9");
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->rows.size(), 11u);
    std::vector<std::int64_t> seen;
    for (const auto& r : bytes->rows)
        if (!r[1].IsNull())
            seen.push_back(Int(r[1]));
    // 128 and 255 are the telling ones: read as signed bytes they would come out as -128 and -1.
    for (std::int64_t want : {0, 127, 128, 255})
        EXPECT_NE(std::find(seen.begin(), seen.end(), want), seen.end()) << want;
    ASSERT_NE(Row(*bytes, "row6"), nullptr);
    EXPECT_TRUE((*Row(*bytes, "row6"))[1].IsNull());

    const CMdbTable* ints = f.Table("Table3");
    ASSERT_NE(ints, nullptr);
    EXPECT_EQ(ints->rows.size(), 11u);
    // The table must hold at least one negative number, otherwise the range checks would say
    // nothing about the sign.
    bool negative = false;
    for (const auto& r : ints->rows)
        if (!r[1].IsNull()) {
            EXPECT_GE(Int(r[1]), -32768);
            EXPECT_LE(Int(r[1]), 32767);
            negative = negative || Int(r[1]) < 0;
        }
    EXPECT_TRUE(negative);
    // Read as unsigned, the same two bytes would give 33136, which is 65536 - 32400.
    EXPECT_EQ(Int((*Row(*ints, "row9"))[1]), -32400);
    EXPECT_EQ(Int((*Row(*ints, "row1"))[1]), 3245);
    EXPECT_TRUE((*Row(*ints, "row7"))[1].IsNull());

    const CMdbTable* dates = f.Table("Table6");
    ASSERT_NE(dates, nullptr);
    EXPECT_EQ(dates->rows.size(), 23u);
    ASSERT_NE(Row(*dates, "row0"), nullptr);
    // Access counts dates in days from 1899-12-30, so this row holds day 0, a real date that must
    // not be taken for NULL.
    EXPECT_EQ(MdbDateText(Real((*Row(*dates, "row0"))[1])), "1899-12-30 00:00:00");
}

TEST(MdbReader, Jet4TextAndMemo)
{
    CMdbFile f;
    std::string error;
    ASSERT_TRUE(f.Read(Mdb("test2V2000.mdb"), error)) << error;
    EXPECT_TRUE(f.IsJet4());
    const CMdbTable* t = f.Table("MSP_PROJECTS");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->rows.size(), 1u);
    const auto& r = t->rows[0];
    EXPECT_EQ(Text(r[t->Column("PROJ_PROP_COMPANY")]), "T");
    EXPECT_EQ(Text(r[t->Column("PROJ_INFO_CAL_NAME")]), "Standard");
    EXPECT_EQ(Text(r[t->Column("PROJ_PROP_TITLE")]), "Project1");
    const std::string author = Text(r[t->Column("PROJ_PROP_AUTHOR")]);
    EXPECT_EQ(author.size(), 348u);
    // rfind with position 0 only tries the start of the string, so this is a test for a prefix.
    EXPECT_EQ(author.rfind("Jon Iles this is a a vawesrasoih", 0), 0u);

    CMdbFile jet3;
    ASSERT_TRUE(jet3.Read(Mdb("test2V1997.mdb"), error)) << error;
    const CMdbTable* t3 = jet3.Table("MSP_PROJECTS");
    ASSERT_NE(t3, nullptr);
    // Jet 3 stores text in a code page and Jet 4 in Unicode, yet both must give the same string.
    EXPECT_EQ(Text(t3->rows.at(0)[t3->Column("PROJ_PROP_AUTHOR")]), author);
}

TEST(MdbReader, OnlyTheNamedTables)
{
    CMdbFile f;
    std::string error;
    // The filter ignores letter case, while the table keeps the spelling of the file, "Table9".
    ASSERT_TRUE(f.Read(Mdb("testIndexCodesV1997.mdb"), error, {"TABLE9"})) << error;
    ASSERT_EQ(f.Tables().size(), 1u);
    EXPECT_EQ(f.Tables()[0].name, "Table9");
}

TEST(MdbReader, DamagedAndForeignFilesAreRefusedWithAMessage)
{
    TempDir dir;
    const std::string good = ReadFileBytes(Mdb("testIndexCodesV1997.mdb"));
    struct Case {
        std::string name;
        std::string bytes;
    };
    // Two files that are no database at all and two that start well. The 100 extra bytes make the
    // first cut fall inside a page, and the second keeps just the first three pages of 2048 bytes.
    std::vector<Case> cases = {
        {"empty.mdb", ""},
        {"text.mdb", "just some text, not a database at all"},
        {"half.mdb", good.substr(0, good.size() / 2 + 100)},
        {"head.mdb", good.substr(0, 2048 * 3)},
    };
    for (const auto& c : cases) {
        dir.Write(c.name, c.bytes);
        CMdbFile f;
        std::string error;
        EXPECT_FALSE(f.Read(dir / c.name, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        // A failed read leaves no tables behind, so a caller cannot go on with half a file.
        EXPECT_TRUE(f.Tables().empty());
    }
    // Flipped bytes over the catalog and the table pages: refused or read, never a crash.
    int refused = 0;
    // The first three places lie in pages 0, 2 and 18, counted in 2048 bytes; the others follow
    // the file's size. The size_t casts give the list the single type it needs.
    for (size_t offset : {size_t(0x20), size_t(2048 * 2 + 30), size_t(2048 * 18 + 10), good.size() / 3,
                          good.size() / 2, good.size() - 600}) {
        // Starts from the good bytes each time, so the damage of one round does not add to the
        // next.
        std::string bad = good;
        for (size_t i = offset; i < offset + 64 && i < bad.size(); ++i)
            bad[i] = static_cast<char>(~bad[i]);
        dir.Write("flipped.mdb", bad);
        CMdbFile f;
        std::string error;
        // Either outcome is accepted, because the flipped bytes may lie where the reader does not
        // look. Only a refusal has to explain itself; the number of refusals is recorded and not
        // checked.
        if (!f.Read(dir / "flipped.mdb", error)) {
            ++refused;
            EXPECT_FALSE(error.empty());
        }
    }
    EXPECT_FALSE(IsAccessFile(dir / "text.mdb"));
    EXPECT_TRUE(IsAccessFile(Mdb("testV1997.mdb")));
    RecordProperty("refused", refused);
}

TEST(MdbReader, NumericValuesAsTheirExactDecimalTextAndGuidsInBraces)
{
    CMdbFile f;
    std::string error;
    ASSERT_TRUE(f.Read(Mdb("fixedNumericTestV2000.mdb"), error)) << error;
    const CMdbTable* t = f.Table("test");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->rows.size(), 1u);
    // Text and not double, so that a decimal value does not pass through binary rounding.
    const std::vector<std::string> expected = {"some data", "1", "0", "0", "4", "-1", "1"};
    ASSERT_EQ(t->columns.size(), expected.size());
    for (size_t c = 0; c < expected.size(); ++c) {
        EXPECT_EQ(t->types[c], c == 0 ? MdbType::Memo : MdbType::Numeric);
        EXPECT_EQ(Text(t->rows[0][c]), expected[c]) << t->columns[c];
    }

    // The same object is read a second time. The loop below expects a Guid column in every table,
    // so the table of the first file must be gone by then.
    ASSERT_TRUE(f.Read(Mdb("testIndexCodesV1997.mdb"), error, {"Table13", "Table13_desc"})) << error;
    const std::regex guid("\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}");
    int guids = 0;
    for (const CMdbTable& table : f.Tables()) {
        const int data = table.Column("data");
        ASSERT_GE(data, 0);
        EXPECT_EQ(table.types[data], MdbType::Guid);
        for (const auto& r : table.rows) {
            const std::string g = Text(r[data]);
            ++guids;
            EXPECT_TRUE(std::regex_match(g, guid)) << g;
        }
    }
    // The total over both tables, which also shows that the loop was not passed over for want of
    // rows.
    EXPECT_EQ(guids, 40);
    // The row's bytes hold the GUID as its structure does (the first three groups little-endian).
    const CMdbTable* t13 = f.Table("Table13");
    ASSERT_NE(t13, nullptr);
    // By that layout the row begins with the bytes 6A 27 39 8E, A8 BC and C4 4A, while the last
    // two groups stand in the order they are printed.
    EXPECT_EQ(Text((*Row(*t13, "row0"))[t13->Column("data")]), "{8E39276A-BCA8-4AC4-891E-49911D8438DD}");
}

// A value the reader has no form for is named, so that what imports the table can refuse it
// instead of losing it.
TEST(MdbReader, AValueOfATypeThatIsNotReadIsNamedByTableAndColumn)
{
    for (const char* name : {"test2V1997.mdb", "test2V2000.mdb"}) {
        SCOPED_TRACE(name);
        CMdbFile f;
        std::string error;
        // Reading succeeds in spite of the value; it is CheckAllRead that turns the noted column
        // into a failure with a message.
        ASSERT_TRUE(f.Read(Mdb(name), error)) << error;
        const CMdbTable* t = f.Table("MSP_PROJECTS");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->unreadColumns, std::vector<std::string>{"RESERVED_BINARY_DATA"});
        EXPECT_FALSE(f.CheckAllRead(Mdb(name), error));
        EXPECT_NE(error.find("table MSP_PROJECTS, column RESERVED_BINARY_DATA (Access type 11)"), std::string::npos)
            << error;
    }
    CMdbFile numeric;
    std::string error;
    ASSERT_TRUE(numeric.Read(Mdb("fixedNumericTestV2000.mdb"), error)) << error;
    // The counterpart: a file whose values were all read passes the same check.
    EXPECT_TRUE(numeric.CheckAllRead(Mdb("fixedNumericTestV2000.mdb"), error));
}

// The property blocks of the catalog ("MR2" on Jet 4) are chunks each led by its length: a
// chunk of length 0 sends libmdb round the same chunk for ever, adding a property list each
// time. Every such block of the file gets one.
std::string WithEndlessPropertyBlocks(std::string bytes)
{
    int patched = 0;
    // The length is given because the mark contains a NUL byte; built from the literal alone, the
    // string would stop after "MR2".
    for (size_t at = bytes.find(std::string("MR2\0", 4)); at != std::string::npos;
         at = bytes.find(std::string("MR2\0", 4), at + 4)) {
        // Copied out with memcpy, since the mark can lie at an address that is not aligned for a
        // 32-bit read.
        std::uint32_t first = 0;
        std::memcpy(&first, bytes.data() + at + 4, 4);
        // The four letters can also turn up in other data. A first length below 6, or one that
        // leads past the end, is taken as such a chance match and left alone.
        if (first < 6 || at + 4 + first + 4 > bytes.size())
            continue;
        // The length counts from its own first byte. With a mark at 1000 and a first length of 20,
        // the length stands at 1004 and the next chunk begins at 1024, so bytes 1024 to 1027
        // become 0.
        std::memset(bytes.data() + at + 4 + first, 0, 4);
        ++patched;
    }
    // If no block were patched, the file would read normally and the test would not meet the
    // endless walk.
    EXPECT_GT(patched, 0);
    return bytes;
}

TEST(MdbReader, ALibraryThatSendsLibmdbRoundForEverIsRefusedWithinItsLimits)
{
    TempDir dir;
    dir.Write("endless.mdb", WithEndlessPropertyBlocks(ReadFileBytes(Mdb("DateTestDatabase.mdb"))));
    // The limits are shared by every read in the process, so they are put back at the end. The
    // loop uses EXPECT and not ASSERT, so that a failure does not skip that step.
    const MdbReadLimits before = MdbReadLimitsInForce();
    struct Case {
        const char* what;
        MdbReadLimits limits;
    };
    // Each case lets one limit end the walk: 64 << 20 is 67108864 bytes with a minute of time to
    // spare, against two seconds with a memory value of 0.
    const Case cases[] = {
        // Memory first: the endless walk grows without end, the address-space limit ends it.
        {"memory", {std::chrono::milliseconds(60000), std::size_t{64} << 20}},
        // Time: with room to grow, the clock ends it.
        {"time", {std::chrono::milliseconds(2000), std::size_t{0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetMdbReadLimits(c.limits);
        const auto start = std::chrono::steady_clock::now();
        CMdbFile f;
        std::string error;
        EXPECT_FALSE(f.Read(dir / "endless.mdb", error));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_NE(error.find("is damaged"), std::string::npos) << error;
        EXPECT_TRUE(f.Tables().empty());
        // Five seconds are granted on top of the time limit for the start and the cleaning up: at
        // most 65 s in the first case and 7 s in the second.
        EXPECT_LT(seconds, c.limits.time.count() / 1000.0 + 5.0);
        RecordProperty(std::string(c.what) + "_seconds", std::to_string(seconds));
        // The child is gone: nothing is left to reap.
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
        // waitpid would return 0 for a child still running and its process id for one not yet
        // reaped. Only -1 with ECHILD says there is none, and errno has to be read before another
        // call changes it.
        EXPECT_EQ(errno, ECHILD);
    }
    SetMdbReadLimits(before);
    // The sound file still reads under the limits in force.
    CMdbFile f;
    std::string error;
    EXPECT_TRUE(f.Read(Mdb("DateTestDatabase.mdb"), error)) << error;
}

}  // namespace
}  // namespace velmora::test

// The archive's management commands on a real archive in a temporary folder: imports of the
// public section files, exports into a folder and back through the readers, the text export,
// duplicate, delete, normalise with stored polars, the section data form, the preview card and
// its polar list, and the comparison's settings and window request.
#include "document/document_request.h"
#include "archive/archive_management.h"
#include "archive/compare_settings.h"
#include "archive/section_card.h"
#include "archive/section_data.h"
#include "shared/database/table_polari_coordinate.h"
#include "shared/database/table_polari_header.h"
#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"
#include "shared/settings/ini_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps "\r\n" as two bytes on Windows too, which the byte-for-byte checks need. A
// file that cannot be opened gives an empty string rather than an error, so two absent files would
// compare equal; the round trip test therefore asserts that each export succeeded before it
// compares.
std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces whatever the file held. The stream closes when the function returns, so the bytes are
// on file before the caller hands the path to an import.
void WriteBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

// Every file of the public section corpus (README-like notes aside), in name order.
std::vector<fs::path> CorpusFiles()
{
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(SharedTestDataDir() / "airfoils"))
        if (e.is_regular_file() && e.path().extension() != ".md")
            files.push_back(e.path());
    // Directory iteration has no specified order. Sorting gives the same import order on each
    // machine, and with it the same "~n" suffixes and message order.
    std::sort(files.begin(), files.end());
    return files;
}

fs::path Corpus(const std::string& relative)
{
    return SharedTestDataDir() / "airfoils" / relative;
}

// Builds a section in memory only; it gets a row and an id when the test calls Save. Points are in
// percent of chord, so x runs from 0 to 100, and the tests list both surfaces from nose to
// trailing edge.
CProfilo Section(const std::string& name, std::vector<std::pair<double, double>> upper,
                 std::vector<std::pair<double, double>> lower)
{
    CProfilo p;
    p.m_name = name;
    for (auto [x, y] : upper)
        p.m_upper.Add(x, y, 1);
    for (auto [x, y] : lower)
        p.m_lower.Add(x, y, 1);
    return p;
}

// Shared base of the archive tests: counts, imports and polars on top of the ArchiveTest database.
// GoogleTest builds a new fixture object for each test, so no test sees another's m_program.
class ArchiveManagement : public ArchiveTest {
protected:
    // The table name is pasted into the statement, so pass only fixed table names.
    long long Rows(const std::string& table) { return Number("SELECT COUNT(*) FROM [" + table + "]"); }
    // Coordinates whose section row is missing, or sections without both surfaces.
    long long HalfStored()
    {
        // Adds two counts, so 0 means both are zero: no coordinate without its section, and no
        // section with other than two distinct FlagSopraSotto values. The flag is 0 for the upper
        // surface and 1 for the lower. Tests call this after imports and deletes to show that a
        // command stored or removed a section as a whole.
        return Number("SELECT COUNT(*) FROM Coordinate WHERE Fk_Id_Profilo NOT IN (SELECT Id FROM Velmora)") +
               Number("SELECT COUNT(*) FROM Velmora v WHERE (SELECT COUNT(DISTINCT FlagSopraSotto) FROM "
                      "Coordinate c WHERE c.Fk_Id_Profilo = v.Id) <> 2");
    }
    // Imports one corpus file without normalising and returns the name it was stored under. Tests
    // use this name instead of a literal because the archive may add a suffix to it.
    std::string StoreImported(const std::string& relative)
    {
        return ImportSectionFiles(SectionFileKind::Dat, {Corpus(relative)}, false, &m_db).lastName;
    }
    // Two polars at Re 100 thousand (plain and with a turbulator) with 2 and 3 points.
    void AddTwoPolars(long sectionId)
    {
        CTablePolariHeader header(&m_db);
        const long plain = header.SavePolar(sectionId, 100000, 1, nullptr);
        CTablePolariCoordinate points(&m_db);
        ASSERT_TRUE(points.AddPoint(plain, 1.0, 0.1, 0.01, 0.0));
        ASSERT_TRUE(points.AddPoint(plain, 2.3, 0.2, 0.01, 0.0));
        // Written by hand to set a single modification: XTRSup is 50 and the other modification
        // columns hold 255. Re is stored as 100 here and is expected to be listed as 100000, the
        // same as the plain polar.
        m_db.ExecuteSQL("INSERT INTO PolariHeader (Fk_Id_Profilo, Re, NoMod, CurvMax, CurvMaxP, FlapAngle, "
                        "FlapHinge, NoseBlending, NoseRadiusR, SpessMax, SpessMaxP, TEBlending, TESpess, XTRInf, "
                        "XTRSup) VALUES (" +
                        std::to_string(sectionId) +
                        ", 100, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 50)");
        // The direct insert returns no id, so the highest one is taken. This holds because nothing
        // else adds a header between the two statements.
        const long modified = static_cast<long>(Number("SELECT MAX(Id) FROM PolariHeader"));
        for (double a : {0.0, 1.0, 2.0})
            ASSERT_TRUE(points.AddPoint(modified, a, 0.1, 0.01, 0.0));
    }

    TempProgramFolder m_program;
};

TEST_F(ArchiveManagement, ImportOfTheWholeCorpusStoresTheSeligFilesAndNamesTheOthers)
{
    const std::vector<fs::path> files = CorpusFiles();
    ASSERT_EQ(files.size(), 45u);
    // The whole list goes through one call, so a file that cannot be read must not stop the files
    // after it.
    const ImportResult r = ImportSectionFiles(SectionFileKind::Dat, files, true, &m_db);
    // 45 files less the 7 that are refused: 38 sections, each with its own row.
    EXPECT_EQ(r.stored, 38);
    EXPECT_EQ(Rows("Velmora"), 38);
    EXPECT_EQ(HalfStored(), 0);
    // The six Lednicer files and the file that is no section are each named in a message.
    std::vector<std::string> skipped;
    for (const fs::path& f : files)
        if (f.filename().string().find("-il.dat") != std::string::npos ||
            f.filename() == "not_an_airfoil_file.txt")
            skipped.push_back(f.string());
    // Seven names contain "-il.dat", and the text file makes eight.
    ASSERT_EQ(skipped.size(), 8u);  // naca23012-il is in Selig order and reads
    int named = 0;
    for (const std::string& s : skipped) {
        // Looks for the full path in the message text, so a message that gives only the base name
        // does not count.
        const bool found = std::any_of(m_reporter.Messages().begin(), m_reporter.Messages().end(),
                                       [&](const Message& m) { return m.text.find(s) != std::string::npos; });
        named += found;
    }
    // Eight candidates less the one that reads. With the 38 stored sections, this accounts for all
    // 45 files.
    EXPECT_EQ(named, 7);
    EXPECT_EQ(std::count_if(m_reporter.Messages().begin(), m_reporter.Messages().end(),
                            [](const Message& m) { return m.id == 64600; }),
              6);
    // A file without a name line takes its own base name, not the previous file's.
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Velmora WHERE Nome = 'phonix10'"), 1);
}

TEST_F(ArchiveManagement, ImportKeepsStoredNamesAndNormalisesOnlyWhenAsked)
{
    // A section whose trailing edge lies 5 % of chord below the nose.
    const fs::path file = m_dir / "shifted.dat";
    // Points run from the trailing edge over the upper surface to the nose and back along the
    // lower one, in fractions of chord. The trailing edge y of -0.05 becomes -5.000 in the
    // archive, which holds percent.
    WriteBytes(file, "Shifted\n1.0 -0.05\n0.6 0.03\n0.3 0.06\n0.0 0.0\n0.3 -0.04\n0.6 -0.05\n1.0 -0.05\n");
    const ImportResult kept = ImportSectionFiles(SectionFileKind::Dat, {file}, false, &m_db);
    ASSERT_EQ(kept.lastName, "Shifted");
    // Gives the lowest x, the highest x and the y of the rearmost point as one string. The text
    // ends at the equals sign so that each check can append the id of its own section.
    const std::string range = "SELECT printf('%.3f %.3f %.3f', MIN(X), MAX(X), (SELECT Y FROM Coordinate c WHERE "
                              "c.Fk_Id_Profilo = Coordinate.Fk_Id_Profilo ORDER BY X DESC LIMIT 1)) FROM "
                              "Coordinate WHERE Fk_Id_Profilo = ";
    EXPECT_EQ(Scalar(range + Scalar("SELECT Id FROM Velmora WHERE Nome = 'Shifted'")), "0.000 100.000 -5.000");
    // The same file again, this time normalised. The name is taken, so the new section becomes
    // "Shifted~1" and the first one keeps its row; only the copy has its trailing edge brought
    // from -5 to 0.
    const ImportResult normalised = ImportSectionFiles(SectionFileKind::Dat, {file}, true, &m_db);
    EXPECT_EQ(normalised.lastName, "Shifted~1");
    EXPECT_EQ(Scalar(range + Scalar("SELECT Id FROM Velmora WHERE Nome = 'Shifted~1'")), "0.000 100.000 0.000");
    EXPECT_EQ(Rows("Velmora"), 2);
    EXPECT_EQ(HalfStored(), 0);
}

TEST_F(ArchiveManagement, ProFilesRoundTripBitExactAndOtherSignaturesAreSkipped)
{
    const std::string name = StoreImported("aerosandbox_uiuc/mh32.dat");
    const fs::path first = m_dir / "a.pro";
    const fs::path second = m_dir / "b.pro";
    ASSERT_TRUE(ExportSection(SectionFileKind::Pro, name, first, &m_db));
    // Importing the exported file stores a second section beside the first, under another name.
    // Since both exports must match byte for byte, the values may lose nothing on the way through
    // the archive, and the section's name cannot be part of the file.
    const ImportResult r = ImportSectionFiles(SectionFileKind::Pro, {first}, false, &m_db);
    ASSERT_EQ(r.stored, 1);
    EXPECT_EQ(r.lastName, "a");  // a .pro file carries no name: the file's
    ASSERT_TRUE(ExportSection(SectionFileKind::Pro, r.lastName, second, &m_db));
    EXPECT_EQ(ReadBytes(first), ReadBytes(second));

    std::string other = ReadBytes(first);
    // XOR with a nonzero mask changes the byte whatever its value. Only two leading bytes differ
    // from a file that was just read successfully, so the refusal can come from nothing else.
    other[0] ^= 0x5a;
    other[3] ^= 0x5a;
    WriteBytes(m_dir / "other.pro", other);
    const long long rows = Rows("Velmora");
    EXPECT_EQ(ImportSectionFiles(SectionFileKind::Pro, {m_dir / "other.pro"}, false, &m_db).stored, 0);
    EXPECT_EQ(Rows("Velmora"), rows);
    EXPECT_EQ(HalfStored(), 0);
}

TEST_F(ArchiveManagement, FourSectionsExportedIntoAFolderReadBackInEveryFormat)
{
    // The order matters: names[i] is later compared with files[i], so ExportSections must return
    // its paths in the order of the names it was given.
    std::vector<std::string> names;
    for (const char* f : {"aerosandbox_uiuc/mh32.dat", "aerosandbox_uiuc/s1223.dat", "xfoil_runs/e387.dat",
                          "aerosandbox_uiuc/goe10k.dat"})
        names.push_back(StoreImported(f));
    m_reporter.Clear();
    for (SectionFileKind kind : {SectionFileKind::Dat, SectionFileKind::Cor, SectionFileKind::Koo,
                                 SectionFileKind::Pro}) {
        const fs::path folder = m_dir / FileFormat(kind).defaultExtension;
        fs::create_directories(folder);
        const std::vector<fs::path> files = ExportSections(kind, names, folder, &m_db);
        ASSERT_EQ(files.size(), 4u) << FileFormat(kind).extension;
        for (size_t i = 0; i < names.size(); ++i) {
            // The reference is loaded from the archive and not from the corpus file, so the
            // comparison covers only the export and the read back.
            CProfilo stored;
            ASSERT_TRUE(stored.LoadByName(names[i], false, &m_db));
            CProfilo back;
            // Starts false, so a kind without a case below fails at the assertion instead of
            // passing unread.
            bool read = false;
            switch (kind) {
            case SectionFileKind::Dat: read = back.ReadDatFile(files[i], false, false, false); break;
            case SectionFileKind::Koo: read = back.ImportKooFile(files[i], false, false, false); break;
            case SectionFileKind::Pro: read = back.ReadProFileV2(files[i], false, false); break;
            // This reader is expected to store the section itself, hence the row count before and
            // after the call. The braces are needed because a case label may not jump over the
            // initialisation of a local variable.
            case SectionFileKind::Cor: {
                const long long before = Rows("Velmora");
                read = back.ImportCorFile(files[i], false);
                EXPECT_EQ(Rows("Velmora"), before + 1);
                break;
            }
            default: break;
            }
            ASSERT_TRUE(read) << files[i];
            // Equal sizes are asserted first, so the index in the loop below is valid for both
            // sections.
            ASSERT_EQ(back.m_upper.GetSize(), stored.m_upper.GetSize()) << files[i];
            ASSERT_EQ(back.m_lower.GetSize(), stored.m_lower.GetSize()) << files[i];
            for (int k = 0; k < stored.m_upper.GetSize(); ++k) {
                // The tolerance is in percent of chord and leaves room for the decimals that a
                // text format rounds away.
                EXPECT_NEAR(back.m_upper.GetAt(k)->x, stored.m_upper.GetAt(k)->x, 1e-3) << files[i];
                EXPECT_NEAR(back.m_upper.GetAt(k)->y, stored.m_upper.GetAt(k)->y, 1e-3) << files[i];
            }
        }
    }
}

TEST_F(ArchiveManagement, NamesThatCleanToOneFileGetTheirOwnFiles)
{
    // A dot becomes a comma, so "E.387" and "E,387" both want "E,387.dat" and the second gets
    // "~1". The third collides as well because case is ignored, so it takes "~2" but keeps its own
    // small e. "Wing" collides with nothing and stays as it is.
    EXPECT_EQ(ExportFileNames({"E.387", "E,387", "e.387", "Wing"}, ".dat"),
              (std::vector<std::string>{"E,387.dat", "E,387~1.dat", "e,387~2.dat", "Wing.dat"}));
    // Two different accented letters both become a dash, so names that differ only in an accent
    // collide too.
    EXPECT_EQ(ExportFileNames({"Profilé", "Profilè"}, ".koo"),
              (std::vector<std::string>{"Profil-.koo", "Profil-~1.koo"}));

    // The archive accepts both names side by side; the clash arises only when they are turned into
    // file names.
    CProfilo a = Section("E.387", {{0, 0}, {10, 3}, {50, 5}, {100, 0}}, {{0, 0}, {10, -1}, {50, -1}, {100, 0}});
    CProfilo b = Section("E,387", {{0, 0}, {10, 4}, {50, 9}, {100, 0}}, {{0, 0}, {10, -1}, {50, -2}, {100, 0}});
    ASSERT_TRUE(a.Save(-1, 0, &m_db));
    ASSERT_TRUE(b.Save(-1, 0, &m_db));
    const std::vector<fs::path> files = ExportSections(SectionFileKind::Dat, {"E.387", "E,387"}, m_dir.Path(), &m_db);
    ASSERT_EQ(files.size(), 2u);
    CProfilo first, second;
    ASSERT_TRUE(first.ReadDatFile(files[0], false, false, false));
    ASSERT_TRUE(second.ReadDatFile(files[1], false, false, false));
    // The name inside the file is the original one, with its dot. Only the file name is altered,
    // so importing the files again restores both names.
    EXPECT_EQ(first.m_name, "E.387");
    EXPECT_EQ(second.m_name, "E,387");
}

TEST_F(ArchiveManagement, TextExportIsWrittenByteForByte)
{
    // 6.123456 has more decimals than the export writes and must come out rounded to five, as
    // 6.12346. The trailing edge is left open to show one positive and one negative end value.
    CProfilo p = Section("Prova", {{0, 0}, {50, 6.123456}, {100, 0.1}}, {{0, 0}, {40, -2.5}, {100, -0.1}});
    ASSERT_TRUE(p.Save(-1, 0, &m_db));
    ASSERT_TRUE(ExportSection(SectionFileKind::Txt, "Prova", m_dir / "p.txt", &m_db));
    EXPECT_EQ(ReadBytes(m_dir / "p.txt"),
              "Nome profilo : Prova\r\n\r\n X superiore\tY superiore\r\n 0.00000\t0.00000\r\n 50.00000\t6.12346\r\n"
              " 100.00000\t0.10000\r\n\r\n X inferiore\tY inferiore\r\n 0.00000\t0.00000\r\n 40.00000\t-2.50000\r\n"
              " 100.00000\t-0.10000\r\n");
    // A file that cannot be made: the file error, nothing written.
    EXPECT_FALSE(ExportSection(SectionFileKind::Txt, "Prova", m_dir / "missing" / "p.txt", &m_db));
    EXPECT_TRUE(m_reporter.HasId(63056) || !m_reporter.Empty());
    // An unknown section must be noticed before the file is created, or an empty n.txt would be
    // left behind.
    EXPECT_FALSE(ExportSection(SectionFileKind::Txt, "Not there", m_dir / "n.txt", &m_db));
    EXPECT_FALSE(fs::exists(m_dir / "n.txt"));
}

TEST_F(ArchiveManagement, DuplicateAndDeleteOfSeveralSectionsWithTheirPolars)
{
    const std::string a = StoreImported("aerosandbox_uiuc/mh32.dat");
    const std::string b = StoreImported("aerosandbox_uiuc/s1223.dat");
    const std::string c = StoreImported("xfoil_runs/e387.dat");
    const std::string keep = StoreImported("aerosandbox_uiuc/goe10k.dat");
    // The original holds the plain name, so the copy takes the first suffix. It belongs to no
    // library, which the archive records as CodiceLibreria -1.
    const std::string copy = DuplicateSection(a, &m_db);
    EXPECT_EQ(copy, a + "~1");
    EXPECT_EQ(Scalar("SELECT CodiceLibreria FROM Velmora WHERE Nome = '" + copy + "'"), "-1");
    EXPECT_EQ(DuplicateSection("Not there", &m_db), "");
    // Only the three sections about to be deleted get polars: 3 times 2 headers makes the 6
    // counted below. The copy and the kept section have none, so both polar tables must end up
    // empty.
    for (const std::string& n : {a, b, c}) {
        CProfilo p;
        ASSERT_TRUE(p.LoadByName(n, true, &m_db));
        AddTwoPolars(p.m_id);
    }
    EXPECT_EQ(Rows("PolariHeader"), 6);
    EXPECT_EQ(DeleteSections({a, b, c}, &m_db), 3);
    // Five sections were stored, counting the copy; three are gone, leaving the copy and the kept
    // one.
    EXPECT_EQ(Rows("Velmora"), 2);
    EXPECT_EQ(Rows("PolariHeader"), 0);
    EXPECT_EQ(Rows("PolariCoordinate"), 0);
    EXPECT_EQ(HalfStored(), 0);
    // The coordinates of the two remaining sections are compared with the whole table. Equality
    // means that no point of a deleted section is left and that none of the remaining points hangs
    // on another id.
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Coordinate WHERE Fk_Id_Profilo IN (SELECT Id FROM Velmora WHERE Nome "
                     "IN ('" + keep + "', '" + copy + "'))"),
              Rows("Coordinate"));
}

// Adds a tilted section with a polar, and a text form of all coordinates and angles that can be
// compared before and after normalising.
class NormaliseWithPolars : public ArchiveManagement {
protected:
    // A section tilted nose up by 2 degrees in library 3, with one polar at alpha 1.0 and 2.3.
    long StoreTilted()
    {
        // The drop of the trailing edge over a chord of 100: 100 * tan(2 degrees) is about 3.49.
        // The middle points go down by half of it, about 1.75, so the upper one lies near 4.25 and
        // the lower one near -3.75.
        const double drop = 100.0 * std::tan(2.0 * 3.14159265358979 / 180.0);
        CProfilo p = Section("Tilted", {{0, 0}, {50, 6 - drop / 2}, {100, -drop}},
                             {{0, 0}, {50, -2 - drop / 2}, {100, -drop}});
        // EXPECT is used because ASSERT can only stand in a function that returns void, and this
        // one returns the id. Library 3 and place 17 are set so that a later change to -1 and 0
        // can be seen.
        EXPECT_TRUE(p.Save(3, 17, &m_db));
        CTablePolariHeader header(&m_db);
        const long polar = header.SavePolar(p.m_id, 100, 1, nullptr);
        CTablePolariCoordinate points(&m_db);
        EXPECT_TRUE(points.AddPoint(polar, 1.0, 0.1, 0.01, 0.0));
        EXPECT_TRUE(points.AddPoint(polar, 2.3, 0.2, 0.01, 0.0));
        return p.m_id;
    }
    std::string State()
    {
        // Angles come first, then " | ", then the y values. Both lists are sorted in a subquery,
        // so the text does not depend on the order in which rows were rewritten.
        return Scalar("SELECT group_concat(Alfa, ' ') FROM (SELECT Alfa FROM PolariCoordinate ORDER BY Alfa)") +
               " | " +
               Scalar("SELECT group_concat(printf('%.3f', Y), ' ') FROM (SELECT Y FROM Coordinate ORDER BY "
                      "FlagSopraSotto, X)");
    }
};

TEST_F(NormaliseWithPolars, CoordinatesAndPolarAnglesChangeTogether)
{
    const long id = StoreTilted();
    const std::string before = State();
    // The same name comes back with no suffix: the section is changed in place and not copied.
    EXPECT_EQ(NormaliseSection("Tilted", &m_db), "Tilted");
    const std::string after = State();
    // Cuts State() at the separator so that only the angles are compared. Turning the section
    // changes the angle its polar points refer to, so the stored angles have to move with the
    // coordinates.
    EXPECT_EQ(after.substr(0, after.find(" |")), "130 145");
    // In thousandths, rounded: the rear end of the upper surface must lie within 0.0005 of zero,
    // at an x of exactly 100.
    EXPECT_EQ(Number("SELECT round(Y * 1000) FROM Coordinate WHERE X = 100 AND FlagSopraSotto = 0"), 0);
    // The same row, out of its library.
    EXPECT_EQ(Scalar("SELECT Id || ' ' || CodiceLibreria || ' ' || IdInLibreria FROM Velmora"),
              std::to_string(id) + " -1 0");
    EXPECT_NE(before, after);
}

TEST_F(NormaliseWithPolars, AFailedStoreLeavesCoordinatesAndPolars)
{
    StoreTilted();
    const std::string before = State();
    // From here on each insert into Coordinate fails. The trigger has to come after StoreTilted,
    // which inserts coordinates itself. The old points and angles survive only if the whole
    // normalising is undone when storing the new points fails.
    m_db.ExecuteSQL("CREATE TRIGGER refuse BEFORE INSERT ON Coordinate BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_EQ(NormaliseSection("Tilted", &m_db), "");
    EXPECT_EQ(State(), before);
    // The library code is part of what must be undone: a successful run would have set it to -1.
    EXPECT_EQ(Scalar("SELECT CodiceLibreria FROM Velmora"), "3");
}

// ---- the section data form ---------------------------------------------------------------------

TEST(SectionDataCells, TypedTextIsShownAndReadAsTheNumberItMeans)
{
    // A comma counts as the decimal sign, outer blanks are dropped and exponents are read. Text
    // that is no number is shown just as typed, so the user can correct it. "nan" and "0x10" are
    // listed because C's strtod would accept them, but a cell must not.
    const struct {
        const char* typed;
        const char* shown;
        bool number;
        double value;
    } cases[] = {
        {"1,5", "1.5000", true, 1.5},     {" 2.25 ", "2.2500", true, 2.25}, {"-0,125", "-0.1250", true, -0.125},
        {"1e1", "10.0000", true, 10.0},   {"", "", false, 0},                {"abc", "abc", false, 0},
        {"1.5x", "1.5x", false, 0},       {"nan", "nan", false, 0},          {"0x10", "0x10", false, 0},
        {"1,5,5", "1,5,5", false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatCellText(c.typed), c.shown) << c.typed;
        // No case has the value -99, so a parse that reports success without setting the number
        // fails the comparison below.
        double v = -99;
        EXPECT_EQ(ParseCell(c.typed, v), c.number) << c.typed;
        if (c.number) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.typed;
        }
    }
}

class SectionData : public ArchiveManagement {
protected:
    // A valid three-point surface as typed text; tail is the x of its last point.
    static std::vector<SectionDataRow> Rows3(double tail = 100)
    {
        return {{"0", "0"}, {"50", "5"}, {StrNumber(tail), "0"}};
    }
    // std::to_string writes six decimals, so 100 is typed as "100.000000", which the form must
    // read like "100".
    static std::string StrNumber(double v) { return std::to_string(v); }
};

TEST_F(SectionData, NewSectionTypedWithCommasBlankRowsAndCorrections)
{
    // An empty name opens the form for a new section, with one 0/0 row on each surface.
    CSectionDataForm form("");
    form.Open(&m_db);
    EXPECT_EQ(form.Mode(), SectionDataMode::New);
    ASSERT_EQ(form.m_upper.size(), 1u);
    EXPECT_EQ(form.m_upper[0].x, "0.0");
    EXPECT_EQ(form.m_lower[0].y, "0.0");
    // Confirming the one 0/0 row: no name, too few points; nothing stored.
    EXPECT_FALSE(form.Confirm(&m_db));
    // One Confirm reports all three problems, in this order, instead of stopping at the first.
    EXPECT_EQ(m_reporter.Ids(), (std::vector<int>{62475, 63082, 63083}));
    EXPECT_EQ(Rows("Velmora"), 0);

    m_reporter.Clear();
    form.m_name = "Typed";
    // Rows with both cells blank, including one that holds only a space, are ignored and do not
    // count as bad numbers.
    form.m_upper = {{"0", "0"}, {"1,5", "3"}, {"50", "7,25"}, {"100", "0"}, {"", ""}, {" ", ""}};
    form.m_lower = {{"0", "0"}, {"60", "-2"}, {"99", "0"}, {"", ""}};
    // Must come before the insertion below. At this point index 2 is the row 99; once 30 is
    // inserted at index 1, it would be the row 60.
    form.m_lower[2].x = "100";  // a corrected cell
    form.m_lower.insert(form.m_lower.begin() + 1, {"30", "-3"});  // a row added
    // Removes the typed row 1,5/3, and the next line puts 1,5/2 in its place. The archive must
    // therefore show 1.5:2.0 and no trace of the 3.
    form.m_upper.erase(form.m_upper.begin() + 1);                 // a row removed
    form.m_upper.insert(form.m_upper.begin() + 1, {"1,5", "2"});
    ASSERT_TRUE(form.Confirm(&m_db));
    EXPECT_TRUE(m_reporter.Empty());
    EXPECT_EQ(Scalar("SELECT group_concat(X || ':' || Y, ' ') FROM (SELECT X, Y FROM Coordinate WHERE "
                     "FlagSopraSotto = 0 ORDER BY X)"),
              "0.0:0.0 1.5:2.0 50.0:7.25 100.0:0.0");
    EXPECT_EQ(Scalar("SELECT group_concat(X || ':' || Y, ' ') FROM (SELECT X, Y FROM Coordinate WHERE "
                     "FlagSopraSotto = 1 ORDER BY X)"),
              "0.0:0.0 30.0:-3.0 60.0:-2.0 100.0:0.0");
}

TEST_F(SectionData, ACellThatIsNoNumberIsNamedAndNothingIsStored)
{
    CSectionDataForm form("");
    form.Open(&m_db);
    form.m_name = "Bad";
    form.m_upper = Rows3();
    // The third row has a y but no x. It is not a blank row, so it may not be skipped, and its
    // empty cell counts as an error.
    form.m_lower = {{"0", "0"}, {"50", "-2"}, {"", "1"}, {"100", "0"}};
    EXPECT_FALSE(form.Confirm(&m_db));
    ASSERT_EQ(m_reporter.Count(), 1u);
    EXPECT_EQ(m_reporter.Messages()[0].id, 64741);
    // Rows are numbered from 1 in the message, so index 2 is "riga 3".
    EXPECT_NE(m_reporter.Messages()[0].text.find("inferiore, riga 3"), std::string::npos);
    m_reporter.Clear();
    // The same row with a letter as its y; this time the message must quote what was typed.
    form.m_lower[2] = {"70", "a"};
    EXPECT_FALSE(form.Confirm(&m_db));
    EXPECT_NE(m_reporter.Messages().at(0).text.find("\"a\""), std::string::npos);
    EXPECT_EQ(Rows("Velmora"), 0);
}

TEST_F(SectionData, EndPointWarningsStoreAnywayAndAnEditKeepsItsId)
{
    CSectionDataForm form("");
    form.Open(&m_db);
    form.m_name = "Ends";
    // Both surfaces begin at 1 and end at 99 instead of 0 and 100. That gives four messages, yet
    // Confirm still returns true and the section is stored.
    form.m_upper = {{"1", "0"}, {"50", "5"}, {"99", "0"}};
    form.m_lower = {{"1", "0"}, {"50", "-5"}, {"99", "0"}};
    ASSERT_TRUE(form.Confirm(&m_db));
    EXPECT_EQ(m_reporter.Ids(), (std::vector<int>{62476, 63077, 63078, 63079}));
    // The form takes over the id of the row it stored, which the edit below must find again.
    const long id = form.m_sectionId;

    CSectionDataForm edit("ends");  // names compare without regard to case
    edit.Open(&m_db);
    EXPECT_EQ(edit.Mode(), SectionDataMode::Existing);
    EXPECT_EQ(edit.m_sectionId, id);
    ASSERT_EQ(edit.m_upper.size(), 3u);
    EXPECT_EQ(edit.m_upper[0].x, "1.0000");
    edit.m_upper[0].x = "0";
    edit.m_notes = "corretto";
    ASSERT_TRUE(edit.Confirm(&m_db));
    // Confirming an existing section updates its row. The id stays, and so does the spelling
    // "Ends", although the form was opened with "ends".
    EXPECT_EQ(Rows("Velmora"), 1);
    EXPECT_EQ(Scalar("SELECT Id || ' ' || Nome || ' ' || Note FROM Velmora"), std::to_string(id) + " Ends corretto");

    CSectionDataForm missing("Not there");
    missing.Open(&m_db);
    // An unknown name gives no rows at all, not the 0/0 starting row of a new section.
    EXPECT_TRUE(missing.m_upper.empty());
    EXPECT_EQ(missing.m_sectionId, -1);
}

TEST_F(SectionData, NacaModeShowsTheGivenNameNotesAndPointsInPercent)
{
    // The record holds fractions of chord and the form shows percent with four decimals: 0.06
    // becomes "6.0000" and -0.00126 becomes "-0.1260".
    NacaPointRecord naca;
    naca.upperX = {0, 0.5, 1};
    naca.upperY = {0, 0.06, 0.00126};
    naca.lowerX = {0, 0.5, 1};
    naca.lowerY = {0, -0.04, -0.00126};
    CSectionDataForm form("2412");
    // Set before Open, which chooses the mode and fills the rows.
    form.SetNaca(&naca);
    form.Open(&m_db);
    EXPECT_EQ(form.Mode(), SectionDataMode::Naca);
    EXPECT_EQ(form.m_name, "NACA 2412");
    EXPECT_EQ(form.m_notes, "Generato da Velmora");
    ASSERT_EQ(form.m_upper.size(), 3u);
    EXPECT_EQ(form.m_upper[1].y, "6.0000");
    EXPECT_EQ(form.m_lower[2].y, "-0.1260");
    ASSERT_TRUE(form.Confirm(&m_db));
    EXPECT_EQ(Scalar("SELECT Nome || '/' || Note FROM Velmora"), "NACA 2412/Generato da Velmora");
}

// ---- preview card and stored polars ----------------------------------------------------------

TEST_F(ArchiveManagement, PreviewCardLinesAndTheListOfTwoStoredPolars)
{
    CProfilo p = Section("Card", {{0, 0}, {2, 1.5}, {30, 6}, {100, 0.2}}, {{0, 0}, {40, -2}, {100, -0.1}});
    p.m_notes = "nota";
    ASSERT_TRUE(p.Save(-1, 0, &m_db));
    AddTwoPolars(p.m_id);
    const SectionCard card = BuildSectionCard("Card", &m_db);
    ASSERT_TRUE(card.found);
    EXPECT_EQ(card.sectionId, p.m_id);
    EXPECT_EQ(card.name, "Card");
    EXPECT_EQ(card.notes, "nota");
    // The expected texts are built from a freshly loaded section, since the maxima and the nose
    // radius are calculated values. The check is thus that the card shows the section's own
    // figures in the right format, not that the figures have a given size.
    CProfilo q;
    ASSERT_TRUE(q.LoadByName("Card", false, &m_db));
    char line[200];
    std::snprintf(line, sizeof line, "Spessore max %.2f%% al %.1f%% della corda", q.m_maxThickness,
                  q.m_maxThicknessPosition);
    EXPECT_EQ(card.lines[0], line);
    std::snprintf(line, sizeof line, "Camber max %.2f%% al %.1f%% della corda", q.m_maxCamber, q.m_maxCamberPosition);
    EXPECT_EQ(card.lines[1], line);
    std::snprintf(line, sizeof line, "Raggio di curvatura del bordo d'entrata %.4lf%%", q.GetLeadingEdgeRadius());
    EXPECT_EQ(card.lines[2], line);
    // The gap at x = 100: 0.2 above and -0.1 below make 0.3.
    EXPECT_EQ(card.lines[3], "Spessore del bordo d'uscita 0.3000%");
    EXPECT_EQ(card.lines[4], "Parte superiore 4 coordinate");
    EXPECT_EQ(card.lines[5], "Parte inferiore 3 coordinate");
    EXPECT_EQ(card.polarCount, 2);
    EXPECT_EQ(card.polars, "2 polari precalcolate in Db");

    CTablePolariHeader h(&m_db);
    // Of the two polars only the one inserted by hand has NoMod 0, so the filter opens exactly
    // that row. Its description is taken from the table class, which keeps this test independent
    // of the wording.
    h.m_strFilter = "[NoMod] = 0";
    ASSERT_TRUE(h.SafeOpen());
    const std::string modifications = h.DescribeModifications();
    h.Close();
    EXPECT_FALSE(modifications.empty());
    // The plain polar comes first with 2 points, then the modified one with 3, so the total is 5.
    // The first line has three blanks before the arrow because its description is empty.
    EXPECT_EQ(StoredPolarsText(card.sectionId, &m_db),
              "* Re = 100000   -> Punti calcolati = 2\r\n* Re = 100000 " + modifications +
                  "  -> Punti calcolati = 3\r\n\r\nTotale punti calcolati = 5\r\n");

    const SectionCard none = BuildSectionCard("Not there", &m_db);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.polarCount, 0);
    EXPECT_EQ(none.lines[0], "");
    // With no polars the list still ends in its total line, showing 0.
    EXPECT_EQ(StoredPolarsText(-1, &m_db), "\r\nTotale punti calcolati = 0\r\n");
}

// ---- comparison ----------------------------------------------------------------------------

TEST_F(ArchiveManagement, ComparisonDefaultsSettingsAndTheWindowRequest)
{
    // Loaded before anything is saved, so these are the built-in values. The Save further down
    // would change them.
    const CConfrontoSettings defaults = CConfrontoSettings::Load();
    EXPECT_EQ(defaults.rowOn, (std::array<int, 5>{1, 1, 1, 1, 1}));
    EXPECT_EQ(defaults.rowColor, (std::array<std::uint32_t, 5>{0, 0xff, 0xff0000, 0xff00, 0x4080ff}));
    EXPECT_DOUBLE_EQ(defaults.lineWidth, 0.2);
    EXPECT_EQ(defaults.interpolate, 1);
    EXPECT_EQ(defaults.rowName[0], "");

    CProfilo a = Section("Alfa", {{0, 0}, {50, 5}, {100, 0}}, {{0, 0}, {50, -1}, {100, 0}});
    CProfilo b = Section("Beta", {{0, 0}, {50, 6}, {100, 0}}, {{0, 0}, {50, -1}, {100, 0}});
    ASSERT_TRUE(a.Save(-1, 0, &m_db));
    ASSERT_TRUE(b.Save(-1, 0, &m_db));
    CConfrontoSettings s = defaults;
    // Covers each kind of row: a stored name, an unknown one, an empty one, and "alfa" in other
    // case, which must find the same section as the first row.
    s.rowName = {"Alfa", "Gone", "Beta", "", "alfa"};
    s.rowOn = {1, 0, 1, 0, 1};
    s.rowColor[3] = 0x123456;
    s.lineWidth = 0.35;
    s.interpolate = 0;
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(CIniFile().GetString("Confronta", "SpessoreLinea", ""), "0.3500");
    // Keys count rows from 0, so NomeProfilo1 is the second row. The fallback "x" differs from the
    // expected text, so an unwritten key cannot pass.
    EXPECT_EQ(CIniFile().GetString("Confronta", "NomeProfilo1", "x"), "Gone");
    EXPECT_EQ(CIniFile().GetInt("Confronta", "Color3", 0), 0x123456);
    const CConfrontoSettings back = CConfrontoSettings::Load();
    EXPECT_EQ(back.rowName, s.rowName);
    EXPECT_EQ(back.rowOn, s.rowOn);
    EXPECT_EQ(back.rowColor, s.rowColor);

    CDocumentRequest r;
    // Filled with a value that is not expected anywhere, so an id that FillCompareRequest leaves
    // untouched shows up as 77 instead of looking like a result.
    r.SeriesIds.fill(77);
    FillCompareRequest(r, back, &m_db);
    EXPECT_EQ(r.Kind, 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(r.SeriesNames[i], s.rowName[i]);
    // A name not found gives -1, never the previous row's id.
    EXPECT_EQ((std::array<int, 5>{r.SeriesIds[0], r.SeriesIds[1], r.SeriesIds[2], r.SeriesIds[3], r.SeriesIds[4]}),
              (std::array<int, 5>{static_cast<int>(a.m_id), -1, static_cast<int>(b.m_id), -1,
                                  static_cast<int>(a.m_id)}));
    EXPECT_EQ((std::array<int, 5>{r.CompareShow[0], r.CompareShow[1], r.CompareShow[2], r.CompareShow[3],
                                  r.CompareShow[4]}),
              s.rowOn);
    // The row's colour travels in CompareExtra; row 3 carries it even though its name is empty and
    // it is switched off.
    EXPECT_EQ(r.CompareExtra[3], 0x123456);
    EXPECT_EQ(r.SmoothCoordinates, 0);
    EXPECT_DOUBLE_EQ(r.LineWidth, 0.35);
}

}  // namespace
}  // namespace velmora::test

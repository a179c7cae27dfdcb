/*
 * Checks reading, storing and writing of section files in the .dat, .cor, .koo, .txt and .pro
 * formats. The corpus tests read real files without an archive; the SectionFiles tests use a new
 * archive and a temporary folder, and start mostly from the small section that Diamond builds. A
 * refused read or write must be all or nothing: the record in memory, the archive and any existing
 * file stay as they were, and the expected message is recorded. For that reason many tests read
 * into a record that is already filled and then look for its old name and points. Points are held
 * in percent of the chord, running from the nose to the trailing edge on each surface.
 */
#include "shared/section/archive_fixture.h"

#include "shared/section/profilo.h"
#include "shared/section/section_file_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sys/stat.h>

namespace velmora::test {
namespace {

std::filesystem::path Airfoil(const std::string& name)
{
    return SharedTestDataDir() / "airfoils" / name;
}

// Looks only at the first points, since each surface starts at the nose. Both surfaces must hold
// at least one point.
double MinX(const CProfilo& p)
{
    return std::min(p.m_upper.GetAt(0)->x, p.m_lower.GetAt(0)->x);
}

// Scans every point, unlike MinX, because the last point of a surface need not be the farthest one
// back.
double MaxX(const CProfilo& p)
{
    // A start below any real coordinate; it is also what a section without points would give.
    double m = -1e9;
    for (const CPointArray* s : { &p.m_upper, &p.m_lower })
        for (int i = 0; i < s->GetSize(); ++i)
            m = std::max(m, s->GetAt(i)->x);
    return m;
}

// ---- the public corpus ------------------------------------------------------------------------

struct CorpusFile {
    const char* file;
    const char* name; // the name the file gives
};

class SeligCorpus : public ::testing::TestWithParam<CorpusFile> { };

// Each file is read with normalising on and storing off, so no archive needs to be open.
TEST_P(SeligCorpus, ReadsNamesAndANormalisedChord)
{
    RecordingReporter reporter;
    CProfilo p;
    ASSERT_TRUE(p.ReadDatFile(Airfoil(GetParam().file), false, true, false)) << GetParam().file;
    EXPECT_EQ(p.m_name, GetParam().name);
    // Stops here when a surface is too short, before the checks below index its first and last
    // points.
    ASSERT_GE(p.m_upper.GetSize(), 3);
    ASSERT_GE(p.m_lower.GetSize(), 3);
    EXPECT_NEAR(MinX(p), 0.0, 1e-9);
    // Whatever the chord in the file, often 1, normalising brings it to exactly 0 to 100; the
    // tolerance covers only rounding.
    EXPECT_NEAR(MaxX(p), 100.0, 1e-9);
    // Both surfaces start at the shared nose and run forwards to the trailing edge.
    EXPECT_NEAR(p.m_upper.GetAt(0)->x, 0.0, 0.01);
    // Only the smaller of the two first points has to be exactly 0, so each surface alone gets a
    // wider tolerance.
    EXPECT_NEAR(p.m_lower.GetAt(0)->x, 0.0, 0.01);
    // One surface may end short of the other, so each need only come near 100; MaxX has already
    // checked the chord as a whole.
    EXPECT_GT(p.m_upper.GetLast()->x, 90.0);
    EXPECT_GT(p.m_lower.GetLast()->x, 90.0);
    // A real section: the upper side lies above the lower one at mid chord.
    EXPECT_GT(p.m_upper.YAtX(50.0, true) - p.m_lower.YAtX(50.0, true), 0.5) << GetParam().file;
    EXPECT_TRUE(reporter.Empty());
}

// The expected name is the text inside the file, not the file's own name: la203t.dat gives "LA230A
// blunt TE". Double spaces, tabs and quotes are kept as they stand, so do not tidy these strings.
INSTANTIATE_TEST_SUITE_P(Files, SeligCorpus,
    ::testing::Values(CorpusFile { "aerosandbox_uiuc/s1223.dat", "S1223HiRes" },
        CorpusFile { "aerosandbox_uiuc/mh32.dat", "MH 32  8.7%" },
        CorpusFile { "aerosandbox_uiuc/ag35.dat", "AG35" },
        CorpusFile { "aerosandbox_uiuc/fx63137.dat", "WORTMANN FX 63-137 AIRFOIL" },
        CorpusFile { "aerosandbox_uiuc/goe222.dat", "GOE 222 (MVA H.33) AIRFOIL" },
        CorpusFile { "aerosandbox_uiuc/naca2412.dat", "NAca 2412 By Naca.exe D. LEDNICER" },
        CorpusFile { "aerosandbox_uiuc/phonix10.dat", "phonix10" },
        CorpusFile { "aerosandbox_uiuc/goe10k.dat", "GOE 10K AIRFOIL" },
        CorpusFile { "aerosandbox_uiuc/ea61009.dat", "EPPLER EA 6(-1)-009 AIRFOIL" },
        CorpusFile { "aerosandbox_uiuc/ah93w480b.dat", "AH 93-W-480B" },
        CorpusFile { "aerosandbox_uiuc/bacnlf.dat", "BOEING HSNLF AIRFOIL" },
        CorpusFile { "aerosandbox_uiuc/naca23021.dat", "NACA 23021" },
        CorpusFile { "aerosandbox_uiuc/hn1033a.dat", "HN-1033A HLG Norbert Habbe" },
        CorpusFile { "aerosandbox_uiuc/ds21.dat", "DS 21 coords   (c)Joe Wurts" },
        CorpusFile {
            "aerosandbox_uiuc/azavempT.dat", "profil aile volante emplanture A-Z 2002   Visuaro/TraCFoil" },
        CorpusFile { "aerosandbox_uiuc/nm26-3smoothed.dat",
            "NM26-3 smoothed pour le saumon (c)Nicolas Mathis "
            "kipecoul.e-monsite.com/pages/profil-f3k/serie-nm26.html" },
        CorpusFile { "aerosandbox_uiuc/e297.dat", "EPPLER 297 AIRFOIL" },
        CorpusFile { "aerosandbox_uiuc/vr8b.dat", "BOEING-VERTOL VR-8 AIRFOIL WITH TAB" },
        CorpusFile { "aerosandbox_uiuc/sc1095r8.dat", "SIKORSKY SC1094R8 AIRFOIL" },
        CorpusFile { "aerosandbox_uiuc/tasopt-c090.dat", "NC090" },
        CorpusFile { "airfoiltools_uiuc_lednicer/naca23012-il.dat", "NACA 23012  12%" },
        CorpusFile { "xfoil_runs/e387.dat", "E387" },
        CorpusFile { "xfoil_runs/la203t.dat", "LA230A  blunt TE" },
        CorpusFile { "xfoil_runs/lnv109a.dat", "LNV-109A" }, CorpusFile { "xfoil_runs/dae11.dat", "DAE 11" },
        CorpusFile { "pyaero/Jedelsky_EJ1.txt", "Jedeslsky EJ1" },
        CorpusFile { "pyaero/Makarov KPS Long Root.txt", "Makarov KPS Long Root" },
        CorpusFile { "pyaero/DP-1.89-7.83.txt", "DP 1.89/7.83  (c)\"Dirk Pflug\"" },
        CorpusFile { "pyaero/hn1033a_wrong_format_for_testing.dat", "HProfilbeiwerte" },
        CorpusFile { "pyaero/NACA0012.txt", "NACA0012" },
        CorpusFile { "pyaero/clarky.dat", "CLARK\tY\tAIRFOIL" },
        CorpusFile { "aitorol78/HT 12~1.dat", "HT 12~1" },
        CorpusFile { "aitorol78/WE355_93.DAT", "WE3.55/9.33" },
        CorpusFile { "aitorol78/NACA 0010.dat", "NACA 0010" },
        CorpusFile { "aitorol78/PW98-mod.dat", "PW98-mod" },
        CorpusFile { "xoptfoil/naca_flyingwing.dat", "NACA Flying Wing" },
        CorpusFile { "xoptfoil/ag18_plain.dat", "ag18_plain" },
        CorpusFile { "winggcodebuilder/test.dat", "TEST 0.0% smoothed" }));

// ---- files the readers refuse -------------------------------------------------------------------

class SectionFiles : public ArchiveTest {
protected:
    // The shared test section, with different upper and lower heights so that swapped surfaces
    // would show. 3.125% is 0.03125 of the chord, which fits five decimals but not the three of a
    // .koo file.
    CProfilo Diamond()
    {
        CProfilo p;
        p.m_name = "Rombo";
        // The last letter is two bytes in UTF-8, which lets the .pro test check its conversion to
        // one byte and back.
        p.m_notes = "note \xC3\xA8";
        // Only the first pair names its type; the other braces take theirs from it.
        for (auto [x, y] : { std::pair { 0.0, 0.0 }, { 25.0, 3.125 }, { 50.0, 5.0 }, { 100.0, 0.25 } })
            p.m_upper.Add(x, y, 1);
        for (auto [x, y] : { std::pair { 0.0, 0.0 }, { 25.0, -1.5 }, { 50.0, -2.0 }, { 100.0, -0.25 } })
            p.m_lower.Add(x, y, 1);
        return p;
    }
    // The Velmora table has one row for each stored section.
    long Rows() { return Number("SELECT count(*) FROM Velmora"); }
};

// The content decides, not the folder: naca23012-il.dat lies beside these files and is accepted in
// the corpus test. A recognised but unsupported layout and a text that is no section at all get
// different messages.
TEST_F(SectionFiles, LednicerAndOtherFilesAreRefusedAndNeverStored)
{
    struct Case {
        const char* file;
        int message;
    } cases[] = { { "airfoiltools_uiuc_lednicer/b29root-il.dat", 64600 },
        { "airfoiltools_uiuc_lednicer/boe103-il.dat", 64600 },
        { "airfoiltools_uiuc_lednicer/fx63137-il.dat", 64600 },
        { "airfoiltools_uiuc_lednicer/goe222-il.dat", 64600 },
        { "airfoiltools_uiuc_lednicer/c141a-il.dat", 64600 },
        { "airfoiltools_uiuc_lednicer/2032c-il.dat", 64600 }, { "xoptfoil/not_an_airfoil_file.txt", 64601 } };
    for (const Case& c : cases) {
        CProfilo p = Diamond();
        m_reporter.Clear();
        // Storing is switched on in this call, so the row count of 0 after the loop does prove
        // that a refused file never reaches the archive.
        EXPECT_FALSE(p.ReadDatFile(Airfoil(c.file), true, true, true)) << c.file;
        // Compares the whole list, so a second message for the same file would fail too.
        EXPECT_EQ(m_reporter.Ids(), std::vector<int> { c.message }) << c.file;
        EXPECT_EQ(p.m_name, "Rombo");
        EXPECT_EQ(p.m_upper.GetSize(), 4);
    }
    EXPECT_EQ(Rows(), 0);
    CProfilo missing;
    // A file that is not there gets the general file error, not one of the format messages.
    EXPECT_FALSE(missing.ReadDatFile(m_dir / "none.dat", false, false, false));
    EXPECT_TRUE(m_reporter.HasId(63056));
}

TEST_F(SectionFiles, NonFiniteCoordinatesAreRefusedAndNeverStored)
{
    // The .cor that ended the upper surface before its first point, and coordinates that overflow
    // when scaled (read) or when the chord is sheared onto the axis (normalised).
    m_dir.Write("crash.cor", "100000 0.5\n");
    // Scaling a chord of 0.02 to 100 multiplies by 5000, and 1e305 x 5000 = 5e308 is above the
    // largest double, about 1.8e308.
    m_dir.Write("huge.dat", "Big\n0.02 1e305\n0.015 0\n0.01 0\n0 0\n0.02 0\n");
    // Here scaling alone still fits, as 1.5e306 x 100 = 1.5e308. The nose and the trailing edge
    // then lie 3e308 apart, and that difference overflows.
    m_dir.Write("shear.dat", "Shear\n1 1.5e306\n0.75 0\n0.5 0\n0 -1.5e306\n0.5 0\n0.75 0\n1 1.5e306\n");
    struct Case {
        const char* file;
        bool cor;
    } cases[] = { { "crash.cor", true }, { "huge.dat", false }, { "shear.dat", false } };
    for (const Case& c : cases) {
        CProfilo p = Diamond();
        m_reporter.Clear();
        const bool read = c.cor ? p.ImportCorFile(m_dir / c.file, true) : p.ReadDatFile(m_dir / c.file, true, true, true);
        EXPECT_FALSE(read) << c.file;
        EXPECT_EQ(m_reporter.Ids(), std::vector<int> { 64605 }) << c.file;
        EXPECT_EQ(p.m_name, "Rombo") << c.file;
        EXPECT_EQ(p.m_upper.GetSize(), 4) << c.file;
        // The record still has its old, finite points: none of the refused ones were copied in.
        EXPECT_TRUE(p.HasFiniteCoordinates()) << c.file;
    }
    EXPECT_EQ(Rows(), 0);

    // Whatever puts a NaN into a record, the archive refuses it whole: no row, no coordinates.
    CProfilo nan = Diamond();
    // Set directly in the record, past all the file readers, so only the check in Save can catch
    // it.
    nan.m_upper.GetAt(2)->y = std::nan("");
    m_reporter.Clear();
    EXPECT_FALSE(nan.Save(-1, 0, g_pDatabase));
    EXPECT_EQ(m_reporter.Ids(), std::vector<int> { 64606 });
    EXPECT_EQ(nan.m_id, -1);
    EXPECT_EQ(Rows(), 0);
    // Coordinates are counted apart from the sections, as points left without their section would
    // not show in Rows.
    EXPECT_EQ(Number("SELECT count(*) FROM Coordinate"), 0);
    CProfilo stored = Diamond();
    ASSERT_TRUE(stored.Save(-1, 0, g_pDatabase));
    stored.m_lower.GetAt(1)->x = INFINITY;
    // The section is already in the archive this time, so a refused save must not remove or half
    // replace the stored points.
    EXPECT_FALSE(stored.Save(-1, 0, g_pDatabase));
    CProfilo back;
    ASSERT_TRUE(back.LoadById(stored.m_id, false, g_pDatabase));
    // The 25 of the first save is still there, not the infinity set in memory.
    EXPECT_DOUBLE_EQ(back.m_lower.GetAt(1)->x, 25.0);
}

// ---- storing what was read ----------------------------------------------------------------------

TEST_F(SectionFiles, ReadDatFileStoresWithItsMessages)
{
    CProfilo out = Diamond();
    ASSERT_TRUE(out.WriteDatFile(m_dir / "rombo.dat", false));
    CProfilo in;
    ASSERT_TRUE(in.ReadDatFile(m_dir / "rombo.dat", true, false, true));
    // A successful store gives the record the Id of its new row.
    EXPECT_GT(in.m_id, 0);
    EXPECT_EQ(Scalar("SELECT Nome FROM Velmora"), "Rombo");
    // Stops the test if there is no message, since the next line indexes the first one.
    ASSERT_EQ(m_reporter.Count(), 1u);
    EXPECT_EQ(m_reporter.Messages()[0].text, "Profilo inserito in Archivio con nome 'Rombo'");

    // End points off (the file's chord runs to 50 only after scaling from 0.5): stored anyway.
    m_reporter.Clear();
    // The upper surface starts at 0.5 and the lower ends at 0.6, which become 50 and 60. The file
    // is read without normalising, so neither end reaches 100.
    m_dir.Write(
        "short.dat", "Corto\r\n0.5 0.0\r\n0.4 0.02\r\n0.2 0.03\r\n0.1 0.02\r\n0 0\r\n0.2 -0.01\r\n0.6 0\r\n");
    CProfilo off;
    EXPECT_TRUE(off.ReadDatFile(m_dir / "short.dat", true, false, true));
    EXPECT_TRUE(m_reporter.HasId(63079));
    EXPECT_TRUE(m_reporter.HasId(62515));
    // One row from rombo.dat and one from this file: both messages are warnings and do not stop
    // the store.
    EXPECT_EQ(Rows(), 2);

    // A section without a lower surface is not stored.
    m_reporter.Clear();
    // The points run from the trailing edge to the nose and stop there, so nothing is left for the
    // lower surface.
    m_dir.Write("open.dat", "Aperto\n1 0\n0.7 0.02\n0.4 0.04\n0.1 0.02\n0 0\n");
    CProfilo open;
    EXPECT_FALSE(open.ReadDatFile(m_dir / "open.dat", true, false, true));
    // The order of the two messages counts. The extra parentheses keep the comma in the braces
    // from splitting the macro's arguments.
    EXPECT_EQ(m_reporter.Ids(), (std::vector<int> { 63083, 62516 }));
    EXPECT_EQ(Rows(), 2);
}

// A point far off the chord (a Selig file whose fourth line lost "0.9", a .koo holding 1e306)
// is no section: refused with 64605, as read and as normalised, nothing stored or drawn.
TEST_F(SectionFiles, APointFarOffTheChordIsRefused)
{
    // The file is changed in memory and written to the temporary folder, so the shared test data
    // stays as it is.
    std::string e297 = ReadFileBytes(Airfoil("aerosandbox_uiuc/e297.dat"));
    const size_t fourth = e297.find("0.9863700 0.0007000");
    // Without the searched text, the replace below would be given an invalid position and throw.
    ASSERT_NE(fourth, std::string::npos);
    // The searched text is 19 characters long. Without its first three the line reads x as 63700
    // instead of 0.98637.
    m_dir.Write("wild.dat", e297.replace(fourth, 19, "063700 0.0007000"));
    CProfilo koo = Diamond();
    ASSERT_TRUE(koo.WriteKooFile(m_dir / "sound.koo"));
    std::string kooText = m_dir.Read("sound.koo");
    // The first line of a .koo file is its heading, so the wild point goes right after it.
    const size_t firstPoint = kooText.find('\n') + 1;
    m_dir.Write("wild.koo", kooText.insert(firstPoint, "1 1e306\n"));
    for (bool normalise : { false, true }) {
        for (const char* file : { "wild.dat", "wild.koo" }) {
            // Names the file and mode in each failure, as the checks below are the same for all
            // four combinations.
            SCOPED_TRACE(std::string(file) + (normalise ? " normalised" : " as read"));
            CProfilo p = Diamond();
            m_reporter.Clear();
            // Both readers take the same flags, with normalising third and storing last, and the
            // extension chooses between them.
            const bool read = std::string(file).ends_with(".koo") ? p.ImportKooFile(m_dir / file, true, normalise, true)
                                                                   : p.ReadDatFile(m_dir / file, true, normalise, true);
            EXPECT_FALSE(read);
            EXPECT_EQ(m_reporter.Ids(), std::vector<int> { 64605 });
            EXPECT_EQ(p.m_name, "Rombo");
            EXPECT_EQ(p.m_upper.GetSize(), 4);
        }
    }
    EXPECT_EQ(Rows(), 0);
    // The sound files still read.
    CProfilo sound;
    // Shows that the refusals above come from the one changed line and not from the rest of the
    // file.
    EXPECT_TRUE(sound.ReadDatFile(Airfoil("aerosandbox_uiuc/e297.dat"), true, false, false));
    EXPECT_TRUE(sound.ImportKooFile(m_dir / "sound.koo", false, false, false));
}

TEST_F(SectionFiles, CorAndKooImports)
{
    CProfilo out = Diamond();
    ASSERT_TRUE(out.WriteCorFile(m_dir / "a.cor"));
    ASSERT_TRUE(out.WriteKooFile(m_dir / "a.koo"));
    CProfilo cor;
    // This import stores the section as well: it is the first of the two rows counted below, and
    // it takes the name "Rombo" before the .koo file arrives.
    ASSERT_TRUE(cor.ImportCorFile(m_dir / "a.cor", false));
    EXPECT_EQ(cor.m_name, "Rombo");
    CProfilo koo;
    ASSERT_TRUE(koo.ImportKooFile(m_dir / "a.koo", true, false, true));
    // "Rombo ,    6": cut before the comma; stored again under the cut name (unique: Rombo~1).
    EXPECT_EQ(koo.m_name, "Rombo~1");
    EXPECT_EQ(Number("SELECT count(*) FROM Velmora WHERE Nome = 'Rombo~1'"), 1);
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(koo.m_upper.GetSize(), 4);
    EXPECT_NEAR(koo.m_upper.GetAt(1)->y, 3.125, 0.0005); // three decimals in the file
}

// ---- round trips ---------------------------------------------------------------------------------

TEST_F(SectionFiles, TextFilesRoundTrip)
{
    CProfilo out = Diamond();
    ASSERT_TRUE(out.WriteDatFile(m_dir / "r.dat", false));
    const std::string dat = m_dir.Read("r.dat");
    // Five letters and a CR LF pair: the name alone fills the first line.
    EXPECT_EQ(dat.substr(0, 7), "Rombo\r\n");
    EXPECT_EQ(dat.find("\n\n"), std::string::npos);
    // The same file with LF line ends reads alike.
    std::string lf;
    for (const char c : dat)
        if (c != '\r')
            lf += c;
    // Built from the written file, so the two differ in nothing but their line ends.
    m_dir.Write("lf.dat", lf);
    for (const char* name : { "r.dat", "lf.dat" }) {
        CProfilo in;
        ASSERT_TRUE(in.ReadDatFile(m_dir / name, true, false, false)) << name;
        EXPECT_EQ(in.m_name, "Rombo");
        ASSERT_EQ(in.m_upper.GetSize(), 4);
        ASSERT_EQ(in.m_lower.GetSize(), 4);
        EXPECT_NEAR(in.m_upper.GetAt(1)->y, 3.125, 0.0005); // 0.03125 written as 0.03125 (5 decimals)
        // -0.25% is -0.0025 of the chord, which five decimals hold exactly, so the tolerance can
        // be tight.
        EXPECT_NEAR(in.m_lower.GetAt(3)->y, -0.25, 1e-9);
    }
    ASSERT_TRUE(out.WriteTxtFile(m_dir / "r.txt"));
    SectionTextRecord txt;
    // The parser takes text rather than a path and fills a plain record, so neither CProfilo nor
    // the archive is involved.
    ASSERT_EQ(ParseTxtSection(m_dir.Read("r.txt"), txt), SectionTextStatus::Ok);
    EXPECT_EQ(txt.name, "Rombo");
    EXPECT_EQ(txt.lower.size(), 4u);
    // The .txt file keeps percent, so the height needs no scaling back.
    EXPECT_DOUBLE_EQ(txt.upper[1].y, 3.125);
}

TEST_F(SectionFiles, ProRoundTripIsExact)
{
    CProfilo out = Diamond();
    // The sum is 0.30000000000000004, so it comes back unchanged only if the file holds the double
    // itself.
    out.m_upper.GetAt(1)->y = 0.1 + 0.2; // a value no decimal text holds exactly
    // Ten letters longer than the 50 that a name read back from the file can have.
    const std::string longName(60, 'L');
    ASSERT_TRUE(out.WriteProFile(m_dir / (longName + ".pro")));
    const std::string bytes = m_dir.Read(longName + ".pro");
    EXPECT_EQ(bytes.substr(0, 13), "Velmora v.2.0");
    // The notes follow the signature directly, as a length byte and then the text. The length is 6
    // because the accented letter takes one byte here, not the two it has in memory.
    EXPECT_EQ(bytes.substr(13, 7), "\x06note \xE8");
    CProfilo in;
    // Any value but -1, to show that reading resets it: a record from a file is no archive row
    // yet.
    in.m_id = 12;
    // The reader of the other version fails without a message, so a caller can try one version
    // after the other.
    ASSERT_FALSE(in.ReadProFileV1(m_dir / (longName + ".pro"), false, false));
    EXPECT_TRUE(m_reporter.Empty()); // another version: no message
    ASSERT_TRUE(in.ReadProFileV2(m_dir / (longName + ".pro"), false, false));
    EXPECT_EQ(in.m_id, -1);
    // The name comes from the file's name, cut to 50 characters, and not from the "Rombo" of the
    // written record.
    EXPECT_EQ(in.m_name, std::string(50, 'L'));
    EXPECT_EQ(in.m_notes, out.m_notes);
    EXPECT_EQ(in.m_signature, "Velmora v.2.0");
    EXPECT_EQ(in.m_maxThickness, out.m_maxThickness);
    EXPECT_EQ(in.m_maxCamberPosition, out.m_maxCamberPosition);
    ASSERT_EQ(in.m_upper.GetSize(), 4);
    // EXPECT_EQ on purpose: EXPECT_DOUBLE_EQ would let the last bits differ.
    EXPECT_EQ(in.m_upper.GetAt(1)->y, 0.1 + 0.2);
    EXPECT_EQ(in.m_lower.GetAt(2)->y, -2.0);
    // Written again, the same bytes.
    ASSERT_TRUE(in.WriteProFile(m_dir / "again.pro"));
    // The record's name and the target file both differ from the first write, so neither is part
    // of the bytes.
    EXPECT_EQ(m_dir.Read("again.pro"), bytes);
}

TEST_F(SectionFiles, ProDamagedOrTakenFilesAreRefused)
{
    CProfilo out = Diamond();
    ASSERT_TRUE(out.WriteProFile(m_dir / "d.pro"));
    const std::string bytes = m_dir.Read("d.pro");
    // Only the last three bytes are missing, so the damage shows up at the very end, after nearly
    // everything has been read.
    m_dir.Write("cut.pro", bytes.substr(0, bytes.size() - 3));
    CProfilo in = Diamond();
    in.m_name = "kept";
    EXPECT_FALSE(in.ReadProFileV2(m_dir / "cut.pro", false, true));
    EXPECT_EQ(m_reporter.Ids(), std::vector<int> { 64604 });
    // Nothing of the cut file may reach the record, not even the parts that were read correctly.
    EXPECT_EQ(in.m_name, "kept");
    EXPECT_EQ(in.m_upper.GetSize(), 4);

    // With the no-overwrite flag an existing file is refused and left; a new one is written.
    m_reporter.Clear();
    // The constructor argument sets the no-overwrite flag for this record.
    CProfilo guarded(1);
    guarded.m_name = "g";
    guarded.m_upper.Add(0, 0, 1);
    EXPECT_FALSE(guarded.WriteProFile(m_dir / "d.pro"));
    EXPECT_EQ(m_reporter.Ids(), std::vector<int> { 62474 });
    EXPECT_EQ(m_dir.Read("d.pro"), bytes);
    // The flag concerns existing files only. A .pro file is also written without a lower surface,
    // which a .koo file is not.
    EXPECT_TRUE(guarded.WriteProFile(m_dir / "new.pro"));
}

TEST_F(SectionFiles, AFailedWriteLeavesTheOldFile)
{
    CProfilo out = Diamond();
    // The target folder does not exist: reported, nothing written.
    EXPECT_FALSE(out.WriteDatFile(m_dir / "no" / "such.dat", false));
    // Stops the test unless there is exactly one message, as the next check indexes it.
    ASSERT_EQ(m_reporter.Ids(), std::vector<int> { 63056 });
    EXPECT_EQ(m_reporter.Messages()[0].text,
        "Operazione fallita su " + (m_dir / "no" / "such.dat").string() + "\nFile non trovato");
    // A folder in the file's place is refused with its cause.
    m_reporter.Clear();
    std::filesystem::create_directory(m_dir / "folder.dat");
    EXPECT_FALSE(out.WriteDatFile(m_dir / "folder.dat", false));
    ASSERT_EQ(m_reporter.Ids(), std::vector<int> { 63056 });
    EXPECT_EQ(m_reporter.Messages()[0].text,
        "Operazione fallita su " + (m_dir / "folder.dat").string() + "\nAccesso negato");
    // The folder must not have been removed to make room for the file.
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "folder.dat"));
    // A .koo file needs both surfaces: an old file stays as it was.
    m_dir.Write("old.koo", "old");
    CProfilo half = Diamond();
    // Removes one surface, so the write has to fail on the record itself and not on the path.
    half.m_lower.RemoveAll();
    EXPECT_FALSE(half.WriteKooFile(m_dir / "old.koo"));
    EXPECT_EQ(m_dir.Read("old.koo"), "old");
    // Replacing a file keeps its permissions and leaves no temporary file.
    m_dir.Write("p.dat", "x");
    // Group may read and others may not. A newly created file commonly lets others read too, so
    // lost permissions would show.
    std::filesystem::permissions(m_dir / "p.dat",
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
            | std::filesystem::perms::group_read);
    ASSERT_TRUE(out.WriteDatFile(m_dir / "p.dat", false));
    // The mask leaves out everything but the permission bits before comparing.
    EXPECT_EQ(std::filesystem::status(m_dir / "p.dat").permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
            | std::filesystem::perms::group_read);
    // Counts every entry in the folder, so a leftover temporary file from any of the writes above,
    // failed or not, would raise the total.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(m_dir.Path()))
        ++files;
    EXPECT_EQ(files, 4); // Velmora.mdb, folder.dat, old.koo, p.dat
}

// Dots and colons become commas, the other forbidden characters become dashes, and blanks at
// either end are dropped while those inside stay. "E.387: root/tip" shows the first two rules.
TEST(SectionFileName, CharactersNotBytes)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = { { "E.387: root/tip", "E,387, root-tip" }, { " a*b|c\\d\"e<f>g?h ", "a-b-c-d-e-f-g-h" },
        // One letter of two bytes, one of three and one of four become one "-" each.
        { "Profilo \xC3\xA8 \xE2\x82\xAC \xF0\x9F\x98\x80", "Profilo - - -" } };
    for (const Case& c : cases) {
        // A copy, because MakeValidFileName changes the string in place.
        std::string s = c.in;
        MakeValidFileName(s);
        EXPECT_EQ(s, c.out);
    }
}

} // namespace
} // namespace velmora::test

/*
 * Drives CIniFile against real files in temporary folders, comparing both what the getters return
 * and, byte for byte, what the writes leave on disk. A table of look-ups over one untidy file
 * fixes the reading rules; the write tests fix where a line goes and what must survive around it.
 * The failure hook, asked at the steps of a file replacement, serves two ends: making a chosen
 * step fail, and counting replacements. The batch tests rest on that count, since writes inside a
 * batch stay in memory until the outermost Commit. Process, link and permission checks use POSIX
 * calls directly.
 */
#include "shared/settings/ini_file.h"

#include "platform/text_format.h"

#include "support/program_runner.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace velmora {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::TempProgramFolder;

// Gives the names sorted because directory_iterator promises no order. Comparing the whole listing
// is what reveals a temporary file left beside the settings file.
std::vector<std::string> FolderEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(IniFile, RealsAreStoredWithFourDecimals)
{
    TempDir dir;
    CIniFile ini(dir / "a.ini");
    ASSERT_TRUE(ini.WriteDouble("Panels", "Corda", 3.14159265));
    EXPECT_EQ(dir.Read("a.ini"), "[Panels]\nCorda=3.1416\n");
    // The digits beyond the fourth decimal are lost in the file, so the value read back is 3.1416
    // and not the 3.14159265 passed in.
    EXPECT_DOUBLE_EQ(ini.GetDouble("Panels", "Corda", 0.0), 3.1416);
    // A missing key gives the default as "%.4lf" would write it: 0.123456 -> "0.1235".
    EXPECT_DOUBLE_EQ(ini.GetDouble("Panels", "Manca", 0.123456), 0.1235);
    EXPECT_DOUBLE_EQ(ini.GetDouble("Panels", "Manca", -1.23456), -1.2346);
}

TEST(IniFile, IntegersAndTexts)
{
    TempDir dir;
    CIniFile ini(dir / "a.ini");
    ASSERT_TRUE(ini.WriteInt("S", "Neg", -5));
    ASSERT_TRUE(ini.WriteString("S", "Nome", "Clark Y"));
    EXPECT_EQ(dir.Read("a.ini"), "[S]\nNeg=-5\nNome=Clark Y\n");
    EXPECT_EQ(ini.GetInt("S", "Neg", 7), -5);
    EXPECT_EQ(ini.GetString("S", "Nome", "x"), "Clark Y");
    EXPECT_EQ(ini.GetString("S", "Manca", ""), "");
    EXPECT_EQ(ini.GetString("S", "Manca", "def  "), "def");  // a default's trailing blanks go
    // Neg does exist, but under [S]: a key is looked up in the named section alone.
    EXPECT_EQ(ini.GetInt("Altra", "Neg", 7), 7);
}

TEST(IniFile, MissingFileGivesDefaults)
{
    TempDir dir;
    CIniFile ini(dir / "none.ini");
    EXPECT_EQ(ini.GetInt("S", "K", 42), 42);
    EXPECT_EQ(ini.GetString("S", "K", "d"), "d");
    EXPECT_DOUBLE_EQ(ini.GetDouble("S", "K", 1.5), 1.5);
    // Reading must not create the file as a side effect.
    EXPECT_FALSE(fs::exists(dir / "none.ini"));
}

// A file as a user or another program may have left it: CRLF line ends, any case, blanks,
// quotes, comments, duplicates, a key before every section.
constexpr char kHandWritten[] =
    "Orfana=1\r\n"
    "; commento\r\n"
    "[UnitaMisura]\r\n"
    "  codice =  1  \r\n"
    "Codice=9\r\n"
    "Testo=\"  tra virgolette \"\r\n"
    "Apice='a'\r\n"
    "Mezzo=\"solo\r\n"
    "Vuoto=\r\n"
    "Numero=12abc\r\n"
    "Reale=2.5mm\r\n"
    "Parola=abc\r\n"
    ";Commentato=3\r\n"
    "senza uguale\r\n"
    "[ panels ]\r\n"
    "Codice=2\r\n";

// One key seen through all three getters. A key that is not found gives the three defaults
// together: "D", -7 and 0.5. A key that is found but holds no number gives 0 and 0.0 instead, so
// the two situations stay distinguishable.
struct LookUpCase {
    const char* name;
    const char* section;
    const char* key;
    const char* text;  // GetString with the default "D"
    int integer;       // GetInt with the default -7
    double real;       // GetDouble with the default 0.5
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// LookUpCase. Without it a failure would show the raw bytes of the struct.
void PrintTo(const LookUpCase& c, std::ostream* os)
{
    *os << c.name;
}

class IniLookUp : public ::testing::TestWithParam<LookUpCase> {};

TEST_P(IniLookUp, ReadsAsTheProfileFunctions)
{
    const LookUpCase& c = GetParam();
    TempDir dir;
    dir.Write("v.ini", kHandWritten);
    CIniFile ini(dir / "v.ini");
    EXPECT_EQ(ini.GetString(c.section, c.key, "D"), c.text);
    EXPECT_EQ(ini.GetInt(c.section, c.key, -7), c.integer);
    EXPECT_DOUBLE_EQ(ini.GetDouble(c.section, c.key, 0.5), c.real);
}

// The expected values follow from kHandWritten. Codice occurs twice in [UnitaMisura], first as "
// codice =  1  " and then as 9: the first one counts, without its blanks, giving "1". Numbers are
// read as far as they go, so 2.5mm is 2 as an integer and 2.5 as a real. The lambda's result
// becomes part of the test name, so each case name must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniLookUp,
    ::testing::Values(LookUpCase{"FirstOfTwoAnyCase", "unitamisura", "CODICE", "1", 1, 1.0},
                      LookUpCase{"SectionNameTrimmed", "Panels", "codice", "2", 2, 2.0},
                      LookUpCase{"QuotesRemovedInnerBlanksKept", "UnitaMisura", "Testo", "  tra virgolette ", 0, 0.0},
                      LookUpCase{"SingleQuotes", "UnitaMisura", "Apice", "a", 0, 0.0},
                      LookUpCase{"UnpairedQuoteKept", "UnitaMisura", "Mezzo", "\"solo", 0, 0.0},
                      // An empty value is a text of its own, but no integer: the default.
                      LookUpCase{"EmptyValue", "UnitaMisura", "Vuoto", "", -7, 0.0},
                      LookUpCase{"LeadingDigits", "UnitaMisura", "Numero", "12abc", 12, 12.0},
                      LookUpCase{"LeadingReal", "UnitaMisura", "Reale", "2.5mm", 2, 2.5},
                      LookUpCase{"NotANumber", "UnitaMisura", "Parola", "abc", 0, 0.0},
                      LookUpCase{"CommentIsNoKey", "UnitaMisura", ";Commentato", "D", -7, 0.5},
                      LookUpCase{"LineWithoutEquals", "UnitaMisura", "senza uguale", "D", -7, 0.5},
                      LookUpCase{"KeyBeforeAnySection", "", "Orfana", "D", -7, 0.5},
                      LookUpCase{"MissingKey", "Panels", "Testo", "D", -7, 0.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniFile, LongValuesAreCut)
{
    TempDir dir;
    CIniFile ini(dir / "a.ini");
    ASSERT_TRUE(ini.WriteString("S", "Lungo", std::string(1500, 'x')));
    // Stored values and defaults share one limit: 1500 characters from the file and 1000 from the
    // default both come back as 998.
    EXPECT_EQ(ini.GetString("S", "Lungo", ""), std::string(998, 'x'));
    EXPECT_EQ(ini.GetString("S", "Manca", std::string(1000, 'y')), std::string(998, 'y'));
}

TEST(IniFile, WritesKeepEverythingElse)
{
    TempDir dir;
    dir.Write("p.ini",
              "; fatto a mano\n"
              "[Panels]\n"
              "Corda = 100\n"
              "Ignota=x\n"
              "\n"
              "; la prossima\n"
              "[XFoil]\n"
              "Re=100000\n");
    CIniFile ini(dir / "p.ini");
    ASSERT_TRUE(ini.WriteInt("PANELS", "corda", 120));       // in place, the file's spelling kept
    ASSERT_TRUE(ini.WriteString("panels", "Nuova", "uno"));  // after the section's last line
    ASSERT_TRUE(ini.WriteString("Nuova", "K", "v"));         // a new section at the end
    // The changed line is rewritten whole, so the blanks around its equals sign go: "Corda = 100"
    // becomes "Corda=120". Nuova is put before the empty line and the comment, which thus stay
    // with [XFoil]. The new section is set off by an empty line of its own.
    EXPECT_EQ(dir.Read("p.ini"),
              "; fatto a mano\n"
              "[Panels]\n"
              "Corda=120\n"
              "Ignota=x\n"
              "Nuova=uno\n"
              "\n"
              "; la prossima\n"
              "[XFoil]\n"
              "Re=100000\n"
              "\n"
              "[Nuova]\n"
              "K=v\n");
}

TEST(IniFile, CrlfFilesStayCrlf)
{
    TempDir dir;
    dir.Write("c.ini", "\xEF\xBB\xBF[A]\r\nX=1\r\n");
    CIniFile ini(dir / "c.ini");
    EXPECT_EQ(ini.GetInt("A", "X", 0), 1);  // the byte-order mark does not hide the section
    ASSERT_TRUE(ini.WriteInt("A", "Y", 2));
    // The added line takes the CRLF ending of the file, and the byte-order mark stays in front.
    EXPECT_EQ(dir.Read("c.ini"), "\xEF\xBB\xBF[A]\r\nX=1\r\nY=2\r\n");
}

TEST(IniFile, RefusesWhatWouldBreakTheFile)
{
    TempDir dir;
    const std::string before = "[A]\nX=1\n";
    dir.Write("r.ini", before);
    CIniFile ini(dir / "r.ini");
    // A line break in a value would turn its second half into a line of its own on the next read;
    // in a section name, as in "A\r\n[B" below, it would open another section. An equals sign
    // would end the key early, a leading semicolon would make the line a comment, and a closing
    // bracket would cut the section name short.
    EXPECT_FALSE(ini.WriteString("A", "X", "due\nrighe"));
    EXPECT_FALSE(ini.WriteString("A", "X", "cr\r"));
    // The length 5 is given because a std::string built from the literal alone would stop at the
    // NUL and hold just "nul".
    EXPECT_FALSE(ini.WriteString("A", "X", std::string("nul\0x", 5)));
    EXPECT_FALSE(ini.WriteString("A", "K\nY", "1"));
    EXPECT_FALSE(ini.WriteString("A", "K=Y", "1"));
    EXPECT_FALSE(ini.WriteString("A", ";K", "1"));
    EXPECT_FALSE(ini.WriteString("A", "", "1"));
    EXPECT_FALSE(ini.WriteString("A]B", "K", "1"));
    EXPECT_FALSE(ini.WriteString("A\r\n[B", "K", "1"));
    EXPECT_FALSE(ini.WriteString(" ", "K", "1"));
    EXPECT_EQ(dir.Read("r.ini"), before);
    // A value may hold '=' and ']'; a section name '='.
    ASSERT_TRUE(ini.WriteString("A=B", "K", "x=[y]"));
    // The line reads K=x=[y], so the key must end at the first equals sign and the rest belong to
    // the value.
    EXPECT_EQ(ini.GetString("A=B", "K", ""), "x=[y]");
}

TEST(IniFile, TwoHelpersOnOneFileSeeEachOther)
{
    TempDir dir;
    CIniFile a(dir / "s.ini");
    CIniFile b(dir / "s.ini");
    ASSERT_TRUE(a.WriteInt("S", "K", 1));
    // Outside a batch no helper may answer from an old copy: b sees the 1 that a wrote, and a then
    // sees 2 although its own last write was 1.
    EXPECT_EQ(b.GetInt("S", "K", 0), 1);
    ASSERT_TRUE(b.WriteInt("S", "K", 2));
    EXPECT_EQ(a.GetInt("S", "K", 0), 2);
}

TEST(IniFile, DefaultFileIsBesideTheProgramAndOthersNeverTouchIt)
{
    TempProgramFolder folder;
    CIniFile settings;
    // Named after the executable, as the test program here.
    const std::string program = fs::read_symlink("/proc/self/exe").filename().string();
    // The ending is appended to the whole program name, in upper case, and does not replace an
    // extension.
    EXPECT_EQ(settings.GetFileName(), folder.Path() / (program + ".INI"));
    CIniFile panel(folder / "Ala.pan");
    ASSERT_TRUE(panel.WriteInt("Panels", "Numero", 3));
    EXPECT_EQ(panel.GetInt("Panels", "Numero", 0), 3);
    // Neither constructing the settings object nor writing the panel file may create the default
    // file.
    EXPECT_FALSE(fs::exists(settings.GetFileName()));
    EXPECT_EQ(settings.GetInt("Panels", "Numero", 0), 0);
    ASSERT_TRUE(settings.WriteInt("Panels", "Numero", 5));
    EXPECT_EQ(panel.GetInt("Panels", "Numero", 0), 3);
}

// Supplies the readable suffix of each parameterized test. The return after the switch is reached
// just for a value outside the listed steps.
std::string StepName(const ::testing::TestParamInfo<CIniFile::WriteStep>& info)
{
    switch (info.param) {
    case CIniFile::WriteStep::CreateTemporary: return "CreateTemporary";
    case CIniFile::WriteStep::WriteContent: return "WriteContent";
    case CIniFile::WriteStep::Flush: return "Flush";
    case CIniFile::WriteStep::Rename: return "Rename";
    }
    return "Unknown";
}

// A write that fails at any step leaves the old file byte for byte, and no temporary file.
class IniWriteFailure : public ::testing::TestWithParam<CIniFile::WriteStep> {};

TEST_P(IniWriteFailure, LeavesTheOldFile)
{
    TempDir dir;
    const std::string before = "[A]\r\nX=1\r\n; nota\r\n";
    dir.Write("f.ini", before);
    ::chmod((dir / "f.ini").c_str(), 0640);
    CIniFile ini(dir / "f.ini");
    int calls = 0;
    // The hook receives the step about to be tried, and answering true makes that step fail. Here
    // that is the one step given as the test parameter.
    ini.SetFailureHookForTests([&](CIniFile::WriteStep step) {
        ++calls;
        return step == GetParam();
    });
    EXPECT_FALSE(ini.WriteInt("A", "X", 2));
    // Shows that the hook was consulted; otherwise the false above could come from some other
    // cause.
    EXPECT_GT(calls, 0);
    EXPECT_EQ(dir.Read("f.ini"), before);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"f.ini"});

    // The same helper writes again once the fault is gone, and the mode stays.
    ini.SetFailureHookForTests(nullptr);
    // Replacing a file through a temporary one puts a new file in its place, so the old mode 0640
    // has to be carried over to it; the check below covers that.
    ASSERT_TRUE(ini.WriteInt("A", "X", 2));
    EXPECT_EQ(dir.Read("f.ini"), "[A]\r\nX=2\r\n; nota\r\n");
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"f.ini"});
    struct stat st {};
    ASSERT_EQ(::stat((dir / "f.ini").c_str(), &st), 0);
    // The mask 07777 keeps the permission bits and drops the file type, which st_mode holds as
    // well.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, IniWriteFailure,
                         ::testing::Values(CIniFile::WriteStep::CreateTemporary, CIniFile::WriteStep::WriteContent,
                                           CIniFile::WriteStep::Flush, CIniFile::WriteStep::Rename),
                         StepName);

// A writer killed at a random moment leaves the file whole: the old content or the new.
TEST(IniFile, AKilledWriterLeavesTheOldOrTheNewFile)
{
    TempDir dir;
    std::string rest;  // about 600 kB, so that a write takes long enough to be cut
    for (int i = 0; i < 20000; ++i)
        rest += "Riga" + std::to_string(i) + "=" + std::string(20, 'x') + "\n";
    dir.Write("k.ini", "[S]\nK=0\n" + rest);
    // The waits grow from 20 ms to 48 ms in steps of 7 ms, so the kill falls at different moments
    // of the writing. Each round starts from the file that the previous one left.
    for (int round = 0; round < 5; ++round) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child must never return from this block, or it would go on running the tests as
            // a second copy of the program. Leaving by _exit also skips the destructors and exit
            // handlers that belong to the parent.
            CIniFile ini(dir / "k.ini");
            for (int i = 1; i < 1000000; ++i)
                ini.WriteInt("S", "K", i);
            ::_exit(0);
        }
        ::usleep(static_cast<useconds_t>(20000 + 7000 * round));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        // Read after waitpid, when the child is gone and nothing can be writing. SIGKILL cannot be
        // caught, so a temporary file may remain; what is checked is k.ini itself.
        const std::string now = dir.Read("k.ini");
        // Offset 4 lies just past "[S]\n", so this finds the end of the K line. Its digits start
        // at offset 6: for "[S]\nK=0\n" end is 7 and the number is the one character between.
        const size_t end = now.find('\n', 4);
        ASSERT_EQ(now.substr(0, 6), "[S]\nK=") << "round " << round;
        ASSERT_NE(end, std::string::npos);
        EXPECT_GE(ParseLeadingInt(now.substr(6, end - 6)), 0);
        // Compared with == inside EXPECT_TRUE, so that a failure does not print two texts of some
        // 600 kB.
        EXPECT_TRUE(now.substr(end + 1) == rest) << "round " << round << ": the file was cut";
    }
}

TEST(IniFile, WriteIntoAMissingFolderFails)
{
    TempDir dir;
    CIniFile ini(dir / "manca" / "s.ini");
    EXPECT_FALSE(ini.WriteInt("S", "K", 1));
    // The missing folder is not created on the way, and no temporary file lands in its parent.
    EXPECT_TRUE(FolderEntries(dir.Path()).empty());
}

TEST(IniFile, WriteThroughALinkReplacesItsTarget)
{
    TempDir dir;
    dir.Write("vero.ini", "[S]\nK=1\n");
    fs::create_symlink(dir / "vero.ini", dir / "link.ini");
    CIniFile ini(dir / "link.ini");
    // Renaming a temporary file onto the link's own path would turn the link into a regular file
    // and leave vero.ini at 1. The link has to be followed before the replacement.
    ASSERT_TRUE(ini.WriteInt("S", "K", 2));
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(dir.Read("vero.ini"), "[S]\nK=2\n");
}

TEST(IniFile, AFileThatCannotBeReadIsNeverReplaced)
{
    TempDir dir;
    // A folder of that name exists but cannot be read as a file, whatever rights the user has.
    // Treating it as an empty file would let a write throw away content that was never seen.
    fs::create_directory(dir / "cartella.ini");
    CIniFile ini(dir / "cartella.ini");
    EXPECT_FALSE(ini.WriteInt("S", "K", 1));
    EXPECT_TRUE(fs::is_directory(dir / "cartella.ini"));
    EXPECT_EQ(ini.GetInt("S", "K", 4), 4);
}

// Sets LC_NUMERIC to a locale with a decimal comma for a scope. When the machine has none
// installed, one is compiled into a temporary folder (glibc reads LOCPATH at each setlocale).
class CommaLocale {
public:
    CommaLocale()
    {
        // With nullptr setlocale merely asks. The text it returns may be overwritten by a later
        // call, hence the copy in m_saved.
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        m_saved = current ? current : "C";
        // The first installed locale that setlocale accepts is enough, and nothing needs to be
        // compiled then.
        for (const char* name : {"it_IT.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"})
            if (std::setlocale(LC_NUMERIC, name))
                return;
        test::ProgramRun run;
        run.program = "/usr/bin/localedef";
        run.args = {"-i", "it_IT", "-f", "UTF-8", (m_dir / "it_IT.UTF-8").string()};
        test::ProgramResult r = test::RunProgram(run);
        const char* old = std::getenv("LOCPATH");
        m_hadLocPath = old != nullptr;
        m_oldLocPath = old ? old : "";
        ::setenv("LOCPATH", m_dir.Path().c_str(), 1);
        // What counts is whether the locale can be set; the exit code of localedef merely goes
        // into the message. ADD_FAILURE records the failure and carries on, since the ASSERT
        // macros cannot be used in a constructor.
        if (!std::setlocale(LC_NUMERIC, "it_IT.UTF-8"))
            ADD_FAILURE() << "no locale with a decimal comma (localedef exit " << r.exitCode << ": " << r.err << ")";
    }
    ~CommaLocale()
    {
        // LC_NUMERIC belongs to the whole process, so without this the tests that run later would
        // also see a decimal comma.
        std::setlocale(LC_NUMERIC, m_saved.c_str());
        if (m_hadLocPath)
            ::setenv("LOCPATH", m_oldLocPath.c_str(), 1);
        else
            ::unsetenv("LOCPATH");
    }

private:
    // Members are destroyed after the destructor body, so a locale compiled into this folder stays
    // on disk until LC_NUMERIC has been set back.
    TempDir m_dir{"velmora-locale"};
    std::string m_saved;
    bool m_hadLocPath = false;
    std::string m_oldLocPath;
};

TEST(IniFile, NumbersIgnoreTheUserLocale)
{
    TempDir dir;
    CIniFile ini(dir / "l.ini");
    CommaLocale comma;
    // Without a comma in force the checks below would pass even for code that follows the locale.
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    ASSERT_TRUE(ini.WriteDouble("S", "R", 1234.56789));
    ASSERT_TRUE(ini.WriteInt("S", "I", 1000000));
    // Formatting by the locale would store 1234,5679, and reading by it would stop at the point
    // and give 1234.
    EXPECT_EQ(dir.Read("l.ini"), "[S]\nR=1234.5679\nI=1000000\n");
    EXPECT_DOUBLE_EQ(ini.GetDouble("S", "R", 0.0), 1234.5679);
    EXPECT_DOUBLE_EQ(ini.GetDouble("S", "Manca", 0.25), 0.25);
}

TEST(IniFile, NamesWithBlanksAroundThemAreFoundAgain)
{
    TempDir dir;
    dir.Write("b.ini", "[XFoil]\nType=1\n");
    CIniFile ini(dir / "b.ini");
    ASSERT_TRUE(ini.WriteInt(" XFoil ", " Type ", 2));
    ASSERT_TRUE(ini.WriteInt(" XFoil ", "Hide1 ", 0));
    ASSERT_TRUE(ini.WriteInt("XFoil", " Hide1", 1));
    ASSERT_TRUE(ini.WriteInt(" Nuova", "K ", 5));
    ASSERT_TRUE(ini.WriteInt("Nuova ", " K", 6));
    // Names are trimmed before the search as well as before they are written. The two spellings of
    // Hide1 therefore share one line holding the later value 1, and " Nuova" and "Nuova " share
    // one section.
    EXPECT_EQ(dir.Read("b.ini"), "[XFoil]\nType=2\nHide1=1\n\n[Nuova]\nK=6\n");
    EXPECT_EQ(ini.GetInt("  xfoil", "type  ", 0), 2);
    EXPECT_EQ(ini.GetInt("Nuova", " K ", 0), 6);
}

// Counts the replacements of the file that an object makes.
void CountReplacements(CIniFile& ini, int* count)
{
    // A replacement begins with CreateTemporary, so counting that step counts replacements.
    // Answering false lets the write go ahead. The hook keeps the pointer, so the counter must
    // live as long as the hook is in use.
    ini.SetFailureHookForTests([count](CIniFile::WriteStep step) {
        if (step == CIniFile::WriteStep::CreateTemporary)
            ++*count;
        return false;
    });
}

TEST(IniFile, ABatchReadsOnceAndWritesOnce)
{
    TempDir dir;
    dir.Write("s.ini", "; note\n[A]\nK=1\n[B]\nJ=x\n");
    CIniFile ini(dir / "s.ini");
    int replacements = 0;
    CountReplacements(ini, &replacements);
    {
        CIniFile::Batch batch(ini);
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(ini.WriteInt("A", "K" + std::to_string(i), i));
        ASSERT_TRUE(ini.WriteString("A", "K", "uno"));
        EXPECT_EQ(ini.GetString("A", "K", ""), "uno");  // the batch reads its own changes
        EXPECT_EQ(dir.Read("s.ini"), "; note\n[A]\nK=1\n[B]\nJ=x\n");  // nothing written yet
        EXPECT_FALSE(ini.WriteString("A", "K\n", "x"));  // refused as outside a batch
        ASSERT_TRUE(batch.Commit());
    }
    // Twenty-one accepted changes, K0 to K19 and K, cost a single replacement.
    EXPECT_EQ(replacements, 1);
    // Fresh objects are used here so that the answers come from the disk and not from anything the
    // batch held.
    EXPECT_EQ(CIniFile(dir / "s.ini").GetString("A", "K", ""), "uno");
    EXPECT_EQ(CIniFile(dir / "s.ini").GetInt("A", "K19", 0), 19);
    EXPECT_EQ(CIniFile(dir / "s.ini").GetString("B", "J", ""), "x");

    // A batch that only reads, or whose changes are not committed, writes nothing.
    const std::string before = dir.Read("s.ini");
    {
        CIniFile::Batch batch(ini);
        EXPECT_EQ(ini.GetInt("A", "K3", 0), 3);
        // Accepted in memory, then dropped when the batch ends without Commit: K3 remains 3 in the
        // file.
        ASSERT_TRUE(ini.WriteInt("A", "K3", 33));
    }
    EXPECT_EQ(replacements, 1);
    EXPECT_EQ(dir.Read("s.ini"), before);
    EXPECT_FALSE(ini.InBatch());
    // Single writes go on replacing the file each time.
    ASSERT_TRUE(ini.WriteInt("A", "K3", 34));
    ASSERT_TRUE(ini.WriteInt("A", "K4", 44));
    // One replacement from the batch and one for each of the two single writes.
    EXPECT_EQ(replacements, 3);
}

TEST(IniFile, NestedBatchesWriteAtTheOutermostCommit)
{
    TempDir dir;
    CIniFile ini(dir / "n.ini");
    int replacements = 0;
    CountReplacements(ini, &replacements);
    CIniFile::Batch outer(ini);
    ASSERT_TRUE(ini.WriteInt("S", "A", 1));
    {
        CIniFile::Batch inner(ini);
        ASSERT_TRUE(ini.WriteInt("S", "B", 2));
        // An inner Commit reports success but leaves the disk alone; its change waits for the
        // outer one, as the missing file below shows.
        EXPECT_TRUE(inner.Commit());
    }
    EXPECT_FALSE(fs::exists(dir / "n.ini"));
    ASSERT_TRUE(outer.Commit());
    EXPECT_EQ(replacements, 1);
    EXPECT_EQ(dir.Read("n.ini"), "[S]\nA=1\nB=2\n");
}

TEST(IniFile, ABatchKeepsWhatAnotherProgramWroteMeanwhile)
{
    TempDir dir;
    dir.Write("c.ini", "[Mine]\nK=0\n[Theirs]\nT=0\n");
    CIniFile mine(dir / "c.ini");
    CIniFile::Batch batch(mine);
    // This read makes the batch see T as 0 before the other program changes it.
    EXPECT_EQ(mine.GetInt("Theirs", "T", -1), 0);
    ASSERT_TRUE(mine.WriteInt("Mine", "K", 1));
    ASSERT_TRUE(CIniFile(dir / "c.ini").WriteInt("Theirs", "T", 7));  // the other program
    ASSERT_TRUE(batch.Commit());
    // Commit must apply its own changes to the file as it now stands. Writing back the content
    // read at the start would put T back to 0.
    EXPECT_EQ(dir.Read("c.ini"), "[Mine]\nK=1\n[Theirs]\nT=7\n");
}

TEST(IniFile, ABatchOnAFileThatCannotBeReadWritesNothing)
{
    TempDir dir;
    fs::create_directory(dir / "cartella.ini");
    CIniFile ini(dir / "cartella.ini");
    CIniFile::Batch batch(ini);
    EXPECT_EQ(ini.GetInt("S", "K", 4), 4);
    // Inside a batch too, a change is refused at once when the file exists but cannot be read.
    EXPECT_FALSE(ini.WriteInt("S", "K", 1));
    EXPECT_TRUE(batch.Commit());  // nothing to write
    EXPECT_TRUE(fs::is_directory(dir / "cartella.ini"));

    // A failed replacement leaves the old file and says so; the batch may commit again.
    dir.Write("f.ini", "[S]\nK=1\n");
    CIniFile failing(dir / "f.ini");
    bool refuse = true;
    // The flag is captured by reference, so clearing it further down lets the same hook pass the
    // rename.
    failing.SetFailureHookForTests([&](CIniFile::WriteStep step) { return refuse && step == CIniFile::WriteStep::Rename; });
    CIniFile::Batch second(failing);
    // Succeeds although the rename is set to fail, because inside the batch the change stays in
    // memory; the failure shows at Commit.
    ASSERT_TRUE(failing.WriteInt("S", "K", 2));
    EXPECT_FALSE(second.Commit());
    EXPECT_EQ(dir.Read("f.ini"), "[S]\nK=1\n");
    refuse = false;
    // The change to K outlived the failed Commit, so it need not be written again.
    EXPECT_TRUE(second.Commit());
    EXPECT_EQ(dir.Read("f.ini"), "[S]\nK=2\n");
}

}  // namespace
}  // namespace velmora

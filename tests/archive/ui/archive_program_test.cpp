// The real program under the display, driven by simulated keyboard input (xdotool): the main
// frame's menu opens the archive dialog, the name filter is typed and applied, a row selected,
// the advanced filter window filled in and confirmed, the dialog closed and the program ended
// through its menu. The program's test trace gives the lists it showed, which must be those of
// SQL queries on its archive file; the settings file must hold the applied filters. A second run
// opens with that filter and answers the reminder with Yes.
// VELMORA_ARCHIVE_SHOT and VELMORA_FILTER_SHOT, when set, name screenshots of the display taken
// with the archive dialog and with the advanced filter window up.
#include "archive/archive_commands.h"
#include "archive/section_preview.h"
#include "archive/ui/archive_trace.h"
#include "shared/database/database.h"
#include "shared/settings/ini_file.h"
#include "shared/section/profilo.h"
#include "support/program_runner.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class ArchiveProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        RequireDisplay();
        InstallVelmora(bin);
        // The archive of the public section files, made before the program starts.
        RecordingReporter reporter;
        ASSERT_TRUE(CreateEmptyArchive(bin / "Velmora.mdb", bin / "archive" / "schema.sql"));
        ASSERT_TRUE(OpenAccessDatabase(&m_db, bin / "Velmora.mdb"));
        CDatabase* previous = g_pDatabase;
        g_pDatabase = &m_db;
        std::vector<fs::path> files;
        for (const auto& e : fs::recursive_directory_iterator(SharedTestDataDir() / "airfoils"))
            if (e.path().extension() == ".dat")
                files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            CProfilo p;
            p.ReadDatFile(f, false, false, true);
        }
        g_pDatabase = previous;
    }
    void TearDown() override { CloseDatabase(&m_db); }

    // Runs the program and, beside it, the driver script, both on a display of their own (the
    // keyboard goes to the focused window: no other test's window may come in between); returns
    // the program's result.
    ProgramResult Drive(const std::string& script)
    {
        dir.Write("driver.sh", script);
        dir.Write("run.sh", "timeout 50 \"$VELMORA\" -nologo 2>\"$ERRFILE\" &\n"
                            "pid=$!\n"
                            "timeout 45 sh -e \"$DRIVER\"\n"
                            "d=$?\n"
                            "wait $pid\n"
                            "echo \"$d $?\" > \"$RESULTFILE\"\n");
        ProgramRun run;
        run.program = "/usr/bin/xvfb-run";
        run.args = {"-a", "-s", "-screen 0 1600x1200x24", "/bin/sh", (dir / "run.sh").string()};
        run.env = {{"VELMORA", (bin / "velmora").string()},
                   {"DRIVER", (dir / "driver.sh").string()},
                   {"ERRFILE", (dir / "velmora.err").string()},
                   {"RESULTFILE", (dir / "result").string()},
                   {"VELMORA_TEST_ANSWERS", ""},
                   {"VELMORA_AUTOCLOSE_MS", "40000"},
                   {"XDG_CONFIG_HOME", (dir / "config").string()},
                   {"XDG_DATA_HOME", (dir / "data").string()}};
        run.timeout = std::chrono::milliseconds(70000);
        const ProgramResult outer = RunProgram(run);
        EXPECT_FALSE(outer.timedOut);
        ProgramResult program;
        program.started = true;
        program.err = fs::exists(dir / "velmora.err") ? dir.Read("velmora.err") : std::string();
        const std::string result = fs::exists(dir / "result") ? dir.Read("result") : std::string("? ?");
        EXPECT_EQ(result, "0 0\n") << "driver and program exit codes; " << outer.out << outer.err << program.err;
        program.exitCode = result == "0 0\n" ? 0 : 1;
        return program;
    }

    // The main window focused, its second menu ("Velmora") opened and its first item taken.
    static std::string OpenArchive()
    {
        return "w=$(xdotool search --sync --onlyvisible --name '^Velmora$' | head -1)\n"
               "sleep 0.5\n"
               "xdotool windowfocus --sync $w\n"
               "xdotool key F10 Right Down Return\n"
               "a=$(xdotool search --sync --onlyvisible --name '^Archivio velmora$' | head -1)\n"
               "sleep 0.5\n"
               "xdotool windowfocus --sync $a\n";
    }
    // Escape closes the archive dialog; the "File" menu's last item ("&Esci") ends the program.
    static std::string CloseAll()
    {
        return "xdotool key Escape\n"
               "sleep 0.5\n"
               "xdotool windowfocus --sync $w\n"
               "xdotool key F10 Up Return\n";
    }

    // A field of a trace line, its escapes undone.
    static std::string Unescape(const std::string& field)
    {
        std::string out;
        for (size_t i = 0; i < field.size(); ++i) {
            if (field[i] != '\\' || i + 1 == field.size()) {
                out += field[i];
                continue;
            }
            const char c = field[++i];
            out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
        }
        return out;
    }
    // The rows of each list the archive dialog showed, in order.
    static std::vector<Names> Lists(const std::string& err)
    {
        std::vector<Names> lists;
        size_t pos = 0;
        while (pos < err.size()) {
            const size_t end = std::min(err.find('\n', pos), err.size());
            const std::string line = err.substr(pos, end - pos);
            if (line.rfind("velmora-archive-list ", 0) == 0)
                lists.emplace_back();
            else if (line.rfind("velmora-archive-row ", 0) == 0 && !lists.empty())
                lists.back().push_back(Unescape(line.substr(20, line.find('\t') - 20)));
            pos = end + 1;
        }
        return lists;
    }
    static std::vector<std::string> Lines(const std::string& err, const std::string& prefix)
    {
        std::vector<std::string> out;
        size_t pos = 0;
        while (pos < err.size()) {
            const size_t end = std::min(err.find('\n', pos), err.size());
            const std::string line = err.substr(pos, end - pos);
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line.substr(prefix.size()));
            pos = end + 1;
        }
        return out;
    }

    Names Column(const std::string& sql)
    {
        Names out;
        sqlite3_stmt* s = m_db.Prepare(sql, {});
        while (sqlite3_step(s) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        return out;
    }

    TempDir dir;
    fs::path bin = dir / "bin";
    CDatabase m_db;
};

TEST_F(ArchiveProgram, MenuFiltersSelectionAndAdvancedFilterAgainstTheArchiveFile)
{
    std::string script = OpenArchive();
    // From the list to the filter text (back over the advanced filter button), "naca", Enter.
    script += "xdotool key shift+Tab shift+Tab\n"
              "xdotool type naca\n"
              "xdotool key Return\n"
              "sleep 0.5\n"
              // Back to the list, the first row selected.
              "xdotool key Tab Tab Down\n"
              "sleep 0.5\n";
    if (const char* shot = std::getenv("VELMORA_ARCHIVE_SHOT"))
        script += std::string("import -window root '") + shot + "'\n";
    // The advanced filter: thickness 12 +- 1, confirmed with Enter.
    script += "xdotool key shift+Tab space\n"
              "f=$(xdotool search --sync --onlyvisible --name '^Filtraggio avanzato velmora$' | head -1)\n"
              "sleep 0.5\n"
              "xdotool windowfocus --sync $f\n"
              "xdotool key Tab Tab Tab\n"
              "xdotool type 12\n"
              "xdotool key Tab\n"
              "xdotool type 1\n";
    if (const char* shot = std::getenv("VELMORA_FILTER_SHOT"))
        script += std::string("sleep 0.3\nimport -window root '") + shot + "'\n";
    script += "xdotool key Return\n"
              "sleep 0.5\n"
              "xdotool windowfocus --sync $a\n";
    script += CloseAll();
    const ProgramResult r = Drive(script);

    EXPECT_EQ(Lines(r.err, "velmora-archive-open").size(), 1u) << r.err;
    EXPECT_EQ(Lines(r.err, "velmora-archive-closed").size(), 1u);
    const std::vector<Names> lists = Lists(r.err);
    ASSERT_EQ(lists.size(), 3u) << r.err;
    EXPECT_EQ(lists[0], Column("SELECT [Nome] FROM [Velmora] ORDER BY [Nome]"));
    const Names naca = Column("SELECT [Nome] FROM [Velmora] WHERE [Nome] LIKE '%naca%' ORDER BY [Nome]");
    EXPECT_EQ(lists[1], naca);
    EXPECT_EQ(lists[2], Column("SELECT [Nome] FROM [Velmora] WHERE [MaxWidth] >= 11 AND [MaxWidth] <= 13 "
                               "ORDER BY [Nome]"));
    // A row of the name filter was selected: its state and its drawing's figures.
    const auto selections = Lines(r.err, "velmora-archive-selection 1 ");
    ASSERT_EQ(selections.size(), 1u) << r.err;
    const std::string selected = Unescape(selections[0].substr(selections[0].find("\tname ") + 6));
    EXPECT_NE(std::find(naca.begin(), naca.end(), selected), naca.end()) << selected;
    CProfilo shown;
    ASSERT_TRUE(shown.LoadByName(selected, false, &m_db));
    EXPECT_NE(selections[0].find("normalise=" + std::to_string(SectionFlags(shown).notNormalised) +
                                 " interpolate=" + std::to_string(SectionFlags(shown).interpolate)),
              std::string::npos);
    const auto previews = Lines(r.err, "velmora-archive-preview " + ArchiveTraceText(selected) + "\t");
    ASSERT_EQ(previews.size(), 1u) << r.err;
    EXPECT_EQ(Unescape(previews[0]), PreviewFigures(shown));

    const CIniFile ini(bin / "velmora.INI");
    EXPECT_EQ(ini.GetString("ArchivioVelmora", "Filtro", ""), "naca");
    EXPECT_EQ(ini.GetInt("ArchivioVelmora", "TipoUltimoFiltraggioApplicato", 0), 2);
    EXPECT_EQ(ini.GetString("FiltraggioAvanzato", "MaxWidth", ""), "12.0000");
    EXPECT_EQ(ini.GetString("FiltraggioAvanzato", "MaxWidthPM", ""), "1.0000");
    EXPECT_EQ(ini.GetString("FiltraggioAvanzato", "MaxCamber", ""), "-1.0000");
    EXPECT_TRUE(Lines(r.err, "velmora-assert").empty()) << r.err;
    EXPECT_TRUE(Lines(r.err, "velmora-message").empty()) << r.err;
}

TEST_F(ArchiveProgram, OpensWithTheLastFilterAndTheReminderListsEverythingOnYes)
{
    CIniFile ini(bin / "velmora.INI");
    ini.WriteString("ArchivioVelmora", "Filtro", "naca");
    std::string script = OpenArchive();
    script += "t=$(xdotool search --sync --onlyvisible --name \"^Consigli dall'assistente....$\" | head -1)\n"
              "sleep 0.3\n"
              "xdotool windowfocus --sync $t\n"
              "xdotool key alt+s\n"
              "sleep 0.5\n"
              "xdotool windowfocus --sync $a\n";
    script += CloseAll();
    const ProgramResult r = Drive(script);
    EXPECT_EQ(Lines(r.err, "velmora-archive-reminder").size(), 1u) << r.err;
    const std::vector<Names> lists = Lists(r.err);
    ASSERT_EQ(lists.size(), 2u) << r.err;
    EXPECT_EQ(lists[0], Column("SELECT [Nome] FROM [Velmora] WHERE [Nome] LIKE '%naca%' ORDER BY [Nome]"));
    EXPECT_EQ(lists[1], Column("SELECT [Nome] FROM [Velmora] ORDER BY [Nome]"));
    EXPECT_EQ(CIniFile(bin / "velmora.INI").GetString("ArchivioVelmora", "Filtro", "?"), "");
}


// The management windows of the real program, through the archive dialog's menu: the preview
// card of a selected section, its data dialog, and the comparison, confirmed, which writes its
// settings and hands the window request to the application. VELMORA_CARD_SHOT, VELMORA_DATA_SHOT
// and VELMORA_COMPARE_SHOT, when set, name screenshots taken with each window up.
TEST_F(ArchiveProgram, PreviewCardDataDialogAndComparisonThroughTheMenu)
{
    auto shot = [](const char* variable) {
        const char* file = std::getenv(variable);
        return file ? std::string("sleep 0.3\nimport -window root '") + file + "'\n" : std::string();
    };
    std::string script = OpenArchive();
    script += "xdotool key shift+Tab shift+Tab\n"
              "xdotool type naca\n"
              "xdotool key Return\n"
              "sleep 0.5\n"
              "xdotool key Tab Tab Down\n"
              "sleep 0.5\n"
              // "&Gestione", "&Anteprima profilo selezionato".
              "xdotool key alt+g a\n"
              "c=$(xdotool search --sync --onlyvisible --name '^Anteprima profilo$' | head -1)\n"
              "sleep 0.5\n" +
              shot("VELMORA_CARD_SHOT") +
              "xdotool windowfocus --sync $c\n"
              "xdotool key Escape\n"
              "sleep 0.5\n"
              "xdotool windowfocus --sync $a\n"
              // "&Modifica profilo selezionato".
              "xdotool key alt+g m\n"
              "e=$(xdotool search --sync --onlyvisible --name '^Dati profilo$' | head -1)\n"
              "sleep 0.5\n" +
              shot("VELMORA_DATA_SHOT") +
              "xdotool windowfocus --sync $e\n"
              "xdotool key Escape\n"
              "sleep 0.5\n"
              "xdotool windowfocus --sync $a\n"
              // "C&onfronta velmora....", confirmed with Enter.
              "xdotool key alt+g o\n"
              "k=$(xdotool search --sync --onlyvisible --name '^Confronto di velmora :$' | head -1)\n"
              "sleep 0.5\n" +
              shot("VELMORA_COMPARE_SHOT") +
              "xdotool windowfocus --sync $k\n"
              "xdotool key Return\n"
              "sleep 1\n"
              "xdotool windowfocus --sync $a\n";
    script += CloseAll();
    const ProgramResult r = Drive(script);

    // A row of the name filter was selected.
    const auto selections = Lines(r.err, "velmora-archive-selection 1 ");
    ASSERT_FALSE(selections.empty()) << r.err;
    const Names naca = {Unescape(selections[0].substr(selections[0].find("\tname ") + 6))};
    const Names filtered = Column("SELECT [Nome] FROM [Velmora] WHERE [Nome] LIKE '%naca%' ORDER BY [Nome]");
    EXPECT_NE(std::find(filtered.begin(), filtered.end(), naca[0]), filtered.end()) << naca[0];
    const std::string id = Column("SELECT [Id] FROM [Velmora] WHERE [Nome] = '" + naca[0] + "'").at(0);
    const auto cards = Lines(r.err, "velmora-card ");
    ASSERT_EQ(cards.size(), 1u) << r.err;
    EXPECT_EQ(cards[0], id + " polars=0\tname " + ArchiveTraceText(naca[0]));
    const auto data = Lines(r.err, "velmora-data-open ");
    ASSERT_EQ(data.size(), 1u) << r.err;
    CProfilo shown;
    ASSERT_TRUE(shown.LoadByName(naca[0], false, &m_db));
    EXPECT_EQ(data[0], std::to_string(shown.m_upper.GetSize()) + " " + std::to_string(shown.m_lower.GetSize()) +
                           "\tname " + ArchiveTraceText(naca[0]));
    EXPECT_TRUE(Lines(r.err, "velmora-data-stored").empty());  // Escape stores nothing
    // One selected section: it alone takes part, in the first row.
    const auto compare = Lines(r.err, "velmora-compare ");
    ASSERT_EQ(compare.size(), 1u) << r.err;
    EXPECT_EQ(compare[0].substr(0, compare[0].find(' ')), id + ":1");
    const CIniFile ini(bin / "velmora.INI");
    EXPECT_EQ(ini.GetString("Confronta", "NomeProfilo0", ""), naca[0]);
    EXPECT_EQ(ini.GetInt("Confronta", "Checked1", 1), 0);
    EXPECT_EQ(ini.GetString("Confronta", "SpessoreLinea", ""), "0.2000");
    // The comparison window is open when the program ends: the question about open documents.
    EXPECT_EQ(Lines(r.err, "velmora-message "), (std::vector<std::string>{
        "62925 question: Hai dei documenti aperti, sei sicuro di voler uscire?"})) << r.err;
    EXPECT_TRUE(Lines(r.err, "velmora-assert").empty()) << r.err;
}


// The real program's .dat import through the file chooser: one file typed as its path; the
// reader's message with the stored name, and the list filtered on the new section with its row
// selected. VELMORA_IMPORT_SHOT, when set, names a screenshot taken with the chooser up.
TEST_F(ArchiveProgram, OneFileImportedThroughTheFileChooserIsShownSelected)
{
    const fs::path file = SharedTestDataDir() / "airfoils" / "aerosandbox_uiuc" / "mh32.dat";
    std::string script = OpenArchive();
    script += "xdotool key alt+i d\n"
              "o=$(xdotool search --sync --onlyvisible --name '^Apri$' | head -1)\n"
              "sleep 0.8\n"
              "xdotool windowfocus --sync $o\n"
              "xdotool key ctrl+l\n"
              "sleep 0.3\n"
              "xdotool type '" + file.string() + "'\n"
              "sleep 0.3\n";
    if (const char* shot = std::getenv("VELMORA_IMPORT_SHOT"))
        script += std::string("import -window root '") + shot + "'\n";
    script += "xdotool key Return\n"
              "sleep 1\n"
              "xdotool windowfocus --sync $a\n";
    script += CloseAll();
    const ProgramResult r = Drive(script);
    const Names stored = Column("SELECT [Nome] FROM [Velmora] ORDER BY [Id] DESC LIMIT 1");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0], "MH 32  8.7%~1");
    EXPECT_EQ(Lines(r.err, "velmora-archive-imported "), (std::vector<std::string>{"1 of 1"})) << r.err;
    EXPECT_EQ(Lines(r.err, "velmora-message "),
              (std::vector<std::string>{"62517 information: Profilo inserito in Archivio con nome 'MH 32  8.7%~1'"}))
        << r.err;
    const std::vector<Names> lists = Lists(r.err);
    ASSERT_FALSE(lists.empty());
    EXPECT_EQ(lists.back(), Column("SELECT [Nome] FROM [Velmora] WHERE [Nome] LIKE '%8.7\\%~1%' ESCAPE '\\' "
                                   "ORDER BY [Nome]"));
    const auto selections = Lines(r.err, "velmora-archive-selection 1 ");
    ASSERT_FALSE(selections.empty()) << r.err;
    EXPECT_EQ(Unescape(selections.back().substr(selections.back().find("\tname ") + 6)), stored[0]);
}

}  // namespace
}  // namespace velmora::test

// The real program under the display, driven by simulated keyboard input (xdotool): the main
// frame opens the archive window, its "Importa" menu the raster import with the picture the
// settings name, the picture is turned black and white, named and traced; the archive file
// then holds the section. VELMORA_RASTER_PROGRAM_SHOT, when set, names a screenshot of the
// display with the raster import up after the conversion.
#include "raster_test_tools.h"
#include "shared/database/database.h"
#include "shared/section/profilo.h"
#include "shared/settings/ini_file.h"
#include "support/program_runner.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

TEST(RasterProgram, ArchiveMenuTracesAPictureIntoTheArchiveFile)
{
    RequireDisplay();
    TempDir dir;
    const fs::path bin = dir / "bin";
    InstallVelmora(bin);
    {
        RecordingReporter reporter;
        ASSERT_TRUE(CreateEmptyArchive(bin / "Velmora.mdb", bin / "archive" / "schema.sql"));
    }
    const fs::path picture = dir / "naca2412.png";
    std::ifstream in(SharedTestDataDir() / "airfoils" / "aerosandbox_uiuc" / "naca2412.dat");
    std::string line;
    std::getline(in, line);
    std::ostringstream points;
    double x, y;
    while (in >> x >> y)
        points << ' ' << 200 + 1600 * x << ',' << 250 - 1600 * y;
    Shell("convert -size 2000x500 xc:white -fill none -stroke '#303030' -strokewidth 2 -draw " +
          Quote("polygon" + points.str()) + " -type truecolor " + Quote(picture));
    CIniFile(bin / "velmora.INI").WriteString("ImportaRaster", "NomeFileRas", picture.string());

    std::string script =
        "w=$(xdotool search --sync --onlyvisible --name '^Velmora$' | head -1)\n"
        "sleep 0.5\n"
        "xdotool windowfocus --sync $w\n"
        "xdotool key F10 Right Down Return\n"
        "a=$(xdotool search --sync --onlyvisible --name '^Archivio velmora$' | head -1)\n"
        "sleep 0.5\n"
        "xdotool windowfocus --sync $a\n"
        // "Importa", its fifth item.
        "xdotool key F10 Right Down Down Down Down Down Return\n"
        "r=$(xdotool search --sync --onlyvisible --name '^Importa profilo da file Raster:$' | head -1)\n"
        "sleep 0.5\n"
        "xdotool windowfocus --sync $r\n"
        // From the file name over "<- Sfoglia" to the name; then over the notes, "Rileggi" and
        // "Inverti colori" to "Trasforma in Bianco/Nero".
        "xdotool key Tab Tab\n"
        "xdotool type 'Raster 2412'\n"
        "xdotool key Tab Tab Tab Tab space\n"
        "sleep 0.5\n";
    if (const char* shot = std::getenv("VELMORA_RASTER_PROGRAM_SHOT"))
        script += std::string("import -window root '") + shot + "'\n";
    script += "xdotool key alt+c\n"
              "sleep 1\n"
              "xdotool windowfocus --sync $a\n"
              "xdotool key Escape\n"
              "sleep 0.5\n"
              "xdotool windowfocus --sync $w\n"
              "xdotool key F10 Up Return\n";
    dir.Write("driver.sh", script);
    dir.Write("run.sh", "timeout 50 \"$VELMORA\" -nologo 2>\"$ERRFILE\" &\n"
                        "pid=$!\n"
                        "timeout 45 sh -e \"$DRIVER\"\n"
                        "d=$?\n"
                        "wait $pid\n"
                        "echo \"$d $?\" > \"$RESULTFILE\"\n");
    ProgramRun run;
    run.program = "/usr/bin/xvfb-run";
    run.args = { "-a", "-s", "-screen 0 1600x1200x24", "/bin/sh", (dir / "run.sh").string() };
    run.env = { { "VELMORA", (bin / "velmora").string() },
                { "DRIVER", (dir / "driver.sh").string() },
                { "ERRFILE", (dir / "velmora.err").string() },
                { "RESULTFILE", (dir / "result").string() },
                { "VELMORA_TEST_ANSWERS", "" },
                { "VELMORA_AUTOCLOSE_MS", "40000" },
                { "XDG_CONFIG_HOME", (dir / "config").string() },
                { "XDG_DATA_HOME", (dir / "data").string() },
                { "XDG_CACHE_HOME", (dir / "cache").string() } };
    run.timeout = std::chrono::milliseconds(70000);
    const ProgramResult outer = RunProgram(run);
    EXPECT_FALSE(outer.timedOut);
    const std::string err = fs::exists(dir / "velmora.err") ? dir.Read("velmora.err") : std::string();
    const std::string result = fs::exists(dir / "result") ? dir.Read("result") : std::string("? ?");
    EXPECT_EQ(result, "0 0\n") << "driver and program exit codes; " << outer.out << outer.err << err;

    RecordingReporter reporter;
    CDatabase db;
    ASSERT_TRUE(OpenAccessDatabase(&db, bin / "Velmora.mdb"));
    CProfilo stored;
    ASSERT_TRUE(stored.LoadByName("Raster 2412", false, &db)) << err;
    stored.ComputeGeometryParameters();
    EXPECT_NEAR(stored.m_maxThickness, 12.0, 0.4);
    EXPECT_NEAR(stored.m_maxCamber, 2.0, 0.3);
    CloseDatabase(&db);
    // The working copy went with the dialog; none was made in the program folder.
    EXPECT_TRUE(!fs::exists(dir / "cache" / "velmora") || fs::is_empty(dir / "cache" / "velmora"));
    EXPECT_FALSE(fs::exists(bin / "raster.tmp"));
}

}  // namespace
}  // namespace velmora::test

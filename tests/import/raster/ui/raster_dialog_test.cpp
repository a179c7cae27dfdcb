// The raster import dialog in the test process, on a real archive in a temporary folder and a
// picture drawn by ImageMagick: loading, the picture operations, the sliders, the tracing into
// the archive, and every refusal (missing or damaged file, no name, no closed outline, a store
// the archive refuses). VELMORA_RASTER_SHOTS, when set, names a folder for screenshots.
#include "import/raster/ui/dial_importa_raster.h"
#include "import/raster/working_copy.h"
#include "raster_test_tools.h"
#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"
#include "shared/settings/ini_file.h"
#include "wx_test_app.h"

#include <gtest/gtest.h>

#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace velmora::test {
namespace {

void Shot(wxWindow* w, const char* file)
{
    const char* folder = std::getenv("VELMORA_RASTER_SHOTS");
    if (!folder)
        return;
    // The root window is captured, so a dialog lying behind another window would be missing from
    // the shot.
    w->Raise();
    // Eight rounds of 50 ms give the window system about 0.4 s to raise and paint the dialog.
    for (int i = 0; i < 8; ++i) {
        Flush();
        wxMilliSleep(50);
    }
    EXPECT_EQ(std::system(("import -window root '" + std::string(folder) + "/" + file + "'").c_str()), 0);
}

// NACA 2412 in blue ink on white, 2000 x 500, chord 1600 pixels.
void DrawNaca2412(const fs::path& png)
{
    std::ifstream in(SharedTestDataDir() / "airfoils" / "aerosandbox_uiuc" / "naca2412.dat");
    std::string line;
    std::getline(in, line);
    // The first line of the .dat file is its title and has been skipped; coordinates are fractions
    // of the chord. The y is subtracted because picture rows count downwards: the point 0.5, 0.06
    // lands on column 1000, row 154.
    std::ostringstream points;
    double x, y;
    while (in >> x >> y)
        points << ' ' << 200 + 1600 * x << ',' << 250 - 1600 * y;
    // The true-colour type matters: the loading test expects a picture on which kIdClean is
    // disabled until it is made black and white.
    Shell("convert -size 2000x500 xc:white -fill none -stroke '#2040a0' -strokewidth 2 -draw " +
          Quote("polygon" + points.str()) + " -type truecolor " + Quote(png));
}

// Gives each test an archive, a freshly drawn picture and a cache folder of its own.
// XDG_CACHE_HOME is set before a dialog can be opened and unset again in TearDown, so that later
// tests in the process do not inherit it.
class RasterDialog : public ArchiveTest {
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        m_cache = m_dir / "cache";
        setenv("XDG_CACHE_HOME", m_cache.c_str(), 1);
        m_picture = m_dir / "naca2412.png";
        DrawNaca2412(m_picture);
    }
    void TearDown() override
    {
        unsetenv("XDG_CACHE_HOME");
        ArchiveTest::TearDown();
    }
    // Opens the dialog on a picture. The constructor takes no path, so the path travels through
    // the settings and has to be written before the dialog is made. Without a database of its own
    // the call uses the archive of the fixture. The caller ends the dialog with Destroy.
    CDialImportaRaster* Open(const fs::path& picture, CDatabase* db = nullptr)
    {
        CIniFile().WriteString(CDialImportaRaster::kSettingsSection, CDialImportaRaster::kSettingsKey,
                               picture.string());
        auto* d = new CDialImportaRaster(nullptr, db ? db : &m_db);
        d->Show();
        Flush();
        return d;
    }
    static bool Enabled(wxWindow* d, int id) { return d->FindWindow(id)->IsEnabled(); }
    static void SetText(wxWindow* d, int id, const std::string& text)
    {
        // ChangeValue, unlike SetValue, sends no text event, so handlers of the dialog do not run
        // here.
        static_cast<wxTextCtrl*>(d->FindWindow(id))->ChangeValue(wxString::FromUTF8(text.c_str()));
    }
    long long Rows() { return Number("SELECT COUNT(*) FROM Velmora"); }

    TempProgramFolder m_program;
    fs::path m_cache;
    fs::path m_picture;
};

TEST_F(RasterDialog, LoadsConvertsAndTracesAPictureIntoTheArchive)
{
    CDialImportaRaster* d = Open(m_picture);
    ASSERT_TRUE(d->Picture().IsValid());
    EXPECT_EQ(d->Picture().GetWidth(), 2000);
    // A true-colour picture: every operation but "Pulisci".
    EXPECT_TRUE(Enabled(d, CDialImportaRaster::kIdBlackWhite));
    EXPECT_TRUE(Enabled(d, wxID_OK));
    // Cleaning needs a picture of two colours, which this one becomes with the click on
    // kIdBlackWhite below.
    EXPECT_FALSE(Enabled(d, CDialImportaRaster::kIdClean));
    // The working copy is private: in the user's cache folder, readable by its owner alone.
    const fs::path copy = d->WorkingCopyPath();
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(copy.parent_path(), m_cache / "velmora");
    struct stat st {};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(fs::exists(m_program.Path() / "raster.tmp"));

    ClickButton(d, CDialImportaRaster::kIdBlackWhite);
    EXPECT_EQ(d->Picture().GetNumColors(), 2);
    EXPECT_TRUE(Enabled(d, CDialImportaRaster::kIdClean));
    ClickButton(d, CDialImportaRaster::kIdClean);
    SetText(d, CDialImportaRaster::kIdName, "Raster NACA 2412");
    SetText(d, CDialImportaRaster::kIdNotes, "tracciato da un'immagine");
    Shot(d, "raster_dialog.png");
    ClickButton(d, wxID_OK);
    // The dialog was opened with Show and not ShowModal, so its outcome is read from GetResult
    // after the click.
    EXPECT_EQ(d->GetResult(), wxID_OK);
    EXPECT_EQ(d->m_strResultName, "Raster NACA 2412");
    EXPECT_TRUE(m_reporter.Empty()) << m_reporter.Ids().size();
    CProfilo stored;
    ASSERT_TRUE(stored.LoadByName("Raster NACA 2412", false, &m_db));
    EXPECT_EQ(stored.m_notes, "tracciato da un'immagine");
    stored.ComputeGeometryParameters();
    // The digits of NACA 2412 give the expected values: 2 % camber and 12 % thickness. The
    // tolerances leave room for the stroke width and the pixel grid.
    EXPECT_NEAR(stored.m_maxThickness, 12.0, 0.4);
    EXPECT_NEAR(stored.m_maxCamber, 2.0, 0.3);
    EXPECT_EQ(CIniFile().GetString("ImportaRaster", "NomeFileRas", ""), m_picture.string());
    // The dialog object still exists at this point, so the working copy goes when the import
    // succeeds and does not wait for Destroy.
    EXPECT_FALSE(fs::exists(copy));
    d->Destroy();
    Flush();
}

TEST_F(RasterDialog, ABlackAndWhiteTiffCanBeCleaned)
{
    const fs::path tiff = m_dir / "bw.tif";
    Shell("convert -size 400x200 xc:white -fill black -draw 'rectangle 50,50 300,120' -density 300 "
          "-units PixelsPerInch " + Quote(tiff));
    CDialImportaRaster* d = Open(tiff);
    // The file already loads with two colours, so cleaning is open at once, without a conversion.
    EXPECT_EQ(d->Picture().GetNumColors(), 2);
    EXPECT_TRUE(Enabled(d, CDialImportaRaster::kIdClean));
    d->Destroy();
    Flush();
}

TEST_F(RasterDialog, BrightnessThereAndBackRestoresThePictureExactly)
{
    CDialImportaRaster* d = Open(m_picture);
    const auto original = TopDownPixels(d->Picture());
    auto* brightness = static_cast<wxSlider*>(d->FindWindow(CDialImportaRaster::kIdBrightness));
    // Setting a wxSlider from code sends no event, so ApplyLight has to be called by hand.
    brightness->SetValue(100);
    d->ApplyLight();
    EXPECT_NE(TopDownPixels(d->Picture()), original);
    brightness->SetValue(0);
    d->ApplyLight();
    // The way back must start from the unlit pixels. A channel of 200 raised by 100 is clipped to
    // 255, and taking 100 off that again would give 155.
    EXPECT_EQ(TopDownPixels(d->Picture()), original);
    d->Destroy();
    Flush();
}

TEST_F(RasterDialog, MissingAndDamagedFilesDisableTheActions)
{
    CDialImportaRaster* d = Open(m_dir / "nowhere.png");
    EXPECT_FALSE(d->Picture().IsValid());
    // The ids come from different enums; the casts give the list the single type it needs.
    for (int id : { int(CDialImportaRaster::kIdBlackWhite), int(CDialImportaRaster::kIdRotate), int(wxID_OK),
                    int(CDialImportaRaster::kIdBrightness) })
        EXPECT_FALSE(Enabled(d, id)) << id;
    // A missing file disables the actions silently, whereas the damaged one below is reported with
    // 64901.
    EXPECT_TRUE(m_reporter.Empty());
    d->Destroy();
    const fs::path damaged = m_dir / "damaged.png";
    // The first 200 bytes keep the PNG signature and header but not the whole of the pixel data,
    // so decoding fails after a plausible start.
    WriteFileBytes(damaged, ReadFileBytes(m_picture).substr(0, 200));
    d = Open(damaged);
    EXPECT_TRUE(m_reporter.HasId(64901));
    EXPECT_FALSE(Enabled(d, wxID_OK));
    EXPECT_FALSE(Enabled(d, CDialImportaRaster::kIdInvert));
    EXPECT_TRUE(d->WorkingCopyPath().empty());
    d->Destroy();
    Flush();
    EXPECT_EQ(Rows(), 0);
}

TEST_F(RasterDialog, RefusalsKeepTheDialogOpenAndStoreNothing)
{
    // No name: 62491, the dialog stays, the file name is remembered all the same.
    CDialImportaRaster* d = Open(m_picture);
    // Open has already stored this path. Overwriting it first makes the check below prove that the
    // click on OK wrote it again, even though the import was refused.
    CIniFile().WriteString("ImportaRaster", "NomeFileRas", "");
    ClickButton(d, wxID_OK);
    EXPECT_TRUE(m_reporter.HasId(62491));
    EXPECT_NE(d->GetResult(), wxID_OK);
    EXPECT_EQ(CIniFile().GetString("ImportaRaster", "NomeFileRas", ""), m_picture.string());
    d->Destroy();

    // A chord line from edge to edge: no closed outline.
    const fs::path line = m_dir / "line.png";
    Shell("convert -size 400x200 xc:white -stroke black -draw 'line 0,100 399,100' " + Quote(line));
    m_reporter.Clear();
    d = Open(line);
    SetText(d, CDialImportaRaster::kIdName, "Linea");
    ClickButton(d, wxID_OK);
    EXPECT_TRUE(m_reporter.HasId(64900));
    EXPECT_NE(d->GetResult(), wxID_OK);
    d->Destroy();

    // A closed outline that is no section: the Clark Y drawing whose dark ink is its chord line.
    m_reporter.Clear();
    d = Open(SharedTestDataDir() / "raster" / "winggcode" / "clarky.png");
    SetText(d, CDialImportaRaster::kIdName, "Clark Y");
    ClickButton(d, wxID_OK);
    // The line picture above was refused with the same number, so this check depends on the
    // messages having been cleared in between.
    EXPECT_TRUE(m_reporter.HasId(64900));
    EXPECT_NE(d->GetResult(), wxID_OK);
    d->Destroy();

    // The archive refuses the store (its connection is closed): its message, the dialog stays.
    CDatabase closed;
    m_reporter.Clear();
    d = Open(m_picture, &closed);
    SetText(d, CDialImportaRaster::kIdName, "Non salvato");
    ClickButton(d, wxID_OK);
    EXPECT_NE(d->GetResult(), wxID_OK);
    // The result name stays unset unless the store succeeds, so a caller cannot take a refused
    // section for a stored one.
    EXPECT_TRUE(d->m_strResultName.empty());
    d->Destroy();
    // Destroy merely schedules a top-level window for deletion. Flush gives that its turn while
    // the local database the dialog was given still exists.
    Flush();
    EXPECT_EQ(Rows(), 0);
}

TEST_F(RasterDialog, NamesAndNotesHoldTheirLimitsInCharactersNotBytes)
{
    // 50 two-byte and 255 three-byte characters: a limit in bytes would keep 25 and 85.
    CDialImportaRaster* d = Open(m_picture);
    std::string name, notes;
    for (int i = 0; i < 50; ++i)
        name += "\xC3\xA8";  // è
    for (int i = 0; i < 255; ++i)
        notes += "\xE2\x82\xAC";  // €
    SetText(d, CDialImportaRaster::kIdName, name);
    SetText(d, CDialImportaRaster::kIdNotes, notes);
    // The length counts characters: the name is 50 of them but 100 bytes long.
    EXPECT_EQ(static_cast<wxTextCtrl*>(d->FindWindow(CDialImportaRaster::kIdName))->GetValue().length(), 50u);
    ClickButton(d, wxID_OK);
    // Messages are turned into failures before the ASSERT, which would end the test without
    // showing why the import was refused.
    for (const auto& m : m_reporter.Messages())
        ADD_FAILURE() << m.text;
    ASSERT_EQ(d->GetResult(), wxID_OK);
    EXPECT_EQ(d->m_strResultName, name);
    CProfilo stored;
    ASSERT_TRUE(stored.LoadByName(name, true, &m_db));
    // The comparison covers all 765 bytes of the notes, so a cut at a byte limit, even in the
    // middle of a character, would show.
    EXPECT_EQ(stored.m_notes, notes);
    d->Destroy();
    Flush();
}

}  // namespace
}  // namespace velmora::test

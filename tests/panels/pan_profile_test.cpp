/*
 * Runs the same edits and lookups through CIniFile, which works on the file, and CPanProfile,
 * which holds the text in memory, and requires both to agree. The write test applies one templated
 * edit list to each class from identical starting bytes and compares the results byte for byte,
 * before and after the profile is saved. The read test compares lookups on one shared file, then
 * checks what Load reports for a folder and for an absent file.
 */
#include "panels/pan_profile.h"

#include "shared/settings/ini_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>

namespace velmora {
namespace {

// The same edits through the settings-file class and through the in-memory text, from the same
// starting file: the same bytes.
void ExpectSameAsIniFile(const std::string& start, const std::function<void(CIniFile&)>& viaIni,
    const std::function<void(CPanProfile&)>& viaProfile)
{
    test::TempDir dir;
    const auto path = dir / "a.pan";
    if (!start.empty())
        test::WriteFileBytes(path, start);
    CIniFile ini(path);
    viaIni(ini);
    const std::string expected = test::ReadFileBytes(path);
    // viaIni has already changed the file, so the starting state is put back first; otherwise the
    // profile would repeat the edits on top of edited text.
    if (!start.empty())
        test::WriteFileBytes(path, start);
    else
        std::filesystem::remove(path);
    CPanProfile profile;
    // With an empty start there is no file to load, so Missing is as good as Read here.
    ASSERT_NE(profile.Load(path), CPanProfile::ReadResult::Failed);
    viaProfile(profile);
    EXPECT_EQ(profile.Serialise(), expected);
    ASSERT_TRUE(profile.Save(path));
    EXPECT_EQ(test::ReadFileBytes(path), expected);
}

template <class File> void Edits(File& f)
{
    f.WriteString("Gen", "Descrizione", "Ala");
    f.WriteInt("Gen", "TipoPianta", 0);
    f.WriteDouble("Spaz", "PosCentinaN0", 12.34567);
    f.WriteInt("gen", "TIPOPIANTA", 1); // in place, whatever the case
    f.WriteString("GEN", "Nuova", "in coda"); // after the last key of [Gen]
    f.WriteString(" Alleggs ", " Numero ", "2");
    f.WriteString("Spaz", "TipoSpaziatura", "0");
    // The refused writes must also leave the text alone: a partial write in one class would break
    // the byte comparison.
    EXPECT_FALSE(f.WriteString("Gen", "Descrizione", "due\nrighe"));
    EXPECT_FALSE(f.WriteString("A]", "k", "v"));
    EXPECT_FALSE(f.WriteString("Gen", "k=v", "v"));
    EXPECT_FALSE(f.WriteString("Gen", ";k", "v"));
}

TEST(PanProfile, WritesAsTheSettingsFilesDo)
{
    ExpectSameAsIniFile(
        "", [](CIniFile& f) { Edits(f); }, [](CPanProfile& f) { Edits(f); });
    const std::string kept = "\xEF\xBB\xBF; commento\r\n[Gen]\r\nLunghezza = 800\r\n\r\n; dopo\r\n[Spaz]\r\n"
                             "NumCentine=4\r\nrumore\r\n[gen]\r\nAltra=1\r\n";
    ExpectSameAsIniFile(
        kept, [](CIniFile& f) { Edits(f); }, [](CPanProfile& f) { Edits(f); });
}

TEST(PanProfile, ReadsAsTheSettingsFilesDo)
{
    test::TempDir dir;
    test::WriteFileBytes(dir / "b.pan",
        "[Gen]\r\n Lunghezza = 800.5 \r\nNome=\"Ala 1\"\r\nVuoto=\r\nLunghezza=1\r\n"
        "[Altra]\r\nK=1\r\n[GEN]\r\nSeconda=2\r\n");
    CPanProfile p;
    ASSERT_EQ(p.Load(dir / "b.pan"), CPanProfile::ReadResult::Read);
    CIniFile ini(dir / "b.pan");
    for (const char* key : { "lunghezza", "Nome", "Vuoto", "Seconda", "Manca" }) {
        EXPECT_EQ(p.GetString("gen", key, "d "), ini.GetString("gen", key, "d ")) << key;
        EXPECT_EQ(p.GetInt("Gen", key, -7), ini.GetInt("Gen", key, -7)) << key;
        EXPECT_EQ(p.GetDouble("Gen", key, 0.25), ini.GetDouble("Gen", key, 0.25)) << key;
    }
    // Lunghezza occurs twice in [Gen] and the first value wins: 800.5, not 1.
    EXPECT_DOUBLE_EQ(p.GetDouble("Gen", "Lunghezza", 0), 800.5);
    EXPECT_EQ(p.GetString("Gen", "Nome", ""), "Ala 1");
    EXPECT_EQ(p.Load(dir.Path()), CPanProfile::ReadResult::Failed);
    // p was filled from b.pan, so the empty text below shows that old content does not survive.
    EXPECT_EQ(p.Load(dir / "manca.pan"), CPanProfile::ReadResult::Missing);
    EXPECT_EQ(p.Serialise(), "");
}

} // namespace
} // namespace velmora

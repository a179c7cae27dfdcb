#include "shared/settings/ini_text.h"

#include "shared/settings/ini_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>

namespace velmora {
namespace {

// The same edits through the settings-file class and through the in-memory text, from the same
// starting file: the same bytes.
void ExpectSameAsIniFile(const std::string& start, const std::function<void(CIniFile&)>& viaIni,
    const std::function<void(CIniText&)>& viaText)
{
    test::TempDir dir;
    const auto path = dir / "a.ini";
    if (!start.empty())
        test::WriteFileBytes(path, start);
    CIniFile ini(path);
    viaIni(ini);
    const std::string expected = test::ReadFileBytes(path);
    if (!start.empty())
        test::WriteFileBytes(path, start);
    else
        std::filesystem::remove(path);
    CIniText text;
    ASSERT_NE(text.Load(path), CIniText::ReadResult::Failed);
    viaText(text);
    EXPECT_EQ(text.Serialise(), expected);
    ASSERT_TRUE(text.Save(path));
    EXPECT_EQ(test::ReadFileBytes(path), expected);
}

// A file with what the edits must keep: BOM, comments, CRLF, an unknown line, a blank line and a
// comment after a section's last key, a second section of the same name.
const std::string kKept = "\xEF\xBB\xBF; commento\r\n[Gen]\r\nLunghezza = 800\r\n\r\n; dopo\r\n[Spaz]\r\n"
                          "NumCentine=4\r\nrumore\r\n[gen]\r\nAltra=1\r\n";

template <class File> void Edits(File& f)
{
    f.WriteString("Gen", "Descrizione", "Ala");
    f.WriteInt("Gen", "TipoPianta", 0);
    f.WriteDouble("Spaz", "PosCentinaN0", 12.34567);
    f.WriteInt("gen", "TIPOPIANTA", 1); // in place, whatever the case
    f.WriteString("GEN", "Nuova", "in coda"); // after the last key of [Gen]
    f.WriteString(" Alleggs ", " Numero ", "2");
    f.WriteString("Spaz", "TipoSpaziatura", "0");
    EXPECT_FALSE(f.WriteString("Gen", "Descrizione", "due\nrighe"));
    EXPECT_FALSE(f.WriteString("A]", "k", "v"));
    EXPECT_FALSE(f.WriteString("Gen", "k=v", "v"));
    EXPECT_FALSE(f.WriteString("Gen", ";k", "v"));
}

TEST(IniText, WritesAsTheSettingsFilesDo)
{
    ExpectSameAsIniFile(
        "", [](CIniFile& f) { Edits(f); }, [](CIniText& f) { Edits(f); });
    ExpectSameAsIniFile(
        kKept, [](CIniFile& f) { Edits(f); }, [](CIniText& f) { Edits(f); });
}

// The rules written out: in place whatever the case, a new key after the last key of the first
// section of its name (before the lines that are not keys), a new section at the end after a
// blank line; BOM, comments, unknown lines and CRLF kept.
TEST(IniText, KeepsTheFileAroundTheEdits)
{
    test::TempDir dir;
    test::WriteFileBytes(dir / "c.ini", kKept);
    CIniText text;
    ASSERT_EQ(text.Load(dir / "c.ini"), CIniText::ReadResult::Read);
    Edits(text);
    EXPECT_EQ(text.Serialise(),
        "\xEF\xBB\xBF; commento\r\n[Gen]\r\nLunghezza = 800\r\nDescrizione=Ala\r\nTipoPianta=1\r\n"
        "Nuova=in coda\r\n\r\n; dopo\r\n[Spaz]\r\nNumCentine=4\r\nPosCentinaN0=12.3457\r\n"
        "TipoSpaziatura=0\r\nrumore\r\n[gen]\r\nAltra=1\r\n\r\n[Alleggs]\r\nNumero=2\r\n");
    EXPECT_EQ(text.GetString("GEN", "altra", ""), "1"); // a later section of the same name
    EXPECT_FALSE(text.HasKey("Alleggs", "Altra"));
}

TEST(IniText, ReadsAsTheSettingsFilesDo)
{
    test::TempDir dir;
    test::WriteFileBytes(dir / "b.ini",
        "[Gen]\r\n Lunghezza = 800.5 \r\nNome=\"Ala 1\"\r\nVuoto=\r\nLunghezza=1\r\n"
        "[Altra]\r\nK=1\r\n[GEN]\r\nSeconda=2\r\n");
    CIniText p;
    ASSERT_EQ(p.Load(dir / "b.ini"), CIniText::ReadResult::Read);
    CIniFile ini(dir / "b.ini");
    for (const char* key : { "lunghezza", "Nome", "Vuoto", "Seconda", "Manca" }) {
        EXPECT_EQ(p.GetString("gen", key, "d "), ini.GetString("gen", key, "d ")) << key;
        EXPECT_EQ(p.GetInt("Gen", key, -7), ini.GetInt("Gen", key, -7)) << key;
        EXPECT_EQ(p.GetDouble("Gen", key, 0.25), ini.GetDouble("Gen", key, 0.25)) << key;
    }
    EXPECT_DOUBLE_EQ(p.GetDouble("Gen", "Lunghezza", 0), 800.5);
    EXPECT_EQ(p.GetString("Gen", "Nome", ""), "Ala 1");
    EXPECT_EQ(p.Load(dir.Path()), CIniText::ReadResult::Failed);
    EXPECT_EQ(p.Load(dir / "manca.ini"), CIniText::ReadResult::Missing);
    EXPECT_EQ(p.Serialise(), "");
}

TEST(IniTextSections, OnlyTheNamedSectionsAnswerAsTheWholeFileWould)
{
    test::TempDir dir;
    const auto path = dir / "a.pan";
    test::WriteFileBytes(path, kKept + "[Spaz]\r\nNumCentine=9\r\n[ GEN ]\r\nLunghezza=1\r\nNuova=\"x\"\r\n");
    CIniText whole, part;
    ASSERT_EQ(whole.Load(path), CIniText::ReadResult::Read);
    ASSERT_EQ(part.LoadSections(path, { "gen" }), CIniText::ReadResult::Read);
    for (const char* key : { "Lunghezza", "Altra", "Nuova", "Manca" })
        EXPECT_EQ(part.GetString("Gen", key, "-"), whole.GetString("Gen", key, "-")) << key;
    EXPECT_EQ(part.GetInt("Gen", "Lunghezza", 0), 800);
    EXPECT_EQ(part.GetInt("Spaz", "NumCentine", -1), -1);
    EXPECT_EQ(whole.GetInt("Spaz", "NumCentine", -1), 4);
    EXPECT_FALSE(part.Save(dir / "b.pan")) << "a part of a file is never written as the file";
    EXPECT_FALSE(std::filesystem::exists(dir / "b.pan"));
    EXPECT_EQ(part.LoadSections(dir / "manca.pan", { "Gen" }), CIniText::ReadResult::Missing);
}

} // namespace
} // namespace velmora

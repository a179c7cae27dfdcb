#include "shared/settings/spar_array.h"

#include "shared/settings/ini_file.h"
#include "shared/settings/ini_text.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::TempDir;

TEST(SparArray, FileWithoutSparsGivesAnEmptyList)
{
    TempDir dir;
    dir.Write("a.pan", "[Panels]\nNumero=4\n");
    CSparArray list;
    list.Add(CSpar());
    list.Load(CIniFile(dir / "a.pan"));
    EXPECT_EQ(list.GetSize(), 0);
}

TEST(SparArray, SaveAndLoad)
{
    TempDir dir;
    CIniFile file(dir / "a.pan");
    CSparArray list;
    CSpar s;
    s.m_strNome = "Anteriore";
    s.m_dWidth[0] = 3.14159;
    list.Add(s);
    s.m_strNome = "Posteriore";
    s.m_dPosX[1] = 70.0;
    EXPECT_EQ(list.Add(s), 1);
    ASSERT_TRUE(list.Save(file));

    const std::string text = dir.Read("a.pan");
    EXPECT_EQ(text.rfind("[Spars]\nNumero=2\n\n[Spar#0]\nNome=Anteriore\n", 0), 0u) << text;
    EXPECT_NE(text.find("[Spar#1]\nNome=Posteriore\n"), std::string::npos);
    EXPECT_NE(text.find("Width0=3.1416\n"), std::string::npos);
    EXPECT_NE(text.find("PosX1=70.0000\n"), std::string::npos);

    CSparArray back;
    back.Load(file);
    ASSERT_EQ(back.GetSize(), 2);
    EXPECT_EQ(back[0].m_strNome, "Anteriore");
    EXPECT_DOUBLE_EQ(back[0].m_dPosX[1], 30.0);
    EXPECT_EQ(back[1].m_strNome, "Posteriore");
    EXPECT_DOUBLE_EQ(back[1].m_dWidth[0], 3.1416);
    EXPECT_DOUBLE_EQ(back[1].m_dPosX[1], 70.0);

    // A shorter list leaves the later sections where they were.
    back.RemoveAt(1);
    ASSERT_TRUE(back.Save(file));
    EXPECT_EQ(file.GetInt("Spars", "Numero", -1), 1);
    EXPECT_EQ(file.GetString("Spar#1", "Nome", ""), "Posteriore");
}

TEST(SparArray, NothingCarriesOverBetweenSpars)
{
    TempDir dir;
    dir.Write("a.pan", "[Spars]\nNumero=3\n[Spar#0]\nNome=A\nWidth0=7\nTipoEntrataFiloCaldo=1\n[Spar#1]\nNome=B\n");
    CSparArray list;
    list.Load(CIniFile(dir / "a.pan"));
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_DOUBLE_EQ(list[0].m_dWidth[0], 7.0);
    EXPECT_DOUBLE_EQ(list[1].m_dWidth[0], 5.0);
    EXPECT_EQ(list[1].m_nTipoEntrataFiloCaldo, 0);
    EXPECT_EQ(list[2].m_strNome, "Spar#2");  // counted but missing: all defaults
}

TEST(SparArray, AFailedSaveSaysSo)
{
    TempDir dir;
    CIniFile file(dir / "a.pan");
    CSparArray list;
    list.Add(CSpar());
    file.SetFailureHookForTests([](CIniFile::WriteStep step) { return step == CIniFile::WriteStep::Rename; });
    EXPECT_FALSE(list.Save(file));
    EXPECT_FALSE(std::filesystem::exists(dir / "a.pan"));
}

// The panel files keep their spars in a text held in memory: the same keys, the same bytes, the
// same values back, and a name the format cannot hold refused without losing the other keys.
TEST(SparArray, InMemoryTextAsTheFile)
{
    TempDir dir;
    CSparArray list;
    CSpar s;
    s.m_strNome = "Anteriore";
    s.m_dAngolo[1] = -2.5;
    list.Add(s);
    s.m_strNome = "Posteriore";
    s.m_nTipoEntrataFiloCaldo = 1;
    list.Add(s);
    CIniFile file(dir / "a.pan");
    ASSERT_TRUE(list.Save(file));
    CIniText text;
    ASSERT_TRUE(list.Save(text));
    EXPECT_EQ(text.Serialise(), dir.Read("a.pan"));

    CSparArray back;
    back.Load(text);
    ASSERT_EQ(back.GetSize(), 2);
    EXPECT_EQ(back[1].m_strNome, "Posteriore");
    EXPECT_DOUBLE_EQ(back[1].m_dAngolo[1], -2.5);
    EXPECT_EQ(back[1].m_nTipoEntrataFiloCaldo, 1);

    list[0].m_strNome = "due\nrighe";
    list[0].m_nTipoSezione = 3;
    EXPECT_FALSE(list.Save(text));
    EXPECT_EQ(text.GetString("Spar#0", "Nome", ""), "Anteriore");
    EXPECT_EQ(text.GetInt("Spar#0", "TipoSezione", -1), 3);
}

// Three spars at station 1 (computed y c, height h, hot-wire entry e):
//   A: c 10, h 2, e 0   B: c 4, h 1, e 1   C: c 6, h 3, e 1
CSparArray ThreeSpars()
{
    const double c[] = {10.0, 4.0, 6.0}, h[] = {2.0, 1.0, 3.0};
    const int e[] = {0, 1, 1};
    CSparArray list;
    for (int i = 0; i < 3; ++i) {
        CSpar s;
        s.m_dHeight[1] = h[i];
        s.m_nTipoEntrataFiloCaldo = e[i];
        list.Add(s);
        list[i].m_dPosYCalc[1] = c[i];  // a working value: Add does not copy it
    }
    return list;
}

TEST(SparArray, Counts)
{
    const CSparArray list = ThreeSpars();
    int with = -1, without = -1;
    list.CountByKind(with, without);
    EXPECT_EQ(with, 2);
    EXPECT_EQ(without, 1);

    int notAbove = -1, above = -1;
    list.CountByPosition(notAbove, above, 1, 6.0);  // 10 > 6 above; 4 and 6 not
    EXPECT_EQ(above, 1);
    EXPECT_EQ(notAbove, 2);

    // y = 5: A: 5 < 12 -> out3; 5 > 8 no.  B: 5 < 5 no; 5 > 3 -> out2.  C: 5 < 9 -> out4; 5 > 3 -> out2.
    int o1 = -1, o2 = -1, o3 = -1, o4 = -1;
    list.CountCrossing(o1, o2, o3, o4, 1, 5.0);
    EXPECT_EQ(o1, 0);
    EXPECT_EQ(o2, 2);
    EXPECT_EQ(o3, 1);
    EXPECT_EQ(o4, 1);
    // y = 9: A: 9 < 12 -> out3; 9 > 8 -> out1.  B: no; 9 > 3 -> out2.  C: 9 < 9 no; 9 > 3 -> out2.
    list.CountCrossing(o1, o2, o3, o4, 1, 9.0);
    EXPECT_EQ(o1, 1);
    EXPECT_EQ(o2, 2);
    EXPECT_EQ(o3, 1);
    EXPECT_EQ(o4, 0);
}

}  // namespace
}  // namespace velmora

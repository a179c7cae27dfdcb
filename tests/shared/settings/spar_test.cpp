/*
 * Checks how one CSpar travels to and from its numbered section of a settings file, and which of
 * its values survive a copy. The first test reads a nearly empty section over a record already in
 * use; the others start from the filled record of SampleSpar. That record holds stored values,
 * which have keys in the file, and working values, which have none. The write and copy tests rely
 * on this split.
 */
#include "shared/settings/spar.h"

#include "shared/settings/ini_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::TempDir;

TEST(Spar, MissingKeysReadTheirDefaults)
{
    TempDir dir;
    dir.Write("a.pan", "[Spar#3]\nTipoSezione=2\n");
    CSpar spar;
    // Values unlike the defaults, so the checks below show that Read replaces what the record held
    // when a key is missing: 99.0 must become 5.0, not stay.
    spar.m_strNome = "vecchio";
    spar.m_dWidth[0] = 99.0;
    spar.m_nLunghezzaACentina = 3;
    spar.Read(CIniFile(dir / "a.pan"), 3);
    // The default name follows the index given to Read: 3 gives "Spar#3".
    EXPECT_EQ(spar.m_strNome, "Spar#3");
    EXPECT_EQ(spar.m_nTipoSezione, 2);
    EXPECT_EQ(spar.m_nLunghezzaDaCentina, 1);
    EXPECT_EQ(spar.m_nLunghezzaACentina, 10);
    EXPECT_DOUBLE_EQ(spar.m_dWidth[0], 5.0);
    EXPECT_DOUBLE_EQ(spar.m_dHeight[1], 5.0);
    EXPECT_DOUBLE_EQ(spar.m_dPosX[1], 30.0);
    EXPECT_EQ(spar.m_nPosXPerc, 1);
    EXPECT_DOUBLE_EQ(spar.m_dAngolo[0], 0.0);
    EXPECT_EQ(spar.m_nTipoEntrataFiloCaldo, 0);
}

CSpar SampleSpar()
{
    CSpar s;
    s.m_strNome = "Longherone";
    s.m_nTipoSezione = 1;
    s.m_nApplicaRastremazione = 1;
    s.m_nApplicaFormaEllittica = 0;
    s.m_nTipoLunghezza = 1;
    s.m_nLunghezzaDaCentina = 2;
    s.m_nLunghezzaACentina = 7;
    s.m_nTipoPosY = 2;
    s.m_dWidth[0] = 6.35;
    s.m_dWidth[1] = 3.0;
    // More than four decimals, to make the rounding visible: it is written as 10.1235 and reads
    // back as that, not as 10.123456.
    s.m_dHeight[0] = 10.123456;
    s.m_dHeight[1] = 4.5;
    s.m_dPosX[0] = 25.0;
    s.m_dPosX[1] = 27.5;
    s.m_nPosXPerc = 0;
    s.m_dPosY[0] = -1.25;
    s.m_dPosY[1] = 0.5;
    s.m_nPosYPerc = 1;
    s.m_dAngolo[0] = 2.0;
    s.m_dAngolo[1] = -3.0;
    s.m_nTipoEntrataFiloCaldo = 1;
    // These last two are working values, set away from a new record's 5.0 and 0.0 so that a copy
    // carrying them over would show.
    s.m_dWidth[2] = 77.0;
    s.m_dPosYCalc[0] = 8.0;
    return s;
}

TEST(Spar, WritesItsSectionWithFourDecimals)
{
    TempDir dir;
    CIniFile file(dir / "a.pan");
    ASSERT_TRUE(SampleSpar().Write(file, 1));
    // The whole file is compared, so key order counts too, and an added key for a working value
    // would fail here.
    EXPECT_EQ(dir.Read("a.pan"),
              "[Spar#1]\n"
              "Nome=Longherone\n"
              "TipoSezione=1\n"
              "ApplicaRastremazione=1\n"
              "ApplicaFormaEllittica=0\n"
              "TipoLunghezza=1\n"
              "LunghezzaDaCentina=2\n"
              "LunghezzaACentina=7\n"
              "TipoPosY=2\n"
              "Width0=6.3500\n"
              "Width1=3.0000\n"
              "Height0=10.1235\n"
              "Height1=4.5000\n"
              "PosX0=25.0000\n"
              "PosX1=27.5000\n"
              "PosXPerc=0\n"
              "PosY0=-1.2500\n"
              "PosY1=0.5000\n"
              "PosYPerc=1\n"
              "Angolo0=2.0000\n"
              "Angolo1=-3.0000\n"
              "TipoEntrataFiloCaldo=1\n");
    CSpar back;
    back.Read(file, 1);
    EXPECT_EQ(back.m_strNome, "Longherone");
    EXPECT_EQ(back.m_nTipoPosY, 2);
    EXPECT_DOUBLE_EQ(back.m_dHeight[0], 10.1235);
    EXPECT_DOUBLE_EQ(back.m_dPosY[0], -1.25);
    EXPECT_EQ(back.m_nTipoEntrataFiloCaldo, 1);
    EXPECT_DOUBLE_EQ(back.m_dWidth[2], 5.0);  // working values are not stored
}

TEST(Spar, CopiesCarryOnlyTheStoredValues)
{
    const CSpar original = SampleSpar();
    CSpar copy(original);
    EXPECT_EQ(copy.m_strNome, "Longherone");
    EXPECT_EQ(copy.m_nLunghezzaACentina, 7);
    EXPECT_DOUBLE_EQ(copy.m_dWidth[0], 6.35);
    EXPECT_DOUBLE_EQ(copy.m_dAngolo[1], -3.0);
    EXPECT_DOUBLE_EQ(copy.m_dWidth[2], 5.0);      // as a new record
    EXPECT_DOUBLE_EQ(copy.m_dPosYCalc[0], 0.0);

    CSpar assigned;
    // 1.5 is neither the source's 77.0 nor a new record's 5.0, so the check below tells keeping
    // the value from copying or resetting it.
    assigned.m_dWidth[2] = 1.5;
    assigned.m_dPosXCalc[1] = 4.0;
    assigned = original;
    EXPECT_EQ(assigned.m_nTipoSezione, 1);
    EXPECT_DOUBLE_EQ(assigned.m_dHeight[1], 4.5);
    EXPECT_DOUBLE_EQ(assigned.m_dWidth[2], 1.5);  // its own working values stay
    EXPECT_DOUBLE_EQ(assigned.m_dPosXCalc[1], 4.0);
}

}  // namespace
}  // namespace velmora

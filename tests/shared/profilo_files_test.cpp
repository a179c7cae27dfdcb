/*
 * Reads a set of published airfoil files through CProfilo and checks what holds for any sensible
 * section, not single coordinates. Each case loads one file and compares its name, then checks
 * that the chord runs from 0 to 100, that both surfaces go from nose to tail, and that the upper
 * one lies above the lower. Nothing may have been reported along the way.
 */
#include "archive_fixture.h"

#include "shared/profilo.h"
#include "shared/section_file_text.h"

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

// Looks at the first points alone, relying on both surfaces being stored from the nose backwards.
// Neither surface may be empty.
double MinX(const CProfilo& p)
{
    return std::min(p.m_upper.GetAt(0)->x, p.m_lower.GetAt(0)->x);
}

// Goes through all points, because the last one of a surface need not be the farthest back.
double MaxX(const CProfilo& p)
{
    double m = -1e9;
    for (const CPointArray* s : {&p.m_upper, &p.m_lower})
        for (int i = 0; i < s->GetSize(); ++i)
            m = std::max(m, s->GetAt(i)->x);
    return m;
}

// ---- the public corpus ------------------------------------------------------------------------

struct CorpusFile {
    // Relative to the airfoils folder, with its subfolder.
    const char* file;
    const char* name;  // the name the file gives
};

class SeligCorpus : public ::testing::TestWithParam<CorpusFile> {};

TEST_P(SeligCorpus, ReadsNamesAndANormalisedChord)
{
    // Created before the file is read, so that it is in place for anything the reading reports.
    RecordingReporter reporter;
    CProfilo p;
    ASSERT_TRUE(p.ReadDatFile(Airfoil(GetParam().file), false, true, false)) << GetParam().file;
    EXPECT_EQ(p.m_name, GetParam().name);
    // Fatal on failure, since the lines below use the first and last points of both surfaces.
    ASSERT_GE(p.m_upper.GetSize(), 3);
    ASSERT_GE(p.m_lower.GetSize(), 3);
    EXPECT_NEAR(MinX(p), 0.0, 1e-9);
    EXPECT_NEAR(MaxX(p), 100.0, 1e-9);
    // Both surfaces start at the shared nose and run forwards to the trailing edge.
    EXPECT_NEAR(p.m_upper.GetAt(0)->x, 0.0, 0.01);
    // Looser than the 1e-9 above: that check takes the smaller of the two starting points, while
    // here each surface has to begin near the nose by itself.
    EXPECT_NEAR(p.m_lower.GetAt(0)->x, 0.0, 0.01);
    // A surface may end short of the full chord, so 90 is enough here; MaxX() has already shown
    // that some point reaches 100.
    EXPECT_GT(p.m_upper.GetLast()->x, 90.0);
    EXPECT_GT(p.m_lower.GetLast()->x, 90.0);
    // A real section: the upper side lies above the lower one at mid chord.
    EXPECT_GT(p.m_upper.YAtX(50.0, true) - p.m_lower.YAtX(50.0, true), 0.5) << GetParam().file;
    EXPECT_TRUE(reporter.Empty());
}

// The names are expected exactly as the files spell them, with double spaces and tabs, and may
// differ from the file name: la203t.dat calls itself "LA230A  blunt TE". No name generator is
// passed, so the tests are numbered; paths hold characters that a test name can't have, which is
// why a failure prints the file.
INSTANTIATE_TEST_SUITE_P(
    Files, SeligCorpus,
    ::testing::Values(
        CorpusFile{"aerosandbox_uiuc/s1223.dat", "S1223HiRes"}, CorpusFile{"aerosandbox_uiuc/mh32.dat", "MH 32  8.7%"},
        CorpusFile{"aerosandbox_uiuc/ag35.dat", "AG35"}, CorpusFile{"aerosandbox_uiuc/fx63137.dat", "WORTMANN FX 63-137 AIRFOIL"},
        CorpusFile{"aerosandbox_uiuc/goe222.dat", "GOE 222 (MVA H.33) AIRFOIL"},
        CorpusFile{"aerosandbox_uiuc/naca2412.dat", "NAca 2412 By Naca.exe D. LEDNICER"},
        CorpusFile{"aerosandbox_uiuc/phonix10.dat", "phonix10"}, CorpusFile{"aerosandbox_uiuc/goe10k.dat", "GOE 10K AIRFOIL"},
        CorpusFile{"aerosandbox_uiuc/ea61009.dat", "EPPLER EA 6(-1)-009 AIRFOIL"},
        CorpusFile{"aerosandbox_uiuc/ah93w480b.dat", "AH 93-W-480B"},
        CorpusFile{"aerosandbox_uiuc/bacnlf.dat", "BOEING HSNLF AIRFOIL"},
        CorpusFile{"aerosandbox_uiuc/naca23021.dat", "NACA 23021"},
        CorpusFile{"aerosandbox_uiuc/hn1033a.dat", "HN-1033A HLG Norbert Habbe"}, CorpusFile{"aerosandbox_uiuc/ds21.dat", "DS 21 coords   (c)Joe Wurts"},
        CorpusFile{"aerosandbox_uiuc/azavempT.dat", "profil aile volante emplanture A-Z 2002   Visuaro/TraCFoil"},
        CorpusFile{"aerosandbox_uiuc/nm26-3smoothed.dat",
                   "NM26-3 smoothed pour le saumon (c)Nicolas Mathis kipecoul.e-monsite.com/pages/profil-f3k/serie-nm26.html"}, CorpusFile{"aerosandbox_uiuc/e297.dat", "EPPLER 297 AIRFOIL"},
        CorpusFile{"aerosandbox_uiuc/vr8b.dat", "BOEING-VERTOL VR-8 AIRFOIL WITH TAB"},
        CorpusFile{"aerosandbox_uiuc/sc1095r8.dat", "SIKORSKY SC1094R8 AIRFOIL"},
        CorpusFile{"aerosandbox_uiuc/tasopt-c090.dat", "NC090"},
        CorpusFile{"airfoiltools_uiuc_lednicer/naca23012-il.dat", "NACA 23012  12%"},
        CorpusFile{"xfoil_runs/e387.dat", "E387"}, CorpusFile{"xfoil_runs/la203t.dat", "LA230A  blunt TE"},
        CorpusFile{"xfoil_runs/lnv109a.dat", "LNV-109A"}, CorpusFile{"xfoil_runs/dae11.dat", "DAE 11"},
        CorpusFile{"pyaero/Jedelsky_EJ1.txt", "Jedeslsky EJ1"}, CorpusFile{"pyaero/Makarov KPS Long Root.txt", "Makarov KPS Long Root"},
        CorpusFile{"pyaero/DP-1.89-7.83.txt", "DP 1.89/7.83  (c)\"Dirk Pflug\""}, CorpusFile{"pyaero/hn1033a_wrong_format_for_testing.dat", "HProfilbeiwerte"},
        CorpusFile{"pyaero/NACA0012.txt", "NACA0012"}, CorpusFile{"pyaero/clarky.dat", "CLARK\tY\tAIRFOIL"},
        CorpusFile{"aitorol78/HT 12~1.dat", "HT 12~1"}, CorpusFile{"aitorol78/WE355_93.DAT", "WE3.55/9.33"},
        CorpusFile{"aitorol78/NACA 0010.dat", "NACA 0010"}, CorpusFile{"aitorol78/PW98-mod.dat", "PW98-mod"},
        CorpusFile{"xoptfoil/naca_flyingwing.dat", "NACA Flying Wing"}, CorpusFile{"xoptfoil/ag18_plain.dat", "ag18_plain"},
        CorpusFile{"winggcodebuilder/test.dat", "TEST 0.0% smoothed"}));

}  // namespace
}  // namespace velmora::test

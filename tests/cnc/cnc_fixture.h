// The CNC test panel on the test archive: NACA 0012 at a 250 mm root and a 150 mm tip, 800 mm
// long, between carriages 1000 mm apart, 100 mm from each, in a 50 mm block, kerf 1 mm; and the
// G-code writer of the test in millimetres with its settings file in the test's program folder.
#pragma once

#include "cnc/cut_path.h"
#include "cnc/gcode_writer.h"
#include "panels/foam_fixture.h"
#include "shared/settings/unita_misura.h"
#include "support/recording_reporter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace velmora::test {

inline CSpar CncSpar(double x, int entry, double width = 8.0, const char* name = "")
{
    CSpar s;
    s.m_dPosX[0] = s.m_dPosX[1] = x;
    s.m_dPosY[0] = s.m_dPosY[1] = 0.0;
    s.m_dWidth[0] = s.m_dWidth[1] = width;
    s.m_dHeight[0] = s.m_dHeight[1] = 6.0;
    s.m_nTipoEntrataFiloCaldo = entry;
    s.m_strNome = name;
    return s;
}

inline CAlleggerimento CncHole(double x1, double x2)
{
    CAlleggerimento h;
    h.TipoSezione = 1;
    h.SpessBordoPerc = 15.0;
    h.x1_0 = h.x1_1 = x1;
    h.x2_0 = h.x2_1 = x2;
    return h;
}

class CncPanelTest : public FoamPanelTest {
protected:
    void SetUp() override
    {
        FoamPanelTest::SetUp();
        m_units.SetCode(CDialUnitaMisura::kMillimetres);
        m_writer.SetUnits(&m_units);
    }
    void Build(CPannello_Pol_Cnc& p) const
    {
        p.NomeProfilo0 = m_names[kNaca0012];
        p.NomeProfilo1 = m_names[kNaca0012];
        p.Corda0 = 250.0;
        p.Corda1 = 150.0;
        p.Lunghezza = 800.0;
        p.Freccia = 20.0;
        p.Incidenza0 = p.Incidenza1 = 0.0;
        p.DistanzaCarrelli = 1000.0;
        p.DimaD[0] = p.DimaD[1] = 100.0;
        p.DimaT = 50.0;
        p.DimaH[0] = p.DimaH[1] = 25.0;
        p.ModoKerf = 1;
        p.m_Kerf0 = p.m_Kerf1 = 1.0;
        p.m_InOutLen = 10.0;
        p.OffsetOverBlock = 10.0;
        p.MaxXCarrello = 600.0;
        p.MaxYCarrello = 400.0;
        p.m_nPreviewMode = -1;
    }
    // The writer's settings as a test wants them, stored where the writer reloads them.
    void Settings(const std::function<void(CDialGCode4Assi&)>& change)
    {
        change(m_writer);
        ASSERT_TRUE(m_writer.SaveSettings());
    }
    std::string Write(CPannello_Pol_Cnc& p, int* result = nullptr)
    {
        std::ostringstream out;
        const int r = GenerateCutPath(p, m_writer, &out, 0, 1);
        if (result)
            *result = r;
        return out.str();
    }
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    // The lines strictly between two comment lines (";" prefix).
    static std::vector<std::string> Between(const std::vector<std::string>& lines, const std::string& from,
        const std::string& to)
    {
        std::vector<std::string> out;
        bool in = false;
        for (const std::string& l : lines) {
            if (l == "; " + from) {
                in = true;
                continue;
            }
            if (in && l == "; " + to)
                break;
            if (in)
                out.push_back(l);
        }
        return out;
    }

    CDialUnitaMisura m_units;
    CDialGCode4Assi m_writer;
};

} // namespace velmora::test

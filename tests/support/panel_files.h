// Panel files for the tests of the panel windows: a ribbed and a foam panel of a 350 mm root and
// a 200 mm tip over a 1000 mm span, written into the panels folder of the current program folder.
// Header only: the users link the panels.
#pragma once

#include "panels/pannello.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace velmora::test {

struct TestPanelFormats {
    double planformWidth = 1200.0;
    double planformHeight = 500.0;
    double sheetWidth = 420.0;  // A3 landscape for the parts
    double sheetHeight = 297.0;
};

inline void FillTestPanel(CPannelloBase& p, const std::string& name, const std::string& root, const std::string& tip,
                          const TestPanelFormats& formats)
{
    p.m_strNome = name;
    p.NomeProfilo0 = root;
    p.NomeProfilo1 = tip;
    p.Corda0 = 350.0;
    p.Corda1 = 200.0;
    p.Lunghezza = 1000.0;
    for (CPrintFormat& f : p.Formati) {
        f.Tipo = 1;
        f.Dx = formats.sheetWidth;
        f.Dy = formats.sheetHeight;
    }
    p.Formati[0].Dx = formats.planformWidth;
    p.Formati[0].Dy = formats.planformHeight;
}

// False (with the failure recorded) when the file could not be written.
// `more` sets what else the panel carries (spars, sheeting...) before it is written.
inline bool SaveTestRibbedPanel(const std::string& name, const std::string& root, const std::string& tip, int ribs,
                                const TestPanelFormats& formats = {}, const std::function<void(CPannello&)>& more = {})
{
    CPannello p;
    FillTestPanel(p, name, root, tip, formats);
    p.NumCentine = ribs;
    if (more)
        more(p);
    if (!p.ComputePlanform()) {
        ADD_FAILURE() << "planform of " << name;
        return false;
    }
    p.RibStations.RemoveAll();
    for (int i = 0; i < ribs; ++i)
        p.RibStations.Add(ribs > 1 ? i * p.LunghezzaST / (ribs - 1) : 0.0, 0.0, 1);
    const bool saved = p.SavePan();
    EXPECT_TRUE(saved) << name;
    return saved;
}

inline bool SaveTestFoamPanel(const std::string& name, const std::string& root, const std::string& tip,
                              const TestPanelFormats& formats = {})
{
    CPannello_Pol p;
    FillTestPanel(p, name, root, tip, formats);
    const bool saved = p.SavePan();
    EXPECT_TRUE(saved) << name;
    return saved;
}

}  // namespace velmora::test

// The start of a design session: the section written for the solver, the solver started in a
// session of ours with the section loaded and the routine's menu entered, its plot window found
// and placed below the command strip.
//
// A session that started is always ended by the one who holds it (EndSession), whatever way
// the sheet ends; a start that fails after the solver was started ends it itself.
#pragma once

#include "xfoil/design/design_link.h"
#include "xfoil/design/design_save.h"
#include "xfoil/design/gdes_commands.h"
#include "xfoil/design/inverse_commands.h"
#include "xfoil/session/window_finder.h"

#include <chrono>
#include <memory>
#include <string>

class CDatabase;

namespace velmora {

// The strip of the command sheet across the top of the work area and the plot window's place
// below it.
inline constexpr int kDesignStripHeight = 120;
X11Rect DesignStripRect(const X11Rect& workArea);
X11Rect DesignPlotRect(const X11Rect& workArea);

struct DesignSession {
    std::unique_ptr<CXFoilDesignLink> link;
    unsigned long plotWindow = 0;  // 0 without an X11 display
    PanelingParameters paneling;   // PPAR: as the solver listed them
    // MDES and QDES: the operating point the session was started at.
    double alpha = 0;
    double liftCoefficient = 0;  // MDES only
    bool viscous = false;
    void End()
    {
        if (link)
            link->EndSession();
    }
};

enum class DesignStartResult {
    NoSection,  // the section is not in the archive: nothing was started
    Failed,     // the solver did not come up, or came up and was ended again (message shown)
    Running,
};

// The solver's plot window, looked for until `limit`: 0 when it did not appear (or there is no
// X11 display, which NoteNoX11 then tells the user once).
unsigned long FindPlotWindow(const CXFoilDesignLink& link, std::chrono::milliseconds limit);

// GDES phase 1: "LOAD a.dat", "PANE" when asked, the PPAR block with N when asked, "GDES",
// "RESE"; the plot window placed over the work area.
DesignStartResult StartGdesSession(const std::string& sectionName, const GdesStartSettings& settings,
                                   const X11Rect& workArea, CDatabase* database, DesignSession* session,
                                   std::chrono::milliseconds plotLimit = std::chrono::seconds(30));

// PPAR: "LOAD a.dat", the plot options for the screen width, "PPAR"; N, P, T and R read from the
// solver's listing (the limits 1). A listing that does not come or does not read within
// `readLimit` ends the session with a message.
DesignStartResult StartPparSession(const std::string& sectionName, const X11Rect& workArea, CDatabase* database,
                                   DesignSession* session,
                                   std::chrono::milliseconds plotLimit = std::chrono::seconds(15),
                                   std::chrono::milliseconds readLimit = std::chrono::seconds(15));

// MDES and QDES phase 1: the operating point (the solver's settings, VISC and MACH when viscous,
// "ALFA", "!" while it asks to go on iterating), the plot window placed, then the routine entered
// (MDES with the lift coefficient it states). A viscous start needs a Reynolds number above 0.
// Whatever fails after the solver was started ends the session with a message.
DesignStartResult StartInverseSession(DesignRoutine routine, const std::string& sectionName,
                                      const InverseStartSettings& settings, const X11Rect& workArea,
                                      CDatabase* database, DesignSession* session,
                                      std::chrono::milliseconds plotLimit = std::chrono::seconds(30));

}  // namespace velmora

// The end of a design session: the designed section taken out of the solver and stored, and
// the settings of the routines' start and save dialogs.
#pragma once

#include "xfoil/design/design_link.h"

#include <filesystem>
#include <string>

class CDatabase;
class CProfilo;

namespace velmora {

enum class DesignRoutine { Gdes, Ppar, Mdes, Qdes };
const char* DesignSection(DesignRoutine r);  // "GDES", "PPAR", "MDES", "QDES"
const char* DesignSuffix(DesignRoutine r);   // "_Mod_GDES", "_Mod_PPAR", "_Mod_MDES", "_Mod_QDES"
// MDES and QDES: the design stays in the solver's buffer until PANE makes it the current airfoil.
inline bool IsInverseDesign(DesignRoutine r)
{
    return r == DesignRoutine::Mdes || r == DesignRoutine::Qdes;
}

// [GDES] "PANE", "PPARN", "PPARN_Value".
struct GdesStartSettings {
    int pane = 1;
    int ppar = 1;
    int n = 80;
    void Load();
    bool Save() const;
};

// "TipoSalvataggio" and, except PPAR, "Interpola" of the routine's section.
struct DesignSaveSettings {
    int mode = 0;  // 0 "~N", 1 overwrite, 2 the typed name
    int interpolate = 1;
    void Load(DesignRoutine r);
    bool Save(DesignRoutine r) const;
};

// Leaves the routine's menus with the design as the solver's current airfoil (GDES: "EXEC";
// MDES and QDES: "PANE" at the top level),
// SAVEs it into a file of the session's folder that does not exist yet (so the solver never
// asks to overwrite) and reads it with the .dat reader into `section`. False with a message
// when the solver wrote nothing readable.
bool TakeDesignedSection(CXFoilDesignLink& link, DesignRoutine routine, CProfilo* section);

// Stores the designed section by save mode: 0 a new row under the old name with "~N", 1 the
// old row's coordinates replaced (its id, name and notes kept), 2 a new row with `newName`
// (refused with a message when empty or already taken: then false and nothing stored). With
// `interpolate` it is resampled first. The stored name in `storedName`.
bool StoreDesignedSection(CProfilo& designed, const std::string& oldName, int mode, const std::string& newName,
                          bool interpolate, CDatabase* database, std::string* storedName);

// A name for mode 2 is acceptable (not empty, not taken); else the message id to show.
int CheckNewSectionName(const std::string& name, CDatabase* database);

}  // namespace velmora

// The round trip of a section through the outside XFoil solver: the section goes out as a .dat
// file, a command script runs the solver on it, and the result comes back from "new.dat".
//
// It lives with the XFoil control rather than with the section record because it runs the
// solver; the record's library stays free of the control, which builds on it.
#pragma once

#include "xfoil/session/xfoil_session.h"

#include <chrono>
#include <filesystem>

class CProfilo;

namespace velmora {

// Writes the section to "old.dat" in the program folder (repanelled to 130 nodes a surface)
// unless `inputFile` names the script's input, deletes "new.dat", runs the script (its standard
// input; it reads the input file and writes "new.dat") and reads "new.dat" back. With `store`
// the result is stored in the archive as the .dat reader stores.
//
// Only a run that the solver ended by itself with status 0 is read. After a failed or killed
// run, or a "new.dat" that is missing or unreadable, "Problema in elaborazione Profilo." is
// shown, nothing is stored and the section is exactly as before (the repanelling for
// "old.dat" is done on a copy). `announce` shows "Profilo elaborato correttamente" on success.
// `limit` is the solver's time (ten seconds; tests shorten it).
bool ProcessThroughXFoil(CProfilo& section, const std::filesystem::path& script, bool announce, bool store,
    const std::filesystem::path& inputFile, std::chrono::milliseconds limit = kXFoilScriptTimeLimit);

} // namespace velmora

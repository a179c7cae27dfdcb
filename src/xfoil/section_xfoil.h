// The round trip of a section through the outside XFoil solver: the section goes out as a .dat
// file, a command script runs the solver on it, and the result comes back from "new.dat".
//
// It lives with the XFoil control rather than with the section record because it runs the
// solver; the record's library stays free of the control, which builds on it.
#pragma once

#include "xfoil/session/xfoil_session.h"

#include <chrono>
#include <filesystem>
#include <functional>

class CProfilo;

namespace velmora {

// Puts the run's own files (a script filled from a template, say) into its folder before the
// solver starts; false stops the run.
using XFoilRunPreparer = std::function<bool(const std::filesystem::path& runFolder)>;

// Runs in a private run folder of its own (CXFoilRunFolder), so that runs of other programs in
// the same program folder never see its files: writes the section there as "old.dat"
// (repanelled to 130 nodes a surface), or copies `inputFile` there under its own name when one is
// given, lets `prepare` add its files, runs the script (its standard input; it reads the input
// file and writes "new.dat" in its current folder) and reads "new.dat" back. A relative script
// name is a file of the run folder when `prepare` is given (the script it filled), else of the
// program folder (the supplied scripts). With `store`
// the result is stored in the archive as the .dat reader stores.
//
// Only a run that the solver ended by itself with status 0 is read. After a failed or killed
// run, or a "new.dat" that is missing or unreadable, "Problema in elaborazione Profilo." is
// shown with the folder where the run's files are kept, nothing is stored and the section is
// exactly as before (the repanelling for "old.dat" is done on a copy). `announce` shows
// "Profilo elaborato correttamente" on success. `limit` is the solver's time (zero: the fixed
// maximum time of the XFoil settings, XFoilScriptTimeLimit).
bool ProcessThroughXFoil(CProfilo& section, const std::filesystem::path& script, bool announce, bool store,
    const std::filesystem::path& inputFile, std::chrono::milliseconds limit = {},
    const XFoilRunPreparer& prepare = {});

} // namespace velmora

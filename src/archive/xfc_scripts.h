// The archive's XFoil script elaborations: a command script (.xfc) that the solver runs on one
// archive section, which loads "old.dat" and saves "new.dat". The scripts supplied beside the
// program interpolate ("Interp.xfc") and smooth the surface with growing strength
// ("Smooth1.xfc" .. "Smooth4.xfc"); a user may run a script file of his own.
#pragma once

#include <filesystem>
#include <string>

namespace velmora {

// The script of an elaboration command of the archive menu ("" for another id).
std::string XfcScriptOfCommand(int id);

// Loads the section by name from the program's archive (g_pDatabase) and runs the script on it (a relative name is a file of the program
// folder; the script is the solver's standard input, never a command line). The result replaces
// the section's own row (its name from the name line of "new.dat"), announced with "Profilo
// elaborato correttamente". When no result can be read, "Problema in elaborazione Profilo." is
// shown and the row is as it was. False also when no section has the name.
bool RunXfcScriptOnSection(const std::string& name, const std::filesystem::path& script);

}  // namespace velmora

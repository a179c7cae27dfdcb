/*
 * Maps menu commands to solver scripts and runs a script on a section loaded by name from the
 * archive.
 */
#include "archive/xfc_scripts.h"

#include "shared/database/database.h"
#include "shared/section/profilo.h"
#include "xfoil/section_xfoil.h"

namespace velmora {

std::string XfcScriptOfCommand(int id)
{
    switch (id) {
    case 32918: return "Interp.xfc";
    case 32919: return "Smooth1.xfc";
    case 32920: return "Smooth2.xfc";
    case 32921: return "Smooth3.xfc";
    case 32922: return "Smooth4.xfc";
    default: return std::string();
    }
}

bool RunXfcScriptOnSection(const std::string& name, const std::filesystem::path& script)
{
    // Missing input ends here, before a section is loaded; default commands reach this with the
    // empty script name that XfcScriptOfCommand gives them.
    if (name.empty() || script.empty() || g_pDatabase == nullptr)
        return false;
    CProfilo section;
    if (!section.LoadByName(name, false, g_pDatabase))
        return false;
    return ProcessThroughXFoil(section, script, true, true, std::filesystem::path());
}

}  // namespace velmora

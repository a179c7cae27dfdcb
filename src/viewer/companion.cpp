/*
 * Settles the locale, folders, help book and string table of a companion program, working from one
 * constant CCompanionValues record per program. The locale text becomes a language code, which
 * then picks the help book and the catalog laid over the built-in strings. A folder that cannot be
 * had comes back as an empty path, so callers test for empty; the settings file alone falls back
 * to the program's folder.
 */
#include "viewer/companion.h"

#include "platform/string_table.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <system_error>

extern "C" const unsigned char quarnel_builtin_strings[];
extern "C" const unsigned char brasko_builtin_strings[];

namespace velmora {

const CCompanionValues& QuarnelValues()
{
    static const CCompanionValues v{"Quarnel", "FenvikTeam software", "Quarnel", "",
                                    "velmora.htb", "velmora.htb", "html/AUG.70.023.htm"};
    return v;
}

const CCompanionValues& BraskoValues()
{
    // Built on the first call and the same object ever after. ApplyCompanionStrings recognises
    // Brasko by this address, so pass the reference on and not a copy.
    static const CCompanionValues v{"Brasko", "FenvikTeam software", "Brasko", "BraskoITA.txt",
                                    "Velmora.htb", "VelmoraE.htb", "html/hidd_brasko.htm"};
    return v;
}

std::string SystemLocaleName()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        // A variable that is set but empty counts as unset: LC_ALL="" with LANG=it_IT yields
        // it_IT.
        if (v && *v)
            return v;
    }
    return "";
}

int DefaultLanguageCode(std::string_view locale)
{
    for (std::string_view italian : {"it_IT", "it_CH"}) {
        if (locale.substr(0, italian.size()) != italian)
            continue;
        // The name must end here or go on with a codeset or modifier: it_IT.UTF-8 and it_CH@euro
        // match, while it_ITA and a bare "it" fall through to English.
        if (locale.size() == italian.size() || locale[italian.size()] == '.' || locale[italian.size()] == '@')
            return kCompanionItalian;
    }
    return kCompanionEnglish;
}

namespace {

// $XDG_CONFIG_HOME, else ~/.config with the home folder from the environment or, without one,
// from the user database (never a shared folder such as /tmp).
std::filesystem::path ConfigBase()
{
    // A relative value is ignored, since it would move the settings with the current directory.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return xdg;
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::filesystem::path(home) / ".config";
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_dir && *pw->pw_dir)
        return std::filesystem::path(pw->pw_dir) / ".config";
    return {};
}

}  // namespace

std::filesystem::path ApplicationDataFolder()
{
    std::filesystem::path base = ConfigBase();
    std::error_code ec;
    // The error_code overload keeps an unreadable base from throwing; it simply counts as absent.
    return !base.empty() && std::filesystem::is_directory(base, ec) ? base : std::filesystem::path();
}

std::filesystem::path CompanionUserFolder(const CCompanionValues& values)
{
    std::filesystem::path base = ApplicationDataFolder();
    if (base.empty())
        return {};
    std::filesystem::path folder = base / values.folderName;
    std::error_code ec;
    // The outcome is judged by the directory test below, so a folder that already exists and one
    // just created pass alike.
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec))
        return {};
    // Appending an empty component leaves a trailing separator on the path.
    return folder / "";
}

std::filesystem::path CompanionSettingsFile(const std::filesystem::path& userFolder,
                                            const std::filesystem::path& programFolder,
                                            const std::string& executableName)
{
    const std::string name = executableName + ".INI";
    return userFolder.empty() ? programFolder / name : userFolder / name;
}

std::filesystem::path CompanionProfileFile(const CCompanionValues& values)
{
    // Built on ConfigBase directly, so the path is returned even while the configuration folder
    // does not exist yet; nothing is created here.
    std::filesystem::path base = ConfigBase();
    if (base.empty())
        return {};
    return base / values.company / (values.title + ".conf");
}

std::string CompanionHelpBook(const CCompanionValues& values, int code)
{
    return code == kCompanionItalian ? values.helpBookCode0 : values.helpBookOther;
}

std::filesystem::path CompanionCatalogPath(const CCompanionValues& values, const std::filesystem::path& programFolder,
                                           int code)
{
    // An empty program folder must stop here, or the result would be a relative path searched from
    // the current directory.
    if (code != kCompanionItalian || values.catalogForCode0.empty() || programFolder.empty())
        return {};
    return programFolder / "languages" / values.catalogForCode0;
}

bool ApplyCompanionStrings(const CCompanionValues& values, const std::filesystem::path& programFolder, int code)
{
    StringTable table;
    table.Parse(reinterpret_cast<const char*>(&values == &BraskoValues() ? brasko_builtin_strings
                                                                           : quarnel_builtin_strings));
    bool taken = false;
    std::filesystem::path catalog = CompanionCatalogPath(values, programFolder, code);
    if (!catalog.empty()) {
        std::ifstream in(catalog, std::ios::binary);
        if (in) {
            std::stringstream ss;
            ss << in.rdbuf();
            StringTable translated;
            translated.Parse(ss.str());
            // Overlaid on the built-in table instead of replacing it, so that strings the catalog
            // lacks can stay English.
            table.Overlay(translated);
            taken = true;
        }
    }
    // The shared table is replaced only once complete, and on every call, so switching back to
    // English drops the earlier overlay.
    Strings() = std::move(table);
    return taken;
}

}  // namespace velmora

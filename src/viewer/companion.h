// What differs between the two companion programs that share one application shell, and the
// shell's logic that needs no window: language code, per-user folder, settings file, profile,
// help book and the string tables.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

struct CCompanionValues {
    std::string title;          // program title (string 57344) and profile name
    std::string company;        // profile company key
    std::string folderName;     // per-user folder under the application-data folder
    std::string catalogForCode0;  // language catalog for code 0 ("" when the program has none)
    std::string helpBookCode0;  // help book for code 0
    std::string helpBookOther;  // help book for every other code
    std::string helpTopic;      // topic opened by Help > Contents
};

const CCompanionValues& QuarnelValues();
const CCompanionValues& BraskoValues();

constexpr int kCompanionItalian = 0;
constexpr int kCompanionEnglish = 1;

// The locale name the program runs under: LC_ALL, else LC_MESSAGES, else LANG ("" when none).
std::string SystemLocaleName();
// 0 (Italian) for the Italian locales of Italy and Switzerland, else 1.
int DefaultLanguageCode(std::string_view locale);

// The user's application-data folder ($XDG_CONFIG_HOME, else ~/.config); empty when it does not
// exist.
std::filesystem::path ApplicationDataFolder();
// <application data>/<folder name>/, created when missing; empty when that is not possible.
std::filesystem::path CompanionUserFolder(const CCompanionValues& values);
// The settings file: <per-user folder><executable name>.INI, or beside the program when there
// is no per-user folder.
std::filesystem::path CompanionSettingsFile(const std::filesystem::path& userFolder,
                                            const std::filesystem::path& programFolder,
                                            const std::string& executableName);
// The profile file: <config>/<company>/<title>.conf (empty when the user has no home folder).
std::filesystem::path CompanionProfileFile(const CCompanionValues& values);

std::string CompanionHelpBook(const CCompanionValues& values, int code);
// Catalogs come only from the program's own folder, never from a search path.
std::filesystem::path CompanionCatalogPath(const CCompanionValues& values, const std::filesystem::path& programFolder,
                                           int code);

// Makes the program-wide string table the companion's built-in English one, with its language
// catalog overlaid for the code when it has one and the file is there. True when a catalog was
// taken.
bool ApplyCompanionStrings(const CCompanionValues& values, const std::filesystem::path& programFolder, int code);

}  // namespace velmora

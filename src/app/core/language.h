// The interface languages and the files that go with each language code.
//
// Code 0 is the built-in Italian; codes 1-6 are English, French, German, Dutch, Spanish and
// Portuguese. A translation is a string-table catalog (same format as the built-in table, every
// message, menu label and tool-bar text by its id) in <program folder>/languages/, named after
// the language library it stands in for: VelmoraE.txt, VelmoraF.txt, VelmoraD.txt,
// VelmoraDutch.txt, VelmoraSpagn.txt, VelmoraPort.txt. A missing catalog keeps Italian.
#pragma once

#include <filesystem>
#include <string>

namespace velmora {

constexpr int kItalian = 0;
constexpr int kLanguageCount = 7;

// The catalog file name of a code ("" for 0 and for codes outside 1-6).
std::string LanguageCatalogName(int code);
std::filesystem::path LanguageCatalogPath(const std::filesystem::path& programFolder, int code);
// The tips file of a code: tips.txt for 0, tipsE.txt for 1 and for every unknown code.
std::string TipsFileName(int code);
// The help book: Velmora.htb for Italian, VelmoraE.htb for every other code.
std::string HelpFileName(int code);

// The language of the texts in use: the code when its catalog loaded, Italian (the built-in
// table) otherwise.
int LanguageInUse(int code, bool catalogLoaded);
// The toolkit's language and locale region for a code in use: {"it", "IT"}, {"en", "US"} ...;
// English for unknown codes.
struct ToolkitLocale {
    std::string iso;
    std::string region;
};
ToolkitLocale ToolkitLocaleOf(int code);

// Loads the catalog of a code over the built-in table (or the built-in table alone for 0 and
// unknown codes). True when a catalog was loaded.
bool ApplyLanguage(const std::filesystem::path& programFolder, int code);

}  // namespace velmora

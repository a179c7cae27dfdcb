/*
 * Turns a language code into its catalog, tips and help file names and its toolkit locale, and
 * loads the catalog. The tables are indexed directly by code, so their order must follow the codes
 * and their length kLanguageCount. ApplyLanguage's result is the kind of flag LanguageInUse
 * expects.
 */
#include "app/core/language.h"

#include "platform/string_table.h"

namespace velmora {

std::string LanguageCatalogName(int code)
{
    static const char* const names[] = {"", "VelmoraE.txt", "VelmoraF.txt", "VelmoraD.txt",
                                        "VelmoraDutch.txt", "VelmoraSpagn.txt", "VelmoraPort.txt"};
    // Code 0 is refused too, as Italian has no catalog; its empty entry only keeps the indices
    // aligned.
    if (code < 1 || code >= kLanguageCount)
        return "";
    return names[code];
}

std::filesystem::path LanguageCatalogPath(const std::filesystem::path& programFolder, int code)
{
    std::string name = LanguageCatalogName(code);
    return name.empty() ? std::filesystem::path() : programFolder / "languages" / name;
}

std::string TipsFileName(int code)
{
    static const char* const names[] = {"tips.txt", "tipsE.txt", "tipsF.txt", "tipsD.txt",
                                        "tipsDutch.txt", "tipsSpagn.txt", "tipsPort.txt"};
    if (code < 0 || code >= kLanguageCount)
        return "tipsE.txt";
    return names[code];
}

std::string HelpFileName(int code)
{
    return code == kItalian ? "Velmora.htb" : "VelmoraE.htb";
}

int LanguageInUse(int code, bool catalogLoaded)
{
    // Code 3 with its catalog loaded stays 3; without it the result is 0, matching the built-in
    // texts.
    return catalogLoaded && code >= 0 && code < kLanguageCount ? code : kItalian;
}

ToolkitLocale ToolkitLocaleOf(int code)
{
    static const ToolkitLocale locales[] = {{"it", "IT"}, {"en", "US"}, {"fr", "FR"}, {"de", "DE"},
                                            {"nl", "NL"}, {"es", "ES"}, {"pt", "PT"}};
    if (code < 0 || code >= kLanguageCount)
        return locales[1];
    return locales[code];
}

bool ApplyLanguage(const std::filesystem::path& programFolder, int code)
{
    std::filesystem::path catalog = LanguageCatalogPath(programFolder, code);
    if (catalog.empty()) {
        ResetToBuiltinStrings();
        return false;
    }
    std::error_code ec;
    // The error_code overload reports an unreadable path as false instead of throwing.
    if (!std::filesystem::is_regular_file(catalog, ec)) {
        ResetToBuiltinStrings();
        return false;
    }
    return LoadLanguageCatalog(catalog);
}

}  // namespace velmora

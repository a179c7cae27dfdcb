// The language of the toolkit's own texts (stock buttons, message boxes, the print, page-setup
// and file dialogs, print preview): its message catalogs and those of the desktop libraries.
// Only the messages category of the C locale changes; numbers keep the "C" conventions.
#pragma once

#include <string>

namespace velmora {

struct ToolkitLanguageResult {
    bool catalog = false;  // the toolkit's catalog of the language was found and loaded
    std::string locale;    // the messages locale in use ("C" when the language has none here)
};

// `iso` is a two-letter language ("it", "fr" ...), "en" or "" for the untranslated texts;
// `region` the country of its locale ("IT").
ToolkitLanguageResult UseToolkitLanguage(const std::string& iso, const std::string& region);

}  // namespace velmora

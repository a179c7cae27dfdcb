// The language of the toolkit's own texts (stock buttons, message boxes, the print, page-setup
// and file dialogs, print preview): its message catalogs and those of the desktop libraries.
// Only the messages category of the C locale changes; numbers keep the "C" conventions.
#pragma once

#include <string>

namespace velmora {

// `iso` is a two-letter language ("it", "fr" ...), "en" or "" for the untranslated texts;
// `region` the country of its locale ("IT"). Sets the messages locale and the toolkit's language
// at once and answers the messages locale in use ("C" when the language has none here). The
// toolkit's own catalog (thousands of texts, all read and converted) waits for
// LoadToolkitCatalog: none of its texts is on the main window, so the window need not wait.
std::string UseToolkitLanguage(const std::string& iso, const std::string& region);

// Reads the toolkit's catalog of the language last set, the first time it is called after
// UseToolkitLanguage (later calls answer the same); true when that catalog is in use. Called
// before the first toolkit window that may show its texts.
bool LoadToolkitCatalog();

}  // namespace velmora

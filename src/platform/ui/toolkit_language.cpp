#include "platform/ui/toolkit_language.h"

#include <wx/intl.h>
#include <wx/translation.h>

#include <clocale>
#include <cstdlib>

namespace velmora {

namespace {
bool g_catalogPending = false;
bool g_catalogLoaded = false;
}  // namespace

std::string UseToolkitLanguage(const std::string& iso, const std::string& region)
{
    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);  // owns it; replaces any earlier one
    g_catalogLoaded = false;
    g_catalogPending = false;
    if (iso.empty() || iso == "en") {
        // The toolkits' texts are English in their sources.
        translations->SetLanguage(wxLANGUAGE_ENGLISH);
        return std::setlocale(LC_MESSAGES, "C");
    }
    translations->SetLanguage(wxString::FromUTF8(iso));
    g_catalogPending = true;
    // The desktop libraries (the print and file dialogs) translate through the C library's
    // messages locale, which exists only where the system has generated it.
    const std::string base = iso + "_" + region;
    const char* set = nullptr;
    for (const std::string& name : {base + ".UTF-8", base + ".utf8", base})
        if ((set = std::setlocale(LC_MESSAGES, name.c_str())) != nullptr)
            break;
    if (!set)
        set = std::setlocale(LC_MESSAGES, "C");
    // A user's LANGUAGE list would win over the messages locale in the C library's lookup.
    if (set && std::getenv("LANGUAGE"))
        setenv("LANGUAGE", iso.c_str(), 1);
    return set ? set : "C";
}

bool LoadToolkitCatalog()
{
    if (g_catalogPending) {
        g_catalogPending = false;
        wxTranslations* translations = wxTranslations::Get();
        g_catalogLoaded = translations && translations->AddStdCatalog();
    }
    return g_catalogLoaded;
}

}  // namespace velmora

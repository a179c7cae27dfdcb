// The titles of the program's file choosers, in the program's language: a chooser left without
// one shows the toolkit's own English "Select a file" whatever language the program speaks.
#pragma once

#include "platform/string_table.h"

#include <wx/string.h>

namespace velmora {

constexpr int kOpenFileTitle = 64408;  // "Apri"
constexpr int kSaveFileTitle = 64409;  // "Salva con nome"

inline wxString FileChooserTitle(bool save)
{
    return wxString::FromUTF8(LoadString(save ? kSaveFileTitle : kOpenFileTitle));
}

}  // namespace velmora

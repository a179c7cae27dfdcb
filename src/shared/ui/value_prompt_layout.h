// The layout the two value prompts share: prompt line, field with its unit label, note line,
// "&Conferma" and "&Annulla".
#pragma once

#include <wx/string.h>

class wxSizer;
class wxTextCtrl;
class wxWindow;
class wxStaticText;

namespace velmora {

class CDialogShim;

struct ValuePromptLabels {
    wxStaticText* prompt = nullptr;
    wxStaticText* unit = nullptr;
    wxStaticText* note = nullptr;
};

ValuePromptLabels LayOutValuePrompt(CDialogShim& dialog, wxTextCtrl* field, wxSizer* buttons);
void ShowValuePromptTexts(CDialogShim& dialog, const ValuePromptLabels& labels, const std::string& prompt,
                          const std::string& unit, const std::string& note, bool allowCancel);

}  // namespace velmora

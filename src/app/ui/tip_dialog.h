// The tip of the day: one tip of the language's tips file, the next one on request, and whether
// tips show at every start.
#pragma once

#include "app/core/tips_file.h"

#include <wx/dialog.h>

#include <filesystem>

class wxStaticText;
class wxCheckBox;
class wxButton;

namespace velmora {

class CTipDialog : public wxDialog {
public:
    CTipDialog(wxWindow* parent, const std::filesystem::path& tipsFile, IAppProfile& profile);
    ~CTipDialog() override;

    bool ShowAtStartup() const { return m_tips.ShowAtStartup(); }
    wxString TipText() const;
    void ShowNextTip();
    // The dialog being shown, if any (tests end it).
    static CTipDialog* Active();

private:
    void OnClose(wxCommandEvent& event);

    CTipsFile m_tips;
    wxStaticText* m_text = nullptr;
    wxCheckBox* m_showAtStartup = nullptr;
    wxButton* m_next = nullptr;
};

}  // namespace velmora

// A block of text shown read-only, which the user may copy ("&Copia": the selection goes to the
// clipboard) or save ("&Salva": a text file chosen in a save dialog; the path chosen is offered
// again next time). The caller sets m_strText and m_strTitle and runs the dialog.
#pragma once

#include "shared/ui/dialog_shim.h"

#include <filesystem>
#include <string>

class wxTextCtrl;

namespace velmora {

class CDialTestoOutput : public CDialogShim {
public:
    explicit CDialTestoOutput(wxWindow* parent);

    std::string m_strText;
    std::string m_strTitle;
    std::string m_strFile;  // the file last saved to

    bool TransferDataToWindow() override;
    // Writes m_strText to the file (whole or not at all); reports a failure naming the file.
    bool SaveTo(const std::filesystem::path& file);
    wxTextCtrl* GetEdit() const { return m_edit; }

private:
    void OnSave();
    void OnCopy();
    wxTextCtrl* m_edit;
};

}  // namespace velmora

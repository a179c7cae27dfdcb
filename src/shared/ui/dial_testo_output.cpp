/*
 * Shows a text read-only and lets the user copy or save it while the dialog stays open. The
 * control is filled from m_strText when the dialog opens, and saving writes m_strText itself, not
 * the control's content. OnSave only chooses the path; SaveTo writes the file and can be called
 * without the chooser.
 */
#include "shared/ui/dial_testo_output.h"

#include "platform/reporter.h"
#include "shared/files/atomic_file.h"
#include "shared/ui/file_chooser_title.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>


namespace velmora {

namespace {
constexpr int kCannotWrite = 64407;
}

CDialTestoOutput::CDialTestoOutput(wxWindow* parent)
    : CDialogShim(parent, wxString(), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    m_edit = new wxTextCtrl(this, 1442, wxString(), wxDefaultPosition, wxSize(520, 360),
                            wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL | wxTE_DONTWRAP);
    auto* save = new wxButton(this, 1208, wxString::FromUTF8("&Salva"));
    auto* copy = new wxButton(this, 1441, wxString::FromUTF8("&Copia"));
    // Has the cancel id, so the handler bound in CDialogShim closes the dialog without one here.
    auto* quit = new wxButton(this, wxID_CANCEL, wxString::FromUTF8("&Esci"));
    save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSave(); });
    copy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCopy(); });
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(save, 0, wxALL, 4);
    buttons->Add(copy, 0, wxALL, 4);
    buttons->Add(quit, 0, wxALL, 4);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_edit, 1, wxEXPAND | wxALL, 6);
    top->Add(buttons, 0, wxALIGN_CENTRE);
    FinishLayout(top);
}

bool CDialTestoOutput::TransferDataToWindow()
{
    SetTitle(wxString::FromUTF8(m_strTitle));
    // ChangeValue sends no text-changed event, unlike SetValue.
    m_edit->ChangeValue(wxString::FromUTF8(m_strText));
    return true;
}

void CDialTestoOutput::OnCopy()
{
    m_edit->Copy();
}

void CDialTestoOutput::OnSave()
{
    wxFileDialog dlg(this, FileChooserTitle(true), wxString(), wxString::FromUTF8(m_strFile),
                     wxString::FromUTF8("File Txt (*.txt)|*.txt"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dlg.ShowModal() != wxID_OK)
        return;
    std::filesystem::path path(dlg.GetPath().utf8_string());
    if (path.extension().empty())
        path += ".txt";
    // The result can be ignored, because SaveTo reports a failure itself.
    SaveTo(path);
}

bool CDialTestoOutput::SaveTo(const std::filesystem::path& file)
{
    // Remembered before writing, so the same name is offered again after a failed save.
    m_strFile = file.string();
    CAtomicFileWriter out(file);
    // Each step runs only if the one before succeeded, so Commit is never reached after a failed
    // write.
    const bool ok = out.Open() && out.Write(m_strText) && out.Commit();
    if (!ok)
        ReportError(kCannotWrite, file.string().c_str());
    return ok;
}

}  // namespace velmora

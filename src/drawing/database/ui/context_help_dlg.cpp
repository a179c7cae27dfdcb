/*
 * Gives dialogs context help and common file and colour choosers. F1, the context help button and
 * the help button are turned into a topic number from the dialog's template and the control, and
 * the topic's text is read from a zipped help book and shown in a tip window. At most one tip is
 * tracked at a time, and it is detached before it is replaced or the dialog goes. Derived windows
 * add the button row and call the choosers, which use the static hooks when set and the toolkit's
 * dialogs otherwise.
 */
#include "drawing/database/ui/context_help_dlg.h"

#include "drawing/database/palette_rules.h"
#include "platform/program_folder.h"
#include "platform/reporter.h"
#include "platform/string_table.h"

#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/cshelp.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/tipwin.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <memory>

namespace velmora {

namespace {

constexpr int kMsgNoHelpBook = 64001;

wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s);
}

// The pop-up texts of a help book, or empty when it has none.
std::string PopupTexts(const std::filesystem::path& book)
{
    wxFFileInputStream file(U8(book.string()));
    if (!file.IsOk())
        return {};
    wxZipInputStream zip(file);
    while (std::unique_ptr<wxZipEntry> entry { zip.GetNextEntry() }) {
        // Lower case and forward slashes let the file match in any folder and spelling:
        // "Help/CSHelp.txt" is found, "mycshelp.txt" is not.
        const wxString name = entry->GetName(wxPATH_UNIX).Lower();
        if (name != "cshelp.txt" && !name.EndsWith("/cshelp.txt"))
            continue;
        std::string text;
        char buffer[4096];
        // LastRead gives the bytes really read, so 10000 bytes arrive as 4096, 4096 and 1808, and
        // a count of 0 ends the loop.
        while (zip.Read(buffer, sizeof buffer).LastRead() > 0)
            text.append(buffer, zip.LastRead());
        return text;
    }
    return {};
}

// The toolkit's numbers of the standard buttons, as the help topics know them.
int HelpControlNumber(int id)
{
    switch (id) {
    case wxID_OK: return 1;
    case wxID_CANCEL: return 2;
    case wxID_HELP: return 9;
    // Automatic ids are negative in the toolkit and become 0; other ids pass unchanged.
    default: return id < 0 ? 0 : id;
    }
}

}  // namespace

std::function<bool(bool, std::string&)> CDrawingDialogHooks::chooseFile;
std::function<bool(std::uint32_t&)> CDrawingDialogHooks::chooseColor;

CContextHelpDlg::CContextHelpDlg(wxWindow* parent, int templateId, const wxString& title, CContextHelpBook help)
    : CDialogShim(parent, title), m_nTemplateId(templateId), m_help(std::move(help))
{
    std::error_code ec;
    // The error_code overload reports a failing path as "not a file" instead of throwing.
    if (!m_help.book.empty() && !std::filesystem::is_regular_file(m_help.book, ec))
        m_help.book.clear();
    Bind(wxEVT_HELP, &CContextHelpDlg::OnHelpEvent, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHelpButton(); }, wxID_HELP);
    // F1 asks for the help of the control with the focus.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        // The hook sees keys before the focused control does, so all other keys must be skipped or
        // typing and Tab would stop working.
        if (e.GetKeyCode() != WXK_F1 || !HasHelpBook()) {
            e.Skip();
            return;
        }
        ShowControlHelp(wxWindow::FindFocus());
    });
}

CContextHelpDlg::~CContextHelpDlg()
{
    // The pop-up holds the mouse; it goes before its dialog.
    if (m_tip) {
        // The toolkit writes null through this pointer when the tip is destroyed, which may be
        // after m_tip is gone, so the link is cut first.
        m_tip->SetTipWindowPtr(nullptr);
        m_tip->Close();
    }
}

wxSizer* CContextHelpDlg::CreateButtonRow()
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    if (HasHelpBook())
        row->Add(new wxContextHelpButton(this, wxID_CONTEXT_HELP), 0, wxRIGHT, 8);
    row->Add(new wxButton(this, wxID_HELP, wxString::FromUTF8("&Guida")), 0, wxRIGHT, 24);
    row->AddStretchSpacer();
    row->Add(CreateOkCancelRow(), 0);
    return row;
}

void CContextHelpDlg::OnHelpEvent(wxHelpEvent& event)
{
    if (!HasHelpBook()) {
        event.Skip();
        return;
    }
    auto* control = dynamic_cast<wxWindow*>(event.GetEventObject());
    // An event from the dialog itself names no control; null makes ShowControlHelp look under the
    // mouse.
    ShowControlHelp(control == this ? nullptr : control);
}

void CContextHelpDlg::ShowControlHelp(wxWindow* control)
{
    if (!control) {
        control = wxFindWindowAtPoint(wxGetMousePosition());
        // If the mouse is over no control of this dialog, the topic of the whole dialog is shown.
        if (!control || control == this || wxGetTopLevelParent(control) != this) {
            ShowPopup(DialogHelpContext(m_nTemplateId));
            return;
        }
    }
    const std::uint32_t topic = ContextHelpTopic(m_nTemplateId, HelpControlNumber(control->GetId()));
    if (topic != 0)
        ShowPopup(topic);
}

void CContextHelpDlg::ShowPopup(std::uint32_t topic)
{
    m_strLastPopup = ContextHelpText(PopupTexts(m_help.book), topic);
    if (m_tip) {
        m_tip->SetTipWindowPtr(nullptr);
        m_tip->Close();
        m_tip = nullptr;
    }
    // Passing &m_tip lets the toolkit reset the member when the user dismisses the tip.
    if (!m_strLastPopup.empty())
        m_tip = new wxTipWindow(this, U8(m_strLastPopup), 400, &m_tip);
}

void CContextHelpDlg::OnHelpButton()
{
    if (!HasHelpBook()) {
        ReportInformation(kMsgNoHelpBook, m_help.book.empty() ? "" : m_help.book.string().c_str());
        return;
    }
    if (m_help.showHelp)
        m_help.showHelp(DialogHelpContext(m_nTemplateId));
    else
        ShowPopup(DialogHelpContext(m_nTemplateId));
}

std::string CContextHelpDlg::ChooseFile(bool save, int filterId, const char* extension)
{
    std::string path;
    if (CDrawingDialogHooks::chooseFile) {
        if (!CDrawingDialogHooks::chooseFile(save, path))
            return {};
    } else {
        // The old filters end with "||", which the toolkit would take for an empty entry.
        std::string filter = LoadString(filterId);
        while (!filter.empty() && filter.back() == '|')
            filter.pop_back();
        wxFileDialog dialog(this, wxString(), U8(ProgramFolder().string()), U8(std::string("*") + extension), U8(filter),
                            save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN);
        if (dialog.ShowModal() != wxID_OK)
            return {};
        path = dialog.GetPath().utf8_string();
    }
    // Applies to paths from the hook as well. The extension must carry its dot: with ".cco",
    // "colori" becomes "colori.cco", while "a.b" stays.
    if (save && !path.empty() && std::filesystem::path(path).extension().empty())
        path += extension;
    return path;
}

bool CContextHelpDlg::ChooseColor(std::uint32_t& c)
{
    if (CDrawingDialogHooks::chooseColor)
        return CDrawingDialogHooks::chooseColor(c);
    wxColourData data;
    data.SetChooseFull(true);
    // Both directions use the 0x00BBGGRR layout, so 0x0000FF is red and the value survives the
    // round trip. On cancel c keeps its value.
    data.SetColour(wxColour(static_cast<unsigned long>(c)));
    wxColourDialog dialog(this, &data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    c = static_cast<std::uint32_t>(dialog.GetColourData().GetColour().GetRGB());
    return true;
}

}  // namespace velmora

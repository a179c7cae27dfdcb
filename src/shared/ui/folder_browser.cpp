/*
 * Shows the folder dialog in two ways: an object that takes its start folder from the program-wide
 * string, and a free function that uses no start folder.
 */
#include "shared/ui/folder_browser.h"

#include <wx/dirdlg.h>

#include <filesystem>
#include <system_error>

namespace velmora {

std::string g_strBrowseStart;

CFolderBrowser::CFolderBrowser(bool noNewFolder, const std::string& startFolder, wxWindow* owner)
    : m_bNoNewFolder(noNewFolder), m_pOwner(owner)
{
    if (!startFolder.empty()) {
        g_strBrowseStart = startFolder;
    } else {
        // With the error_code form a failed lookup gives an empty start folder instead of an
        // exception.
        std::error_code ec;
        g_strBrowseStart = std::filesystem::current_path(ec).string();
    }
}

int CFolderBrowser::Browse()
{
    // Cleared first, so after a cancel GetPath is empty rather than the previous choice.
    m_strPath.clear();
    long style = wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST;
    if (m_bNoNewFolder)
        style &= ~wxDD_NEW_DIR_BUTTON;
    wxDirDialog dlg(m_pOwner, wxString::FromUTF8(m_strTitle), wxString::FromUTF8(g_strBrowseStart), style);
    if (dlg.ShowModal() != wxID_OK || dlg.GetPath().empty())
        return 2;
    m_strPath = dlg.GetPath().utf8_string();
    return 1;
}

std::string BrowseForFolder()
{
    wxDirDialog dlg(nullptr, wxString::FromUTF8("Scegli cartella :"), wxString(),
                    wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dlg.ShowModal() != wxID_OK)
        return {};
    return dlg.GetPath().utf8_string();
}

}  // namespace velmora

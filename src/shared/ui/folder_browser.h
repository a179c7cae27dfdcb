// Choosing a folder. The start folder of the browser is one value for the whole program: each
// CFolderBrowser built sets it (to the folder given, or the current directory when none is), so
// the last one built decides where the next Browse starts.
#pragma once

#include <string>

class wxWindow;

namespace velmora {

extern std::string g_strBrowseStart;

class CFolderBrowser {
public:
    CFolderBrowser(bool noNewFolder, const std::string& startFolder, wxWindow* owner);

    void SetTitle(const std::string& title) { m_strTitle = title; }
    // 1 (OK) when a folder was chosen, 2 (Cancel) otherwise.
    int Browse();
    const std::string& GetPath() const { return m_strPath; }

private:
    bool m_bNoNewFolder;
    wxWindow* m_pOwner;
    std::string m_strTitle;
    std::string m_strPath;
};

// The folder browser titled "Scegli cartella :"; the chosen folder, or empty on cancel.
std::string BrowseForFolder();

}  // namespace velmora

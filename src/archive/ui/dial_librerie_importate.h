// "Librerie di velmora importate": the libraries imported into the archive, each with its code,
// name and number of sections; imports a library file and deletes a library from the archive.
// While an import runs every button is disabled and the status line follows its progress.
#pragma once

#include "shared/ui/dialog_shim.h"

#include <filesystem>
#include <string>

class CDatabase;
class wxButton;
class wxListCtrl;
class wxStaticText;

namespace velmora {

class CDialLibrerieImportate : public CDialogShim {
public:
    enum : int { kIdList = 1191, kIdImport = 1192, kIdDelete = 1193, kIdStatus = 1194 };

    CDialLibrerieImportate(wxWindow* parent, CDatabase* database);

    void FillList();
    void UpdateButtons();
    // The import of one chosen file (the command asks for it first).
    void ImportFile(const std::filesystem::path& file);
    // The deletion of the selected library after the three confirmations.
    void DeleteSelected();

    wxListCtrl* List() const { return m_list; }
    std::string StatusText() const;
    bool Busy() const { return m_busy; }

private:
    void OnImportLibrary();
    void SetStatus(const std::string& text);

    CDatabase* m_database;
    wxListCtrl* m_list = nullptr;
    wxButton* m_exit = nullptr;
    wxButton* m_import = nullptr;
    wxButton* m_delete = nullptr;
    wxStaticText* m_status = nullptr;
    bool m_busy = false;
};

// Main-frame command 32878: the dialog on the program's archive.
void RunLibrerieImportate(wxWindow* parent);

}  // namespace velmora

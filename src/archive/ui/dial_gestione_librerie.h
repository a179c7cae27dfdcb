// The library manager "Gestione librerie di Velmora": the library files of the libraries folder
// with their section and polar counts and descriptions, the working one marked; sets the working
// library, creates, renames, duplicates and deletes library files, opens the copy-and-move
// dialog between two of them and brings libraries in from a USB key or a CD. No menu opens it.
//
// CDialDatiLibreria asks a library's name and description; CDialImportaLibrerie lists a
// medium's libraries for the choice of those to bring in.
#pragma once

#include "archive/library_manager.h"
#include "shared/ui/dialog_shim.h"

#include <filesystem>
#include <string>
#include <vector>

class wxListCtrl;
class wxTextCtrl;

namespace velmora {

class CDialDatiLibreria : public CDialogShim {
public:
    enum : int { kIdName = 1002, kIdDescription = 1342 };

    CDialDatiLibreria(wxWindow* parent, std::filesystem::path librariesFolder, std::string existingName,
                      const std::string& description = std::string());

    std::string m_strName;
    std::string m_strDescription;

protected:
    void OnOK() override;

private:
    std::filesystem::path m_folder;
    std::string m_existing;
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_description = nullptr;
};

class CDialImportaLibrerie : public CDialogShim {
public:
    enum : int { kIdList = 1000 };

    CDialImportaLibrerie(wxWindow* parent, CLibraryManager& manager, std::filesystem::path folder, bool cd);

    wxListCtrl* List() const { return m_list; }
    void FillList();

protected:
    void OnOK() override;

private:
    void UpdateButtons();

    CLibraryManager& m_manager;
    std::filesystem::path m_folder;
    std::vector<CMediumEntry> m_entries;
    wxListCtrl* m_list = nullptr;
};

class CDialGestioneLibrerie : public CDialogShim {
public:
    enum : int { kIdList = 1000, kIdSetWorking = 1337, kIdCreate = 1192, kIdRename = 1194, kIdDuplicate = 1015,
                 kIdDelete = 1193, kIdCopyMove = 1195, kIdMedia = 1012 };

    CDialGestioneLibrerie(wxWindow* parent, CLibraryManager& manager);

    void FillList();
    void UpdateButtons();
    wxListCtrl* List() const { return m_list; }
    const std::vector<CLibraryEntry>& Entries() const { return m_entries; }

    void OnSetWorking();
    void OnCreate();
    void OnRename();
    void OnDuplicate();
    void OnDelete();
    void OnCopyMove();
    void OnImportFromMedia();

private:
    std::vector<long> Selected() const;

    CLibraryManager& m_manager;
    std::vector<CLibraryEntry> m_entries;
    wxListCtrl* m_list = nullptr;
};

}  // namespace velmora

// "Copia sposta velmora fra le librerie selezionate": two library files side by side, each with
// its section list, name filter and sort order; copies or moves the selected sections of one
// side, with their polars when asked, into the other under the chosen clash policy. Each side
// has its own connection and its own advanced filter; the program's archive connection is closed while the dialog runs.
#pragma once

#include "archive/archive_list.h"
#include "archive/library_copy.h"
#include "shared/database/database.h"
#include "shared/section/dial_filtraggio_avanzato.h"
#include "shared/ui/dialog_shim.h"

#include <filesystem>
#include <string>
#include <vector>

class wxCheckBox;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

namespace velmora {

class CSectionListCtrl;

class CDialCopiaSposta : public CDialogShim {
public:
    enum : int { kIdLibraryA = 1342, kIdListA = 1343, kIdFilterA = 1344, kIdNameA = 1345, kIdParamsA = 1346, kIdLibraryB = 1347,
                 kIdListB = 1348, kIdFilterB = 1349, kIdNameB = 1350, kIdParamsB = 1351, kIdPolicy = 1352, kIdCopyAB = 1353,
                 kIdMoveAB = 1354, kIdCopyBA = 1355, kIdMoveBA = 1356, kIdPolars = 1357, kIdCountA = 1155,
                 kIdCountB = 1156, kIdDeleteA = 1110, kIdDeleteB = 1111, kIdPreviewA = 1112, kIdPreviewB = 1113,
                 kIdSortA = 1486, kIdSortB = 1487 };

    CDialCopiaSposta(wxWindow* parent, std::filesystem::path librariesFolder, const std::string& libraryA,
                     const std::string& libraryB, const std::vector<std::string>& names);
    ~CDialCopiaSposta() override;

    // side 1 = A, 2 = B. The side's last filter again (by name or by parameters).
    void RefreshList(int side);
    void FillByName(int side);
    void FillByParameters(int side);
    void UpdateButtons(int side);
    bool CopySelected(int side, bool move);
    void DeleteSelected(int side);
    CSectionListCtrl* List(int side) const { return Side(side).list; }
    CArchiveList& Rows(int side) { return Side(side).rows; }

    int m_nPolicy = 1;
    int m_bPolars = 0;

protected:
    void OnCancel() override;

private:
    struct CSide {
        CDatabase db;
        CArchiveList rows;
        CSectionListCtrl* list = nullptr;
        wxChoice* library = nullptr;
        wxTextCtrl* name = nullptr;
        wxChoice* sort = nullptr;
        wxStaticText* count = nullptr;
        int order = 0;
        CDialFiltraggioAvanzato filter;
        int lastKind = 1;  // 1 by name, 2 by parameters
    };
    CSide& Side(int side) { return side == 1 ? m_a : m_b; }
    const CSide& Side(int side) const { return side == 1 ? m_a : m_b; }
    void OpenSide(int side);
    void FillList(int side);
    void Preview(int side);
    std::string LibraryName(int side) const;

    std::filesystem::path m_folder;
    CSide m_a, m_b;
    wxChoice* m_policy = nullptr;
    wxCheckBox* m_polars = nullptr;
};

}  // namespace velmora

// The panel archive ("Archivio pannelli alari"): the list of the .pan files of the working folder
// and every command on them. A toolkit dialog carries no menu bar, so the archive's menus are a
// row of menu buttons above the list, each opening its menu; the items are enabled and greyed as
// the selection allows, exactly as a menu bar's would be.
#pragma once

#include "shared/ui/dialog_shim.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class wxButton;
class wxListCtrl;
class wxMenu;

namespace velmora {

class CPannelloBase;

class CDialArchivioPannelli : public CDialogShim {
public:
    explicit CDialArchivioPannelli(wxWindow* parent);
    ~CDialArchivioPannelli() override;

    void RefreshList();
    void UpdateMenuState();
    // The name of the first selected row; empty when none is.
    std::string GetSelectedName() const;
    // Selects the row of exactly that name; nothing when there is none.
    void SelectByName(const std::string& name);
    // The command of a menu item, as chosen from its menu.
    void RunCommand(int id);
    // Whether the menu item is enabled now.
    bool IsCommandEnabled(int id) const;
    // Each menu as its button opens it.
    wxMenu* Menu(size_t index) const { return m_menus[index].get(); }
    size_t MenuCount() const { return m_menus.size(); }
    // The names of the rows, top to bottom.
    std::vector<std::string> RowNames() const;

    // Where the G-code goes: by default a ".nc" file chooser; empty for a cancelled choice.
    std::function<std::string(const std::string& proposed)> ChooseGCodeFile;

    wxListCtrl* m_list;
    std::vector<wxButton*> m_menuButtons;

private:
    void NewPanel(int id);
    void ModifyPanel();
    void DeletePanel();
    void DuplicatePanel();
    void PreviewPlanform();
    void OpenDocument(int id);
    void ShowWingArea();
    void EditLayout(int id);
    void ExportGCode();
    void RunSimulation();
    void RunMould();
    // The selected row's panel loaded from its file; null when none is selected or it cannot be read.
    std::unique_ptr<CPannelloBase> LoadSelectedPanel() const;
    void ChangeFolder();
    void UpdateAfterWizard(bool finished, const std::string& name);

    std::vector<std::unique_ptr<wxMenu>> m_menus;
};

// The main frame's command: the archive without a parent, modally; `whenShown` (may be empty)
// runs once the archive is up.
void RunPanelArchive(const std::function<void(CDialArchivioPannelli&)>& whenShown = {});

}  // namespace velmora

// The archive dialog "Archivio velmora": the archive's sections (all, or those of the name
// filter or of the advanced filter), the drawing and figures of the selected one, the similar
// sections, and the menu bar with every command on the archive.
//
// A dialog of this toolkit carries no menu bar, so the archive dialog is a frame run modally:
// the other windows are disabled and a nested event loop runs until "&Esci", Escape or the close
// box ends it. Commands whose windows are not part of the program yet are in the menu, routed
// and disabled. The check box "Abilita l'assistente", "Ripristina tutti i consigli" and
// "Impostazione XFoil" work.
#pragma once

#include "archive/archive_commands.h"
#include "archive/archive_management.h"
#include "archive/ui/archive_browser.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CDatabase;
class wxButton;
class wxCheckBox;
class wxEventLoopBase;
class wxMenuItem;

namespace velmora {

class CDialArchivio : public wxFrame {
public:
    enum : int {
        kIdRibPrint = 1006,
        kIdSimilar = 1022,
        kIdAssistant = 1255,
    };

    CDialArchivio(wxWindow* parent, CDatabase* database);

    // The toolkit's menu id of a command of the menu.
    static int MenuId(int command);
    ~CDialArchivio() override;

    // The reminder never comes to a dialog on its way out.
    bool Destroy() override;

    // Shows the dialog and returns when it is closed.
    void RunModal();
    void EndModal();
    bool IsRunning() const { return m_loop != nullptr; }

    std::string GetSelectedName() const { return m_browser.GetSelectedName(); }
    int GetSelectedNames(std::vector<std::string>& names) const;
    void ShowSection(const std::string& name) { m_browser.ShowSection(name); }
    void ApplyNameFilter() { m_browser.ApplyNameFilter(); }
    void ApplyAdvancedFilter() { m_browser.ApplyAdvancedFilter(); }
    void UpdateSelectionState();
    void DrawPreview() { m_browser.DrawPreview(GetSelectedName()); }
    void ShowSimilarSections() { m_browser.ShowSimilarSections(); }

    CArchiveBrowser& Browser() { return m_browser; }
    // The flags of the last selection state (for the window tests).
    const SelectionFlags& Flags() const { return m_flags; }
    // Whether the filter reminder is still to come.
    bool ReminderPending() const { return m_timer.IsRunning(); }

private:
    void BuildMenuBar();
public:
    // A command of the menu or of a button (the command id, as the menu table names it).
    void OnCommand(int id);

    // What the import and export commands do once their file dialogs have answered: the
    // imports store every file that reads (one file: the list then shows it selected); an
    // export writes the one selected section to `target`, or several into the folder `target`.
    void ImportFiles(SectionFileKind kind, const std::vector<std::filesystem::path>& files);
    void ExportSelected(SectionFileKind kind, const std::filesystem::path& target);
    // "Ne sei sicuro ?", then every selected section goes; the list is filtered again.
    void DeleteSelected();

private:
    void OnImport(SectionFileKind kind);
    void OnExport(SectionFileKind kind);
    void OnNormaliseOnImport();
    void OnPreview();
    void AfterStore(const std::string& name);
    // The generation dialogs that make a new section from two: the first two selected names as
    // presets; after OK the new section is shown, then its polars when asked for.
    void RunTwoSectionGeneration(int id);
    void OnAssistantToggled();
    void OnRestoreAllTips();
    void OnReminder();
    void OnCharHook(wxKeyEvent& event);
    wxMenuItem* XFoilSubmenuItem() const;

    CArchiveBrowser m_browser;
    SelectionFlags m_flags;
    wxButton* m_similar;
    wxButton* m_ribPrint;
    wxCheckBox* m_assistant;
    wxTimer m_timer;
    wxEventLoopBase* m_loop = nullptr;
};

// The main frame's "Archivio": the archive dialog on the program's archive, run modally.
void RunArchivio(wxWindow* parent);

}  // namespace velmora

// The two modal dialogs of the Options menu that act on the scene at once, with the view still
// showing behind them: the groups' visibility and deletion, and the global transparency. Every
// change is applied as it is made and cannot be cancelled; the scene is their only state.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <string>

class wxButton;
class wxListCtrl;
class wxListEvent;
class wxSlider;

namespace velmora {

class CScene3D;

class CDialGroups : public wxDialog {
public:
    // `changed` redraws the view.
    CDialGroups(wxWindow* parent, CScene3D& scene, std::function<void()> changed);

    // A double click: the first selected group switches on or off and its entry goes to the top.
    void ToggleFirstSelected();
    // Deletes every selected group from the scene.
    void DeleteSelected();
    wxListCtrl* List() const { return m_list; }
    wxButton* DeleteButton() const { return m_delete; }
    // "name image data" of every entry from the top, separated by "|" (for the window tests).
    std::string Describe() const;

private:
    void InsertGroup(long groupIndex);
    void UpdateDeleteButton();
    long FirstSelected() const;

    CScene3D& m_scene;
    std::function<void()> m_changed;
    wxListCtrl* m_list = nullptr;
    wxButton* m_delete = nullptr;
};

class CDialTransparency : public wxDialog {
public:
    CDialTransparency(wxWindow* parent, CScene3D& scene, std::function<void()> changed);

    wxSlider* Slider() const { return m_slider; }

private:
    // The slider gave back the mouse: the end of a drag or of a click on it. Keys alone change
    // nothing until then.
    void Apply();

    CScene3D& m_scene;
    std::function<void()> m_changed;
    wxSlider* m_slider = nullptr;
};

}  // namespace velmora

// "Livelli presenti in file DXF :": the layers of a DXF drawing in table order, each shown or
// hidden by its image. The buttons change only the list; "&Applica" hands the list's states to
// the drawing (each layer takes the state of the first entry of its exact name) and redraws the
// view; "&Conferma" applies and closes; "&Annulla" closes, keeping what was applied.
#pragma once

#include "shared/ui/dialog_shim.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class wxButton;
class wxListCtrl;

namespace velmora {

class CDxfDrawing;

class CDialLivelliDxf : public CDialogShim {
public:
    enum : int {
        kIdList = 1708,
        kIdToggle = 1709,
        kIdShowAll = 1710,
        kIdHideAll = 1711,
        kIdApply = 1026,
    };
    enum : int { kImageHidden = 0, kImageShown = 1 };

    // `redraw` repaints the view the drawing is shown in, after each "&Applica".
    CDialLivelliDxf(wxWindow* parent, CDxfDrawing& drawing, std::function<void()> redraw = {});
    static int DoModal(wxWindow* parent, CDxfDrawing& drawing, std::function<void()> redraw = {});

    // The buttons' actions, as their clicks run them.
    void ToggleSelected();
    void SetAll(int image);
    void Apply();
    // "Mostra / nascondi" usable while an item is selected.
    void UpdateButtons();

    int ItemImage(int item) const;
    const std::vector<std::string>& Names() const { return m_names; }
    const std::vector<std::int32_t>& States() const { return m_states; }

protected:
    void OnOK() override;

private:
    CDxfDrawing& m_drawing;
    std::function<void()> m_redraw;
    std::vector<std::string> m_names;
    std::vector<std::int32_t> m_states;
    wxListCtrl* m_list;
    wxButton* m_toggle;
};

}  // namespace velmora

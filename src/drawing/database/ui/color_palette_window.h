// The colour palette window: the user picks an index (or by layer, by block, the third word)
// from a painted grid, edits entries and the background by double click, saves and loads the
// table as a ".cco" file. It works on the palette it is given; the rules live beside the table.
#pragma once

#include "drawing/database/palette_rules.h"
#include "drawing/database/ui/context_help_dlg.h"

class wxStaticText;
class wxTextCtrl;

namespace velmora {

class CPaletteGrid;

class CColorPaletteWindow : public CContextHelpDlg {
public:
    CColorPaletteWindow(wxWindow* parent, CColorPaletteDlg& palette, CContextHelpBook help = {});

    wxWindow* Grid() const;
    // The frames of the grid, in the grid's client coordinates.
    const CPaletteFrames& Frames() const;
    int Hover() const;

    // The window's answers to the grid's mouse (client coordinates of the grid).
    void OnGridMove(int index);
    void OnGridClick(int index);
    void OnGridDoubleClick(int index);
    int ChosenIndex() const;

protected:
    void OnOK() override;

private:
    void PutWord(const std::string& word);
    void OnSave();
    void OnLoad();

    CColorPaletteDlg& m_palette;
    CPaletteGrid* m_grid = nullptr;
    wxTextCtrl* m_edit = nullptr;
    wxStaticText* m_hoverIndex = nullptr;
    wxStaticText* m_hoverRgb = nullptr;
};

}  // namespace velmora

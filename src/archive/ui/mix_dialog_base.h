// What the dialogs that make a new section from two archive sections A and B share: the lists A
// (1152) and B (1153) with their "<- Scegli profilo" buttons (1157, 1158), the share sliders with
// their label pairs, the preview (1018) with its show boxes (1159, 1160, 1163) and colour
// swatches (1161, 1162, 1164), the name (1165) and notes (1166) of the new section, "Genera
// polari dopo Conferma ->" (1113) and "&Conferma", which stores the result as a new row.
//
// The sources are the dialog's own copies, loaded by name and normalised in memory. The result
// is recomputed after every change, so "&Conferma" stores what the preview shows. The preview
// is drawn by the paint handler from the dialog's state; a redraw request writes the settings
// first (only the keys whose values changed reach the file).
#pragma once

#include "archive/mix_preview.h"
#include "archive/mix_settings.h"
#include "shared/section/profilo.h"
#include "shared/ui/dialog_shim.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class wxCheckBox;
class wxChoice;
class wxScrollEvent;
class wxSizer;
class wxSlider;
class wxStaticText;
class wxTextCtrl;

namespace velmora {

class CMixPreviewArea;

class CMixDialogBase : public CDialogShim {
public:
    enum : int {
        kIdPreview = 1018,
        kIdGeneratePolars = 1113,
        kIdListA = 1152,
        kIdListB = 1153,
        kIdPickA = 1157,
        kIdPickB = 1158,
        kIdShowA = 1159,
        kIdShowB = 1160,
        kIdColourA = 1161,
        kIdColourB = 1162,
        kIdShowMix = 1163,
        kIdColourMix = 1164,
        kIdName = 1165,
        kIdNotes = 1166,
    };

    // The colour dialog of a swatch click: the chosen colour, nullopt after Cancel. Tests put
    // their own in place of the toolkit's dialog.
    using ColourChooser = std::function<std::optional<std::uint32_t>(wxWindow* parent, std::uint32_t current)>;
    static void SetColourChooser(ColourChooser chooser);

    // Set by the opener before the run; empty takes the name stored in the settings.
    std::string m_presetA;
    std::string m_presetB;
    // After an OK run: the stored section's name (with its "~N" when the name was taken).
    std::string m_newName;
    std::string m_newNotes;
    int m_generatePolars = 0;

    bool TransferDataToWindow() override;

    // The current sections and result (for the opener and the tests).
    const CProfilo& SectionA() const { return m_a; }
    const CProfilo& SectionB() const { return m_b; }
    const CProfilo& Result() const { return m_mix; }
    const MixPreviewSettings& View() const { return m_view; }
    CMixSettingsFile& Settings() { return m_settings; }

    // What a picked name does: selected in its list, loaded, mixed and drawn (0 A, 1 B).
    void SelectSection(int which, const std::string& name);
    // What the colour dialog's OK does on a swatch (0 A, 1 B, 2 result).
    void SetColour(int which, std::uint32_t colour);
    // The preview's items as the paint handler draws them.
    std::vector<MixPreviewItem> PreviewItems() const;

protected:
    // threeWay: A, B and the result with show boxes and swatches; otherwise only the result.
    CMixDialogBase(wxWindow* parent, const wxString& title, const std::string& settingsSection, bool threeWay);

    // A share slider (0 .. 100, B's share) with the two labels of its value.
    struct Share {
        int id = 0;
        int labelA = 0;
        int labelB = 0;
        std::string key;
        int value = 50;
        wxSlider* slider = nullptr;
        wxStaticText* textA = nullptr;
        wxStaticText* textB = nullptr;
    };
    // Declared by the derived constructor before Build.
    void AddShare(int id, int labelA, int labelB, const std::string& key, const wxString& caption);
    // Lays the dialog out; `extra` (may be null) goes between the sliders and the preview.
    void Build(wxSizer* extra);

    // Computes m_mix from m_a, m_b and the controls.
    virtual void Recompute() = 0;
    // A section was loaded anew into m_a (0) or m_b (1).
    virtual void SectionLoaded(int /*which*/) {}
    // The dialog's own settings besides the shares.
    virtual void LoadOwnSettings() {}
    virtual void SaveOwnSettings() {}
    // The shares follow only the labels while moving and mix at release.
    bool m_mixOnRelease = false;
    // Makes the section to store from the result; false keeps the dialog open.
    virtual bool FinishResult() { return true; }

    void OnOK() override;
    void RecomputeAndDraw();
    void Redraw();

    std::vector<Share> m_shares;
    CProfilo m_a;
    CProfilo m_b;
    CProfilo m_mix;
    MixPreviewSettings m_view;
    CMixSettingsFile m_settings;

private:
    void OnListChanged(int which);
    void OnPick(int which);
    void OnScroll(size_t share, wxScrollEvent& event);
    void OnShowToggled();
    void OnSwatch(int which);
    void LoadSection(int which);
    void SetLabels(const Share& share);
    void SaveSettings();

    bool m_threeWay;
    bool m_initialised = false;
    wxChoice* m_listA = nullptr;
    wxChoice* m_listB = nullptr;
    CMixPreviewArea* m_preview = nullptr;
    wxCheckBox* m_showA = nullptr;
    wxCheckBox* m_showB = nullptr;
    wxCheckBox* m_showMix = nullptr;
    std::vector<wxWindow*> m_swatches;
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_notes = nullptr;
    wxCheckBox* m_polars = nullptr;
    std::vector<int> m_computedShares;
};

}  // namespace velmora

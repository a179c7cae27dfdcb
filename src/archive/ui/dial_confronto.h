// The section comparison "Confronto di velmora :": up to five archived sections, each with its
// colour, the line thickness and the resampling switch; "&Confronta" stores every choice in
// section "Confronta" of the settings file and opens one window that draws them together.
#pragma once

#include "archive/compare_settings.h"
#include "shared/ui/dialog_shim.h"
#include "shared/ui/real_edit.h"

#include <array>
#include <string>

class CDatabase;
class wxCheckBox;
class wxChoice;

namespace velmora {

class CDialConfronto : public CDialogShim {
public:
    static constexpr std::array<int, 5> kIdCheck{1141, 1142, 1143, 1144, 1145};
    static constexpr std::array<int, 5> kIdName{1139, 1131, 1133, 1135, 1137};
    static constexpr std::array<int, 5> kIdPick{1140, 1132, 1134, 1136, 1138};
    static constexpr std::array<int, 5> kIdSwatch{1147, 1049, 1050, 1051, 1052};
    enum : int { kIdInterpolate = 1212, kIdLineWidth = 1005 };

    CDialConfronto(wxWindow* parent, CDatabase* database);

    bool TransferDataToWindow() override;

    // The slots the archive's compare command fills before the run.
    std::array<int, 5> m_bRowOn{};
    std::array<std::string, 5> m_strRowName{};
    std::array<std::uint32_t, 5> m_crRowColor{};
    double m_dLineWidth = 0.2;
    int m_bInterpolate = 1;

    // A row's colour, as the swatch click's colour dialog would give it.
    void SetRowColor(int row, std::uint32_t color);
    // The row's list selects the first entry that begins with `name` (letter case ignored).
    void SelectByPrefix(int row, const std::string& name);
    wxChoice* NameList(int row) const { return m_cbName[static_cast<size_t>(row)]; }

protected:
    void OnOK() override;

private:
    void OnSwatchClick(int row);
    void OnPick(int row);

    CDatabase* m_database;
    std::array<wxCheckBox*, 5> m_check{};
    std::array<wxChoice*, 5> m_cbName{};
    std::array<wxWindow*, 5> m_stSwatch{};
    wxCheckBox* m_interpolate;
    CRealEdit m_edLineWidth;
};

// "C&onfronta velmora....": the first five selected names in the slots (the slots beyond them
// off when fewer than five), then the dialog.
void RunCompare(wxWindow* parent, const std::vector<std::string>& selected, CDatabase* database);

}  // namespace velmora

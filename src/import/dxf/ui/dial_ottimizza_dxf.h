// "Parametri ottimizzazione DXF esportato da Pannelli alari:": how the wing-panel sheets write
// their polylines into DXF files. The application keeps one CDialOttimizzaDxf from start-up to
// exit: it reads section "DXF" once when made, and its values stay in memory between runs of the
// window; OK takes the window's values and writes them, Cancel leaves them as they were.
#pragma once

#include "import/dxf/dxf_settings.h"
#include "shared/ui/dialog_shim.h"
#include "shared/ui/length_edit.h"

class wxRadioButton;

namespace velmora {

// The window, over an optimisation record; both errors are lengths with four decimals, each
// editable only with its kind of optimisation chosen.
class COttimizzaDxfDialog : public CDialogShim {
public:
    enum : int {
        kIdEveryVertex = 1695,
        kIdArcs = 1696,
        kIdFewerVertices = 1697,
        kIdArcError = 1646,
        kIdVertexError = 1647,
        kIdArcUnit = 1299,
        kIdVertexUnit = 1300,
    };

    COttimizzaDxfDialog(wxWindow* parent, DxfExportOptimisation& settings);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;
    // The error edits enabled by the chosen kind.
    void UpdateEdits();

protected:
    void OnOK() override;

private:
    int ChosenKind() const;
    DxfExportOptimisation& m_settings;
    wxRadioButton* m_kinds[3];
    CLengthEdit m_arcError, m_vertexError;
};

class CDialOttimizzaDxf {
public:
    // Reads "TipoPolilinee", "ErrOttArchi" and "ErrOttVertici" from the settings file.
    CDialOttimizzaDxf();
    // "Impostazioni > Esportazione DXF": the window over the held values; wxID_OK once they are
    // taken and written.
    int DoModal(wxWindow* parent);
    const DxfExportOptimisation& Settings() const { return m_settings; }

private:
    DxfExportOptimisation m_settings;
};

}  // namespace velmora

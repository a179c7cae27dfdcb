// "Ulteriori longheroni....": the twenty extra spars of a rib on a grid over the holder's
// cells, with the buttons that set a column of every row. OK takes the cells into the record
// and the program's settings file; Cancel leaves both, and what was typed stays in the cells for
// the next opening of the same holder.
#pragma once

#include "panels/dial_ulteriori_longheroni.h"
#include "panels/ui/exact_edits.h"
#include "shared/ui/dialog_shim.h"

#include <functional>

class wxChoice;
class wxGrid;

namespace velmora {

class CUlterioriLongheroniDialog : public CDialogShim {
public:
    // `toRecord` takes the holder's cells into the record the holder was built for.
    CUlterioriLongheroniDialog(wxWindow* parent, CDialUlterioriLongheroni& rows,
                               std::function<void(const CExtraSparValues&)> toRecord);

    // Enter on the grid's current cell: columns 0 and 6 toggle, the others move down.
    void OnGridEnter();
    wxGrid* m_grid;
    wxChoice* m_shape;

protected:
    void OnOK() override;

private:
    void Refresh();
    CDialUlterioriLongheroni& m_rows;
    std::function<void(const CExtraSparValues&)> m_toRecord;
    CExactLengthEdit m_width, m_height;
};

}  // namespace velmora

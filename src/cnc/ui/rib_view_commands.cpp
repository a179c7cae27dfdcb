/*
 * Runs the add-on dialogs of a rib window and sums up their result as trace text. Each command
 * loads a holder from the request and hands it to a modal dialog with a callback that writes the
 * values back into that request. The caller redraws when the answer is true.
 */
#include "cnc/ui/rib_view_commands.h"

#include "cnc/ui/rib_addon_dialogs.h"
#include "document/document_request.h"
#include "panels/ui/linguette_dialog.h"
#include "platform/text_format.h"

#include <algorithm>

namespace velmora {

bool RunRibAddOnCommand(int id, CDocumentRequest& r, wxWindow* parent)
{
    switch (id) {
    case 32866: {
        CDialCompAggCentina addOns(ribui::Unit());
        addOns.CopyFromRecord(r);
        // The extra spars are a separate part of the holder, so they are filled by a second call
        // and return through their own callback.
        addOns.ExtraSpars().FillFromRecord(r);
        CCompAggCentinaDialog d(parent, addOns, [&r](const CDialCompAggCentina& a) { a.CopyToRecord(r); },
                                [&r](const CExtraSparValues& v) { v.To(r); });
        return d.ShowModal() == wxID_OK;
    }
    case 32867: {
        CDialAlleggerimenti holes;
        holes.CopyFromRecord(r);
        CAlleggerimentiDialog d(parent, holes, [&r](const CDialAlleggerimenti& h) { h.CopyToRecord(r); });
        return d.ShowModal() == wxID_OK;
    }
    case 32868: {
        CDialCompAggDima dima;
        dima.CopyFromRecord(r);
        CCompAggDimaDialog d(parent, dima, [&r](const CDialCompAggDima& t) { t.CopyToRecord(r); });
        return d.ShowModal() == wxID_OK;
    }
    case 32983: {
        CDialLinguette tabs;
        tabs.CopyFromOwner(r);
        // Kinds 2 and 10, the interpolated ribs, open the tabs dialog without an incidence; other
        // kinds get one.
        const int mode = r.Kind == 2 || r.Kind == 10 ? CDialLinguette::kNoIncidence : CDialLinguette::kOneIncidence;
        CLinguetteDialog d(parent, tabs, mode, [&r](const CDialLinguette& t) { t.CopyToOwner(r); });
        return d.ShowModal() == wxID_OK;
    }
    default: return false;
    }
}

std::string RibPartsSummary(const CDocumentRequest& r)
{
    // Counts only flags equal to exactly 1.
    auto count = [](const auto& flags) { return static_cast<int>(std::count(flags.begin(), flags.end(), 1)); };
    // The slot count is reported as 0 unless the kind is 10.
    return StrFormat("kind=%d rib=%d slots=%d chord=%.2f parts=%d extra=%d holes=%d template=%d tabs=%d tabh=%.2f "
                     "le=%d alfa=%.2f/%.2f",
                     r.Kind, r.RibIndex, r.Kind == 10 ? r.SheetRibCount : 0, r.SlotChord[0], count(r.RibAddOnFlags),
                     count(r.ExtraSparOn), count(r.HoleOn), r.DrawTemplate, r.TabDisegna, r.TabH, r.LeadingEdgeType,
                     r.TabAlfa1, r.TabAlfa2);
}

}  // namespace velmora

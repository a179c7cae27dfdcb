/*
 * Picks a kind's tool bar: the listed cases come first, then IsPanelKind decides, so kinds 12-19
 * and 22 share one bar.
 */
#include "document/document_kind.h"

namespace velmora {

KindBar BarForKind(int kind)
{
    switch (kind) {
    case 1: case 2: case 10: return KindBar::Sections;
    case 3: case 4: case 5: case 7: return KindBar::Polars;
    case 11: return KindBar::Cp;
    case 20: return KindBar::Dxf;
    case 21: return KindBar::Raster;
    default: return IsPanelKind(kind) ? KindBar::PanelSheets : KindBar::None;
    }
}

}  // namespace velmora

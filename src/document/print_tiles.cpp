/*
 * Counts the sheets along one direction and applies that count to width and height separately; the
 * grid is ok only when both are.
 */
#include "document/print_tiles.h"

#include <climits>
#include <cmath>

namespace velmora {

TileCount CountTiles(double extentMm, double paperMm, double overlapMm)
{
    TileCount r;
    double step = paperMm - overlapMm;
    // Also refuses NaN and infinite lengths.
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(extentMm))
        return r;
    r.ok = true;
    double q = (extentMm - overlapMm) / step;
    if (!(q > 1))
        return r;
    // Extent 400, paper 210, overlap 10: 390 / 200 = 1.95, so 2 sheets.
    double n = std::ceil(q - kTileQuotientTolerance * q);
    // Limited before the cast, which could not hold a larger value.
    r.count = n >= INT_MAX ? INT_MAX : static_cast<int>(n);
    return r;
}

TileGrid ComputePrintTiles(double extentWidthMm, double extentHeightMm, double paperWidthMm,
                           double paperHeightMm, double overlapXMm, double overlapYMm)
{
    TileGrid g;
    TileCount a = CountTiles(extentWidthMm, paperWidthMm, overlapXMm);
    TileCount d = CountTiles(extentHeightMm, paperHeightMm, overlapYMm);
    g.ok = a.ok && d.ok;
    g.across = a.count;
    g.down = d.count;
    return g;
}

}  // namespace velmora

// How many sheets of paper a drawing needs across and down to print at its scale.
//
// Neighbouring sheets overlap by the tiling overlap, so each sheet after the first adds
// (paper - overlap) of printable length. The count is the ceiling of
// (extent - overlap) / (paper - overlap), at least 1; a quotient within kTileQuotientTolerance
// above a whole number counts as that number (a drawing of exactly two sheets stays on two).
// All lengths in millimetres.
#pragma once

namespace velmora {

// Relative slack on the quotient above which another sheet is needed (absorbs float noise only).
constexpr double kTileQuotientTolerance = 1e-9;

struct TileCount {
    bool ok = false;  // false: the overlap leaves no printable length on a sheet
    int count = 1;
};

// Sheets along one direction.
TileCount CountTiles(double extentMm, double paperMm, double overlapMm);

struct TileGrid {
    bool ok = false;
    int across = 1;
    int down = 1;
};

TileGrid ComputePrintTiles(double extentWidthMm, double extentHeightMm, double paperWidthMm,
                           double paperHeightMm, double overlapXMm, double overlapYMm);

}  // namespace velmora

// New sections made from two archive sections A and B: weighted mixes (one share along the whole
// chord, or a front and a rear share varying linearly along it), mixes of thickness and mean
// line, mixes of chosen surfaces, and the plain combinations (A's thickness on B's mean line,
// A's upper surface over B's lower one).
//
// Shares are percent of B (0 .. 100). Every result is built point by point on the x positions
// of one source's surfaces (A's, except for the single-share mix above 50, which takes B's);
// the other source's y comes from its 1000-point resampled copy. The sources are the dialog's
// own copies, loaded and normalised in memory: repanelling them changes only those copies.
#pragma once

#include "shared/geometry/point_array.h"

#include <string>

class CDatabase;
class CProfilo;

namespace velmora {

// Sections of fewer points are repanelled in memory before the mixes that walk A's points
// everywhere, so that a coarse section does not give a coarse result.
constexpr int kMixMinimumPoints = 260;
constexpr int kMixPanelNodes = 270;

// Both surfaces hold at least two points. A mix of a source without them is empty.
bool HasSurfaces(const CProfilo& section);

// Loads a section by name with its points and normalises the copy (chord 0 .. 100 on the axis);
// the archive row and its polars are not touched. False when no section has that name.
bool LoadMixSource(const std::string& name, CProfilo& section, CDatabase* database);

// Repanels the section to 270 panels when its two surfaces hold fewer than 260 points together.
void RepanelForMix(CProfilo& section);

// s = B's share. The base section (A up to 50, B above) gives the points.
void MixUniform(CProfilo& a, CProfilo& b, int share, CProfilo& mix);
// B's share is `front` at the leading edge and `rear` at the trailing edge; A's points. Both
// sources are repanelled first when coarse.
void MixFrontRear(CProfilo& a, CProfilo& b, int front, int rear, CProfilo& mix);

// A section's half-thickness distribution and mean line, on its upper surface's x positions.
struct ThicknessCamber {
    CPointArray halfThickness;
    CPointArray meanLine;
    bool Empty() const { return halfThickness.IsEmpty(); }
    void Clear()
    {
        halfThickness.RemoveAll();
        meanLine.RemoveAll();
    }
};

// Mixed thickness (B's share `shape`) on the mixed mean line (B's share `camber`), on A's
// half-thickness x positions. The caches are filled when empty: a caller that loads a section
// anew clears its cache first. Both sources are repanelled first when coarse.
void MixShapeCamber(CProfilo& a, CProfilo& b, ThicknessCamber& cacheA, ThicknessCamber& cacheB, int shape,
                    int camber, CProfilo& mix);

// Which surface of each source feeds the new surfaces: 0 the upper ("usa parte sup."), 1 the
// lower ("usa parte inf."). A surface used on the other side is mirrored about the chord.
struct SurfaceChoices {
    int aForUpper = 0;
    int bForUpper = 0;
    int aForLower = 1;
    int bForLower = 1;
};

// New upper surface: A's and B's chosen surfaces at B's share `upper`; the lower likewise at
// `lower`; on A's chosen surfaces' x positions. Both sources are repanelled first when coarse.
void MixUpperLower(CProfilo& a, CProfilo& b, const SurfaceChoices& choices, int upper, int lower, CProfilo& mix);

// A's half thickness on B's mean line, at A's upper x positions (the preview of the combination
// the solver makes).
void CombineShapeCamber(CProfilo& a, CProfilo& b, CProfilo& result);

// The upper surface from A (its upper one with upperChoice 0, else its lower one mirrored), the
// lower from B (its lower one with lowerChoice 1, else its upper one mirrored).
void CombineUpperLower(const CProfilo& a, const CProfilo& b, int upperChoice, int lowerChoice, CProfilo& result);

// Stores a result as a new archive row under `name` (made unique with "~N" on a clash) with
// `notes`: normalised in memory, with no polars to move. The result then holds the stored name
// and id. False for an empty result and when the store failed (reported by the archive layer).
bool StoreNewSection(CProfilo& result, const std::string& name, const std::string& notes, CDatabase* database);

}  // namespace velmora

// What the rib spacing, spar, lightening-hole, edge-strip and building-tab pages of the panel
// wizards decide without a window. The window pages read their controls into these calls, then
// draw the stage; every length here is in millimetres.
#pragma once

#include "panels/pannello.h"

#include <string>
#include <utility>
#include <vector>

namespace velmora {

// "Errore: spaziatura troppo ampia"; "Errore: spaziatura centine non corretta".
constexpr int kMsgSpacingTooWide = 62800;
constexpr int kMsgSpacingWrong = 62801;
// "Senza nome": what an unnamed spar or hole is called when it joins its list.
constexpr int kMsgUnnamed = 62809;
constexpr int kMsgSparUnderKerf = 62974;
constexpr int kMsgContinueAnyway = 62958;

// ---- rib spacing ------------------------------------------------------------------------------
// Every rib the same distance apart from the root to the structural length.
void SpreadRibsEvenly(CPannello& panel);
// A typed rib count (below 2 taken as 2) back to even spacing.
void SetRibCount(CPannello& panel, int typed);
// "Applica": ribs from..to (1-based) `spacing` apart from the station of `from`, the ribs after
// the run spread evenly to the structural length; a run past the panel reported (62800). Nothing
// with fewer than 3 ribs. A run ending at the last rib leaves nothing to spread.
void ApplyManualSpacing(CPannello& panel, double spacing, int from, int to);
// Next's check: the last station within 1 mm of the structural length (62801 reported).
bool CheckRibSpacing(const CPannello& panel);
// The gap list: "%i-%i" of the two ribs and the gap in the display unit with 3 decimals.
std::vector<std::pair<std::string, std::string>> RibGapRows(const CPannello& panel);

// ---- lists of spars and holes -------------------------------------------------------------------
// The edited record named "Senza nome" when unnamed, a copy appended; its index.
int AddSpar(CPannelloBase& panel);
int AddHole(CPannelloBase& panel);
// The listed indexes (any order, repeats allowed) removed, highest first.
void DeleteSpars(CPannelloBase& panel, std::vector<int> indexes);
void DeleteHoles(CPannelloBase& panel, std::vector<int> indexes);

// ---- spars --------------------------------------------------------------------------------------
// The typed rib range brought into 1..rib count with the last never before the first.
void ClampSparRibRange(CSpar& spar, int first, int last, int ribCount);
// Percent of an end's chord and back.
double SparXToPercent(double mm, double chord);
double SparXFromPercent(double percent, double chord);
// Percent of the local thickness from the lower surface l to the upper u, and back. Where the
// surfaces meet there is no thickness to measure against: the value is kept as it stands.
double SparYToPercent(double mm, double upper, double lower);
double SparYFromPercent(double percent, double upper, double lower);
// The upper and lower surface at x on an end's part outline.
void SparSurfaceAt(CPannelloBase& panel, int end, double x, double& upper, double& lower);
// The spar's x at an end in mm, whatever unit the record holds.
double SparXMm(const CPannelloBase& panel, const CSpar& spar, int end);
// Switches the record's x or y unit, converting both ends' values so that the spar stays put.
void SetSparXPercent(CPannelloBase& panel, CSpar& spar, bool percent);
void SetSparYPercent(CPannelloBase& panel, CSpar& spar, bool percent);
// A chosen section type: square and round keep height = width; the full-height types set their
// y (25 / 75 %) and alignment, and on foam panels the side the hot wire enters from.
void ApplySparSectionType(CSpar& spar, int type, bool foam);
// The Delta Box presets: each end at its section's maximum thickness, against the upper or lower
// skin, square to the chord; lengths, manual placement, angle 0. `planformAngle` widens the notch.
void SetDeltaBox(CPannelloBase& panel, CSpar& spar, bool upper, double planformAngle);
// Aligned placement (1 upper, 2 lower edge): y and angle of each end from the notch that follows
// the surface, y then a length. Manual placement changes nothing.
void AlignSparToSurface(CPannelloBase& panel, CSpar& spar, double planformAngle);
// The planform angle of spar `selected` (0 when none is selected).
double SelectedSparAngle(CPannelloBase& panel, int selected);
// The CNC check of Next: the first spar thinner than the kerf (list order), or -1.
int FirstSparUnderKerf(const CPannello_Pol_Cnc& panel);
// Reports that spar (62974) and asks whether to go on (62958); true when Next may proceed.
bool CheckSparsAgainstKerf(const CPannello_Pol_Cnc& panel);

// ---- lightening holes ---------------------------------------------------------------------------
// The margin a hole keeps from the nose and the tail: 10 mm, 1 mm on the CNC page.
double HoleEdgeLimit(PanelKind kind);
// The typed positions of both ends into the hole, the start raised to the limit and the end
// lowered to chord − limit. A start that reaches its end is refused (reported): the hole keeps
// every position it had. False then.
bool ApplyHolePositions(const CPannelloBase& panel, CAlleggerimento& hole, const double start[2],
    const double end[2]);
// The automatic flag: turning it on with an empty list adds the edited hole first; then the
// list is generated.
void SetAutomaticHoles(CPannelloBase& panel, bool on);

// ---- leading and trailing edge ------------------------------------------------------------------
// Centre and rotation of the strip at both ends from the sheeted nose, the sweep and the section,
// unless the placement is manual or there is no strip.
void PlaceLeadingEdgeAutomatically(CPannello& panel);
// The trailing-edge angle within ±70°.
double ClampTrailingEdgeAngle(double degrees);
// What "&Applica" stores: the angle clamped, and on a composite edge a sheeting that is not
// applied keeps no thickness nor widths; then the trailing edges are computed.
void ApplyTrailingEdgeValues(CPannello& panel);

// ---- building tabs ------------------------------------------------------------------------------
struct CTabControlStates {
    bool elevation = false;
    bool frontWidth = false;
    bool frontDistance = false;
    bool dihedralCheck = false;
    bool dihedral = false;
    bool rearWidth = false;
    bool rearDistance = false;
};
// Two tabs (types 2, 4) enable the front tab, elevation and dihedral; every type above 0 the rear.
CTabControlStates TabControlStates(int type, bool dihedralOn);

} // namespace velmora

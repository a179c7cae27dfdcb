// What the sheeting, template, block, ramp, marker, correction and edge-cut pages of the foam and
// CNC wizards (and the ribbed sheeting page) decide without a window: the limits their values
// are held to, the values they derive, the enables they show and the checks of Next that warn
// before a path would leave the machine's travel. The window pages read their controls into
// these calls and show what they give back.
#pragma once

#include "panels/pannello.h"

#include <string>

namespace velmora {

class CDialOpzioniFiloCaldo;

// "Lo spessore della copertura superiore (inferiore) e' stato ridotto da Velmora."
constexpr int kMsgTopSkinLowered = 62802;
constexpr int kMsgBottomSkinLowered = 62803;
// The template type page's advice.
constexpr int kMsgTemplateAdvice = 62869;
// "Vuoi continuare ugualmente?"
constexpr int kMsgContinueAnyway = 62958;
// dy above the block beyond the vertical travel.
constexpr int kMsgOffsetTooHigh = 62959;
// The block thicker than the vertical travel.
constexpr int kMsgBlockTooThick = 62960;

// ---- sheeting pages -------------------------------------------------------------------------------
// The skin thicknesses and extents as typed (extents: ribbed, four lengths root/tip; foam, the two
// percentages in slot 0), and on the CNC page the kerf source, own kerfs and the lead-in.
struct CSheetingValues {
    int applyTop = 0;
    int applyBottom = 0;
    int wholeChordTop = 1;
    int wholeChordBottom = 1;
    int ellipticTop = 0;
    int ellipticBottom = 0;
    double thicknessTop = 2.0;
    double thicknessBottom = 2.0;
    double extentTop[2] = { 100.0, 80.0 };
    double extentBottom[2] = { 100.0, 80.0 };
    int kerfMode = 0;
    double kerf[2] = { 1.0, 1.0 };
    double inOutLength = 10.0;
};
CSheetingValues ReadSheetingValues(const CPannelloBase& panel);
// A third of the section thickness (mm) the skin is held to: the thinner of root and tip, or on
// an elliptical foam or CNC panel the root's alone.
double SheetingThicknessLimit(const CPannelloBase& panel);
// A thickness above the limit becomes the limit less 0.1 mm, never below 0 (a section under
// 0.3 mm thick leaves no room for a skin at all).
double LimitedSkinThickness(double thickness, double limit);
// The page's values into the panel, with the thickness limit (the ribbed page limits every
// skin, the foam and CNC pages only an applied one; 62802 / 62803 reported) and the CNC page's
// magnitudes; an elliptical foam panel's skins always cover the whole chord. `values` gives
// back what the boxes must show.
void ApplySheetingValues(CPannelloBase& panel, CSheetingValues& values);
// The checks and the kerf source alone into the panel, as a click leaves them.
void ApplySheetingFlags(CPannelloBase& panel, const CSheetingValues& values);
// The sheeted sections recomputed and the sheeting preview stage drawn.
void PreviewSheetingStage(CPannelloBase& panel);

struct CSheetingEnables {
    bool ellipticChecksShown = false; // ribbed
    bool thicknessTop = false, thicknessBottom = false;
    bool wholeChordTop = false, wholeChordBottom = false;
    bool extentTop = false, extentBottom = false; // and the ribbed elliptic checks
    bool kerfBoxes = false; // CNC
};
// The enables of the panel's values; on a straight ribbed planform the elliptic flags are cleared.
CSheetingEnables SheetingEnables(CPannelloBase& panel);
// The ribbed Delta Box sheeting: both skins applied to the maximum thickness plus 5 % of the chord.
void SetDeltaBoxSheeting(CPannello& panel);
// "(root - tip unit)" of the hot-wire settings' kerfs, in the display unit.
std::string SettingsKerfText(const CDialOpzioniFiloCaldo& settings);

// ---- template type page ---------------------------------------------------------------------------
// Either incidence at 0.01 degree or more in magnitude makes the second type unwise.
bool IncidenceWarningShown(const CPannelloBase& panel);
// The advice with CR LF line breaks.
std::string TemplateAdviceText();

// ---- template placement pages ---------------------------------------------------------------------
// A nose template count below 3 is stored as 2.
int StoredNoseTemplateCount(int typed);
// The foam page's values: D limited to half the laid-out span (the tip's scaled by its chord).
void ApplyFoamPlacement(CPannelloSchiuma& panel, double t, const double h[2], const double d[2], int noseTemplates);
// Each displayed section turned by minus its incidence about its point of maximum thickness, when
// the incidence exceeds 0.001 degree.
void TurnSectionsByIncidence(CPannelloSchiuma& panel);
// The foam page's Next: the templates built with the hot wire's diameter and kerfs when the
// settings apply them to the preview, else without.
void BuildTemplatesForNext(CPannello_Pol& panel, const CDialOpzioniFiloCaldo& settings);

// The box of the CNC placement page being typed in.
enum class PlacementFocus { None, Root, Tip };
// The length between the carriages: the panel's, or along the turned span when it is aligned.
double PlacedLength(CPannello_Pol_Cnc& panel);
// The CNC page's values with the coupling D0 + L' + D1 = carriage distance kept from the box
// being typed in (or the root box when `takeRoot`); the other D is derived.
void ApplyCncPlacement(CPannello_Pol_Cnc& panel, double t, const double h[2], const double d[2],
    PlacementFocus focus, bool takeRoot);
// A panel never placed (negative root D) centred between the carriages.
void CentreUnplacedPanel(CPannello_Pol_Cnc& panel);
// New machine values: the panel centred again when the carriage distance moved more than 0.01.
void ApplyMachineSettings(CPannello_Pol_Cnc& panel, double carriageDistance, double maxX, double maxY);
// The machine drawn with the block on the planform drawing (aligned or not); true when the
// placement is inside the machine, the warnings in `message`.
bool DrawMachinePlacement(CPannello_Pol_Cnc& panel, std::string* message);
// "%.3lf %s" in the display unit.
std::string MachineValueText(double mm);
// Next on the CNC placement page: each warning (the placement's, then a block thicker than the
// vertical travel, 62960) followed by 62958; false when the user keeps the page.
bool ConfirmCncPlacement(const CPannello_Pol_Cnc& panel, bool placementError, const std::string& message);

// ---- ramp page --------------------------------------------------------------------------------------
struct CRampValues {
    int leadingType = 0;
    int trailingType = 0;
    double leadingLength[2] = { 20.0, 20.0 };
    double upperStart[2] = { 5.0, 5.0 }; // xtle
    double lowerStart[2] = { 5.0, 5.0 }; // xble
    double trailingLength[2] = { 20.0, 20.0 };
};
CRampValues ReadRampValues(const CPannello_Pol& panel);
// Ramp starts within a fifth of the chord (at least 1 with the tangent ramp), lengths not
// negative; an elliptical planform has only straight ramps.
void ApplyRampValues(CPannello_Pol& panel, const CRampValues& values);
// The bitmaps of the leading- and trailing-edge pictures.
int LeadingRampBitmap(const CPannello_Pol& panel);
int TrailingRampBitmap(const CPannello_Pol& panel);

// ---- marker page ------------------------------------------------------------------------------------
// The four displayed templates kept as the markers' base copies (each activation).
void SaveTemplateBases(CPannello_Pol& panel);
// Markers, fixing holes and name onto the templates from their base copies, then the block.
void PreviewMarkerStage(CPannello_Pol& panel);

// ---- option page --------------------------------------------------------------------------------------
// Entries forced off for a panel without holes or spars.
void PrepareTemplateOptions(CPannello_Pol& panel);
// The grouping of holes and spars groups the spars; entry ramps not negative.
void ApplyTemplateOptions(CPannello_Pol& panel);
struct CTemplateOptionEnables {
    bool sparEntry = false, holeEntry = false, groupSpars = false, holeWire = false, rampLengths = false;
};
CTemplateOptionEnables TemplateOptionEnables(const CPannello_Pol& panel);

// ---- corrections page -------------------------------------------------------------------------------
// Each correction length held below its limit.
void LimitCorrections(CPannello_Pol& panel);
// The tip templates rebuilt, each last outline copied with the uncorrected one in red, then the
// corrections applied.
void PreviewCorrections(CPannello_Pol& panel);

// ---- edge cut page ----------------------------------------------------------------------------------
// The wire runs above the block: a spar entered from above, an edge cut or a hole.
bool WireTravelsAboveBlock(const CPannello_Pol_Cnc& panel);
// Next on the edge cut page: dy above a block that leaves the vertical travel is warned (62959,
// 62958); false when the user keeps the page.
bool ConfirmEdgeCuts(const CPannello_Pol_Cnc& panel);
// The cut lines on the displayed sections and the machine on the planform.
void PreviewEdgeCuts(CPannello_Pol_Cnc& panel);

} // namespace velmora

// What the XFoil settings window does with its values, kept out of the window so that it runs
// and is tested without a display. The window only moves values between its controls and a
// CDialImpostazioniXFoil holder; these functions decide what the values become.
//
// Units as in the holder: time-outs and waits in seconds, alpha values in degrees.
#pragma once

#include <array>
#include <string_view>

namespace velmora {

class CDialImpostazioniXFoil;

// "Sei sicuro di voler rielaborare i dati ? ..." asked when recomputation is switched on.
inline constexpr int kMsgConfirmRielabora = 62490;

// The items of the time-out list; the leading number of each is its value in seconds.
inline constexpr std::array<const char*, 5> kTimeoutChoices = {
    "20 (Pentium 2Ghz o superiore)",    "40 (Pentium 1Gh  o superiore)", "60 (Pentium 400 MHz  o superiore)",
    "90 (Pentium 200 MHz  o superiore)", "200 (486)",
};
// String-table ids of the NCrit list items (the texts are translated); the leading number of
// each text is its value.
inline constexpr std::array<int, 4> kNCritChoiceIds = {62777, 62778, 62779, 62780};

// The fixed maximum time from the time-out text: its leading whole number, and 60 for anything
// below 5 s (a text without a number included).
int TimeoutFromText(std::string_view text);

// The transition criterion from the NCrit text: its leading number, limited to 0.01 .. 30. A
// text that is no number counts as 0.
double NCritFromText(std::string_view text);

// Which controls the time-out kind leaves enabled: the time-out list belongs to the fixed
// maximum time (kind 0), the start-up and time-per-point fields to the check of the output
// files (any other kind).
struct XFoilTimeoutControls {
    bool timeoutChoice;
    bool checkTimes;
};
XFoilTimeoutControls TimeoutControlsFor(int tipoTimeout);

// "Reimposta default": the recommended run settings. They differ from the settings file's
// defaults in the times of the output-file check (5 s per point, 6 s start-up). The solver
// program is not a run setting and stays as it is.
void ResetXFoilSettings(CDialImpostazioniXFoil& s);

// The confirmation of the window, once the control values are in the holder: turns the two list
// texts into the time-out and NCrit, asks before keeping recomputation switched on (any answer
// but Yes switches it off), and saves with the holder's limits. A blank solver program becomes
// the default one. False, with the file-error message shown, when the settings could not be
// written; the window then stays open.
bool ConfirmXFoilSettings(CDialImpostazioniXFoil& s);

}  // namespace velmora

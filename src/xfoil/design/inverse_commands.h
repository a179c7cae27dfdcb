// The inverse-design sessions MDES (full inverse, complex mapping) and QDES (mixed inverse):
// their start settings, the lines that bring the solver to a converged operating point and into
// the routine, and what their pages read from and type into the solver.
//
// As for GDES, replies are read by their labels from what the solver printed after a line, and
// a question of the solver is answered only with values read from it.
#pragma once

#include "xfoil/design/design_link.h"
#include "xfoil/design/design_save.h"

#include <string>
#include <vector>

namespace velmora {

class CDialImpostazioniXFoil;

// [MDES] or [QDES] "VISC", "Re", "Mach", "Alfa", "PANE", "PPARN", "PPARN_Value".
struct InverseStartSettings {
    int viscous = 0;
    int reynolds = 100000;
    double mach = 0;
    double alpha = 0;
    int pane = 1;
    int ppar = 1;
    int n = 80;
    void Load(DesignRoutine r);
    bool Save(DesignRoutine r) const;
};

// The clamps of the start dialog: N to 20 .. 260, Mach to 0 .. 2, Re to 0 .. 32000000.
double ClampInverseMach(double mach);
int ClampInverseReynolds(long long reynolds);
// The Reynolds text as a whole number (what precedes its first non-digit); false when the text
// does not start with a number. A viscous run needs one above 0.
bool ReadReynoldsText(const std::string& text, long long* value);

// The solver's answers to the start.
struct InverseStartReply {
    int continued = 0;          // "!" typed to let the viscous iteration go on
    double liftCoefficient = 0;  // MDES: "CL =" of the operating condition
};

// How many times at most "!" is typed while the solver asks to go on iterating.
inline constexpr int kMaxContinueIterating = 50;

// The lines up to the converged operating point: "LOAD a.dat", PANE and PPAR as asked, the
// solver settings (VPAR N and VACC, TYPE, ITER), VISC and MACH when viscous, "ALFA". False, with
// `what` the line the solver did not answer, when the session cannot go on.
bool RunInverseOperatingPoint(CDesignLink& link, const InverseStartSettings& s, const CDialImpostazioniXFoil& xs,
                              InverseStartReply* reply, std::string* what);
// Enters the routine: MDES ("", "MDES", "CQ", "") with the lift coefficient read from the
// operating-condition line, QDES ("", "QDES"); then "RESE" and, viscous, "VISC". False with
// `message` (64860 with `what`, or 64868 when MDES printed no lift coefficient).
bool EnterInverseRoutine(CDesignLink& link, DesignRoutine routine, bool viscous, InverseStartReply* reply,
                         std::string* what, int* message);

// The lift coefficient after "CL =" on the line of "Current Q operating condition".
bool ReadOperatingLiftCoefficient(const std::string& reply, double* cl);

// ---- pages ------------------------------------------------------------------------------------
// "FILT %f" with a negative value taken as 0; the value typed in `used`.
std::string MdesFiltLine(double value, double* used);

// The AQ and CQ lists: items as texts with 2 (alpha) or 4 (lift coefficient) decimals.
std::string FormatListValue(double value, int decimals);
// The items read as numbers, ascending, without repeats, formatted again.
std::vector<std::string> SortListValues(const std::vector<std::string>& items, int decimals);
// The word and every item after a blank: "AQ 0.00 4.00".
std::string ListCommandLine(const std::string& word, const std::vector<std::string>& items);
// Adds the value formatted; false (the list unchanged) when its text is listed already.
bool AddListValue(std::vector<std::string>* items, double value, int decimals);

// The solver's trailing-edge values, read from the lines where it states them.
// "Current TE gap  dx/c dy/c = 0.0000 0.0025": the two numbers after "=".
bool ParseTrailingEdgeGap(const std::string& reply, double* dx, double* dy);
// "Current TE angle = 12.3456 deg.": the number after "=".
bool ParseTrailingEdgeAngle(const std::string& reply, double* degrees);

// Types "TGAP" and reads the current gap, then answers the values read (the section stays as it
// is). Up to `attempts` listings are asked for; false, with the question left open, when none
// reads (the caller ends the session).
bool ReadMdesTrailingEdgeGap(CDesignLink& link, double* dx, double* dy, int attempts = 3);
// The same for "TANG" and the current angle.
bool ReadMdesTrailingEdgeAngle(CDesignLink& link, double* degrees, int attempts = 3);

// "Modifica Qspec" on opening: "SLOP" twice, the slope state read from the reply to the second.
// MDES keeps 1 unless the solver says it will not make the piece tangent; QDES takes 1 only when
// it says it will.
int ReadSlopeState(CDesignLink& link, DesignRoutine routine);

// QDES EXEC until the solver stops reporting that it has not quite converged: EXEC and the
// iteration counts 1, 2, 4 ... 2048. 1 when converged; 0 with the message to show (the solver's
// own refusal in `text`, or 62711 after twelve attempts, or 64860 when it stopped answering).
struct ExecOutcome {
    int converged = 0;
    int attempts = 0;
    int lastCount = 0;
    int message = 0;     // string-table id, 0 with `text` or none
    std::string text;    // the solver's refusal
};
ExecOutcome ExecUntilConverged(CDesignLink& link);

}  // namespace velmora

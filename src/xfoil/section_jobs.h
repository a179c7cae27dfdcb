// The section changes the outside XFoil solver makes from a command template supplied beside the
// program: the nose radius ("ScriptLE.cmd"), thickness and camber ("ScriptThCa.cmd"), the
// trailing-edge thickness ("ScriptTE.cmd") and a deflected flap ("ScriptFlap.cmd"). Each
// template loads "old.dat", changes it and saves "new.dat" with a name line.
//
// A job is the template's name with the values of its variables. The dialogs check the typed
// values with the checks below (a message id and the field to focus, or 0), build the job and
// run it; the run never touches the source section and replaces the result only with a section
// that may be stored.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class CDatabase;
class CProfilo;

namespace velmora {

constexpr const char* kNoseRadiusTemplate = "ScriptLE.cmd";
constexpr const char* kThicknessCamberTemplate = "ScriptThCa.cmd";
constexpr const char* kTrailingEdgeTemplate = "ScriptTE.cmd";
constexpr const char* kFlapTemplate = "ScriptFlap.cmd";
constexpr const char* kJobScript = "XFoil.cmd";

// Fewer points than this on the two surfaces together and no job can be run on a section.
constexpr int kJobMinimumPoints = 30;

struct ScriptVariable {
    std::string name;
    // An empty text, for a change that is not asked for.
    bool empty = false;
    double value = 0.0;
    int decimals = 6;
};

struct SectionScriptJob {
    std::string templateName;
    std::vector<ScriptVariable> variables;
};

// Lengths in millimetres; radii and gaps as lengths of a section of that chord.
SectionScriptJob NoseRadiusJob(double newRadius, double presentRadius, double blending, double chord);

// Percent of chord; a change whose flag is off is written as an empty text.
struct ThicknessCamberRequest {
    bool setThickness = true;
    bool setThicknessPosition = false;
    bool setCamber = false;
    bool setCamberPosition = false;
    double thickness = 0.0;
    double thicknessPosition = 0.0;
    double camber = 0.0;
    double camberPosition = 0.0;
};
// Thickness and the two positions are taken positive, the positions at most 100; the camber
// keeps its sign.
SectionScriptJob ThicknessCamberJob(const ThicknessCamberRequest& request);

SectionScriptJob TrailingEdgeJob(double newGap, double blending, double chord);
// Hinge as fractions of chord, the angle in degrees (positive down).
SectionScriptJob FlapJob(double xHinge, double yHinge, double angle);

// The outcome of a check: 0, or the message to show and the field that gets the focus.
enum class JobField { None, Chord, NewRadius, Blending, Angle, Hinge };
struct JobCheck {
    int message = 0;
    JobField field = JobField::None;
    explicit operator bool() const { return message == 0; }
};

JobCheck CheckNoseRadiusInput(double newRadius, double presentRadius, double blending, double chord);
JobCheck CheckTrailingEdgeInput(double blending, double chord);
JobCheck CheckFlapAngle(double angle);
JobCheck CheckChord(double chord);
// The hinge's fraction of chord from the leading edge, 1 - distance from the trailing edge / chord.
JobCheck FlapHingeX(double hingeDistance, double chord, double* xHinge);

// Where the hinge lies in height, as a fraction of chord, for the choice of the dialog: 0 on the
// upper surface, 1 on the lower, 2 on the mean line, 3 `above` (mm) over the upper surface, 4
// `below` (mm) under the lower one.
enum HingeHeight { kHingeUpper = 0, kHingeLower, kHingeMean, kHingeAboveUpper, kHingeBelowLower };
double FlapHingeY(const CProfilo& section, double xHinge, int choice, double above, double below, double chord);

// Fills the template (in the program folder) into `script`. On failure the fault has been
// reported and no `script` exists.
bool FillSectionScript(const SectionScriptJob& job, const std::filesystem::path& script);

// Runs the job on the source in a private run folder: old.dat from a repanelled copy of the
// source, the filled XFoil.cmd, the solver, new.dat read back. A template that cannot be filled
// is reported and nothing runs. True with the solver's section in `result`, which then holds at
// least three points on each surface and passes the archive's checks; otherwise the failure has
// been reported and `result` is unchanged.
bool RunSectionScriptJob(const CProfilo& source, const SectionScriptJob& job, CProfilo& result);

// Stores a job's result as a new archive row under `name` ("~N" added on a clash) with `notes`,
// as the solver made it: no normalising, no polars. The result then holds the stored name and
// id. False for a result with fewer than three points on a surface and when the store failed.
bool StoreJobResult(CProfilo& result, const std::string& name, const std::string& notes, CDatabase* database);

}  // namespace velmora

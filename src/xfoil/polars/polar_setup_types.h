// The polar set-ups of types 2, 3 and 4 as the holders of their INI sections, the rules of the
// type-4 row editor, and the unattended computation of the missing default polars. As with type
// 1, the windows only move values between their controls and these holders.
//
// Angles in degrees; Reynolds numbers as plain numbers; positions, gaps, thickness and camber of
// the conditions as fractions of chord; colours as Windows colour values (0x00BBGGRR).
#pragma once

#include "shared/section/polar_conditions.h"
#include "xfoil/polars/polar_setup.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

class CGenerazionePolari;

inline constexpr int kMsgTwoReynolds = 62604;
inline constexpr int kMsgNoPolarRow = 62616;
inline constexpr int kMsgRowCaption = 62617;
inline constexpr int kMsgRowWithoutSection = 62618;
inline constexpr int kMsgRowSectionMissing = 64820;
inline constexpr int kMsgRowReynoldsTooLow = 64821;
inline constexpr int kMsgReynoldsTooLow = 64822;

// The graph angles of every set-up at "&Genera": in order, on the half-degree grid within
// -8 .. 13, the step at least 0.5.
void ApplyAngleRules(double& minimum, double& maximum, double& step);

// A Reynolds number typed as text: its leading integer (0 when it is no number) rounded to
// thousands.
int ReynoldsFromText(const std::string& text);

// The texts of the Reynolds list of types 2 and 4: [PolariPre] "Value0..19", empty when missing.
std::vector<std::string> PrecomputedReynoldsTexts();

// Type 2: up to five sections at one Reynolds number, [Polari2].
class CDialPolariTipo2 {
public:
    static constexpr const char* kSection = "Polari2";
    static constexpr int kRows = 5;

    CDialPolariTipo2();
    void LoadSettings();
    bool SaveSettings();

    // "&Genera" once the control values are in the holder: the angles, the Reynolds number from
    // the list's text, and the rows without a selected section (their names kept) or with an
    // empty name unchecked. Then what keeps the dialog open: no row with a section selected, or
    // a Reynolds number below 1000 (a text that is no number reads 0), which is no polar.
    enum class GenerateProblem { None, NoSection, ReynoldsTooLow };
    GenerateProblem ApplyGenerateRules(const std::string& reynoldsText, const std::array<bool, kRows>& selected);

    double AngoloMinimo = -8.0;
    double AngoloMassimo = 13.0;
    double AngoloPasso = 0.5;
    int Re = 100000;
    std::array<int, kRows> Checked{};
    std::array<std::string, kRows> NomeProfilo;
    std::array<int, kRows> Color{};
    int Clip = 0;
    int Forza = 0;
};

// Type 3: one section at up to 22 angles, on the Reynolds rows, "ProfiloSelezionato" and "Clip"
// that it shares with type 1 in [Polari].
class CDialPolariTipo3 {
public:
    static constexpr const char* kSection = "Polari";
    static constexpr int kAlphaRows = 22;

    explicit CDialPolariTipo3(std::string sectionName = {});
    void LoadSettings();
    bool SaveSettings();
    void ResetValues();

    enum class GenerateProblem { None, TooFewReynolds, NoSection };
    GenerateProblem ApplyGenerateRules();

    std::array<int, kAlphaRows> CheckedAlfa{};
    std::array<double, kAlphaRows> ValueAlfa{};
    std::array<int, kAlphaRows> ColorAlfa{};
    std::string ProfiloSelezionato;
    int Clip = 0;
    int Logaritmico = 0;
    int Forza = 0;
    std::array<int, kPolarRows> Checked{};
    std::array<int, kPolarRows> Value{};
    bool m_preselected = false;
};

// Type 4: eight free rows, each a section, a Reynolds number and its conditions, [Polari4].
class CDialPolariTipo4 {
public:
    static constexpr const char* kSection = "Polari4";
    static constexpr int kRows = 8;

    // Mach and NCrit of the rows default to the XFoil settings' values.
    CDialPolariTipo4();
    // A row naming a section that is not in the archive comes back unchecked without a name.
    void LoadSettings();
    bool SaveSettings();

    std::string FormatRowText(int row) const;

    // The commands of the copy and clear menus and of "&Visualizzazione" (32932 .. 32966,
    // 33049, 33050); false for another id. Check flags and colours are never copied.
    bool ApplyMenuCommand(int id);

    // "&Genera" once the control values are in the holder: the angles; rows without a section,
    // with a section the archive does not hold, or with a Reynolds number below 1000 are
    // unchecked, each told (`tell` gets the message id and the row's number and name). False when
    // no row is left checked.
    bool ApplyGenerateRules(const std::function<void(int message, int row, const std::string& name)>& tell = {});

    std::array<int, kRows> Checked{};
    std::array<int, kRows> Color{};
    std::array<std::string, kRows> Profilo;
    std::array<int, kRows> ValueRe{};
    std::array<CPolarConditions, kRows> Conditions;
    double AngoloMinimo = -8.0;
    double AngoloMassimo = 13.0;
    double AngoloPasso = 0.5;
    int Clip = 0;
    int Forza = 0;
};

// The values of the row editor as its edits show them: percentages, the flap hinge and the
// trailing-edge blending measured from the trailing edge.
struct PolarRowEdits {
    std::string name;
    std::string reynoldsText;
    double mach = 0.0;
    std::string nCritText;
    int topFlag = 0, bottomFlag = 0, flapFlag = 0, noseFlag = 0, teFlag = 0;
    int thicknessFlag = 0, thicknessPosFlag = 0, camberFlag = 0, camberPosFlag = 0;
    double top = 0, bottom = 0, flapAngle = 0, flapHinge = 0, noseRadius = 0, noseBlending = 0;
    double teGap = 0, teBlending = 0, thickness = 0, thicknessPos = 0, camber = 0, camberPos = 0;
};
PolarRowEdits PolarRowEditsFrom(const std::string& name, int re, const CPolarConditions& conditions);
// "&Conferma": the edits back into the row, every value within its limits whether or not its
// change is checked.
void ApplyPolarRowEdits(const PolarRowEdits& edits, std::string& name, int& re, CPolarConditions& conditions);
// The section's thickness and camber line of the row editor; empty when the name is empty or
// not in the archive.
std::string PolarRowSectionInfo(const std::string& name);

// The unattended computation of the plain polars at the default Reynolds numbers that the
// archive does not hold yet, resumable where it was suspended.
class CPreelaboraPolari {
public:
    CPreelaboraPolari();
    ~CPreelaboraPolari();

    // The default Reynolds numbers (those of 1000 and more, each once) and the counts.
    void Count();
    // Scans the sections from the resume id on, computing what is missing, until the end or
    // until Suspend. `pump` runs after every Reynolds number and every section (the window's
    // messages); `progress` after every change of the counts.
    void Run(const std::function<void()>& pump, const std::function<void()>& progress);
    // Stops the run under way at once (its polar fails and is not stored).
    void Suspend();
    bool Running() const { return m_runner != nullptr; }

    std::vector<int> m_reynolds;
    int m_stored = 0;
    int m_missing = 0;
    int m_computed = 0;
    int m_sections = 0;
    int m_scanned = 0;
    long m_resumeId = 1;
    int m_stop = 0;

private:
    std::unique_ptr<CGenerazionePolari> m_runner;
};

}  // namespace velmora

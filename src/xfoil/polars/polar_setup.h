// The type-1 polar set-up (one section at up to 20 Reynolds numbers) as the holder of INI section
// [Polari], and the program's default Reynolds numbers. The windows that edit them
// (polars/ui) only move values between their controls and these holders; what the values become
// is decided here.
//
// Angles in degrees; colours are Windows colour values (0x00BBGGRR) as the settings file keeps
// them.
#pragma once

#include <array>
#include <string>

namespace velmora {

inline constexpr int kPolarRows = 20;
inline constexpr int kMsgSelectSection = 62603;
inline constexpr int kMsgSelectReynolds = 62605;

class CDialPolariTipo1 {
public:
    static constexpr const char* kSection = "Polari";

    // A non-empty name is the selected section, kept over the stored "ProfiloSelezionato".
    explicit CDialPolariTipo1(std::string sectionName = {});
    virtual ~CDialPolariTipo1() = default;

    void LoadSettings();
    // False when no store is installed or a write failed.
    bool SaveSettings();

    // "Reimposta valori precalcolati": the angles of the graphs and the default Reynolds numbers;
    // check flags and colours stay.
    void ResetValues();
    void SelectAll(bool checked);

    enum class GenerateProblem { None, NoSection, NoReynolds };
    // "&Genera" once the control values are in the holder (the Reynolds numbers as typed): puts
    // the angles in order on the half-degree grid within -8 .. 13, the step at least 0.5, the
    // Reynolds numbers on thousands; then tells what keeps the dialog open.
    GenerateProblem ApplyGenerateRules();

    double AngoloMinimo = -8.0;
    double AngoloMassimo = 13.0;
    double AngoloPasso = 0.5;
    std::array<int, kPolarRows> Checked{};
    std::array<int, kPolarRows> Value{};
    std::array<int, kPolarRows> Color{};
    std::string ProfiloSelezionato;
    int Clip = 0;
    int Forza = 0;  // recompute the stored polars (not kept)
    bool m_preselected = false;
};

// The default colour of set-up row i: (i x 16777216) / 20.
int DefaultRowColor(int row);

// The program's standard Reynolds numbers, [Polari] "ValueDefault0..19" (50000 + 10000 x i when
// missing), and those of "Reset", [Polari] "ValueReset0..19" (the same defaults).
std::array<int, kPolarRows> LoadDefaultReynolds();
std::array<int, kPolarRows> LoadResetReynolds();
// "Ordina": the values of a Reynolds number (1000 and more) in ascending order without
// repetitions, the rest of the 20 places 0.
std::array<int, kPolarRows> SortDistinctReynolds(const std::array<int, kPolarRows>& values);
// OK of "Impostazione dei valori di default per Re": the sorted values go to [Polari] "Value%i"
// and "ValueDefault%i" and to [PolariPre] "Value%i" (0 in the places left empty).
bool SaveDefaultReynolds(const std::array<int, kPolarRows>& values);

}  // namespace velmora

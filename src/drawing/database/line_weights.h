// The line-weight table of a drawing document: the weights offered (hundredths of a millimetre;
// -1 by layer, -2 by block, -3 the default weight, -4 by line style, -5 by colour), their
// display names, the default weight, a weight per palette index, the display unit and two
// switches. This is the table; its window is built on it.
//
// The ".lwe" file: tag "v1.00", int32 count, the weights as int16, 256 int16 per-colour weights,
// int32 unit, int16 default, int32 display switch, int32 by-colour-output switch.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora {

class CRecordStream;

inline constexpr int kStrDefaultWeight = 63266;
inline constexpr int kStrWeightByLineStyle = 63267;
inline constexpr int kStrWeightByColor = 63268;

class CLineWeightDlg {
public:
    CLineWeightDlg();
    virtual ~CLineWeightDlg() = default;

    int GetColorWeight(int index) const { return index >= 0 && index <= 255 ? m_aColorWeights[index] : 0; }
    void BuildNames();
    // The value printed for a weight: millimetres (unit 0) or inches (1); -1 the table's unit.
    double WeightToText(int weight, int unit = -1) const;
    int TextToWeight(double length, int unit = -1) const;
    int IndexOfWeight(int weight) const;
    // The weight's display text as BuildNames makes it.
    std::string NameOfWeight(int weight) const;

    int Write(CRecordStream& s) const;
    // 1, or 0 (nothing changed) for a newer tag (64033) or damaged data.
    int Read(CRecordStream& s);
    int SaveToFile(const std::filesystem::path& path) const;
    int LoadFromFile(const std::filesystem::path& path);

    std::vector<std::int32_t> m_aWeights;
    std::vector<std::string> m_aNames;
    std::int32_t m_nUnit = 0;
    std::int16_t m_nDefaultWeight = 25;
    std::int16_t m_nChosenWeight = -10;
    std::int16_t m_aColorWeights[256];
    std::int32_t m_bDisplayWeights = 1;
    std::int32_t m_bByColorOutput = 0;
};

}  // namespace velmora

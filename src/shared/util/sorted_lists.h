// Two small sorted sets: 32-bit values, and real numbers kept as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// 32-bit values in ascending order without duplicates, compared as signed 32-bit integers.
class CSortedDWordArray {
public:
    CSortedDWordArray() = default;

    // The value's index, or -1 when it is already present.
    int Insert(std::uint32_t value);

    int GetSize() const { return static_cast<int>(m_values.size()); }
    std::uint32_t GetAt(int index) const;

private:
    std::vector<std::uint32_t> m_values;
};

// Real numbers in ascending order without duplicates, each held as its text "%.10f" (ten
// decimals, decimal point); two numbers count as equal when they differ by less than 1e-10.
class CSortedNumberList {
public:
    static constexpr double kTolerance = 1e-10;

    CSortedNumberList() = default;

    // The number's index, or -1 when an equal number is present.
    int Insert(double value);

    int GetSize() const { return static_cast<int>(m_texts.size()); }
    // The number at the index as read back from its text (rounded to ten decimals).
    double GetAt(int index) const;
    const std::string& GetTextAt(int index) const;

private:
    std::vector<std::string> m_texts;
};

}  // namespace velmora

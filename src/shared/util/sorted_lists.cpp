/*
 * Keeps two vectors sorted by inserting each new value where a shared binary search puts it. The
 * search returns -1 for a value already present, and the vector is then left unchanged.
 */
#include "shared/util/sorted_lists.h"

#include "platform/check.h"
#include "platform/text_format.h"

#include <charconv>
#include <cmath>

namespace velmora {

namespace {

// Binary search as the lists have always done it: an equal element ends the search; otherwise the
// position after the last probed element when the value is greater than it, else before it.
template <typename Less, typename Equal>
int SearchInsertPosition(int count, Less valueGreaterThanAt, Equal valueEqualsAt)
{
    // With 10, 20, 30 and the value 25, index 1 gives position 2, then index 2 keeps it at 2, so
    // 25 lands before 30. An empty list skips the loop and gives 0.
    int low = 0;
    int high = count - 1;
    int position = 0;
    while (low <= high) {
        const int middle = (low + high) / 2;
        if (valueEqualsAt(middle))
            return -1;
        if (valueGreaterThanAt(middle)) {
            low = middle + 1;
            position = middle + 1;
        } else {
            high = middle - 1;
            position = middle;
        }
    }
    return position;
}

}  // namespace

int CSortedDWordArray::Insert(std::uint32_t value)
{
    // The signed comparison puts 0xFFFFFFFF, as -1, before 0.
    const auto v = static_cast<std::int32_t>(value);
    const int position = SearchInsertPosition(
        GetSize(), [&](int i) { return v > static_cast<std::int32_t>(m_values[static_cast<size_t>(i)]); },
        [&](int i) { return m_values[static_cast<size_t>(i)] == value; });
    if (position >= 0)
        m_values.insert(m_values.begin() + position, value);
    return position;
}

std::uint32_t CSortedDWordArray::GetAt(int index) const
{
    VELMORA_ASSERT(index >= 0 && index < GetSize());
    return m_values[static_cast<size_t>(index)];
}

int CSortedNumberList::Insert(double value)
{
    // Comparisons use the numbers parsed back from text, so a new value is matched against already
    // rounded ones.
    const int position = SearchInsertPosition(
        GetSize(), [&](int i) { return value > GetAt(i); },
        [&](int i) { return std::fabs(GetAt(i) - value) < kTolerance; });
    // Text with ten decimals is stored, so GetAt may differ slightly from the value inserted.
    if (position >= 0)
        m_texts.insert(m_texts.begin() + position, FormatFixed(value, 10));
    return position;
}

double CSortedNumberList::GetAt(int index) const
{
    return ParseLeadingDouble(GetTextAt(index));
}

const std::string& CSortedNumberList::GetTextAt(int index) const
{
    VELMORA_ASSERT(index >= 0 && index < GetSize());
    return m_texts[static_cast<size_t>(index)];
}

}  // namespace velmora

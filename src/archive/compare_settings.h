// The section comparison's choices, kept in section "Confronta" of the settings file, and the
// window request (kind 6) they make.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class CDatabase;

namespace velmora {

class CDocumentRequest;

struct CConfrontoSettings {
    static constexpr int kRows = 5;
    // Colours as the settings file keeps them: red in the low byte, then green, then blue.
    static constexpr std::uint32_t Rgb(int r, int g, int b)
    {
        return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 |
               static_cast<std::uint32_t>(b) << 16;
    }

    std::array<int, kRows> rowOn{1, 1, 1, 1, 1};
    std::array<std::string, kRows> rowName{};
    std::array<std::uint32_t, kRows> rowColor{Rgb(0, 0, 0), Rgb(255, 0, 0), Rgb(0, 0, 255), Rgb(0, 255, 0),
                                               Rgb(255, 128, 64)};
    double lineWidth = 0.2;
    int interpolate = 1;

    // The stored choices, the defaults for missing keys.
    static CConfrontoSettings Load();
    // Every key, in one write of the settings file.
    bool Save() const;
};

// Fills the request for the comparison window (kind 6): for each row its name, the id of the
// section of that exact name (-1 when there is none), whether it is shown and its colour; the
// resampling flag and the line width.
void FillCompareRequest(CDocumentRequest& request, const CConfrontoSettings& settings, CDatabase* database);

}  // namespace velmora

// The seven circular lightening holes of a rib printed from a section: the holder of the rows
// that the lightening-holes dialog edits. Diameters in percent of the section's thickness at the
// hole, X in percent of the chord, Y in percent of the thickness at X (10 to 90). Settings files
// keep them in section "Alleggerimenti" (A, AD, AC, AH followed by the row number).
#pragma once

#include <array>

namespace velmora {

class CIniFile;

class CDialAlleggerimenti {
public:
    static constexpr int kHoles = 7;
    static constexpr const char* kSection = "Alleggerimenti";

    std::array<int, kHoles> on{};
    std::array<double, kHoles> diameter{}, x{}, y{};

    CDialAlleggerimenti() { SetDefaults(); }

    // Every row disabled, 60, 10 (i + 1), 50.
    void SetDefaults();
    void Load(const CIniFile& ini);
    bool Save(CIniFile& ini) const;
    // The first row, enabled or not, whose Y lies outside 10..90; -1 when all are valid.
    int FirstInvalidY() const;
    // A confirmation: the rows are checked first and only valid rows are saved. Returns the row
    // that failed (nothing written), or -1 once saved.
    int Confirm(CIniFile& ini) const;

    template <class R> void CopyToRecord(R& r) const
    {
        r.HoleOn = on, r.HoleDiameter = diameter, r.HoleX = x, r.HoleY = y;
    }
    template <class R> void CopyFromRecord(const R& r)
    {
        on = r.HoleOn, diameter = r.HoleDiameter, x = r.HoleX, y = r.HoleY;
    }
};

}  // namespace velmora

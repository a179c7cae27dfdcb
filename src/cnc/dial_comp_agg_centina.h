// The parts added to a rib printed from a section: a leading-edge strip of four shapes, a
// trailing-edge strip and spar notches in eight fixed places, with the twenty extra spars
// besides. The holder of the values the rib add-on dialog edits; settings files keep them in
// section "CompAggCentina". Lengths in millimetres, chord positions in percent.
#pragma once

#include "panels/dial_ulteriori_longheroni.h"

#include <array>

namespace velmora {

class CDialUnitaMisura;
class CIniFile;

class CDialCompAggCentina {
public:
    static constexpr const char* kSection = "CompAggCentina";
    // The ten parts in the order of the record's switches.
    enum Part { kTE, kLE, kLS, kUS, kLS2, kUS2, kLS3, kUS3, kLS4, kUS4 };
    // The spar sizes in the order of the record's array.
    enum Size { kHLS, kHUS, kWLS, kWUS, kHLS2, kHUS2, kWLS2, kWUS2, kHLS3, kHUS3, kWLS3, kWUS3, kPLS3, kPUS3,
                kHLS4, kHUS4, kWLS4, kWUS4, kPLS4, kPUS4 };
    // The alignment flags in the order of the record's array (lower before upper).
    enum Align { kALS, kAUS, kALS2, kAUS2, kALS3, kAUS3, kALS4, kAUS4 };

    std::array<int, 10> flags{};
    std::array<double, 20> sizes{};
    std::array<int, 8> align{};
    double WLE = 10, HLE = 10, WTE = 30;
    int TipoLE = 0;

    // The first-run values; the extra spars start as their first-run rows.
    explicit CDialCompAggCentina(const CDialUnitaMisura& unit);

    void SetDefaults();
    void Load(const CIniFile& ini);
    bool Save(CIniFile& ini) const;

    template <class R> void CopyToRecord(R& r) const
    {
        r.RibAddOnFlags = flags, r.SparSizes = sizes, r.SparAlign = align;
        r.EdgeSizes = {WLE, HLE, WTE};
        r.LeadingEdgeType = TipoLE;
    }
    template <class R> void CopyFromRecord(const R& r)
    {
        flags = r.RibAddOnFlags, sizes = r.SparSizes, align = r.SparAlign;
        WLE = r.EdgeSizes[0], HLE = r.EdgeSizes[1], WTE = r.EdgeSizes[2];
        TipoLE = r.LeadingEdgeType;
    }

    CDialUlterioriLongheroni& ExtraSpars() { return m_extra; }
    const CDialUlterioriLongheroni& ExtraSpars() const { return m_extra; }

private:
    CDialUlterioriLongheroni m_extra;
};

}  // namespace velmora

// The building tabs of single ribs printed from a section: how the rib rests (type 0 on two
// tabs, 1 on the section's lowest point and one rear tab), the tab sizes (percent), whether they
// are drawn, the incidence (one angle, or root and tip for interpolated ribs, degrees) and the
// tab height (mm). The holder of the values that the building-tabs dialog edits; settings files
// keep them in section "Tab".
#pragma once

namespace velmora {

class CIniFile;

class CDialLinguette {
public:
    static constexpr const char* kSection = "Tab";
    // How the dialog shows the incidence.
    enum IncidenceMode { kOneIncidence = 0, kRootAndTip = 1, kNoIncidence = 2 };

    int TabTipo = 0;
    int TabDisegna = 0;
    double TabWT = 10, TabWL = 10, TabDT = 5, TabDL = 5;
    double TabAlfa1 = 0, TabAlfa2 = 0;
    double TabH = 10;

    void LoadSettings(const CIniFile& ini);
    // Writes the nine keys in the order the files have always had; false when it failed.
    bool SaveSettings(CIniFile& ini) const;
    // The limits of a confirmation: widths 1..20, distances 0..30, incidences -20..20.
    void Limit();

    template <class R> void CopyToOwner(R& r) const
    {
        r.TabTipo = TabTipo, r.TabDisegna = TabDisegna, r.TabWT = TabWT, r.TabWL = TabWL, r.TabDT = TabDT;
        r.TabDL = TabDL, r.TabAlfa1 = TabAlfa1, r.TabAlfa2 = TabAlfa2, r.TabH = TabH;
    }
    template <class R> void CopyFromOwner(const R& r)
    {
        TabTipo = r.TabTipo, TabDisegna = r.TabDisegna, TabWT = r.TabWT, TabWL = r.TabWL, TabDT = r.TabDT;
        TabDL = r.TabDL, TabAlfa1 = r.TabAlfa1, TabAlfa2 = r.TabAlfa2, TabH = r.TabH;
    }
};

}  // namespace velmora

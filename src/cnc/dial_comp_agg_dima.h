// The hot-wire template drawn with a rib printed from a section: whether it is drawn, how far its
// base reaches ahead of the leading edge (W1) and behind the trailing edge (W2), its base's
// distance under the chord line (H, all mm), its inclination (degrees) and the cutting stations
// marked on it. Settings files keep them in section "CompAggDima".
#pragma once

namespace velmora {

class CIniFile;

class CDialCompAggDima {
public:
    static constexpr const char* kSection = "CompAggDima";

    int Dima = 0;
    double W1 = 20, W2 = 20, H = 30, Alfa = 0;
    int NumStazioni = 10;

    void Load(const CIniFile& ini);
    bool Save(CIniFile& ini) const;

    template <class R> void CopyToRecord(R& r) const
    {
        r.DrawTemplate = Dima, r.TemplateW1 = W1, r.TemplateW2 = W2, r.TemplateH = H, r.TemplateAngle = Alfa;
        r.TemplateStations = NumStazioni;
    }
    template <class R> void CopyFromRecord(const R& r)
    {
        Dima = r.DrawTemplate, W1 = r.TemplateW1, W2 = r.TemplateW2, H = r.TemplateH, Alfa = r.TemplateAngle;
        NumStazioni = r.TemplateStations;
    }
};

}  // namespace velmora

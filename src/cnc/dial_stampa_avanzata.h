// The tiling of prints larger than the paper: the overlap of neighbouring sheets (mm) and the
// continuous-form option of dot-matrix printers, with no overlap along the paper feed. Every
// document holds one, loaded from section "TilingSetting" when the document is made.
#pragma once

namespace velmora {

class CIniFile;

class CDialStampaAvanzata {
public:
    static constexpr const char* kSection = "TilingSetting";

    int FoglioContinuo = 0;
    double SovrappX = 10, SovrappY = 10;

    void Load(const CIniFile& ini);
    bool Save(CIniFile& ini) const;
    // The overlaps the print uses: along the feed 0 on continuous forms (horizontal when the
    // page is landscape, else vertical).
    void PrintOverlaps(bool landscape, double& x, double& y) const;
};

}  // namespace velmora

// The request that carries the kind and parameters of the next document window to open.
//
// An opener fills the program's one global request (kind first, then the fields that kind uses)
// and asks the application to open a window; the new document copies the whole record. The
// global is never cleared: fields an opener does not set keep the values an earlier opener or an
// add-on dialog left there (the rib add-on dialogs edit their fields in the global directly, so
// they carry over from one rib window to the next). Lengths in millimetres, angles in degrees.
#pragma once

#include <array>
#include <string>

namespace velmora {

class CDocumentRequest {
public:
    static constexpr int kMaxSlots = 40;      // ribs on one sheet
    static constexpr int kMaxCpCases = 45;    // cases of one Cp run
    static constexpr int kCpQuantities = 10;  // result-file lists of a Cp run
    static constexpr int kMaxSeries = 8;

    int Kind = 0;
    std::string SectionName;
    int SectionId = 0;
    int UseSheeting = 0;
    int DrawSurface = 0;
    double UpperSheeting = 0;
    double LowerSheeting = 0;
    double LineWidth = 0;
    int DrawChordLine = 0;
    int SmoothCoordinates = 0;
    int ShowInfo = 0;
    std::string RootName;
    double RootChord = 0;
    std::string TipName;
    double TipChord = 0;
    int EllipticPlanform = 0;
    int RibCount = 0;
    int RibIndex = 0;
    int SheetRibCount = 0;
    std::array<int, kMaxSlots> SlotRib{};
    std::array<int, kMaxSlots> SlotRow{};
    std::array<double, kMaxSlots> SlotChord{};
    std::array<double, kMaxSlots> SlotHeight{};
    std::array<double, kMaxSlots> SlotX{};
    std::array<double, kMaxSlots> SlotY{};
    std::array<double, kMaxSlots> SlotIncidence{};
    std::array<int, 10> RibAddOnFlags{};
    std::array<double, 20> SparSizes{};
    std::array<int, 8> SparAlign{};
    std::array<int, 20> ExtraSparOn{};
    std::array<double, 20> ExtraSparX{};
    std::array<double, 20> ExtraSparY{};
    std::array<double, 20> ExtraSparW{};
    std::array<double, 20> ExtraSparH{};
    std::array<int, 20> ExtraSparType{};
    std::array<int, 20> ExtraSparAlign{};
    std::array<double, 3> EdgeSizes{};
    int LeadingEdgeType = 0;
    std::array<int, 7> HoleOn{};
    std::array<double, 7> HoleDiameter{};
    std::array<double, 7> HoleX{};
    std::array<double, 7> HoleY{};
    int DrawTemplate = 0;
    double TemplateAngle = 0;
    double TemplateW1 = 0;
    double TemplateW2 = 0;
    double TemplateH = 0;
    int TemplateStations = 0;
    int TabTipo = 0;
    int TabDisegna = 0;
    double TabWT = 0, TabWL = 0, TabDT = 0, TabDL = 0, TabAlfa2 = 0, TabAlfa1 = 0;
    double TabH = 0;
    int Clip = 0;
    std::array<std::string, kMaxSeries> SeriesNames{};
    std::array<int, kMaxSeries> SeriesIds{};
    int Reynolds = 0;
    int Logarithmic = 0;
    std::array<int, 5> CompareShow{};
    std::array<int, 5> CompareExtra{};
    std::array<double, kMaxCpCases> CpAlpha{};
    std::array<std::array<std::string, kMaxCpCases>, kCpQuantities> CpFiles{};
    int CpCaseCount = 0;
    std::string ConditionsText;
    std::string CpSectionFile;
    std::array<int, 9> CpShow{};
    std::string FileName;
    int TemplateType2 = 0;

    // The counts a copy may rely on: cases within 0..45, ribs on a sheet within 0..40.
    int ClampedCpCaseCount() const;
    int ClampedSheetRibCount() const;
};

// The program's one request (lives for the whole run).
CDocumentRequest& GlobalDocumentRequest();

}  // namespace velmora

// The print sheet (entity kind 28): a rectangle of the drawing that stands for one sheet of
// paper, with the printer settings that go with it. Exactly one sheet of a drawing is active.
//
// The printer settings are the printer's 148-byte device-mode block, carried opaque: a new sheet
// holds zeros and nothing here asks a printer. Fields called carried are stored, read and copied
// unchanged; nothing in the drawing database reads them.
#pragma once

#include "drawing/model/curve_entity.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace velmora {

class CRecordStream;
class CVGXCurves;

class CPrintSheetData : public CKindData {
public:
    CPrintSheetData();
    ~CPrintSheetData() override;
    CPrintSheetData(const CPrintSheetData&) = delete;
    CPrintSheetData& operator=(const CPrintSheetData&) = delete;

    // Every field, and a new sheet drawing holding the entities of the source's.
    void CopyFrom(const CPrintSheetData& source);
    std::unique_ptr<CKindData> Clone() const override;
    void FreeDrawing();
    // The kind payload after the entity record's pcurve block; 1, or 0 with the stream failed.
    int Write(CRecordStream& stream) const;
    int Read(CRecordStream& stream);
    // A length on paper in drawing units.
    double PaperToDrawing(double value) const { return value / unitFactor * scale; }

    std::string text1, text2;
    std::uint8_t flag1 = 0;
    // 1: fitted around the drawing at every rebuild; otherwise a fixed paper size.
    std::uint8_t fit = 0;
    std::uint8_t active = 0;
    std::string text3;
    std::uint8_t flag2 = 0;
    double paperWidth = 0.0, paperHeight = 0.0;
    CPenPoint centre;
    // Radians about the centre, fixed sheets only.
    double rotation = 0.0;
    std::uint8_t flag3 = 1, flag4 = 0;
    double value1 = 0.0, value2 = 0.0;
    // Drawing units per paper unit.
    double scale = 1.0;
    double unitFactor = 1.0;
    double value3 = 10.0, value4 = 10.0;
    std::uint8_t flag5 = 0, flag6 = 1, flag7 = 1;
    std::array<std::uint8_t, 148> printerSettings {};
    std::uint8_t flag8 = 0;
    std::string text4;
    std::string fileType = "tif";
    std::int16_t value5 = 3, value6 = 150;
    double value7 = 10.0, value8 = 10.0;
    std::uint8_t flag9 = 0;
    // Drawn with the sheet; never stored.
    std::unique_ptr<CVGXCurves> drawing;
};

// Fills the kind-28 slot of the entity record.
void RegisterPrintSheetKind();

}  // namespace velmora

// The formatted text box (kind 15): a document block shown in a rectangle of given width and
// height centred on a position, turned and transformed like the picture entity.
//
// The document bytes belong to an outside text-formatting engine that this program does not
// have: they come from files and are kept opaque, stored and copied unchanged and never parsed,
// and nothing is loaded to read them. The box draws its white fill (when opaque) and its
// outline; no rendering of the document is ever made, so the cached rendering stays empty.
//
// Stored record after the pcurve block: int32 document size n (0 without one); n document
// bytes; position x, y, width, height, angle, layout scale, margin percent (doubles); opaque
// (int32); the transform's record.
#pragma once

#include "drawing/model/curve_entity.h"
#include "drawing/model/transform_2d.h"

#include <cstdint>
#include <memory>
#include <string>

namespace velmora {

class CTextBoxEntityData : public CKindData {
public:
    CTextBoxEntityData() = default;
    // A copy has the same document bytes and no cached rendering.
    CTextBoxEntityData(const CTextBoxEntityData& other);
    CTextBoxEntityData& operator=(const CTextBoxEntityData&) = delete;
    std::unique_ptr<CKindData> Clone() const override { return std::make_unique<CTextBoxEntityData>(*this); }

    int Write(CRecordStream& s) const;
    // 0 with the stream failed for a record cut short or a document size that cannot be right.
    int Read(CRecordStream& s);

    std::string document;
    // The box size (context length units) the cached rendering was asked for; no rendering is
    // ever held.
    std::int32_t metafileWidth = 0, metafileHeight = 0;
    double x = 0.0, y = 0.0;
    std::uint8_t positionFlag = 1;
    double width = 100.0, height = 100.0;
    double angle = 0.0;
    double layoutScale = 1.0;
    double marginPercent = 1.0;
    std::int32_t opaque = 1;
    CTransform2D transform;
};

CTextBoxEntityData* TextBoxDataOf(const CCurveEntity& entity);

}  // namespace velmora

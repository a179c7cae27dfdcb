// The arc-length dimension (kind 18): the length of a circular arc, shown by two radial
// extension lines, a dimension arc concentric with the measured arc, terminators and the value
// text, optionally marked with an arc symbol; regenerated from the stored arc, the location of
// the dimension arc and the private dimension style.
//
// The measured arc runs counter-clockwise from the start to the end angle. The gap angles are
// the ends of the text gap on the dimension arc, or its outer ends when the terminators are
// outside (both 0 when there is neither).
//
// Stored record after the pcurve block: radius, start and end angle, centre x, y, two int32
// words (kept, not interpreted), dimension radius, gap start and end angle, P7 x, y, P8 x, y,
// text angle locked (byte), text angle, text placed by user (byte), text position x, y, the
// override (counted string) and the dimension style's record.
#pragma once

#include "drawing/database/dim_format.h"
#include "drawing/database/dimension_common.h"
#include "drawing/database/linear_dimension.h"

namespace velmora {

class CArcLengthDimData : public CDimensionData {
public:
    CArcLengthDimData() = default;
    CArcLengthDimData(const CArcLengthDimData&) = default;
    std::unique_ptr<CKindData> Clone() const override { return std::make_unique<CArcLengthDimData>(*this); }

    void Write(CRecordStream& s) const;
    bool Read(CRecordStream& s);

    double radius = 0.0;
    double startAngle = 0.0, endAngle = 0.0;
    CDimPoint centre;
    std::int32_t words[2] = {};
    double dimRadius = 0.0;
    double gapStart = 0.0, gapEnd = 0.0;
    CDimPoint p7, p8;
    std::uint8_t textAngleLocked = 0;
    double textAngle = 0.0;
    std::uint8_t textPlacedByUser = 0;
    CDimPoint textPos;
    std::int32_t textPosWords[4] = {};
    std::string override;
    double arcLength = 0.0;
};

CArcLengthDimData* ArcLengthDimDataOf(const CCurveEntity& e);

// An entity made an arc-length dimension of the arc, its dimension arc placed through the
// location.
void SetArcLengthDim(CCurveEntity& e, double cx, double cy, double radius, double startAngle, double endAngle,
                     const CDimLocation& location, const CDimStyle* style);
void PlaceArcLengthDim(CCurveEntity& e, const CDimLocation& location);
void RegenerateArcLengthDim(CCurveEntity& e);

// Points with flag 1; (0, 0) for an entity of another kind.
CDimPoint ArcDimStartPoint(const CCurveEntity& e);
CDimPoint ArcDimEndPoint(const CCurveEntity& e);
CDimPoint ArcDimLineStartPoint(const CCurveEntity& e);
CDimPoint ArcDimLineEndPoint(const CCurveEntity& e);
CDimPoint ArcDimLineThirdPoint(const CCurveEntity& e);

kernel::CKCurve* BuildArcLengthDimTextFrame(CCurveEntity& e, const CDimTextBlock* block);
int BuildArcLengthDimRecords(CCurveEntity& e, CRenderContext& context);
int DrawArcLengthDim(CCurveEntity& e, CRenderContext& context);

void RegisterArcLengthDimKind();

}  // namespace velmora

// The linear dimension (kind 17): the distance between two definition points P1 and P2 measured
// along a direction (horizontal, vertical or aligned with the points), with two extension lines,
// a dimension line with terminators and the value text, all regenerated from the stored points
// and the private dimension style.
//
// Points: P3 and P4 are the feet of the extension lines on the dimension line; P5 and P6 the
// outer ends of the two dimension-line pieces (the ends of the gap the text leaves, or the ends
// of the stubs outside the extension lines; both (0, 0) for one whole line); P7 to P8 the leader
// to a text placed away from the line (both (0, 0) without one).
//
// Stored record after the pcurve block: P1, P2, four int32 words (kept, not interpreted), P3 to
// P8, dimension angle, orientation (int16), oblique angle, oblique on (byte), text angle locked
// (byte), text angle, text placed by user (byte), text position, the override (counted string)
// and the dimension style's record. Points are x, y doubles; angles radians.
#pragma once

#include "drawing/database/dim_format.h"
#include "drawing/database/dimension_common.h"
#include "drawing/model/drawing_settings.h"

#include <cstdint>
#include <string>

namespace velmora {

// A location the dimension line is placed through: a point and the rest of its placing record.
struct CDimLocation {
    double x = 0.0, y = 0.0;
    std::int32_t words[4] = {};
};

class CLinearDimData : public CDimensionData {
public:
    CLinearDimData() = default;
    CLinearDimData(const CLinearDimData&) = default;
    std::unique_ptr<CKindData> Clone() const override { return std::make_unique<CLinearDimData>(*this); }

    void Write(CRecordStream& s) const;
    // False (stream failed) for a record cut short or a style that cannot be read.
    bool Read(CRecordStream& s);

    CDimPoint p1, p2;
    std::int32_t words[4] = {};
    CDimPoint p3, p4, p5, p6, p7, p8;
    double dimAngle = 0.0;
    // 0 automatic (resolved and stored as 1 or 2 on placing), 1 horizontal, 2 vertical, 3 aligned.
    std::int16_t orientation = 0;
    double obliqueAngle = 0.0;
    std::uint8_t obliqueOn = 0;
    std::uint8_t textAngleLocked = 0;
    double textAngle = 0.0;
    std::uint8_t textPlacedByUser = 0;
    CDimPoint textPos;
    std::int32_t textPosWords[4] = {};
    std::string override;
    double measured = 0.0;
};

CLinearDimData* LinearDimDataOf(const CCurveEntity& e);

// An entity made a linear dimension of the two points, placed through the location.
void SetLinearDim(CCurveEntity& e, double x1, double y1, double x2, double y2, std::int16_t orientation,
                  const CDimLocation& location, const CDimStyle* style);
void PlaceLinearDim(CCurveEntity& e, const CDimLocation& location);
void RegenerateLinearDim(CCurveEntity& e);
// The length of dimension line the text takes (the gap), setting P5 and P6 to the gap's ends.
double LinearDimTextFitWidth(CCurveEntity& e, double width, double height);
// The closed outline around the text, owned by the caller; measured first without a block.
kernel::CKCurve* BuildLinearDimTextFrame(CCurveEntity& e, const CDimTextBlock* block);
// 1 when the entity can be drawn; rebuilds texts and records when no text frame is cached.
int BuildLinearDimRecords(CCurveEntity& e, CRenderContext& context);
int DrawLinearDim(CCurveEntity& e, CRenderContext& context);

// ---- shared with the other dimension kinds ----

// Fills the generated drawing with the texts of the block laid out about the text position,
// turned by the text angle.
void MakeDimTexts(CDimensionData& d, const CDimTextBlock& block, double x, double y, double angle);
// The closed outline around a text block centred on (x, y), turned by the angle; measured first
// without a block.
kernel::CKCurve* BuildDimTextFrame(const CDimStyle& style, const std::string& override, double value, double x,
                                   double y, double angle, const CDimTextBlock* block);
// Which of text and terminators stay between the extension lines.
void FitDimText(int fitMode, bool userOrFitAll, double t, double a, double l, bool arrowsCountText,
                bool& textInside, bool& arrowsInside);
// The crossings of the segment with the box (half sizes w, h about (cx, cy), turned by angle).
int SegmentBoxCrossings(double x1, double y1, double x2, double y2, double cx, double cy, double w, double h,
                        double angle, CDimPoint out[2]);
bool BoxContains(double x, double y, double cx, double cy, double w, double h, double angle);
// The terminator colour of the dimension line as a COLORREF.
COLORREF DimLineColour(CCurveEntity& e, CRenderContext& context);

void RegisterLinearDimKind();

}  // namespace velmora

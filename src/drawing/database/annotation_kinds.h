// The annotation kinds that arrive only from files and copies: ordinate (19), angular (20) and
// radial (21) dimensions, tolerance frames (22), leaders (23) and attribute texts (26). Each
// record keeps its stored definition; everything drawn (texts, record lists, arrowheads, the
// outline) is made again from it and the record's private style.
//
// Stored forms follow the entity record's pcurve block, little-endian, no version tag of their
// own; strings are counted. Fields called carried are stored, read and copied unchanged and read
// by nothing here. Angles are radians, lengths drawing units.
#pragma once

#include "drawing/database/dim_format.h"
#include "drawing/database/dimension_common.h"
#include "drawing/database/text_entity.h"
#include "shared/geometry/pen_point.h"
#include "shared/geometry/point_array.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

class CRecordStream;
class CRenderContext;

// Kind 21: a radius, or with the diameter flag a diameter, measured from the centre M along t.
class CRadialDimData : public CDimensionData {
public:
    std::unique_ptr<CKindData> Clone() const override { return std::make_unique<CRadialDimData>(*this); }
    int Write(CRecordStream& s) const;
    int Read(CRecordStream& s);

    double radius = 0.0;
    double leaderLength = 0.0;
    double angle = 0.0;
    CPenPoint centre;
    std::uint8_t diameter = 0;
    std::int32_t word1 = 0, word2 = 0;
    CPenPoint leaderStart, leaderEnd;
    std::uint8_t textAngleLocked = 0;
    double textAngle = 0.0;
    std::uint8_t textPlaced = 0;
    CPenPoint textPosition;
    std::string textOverride;
    // Not stored.
    double measured = 0.0;
    // The text block as the last regeneration formatted it (not stored).
    CDimTextBlock block;
    bool blockKnown = false;
};

// Kind 20: the angle from leg 1 (P0 to P1) to leg 2 (P2 to P3) about the vertex.
class CAngularDimData : public CDimensionData {
public:
    std::unique_ptr<CKindData> Clone() const override { return std::make_unique<CAngularDimData>(*this); }
    int Write(CRecordStream& s) const;
    int Read(CRecordStream& s);

    CPenPoint p0, p1, p2, p3;
    // 0 or 1: the vertex is P0; 2: the crossing of the legs.
    std::int16_t mode = 0;
    std::int32_t words[4] = { 0, 0, 0, 0 };
    std::uint8_t swapped = 0, leg1Reversed = 0, leg2Reversed = 0;
    CPenPoint vertex;
    double radius = 0.0;
    double a1 = 0.0, a2 = 0.0;
    double gap1 = 0.0, gap2 = 0.0;
    CPenPoint leaderStart, leaderEnd;
    std::uint8_t textAngleLocked = 0;
    double textAngle = 0.0;
    std::uint8_t textPlaced = 0;
    CPenPoint textPosition;
    std::string textOverride;
    // a2 - a1; not stored.
    double measured = 0.0;
    CDimTextBlock block;
    bool blockKnown = false;
};

// Kind 19: the x (mode 1) or y (mode 2) distance of the feature point P1 from the datum P0,
// shown at P2.
class COrdinateDimData : public CDimensionData {
public:
    std::unique_ptr<CKindData> Clone() const override { return std::make_unique<COrdinateDimData>(*this); }
    int Write(CRecordStream& s) const;
    int Read(CRecordStream& s);

    CPenPoint origin, feature, textPosition;
    std::int32_t word1 = 0, word2 = 0;
    std::int32_t mode = 0;
    std::uint8_t textAngleLocked = 0;
    double textAngle = 0.0;
    std::string textOverride;
    // Not stored; kept as read for a mode other than 1 and 2.
    double measured = 0.0;
    CDimTextBlock block;
    bool blockKnown = false;
};

// The cells of a geometric tolerance frame: two rows of symbol, two tolerance values and three
// datums, a height row and an identifier row. Symbol bytes are codes of the symbol face, 0 none.
class CToleranceRecord {
public:
    void Clear() { *this = CToleranceRecord(); }
    void CopyFrom(const CToleranceRecord& other) { *this = other; }
    void Write(CRecordStream& s) const;
    bool Read(CRecordStream& s);

    std::uint8_t symbol[2] = { 0, 0 };
    // [row][value]
    std::uint8_t leading[2][2] = { { 0, 0 }, { 0, 0 } };
    std::string values[2][2];
    std::uint8_t trailing[2][2] = { { 0, 0 }, { 0, 0 } };
    // [row][datum]
    std::string datums[2][3];
    std::uint8_t datumSymbols[2][3] = { { 0, 0, 0 }, { 0, 0, 0 } };
    std::string heightText;
    std::string identifier;
    std::uint8_t heightSymbol = 0;
};

// The symbol face of tolerance frames: kept in the data; no such face is installed, so the
// font fallback draws the codes as plain characters.
inline constexpr const char* kToleranceSymbolFace = "FenvikTSB";

// Kind 22. The frame records are the common part's dimension-line records.
class CToleranceFrameData : public CDimensionData {
public:
    std::unique_ptr<CKindData> Clone() const override { return std::make_unique<CToleranceFrameData>(*this); }
    int Write(CRecordStream& s) const;
    int Read(CRecordStream& s);

    CPenPoint position;
    double rotation = 0.0;
    CToleranceRecord tolerance;
};

class CLeaderFormat {
public:
    void Write(CRecordStream& s) const;
    void Read(CRecordStream& s);

    std::int16_t value1 = 0, value2 = 0, value3 = 0;
    std::uint8_t flag1 = 0;
    std::int32_t value4 = 3;
    std::int16_t leftAttachment = 1;
    std::int16_t rightAttachment = 1;
    std::uint8_t leftBlockAlignment = 0;
    std::uint8_t frame = 0;
    std::uint8_t underline = 0;
};

// Kind 23: an arrowhead at the first point, the annotation (text lines, tolerance frame) at the
// last. The path records are the common part's dimension-line records; its text frame is the
// closed outline around the lines.
class CLeaderData : public CDimensionData {
public:
    CLeaderData() = default;
    CLeaderData(const CLeaderData& other);
    std::unique_ptr<CKindData> Clone() const override { return std::make_unique<CLeaderData>(*this); }
    int Write(CRecordStream& s) const;
    int Read(CRecordStream& s);

    CPointArray points;
    std::uint8_t spline = 0;
    CLeaderFormat format;
    std::vector<std::string> lines;
    std::unique_ptr<CToleranceRecord> tolerance;
    double rotation = 0.0;
};

// Kind 26: a text of a block reference's attributes; its main text is the text data's text.
class CAttributeData : public CTextData {
public:
    std::unique_ptr<CKindData> Clone() const override { return std::make_unique<CAttributeData>(*this); }
    int Write(CRecordStream& s) const;
    int Read(CRecordStream& s);

    std::string secondText;
    std::string valueText;
    std::uint8_t showValue = 0, hidden = 0, flag3 = 0, flag4 = 0, flag5 = 0;
    std::int16_t valueFormat = 0;
    std::int16_t value6 = 0;
};

// The record of MakeAttributeText: the text fields and the attribute's own.
struct CAttributeTextRecord {
    std::string text;
    std::string secondText;
    std::string valueText;
    CPenPoint insertion;
    double rotation = 0.0;
    double width = 0.0;
    double height = 0.0;
    int justification = 0;
    CTextStyle style;
    std::uint8_t hidden = 0, flag3 = 0, flag5 = 0;
    std::int16_t valueFormat = 0;
    std::int16_t value6 = 0;
};

// Kind data of the kind, or null (other kinds, no data).
CRadialDimData* RadialDimOf(const CCurveEntity& e);
CAngularDimData* AngularDimOf(const CCurveEntity& e);
COrdinateDimData* OrdinateDimOf(const CCurveEntity& e);
CToleranceFrameData* ToleranceFrameOf(const CCurveEntity& e);
CLeaderData* LeaderOf(const CCurveEntity& e);
CAttributeData* AttributeOf(const CCurveEntity& e);

// Fills the slots of kinds 19-23 and 26 in the entity record and the copies.
void RegisterAnnotationKinds();

// ---- radial dimensions ----
CPenPoint GetRadialDimArrowPoint(const CCurveEntity& e);
CPenPoint GetRadialDimLeaderPoint(const CCurveEntity& e);
void SetRadialDimPoint(CCurveEntity& e, const CPenPoint& q);
void RegenerateRadialDim(CCurveEntity& e);
kernel::CKCurve* GetRadialDimTextBox(CCurveEntity& e, const CDimTextBlock* block);
int BuildRadialDimGeometry(CCurveEntity& e, CRenderContext& context);
// The centre mark by the style's mode, as x1, y1, x2, y2 each: 1 the cross, 2 the four centre
// lines then the cross, none for other modes.
std::vector<std::array<double, 4>> RadialDimCentreMark(const CCurveEntity& e);
int DrawRadialDim(CCurveEntity& e, CRenderContext& context);

// ---- angular dimensions ----
CPenPoint GetAngularDimArcStart(const CCurveEntity& e);
CPenPoint GetAngularDimArcEnd(const CCurveEntity& e);
CPenPoint GetAngularDimExtOrigin1(const CCurveEntity& e);
CPenPoint GetAngularDimExtOrigin2(const CCurveEntity& e);
CPenPoint AngularDimGripPoint(const CCurveEntity& e);
void SwapAngularDimLegs(CCurveEntity& e);
void ReverseAngularDimLeg(CCurveEntity& e, int leg);
// `oppositeAngle`: an interactive caller's modifier (the Control key held) that asks for the
// opposite angle of two crossing legs; transformations pass false.
void SetAngularDimPoint(CCurveEntity& e, const CPenPoint& q, bool oppositeAngle = false);
void RebuildAngularDimOutline(CCurveEntity& e);
void RegenerateAngularDim(CCurveEntity& e);
kernel::CKCurve* GetAngularDimTextBox(CCurveEntity& e, const CDimTextBlock* block);
int BuildAngularDimGeometry(CCurveEntity& e, CRenderContext& context);
int DrawAngularDim(CCurveEntity& e, CRenderContext& context);

// ---- ordinate dimensions ----
double GetOrdinateDimValue(CCurveEntity& e);
void RegenerateOrdinateDim(CCurveEntity& e);
kernel::CKCurve* GetOrdinateDimTextBox(CCurveEntity& e, const CDimTextBlock* block);
int BuildOrdinateDimGeometry(CCurveEntity& e, CRenderContext& context);
int DrawOrdinateDim(CCurveEntity& e, CRenderContext& context);

// ---- the text block of kinds 19-21 ----
// The texts of the block laid out about the text position in the text angle, as kind-13
// entities of the generated drawing.
void LayoutDimTextBlock(
    CDimensionData& d, const CDimTextBlock& block, const CPenPoint& at, double textAngle, bool angular);
// The closed frame around the text position of half sizes g + W/2, g + H/2, in the text angle.
kernel::CKCurve* DimTextFrame(
    const CDimStyle& style, const CDimTextBlock& block, const CPenPoint& at, double textAngle);

// ---- attribute texts ----
void MakeTextKind26(CCurveEntity& e, const CAttributeTextRecord& record);

// ---- leaders ----
void RegenerateLeader(CCurveEntity& e);
int BuildLeaderGeometry(CCurveEntity& e, CRenderContext* context);
// The extents of the lines laid out (made in the generated drawing when `create`); 0 without
// lines.
int LayoutLeaderText(CCurveEntity& e, CViewExtents& box, bool create);
kernel::CKCurve* BuildLeaderTextFrame(CCurveEntity& e);
CPenPoint GetLeaderEndPoint(const CCurveEntity& e);
double GetLeaderEndAngle(CCurveEntity& e);
int DrawLeader(CCurveEntity& e, CRenderContext& context);

// ---- tolerance frames ----
void MakeToleranceFrame(CCurveEntity& e, const CPenPoint& position, double rotation,
    const CToleranceRecord& record, const CDimStyle& style);
void RegenerateToleranceFrame(CCurveEntity& e);
// Row widths and heights (rows 1-4), the cell widths of rows 1 and 2 (six each); the frame's
// total height (rows 1-3).
struct CToleranceLayout {
    double rowWidth[4] = { 0, 0, 0, 0 };
    double rowHeight[4] = { 0, 0, 0, 0 };
    double cells[4][6] = {};
    int cellCount[4] = { 0, 0, 0, 0 };
    double totalHeight = 0.0;
};
void LayoutToleranceFrame(CCurveEntity& e, CToleranceLayout& layout, bool create);
int BuildToleranceFrameLines(CCurveEntity& e, CRenderContext* context);
int DrawToleranceFrame(CCurveEntity& e, CRenderContext& context);

// ---- the rows of these kinds in the entity-level routines ----
// Each returns 1 when the entity is one of these kinds (handled), else 0.
int AnnotationSimilarity(CCurveEntity& e, const CTransform2D& t);
int AnnotationGeneral(CCurveEntity& e, const CTransform2D& t);
int AnnotationTranslate(CCurveEntity& e, double dx, double dy);
int AnnotationDraw(CCurveEntity& e, CRenderContext& context);
int AnnotationGripPoints(CCurveEntity& e, CPointArray& list);
int AnnotationHandlePoints(CCurveEntity& e, CPointArray& points);
// 1 hit, 0 missed, -1 not one of these kinds (the caller's own test applies).
int AnnotationHitTest(CCurveEntity& e, double x, double y, double t);

} // namespace velmora

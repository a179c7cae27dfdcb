// What the annotation kinds 17-23 (linear, arc-length, ordinate, angular and radial dimensions,
// tolerance frames, leaders) share: their kind data's common part (a private dimension style,
// the generated drawing of texts, the dimension-line and extension-line records, the cached text
// frame), and the small operations on it: finding the style, resolving the pens of dimension and
// extension lines, colouring and drawing the generated texts, marking definition points and the
// rotated box around a text.
//
// The cached text frame is the mark that the generated texts and records are current: a
// regeneration frees it, building the records makes it, a copy starts without it.
#pragma once

#include "drawing/database/dim_format.h"
#include "drawing/database/text_dim_style.h"
#include "drawing/model/curve_entity.h"
#include "drawing/model/draw_record_list.h"
#include "drawing/model/kind_operations.h"
#include "drawing/model/record_stream.h"
#include "drawing/model/vgx_curves.h"

#include <initializer_list>
#include <memory>

namespace velmora {

class CLineStyle;
class CRenderContext;

inline constexpr int kFirstAnnotationKind = 17;
inline constexpr int kLastAnnotationKind = 23;

// A point of a dimension's kind data: the flag byte (1 from construction, not stored) travels
// with the point to the terminator drawing.
struct CDimPoint {
    double x = 0.0, y = 0.0;
    std::uint8_t flag = 1;
};

class CDimensionData : public CKindData {
public:
    CDimensionData();
    // The style copied; the generated drawing refilled with copies of the source's texts; new
    // empty record lists; no text frame (it is rebuilt on the first drawing).
    CDimensionData(const CDimensionData& other);
    CDimensionData& operator=(const CDimensionData&) = delete;
    ~CDimensionData() override;

    void FreeTextFrame();
    // Made when missing.
    CDrawRecordList& DimRecords();
    CDrawRecordList& ExtRecords();
    // Bytes held by the generated drawing's texts and the record lists (not the style).
    std::size_t GeneratedBytes() const;

    std::unique_ptr<CDimStyle> style;
    std::unique_ptr<CVGXCurves> generated;
    std::unique_ptr<CDrawRecordList> dimRecords;
    std::unique_ptr<CDrawRecordList> extRecords;
    // Owned; the closed outline around the text.
    kernel::CKCurve* textFrame = nullptr;
    // The text block the last regeneration measured, for the value it measured (the records
    // reuse it rather than measure the same texts again).
    std::unique_ptr<CDimTextBlock> block;
    double blockValue = 0.0;
    std::string blockOverride;
    // What the block was measured with: the style's text style and size fields.
    struct CMeasuredWith {
        CTextStyle textStyle;
        float overallScale = 0.0f, textHeight = 0.0f, tolHeightFactor = 0.0f;
        std::int16_t altPlacement = 0;
    };
    std::unique_ptr<CMeasuredWith> blockStyle;
    // The measured block of the value and override: the cached one when it is for them.
    const CDimTextBlock& Block(const std::string& override, double value);
    // Formats anew (the style may have changed); measures only texts or sizes that changed.
    const CDimTextBlock& Remeasure(const std::string& override, double value);
};

// 1 for kinds 17 to 23.
int IsDimensionKind(const CCurveEntity& e);
// The common part of an annotation kind's data, or null.
CDimensionData* DimensionDataOf(const CCurveEntity& e);
CDimStyle* GetDimStyle(const CCurveEntity& e);

// Every text (and for the leader its tolerance frame) of the generated drawing takes the style's
// text colour, or the entity's own colour index when that is -2. 1 when there was a generated
// drawing to colour, else 0.
int PropagateDimTextColor(CCurveEntity& e);

// Colour index (negative: the entity's resolved colour) and line style (null: a plain line) of
// the dimension line.
void ResolveDimLinePen(const CCurveEntity& e, CRenderContext& context, int& colour, const CLineStyle*& style);
void ResolveExtLinePens(const CCurveEntity& e, CRenderContext& context, int& colour, const CLineStyle*& style1,
                        const CLineStyle*& style2);

// The generated drawing on the context with the style's text background, in the entity's
// selection state; the device's background mode and colour restored after.
void DrawDimText(CCurveEntity& e, CRenderContext& context);
// One definition point marked: a dot of the context's pen.
void DrawDefPointMark(CCurveEntity& e, CRenderContext& context, double x, double y);
// The target becomes the closed polyline around the box of half sizes (w, h) centred on (x, y),
// turned about its centre by the angle.
void BuildRotatedBox(double x, double y, double w, double h, double angle, CCurveEntity& target);

// The entity's outline taken from the builder entity (an annotation's kind and data stay).
void SetDimOutline(CCurveEntity& e, CCurveEntity& outline);

// A terminator type that is a tick (architectural tick, oblique, integral, and 19).
inline bool IsTickTerminator(int type)
{
    return type == 4 || type == 5 || type == 18 || type == 19;
}

// The angle brought into [-pi/2, pi/2] (within 1e-7) by adding or subtracting pi - 1e-7, so that
// texts never read upside down. An angle that is no finite number becomes 0.
double WrapTextAngle(double angle);

// What every dimension kind draws alike around its terminators: on construction the
// extension-line records (at the style's extension-line weight), the definition-point marks,
// the dimension-line records (at the dimension-line weight) and the framed text's outline;
// Finish gives the pen back and draws the texts.
class CDimDrawing {
public:
    CDimDrawing(CCurveEntity& e, CDimensionData& d, CRenderContext& context, std::initializer_list<CDimPoint> marks);
    CDimDrawing(const CDimDrawing&) = delete;
    CDimDrawing& operator=(const CDimDrawing&) = delete;
    void Finish();

private:
    void ApplyWeight(std::int16_t weight);
    CCurveEntity& m_e;
    CRenderContext& m_rc;
    int m_penStyle, m_penWidth;
    std::int64_t m_pen;
};

// The record operations of a dimension kind whose data has Write and Read.
template <class Data, Data* (*DataOf)(const CCurveEntity&), void (*Regenerate)(CCurveEntity&)>
void RegisterDimensionKindOperations(int kind)
{
    CKindOperations& ops = KindOperations(kind);
    ops.writePayload = [](const CCurveEntity& e, CRecordStream& s) {
        if (const Data* d = DataOf(e)) {
            d->Write(s);
        } else {
            Data empty;
            empty.Write(s);
        }
        return s.Failed() ? 0 : 1;
    };
    ops.readPayload = [](CCurveEntity& e, CRecordStream& s, CVGXCurves&, bool) {
        auto d = std::make_unique<Data>();
        if (!d->Read(s))
            return 0;
        e.kindData = std::move(d);
        return 1;
    };
    ops.regenerate = [](CCurveEntity& e) { Regenerate(e); };
}

}  // namespace velmora

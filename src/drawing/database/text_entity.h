// The kind data of the text entities (kind 13, text; kind 14, text along a path) as far as they
// are stored: the text (Windows-1252 bytes), its insertion and alignment points, rotation
// (radians), width, justification code and a text style of its own. A text's outline is the
// entity's pcurve, rebuilt from these fields (RebuildTextOutline); a text along a path keeps its
// path there, the perpendicular offset of its characters in alignX and a rotation of 0.
//
// Justification codes 0-15: horizontal anchor left, centre or right; vertical anchor baseline,
// middle, top or bottom; codes 0, 1 and 6 fit the text to its width (height, width factor,
// spacing). Heights are the text style's (capital height, drawing units).
//
// Measuring goes through one image device kept by the program (never a window), with the
// unhinted metrics of the drawing device; the text becomes UTF-8 only there.
#pragma once

#include "drawing/database/text_dim_style.h"
#include "drawing/model/curve_entity.h"
#include "drawing/model/transform_2d.h"
#include "platform/device/drawing_device.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace velmora {

class CRecordStream;
class CRenderContext;

class CTextData : public CKindData {
public:
    std::unique_ptr<CKindData> Clone() const override { return std::make_unique<CTextData>(*this); }

    std::string text;
    double insertX = 0.0, insertY = 0.0;
    double alignX = 0.0, alignY = 0.0;
    double rotation = 0.0;
    double width = 0.0;
    std::int32_t justification = 0;
    CTextStyle style;
};

// The text data of a kind-13 or kind-14 entity, or null.
CTextData* TextDataOf(const CCurveEntity& entity);

// The underline toggle that stays in a text.
inline constexpr std::string_view kUnderlineCode = "%%u";
std::string RemoveUnderlineCodes(std::string_view text);

// Width and cell height of the text (underline codes removed) in the style's face and weight at
// the given text height, drawing units; the metrics of that font when asked. Zero for a height
// that is no positive finite number.
CDeviceSizeD MeasureText(const CTextStyle& style, std::string_view text, double height, CTextMetrics* metrics);
// Ascent and descent of the face per unit of character height.
void FontAscentDescent(const std::string& face, double& ascent, double& descent);
// Refits the width (or the style's height or width factor) by the justification, measuring at
// height h0; an empty text or a width of nothing leaves the fitted value as it was.
void FitTextToWidth(double h0, CTextMetrics* metrics, const std::string& text, double& width, int justification,
                    CTextStyle& style);
// Draws the text (Windows-1252) in pieces between underline codes, each code toggling the
// underline of what follows, from (x, y) with the device's alignment.
void DrawTextWithUnderlines(CRenderContext& context, int x, int y, std::string_view text);

// A text's style kept aside while the text it belongs to is rebuilt or converted.
class CTextStyleCopy : public CTextStyle {
public:
    explicit CTextStyleCopy(const CTextStyle& style) : CTextStyle(style) {}
    CTextStyleCopy(const CTextStyleCopy& other) = default;
    ~CTextStyleCopy() override = default;
};

// ---- transformations of the text and box kinds (13 text, 14 text along a path, 15 text box,
// 16 picture); the entity's common steps (extra record, caches, changed flag) stay with the
// callers ----

// A similarity (rotation, reflection, uniform scale of either sign): texts keep their shape and
// stay readable under a reflection; boxes keep their size ratio.
void TransformTextOrBoxSimilar(CCurveEntity& entity, const CTransform2D& t);
// Any non-singular matrix. `boxSimilar`: the box keeps its rotation and only its sizes change
// (an unrotated similarity, or a scale along the axes).
void TransformTextOrBoxGeneral(CCurveEntity& entity, const CTransform2D& t, bool boxSimilar);
void TranslateTextOrBox(CCurveEntity& entity, double dx, double dy);

// The database's operations of the text kinds: a text along a path reaches a text height beyond
// its path on every side.
void RegisterTextKinds();

// The payload of kinds 13 and 14 in the entity record after the header and the extra block:
// the pcurve block (outline or path), the text, points, rotation, width, justification and the
// text style. A text read rebuilds its outline.
int WriteTextPayload(const CCurveEntity& entity, CRecordStream& stream);
int ReadTextPayload(CCurveEntity& entity, CRecordStream& stream);

}  // namespace velmora

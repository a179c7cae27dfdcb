// The kind data of the text entities (kind 13, text; kind 14, text along a path) as far as they
// are stored: the text (Windows-1252 bytes), its insertion and alignment points, rotation
// (radians), width, justification code and a text style of its own. The outline is the entity's
// pcurve, kept as stored until the text routines rebuild it.
#pragma once

#include "drawing/database/text_dim_style.h"
#include "drawing/model/curve_entity.h"

#include <cstdint>
#include <memory>
#include <string>

namespace velmora {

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

}  // namespace velmora

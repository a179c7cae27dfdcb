// The kind data of a closed profile (kind 12): a closed polyline outline (the entity's own
// geometry curve) with member entities inside it (the holes), the fill and hatch attributes
// and the label point.
//
// Members are kind-6 polylines as a rule; they live in a drawing of their own, owned here. The
// label point's pen flag is 1 when it is valid; any other value means it is to be found again.
#pragma once

#include "drawing/model/curve_entity.h"
#include "drawing/model/vgx_curves.h"
#include "shared/geometry/pen_point.h"

#include <cstdint>
#include <memory>

namespace velmora {

// "Problema in trova centroide....": no label point could be placed inside a profile.
inline constexpr int kMsgNoLabelPoint = 64850;

class CProfileData : public CKindData {
public:
    CProfileData() = default;
    ~CProfileData() override = default;
    CProfileData(const CProfileData&) = delete;
    CProfileData& operator=(const CProfileData&) = delete;

    void CopyFrom(const CProfileData& source);
    std::unique_ptr<CKindData> Clone() const override;

    int GetMemberCount() const { return members ? members->GetSize() : 0; }
    CCurveEntity* GetMember(int i) const { return i >= 0 && i < GetMemberCount() ? members->GetAt(i) : nullptr; }
    // An empty member for a reader to fill; 1.
    int AddEmptyMember();
    // Appends a polyline copy of the entity (the entity itself when it has none); 0 when
    // `check` is set and the entity is not a simple closed curve.
    int AddMember(CCurveEntity& entity, bool check, bool fitArcs, bool force);
    int IsLabelValid() const { return labelPoint.pen == 1 ? 1 : 0; }

    CPenPoint labelPoint { 0.0, 0.0, 0, 0, 0, 0 };
    std::int16_t fillColor = -1;
    std::uint8_t filled = 1;
    std::uint8_t transparency = 0;
    std::int16_t hatchPattern = -1;
    double patternScale = 1.0;
    double patternAngle = 0.0;
    std::unique_ptr<CDrawRecordList> hatchRecords;
    std::unique_ptr<CVGXCurves> members;
    // A label search that failed has been reported; cleared when the geometry changes, so that
    // redrawing an unchanged profile does not report it again.
    bool labelFailureReported = false;
};

}  // namespace velmora

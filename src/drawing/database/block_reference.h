// The block reference (entity kind 25): places a block definition of the host drawing's block
// table under a transformation, with the reference's own attribute texts.
//
// Both drawings of the record share the host drawing's tables, so the indexes of their entities
// index the host's tables; a reference copied into another drawing is rehosted there
// (RehostBlockRef) after its definition was imported. The generated drawing is never stored.
#pragma once

#include "drawing/model/curve_entity.h"
#include "drawing/model/transform_2d.h"

#include <memory>
#include <string>

namespace velmora {

class CBlock;
class CRecordStream;
class CVGXCurves;

class CBlockRefData : public CKindData {
public:
    explicit CBlockRefData(CVGXCurves& host);
    ~CBlockRefData() override;
    CBlockRefData(const CBlockRefData&) = delete;
    CBlockRefData& operator=(const CBlockRefData&) = delete;

    // A copy on the same tables as the source; the generated drawing starts empty.
    std::unique_ptr<CKindData> Clone() const override;
    void CopyFrom(const CBlockRefData& source);
    int Write(CRecordStream& stream) const;
    int Read(CRecordStream& stream);

    // The definition of that name in the host's block table, or null.
    CBlock* FindBlock() const;
    // Replaces the generated drawing by an empty one on `host`'s tables; the attribute texts
    // move to `host`'s tables too, so nothing keeps pointing into the drawing copied from.
    CVGXCurves& Rehost(CVGXCurves& host);

    std::string blockName;
    double offsetX = 0.0;
    double offsetY = 0.0;
    double scale = 1.0;
    CTransform2D placement;
    std::unique_ptr<CVGXCurves> attributes;
    std::unique_ptr<CVGXCurves> generated;
};

CBlockRefData* BlockRefDataOf(const CCurveEntity& entity);
// The referenced block's name, empty for other kinds.
std::string GetBlockRefName(const CCurveEntity& entity);
CBlock* FindReferencedBlock(const CCurveEntity& entity);
void RehostBlockRef(CCurveEntity& entity, CVGXCurves& host);

// Fills the kind-25 slot of the entity record.
void RegisterBlockRefKind();

}  // namespace velmora

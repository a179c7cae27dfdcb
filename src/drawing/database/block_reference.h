// The block reference (entity kind 25): places a block definition of the host drawing's block
// table under a transformation, with the reference's own attribute texts.
//
// Both drawings of the record share the host drawing's tables, so the indexes of their entities
// index the host's tables; a reference copied into another drawing is rehosted there
// (RehostBlockRef) after its definition was imported. The generated drawing is never stored.
#pragma once

#include "drawing/model/curve_entity.h"
#include "drawing/model/transform_2d.h"
#include "shared/geometry/point_array.h"

#include <memory>
#include <string>

namespace velmora {

class CBlock;
class CRecordStream;
class CRenderContext;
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
    // The offsets over the scale plus the block's base point; (0, 0) without a block.
    CPenPoint GetBasePoint(const CBlock* block) const;
    // The base point to the origin, the scale, then the placement; identity without a block.
    CTransform2D GetTransform(const CBlock* block) const;
    // The placement followed by `t`; the generated drawing is emptied.
    void ApplyMatrix(const CTransform2D& t);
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

// Nested references are expanded this deep at most.
inline constexpr int kMaxBlockExpansionDepth = 50;
// No expansion generates more entities than this: a block that nests copies of itself many
// times over would otherwise make billions of them.
inline constexpr int kMaxBlockExpansionEntities = 200000;
// A block that contains itself, or whose expansion reaches the entity cap; takes the block name.
inline constexpr int kMsgBlockExpansionRefused = 64062;

// Expands the reference into `target` (its own generated drawing when null): the definition's
// entities copied and transformed, nested references expanded in place. `depth` -1 is the explode
// mode (references copied, not expanded, and no outline). A block met again inside its own
// expansion is left out, and the expansion stops at the entity cap; either is reported once.
void ExpandBlockRef(CCurveEntity& entity, CVGXCurves* target, int depth, int colour, int lineStyle, int lineWeight,
                    const CTransform2D* transform);
// Replaces the entity's outline by the closed rectangle (left, top), (right, top), (right,
// bottom), (left, bottom), (left, top): the outline of both reference kinds.
void SetRectangleOutline(CCurveEntity& entity, const CViewExtents& rect);
// The outline: the closed rectangle around the generated drawing.
void RebuildBlockRefOutline(CCurveEntity& entity);
CVGXCurves* GetBlockRefDrawing(const CCurveEntity& entity);
// The placement composed with `t`, and the reference expanded again.
void TransformBlockRef(CCurveEntity& entity, const CTransform2D& t);
// The kind-25 branch of entity drawing: the generated drawing (expanded first when empty), with
// this reference's values standing for "by block" unless it lies inside another block.
int DrawBlockRef(CCurveEntity& entity, CRenderContext& context);

// Of both reference kinds' placements: the image of the origin, and the angle direction 0 takes.
CPenPoint PlacementOrigin(const CTransform2D& placement);
double PlacementRotation(const CTransform2D& placement);
// The reference's insertion point: the image of the origin under the placement.
CPenPoint GetBlockRefInsertPoint(const CCurveEntity& entity);
// The angle direction 0 takes under the placement; 0.0 for other kinds.
double GetBlockRefRotation(const CCurveEntity& entity);
// Rotation, mirror and uniform scale: the placement composed with `t`, the outline carried along
// and the reference expanded again from its new placement.
void SimilarityBlockRef(CCurveEntity& entity, const CTransform2D& t);
// The placement and the generated drawing moved (the outline was moved by the caller).
void TranslateBlockRef(CCurveEntity& entity, double dx, double dy);
// Both reference kinds: the handle, the insertion point moved along the rotation by half the
// outline's second side (10.0 without one).
void ReferenceHandlePoint(CCurveEntity& entity, CPointArray& points);
// Both reference kinds: a hit when the widened extents hold the point and an entity of the placed
// drawing is hit there.
int HitTestReference(CCurveEntity& entity, double x, double y, double tolerance);
// The definition's entities exploded into `target` through the reference; 1 when kind 25.
int ExplodeBlockRef(CCurveEntity& entity, CVGXCurves& target);

// The text an attribute value shows: format 2 drops the trailing zeros of a number with a decimal
// point, format 3 reads an English (United States) date (month/day/year) and writes its date part
// with `dateFormat` (strftime codes); a value that is no date gives nothing.
std::string FormatAttributeValue(const std::string& value, int format, const std::string& dateFormat);
// The settings section and key of the attribute date format, and its default.
inline constexpr const char* kAttributeSettingsSection = "Disegno";
inline constexpr const char* kAttributeDateFormatKey = "FormatoDataAttributi";
inline constexpr const char* kDefaultAttributeDateFormat = "%d/%m/%Y";
// The date format of the settings file, the default when unset or empty.
std::string AttributeDateFormat();

// Fills the kind-25 slot of the entity record.
void RegisterBlockRefKind();

}  // namespace velmora

// The external drawing reference (entity kind 27): places the drawing of another drawing-document
// file, loaded when the reference is read, copied or moved.
//
// The stored path comes from the file, so opening it is read-only: the document is read and never
// written, a referenced document never exports its symbols, a relative path (path kind 1) is
// resolved against the folder of the drawing that holds the reference, and the document guards
// (self-reference, nesting depth) hold. A reference whose file cannot be found keeps its path and
// gets a placeholder outline, so that it survives the next save.
#pragma once

#include "drawing/model/curve_entity.h"
#include "drawing/model/layer_table.h"
#include "drawing/model/transform_2d.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

namespace velmora {

class CDrawingDocument;
class CRecordStream;
class CRenderContext;
class CVGXCurves;

// The side of the placeholder outline of a reference that is not loaded, in drawing units.
inline constexpr double kXrefPlaceholderSize = 10.0;

class CXrefData : public CKindData {
public:
    CXrefData();
    ~CXrefData() override;
    CXrefData(const CXrefData&) = delete;
    CXrefData& operator=(const CXrefData&) = delete;

    std::unique_ptr<CKindData> Clone() const override;
    // A copy holds the source's drawing and refers to the file the source opened (path kind 0).
    void CopyFrom(const CXrefData& source);
    int Write(CRecordStream& stream) const;
    int Read(CRecordStream& stream);
    // Minus the document's base point, the scale, then the placement.
    CTransform2D GetTransform() const;
    // The placement followed by `t`; the document's drawing is emptied (the caller reloads).
    void ApplyMatrix(const CTransform2D& t);

    std::string path;
    std::int16_t pathKind = 0;
    std::int16_t overlay = 0;
    double value1 = 0.0;
    double value2 = 0.0;
    double scale = 1.0;
    CTransform2D placement;
    CLayerTable layerOverrides;
    std::unique_ptr<CDrawingDocument> document;
    std::uint8_t loaded = 0;
    std::string resolvedPath;
    std::int32_t fileTime;
    // The folder relative paths are resolved against (the holding drawing's file); not stored.
    std::string hostFolder;
};

CXrefData* XrefDataOf(const CCurveEntity& entity);
// Loads the referenced document (see the header note); `basePath` is the holding file's path when
// the reader resolves relative references, else empty.
void LoadXref(CCurveEntity& entity, const std::string& basePath);
void UnloadXref(CCurveEntity& entity);
void ApplyXrefLayerOverrides(CCurveEntity& entity);
// The rectangle around the placed drawing, or the placeholder square at the insertion point.
void RebuildXrefOutline(CCurveEntity& entity);
CVGXCurves* GetXrefDrawing(const CCurveEntity& entity);
// The placement composed with `t`, and the document loaded again.
void TransformXref(CCurveEntity& entity, const CTransform2D& t);
// The kind-27 branch of entity drawing; 0 when nothing is drawn (not loaded, or an overlay
// inside another reference).
int DrawXref(CCurveEntity& entity, CRenderContext& context);

// The document's base point placed: the image of the origin under the placement.
CPenPoint GetXrefInsertPoint(const CCurveEntity& entity);
double GetXrefRotation(const CCurveEntity& entity);
// Rotation, mirror and uniform scale: the placement, the outline and the loaded drawing follow
// `t` in memory (the file is not read again).
void SimilarityXref(CCurveEntity& entity, const CTransform2D& t);
void TranslateXref(CCurveEntity& entity, double dx, double dy);
// Copies of the referenced drawing's entities appended to `target`, loading it first when it is
// empty; 1 when kind 27.
int ExplodeXref(CCurveEntity& entity, CVGXCurves& target);

void RegisterXrefKind();

}  // namespace velmora

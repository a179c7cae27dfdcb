// What the drawing model asks of the drawing database without linking it.
//
// The model holds the style, text, dimension and block tables of a drawing only as pointers, and
// the entity kinds 13-28 only as kind data; the routines that need the database's types reach it
// through the two tables below, which the database fills once with RegisterDrawingDatabase (a
// program or test that stores drawings calls it at start). Until then a drawing has its layer
// table alone and the kinds of the database are copied by their kind data's Clone.
#pragma once

#include <memory>

namespace velmora {

class CCurveEntity;
class CKindData;
class CLineStyleTable;
class CStyleTable;
class CRecordStream;
class CVGXCurves;
class CViewExtents;

// The tables of a drawing that belong to the database.
struct CDrawingTableOperations {
    // Makes the owned tables of a new drawing.
    void (*create)(CVGXCurves& drawing) = nullptr;
    // Deletes the owned tables (the pointers become null).
    void (*destroy)(CVGXCurves& drawing) = nullptr;
    // Empties the owned tables (RemoveAll of the drawing).
    void (*reset)(CVGXCurves& drawing) = nullptr;
    // Replaces the target's line styles with copies of the source's (CopyFrom of the drawing).
    void (*copyLineStyles)(CVGXCurves& target, const CVGXCurves& source) = nullptr;
    // The target's index of the source table's line style or style (hatch pattern) `index`,
    // found by name or added; -1 when the source has no such entry.
    int (*findOrAddLineStyle)(CVGXCurves& target, const CLineStyleTable* source, int index) = nullptr;
    int (*findOrAddStyle)(CVGXCurves& target, const CStyleTable* source, int index) = nullptr;
    // Brings the block definition a copied block reference needs into the target and rehosts
    // the copy on the target's tables (AppendDrawing and AddEntityCopy).
    void (*importReferencedBlock)(CVGXCurves& target, const CCurveEntity& source, CCurveEntity& copy) = nullptr;
};

// The operations of one entity kind whose kind data the database defines. Empty slots are kinds
// not built yet: the entity record refuses to read or write them.
struct CKindOperations {
    // The kind payload after the entity record's pcurve block; 1, or 0 with the stream failed.
    int (*writePayload)(const CCurveEntity& entity, CRecordStream& stream) = nullptr;
    int (*readPayload)(CCurveEntity& entity, CRecordStream& stream, CVGXCurves& drawing, bool resolveRelative) =
        nullptr;
    // A deep copy of the kind data (null: the kind data's own Clone).
    std::unique_ptr<CKindData> (*copy)(const CKindData& source) = nullptr;
    // The entity's extents when they are not its outline's box; 1 when given.
    int (*extents)(CCurveEntity& entity, CViewExtents& out) = nullptr;
    // Rebuilds the generated geometry after the defining values changed.
    void (*regenerate)(CCurveEntity& entity) = nullptr;
    // Passes the entity's new colour on to what it generates (the texts of the annotation kinds);
    // its result is that of CCurveEntity::SetColor.
    int (*propagateColor)(CCurveEntity& entity) = nullptr;
    // The length that the kind data keeps (the measured value of a dimension, the width of an
    // attribute text), for CCurveEntity::GetLength.
    double (*length)(const CCurveEntity& entity) = nullptr;
};

inline constexpr int kLastEntityKind = 28;

CDrawingTableOperations& DrawingTableOperations();
// The slot of a kind 0..28; any other kind gets an empty slot of its own that is never filled.
CKindOperations& KindOperations(int kind);

}  // namespace velmora

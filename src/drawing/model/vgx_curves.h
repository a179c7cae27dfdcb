// The drawing: an ordered, owning array of curve entities with its tables, extents and units.
//
// Entity ids rise with the index (lastId + 1 at each creation); lookups go by binary search on
// the ids with a linear scan when the order was broken. Extents are world rectangles
// (millimetres); print sheets (kind 28) keep their own. The line-style and hatch-pattern tables
// and the text-style, dimension-style and block tables belong to the drawing database, which
// makes, empties and merges them through DrawingTableOperations (kind_operations.h); a drawing
// made before the database is registered has its layer table alone. Line styles and hatch
// patterns are found or added by name when one drawing is appended to another.
//
// The native file (Save, Load and the signature) and the table look-ups by record are defined by
// the drawing database.
//
// `busy` is raised by a writer for the length of its entity loop through CBusyScope, which
// lowers it however the loop ends; removals never wait on it (everything runs on one thread).
#pragma once

#include "drawing/model/curve_entity.h"
#include "drawing/model/layer_table.h"
#include "drawing/model/view_extents.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

class CLineStyle;
class CLineStyleTable;
class CStyleRecord;
class CStyleTable;
class CTextStyleTable;
class CDimStyleTable;
class CBlock;
class CBlockTable;
class CRecordStream;
class CRenderContext;

// A plain record of the drawing database, owned by a drawing's record array.
class CPlainRecord {
public:
    virtual ~CPlainRecord() = default;
};

class CRecordPtrArray {
public:
    CRecordPtrArray() = default;
    virtual ~CRecordPtrArray() { RemoveAllRecords(); }
    CRecordPtrArray(const CRecordPtrArray&) = delete;
    CRecordPtrArray& operator=(const CRecordPtrArray&) = delete;
    int GetSize() const { return static_cast<int>(m_records.size()); }
    CPlainRecord* GetAt(int i) const { return m_records[static_cast<std::size_t>(i)].get(); }
    void Add(std::unique_ptr<CPlainRecord> record) { m_records.push_back(std::move(record)); }
    void RemoveAllRecords()
    {
        closing = 1;
        m_records.clear();
    }
    std::int32_t closing = 0;

private:
    std::vector<std::unique_ptr<CPlainRecord>> m_records;
};

class CVGXCurves {
public:
    CVGXCurves();
    // A drawing on the tables of `other` (block definitions).
    explicit CVGXCurves(CVGXCurves& other);
    virtual ~CVGXCurves();
    CVGXCurves(const CVGXCurves&) = delete;
    CVGXCurves& operator=(const CVGXCurves&) = delete;

    int GetSize() const { return static_cast<int>(m_entities.size()); }
    CCurveEntity* GetAt(int i) const { return m_entities[static_cast<std::size_t>(i)]; }

    void SetVersion() { version = "V0.03"; }
    std::string GetVersion() const { return version; }

    // ---- ids ----
    std::int32_t GetLastId() const { return lastId; }
    void ResetLastId();
    CCurveEntity* FindById(std::int32_t id) const;
    int IndexOfId(std::int32_t id) const;

    // ---- creation ----
    int AddEmptyEntity();
    CCurveEntity* NewEntity();
    int NewEntityWithStyle(std::int16_t layer, int color, std::int16_t lineStyle, std::int16_t lineWeight, double scale,
                           const kernel::CKCurve* curve);
    // layer -999 keeps the copied layer, -998 takes the current one; an index outside the
    // layer table becomes 0.
    int AddEntityCopy(const CCurveEntity& entity, int layer);
    // Only a drawing that does not own its entities collects (-1 otherwise, or when full).
    int CollectEntity(CCurveEntity* entity, bool copy);
    void AppendDrawing(CVGXCurves& source);
    void CopyFrom(CVGXCurves& source);

    // ---- removal ----
    void RemoveAll();
    void RemoveAt(int index);
    void RemoveById(std::int32_t id);
    void RemoveLast();

    // ---- marks and counts ----
    void MarkEntity(std::int32_t id, std::int16_t value, std::deque<std::int32_t>& idList);
    int CountUnmarked() const;
    int CountSelected() const;

    // ---- drawing on a rendering context (drawing database): every unmarked entity, with this
    // drawing's layer table lent to the context; the highlighted entity last ----
    void Draw(CRenderContext& context);
    void DrawRotated(CRenderContext& context, double angle);
    void DrawHighlighted(CRenderContext& context);

    // ---- extents ----
    CViewExtents GetExtents(bool withSheets);
    void RecalcExtents();
    void AddToExtents(CCurveEntity& entity);

    // ---- tables and units ----
    CLayerTable* GetLayerTable() const { return layers; }
    CLineStyleTable* GetLineStyleTable() const { return lineStyles; }
    CStyleTable* GetStyleTable() const { return styles; }
    CBlockTable* GetBlockTable() const { return blocks; }
    CLayer* GetLayer(int index) const;
    CLayer* GetEntityLayer(const CCurveEntity* entity) const;
    // Defined by the drawing database.
    int FindOrAddStyle(const CStyleRecord& record);
    int FindOrAddLineStyle(const CLineStyle* lineStyle);
    int FindOrAddLayer(const CLayer& layer, const CLineStyleTable* sourceLineStyles);
    double ConvertUnits(double value, double divisor) const;
    // Block import (drawing database): the definition with its layers and styles found or added
    // by name; 0 when a nested reference was too deep.
    int ImportBlockDefinition(const CBlock& source, int depth, int mode);
    void ImportReferencedBlock(const CCurveEntity& source, CCurveEntity& copy);

    // ---- the native drawing file (defined by the drawing database) ----
    void WriteSignature(CRecordStream& stream) const;
    int CheckSignature(CRecordStream& stream, std::string& versionOut) const;
    int Save(CRecordStream& stream, bool selectedOnly);
    int SaveAppended(CRecordStream& stream, std::int32_t lastIdBefore);
    int Load(CRecordStream& stream, bool clearFirst, bool tablesOnly, bool resolveRelative);

    // Moves every entity of `source` (which must own its entities) to the end of this drawing,
    // ids unchanged; `source` is left empty.
    void MoveEntitiesFrom(CVGXCurves& source);

    // ---- chaining ----
    void ChainEntities(double tolerance);
    void FindChainNeighbours(double tolerance, const CViewExtents& box, int index, int& startIdx, int& startEnd,
                             int& endIdx, int& endEnd);
    void AppendToChain(CCurveEntity& chain, CCurveEntity& neighbour, bool prepend, bool reverseNeighbour);
    void SortClosedPolylines();
    void KeepClosedPolylines();

    // Raises `busy` for a writer's entity loop and lowers it when the scope ends.
    class CBusyScope {
    public:
        explicit CBusyScope(CVGXCurves& drawing) : m_drawing(drawing) { m_drawing.busy = 1; }
        ~CBusyScope() { m_drawing.busy = 0; }
        CBusyScope(const CBusyScope&) = delete;
        CBusyScope& operator=(const CBusyScope&) = delete;

    private:
        CVGXCurves& m_drawing;
    };

    // ---- entity loops and picking (drawing database) ----
    void TranslateAll(double dx, double dy);
    void RotateAll(const CPenPoint& centre, double angle);
    void ScaleAll(const CPenPoint& centre, double factor);
    void ScaleXYAll(const CPenPoint& centre, double sx, double sy);
    void MirrorAll(const CPenPoint& a, const CPenPoint& b);
    void ApplyMatrixAll(const CTransform2D& t);
    // Every unmarked entity's output to draw records, with the same arguments.
    void OutputToRecords(CDrawRecordList& list, double dx, double dy, double s, double c, double n, double rx,
                         double ry);
    // The first pickable entity hit at (x, y); null (and grips limited to 10) when none.
    CCurveEntity* PickEntity(double x, double y, double tolerance, bool selectedOnly, void* hitList,
                             CPenPoint* outPoint);
    int SelectAll(bool select, int gripMode);
    void LimitGrips(int maximum);
    // Makes the sheet of that entity id the only active one.
    void SetActivePrintSheet(std::int32_t sheetId);
    // Rebuilds every sheet and keeps exactly one active (the first active, else the first).
    void UpdatePrintSheets(CRenderContext& context);

    // ---- fields ----
    std::int32_t lastId = 0;
    CViewExtents extents;
    CViewExtents sheetExtents;
    std::int32_t unusedA = -1;
    std::int32_t busy = 0;
    std::int32_t unusedB = 0;
    double drawingScale = 1.0;
    std::string unitName = "millimeter";
    std::string unitAbbreviation = "mm";
    double unitFactor = 1.0;
    double unitDivisor = 1.0;
    CViewExtents limits;
    std::uint8_t unusedByte = 1;
    std::int32_t sharedTables = 0;
    std::int32_t notOwner = 0;
    std::int32_t collectLimit = 0;
    // The kinds that picking and selecting take (CCurveEntity::MatchesKindMask).
    std::uint32_t kindMask = 0xFFFFFFFFu;
    CLayerTable* layers = nullptr;
    CLineStyleTable* lineStyles = nullptr;
    CStyleTable* styles = nullptr;
    CTextStyleTable* textStyles = nullptr;
    CDimStyleTable* dimStyles = nullptr;
    CBlockTable* blocks = nullptr;
    CRecordPtrArray records;
    std::unique_ptr<CVGXCurves> linked;
    std::string version = "V0.03";

private:
    bool IsChainCandidate(CCurveEntity& e, const CViewExtents* box);
    std::vector<CCurveEntity*> m_entities;
};

}  // namespace velmora

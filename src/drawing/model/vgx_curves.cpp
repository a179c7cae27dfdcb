/*
 * Keeps a drawing's entities in order, finds them by id, and copies or merges them between
 * drawings together with the layers and styles they refer to. Entities are plain pointers that the
 * drawing deletes unless notOwner is set; sharedTables likewise tells whether the tables are its
 * own to reset and destroy. Tables other than the layers are handled through optional callbacks,
 * each tested before use. Entities store table indexes, which have meaning only within one
 * drawing, so appending a drawing translates them into this drawing's tables.
 */
#include "drawing/model/vgx_curves.h"

#include "drawing/model/closed_profile.h"
#include "drawing/model/kind_operations.h"
#include "kernel/curves/curve.h"

#include <algorithm>

namespace velmora {

CVGXCurves::CVGXCurves() : layers(new CLayerTable())
{
    if (DrawingTableOperations().create)
        DrawingTableOperations().create(*this);
    SetVersion();
}

// Borrows the table pointers of the other drawing and takes none of its entities. The other
// drawing has to outlive this one, and sharedTables keeps RemoveAll and the destructor from
// touching what is borrowed.
CVGXCurves::CVGXCurves(CVGXCurves& other)
    : unitName(), unitAbbreviation(), sharedTables(1), layers(other.layers), lineStyles(other.lineStyles),
      styles(other.styles), textStyles(other.textStyles), dimStyles(other.dimStyles), blocks(other.blocks)
{
    SetVersion();
}

CVGXCurves::~CVGXCurves()
{
    // Has to come before the layer table is deleted, because RemoveAll still resets that table.
    RemoveAll();
    if (!sharedTables) {
        delete layers;
        if (DrawingTableOperations().destroy)
            DrawingTableOperations().destroy(*this);
    }
}

// Hands over the pointers, and with them the duty to delete, so a source that does not own its
// entities is refused. The ids may then be out of order or repeated here, which IndexOfId copes
// with by its linear scan.
void CVGXCurves::MoveEntitiesFrom(CVGXCurves& source)
{
    if (&source == this || source.notOwner)
        return;
    m_entities.insert(m_entities.end(), source.m_entities.begin(), source.m_entities.end());
    source.m_entities.clear();
}

// Takes the id of the last entity, not the highest one, so it relies on ids rising with the index.
void CVGXCurves::ResetLastId()
{
    lastId = m_entities.empty() ? 0 : m_entities.back()->id;
}

// Tries a binary search first. With ids 1, 2, 3, 7, 9 and 7 wanted, it looks at index 2, then
// finds 7 at index 3. In an empty drawing hi is -1 and neither loop runs.
int CVGXCurves::IndexOfId(std::int32_t id) const
{
    int lo = 0, hi = GetSize() - 1;
    int mid = hi / 2;
    while (lo <= hi) {
        const std::int32_t here = m_entities[static_cast<std::size_t>(mid)]->id;
        if (here == id)
            return mid;
        if (id < here)
            hi = mid - 1;
        else
            lo = mid + 1;
        mid = (lo + hi) / 2;
    }
    // Reached when the id is absent or the order is broken. For ids 5, 1, 2 the search for 5 moves
    // right and misses it, and this scan finds it at index 0. An absent id therefore costs a full
    // pass.
    for (int i = 0; i < GetSize(); ++i)
        if (m_entities[static_cast<std::size_t>(i)]->id == id)
            return i;
    return -1;
}

CCurveEntity* CVGXCurves::FindById(std::int32_t id) const
{
    const int i = IndexOfId(id);
    return i >= 0 ? GetAt(i) : nullptr;
}

// Raises lastId before using it, so the first id after RemoveAll is 1.
int CVGXCurves::AddEmptyEntity()
{
    m_entities.push_back(new CCurveEntity(++lastId));
    return GetSize() - 1;
}

CCurveEntity* CVGXCurves::NewEntity()
{
    return GetAt(AddEmptyEntity());
}

int CVGXCurves::NewEntityWithStyle(std::int16_t layer, int color, std::int16_t lineStyle, std::int16_t lineWeight,
                                   double scale, const kernel::CKCurve* curve)
{
    const int index = AddEmptyEntity();
    CCurveEntity* e = GetAt(index);
    e->layer = layer;
    e->SetColor(color);
    e->lineStyle = lineStyle;
    e->lineWeight = lineWeight;
    e->scale = static_cast<float>(scale);
    if (curve)
        e->SetCurve(const_cast<kernel::CKCurve*>(curve), true, 6);
    return index;
}

int CVGXCurves::AddEntityCopy(const CCurveEntity& entity, int layer)
{
    const int index = AddEmptyEntity();
    CCurveEntity* e = GetAt(index);
    e->CopyFrom(entity);
    if (e->kind == 25 && DrawingTableOperations().importReferencedBlock)
        DrawingTableOperations().importReferencedBlock(*this, entity, *e);
    if (layer == -998)
        e->layer = static_cast<std::int16_t>(layers->GetCurrentIndex());
    else if (layer != -999)
        e->layer = static_cast<std::int16_t>(layer);
    // Applies to a layer taken over from the source as well: index 7 in a table of three layers
    // becomes 0, the layer that RemoveAll sets up.
    if (e->layer < 0 || e->layer >= layers->GetCount())
        e->layer = 0;
    return index;
}

// The size is tested before adding, so collectLimit is the highest index given out: a limit of 10
// allows 11 entries.
int CVGXCurves::CollectEntity(CCurveEntity* entity, bool copy)
{
    // Collected entities are not this drawing's to delete.
    if (!notOwner || !entity || GetSize() > collectLimit)
        return -1;
    CCurveEntity* stored = entity;
    if (copy) {
        // Copies need an owner, since this drawing deletes nothing it collects. The linked
        // drawing, made on first use, owns them, and RemoveAll empties it along with this one.
        if (!linked)
            linked = std::make_unique<CVGXCurves>();
        stored = linked->NewEntity();
        stored->CopyFrom(*entity);
    }
    m_entities.push_back(stored);
    return GetSize() - 1;
}

namespace {

// The index of the source table's entry in the target's table, or `index` itself when the
// source has no such entry (or no database is registered).
std::int16_t RemapLineStyle(CVGXCurves& target, const CLineStyleTable* source, std::int16_t index)
{
    const auto& ops = DrawingTableOperations();
    if (index < 0 || !ops.findOrAddLineStyle)
        return index;
    const int mapped = ops.findOrAddLineStyle(target, source, index);
    return mapped >= 0 ? static_cast<std::int16_t>(mapped) : index;
}

std::int16_t RemapStyle(CVGXCurves& target, const CStyleTable* source, std::int16_t index)
{
    const auto& ops = DrawingTableOperations();
    if (index < 0 || !ops.findOrAddStyle)
        return index;
    const int mapped = ops.findOrAddStyle(target, source, index);
    return mapped >= 0 ? static_cast<std::int16_t>(mapped) : index;
}

// Matches by layer name, so a source layer 3 whose name is layer 1 in the target gives 1. An index
// outside the source table is returned unchanged.
std::int16_t RemapLayer(CVGXCurves& target, const CVGXCurves& source, std::int16_t index)
{
    if (index < 0 || index >= source.layers->GetCount())
        return index;
    return static_cast<std::int16_t>(target.FindOrAddLayer(*source.layers->GetLayer(index), source.lineStyles));
}

}  // namespace

// Adds copies of all entities of the source, marked ones included, and leaves this drawing's
// existing entities in place.
void CVGXCurves::AppendDrawing(CVGXCurves& source)
{
    if (&source == this)
        return;
    const int n = source.GetSize();
    for (int i = 0; i < n; ++i) {
        const CCurveEntity& from = *source.GetAt(i);
        CCurveEntity* copy = NewEntity();
        copy->CopyFrom(from);
        if (copy->kind == 25 && DrawingTableOperations().importReferencedBlock)
            DrawingTableOperations().importReferencedBlock(*this, from, *copy);
        // Remapping has to follow CopyFrom, which brings in indexes that count in the source's
        // tables. The profile and the extra data hold indexes of their own and need the same
        // treatment.
        copy->lineStyle = RemapLineStyle(*this, source.lineStyles, from.lineStyle);
        if (CProfileData* profile = copy->Profile())
            profile->hatchPattern = RemapStyle(*this, source.styles, profile->hatchPattern);
        copy->layer = RemapLayer(*this, source, from.layer);
        if (CEntityExtra* extra = copy->extra.get()) {
            extra->lineStyle = RemapLineStyle(*this, source.lineStyles, extra->lineStyle);
            extra->style = RemapStyle(*this, source.styles, extra->style);
            extra->layer = RemapLayer(*this, source, extra->layer);
        }
    }
}

void CVGXCurves::CopyFrom(CVGXCurves& source)
{
    if (&source == this)
        return;
    RemoveAll();
    if (DrawingTableOperations().copyLineStyles)
        DrawingTableOperations().copyLineStyles(*this, source);
    // The layers must be in place before the entities, because AddEntityCopy checks layer indexes
    // against this table.
    layers->CopyFrom(*source.layers);
    for (int i = 0; i < source.GetSize(); ++i) {
        CCurveEntity& e = *source.GetAt(i);
        if (e.HasMark())
            continue;
        // The display curve is taken off the source entity for the time of the copy and given back
        // afterwards. The source is changed for that moment, so it cannot be const, and each take
        // needs its restore.
        kernel::CKCurve* display = e.TakeDisplayCurve();
        AddEntityCopy(e, -998);
        e.RestoreDisplayCurve(display);
    }
    ResetLastId();
}

// Leaves a usable empty drawing: its own layer table is refilled with a layer "0", made current,
// and ids start again from 1. Shared tables are left alone, as the other drawing still uses them.
void CVGXCurves::RemoveAll()
{
    if (!notOwner)
        for (CCurveEntity* e : m_entities)
            delete e;
    m_entities.clear();
    if (!sharedTables) {
        layers->RemoveAll();
        layers->AddLayer(CLayer("0"));
        layers->SetCurrent(0);
        if (DrawingTableOperations().reset)
            DrawingTableOperations().reset(*this);
    }
    if (linked)
        linked->RemoveAll();
    lastId = 0;
}

// Later entities move down by one index but keep their order and ids, so the binary search still
// works. An index out of range is ignored.
void CVGXCurves::RemoveAt(int index)
{
    if (index < 0 || index >= GetSize())
        return;
    if (!notOwner)
        delete m_entities[static_cast<std::size_t>(index)];
    m_entities.erase(m_entities.begin() + index);
}

void CVGXCurves::RemoveById(std::int32_t id)
{
    const int i = IndexOfId(id);
    if (i >= 0)
        RemoveAt(i);
}

void CVGXCurves::RemoveLast()
{
    if (!m_entities.empty())
        RemoveAt(GetSize() - 1);
}

void CVGXCurves::MarkEntity(std::int32_t id, std::int16_t value, std::deque<std::int32_t>& idList)
{
    CCurveEntity* e = FindById(id);
    if (!e)
        return;
    // An entity already marked ignores the new value: its id goes to the front of the list and its
    // mark turns positive, so -3 becomes 3. Only an unmarked one takes the value and is
    // deselected.
    if (e->mark != 0) {
        idList.push_front(id);
        e->mark = static_cast<std::int16_t>(e->mark < 0 ? -e->mark : e->mark);
    } else {
        e->mark = value;
        e->SetSelected(false, 1);
    }
    e->flags &= ~kEntityDrawn;
}

// A negative mark still counts as unmarked here; only a positive one takes the entity out.
int CVGXCurves::CountUnmarked() const
{
    return static_cast<int>(std::count_if(m_entities.begin(), m_entities.end(), [](const CCurveEntity* e) {
        return e->mark <= 0;
    }));
}

int CVGXCurves::CountSelected() const
{
    return static_cast<int>(std::count_if(m_entities.begin(), m_entities.end(), [](const CCurveEntity* e) {
        return e->IsSelectedUnmarked() && e->kind != 28;
    }));
}

// Uses the stored rectangles and recalculates only when the drawing's own is empty, so after
// entities are changed or removed RecalcExtents must be called for an exact result. When one of
// the two rectangles is empty, the other is returned alone instead of a union.
CViewExtents CVGXCurves::GetExtents(bool withSheets)
{
    if (extents.IsEmpty())
        RecalcExtents();
    if (!withSheets)
        return extents;
    if (sheetExtents.IsEmpty())
        return extents;
    if (extents.IsEmpty())
        return sheetExtents;
    CViewExtents u;
    u.SetUnion(extents, sheetExtents);
    return u;
}

// The zero rectangle stands for nothing added yet, which AddToExtents tests for. The limits widen
// the drawing's extents but not those of the sheets.
void CVGXCurves::RecalcExtents()
{
    extents.SetZero();
    sheetExtents.SetZero();
    for (CCurveEntity* e : m_entities)
        AddToExtents(*e);
    if (!limits.IsEmpty())
        extents.SetUnion(extents, limits);
}

void CVGXCurves::AddToExtents(CCurveEntity& e)
{
    if (e.HasMark() || !e.GetCurve(0))
        return;
    CViewExtents& target = e.kind == 28 ? sheetExtents : extents;
    const CViewExtents x = e.GetExtents();
    // The first entity replaces the zero rectangle, so a box from 100 to 200 starts as just that
    // and does not reach back to the origin.
    if (target.IsZero())
        target = x;
    else
        target.SetUnion(target, x);
}

CLayer* CVGXCurves::GetLayer(int index) const
{
    if (index < 0 || index >= layers->GetCount())
        return nullptr;
    return layers->GetLayer(index);
}

CLayer* CVGXCurves::GetEntityLayer(const CCurveEntity* entity) const
{
    return entity ? layers->GetLayer(entity->layer) : nullptr;
}

// A layer of the same name wins and keeps its own settings; the given layer's properties are used
// only when it is added.
int CVGXCurves::FindOrAddLayer(const CLayer& layer, const CLineStyleTable* sourceLineStyles)
{
    bool found = false;
    const int i = layers->FindByName(layer.name, found);
    if (found)
        return i;
    const int added = layers->AddLayer(layer);
    const auto& ops = DrawingTableOperations();
    // The added layer still carries a line style index of the source's table, so it is exchanged
    // for the matching one here.
    if (added >= 0 && layer.lineStyle >= 0 && sourceLineStyles && ops.findOrAddLineStyle)
        layers->GetLayer(added)->lineStyle =
            static_cast<std::int16_t>(ops.findOrAddLineStyle(*this, sourceLineStyles, layer.lineStyle));
    return added;
}

// A negative divisor selects the drawing's own. With a unitFactor of 1 and a divisor of 25.4, a
// value of 50.8 gives 2.
double CVGXCurves::ConvertUnits(double value, double divisor) const
{
    if (divisor < 0)
        divisor = unitDivisor;
    return value * unitFactor / divisor;
}

}  // namespace velmora

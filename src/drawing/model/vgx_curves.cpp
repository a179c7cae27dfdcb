#include "drawing/model/vgx_curves.h"

#include "kernel/curves/curve.h"

#include <algorithm>

namespace velmora {

CVGXCurves::CVGXCurves()
    : layers(new CLayerTable()), lineStyles(new CLineStyleTable()), styles(new CStyleTable())
{
    SetVersion();
}

CVGXCurves::CVGXCurves(CVGXCurves& other)
    : unitName(), unitAbbreviation(), sharedTables(1), layers(other.layers), lineStyles(other.lineStyles),
      styles(other.styles)
{
    SetVersion();
}

CVGXCurves::~CVGXCurves()
{
    RemoveAll();
    if (!sharedTables) {
        delete layers;
        delete lineStyles;
        delete styles;
    }
}

void CVGXCurves::ResetLastId()
{
    lastId = m_entities.empty() ? 0 : m_entities.back()->id;
}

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
    if (layer == -998)
        e->layer = static_cast<std::int16_t>(layers->GetCurrentIndex());
    else if (layer != -999)
        e->layer = static_cast<std::int16_t>(layer);
    if (e->layer < 0 || e->layer >= layers->GetCount())
        e->layer = 0;
    return index;
}

int CVGXCurves::CollectEntity(CCurveEntity* entity, bool copy)
{
    // Collected entities are not this drawing's to delete.
    if (!notOwner || !entity || GetSize() > collectLimit)
        return -1;
    CCurveEntity* stored = entity;
    if (copy) {
        if (!linked)
            linked = std::make_unique<CVGXCurves>();
        stored = linked->NewEntity();
        stored->CopyFrom(*entity);
    }
    m_entities.push_back(stored);
    return GetSize() - 1;
}

void CVGXCurves::AppendDrawing(CVGXCurves& source)
{
    if (&source == this)
        return;
    const int n = source.GetSize();
    for (int i = 0; i < n; ++i) {
        const CCurveEntity& from = *source.GetAt(i);
        CCurveEntity* copy = NewEntity();
        copy->CopyFrom(from);
        if (from.lineStyle >= 0 && from.lineStyle < source.lineStyles->GetCount())
            copy->lineStyle = static_cast<std::int16_t>(FindOrAddLineStyle(source.lineStyles->GetAt(from.lineStyle)));
        if (from.layer >= 0 && from.layer < source.layers->GetCount())
            copy->layer = static_cast<std::int16_t>(
                FindOrAddLayer(*source.layers->GetLayer(from.layer), source.lineStyles));
    }
}

void CVGXCurves::CopyFrom(CVGXCurves& source)
{
    if (&source == this)
        return;
    RemoveAll();
    lineStyles->RemoveAll();
    for (int i = 0; i < source.lineStyles->GetCount(); ++i)
        lineStyles->Add(*source.lineStyles->GetAt(i));
    layers->CopyFrom(*source.layers);
    for (int i = 0; i < source.GetSize(); ++i) {
        CCurveEntity& e = *source.GetAt(i);
        if (e.HasMark())
            continue;
        kernel::CKCurve* display = e.TakeDisplayCurve();
        AddEntityCopy(e, -998);
        e.RestoreDisplayCurve(display);
    }
    ResetLastId();
}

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
        lineStyles->RemoveAll();
        styles->RemoveAll();
    }
    if (linked)
        linked->RemoveAll();
    lastId = 0;
}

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
    if (e->mark != 0) {
        idList.push_front(id);
        e->mark = static_cast<std::int16_t>(e->mark < 0 ? -e->mark : e->mark);
    } else {
        e->mark = value;
        e->SetSelected(false, 1);
    }
    e->flags &= ~kEntityDrawn;
}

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

int CVGXCurves::FindOrAddStyle(const CStyle& record)
{
    const int i = styles->Find(record.name);
    return i >= 0 ? i : styles->Add(record);
}

int CVGXCurves::FindOrAddLineStyle(const CLineStyle* lineStyle)
{
    if (!lineStyle)
        return -1;
    const int i = lineStyles->Find(lineStyle->name);
    return i >= 0 ? i : lineStyles->Add(*lineStyle);
}

int CVGXCurves::FindOrAddLayer(const CLayer& layer, const CLineStyleTable* sourceLineStyles)
{
    bool found = false;
    const int i = layers->FindByName(layer.name, found);
    if (found)
        return i;
    const int added = layers->AddLayer(layer);
    if (added >= 0 && layer.lineStyle >= 0 && sourceLineStyles)
        layers->GetLayer(added)->lineStyle =
            static_cast<std::int16_t>(FindOrAddLineStyle(sourceLineStyles->GetAt(layer.lineStyle)));
    return added;
}

double CVGXCurves::ConvertUnits(double value, double divisor) const
{
    if (divisor < 0)
        divisor = unitDivisor;
    return value * unitFactor / divisor;
}

}  // namespace velmora

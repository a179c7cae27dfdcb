#include "drawing/database/block_reference.h"

#include "drawing/database/block_table.h"
#include "drawing/database/render_context.h"
#include "drawing/model/kind_operations.h"
#include "drawing/model/record_stream.h"
#include "drawing/model/vgx_curves.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve.h"
#include "platform/reporter.h"

#include <algorithm>
#include <vector>

namespace velmora {

CBlockRefData::CBlockRefData(CVGXCurves& host)
    : attributes(std::make_unique<CVGXCurves>(host)), generated(std::make_unique<CVGXCurves>(host))
{
}

CBlockRefData::~CBlockRefData() = default;

std::unique_ptr<CKindData> CBlockRefData::Clone() const
{
    auto copy = std::make_unique<CBlockRefData>(*generated);
    copy->CopyFrom(*this);
    return copy;
}

void CBlockRefData::CopyFrom(const CBlockRefData& source)
{
    if (&source == this)
        return;
    blockName = source.blockName;
    offsetX = source.offsetX;
    offsetY = source.offsetY;
    scale = source.scale;
    generated = std::make_unique<CVGXCurves>(*source.generated);
    attributes = std::make_unique<CVGXCurves>(*source.attributes);
    for (int i = 0; i < source.attributes->GetSize(); ++i)
        attributes->NewEntity()->CopyFrom(*source.attributes->GetAt(i));
    placement = source.placement;
}

int CBlockRefData::Write(CRecordStream& s) const
{
    s.WriteCountedString(blockName);
    s.WriteDouble(offsetX);
    s.WriteDouble(offsetY);
    s.WriteDouble(scale);
    placement.Write(s);
    if (!attributes->Save(s, false))
        return 0;
    return s.Failed() ? 0 : 1;
}

int CBlockRefData::Read(CRecordStream& s)
{
    s.ReadCountedString(blockName);
    s.ReadDouble(offsetX);
    s.ReadDouble(offsetY);
    s.ReadDouble(scale);
    if (s.Failed() || !placement.Read(s))
        return 0;
    if (!attributes->Load(s, true, false, false))
        return 0;
    generated->RemoveAll();
    return s.Failed() ? 0 : 1;
}

CBlock* CBlockRefData::FindBlock() const
{
    return generated->blocks ? generated->blocks->FindByName(blockName) : nullptr;
}

CPenPoint CBlockRefData::GetBasePoint(const CBlock* block) const
{
    CPenPoint p;
    if (!block)
        return p;
    p.x = (scale != 0.0 ? offsetX / scale : 0.0) + block->basePoint.x;
    p.y = (scale != 0.0 ? offsetY / scale : 0.0) + block->basePoint.y;
    return p;
}

CTransform2D CBlockRefData::GetTransform(const CBlock* block) const
{
    CTransform2D t;
    if (!block)
        return t;
    const CPenPoint base = GetBasePoint(block);
    t.Translate(-base.x, -base.y);
    t.ScaleAbout(CPenPoint(), scale, scale);
    t.Multiply(placement);
    return t;
}

void CBlockRefData::ApplyMatrix(const CTransform2D& t)
{
    placement.Multiply(t);
    generated->RemoveAll();
}

CVGXCurves& CBlockRefData::Rehost(CVGXCurves& host)
{
    generated = std::make_unique<CVGXCurves>(host);
    auto moved = std::make_unique<CVGXCurves>(host);
    moved->MoveEntitiesFrom(*attributes);
    moved->ResetLastId();
    attributes = std::move(moved);
    return *generated;
}

CBlockRefData* BlockRefDataOf(const CCurveEntity& entity)
{
    return entity.kind == 25 ? dynamic_cast<CBlockRefData*>(entity.kindData.get()) : nullptr;
}

std::string GetBlockRefName(const CCurveEntity& entity)
{
    const CBlockRefData* d = BlockRefDataOf(entity);
    return d ? d->blockName : std::string();
}

CBlock* FindReferencedBlock(const CCurveEntity& entity)
{
    const CBlockRefData* d = BlockRefDataOf(entity);
    return d ? d->FindBlock() : nullptr;
}

void RehostBlockRef(CCurveEntity& entity, CVGXCurves& host)
{
    if (CBlockRefData* d = BlockRefDataOf(entity))
        d->Rehost(host);
}

CVGXCurves* GetBlockRefDrawing(const CCurveEntity& entity)
{
    const CBlockRefData* d = BlockRefDataOf(entity);
    return d ? d->generated.get() : nullptr;
}

namespace {

// The expansion under way on this thread: the blocks being expanded, outermost first, and the
// entities generated so far.
struct CExpansion {
    std::vector<std::string> blocks;
    int generated = 0;
    bool reported = false;
};
thread_local CExpansion* g_expansion = nullptr;

void RefuseExpansion(CExpansion& x, const std::string& name)
{
    if (x.reported)
        return;
    x.reported = true;
    ReportWarning(kMsgBlockExpansionRefused, name.c_str(), kMaxBlockExpansionEntities);
}

std::int16_t ResolveByBlock(std::int16_t value, int byBlock)
{
    return value == -2 ? static_cast<std::int16_t>(byBlock) : value;
}

}  // namespace

void SetRectangleOutline(CCurveEntity& e, const CViewExtents& x)
{
    if (e.curve) {
        kernel::CurveFree(e.curve);
        e.curve = nullptr;
    }
    const kernel::CKPoint corners[5] = { { x.left, x.top }, { x.right, x.top }, { x.right, x.bottom },
                                         { x.left, x.bottom }, { x.left, x.top } };
    e.curve = kernel::CurvePcurveFromPoints(corners, 5);
    e.FreeDisplayCurve();
    e.Invalidate();
}

void RebuildBlockRefOutline(CCurveEntity& e)
{
    CBlockRefData* d = BlockRefDataOf(e);
    if (!d)
        return;
    d->generated->RecalcExtents();
    SetRectangleOutline(e, d->generated->extents);
}

void ExpandBlockRef(CCurveEntity& e, CVGXCurves* target, int depth, int colour, int lineStyle, int lineWeight,
                    const CTransform2D* transform)
{
    CBlockRefData* d = BlockRefDataOf(e);
    if (!d)
        return;
    const bool explode = depth == -1;
    if (!explode && e.curve) {
        kernel::CurveFree(e.curve);
        e.curve = nullptr;
    }
    d->generated->RemoveAll();
    const CBlock* block = d->FindBlock();
    if (!block)
        return;

    CExpansion own;
    const bool outermost = g_expansion == nullptr;
    if (outermost)
        g_expansion = &own;
    CExpansion& x = *g_expansion;
    struct CLeave {
        bool outermost;
        ~CLeave()
        {
            if (outermost)
                g_expansion = nullptr;
        }
    } leave { outermost };
    for (const std::string& active : x.blocks)
        if (CBlockTable::CompareNames(active, block->name) == 0) {
            RefuseExpansion(x, block->name);
            return;
        }
    x.blocks.push_back(block->name);

    CTransform2D t = d->GetTransform(block);
    if (transform)
        t.Multiply(*transform);
    CVGXCurves& into = target ? *target : *d->generated;

    std::int16_t l = e.color, h = e.lineStyle, g = e.lineWeight;
    if (depth >= 1) {
        e.color = ResolveByBlock(e.color, colour);
        e.lineStyle = ResolveByBlock(e.lineStyle, lineStyle);
        e.lineWeight = ResolveByBlock(e.lineWeight, lineWeight);
        l = e.color;
        h = e.lineStyle;
        g = e.lineWeight;
    } else {
        const CLayer* layer = d->generated->layers ? d->generated->layers->GetLayer(e.layer) : nullptr;
        l = e.color == -2 ? 7 : e.color == -1 && layer ? static_cast<std::int16_t>(layer->colour) : e.color;
        h = e.lineStyle == -2 ? -3 : e.lineStyle == -1 && layer ? layer->lineStyle : e.lineStyle;
        g = e.lineWeight == -2 ? 0 : e.lineWeight == -1 && layer ? layer->lineWeight : e.lineWeight;
    }
    const int next = depth + 1;
    const CVGXCurves& definition = *block->definition;
    for (int i = 0; i < definition.GetSize(); ++i) {
        const CCurveEntity& source = *definition.GetAt(i);
        if (x.generated >= kMaxBlockExpansionEntities) {
            RefuseExpansion(x, block->name);
            break;
        }
        if (source.kind == 25 && !explode) {
            if (next >= kMaxBlockExpansionDepth)
                continue;
            CCurveEntity nested;
            nested.CopyFrom(source);
            nested.id = -1;
            RehostBlockRef(nested, into);
            ExpandBlockRef(nested, &into, next, nested.color, nested.lineStyle, nested.lineWeight, &t);
            continue;
        }
        ++x.generated;
        CCurveEntity* copy = into.NewEntity();
        copy->CopyFrom(source);
        if (explode) {
            copy->color = ResolveByBlock(copy->color, l);
            copy->lineStyle = ResolveByBlock(copy->lineStyle, h);
            copy->lineWeight = ResolveByBlock(copy->lineWeight, g);
        }
        copy->ApplyMatrix(t, &into, nullptr, 0);
    }
    x.blocks.pop_back();
    if (!explode)
        RebuildBlockRefOutline(e);
}

void TransformBlockRef(CCurveEntity& e, const CTransform2D& t)
{
    if (CBlockRefData* d = BlockRefDataOf(e)) {
        d->ApplyMatrix(t);
        ExpandBlockRef(e, nullptr, 0, -1, -1, -1, nullptr);
    }
}

int DrawBlockRef(CCurveEntity& e, CRenderContext& rc)
{
    CBlockRefData* d = BlockRefDataOf(e);
    if (!d)
        return 0;
    if (d->generated->GetSize() == 0)
        ExpandBlockRef(e, nullptr, 0, -1, -1, -1, nullptr);
    if (!rc.m_bInBlock) {
        rc.m_nBlockColor = e.color;
        rc.m_nBlockLineStyle = e.lineStyle;
        rc.m_nBlockWeight = e.lineWeight;
        rc.m_pBlockLayer = rc.m_pLayers ? rc.m_pLayers->GetLayer(e.layer) : nullptr;
    }
    const int inBlock = rc.m_bInBlock;
    rc.m_bInBlock = 1;
    const bool selected = (e.flags & kEntitySelected) != 0 && e.mark <= 0;
    for (int i = 0; i < d->generated->GetSize(); ++i) {
        CCurveEntity& g = *d->generated->GetAt(i);
        g.flags = static_cast<std::int16_t>(selected ? (g.flags | kEntitySelected) : (g.flags & ~kEntitySelected));
    }
    d->generated->Draw(rc);
    rc.m_bInBlock = inBlock;
    return 1;
}

namespace {

int Extents(CCurveEntity& e, CViewExtents& out)
{
    const CBlockRefData* d = BlockRefDataOf(e);
    if (!d)
        return 0;
    if (d->generated->GetSize() == 0 || !e.curve)
        ExpandBlockRef(e, nullptr, 0, -1, -1, -1, nullptr);
    if (!e.curve)
        return 0;
    out.left = e.curve->box.xmin;
    out.right = e.curve->box.xmax;
    out.bottom = e.curve->box.ymin;
    out.top = e.curve->box.ymax;
    return 1;
}

int WritePayload(const CCurveEntity& e, CRecordStream& s)
{
    const CBlockRefData* d = BlockRefDataOf(e);
    if (!d) {
        s.Fail();
        return 0;
    }
    return d->Write(s);
}

int ReadPayload(CCurveEntity& e, CRecordStream& s, CVGXCurves& drawing, bool)
{
    auto d = std::make_unique<CBlockRefData>(drawing);
    if (!d->Read(s))
        return 0;
    e.kindData = std::move(d);
    return 1;
}

}  // namespace

void RegisterBlockRefKind()
{
    CKindOperations& ops = KindOperations(25);
    ops.writePayload = WritePayload;
    ops.readPayload = ReadPayload;
    ops.extents = Extents;
}

}  // namespace velmora

#include "drawing/database/block_reference.h"

#include "drawing/database/block_table.h"
#include "drawing/model/kind_operations.h"
#include "drawing/model/record_stream.h"
#include "drawing/model/vgx_curves.h"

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

namespace {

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
}

}  // namespace velmora

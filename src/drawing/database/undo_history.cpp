/*
 * Stores the state an edit is about to replace as byte images, and keeps the finished steps in a
 * bounded list. Entity records go into the pending step while an operation runs; Push then lets
 * Take add the image that suits the edit kind, puts the step at the head and drops the redo list.
 * Running out of memory while an image is written costs that image and not the edit. All holders
 * of a step share its lock, which ties their background compression to the step's lifetime.
 */
#include "drawing/database/undo_history.h"

#include "drawing/database/block_table.h"
#include "drawing/database/drawing_database.h"
#include "drawing/model/curve_entity.h"
#include "drawing/model/record_stream.h"
#include "drawing/model/vgx_curves.h"
#include "shared/memory/mio_mem_file.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace velmora {

namespace {

std::atomic<std::int32_t> g_snapshotSerial { 0 };

// A holder's new memory file, or null when none could be had (the step then stores nothing
// there; it is a lost undo image, never a failed edit).
CMioMemFile* BeginHolder(CMemSnapshot& holder, std::size_t growBytes)
{
    try {
        return holder.BeginWrite(std::max<std::size_t>(growBytes, 1));
    } catch (const std::bad_alloc&) {
        holder.Release();
        return nullptr;
    }
}

// Writes one image into a holder's new memory file; a write that fails or runs out of memory
// leaves the holder empty rather than holding half an image.
template <typename Write>
void WriteImage(CMemSnapshot& holder, std::size_t growBytes, Write write)
{
    // The callback may report failure by its result or through the stream, so both are checked.
    // Only bad_alloc is caught; other exceptions pass on to the caller.
    CMioMemFile* file = BeginHolder(holder, growBytes);
    if (!file)
        return;
    try {
        CRecordStream s(*file);
        if (!write(s) || s.Failed())
            holder.Release();
    } catch (const std::bad_alloc&) {
        holder.Release();
    }
}

}  // namespace

CUndoSnapshot::CUndoSnapshot() : serial(++g_snapshotSerial)
{
    // With one lock for all five holders, the workers of a step run one after another.
    for (CMemSnapshot& holder : m_holders)
        holder.SetSyncObject(&m_lock);
}

CUndoSnapshot::~CUndoSnapshot()
{
    // A worker that has started but not yet taken the lock is waited for here, before the lock is
    // taken: it needs the lock to end.
    WaitForCompression();
    std::lock_guard<std::mutex> guard(m_lock);
    for (CMemSnapshot& holder : m_holders)
        holder.Release();
}

void CUndoSnapshot::WaitForCompression()
{
    for (CMemSnapshot& holder : m_holders)
        holder.WaitForCompression();
}

void CUndoSnapshot::StartCompression()
{
    for (CMemSnapshot& holder : m_holders)
        holder.StartCompression();
}

void CUndoSnapshot::TakeFull(CVGXCurves& drawing)
{
    if (fullTaken)
        return;
    // Set before the write, so a failed image is not tried again within the same step.
    fullTaken = 1;
    const std::size_t layers = drawing.layers ? static_cast<std::size_t>(drawing.layers->GetCount()) : 0;
    // The size is a growth estimate of 200 bytes an item: 3 layers and 96 entities give (3 + 96 +
    // 1) * 200 = 20000.
    WriteImage(GetHolder(kFull), (layers + static_cast<std::size_t>(drawing.GetSize()) + 1) * 200,
               [&](CRecordStream& s) { return drawing.Save(s, false) != 0; });
}

void CUndoSnapshot::TakeBlocks(CVGXCurves& drawing)
{
    if (blocksTaken)
        return;
    blocksTaken = 1;
    // The block table is brought into being before it is counted. If there still is none, an empty
    // table is written, so the holder keeps a readable form.
    EnsureDrawingTables(drawing);
    const std::size_t count = drawing.blocks ? static_cast<std::size_t>(drawing.blocks->GetCount()) : 0;
    WriteImage(GetHolder(kBlocks), count * 2000 + 200, [&](CRecordStream& s) {
        const CBlockTable empty;
        return (drawing.blocks ? *drawing.blocks : empty).Write(s, true);
    });
}

// k must be positive, as Take ensures, because it is cast to an unsigned size. It only sets the
// growth: with baseline 100 and last id 105, k is 5 and the file grows by 1200 bytes. What gets
// saved depends on baselineId.
void CUndoSnapshot::TakeIncremental(CVGXCurves& drawing, std::int32_t k)
{
    incrementalTaken = 1;
    WriteImage(GetHolder(kIncremental), 200 * static_cast<std::size_t>(k) + 200,
               [&](CRecordStream& s) { return drawing.SaveAppended(s, baselineId) != 0; });
}

void CUndoSnapshot::Take(CVGXCurves& drawing)
{
    // Cleared even when the step is skipped.
    note.clear();
    if (skip)
        return;
    const std::int32_t lastId = drawing.GetLastId();
    switch (editKind) {
    case kUndoEditAppend:
    case kUndoEditAppendOther:
        // An append that added no ids stores nothing.
        if (lastId - baselineId > 0)
            TakeIncremental(drawing, lastId - baselineId);
        return;
    case kUndoEditFull:
        TakeFull(drawing);
        return;
    case kUndoEditBlocks:
        TakeBlocks(drawing);
        return;
    case kUndoEditPointPairs: {
        // Room for 1000 bytes a modified id: three ids give 3000, and none gives the minimum of
        // 1000.
        const std::size_t grow = std::max<std::size_t>(1000 * modifiedIds.size(), kMinPointPairGrowBytes);
        WriteImage(GetHolder(kRecords), grow, [&](CRecordStream& s) { return pointPairs.Write(s) != 0; });
        return;
    }
    default:
        break;
    }
    // The remaining kinds from 1 to 19 add nothing here; what was recorded before the push stands.
    // Only kinds outside that range, such as the initial 0, reach the choice below.
    if ((editKind >= 1 && editKind <= 19))
        return;
    // With baseline 40 and last id 40 nothing was appended, so the whole drawing is stored; with
    // last id 43 only the three new ids are.
    if (baselineId >= lastId || lastId <= 0)
        TakeFull(drawing);
    else
        TakeIncremental(drawing, lastId - baselineId);
}

// The first call begins the file and later calls append to it, so n counts only once. For n = 10
// the file grows by 4000 bytes, and a negative n counts as 0.
CMioMemFile* CUndoSnapshot::RecordEntity(CCurveEntity* entity, int n)
{
    CMemSnapshot& holder = GetHolder(kRecords);
    CMioMemFile* file = holder.GetFile();
    if (!file) {
        const std::size_t expected = n > 0 ? static_cast<std::size_t>(n) : 0;
        file = BeginHolder(holder, expected * 200 + 2000);
        if (!file)
            return nullptr;
    }
    if (!entity)
        return file;
    try {
        CRecordStream s(*file);
        entity->WriteRecord(s);
        // The id is added after its record is written, so the ids run in the reverse order of the
        // records.
        modifiedIds.push_front(entity->id);
    } catch (const std::bad_alloc&) {
        // The record may be cut short: the whole holder is dropped so that no step replays a
        // partial record, and the ids with it.
        holder.Release();
        modifiedIds.clear();
        return nullptr;
    }
    // The attached drawings are emptied only after the record has been written, and stay as they
    // are when it could not be.
    if (entity->extra) {
        for (CVGXCurves* d : { entity->extra->drawing1.get(), entity->extra->drawing2.get(),
                               entity->extra->drawing3.get() })
            if (d)
                d->RemoveAll();
    }
    return file;
}

void RecordEntityForUndo(void* snapshot, CCurveEntity& entity, int n)
{
    if (snapshot)
        static_cast<CUndoSnapshot*>(snapshot)->RecordEntity(&entity, n);
}

// ---- the history ----

CUndoHistory::CUndoHistory(int maxSteps) : m_maxSteps(maxSteps) {}

CUndoHistory::~CUndoHistory()
{
    // Destroying a step waits for its workers, so clearing a list can block for a while.
    ClearRedo();
    ClearUndo();
}

void CUndoHistory::SetMaxSteps(int n)
{
    // Raising the limit, or setting the same one, keeps the steps.
    if (n < m_maxSteps) {
        ClearUndo();
        ClearRedo();
    }
    m_maxSteps = n;
}

void CUndoHistory::AddHead(std::unique_ptr<CUndoSnapshot> snapshot)
{
    // The test comes before the insertion. With a maximum of 10, the tenth step still leaves room
    // for one more; from 11 steps on, each new one pushes out the oldest.
    if (static_cast<int>(m_undo.size()) > m_maxSteps)
        m_undo.pop_back();
    m_undo.push_front(std::move(snapshot));
}

std::unique_ptr<CUndoSnapshot> CUndoHistory::Push(CVGXCurves& drawing, std::unique_ptr<CUndoSnapshot> pending)
{
    // Index 1 is read before the new step goes in. With A newest and B below it, pushing C
    // compresses B and gives the order C, A, B, so A stays uncompressed for now.
    if (m_undo.size() > 1 && m_maxSteps > 1)
        m_undo[1]->StartCompression();
    if (!pending) {
        pending.reset(new (std::nothrow) CUndoSnapshot());
        if (!pending)
            return nullptr;
    }
    pending->Take(drawing);
    AddHead(std::move(pending));
    // Reached only when a step was really added; the early return above leaves the redo list
    // intact.
    ClearRedo();
    return std::unique_ptr<CUndoSnapshot>(new (std::nothrow) CUndoSnapshot());
}

}  // namespace velmora

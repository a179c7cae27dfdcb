// The undo history of a drawing document: a bounded list of steps, newest first, each step a set
// of byte images of the drawing in the native drawing form held by CMemSnapshot holders.
//
// A document keeps one pending step. Operations that change existing entities write each
// entity's record into it first (RecordEntity); pushing takes the rest of the step (Take) and
// hands back a fresh pending one. When a step is pushed, the step below the newest is compressed
// by the holders' own workers.
//
// Threads: every call runs on the user thread. The only other threads are the holders' workers,
// which hold the step's lock for their whole run and touch only their holder. A pushed step is
// never written again. The destructor waits for its workers before it frees anything, so a step
// may be destroyed while it compresses.
//
// Nothing replays a step here: the images follow the native drawing form, the block table form
// and the point-pair list, and the modified ids name the entities whose former records holder 2
// holds, newest first.
#pragma once

#include "drawing/model/transform_2d.h"
#include "shared/memory/mem_snapshot.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace velmora {

class CCurveEntity;
class CMioMemFile;
class CVGXCurves;

// The edit kinds that choose what a step stores (any other value: the full image when nothing
// was appended since the baseline, else the incremental image).
inline constexpr std::int32_t kUndoEditAppend = 3;
inline constexpr std::int32_t kUndoEditFull = 5;
inline constexpr std::int32_t kUndoEditAppendOther = 16;
inline constexpr std::int32_t kUndoEditBlocks = 17;
inline constexpr std::int32_t kUndoEditPointPairs = 18;

class CUndoSnapshot {
public:
    // The five holders, by number.
    enum Holder {
        kIncremental = 1,
        kRecords = 2,
        kUnused = 3,
        kFull = 4,
        kBlocks = 5,
    };
    // Point pairs of a step with no recorded entity still get room for this many bytes at a time
    // (a grow step of 0 would make a memory file that cannot grow).
    static constexpr std::size_t kMinPointPairGrowBytes = 1000;

    CUndoSnapshot();
    virtual ~CUndoSnapshot();
    CUndoSnapshot(const CUndoSnapshot&) = delete;
    CUndoSnapshot& operator=(const CUndoSnapshot&) = delete;

    // Stores the step's images by edit kind.
    void Take(CVGXCurves& drawing);
    // The whole drawing into holder 4, once per step.
    void TakeFull(CVGXCurves& drawing);
    // The block table with every definition into holder 5, once per step.
    void TakeBlocks(CVGXCurves& drawing);
    // Holder 2's memory file (begun for about n entities when it holds nothing yet), with the
    // entity's record written into it and its id put first in the modified ids; without an
    // entity only the file. Null when no file could be begun.
    CMioMemFile* RecordEntity(CCurveEntity* entity, int n);
    // Asks each holder to compress in the background.
    void StartCompression();
    // Waits for every holder's worker (never with the lock held).
    void WaitForCompression();

    CMemSnapshot& GetHolder(int number) { return m_holders[static_cast<std::size_t>(number - 1)]; }
    std::mutex& GetLock() { return m_lock; }

    // A process-wide running count: every step made gets the next one.
    std::int32_t serial = 0;
    // The drawing's last entity id when the step began (set by the owner).
    std::int32_t baselineId = 0;
    // When set, taking the step stores nothing.
    std::uint8_t skip = 0;
    std::int32_t editKind = 0;
    std::deque<std::int32_t> modifiedIds;
    // Ids of entities that a transformation replaced while they were already marked.
    std::deque<std::int32_t> replacedIds;
    // The mark given to an entity a transformation replaces while this step is pending.
    std::int16_t markValue = 0;
    CPointPairArray pointPairs;
    std::string note;
    std::uint8_t fullTaken = 0;
    std::uint8_t blocksTaken = 0;
    std::uint8_t incrementalTaken = 0;

private:
    void TakeIncremental(CVGXCurves& drawing, std::int32_t k);

    // Declared before the holders: it outlives them, and their workers need it to end.
    std::mutex m_lock;
    CMemSnapshot m_holders[5];
};

// Records the entity in `snapshot` (a CUndoSnapshot, or null for none) before a transformation
// changes it; n is the number of entities the operation expects to record.
void RecordEntityForUndo(void* snapshot, CCurveEntity& entity, int n);

class CUndoHistory {
public:
    explicit CUndoHistory(int maxSteps);
    virtual ~CUndoHistory();
    CUndoHistory(const CUndoHistory&) = delete;
    CUndoHistory& operator=(const CUndoHistory&) = delete;

    int GetMaxSteps() const { return m_maxSteps; }
    // A smaller maximum empties both lists first.
    void SetMaxSteps(int n);

    // Takes the pending step (a new one when null) from the drawing, puts it first and returns
    // the next pending step (null when none could be made). The caller sets the new step's
    // baseline id to the drawing's last id.
    std::unique_ptr<CUndoSnapshot> Push(CVGXCurves& drawing, std::unique_ptr<CUndoSnapshot> pending);
    // Puts the step first; when the list already holds more than the maximum, the oldest goes.
    void AddHead(std::unique_ptr<CUndoSnapshot> snapshot);
    void ClearRedo() { m_redo.clear(); }
    void ClearUndo() { m_undo.clear(); }

    int GetUndoCount() const { return static_cast<int>(m_undo.size()); }
    int GetRedoCount() const { return static_cast<int>(m_redo.size()); }
    CUndoSnapshot* GetUndoAt(int i) const { return m_undo[static_cast<std::size_t>(i)].get(); }

private:
    int m_maxSteps;
    std::deque<std::unique_ptr<CUndoSnapshot>> m_undo;
    std::deque<std::unique_ptr<CUndoSnapshot>> m_redo;
};

}  // namespace velmora

/*
 * Exercises the undo history: what a push stores, how many steps are retained, and how stored
 * images are compressed and read back. A test draws into a CVGXCurves, hands a pending
 * CUndoSnapshot to Push or Take, and reads the step's holders back through a CRecordStream or a
 * fresh drawing. Push returns the next pending step, whose baselineId the caller moves on to the
 * drawing's last id if the next increment is to hold just the later entities. Compression runs on
 * worker threads, so WaitForCompression comes before a look at a compressed holder.
 */
#include "database_test_support.h"

#include "drawing/database/block_table.h"
#include "drawing/database/undo_history.h"
#include "shared/memory/mem_zip.h"
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace velmora {
namespace {

// Registered while statics are initialised, ahead of the test run; googletest takes ownership of
// the environment, so nothing here deletes it.
static ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new test::DatabaseEnvironment);

// The y values tell the lines apart after a round trip: line i = 1 runs from (0, 1) to (10, 1.5).
// Counting starts from 0 again on each call.
void AddLines(CVGXCurves& d, int n)
{
    for (int i = 0; i < n; ++i)
        d.NewEntity()->SetLine(0, i, 10, i + 0.5, 1);
}

// A failed read is reported without leaving the function, so p still goes back and the caller's
// own comparison runs too.
CPenPoint End(CCurveEntity& e, int which)
{
    CPenPoint p;
    EXPECT_EQ(e.GetEndPointRec(which, p), 1);
    return p;
}

// Rewinds first, because writing leaves the file position behind the data, and so moves the
// position for later readers. A holder without a file gives an empty string.
std::string HolderBytes(CMemSnapshot& holder)
{
    CMioMemFile* f = holder.GetFile();
    if (!f)
        return {};
    std::string bytes(f->GetLength(), '\0');
    f->SeekToBegin();
    f->Read(bytes.data(), bytes.size());
    return bytes;
}

// A pending step as the document starts one: its baseline the drawing's last id.
std::unique_ptr<CUndoSnapshot> Pending(const CVGXCurves& d, std::int32_t editKind = 0)
{
    auto s = std::make_unique<CUndoSnapshot>();
    // Call this before adding what the step should hold: with four lines drawn beforehand, the
    // increment starts at id 5.
    s->baselineId = d.GetLastId();
    s->editKind = editKind;
    return s;
}

// Twelve pushes against a maximum of 10 leave 11 steps, so exactly one, the first, has been
// dropped.
TEST(UndoHistory, KeepsOneStepMoreThanItsMaximumAndDropsTheOldest)
{
    CVGXCurves d;
    CUndoHistory history(10);
    std::int32_t firstSerial = 0;
    std::unique_ptr<CUndoSnapshot> pending;
    for (int i = 0; i < 12; ++i) {
        AddLines(d, 1);
        pending = history.Push(d, std::move(pending));
        ASSERT_NE(pending, nullptr);
        // The serial is copied now because the step itself is gone when the loop ends and could no
        // longer be asked.
        if (i == 0)
            firstSerial = history.GetUndoAt(0)->serial;
        // Moves the baseline past the line just pushed, so that the following push stores one line
        // and not all of them.
        pending->baselineId = d.GetLastId();
    }
    ASSERT_EQ(history.GetUndoCount(), 11);
    // Newest first; the first push's step is gone, the second one's is the tail.
    EXPECT_GT(history.GetUndoAt(0)->serial, history.GetUndoAt(10)->serial);
    EXPECT_GT(history.GetUndoAt(10)->serial, firstSerial);
    EXPECT_EQ(history.GetRedoCount(), 0);

    history.SetMaxSteps(12);
    EXPECT_EQ(history.GetUndoCount(), 11);
    // Lowering the maximum below the 11 steps held empties the list instead of trimming it to fit;
    // raising it above left the list alone.
    history.SetMaxSteps(5);
    EXPECT_EQ(history.GetUndoCount(), 0);
    EXPECT_EQ(history.GetMaxSteps(), 5);
}

// Kind 0 decides by content: with lines added it stores an increment, with none it falls back to
// the full image. The append kind has no such fallback and stores nothing when nothing was added.
TEST(UndoHistory, WhatAStepStoresDependsOnItsEditKind)
{
    struct Case {
        const char* what;
        std::int32_t editKind;
        int added;
        bool skip;
        bool incremental;
        bool full;
    };
    const Case cases[] = {
        { "default, three added", 0, 3, false, true, false },
        { "default, none added", 0, 0, false, false, true },
        { "append, none added", kUndoEditAppend, 0, false, false, false },
        { "append, two added", kUndoEditAppend, 2, false, true, false },
        { "full", kUndoEditFull, 2, false, false, true },
        { "a kind that stores nothing", 7, 2, false, false, false },
        { "skipped", 0, 3, true, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVGXCurves d;
        AddLines(d, 4);
        CUndoHistory history(10);
        auto pending = Pending(d, c.editKind);
        // The skip mark outweighs the edit kind: the last row adds three lines under kind 0, which
        // would otherwise give an increment, and expects both holders empty.
        pending->skip = c.skip ? 1 : 0;
        AddLines(d, c.added);
        history.Push(d, std::move(pending));
        // Push has taken over the pending step, so it is reached through the history from here on;
        // index 0 is the newest.
        CUndoSnapshot& step = *history.GetUndoAt(0);
        EXPECT_EQ(step.GetHolder(CUndoSnapshot::kIncremental).HasData(), c.incremental);
        EXPECT_EQ(step.GetHolder(CUndoSnapshot::kFull).HasData(), c.full);
        if (c.incremental) {
            // The incremental image is a drawing of exactly the entities appended.
            CVGXCurves back;
            ASSERT_EQ(test::LoadMemoryBytes(back, HolderBytes(step.GetHolder(CUndoSnapshot::kIncremental))), 1);
            ASSERT_EQ(back.GetSize(), c.added);
            EXPECT_EQ(back.GetAt(0)->id, 5);
            EXPECT_DOUBLE_EQ(End(*back.GetAt(0), 0).y, 0.0);
        }
        if (c.full) {
            CVGXCurves back;
            ASSERT_EQ(test::LoadMemoryBytes(back, HolderBytes(step.GetHolder(CUndoSnapshot::kFull))), 1);
            EXPECT_EQ(back.GetSize(), d.GetSize());
        }
    }
}

// Push stores a step built on the spot and returns a further one, as the differing serials show.
TEST(UndoHistory, APushWithoutAPendingStepMakesOne)
{
    CVGXCurves d;
    AddLines(d, 2);
    CUndoHistory history(10);
    auto next = history.Push(d, nullptr);
    ASSERT_NE(next, nullptr);
    ASSERT_EQ(history.GetUndoCount(), 1);
    // Its baseline is 0: the whole drawing.
    EXPECT_TRUE(history.GetUndoAt(0)->GetHolder(CUndoSnapshot::kIncremental).HasData());
    EXPECT_NE(next->serial, history.GetUndoAt(0)->serial);
}

// No entity is recorded, so the file of the records holder has to get its grow size from the point
// pairs alone.
TEST(UndoHistory, PointPairsOfAStepWithNoRecordedEntityCanStillGrow)
{
    CVGXCurves d;
    auto step = Pending(d, kUndoEditPointPairs);
    for (int i = 0; i < 200; ++i) {
        CPointPair* p = step->pointPairs.AddNew();
        p->first.x = i;
        p->weight = 0.5 * i;
    }
    step->Take(d);
    CMemSnapshot& holder = step->GetHolder(CUndoSnapshot::kRecords);
    ASSERT_NE(holder.GetFile(), nullptr);
    EXPECT_GE(holder.GetFile()->GetGrowBytes(), CUndoSnapshot::kMinPointPairGrowBytes);
    CMioMemFile& f = *holder.GetFile();
    f.SeekToBegin();
    CRecordStream s(f);
    s.SetWriting(false);
    CPointPairArray back;
    ASSERT_EQ(back.Read(s), 1);
    ASSERT_EQ(back.GetSize(), 200);
    EXPECT_DOUBLE_EQ(back.GetAt(199)->first.x, 199.0);
    // Pair 199 was given the weight 0.5 * 199 = 99.5; the last pair being right shows that the
    // image was not cut short.
    EXPECT_DOUBLE_EQ(back.GetAt(199)->weight, 99.5);
}

TEST(UndoHistory, ATransformRecordsTheEntityAsItWasBefore)
{
    CVGXCurves d;
    AddLines(d, 3);
    auto step = Pending(d, 4);
    CTransform2D t;
    t.Translate(100, 0);
    CCurveEntity& second = *d.GetAt(1);
    ASSERT_EQ(second.ApplyMatrix(t, &d, step.get(), 2), 1);
    CPenPoint centre;
    ASSERT_EQ(d.GetAt(2)->ScaleXY(centre, 2, 3, &d, step.get(), 2), 1);
    ASSERT_EQ(step->modifiedIds.size(), 2u);
    // The id list runs newest first, opposite to the records: the line changed last sits at index
    // 0. Code that pairs ids with records has to walk one of the two backwards.
    EXPECT_EQ(step->modifiedIds[0], d.GetAt(2)->id);
    EXPECT_EQ(step->modifiedIds[1], second.id);
    EXPECT_DOUBLE_EQ(End(second, 0).x, 100.0);

    // Holder 2 holds the two former records in the order they were written.
    CMioMemFile& f = *step->GetHolder(CUndoSnapshot::kRecords).GetFile();
    EXPECT_GE(f.GetGrowBytes(), 2u * 200 + 2000);
    f.SeekToBegin();
    CRecordStream s(f);
    s.SetWriting(false);
    CVGXCurves host;
    CCurveEntity before;
    ASSERT_EQ(before.ReadRecord(s, host, false), 1);
    EXPECT_EQ(before.id, second.id);
    EXPECT_DOUBLE_EQ(End(before, 0).x, 0.0);
    ASSERT_EQ(before.ReadRecord(s, host, false), 1);
    EXPECT_DOUBLE_EQ(End(before, 1).y, 2.5);

    // Without a step nothing is recorded.
    EXPECT_EQ(d.GetAt(0)->ApplyMatrix(t, &d, nullptr, 1), 1);
    EXPECT_EQ(step->modifiedIds.size(), 2u);
}

TEST(UndoHistory, TheBlockTableImageCarriesTemporaryDefinitions)
{
    CVGXCurves d;
    EnsureDrawingTables(d);
    CBlock* kept = d.blocks->InsertBlock(d, "Vite");
    AddLines(*kept->definition, 2);
    CBlock* temporary = d.blocks->InsertBlock(d, "Anteprima");
    // The mark has to travel in the image, since the definition read back is asked for IsTemporary
    // below.
    temporary->temporaryCount = 1;
    auto step = Pending(d, kUndoEditBlocks);
    step->Take(d);
    EXPECT_TRUE(step->blocksTaken);
    CMioMemFile& f = *step->GetHolder(CUndoSnapshot::kBlocks).GetFile();
    f.SeekToBegin();
    CRecordStream s(f);
    s.SetWriting(false);
    CVGXCurves back;
    // The tables are created first because back.blocks is dereferenced on the next line.
    EnsureDrawingTables(back);
    ASSERT_TRUE(back.blocks->Read(s, back));
    ASSERT_EQ(back.blocks->GetCount(), 2);
    EXPECT_TRUE(back.blocks->FindByName("Anteprima")->IsTemporary());
    EXPECT_EQ(back.blocks->FindByName("Vite")->definition->GetSize(), 2);
}

// The step below the newest is compressed by its holders' workers; a holder over 1000 bytes
// becomes a zip archive any unzip accepts, whose "a.dat" is the native drawing again.
TEST(UndoHistory, OlderStepsBecomeZipArchivesOfTheNativeForm)
{
    CVGXCurves d;
    AddLines(d, 60);
    CUndoHistory history(10);
    // Sixty lines in a full image exceed the size above which a holder is compressed, while the
    // single line of the next step stays below it.
    auto pending = history.Push(d, Pending(d, kUndoEditFull));
    pending->baselineId = d.GetLastId();
    AddLines(d, 1);
    pending->editKind = kUndoEditAppend;
    pending = history.Push(d, std::move(pending));
    pending->baselineId = d.GetLastId();
    // Nothing compressed yet: only a third push starts the second step's workers.
    CUndoSnapshot& big = *history.GetUndoAt(1);
    // Both references are held over two more pushes, which move the steps to indexes 3 and 2. With
    // a maximum of 10 neither is dropped, so they stay valid.
    CUndoSnapshot& small = *history.GetUndoAt(0);
    AddLines(d, 1);
    pending->editKind = kUndoEditAppend;
    pending = history.Push(d, std::move(pending));
    pending = history.Push(d, std::move(pending));
    big.WaitForCompression();
    small.WaitForCompression();

    CMemSnapshot& full = big.GetHolder(CUndoSnapshot::kFull);
    ASSERT_TRUE(full.IsCompressed());
    EXPECT_GT(full.GetPlainSize(), CMemSnapshot::kCompressAbove);
    CMemSnapshot& increment = small.GetHolder(CUndoSnapshot::kIncremental);
    EXPECT_LE(HolderBytes(increment).size(), CMemSnapshot::kCompressAbove);
    EXPECT_FALSE(increment.IsCompressed());

    test::TempDir dir;
    // The size goes along with the pointer because zip data contains zero bytes, at which a plain
    // C string would end.
    const std::string archive(reinterpret_cast<const char*>(full.GetCompressedData()), full.GetCompressedSize());
    dir.Write("passo.zip", archive);
    const std::string command = "unzip -tq '" + (dir / "passo.zip").string() + "' > '" + (dir / "t.txt").string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << dir.Read("t.txt");
    const std::string list = "unzip -Z1 '" + (dir / "passo.zip").string() + "' > '" + (dir / "l.txt").string() + "'";
    ASSERT_EQ(std::system(list.c_str()), 0);
    EXPECT_EQ(dir.Read("l.txt"), "a.dat\n");

    std::vector<unsigned char> plain;
    ASSERT_TRUE(UnzipFromMemory(full.GetCompressedData(), full.GetCompressedSize(), "a.dat", 1 << 24, plain));
    CVGXCurves back;
    ASSERT_EQ(test::LoadMemoryBytes(back, std::string(plain.begin(), plain.end())), 1);
    EXPECT_EQ(back.GetSize(), 60);
}

// A step destroyed while its workers compress waits for them (run under ThreadSanitizer by the
// tsan preset).
TEST(UndoHistory, AStepDestroyedWhileCompressingWaitsForItsWorkers)
{
    CVGXCurves d;
    AddLines(d, 400);
    for (int round = 0; round < 20; ++round) {
        auto step = Pending(d, kUndoEditFull);
        step->Take(d);
        step->RecordEntity(d.GetAt(round), 1);
        step->StartCompression();
        // Odd rounds query the holder while its worker may still be running, even rounds go
        // straight to destruction, so both timings occur.
        if (round % 2)
            step->GetHolder(CUndoSnapshot::kFull).IsBusy();
        // The destructor has to wait here; a worker still running would otherwise use holders that
        // no longer exist.
        step.reset();
    }
    // And a history cleared while its second step compresses.
    CUndoHistory history(3);
    std::unique_ptr<CUndoSnapshot> pending;
    for (int i = 0; i < 6; ++i) {
        pending = history.Push(d, std::move(pending));
        // Applies to the push of the next round. The first push gets no pending step and so makes
        // its own.
        pending->editKind = kUndoEditFull;
    }
    history.ClearUndo();
    EXPECT_EQ(history.GetUndoCount(), 0);
}

}  // namespace
}  // namespace velmora

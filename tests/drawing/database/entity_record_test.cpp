/*
 * Writes drawings to bytes, loads them back, often after changing some bytes, and checks what
 * survives, what is dropped and which message a refused load reports. A record stream wraps a byte
 * writer, a byte reader or a memory file and carries the tables, entity records and extra records
 * between the drawing and its bytes. Several tests reach a field by its distance from the end of
 * the bytes or from a known text, so they depend on the order and size of the stored fields. A
 * load that is refused must leave the target drawing as it was. The last test is about finding a
 * missing file through the file chooser.
 */
#include "database_test_support.h"

#include "drawing/database/block_table.h"
#include "drawing/database/database_messages.h"
#include "drawing/database/locate_file.h"
#include "drawing/model/kind_operations.h"
#include "kernel/curves/curve.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

#include <cstring>
#include <deque>

namespace velmora {
namespace {

TEST(EntityRecord, OlderLayoutsReadWithTheirHeadersAndNoExtraBlock)
{
    for (const char* version : { "trwV0.01", "trwV0.02" }) {
        SCOPED_TRACE(version);
        CVGXCurves d;
        ASSERT_EQ(test::LoadBytes(d, test::OlderDrawing(version)), 1);
        ASSERT_EQ(d.GetSize(), 2);
        // The drawing takes the current version once it is loaded, whichever layout it was read
        // from.
        EXPECT_EQ(d.GetVersion(), "V0.03");
        EXPECT_EQ(d.unitAbbreviation, "in");
        EXPECT_EQ(d.drawingScale, 2.0);
        const CCurveEntity& line = *d.GetAt(0);
        EXPECT_EQ(line.id, 7);
        EXPECT_EQ(line.kind, 1);
        EXPECT_EQ(line.lineWeight, 35);
        EXPECT_EQ(line.color, 3);
        std::uint32_t bits = 0;
        // Copying the four bytes compares the exact bit pattern without rounding. For V0.01 the
        // file supplies 0x1234 and the upper half 0x3F80 is that of 1.0, giving 0x3F801234; V0.02
        // stores all four bytes, here 0x3F000000 or 0.5.
        std::memcpy(&bits, &line.scale, 4);
        // V0.01 stores the low half of the scale; the high half is the new entity's (1.0).
        EXPECT_EQ(bits, version[7] == '1' ? 0x3F801234u : 0x3F000000u);
        EXPECT_EQ(line.extra, nullptr);
        EXPECT_EQ(d.GetAt(1)->kind, 5);
        EXPECT_EQ(d.GetLastId(), 9);
        EXPECT_NEAR(d.extents.right, 11.0, 1e-9);
        EXPECT_NEAR(d.extents.bottom, 2.0, 1e-9);
        EXPECT_NEAR(d.GetAt(1)->GetExtents().top, 7.0, 1e-9);
    }
    CVGXCurves probe;
    probe.version = "V0.01";
    // The two bytes between 18 and 20 are the half of the scale that V0.01 does not store.
    EXPECT_EQ(CCurveEntity::RecordHeaderSize(probe), 18);
    probe.version = "V0.02";
    EXPECT_EQ(CCurveEntity::RecordHeaderSize(probe), 20);
}

TEST(EntityRecord, SignatureAndVersionCases)
{
    // Bytes to load, the result expected from the load, and the message for a refusal, with 0
    // where the load succeeds.
    struct Case {
        std::string bytes;
        int result;
        int message;
    };
    std::string good = test::OlderDrawing("trwV0.02");
    // Overwrites bytes in a copy of the good drawing without changing its length, so the fields
    // behind them stay in place. The signature takes bytes 0 to 2 and the version starts at 3; in
    // "V0.03x" the last letter falls on byte 8, right after the version.
    const auto with = [&good](std::size_t at, std::string_view text) {
        std::string b = good;
        b.replace(at, text.size(), text);
        return b;
    };
    // Both signature and version are compared with case. Short input is judged by what it holds:
    // "tx" already differs and is no drawing, "tr" agrees as far as it goes and counts as damaged,
    // and empty input is no drawing. A version of zero bytes is accepted.
    const Case cases[] = {
        { with(0, "xyz"), 0, kMsgNotADrawing },
        { with(0, "TRW"), 0, kMsgNotADrawing },
        { with(3, "V0.03x"), 0, kMsgNewerVersion },
        { with(3, "v0.03"), 0, kMsgNewerVersion },
        { with(3, "V0.04"), 0, kMsgNewerVersion },
        { with(3, std::string_view("\0\0\0\0\0\0", 6)), 1, 0 },
        { std::string(), 0, kMsgNotADrawing },
        { std::string("tx"), 0, kMsgNotADrawing },
        { std::string("tr"), 0, kMsgDamagedDrawingData },
        { good.substr(0, 5), 0, kMsgDamagedDrawingData },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 9));
        test::RecordingReporter reporter;
        CVGXCurves d;
        // The target starts with one line, so that the size check after a refusal can tell that
        // its content was kept.
        d.NewEntity()->SetLine(0, 0, 1, 1, 1);
        EXPECT_EQ(test::LoadBytes(d, c.bytes), c.result);
        if (c.result == 0) {
            ASSERT_EQ(reporter.Count(), 1u);
            EXPECT_EQ(reporter.Messages()[0].id, c.message);
            EXPECT_NE(reporter.Messages()[0].text.find("disegno.trw"), std::string::npos);
            EXPECT_EQ(d.GetSize(), 1);
        } else {
            EXPECT_TRUE(reporter.Empty());
        }
    }
}

TEST(EntityRecord, MarksTravelOnlyThroughMemoryFiles)
{
    CVGXCurves d;
    d.NewEntity()->SetLine(0, 0, 5, 0, 1);
    d.GetAt(0)->mark = -4;
    CVGXCurves fromDisk, fromMemory;
    ASSERT_EQ(test::LoadBytes(fromDisk, test::SaveBytes(d)), 1);
    ASSERT_EQ(test::LoadMemoryBytes(fromMemory, test::SaveMemoryBytes(d)), 1);
    EXPECT_EQ(fromDisk.GetAt(0)->mark, 0);
    EXPECT_EQ(fromMemory.GetAt(0)->mark, -4);
    // One entity costs two more bytes in a memory file, the room for its mark.
    EXPECT_EQ(test::SaveMemoryBytes(d).size(), test::SaveBytes(d).size() + 2);
    // A memory file whose flag word is set carries no mark either.
    CMioMemFile f;
    CRecordStream s(f, 1);
    d.Save(s, false);
    // Equal length to the disk form shows that no room for marks was written.
    EXPECT_EQ(f.GetLength(), test::SaveBytes(d).size());
}

TEST(EntityRecord, MarkedAndEmptyEntitiesAreNotWrittenAndKind24HasNoPayload)
{
    CVGXCurves d;
    d.NewEntity()->SetLine(0, 0, 5, 0, 1);
    d.NewEntity()->SetLine(0, 0, 5, 5, 1);
    d.GetAt(1)->mark = 3;
    // Of the four entities only the first line and the kind-24 entity reach the file: the second
    // carries a mark and this one has no kind. The kind-24 entity is therefore at index 1 after
    // loading.
    d.NewEntity();  // kind 0
    CCurveEntity* nothing = d.NewEntity();
    nothing->kind = 24;
    const std::string bytes = test::SaveBytes(d);
    CVGXCurves back;
    ASSERT_EQ(test::LoadBytes(back, bytes), 1);
    ASSERT_EQ(back.GetSize(), 2);
    EXPECT_EQ(back.GetAt(1)->kind, 24);
    // The kind-24 record is its header and the extra block's byte 0.
    CByteWriter one;
    CRecordStream s(one, "");
    nothing->WriteRecord(s);
    // Twenty header bytes and the single extra byte make 21.
    EXPECT_EQ(one.Size(), 21u);

    // Selected-only with nothing selected: no records, the same tables.
    d.lineStyles->Add(std::make_unique<CLineStyle>("Asse"));
    CByteWriter w;
    CRecordStream sel(w, "");
    // An empty selection is still a successful save, and the line style added above must arrive
    // although no entity uses it.
    ASSERT_EQ(d.Save(sel, true), 1);
    CVGXCurves none;
    ASSERT_EQ(test::LoadBytes(none, std::string(w.Bytes().begin(), w.Bytes().end())), 1);
    EXPECT_EQ(none.GetSize(), 0);
    // The style was added as "Asse", so this also shows that names are found without regard to
    // case.
    EXPECT_EQ(none.lineStyles->Find("asse"), 0);
}

TEST(EntityRecord, PcurvesReadBackWithTheirEndParameterAndARecomputedBox)
{
    CVGXCurves d;
    CCurveEntity* p = d.NewEntity();
    p->BeginPolyline(0, 0);
    p->LineTo(4, 0);
    p->LineTo(4, 3);
    p->kind = 6;
    // A deliberately wrong box: if it came back from the file, xmax would be 100 instead of 4.
    p->curve->box = kernel::CKBox { -100, -100, 100, 100 };
    CVGXCurves back;
    ASSERT_EQ(test::LoadBytes(back, test::SaveBytes(d)), 1);
    const kernel::CKCurve* c = back.GetAt(0)->curve;
    ASSERT_NE(c, nullptr);
    // Two segments give an end parameter of 2.0, and the last of them has index 1.
    EXPECT_EQ(c->end.value, 2.0);
    EXPECT_EQ(c->end.index, 1);
    EXPECT_EQ(c->box.xmax, 4.0);
    EXPECT_EQ(c->box.ymin, 0.0);
}

TEST(EntityRecord, ASplineOfOneFitPointIsDroppedAndTheReadGoesOn)
{
    CVGXCurves d;
    CPointArray fit;
    fit.Add(0, 0);
    fit.Add(5, 5);
    fit.Add(9, 1);
    d.NewEntity()->SetSpline(&fit);
    d.NewEntity()->SetLine(0, 0, 1, 0, 1);
    std::string bytes = test::SaveBytes(d);
    // Cut the spline to one fit point: keep its first point and the rest of the record.
    CVGXCurves one;
    CCurveEntity* s = one.NewEntity();
    s->SetSpline(&fit);
    // The higher index goes first, because removing point 1 would move point 2 down to its place.
    // One fit point is left.
    s->Spline()->fitPoints.RemoveAt(2);
    s->Spline()->fitPoints.RemoveAt(1);
    one.NewEntity()->SetLine(0, 0, 1, 0, 1);
    CVGXCurves back;
    ASSERT_EQ(test::LoadBytes(back, test::SaveBytes(one)), 1);
    // The line can only arrive intact if the reader passes over the whole spline record before
    // dropping the entity.
    ASSERT_EQ(back.GetSize(), 1);
    EXPECT_EQ(back.GetAt(0)->kind, 1);
    CVGXCurves whole;
    ASSERT_EQ(test::LoadBytes(whole, bytes), 1);
    EXPECT_EQ(whole.GetSize(), 2);
}

TEST(EntityRecord, KindsWithoutTheirRecordEndTheLoadWithAMessage)
{
    // Every kind has its record now; a slot emptied for the test stands for a kind whose record
    // a reader does not know, as an older program meets a newer kind.
    for (std::int16_t kind : { std::int16_t(19), std::int16_t(25) }) {
        // The slot is a reference into the shared table of kinds, so emptying it affects every
        // later use of that kind until it is put back.
        CKindOperations& slot = KindOperations(kind);
        const CKindOperations kept = slot;
        slot.readPayload = nullptr;
        slot.writePayload = nullptr;
        // The destructor restores the slot at the end of each loop turn, also when a failed ASSERT
        // leaves the test early. Without it the emptied slot would reach the tests that run
        // afterwards.
        struct Restore {
            CKindOperations& slot;
            CKindOperations kept;
            ~Restore() { slot = kept; }
        } restore { slot, kept };
        test::RecordingReporter reporter;
        CVGXCurves d;
        d.NewEntity()->SetLine(0, 0, 1, 0, 1);
        d.NewEntity()->SetLine(0, 0, 2, 0, 1);
        std::string bytes = test::SaveBytes(d);
        // The second record's kind field: after the header of the first record and its payload.
        CByteWriter first;
        CRecordStream fs(first, "");
        d.GetAt(0)->WriteRecord(fs);
        // Both entities are plain lines with records of equal size, and the records come last in
        // the file, so the second starts one record length before the end.
        const std::size_t secondRecord = bytes.size() - first.Size();
        // The kind stands four bytes into the record. Both 19 and 25 fit in the single byte that
        // held the line's 1.
        bytes[secondRecord + 4] = static_cast<char>(kind);
        CVGXCurves target;
        // The first record in the bytes is readable, yet the circle must remain the only entity: a
        // load that fails midway hands over none of its entities.
        target.NewEntity()->SetCircle(0, 0, 1);
        EXPECT_EQ(test::LoadBytes(target, bytes), 0);
        ASSERT_EQ(reporter.Count(), 1u);
        EXPECT_EQ(reporter.Messages()[0].id, kMsgKindNotReadable);
        EXPECT_NE(reporter.Messages()[0].text.find(std::to_string(kind)), std::string::npos);
        ASSERT_EQ(target.GetSize(), 1);
        EXPECT_EQ(target.GetAt(0)->kind, 5);
        // Nor can such an entity be written.
        CCurveEntity odd;
        odd.kind = kind;
        CByteWriter w;
        CRecordStream s(w, "");
        EXPECT_EQ(odd.WriteRecord(s), 0);
    }
}

TEST(EntityRecord, ARefusedLaterTableLeavesTheDrawingAsItWas)
{
    CVGXCurves source;
    source.layers->AddLayer(CLayer("Nuovo"));
    source.NewEntity()->SetLine(0, 0, 3, 3, 1);
    std::string bytes = test::SaveBytes(source);
    // The layer table's first record tag: make it newer.
    const std::size_t at = bytes.find("Nuovo") - 4 - 5;
    ASSERT_EQ(bytes.substr(at, 5), "v1.00");
    // The tag becomes "v1.09", which is newer than the reader knows.
    bytes[at + 4] = '9';
    test::RecordingReporter reporter;
    CVGXCurves target;
    // This style and the circle show whether the tables and entities of the target survive the
    // refused load.
    target.lineStyles->Add(std::make_unique<CLineStyle>("Mia"));
    target.NewEntity()->SetCircle(1, 1, 1);
    EXPECT_EQ(test::LoadBytes(target, bytes, true), 0);
    EXPECT_EQ(reporter.Ids(), std::vector<int> { kMsgNewerVersion });
    EXPECT_EQ(target.GetSize(), 1);
    EXPECT_EQ(target.lineStyles->Find("Mia"), 0);
    // The target still has the one layer it began with, without "Nuovo".
    EXPECT_EQ(target.layers->GetCount(), 1);
}

TEST(EntityRecord, ABlockTableCutShortIsRefused)
{
    CVGXCurves d;
    std::string bytes = test::SaveBytes(d);
    // The block table is the last table: its count stands just before the record count.
    const std::size_t count = bytes.size() - 8;
    // One block is now promised while only the four bytes of the record count follow, so the
    // reader runs out of data.
    bytes[count] = 1;
    test::RecordingReporter reporter;
    CVGXCurves target;
    EXPECT_EQ(test::LoadBytes(target, bytes), 0);
    EXPECT_EQ(reporter.Ids(), std::vector<int> { kMsgDamagedDrawingData });
    EXPECT_EQ(target.GetBlockTable()->GetCount(), 0);
}

TEST(EntityRecord, SaveAppendedWritesTheTablesAndTheRecordsAfterTheId)
{
    CVGXCurves d;
    for (int i = 0; i < 4; ++i)
        d.NewEntity()->SetLine(0, i, 1, i, 1);
    d.GetAt(3)->mark = 1;
    CMioMemFile f;
    CRecordStream s(f);
    // The four lines have the ids 1 to 4, so asking for those after 2 writes 3 and 4. The second
    // of them is marked and is written with its mark.
    EXPECT_EQ(d.SaveAppended(s, 2), 1);
    CVGXCurves back;
    // The same memory file was just written, so its position must go back to the start before it
    // is read.
    f.SeekToBegin();
    CRecordStream in(f);
    in.SetWriting(false);
    ASSERT_EQ(back.Load(in, true, false, false), 1);
    ASSERT_EQ(back.GetSize(), 2);
    EXPECT_EQ(back.GetAt(0)->id, 3);
    EXPECT_EQ(back.GetAt(1)->mark, 1);

    CByteWriter none;
    CRecordStream ns(none, "");
    // No id is above 4, which gives the result 0, but the tables and a record count are still
    // written.
    EXPECT_EQ(d.SaveAppended(ns, 4), 0);
    std::int32_t n = -1;
    // The record count is the last four bytes. It is copied because that place need not be
    // aligned, and n starts at -1 so that the zero must come from the bytes.
    std::memcpy(&n, none.Bytes().data() + none.Size() - 4, 4);
    EXPECT_EQ(n, 0);
    // A drawing on another's tables writes them here all the same, and none in Save.
    CVGXCurves owner;
    // A drawing constructed from another works on that one's tables. Save therefore leaves them
    // out, while SaveAppended writes them; the margin of 100 bytes below stands for the tables.
    CVGXCurves shared(owner);
    shared.NewEntity()->SetLine(0, 0, 1, 1, 1);
    CByteWriter a, b;
    CRecordStream sa(a, ""), sb(b, "");
    shared.SaveAppended(sa, 0);
    shared.Save(sb, false);
    EXPECT_GT(a.Size(), b.Size() + 100);
    // The reading drawing must share the owner's tables too, since the bytes contain none. No
    // bytes left at the end shows that reader and writer agree on this.
    CVGXCurves sharedBack(owner);
    CByteReader r(b.Bytes().data(), b.Size());
    CRecordStream rs(r, "");
    ASSERT_EQ(sharedBack.Load(rs, true, false, false), 1);
    EXPECT_EQ(sharedBack.GetSize(), 1);
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(EntityRecord, BusyIsLoweredAfterASaveThatFails)
{
    CVGXCurves d;
    d.NewEntity()->SetLine(0, 0, 1, 1, 1);
    // An entity of kind 20 with nothing else set makes the save fail after the first line has been
    // written.
    d.NewEntity()->kind = 20;
    CByteWriter w;
    CRecordStream s(w, "");
    test::RecordingReporter reporter;
    EXPECT_EQ(d.Save(s, false), 0);
    // The busy count must return to 0 on the failing path as well, or the drawing would stay
    // marked as busy.
    EXPECT_EQ(d.busy, 0);
}

TEST(ExtraRecord, MadeOnDemandCopiedWithoutGeometryAndStoredFlagTwoFirst)
{
    CCurveEntity e;
    EXPECT_EQ(e.GetExtra(false), nullptr);
    EXPECT_EQ(e.extra, nullptr);
    // Asking with true makes the record once and then returns the same one, so x stays valid for
    // the rest of the test.
    CEntityExtra* x = e.GetExtra(true);
    EXPECT_EQ(e.GetExtra(true), x);
    x->flag1 = 0xA1;
    x->flag2 = 0xB2;
    x->flag5 = 9;
    x->drawing1->NewEntity()->SetLine(0, 0, 1, 1, 1);
    x->drawing2->unitName = "pollici";
    x->pointPairs.AddNew()->first.x = 3.0;

    CEntityExtra copy;
    // The copy takes the inner drawings' settings, the point pairs and flag 1, but neither the
    // entities of the inner drawings nor flag 5.
    copy.CopyFrom(*x);
    EXPECT_EQ(copy.drawing1->GetSize(), 0);
    EXPECT_EQ(copy.drawing2->unitName, "pollici");
    EXPECT_EQ(copy.flag1, 0xA1);
    EXPECT_EQ(copy.flag5, 0);
    ASSERT_EQ(copy.pointPairs.GetSize(), 1);

    CByteWriter w;
    CRecordStream s(w, "");
    x->Write(s);
    // Presence byte, tag, four shorts, the float scale, a short: then flag 2, flag 1.
    const std::size_t flags = 1 + 9 + 8 + 4 + 2;
    // A plain char may be signed, and 0xB2 would then compare as a negative number.
    EXPECT_EQ(static_cast<unsigned char>(w.Bytes()[flags]), 0xB2);
    EXPECT_EQ(static_cast<unsigned char>(w.Bytes()[flags + 1]), 0xA1);

    CByteReader r(w.Bytes().data(), w.Size());
    CRecordStream in(r, "");
    std::uint8_t present = 0;
    // Write puts the presence byte first but Read starts behind it, so the caller has to take it
    // from the stream before calling Read.
    in.ReadUInt8(present);
    CEntityExtra back;
    ASSERT_EQ(back.Read(in), 1);
    EXPECT_EQ(back.flag2, 0xB2);
    // Flag 5 is lost by CopyFrom but is stored and read back, as are the entities of the inner
    // drawing.
    EXPECT_EQ(back.flag5, 9);
    EXPECT_EQ(back.drawing1->GetSize(), 1);
    EXPECT_EQ(r.Remaining(), 0u);

    e.ClearExtraDrawing1(-1);
    EXPECT_EQ(x->drawing1->GetSize(), 0);
}

TEST(ExtraRecord, ANewerOrDamagedExtraRecordEndsTheLoad)
{
    CVGXCurves d;
    d.NewEntity()->SetLine(0, 0, 1, 1, 1);
    d.GetAt(0)->GetExtra(true)->value5 = 5;
    d.NewEntity()->SetLine(0, 0, 2, 2, 1);
    const std::string good = test::SaveBytes(d);
    // The extra record's tag is the last "v1.00" before the first of its drawings' signatures.
    const std::size_t firstDrawing = good.find("trwV0.03", 9);
    const std::size_t tag = good.rfind("v1.00", firstDrawing);
    std::string newer = good;
    // Turns "v1.00" into "v1.01", one step newer than the reader knows.
    newer[tag + 4] = '1';
    test::RecordingReporter reporter;
    CVGXCurves target;
    EXPECT_EQ(test::LoadBytes(target, newer), 0);
    EXPECT_EQ(reporter.Ids(), std::vector<int> { kMsgNewerVersion });
    EXPECT_EQ(target.GetSize(), 0);
}

TEST(LocateMissingFile, AsksFindsAndGivesUp)
{
    test::TempDir dir;
    dir.Write("trovato.zq1", "x");
    // The first choice names a file that does not exist and the second one that does, so the
    // chooser is asked twice and two messages are reported.
    std::deque<std::string> choices { (dir / "ancora.zq1").string(), (dir / "trovato.zq1").string() };
    // The chooser stays installed beyond each call and refers to the local list of choices, so the
    // test takes it out again at its end, before that list is destroyed.
    SetFileChooser([&choices](const std::string&, const std::string& filter, std::string& chosen) {
        // The filter offered to the user must carry the extension of the missing file.
        EXPECT_NE(filter.find("zq1"), std::string::npos);
        if (choices.empty())
            return false;
        chosen = choices.front();
        choices.pop_front();
        return true;
    });
    {
        test::RecordingReporter reporter;
        std::string path = (dir / "perso.zq1").string();
        int changed = 0;
        EXPECT_EQ(LocateMissingFile(path, changed), 1);
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(path, (dir / "trovato.zq1").string());
        EXPECT_EQ(reporter.Ids(), (std::vector<int> { kMsgReferenceNotFound, kMsgReferenceNotFound }));
    }
    {
        test::RecordingReporter reporter;
        // The answer No ends the search: the path stays as it was given and the changed flag is
        // set back to 0.
        reporter.QueueAnswer(Answer::No);
        std::string path = (dir / "perso.zq1").string();
        int changed = 1;
        EXPECT_EQ(LocateMissingFile(path, changed), 0);
        EXPECT_EQ(changed, 0);
        EXPECT_EQ(path, (dir / "perso.zq1").string());
    }
    {
        test::RecordingReporter reporter;
        std::string path = (dir / "trovato.zq1").string();
        // Starting at 1 shows that the flag is cleared for a file found at once, where no message
        // is reported.
        int changed = 1;
        EXPECT_EQ(LocateMissingFile(path, changed), 1);
        EXPECT_EQ(changed, 0);
        EXPECT_TRUE(reporter.Empty());
    }
    SetFileChooser(nullptr);
}

}  // namespace
}  // namespace velmora

// The stored forms of the drawing model against damaged and hostile buffers: every truncation,
// every single-bit flip and hostile counts are refused with a message (or read as a valid
// record), never read past the buffer and never allocated from.
#include "drawing/model/layer_table.h"
#include "drawing/model/record_stream.h"
#include "drawing/model/transform_2d.h"
#include "drawing/model/view_extents.h"

#include "drawing_test_support.h"
#include "shared/files/byte_stream.h"
#include "shared/memory/mio_mem_file.h"
#include "support/recording_reporter.h"

#include <cstring>
#include <functional>

namespace velmora {
namespace {

using Bytes = std::vector<std::uint8_t>;
// No file is opened at this path. The damage and version tests look for it in the message text.
const char* const kPath = "/home/user/rib.trw";

template <typename T>
Bytes Write(const T& object)
{
    CByteWriter w;
    CRecordStream s(w, kPath);
    object.Write(s);
    return w.TakeBytes();
}

// A new table already holds layer "0", so this one has three layers and index 1 is "Centine". Its
// fields differ from the values layer "0" starts with (colour 7, line style -3, weight 0, on 1),
// so a field lost in reading changes the rewritten bytes.
CLayerTable SampleLayers()
{
    CLayerTable t;
    CLayer a("Centine");
    a.colour = 3;
    a.lineStyle = 2;
    a.lineWeight = 35;
    a.description = "rib outlines";
    a.on = 0;
    t.AddLayer(a);
    t.AddLayer(CLayer("Fori"));
    t.SetCurrent(1);
    return t;
}

CPointPairArray SamplePairs()
{
    CPointPairArray a;
    a.listValue = 3.5;
    for (int i = 0; i < 4; ++i) {
        CPointPair* p = a.AddNew();
        p->first.x = i * 1.25;
        p->first.y = 7 - i;
        p->weight = 0.5 + i;
        p->index = i;
    }
    return a;
}

// One stored type behind a common face, so that a test can loop over them. rewrite serialises
// whatever read last left in the object, so it is meaningful only after a successful read. Where
// reportsDamage is false, a refusal is checked by its return value alone.
struct Reader {
    const char* name;
    Bytes bytes;
    std::function<int(CRecordStream&)> read;
    std::function<Bytes()> rewrite;
    bool reportsDamage;
};

std::vector<Reader> Readers()
{
    // The read and rewrite lambdas of an entry share one object, which must outlive this function.
    // Repeated reads within a test therefore land in an object that has been used before.
    auto layers = std::make_shared<CLayerTable>();
    auto pairs = std::make_shared<CPointPairArray>();
    auto transform = std::make_shared<CTransform2D>();
    CTransform2D t;
    // An identity is stored as a single byte. The rotation and the uneven scale force the 49-byte
    // form, so cuts and flips also reach the elements.
    t.RotateAbout(CPenPoint { 1, 2 }, 0.4);
    t.ScaleAbout(CPenPoint { 0, 0 }, 2, 3);
    return {
        { "layer table", Write(SampleLayers()), [layers](CRecordStream& s) { return layers->Read(s); },
            [layers] { return Write(*layers); }, true },
        { "point-pair list", Write(SamplePairs()), [pairs](CRecordStream& s) { return pairs->Read(s); },
            [pairs] { return Write(*pairs); }, true },
        { "transformation", Write(t), [transform](CRecordStream& s) { return transform->Read(s); },
            [transform] { return Write(*transform); }, false },
    };
}

TEST(StoredForms, RoundTripByteForByte)
{
    for (auto& r : Readers()) {
        CByteReader br(r.bytes.data(), r.bytes.size());
        CRecordStream s(br, kPath);
        ASSERT_EQ(r.read(s), 1) << r.name;
        // A reader that stopped early could still yield the right values here, but the next record
        // in the same stream would start at the wrong byte.
        EXPECT_TRUE(br.AtEnd()) << r.name;
        EXPECT_EQ(r.rewrite(), r.bytes) << r.name;
    }
}

TEST(StoredForms, EveryTruncationIsRefusedWithAMessage)
{
    for (auto& r : Readers()) {
        // The full size is left out because the whole record is valid; n = 0 covers empty input.
        for (std::size_t n = 0; n < r.bytes.size(); ++n) {
            // A copy of exactly n bytes, so that ASan sees any read past them.
            std::unique_ptr<std::uint8_t[]> cut(new std::uint8_t[n + 1]);
            std::memcpy(cut.get(), r.bytes.data(), n);
            // The recorder is not handed to the stream; it collects what is reported while it is
            // in scope. A new one for each cut keeps the count to that cut.
            test::RecordingReporter rec;
            CByteReader br(cut.get(), n);
            CRecordStream s(br, kPath);
            EXPECT_EQ(r.read(s), 0) << r.name << " cut to " << n;
            if (r.reportsDamage) {
                ASSERT_EQ(rec.Count(), 1u) << r.name << " cut to " << n;
                EXPECT_EQ(rec.Messages()[0].id, kMsgDamagedDrawingData);
                EXPECT_NE(rec.Messages()[0].text.find(kPath), std::string::npos);
            }
        }
    }
}

// Either outcome is accepted, as long as the result and the messages agree: success is silent, and
// a refusal gives exactly one message. In byte 5 of the layer table, the '1' of "v1.00", flipping
// bit 0 gives "v0.00", which is read as an older tag, while flipping bit 1 gives "v3.00", which is
// refused as newer.
TEST(StoredForms, BitFlipsAreReadOrRefusedNeverMisread)
{
    for (auto& r : Readers()) {
        for (std::size_t i = 0; i < r.bytes.size(); ++i) {
            for (int bit = 0; bit < 8; ++bit) {
                Bytes b = r.bytes;
                b[i] ^= static_cast<std::uint8_t>(1u << bit);
                test::RecordingReporter rec;
                CByteReader br(b.data(), b.size());
                CRecordStream s(br, kPath);
                const int ok = r.read(s);
                if (ok) {
                    EXPECT_TRUE(rec.Empty()) << r.name << " byte " << i;
                } else if (r.reportsDamage) {
                    EXPECT_EQ(rec.Count(), 1u) << r.name << " byte " << i << " bit " << bit;
                }
            }
        }
    }
}

// Stores v with its low byte first: 5 becomes 05 00 00 00 and -1 becomes FF FF FF FF. The cast to
// unsigned comes before the shift so that a negative value is taken as its plain bit pattern.
void SetInt32(Bytes& b, std::size_t at, std::int32_t v)
{
    for (int k = 0; k < 4; ++k)
        b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k));
}

TEST(StoredForms, HostileCountsAreRefusedBeforeAnyAllocation)
{
    // Layer table: tag (4 + 5), current index, then the count at byte 13.
    // Point-pair list: tag (9), then the count at byte 9.
    struct Case {
        int reader;
        std::size_t countAt;
    };
    for (const Case c : { Case { 0, 13 }, Case { 1, 9 } }) {
        // 5 is the subtle case, being just above the real counts of 3 layers and 4 pairs. After
        // four pairs at most the 8 bytes of the list value remain, too few for a fifth pair of 37
        // bytes.
        for (std::int32_t hostile : { -1, INT32_MIN, INT32_MAX, 1 << 28, 5 }) {
            auto readers = Readers();
            Reader& r = readers[static_cast<std::size_t>(c.reader)];
            Bytes b = r.bytes;
            SetInt32(b, c.countAt, hostile);
            test::RecordingReporter rec;
            CByteReader br(b.data(), b.size());
            CRecordStream s(br, kPath);
            EXPECT_EQ(r.read(s), 0) << r.name << " count " << hostile;
            EXPECT_EQ(rec.Count(), 1u) << r.name << " count " << hostile;
        }
    }
    // A hostile length of the first counted string (the tag).
    Bytes b = Write(SampleLayers());
    SetInt32(b, 0, INT32_MAX);
    test::RecordingReporter rec;
    CByteReader br(b.data(), b.size());
    CRecordStream s(br, kPath);
    CLayerTable t;
    EXPECT_EQ(t.Read(s), 0);
    EXPECT_EQ(rec.Count(), 1u);
}

TEST(StoredForms, ANewerTagGivesTheVersionMessageWithThePath)
{
    for (auto& r : Readers()) {
        if (!r.reportsDamage)
            continue;
        Bytes b = r.bytes;
        // Bytes 0 to 3 hold the tag's length and byte 4 its 'v', so this changes the major digit
        // and leaves the length valid.
        b[5] = '2';  // "v2.00"
        test::RecordingReporter rec;
        CByteReader br(b.data(), b.size());
        CRecordStream s(br, kPath);
        EXPECT_EQ(r.read(s), 0) << r.name;
        ASSERT_EQ(rec.Count(), 1u) << r.name;
        EXPECT_EQ(rec.Messages()[0].id, kMsgNewerVersion);
        EXPECT_NE(rec.Messages()[0].text.find(kPath), std::string::npos);
        // An older or empty tag is read.
        Bytes older = r.bytes;
        older[5] = '0';  // "v0.00"
        CByteReader ob(older.data(), older.size());
        CRecordStream os(ob, kPath);
        EXPECT_EQ(r.read(os), 1) << r.name;
    }
}

TEST(StoredForms, ViewExtentsReadLeftRightBottomTop)
{
    CByteWriter w;
    for (double v : { 1.0, 2.0, 3.0, 4.0 })
        w.WriteDouble(v);
    CByteReader br(w.Bytes().data(), w.Size());
    CRecordStream s(br, kPath);
    CViewExtents e;
    ASSERT_TRUE(e.Read(s));
    EXPECT_DOUBLE_EQ(e.left, 1.0);
    EXPECT_DOUBLE_EQ(e.right, 2.0);
    EXPECT_DOUBLE_EQ(e.bottom, 3.0);
    EXPECT_DOUBLE_EQ(e.top, 4.0);
    // One byte short of the four doubles. The first three are complete, yet left must keep its 9,
    // so a failed read may not store the values it did get.
    CByteReader shortReader(w.Bytes().data(), 31);
    CRecordStream ss(shortReader, kPath);
    CViewExtents f(9, 9, 9, 9);
    EXPECT_FALSE(f.Read(ss));
    EXPECT_DOUBLE_EQ(f.left, 9.0);
}

TEST(StoredForms, MemoryFileFormsRoundTripAndTheirTruncationsAreRefused)
{
    CMioMemFile mem;
    {
        CRecordStream ws(mem, 0);
        SamplePairs().Write(ws);
        SampleLayers().Write(ws);
    }
    const std::size_t length = mem.GetLength();
    mem.SeekToBegin();
    CRecordStream rs(mem, 0);
    // A stream over a memory file starts out writing, as the one above relies on, so reading has
    // to be switched on.
    rs.SetWriting(false);
    CPointPairArray pairs;
    CLayerTable layers;
    ASSERT_EQ(pairs.Read(rs), 1);
    ASSERT_EQ(layers.Read(rs), 1);
    EXPECT_EQ(mem.GetPosition(), length);
    EXPECT_EQ(Write(layers), Write(SampleLayers()));
    // Cut inside the second record.
    CMioMemFile cut;
    // Detach takes the buffer out of mem, so the length had to be saved beforehand. The shortened
    // copy is then moved into the second file.
    CMemBuffer all = mem.Detach();
    CMemBuffer part(static_cast<unsigned char*>(std::malloc(length - 3)));
    std::memcpy(part.get(), all.get(), length - 3);
    cut.Attach(std::move(part), length - 3, 1024);
    CRecordStream cs(cut, 0);
    cs.SetWriting(false);
    test::RecordingReporter rec;
    CPointPairArray p2;
    CLayerTable l2;
    // The pair list lies whole before the cut and must be read first; the three missing bytes
    // belong to the layer table behind it.
    EXPECT_EQ(p2.Read(cs), 1);
    EXPECT_EQ(l2.Read(cs), 0);
    EXPECT_EQ(rec.Count(), 1u);
}

}  // namespace
}  // namespace velmora

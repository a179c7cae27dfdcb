#include "drawing/model/layer_table.h"

#include "drawing/model/record_stream.h"
#include "drawing_test_support.h"
#include "shared/files/byte_stream.h"
#include "support/recording_reporter.h"

namespace velmora {
namespace {

std::vector<std::uint8_t> Written(const CLayerTable& t)
{
    CByteWriter w;
    CRecordStream s(w, "layers.trw");
    t.Write(s);
    return w.TakeBytes();
}

TEST(LayerTable, NewTableHoldsLayerZero)
{
    CLayerTable t;
    ASSERT_EQ(t.GetCount(), 1);
    const CLayer* l = t.GetLayer(0);
    EXPECT_EQ(l->name, "0");
    EXPECT_EQ(l->id, 1);
    EXPECT_EQ(l->on, 1);
    EXPECT_EQ(l->colour, 7);
    EXPECT_EQ(l->lineStyle, -3);
    EXPECT_EQ(l->lineWeight, 0);
    EXPECT_EQ(t.GetCurrentIndex(), 0);
    EXPECT_EQ(t.GetLayer(1), t.GetLayer(0));       // past the end: the first
    EXPECT_EQ(t.GetLayer(-1), &t.DefaultLayer());  // negative: the default
    t.RemoveAll();
    EXPECT_EQ(t.GetLayer(0)->name, "0");  // an emptied table gets layer "0" first
}

TEST(LayerTable, NamesAreUniqueWithoutRegardToCase)
{
    CLayerTable t;
    EXPECT_EQ(t.AddLayer(CLayer("Rib")), 1);
    EXPECT_EQ(t.AddLayer(CLayer("RIB")), -1);
    // Windows-1252 letters: e with grave (0xE8) matches E with grave (0xC8).
    EXPECT_EQ(t.AddLayer(CLayer("Centin\xE8")), 2);
    EXPECT_EQ(t.AddLayer(CLayer("CENTIN\xC8")), -1);
    EXPECT_EQ(t.AddLayer(CLayer("")), 3);
    EXPECT_EQ(t.AddLayer(CLayer("")), 4);
    EXPECT_EQ(t.GetCount(), 5);
    const std::string* name = t.SetCurrent(3);
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->empty());
    EXPECT_EQ(t.GetCurrentIndex(), 0);
    t.SetCurrent(1);
    t.RemoveAll();
    EXPECT_EQ(t.GetCurrentIndex(), 1);
    EXPECT_EQ(t.GetCurrentLayer(), nullptr);
}

TEST(LayerTable, ReadingMakesNamesUniqueAndRenumbersIds)
{
    // A stored table holding "A", "A_1", "a" and "A": written by hand through a table that
    // bypasses the uniqueness of AddLayer (empty names, renamed after adding).
    CLayerTable src;
    src.RemoveAll();
    for (const char* n : { "A", "A_1", "x", "y" }) {
        CLayer l(n);
        l.id = 40;
        src.AddLayer(l, true);
    }
    src.GetLayer(2)->name = "a";
    src.GetLayer(3)->name = "A";
    const auto bytes = Written(src);
    CByteReader r(bytes.data(), bytes.size());
    CRecordStream s(r, "layers.trw");
    CLayerTable t;
    ASSERT_EQ(t.Read(s), 1);
    ASSERT_EQ(t.GetCount(), 4);
    EXPECT_EQ(t.GetLayer(0)->name, "A");
    EXPECT_EQ(t.GetLayer(1)->name, "A_1");
    EXPECT_EQ(t.GetLayer(2)->name, "a_2");
    EXPECT_EQ(t.GetLayer(3)->name, "A_3");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(t.GetLayer(i)->id, i + 1);
    // Written again, the table round-trips byte for byte once its names and ids are its own.
    const auto again = Written(t);
    CByteReader r2(again.data(), again.size());
    CRecordStream s2(r2, "x");
    CLayerTable u;
    ASSERT_EQ(u.Read(s2), 1);
    EXPECT_EQ(Written(u), again);
}

TEST(LayerTable, ANewerRecordRefusesTheWholeTable)
{
    CLayerTable src;
    src.AddLayer(CLayer("Second"));
    auto bytes = Written(src);
    // The second record's tag "v1.00" -> "v9.00": find it after the first record.
    std::size_t hits = 0;
    for (std::size_t i = 0; i + 5 <= bytes.size(); ++i) {
        if (std::string(bytes.begin() + static_cast<long>(i), bytes.begin() + static_cast<long>(i) + 5) == "v1.00"
            && ++hits == 3)
            bytes[i + 1] = '9';
    }
    ASSERT_EQ(hits, 3u);
    test::RecordingReporter rec;
    CByteReader r(bytes.data(), bytes.size());
    CRecordStream s(r, "/tmp/sheet.trw");
    CLayerTable t;
    EXPECT_EQ(t.Read(s), 0);
    EXPECT_EQ(t.GetCount(), 0);
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Messages()[0].id, kMsgNewerVersion);
    EXPECT_NE(rec.Messages()[0].text.find("/tmp/sheet.trw"), std::string::npos);
}

}  // namespace
}  // namespace velmora

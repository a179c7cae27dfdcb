/*
 * Checks the plane transformation and the point-pair list, both in memory and in their stored
 * forms. The transformation is built up step by step, compared with cairo's matrices as an
 * independent reference, and handed to a device context. Its elements m[0] to m[5] are two rows of
 * three, with the offsets in m[2] and m[5], and each new step acts after the earlier ones. The
 * list tests follow the same data through a byte stream and through memory files, where the flag
 * word given to the stream decides whether the memory-only fields are written.
 */
#include "drawing/model/transform_2d.h"

#include "drawing/model/record_stream.h"
#include "drawing_test_support.h"
#include "platform/device/cairo_device.h"
#include "shared/files/byte_stream.h"
#include "shared/memory/mio_mem_file.h"
#include "support/recording_reporter.h"

#include <cairo.h>

#include <cmath>
#include <random>

namespace velmora {
namespace {

CPenPoint P(double x, double y)
{
    CPenPoint p;
    p.x = x;
    p.y = y;
    return p;
}

// The quarter turn takes (1, 0) to (0, 1) and the shift then gives (1, 1). In the opposite order
// the point would go to (2, 0) and end at (0, 2).
TEST(Transform2D, CompositionAppliesTheEarlierBuilderFirst)
{
    CTransform2D t;
    t.Rotate(M_PI / 2);
    t.Translate(1, 0);
    double x = 1, y = 0;
    t.TransformPoint(x, y);
    EXPECT_NEAR(x, 1.0, 1e-12);
    EXPECT_NEAR(y, 1.0, 1e-12);
}

TEST(Transform2D, BuilderCases)
{
    CTransform2D o;
    // The angle asked for, 1.56, lies beyond 0.49 pi = 1.53938, and that smaller angle is what
    // comes back.
    EXPECT_DOUBLE_EQ(o.Oblique(0, 1.56), 1.5393804002589986);
    CTransform2D m;
    m.MirrorAbout(P(0, 0), P(1, 0));
    double x = 2, y = 3;
    m.TransformPoint(x, y);
    EXPECT_NEAR(x, 2, 1e-12);
    EXPECT_NEAR(y, -3, 1e-12);
    EXPECT_LT(m.Determinant(), 0);
    EXPECT_TRUE(m.IsUnrotatedSimilarity());  // the x axis keeps its direction
    CTransform2D my;
    // This mirror reverses the x axis, so it fails the test that the mirror about the x axis
    // passes. The sign of the determinant is not what decides, as it is negative for both.
    my.MirrorAbout(P(0, 0), P(0, 1));
    EXPECT_FALSE(my.IsUnrotatedSimilarity());
    CTransform2D same;
    // Two equal points define no line, so the transformation stays as it was.
    same.MirrorAbout(P(3, 4), P(3, 4));
    EXPECT_TRUE(same.IsIdentity());
    CTransform2D s;
    s.ScaleAbout(P(5, -2), 2, 2);
    EXPECT_TRUE(s.IsUnrotatedSimilarity());
    CTransform2D r;
    r.Rotate(0.1);
    EXPECT_FALSE(r.IsUnrotatedSimilarity());
    EXPECT_TRUE(r.IsOrientationPreserving());
    EXPECT_DOUBLE_EQ(r.GetElement(2, 0), 1.0);
    // For (0, 3) and (5, 1), which lie outside the two rows of three, the expected result is the
    // row passed in. For (1, 2) it is the element index, 1 * 3 + 2 = 5, and the value lands in
    // m[5].
    EXPECT_EQ(r.SetElement(0, 3, 9.0), 0);
    EXPECT_EQ(r.SetElement(5, 1, 9.0), 5);
    EXPECT_EQ(r.SetElement(1, 2, 9.0), 5);
    EXPECT_EQ(r.similarityState, 255);
    EXPECT_DOUBLE_EQ(r.m[5], 9.0);
}

// Our products and points against cairo's own matrices (cairo: x' = xx x + xy y + x0).
TEST(Transform2D, ProductsAndPointsAgreeWithCairo)
{
    // The fixed seed repeats the same sequence of steps on every run, so a failing round can be
    // reproduced.
    std::mt19937 rng(16);
    std::uniform_real_distribution<double> u(-5, 5);
    for (int round = 0; round < 200; ++round) {
        CTransform2D t;
        cairo_matrix_t c;
        cairo_matrix_init_identity(&c);
        for (int step = 0; step < 4; ++step) {
            cairo_matrix_t e;
            const int op = static_cast<int>(rng() % 4);
            const double a = u(rng), b = u(rng), px = u(rng), py = u(rng);
            CTransform2D one;
            if (op == 0) {
                one.Translate(a, b);
            } else if (op == 1) {
                one.RotateAbout(P(px, py), a);
            } else if (op == 2) {
                one.ScaleAbout(P(px, py), a, b);
            } else {
                one.MirrorAbout(P(px, py), P(a, b));
            }
            // Build the same elementary transformation in cairo from our elements, then compose
            // in cairo's order: cairo_matrix_multiply(r, a, b) applies a first, then b.
            cairo_matrix_init(&e, one.m[0], one.m[3], one.m[1], one.m[4], one.m[2], one.m[5]);
            cairo_matrix_t r;
            cairo_matrix_multiply(&r, &c, &e);
            c = r;
            t.Multiply(one);
        }
        // The matrix e was filled from our own elements, so these comparisons test the product and
        // not the builders. An error in Rotate would appear on both sides and cancel out, which is
        // why the rotation is compared separately below.
        EXPECT_NEAR(t.m[0], c.xx, 1e-9);
        EXPECT_NEAR(t.m[1], c.xy, 1e-9);
        EXPECT_NEAR(t.m[2], c.x0, 1e-9);
        EXPECT_NEAR(t.m[3], c.yx, 1e-9);
        EXPECT_NEAR(t.m[4], c.yy, 1e-9);
        EXPECT_NEAR(t.m[5], c.y0, 1e-9);
        // TransformPoint overwrites its arguments, so cairo's copy of the point is taken first.
        double x = u(rng), y = u(rng), cx = x, cy = y;
        t.TransformPoint(x, y);
        cairo_matrix_transform_point(&c, &cx, &cy);
        EXPECT_NEAR(x, cx, 1e-9);
        EXPECT_NEAR(y, cy, 1e-9);
    }
    // The rotation itself against cairo_matrix_rotate (counter-clockwise with y up).
    cairo_matrix_t rot;
    cairo_matrix_init_rotate(&rot, 0.7);
    CTransform2D t;
    t.Rotate(0.7);
    EXPECT_NEAR(t.m[0], rot.xx, 1e-15);
    EXPECT_NEAR(t.m[1], rot.xy, 1e-15);
    EXPECT_NEAR(t.m[3], rot.yx, 1e-15);
}

TEST(Transform2D, ApplyToDeviceContextSetsTheWorldTransform)
{
    auto device = CCairoDevice::CreateImage(10, 10);
    ASSERT_NE(device, nullptr);
    CTransform2D t;
    t.Rotate(0.3);
    // Shifting after the rotation leaves the offsets at exactly 4 and 5; the other order would
    // rotate them too.
    t.Translate(4, 5);
    t.ApplyToDeviceContext(*device);
    const CDeviceTransform w = device->GetWorldTransform();
    EXPECT_DOUBLE_EQ(w.m11, t.m[0]);
    // The off-diagonal elements reach the device with their signs reversed, while the offsets pass
    // unchanged. For 0.3 radians m[3] is about 0.2955, so m12 is about -0.2955.
    EXPECT_DOUBLE_EQ(w.m12, -t.m[3]);
    EXPECT_DOUBLE_EQ(w.m21, -t.m[1]);
    EXPECT_DOUBLE_EQ(w.m22, t.m[4]);
    EXPECT_DOUBLE_EQ(w.dx, 4.0);
    EXPECT_DOUBLE_EQ(w.dy, 5.0);
}

TEST(Transform2D, StoredFormIsOneByteForTheIdentity)
{
    CByteWriter w;
    CRecordStream s(w, "t");
    CTransform2D().Write(s);
    ASSERT_EQ(w.Size(), 1u);
    EXPECT_EQ(w.Bytes()[0], 1);
    CTransform2D t;
    t.Translate(3, 4);
    // Appended to the same writer: one byte for the identity, then 49 for this one, which is room
    // for a leading byte and six doubles. The reads below must consume exactly these amounts to
    // stay in step.
    t.Write(s);
    EXPECT_EQ(w.Size(), 1u + 49u);
    CByteReader r(w.Bytes().data(), w.Size());
    CRecordStream rs(r, "t");
    CTransform2D a, b;
    // A starting shift shows that reading the one-byte form resets the elements and does not
    // merely leave them alone.
    a.Translate(9, 9);
    ASSERT_EQ(a.Read(rs), 1);
    EXPECT_TRUE(a.IsIdentity());
    ASSERT_EQ(b.Read(rs), 1);
    EXPECT_DOUBLE_EQ(b.m[2], 3.0);
    EXPECT_EQ(b.similarityState, 255);
    CTransform2D c;
    EXPECT_EQ(c.Read(rs), 0);  // nothing left
}

TEST(PointPairArray, CopyTakesTheListValueAndAddCopyLeavesIt)
{
    CPointPairArray a;
    a.listValue = 2.5;
    CPointPair* p = a.AddNew();
    p->memoryValue = 7.0;
    CPointPairArray b;
    b.CopyFrom(a, false);
    EXPECT_DOUBLE_EQ(b.listValue, 2.5);
    CPointPairArray c;
    c.AddCopy(*p);
    EXPECT_DOUBLE_EQ(c.listValue, 1.0);
    EXPECT_DOUBLE_EQ(c.GetAt(0)->memoryValue, 7.0);
}

// Each pair also gets values in the memory-only fields. The checks use the last pair, because the
// memoryValue of the first is 0 and could not be told from a field that was not stored.
CPointPairArray SampleList()
{
    CPointPairArray a;
    a.listValue = 0.75;
    for (int i = 0; i < 3; ++i) {
        CPointPair* p = a.AddNew();
        p->first.x = i + 0.5;
        p->first.y = -i;
        p->weight = 2.0 + i;
        p->index = i * 10;
        p->memoryInt = 100 + i;
        p->memoryValue = 0.25 * i;
        p->selected = 1;
    }
    return a;
}

TEST(PointPairArray, MemoryOnlyFieldsTravelOnlyThroughAMemoryFileWithFlagZero)
{
    const CPointPairArray a = SampleList();
    // Disk form.
    CByteWriter w;
    CRecordStream ws(w, "list.trw");
    a.Write(ws);
    // List tag 9, count 4, three pairs of a 9-byte tag and 28 bytes of data, and list value 8: 132
    // bytes.
    EXPECT_EQ(w.Size(), 9u + 4u + 3u * (9u + 28u) + 8u);
    CByteReader r(w.Bytes().data(), w.Size());
    CRecordStream rs(r, "list.trw");
    CPointPairArray fromDisk;
    ASSERT_EQ(fromDisk.Read(rs), 1);
    ASSERT_EQ(fromDisk.GetSize(), 3);
    EXPECT_EQ(fromDisk.GetAt(2)->memoryInt, 0);
    EXPECT_DOUBLE_EQ(fromDisk.GetAt(2)->memoryValue, 0.0);
    EXPECT_DOUBLE_EQ(fromDisk.GetAt(2)->weight, 4.0);
    EXPECT_DOUBLE_EQ(fromDisk.listValue, 0.75);
    // Written again: byte for byte.
    CByteWriter w2;
    // The different path must not affect the bytes, as it is not part of the stored form.
    CRecordStream ws2(w2, "again");
    fromDisk.Write(ws2);
    EXPECT_EQ(w2.Bytes(), w.Bytes());

    // Memory file, flag word 0.
    CMioMemFile mem;
    {
        CRecordStream ms(mem, 0);
        a.Write(ms);
    }
    // Each pair grows by 12 bytes, 4 for memoryInt and 8 for memoryValue, which makes 132 + 36 =
    // 168.
    EXPECT_EQ(mem.GetLength(), w.Size() + 3u * 12u);
    mem.SeekToBegin();
    CRecordStream mr(mem, 0);
    mr.SetWriting(false);
    CPointPairArray fromMem;
    ASSERT_EQ(fromMem.Read(mr), 1);
    EXPECT_EQ(fromMem.GetAt(2)->memoryInt, 102);
    EXPECT_DOUBLE_EQ(fromMem.GetAt(2)->memoryValue, 0.5);
    EXPECT_EQ(fromMem.GetAt(2)->selected, 0);  // not stored

    // A memory file whose flag word is set carries the disk form.
    CMioMemFile flagged;
    {
        CRecordStream fs(flagged, 1);
        a.Write(fs);
    }
    EXPECT_EQ(flagged.GetLength(), w.Size());
}

}  // namespace
}  // namespace velmora

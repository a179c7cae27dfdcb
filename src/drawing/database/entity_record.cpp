// The entity record: header, mark, extra block and the payload of each kind, in the layouts of
// drawings "V0.01", "V0.02" and "V0.03".
#include "drawing/database/database_messages.h"
#include "drawing/database/stream_fields.h"
#include "drawing/database/text_entity.h"
#include "drawing/model/closed_profile.h"
#include "drawing/model/kind_operations.h"
#include "drawing/model/record_stream.h"
#include "drawing/model/vgx_curves.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/ellipse_axes.h"
#include "platform/reporter.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace velmora {

using namespace kernel;

namespace {

// Start point, count and box of a pcurve block.
constexpr std::size_t kVertexBytes = 24;
// An empty block takes 52 bytes, the least a profile member can occupy, so ReadProfile passes this
// as the element size when it reads the member count.
constexpr std::size_t kMinPcurveBlockBytes = 16 + 4 + 32;

// Compares as text, which works while the versions have the same length: "V0.03" is greater than
// "V0.02", while "V0.02" itself has no extra block.
bool HasExtraBlock(const std::string& version)
{
    return std::string_view(version).compare("V0.02") > 0;
}

void WritePoint(CRecordStream& s, double x, double y)
{
    s.WriteDouble(x);
    s.WriteDouble(y);
}

// The count and then 16 bytes for each point. The pen value is not stored; ReadPointList gives
// each point pen 1.
void WritePointList(CRecordStream& s, const CPointArray& points)
{
    s.WriteInt32(points.GetSize());
    for (int i = 0; i < points.GetSize(); ++i)
        WritePoint(s, points[i]->x, points[i]->y);
}

bool ReadPointList(CRecordStream& s, CPointArray& points)
{
    points.RemoveAll();
    std::int32_t n = 0;
    // 16 is the size of a stored point, two doubles.
    if (!s.ReadCount(n, 16))
        return false;
    for (std::int32_t i = 0; i < n; ++i) {
        double x = 0.0, y = 0.0;
        s.ReadDouble(x);
        s.ReadDouble(y);
        points.Add(x, y, 1);
    }
    // The reads in the loop are not checked one by one; a failure on the way shows here, and the
    // list may then hold points that were not fully read.
    return !s.Failed();
}

// Null for a missing curve or one of another type; WriteRecord then stores zeros for both ends.
const CKLine* LineOf(const CKCurve* c)
{
    return c && c->type == kCurveLine ? static_cast<const CKLine*>(c->geometry) : nullptr;
}

// The values a circle (centre, radius, start, sweep, direction), an ellipse (centre, semi-axes,
// rotation) or a point (position) record stores, as its curve gives them back; their count.
int DerivedValues(const CCurveEntity& e, double v[6])
{
    // All six are cleared, even those a kind does not use, because ValuesToWrite compares the full
    // six.
    for (int i = 0; i < 6; ++i)
        v[i] = 0.0;
    const CKCurve* c = e.curve;
    CKPoint centre { 0.0, 0.0 };
    switch (e.kind) {
    case 5: {
        int direction = 1;
        if (c)
            CurveArcData(c, &centre, &v[2], &v[3], &v[4], &direction);
        // The direction travels as a double in the last place and is turned back into an integer
        // when written; without a curve it is 1.
        v[5] = direction;
        v[0] = centre.x;
        v[1] = centre.y;
        return 6;
    }
    case 8: case 9:
        if (c)
            CurveEllipseData(c, &centre, &v[2], &v[3], &v[4]);
        v[0] = centre.x;
        v[1] = centre.y;
        return 5;
    case 10:
        if (c)
            CurveArcCentre(c, &centre);
        v[0] = centre.x;
        v[1] = centre.y;
        return 2;
    default:
        return 0;
    }
}

// What to write: the values the entity was read from while its curve still gives back what it
// gave right after the read, else the curve's own.
int ValuesToWrite(const CCurveEntity& e, double v[6])
{
    const int n = DerivedValues(e, v);
    // The comparison is by bytes, so the smallest change in the curve makes its own values win.
    // For an unchanged entity the numbers from the drawing go back exactly, without the rounding
    // of a pass through the curve.
    if (e.storedDefinition && std::memcmp(v, e.storedDefinition->derived, sizeof(double) * 6) == 0)
        std::memcpy(v, e.storedDefinition->stored, sizeof(double) * 6);
    return n;
}

// Call it after the curve has been built and the kind set: DerivedValues reads both to record what
// the curve gives back right now.
void RememberValues(CCurveEntity& e, const double stored[6])
{
    auto d = std::make_unique<CStoredDefinition>();
    std::memcpy(d->stored, stored, sizeof(double) * 6);
    DerivedValues(e, d->derived);
    e.storedDefinition = std::move(d);
}

// The kinds whose records the database defines: an empty slot cannot be stored yet.
void RefuseKind(CRecordStream& s, int kind)
{
    // The stream fails each time, but the message appears once for a stream, however many such
    // records it holds.
    s.Fail();
    if (!s.Reported()) {
        s.MarkReported();
        ReportError(kMsgKindNotReadable, s.FilePath().c_str(), kind);
    }
}

// Writes the fill values, the outer outline, the member count and one outline block per member. An
// entity without profile data is written with the defaults, so the layout stays the same;
// ReadProfile must follow this order exactly.
void WriteProfile(const CCurveEntity& e, CRecordStream& s)
{
    const CProfileData* p = e.Profile();
    CProfileData defaults;
    if (!p)
        p = &defaults;
    WritePoint(s, p->labelPoint.x, p->labelPoint.y);
    s.WriteUInt8(p->labelPoint.pen);
    s.WriteInt16(p->fillColor);
    s.WriteUInt8(p->transparency);
    // The low byte of the pattern goes before the full value: 300 is written as 44 and then as
    // 300. ReadProfile steps over this byte.
    s.WriteUInt8(static_cast<std::uint8_t>(static_cast<std::uint16_t>(p->hatchPattern) & 0xFF));
    s.WriteInt16(p->hatchPattern);
    s.WriteUInt8(p->filled);
    s.WriteDouble(p->patternScale);
    s.WriteDouble(p->patternAngle);
    e.WritePcurveBlock(s);
    const int n = p->GetMemberCount();
    s.WriteInt32(n);
    for (int i = 0; i < n; ++i)
        p->GetMember(i)->WritePcurveBlock(s);
}

// The data is gathered in p and handed to the entity only at the end, so a failure leaves kindData
// as it was. The outline, however, goes straight into the entity's curve.
int ReadProfile(CCurveEntity& e, CRecordStream& s)
{
    auto p = std::make_unique<CProfileData>();
    std::uint8_t repeatedHatch = 0;
    s.ReadDouble(p->labelPoint.x);
    s.ReadDouble(p->labelPoint.y);
    s.ReadUInt8(p->labelPoint.pen);
    s.ReadInt16(p->fillColor);
    s.ReadUInt8(p->transparency);
    s.ReadUInt8(repeatedHatch);
    s.ReadInt16(p->hatchPattern);
    s.ReadUInt8(p->filled);
    s.ReadDouble(p->patternScale);
    s.ReadDouble(p->patternAngle);
    // A percentage: more than 100 would give the fill a negative alpha.
    p->transparency = std::min<std::uint8_t>(p->transparency, 100);
    if (s.Failed() || !e.ReadPcurveBlock(s))
        return 0;
    std::int32_t n = 0;
    if (!s.ReadCount(n, kMinPcurveBlockBytes))
        return 0;
    for (std::int32_t i = 0; i < n; ++i) {
        // The member must exist before its block can be read into it. It is given kind 6
        // afterwards, as a block stores only the outline and no kind.
        p->AddEmptyMember();
        CCurveEntity* member = p->GetMember(i);
        if (!member->ReadPcurveBlock(s))
            return 0;
        member->kind = 6;
    }
    e.kindData = std::move(p);
    return 1;
}

}  // namespace

int CCurveEntity::RecordHeaderSize(const CVGXCurves& drawing)
{
    // The 20 bytes are the id (4), five short values (10), an unused short (2) and the scale (4).
    // WriteRecord uses this form; ReadRecord tells the older one by the 18.
    return drawing.GetVersion() == "V0.01" ? 18 : 20;
}

void CCurveEntity::WritePcurveBlockOf(CRecordStream& s, const CKCurve* c)
{
    // Also taken for curves of another type, since only a pcurve has vertices to store. The zeros
    // keep the length of a block, so the reader stays in step.
    if (!c || c->type != kCurvePcurve) {
        // No outline: an empty block, read back as none.
        WritePoint(s, 0.0, 0.0);
        s.WriteInt32(0);
        for (int i = 0; i < 4; ++i)
            s.WriteDouble(0.0);
        return;
    }
    const auto* pc = static_cast<const CKPcurve*>(c->geometry);
    const int n = CurvePcurveVertexCount(c);
    const CKVertex& first = pc->head.vertices[0];
    // The start point is written here and again as vertex 0 below.
    WritePoint(s, first.x, first.y);
    s.WriteInt32(n);
    // Takes the vertices from index from on. A head chunk of 4 and a following one of 3 give 4 + 2
    // = 6 vertices, which has to agree with the count n written before.
    const auto writeChunk = [&s](const CKPcurveChunk& chunk, int from) {
        for (int i = from; i < chunk.count; ++i) {
            s.WriteDouble(chunk.vertices[i].x);
            s.WriteDouble(chunk.vertices[i].y);
            s.WriteDouble(chunk.vertices[i].bulge);
        }
    };
    writeChunk(pc->head, 0);
    // Continuation chunks repeat the last vertex of the chunk before them.
    if (pc->chunks)
        for (const CKNode* node = pc->chunks->head; node; node = node->next)
            writeChunk(*static_cast<const CKPcurveChunk*>(node->data), 1);
    s.WriteDouble(c->box.xmin);
    s.WriteDouble(c->box.ymin);
    s.WriteDouble(c->box.xmax);
    s.WriteDouble(c->box.ymax);
}

// Reads one block and puts the new curve in place of the old one, which is freed only after the
// whole block was read. On failure the old curve stays.
int CCurveEntity::ReadPcurveBlockInto(CRecordStream& s, CKCurve*& curve)
{
    double sx = 0.0, sy = 0.0;
    std::int32_t n = 0;
    s.ReadDouble(sx);
    s.ReadDouble(sy);
    if (!s.ReadCount(n, kVertexBytes))
        return 0;
    // An empty block still carries its box, which must be read past to reach what follows. The
    // curve is left untouched.
    if (n == 0) {
        double box[4];
        for (double& v : box)
            s.ReadDouble(v);
        return s.Failed() ? 0 : 1;
    }
    // All vertices go into the head chunk, so it is made large enough for the full count, and no
    // continuation chunks arise.
    CKCurve* c = CurvePcurveNewCapacity(CKPoint { sx, sy }, n + 1);
    if (!c) {
        s.Fail();
        return 0;
    }
    auto* pc = static_cast<CKPcurve*>(c->geometry);
    // Sets the count for the vertices about to be filled in; the start point given at creation is
    // overwritten by vertex 0.
    pc->head.count = n;
    for (std::int32_t i = 0; i < n; ++i) {
        CKVertex& v = pc->head.vertices[i];
        s.ReadDouble(v.x);
        s.ReadDouble(v.y);
        s.ReadDouble(v.bulge);
    }
    double box[4];
    for (double& v : box)
        s.ReadDouble(v);
    if (s.Failed()) {
        // The curve is not yet owned by anyone else, so it is freed here.
        CurveFree(c);
        return 0;
    }
    c->start = CKParam { 0.0, 0 };
    // n vertices bound n - 1 segments, numbered from 0: with 5 vertices the end parameter is 4.0
    // in segment 3.
    c->end = CKParam { static_cast<double>(n - 1), n - 2 };
    // The box is worked out from the vertices; the stored one is only read past.
    CurveUpdateBox(c);
    if (curve)
        CurveFree(curve);
    curve = c;
    return 1;
}

// Returns 1 in each case; a failed write shows in the stream's own state.
int CCurveEntity::WritePcurveBlock(CRecordStream& s) const
{
    WritePcurveBlockOf(s, curve);
    return 1;
}

int CCurveEntity::ReadPcurveBlock(CRecordStream& s)
{
    return ReadPcurveBlockInto(s, curve);
}

int CCurveEntity::WriteExtraRecord(CRecordStream& s) const
{
    // Only the byte 0 is written here. When there is an extra block, its Write puts out the
    // presence byte 1 itself.
    if (!extra) {
        s.WriteUInt8(0);
        return 1;
    }
    return extra->Write(s);
}

// The presence byte is consumed here, so the block's own Read begins with the tag. Any value other
// than 1 means no extra block and is no error.
int CCurveEntity::ReadExtraRecord(CRecordStream& s)
{
    std::uint8_t present = 0;
    if (!s.ReadUInt8(present))
        return 0;
    if (present != 1)
        return 1;
    GetExtra(true);
    if (!extra->Read(s)) {
        s.Fail();
        return 0;
    }
    return 1;
}

// Writes the header, the mark where the stream has memory fields, the extra block and then the
// payload of the kind. No lengths are stored between them, so each change of order or size here
// needs the same change in ReadRecord.
int CCurveEntity::WriteRecord(CRecordStream& s) const
{
    s.WriteInt32(id);
    s.WriteInt16(kind);
    s.WriteInt16(layer);
    s.WriteInt16(lineStyle);
    s.WriteInt16(lineWeight);
    s.WriteInt16(color);
    s.WriteInt16(0);
    WriteFloat(s, scale);
    // The mark belongs only to streams with memory fields; reading asks the same question, and
    // both must get the same answer.
    if (s.MemoryFields())
        s.WriteInt16(mark);
    WriteExtraRecord(s);
    switch (kind) {
    case 1: case 2: case 3: {
        const CKLine* l = LineOf(curve);
        WritePoint(s, l ? l->start.x : 0.0, l ? l->start.y : 0.0);
        WritePoint(s, l ? l->end.x : 0.0, l ? l->end.y : 0.0);
        break;
    }
    case 4: case 6:
        WritePcurveBlock(s);
        break;
    case 5: {
        double v[6];
        ValuesToWrite(*this, v);
        // Centre, radius, start and sweep as doubles, then the direction as a 32-bit integer,
        // which is why the sixth value is not part of the loop.
        for (int i = 0; i < 5; ++i)
            s.WriteDouble(v[i]);
        s.WriteInt32(static_cast<std::int32_t>(v[5]));
        break;
    }
    case 7: {
        const CSplineData* d = Spline();
        CSplineData defaults;
        if (!d)
            d = &defaults;
        WritePointList(s, d->fitPoints);
        s.WriteInt32(d->hasEndTangents);
        s.WriteInt32(d->closed);
        for (double v : { d->startTx, d->startTy, d->endTx, d->endTy })
            s.WriteDouble(v);
        break;
    }
    case 8: case 9: {
        double v[6];
        ValuesToWrite(*this, v);
        for (int i = 0; i < 5; ++i)
            s.WriteDouble(v[i]);
        if (kind == 9) {
            const CEllipticalArcData* d = EllipticalArc();
            s.WriteDouble(d ? d->startAngle : 0.0);
            s.WriteDouble(d ? d->endAngle : 0.0);
        }
        break;
    }
    case 10: {
        double at[6];
        // Only the first two values, the position, are used; the rest of the record comes from the
        // point data.
        ValuesToWrite(*this, at);
        const CPointData* d = Point();
        CPointData defaults;
        if (!d)
            d = &defaults;
        WritePoint(s, at[0], at[1]);
        s.WriteInt32(d->showSymbol);
        s.WriteInt32(d->fixedSize);
        s.WriteDouble(d->size);
        s.WriteDouble(d->symbolAngle);
        s.WriteCountedString(d->symbolName);
        break;
    }
    case 11: {
        const CCornerShapeData* d = CornerShape();
        s.WriteInt32(d ? d->value : 0);
        for (int i = 0; i < 4; ++i) {
            // Four corners are written in each case, 32 bytes apiece, with zeros for corners that
            // do not exist, because the record has no corner count.
            const CPenPoint* p = d && i < d->corners.GetSize() ? d->corners[i] : nullptr;
            WritePoint(s, p ? p->x : 0.0, p ? p->y : 0.0);
            s.WriteDouble(d ? d->setbacks[i] : 0.0);
            s.WriteDouble(d ? d->setbacks[4 + i] : 0.0);
        }
        break;
    }
    case 12:
        WriteProfile(*this, s);
        break;
    case 13: case 14:
        return WriteTextPayload(*this, s);
    // This kind has no payload; the record ends after the extra block.
    case 24:
        break;
    default:
        if (kind >= 13 && kind <= kLastEntityKind) {
            const auto& ops = KindOperations(kind);
            // A kind without a writer fails the stream here, before its outline is written,
            // instead of leaving a record that cannot be read.
            if (!ops.writePayload) {
                RefuseKind(s, kind);
                return 0;
            }
            WritePcurveBlock(s);
            return ops.writePayload(*this, s);
        }
        break;
    }
    return s.Failed() ? 0 : 1;
}

// Reads the fields in the order of WriteRecord. Values are read in groups and the stream is
// checked before a builder such as SetArc uses them, so no entity is built from half-read values.
// After a 0 the entity may be partly filled.
int CCurveEntity::ReadRecord(CRecordStream& s, CVGXCurves& drawing, bool resolveRelative)
{
    const std::string version = drawing.GetVersion();
    // The test must come before the new kind is read, as it looks at what the entity held until
    // now.
    if (kind != 0)
        Reset(false, false);
    SetChanged(true);
    s.ReadInt32(id);
    s.ReadInt16(kind);
    s.ReadInt16(layer);
    s.ReadInt16(lineStyle);
    s.ReadInt16(lineWeight);
    s.ReadInt16(color);
    std::int16_t reserved = 0;
    if (RecordHeaderSize(drawing) == 18) {
        // Only the scale's low half is stored; the high half keeps what the entity had.
        std::uint32_t bits = 0;
        std::memcpy(&bits, &scale, 4);
        s.ReadInt16(reserved);
        // The cast to an unsigned type keeps a negative short from spreading ones into the high
        // half: -1 adds 0xFFFF. A scale of 1.0 with a stored 0 stays 1.0.
        bits = (bits & 0xFFFF0000u) | static_cast<std::uint16_t>(reserved);
        std::memcpy(&scale, &bits, 4);
    } else {
        s.ReadInt16(reserved);
        ReadFloat(s, scale);
    }
    if (s.MemoryFields())
        s.ReadInt16(mark);
    if (s.Failed())
        return 0;
    if (HasExtraBlock(version) && !ReadExtraRecord(s))
        return 0;
    switch (kind) {
    case 1: case 2: case 3: {
        double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
        s.ReadDouble(x1);
        s.ReadDouble(y1);
        s.ReadDouble(x2);
        s.ReadDouble(y2);
        if (s.Failed())
            return 0;
        SetLinePoints(x1, y1, x2, y2);
        break;
    }
    case 4: case 6:
        return ReadPcurveBlock(s);
    case 5: {
        double cx = 0.0, cy = 0.0, radius = 0.0, start = 0.0, sweep = 0.0;
        std::int32_t direction = 0;
        s.ReadDouble(cx);
        s.ReadDouble(cy);
        s.ReadDouble(radius);
        s.ReadDouble(start);
        s.ReadDouble(sweep);
        s.ReadInt32(direction);
        if (s.Failed())
            return 0;
        // A circle without a radius is a point, as the circle builder makes it: an arc of no
        // radius and no sweep would stand far from its centre.
        if (radius < 1e-7)
            SetCircle(cx, cy, radius);
        else
            SetArc(cx, cy, radius, start, sweep);
        // Set again because the builder may have chosen another kind for a circle without a
        // radius. RememberValues needs it at 5 to derive the circle's values.
        kind = 5;
        const double stored[6] = { cx, cy, radius, start, sweep, static_cast<double>(direction) };
        RememberValues(*this, stored);
        break;
    }
    case 7: {
        CPointArray fit;
        std::int32_t hasEnds = 0, closed = 0;
        double t[4] = { 0, 0, 0, 0 };
        if (!ReadPointList(s, fit))
            return 0;
        s.ReadInt32(hasEnds);
        s.ReadInt32(closed);
        for (double& v : t)
            s.ReadDouble(v);
        if (s.Failed())
            return 0;
        kind = 7;
        // End tangents go before the closed flag: when both are set, the spline is built with its
        // tangents.
        if (hasEnds)
            return SetSplineWithEnds(&fit, t[0], t[1], t[2], t[3]);
        if (closed)
            return SetClosedSpline(&fit);
        return SetSpline(&fit);
    }
    case 8: case 9: {
        CEllipticalArcRecord r;
        s.ReadDouble(r.cx);
        s.ReadDouble(r.cy);
        s.ReadDouble(r.a);
        s.ReadDouble(r.b);
        s.ReadDouble(r.rotation);
        if (kind == 9) {
            s.ReadDouble(r.startAngle);
            s.ReadDouble(r.endAngle);
        }
        if (s.Failed())
            return 0;
        if (kind == 8) {
            SetEllipse(r.cx, r.cy, r.a, r.b, r.rotation);
        } else {
            // The stored angles are already parameters of the ellipse, and the flags tell the
            // builder so.
            r.startIsParametric = r.endIsParametric = true;
            SetEllipticalArc(r);
        }
        // The unused sixth value is 0; only the values of the ellipse itself are remembered, the
        // two arc angles are not among them.
        const double stored[6] = { r.cx, r.cy, r.a, r.b, r.rotation, 0.0 };
        RememberValues(*this, stored);
        break;
    }
    case 10: {
        double x = 0.0, y = 0.0, size = 0.0, angle = 0.0;
        std::int32_t show = 0, fixed = 0;
        std::string name;
        s.ReadDouble(x);
        s.ReadDouble(y);
        s.ReadInt32(show);
        s.ReadInt32(fixed);
        s.ReadDouble(size);
        s.ReadDouble(angle);
        s.ReadCountedString(name);
        if (s.Failed())
            return 0;
        SetPoint(x, y, show, fixed, size, name, angle);
        const double stored[6] = { x, y, 0.0, 0.0, 0.0, 0.0 };
        RememberValues(*this, stored);
        break;
    }
    case 11: {
        CCornerShapeRecord r;
        s.ReadInt32(r.value);
        for (int i = 0; i < 4; ++i) {
            double x = 0.0, y = 0.0;
            s.ReadDouble(x);
            s.ReadDouble(y);
            s.ReadDouble(r.setbacks[i]);
            s.ReadDouble(r.setbacks[4 + i]);
            r.corners.Add(x, y, 1);
        }
        if (s.Failed())
            return 0;
        // The shape builder starts from an empty entity: what the header and the extra block
        // gave is kept across it.
        const std::int32_t keptId = id;
        const std::int16_t keptLayer = layer, keptLineStyle = lineStyle, keptWeight = lineWeight, keptColor = color;
        const std::int16_t keptMark = mark, keptFlags = flags;
        const float keptScale = scale;
        // The extra block is moved out, not copied, so that the builder cannot destroy it, and is
        // moved back afterwards.
        std::unique_ptr<CEntityExtra> keptExtra = std::move(extra);
        SetCornerShape(r);
        id = keptId;
        layer = keptLayer;
        lineStyle = keptLineStyle;
        lineWeight = keptWeight;
        color = keptColor;
        mark = keptMark;
        flags = keptFlags;
        scale = keptScale;
        extra = std::move(keptExtra);
        break;
    }
    case 12:
        return ReadProfile(*this, s);
    case 13: case 14:
        return ReadTextPayload(*this, s);
    case 24:
        break;
    default:
        if (kind >= 13 && kind <= kLastEntityKind) {
            const auto& ops = KindOperations(kind);
            if (!ops.readPayload) {
                RefuseKind(s, kind);
                return 0;
            }
            // For these kinds the outline block stands before the payload, as in WriteRecord.
            if (!ReadPcurveBlock(s))
                return 0;
            if (!ops.readPayload(*this, s, drawing, resolveRelative)) {
                // Fails the stream too, so that a payload reader that merely returned 0 also stops
                // any reading of later records from a wrong position.
                s.Fail();
                return 0;
            }
        }
        break;
    }
    return s.Failed() ? 0 : 1;
}

}  // namespace velmora

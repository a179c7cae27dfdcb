// The stored forms and copies of the annotation kinds 19-23 and 26, and their slots in the
// entity record.
#include "drawing/database/annotation_kinds.h"

#include "drawing/database/stream_fields.h"
#include "drawing/model/kind_operations.h"
#include "drawing/model/record_stream.h"
#include "kernel/curves/curve.h"

#include <cmath>

namespace velmora {

namespace {

// Saves and loads the definitions of the annotation kinds and plugs these routines, with
// regeneration and extents, into the per-kind operation slots. Each Read takes the fields in the
// exact order its Write puts them, with no tags between, so a change to one must be made to the
// other. Field errors gather in the stream and are checked at the end of a record. A loaded record
// reaches the entity only when it was read whole. Drawn geometry is not stored, so Extents may
// have to regenerate it first.
void WritePoint(CRecordStream& s, const CPenPoint& p)
{
    s.WriteDouble(p.x);
    s.WriteDouble(p.y);
}

void ReadPoint(CRecordStream& s, CPenPoint& p)
{
    s.ReadDouble(p.x);
    s.ReadDouble(p.y);
}

void WriteStyle(CRecordStream& s, const CDimensionData& d)
{
    // A record without a style is stored with default values, because ReadStyle expects a style at
    // the end of each dimension record.
    const CDimStyle defaults;
    (d.style ? *d.style : defaults).Write(s, true);
}

bool ReadStyle(CRecordStream& s, CDimensionData& d)
{
    if (!d.style)
        d.style = std::make_unique<CDimStyle>();
    // The style is the last field of these records, so this one test of the stream also covers the
    // reads before it, which go unchecked.
    if (s.Failed() || !d.style->Read(s, true)) {
        s.Fail();
        return false;
    }
    return true;
}

// Both the kind number and the type of the data must match, otherwise the result is null. The
// entity keeps ownership, and the pointer dies when its kindData is replaced.
template <typename T> T* DataOf(const CCurveEntity& e, int kind)
{
    return e.kind == kind ? dynamic_cast<T*>(e.kindData.get()) : nullptr;
}

// An entity of these kinds without its record is no annotation that could be stored: writing
// defaults in its place would make one up.
template <typename T, int Kind> int WritePayload(const CCurveEntity& e, CRecordStream& s)
{
    const T* d = DataOf<T>(e, Kind);
    if (!d) {
        s.Fail();
        return 0;
    }
    return d->Write(s);
}

// Reads into a new record and hands it over only on success, so after a failed read the entity
// still has the data it had before.
template <typename T, int Kind> int ReadPayload(CCurveEntity& e, CRecordStream& s, CVGXCurves&, bool)
{
    auto d = std::make_unique<T>();
    if (!d->Read(s))
        return 0;
    e.kindData = std::move(d);
    return 1;
}

int ReadAttributePayload(CCurveEntity& e, CRecordStream& s, CVGXCurves&, bool)
{
    auto d = std::make_unique<CAttributeData>();
    if (!d->Read(s))
        return 0;
    e.kindData = std::move(d);
    // Works on the entity, so the new data has to be in place first. It is called here because
    // Regenerate below has no case for kind 26.
    e.RebuildTextOutline();
    return 1;
}

void Regenerate(CCurveEntity& e)
{
    switch (e.kind) {
    case 19:
        RegenerateOrdinateDim(e);
        break;
    case 20:
        RegenerateAngularDim(e);
        break;
    case 21:
        RegenerateRadialDim(e);
        break;
    case 22:
        RegenerateToleranceFrame(e);
        break;
    case 23:
        RegenerateLeader(e);
        break;
    default:
        break;
    }
}

void Widen(CViewExtents& box, const CViewExtents& other, bool& any)
{
    if (!any) {
        // The first box is taken whole, so the default box in out never becomes part of the union.
        box = other;
        any = true;
        return;
    }
    CViewExtents u;
    u.SetUnion(box, other);
    box = u;
}

CViewExtents BoxOf(const kernel::CKCurve* c)
{
    CViewExtents e;
    if (c) {
        e.left = c->box.xmin;
        e.right = c->box.xmax;
        e.bottom = c->box.ymin;
        e.top = c->box.ymax;
    }
    return e;
}

// Outline, text frame and, for leaders and frames, the generated drawing.
int Extents(CCurveEntity& e, CViewExtents& out)
{
    // Returns 0 for an entity without dimension data or of another kind, and 1 otherwise, even
    // when no part had a box and out keeps its default value.
    CDimensionData* d = DimensionDataOf(e);
    if (!d)
        return 0;
    out = CViewExtents();
    bool any = false;
    switch (e.kind) {
    case 19:
    case 20:
    case 21: {
        if (!e.curve)
            Regenerate(e);
        // The returned frame belongs to this function, so it is freed as soon as its box has been
        // copied into out.
        kernel::CKCurve* frame = e.kind == 19 ? GetOrdinateDimTextBox(e, nullptr)
            : e.kind == 20                    ? GetAngularDimTextBox(e, nullptr)
                                              : GetRadialDimTextBox(e, nullptr);
        if (frame)
            Widen(out, BoxOf(frame), any);
        if (frame)
            kernel::CurveFree(frame);
        break;
    }
    case 22:
        if (!e.curve)
            RegenerateToleranceFrame(e);
        if (d->generated && d->generated->GetSize() > 0)
            Widen(out, d->generated->GetExtents(false), any);
        break;
    case 23: {
        CLeaderData* l = LeaderOf(e);
        // A leader with fewer than two points has no path to rebuild, so no regeneration is asked
        // for.
        if (l && l->points.GetSize() > 1 && !e.curve)
            RegenerateLeader(e);
        // The texts may have been dropped, for example by DropDimGeometry, while the outline
        // remained. The box would then miss the annotation, so the geometry is built first,
        // without a render context.
        if (l && d->generated && d->generated->GetSize() == 0 && (!l->lines.empty() || l->tolerance))
            BuildLeaderGeometry(e, nullptr);
        if (d->generated && d->generated->GetSize() > 0)
            Widen(out, d->generated->GetExtents(false), any);
        break;
    }
    default:
        return 0;
    }
    if (e.curve)
        Widen(out, BoxOf(e.curve), any);
    return 1;
}

} // namespace

// ---- radial ----

int CRadialDimData::Write(CRecordStream& s) const
{
    // The three doubles come first, then points, flags and words in this fixed order. measured and
    // the formatted text block are left out, since they follow from the stored fields.
    for (double v : { radius, leaderLength, angle })
        s.WriteDouble(v);
    WritePoint(s, centre);
    s.WriteUInt8(diameter);
    s.WriteInt32(word1);
    s.WriteInt32(word2);
    WritePoint(s, leaderStart);
    WritePoint(s, leaderEnd);
    s.WriteUInt8(textAngleLocked);
    s.WriteDouble(textAngle);
    s.WriteUInt8(textPlaced);
    WritePoint(s, textPosition);
    s.WriteCountedString(textOverride);
    WriteStyle(s, *this);
    return s.Failed() ? 0 : 1;
}

int CRadialDimData::Read(CRecordStream& s)
{
    for (double* v : { &radius, &leaderLength, &angle })
        s.ReadDouble(*v);
    ReadPoint(s, centre);
    s.ReadUInt8(diameter);
    s.ReadInt32(word1);
    s.ReadInt32(word2);
    ReadPoint(s, leaderStart);
    ReadPoint(s, leaderEnd);
    s.ReadUInt8(textAngleLocked);
    s.ReadDouble(textAngle);
    s.ReadUInt8(textPlaced);
    ReadPoint(s, textPosition);
    s.ReadCountedString(textOverride);
    if (!ReadStyle(s, *this))
        return 0;
    // Only the value 1 means a diameter: radius 5 then measures 10, and with any other flag value
    // it measures 5.
    measured = diameter == 1 ? 2.0 * radius : radius;
    return 1;
}

// ---- angular ----

int CAngularDimData::Write(CRecordStream& s) const
{
    for (const CPenPoint* p : { &p0, &p1, &p2, &p3 })
        WritePoint(s, *p);
    s.WriteInt16(mode);
    for (std::int32_t w : words)
        s.WriteInt32(w);
    for (std::uint8_t b : { swapped, leg1Reversed, leg2Reversed })
        s.WriteUInt8(b);
    WritePoint(s, vertex);
    for (double v : { radius, a1, a2, gap1, gap2 })
        s.WriteDouble(v);
    WritePoint(s, leaderStart);
    WritePoint(s, leaderEnd);
    s.WriteUInt8(textAngleLocked);
    s.WriteDouble(textAngle);
    s.WriteUInt8(textPlaced);
    WritePoint(s, textPosition);
    s.WriteCountedString(textOverride);
    WriteStyle(s, *this);
    return s.Failed() ? 0 : 1;
}

int CAngularDimData::Read(CRecordStream& s)
{
    for (CPenPoint* p : { &p0, &p1, &p2, &p3 })
        ReadPoint(s, *p);
    s.ReadInt16(mode);
    for (std::int32_t& w : words)
        s.ReadInt32(w);
    for (std::uint8_t* b : { &swapped, &leg1Reversed, &leg2Reversed })
        s.ReadUInt8(*b);
    ReadPoint(s, vertex);
    for (double* v : { &radius, &a1, &a2, &gap1, &gap2 })
        s.ReadDouble(*v);
    ReadPoint(s, leaderStart);
    ReadPoint(s, leaderEnd);
    s.ReadUInt8(textAngleLocked);
    s.ReadDouble(textAngle);
    s.ReadUInt8(textPlaced);
    ReadPoint(s, textPosition);
    s.ReadCountedString(textOverride);
    if (!ReadStyle(s, *this))
        return 0;
    // Recomputed from the stored angles in radians, without wrapping: 0.5 and 2.0 give 1.5, and an
    // a2 below a1 gives a negative value.
    measured = a2 - a1;
    return 1;
}

// ---- ordinate ----

int COrdinateDimData::Write(CRecordStream& s) const
{
    for (const CPenPoint* p : { &origin, &feature, &textPosition })
        WritePoint(s, *p);
    s.WriteInt32(word1);
    s.WriteInt32(word2);
    s.WriteInt32(mode);
    s.WriteUInt8(textAngleLocked);
    s.WriteDouble(textAngle);
    s.WriteCountedString(textOverride);
    WriteStyle(s, *this);
    return s.Failed() ? 0 : 1;
}

int COrdinateDimData::Read(CRecordStream& s)
{
    for (CPenPoint* p : { &origin, &feature, &textPosition })
        ReadPoint(s, *p);
    s.ReadInt32(word1);
    s.ReadInt32(word2);
    s.ReadInt32(mode);
    s.ReadUInt8(textAngleLocked);
    s.ReadDouble(textAngle);
    s.ReadCountedString(textOverride);
    // measured is not set here, unlike in the radial and angular records, so a new record keeps 0
    // until the value is worked out from the points.
    return ReadStyle(s, *this) ? 1 : 0;
}

// ---- tolerance record and frame ----

void CToleranceRecord::Write(CRecordStream& s) const
{
    s.WriteUInt8(symbol[0]);
    s.WriteUInt8(symbol[1]);
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 2; ++k)
            s.WriteUInt8(leading[row][k]);
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 2; ++k)
            s.WriteUInt8(trailing[row][k]);
    // The strings run by column, both rows of the first value and then both rows of the second:
    // [0][0], [1][0], [0][1], [1][1]. The byte cells above run by row, so the loops cannot be
    // merged. The datums below follow the same pattern.
    for (int k = 0; k < 2; ++k)
        for (int row = 0; row < 2; ++row)
            s.WriteCountedString(values[row][k]);
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 3; ++k)
            s.WriteUInt8(datumSymbols[row][k]);
    for (int k = 0; k < 3; ++k)
        for (int row = 0; row < 2; ++row)
            s.WriteCountedString(datums[row][k]);
    s.WriteCountedString(heightText);
    s.WriteCountedString(identifier);
    s.WriteUInt8(heightSymbol);
}

bool CToleranceRecord::Read(CRecordStream& s)
{
    // Mirrors the loop nesting of Write exactly; a swapped pair of loops could still read without
    // error and put texts into the wrong cells.
    s.ReadUInt8(symbol[0]);
    s.ReadUInt8(symbol[1]);
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 2; ++k)
            s.ReadUInt8(leading[row][k]);
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 2; ++k)
            s.ReadUInt8(trailing[row][k]);
    for (int k = 0; k < 2; ++k)
        for (int row = 0; row < 2; ++row)
            s.ReadCountedString(values[row][k]);
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 3; ++k)
            s.ReadUInt8(datumSymbols[row][k]);
    for (int k = 0; k < 3; ++k)
        for (int row = 0; row < 2; ++row)
            s.ReadCountedString(datums[row][k]);
    s.ReadCountedString(heightText);
    s.ReadCountedString(identifier);
    s.ReadUInt8(heightSymbol);
    return !s.Failed();
}

int CToleranceFrameData::Write(CRecordStream& s) const
{
    WritePoint(s, position);
    s.WriteDouble(rotation);
    tolerance.Write(s);
    WriteStyle(s, *this);
    return s.Failed() ? 0 : 1;
}

int CToleranceFrameData::Read(CRecordStream& s)
{
    ReadPoint(s, position);
    s.ReadDouble(rotation);
    // The result can be ignored, because a failure stays in the stream and ReadStyle tests it
    // before reading the style.
    tolerance.Read(s);
    return ReadStyle(s, *this) ? 1 : 0;
}

// ---- leader ----

void CLeaderFormat::Write(CRecordStream& s) const
{
    // Eighteen bytes written field by field: three shorts, a byte, a four-byte number, two shorts
    // and three bytes. Writing the struct as one block would add padding.
    s.WriteInt16(value1);
    s.WriteInt16(value2);
    s.WriteInt16(value3);
    s.WriteUInt8(flag1);
    s.WriteInt32(value4);
    s.WriteInt16(leftAttachment);
    s.WriteInt16(rightAttachment);
    s.WriteUInt8(leftBlockAlignment);
    s.WriteUInt8(frame);
    s.WriteUInt8(underline);
}

void CLeaderFormat::Read(CRecordStream& s)
{
    s.ReadInt16(value1);
    s.ReadInt16(value2);
    s.ReadInt16(value3);
    s.ReadUInt8(flag1);
    s.ReadInt32(value4);
    s.ReadInt16(leftAttachment);
    s.ReadInt16(rightAttachment);
    s.ReadUInt8(leftBlockAlignment);
    s.ReadUInt8(frame);
    s.ReadUInt8(underline);
}

// Written out because the tolerance is held by a unique_ptr, which cannot be copied; the copy gets
// its own record. Clone relies on this constructor, and a new member must be added here by hand or
// copies lose it.
CLeaderData::CLeaderData(const CLeaderData& other)
    : CDimensionData(other)
    , points(other.points)
    , spline(other.spline)
    , format(other.format)
    , lines(other.lines)
    , rotation(other.rotation)
{
    if (other.tolerance)
        tolerance = std::make_unique<CToleranceRecord>(*other.tolerance);
}

int CLeaderData::Write(CRecordStream& s) const
{
    s.WriteInt32(points.GetSize());
    for (int i = 0; i < points.GetSize(); ++i)
        WritePoint(s, *points[i]);
    s.WriteUInt8(spline);
    format.Write(s);
    s.WriteInt32(static_cast<std::int32_t>(lines.size()));
    for (const std::string& line : lines)
        s.WriteCountedString(line);
    s.WriteUInt8(tolerance ? 1 : 0);
    if (tolerance)
        tolerance->Write(s);
    s.WriteDouble(rotation);
    WriteStyle(s, *this);
    return s.Failed() ? 0 : 1;
}

int CLeaderData::Read(CRecordStream& s)
{
    points.RemoveAll();
    std::int32_t n = 0;
    // A point takes 16 bytes, two doubles, which is the size per item handed to the count check.
    if (!s.ReadCount(n, 16))
        return 0;
    for (std::int32_t i = 0; i < n; ++i) {
        double x = 0.0, y = 0.0;
        s.ReadDouble(x);
        s.ReadDouble(y);
        points.Add(x, y, 1);
    }
    s.ReadUInt8(spline);
    format.Read(s);
    lines.clear();
    // Each line is at least its byte count.
    if (!s.ReadCount(n, 4))
        return 0;
    lines.resize(static_cast<std::size_t>(n));
    for (std::string& line : lines)
        s.ReadCountedString(line);
    // Clearing the old record first makes a leader stored without a tolerance end up with null. On
    // reading, any nonzero presence byte means that a record follows.
    tolerance.reset();
    std::uint8_t present = 0;
    s.ReadUInt8(present);
    if (present != 0) {
        tolerance = std::make_unique<CToleranceRecord>();
        tolerance->Read(s);
    }
    s.ReadDouble(rotation);
    return ReadStyle(s, *this) ? 1 : 0;
}

// ---- attribute ----

int CAttributeData::Write(CRecordStream& s) const
{
    // The text, the placement doubles, the justification and the style are inherited; the
    // attribute's own strings, flags and numbers are stored between them.
    s.WriteCountedString(text);
    s.WriteCountedString(secondText);
    s.WriteCountedString(valueText);
    for (std::uint8_t b : { showValue, hidden, flag3, flag4, flag5 })
        s.WriteUInt8(b);
    s.WriteInt16(valueFormat);
    s.WriteInt16(value6);
    for (double v : { insertX, insertY, alignX, alignY, rotation, width })
        s.WriteDouble(v);
    s.WriteInt32(justification);
    style.Write(s, true);
    return s.Failed() ? 0 : 1;
}

int CAttributeData::Read(CRecordStream& s)
{
    s.ReadCountedString(text);
    s.ReadCountedString(secondText);
    s.ReadCountedString(valueText);
    for (std::uint8_t* b : { &showValue, &hidden, &flag3, &flag4, &flag5 })
        s.ReadUInt8(*b);
    s.ReadInt16(valueFormat);
    s.ReadInt16(value6);
    for (double* v : { &insertX, &insertY, &alignX, &alignY, &rotation, &width })
        s.ReadDouble(*v);
    s.ReadInt32(justification);
    // Same end check as in ReadStyle, but the style is a plain member here, so there is none to
    // create.
    if (s.Failed() || !style.Read(s, true)) {
        s.Fail();
        return 0;
    }
    return 1;
}

// ---- access and registration ----

CRadialDimData* RadialDimOf(const CCurveEntity& e)
{
    // The kind number passed here has to agree with the one RegisterAnnotationKinds uses for the
    // same type, or loaded data would not be found.
    return DataOf<CRadialDimData>(e, 21);
}
CAngularDimData* AngularDimOf(const CCurveEntity& e)
{
    return DataOf<CAngularDimData>(e, 20);
}
COrdinateDimData* OrdinateDimOf(const CCurveEntity& e)
{
    return DataOf<COrdinateDimData>(e, 19);
}
CToleranceFrameData* ToleranceFrameOf(const CCurveEntity& e)
{
    return DataOf<CToleranceFrameData>(e, 22);
}
CLeaderData* LeaderOf(const CCurveEntity& e)
{
    return DataOf<CLeaderData>(e, 23);
}
CAttributeData* AttributeOf(const CCurveEntity& e)
{
    return DataOf<CAttributeData>(e, 26);
}

void RegisterAnnotationKinds()
{
    auto fill = [](int kind, auto write, auto read) {
        CKindOperations& ops = KindOperations(kind);
        ops.writePayload = write;
        ops.readPayload = read;
        // Kind 26 keeps whatever extents and regenerate operations its slot already has, since the
        // two functions here have no case for it.
        if (kind != 26) {
            ops.extents = Extents;
            ops.regenerate = Regenerate;
        }
    };
    fill(19, WritePayload<COrdinateDimData, 19>, ReadPayload<COrdinateDimData, 19>);
    fill(20, WritePayload<CAngularDimData, 20>, ReadPayload<CAngularDimData, 20>);
    fill(21, WritePayload<CRadialDimData, 21>, ReadPayload<CRadialDimData, 21>);
    fill(22, WritePayload<CToleranceFrameData, 22>, ReadPayload<CToleranceFrameData, 22>);
    fill(23, WritePayload<CLeaderData, 23>, ReadPayload<CLeaderData, 23>);
    fill(26, WritePayload<CAttributeData, 26>, ReadAttributePayload);
}

} // namespace velmora

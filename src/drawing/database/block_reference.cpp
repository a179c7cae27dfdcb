/*
 * Turns a reference to a named block into drawable entities: the block's definition is copied
 * through a transform made of offset, scale and placement, and attribute texts are added.
 * ExpandBlockRef does this work and fills the generated list, a cache that can be emptied and
 * rebuilt from the stored fields. Moving, drawing, measuring and exploding all lean on that list
 * or on ExpandBlockRef. A thread-local record shared by nested expansions stops cycles and caps
 * the total output. After an expansion the entity's own curve is a rectangle around the generated
 * entities, which serves as its extents.
 */
#include "drawing/database/block_reference.h"

#include "drawing/database/annotation_kinds.h"
#include "drawing/database/block_table.h"
#include "drawing/database/render_context.h"
#include "drawing/database/xref_reference.h"
#include "drawing/model/kind_operations.h"
#include "drawing/model/record_stream.h"
#include "drawing/model/vgx_curves.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve.h"
#include "drawing/model/segment.h"
#include "shared/geometry/point_array.h"
#include "platform/reporter.h"
#include "shared/settings/ini_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace velmora {

CBlockRefData::CBlockRefData(CVGXCurves& host)
    : attributes(std::make_unique<CVGXCurves>(host)), generated(std::make_unique<CVGXCurves>(host))
{
}

CBlockRefData::~CBlockRefData() = default;

// The generated list of this object acts as the host of the copy, so both look blocks and layers
// up in the same place until RehostBlockRef moves the copy elsewhere.
std::unique_ptr<CKindData> CBlockRefData::Clone() const
{
    auto copy = std::make_unique<CBlockRefData>(*generated);
    copy->CopyFrom(*this);
    return copy;
}

void CBlockRefData::CopyFrom(const CBlockRefData& source)
{
    // Self-assignment would replace the attribute list with a new one before the loop below reads
    // it, and the attributes would be lost.
    if (&source == this)
        return;
    blockName = source.blockName;
    offsetX = source.offsetX;
    offsetY = source.offsetY;
    scale = source.scale;
    generated = std::make_unique<CVGXCurves>(*source.generated);
    attributes = std::make_unique<CVGXCurves>(*source.attributes);
    // The new list takes the source only as its host, as in the constructor, so the attribute
    // entities have to be added one by one.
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

// Reads the fields in the exact order Write stores them. A failure can leave the object partly
// filled, which is why ReadPayload reads into a fresh object and attaches it only on success.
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
    // Generated entities are not part of the record; an empty list makes DrawBlockRef and Extents
    // expand again from the values just read.
    generated->RemoveAll();
    return s.Failed() ? 0 : 1;
}

CBlock* CBlockRefData::FindBlock() const
{
    return generated->blocks ? generated->blocks->FindByName(blockName) : nullptr;
}

// Gives the point of the definition that lands on the insertion point. The offset is stored in
// scaled units, so it is divided by the scale first: offset 10, scale 2 and a block base of 3 give
// 10 / 2 + 3 = 8. A zero scale drops the offset instead of dividing by zero.
CPenPoint CBlockRefData::GetBasePoint(const CBlock* block) const
{
    CPenPoint p;
    if (!block)
        return p;
    p.x = (scale != 0.0 ? offsetX / scale : 0.0) + block->basePoint.x;
    p.y = (scale != 0.0 ? offsetY / scale : 0.0) + block->basePoint.y;
    return p;
}

// The order matters: the base point goes to the origin, scaling happens there, and the placement
// comes last. With base 8 and scale 2, a definition point at x = 10 reaches (10 - 8) * 2 = 4
// before the placement turns and moves it. A null block gives a default transform.
CTransform2D CBlockRefData::GetTransform(const CBlock* block) const
{
    CTransform2D t;
    if (!block)
        return t;
    const CPenPoint base = GetBasePoint(block);
    t.Translate(-base.x, -base.y);
    t.ScaleAbout(CPenPoint(), scale, scale);
    t.Multiply(placement);
    return t;
}

void CBlockRefData::ApplyMatrix(const CTransform2D& t)
{
    placement.Multiply(t);
    generated->RemoveAll();
}

// Moves the data to another drawing, whose tables then serve the block and layer lookups. The host
// must not be this object's own generated list, because that list is destroyed before the host is
// used a second time.
CVGXCurves& CBlockRefData::Rehost(CVGXCurves& host)
{
    generated = std::make_unique<CVGXCurves>(host);
    auto moved = std::make_unique<CVGXCurves>(host);
    moved->MoveEntitiesFrom(*attributes);
    moved->ResetLastId();
    attributes = std::move(moved);
    return *generated;
}

// Gives null for another kind, for missing data and for data of another type. The functions below
// use this as their only kind check, so they can be called with any entity.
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

CVGXCurves* GetBlockRefDrawing(const CCurveEntity& entity)
{
    const CBlockRefData* d = BlockRefDataOf(entity);
    return d ? d->generated.get() : nullptr;
}

namespace {

// The expansion under way on this thread: the blocks being expanded, outermost first, and the
// entities generated so far.
struct CExpansion {
    // A name is present only while its block is being expanded. The same block may therefore occur
    // many times side by side, but not inside itself.
    std::vector<std::string> blocks;
    int generated = 0;
    bool reported = false;
};
thread_local CExpansion* g_expansion = nullptr;

// Serves both the cycle and the entity limit. The flag lives in the shared record, so one
// outermost expansion warns at most once, however many nested references are refused.
void RefuseExpansion(CExpansion& x, const std::string& name)
{
    if (x.reported)
        return;
    x.reported = true;
    ReportWarning(kMsgBlockExpansionRefused, name.c_str(), kMaxBlockExpansionEntities);
}

// The value -2 means "as the block"; other values, including -1 for "as the layer", pass through
// unchanged.
std::int16_t ResolveByBlock(std::int16_t value, int byBlock)
{
    return value == -2 ? static_cast<std::int16_t>(byBlock) : value;
}

}  // namespace

void SetRectangleOutline(CCurveEntity& e, const CViewExtents& x)
{
    if (e.curve) {
        kernel::CurveFree(e.curve);
        e.curve = nullptr;
    }
    // The first corner is repeated to close the outline. The order of the corners also matters to
    // ReferenceHandlePoint, which takes the second side, the right one, as the height.
    const kernel::CKPoint corners[5] = { { x.left, x.top }, { x.right, x.top }, { x.right, x.bottom },
                                         { x.left, x.bottom }, { x.left, x.top } };
    e.curve = kernel::CurvePcurveFromPoints(corners, 5);
    e.FreeDisplayCurve();
    e.Invalidate();
}

void RebuildBlockRefOutline(CCurveEntity& e)
{
    CBlockRefData* d = BlockRefDataOf(e);
    if (!d)
        return;
    d->generated->RecalcExtents();
    SetRectangleOutline(e, d->generated->extents);
}

// Depth -1 explodes into the target, 0 expands a reference of the drawing, and 1 or more is a
// nested call. The inherited colour, style and weight are read only from depth 1 on, so the other
// callers pass -1. A missing block or a cycle returns early, leaving the generated list empty and,
// unless exploding, the entity without a curve.
void ExpandBlockRef(CCurveEntity& e, CVGXCurves* target, int depth, int colour, int lineStyle, int lineWeight,
                    const CTransform2D* transform)
{
    CBlockRefData* d = BlockRefDataOf(e);
    if (!d)
        return;
    const bool explode = depth == -1;
    if (!explode && e.curve) {
        kernel::CurveFree(e.curve);
        e.curve = nullptr;
    }
    d->generated->RemoveAll();
    const CBlock* block = d->FindBlock();
    if (!block)
        return;

    // The outermost call lends its local record to the thread and nested calls find it there. The
    // guard below clears the pointer on every return, so it cannot outlive the record.
    CExpansion own;
    const bool outermost = g_expansion == nullptr;
    if (outermost)
        g_expansion = &own;
    CExpansion& x = *g_expansion;
    struct CLeave {
        bool outermost;
        ~CLeave()
        {
            if (outermost)
                g_expansion = nullptr;
        }
    } leave { outermost };
    for (const std::string& active : x.blocks)
        if (CBlockTable::CompareNames(active, block->name) == 0) {
            RefuseExpansion(x, block->name);
            return;
        }
    x.blocks.push_back(block->name);

    // The reference's own transform comes first and that of the enclosing reference after it, so a
    // nested block is placed within its parent before the parent is placed in the drawing.
    CTransform2D t = d->GetTransform(block);
    if (transform)
        t.Multiply(*transform);
    CVGXCurves& into = target ? *target : *d->generated;

    std::int16_t l = e.color, h = e.lineStyle, g = e.lineWeight;
    // Writing to the entity is harmless here, since at this depth it is the local copy made by the
    // loop below and not the one in the definition.
    if (depth >= 1) {
        e.color = ResolveByBlock(e.color, colour);
        e.lineStyle = ResolveByBlock(e.lineStyle, lineStyle);
        e.lineWeight = ResolveByBlock(e.lineWeight, lineWeight);
        l = e.color;
        h = e.lineStyle;
        g = e.lineWeight;
    } else {
        // Finds concrete values to hand down. Colour -1 on a layer of colour 3 gives 3, and -2,
        // with no enclosing block to ask, gives 7. Without a layer, -1 stays as it is.
        const CLayer* layer = d->generated->layers ? d->generated->layers->GetLayer(e.layer) : nullptr;
        l = e.color == -2 ? 7 : e.color == -1 && layer ? static_cast<std::int16_t>(layer->colour) : e.color;
        h = e.lineStyle == -2 ? -3 : e.lineStyle == -1 && layer ? layer->lineStyle : e.lineStyle;
        g = e.lineWeight == -2 ? 0 : e.lineWeight == -1 && layer ? layer->lineWeight : e.lineWeight;
    }
    const int next = depth + 1;
    const CVGXCurves& definition = *block->definition;
    for (int i = 0; i < definition.GetSize(); ++i) {
        const CCurveEntity& source = *definition.GetAt(i);
        if (x.generated >= kMaxBlockExpansionEntities) {
            RefuseExpansion(x, block->name);
            break;
        }
        // Nested references are flattened into the same list, so the result holds their contents
        // and not the references. When exploding, they are copied as references and only one level
        // is dissolved.
        if (source.kind == 25 && !explode) {
            if (next >= kMaxBlockExpansionDepth)
                continue;
            // The definition is shared by all references to the block, so the nested one is
            // expanded from a copy. It needs the new host before the call, because its block and
            // layer are looked up through its data.
            CCurveEntity nested;
            nested.CopyFrom(source);
            nested.id = -1;
            RehostBlockRef(nested, into);
            ExpandBlockRef(nested, &into, next, nested.color, nested.lineStyle, nested.lineWeight, &t);
            continue;
        }
        // Counts across all nesting levels, since the record is shared; a nested reference adds
        // only its contents, not itself.
        ++x.generated;
        CCurveEntity* copy = into.NewEntity();
        copy->CopyFrom(source);
        if (explode) {
            copy->color = ResolveByBlock(copy->color, l);
            copy->lineStyle = ResolveByBlock(copy->lineStyle, h);
            copy->lineWeight = ResolveByBlock(copy->lineWeight, g);
        }
        copy->ApplyMatrix(t, &into, nullptr, 0);
    }
    const CVGXCurves& attributes = *d->attributes;
    std::string dateFormat;
    bool dateFormatRead = false;
    for (int i = 0; i < attributes.GetSize(); ++i) {
        const CCurveEntity& source = *attributes.GetAt(i);
        const CAttributeData* a = AttributeOf(source);
        if (!a)
            continue;
        if (x.generated >= kMaxBlockExpansionEntities) {
            RefuseExpansion(x, block->name);
            break;
        }
        // Exploding comes before the hidden test, so hidden attributes are carried over too. They
        // stay attributes, with value display switched off.
        if (explode) {
            ++x.generated;
            CCurveEntity* copy = into.NewEntity();
            copy->CopyFrom(source);
            if (CAttributeData* ca = AttributeOf(*copy))
                ca->showValue = 0;
            copy->ApplyMatrix(t, &into, nullptr, 0);
            continue;
        }
        if (a->hidden == 1)
            continue;
        std::string text = a->text;
        if (a->showValue == 1) {
            // The settings are read at most once per call, and only when a date is actually shown.
            if (a->valueFormat == 3 && !dateFormatRead) {
                dateFormat = AttributeDateFormat();
                dateFormatRead = true;
            }
            text = FormatAttributeValue(a->valueText, a->valueFormat, dateFormat);
        }
        if (text.empty())
            continue;
        ++x.generated;
        CCurveEntity* shown = into.NewEntity();
        CPenPoint at;
        at.x = a->insertX;
        at.y = a->insertY;
        shown->MakeText(text, at, a->rotation, a->width, a->style.m_fHeight, a->justification, a->style);
        shown->layer = source.layer;
        shown->color = source.color;
        shown->lineStyle = source.lineStyle;
        shown->lineWeight = source.lineWeight;
        // Only nested levels resolve here. At the outermost level -2 is kept, and DrawBlockRef
        // supplies the reference's own values through the render context.
        if (next > 1) {
            shown->color = ResolveByBlock(shown->color, l);
            shown->lineStyle = ResolveByBlock(shown->lineStyle, h);
            shown->lineWeight = ResolveByBlock(shown->lineWeight, g);
        }
        shown->ApplyMatrix(t, &into, nullptr, 0);
    }
    // Both loops end by break and not by return, so this matches the push above even when the
    // limit was reached.
    x.blocks.pop_back();
    if (!explode)
        RebuildBlockRefOutline(e);
}

// Format 2 strips trailing zeros after a decimal point: "12.500" gives "12.5", while "100" has no
// point and is kept. Format 3 expects a date and gives an empty text if it is invalid, which the
// expansion then leaves out. Other formats return the value unchanged.
std::string FormatAttributeValue(const std::string& value, int format, const std::string& dateFormat)
{
    if (format == 2) {
        if (value.find('.') == std::string::npos)
            return value;
        const std::size_t last = value.find_last_not_of('0');
        return last == std::string::npos ? std::string() : value.substr(0, last + 1);
    }
    if (format != 3)
        return value;
    // Month/day/year, the year of two or four digits; a time after the date is ignored.
    int month = 0, day = 0, year = 0, used = 0;
    // The %n conversion is not counted in the result, so three means that all numbers were read.
    // It gives the position after the year, where only the end or a space is accepted.
    if (std::sscanf(value.c_str(), " %d/%d/%d%n", &month, &day, &year, &used) != 3)
        return std::string();
    const char after = value.c_str()[used];
    if (after != '\0' && after != ' ')
        return std::string();
    // Two-digit years pivot at 50: 49 becomes 2049 and 50 becomes 1950.
    if (year >= 0 && year < 100)
        year += year < 50 ? 2000 : 1900;
    static const int kDays[12] = { 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month is checked before it indexes the table, so the order of these tests must stay.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1] ||
        (month == 2 && day == 29 && !leap))
        return std::string();
    std::tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    // Day of the week by Sakamoto's rule, for the formats that name it.
    static const int kOffsets[12] = { 0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4 };
    // January and February count with the previous year, so the leap day falls at its end. For
    // 3/1/2024: 2024 + 506 - 20 + 5 + 2 + 1 = 2518, and 2518 % 7 = 5, a Friday.
    const int y = month < 3 ? year - 1 : year;
    tm.tm_wday = (y + y / 4 - y / 100 + y / 400 + kOffsets[month - 1] + day) % 7;
    static const int kBefore[12] = { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334 };
    tm.tm_yday = kBefore[month - 1] + day - 1 + (leap && month > 2 ? 1 : 0);
    char out[256];
    // strftime returns 0 when the result does not fit, so an overlong format gives an empty text
    // and the buffer is not read.
    const std::size_t n = dateFormat.empty() ? 0 : std::strftime(out, sizeof out, dateFormat.c_str(), &tm);
    return std::string(out, n);
}

std::string AttributeDateFormat()
{
    std::string f = CIniFile().GetString(kAttributeSettingsSection, kAttributeDateFormatKey, "");
    return f.empty() ? std::string(kDefaultAttributeDateFormat) : f;
}

CPenPoint PlacementOrigin(const CTransform2D& placement)
{
    CPenPoint p;
    placement.TransformPoint(p.x, p.y);
    return p;
}

// Transforms a direction, not a point, so the translation has no effect. A quarter turn maps (1,
// 0) to (0, 1) and gives pi / 2; the result is in radians from -pi to pi.
double PlacementRotation(const CTransform2D& placement)
{
    double vx = 1.0, vy = 0.0;
    placement.TransformVector(vx, vy);
    return std::atan2(vy, vx);
}

CPenPoint GetBlockRefInsertPoint(const CCurveEntity& e)
{
    const CBlockRefData* d = BlockRefDataOf(e);
    return d ? PlacementOrigin(d->placement) : CPenPoint();
}

double GetBlockRefRotation(const CCurveEntity& e)
{
    const CBlockRefData* d = BlockRefDataOf(e);
    return d ? PlacementRotation(d->placement) : 0.0;
}

void SimilarityBlockRef(CCurveEntity& e, const CTransform2D& t)
{
    CBlockRefData* d = BlockRefDataOf(e);
    if (!d)
        return;
    // The attribute texts stay in the block's own coordinates: the expansion places them through
    // the placement, so turning them as well would turn them twice. The outline is rebuilt around
    // what the expansion generates.
    d->ApplyMatrix(t);
    ExpandBlockRef(e, nullptr, 0, -1, -1, -1, nullptr);
}

void TranslateBlockRef(CCurveEntity& e, double dx, double dy)
{
    CBlockRefData* d = BlockRefDataOf(e);
    if (!d)
        return;
    d->placement.Translate(dx, dy);
    // Shifting the existing entities by the same amount keeps them in step with the placement and
    // avoids a new expansion.
    d->generated->TranslateAll(dx, dy);
}

// Adds a point on the rotated x direction, half the outline's height from the insertion point: a
// height of 40 at rotation 0 gives x + 20. Without a usable outline the distance is 10.
void ReferenceHandlePoint(CCurveEntity& e, CPointArray& points)
{
    if (!BlockRefDataOf(e) && !XrefDataOf(e))
        return;
    const CPenPoint p = e.kind == 25 ? GetBlockRefInsertPoint(e) : GetXrefInsertPoint(e);
    const double a = e.kind == 25 ? GetBlockRefRotation(e) : GetXrefRotation(e);
    double half = 10.0;
    CSegmentArray segments;
    if (e.curve && e.GetSegments(segments, false, e.curve) && segments.GetSize() > 1)
        half = 0.5 * std::hypot(segments[1]->endX - segments[1]->startX, segments[1]->endY - segments[1]->startY);
    points.Add(p.x + half * std::cos(a), p.y + half * std::sin(a), 1);
}

int HitTestReference(CCurveEntity& e, double x, double y, double tolerance)
{
    CVGXCurves* drawing = e.kind == 25 ? GetBlockRefDrawing(e) : e.kind == 27 ? GetXrefDrawing(e) : nullptr;
    if (!drawing)
        return 0;
    CViewExtents box = e.GetExtents();
    // The box is a quick rejection; a hit still needs an entity near the point, so empty space
    // inside the outline does not count.
    box.Inflate(tolerance, tolerance);
    if (!box.ContainsPoint(x, y))
        return 0;
    return drawing->PickEntity(x, y, tolerance, false, nullptr, nullptr) ? 1 : 0;
}

int ExplodeBlockRef(CCurveEntity& e, CVGXCurves& target)
{
    if (!BlockRefDataOf(e))
        return 0;
    ExpandBlockRef(e, &target, -1, -1, -1, -1, nullptr);
    return 1;
}

void TransformBlockRef(CCurveEntity& e, const CTransform2D& t)
{
    if (CBlockRefData* d = BlockRefDataOf(e)) {
        d->ApplyMatrix(t);
        ExpandBlockRef(e, nullptr, 0, -1, -1, -1, nullptr);
    }
}

int DrawBlockRef(CCurveEntity& e, CRenderContext& rc)
{
    CBlockRefData* d = BlockRefDataOf(e);
    if (!d)
        return 0;
    if (d->generated->GetSize() == 0)
        ExpandBlockRef(e, nullptr, 0, -1, -1, -1, nullptr);
    // Only the outermost reference sets these values. The previous flag is saved and put back
    // afterwards, so drawing inside another block does not end that block's state early.
    if (!rc.m_bInBlock) {
        rc.m_nBlockColor = e.color;
        rc.m_nBlockLineStyle = e.lineStyle;
        rc.m_nBlockWeight = e.lineWeight;
        rc.m_pBlockLayer = rc.m_pLayers ? rc.m_pLayers->GetLayer(e.layer) : nullptr;
    }
    const int inBlock = rc.m_bInBlock;
    rc.m_bInBlock = 1;
    // Selection is passed to the generated entities on each draw and also cleared there, because
    // they persist between draws and would otherwise stay highlighted.
    const bool selected = (e.flags & kEntitySelected) != 0 && e.mark <= 0;
    for (int i = 0; i < d->generated->GetSize(); ++i) {
        CCurveEntity& g = *d->generated->GetAt(i);
        g.flags = static_cast<std::int16_t>(selected ? (g.flags | kEntitySelected) : (g.flags & ~kEntitySelected));
    }
    d->generated->Draw(rc);
    rc.m_bInBlock = inBlock;
    return 1;
}

namespace {

int Extents(CCurveEntity& e, CViewExtents& out)
{
    const CBlockRefData* d = BlockRefDataOf(e);
    if (!d)
        return 0;
    // Expands as well when only the outline is missing, since the box comes from that curve. If
    // the block cannot be found there is still no curve, and 0 is returned.
    if (d->generated->GetSize() == 0 || !e.curve)
        ExpandBlockRef(e, nullptr, 0, -1, -1, -1, nullptr);
    if (!e.curve)
        return 0;
    out.left = e.curve->box.xmin;
    out.right = e.curve->box.xmax;
    out.bottom = e.curve->box.ymin;
    out.top = e.curve->box.ymax;
    return 1;
}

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
    ops.extents = Extents;
}

}  // namespace velmora

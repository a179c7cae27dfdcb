// Closed profiles: the kind data of kind 12, making a profile from an entity, its members
// (holes), the admission tests and the label point.
#include "drawing/model/closed_profile.h"

#include "drawing/model/drawing_settings.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "platform/reporter.h"

#include <cmath>

namespace velmora {

using namespace kernel;

// Members are copied into a drawing owned by this object, so the two profiles share none. The
// hatch records are not copied: the ones held here belonged to the previous pattern and holes, and
// are dropped.
void CProfileData::CopyFrom(const CProfileData& source)
{
    // Without this test a self-copy would empty the member list before reading from it.
    if (&source == this)
        return;
    labelPoint = source.labelPoint;
    fillColor = source.fillColor;
    filled = source.filled;
    transparency = source.transparency;
    hatchPattern = source.hatchPattern;
    patternScale = source.patternScale;
    patternAngle = source.patternAngle;
    labelFailureReported = source.labelFailureReported;
    hatchRecords.reset();
    if (source.members) {
        if (members)
            members->RemoveAll();
        else
            members = std::make_unique<CVGXCurves>();
        members->AppendDrawing(*source.members);
    } else {
        members.reset();
    }
}

std::unique_ptr<CKindData> CProfileData::Clone() const
{
    auto copy = std::make_unique<CProfileData>();
    copy->CopyFrom(*this);
    return copy;
}

int CProfileData::AddEmptyMember()
{
    if (!members)
        members = std::make_unique<CVGXCurves>();
    members->AddEmptyEntity();
    return 1;
}

int CProfileData::AddMember(CCurveEntity& entity, bool check, bool fitArcs, bool force)
{
    if (check && !entity.IsSimpleClosed())
        return 0;
    if (!members)
        members = std::make_unique<CVGXCurves>();
    CCurveEntity copy;
    entity.ToPolylineCopy(copy, fitArcs, force);
    // Kind 0 is how ToPolylineCopy says that the entity has no polyline form; its return value
    // does not tell.
    if (copy.kind == 0) {
        const int index = members->AddEntityCopy(entity, -998);
        members->GetAt(index)->lineStyle = -1;
    } else {
        members->AddEntityCopy(copy, -998);
    }
    // The new hole may cover the present label point. Any pen value other than 1 makes the next
    // GetLabelPoint search again.
    if (IsLabelValid())
        labelPoint.pen = 255;
    // The geometry is different now, so a new failure may be reported once more.
    labelFailureReported = false;
    return 1;
}

// Null for any other kind, and also for kind 12 whose data is absent or of another class, so
// callers need this one test only.
CProfileData* CCurveEntity::Profile() const
{
    return kind == 12 ? dynamic_cast<CProfileData*>(kindData.get()) : nullptr;
}

int CCurveEntity::GetProfileMemberCount() const
{
    const CProfileData* p = Profile();
    return p ? p->GetMemberCount() : 0;
}

CCurveEntity* CCurveEntity::GetProfileMember(int i) const
{
    const CProfileData* p = Profile();
    return p ? p->GetMember(i) : nullptr;
}

// Lines, arcs and other kinds without a case leave `out` empty with kind 0, and the result is
// still 1. Callers must therefore look at `out.kind`.
int CCurveEntity::ToPolylineCopy(CCurveEntity& out, bool fitArcs, bool force)
{
    out.Reset(false, false);
    switch (kind) {
    case 5: {
        CKPoint centre {};
        double r = 0;
        const CKCurve* c = GetCurve(0);
        if (c && CurveArcData(c, &centre, &r, nullptr, nullptr, nullptr)) {
            // A circle becomes two half turns from its rightmost point: centre (5,0) and radius 2
            // give (7,0), (3,0) and back to (7,0).
            out.BeginPolyline(centre.x + r, centre.y);
            out.ArcTo(centre.x, centre.y, r, 0.0, M_PI, 1, 0);
            out.ArcTo(centre.x, centre.y, r, M_PI, M_PI, 1, 0);
        }
        break;
    }
    case 6: case 13: case 15: case 16: case 26:
        if (curve)
            out.SetCurve(curve, true, 6);
        break;
    case 7: case 8: case 11:
        if (kind == 11)
            GetCurve(0);  // its outline is built from the corners on first use
        if (CKCurve* display = BuildDisplayCurve())
            out.SetCurve(display, false, 6);
        break;
    default:
        break;
    }
    if (out.kind != 0 && fitArcs)
        out.FitArcs(DrawingTolerance(), nullptr, force);
    return 1;
}

// Kinds 10 and 12 are refused outright, so a profile cannot pass the check as the outline or hole
// of another one.
int CCurveEntity::IsSimpleClosed()
{
    if (kind == 12 || kind == 10)
        return 0;
    CKCurve* c = GetCurve(0);
    if (!c || !IsClosed())
        return 0;
    CKList* crossings = ListNew();
    const int n = CurveSelfIntersect(c, crossings);
    ListFreeWith(crossings, MemDiscard);
    // A single reported crossing is still accepted; two or more are not.
    return n < 2 ? 1 : 0;
}

// Tests one point for being inside and then requires that the outlines do not meet. Together these
// place the whole of a connected curve inside, without testing its other points. Kind 10 counts as
// inside without any test.
int CCurveEntity::ContainsEntityInside(CCurveEntity& other)
{
    if (other.kind == 10)
        return 1;
    double x = 0, y = 0;
    if (!other.GetEndPoint(0, x, y) || !ContainsPoint(x, y))
        return 0;
    CPointArray hits;
    IntersectWith(other, hits, false);
    return hits.GetSize() == 0 ? 1 : 0;
}

// The old geometry goes before the source is checked, so a 0 result leaves this entity reset, not
// as it was before the call.
int CCurveEntity::SetProfile(CCurveEntity& source, bool check, bool fitArcs, bool force)
{
    // A profile made from itself reads its outline before the geometry goes.
    CCurveEntity self;
    CCurveEntity* from = &source;
    if (&source == this) {
        self.CopyFrom(*this);
        from = &self;
    }
    FreeGeometry();
    if (check && !from->IsSimpleClosed()) {
        Reset(false, false);
        return 0;
    }
    CCurveEntity polyline;
    from->ToPolylineCopy(polyline, fitArcs, force);
    // An entity without a polyline form may still serve with its own curve, provided that it is a
    // kCurvePcurve.
    const CKCurve* c = polyline.kind != 0 ? polyline.curve : from->GetCurve(0);
    if (!c || c->type != kCurvePcurve) {
        Reset(false, false);
        return 0;
    }
    // The outline needs its own copy, because `polyline` and `self` are destroyed when this
    // function returns.
    CKCurve* outline = CurveCopy(c);
    // Profile data already attached is reused, along with its members, fill and hatch.
    if (!Profile())
        kindData = std::make_unique<CProfileData>();
    // The kind must be set before the next call to Profile(), which answers null for anything but
    // kind 12.
    kind = 12;
    curve = outline;
    // A label placed for another outline may lie outside this one.
    CProfileData* p = Profile();
    if (p->IsLabelValid())
        p->labelPoint.pen = 255;
    p->labelFailureReported = false;
    flags |= kEntityChanged;
    Invalidate();
    return curve ? 1 : 0;
}

int CCurveEntity::AddHole(CCurveEntity& entity, bool check, bool fitArcs, bool force)
{
    CProfileData* p = Profile();
    if (!p)
        return 0;
    // With `check` set, only a closed polyline that CanAddHole accepts gets through. AddMember is
    // then called with its own check off, whether or not this one ran.
    if (check && (entity.kind != 6 || !entity.IsClosed() || !CanAddHole(entity)))
        return 0;
    p->AddMember(entity, false, fitArcs, force);
    FreeCachedObjects();
    return 1;
}

// A hole must lie inside the outline without touching it, and may not contain, lie within or cross
// an existing member.
int CCurveEntity::CanAddHole(CCurveEntity& entity)
{
    if (!ContainsEntityInside(entity))
        return 0;
    const CProfileData* p = Profile();
    const int n = p ? p->GetMemberCount() : 0;
    for (int i = 0; i < n; ++i) {
        CCurveEntity& member = *p->GetMember(i);
        // Containment is tested both ways, since the new hole could also surround a smaller one.
        // The extents test spares distant members the costlier work.
        if (member.GetExtents().Intersects(entity.GetExtents())
            && (member.ContainsEntityInside(entity) || entity.ContainsEntityInside(member)))
            return 0;
        // Two holes that partly overlap contain neither one the other, so crossings need a test of
        // their own.
        CPointArray hits;
        member.IntersectWith(entity, hits, false);
        if (hits.GetSize() > 0)
            return 0;
    }
    return 1;
}

int CCurveEntity::IsInProfileArea(double x, double y)
{
    const CProfileData* p = Profile();
    if (!p || !curve || !CurveContainsPoint(curve, x, y))
        return 0;
    for (int i = 0; i < p->GetMemberCount(); ++i)
        if (p->GetMember(i)->ContainsPoint(x, y))
            return 0;
    return 1;
}

// Tries the centre of the extents, then the middle of the first span that a horizontal line
// through that centre cuts from the profile. Either point is taken only if it lies in the area and
// outside the holes.
int CCurveEntity::ComputeLabelPoint()
{
    CProfileData* p = Profile();
    if (!p)
        return 0;
    // A valid label is kept, so a placed one stays until a geometry change invalidates it.
    if (p->IsLabelValid())
        return 1;
    const CViewExtents e = GetExtents();
    const CPenPoint c = e.Center();
    auto take = [&](double x, double y) {
        p->labelPoint.x = x;
        p->labelPoint.y = y;
        p->labelPoint.pen = 1;
        p->labelFailureReported = false;
        return 1;
    };
    if (IsInProfileArea(c.x, c.y))
        return take(c.x, c.y);
    // Makes the line reach far beyond the outline on both sides: for extents 40 wide and 10 high,
    // S is 500.
    const double S = 10.0 * (e.Width() + e.Height());
    CCurveEntity line;
    line.SetLine(e.left - S, c.y, e.right + S, c.y, 1);
    CPointArray hits;
    if (line.kind == 1)
        IntersectWith(line, hits, false);
    // Sorting makes the first two hits neighbours along the line. For a U shape cut at x = 0, 10,
    // 30 and 40, the centre 20 falls in the gap, while 0 and 10 give 5, inside the left arm.
    hits.SortByX(1);
    if (hits.GetSize() >= 2) {
        const double x = (hits[0]->x + hits[1]->x) / 2, y = (hits[0]->y + hits[1]->y) / 2;
        if (IsInProfileArea(x, y))
            return take(x, y);
    }
    // Geometry code does not open windows: the failure goes once through the reporter and the
    // profile stays usable with an invalid label.
    if (!p->labelFailureReported) {
        p->labelFailureReported = true;
        ReportMessage(MessageKind::Plain, MessageButtons::Ok, kMsgNoLabelPoint);
    }
    return 0;
}

// If the search fails, the point returned still has a pen other than 1, so callers must check the
// pen before using it. An entity that is no profile gives the origin with pen 1.
CPenPoint CCurveEntity::GetLabelPoint()
{
    CProfileData* p = Profile();
    if (!p)
        return CPenPoint { 0.0, 0.0, 1, 0, 0, 0 };
    if (!p->IsLabelValid())
        ComputeLabelPoint();
    return p->labelPoint;
}

// The pen flag is taken over with the point: unless it is 1, the next GetLabelPoint replaces the
// position with a computed one.
void CCurveEntity::SetLabelPoint(const CPenPoint& point, bool check)
{
    CProfileData* p = Profile();
    if (p && (!check || IsInProfileArea(point.x, point.y)))
        p->labelPoint = point;
}

CProfileData* CCurveEntity::SetFillColor(int index)
{
    CProfileData* p = Profile();
    if (p)
        p->fillColor = static_cast<std::int16_t>(index);
    return p;
}

// -1 means either that this is no profile or that its fill colour is still the default.
int CCurveEntity::GetFillColor() const
{
    const CProfileData* p = Profile();
    return p ? p->fillColor : -1;
}

CProfileData* CCurveEntity::SetHatchPattern(int index)
{
    CProfileData* p = Profile();
    if (p)
        p->hatchPattern = static_cast<std::int16_t>(index);
    return p;
}

int CCurveEntity::GetHatchPattern() const
{
    const CProfileData* p = Profile();
    return p ? p->hatchPattern : -1;
}

int CCurveEntity::MakeCircle(const CPenPoint& centre, double radius, double* radiusOut)
{
    Reset(false, false);
    // Written as a negation so that a NaN radius is refused too. The entity is already reset by
    // then, and `radiusOut` stays untouched.
    if (!(radius >= 1e-7))
        return 0;
    SetCircle(centre.x, centre.y, radius);
    if (radiusOut)
        *radiusOut = radius;
    return 1;
}

}  // namespace velmora

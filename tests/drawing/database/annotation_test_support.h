// Builders of the annotation kinds 19-23 and 26 as files bring them: the record filled, then
// placed or regenerated as the reader's callers do.
#pragma once

#include "drawing/database/annotation_kinds.h"
#include "drawing/model/vgx_curves.h"

#include <limits>
#include <string>
#include <vector>

namespace velmora::test {

inline CPenPoint Pt(double x, double y)
{
    CPenPoint p;
    p.x = x;
    p.y = y;
    return p;
}

// The record goes into the entity before SetRadialDimPoint runs, because that call is handed only
// the entity and has to find the record there. The returned reference stays valid after the move,
// since moving a unique_ptr changes the owner and not the address. It lasts as long as the entity
// keeps this kindData.
inline CRadialDimData& MakeRadial(
    CCurveEntity& e, CPenPoint centre, double radius, CPenPoint leaderEnd, bool diameter)
{
    e.Reset(false, false);
    e.kind = 21;
    auto d = std::make_unique<CRadialDimData>();
    CRadialDimData& r = *d;
    r.centre = centre;
    r.radius = radius;
    r.diameter = diameter ? 1 : 0;
    e.kindData = std::move(d);
    SetRadialDimPoint(e, leaderEnd);
    return r;
}

inline CAngularDimData& MakeAngular(CCurveEntity& e, CPenPoint p0, CPenPoint p1, CPenPoint p2, CPenPoint p3,
    std::int16_t mode, CPenPoint onArc)
{
    e.Reset(false, false);
    e.kind = 20;
    auto d = std::make_unique<CAngularDimData>();
    CAngularDimData& a = *d;
    a.p0 = p0;
    a.p1 = p1;
    a.p2 = p2;
    a.p3 = p3;
    a.mode = mode;
    e.kindData = std::move(d);
    SetAngularDimPoint(e, onArc);
    return a;
}

inline COrdinateDimData& MakeOrdinate(
    CCurveEntity& e, CPenPoint origin, CPenPoint feature, CPenPoint text, std::int32_t mode)
{
    e.Reset(false, false);
    e.kind = 19;
    auto d = std::make_unique<COrdinateDimData>();
    COrdinateDimData& o = *d;
    o.origin = origin;
    o.feature = feature;
    o.textPosition = text;
    o.mode = mode;
    e.kindData = std::move(d);
    // Regeneration comes before the return, so a field that a caller sets through the returned
    // reference, such as textAngleLocked in FillAnnotationKinds, changes the record but not what
    // was regenerated here.
    RegenerateOrdinateDim(e);
    return o;
}

inline CLeaderData& MakeLeader(
    CCurveEntity& e, std::initializer_list<std::pair<double, double>> points, std::vector<std::string> lines)
{
    e.Reset(false, false);
    e.kind = 23;
    auto d = std::make_unique<CLeaderData>();
    CLeaderData& l = *d;
    for (auto [x, y] : points)
        l.points.Add(x, y, 1);
    l.lines = std::move(lines);
    e.kindData = std::move(d);
    RegenerateLeader(e);
    return l;
}

// Row 1: the symbol and value 1 only.
inline CToleranceRecord OneCellPair()
{
    CToleranceRecord t;
    t.symbol[0] = 'j';
    t.values[0][0] = "0.05";
    return t;
}

// Every annotation kind with fields of every width, for the round trips.
inline void FillAnnotationKinds(CVGXCurves& d)
{
    CRadialDimData& r = MakeRadial(*d.NewEntity(), Pt(10, 10), 5.0, Pt(18, 14), true);
    r.word1 = -7;
    // The byte 0xB1 lies outside ASCII, so the text comes back equal only if its bytes are kept as
    // they are.
    r.textOverride = "<> \xB1";
    MakeAngular(*d.NewEntity(), Pt(0, 0), Pt(10, 0), Pt(0, 0), Pt(5, 8), 0, Pt(6, 3)).words[3] = 9;
    MakeAngular(*d.NewEntity(), Pt(0, 1), Pt(10, 2), Pt(3, 8), Pt(9, -4), 2, Pt(12, 1));
    MakeOrdinate(*d.NewEntity(), Pt(0, 0), Pt(12.5, 4), Pt(12.5, 20), 1).textAngleLocked = 1;
    MakeOrdinate(*d.NewEntity(), Pt(1, 1), Pt(-3, 4), Pt(-12, 4), 7);
    CLeaderData& l
        = MakeLeader(*d.NewEntity(), { { 0, 0 }, { 5, 5 }, { 12, 5 } }, { "Centina 3", "", "fine" });
    l.format.value4 = -1;
    l.format.underline = 1;
    // -0.0 compares equal to 0.0 and differs in the sign bit alone, so losing the sign shows only
    // when bytes are compared.
    l.rotation = -0.0;
    // The leader owns its own heap copy of the record; the edits that follow go through that
    // pointer.
    l.tolerance = std::make_unique<CToleranceRecord>(OneCellPair());
    l.tolerance->trailing[1][1] = 'm';
    l.tolerance->datums[1][2] = "C";
    l.tolerance->heightSymbol = 0xFF;
    l.spline = 1;
    // A leader with no points and no text lines, so that empty lists are regenerated and written
    // too.
    MakeLeader(*d.NewEntity(), {}, {});
    CCurveEntity* frame = d.NewEntity();
    // A fresh record, so the changes made to the leader's tolerance above do not carry over into
    // the frame.
    CToleranceRecord t = OneCellPair();
    t.leading[0][1] = 'n';
    t.identifier = "ID";
    CDimStyle style;
    style.m_fTextHeight = 2.5f;
    MakeToleranceFrame(*frame, Pt(40, 40), 0.3, t, style);
    CAttributeTextRecord a;
    a.text = "Centina";
    a.secondText = "NUMERO";
    a.valueText = "12.500";
    a.insertion = Pt(3, 4);
    a.rotation = 0.25;
    a.height = 3.0;
    a.justification = 4;
    a.valueFormat = 2;
    a.flag5 = 1;
    a.value6 = -3;
    MakeTextKind26(*d.NewEntity(), a);
    // flag4 is set on the stored attribute, reached through the last entry of the list, which is
    // the entity MakeTextKind26 has just filled.
    AttributeOf(*d.GetAt(d.GetSize() - 1))->flag4 = 0xEE;
}

} // namespace velmora::test

// Drawings of real geometry for the round trips: the entities, layers, line types and text
// styles the DXF reader stores for a file, made into curve entities of a drawing. Z is dropped.
#pragma once

#include "drawing/database/line_style.h"
#include "drawing/database/text_dim_style.h"
#include "drawing/database/text_entity.h"
#include "drawing/model/vgx_curves.h"
#include "import/dxf/dxf_reader.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"

#include <cmath>
#include <map>
#include <vector>

namespace velmora::test {

// In DXF, 256 means the colour of the layer and 0 that of the block; the drawing uses -1 and -2
// for them. Other numbers pass unchanged.
inline std::int16_t DxfColour(std::int16_t c)
{
    return c == 256 ? -1 : c == 0 ? -2 : c;
}

// A pcurve through the vertices with their bulges (closed: back to the first).
inline kernel::CKCurve* PcurveOfVertices(std::vector<DxfVertex> v, bool closed)
{
    // Callers whose vertex list can be empty must test for null before using the curve.
    if (v.empty())
        return nullptr;
    // Closing repeats the first point at the end, so 4 vertices become 5 with 4 segments. The copy
    // has no bulge of its own: the closing segment takes the bulge of the vertex before it.
    if (closed && v.size() > 1)
        v.push_back(DxfVertex { v.front().x, v.front().y, 0.0, 0.0 });
    const int n = static_cast<int>(v.size());
    kernel::CKCurve* c = kernel::CurvePcurveNewCapacity(kernel::CKPoint { v[0].x, v[0].y }, n);
    auto* pc = static_cast<kernel::CKPcurve*>(c->geometry);
    // The constructor only reserves room for n vertices; the count is set by hand because the
    // array is then filled directly.
    pc->head.count = n;
    // A bulge belongs to the segment that starts at its vertex. The last vertex starts none, so
    // its bulge is forced to 0.
    for (int i = 0; i < n; ++i)
        pc->head.vertices[i] = kernel::CKVertex { v[static_cast<std::size_t>(i)].x, v[static_cast<std::size_t>(i)].y,
                                                  i + 1 < n ? v[static_cast<std::size_t>(i)].bulge : 0.0 };
    c->start = kernel::CKParam { 0.0, 0 };
    // The parameter grows by 1 for each segment, and the second member is the segment's index: 5
    // vertices end at 4.0 in segment 3.
    c->end = kernel::CKParam { static_cast<double>(n - 1), n - 2 };
    // Comes last, since the box depends on the vertices and the end parameters.
    kernel::CurveUpdateBox(c);
    return c;
}

// Appends an entity first and fills it by kind; if no curve comes of it, the entity is taken off
// again. The maps turn the file's layer and line type ids into the drawing's indices.
inline void AddDxfEntity(CVGXCurves& d, const DxfDrawingData& data, const DxfEntityHeader& h,
                         const std::map<int, int>& layers, const std::map<int, int>& lineTypes)
{
    const DxfEntityHeap& heap = data.top;
    // The index counts within the array of the entity's own kind, so it is meaningful only
    // together with h.kind.
    const auto at = static_cast<std::size_t>(h.dataIndex);
    CCurveEntity* e = d.NewEntity();
    switch (h.kind) {
    case kDxfLine: {
        const DxfLineData& l = heap.lines[at];
        e->SetLine(l.start.x, l.start.y, l.end.x, l.end.y, 1);
        break;
    }
    case kDxfPoint:
        e->SetPoint(heap.points[at].point.x, heap.points[at].point.y, 0, 0, 5.0, std::string(), 0.0);
        break;
    case kDxfCircle:
        e->SetCircle(heap.circles[at].centre.x, heap.circles[at].centre.y, heap.circles[at].radius);
        break;
    case kDxfArc: {
        const DxfArcData& a = heap.arcs[at];
        // Adding 720 before the remainder keeps the sweep positive across 0 degrees: from 350 to
        // 10 gives 380, hence 20. Equal angles give 0, which is taken as a full turn.
        double sweep = std::fmod(a.endAngle - a.startAngle + 720.0, 360.0);
        if (sweep < 1e-9)
            sweep = 360.0;
        e->SetArcEntity(a.centre.x, a.centre.y, a.radius, a.startAngle * M_PI / 180.0, sweep * M_PI / 180.0, 1);
        break;
    }
    case kDxfEllipse: {
        const DxfEllipseData& el = heap.ellipses[at];
        const double a = std::hypot(el.majorAxis.x, el.majorAxis.y);
        const double rotation = std::atan2(el.majorAxis.y, el.majorAxis.x);
        // A parameter span of a full turn, or of nothing, is a whole ellipse; other spans become
        // an elliptical arc.
        if (std::fabs(el.endParam - el.startParam - 2 * M_PI) < 1e-9 || std::fabs(el.endParam - el.startParam) < 1e-12) {
            e->SetEllipse(el.centre.x, el.centre.y, a, a * el.ratio, rotation);
        } else {
            CEllipticalArcRecord r;
            r.cx = el.centre.x;
            r.cy = el.centre.y;
            r.a = a;
            r.b = a * el.ratio;
            r.rotation = rotation;
            r.startAngle = el.startParam;
            r.endAngle = el.endParam;
            // DXF gives the ends of an ellipse as parameters of the curve and not as angles seen
            // from the centre; the two differ unless the axes are equal.
            r.startIsParametric = r.endIsParametric = true;
            e->SetEllipticalArc(r);
        }
        break;
    }
    case kDxfSpline: {
        const DxfSplineData& s = heap.splines[at];
        // Fit points are preferred when there are at least two. Otherwise the control points stand
        // in for them, so that spline only approximates the file's.
        const auto& source = s.fitPoints.size() >= 2 ? s.fitPoints : s.controlPoints;
        CPointArray pts;
        for (auto it = source.rbegin(); it != source.rend(); ++it)
            pts.Add(it->x, it->y);
        // When no spline can be made the entity is reset, and the check after the switch decides
        // whether it stays.
        if (!e->SetSpline(&pts))
            e->Reset(false, false);
        break;
    }
    case kDxfText: case kDxfMText: {
        // Texts are made as the program makes them: their outline follows their font.
        const DxfTextData& t = heap.texts[at];
        CTextStyle style;
        // A zero or negative width factor is replaced by 1, the normal width.
        style.m_fWidthFactor = t.widthFactor > 0 ? static_cast<float>(t.widthFactor) : 1.0f;
        CPenPoint insertion;
        insertion.x = t.insertion.x;
        insertion.y = t.insertion.y;
        e->MakeText(t.text, insertion, t.rotation * M_PI / 180.0, 0.0, t.height, 2, style);
        break;
    }
    case kDxfSolid: {
        CCornerShapeRecord r;
        for (const DxfPoint3& p : heap.solids[at].corners)
            r.corners.Add(p.x, p.y, 1);
        e->SetCornerShape(r);
        break;
    }
    case kDxfInsert: {
        const DxfInsertData& i = heap.inserts[at];
        // The block is not expanded: the insert becomes a point carrying the block's name, its
        // rotation and the X scale only.
        e->SetPoint(i.point.x, i.point.y, 1, 0, i.scaleX, i.blockName, i.rotation * M_PI / 180.0);
        break;
    }
    case kDxfPolyline: {
        const DxfPolylineData& p = heap.polylines[at];
        std::vector<DxfVertex> v(p.vertices.rbegin(), p.vertices.rend());
        // Bit 1 of a DXF polyline's flags marks it closed.
        if (kernel::CKCurve* c = PcurveOfVertices(v, (p.flags & 1) != 0))
            e->SetCurve(c, false, 6);
        break;
    }
    case kDxfLeader: {
        const DxfLeaderData& l = heap.leaders[at];
        std::vector<DxfVertex> v(l.points.rbegin(), l.points.rend());
        if (kernel::CKCurve* c = PcurveOfVertices(v, false))
            e->SetCurve(c, false, 6);
        break;
    }
    case kDxfDimension: {
        const DxfDimensionData& dim = heap.dimensions[at];
        std::vector<DxfVertex> v;
        for (const DxfPoint3& p : { dim.definition, dim.points[1], dim.points[2], dim.textMid })
            v.push_back(DxfVertex { p.x, p.y, 0.0, 0.0 });
        // Four points are always supplied, so the curve cannot be null here. The dimension is
        // reduced to an open line through them.
        e->SetCurve(PcurveOfVertices(v, false), false, 6);
        break;
    }
    default:
        break;
    }
    // Also catches the kinds the switch does not handle. The entity is the one just appended, so
    // removing the last is enough; e must not be used afterwards.
    if (e->kind == 0 || !e->curve) {
        d.RemoveLast();
        return;
    }
    e->color = DxfColour(h.colour);
    e->lineWeight = static_cast<std::int16_t>(h.lineweight);
    e->scale = static_cast<float>(h.lineTypeScale);
    const auto layer = layers.find(h.layerId);
    e->layer = static_cast<std::int16_t>(layer != layers.end() ? layer->second : 0);
    const auto lineType = lineTypes.find(h.lineTypeId);
    e->lineStyle = static_cast<std::int16_t>(lineType != lineTypes.end() ? lineType->second : -1);
}

// The drawing of what the reader stored; false when the file does not load.
inline bool DrawingFromDxf(const std::filesystem::path& path, CVGXCurves& d)
{
    auto data = DxfDrawingCreate();
    if (!data || !DxfLoadDrawing(*data, 0, path))
        return false;
    // Filled in order of dependence: layers look up line types, and entities look up both.
    std::map<int, int> lineTypes, layers;
    for (const DxfLineTypeRecord& lt : data->lineTypes) {
        auto style = std::make_unique<CLineStyle>(lt.name);
        style->m_strDescription = lt.description;
        style->m_bContinuous = lt.dashCount == 0 ? 1 : 0;
        // The sign of a DXF dash tells line from gap: -3 is stored as length 3 with flag 0, while
        // 3 or a dot of 0 gets flag 1.
        for (int i = 0; i < lt.dashCount && i < kDxfMaxDashes; ++i)
            style->m_aDashes.Add(std::fabs(lt.dashes[static_cast<std::size_t>(i)]), 0.0,
                                 lt.dashes[static_cast<std::size_t>(i)] >= 0 ? 1 : 0);
        style->RecalcPattern();
        // A negative index means the style was not added. Its id stays out of the map, and users
        // of it get the fallback.
        const int index = d.lineStyles->Add(std::move(style));
        if (index >= 0)
            lineTypes[lt.id] = index;
    }
    for (const DxfLayerRecord& l : data->layers) {
        CLayer layer(l.name);
        // DXF marks a layer that is switched off with a negative colour; visibility is stored
        // separately, so only the magnitude is kept.
        layer.colour = std::abs(l.colour);
        layer.on = l.visible;
        layer.lineWeight = static_cast<std::int16_t>(l.lineweight);
        const auto lt = lineTypes.find(l.lineTypeId);
        layer.lineStyle = static_cast<std::int16_t>(lt != lineTypes.end() ? lt->second : -3);
        const int index = d.layers->AddLayer(layer);
        if (index >= 0)
            layers[l.id] = index;
    }
    for (const DxfTextStyleRecord& t : data->textStyles) {
        auto style = std::make_unique<CTextStyle>(t.name);
        style->m_strFace = t.fontFile;
        style->m_fHeight = static_cast<float>(t.fixedHeight);
        style->m_fWidthFactor = static_cast<float>(t.widthFactor);
        style->m_fOblique = static_cast<float>(t.obliqueAngle);
        d.textStyles->Add(std::move(style));
    }
    for (const DxfEntityHeader& h : data->top.records)
        if (!h.erased)
            AddDxfEntity(d, *data, h, layers, lineTypes);
    DxfDrawingFree(data);
    // Done once, after the last entity has been added.
    d.RecalcExtents();
    return true;
}

}  // namespace velmora::test

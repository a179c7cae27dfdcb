#!/usr/bin/python3
"""Reference values from ezdxf for the drawing-model tests.

  ezdxf_reference.py entities FILE...  one line per LINE, ARC, CIRCLE, ELLIPSE and 2-D polyline of
                                     the model space (WCS only): its geometry and its box
  ezdxf_reference.py areas FILE      one line per closed 2-D polyline: its vertices and the area
                                     of ezdxf's own fine flattening of it, in its own plane (OCS)
  ezdxf_reference.py rings FILE      the same polylines: vertices | the flattened points (x y ...)

Each file's lines follow a line "# FILE". Numbers are written with repr() precision; angles in
radians. A line reads
  KIND v1 v2 ... | xmin ymin xmax ymax     (areas: ... | area)
"""
import math
import sys

import ezdxf
from ezdxf.math import ConstructionArc, Vec2, bulge_to_arc

FLATTEN_DISTANCE = 1e-8


def wcs(e):
    n = e.dxf.get("extrusion", (0, 0, 1))
    return abs(n[0]) < 1e-12 and abs(n[1]) < 1e-12 and n[2] > 0


def poly_vertices(e):
    if e.dxftype() == "LWPOLYLINE":
        return [(x, y, b) for x, y, _s, _e, b in e.get_points("xyseb")], e.closed
    if e.is_2d_polyline:
        return [(v.dxf.location.x, v.dxf.location.y, v.dxf.bulge) for v in e.vertices], e.is_closed
    return None, False


def geometry(e):
    t = e.dxftype()
    if t == "LINE":
        s, f = e.dxf.start, e.dxf.end
        return ["LINE", s.x, s.y, f.x, f.y]
    if t == "CIRCLE":
        c = e.dxf.center
        return ["CIRCLE", c.x, c.y, e.dxf.radius]
    if t == "ARC":
        c = e.dxf.center
        return ["ARC", c.x, c.y, e.dxf.radius, math.radians(e.dxf.start_angle), math.radians(e.dxf.end_angle)]
    if t == "ELLIPSE":
        c, m = e.dxf.center, e.dxf.major_axis
        return ["ELLIPSE", c.x, c.y, m.x, m.y, e.dxf.ratio, e.dxf.start_param, e.dxf.end_param]
    if t == "POLYLINE" and e.dxf.flags & 6:
        return None  # curve- and spline-fit polylines are drawn through other points
    if t in ("LWPOLYLINE", "POLYLINE"):
        v, closed = poly_vertices(e)
        if not v:
            return None
        out = ["POLY", 1 if closed else 0, len(v)]
        for x, y, b in v:
            out += [x, y, b]
        return out
    return None


def arc_points(center, radius, start_deg, end_deg):
    return [Vec2(p) for p in ConstructionArc(center, radius, start_deg, end_deg).flattening(FLATTEN_DISTANCE)]


def bulge_points(p0, p1, bulge):
    """Points from p0 to p1 along the bulged segment, p0 excluded."""
    if abs(bulge) < 1e-12:
        return [Vec2(p1)]
    center, a0, a1, r = bulge_to_arc(p0, p1, bulge)
    pts = arc_points(center, r, math.degrees(a0), math.degrees(a1))
    if bulge < 0:
        pts.reverse()
    return pts[1:-1] + [Vec2(p1)]


def fine_points(e):
    """ezdxf's own points of the entity, every one on the curve and none further apart than
    the flattening distance allows (curves by their construction tools)."""
    t = e.dxftype()
    if t == "LINE":
        return [Vec2(e.dxf.start), Vec2(e.dxf.end)]
    if t == "CIRCLE":
        c, r = e.dxf.center, e.dxf.radius
        return arc_points(c, r, 0.0, 360.0)
    if t == "ARC":
        return arc_points(e.dxf.center, e.dxf.radius, e.dxf.start_angle, e.dxf.end_angle)
    if t == "ELLIPSE":
        return [Vec2(p) for p in e.construction_tool().flattening(FLATTEN_DISTANCE)]
    v, closed = poly_vertices(e)
    pts = [Vec2(v[0][0], v[0][1])]
    n = len(v) if closed else len(v) - 1
    for i in range(n):
        a, b = v[i], v[(i + 1) % len(v)]
        pts += bulge_points(Vec2(a[0], a[1]), Vec2(b[0], b[1]), a[2])
    return pts


def exact_box(e):
    """The curve's box: exact for lines and circular arcs (ezdxf's construction tools), from a
    flattening within 1e-6 for ellipses."""
    t = e.dxftype()
    boxes = []
    if t == "LINE":
        boxes.append((Vec2(e.dxf.start), Vec2(e.dxf.end)))
    elif t == "CIRCLE":
        c, r = Vec2(e.dxf.center), e.dxf.radius
        boxes.append((Vec2(c.x - r, c.y - r), Vec2(c.x + r, c.y + r)))
    elif t == "ARC":
        b = ConstructionArc(e.dxf.center, e.dxf.radius, e.dxf.start_angle, e.dxf.end_angle).bounding_box
        boxes.append((Vec2(b.extmin), Vec2(b.extmax)))
    elif t == "ELLIPSE":
        pts = [Vec2(p) for p in e.construction_tool().flattening(1e-6)]
        boxes += [(p, p) for p in pts]
    else:
        v, closed = poly_vertices(e)
        n = len(v) if closed else len(v) - 1
        for i in range(n):
            a, c = v[i], v[(i + 1) % len(v)]
            p0, p1 = Vec2(a[0], a[1]), Vec2(c[0], c[1])
            boxes.append((p0, p1))
            if abs(a[2]) >= 1e-12:
                center, s0, s1, r = bulge_to_arc(p0, p1, a[2])
                b = ConstructionArc(center, r, math.degrees(s0), math.degrees(s1)).bounding_box
                boxes.append((Vec2(b.extmin), Vec2(b.extmax)))
    xs = [c.x for b in boxes for c in b]
    ys = [c.y for b in boxes for c in b]
    return [min(xs), min(ys), max(xs), max(ys)]


def fmt(values):
    return " ".join(repr(float(v)) if isinstance(v, float) else str(v) for v in values)


def main():
    what = sys.argv[1]
    for name in sys.argv[2:]:
        print("#", name)
        try:
            doc = ezdxf.readfile(name)
        except Exception:  # a file ezdxf cannot read gives no reference lines
            continue
        report(what, doc)


def report(what, doc):
    for e in doc.modelspace():
        g = geometry(e)
        if g is None:
            continue
        if what == "entities" and not wcs(e):
            continue
        if what == "entities":
            # ezdxf's bbox module and paths bound arcs by Bezier approximations: the boxes
            # come from its construction tools instead.
            print(fmt(g), "|", fmt(exact_box(e)))
        elif what in ("areas", "rings") and g[0] == "POLY" and g[1] == 1 and g[2] >= 2:
            pts = fine_points(e)  # polyline vertices are in the polyline's own plane
            if what == "rings":
                print(fmt(g), "|", fmt([c for p in pts for c in (p.x, p.y)]))
                continue
            a = 0.0
            for i in range(len(pts)):
                p, q = pts[i], pts[(i + 1) % len(pts)]
                a += p.x * q.y - q.x * p.y
            print(fmt(g), "|", repr(abs(a) / 2))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""The entities and tables of DXF files as ezdxf reads them, as JSON, for the DXF reader's tests.

  ezdxf_dump.py FILE...

Writes one JSON object: file path -> {"loader": "readfile" | "recover" | "failed", "spaces": {...},
"tables": {...}}. Spaces: "model", "paper" and "block:NAME" (upper case), each a list of entities
in file order, only the 15 entity names the reader takes. Object (OCS) points are taken to world
coordinates with ezdxf's OCS; arc ends follow the world directions of the ends, exchanged where
the plane is seen from below; bulges of such planes change sign; an insert seen from below has
its x scale and rotation negated. Arrays are in file order.
"""
import json
import math
import sys

import ezdxf
from ezdxf import recover
from ezdxf.math import OCS, Vec3

KINDS = {"LINE": 1, "POINT": 2, "CIRCLE": 3, "ELLIPSE": 5, "SPLINE": 6, "TEXT": 7, "MTEXT": 28,
         "ARC": 8, "SOLID": 11, "INSERT": 14, "POLYLINE": 19, "LWPOLYLINE": 19, "3DFACE": 19,
         "LEADER": 29, "DIMENSION": 23}
ATTACH = {1: 768, 2: 769, 3: 770, 4: 512, 5: 513, 6: 514, 7: 256, 8: 257, 9: 258}


def p3(v):
    v = Vec3(v)
    return [v.x, v.y, v.z]


def frame(e):
    if not e.dxf.is_supported("extrusion") or e.dxftype() in ("LINE", "3DFACE", "SPLINE", "POINT"):
        return None
    n = Vec3(e.dxf.get("extrusion", (0, 0, 1)))
    identity = n.magnitude < 1e-12 or (abs(n.x) < 1e-12 and abs(n.y) < 1e-12 and n.z > 0)
    return None if identity else OCS(n)


def world(ocs, v):
    return p3(ocs.to_wcs(Vec3(v)) if ocs else v)


def wrap_deg(a):
    a = math.degrees(a)
    while a >= 360.0:
        a -= 360.0
    while a < 0.0:
        a += 360.0
    return a


def entity(e):
    t = e.dxftype()
    d = {"kind": KINDS[t], "type": t, "layer": e.dxf.get("layer", "0"), "colour": e.dxf.get("color", 256),
         "linetype": e.dxf.get("linetype", "BYLAYER"), "paper": e.dxf.get("paperspace", 0)}
    ocs = frame(e)
    if t == "LINE":
        d["start"], d["end"] = p3(e.dxf.start), p3(e.dxf.end)
    elif t == "POINT":
        d["point"] = p3(e.dxf.location)
    elif t == "CIRCLE":
        d["centre"], d["radius"] = world(ocs, e.dxf.center), e.dxf.radius
    elif t == "ARC":
        d["centre"], d["radius"] = world(ocs, e.dxf.center), e.dxf.radius
        s, f = e.dxf.start_angle, e.dxf.end_angle
        if ocs:
            ang = [math.atan2(w.y, w.x) for w in (ocs.to_wcs(Vec3.from_deg_angle(a)) for a in (s, f))]
            if ocs.uz.z < 0:
                ang.reverse()
            s, f = wrap_deg(ang[0]), wrap_deg(ang[1])
        d["start_angle"], d["end_angle"] = s, f
    elif t == "ELLIPSE":
        d["centre"], d["major"] = p3(e.dxf.center), p3(e.dxf.major_axis)
        d["ratio"], d["start_param"], d["end_param"] = e.dxf.ratio, e.dxf.start_param, e.dxf.end_param
    elif t == "TEXT":
        d["insert"] = world(ocs, e.dxf.insert)
        d["align"] = world(ocs, e.dxf.get("align_point", (0, 0, 0)))
        d["height"], d["rotation"] = e.dxf.get("height", 0.0), e.dxf.get("rotation", 0.0)
        d["width"] = e.dxf.get("width", 0.0) if e.dxf.hasattr("width") else 0.0
        d["alignment"] = (e.dxf.get("halign", 0) & 0xFF) | ((e.dxf.get("valign", 0) & 0xFF) << 8)
        d["text"] = e.dxf.text
    elif t == "MTEXT":
        d["insert"], d["height"] = p3(e.dxf.insert), e.dxf.get("char_height", 0.0)
        d["width"] = e.dxf.get("width", 0.0)
        d["alignment"] = ATTACH.get(e.dxf.get("attachment_point", 0), 0)
        d["text"] = e.text
    elif t == "SOLID":
        d["corners"] = [world(ocs, e.dxf.get(k, (0, 0, 0))) for k in ("vtx0", "vtx1", "vtx2", "vtx3")]
    elif t == "INSERT":
        d["insert"] = world(ocs, e.dxf.insert)
        sx, r = e.dxf.get("xscale", 1.0), e.dxf.get("rotation", 0.0)
        if ocs and ocs.uz.z < 0:
            sx, r = -sx, -r
        d["scale"], d["rotation"] = [sx, e.dxf.get("yscale", 1.0), e.dxf.get("zscale", 1.0)], r
        d["name"] = e.dxf.name
    elif t == "LWPOLYLINE":
        sign = -1.0 if ocs and ocs.uz.z < 0 else 1.0
        d["vertices"] = [world(ocs, (x, y, 0)) + [sign * b] for x, y, _s, _e, b in e.get_points("xyseb")]
        d["flags"] = e.dxf.get("flags", 0)
    elif t == "POLYLINE":
        flat = (e.dxf.get("flags", 0) & (8 | 16 | 64)) == 0
        o = ocs if flat else None
        sign = -1.0 if o and o.uz.z < 0 else 1.0
        d["vertices"] = [world(o, v.dxf.location) + [sign * v.dxf.get("bulge", 0.0)]
                         for v in e.vertices if v.dxf.get("flags", 0) not in (16, 128)]
        d["flags"] = e.dxf.get("flags", 0)
    elif t == "3DFACE":
        corners = [p3(e.dxf.get(k, (0, 0, 0))) + [0.0] for k in ("vtx0", "vtx1", "vtx2", "vtx3")]
        if e.dxf.get("invisible", 0) != 0:
            corners.pop()
        d["vertices"], d["flags"] = corners, 0
    elif t == "SPLINE":
        d["control"] = [p3(v) for v in e.control_points]
        d["fit"] = [p3(v) for v in e.fit_points]
        d["knots"], d["weights"] = list(e.knots), list(e.weights)
        d["degree"], d["flags"] = e.dxf.get("degree", 0), e.dxf.get("flags", 0)
    elif t == "LEADER":
        d["vertices"] = [p3(v) + [0.0] for v in e.vertices]
    elif t == "DIMENSION":
        d["definition"], d["text_mid"] = p3(e.dxf.get("defpoint", (0, 0, 0))), p3(e.dxf.get("text_midpoint", (0, 0, 0)))
        d["points"] = [p3(e.dxf.get(k, (0, 0, 0))) for k in ("insert", "defpoint2", "defpoint3", "defpoint4", "defpoint5")]
        if e.dxf.hasattr("angle"):
            d["angle"] = e.dxf.angle
        d["dimtype"] = e.dxf.get("dimtype", 0)
        d["text"], d["name"] = e.dxf.get("text", ""), e.dxf.get("geometry", "")
    return d


def space(entities):
    return [entity(e) for e in entities if e.dxftype() in KINDS]


def tables(doc, ltscale):
    t = {"layers": [], "linetypes": [], "styles": [], "dimstyles": [], "blocks": []}
    for l in doc.layers:
        t["layers"].append({"name": l.dxf.name, "colour": l.dxf.get("color", 7), "linetype": l.dxf.get("linetype", ""),
                            "flags": l.dxf.get("flags", 0)})
    for lt in doc.linetypes:
        pattern = list(lt.pattern_tags.tags) if hasattr(lt, "pattern_tags") else []
        dashes = [tag.value for tag in pattern if tag.code == 49]
        total = [tag.value for tag in pattern if tag.code == 40]
        t["linetypes"].append({"name": lt.dxf.name, "description": lt.dxf.get("description", ""),
                               "dashes": [x * ltscale for x in dashes[:30]],
                               "length": (total[0] if total else 0.0) * ltscale})
    for s in doc.styles:
        t["styles"].append({"name": s.dxf.name, "font": s.dxf.get("font", ""), "height": s.dxf.get("height", 0.0),
                            "width": s.dxf.get("width", 0.0), "oblique": s.dxf.get("oblique", 0.0),
                            "flags": s.dxf.get("flags", 0)})
    for ds in doc.dimstyles:
        t["dimstyles"].append({"name": ds.dxf.name, "dimasz": ds.dxf.get("dimasz", 2.0),
                               "dimtxt": ds.dxf.get("dimtxt", 5.0), "dimscale": ds.dxf.get("dimscale", 1.0),
                               "dimexo": ds.dxf.get("dimexo", 1.0), "dimgap": ds.dxf.get("dimgap", 2.0)})
    for b in doc.blocks:
        t["blocks"].append({"name": b.name, "base": p3(b.block.dxf.get("base_point", (0, 0, 0)))})
    return t


def dump(path):
    try:
        doc, loader = ezdxf.readfile(path), "readfile"
    except Exception:
        try:
            doc, _auditor = recover.readfile(path)
            loader = "recover"
        except Exception as exc:
            return {"loader": "failed", "error": str(exc)}
    out = {"loader": loader, "spaces": {}}
    out["spaces"]["model"] = space(doc.modelspace())
    out["spaces"]["paper"] = space(doc.layouts.active_layout())
    for b in doc.blocks:
        if b.name.upper() in ("*MODEL_SPACE", "*PAPER_SPACE", "$MODEL_SPACE", "$PAPER_SPACE"):
            continue
        out["spaces"]["block:" + b.name.upper()] = space(b)
    ltscale = doc.header.get("$LTSCALE", 1.0)
    out["tables"] = tables(doc, ltscale if ltscale > 0 else 1.0)
    return out


def main():
    result = {p: dump(p) for p in sys.argv[1:]}
    json.dump(result, sys.stdout)


if __name__ == "__main__":
    main()

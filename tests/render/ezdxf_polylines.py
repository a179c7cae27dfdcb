#!/usr/bin/python3
"""Reads a DXF file with ezdxf for the panel-sheet tests.

  ezdxf_polylines.py FILE   prints "AUDIT errors fixes", one line per POLYLINE of the model
                            space, "POLYLINE n closed minx miny maxx maxy", and last
                            "EXTENTS minx miny maxx maxy" over every vertex (repr() precision).
"""
import sys

import ezdxf


def main():
    doc = ezdxf.readfile(sys.argv[1])
    auditor = doc.audit()
    print("AUDIT", len(auditor.errors), len(auditor.fixes))
    xs, ys = [], []
    for e in doc.modelspace():
        if e.dxftype() != "POLYLINE":
            print("OTHER", e.dxftype())
            continue
        pts = [v.dxf.location for v in e.vertices]
        xs += [p.x for p in pts]
        ys += [p.y for p in pts]
        box = [repr(min(p.x for p in pts)), repr(min(p.y for p in pts)), repr(max(p.x for p in pts)),
               repr(max(p.y for p in pts))] if pts else ["0.0"] * 4
        print("POLYLINE", len(pts), 1 if e.is_closed else 0, *box)
    if xs:
        print("EXTENTS", repr(min(xs)), repr(min(ys)), repr(max(xs)), repr(max(ys)))


if __name__ == "__main__":
    main()

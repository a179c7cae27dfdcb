#!/usr/bin/python3
"""Reads a DXF file with ezdxf for the rib-part tests.

  ezdxf_entities.py FILE   prints "AUDIT errors fixes", then one line per POLYLINE, CIRCLE and
                           TEXT of the model space, in file order:
                             POLYLINE n x1 y1 ... xn yn
                             CIRCLE x y r
                             TEXT x y height text
Numbers are written with repr() precision (nan and inf as Python writes them).
"""
import sys

import ezdxf


def main():
    doc = ezdxf.readfile(sys.argv[1])
    auditor = doc.audit()
    print("AUDIT", len(auditor.errors), len(auditor.fixes))
    for e in doc.modelspace():
        t = e.dxftype()
        if t == "POLYLINE":
            pts = [v.dxf.location for v in e.vertices]
            print("POLYLINE", len(pts), " ".join(repr(p.x) + " " + repr(p.y) for p in pts))
        elif t == "CIRCLE":
            c = e.dxf.center
            print("CIRCLE", repr(c.x), repr(c.y), repr(e.dxf.radius))
        elif t == "TEXT":
            p = e.dxf.insert
            print("TEXT", repr(p.x), repr(p.y), repr(e.dxf.height), e.dxf.text)
        else:
            print("OTHER", t)


if __name__ == "__main__":
    main()

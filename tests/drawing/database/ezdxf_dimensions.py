#!/usr/bin/python3
"""Reference values from ezdxf's rendering of linear dimensions, for the dimension tests.

Reads cases from standard input, one a line:
  linear   x1 y1 x2 y2 bx by angle exo exe fxlon fxl asz gap scale
  aligned  x1 y1 x2 y2 distance exo exe fxlon fxl asz gap scale
(angle in degrees; the base point lies on the dimension line). Writes one line a case: the
measurement, then the start and end points of the two extension lines of the rendered block
(x y each, repr precision), or "none" when ezdxf drew fewer than two.
"""
import sys

import ezdxf


def overrides(exo, exe, fxlon, fxl, asz, gap, scale):
    return {"dimexo": exo, "dimexe": exe, "dimfxlon": int(fxlon), "dimfxl": fxl, "dimasz": asz,
            "dimgap": gap, "dimscale": scale, "dimtxt": 2.5, "dimtad": 0, "dimse1": 0, "dimse2": 0}


def main():
    doc = ezdxf.new("R2010", setup=True)
    msp = doc.modelspace()
    for line in sys.stdin:
        f = line.split()
        if not f:
            continue
        v = [float(x) for x in f[1:]]
        if f[0] == "linear":
            x1, y1, x2, y2, bx, by, angle = v[:7]
            dim = msp.add_linear_dim(base=(bx, by), p1=(x1, y1), p2=(x2, y2), angle=angle, dimstyle="EZDXF",
                                     override=overrides(*v[7:]))
        else:
            x1, y1, x2, y2, distance = v[:5]
            dim = msp.add_aligned_dim(p1=(x1, y1), p2=(x2, y2), distance=distance, dimstyle="EZDXF",
                                      override=overrides(*v[5:]))
        d = dim.render().dimension
        lines = [e for e in doc.blocks[d.dxf.geometry] if e.dxftype() == "LINE"]
        out = [repr(d.get_measurement())]
        if len(lines) < 3:
            out.append("none")
        else:
            for e in lines[:2]:
                out += [repr(e.dxf.start.x), repr(e.dxf.start.y), repr(e.dxf.end.x), repr(e.dxf.end.y)]
        print(" ".join(out))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""ezdxf's view of radial, angular and ordinate dimensions, for the annotation tests.

Reads one case a line from the file named on the command line and prints one line a case:
  radius CX CY R ANGLE DIMCEN DIAMETER  -> the measurement, then x1 y1 x2 y2 of every LINE of the
                                          rendered block
  angular BX BY AX1 AY1 AX2 AY2 BX1 BY1 BX2 BY2  -> the measured angle in degrees (two lines)
  ordinate FX FY OX OY                  -> the origin-to-feature vector x y
Angles in degrees. Numbers printed with repr, so nothing is rounded.
"""
import sys

import ezdxf


def main(path):
    doc = ezdxf.new("R2018", setup=True)
    msp = doc.modelspace()
    out = []
    with open(path) as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            kind, v = words[0], [float(w) for w in words[1:]]
            if kind == "radius":
                cx, cy, r, angle, dimcen, diameter = v
                add = msp.add_diameter_dim if diameter else msp.add_radius_dim
                dim = add(center=(cx, cy), radius=r, angle=angle, override={"dimcen": dimcen})
                dim.render()
                values = [dim.dimension.get_measurement()]
                block = doc.blocks.get(dim.dimension.dxf.geometry)
                for e in block:
                    if e.dxftype() == "LINE":
                        values += [e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y]
            elif kind == "angular":
                bx, by, a1, a2, a3, a4, b1, b2, b3, b4 = v
                dim = msp.add_angular_dim_2l(base=(bx, by), line1=((a1, a2), (a3, a4)), line2=((b1, b2), (b3, b4)))
                dim.render()
                values = [dim.dimension.get_measurement()]
            elif kind == "ordinate":
                fx, fy, ox, oy = v
                dim = msp.add_ordinate_x_dim(feature_location=(fx, fy), offset=(1, 1), origin=(ox, oy))
                dim.render()
                m = dim.dimension.get_measurement()
                values = [m.x, m.y]
            else:
                raise SystemExit("unknown case " + kind)
            out.append(" ".join(repr(float(x)) for x in values))
    print("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1])

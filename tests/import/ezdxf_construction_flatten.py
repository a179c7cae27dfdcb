"""Prints the B-spline construction tool's flattening of the first SPLINE of a DXF file's model
space, one "x y" line per point. argv[2]: the largest distance from the curve."""
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
spline = doc.modelspace().query("SPLINE")[0]
for p in spline.construction_tool().flattening(float(sys.argv[2])):
    print(f"{p.x:.17g} {p.y:.17g}")

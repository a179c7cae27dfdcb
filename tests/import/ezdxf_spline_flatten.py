"""Prints ezdxf's flattening of every SPLINE in a DXF file's model space, one "x y" line per
point, a blank line after each spline. argv[2]: the largest distance from the curve."""
import sys

import ezdxf
from ezdxf import recover

try:
    doc = ezdxf.readfile(sys.argv[1])
except ezdxf.DXFStructureError:
    doc, _auditor = recover.readfile(sys.argv[1])
for spline in doc.modelspace().query("SPLINE"):
    for p in spline.flattening(float(sys.argv[2])):
        print(f"{p.x:.17g} {p.y:.17g}")
    print()

"""Prints ezdxf's extents of a DXF file's model space: left bottom right top."""
import sys

import ezdxf
from ezdxf import bbox, recover

try:
    doc = ezdxf.readfile(sys.argv[1])
except ezdxf.DXFStructureError:
    doc, _auditor = recover.readfile(sys.argv[1])
box = bbox.extents(doc.modelspace())
print(f"{box.extmin.x:.17g} {box.extmin.y:.17g} {box.extmax.x:.17g} {box.extmax.y:.17g}")

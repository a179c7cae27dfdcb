#!/usr/bin/python3
"""Times ezdxf (Debian's python3-ezdxf) flattening the lines, arcs, polylines and splines of a DXF
file into paths, for the record beside import_dxf_contours_bench:

  VELMORA_DXF_BENCH_FILE=/tmp/bench.dxf build/bench/import_dxf_contours_bench
  /usr/bin/python3 bench/import_dxf_contours_ezdxf.py /tmp/bench.dxf

The flattening distance is a tenth of a drawing unit on the 1000-unit drawing, about the chord
that the contours take at the fitted 2000 x 2000 view (one per 5 device units of a circle).
"""
import sys
import time

import ezdxf
from ezdxf import path

doc = ezdxf.readfile(sys.argv[1])
entities = [e for e in doc.modelspace() if e.dxftype() in ("LINE", "ARC", "LWPOLYLINE", "POLYLINE", "SPLINE")]
start = time.perf_counter()
points = 0
for e in entities:
    points += sum(1 for _ in path.make_path(e).flattening(0.1))
elapsed = time.perf_counter() - start
print(f"ezdxf {ezdxf.__version__}: {len(entities)} entities flattened into {points} points in {elapsed:.2f} s")

#!/usr/bin/python3
"""Writes the entities of drawing_render_bench as an R12 DXF with ezdxf (Debian's python3-ezdxf),
for LibreCAD's dxf2pdf beside the bench:

  VELMORA_RENDER_BENCH_ENTITIES=/tmp/render.txt build/bench/drawing_render_bench
  /usr/bin/python3 bench/drawing_render_dxf.py /tmp/render.txt /tmp/render.dxf
  bench/import_dxf_librecad_time.sh /tmp/render.dxf

Lines: "plain|dashed colour x y bulge x y bulge ..." (a polyline with bulges; two vertices and
no bulge make a LINE) and "point colour x y" (a ring of radius 1.25, as the symbol is drawn).
"""
import sys

import ezdxf

doc = ezdxf.new("R12")
doc.linetypes.add("TRATTEGGIO", pattern=[4.5, 3.0, -1.5], description="-- -- --")
msp = doc.modelspace()
with open(sys.argv[1]) as source:
    for line in source:
        f = line.split()
        if not f:
            continue
        colour = int(f[1])
        if f[0] == "point":
            x, y = float(f[2]), float(f[3])
            msp.add_circle((x, y), 1.25, dxfattribs={"color": colour})
            msp.add_line((x - 1.25, y), (x + 1.25, y), dxfattribs={"color": colour})
            continue
        values = [float(v) for v in f[2:]]
        vertices = [(values[i], values[i + 1], values[i + 2]) for i in range(0, len(values), 3)]
        attribs = {"color": colour}
        if f[0] == "dashed":
            attribs["linetype"] = "TRATTEGGIO"
        if len(vertices) == 2 and vertices[1][2] == 0.0:
            msp.add_line(vertices[0][:2], vertices[1][:2], dxfattribs=attribs)
            continue
        # A bulge belongs to the vertex that starts its segment.
        points = [(vertices[i][0], vertices[i][1], 0, 0, vertices[i + 1][2] if i + 1 < len(vertices) else 0.0)
                  for i in range(len(vertices))]
        msp.add_polyline2d([(p[0], p[1]) for p in points], dxfattribs=attribs)
        poly = msp[-1]
        for vertex, p in zip(poly.vertices, points):
            vertex.dxf.bulge = p[4]
doc.saveas(sys.argv[2])
print(f"{len(msp)} entities written to {sys.argv[2]}")

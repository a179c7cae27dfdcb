#!/usr/bin/python3
"""The peer of drawing_annotation_bench: the same 1,000 radial, angular and ordinate dimensions,
made by the same formulas, rendered by ezdxf (Debian's python3-ezdxf): the time of render()
of all of them, best of five runs, in milliseconds.

  /usr/bin/python3 bench/drawing_annotation_ezdxf.py
"""
import math
import time

import ezdxf


def build(msp):
    dims = []
    for i in range(1000):
        x, y = (i % 40) * 30.0, (i // 40) * 30.0
        kind = i % 3
        if kind == 0:
            r = 5.0 + i % 7
            angle = float(i * 37 % 360)
            add = msp.add_diameter_dim if i % 2 else msp.add_radius_dim
            dims.append(add(center=(x, y), radius=r, angle=angle))
        elif kind == 1:
            dims.append(msp.add_angular_dim_2l(base=(x + 6, y + 4), line1=((x, y), (x + 10, y + i % 5)),
                                               line2=((x, y), (x + 3, y + 8 + i % 3))))
        else:
            add = msp.add_ordinate_x_dim if (i // 3) % 2 == 0 else msp.add_ordinate_y_dim
            dims.append(add(feature_location=(x, y), offset=(5, 12), origin=(0, 0)))
    return dims


def main():
    best = None
    for _ in range(5):
        doc = ezdxf.new("R2018", setup=True)
        dims = build(doc.modelspace())
        start = time.perf_counter()
        for d in dims:
            d.render()
        elapsed = (time.perf_counter() - start) * 1000.0
        best = elapsed if best is None else min(best, elapsed)
    print(f"ezdxf render() of 1000 radial, angular and ordinate dimensions: {best:.1f} ms (best of 5)")


if __name__ == "__main__":
    main()

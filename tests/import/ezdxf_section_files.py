"""Two helpers of the DXF-to-section tests, on ezdxf.

write DAT DXF CHORD: writes the section file DAT as one LWPOLYLINE of a new DXF, scaled to CHORD.
measure DXF MIRROR: flattens the first SPLINE of DXF (construction tool, 0.001 drawing units),
mirrored in x when MIRROR is 1, closes it, turns and scales it to a unit chord from its least-x to
its greatest-x point, and prints the largest thickness and the camber of largest magnitude
(signed), both measured across x as XFoil measures them.
"""
import math
import sys

import ezdxf
import numpy as np


def write(dat, out, chord):
    with open(dat) as f:
        lines = f.read().splitlines()[1:]
    points = [tuple(float(v) * chord for v in line.split()[:2]) for line in lines if line.strip()]
    doc = ezdxf.new("R2000")
    doc.modelspace().add_lwpolyline(points)
    doc.saveas(out)


def measure(path, mirror):
    doc = ezdxf.readfile(path)
    spline = doc.modelspace().query("SPLINE")[0]
    p = np.array([(v.x, v.y) for v in spline.construction_tool().flattening(0.001)])
    if mirror:
        p[:, 0] = -p[:, 0]
    p = np.vstack([p, p[:1]])
    le, te = p[np.argmin(p[:, 0])], p[np.argmax(p[:, 0])]
    a = -math.atan2(te[1] - le[1], te[0] - le[0])
    rot = np.array([[math.cos(a), -math.sin(a)], [math.sin(a), math.cos(a)]])
    p = p @ rot.T
    i_le = int(np.argmin(p[:, 0]))
    le, te = p[i_le], p[np.argmax(p[:, 0])]
    chord = te[0] - le[0]
    p = (p - le) / chord
    a_side, b_side = p[: i_le + 1], p[i_le:]
    xs = np.linspace(0.0, 1.0, 20001)

    def at(side):
        order = np.argsort(side[:, 0])
        return np.interp(xs, side[order, 0], side[order, 1])

    ya, yb = at(a_side), at(b_side)
    upper, lower = (ya, yb) if ya.mean() > yb.mean() else (yb, ya)
    thickness = np.max(upper - lower)
    camber_line = (upper + lower) / 2
    camber = camber_line[np.argmax(np.abs(camber_line))]
    print(f"{thickness:.8f} {camber:.8f}")


if sys.argv[1] == "write":
    write(sys.argv[2], sys.argv[3], float(sys.argv[4]))
else:
    measure(sys.argv[2], sys.argv[3] == "1")

#!/bin/sh
# Remakes the reference panellings of this folder with the installed Debian xfoil 6.99:
#   LOAD <input>, PPAR N 140 (the other paneling parameters at their defaults), SAVE.
# Inputs: naca2412.dat, naca2412_doubled.dat and wedge.dat (made below), e387.dat and mh32.dat
# (from the public corpus in tests/data/public).
# Usage: make_references.sh [output folder]   (default: this folder)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here}
shared=$here/../../public/airfoils
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Debian's xfoil traps floating-point exceptions and dies with graphics off unless
# _gfortran_set_fpe is made a no-op.
printf 'void _gfortran_set_fpe(int v) { (void)v; }\n' > "$work/nofpe.c"
gcc -shared -fPIC -o "$work/libnofpe.so" "$work/nofpe.c"

python3 - "$out" <<'PY'
import math, sys
out = sys.argv[1]
# NACA 2412, standard 4-digit formula (open trailing edge, a4 = -0.1015), cosine spacing,
# 80 stations a side sharing the nose point: 159 points.
def naca(m, p, t, n=80):
    up, lo = [], []
    for k in range(n):
        x = 0.5 * (1 - math.cos(math.pi * k / (n - 1)))
        yt = 5 * t * (0.2969 * math.sqrt(x) - 0.1260 * x - 0.3516 * x**2 + 0.2843 * x**3 - 0.1015 * x**4)
        if x < p:
            yc, dyc = m / p**2 * (2 * p * x - x * x), 2 * m / p**2 * (p - x)
        else:
            yc, dyc = m / (1 - p)**2 * ((1 - 2 * p) + 2 * p * x - x * x), 2 * m / (1 - p)**2 * (p - x)
        th = math.atan(dyc)
        up.append((x - yt * math.sin(th), yc + yt * math.cos(th)))
        lo.append((x + yt * math.sin(th), yc - yt * math.cos(th)))
    return up[::-1] + lo[1:]
def write(name, title, pts):
    with open(out + '/' + name, 'w') as f:
        f.write(title + '\n')
        for x, y in pts:
            f.write('%12.8f %12.8f\n' % (x, y))
pts = naca(0.02, 0.4, 0.12)
write('naca2412.dat', 'NACA 2412', pts)
# The same with its 41st lower-surface point given twice (a corner marker on a smooth surface).
write('naca2412_doubled.dat', 'NACA 2412', pts[:120] + [pts[119]] + pts[120:])
# Double wedge of 10 % thickness: corners at (0.5, +-0.05) and a sharp nose, each corner point
# given twice; 16 intervals an edge.
corners = [(1.0, 0.0), (0.5, 0.05), (0.0, 0.0), (0.5, -0.05), (1.0, 0.0)]
wedge = []
for j in range(4):
    a, b = corners[j], corners[j + 1]
    wedge += [(a[0] + (b[0] - a[0]) * k / 16, a[1] + (b[1] - a[1]) * k / 16) for k in range(17)]
write('wedge.dat', 'Double wedge 10%', wedge)
PY

cp "$out/naca2412.dat" "$out/naca2412_doubled.dat" "$out/wedge.dat" "$work/"
cp "$shared/xfoil_runs/e387.dat" "$shared/aerosandbox_uiuc/mh32.dat" "$work/"
cd "$work"
for f in naca2412 naca2412_doubled wedge e387 mh32; do
    printf 'PLOP\nG\n\nLOAD %s.dat\nPPAR\nN\n140\n\n\nSAVE %s_pane140.dat\nQUIT\n' "$f" "$f" |
        LD_PRELOAD="$work/libnofpe.so" timeout 30 xfoil > "$f.log" 2>&1
    cp "${f}_pane140.dat" "$out/"
done

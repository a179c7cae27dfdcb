"""Rasterises a DXF file through LibreCAD at 1:1: `librecad dxf2pdf` (monochrome, centred, scale
1) on a copy whose paper limits are set to W x H drawing units, then pdftoppm at DPI.
Usage: librecad_raster.py <file.dxf> <out.png> <W> <H> <DPI>"""
import os
import shutil
import subprocess
import sys
import tempfile

source, out, width, height, dpi = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5]
with open(source, encoding="latin-1") as f:
    lines = f.read().splitlines()


def set_variable(name, x, y):
    for i, line in enumerate(lines):
        if line.strip() == name:
            # " 10", x, " 20", y follow
            lines[i + 2] = x
            lines[i + 4] = y
            return
    for i, line in enumerate(lines):
        if line.strip() == "HEADER":
            lines[i + 1:i + 1] = ["  9", name, " 10", x, " 20", y]
            return


set_variable("$PLIMMIN", "0.0", "0.0")
set_variable("$PLIMMAX", width, height)
work = tempfile.mkdtemp(prefix="velmora-librecad-")
try:
    copy = os.path.join(work, "drawing.dxf")
    with open(copy, "w", encoding="latin-1") as f:
        f.write("\n".join(lines) + "\n")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=work, XDG_RUNTIME_DIR=work)
    subprocess.run(["librecad", "dxf2pdf", "-m", "-c", "-s", "1", "drawing.dxf"], cwd=work, env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, check=True)
    subprocess.run(["pdftoppm", "-r", dpi, "-png", "-singlefile", os.path.join(work, "drawing.pdf"),
                    os.path.join(work, "raster")], check=True, timeout=120)
    shutil.move(os.path.join(work, "raster.png"), out)
finally:
    shutil.rmtree(work, ignore_errors=True)

"""Advance widths of texts, read with fontTools from the font files fontconfig gives for a family.

Usage: font_advances.py FAMILY TEXT...  (each TEXT hex-encoded Windows-1252 bytes)
Prints one line per text: the sum of the advance widths, in units of the em (no kerning).
"""
import subprocess
import sys

from fontTools.ttLib import TTFont


def main():
    family = sys.argv[1]
    path = subprocess.run(["fc-match", "-f", "%{file}", family], check=True, capture_output=True,
                          text=True).stdout
    font = TTFont(path)
    cmap = font.getBestCmap()
    metrics = font["hmtx"].metrics
    em = font["head"].unitsPerEm
    for encoded in sys.argv[2:]:
        text = bytes.fromhex(encoded).decode("cp1252")
        total = sum(metrics[cmap.get(ord(c), ".notdef")][0] for c in text)
        print(repr(total / em))


main()

#!/usr/bin/python3
"""The peer of bench/drawing_dimension_bench: ezdxf's render() of the same 1,000 linear
dimensions with deviation tolerances (the definitions of the benchmark, drawn from the same
kind of random values), timed over a few rounds; prints the best and the mean in milliseconds.

  drawing_dimension_ezdxf.py [rounds]
"""
import random
import sys
import time

import ezdxf


def definitions():
    rng = random.Random(62)
    out = []
    for i in range(1000):
        x1, y1 = rng.uniform(0, 400), rng.uniform(0, 300)
        length, off = rng.uniform(5, 200), rng.uniform(5, 20)
        if i % 3 == 0:
            out.append(("linear", (x1, y1), (x1 + length, y1 + off / 2), (x1 + length / 2, y1 + off), 0))
        elif i % 3 == 1:
            out.append(("linear", (x1, y1), (x1 + off / 2, y1 + length), (x1 + off, y1 + length / 2), 90))
        else:
            out.append(("aligned", (x1, y1), (x1 + length * 0.8, y1 + length * 0.6), off, 0))
    return out


def one_round(defs):
    doc = ezdxf.new("R2010", setup=True)
    msp = doc.modelspace()
    style = {"dimtxt": 2.5, "dimasz": 1.5, "dimdec": 2, "dimtol": 1, "dimtp": 0.1, "dimtm": 0.05,
             "dimtdec": 2, "dimtfac": 0.7}
    start = time.perf_counter()
    for kind, p1, p2, base, angle in defs:
        if kind == "linear":
            dim = msp.add_linear_dim(base=base, p1=p1, p2=p2, angle=angle, dimstyle="EZDXF", override=style)
        else:
            dim = msp.add_aligned_dim(p1=p1, p2=p2, distance=base, dimstyle="EZDXF", override=style)
        dim.render()
    return (time.perf_counter() - start) * 1000.0


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    defs = definitions()
    times = [one_round(defs) for _ in range(rounds)]
    print("ezdxf render of 1000 linear dimensions with tolerances: best %.1f ms, mean %.1f ms (%d rounds)"
          % (min(times), sum(times) / len(times), rounds))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Times ezdxf (Debian's python3-ezdxf) reading a DXF file, for the record beside
import_dxf_read_bench:

  VELMORA_DXF_BENCH_FILE=/tmp/bench.dxf build/bench/import_dxf_read_bench
  /usr/bin/python3 bench/import_dxf_ezdxf_time.py /tmp/bench.dxf
"""
import sys
import time

import ezdxf

start = time.perf_counter()
doc = ezdxf.readfile(sys.argv[1])
elapsed = time.perf_counter() - start
print(f"ezdxf {ezdxf.__version__}: {len(doc.modelspace())} entities in {elapsed:.2f} s")

#!/bin/sh
# Times `librecad dxf2pdf` on the DXF bench file, for the record beside import_dxf_paint_bench:
#   VELMORA_DXF_BENCH_FILE=/tmp/dxf-bench.dxf build/bench/import_dxf_paint_bench
#   bench/import_dxf_librecad_time.sh /tmp/dxf-bench.dxf
set -eu
file=${1:?usage: import_dxf_librecad_time.sh <file.dxf>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$file" "$work/bench.dxf"
cd "$work"
start=$(date +%s.%N)
status=0
QT_QPA_PLATFORM=offscreen HOME="$work" XDG_RUNTIME_DIR="$work" librecad dxf2pdf -a bench.dxf >/dev/null 2>&1 || status=$?
end=$(date +%s.%N)
size=$(stat -c %s bench.pdf 2>/dev/null || echo 0)
echo "librecad dxf2pdf: $(echo "($end - $start) * 1000" | bc | cut -d. -f1) ms, exit status $status, $size bytes of PDF"

#!/bin/sh
# Times `librecad dxf2pdf` on the DXF bench file, for the record beside import_dxf_paint_bench:
#   VELMORA_DXF_BENCH_FILE=/tmp/dxf-bench.dxf build/bench/import_dxf_paint_bench
#   bench/import_dxf_librecad_time.sh /tmp/dxf-bench.dxf [entities]
# With a count, only the file's first `entities` top-level entities are kept (the whole file is
# more than LibreCAD copes with).
set -eu
file=${1:?usage: import_dxf_librecad_time.sh <file.dxf> [entities]}
count=${2:-0}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "$count" -gt 0 ]; then
    # Pairs are two lines: a group code, then its value.
    awk -v n="$count" '
        NR % 2 == 1 { code = $1; line = $0; next }
        {
            if (code == 2 && $0 == "ENTITIES") inside = 1
            if (inside && code == 0 && $0 != "VERTEX" && $0 != "SEQEND") {
                if (++seen > n) { print "  0"; print "ENDSEC"; print "  0"; print "EOF"; exit }
            }
            print line; print
        }' "$file" > "$work/bench.dxf"
else
    cp "$file" "$work/bench.dxf"
fi
cd "$work"
start=$(date +%s.%N)
status=0
QT_QPA_PLATFORM=offscreen HOME="$work" XDG_RUNTIME_DIR="$work" librecad dxf2pdf -a bench.dxf >/dev/null 2>&1 || status=$?
end=$(date +%s.%N)
size=$(stat -c %s bench.pdf 2>/dev/null || echo 0)
echo "librecad dxf2pdf: $(echo "($end - $start) * 1000" | bc | cut -d. -f1) ms, exit status $status, $size bytes of PDF"

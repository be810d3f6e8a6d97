#!/usr/bin/env bash
# shpconv under address-space caps (prlimit --as): for each cap, a -j 8
# batch of eight copies of the bundled cottage and large.shp, and `info
# --json` and `convert` of 5,000,000 empty chunks. Prints each run's exit status (0 or 1 expected, never a signal:
# 128 + N), what it said about memory and what it left in TMPDIR (nothing
# expected). Not a test: what fits depends on the system's allocator.
#
#   bash bench/memory-caps.sh [SHPCONV] [CAPS_MB...]
# SHPCONV defaults to build/tools/shpconv, the caps to 64 128.
set -uo pipefail
cd "$(dirname "$0")/.."
shpconv=$(realpath "${1:-build/tools/shpconv}")
shift || true
caps=("$@")
[ ${#caps[@]} -eq 0 ] && caps=(64 128)
inputs=$(realpath "${SHP_BENCH_DIR:-bench/inputs}")
examples=$(realpath examples)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"
batch=()
for i in 1 2 3 4 5 6 7 8; do
  cp "$examples/cottage.shp" "$work/cottage-$i.shp"
  batch+=("cottage-$i.shp")
done
cp "$examples"/*.bmp "$work/"
cp "$inputs/large.shp" "$work/large.shp" && batch+=(large.shp)
python3 - "$work" <<'PY'
import struct, sys
folder = sys.argv[1]
with open(folder + "/chunks.shp", "wb") as out:
    out.write(b"\x01\x00\x00\x00\x00\x00" * 5_000_000 + b"\xff\xff\x00\x00\x00\x00")
PY

run() {
  local cap=$1 label=$2
  shift 2
  rm -rf "$work/out"
  (cd "$work" && TMPDIR="$work/tmp" prlimit --as=$((cap * 1024 * 1024)) "$shpconv" "$@" \
    > "$work/stdout" 2> "$work/stderr")
  local status=$?
  printf '%4d MB  %-28s exit %3d  memory lines %2d  TMPDIR entries %d\n' "$cap" "$label" \
    "$status" "$(grep -ci 'memory' "$work/stderr")" "$(find "$work/tmp" -mindepth 1 | wc -l)"
  grep -i -m1 'memory\|appear' "$work/stderr" | sed 's/^/           /'
}

for cap in "${caps[@]}"; do
  run "$cap" "convert -j 8 (9 files)" convert "${batch[@]}" -d out -q -j 8
  run "$cap" "info --json (5,000,000)" info --json chunks.shp
  run "$cap" "convert (5,000,000)" convert chunks.shp -o out.glb -q
done

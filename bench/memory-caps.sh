#!/usr/bin/env bash
# shpconv under address-space caps (prlimit --as): for each cap, RUNS runs
# of a -j 8 batch of 24 files (the bundled cottage, large.shp with a bitmap
# for each of its textures, and its compressed form), alternately to .glb
# and to .gltf with PNGs, then `info --json` and `convert` of 5,000,000
# empty chunks. Prints per cap how the runs ended: exit 0, exit 1 (which
# must say "not enough memory"), and signals (128 + N: an abort; 0 wanted),
# and what was left in TMPDIR (nothing wanted). Not a test: what fits
# depends on the system's allocator.
#
#   bash bench/memory-caps.sh [SHPCONV] [CAPS_MB...]
# SHPCONV defaults to build/tools/shpconv, the caps to 64 96 128 256;
# RUNS (environment) to 20.
set -uo pipefail
cd "$(dirname "$0")/.."
shpconv=$(realpath "${1:-build/tools/shpconv}")
shift || true
caps=("$@")
[ ${#caps[@]} -eq 0 ] && caps=(64 96 128 256)
runs=${RUNS:-20}
inputs=$(realpath "${SHP_BENCH_DIR:-bench/inputs}")
examples=$(realpath examples)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"
batch=()
cp "$examples"/*.bmp "$work/"
for texture in body chrome glass interior lights tyre; do
  cp "$examples/planks.bmp" "$work/$texture.bmp"
done
for i in 1 2 3 4 5 6 7 8; do
  cp "$examples/cottage.shp" "$work/cottage-$i.shp"
  cp "$inputs/large.shp" "$work/large-$i.shp"
  cp "$inputs/large-packed.shp" "$work/large-packed-$i.shp"
  batch+=("cottage-$i.shp" "large-$i.shp" "large-packed-$i.shp")
done
python3 - "$work" <<'PY'
import sys
with open(sys.argv[1] + "/chunks.shp", "wb") as out:
    out.write(b"\x01\x00\x00\x00\x00\x00" * 5_000_000 + b"\xff\xff\x00\x00\x00\x00")
PY

# One run: its exit status into $work/status, its stderr kept.
run() {
  local cap=$1
  shift
  rm -rf "$work/out"
  (cd "$work" && TMPDIR="$work/tmp" prlimit --as=$((cap * 1024 * 1024)) "$shpconv" "$@" \
    > /dev/null 2> "$work/stderr")
  echo $? > "$work/status"
}

total_signals=0
printf '%6s  %-26s %5s %6s %6s %8s %s\n' cap what runs exit0 exit1 signals "TMPDIR left"
for cap in "${caps[@]}"; do
  for what in batch info chunks; do
    ok=0 failed=0 signals=0 silent=0
    count=$runs
    [ "$what" != batch ] && count=1
    for ((i = 0; i < count; i++)); do
      case $what in
        batch)
          format=glb
          [ $((i % 2)) -eq 1 ] && format=gltf
          run "$cap" convert "${batch[@]}" -d out -f "$format" -q -j 8 ;;
        info) run "$cap" info --json chunks.shp ;;
        chunks) run "$cap" convert chunks.shp -o out.glb -q ;;
      esac
      status=$(cat "$work/status")
      if [ "$status" -eq 0 ]; then
        ok=$((ok + 1))
      elif [ "$status" -gt 128 ]; then
        signals=$((signals + 1))
        grep -m1 . "$work/stderr" | sed 's/^/          signal: /'
      else
        failed=$((failed + 1))
        grep -qi 'memory' "$work/stderr" || silent=$((silent + 1))
      fi
    done
    total_signals=$((total_signals + signals))
    label="$what"
    [ "$what" = batch ] && label="convert -j 8 (24 files)"
    [ "$what" = info ] && label="info --json (5,000,000)"
    [ "$what" = chunks ] && label="convert (5,000,000)"
    printf '%3d MB  %-26s %5d %6d %6d %8d %d\n' "$cap" "$label" "$count" "$ok" "$failed" \
      "$signals" "$(find "$work/tmp" -mindepth 1 | wc -l)"
    [ "$silent" -gt 0 ] && echo "          $silent failed runs said nothing of memory"
  done
done
echo "signals in all: $total_signals"

#!/usr/bin/env bash
# How long `shpconv convert -j 4` takes to end after SIGINT while its
# workers load large plain files (5,000,000 empty chunks each, 30 MB): the
# time from the signal to the process's end, for a few runs. Not a test: the
# figures depend on the machine and its load. Also checks that the private
# directories are gone afterwards.
#
#   bash bench/interrupt-latency.sh [SHPCONV] [RUNS]
# SHPCONV defaults to build/tools/shpconv, RUNS to 5.
set -euo pipefail
cd "$(dirname "$0")/.."
shpconv=$(realpath "${1:-build/tools/shpconv}")
runs=${2:-5}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"
python3 - "$work/chunks-1.shp" <<'PY'
import sys
with open(sys.argv[1], "wb") as out:
    out.write(b"\x01\x00\x00\x00\x00\x00" * 5_000_000 + b"\xff\xff\x00\x00\x00\x00")
PY
for i in 2 3 4 5 6 7 8; do cp "$work/chunks-1.shp" "$work/chunks-$i.shp"; done

echo "-j 4 over 8 files of 5,000,000 chunks, SIGINT 0.5 s in; load: $(uptime)"
for _ in $(seq "$runs"); do
  rm -rf "$work/out"
  (cd "$work" && TMPDIR="$work/tmp" exec "$shpconv" convert chunks-*.shp -d out -q -j 4) \
    2>/dev/null &
  pid=$!
  sleep 0.5
  start=$(date +%s.%N)
  kill -INT "$pid"
  wait "$pid" || true
  end=$(date +%s.%N)
  left=$(find "$work/tmp" -mindepth 1 | wc -l)
  printf '%.3f s to end, %d entries left in TMPDIR\n' "$(echo "$end - $start" | bc -l)" "$left"
done

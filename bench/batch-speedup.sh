#!/usr/bin/env bash
# Times `shpconv convert -j N` on a batch of 160 files, 80 copies each of
# large.shp and large-packed.shp (interleaved), for N = 1, 2, 4 and 8, and
# prints each N's median wall time of a few runs and its speed-up over
# -j 1. Not a test: the figures depend on the machine and its load.
#
#   bash bench/batch-speedup.sh [SHPCONV] [RUNS]
# SHPCONV defaults to build/tools/shpconv, RUNS (per N) to 5.
set -euo pipefail
cd "$(dirname "$0")/.."
shpconv=$(realpath "${1:-build/tools/shpconv}")
runs=${2:-5}
inputs=$(realpath "${SHP_BENCH_DIR:-bench/inputs}")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
files=()
for i in $(seq -w 1 80); do
  cp "$inputs/large.shp" "$work/plain-$i.shp"
  cp "$inputs/large-packed.shp" "$work/packed-$i.shp"
  files+=("plain-$i.shp" "packed-$i.shp")
done

# Median of the wall times (seconds) of `runs` conversions with -j $1.
median_seconds() {
  local times=()
  for _ in $(seq "$runs"); do
    rm -rf "$work/out"
    local start end
    start=$(date +%s.%N)
    (cd "$work" && "$shpconv" convert "${files[@]}" -d out -q -j "$1" 2>/dev/null)
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc -l)")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}

echo "160 files (80 large.shp + 80 large-packed.shp), median of $runs runs; load: $(uptime)"
base=$(median_seconds 1)
printf -- '-j 1: %.3f s\n' "$base"
for n in 2 4 8; do
  t=$(median_seconds "$n")
  printf -- '-j %d: %.3f s, speed-up %.2f (target %.1f)\n' "$n" "$t" \
    "$(echo "$base / $t" | bc -l)" "$(echo "0.5 * $n" | bc -l)"
done

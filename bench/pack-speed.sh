#!/usr/bin/env bash
# Times `shpconv pack` and `shpconv pack --fast` on one file against
# `xz -9` and `gzip -6` on the same file: ROUNDS rounds, each running the
# four once, in an order that turns with the round, so that each pair
# meets the same load. Prints each one's median wall time and output size,
# and the median of the per-round ratios pack/xz and fast/gzip (at most 1
# meets the goal). Not a test: the figures depend on the machine and its
# load.
#
#   bash bench/pack-speed.sh [SHPCONV] [INPUT] [ROUNDS]
# SHPCONV defaults to build/tools/shpconv, INPUT to large.shp of
# SHP_BENCH_DIR (bench/inputs), ROUNDS to 11.
set -euo pipefail
cd "$(dirname "$0")/.."
shpconv=$(realpath "${1:-build/tools/shpconv}")
input=$(realpath "${2:-${SHP_BENCH_DIR:-bench/inputs}/large.shp}")
rounds=${3:-11}
for tool in xz gzip bc; do
  command -v "$tool" >/dev/null || { echo "pack-speed.sh: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

names=(best fast xz gzip)
run() {
  case "$1" in
    best) "$shpconv" pack --force "$input" "$work/best.shp" ;;
    fast) "$shpconv" pack --fast --force "$input" "$work/fast.shp" ;;
    xz) xz -9 -c "$input" >"$work/out.xz" ;;
    gzip) gzip -6 -c "$input" >"$work/out.gz" ;;
  esac
}
# Wall time of one run, in seconds.
timed() {
  local start end
  start=$(date +%s.%N)
  run "$1"
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A times
best_ratios=()
fast_ratios=()
for round in $(seq 0 $((rounds - 1))); do
  declare -A t=()
  for i in 0 1 2 3; do
    name=${names[$(((i + round) % 4))]}
    t[$name]=$(timed "$name")
    times[$name]+="${t[$name]} "
  done
  best_ratios+=("$(echo "${t[best]} / ${t[xz]}" | bc -l)")
  fast_ratios+=("$(echo "${t[fast]} / ${t[gzip]}" | bc -l)")
done

echo "$(basename "$input"): $(stat -c %s "$input") bytes; $rounds rounds; load: $(uptime)"
declare -A sizes=([best]="$work/best.shp" [fast]="$work/fast.shp" [xz]="$work/out.xz"
                  [gzip]="$work/out.gz")
for name in "${names[@]}"; do
  m=$(printf '%s\n' ${times[$name]} | median)
  printf '%-5s %8.3f s  %9d bytes\n' "$name" "$m" "$(stat -c %s "${sizes[$name]}")"
done
printf 'pack / xz -9:         %.2f (median of the rounds)\n' \
  "$(printf '%s\n' "${best_ratios[@]}" | median)"
printf 'pack --fast / gzip -6: %.2f (median of the rounds)\n' \
  "$(printf '%s\n' "${fast_ratios[@]}" | median)"

#!/usr/bin/env bash
# Times the Blender add-on's import of large-packed.shp, in each of its
# layouts, against Blender's own glTF importer of shpconv's .glb of the same
# model (its default layout), and prints the medians and each layout's
# ratio, separately for
#   fresh  the first import in a newly started Blender (one process per
#          import: module loading and first allocations included), and
#   warm   later imports in one Blender that stays open, interleaved over
#          several rounds, as a user who keeps Blender open meets them.
# Not a test: the figures depend on the machine and its load.
#
#   bash bench/blender-import-speed.sh [BUILD] [ROUNDS] [FRESH_ROUNDS]
# BUILD (default build) holds tools/shpconv and blender/io_import_shp.zip
# (cmake --build BUILD --target shpconv blender_addon); ROUNDS (warm)
# defaults to 15, FRESH_ROUNDS to 5.
# Blender's glTF importer needs numpy (Debian's python3-numpy).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
rounds=${2:-15}
fresh_rounds=${3:-5}
inputs=$(realpath "${SHP_BENCH_DIR:-bench/inputs}")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tools/shpconv" convert "$inputs/large-packed.shp" -o "$work/large-packed.glb" -q 2>/dev/null
# Blender's Python is the system's: no pyenv shim may stand in for it.
path=$(printf '%s' "$PATH" | tr ':' '\n' | grep -v pyenv | paste -sd: -)
echo "load: $(uptime)"
run_blender() {
  PATH=$path BLENDER_USER_SCRIPTS=$work/scripts BLENDER_USER_CONFIG=$work/config \
    blender -b --factory-startup --python-exit-code 1 --python bench/blender_import_speed.py -- \
    --zip "$build/blender/io_import_shp.zip" --shp "$inputs/large-packed.shp" \
    --glb "$work/large-packed.glb" "$@" >"$work/blender.log" 2>&1 || {
    cat "$work/blender.log" >&2
    exit 1
  }
}

# Fresh: each import in a Blender of its own, the importers interleaved.
: >"$work/fresh.txt"
for _ in $(seq "$fresh_rounds"); do
  for name in objects plugin gltf; do
    run_blender --fresh "$name"
    sed -n 's/^fresh: //p' "$work/blender.log" >>"$work/fresh.txt"
  done
done
python3 - "$work/fresh.txt" <<'PY'
import statistics, sys
times = {}
for line in open(sys.argv[1]):
    name, seconds = line.split()
    times.setdefault(name, []).append(float(seconds))
labels = {"objects": "add-on, objects (.shp)", "plugin": "add-on, plugin (.shp)",
          "gltf": "glTF importer (.glb)"}
for name in ("objects", "plugin", "gltf"):
    values = times[name]
    print("fresh %-26s median %.4f s (min %.4f, max %.4f, %d runs)" %
          (labels[name], statistics.median(values), min(values), max(values), len(values)))
for name in ("objects", "plugin"):
    print("fresh add-on (%s) / glTF importer = %.2f (medians), %.2f (minima)" %
          (name, statistics.median(times[name]) / statistics.median(times["gltf"]),
           min(times[name]) / min(times["gltf"])))
PY

run_blender --rounds "$rounds"
sed -n 's/^bench: //p' "$work/blender.log"

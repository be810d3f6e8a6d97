#!/usr/bin/env bash
# Times the Blender add-on's import of large-packed.shp, in each of its
# layouts, against Blender's own glTF importer of shpconv's .glb of the same
# model (its default layout), in one headless Blender, interleaved over
# several rounds, and prints the medians and each layout's ratio.
# Not a test: the figures depend on the machine and its load.
#
#   bash bench/blender-import-speed.sh [BUILD] [ROUNDS]
# BUILD (default build) holds tools/shpconv and blender/io_import_shp.zip
# (cmake --build BUILD --target shpconv blender_addon); ROUNDS defaults to 15.
# Blender's glTF importer needs numpy (Debian's python3-numpy).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
rounds=${2:-15}
inputs=$(realpath "${SHP_BENCH_DIR:-bench/inputs}")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tools/shpconv" convert "$inputs/large-packed.shp" -o "$work/large-packed.glb" -q 2>/dev/null
# Blender's Python is the system's: no pyenv shim may stand in for it.
path=$(printf '%s' "$PATH" | tr ':' '\n' | grep -v pyenv | paste -sd: -)
echo "load: $(uptime)"
if ! PATH=$path BLENDER_USER_SCRIPTS=$work/scripts BLENDER_USER_CONFIG=$work/config \
  blender -b --factory-startup --python-exit-code 1 --python bench/blender_import_speed.py -- \
  --zip "$build/blender/io_import_shp.zip" --shp "$inputs/large-packed.shp" \
  --glb "$work/large-packed.glb" --rounds "$rounds" >"$work/blender.log" 2>&1; then
  cat "$work/blender.log" >&2
  exit 1
fi
sed -n 's/^bench: //p' "$work/blender.log"

#!/usr/bin/env bash
# The first command on a fresh machine: installs what shpconv needs (apt-get
# when root; otherwise names the packages), builds shpconv alone and converts
# the bundled cottage to build/cottage.glb. It can be run again.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh

# shellcheck disable=SC2046  # one word per package
shp_install_packages $(shp_missing_packages "${shp_converter_packages[@]}")

echo "== building shpconv"
# Tests and benchmarks are not built here; tools/run-all-tests.sh turns them on again.
cmake -S . -B build -DSHP_TESTS=OFF -DSHP_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target shpconv

echo "== converting examples/cottage.shp"
build/tools/shpconv convert examples/cottage.shp -o build/cottage.glb --force
echo
echo "Done: $(pwd)/build/cottage.glb"
echo "Open it in any glTF viewer or in the viewer page; Blender users import .shp files directly with the add-on (see the README)."
echo "shpconv is build/tools/shpconv; try build/tools/shpconv --help."

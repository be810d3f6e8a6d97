#!/usr/bin/env bash
# Installs what the tests need (apt-get when root; otherwise names the
# packages), builds every configuration and runs every test:
#   native build + unit tests, the Blender add-on under headless Blender,
#   the WebAssembly module and viewer page in headless Chromium, the same
#   unit tests under ASan/UBSan, the fuzzers, shpimport.dll's tests under
#   wine64, and the Windows build under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

. tools/packages.sh

native_packages=("${shp_converter_packages[@]}" "${shp_bench_packages[@]}" libgtest-dev clang-14
                 libclang-rt-14-dev assimp-utils)
# googletest: its sources, which the Windows build compiles with mingw.
win32_packages=(g++-mingw-w64-i686 googletest xvfb xauth wine)
win32_i386_packages=(wine32:i386)

install_packages() {
  local missing
  missing=$(shp_missing_packages "${native_packages[@]}" "${shp_blender_packages[@]}" \
    "${shp_web_packages[@]}" "${win32_packages[@]}" "${shp_win64_packages[@]}")
  # node and npm may come from elsewhere than Debian; only fill a real gap.
  command -v node >/dev/null && command -v npm >/dev/null || missing="$missing nodejs npm"
  if ! dpkg --print-foreign-architectures | grep -qx i386 ||
     [ -n "$(shp_missing_packages "${win32_i386_packages[@]}")" ]; then
    missing="$missing ${win32_i386_packages[*]}"
  fi
  # shellcheck disable=SC2086  # one word per package
  shp_install_packages $missing
}

stage() { echo; echo "== $*"; }

install_packages
for hook in tools/test-setup.d/*.sh; do
  [ -e "$hook" ] && . "$hook"
done

stage "native build and unit tests"
# Tests and benchmarks on explicitly: tools/quick-start.sh leaves them off in
# the same build tree.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHP_TESTS=ON -DSHP_BENCH=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" -LE blender
# The release package, so that its install rules cannot rot.
cmake --build build --target package >/dev/null

stage "Blender add-on under headless Blender"
# The zip holds the native build's libshpimport.so.
cmake --build build --target blender_addon
ctest --test-dir build --output-on-failure -j"$jobs" -L blender --no-tests=error

stage "WebAssembly module and viewer page in headless Chromium"
# After the native stage: the page's GLB files are compared with shpconv's.
cmake --preset web >/dev/null
cmake --build --preset web -j"$jobs"
node --test web/tests/site.test.mjs web/tests/viewer.test.mjs

stage "unit tests under AddressSanitizer and UBSan"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSHP_SANITIZE=ON -DSHP_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

stage "fuzzers (${SHP_FUZZ_SECONDS:-60} s each)"
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSHP_FUZZ=ON -DSHP_TOOLS=OFF -DSHP_BENCH=OFF -DSHP_FUZZ_SECONDS="${SHP_FUZZ_SECONDS:-60}" >/dev/null
cmake --build build-fuzz -j"$jobs"
ctest --test-dir build-fuzz --output-on-failure -j"$jobs" -L fuzz

if [ -f CMakePresets.json ]; then
  stage "shpimport.dll for 64-bit Windows under wine64"
  cmake --preset win64 >/dev/null
  # Also the add-on zip with shpimport.dll, which the win32 release zip carries.
  cmake --build --preset win64 -j"$jobs"
  trap 'tools/wine-run.sh --prefix build-win64/wine-prefix --stop' EXIT
  ctest --preset win64 --output-on-failure -j"$jobs"
  tools/wine-run.sh --prefix build-win64/wine-prefix --stop
  trap - EXIT

  stage "Windows build under wine"
  cmake --preset win32 >/dev/null
  cmake --build --preset win32 -j"$jobs"
  cmake --build --preset win32 --target package >/dev/null
  # The tests share one wine prefix, X display and wineserver; stop them
  # however the tests end, rather than when they have been idle a while.
  trap 'tools/wine-run.sh --prefix build-win32/wine-prefix --stop' EXIT
  ctest --preset win32 --output-on-failure -j"$jobs"
  tools/wine-run.sh --prefix build-win32/wine-prefix --stop
  trap - EXIT
fi

stage "all tests passed"

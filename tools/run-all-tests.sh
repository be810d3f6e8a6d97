#!/usr/bin/env bash
# Installs what the tests need (apt-get when root; otherwise names the
# packages), builds the configurations and runs their tests, stage by stage:
#   native   native build (preset default), unit and shpconv tests, package
#   blender  the Blender add-on under headless Blender
#   web      the WebAssembly module and viewer page in headless Chromium
#   asan     the unit tests under ASan/UBSan
#   fuzz     each fuzzer for SHP_FUZZ_SECONDS (default 60) seconds
#   win64    shpimport.dll's tests under wine64
#   win32    the Windows build under wine, and its package; where no 32-bit
#            program runs, its static checks, and its Wine tests built for
#            x86-64 under wine64
#
#   bash tools/run-all-tests.sh [STAGE...]   the named stages (all without one),
#                                            always in the order above
#   bash tools/run-all-tests.sh --list       the stages, one a line
# SHP_JOBS sets the parallel jobs (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck disable=SC2034  # used by the hooks in tools/test-setup.d
root=$(pwd)
jobs=${SHP_JOBS:-$(nproc)}
all_stages=(native blender web asan fuzz win64 win32)

usage() {
  echo "usage: bash tools/run-all-tests.sh [--list] [STAGE...]"
  echo "stages, run in this order: ${all_stages[*]}"
}

selected=" "
for arg in "$@"; do
  case $arg in
    --list) printf '%s\n' "${all_stages[@]}"; exit 0 ;;
    -h|--help) usage; exit 0 ;;
  esac
  if [[ " ${all_stages[*]} " != *" $arg "* ]]; then
    echo "run-all-tests.sh: unknown stage '$arg'" >&2
    usage >&2
    exit 2
  fi
  selected+="$arg "
done
[ $# -eq 0 ] && selected=" ${all_stages[*]} "
wanted() { [[ $selected == *" $1 "* ]]; }

. tools/packages.sh

# The Debian packages of stage $1 (all of them build the native tree or
# read its headers), and the npm folders it runs (folder:package).
stage_packages() {
  echo "${shp_converter_packages[@]}"
  case $1 in
    native) echo "${shp_bench_packages[@]}" "${shp_native_test_packages[@]}" \
                 "${shp_addon_packages[@]}" ;;
    blender) echo "${shp_blender_packages[@]}" "${shp_addon_packages[@]}" ;;
    web) echo "${shp_web_packages[@]}" ;;
    asan) echo "${shp_native_test_packages[@]}" ;;
    fuzz) echo "${shp_fuzz_packages[@]}" ;;
    win64) echo "${shp_win64_packages[@]}" ;;
    win32) echo "${shp_win32_packages[@]}" ;;
  esac
}
stage_npm_entries() {
  case $1 in
    native|asan) echo tools/validator:gltf-validator ;;
    web) echo web/tests:playwright-core web/tests:axe-core ;;
  esac
}

packages=""
npm_entries=""
for name in "${all_stages[@]}"; do
  if wanted "$name"; then
    packages+=" $(stage_packages "$name")"
    npm_entries+=" $(stage_npm_entries "$name")"
  fi
done
# Each once: several stages share packages and npm folders.
packages=$(echo "$packages" | tr ' ' '\n' | sort -u | xargs)
npm_entries=$(echo "$npm_entries" | tr ' ' '\n' | sort -u | xargs)
# shellcheck disable=SC2046,SC2086  # one word per package
shp_install_packages $(shp_missing_packages $packages) $([ -z "$npm_entries" ] || shp_node_packages)
for hook in tools/test-setup.d/*.sh; do
  # shellcheck source=/dev/null
  [ -e "$hook" ] && . "$hook"
done

stage() { echo; echo "== $*"; }

native_stage() {
  stage "native build and unit tests"
  cmake --preset default >/dev/null
  cmake --build --preset default -j"$jobs"
  ctest --preset default -j"$jobs" -LE blender
  # The release package, so that its install rules cannot rot.
  cmake --build --preset default --target package >/dev/null
}

blender_stage() {
  stage "Blender add-on under headless Blender"
  # The zip holds the native build's libshpimport.so; building it builds the
  # helper programs of its tests too.
  cmake --preset default >/dev/null
  cmake --build --preset default -j"$jobs" --target blender_addon
  ctest --preset default -j"$jobs" -L blender --no-tests=error
}

web_stage() {
  stage "WebAssembly module and viewer page in headless Chromium"
  # The page's GLB files are compared with native shpconv's.
  cmake --preset default >/dev/null
  cmake --build --preset default -j"$jobs" --target shpconv
  cmake --preset web >/dev/null
  cmake --build --preset web -j"$jobs"
  ctest --preset web
}

asan_stage() {
  stage "unit tests under AddressSanitizer and UBSan"
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j"$jobs"
  ctest --preset asan -j"$jobs"
}

fuzz_stage() {
  stage "fuzzers (${SHP_FUZZ_SECONDS:-60} s each)"
  cmake --preset fuzz -DSHP_FUZZ_SECONDS="${SHP_FUZZ_SECONDS:-60}" >/dev/null
  cmake --build --preset fuzz -j"$jobs"
  ctest --preset fuzz -j"$jobs"
}

win64_stage() {
  stage "shpimport.dll for 64-bit Windows under wine64"
  cmake --preset win64 >/dev/null
  cmake --build --preset win64 -j"$jobs"
  trap 'tools/wine-run.sh --prefix build-win64/wine-prefix --arch win64 --stop' EXIT
  ctest --preset win64 -j"$jobs"
  tools/wine-run.sh --prefix build-win64/wine-prefix --arch win64 --stop
  trap - EXIT
}

win32_stage() {
  stage "Windows build under wine"
  local form
  form=$(tools/win32-form.sh)
  win32_form=${form%%:*}
  win32_why=${form#*: }
  if [ "$win32_form" = 32-bit ]; then
    echo "win32 form: every test on the 32-bit build under wine, since $win32_why"
  else
    echo "win32 form: the 32-bit build's static checks, its Wine tests on a 64-bit build under wine64, since $win32_why"
  fi
  # The build makes the package's Blender add-on with its 64-bit library
  # from this tree itself (an x86-64 build in build-win32/addon-win64).
  cmake --preset win32 >/dev/null
  cmake --build --preset win32 -j"$jobs"
  cmake --build --preset win32 --target package >/dev/null
  local tests=win32 prefix=build-win32/wine-prefix arch=win32
  if [ "$win32_form" = 64-bit ]; then
    # Nothing of the 32-bit build runs here but its static checks; the same
    # sources built for x86-64 run the rest, with the native shpconv that the
    # win32 build made to compare with.
    ctest --test-dir build-win32/tests/win32/static -j"$jobs" --output-on-failure \
      --no-tests=error
    cmake --preset win32-on-win64 -DSHP_NATIVE_SHPCONV="$root/build-win32/native/tools/shpconv" >/dev/null
    cmake --build --preset win32-on-win64 -j"$jobs"
    tests=win32-on-win64 prefix=build-win32-on-win64/wine-prefix arch=win64
  fi
  # The tests share one wine prefix, X display and wineserver; stop them
  # however the tests end, rather than when they have been idle a while.
  # shellcheck disable=SC2064  # the prefix of this run
  trap "tools/wine-run.sh --prefix $prefix --arch $arch --stop" EXIT
  ctest --preset "$tests" -j"$jobs"
  tools/wine-run.sh --prefix "$prefix" --arch "$arch" --stop
  trap - EXIT
}

passed=""
for name in "${all_stages[@]}"; do
  if wanted "$name"; then
    "${name}_stage"
    passed+=" $name"
    [ "$name" != win32 ] || passed+=" ($win32_form form)"
  fi
done

stage "passed:$passed"

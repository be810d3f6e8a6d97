# shellcheck shell=bash
# Sourced by the build scripts: the Debian packages the builds need, and
# their installation (apt-get when root; otherwise the packages are named and
# the script stops).

# What building shpconv needs, and nothing more.
# shellcheck disable=SC2034  # used by the scripts that source this
shp_converter_packages=(cmake g++ make libcli11-dev nlohmann-json3-dev libstb-dev)
# What the benchmarks add: Google Benchmark, and meshoptimizer as the anchor
# of the weld benchmarks (shp_bench alone links it).
# shellcheck disable=SC2034
shp_bench_packages=(libbenchmark-dev libmeshoptimizer-dev)
# The native build's tests add GoogleTest, and assimp to read their outputs
# back (node and npm, for the glTF validator, come from shp_node_packages).
# shellcheck disable=SC2034
shp_native_test_packages=(libgtest-dev assimp-utils)
# Headless Blender for the tests of the Blender add-on, with NumPy for its
# Python (the add-on prepares meshes with it, and Blender's glTF importer,
# which bench/blender-import-speed.sh times against it, cannot do without),
# and the virtual X display of the test that imports with Blender's window
# open.
# shellcheck disable=SC2034
shp_blender_packages=(blender python3-numpy xvfb xauth)
# The add-on's one zip holds the 64-bit Windows library too, which the
# native build makes with mingw-w64 (the native stage builds the zip).
# shellcheck disable=SC2034
shp_addon_packages=(g++-mingw-w64-x86-64)
# The fuzzers: clang with libFuzzer and the sanitizers' runtime.
# shellcheck disable=SC2034
shp_fuzz_packages=(clang-14 libclang-rt-14-dev)
# The Windows builds: mingw-w64, GoogleTest's sources (compiled with it),
# and wine with its virtual X display for the tests. The 32-bit build's
# package carries the 64-bit build's Blender add-on, hence both compilers
# there; wine32 is an i386 package.
# shellcheck disable=SC2034
shp_win64_packages=(g++-mingw-w64-x86-64 googletest wine64 wine xvfb xauth)
# shellcheck disable=SC2034
shp_win32_packages=(g++-mingw-w64-i686 "${shp_win64_packages[@]}" wine32:i386)

# The WebAssembly module and viewer page (cmake --preset web), and the
# browser its tests drive; node and npm as for the converter's tests.
# shellcheck disable=SC2034
shp_web_packages=(emscripten chromium nlohmann-json3-dev libstb-dev)

# nodejs and npm, unless node and npm are there already (they may come from
# elsewhere than Debian).
shp_node_packages() {
  command -v node >/dev/null && command -v npm >/dev/null || echo nodejs npm
}

# Prints those of the named packages that are not installed (a name with
# :i386 also when that architecture is not added yet).
shp_missing_packages() {
  local missing=()
  for package in "$@"; do
    case $package in
      *:i386) dpkg --print-foreign-architectures | grep -qx i386 || { missing+=("$package"); continue; } ;;
    esac
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
  done
  echo "${missing[@]}"
}

# Installs the named packages; a name with :i386 adds that architecture.
# Not root: names them and exits 1.
shp_install_packages() {
  [ $# -eq 0 ] && return 0
  if [ "$(id -u)" != 0 ]; then
    echo "Missing packages: $*" >&2
    case " $* " in
      *:i386*) echo "Install them as root (dpkg --add-architecture i386 for the :i386 ones)," \
                    "then run this again." >&2 ;;
      *) echo "Install them as root (apt-get install $*), then run this again." >&2 ;;
    esac
    exit 1
  fi
  echo "== installing: $*"
  case " $* " in
    *:i386*) dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386 ;;
  esac
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "$@" >/dev/null
}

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
# Headless Blender for the tests of the Blender add-on, with NumPy for its
# Python (the add-on prepares meshes with it, and Blender's glTF importer,
# which bench/blender-import-speed.sh times against it, cannot do without).
# shellcheck disable=SC2034
shp_blender_packages=(blender python3-numpy)
# What the 64-bit Windows shpimport.dll and its test under wine64 need
# (with the Xvfb and wine of the 32-bit build's tests).
# shellcheck disable=SC2034
shp_win64_packages=(g++-mingw-w64-x86-64 wine64)

# The WebAssembly module and viewer page (cmake --preset web), and the
# browser its tests drive; node and npm as for the converter's tests.
# shellcheck disable=SC2034
shp_web_packages=(emscripten chromium nlohmann-json3-dev libstb-dev)

# Prints those of the named packages that are not installed.
shp_missing_packages() {
  local missing=()
  for package in "$@"; do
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

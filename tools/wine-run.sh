#!/usr/bin/env bash
# Runs a Windows program under wine, headless. CMake uses it as the
# cross-compiling emulator, so ctest runs every Windows test through it.
#
#   wine-run.sh --prefix DIR [--arch win32|win64] program.exe [arguments...]
#   wine-run.sh --prefix DIR --stop
#
# DIR is the wine prefix, one per build tree, made on first use (about 10 s)
# for 32-bit programs, or with --arch win64 for 64-bit ones (a prefix keeps
# the architecture it was made with). 64-bit programs and their prefix run
# under Wine's 64-bit loader itself: Debian's `wine` always starts the 32-bit
# one, which cannot run at all where the kernel runs no 32-bit program.
# Next to it, DIR.run/ holds one Xvfb display and one persistent wineserver
# shared by all runs in that prefix. A watchdog stops both once no run has
# been in progress for a while; --stop does it at once (after waiting for
# runs in progress), so nothing outlives the test run.
#
# WINE_RUN_DEBUG, when set, is the run's WINEDEBUG (for example warn+heap,
# which also turns on Wine's heap checks); otherwise wine stays silent.
set -euo pipefail

idle_seconds=15

usage() {
  echo "usage: $0 --prefix DIR [--arch win32|win64] (--stop | program.exe [arguments...])" >&2
  exit 2
}

[ "${1:-}" = --prefix ] && [ -n "${2:-}" ] || usage
prefix=$(realpath -m "$2")
shift 2
arch=win32
if [ "${1:-}" = --arch ]; then
  case "${2:-}" in
    win32 | win64) arch=$2 ;;
    *) usage ;;
  esac
  shift 2
fi
[ $# -gt 0 ] || usage

# Debian keeps the 64-bit loader and server in Wine's library folder.
find_wine_program() {
  local name=$1
  if [ -x "/usr/lib/wine/$name" ]; then
    echo "/usr/lib/wine/$name"
  elif command -v "$name" >/dev/null; then
    command -v "$name"
  else
    echo "wine-run: $name not found (Debian package wine64)" >&2
    exit 1
  fi
}
if [ "$arch" = win64 ]; then
  loader=$(find_wine_program wine64)
  server=$(find_wine_program wineserver64)
  # Programs that wine itself starts (wineboot's, a test's children) take
  # the same loader and server.
  export WINELOADER="$loader" WINESERVER="$server"
else
  loader=wine
  server=wineserver
fi

state="$prefix.run"
mkdir -p "$prefix" "$state"

export WINEPREFIX="$prefix"
export WINEARCH=$arch
export WINEDEBUG=-all
# No installer dialogs for the .NET and HTML engines: nothing of ours uses them.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset WINELOADERNOEXEC

alive() { [ -f "$1" ] && kill -0 "$(cat "$1")" 2>/dev/null; }

stop_all() {
  "$server" -k 2>/dev/null || true
  if alive "$state/xvfb.pid"; then
    kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true
  fi
  rm -f "$state/xvfb.pid" "$state/display"
}

start_xvfb() {
  rm -f "$state/display"
  # -displayfd: Xvfb picks a free display and writes its number once ready.
  setsid Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 \
    3>"$state/display" </dev/null >"$state/xvfb.log" 2>&1 8>&- 9>&- &
  echo $! >"$state/xvfb.pid"
  for _ in $(seq 100); do
    grep -q '^[0-9]' "$state/display" 2>/dev/null && return 0
    alive "$state/xvfb.pid" || break
    sleep 0.1
  done
  echo "wine-run: Xvfb did not start (see $state/xvfb.log)" >&2
  stop_all
  exit 1
}

start_watchdog() {
  alive "$state/watchdog.pid" && return 0
  setsid "$0" --prefix "$prefix" --arch "$arch" --watchdog </dev/null >/dev/null 2>&1 8>&- 9>&- &
  echo $! >"$state/watchdog.pid"
}

# Settings of the prefix, applied again whenever this list changes:
# - Wine's X11 driver waits up to two seconds for a window manager to confirm
#   each unmapped window; with no window manager, unmanaged windows skip that.
# - A program that crashes ends at once with a backtrace on stderr, instead
#   of waiting in a crash dialog that nobody answers.
settings=(
  'HKCU\Software\Wine\X11 Driver|Managed|REG_SZ|N'
  'HKCU\Software\Wine\WineDbg|ShowCrashDialog|REG_DWORD|0'
)

apply_settings() {
  local wanted
  wanted=$(printf '%s\n' "${settings[@]}")
  [ "$(cat "$state/settings" 2>/dev/null)" = "$wanted" ] && return 0
  local entry key name type data
  for entry in "${settings[@]}"; do
    IFS='|' read -r key name type data <<<"$entry"
    "$loader" reg add "$key" /v "$name" /t "$type" /d "$data" /f </dev/null \
      >>"$state/wine.log" 2>&1 8>&- 9>&-
  done
  printf '%s\n' "$wanted" >"$state/settings"
}

# Starts our own wineserver, persistent and detached, then wine's background
# processes (services, the desktop) with their output to a log: started by a
# test program instead, they would keep its output open and make ctest wait
# for them.
start_wine() {
  setsid "$server" -p </dev/null >/dev/null 2>&1 8>&- 9>&- || true
  if [ -f "$state/prefix-ready" ]; then
    "$loader" wineboot </dev/null >>"$state/wine.log" 2>&1 8>&- 9>&-
  else
    echo "wine-run: preparing the wine prefix $prefix" >&2
    "$loader" wineboot --init </dev/null >>"$state/wine.log" 2>&1 8>&- 9>&-
    touch "$state/prefix-ready"
  fi
  apply_settings
}

# Xvfb and the wineserver live and die together.
ensure_running() {
  local fresh=false
  if ! alive "$state/xvfb.pid"; then
    stop_all
    start_xvfb
    fresh=true
  fi
  export DISPLAY=":$(head -n1 "$state/display")"
  if $fresh; then start_wine; fi
  start_watchdog
}

# Lock order everywhere: start.lock, then use.lock. A run holds use.lock
# shared while its program runs; teardown needs it exclusive.
exec 8>"$state/start.lock" 9>"$state/use.lock"

case "$1" in
  --watchdog)
    while sleep 5; do
      flock -x 8
      last=$(stat -c %Y "$state/last-use" 2>/dev/null || echo 0)
      if [ $(($(date +%s) - last)) -ge $idle_seconds ] && flock -n -x 9; then
        stop_all
        rm -f "$state/watchdog.pid"
        exit 0
      fi
      flock -u 8
    done
    ;;
  --stop)
    flock -x 8
    flock -x 9
    stop_all
    if alive "$state/watchdog.pid"; then
      kill "$(cat "$state/watchdog.pid")" 2>/dev/null || true
    fi
    rm -f "$state/watchdog.pid"
    exit 0
    ;;
esac

flock -x 8
ensure_running
touch "$state/last-use"
flock -s 9
flock -u 8

status=0
WINEDEBUG=${WINE_RUN_DEBUG:--all} "$loader" "$@" 8>&- 9>&- || status=$?
touch "$state/last-use"
exit $status

#!/usr/bin/env bash
# Which form of the win32 stage this machine can run, found by running a
# 32-bit program: the 32-bit Wine loader, which the 32-bit Windows tests
# need first of all. Some kernels run no 32-bit program ("Exec format
# error"). Prints one line, the form and why:
#   32-bit: /usr/lib/wine/wine --version ran (wine-...)
#   64-bit: no 32-bit program runs here: ... (exit N: message)
# Exits 1 when the 32-bit loader is not installed at all.
set -euo pipefail
loader=/usr/lib/wine/wine
if [ ! -x "$loader" ]; then
  echo "win32-form.sh: no 32-bit Wine loader $loader (Debian package wine32:i386)" >&2
  exit 1
fi
status=0
output=$("$loader" --version 2>&1 </dev/null) || status=$?
output=$(echo "$output" | tr '\n' ' ' | sed 's/ *$//')
if [ $status -eq 0 ]; then
  echo "32-bit: $loader --version ran ($output)"
else
  if [ $status -gt 128 ]; then
    output="${output:+$output, }killed by SIG$(kill -l $((status - 128)))"
  fi
  echo "64-bit: no 32-bit program runs here: $loader --version failed (exit $status${output:+: $output})"
fi

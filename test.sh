#!/usr/bin/env bash
# Sets up what is missing, builds both trees and runs every test: native (host), Windows
# programs under Wine, and GUI tests under Xvfb. Exits non-zero on any failure.
#   ./test.sh            everything
#   ./test.sh host|win32 one tree only
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
cd "$top"
what=${1:-all}
jobs=$(nproc)
t_start=$SECONDS
mark() { printf 'test.sh: %-24s %4ds\n' "$1" $((SECONDS - t_start)); }

. tools/build-env
kopra_setup
tools/bootstrap versions # what the Windows libraries were built from
mark "set-up"

status=0
if [ "$what" != win32 ]; then
  kopra_configure host
  cmake --build build/host -j "$jobs"
  mark "host build"
  (cd build/host && ctest --output-on-failure -j "$jobs") || status=1
  mark "host tests"
fi

if [ "$what" != host ]; then
  kopra_configure win32
  cmake --build build/win32 -j "$jobs"
  mark "win32 build"

  . tools/wine-env
  # One wineserver for the whole run; it goes when we do.
  trap 'wineserver -k 2>/dev/null || true' EXIT
  tools/wine-graphics null
  (cd build/win32 && ctest --output-on-failure -j "$jobs" -LE gui) || status=1
  mark "wine tests"

  if (cd build/win32 && ctest -N -L gui | grep -q 'Total Tests: [1-9]'); then
    # GUI tests need X: the caller's display, or an Xvfb of their own.
    gui="cd build/win32 && ctest --output-on-failure -L gui"
    tools/wine-graphics x11
    if [ -n "${DISPLAY:-}" ]; then
      bash -c "$gui" || status=1
    else
      xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash -c "$gui" || status=1
    fi
    tools/wine-graphics null
    mark "gui tests"
  fi
fi

[ $status = 0 ] && echo "test.sh: all tests passed" || echo "test.sh: FAILED" >&2
exit $status

#!/usr/bin/env bash
# ./run.sh [ARCHIVE]: sets up and builds what is missing, then opens ARCHIVE (default: a fresh
# copy of the bundled sample archive) in the demo archive browser quillet.exe under Wine, with
# the stand-in archivers on its search path. With $DISPLAY the browser runs there until you
# close it; without one it runs in Xvfb, a screenshot is saved under build/screenshots/, and
# the browser is closed again.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
cd "$top"
if [ $# -gt 0 ] && [ ! -f "$1" ]; then
  echo "run.sh: no such file: $1" >&2
  exit 1
fi
archive=$(if [ $# -gt 0 ]; then realpath "$1"; fi)

. tools/build-env
kopra_setup
kopra_configure win32
cmake --build build/win32 -j "$(nproc)" --target demo_run

bin=$top/build/win32/bin
if [ -z "$archive" ]; then
  # A copy, so that what you delete or add does not change the built sample.
  mkdir -p build/run
  cp build/win32/samples/SAMPLE.ZIP build/run/SAMPLE.ZIP
  archive=$top/build/run/SAMPLE.ZIP
fi
helper=build/waitwindow.exe
if [ ! -f "$helper" ] || [ tools/waitwindow.c -nt "$helper" ]; then
  i686-w64-mingw32-gcc -O2 -static -o "$helper" tools/waitwindow.c
fi

. tools/wine-env
export WINEPATH
WINEPATH=$(winepath -w "$bin")
dos=$(winepath -w "$archive")

if [ -n "${DISPLAY:-}" ]; then
  tools/wine-graphics x11
  trap 'tools/wine-graphics null' EXIT
  echo "run.sh: quillet.exe $dos"
  wine "$bin/quillet.exe" "$dos"
  exit 0
fi

shot=$top/build/screenshots/run-quillet.png
rm -f "$shot"
# In Xvfb: start the browser, wait for its window, photograph the screen, close it again.
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash -c '
  set -u
  tools/wine-graphics x11
  wine "$1/quillet.exe" "$2" &
  browser=$!
  status=0
  if title=$(wine "$3" QUILLETWND 60); then
    echo "run.sh: window \"${title%$'\''\r'\''}\""
    tools/screenshot "$4" || status=1
    wine "$3" -c QUILLETWND 20 || kill "$browser" 2>/dev/null || true
  else
    status=1
    kill "$browser" 2>/dev/null || true
  fi
  wait "$browser" 2>/dev/null || true
  tools/wine-graphics null
  exit $status
' run "$bin" "$dos" "$(winepath -w "$helper")" "$shot"
echo "run.sh: screenshot of quillet with $archive: $shot"

#!/usr/bin/env bash
# ./run.sh [FILE...]: sets up and builds what is missing, then opens the viewer tambor32.exe
# under Wine on the files given (default: a fresh copy of the sample archive TAMBOR.ZIP), with the
# stand-in archivers on its search path.
# ./run.sh --demo [ARCHIVE]: the same with the demo archive browser quillet.exe on one archive
# (default: a copy of SAMPLE.ZIP).
# With $DISPLAY the program runs there until you close it; without one it runs in Xvfb, a
# screenshot is saved under build/screenshots/, and the program is closed again.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
cd "$top"

program=tambor32 class=TamborFrame target=viewer_run sample=TAMBOR.ZIP
if [ "${1:-}" = --demo ]; then
  program=quillet class=QUILLETWND target=demo_run sample=SAMPLE.ZIP
  shift
  [ $# -le 1 ] || { echo "run.sh: --demo takes one archive" >&2; exit 1; }
fi
files=()
for f in "$@"; do
  [ -f "$f" ] || { echo "run.sh: no such file: $f" >&2; exit 1; }
  files+=("$(realpath "$f")")
done

. tools/build-env
kopra_setup
kopra_configure win32
cmake --build build/win32 -j "$(nproc)" --target "$target"

bin=$top/build/win32/bin
if [ ${#files[@]} -eq 0 ]; then
  # A copy, so that what you delete or add does not change the built sample.
  mkdir -p build/run
  cp "build/win32/samples/$sample" "build/run/$sample"
  files=("$top/build/run/$sample")
fi
helper=build/waitwindow.exe
if [ ! -f "$helper" ] || [ tools/waitwindow.c -nt "$helper" ]; then
  i686-w64-mingw32-gcc -O2 -static -o "$helper" tools/waitwindow.c
fi

. tools/wine-env
export WINEPATH
WINEPATH=$(winepath -w "$bin")
dos=()
for f in "${files[@]}"; do dos+=("$(winepath -w "$f")"); done

if [ -n "${DISPLAY:-}" ]; then
  tools/wine-graphics x11
  trap 'tools/wine-graphics null' EXIT
  echo "run.sh: $program.exe ${dos[*]}"
  wine "$bin/$program.exe" "${dos[@]}"
  exit 0
fi

shot=$top/build/screenshots/run-$program.png
rm -f "$shot"
# In Xvfb: start the program, wait for its window, photograph the screen, close it again.
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash -c '
  set -u
  program=$1 class=$2 helper=$3 shot=$4
  shift 4
  tools/wine-graphics x11
  wine "$program" "$@" &
  pid=$!
  status=0
  if title=$(wine "$helper" "$class" 60); then
    echo "run.sh: window \"${title%$'\''\r'\''}\""
    tools/screenshot "$shot" || status=1
    wine "$helper" -c "$class" 20 || kill "$pid" 2>/dev/null || true
  else
    status=1
    kill "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
  tools/wine-graphics null
  exit $status
' run "$bin/$program.exe" "$class" "$(winepath -w "$helper")" "$shot" "${dos[@]}"
echo "run.sh: screenshot of $program with ${files[*]}: $shot"

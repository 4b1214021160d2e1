#!/usr/bin/env bash
# demo_print_check.sh DIR: checks the listing that demo_gui_tests printed (DIR/demo-print.ps,
# with DIR/demo-print.expected: title, page count, then one member per line): every page has
# the title with its " Page N", every member is on exactly one page. Leaves the pages as
# pictures DIR/demo-print-pageN.png. Exit 77 (skipped) when nothing was printed.
set -eu
dir=$1
ps=$dir/demo-print.ps
expected=$dir/demo-print.expected
if [ ! -s "$ps" ] || [ ! -s "$expected" ]; then
  echo "no printout from demo_gui_tests"
  exit 77
fi
title=$(sed -n 1p "$expected")
pages=$(sed -n 2p "$expected")
status=0

text() { # text [N]: the text of page N or of all pages, with plain blanks and line ends
  local range=()
  [ $# = 0 ] || range=(-dFirstPage="$1" -dLastPage="$1")
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite "${range[@]}" -sOutputFile=- "$ps" |
    sed 's/\xc2\xa0/ /g; s/\r$//'
}

all=""
for ((n = 1; n <= pages; n++)); do
  page=$(text "$n")
  if ! grep -qF "$title Page $n" <<<"$page"; then
    echo "page $n: no line \"$title Page $n\""
    status=1
  fi
  all+=$page$'\n'
done
printed=$(text | grep -c ' Page [0-9]' || true)
if [ "$printed" != "$pages" ]; then
  echo "$printed page titles for $pages pages"
  status=1
fi
while read -r member; do
  found=$(grep -cE "(^|[[:space:]])${member//./\\.}([[:space:]]|$)" <<<"$all" || true)
  if [ "$found" != 1 ]; then
    echo "member $member printed $found times"
    status=1
  fi
done < <(sed -n '3,$p' "$expected")

rm -f "$dir"/demo-print-page*.png
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r50 -sOutputFile="$dir/demo-print-page%d.png" "$ps"
echo "$pages pages checked; pictures in $dir/demo-print-page*.png"
exit $status

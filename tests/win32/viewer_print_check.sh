#!/usr/bin/env bash
# viewer_print_check.sh DIR: reads back with ghostscript the jobs that viewer_print_tests kept
# in DIR (NAME.ps with NAME.expected: the first page's title line, the page count, then the
# listing's rows in order). Every page must carry its title, every row must be printed exactly
# once and in order, and the picture's page must have its marks at the top-left corner. Leaves
# the pages as pictures DIR/NAME-pageN.png. Exit 77 (skipped) when nothing was kept.
set -eu
dir=$1
[ -s "$dir/listing.ps" ] || { echo "no printouts from viewer_print_tests"; exit 77; }
status=0
fail() { echo "$*"; status=1; }

text() { # text FILE [N]: the text of page N or of all pages, plain blanks and line ends
  local range=()
  [ $# = 1 ] || range=(-dFirstPage="$2" -dLastPage="$2")
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite "${range[@]}" -sOutputFile=- "$1" |
    sed 's/\xc2\xa0/ /g; s/\xc2\xad/-/g; s/\r$//'
}

for name in listing empty-listing picture text; do
  ps=$dir/$name.ps expected=$dir/$name.expected
  [ -s "$ps" ] || { fail "$name: no printout"; continue; }
  title=$(sed -n 's/\r$//; 1p' "$expected")
  pages=$(sed -n 's/\r$//; 2p' "$expected")
  printed=$(grep -c '^%%Page:' "$ps" || true)
  [ "$printed" = "$pages" ] || fail "$name: $printed pages printed, $pages expected"
  if [ -n "$title" ]; then
    text "$ps" 1 | grep -qF "$title" || fail "$name: page 1 lacks \"$title\""
    for ((n = 1; n <= pages; n++)); do
      text "$ps" "$n" | grep -qE "Page $n of $pages\$" || fail "$name: page $n lacks its title"
      text "$ps" "$n" | grep -q "File" || fail "$name: page $n lacks the captions"
    done
  fi
  want=$(sed -n 's/\r$//; 3,$p' "$expected")
  if [ "$name" = text ]; then
    # The lines' cells, blanks squeezed, are the file's; tab stops put the cells of every
    # line at the same columns.
    printed=$(text "$ps" | sed 's/^ *//; s/ *$//' | grep -v '^$')
    [ "$(tr -s ' ' <<<"$printed")" = "$want" ] || fail "text: lines differ: $printed"
    columns=$(while read -r line; do
      awk '{ n = split($0, c, / +/); p = 0; s = ""
             for (i = 2; i <= n; i++) { p = index(substr($0, p + 1), c[i]) + p; s = s " " p }
             print s }' <<<"$line"
    done <<<"$printed" | sort -u | wc -l)
    [ "$columns" = 1 ] || fail "text: the cells do not line up at tab stops: $printed"
  else
    rows=$(text "$ps" | grep -oE 'MEMBER[0-9]+\.TXT' || true)
    [ "$rows" = "$want" ] || fail "$name: rows printed differ from the listing's"
  fi
  rm -f "$dir/$name"-page*.png
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r50 -sOutputFile="$dir/$name-page%d.png" "$ps"
done

# The picture: its marks start at the printable area's top-left corner (within 1/4 inch).
box=$(gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox "$dir/picture.ps" 2>&1 |
  sed -n 's/^%%BoundingBox: //p' | head -1)
media=$(sed -n 's/^%%DocumentMedia: [^ ]* \([0-9.]*\) \([0-9.]*\).*/\1 \2/p' "$dir/picture.ps" | head -1)
read -r llx lly urx ury <<<"$box"
read -r width height <<<"${media:-595 842}"
echo "picture: marks $box on a page of $width x $height points"
if [ -z "$box" ] || [ "$llx" -gt 40 ] || [ "$ury" -lt $(( ${height%.*} - 40 )) ]; then
  fail "picture: not at the top-left corner"
fi
# The preview's first page against the printout's at the same scale.
if [ -s "$dir/listing-preview.bmp" ]; then
  read -r across down printerAcross printerDown dpiX dpiY < <(tr -d '\r' <"$dir/listing-preview.scale")
  resolution=$(awk -v a="$across" -v d="$down" -v pa="$printerAcross" -v pd="$printerDown" \
    -v x="$dpiX" -v y="$dpiY" 'BEGIN { printf "%.4fx%.4f", a * x / pa, d * y / pd }')
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r"$resolution" -dFirstPage=1 -dLastPage=1 \
    -sOutputFile="$dir/listing-printed.pgm" "$dir/listing.ps"
  convert "$dir/listing-preview.bmp" -colorspace Gray -depth 8 "$dir/listing-preview.pgm"
  python3 "$(dirname "$0")/viewer_print_compare.py" "$dir/listing-preview.pgm" \
    "$dir/listing-printed.pgm" || fail "preview: page 1 differs from the printout's"
else
  fail "no picture of the preview's page"
fi
[ $status = 0 ] && echo "viewer printouts checked; pictures in $dir/*-page*.png"
exit $status

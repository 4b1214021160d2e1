#!/bin/sh
# Archives written by the packers under Wine, checked by the build machine's own tools:
# unzip -t and 7z t (ZIP), lhasa t and jlha t (LZH), tar tf (TAR); contents compared byte for
# byte after the tools extract them; a failed append leaves the archive byte-identical.
#   packers_verify.sh BINDIR FIXTURES WINE_RUN
set -eu
bin=$1 fixtures=$2 wine_run=$3
work=$(mktemp -d /tmp/packers-verify.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail=0
check() { # check DESCRIPTION COMMAND...: runs the command, reports its failure
  what=$1; shift
  if ! out=$("$@" 2>&1); then
    echo "FAILED: $what: $*"; echo "$out" | head -20; fail=1
  fi
}
win() { printf 'Z:%s' "$1" | tr / '\\'; } # a Unix path as Windows sees it
kopra() { "$wine_run" "$bin/packers_kopra.exe" "$@" | tr -d '\r'; }

cp -r "$fixtures/tree" "$work/src"
src=$(win "$work/src")

# Through kopra32: the support libraries for ZIP and LZH, TAR.EXE for TAR (all in bin\).
for type in zip lzh tar; do
  a="$work/k.$type"
  check "$type: first append" kopra append "$(win "$a")" 'a.txt "my file.txt" empty.txt' "$src" nopaths
  check "$type: second append" kopra append "$(win "$a")" 'noise.bin sub\b.txt' "$src"
done
# The console programs on their own.
cd "$work/src"
check "PKZIP" "$wine_run" "$bin/PKZIP.EXE" -p "$(win "$work/p.zip")" a.txt noise.bin 'sub\b.txt' 'my file.txt' empty.txt
check "LHA" "$wine_run" "$bin/LHA.EXE" -x a "$(win "$work/p.lzh")" a.txt noise.bin 'sub\b.txt' 'my file.txt' empty.txt
check "TAR" "$wine_run" "$bin/TAR.EXE" -c -f "$(win "$work/p.tar")" a.txt noise.bin 'sub\b.txt' 'my file.txt' empty.txt
cd "$work"

for a in k p; do
  check "unzip -t $a.zip" unzip -tq "$a.zip"
  check "7z t $a.zip" 7z t -bd "$a.zip"
  check "lhasa t $a.lzh" lhasa t "$a.lzh"
  check "jlha t $a.lzh" sh -c "jlha t $a.lzh | grep -q Tested && ! jlha t $a.lzh | grep -qi error"
  check "tar tf $a.tar" tar tf "$a.tar"
  check "7z t $a.tar" 7z t -bd "$a.tar"
  for type in zip lzh tar; do
    mkdir "x-$a-$type"
    case $type in
      zip) check "unzip $a.zip" unzip -q -d "x-$a-$type" "$a.zip" ;;
      lzh) check "lhasa x $a.lzh" sh -c "cd x-$a-$type && lhasa xq ../$a.lzh" ;;
      tar) check "tar xf $a.tar" tar xf "$a.tar" -C "x-$a-$type" ;;
    esac
    check "contents of $a.$type" diff -r "$fixtures/tree" "x-$a-$type"
  done
done

# Deleting through kopra32 (support libraries), then the tools once more.
check "zip: delete" kopra delete "$(win "$work/k.zip")" 'noise.bin;"my file.txt"' - nopaths
check "lzh: delete" kopra delete "$(win "$work/k.lzh")" 'noise.bin;"my file.txt"' - nopaths
check "unzip -t after delete" unzip -tq k.zip
check "lhasa t after delete" lhasa t k.lzh
check "zip members after delete" sh -c "test \"\$(unzip -Z1 k.zip | sort | tr '\n' ' ')\" = 'a.txt empty.txt sub/b.txt '"

# Failures leave every archive byte-identical. (kopra32 runs TAR.EXE once per name, so there a
# name that does exist would be appended by its own run before the failing one.)
for type in zip lzh tar; do
  cp "k.$type" "before.$type"
  names='a.txt nothere.txt'
  [ $type = tar ] && names='nothere.txt'
  kopra append "$(win "$work/k.$type")" "$names" "$src" nopaths >/dev/null || true
  check "$type unchanged after a failed append" cmp "before.$type" "k.$type"
done
check "no temporary left" sh -c "test -z \"\$(ls -A | grep '~k')\""

# ARJ: written by TIRVO32 (through kopra32) and by ARJ.EXE, deleted from by ARJ.EXE (kopra32 has
# no library for that); arj t, 7z t and lsar -t accept every state, lsar lists the names, sizes
# and CRCs that our program lists, and arj extracts the files byte for byte.
if command -v arj >/dev/null && command -v lsar >/dev/null; then
  same_as_lsar() { # same_as_lsar ARCHIVE: names (blanks as '?'), sizes and CRCs agree
    "$wine_run" "$bin/ARJ.EXE" l "$(win "$1")" | tr -d '\r' |
      awk '/^----------/ { n++; next } n == 1 { print $1, $2, $7 }' | sort >"$1.ours"
    lsar -j "$1" | python3 -c '
import json, sys
for e in json.load(sys.stdin)["lsarContents"]:
    if not e.get("XADIsDirectory"):
        print(e["XADFileName"].replace(" ", "?"), e["XADFileSize"], "%08X" % (e["ARJCRC32"] & 0xFFFFFFFF))' |
      sort >"$1.lsar"
    cmp "$1.ours" "$1.lsar"
  }
  arj_ok() { # arj_ok ARCHIVE WHEN
    check "arj t $2" arj t -y "$1"
    check "7z t $2" 7z t -bd "$1"
    check "lsar -t $2" lsar -t "$1"
    check "lsar agrees $2" same_as_lsar "$1"
  }
  check "arj: first append" kopra append "$(win "$work/k.arj")" 'a.txt "my file.txt" empty.txt' "$src" nopaths
  check "arj: second append" kopra append "$(win "$work/k.arj")" 'noise.bin sub\b.txt' "$src"
  arj_ok "$work/k.arj" "after append"
  cd "$work/src"
  check "ARJ" "$wine_run" "$bin/ARJ.EXE" a "$(win "$work/p.arj")" a.txt noise.bin 'sub\b.txt' 'my file.txt' empty.txt
  cd "$work"
  arj_ok "$work/p.arj" "of ARJ.EXE"
  for a in k p; do
    mkdir "x-$a-arj"
    check "arj x $a.arj" sh -c "cd x-$a-arj && arj x -y ../$a.arj >/dev/null"
    check "contents of $a.arj" diff -r "$fixtures/tree" "x-$a-arj"
  done
  check "arj: delete" kopra delete "$(win "$work/k.arj")" 'noise.bin;"my file.txt"' - nopaths
  arj_ok "$work/k.arj" "after delete"
  check "arj members after delete" sh -c "test \"\$(lsar k.arj | tail -n +2 | sort | tr '\n' ' ')\" = 'a.txt empty.txt sub/b.txt '"
fi

[ $fail = 0 ] && echo "packers verified by unzip, 7z, lhasa, jlha, tar, arj and lsar"
exit $fail

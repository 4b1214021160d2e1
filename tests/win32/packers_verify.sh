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

[ $fail = 0 ] && echo "packers verified by unzip, 7z, lhasa, jlha and tar"
exit $fail

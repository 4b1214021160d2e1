#!/bin/sh
# Makes the packers' Windows test fixtures with the real archivers of the build machine:
# a small tree of files (tree/) and archives of it made by zip, 7z, tar, jlha and arj.
#   packers_fixtures.sh OUTDIR
set -eu
out=$1
rm -rf "$out.new"
mkdir -p "$out.new/tree/sub"
cd "$out.new/tree"
# Deterministic contents: a short text, an empty file, incompressible bytes, text over many
# LZSS windows, and a name with a blank.
printf 'Hello from a member.\r\n' > a.txt
: > empty.txt
python3 -c "
import random, sys
r = random.Random(7)
sys.stdout.buffer.write(bytes(r.getrandbits(8) for _ in range(100000)))" > noise.bin
python3 -c "
import random
r = random.Random(8)
w = ['archive ', 'member ', 'listing ', 'the ', 'of ', 'packed ', 'data\r\n', 'window ']
print(''.join(r.choice(w) for _ in range(12000)), end='')" > sub/b.txt
printf 'a name with blanks\r\n' > 'my file.txt'
files="a.txt empty.txt noise.bin sub/b.txt"
zip -q -X ../zip.zip $files 'my file.txt'
7z a -tzip -bd ../7z.zip $files 'my file.txt' >/dev/null
tar cf ../tar.tar $files 'my file.txt'
tar czf ../gz.tar $files
for level in 0 1 2; do
  method=$((5 + level))
  [ $method = 5 ] || [ $method = 6 ] || method=7
  jlha a${level}o${method} ../lh${method}.lzh $files >/dev/null 2>&1
done
# ARJ with each method arj writes (when arj is installed; the ARJ tests skip without them).
if command -v arj >/dev/null; then
  for method in 0 1 2 3 4; do
    arj a -y -m$method ../m$method.arj $files 'my file.txt' >/dev/null
  done
fi
cd ..
rm -rf "$out"
mv "$out.new" "$out"

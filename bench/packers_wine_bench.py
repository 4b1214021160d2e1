#!/usr/bin/env python3
"""Listing and extraction through kopra32 under Wine against 7z run natively, side by side.

    bench/packers_wine_bench.py [WIN32_TREE]      (default: build/win32)

Makes ZIPs of 1,000 and of 100,000 members and a ZIP holding one 100 MB member, then times
  - KAList of the 1,000-member ZIP (MAFFEL32.DLL in-process) against `7z l`,
  - KAList of the 100,000-member ZIP, whose listing needs the retry with a larger buffer,
    against `7z l`,
  - KAExtract of the 100 MB member against `7z x`,
both as the time of one call inside a running program (what the viewer waits for) and as the
time of a whole Wine process (start-up included), and prints the ratios.
"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TREE = sys.argv[1] if len(sys.argv) > 1 else os.path.join(TOP, "build", "win32")
BIN = os.path.abspath(os.path.join(TREE, "bin"))
WINE_RUN = os.path.join(TOP, "tools", "wine-run")
# A whole program under Wine, as kopra32 or a user would start it: plain `wine` in the
# project's prefix (tools/wine-run also starts a helper program first, which is not ours).
WINE = ["bash", "-c", '. "$0/tools/wine-env" && exec wine "$@"', TOP]


def win(path):
    return "Z:" + path.replace("/", "\\")


def timed(command, runs, cwd=None, check=True):
    """Median wall time in milliseconds of `runs` runs of a command (output discarded)."""
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, cwd=cwd, check=check, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)


PEAK_MIB = {}


def in_process(op, archive, files="-", directory="-", repeat=1):
    """Mean time of one kopra32 call inside packers_kopra.exe, in milliseconds; the process's
    peak working set goes to PEAK_MIB[archive]."""
    result = subprocess.run([WINE_RUN, os.path.join(BIN, "packers_kopra.exe"), op, archive,
                             files, directory, "", "repeat=%d" % repeat],
                            check=True, capture_output=True, text=True)
    for line in result.stderr.splitlines():
        if line.startswith("peak MiB"):
            PEAK_MIB[archive] = float(line.split()[2])
    for line in result.stderr.splitlines():
        if line.startswith("ms/call"):
            return float(line.split()[1])
    if "status 0" not in result.stdout:
        raise RuntimeError(result.stdout + result.stderr)
    raise RuntimeError("no timing: " + result.stderr)


def make_many(work):
    rng = random.Random(1)
    path = os.path.join(work, "many.zip")
    words = [b"archive ", b"member ", b"listing ", b"the ", b"of ", b"data\r\n"]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for i in range(1000):
            data = b"".join(rng.choice(words) for _ in range(rng.randint(50, 600)))
            z.writestr("dir%02d/member%04d.txt" % (i % 20, i), data)
    return path


def make_huge(work):
    """100,000 stored empty members: only the listing's length matters here."""
    path = os.path.join(work, "huge.zip")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED) as z:
        for i in range(100000):
            z.writestr("dir%02d/member_%05d.txt" % (i // 1000, i), b"")
    return path


def make_big(work):
    rng = random.Random(2)
    words = [w.encode() + b" " for w in "archive member listing the of packed data window "
             "header block deflate stream table code length distance literal".split()]
    chunk = b"".join(rng.choice(words) for _ in range(600000))  # about 4 MB of text
    big = os.path.join(work, "big.bin")
    with open(big, "wb") as f:
        written = 0
        while written < 100 * 1000 * 1000:
            piece = chunk[: 100 * 1000 * 1000 - written]
            f.write(piece)
            written += len(piece)
    path = os.path.join(work, "big.zip")
    subprocess.run(["zip", "-q", "-j", path, big], check=True)
    os.remove(big)
    return path


def main():
    for f in ("packers_kopra.exe", "kopra32.dll", "MAFFEL32.DLL"):
        if not os.path.exists(os.path.join(BIN, f)):
            sys.exit("build the Windows tree first: %s missing" % os.path.join(BIN, f))
    work = tempfile.mkdtemp(prefix="packers-bench-")
    try:
        many, huge, big = make_many(work), make_huge(work), make_big(work)
        out7, outk = os.path.join(work, "out7"), os.path.join(work, "outk")
        os.mkdir(out7)
        os.mkdir(outk)
        # Warm Wine and the file cache.
        in_process("list", win(many))

        rows = []
        seven = timed(["7z", "l", many], 10)
        ours = in_process("list", win(many), repeat=20)
        whole = timed(WINE + [os.path.join(BIN, "packers_kopra.exe"), "list", win(many)], 5)
        rows.append(("list 1,000-member ZIP", seven, ours, whole, 2.0))

        seven = timed(["7z", "l", huge], 5)
        ours = in_process("list", win(huge), repeat=5)
        whole = timed(WINE + [os.path.join(BIN, "packers_kopra.exe"), "list", win(huge)], 3)
        rows.append(("list 100,000-member ZIP", seven, ours, whole, 2.0))

        seven = timed(["7z", "x", "-y", "-o" + out7, big], 3)
        ours = in_process("extract", win(big), "-", win(outk), repeat=3)
        whole = timed(WINE + [os.path.join(BIN, "packers_kopra.exe"), "extract", win(big), "-",
                              win(outk)], 3)
        if open(os.path.join(out7, "big.bin"), "rb").read() != \
                open(os.path.join(outk, "big.bin"), "rb").read():
            sys.exit("extracted member differs from 7z's")
        rows.append(("extract 100 MB member", seven, ours, whole, 1.5))

        # What any program costs to start under Wine, for reading the whole-process column:
        # the driver without arguments only prints its usage.
        startup = timed(WINE + [os.path.join(BIN, "packers_kopra.exe")], 5, check=False)
        print("%-24s %10s %12s %8s %14s %8s %6s" % ("", "7z (ms)", "kopra32 (ms)", "ratio",
                                                   "Wine proc (ms)", "ratio", "goal"))
        for name, seven, ours, whole, goal in rows:
            print("%-24s %10.1f %12.1f %8.2f %14.1f %8.2f %6.1f" %
                  (name, seven, ours, ours / seven, whole, whole / seven, goal))
        print("(a Wine process that does nothing takes %.1f ms here)" % startup)
        print("peak working set of the process listing the 100,000-member ZIP: %.1f MiB"
              % PEAK_MIB.get(win(huge), 0.0))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

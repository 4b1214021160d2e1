#!/usr/bin/env python3
"""Writes TIFF files of many kinds into OUTDIR with other programs' writers: PIL, tiffcp
(libtiff's copier, for compressions, tiles, planes and pages) and ImageMagick (depths PIL
does not write). Each file's name says how it was made; a writer that is missing is skipped."""
import os
import shutil
import subprocess
import sys

from PIL import Image

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
W, H = 97, 61


def path(name):
    return os.path.join(out, name)


rgb = Image.new("RGB", (W, H))
rgb.putdata([(x * 255 // (W - 1), y * 255 // (H - 1), 220 if (x // 8 + y // 8) % 2 else 30)
             for y in range(H) for x in range(W)])
grey = rgb.convert("L")
bilevel = grey.point(lambda v: 255 if v > 100 else 0).convert("1")
palette = rgb.quantize(colors=200)

rgb.save(path("pil-rgb.tif"))
rgb.save(path("pil-rgb-lzw.tif"), compression="tiff_lzw")
rgb.save(path("pil-rgb-packbits.tif"), compression="packbits")
grey.save(path("pil-grey.tif"))
bilevel.save(path("pil-bilevel.tif"))
bilevel.save(path("pil-bilevel-g3.tif"), compression="group3")
bilevel.save(path("pil-bilevel-g4.tif"), compression="group4")
palette.save(path("pil-palette.tif"))
rgb.convert("RGBA").save(path("pil-rgba.tif"))
rgb.convert("CMYK").save(path("pil-cmyk.tif"))
grey.convert("LA").save(path("pil-grey-alpha.tif"))
grey.convert("I;16").save(path("pil-grey16.tif"))

if shutil.which("tiffcp"):
    def tiffcp(args, source, name):
        subprocess.run(["tiffcp"] + args + [path(source), path(name)], check=True)

    for c in ("none", "packbits", "lzw"):
        tiffcp(["-c", c], "pil-rgb.tif", f"tiffcp-rgb-{c}.tif")
        tiffcp(["-c", c], "pil-palette.tif", f"tiffcp-palette-{c}.tif")
        tiffcp(["-c", c], "pil-grey.tif", f"tiffcp-grey-{c}.tif")
    for c in ("g3", "g3:2d", "g4", "packbits", "lzw"):
        tiffcp(["-c", c], "pil-bilevel.tif", f"tiffcp-bilevel-{c.replace(':', '-')}.tif")
    tiffcp(["-r", "7"], "pil-rgb.tif", "tiffcp-rgb-7-rows-per-strip.tif")
    tiffcp(["-p", "separate"], "pil-rgb.tif", "tiffcp-rgb-separate.tif")
    tiffcp(["-p", "separate", "-c", "lzw"], "pil-rgb.tif", "tiffcp-rgb-separate-lzw.tif")
    tiffcp(["-t", "-w", "32", "-l", "16"], "pil-rgb.tif", "tiffcp-rgb-tiled.tif")
    tiffcp(["-t", "-w", "32", "-l", "16", "-p", "separate"], "pil-rgb.tif",
           "tiffcp-rgb-tiled-separate.tif")
    tiffcp(["-t", "-w", "16", "-l", "16", "-c", "lzw"], "pil-palette.tif",
           "tiffcp-palette-tiled-lzw.tif")
    tiffcp(["-t", "-w", "16", "-l", "16"], "pil-bilevel.tif", "tiffcp-bilevel-tiled.tif")
    subprocess.run(["tiffcp", path("pil-palette.tif"), path("pil-rgb.tif"),
                    path("tiffcp-two-pages.tif")], check=True)

convert = shutil.which("convert")
if convert:
    def magick(args, name):
        subprocess.run([convert, path("pil-rgb.tif")] + args + [path(name)], check=True)

    magick(["-colorspace", "gray", "-depth", "4"], "magick-grey4.tif")
    magick(["-colorspace", "gray", "-depth", "2"], "magick-grey2.tif")
    magick(["-colorspace", "gray", "-depth", "8", "-define", "quantum:polarity=min-is-white"],
           "magick-grey8-min-is-white.tif")
    magick(["-threshold", "50%", "-type", "bilevel", "-depth", "1", "-define",
            "quantum:polarity=min-is-white"], "magick-bilevel-min-is-white.tif")
    magick(["-colors", "16", "-type", "palette", "-depth", "4"], "magick-palette4.tif")
    magick(["-depth", "16"], "magick-rgb16.tif")

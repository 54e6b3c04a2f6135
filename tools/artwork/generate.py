#!/usr/bin/python3
"""Render the show's pictures into assets/.

    /usr/bin/python3 tools/artwork/generate.py            # everything
    /usr/bin/python3 tools/artwork/generate.py set3_a logo  # just these
    /usr/bin/python3 tools/artwork/generate.py --out DIR  # elsewhere

Every scene uses fixed seeds, so running this again writes byte-identical
files; tools/artwork/check.py verifies the results.
"""

import argparse
import os
import sys
import time

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import bmp  # noqa: E402
import lettering  # noqa: E402
import quantize  # noqa: E402
import scenes  # noqa: E402
import architecture  # noqa: E402
import stair  # noqa: E402

REPO = os.path.dirname(os.path.dirname(HERE))
ASSETS = os.path.join(REPO, "assets")

# name -> (size w x h, painter, palette kind)
#   "system": the 20 Windows colours at 0-9 / 246-255, own colours between
#   "own":    256 colours chosen for the picture alone
PICTURES = {
    "title": ((426, 81), None, "title"),
    "set1_a": ((200, 202), lambda: scenes.set1(night=False), "system"),
    "set1_b": ((200, 202), lambda: scenes.set1(night=True), "system"),
    "set2_a": ((200, 263), lambda: scenes.set2(night=False), "system"),
    "set2_b": ((200, 263), lambda: scenes.set2(night=True), "system"),
    "set3_a": ((200, 202), lambda: architecture.gate(opened=False), "own"),
    "set3_b": ((200, 202), lambda: architecture.gate(opened=True), "system"),
    "set4_a": ((200, 285), lambda: stair.stair(looking_up=False), "own"),
    "set4_b": ((200, 285), lambda: stair.stair(looking_up=True), "system"),
    "set5_a": ((200, 202), lambda: scenes.set5(strike=False), "system"),
    "set5_b": ((200, 202), lambda: scenes.set5(strike=True), "system"),
    "set6_a": ((200, 237), lambda: architecture.chapel(inside=False), "system"),
    "set6_b": ((200, 237), lambda: architecture.chapel(inside=True), "system"),
    "set7_a": ((200, 202), lambda: scenes.set7(moonrise=False), "system"),
    "set7_b": ((200, 202), lambda: scenes.set7(moonrise=True), "system"),
    "background": ((320, 240), scenes.background, "system"),
    "logo": ((114, 41), lettering.logo_rgb, "rgb24"),
}


def render_title(path):
    rgb, opaque, _ = lettering.title_layers()
    h, w = opaque.shape
    letters = rgb[opaque]
    own = quantize.fit_palette(letters.reshape(-1, 1, 3), 236,
                               fixed=bmp.SYSTEM_COLOURS)
    own = np.maximum(own, lettering.LETTER_FLOOR)
    pal = np.zeros((256, 3))
    pal[bmp.SYSTEM_SLOTS] = np.array(bmp.SYSTEM_COLOURS, dtype=np.float64)
    pal[10:246] = quantize._order(own)
    # Letter pixels may only take the picture's own colours (all of them
    # lighter than the key); the background is pinned to entry 0, black.
    allowed = np.zeros((2, 256), dtype=bool)
    allowed[1, 10:246] = True
    forced = np.where(opaque, -1, 0)
    idx = quantize.dither(np.where(opaque[..., None], rgb, 0.0), pal,
                          groups=opaque.astype(int), group_sets=allowed, forced=forced)
    bmp.write_bmp8(path, idx, pal.astype(np.uint8))


def render(name, out=ASSETS):
    (w, h), painter, kind = PICTURES[name]
    ext = ".bmp"
    path = os.path.join(out, name + ext)
    if kind == "title":
        render_title(path)
        return path
    rgb = painter()
    if rgb.shape != (h, w, 3):
        raise RuntimeError(f"{name}: painted {rgb.shape}, wanted {(h, w, 3)}")
    if kind == "rgb24":
        bmp.write_bmp24(path, np.round(rgb).astype(np.uint8))
        return path
    idx, pal = quantize.to_8bit(rgb, own=(kind == "own"))
    bmp.write_bmp8(path, idx, pal)
    return path


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("names", nargs="*", help="pictures to render (default: all)")
    ap.add_argument("--out", default=ASSETS, metavar="DIR",
                    help="folder to write into (default: assets/)")
    args = ap.parse_args(argv)
    names = args.names or list(PICTURES)
    unknown = [n for n in names if n not in PICTURES]
    if unknown:
        ap.error("unknown picture(s): " + ", ".join(unknown))
    os.makedirs(args.out, exist_ok=True)
    for n in names:
        t = time.time()
        path = render(n, args.out)
        shown = os.path.relpath(path, REPO) if args.out == ASSETS else path
        print(f"{shown:24s} {time.time() - t:5.1f}s")


if __name__ == "__main__":
    main()

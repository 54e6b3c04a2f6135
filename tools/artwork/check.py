#!/usr/bin/python3
"""Re-read every picture in assets/ and verify it is what the show expects.

    /usr/bin/python3 tools/artwork/check.py

Prints one line per check and a closing "N passed, N failed"; exits non-zero
if anything is wrong.
"""

import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import bmp  # noqa: E402
import lettering  # noqa: E402

REPO = os.path.dirname(os.path.dirname(HERE))
ASSETS = os.path.join(REPO, "assets")

EIGHT_BIT = {
    "title": (426, 81), "set1_a": (200, 202), "set1_b": (200, 202),
    "set2_a": (200, 263), "set2_b": (200, 263), "set3_a": (200, 202),
    "set3_b": (200, 202), "set4_a": (200, 285), "set4_b": (200, 285),
    "set5_a": (200, 202), "set5_b": (200, 202), "set6_a": (200, 237),
    "set6_b": (200, 237), "set7_a": (200, 202), "set7_b": (200, 202),
    "background": (320, 240),
}
OWN_PALETTE = {"set3_a", "set4_a"}
QUOTE_LENGTHS = [135, 137, 147, 145, 199, 140, 154, 209]


class Checker:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def expect(self, ok, what):
        if ok:
            self.passed += 1
        else:
            self.failed += 1
            print(f"FAIL {what}")
        return ok


def check_8bit(c, name, size):
    path = os.path.join(ASSETS, name + ".bmp")
    if not c.expect(os.path.exists(path), f"{name}: file exists"):
        return
    b = bmp.read_bmp(path)
    w, h = size
    stride = (w + 3) // 4 * 4
    c.expect(b.magic == b"BM", f"{name}: BM signature")
    c.expect(b.reserved1 == 0 and b.reserved2 == 0, f"{name}: reserved fields zero")
    c.expect(b.offset == 1078, f"{name}: pixel offset 1078 (got {b.offset})")
    c.expect(b.header_size == 40, f"{name}: BITMAPINFOHEADER")
    c.expect((b.width, b.height) == (w, h), f"{name}: {w}x{h} bottom-up (got {b.width}x{b.height})")
    c.expect(b.planes == 1 and b.bit_count == 8, f"{name}: 1 plane, 8 bits")
    c.expect(b.compression == 0, f"{name}: uncompressed")
    c.expect(b.image_size == stride * h, f"{name}: image size {stride * h} (got {b.image_size})")
    c.expect(b.x_ppm == 0 and b.y_ppm == 0, f"{name}: pixels per metre 0")
    c.expect(b.colours_used == 0 and b.colours_important == 0, f"{name}: colour counts 0")
    c.expect(b.file_size == 1078 + stride * h == b.actual_size,
             f"{name}: file size field matches ({b.file_size} / {b.actual_size})")
    c.expect(not b.palette_reserved.any(), f"{name}: colour table reserved bytes zero")
    c.expect(b.padding_ok, f"{name}: row padding is zero")
    pal = b.palette.astype(int)
    system = np.array(bmp.SYSTEM_COLOURS)
    slots = pal[bmp.SYSTEM_SLOTS]
    if name in OWN_PALETTE:
        same = [s for s, a, e in zip(bmp.SYSTEM_SLOTS, slots, system) if (a == e).all()]
        c.expect(not same, f"{name}: own palette, no system colour in its slot (same at {same})")
        c.expect(len({tuple(p) for p in pal}) >= 240, f"{name}: palette is really the picture's own")
    else:
        bad = [s for s, a, e in zip(bmp.SYSTEM_SLOTS, slots, system) if not (a == e).all()]
        c.expect(not bad, f"{name}: system colours at 0-9 and 246-255 (wrong at {bad})")
    rgb = b.rgb().astype(float)
    if name != "title":
        # A real picture, not a flat fill or a test pattern.
        c.expect(rgb.std() > 8, f"{name}: has contrast (std {rgb.std():.1f})")
        c.expect(len(np.unique(b.indices)) > 120, f"{name}: uses many colours "
                 f"({len(np.unique(b.indices))})")
        lum = rgb @ [0.299, 0.587, 0.114]
        c.expect(4 < lum.mean() < 170, f"{name}: a plausible scene brightness ({lum.mean():.1f})")
    return b


def check_title(c, b):
    if b is None:
        return
    rgb = b.rgb().astype(int)
    black = (rgb == 0).all(-1)
    # The key must be exact: nothing almost-black that would show as a smudge.
    dim = (~black) & (rgb.max(-1) < 6)
    c.expect(not dim.any(), f"title: no near-black non-key pixels ({dim.sum()})")
    alpha = lettering.title_layers()[2]
    inside = alpha > 0.5
    c.expect(inside.sum() > 3000, "title: the lettering is there")
    c.expect(not black[inside].any(), f"title: no key-black inside the letters ({black[inside].sum()})")
    far = lettering._dilate(alpha > 0.02, 6) < 0.5
    c.expect(black[far].all(), "title: background away from the letters is all key-black")
    c.expect(black.mean() > 0.4, f"title: mostly see-through ({black.mean():.2f})")
    c.expect((~black).mean() > 0.12, f"title: letters cover enough ({(~black).mean():.2f})")
    ys, xs = np.nonzero(~black)
    margin = min(ys.min(), xs.min(), rgb.shape[0] - 1 - ys.max(), rgb.shape[1] - 1 - xs.max())
    c.expect(margin >= 2, f"title: letters keep a margin from the edges ({margin}px)")
    # gold: red > green > blue on average over the letters
    m = rgb[inside].mean(0)
    c.expect(m[0] > m[1] > m[2], f"title: letters are gold ({m.round()})")


def check_logo(c):
    path = os.path.join(ASSETS, "logo.bmp")
    if not c.expect(os.path.exists(path), "logo: file exists"):
        return
    b = bmp.read_bmp(path)
    c.expect(b.magic == b"BM" and b.offset == 54, f"logo: BM and offset 54 (got {b.offset})")
    c.expect((b.width, b.height) == (114, 41), f"logo: 114x41 bottom-up (got {b.width}x{b.height})")
    c.expect(b.header_size == 40 and b.planes == 1 and b.bit_count == 24, "logo: 24 bits per pixel")
    c.expect(b.compression == 0, "logo: uncompressed")
    c.expect(b.image_size == 344 * 41, f"logo: image size {344 * 41} (got {b.image_size})")
    c.expect(b.x_ppm == 2834 and b.y_ppm == 2834, "logo: 2834 pixels per metre")
    c.expect(b.colours_used == 0 and b.colours_important == 0, "logo: no colour table counts")
    c.expect(b.file_size == 54 + 344 * 41 == b.actual_size, "logo: file size matches")
    c.expect(b.padding_ok, "logo: row padding is zero")
    px = b.pixels.astype(int)
    c.expect((px[0] < 30).all() and (px[:, 0] < 30).all(), "logo: black surround")
    lit = px.max(-1) > 120
    c.expect(lit.mean() > 0.08, f"logo: gold lettering present ({lit.mean():.2f})")


def check_quotations(c):
    path = os.path.join(ASSETS, "quotations.txt")
    if not c.expect(os.path.exists(path), "quotations: file exists"):
        return
    raw = open(path, "rb").read()
    c.expect(all(32 <= ch < 127 or ch == 10 for ch in raw), "quotations: printable ASCII only")
    lines = raw.decode("ascii", "replace").split("\n")
    if lines and lines[-1] == "":
        lines = lines[:-1]
    c.expect(len(lines) == 8, f"quotations: eight lines (got {len(lines)})")
    for i, (line, want) in enumerate(zip(lines, QUOTE_LENGTHS)):
        c.expect(len(line) == want, f"quotations: line {i} is {want} long (got {len(line)})")
        c.expect(line.startswith('"') and line.endswith('"') and line.count('"') == 2,
                 f"quotations: line {i} quoted once, at both ends")


def main():
    c = Checker()
    title = None
    for name, size in EIGHT_BIT.items():
        b = check_8bit(c, name, size)
        if name == "title":
            title = b
    check_title(c, title)
    check_logo(c)
    check_quotations(c)
    print(f"{c.passed} passed, {c.failed} failed")
    return 1 if c.failed else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Lay every picture out at 2x on one sheet: docs/contact-sheet.png.

    /usr/bin/python3 tools/artwork/contact_sheet.py [--scale N] [--out PATH]
"""

import argparse
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import bmp  # noqa: E402

REPO = os.path.dirname(os.path.dirname(HERE))
ASSETS = os.path.join(REPO, "assets")

ROWS = [
    ["title", "logo"],
    ["background"],
    ["set1_a", "set1_b", "set2_a", "set2_b"],
    ["set3_a", "set3_b", "set4_a", "set4_b"],
    ["set5_a", "set5_b", "set6_a", "set6_b"],
    ["set7_a", "set7_b"],
]


def load(name):
    return Image.fromarray(bmp.read_bmp(os.path.join(ASSETS, name + ".bmp")).rgb())


def main(argv=None):
    ap = argparse.ArgumentParser()
    ap.add_argument("--scale", type=int, default=2)
    ap.add_argument("--out", default=os.path.join(REPO, "docs", "contact-sheet.png"))
    args = ap.parse_args(argv)
    s = args.scale
    pad, label_h = 12, 16
    font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 11)
    rows = [[(n, load(n)) for n in row] for row in ROWS]
    width = max(sum(im.width * s for _, im in row) + pad * (len(row) + 1) for row in rows)
    height = sum(max(im.height for _, im in row) * s + label_h + pad for row in rows) + pad
    sheet = Image.new("RGB", (width, height), (44, 44, 48))
    d = ImageDraw.Draw(sheet)
    y = pad
    for row in rows:
        x = pad
        for name, im in row:
            big = im.resize((im.width * s, im.height * s), Image.NEAREST)
            d.text((x, y), f"{name}.bmp  {im.width}x{im.height}", fill=(200, 200, 190), font=font)
            sheet.paste(big, (x, y + label_h))
            x += big.width + pad
        y += max(im.height for _, im in row) * s + label_h + pad
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    sheet.save(args.out, optimize=True)
    print(os.path.relpath(args.out, REPO), sheet.size)


if __name__ == "__main__":
    sys.exit(main())

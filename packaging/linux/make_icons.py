#!/usr/bin/python3
"""Make the desktop icon from the show's own artwork: the castle of the
first picture set, cut square and scaled to each size of the hicolor theme.

    /usr/bin/python3 packaging/linux/make_icons.py            # into packaging/linux/icons
    /usr/bin/python3 packaging/linux/make_icons.py --out DIR  # elsewhere

The output is committed, so building the package needs no Python; the
package test runs this again and fails unless the bytes are the same.
"""

import argparse
import os

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
SOURCE = os.path.join(REPO, "assets", "set1_a.bmp")

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# The castle and its hill, without the empty sky around them, so the
# silhouette still reads at 16 pixels.
CROP = (20, 16, 180, 176)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(HERE, "icons"))
    out = parser.parse_args().out
    os.makedirs(out, exist_ok=True)
    castle = Image.open(SOURCE).convert("RGB").crop(CROP)
    for size in SIZES:
        icon = castle.resize((size, size), Image.LANCZOS)
        icon.save(os.path.join(out, f"ravelmoor-{size}.png"), optimize=True)


if __name__ == "__main__":
    main()

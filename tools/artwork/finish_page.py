#!/usr/bin/python3
"""Make the Windows installer's finish-page picture from the show's own pictures.

    /usr/bin/python3 tools/artwork/finish_page.py               # writes packaging/windows/finish-page.bmp
    /usr/bin/python3 tools/artwork/finish_page.py --out X.bmp   # elsewhere
    /usr/bin/python3 tools/artwork/finish_page.py --check       # is the committed picture up to date?

The finish page keeps a picture of 164 x 314 pixels down its left side.
This one is the show's opening: the castle by night of the title's
background, pixel for pixel, fading into black; under it a gold rule and
the gold "Ravelmoor" lettering of the title. The same pictures in give the
same bytes out.
"""

import argparse
import io
import os
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
ASSETS = os.path.join(REPO, "assets")
PICTURE = os.path.join(REPO, "packaging", "windows", "finish-page.bmp")

SIZE = (164, 314)
GOLD = (255, 170, 0)
# The castle and its moon in the background picture, at the page's width.
CASTLE = (97, 16, 261, 236)
# How far down the castle's last rows fade into the black beneath.
FADE_ROWS = 40
RULE_TOP, RULE_HEIGHT, RULE_MARGIN = 238, 2, 12
LETTERING_TOP, LETTERING_WIDTH = 250, 148


def finish_page(assets=ASSETS):
    page = Image.new("RGB", SIZE, (0, 0, 0))
    castle = Image.open(os.path.join(assets, "background.bmp")).convert("RGB").crop(CASTLE)
    height = castle.height
    # Row by row towards black, so the sky's edge does not stand as a line.
    fade = Image.new("L", castle.size, 255)
    for y in range(height - FADE_ROWS, height):
        level = 255 * (height - y) // (FADE_ROWS + 1)
        fade.paste(level, (0, y, castle.width, y + 1))
    page.paste(castle, (0, 0), fade)
    page.paste(GOLD, (RULE_MARGIN, RULE_TOP, SIZE[0] - RULE_MARGIN, RULE_TOP + RULE_HEIGHT))
    title = Image.open(os.path.join(assets, "title.bmp")).convert("RGB")
    scaled = title.resize((LETTERING_WIDTH, title.height * LETTERING_WIDTH // title.width),
                          Image.LANCZOS)
    page.paste(scaled, ((SIZE[0] - scaled.width) // 2, LETTERING_TOP))
    return page


def bmp_bytes(image):
    # A plain 24-bit BMP, which the installer's pages show on every Windows.
    out = io.BytesIO()
    image.save(out, format="BMP")
    return out.getvalue()


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=PICTURE, metavar="FILE", help="where to write the picture")
    ap.add_argument("--check", action="store_true",
                    help="compare with the committed picture instead of writing it")
    args = ap.parse_args(argv)
    data = bmp_bytes(finish_page())
    if args.check:
        with open(PICTURE, "rb") as f:
            if f.read() != data:
                print(f"FAIL {os.path.relpath(PICTURE, REPO)} differs from what "
                      "tools/artwork/finish_page.py makes from assets/; run it and commit the "
                      "picture if the change is meant")
                return 1
        print(f"{os.path.relpath(PICTURE, REPO)} matches the pictures it is made from")
        return 0
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with open(args.out, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Make the program's icon from the show's own pictures.

    /usr/bin/python3 tools/artwork/icon.py               # writes packaging/windows/ravelmoor.ico
    /usr/bin/python3 tools/artwork/icon.py --out X.ico   # elsewhere
    /usr/bin/python3 tools/artwork/icon.py --check       # is the committed icon up to date?

The large images (48 to 256 pixels) are the castle at dusk of the first
picture set, cropped square; at 16 to 32 pixels that scene turns to mud,
so the small ones are the gold castle of the logo on black, the mark the
About dialog shows. The same pictures in give the same bytes out.
"""

import argparse
import io
import os
import struct
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
ASSETS = os.path.join(REPO, "assets")
ICON = os.path.join(REPO, "packaging", "windows", "ravelmoor.ico")

SMALL_SIZES = (16, 24, 32)
LARGE_SIZES = (48, 64, 128, 256)
# The castle mark of the logo (columns 2 to 30, rows 4 to 36), squared.
LOGO_MARK = (0, 4, 33, 37)
# The castle of set 1 fills the picture's width; one row of sky is dropped.
SCENE_SQUARE = (0, 1, 200, 201)


def source_images(assets=ASSETS):
    """{size: RGBA image} for every size the icon holds."""
    mark = Image.open(os.path.join(assets, "logo.bmp")).convert("RGB").crop(LOGO_MARK)
    scene = Image.open(os.path.join(assets, "set1_a.bmp")).convert("RGB").crop(SCENE_SQUARE)
    images = {}
    for size in SMALL_SIZES:
        images[size] = mark.resize((size, size), Image.LANCZOS).convert("RGBA")
    for size in LARGE_SIZES:
        images[size] = scene.resize((size, size), Image.LANCZOS).convert("RGBA")
    return images


def dib_entry(image):
    """A 32-bit BITMAPINFOHEADER image as icons hold it: the height counts
    the colour rows and the AND mask's together, rows run bottom-up, and
    the mask (all clear, as the pictures are opaque) follows the colours."""
    w, h = image.size
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    r, g, b, a = image.split()
    bgra = Image.merge("RGBA", (b, g, r, a)).transpose(Image.FLIP_TOP_BOTTOM).tobytes()
    mask_row = ((w + 31) // 32) * 4
    return header + bgra + bytes(mask_row * h)


def png_entry(image):
    # Windows keeps 256-pixel images as PNG; fixed options keep it reproducible.
    out = io.BytesIO()
    image.save(out, format="PNG", optimize=False, compress_level=9)
    return out.getvalue()


def icon_bytes(images):
    sizes = sorted(images)
    entries = [png_entry(images[s]) if s >= 256 else dib_entry(images[s]) for s in sizes]
    data = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for size, entry in zip(sizes, entries):
        side = 0 if size >= 256 else size  # 0 stands for 256
        data += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(entry), offset)
        offset += len(entry)
    return data + b"".join(entries)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=ICON, metavar="FILE", help="where to write the icon")
    ap.add_argument("--check", action="store_true",
                    help="compare with the committed icon instead of writing it")
    args = ap.parse_args(argv)
    data = icon_bytes(source_images())
    if args.check:
        with open(ICON, "rb") as f:
            if f.read() != data:
                print(f"FAIL {os.path.relpath(ICON, REPO)} differs from what tools/artwork/icon.py "
                      "makes from assets/; run it and commit the icon if the change is meant")
                return 1
        print(f"{os.path.relpath(ICON, REPO)} matches the pictures it is made from")
        return 0
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with open(args.out, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())

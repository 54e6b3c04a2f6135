#!/usr/bin/env python3
"""Writes the two tiny bitmaps the bitmap fuzzer starts from.

Small on purpose: libFuzzer mutates short inputs far faster, and a 3 x 2
picture already has every part a bitmap has (headers, a colour table, row
padding, both row orders). Run again to recreate corpus/bmp/.
"""
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent
OUT = HERE / "corpus" / "bmp"


def bitmap(width, height, bits, rows, palette=(), top_down=False):
    """rows: top row first, each a bytes object of width pixels' data."""
    row_bytes = (width * bits + 31) // 32 * 4
    stored = rows if top_down else list(reversed(rows))
    pixels = b"".join(r.ljust(row_bytes, b"\0") for r in stored)
    table = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    offset = 14 + 40 + len(table)
    info = struct.pack(
        "<IiiHHIIiiII",
        40,                               # header size
        width,
        -height if top_down else height,  # negative: rows stored top-down
        1,                                # planes
        bits,
        0,                                # no compression
        len(pixels),
        2835, 2835,                       # 72 dpi
        len(palette),                     # colours used (0 = all 256)
        0,
    )
    header = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return header + info + table + pixels


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    palette = [(0, 0, 0), (255, 0, 255), (200, 160, 40), (255, 255, 255)]
    eight = bitmap(3, 2, 8, [bytes([0, 1, 2]), bytes([3, 2, 1])], palette)
    # 24-bit pixels are stored blue, green, red.
    rgb = lambda r, g, b: bytes((b, g, r))
    twenty_four = bitmap(
        3, 2, 24,
        [rgb(255, 0, 0) + rgb(0, 255, 0) + rgb(0, 0, 255),
         rgb(255, 0, 255) + rgb(128, 128, 128) + rgb(255, 255, 255)],
        top_down=True)
    (OUT / "tiny_8bit_bottom_up.bmp").write_bytes(eight)
    (OUT / "tiny_24bit_top_down.bmp").write_bytes(twenty_four)


if __name__ == "__main__":
    main()

"""Plain Windows BMP writing and reading, done by hand.

The show loads these files with its own minimal decoder, so the layout is kept
to the one classic shape it expects: a 14-byte file header, a 40-byte
BITMAPINFOHEADER, positive height (bottom-up rows) and no compression.
"""

import struct

import numpy as np

FILE_HEADER = struct.Struct("<2sIHHI")
INFO_HEADER = struct.Struct("<IiiHHIIiiII")

# The twenty colours Windows reserves in every 8-bit system palette.  Keeping
# them in their usual slots means a palette-managed display shows the pictures
# without remapping the desktop.
SYSTEM_LOW = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128),
    (128, 0, 128), (0, 128, 128), (192, 192, 192), (192, 220, 192), (166, 202, 240),
]
SYSTEM_HIGH = [
    (255, 251, 240), (160, 160, 164), (128, 128, 128), (255, 0, 0), (0, 255, 0),
    (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
SYSTEM_SLOTS = list(range(0, 10)) + list(range(246, 256))
SYSTEM_COLOURS = SYSTEM_LOW + SYSTEM_HIGH


def row_size(width, bits):
    return ((width * bits + 31) // 32) * 4


def write_bmp8(path, indices, palette):
    """indices: (h, w) uint8, top row first; palette: 256 (r, g, b) entries."""
    indices = np.asarray(indices, dtype=np.uint8)
    palette = np.asarray(palette, dtype=np.uint8)
    if palette.shape != (256, 3):
        raise ValueError("an 8-bit picture needs exactly 256 palette entries")
    h, w = indices.shape
    stride = row_size(w, 8)
    image_size = stride * h
    offset = FILE_HEADER.size + INFO_HEADER.size + 256 * 4
    out = bytearray()
    out += FILE_HEADER.pack(b"BM", offset + image_size, 0, 0, offset)
    out += INFO_HEADER.pack(40, w, h, 1, 8, 0, image_size, 0, 0, 0, 0)
    table = np.zeros((256, 4), dtype=np.uint8)
    table[:, 0] = palette[:, 2]
    table[:, 1] = palette[:, 1]
    table[:, 2] = palette[:, 0]
    out += table.tobytes()
    padded = np.zeros((h, stride), dtype=np.uint8)
    padded[:, :w] = indices[::-1]
    out += padded.tobytes()
    with open(path, "wb") as f:
        f.write(bytes(out))


def write_bmp24(path, rgb):
    """rgb: (h, w, 3) uint8, top row first."""
    rgb = np.asarray(rgb, dtype=np.uint8)
    h, w, _ = rgb.shape
    stride = row_size(w, 24)
    image_size = stride * h
    offset = FILE_HEADER.size + INFO_HEADER.size
    out = bytearray()
    out += FILE_HEADER.pack(b"BM", offset + image_size, 0, 0, offset)
    # 2834 pixels per metre is 72 dpi, what most paint programs stamp.
    out += INFO_HEADER.pack(40, w, h, 1, 24, 0, image_size, 2834, 2834, 0, 0)
    padded = np.zeros((h, stride), dtype=np.uint8)
    padded[:, : w * 3] = rgb[::-1, :, ::-1].reshape(h, w * 3)
    out += padded.tobytes()
    with open(path, "wb") as f:
        f.write(bytes(out))


class Bitmap:
    """What read_bmp found in a file: the raw header fields and the pixels."""

    def __init__(self, **fields):
        self.__dict__.update(fields)

    def rgb(self):
        """The picture as (h, w, 3) uint8, top row first."""
        if self.bit_count == 8:
            return self.palette[self.indices]
        return self.pixels


def read_bmp(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, file_size, r1, r2, offset = FILE_HEADER.unpack_from(data, 0)
    (hsize, width, height, planes, bits, compression, image_size,
     xppm, yppm, used, important) = INFO_HEADER.unpack_from(data, FILE_HEADER.size)
    fields = dict(
        magic=magic, file_size=file_size, reserved1=r1, reserved2=r2, offset=offset,
        header_size=hsize, width=width, height=height, planes=planes, bit_count=bits,
        compression=compression, image_size=image_size, x_ppm=xppm, y_ppm=yppm,
        colours_used=used, colours_important=important, actual_size=len(data),
        palette=None, palette_reserved=None, indices=None, pixels=None, padding_ok=True,
    )
    rows = abs(height)
    stride = row_size(width, bits)
    body = data[offset: offset + stride * rows]
    if len(body) != stride * rows:
        raise ValueError(f"{path}: pixel data is truncated")
    grid = np.frombuffer(body, dtype=np.uint8).reshape(rows, stride)
    if height > 0:
        grid = grid[::-1]
    if bits == 8:
        start = FILE_HEADER.size + hsize
        table = np.frombuffer(data[start: start + 1024], dtype=np.uint8).reshape(256, 4)
        fields["palette"] = table[:, [2, 1, 0]].copy()
        fields["palette_reserved"] = table[:, 3].copy()
        fields["indices"] = grid[:, :width].copy()
        fields["padding_ok"] = not grid[:, width:].any()
    elif bits == 24:
        fields["pixels"] = grid[:, : width * 3].reshape(rows, width, 3)[:, :, ::-1].copy()
        fields["padding_ok"] = not grid[:, width * 3:].any()
    return Bitmap(**fields)

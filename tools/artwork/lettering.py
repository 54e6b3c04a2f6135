"""The gold "Ravelmoor" lettering for the title and the About-box logo.

The title is drawn over the show with black as its colour key, so every
pixel is either exactly black (see-through) or a real letter colour that is
never black.  The letters get a cast-metal look: a banded gold ramp, a bevel
lit from the upper left, a thin dark-bronze outline and a faint ember glow.
"""

import os

import numpy as np
from PIL import Image, ImageDraw, ImageFont

import paint
import portable_math as pm

FONT_DIRS = ["/usr/share/fonts/truetype/liberation", "/usr/share/fonts/truetype/dejavu"]
FONT_NAMES = ["LiberationSerif-Bold.ttf", "DejaVuSerif-Bold.ttf"]

WORD = "Ravelmoor"
TITLE_SIZE = (426, 81)
LOGO_SIZE = (114, 41)
# The darkest shade a letter pixel may have; anything darker would read as
# the colour key once quantised.
LETTER_FLOOR = np.array([10, 6, 1], dtype=np.float64)
UP = 4


def font_path():
    for d in FONT_DIRS:
        for n in FONT_NAMES:
            p = os.path.join(d, n)
            if os.path.exists(p):
                return p
    raise FileNotFoundError("needs fonts-liberation or fonts-dejavu-core")


def text_mask(w, h, size, tracking, cx=None, baseline=None, word=WORD):
    """Coverage (h, w) of the word, centred; rendered 4x and averaged down."""
    font = ImageFont.truetype(font_path(), size * UP)
    widths = [font.getlength(ch) for ch in word]
    total = sum(widths) + tracking * UP * (len(word) - 1)
    bbox = font.getbbox(word)
    ink_h = bbox[3] - bbox[1]
    im = Image.new("L", (w * UP, h * UP), 0)
    d = ImageDraw.Draw(im)
    cx = w / 2 if cx is None else cx
    x = cx * UP - total / 2
    y = (h * UP - ink_h) / 2 - bbox[1] if baseline is None else baseline * UP - font.getmetrics()[0]
    for ch, cw in zip(word, widths):
        d.text((x, y), ch, font=font, fill=255)
        x += cw + tracking * UP
    a = np.asarray(im, dtype=np.float64) / 255.0
    return a.reshape(h, UP, w, UP).mean(axis=(1, 3))


def _dilate(a, r):
    a = np.asarray(a, dtype=np.float64)
    p = np.pad(a, r)
    h, w = a.shape
    out = a.copy()
    for dy in range(-r, r + 1):
        for dx in range(-r, r + 1):
            if dx * dx + dy * dy <= r * r + r:
                out = np.maximum(out, p[r + dy: r + dy + h, r + dx: r + dx + w])
    return out


def gold_metal(alpha, top, bottom, bevel_sigma=1.1, light=(-0.55, -0.75)):
    """Colour the letter coverage as bevelled gold; returns (h, w, 3) 0..1."""
    h, w = alpha.shape
    yy, xx = paint.grid(h, w)
    t = np.clip((yy - top) / max(bottom - top, 1), 0, 1)
    # A polished band: pale at the top, a dark "horizon" just under the
    # middle, warm gold below -- the classic engraved-gilt look.
    base = paint.ramp(t, [
        (0.00, (255, 244, 196)), (0.22, (248, 210, 110)), (0.46, (214, 150, 44)),
        (0.54, (122, 72, 14)), (0.62, (176, 112, 26)), (0.82, (236, 180, 70)),
        (1.00, (255, 226, 140)),
    ])
    height = paint.blur(alpha, bevel_sigma)
    gy, gx = np.gradient(height)
    nx, ny = -gx * 2.2, -gy * 2.2
    nz = np.ones_like(nx)
    n = np.sqrt(nx * nx + ny * ny + nz * nz)
    lx, ly = light
    lz = 0.55
    ln = np.sqrt(lx * lx + ly * ly + lz * lz)
    diffuse = (nx * lx + ny * ly + nz * lz) / (n * ln)
    shade = 0.55 + 0.65 * diffuse
    gleam = pm.powi(np.clip(diffuse, 0, 1), 18) * 0.9
    metal = base * shade[..., None] + np.array([1.0, 0.95, 0.8]) * gleam[..., None]
    return np.clip(metal, 0, 1)


def ornament(s, cx, cy, length, direction):
    """A thin rule ending in a lozenge, pointing away from the word."""
    x0 = cx
    x1 = cx + direction * length
    s.line([(x0, cy), (x1, cy)], 0.9)
    for (x, r) in ((x0, 3.2), (x1 + direction * 2.5, 2.0)):
        s.poly([(x - r, cy), (x, cy - r * 1.2), (x + r, cy), (x, cy + r * 1.2)])


def title_layers():
    """(colour 0..1, opaque mask bool, letter coverage) for the title."""
    w, h = TITLE_SIZE
    size, tracking = 70, 2.0
    alpha = text_mask(w, h, size, tracking)
    rows = np.flatnonzero(alpha.max(1) > 0.05)
    colsx = np.flatnonzero(alpha.max(0) > 0.05)
    top, bottom = rows[0], rows[-1]
    left, right = colsx[0], colsx[-1]
    metal = gold_metal(alpha, top, bottom)

    # Ornamental rules either side of the word, level with the x-height.
    s = paint.Shapes(h, w)
    mid = top + (bottom - top) * 0.58
    ornament(s, left - 8, mid, 22, -1)
    ornament(s, right + 8, mid, 22, +1)
    orn = s.mask()
    orn_col = gold_metal(orn, mid - 4, mid + 4, bevel_sigma=0.7)

    shape = np.maximum(alpha, orn)
    outline = np.clip(_dilate(shape, 1) - shape, 0, 1)
    glow = paint.blur(_dilate(shape, 1), 2.6)

    img = np.zeros((h, w, 3))
    img = paint.over(img, (64, 30, 4), np.clip(glow * 1.3, 0, 1) * 0.55)
    img = paint.over(img, (58, 34, 6), outline)
    img = paint.over(img, metal, alpha)
    img = paint.over(img, orn_col, orn * (1 - alpha))
    rgb = img * 255.0
    # Opaque wherever the drawing is bright enough to be more than a smudge;
    # everything else is the see-through key.  Letter cores are always opaque.
    opaque = (rgb.max(-1) >= 9.0) | (shape > 0.35)
    rgb = np.where(opaque[..., None], np.maximum(rgb, LETTER_FLOOR), 0.0)
    return rgb, opaque, shape


def logo_rgb():
    """The About-box logo: a small gilt castle beside the word, on black."""
    w, h = LOGO_SIZE
    from castle import Castle
    c = Castle()
    base = 36.0
    c.wall(4.0, 30.0, 23.0, base, merlon=1.6)
    c.tower(7.0, base, 6.0, 19.0, roof="cone", roof_h=8.0, windows=0)
    c.tower(27.0, base, 6.0, 17.0, roof="cone", roof_h=7.0, windows=0)
    c.tower(17.0, base, 8.0, 22.0, roof="spire", roof_h=9.0, windows=0)
    c.gate(17.0, base, 4.4, 7.0)
    sil = c.silhouette(h, w)
    rows = np.flatnonzero(sil.max(1) > 0.05)
    metal = gold_metal(sil, rows[0], rows[-1], bevel_sigma=0.6)
    s = paint.Shapes(h, w)
    for (x, y) in ((17.0, 19.0), (17.0, 25.0), (7.0, 25.0), (27.0, 26.0)):
        s.poly(paint.arch_points(x, y + 3.2, 1.5, 3.2, 0.5, n=4))
    win = s.mask() * sil

    # Largest size whose word fits between the castle and the right margin.
    size = 19
    while ImageFont.truetype(font_path(), size).getlength(WORD) + 0.4 * 8 > 74 and size > 8:
        size -= 1
    alpha = text_mask(w, h, size, 0.4, cx=73.0, baseline=28.0)
    rows = np.flatnonzero(alpha.max(1) > 0.05)
    text = gold_metal(alpha, rows[0], rows[-1], bevel_sigma=0.6)
    rule = paint.Shapes(h, w).line([(38.0, 33.5), (108.0, 33.5)], 0.7).mask()

    img = np.zeros((h, w, 3))
    glow = paint.blur(np.maximum(sil, alpha), 2.0)
    img = paint.over(img, (70, 36, 6), np.clip(glow, 0, 1) * 0.45)
    img = paint.over(img, metal * 0.85, sil)
    img = paint.over(img, (255, 200, 90), win)
    img = paint.over(img, (150, 100, 30), rule * 0.9)
    img = paint.over(img, text, alpha)
    return np.clip(img * 255.0, 0, 255)

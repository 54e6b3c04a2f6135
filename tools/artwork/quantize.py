"""Palette choice and Floyd-Steinberg dithering for the 8-bit pictures.

Night scenes are mostly smooth dark gradients, which is exactly where a naive
256-colour conversion bands.  So the palette is fitted to each picture
(median cut to start, then k-means) and the error diffusion runs in a
serpentine order to keep the dither noise from lining up into worms.
"""

import numpy as np

import portable_math as pm
from bmp import SYSTEM_COLOURS, SYSTEM_SLOTS

# Green matters most to the eye, blue least; a plain RGB distance wastes
# palette entries on blue shades nobody can tell apart.
WEIGHTS = np.array([0.95, 1.25, 0.75], dtype=np.float64)


def _median_cut(pixels, count):
    def score(box):
        if len(box) < 2:
            return -1.0, 0
        spread = (box.max(0) - box.min(0)) * WEIGHTS
        return float(spread.max() * np.sqrt(len(box))), int(np.argmax(spread))

    boxes = [(pixels, *score(pixels))]
    while len(boxes) < count:
        best = max(range(len(boxes)), key=lambda i: boxes[i][1])
        if boxes[best][1] <= 0:
            break
        box, _, axis = boxes.pop(best)
        order = np.argsort(box[:, axis], kind="stable")
        half = len(box) // 2
        for part in (box[order[:half]], box[order[half:]]):
            boxes.append((part, *score(part)))
    return np.array([b[0].mean(0) for b in boxes])


def _nearest(pixels, centres):
    s = np.sqrt(WEIGHTS).astype(np.float32)
    p = pixels.astype(np.float32) * s
    c = centres.astype(np.float32) * s
    # Every pixel against every centre: |p|^2 - 2 p.c + |c|^2.  The products
    # are summed channel by channel, left to right, as reference BLAS sums
    # them; p @ c.T would go to whatever BLAS is installed, and OpenBLAS
    # picks kernels per processor that group the sums differently.
    pp = (p[:, 0] * p[:, 0] + p[:, 1] * p[:, 1]) + p[:, 2] * p[:, 2]
    cc = (c[:, 0] * c[:, 0] + c[:, 1] * c[:, 1]) + c[:, 2] * c[:, 2]
    pc = p[:, 0, None] * c[None, :, 0]
    for k in (1, 2):
        pc += p[:, k, None] * c[None, :, k]
    d = pp[:, None] - 2.0 * pc + cc[None, :]
    label = d.argmin(1)
    return label, np.maximum(d[np.arange(len(p)), label], 0.0).astype(np.float64)


def fit_palette(rgb, count, fixed=(), iterations=10):
    """Choose `count` colours for rgb (h, w, 3 floats 0..255).

    Colours in `fixed` take part in the fitting (pixels near them are left to
    them) but never move, so the free colours spread over what is left.
    """
    pixels = rgb.reshape(-1, 3).astype(np.float64)
    if len(pixels) > 40000:
        # Every n-th pixel is plenty to place the colours and keeps it quick.
        pixels = pixels[:: -(-len(pixels) // 40000)]
    fixed = np.asarray(fixed, dtype=np.float64).reshape(-1, 3)
    free = _median_cut(pixels, count)
    if len(free) < count:
        # A flat picture: pad with evenly spread greys so every slot is filled.
        extra = np.linspace(0, 255, count - len(free) + 2)[1:-1]
        free = np.vstack([free, np.repeat(extra[:, None], 3, 1)])
    nfix = len(fixed)
    for _ in range(iterations):
        centres = np.vstack([fixed, free])
        label, err = _nearest(pixels, centres)
        sums = np.zeros((len(centres), 3))
        np.add.at(sums, label, pixels)
        counts = np.bincount(label, minlength=len(centres)).astype(np.float64)
        moved = free.copy()
        used = counts[nfix:] > 0
        moved[used] = sums[nfix:][used] / counts[nfix:][used, None]
        # A colour nobody chose is re-seeded on the worst-served pixel.
        empties = np.flatnonzero(~used)
        if len(empties):
            worst = np.argsort(-err, kind="stable")[: len(empties)]
            moved[empties] = pixels[worst]
        free = moved
    return np.clip(np.round(free), 0, 255)


def dither(rgb, palette, groups=None, group_sets=None, forced=None):
    """Floyd-Steinberg onto `palette` (256 x 3).

    groups/group_sets: optionally restrict which entries a pixel may take --
    pixel (y, x) may only use entries where group_sets[groups[y, x]] is True.
    forced: (h, w) ints, -1 where the pixel is free, else the index it must
    take; such a pixel neither receives nor passes on any error.
    """
    h, w, _ = rgb.shape
    pal = np.asarray(palette, dtype=np.float64)
    pal_list = [tuple(float(v) for v in p) for p in pal]
    wts = np.square(WEIGHTS)
    if forced is None:
        forced = np.full((h, w), -1, dtype=np.int64)
    forced_rows = forced.tolist()
    penalties = None
    if groups is not None:
        penalties = [np.where(s, 0.0, np.inf) for s in group_sets]
        group_rows = np.asarray(groups).tolist()
    # Nearest-entry look-ups repeat a lot in smooth pictures, so remember them
    # per whole-unit colour (and per group when groups restrict the choice).
    cache = {}

    def nearest(r, g, b, grp):
        key = (int(round(r)), int(round(g)), int(round(b)), grp)
        i = cache.get(key)
        if i is None:
            d = (np.square(pal - (key[0], key[1], key[2])) * wts).sum(1)
            if penalties is not None:
                d = d + penalties[grp]
            i = int(d.argmin())
            cache[key] = i
        return i

    chans = [rgb[:, :, k].astype(np.float64).tolist() for k in range(3)]
    R, G, B = chans
    out = [[0] * w for _ in range(h)]
    for y in range(h):
        fr = forced_rows[y]
        fb = forced_rows[y + 1] if y + 1 < h else None
        r0, g0, b0 = R[y], G[y], B[y]
        if fb is not None:
            r1, g1, b1 = R[y + 1], G[y + 1], B[y + 1]
        if y % 2 == 0:
            xs, step = range(w), 1
        else:
            xs, step = range(w - 1, -1, -1), -1
        orow = out[y]
        grow = group_rows[y] if penalties is not None else None
        for x in xs:
            f = fr[x]
            if f >= 0:
                orow[x] = f
                continue
            r = min(max(r0[x], -24.0), 279.0)
            g = min(max(g0[x], -24.0), 279.0)
            b = min(max(b0[x], -24.0), 279.0)
            i = nearest(r, g, b, grow[x] if grow is not None else 0)
            orow[x] = i
            pr, pg, pb = pal_list[i]
            er, eg, eb = r - pr, g - pg, b - pb
            nx = x + step
            if 0 <= nx < w and fr[nx] < 0:
                r0[nx] += er * 0.4375
                g0[nx] += eg * 0.4375
                b0[nx] += eb * 0.4375
            if fb is not None:
                px = x - step
                if 0 <= px < w and fb[px] < 0:
                    r1[px] += er * 0.1875
                    g1[px] += eg * 0.1875
                    b1[px] += eb * 0.1875
                if fb[x] < 0:
                    r1[x] += er * 0.3125
                    g1[x] += eg * 0.3125
                    b1[x] += eb * 0.3125
                if 0 <= nx < w and fb[nx] < 0:
                    r1[nx] += er * 0.0625
                    g1[nx] += eg * 0.0625
                    b1[nx] += eb * 0.0625
    return np.array(out, dtype=np.uint8)


def system_palette(rgb):
    """The picture's own 236 colours in slots 10..245 around the system ones."""
    own = fit_palette(rgb, 236, fixed=SYSTEM_COLOURS)
    own = _order(own)
    pal = np.zeros((256, 3))
    pal[SYSTEM_SLOTS] = np.array(SYSTEM_COLOURS, dtype=np.float64)
    pal[10:246] = own
    return pal


def own_palette(rgb):
    """256 colours all chosen for the picture, none left in a system slot."""
    pal = _order(fit_palette(rgb, 256))
    system = np.array(SYSTEM_COLOURS, dtype=np.float64)
    for slot, colour in zip(SYSTEM_SLOTS, system):
        # A fitted colour can by chance land exactly on the system one; move
        # it by one step so the slot is unmistakably the picture's own.
        if np.array_equal(pal[slot], colour):
            pal[slot] = np.clip(colour + np.where(colour < 255, 1, -1), 0, 255)
    return pal


def _order(colours):
    lum = pm.dot(colours, [0.299, 0.587, 0.114])
    return colours[np.lexsort((colours[:, 2], colours[:, 1], colours[:, 0], lum))]


def to_8bit(rgb, own=False):
    """rgb: float (h, w, 3) 0..255 -> (indices, palette uint8)."""
    pal = own_palette(rgb) if own else system_palette(rgb)
    return dither(rgb, pal), pal.astype(np.uint8)

"""Castle silhouettes: towers, walls, battlements, spires and their windows.

A castle is put together from parts in picture coordinates; `silhouette`
turns them into an anti-aliased coverage mask and `windows` says where the
window openings are so a scene can light some of them.
"""

import numpy as np

import paint
import portable_math as pm


class Castle:
    def __init__(self):
        self.polys = []      # filled outline polygons
        self.holes = []      # openings cut back out (arrow slits at dusk, gates)
        self.windows = []    # (cx, top, width, height, weight) lancet openings
        self.lines = []      # thin finials and flag poles: (points, width)

    # -- parts ---------------------------------------------------------
    def block(self, x0, y0, x1, y1):
        self.polys.append([(x0, y0), (x1, y0), (x1, y1), (x0, y1)])

    def merlons(self, x0, x1, top, size, gap=None, height=None):
        """Battlements: merlons standing on the line `top` from x0 to x1."""
        gap = size if gap is None else gap
        height = size * 1.1 if height is None else height
        span = x1 - x0
        n = max(1, int((span + gap) // (size + gap)))
        used = n * size + (n - 1) * gap
        x = x0 + (span - used) / 2.0
        for _ in range(n):
            self.block(x, top - height, x + size, top + 0.5)
            x += size + gap

    def wall(self, x0, x1, top, base, merlon=2.0):
        self.block(x0, top, x1, base)
        if merlon:
            self.merlons(x0, x1, top, merlon)

    def cone(self, cx, top, half, height, overhang=1.0, finial=True, bell=1.35):
        pts = []
        n = 12
        for i in range(n + 1):
            t = i / n
            pts.append((cx - (half + overhang) * pm.power(1 - t, bell), top - t * height))
        for i in range(n, -1, -1):
            t = i / n
            pts.append((cx + (half + overhang) * pm.power(1 - t, bell), top - t * height))
        pts.append((cx + half + overhang, top + 0.8))
        pts.append((cx - half - overhang, top + 0.8))
        self.polys.append(pts)
        if finial:
            tip = top - height
            self.lines.append(([(cx, tip + 1), (cx, tip - height * 0.16)], max(0.45, half * 0.09)))

    def tower(self, cx, base, width, height, roof="cone", roof_h=None, corbel=None,
              merlon=None, windows=3, window_w=None, window_h=None, slender=False):
        """A tower with optional corbelled parapet and a roof.

        roof: "cone" (pointed slate cap), "spire" (tall needle), "flat"
        (battlements only) or "turret" (battlements with a small cap behind).
        """
        hw = width / 2.0
        top = base - height
        self.block(cx - hw, top, cx + hw, base)
        cb = width * 0.12 if corbel is None else corbel
        if cb > 0:
            ph = max(2.0, width * 0.28)
            # The parapet oversails the shaft on sloping corbels.
            self.polys.append([(cx - hw, top + ph + cb * 1.6), (cx - hw - cb, top + ph),
                               (cx - hw - cb, top), (cx + hw + cb, top), (cx + hw + cb, top + ph),
                               (cx + hw, top + ph + cb * 1.6)])
        ext = hw + cb
        m = merlon if merlon is not None else max(1.0, width * 0.16)
        if roof == "cone":
            self.cone(cx, top + 0.5, ext, roof_h or width * 1.5, overhang=width * 0.08)
        elif roof == "spire":
            self.cone(cx, top + 0.5, ext * 0.92, roof_h or width * 3.2, overhang=0.3, bell=1.1)
        elif roof == "turret":
            self.merlons(cx - ext, cx + ext, top, m)
            self.cone(cx, top - m * 0.2, ext * 0.62, roof_h or width * 1.2, overhang=0.2)
        else:
            self.merlons(cx - ext, cx + ext, top, m)
        if windows:
            ww = window_w or max(1.0, width * 0.16)
            wh = window_h or ww * 2.6
            ys = np.linspace(top + height * 0.18, base - height * 0.22, windows)
            for i, y in enumerate(ys):
                self.windows.append((cx, y, ww, wh, 1.0))
        return top

    def gate(self, cx, base, width, height, pointed=0.35):
        self.holes.append(paint.arch_points(cx, base + 0.5, width, height, pointed))

    def window(self, cx, top, w, h, weight=1.0):
        self.windows.append((cx, top, w, h, weight))

    # -- output --------------------------------------------------------
    def silhouette(self, h, w):
        s = paint.Shapes(h, w)
        for p in self.polys:
            s.poly(p)
        for pts, width in self.lines:
            s.line(pts, width)
        for p in self.holes:
            s.poly(p, fill=0)
        return s.mask()

    def gate_mask(self, h, w):
        s = paint.Shapes(h, w)
        for p in self.holes:
            s.poly(p)
        return s.mask()

    def window_mask(self, h, w, lit_fraction, seed, pointed=0.5):
        """Coverage of lit windows (each weighted by its brightness)."""
        g = paint.rng(seed)
        s = paint.Shapes(h, w)
        for (cx, top, ww, wh, weight) in self.windows:
            if g.random() > lit_fraction * weight:
                continue
            level = int(150 + 105 * g.random())
            s.poly(paint.arch_points(cx, top + wh, ww, wh, pointed, n=6), fill=level)
        return s.mask()


def shift(a, dy, dx):
    """Move an array by whole pixels, filling with the nearest edge value."""
    h, w = a.shape[:2]
    ys = np.clip(np.arange(h) - dy, 0, h - 1)
    xs = np.clip(np.arange(w) - dx, 0, w - 1)
    return a[ys][:, xs]


def rim(mask, dx, dy, width=1.0):
    """Edge of a silhouette that faces a light in direction (dx, dy)."""
    shifted = shift(mask, int(round(dy * width)), int(round(dx * width)))
    return np.clip(mask - shifted, 0, 1)


def crag(w, base_y, peak_x, peak_y, width, seed, rough=0.18):
    """Heights of a rocky hill under a castle: steep sides, broken top."""
    x = np.arange(w) + 0.5
    t = np.abs(x - peak_x) / (width / 2.0)
    shape = np.where(t < 1, (1 - pm.power(t, 2.2)), 0.0)
    n = paint.fbm1(w, width * 0.18, seed, octaves=5)
    hgt = (base_y - peak_y) * np.clip(shape + (n - 0.5) * rough * 2 * shape, 0, 1.2)
    return base_y - hgt


def outcrop(w, base_y, x0, x1, top_y, seed, slope=55.0, rough=6.0):
    """A rock with a broad top (x0..x1 at about top_y) and broken flanks."""
    x = np.arange(w) + 0.5
    out = np.maximum(x0 - x, 0) + np.maximum(x - x1, 0)
    fall = np.clip(out / slope, 0, 1)
    # convex shoulder then steep drop, with ledges from a stepped noise
    prof = pm.power(fall, 0.8)
    n1 = paint.fbm1(w, 14, seed, octaves=5) - 0.5
    steps = np.floor(paint.fbm1(w, 30, seed + 1, octaves=3) * 4) / 4
    hgt = top_y + (base_y - top_y) * np.clip(prof + steps * 0.12 * fall, 0, 1)
    return hgt + n1 * rough * (0.3 + fall)


def rock_texture(h, w, seed, light_dx):
    """Brightness for rock faces: vertical cracks and ledges, lit from a side."""
    cracks = paint.fbm(h, w, 12, seed, octaves=4, wide=0.6)
    ledges = paint.fbm(h, w, 8, seed + 1, octaves=3, wide=2.5)
    gx = np.gradient(paint.blur(cracks, 1.0), axis=1) * light_dx
    return np.clip(0.8 + gx * 4 + (ledges - 0.5) * 0.35 + (cracks - 0.5) * 0.3, 0.4, 1.4)

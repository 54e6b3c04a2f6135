"""Small procedural painting kit the scenes are built from.

Pictures are float arrays (h, w, 3) with values 0..1 in display space.  Every
random choice goes through a seeded numpy Generator, and every sine,
exponential and power through portable_math, so a run is repeatable to the
byte on any processor.
"""

import numpy as np
from PIL import Image, ImageDraw

import portable_math as pm

SS = 4  # supersampling factor for hard-edged shapes


def rng(seed):
    return np.random.default_rng(seed)


def grid(h, w):
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float64)
    return yy + 0.5, xx + 0.5


def col(c):
    """Accept 0..255 triples for readability; return a 0..1 array."""
    c = np.asarray(c, dtype=np.float64)
    return c / 255.0 if c.max() > 1.0 else c


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3 - 2 * t)


def mix(a, b, t):
    t = np.asarray(t, dtype=np.float64)
    if t.ndim == 2:
        t = t[..., None]
    return a * (1 - t) + b * t


def over(img, colour, alpha):
    """Paint `colour` (triple or image) over img with coverage alpha (h, w)."""
    a = np.clip(alpha, 0, 1)[..., None]
    c = colour if np.ndim(colour) == 3 else col(colour)[None, None, :]
    return img * (1 - a) + c * a


def add(img, colour, amount):
    c = colour if np.ndim(colour) == 3 else col(colour)[None, None, :]
    return img + c * np.asarray(amount)[..., None]


def screen(img, colour, amount):
    c = colour if np.ndim(colour) == 3 else col(colour)[None, None, :]
    a = np.clip(np.asarray(amount), 0, None)[..., None]
    return 1 - (1 - img) * (1 - np.clip(c * a, 0, 1))


# ---------------------------------------------------------------- gradients

def vgrad(h, w, stops):
    """Vertical gradient; stops = [(t in 0..1 from top, colour), ...]."""
    ts = np.array([s[0] for s in stops])
    cs = np.array([col(s[1]) for s in stops])
    y = (np.arange(h) + 0.5) / h
    out = np.stack([np.interp(y, ts, cs[:, k]) for k in range(3)], -1)
    return np.repeat(out[:, None, :], w, axis=1)


def ramp(values, stops):
    """Map an array of 0..1 values through colour stops."""
    ts = np.array([s[0] for s in stops])
    cs = np.array([col(s[1]) for s in stops])
    return np.stack([np.interp(values, ts, cs[:, k]) for k in range(3)], -1)


# -------------------------------------------------------------------- noise

def _interp_lattice(lat, fy, fx):
    y0 = np.floor(fy).astype(int)
    x0 = np.floor(fx).astype(int)
    ty = fy - y0
    tx = fx - x0
    ty = ty * ty * ty * (ty * (ty * 6 - 15) + 10)
    tx = tx * tx * tx * (tx * (tx * 6 - 15) + 10)
    a = lat[y0, x0]
    b = lat[y0, x0 + 1]
    c = lat[y0 + 1, x0]
    d = lat[y0 + 1, x0 + 1]
    return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty


def noise(h, w, cell_y, cell_x, seed):
    """Smooth value noise in 0..1 with the given feature size in pixels."""
    g = rng(seed)
    ny = int(h / cell_y) + 3
    nx = int(w / cell_x) + 3
    lat = g.random((ny, nx))
    off_y, off_x = g.random(2)
    yy, xx = grid(h, w)
    return _interp_lattice(lat, yy / cell_y + off_y, xx / cell_x + off_x)


def fbm(h, w, scale, seed, octaves=5, wide=1.0, gain=0.5):
    """Fractal noise, roughly 0..1; wide > 1 stretches features sideways."""
    total = np.zeros((h, w))
    amp, norm = 1.0, 0.0
    s = float(scale)
    for o in range(octaves):
        total += amp * noise(h, w, max(s, 1.0), max(s * wide, 1.0), seed * 101 + o)
        norm += amp
        amp *= gain
        s /= 2.0
    return total / norm


def fbm1(n, scale, seed, octaves=5, gain=0.5):
    """1-D fractal noise of length n, roughly 0..1."""
    g = rng(seed)
    x = np.arange(n) + 0.5
    total = np.zeros(n)
    amp, norm, s = 1.0, 0.0, float(scale)
    for o in range(octaves):
        lat = g.random(int(n / max(s, 1.0)) + 3)
        f = x / max(s, 1.0) + g.random()
        i = np.floor(f).astype(int)
        t = f - i
        t = t * t * (3 - 2 * t)
        total += amp * (lat[i] * (1 - t) + lat[i + 1] * t)
        norm += amp
        amp *= gain
        s /= 2.0
    return total / norm


def stretch(a, lo=0.0, hi=1.0):
    """Rescale so the array spans lo..hi (fbm bunches around the middle)."""
    mn, mx = a.min(), a.max()
    return lo + (a - mn) / max(mx - mn, 1e-9) * (hi - lo)


# -------------------------------------------------------------------- blur

def _kernel(sigma):
    r = max(1, int(3 * sigma + 0.5))
    x = np.arange(-r, r + 1)
    k = pm.exp(-0.5 * np.square(x / sigma))
    return k / k.sum(), r


def blur(a, sigma):
    """Separable Gaussian blur of a 2-D or 3-D (h, w, c) array."""
    if sigma <= 0:
        return a.copy()
    k, r = _kernel(sigma)
    out = a.astype(np.float64)
    for axis in (0, 1):
        pad = [(0, 0)] * out.ndim
        pad[axis] = (r, r)
        p = np.pad(out, pad, mode="edge")
        acc = np.zeros_like(out)
        n = out.shape[axis]
        for i, kv in enumerate(k):
            sl = [slice(None)] * out.ndim
            sl[axis] = slice(i, i + n)
            acc += kv * p[tuple(sl)]
        out = acc
    return out


# ------------------------------------------------------------------ shapes

class Shapes:
    """Collects polygons/ellipses at SS x resolution, yields a coverage mask."""

    def __init__(self, h, w):
        self.h, self.w = h, w
        self.im = Image.new("L", (w * SS, h * SS), 0)
        self.d = ImageDraw.Draw(self.im)

    def poly(self, pts, fill=255):
        self.d.polygon([(x * SS, y * SS) for x, y in pts], fill=fill)
        return self

    def rect(self, x0, y0, x1, y1, fill=255):
        self.d.rectangle([x0 * SS, y0 * SS, x1 * SS - 1, y1 * SS - 1], fill=fill)
        return self

    def ellipse(self, cx, cy, rx, ry, fill=255):
        self.d.ellipse([(cx - rx) * SS, (cy - ry) * SS, (cx + rx) * SS, (cy + ry) * SS],
                       fill=fill)
        return self

    def line(self, pts, width, fill=255):
        pts = [(x * SS, y * SS) for x, y in pts]
        px = max(1, int(round(width * SS)))
        self.d.line(pts, fill=fill, width=px)
        # Round joins where the segments meet.  PIL's joint="curve" draws
        # the outer wedge of a disc as a pie slice, through libm's atan2 and
        # sin, whose last bit differs between processors.  The whole disc
        # (the inner part lies under the segments anyway) covers the same
        # pixels, and PIL draws a full ellipse with integers alone.
        if px > 4:
            r = px / 2.0 - 1             # the disc PIL's joint is cut from
            for x, y in pts[1:-1]:
                self.d.ellipse([x - r, y - r, x + r, y + r], fill=fill)
        return self

    def mask(self):
        a = np.asarray(self.im, dtype=np.float64) / 255.0
        return a.reshape(self.h, SS, self.w, SS).mean(axis=(1, 3))


def below(heights, h):
    """Anti-aliased coverage of everything below a per-column height line."""
    yy = np.arange(h)[:, None] + 0.5
    return np.clip(yy - heights[None, :] + 0.5, 0.0, 1.0)


def arch_points(cx, base, width, height, pointed=0.6, n=14):
    """Outline of a gothic arch opening (base corners included).

    pointed=0 gives a round arch; larger values move the two arc centres
    outward and sharpen the apex into a lancet.
    """
    hw = width / 2.0
    r = hw * (1 + pointed)
    off = r - hw
    rise = np.sqrt(r * r - off * off)
    spring = base - max(height - rise, 0.0)
    apex = pm.arccos(-off / r)
    pts = [(cx - hw, base)]
    s, c = pm.sincos(np.linspace(np.pi, apex, n))
    pts += [(cx + off + r * ca, spring - r * sa) for sa, ca in zip(s, c)]
    s, c = pm.sincos(np.linspace(np.pi - apex, 0, n))
    pts += [(cx - off + r * ca, spring - r * sa) for sa, ca in zip(s, c)]
    pts.append((cx + hw, base))
    return pts


# ------------------------------------------------------------ sky elements

def stars(h, w, count, seed, bright=1.0, tint=(220, 228, 255), fade=None):
    """An additive star layer (h, w, 3): many faint points, a few with halos."""
    g = rng(seed)
    layer = np.zeros((h, w))
    ys = g.random(count) * h
    xs = g.random(count) * w
    mags = pm.power(g.random(count), 3.2)
    for y, x, m in zip(ys, xs, mags):
        yi, xi = int(y), int(x)
        fy, fx = y - yi, x - xi
        v = (0.10 + 0.9 * m) * bright
        # Split each star over its 2x2 neighbourhood so it sits sub-pixel.
        for dy, wy in ((0, 1 - fy), (1, fy)):
            for dx, wx in ((0, 1 - fx), (1, fx)):
                yy, xx = yi + dy, xi + dx
                if 0 <= yy < h and 0 <= xx < w:
                    layer[yy, xx] += v * wy * wx * 1.6
    halo = blur(layer * (layer > 0.35 * bright), 1.2) * 1.4
    layer = layer + halo
    if fade is not None:
        layer = layer * fade
    tint_a = col(tint)
    tints = np.stack([layer * tint_a[k] for k in range(3)], -1)
    # A few stars a shade warmer or bluer so the field does not look printed.
    warm = blur((noise(h, w, 20, 20, seed + 7) - 0.5), 0) * 0.25
    tints[..., 0] *= 1 + warm
    tints[..., 2] *= 1 - warm
    return tints


def moon(img, cx, cy, r, seed, colour=(246, 240, 214), halo=(140, 160, 200),
         halo_strength=0.55, phase=None, glow_size=6.0):
    """Moon disc with maria, limb darkening and a soft halo.

    phase: None for full; otherwise (dx, dy) offset of the shadowing disc in
    radii, which makes a crescent or gibbous shape.
    """
    h, w, _ = img.shape
    yy, xx = grid(h, w)
    d = pm.hypot(yy - cy, xx - cx)
    # halo first, under the disc
    glow = pm.exp(-np.maximum(d - r, 0) / (r * glow_size * 0.35)) * 0.55 + \
        pm.exp(-np.maximum(d - r, 0) / (r * 0.9)) * 0.45
    img = screen(img, halo, glow * halo_strength)
    disc = np.clip(r - d + 0.5, 0, 1)
    if phase is not None:
        sx, sy = cx + phase[0] * r, cy + phase[1] * r
        shade = np.clip(r * 1.02 - pm.hypot(yy - sy, xx - sx) + 0.5, 0, 1)
        disc = disc * (1 - shade)
    mare = fbm(h, w, r * 0.9, seed, octaves=4)
    mare = smoothstep(0.45, 0.62, mare) * 0.22
    limb = np.sqrt(np.clip(1 - np.square(d / max(r, 1e-6)), 0, 1))
    tone = (0.80 + 0.20 * limb) * (1 - mare)
    c = col(colour)[None, None, :] * tone[..., None]
    return over(img, c, disc)


def clouds(h, w, seed, scale, cover, softness=0.12, wide=2.5, octaves=6):
    """Cloud density 0..1 -- fbm with a coverage threshold."""
    n = stretch(fbm(h, w, scale, seed, octaves=octaves, wide=wide))
    return smoothstep(1 - cover, 1 - cover + softness, n), n


def lit_edges(density, light_dx, light_dy, dist=3.0):
    """How much a cloud faces the light: density here minus density toward it."""
    h, w = density.shape
    sy = int(round(light_dy * dist))
    sx = int(round(light_dx * dist))
    ys = np.clip(np.arange(h) - sy, 0, h - 1)
    xs = np.clip(np.arange(w) - sx, 0, w - 1)
    shifted = density[ys][:, xs]
    return np.clip(density - shifted, 0, 1)


def fog_band(h, w, y_center, thickness, seed, strength=1.0, scale=40):
    yy, _ = grid(h, w)
    n = stretch(fbm(h, w, scale, seed, octaves=4, wide=4.0))
    prof = pm.exp(-np.square((yy - y_center) / thickness))
    return np.clip(prof * (0.45 + 0.75 * n) * strength, 0, 1)


def vignette(h, w, strength=0.5, power=2.2):
    yy, xx = grid(h, w)
    d = pm.hypot((xx / w - 0.5) * 2, (yy / h - 0.5) * 2) / np.sqrt(2)
    return 1 - strength * pm.power(d, power)


def radial_glow(h, w, cx, cy, radius, sharp=1.0):
    yy, xx = grid(h, w)
    d = pm.hypot(yy - cy, xx - cx) / radius
    return pm.exp(-np.square(d) * sharp)


def grain(h, w, seed, amount=0.012):
    return (rng(seed).random((h, w)) - 0.5) * amount


def finish(img):
    return np.clip(img, 0, 1) * 255.0

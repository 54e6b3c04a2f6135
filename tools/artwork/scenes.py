"""The scenes of the show.  Each function returns a float (h, w, 3) picture.

Pairs share their geometry (same seeds, same castle) so the cross-fade from
the first picture to the second reads as the same place at another moment.
"""

import numpy as np

import paint as P
import portable_math as pm
from castle import Castle, crag, outcrop, rim, rock_texture


# ----------------------------------------------------------------- helpers

def night_sky(h, w, seed, top=(4, 7, 20), mid=(16, 26, 58), low=(44, 56, 92), horizon=0.75):
    return P.vgrad(h, w, [(0.0, top), (horizon * 0.55, mid), (horizon, low), (1.0, low)])


def ridge(w, base, amp, scale, seed, octaves=5):
    return base - amp * P.stretch(P.fbm1(w, scale, seed, octaves=octaves))


def light_windows(img, castle, h, w, seed, lit, colour=(255, 190, 90), glow=0.9,
                  glow_size=3.0, core=(255, 236, 170)):
    """Lit windows: a hot core, the opening itself and a soft glow round it."""
    win = castle.window_mask(h, w, lit, seed)
    halo = P.blur(win, glow_size)
    img = P.screen(img, colour, halo * glow * 2.2)
    img = P.over(img, colour, np.clip(win * 1.2, 0, 1))
    img = P.over(img, core, np.clip(win - 0.55, 0, 1) * 1.6)
    return img


def heather(h, w, seed, base, tint_a, tint_b, scale=6):
    n = P.fbm(h, w, scale, seed, octaves=4, wide=2.2)
    return P.mix(np.broadcast_to(P.col(tint_a), (h, w, 3)),
                 np.broadcast_to(P.col(tint_b), (h, w, 3)), P.stretch(n))


def stone_wall(h, w, seed, course=7.0, block=16.0, mortar=0.9, offset_y=0.0, rough=1.0):
    """Ashlar masonry: returns (albedo 0..1 map, mortar mask, bevel shading)."""
    g = P.rng(seed)
    yy, xx = P.grid(h, w)
    yy = yy + offset_y
    row = np.floor(yy / course).astype(int)
    nrows = row.max() - row.min() + 2
    shifts = g.random(nrows + 4) * block
    widths = block * (0.7 + 0.6 * g.random(nrows + 4))
    r0 = row - row.min()
    sx = xx + shifts[r0]
    bw = widths[r0]
    col_i = np.floor(sx / bw).astype(int)
    fx = sx / bw - col_i
    fy = yy / course - row
    # per-block tone
    ids = (r0 * 7919 + col_i * 104729) % 65521
    tone_table = g.random(65521)
    tone = 0.78 + 0.32 * tone_table[ids]
    edge_x = np.minimum(fx * bw, (1 - fx) * bw)
    edge_y = np.minimum(fy * course, (1 - fy) * course)
    mortar_m = 1 - P.smoothstep(mortar * 0.5, mortar * 0.5 + 0.8, np.minimum(edge_x, edge_y))
    # light from upper left: top/left edges of each block catch it
    bevel = np.where(fy * course < 1.3, 0.12, 0.0) + np.where(fx * bw < 1.2, 0.06, 0.0) \
        - np.where((1 - fy) * course < 1.3, 0.14, 0.0)
    grit = P.fbm(h, w, 3.0, seed + 3, octaves=3) - 0.5
    stains = P.fbm(h, w, 40.0, seed + 5, octaves=4) - 0.5
    albedo = tone * (1 + grit * 0.35 * rough + stains * 0.45)
    return albedo, mortar_m, bevel


def rain(h, w, seed, count, length, angle, alpha, width=0.6):
    g = P.rng(seed)
    s = P.Shapes(h, w)
    dx, dy = pm.sincos(angle)
    for _ in range(count):
        x, y = g.random() * (w + 40) - 20, g.random() * (h + 20) - 10
        ln = length * (0.6 + 0.8 * g.random())
        lvl = int(255 * (0.35 + 0.65 * g.random()))
        s.line([(x, y), (x + dx * ln, y + dy * ln)], width, fill=lvl)
    return s.mask() * alpha


def bolt(h, w, seed, x0, y0, x1, y1, branches=5):
    """Lightning: a jagged main channel with forks; returns (core, glow)."""
    g = P.rng(seed)
    s = P.Shapes(h, w)
    thin = P.Shapes(h, w)

    def channel(xa, ya, xb, yb, n, jag, width, target):
        pts = [(xa, ya)]
        for i in range(1, n):
            t = i / n
            x = xa + (xb - xa) * t + (g.random() - 0.5) * jag
            y = ya + (yb - ya) * t + (g.random() - 0.5) * jag * 0.3
            pts.append((x, y))
        pts.append((xb, yb))
        target.line(pts, width)
        return pts

    main = channel(x0, y0, x1, y1, 26, 14.0, 1.3, s)
    for _ in range(branches):
        i = int(g.integers(3, 18))
        bx, by = main[i]
        ln = 18 + 34 * g.random()
        ang = (g.random() - 0.5) * 1.6
        sa, ca = pm.sincos(ang)
        ex, ey = bx + sa * ln + (g.random() - 0.5) * 12, by + ca * ln * 0.8
        sub = channel(bx, by, ex, ey, 9, 8.0, 0.7, thin)
        if g.random() < 0.6:
            j = int(g.integers(2, 7))
            cx, cy = sub[j]
            channel(cx, cy, cx + (g.random() - 0.5) * 26, cy + 10 + 14 * g.random(), 6, 6.0, 0.5,
                    thin)
    core = np.maximum(s.mask(), thin.mask() * 0.75)
    return core, P.blur(core, 2.0) * 0.8 + P.blur(core, 9.0) * 1.6


def trunk(s, x, top, bottom, width, lean, seed, branches=4, taper=0.55):
    """A tree trunk with a few upward branches, drawn into Shapes s."""
    g = P.rng(seed)
    n = 10
    left, right = [], []
    for i in range(n + 1):
        t = i / n
        y = bottom + (top - bottom) * t
        cx = x + lean * t * t * 20 + (g.random() - 0.5) * width * 0.08
        half = width * 0.5 * (1 - taper * t) * (1.25 if t < 0.08 else 1.0)
        left.append((cx - half, y))
        right.append((cx + half, y))
    s.poly(left + right[::-1])
    for _ in range(branches):
        t = 0.35 + 0.6 * g.random()
        y = bottom + (top - bottom) * t
        cx = x + lean * t * t * 20
        side = -1 if g.random() < 0.5 else 1
        ln = width * (2.0 + 3.0 * g.random())
        pts = [(cx, y), (cx + side * ln * 0.6, y - ln * 0.5),
               (cx + side * ln, y - ln * (0.9 + 0.5 * g.random()))]
        s.line(pts, max(0.6, width * 0.22 * (1 - t * 0.5)))


# ------------------------------------------------------------- set 1: castle

def _set1_castle():
    c = Castle()
    base = 134.0
    c.wall(56, 150, 108, base + 4, merlon=2.2)
    c.tower(60, base + 2, 13, 46, roof="cone", roof_h=20, windows=2)
    c.tower(146, base + 4, 12, 36, roof="turret", roof_h=12, windows=2)
    c.block(78, 82, 122, base)                      # the keep
    c.merlons(78, 122, 82, 2.4)
    c.tower(82, 84, 7, 16, roof="cone", roof_h=10, corbel=1.0, windows=0)
    c.tower(118, 84, 7, 14, roof="flat", corbel=1.0, windows=0)
    c.tower(98, 82, 11, 32, roof="spire", roof_h=34, windows=2)
    c.tower(133, base, 8, 50, roof="cone", roof_h=16, windows=2)
    c.block(150, 118, 170, base + 14)               # a lower bastion on the spur
    c.merlons(150, 170, 118, 2.0)
    c.tower(172, base + 16, 9, 30, roof="cone", roof_h=13, windows=1)
    c.wall(34, 56, 120, base + 12, merlon=2.0)
    c.tower(34, base + 14, 8, 24, roof="flat", windows=1)
    c.gate(100, base + 1, 9, 14)
    for (x, y) in ((86, 92), (92, 100), (104, 100), (112, 92), (86, 112), (112, 112),
                   (70, 116), (128, 116), (98, 106), (160, 124), (44, 126)):
        c.window(x, y, 2.0, 4.8)
    return c


def set1(night):
    h, w = 202, 200
    seed = 11
    cst = _set1_castle()
    sil = cst.silhouette(h, w)
    rock = outcrop(w, 206, 40, 170, 134, seed + 1, slope=48, rough=5)
    rock_m = P.below(rock, h)
    far = ridge(w, 150, 22, 60, seed + 2)
    far_m = P.below(far, h)
    near = ridge(w, 194, 26, 70, seed + 3) + np.linspace(-8, 10, w)
    near_m = P.below(near, h)
    if not night:
        sky = P.vgrad(h, w, [(0.0, (34, 40, 92)), (0.30, (92, 70, 128)), (0.52, (196, 104, 98)),
                             (0.66, (246, 158, 86)), (0.74, (255, 206, 128)), (1.0, (255, 214, 140))])
        sky = P.screen(sky, (255, 170, 90), P.radial_glow(h, w, 150, 150, 60) * 0.7)
        dens, _ = P.clouds(h, w, seed + 4, 46, 0.46, wide=4.0)
        band = P.smoothstep(0.05, 0.25, np.linspace(0, 1, h))[:, None] * \
            (1 - P.smoothstep(0.5, 0.68, np.linspace(0, 1, h)))[:, None]
        dens = dens * band
        under = P.lit_edges(dens, 0, 1, 3)
        cloud_col = P.vgrad(h, w, [(0.0, (70, 56, 104)), (0.4, (120, 76, 112)), (0.65, (170, 92, 96))])
        img = P.over(sky, cloud_col, dens * 0.85)
        img = P.screen(img, (255, 150, 90), under * 0.9)
        img = P.over(img, (150, 92, 120), far_m * 0.75)
        img = P.over(img, (104, 62, 96), P.below(far + 8, h) * 0.6)
        fog = P.fog_band(h, w, 168, 14, seed + 5, 0.8)
        rt = rock_texture(h, w, seed + 12, 1.0)
        img = P.over(img, P.col((62, 38, 64)) * rt[..., None], rock_m)
        img = P.over(img, (46, 26, 54), sil)
        img = P.screen(img, (255, 150, 90), rim(sil, 1, 0) * 0.35 + rim(rock_m, 1, 0) * 0.25)
        img = light_windows(img, cst, h, w, seed + 6, 0.35, colour=(255, 170, 70), glow=0.35,
                            glow_size=2.0)
        img = P.over(img, (214, 132, 120), fog * 0.55)
        img = P.over(img, (34, 20, 36), near_m)
        img = img * P.vignette(h, w, 0.25)[..., None]
    else:
        sky = night_sky(h, w, seed, top=(3, 5, 16), mid=(12, 20, 50), low=(36, 46, 84), horizon=0.74)
        fade = P.smoothstep(150, 40, P.grid(h, w)[0])
        sky = sky + P.stars(h, w, 260, seed + 7, bright=0.85, fade=fade)
        sky = P.moon(sky, 46, 40, 11, seed + 8, halo_strength=0.6)
        dens, _ = P.clouds(h, w, seed + 4, 46, 0.40, wide=4.0)
        band = P.smoothstep(0.05, 0.25, np.linspace(0, 1, h))[:, None] * \
            (1 - P.smoothstep(0.5, 0.68, np.linspace(0, 1, h)))[:, None]
        dens = dens * band
        moonlit = P.lit_edges(dens, -1, -1, 3)
        img = P.over(sky, (22, 28, 52), dens * 0.8)
        img = P.screen(img, (150, 170, 210), moonlit * 0.7)
        img = P.over(img, (22, 28, 52), far_m * 0.85)
        img = P.over(img, (16, 20, 40), P.below(far + 8, h) * 0.7)
        fog = P.fog_band(h, w, 168, 14, seed + 5, 0.8)
        rt = rock_texture(h, w, seed + 12, -1.0)
        img = P.over(img, P.col((18, 19, 34)) * rt[..., None], rock_m)
        img = P.over(img, (12, 13, 26), sil)
        img = P.screen(img, (120, 140, 190), rim(sil, -1, 0) * 0.35 + rim(rock_m, -1, -1) * 0.25)
        img = light_windows(img, cst, h, w, seed + 6, 0.8)
        img = P.over(img, (70, 84, 120), fog * 0.5)
        img = P.over(img, (8, 9, 18), near_m)
        img = img * P.vignette(h, w, 0.35)[..., None]
    return P.finish(img + P.grain(h, w, seed + 9)[..., None])


# -------------------------------------------------------- set 2: lake tower

def _set2_above(h, w, night, seed):
    wl = 168
    if not night:
        sky = P.vgrad(h, w, [(0.0, (52, 58, 112)), (0.25, (120, 92, 140)), (0.45, (224, 130, 104)),
                             (0.58, (252, 186, 110)), (0.64, (255, 222, 150)), (1.0, (255, 222, 150))])
        sky = P.screen(sky, (255, 200, 120), P.radial_glow(h, w, 58, 160, 55) * 0.9)
        sky = P.screen(sky, (255, 240, 200), P.radial_glow(h, w, 58, 160, 9) * 1.0)
        dens, _ = P.clouds(h, w, seed + 1, 40, 0.42, wide=5.0)
        yb = np.linspace(0, 1, h)[:, None]
        dens = dens * P.smoothstep(0.08, 0.22, yb) * (1 - P.smoothstep(0.45, 0.6, yb))
        under = P.lit_edges(dens, 0, 1, 2)
        img = P.over(sky, (110, 74, 110), dens * 0.8)
        img = P.screen(img, (255, 170, 100), under)
        hill = (86, 60, 96)
        tower_c, tower_rim = (44, 28, 54), (255, 160, 90)
    else:
        sky = night_sky(h, w, seed, top=(3, 6, 18), mid=(12, 22, 54), low=(40, 54, 92), horizon=0.62)
        fade = P.smoothstep(160, 40, P.grid(h, w)[0])
        sky = sky + P.stars(h, w, 300, seed + 7, bright=0.85, fade=fade)
        sky = P.moon(sky, 58, 62, 13, seed + 8, halo_strength=0.7)
        dens, _ = P.clouds(h, w, seed + 1, 40, 0.34, wide=5.0)
        yb = np.linspace(0, 1, h)[:, None]
        dens = dens * P.smoothstep(0.08, 0.22, yb) * (1 - P.smoothstep(0.45, 0.6, yb))
        lit = P.lit_edges(dens, -1, -1, 2)
        img = P.over(sky, (20, 28, 54), dens * 0.8)
        img = P.screen(img, (150, 170, 210), lit * 0.8)
        hill = (18, 24, 46)
        tower_c, tower_rim = (12, 14, 28), (140, 160, 210)
    far = ridge(w, wl - 2, 18, 45, seed + 2) + np.where(np.arange(w) > 120, -4, 6)
    img = P.over(img, hill, P.below(far, h) * 0.9)
    trees = ridge(w, wl - 1, 7, 5, seed + 3, octaves=3)
    img = P.over(img, tuple(np.array(hill) * 0.7), P.below(trees, h))
    # tower on its islet
    c = Castle()
    isle = crag(w, wl + 2, 128, wl - 16, 84, seed + 4, rough=0.3)
    c.tower(128, wl - 12, 24, 96, roof="cone", roof_h=30, corbel=2.5, windows=4, window_w=2.6)
    c.tower(113, wl - 10, 9, 30, roof="turret", roof_h=9, windows=1)
    c.wall(100, 150, wl - 32, wl - 8, merlon=2.0)
    c.tower(150, wl - 8, 8, 34, roof="cone", roof_h=12, windows=1)
    sil = np.maximum(c.silhouette(h, w), P.below(isle, h))
    img = P.over(img, tower_c, sil)
    img = P.screen(img, tower_rim, rim(sil, -1, 0) * (0.5 if not night else 0.45))
    # a cylinder shading on the round tower: lit side, falling into shadow
    yy, xx = P.grid(h, w)
    cyl = np.clip(1 - np.abs((xx - 120) / 12.0), 0, 1) * (xx < 134) * (xx > 114)
    img = P.screen(img, tower_rim, cyl * sil * (0.12 if night else 0.18))
    if night:
        img = light_windows(img, c, h, w, seed + 5, 0.85, glow=0.9)
    else:
        img = light_windows(img, c, h, w, seed + 5, 0.3, colour=(255, 170, 80), glow=0.3,
                            glow_size=2.0)
    return img, wl


def set2(night):
    h, w = 263, 200
    seed = 21
    above, wl = _set2_above(h, w, night, seed)
    yy, xx = P.grid(h, w)
    img = above.copy()
    depth = np.clip((yy - wl) / (h - wl), 0, 1)
    # Ripples: horizontal wavelets that get longer towards the viewer.
    rip = P.fbm(h, w, 6, seed + 9, octaves=4, wide=8.0) - 0.5
    src_y = wl - (yy - wl) * 1.0 - rip * (2 + 10 * depth)
    src_x = xx + rip * (1.5 + 4 * depth)
    sy = np.clip(src_y.astype(int), 0, wl - 1)
    sx = np.clip(src_x.astype(int), 0, w - 1)
    refl = above[sy, sx]
    water_tint = P.col((24, 30, 54)) if night else P.col((70, 56, 90))
    refl = refl * 0.72 + water_tint * 0.18
    streak = P.fbm(h, w, 3, seed + 10, octaves=3, wide=12.0)
    refl = refl * (0.85 + 0.3 * streak[..., None])
    if night:
        # Glitter path under the moon.
        path = pm.exp(-np.square((xx - 58) / (8 + 22 * depth)))
        sparkle = P.smoothstep(0.58, 0.75, streak) * path * (yy > wl + 3)
        refl = P.screen(refl, (230, 230, 210), sparkle * 1.2)
    else:
        path = pm.exp(-np.square((xx - 58) / (10 + 30 * depth)))
        sparkle = P.smoothstep(0.55, 0.72, streak) * path * (yy > wl + 2)
        refl = P.screen(refl, (255, 220, 150), sparkle * 1.0)
    water = yy >= wl
    img = np.where(water[..., None], refl, img)
    # A thin bright line where the far water meets the shore.
    img = P.screen(img, (200, 190, 200) if not night else (90, 110, 150),
                   pm.exp(-np.square((yy - wl - 0.5) / 0.7)) * 0.25)
    img = img * P.vignette(h, w, 0.35)[..., None]
    return P.finish(img + P.grain(h, w, seed + 11)[..., None])


# --------------------------------------------------------------- background

def background():
    h, w = 240, 320
    seed = 91
    sky = night_sky(h, w, seed, top=(1, 2, 6), mid=(8, 12, 30), low=(22, 28, 52), horizon=0.78)
    fade = P.smoothstep(190, 60, P.grid(h, w)[0])
    sky = sky + P.stars(h, w, 340, seed + 1, bright=0.6, fade=fade)
    sky = P.moon(sky, 252, 50, 9, seed + 2, halo_strength=0.5, phase=(-0.45, -0.1))
    dens, _ = P.clouds(h, w, seed + 3, 60, 0.35, wide=5.0)
    yb = np.linspace(0, 1, h)[:, None]
    dens = dens * P.smoothstep(0.1, 0.3, yb) * (1 - P.smoothstep(0.5, 0.7, yb))
    img = P.over(sky, (14, 18, 36), dens * 0.7)
    img = P.screen(img, (100, 116, 160), P.lit_edges(dens, 1, -1, 2) * 0.35)
    far = ridge(w, 190, 26, 80, seed + 4)
    img = P.over(img, (14, 17, 32), P.below(far, h) * 0.9)
    c = Castle()
    base = 184.0
    c.wall(96, 230, 152, base, merlon=2.4)
    c.tower(100, base, 14, 52, roof="cone", roof_h=24, windows=2)
    c.tower(226, base, 14, 46, roof="cone", roof_h=22, windows=2)
    c.block(130, 112, 190, base)
    c.merlons(130, 190, 112, 2.6)
    c.tower(135, 114, 8, 18, roof="cone", roof_h=11, windows=0)
    c.tower(185, 114, 8, 18, roof="cone", roof_h=11, windows=0)
    c.tower(160, 112, 13, 38, roof="spire", roof_h=42, windows=2)
    c.tower(208, base, 9, 60, roof="cone", roof_h=18, windows=2)
    c.tower(118, base, 8, 40, roof="turret", roof_h=9, windows=1)
    c.gate(160, base, 10, 16)
    for (x, y) in ((145, 124), (175, 124), (152, 140), (168, 140), (160, 130)):
        c.window(x, y, 2.2, 5.0)
    hill = crag(w, 240, 162, 178, 260, seed + 5, rough=0.2)
    sil = np.maximum(c.silhouette(h, w), P.below(hill, h))
    img = P.over(img, (7, 8, 16), sil)
    img = P.screen(img, (90, 110, 160), rim(sil, 1, -1) * 0.3)
    img = light_windows(img, c, h, w, seed + 6, 0.55, glow=0.6)
    fog = P.fog_band(h, w, 200, 12, seed + 7, 0.7, scale=60)
    img = P.over(img, (30, 36, 60), fog * 0.5)
    # Let every edge sink to black: the picture sits on a black screen.
    yy, xx = P.grid(h, w)
    ex = P.smoothstep(0, 60, xx) * P.smoothstep(w, w - 60, xx)
    ey = P.smoothstep(0, 26, yy) * P.smoothstep(h, h - 40, yy)
    img = img * (ex * ey)[..., None] * P.vignette(h, w, 0.3)[..., None]
    return P.finish(img + P.grain(h, w, seed + 8, 0.006)[..., None] * (ex * ey)[..., None])


# ---------------------------------------------------------------- set 5: moor

def set5(strike):
    h, w = 202, 200
    seed = 51
    yy, xx = P.grid(h, w)
    hz = 138
    base = P.vgrad(h, w, [(0.0, (22, 26, 34)), (0.5, (40, 46, 58)), (0.68, (62, 66, 76)), (1.0, (62, 66, 76))])
    d1, n1 = P.clouds(h, w, seed + 1, 50, 0.7, softness=0.3, wide=2.2)
    d2, n2 = P.clouds(h, w, seed + 2, 24, 0.55, softness=0.25, wide=3.0)
    shade = P.lit_edges(d2, 0, -1, 3)
    sky = P.over(base, (16, 18, 24), d1 * 0.7)
    sky = P.over(sky, (30, 34, 44), d2 * 0.6)
    sky = P.screen(sky, (90, 96, 110), shade * 0.35)
    # moor: layered swells
    hills = [ridge(w, hz + 8, 12, 70, seed + 3), ridge(w, hz + 24, 14, 60, seed + 4),
             ridge(w, hz + 44, 14, 55, seed + 5)]
    c = Castle()
    cb = 128.0
    c.wall(126, 164, cb - 8, cb, merlon=1.3)
    c.tower(130, cb, 7, 24, roof="cone", roof_h=9, windows=1, window_w=1.2)
    c.tower(148, cb - 4, 8, 30, roof="flat", windows=1, window_w=1.2)
    c.tower(162, cb, 6, 18, roof="cone", roof_h=8, windows=0)
    hillc = crag(w, hz + 12, 146, cb - 2, 80, seed + 6, rough=0.15)
    csil = np.maximum(c.silhouette(h, w), P.below(hillc, h))
    if strike:
        core, glow = bolt(h, w, seed + 7, 96, 20, 112, hz + 8, branches=6)
        flash = np.clip(P.radial_glow(h, w, 104, 70, 120, 1.0), 0, 1)
        sky = sky * 0.6 + P.col((150, 160, 190)) * flash[..., None] * (0.3 + 0.7 * (1 - d1[..., None]))
        sky = P.screen(sky, (170, 180, 230), P.lit_edges(d2, 0, 1, 2) * flash * 1.2)
        img = sky
        cols = [(52, 54, 70), (38, 40, 54), (26, 28, 38)]
        img = P.over(img, (20, 22, 32), csil)
        img = P.screen(img, (220, 226, 255), rim(csil, -1, 0) * 0.7)
        for hgt, cc in zip(hills, cols):
            m = P.below(hgt, h)
            img = P.over(img, cc, m)
            img = P.screen(img, (170, 180, 220), rim(m, 0, -1) * 0.6)
        img = P.screen(img, (180, 190, 240), glow * 0.9)
        img = P.over(img, (250, 250, 255), core)
        img = P.screen(img, (255, 255, 255), P.blur(core, 0.8) * 0.8)
        r = rain(h, w, seed + 8, 380, 14, 0.22, 0.55)
        img = P.screen(img, (200, 210, 240), r)
        img = P.screen(img, (120, 130, 170), pm.exp(-np.square((yy - 142) / 9)) * 0.35 * flash)
    else:
        img = sky
        cols = [(30, 30, 38), (24, 22, 30), (16, 14, 20)]
        img = P.over(img, (20, 22, 30), csil)
        img = light_windows(img, c, h, w, seed + 9, 0.7, glow=0.5, glow_size=1.5)
        for i, (hgt, cc) in enumerate(zip(hills, cols)):
            m = P.below(hgt, h)
            tex = heather(h, w, seed + 20 + i, 0, cc, tuple(np.array(cc) * np.array([1.5, 1.1, 1.4])))
            img = P.over(img, tex, m)
        r = rain(h, w, seed + 8, 380, 14, 0.22, 0.3)
        img = P.screen(img, (120, 130, 150), r)
        mist = P.fog_band(h, w, hz + 4, 10, seed + 10, 0.8)
        img = P.over(img, (70, 74, 86), mist * 0.5)
    img = img * P.vignette(h, w, 0.4)[..., None]
    return P.finish(img + P.grain(h, w, seed + 11)[..., None])


# -------------------------------------------------------------- set 7: forest

def fir(s, x, base, height, width, seed):
    """A pine/fir silhouette: a thin trunk and drooping, ragged tiers."""
    g = P.rng(seed)
    s.rect(x - width * 0.04, base - height * 0.95, x + width * 0.04, base + 2)
    tiers = int(6 + height / 18)
    top = base - height
    for i in range(tiers):
        t0 = i / tiers
        t1 = (i + 1.6) / tiers
        y0 = top + height * 0.92 * pm.power(t0, 1.05)
        y1 = top + height * 0.92 * pm.power(min(t1, 1.0), 1.05)
        half = width * 0.5 * (0.12 + 0.88 * min(t1, 1.0)) * (0.85 + 0.3 * g.random())
        pts = [(x, y0)]
        n = 7
        for side in (1, -1):
            edge = []
            for k in range(n + 1):
                f = k / n
                # branch tips droop and are ragged
                ex = x + side * half * f * (0.85 + 0.3 * g.random())
                ey = y0 + (y1 - y0) * (0.35 + 0.65 * f) + (g.random() - 0.3) * (y1 - y0) * 0.35
                edge.append((ex, ey))
            if side == 1:
                pts += edge
            else:
                pts += edge[::-1]
        s.poly(pts[:1] + pts[1:n + 2] + [(x, y1 - (y1 - y0) * 0.15)] + pts[n + 2:])


def set7(moonrise):
    h, w = 202, 200
    seed = 71
    yy, xx = P.grid(h, w)
    vx, vy = 100, 120
    if moonrise:
        sky = P.vgrad(h, w, [(0.0, (8, 12, 30)), (0.35, (26, 36, 70)), (0.6, (70, 80, 112)),
                             (1.0, (84, 92, 118))])
        sky = P.screen(sky, (255, 226, 170), P.radial_glow(h, w, 108, 82, 50) * 0.55)
        sky = P.moon(sky, 108, 80, 21, seed + 1, colour=(255, 234, 196), halo=(255, 200, 140),
                     halo_strength=0.75)
        mist_c = np.array(P.col((112, 122, 154)))
        glow_c = (255, 214, 160)
    else:
        sky = P.vgrad(h, w, [(0.0, (34, 40, 50)), (0.5, (80, 88, 98)), (1.0, (104, 110, 116))])
        mist_c = np.array(P.col((112, 118, 124)))
        glow_c = None
    img = sky
    # distant castle on its hill, veiled in mist
    c = Castle()
    cb = 112.0
    c.wall(76, 130, cb - 12, cb, merlon=1.6)
    c.tower(82, cb, 8, 32, roof="cone", roof_h=13, windows=1, window_w=1.4)
    c.tower(104, cb - 6, 10, 42, roof="spire", roof_h=20, windows=2, window_w=1.4)
    c.tower(125, cb, 7, 26, roof="cone", roof_h=10, windows=1, window_w=1.4)
    c.tower(93, cb - 10, 6, 20, roof="turret", roof_h=6, windows=0)
    hill = ridge(w, cb + 8, 10, 50, seed + 2)
    sil = np.maximum(c.silhouette(h, w), P.below(hill, h))
    far_c = P.col((46, 52, 80)) if moonrise else P.col((72, 78, 88))
    img = P.over(img, far_c, sil * (0.9 if moonrise else 0.6))
    if moonrise:
        img = P.screen(img, glow_c, rim(sil, 1, -1) * 0.45)
        img = light_windows(img, c, h, w, seed + 3, 0.8, glow=0.6, glow_size=1.5)
    img = P.over(img, mist_c, P.fog_band(h, w, cb + 4, 12, seed + 4, 0.9) * 0.65)

    # the ground and the cart track running towards the castle
    t = np.clip((yy - vy) / (h - vy), 0, 1)
    ground_m = P.smoothstep(vy - 1, vy + 2, yy)
    gtex = P.fbm(h, w, 5, seed + 5, octaves=4, wide=2.5)
    ground = P.col((30, 36, 30)) * (0.7 + 0.6 * gtex[..., None])
    ground = P.mix(ground, mist_c * 0.9, pm.powi(1 - t, 3) * 0.85)
    img = P.over(img, ground, ground_m)
    wob = pm.sin(t * 3.0 + 0.5) * 6 * t
    edge_n = (P.fbm(h, w, 3, seed + 6, octaves=3) - 0.5) * (2 + 10 * t)
    half = 1.5 + t * 46 + edge_n
    across = (xx - vx - wob) / np.maximum(half, 0.5)
    path = np.clip(half - np.abs(xx - vx - wob) + 0.5, 0, 1) * (yy > vy)
    ptex = P.fbm(h, w, 3, seed + 7, octaves=3)
    ruts = pm.exp(-np.square((np.abs(across) - 0.45) / 0.12))
    pcol = P.col((74, 70, 62)) if not moonrise else P.col((70, 74, 92))
    pc = pcol * (0.7 + 0.55 * ptex[..., None]) * (0.55 + 0.5 * t[..., None]) * \
        (1 - 0.35 * ruts[..., None])
    if moonrise:
        pc = pc * (1 + 0.5 * pm.exp(-np.square((across - 0.1) / 0.5)))[..., None]
    img = P.over(img, pc, path)

    # fir trees in depth layers either side of the track
    g = P.rng(seed + 8)
    layers = [  # count, height range, width factor, distance haze, lane, base
        (18, (16, 28), 0.42, 0.72, (9, 92), vy + 2),
        (12, (38, 64), 0.40, 0.5, (20, 96), vy + 10),
        (8, (90, 130), 0.38, 0.25, (42, 100), vy + 30),
        (4, (200, 260), 0.36, 0.0, (66, 104), vy + 70),
    ]
    for li, (count, (hmin, hmax), wf, haze, (l0, l1), base_y) in enumerate(layers):
        s = P.Shapes(h, w)
        for k in range(count):
            side = -1 if k % 2 == 0 else 1
            x = vx + side * (l0 + g.random() * (l1 - l0))
            ht = hmin + (hmax - hmin) * g.random()
            by = base_y + g.random() * (4 + li * 6)
            fir(s, x, by, ht, ht * wf, seed + 200 + li * 40 + k)
        m = s.mask()
        dark = P.col((12, 16, 18)) if not moonrise else P.col((8, 10, 20))
        tc = dark * (1 - haze) + mist_c * haze
        img = P.over(img, tc, m)
        if moonrise:
            img = P.screen(img, glow_c, rim(m, 1, 0) * (0.10 + 0.06 * li))
        if li < 3:
            img = P.over(img, mist_c, P.fog_band(h, w, vy + 6 + li * 12, 12 + li * 6,
                                                 seed + 30 + li, 0.9) * 0.35)
    if moonrise:
        # light falling from the moon through the mist along the track
        dist = pm.hypot(xx - 108, yy - 80)
        beams = P.stretch(P.fbm1(720, 22, seed + 10, octaves=3))
        ang = pm.arctan2(xx - 108, yy - 80)
        rays = P.smoothstep(0.5, 0.95, beams[((ang + np.pi) / (2 * np.pi) * 719).astype(int)])
        img = P.screen(img, (190, 196, 220), rays * pm.exp(-dist / 70) * (yy > 84) * 0.25)
    # undergrowth along the verges
    scrub = P.fbm(h, w, 4, seed + 11, octaves=4)
    off = (np.abs(xx - vx - wob) - half) / (3 + 14 * t)
    sm = P.smoothstep(0.45, 0.55, scrub * 0.7 + np.clip(off, 0, 1) * 0.5) * (off > 0) * (yy > vy + 3)
    img = P.over(img, P.col((10, 14, 12)) if not moonrise else P.col((8, 10, 18)), sm * 0.9)
    fogn = P.fog_band(h, w, vy + 20, 14, seed + 12, 1.0)
    img = P.over(img, mist_c, fogn * (0.35 if moonrise else 0.5))
    img = P.over(img, mist_c, pm.exp(-np.square((yy - vy - 3) / 7)) * 0.55)
    img = img * P.vignette(h, w, 0.5)[..., None]
    return P.finish(img + P.grain(h, w, seed + 13)[..., None])

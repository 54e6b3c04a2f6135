"""Close-up stonework scenes: the gatehouse (set 3) and the chapel (set 6)."""

import numpy as np

import paint as P
import portable_math as pm
from castle import rim


def ashlar(u, v, seed, course=7.0, block=15.0, mortar=0.9):
    """Cut-stone courses at surface coordinates (u across, v down).

    Returns (tone, mortar, bevel): per-block brightness around 1, mortar
    coverage 0..1, and a small edge shading (+ on top/left block edges).
    """
    g = P.rng(seed)
    row = np.floor(v / course).astype(int)
    r0 = row - row.min()
    n = int(r0.max()) + 2
    shifts = g.random(n) * block
    widths = block * (0.7 + 0.6 * g.random(n))
    su = u + shifts[r0]
    bw = widths[r0]
    ci = np.floor(su / bw).astype(int)
    fu = su / bw - ci
    fv = v / course - row
    table = g.random(65521)
    tone = 0.8 + 0.3 * table[(r0 * 7919 + ci * 104729) % 65521]
    ex = np.minimum(fu, 1 - fu) * bw
    ey = np.minimum(fv, 1 - fv) * course
    mort = 1 - P.smoothstep(mortar * 0.45, mortar * 0.45 + 0.7, np.minimum(ex, ey))
    bevel = np.where(fv * course < 1.1, 0.10, 0.0) + np.where(fu * bw < 1.0, 0.05, 0.0) \
        - np.where((1 - fv) * course < 1.1, 0.12, 0.0)
    return tone, mort, bevel


def stone_tone(h, w, seed, u, v, course=7.0, block=15.0):
    """A single-channel stone brightness map (about 0.4..1.2) with wear."""
    tone, mort, bevel = ashlar(u, v, seed, course, block)
    grit = P.fbm(h, w, 2.5, seed + 1, octaves=3) - 0.5
    stain = P.fbm(h, w, 30, seed + 2, octaves=4) - 0.5
    moss = P.smoothstep(0.58, 0.72, P.fbm(h, w, 12, seed + 4, octaves=4))
    t = tone * (1 + grit * 0.4 + stain * 0.5) + bevel
    t = t * (1 - mort * 0.55)
    return np.clip(t, 0.05, 1.6), moss


def flame(img, cx, cy, size, seed, glow=1.0):
    """A torch or candle flame: layered teardrops with a hot core and bloom."""
    h, w, _ = img.shape
    g = P.rng(seed)
    lean = (g.random() - 0.5) * 0.5

    def drop(scale):
        pts = []
        for x, c in zip(*pm.sincos(np.linspace(0, 2 * np.pi, 28))):
            y = -c
            up = max(-y, 0)
            # rounded base, tall tip
            r = 1.0 if y > 0 else 1.0
            yy = y * (2.6 if y < 0 else 1.0)
            xx = x * (1 - 0.35 * up) * r
            pts.append((cx + (xx + lean * up * up) * size * scale,
                        cy + yy * size * scale))
        return pts

    outer = P.Shapes(h, w).poly(drop(1.0)).mask()
    mid = P.Shapes(h, w).poly(drop(0.68)).mask()
    core = P.Shapes(h, w).poly(drop(0.38)).mask()
    bloom = P.radial_glow(h, w, cx, cy - size * 0.8, size * 6, 1.0)
    img = P.screen(img, (255, 150, 50), bloom * 0.55 * glow)
    img = P.screen(img, (255, 200, 110), P.radial_glow(h, w, cx, cy - size, size * 2.2) * 0.7 * glow)
    img = P.over(img, (230, 90, 20), outer * 0.9)
    img = P.over(img, (255, 176, 50), mid)
    img = P.over(img, (255, 246, 200), core)
    return img


def point_light(h, w, cx, cy, radius, power=1.0):
    yy, xx = P.grid(h, w)
    d2 = (np.square(xx - cx) + np.square(yy - cy)) / (radius * radius)
    return power / (1 + d2 * 4.0)


# ---------------------------------------------------------------- the gate

def gate(opened):
    h, w = 202, 200
    seed = 31
    yy, xx = P.grid(h, w)
    # sky
    sky = P.vgrad(h, w, [(0.0, (4, 7, 20)), (0.3, (14, 22, 52)), (1.0, (30, 40, 74))])
    sky = sky + P.stars(h, w, 120, seed + 1, bright=0.8)
    sky = P.moon(sky, 100, 26, 10, seed + 2, halo_strength=0.7)
    dens, _ = P.clouds(h, w, seed + 3, 30, 0.3, wide=4.0)
    sky = P.over(sky, (14, 20, 40), dens * 0.6)
    sky = P.screen(sky, (140, 160, 200), P.lit_edges(dens, 0, -1, 2) * 0.5)

    # geometry
    tl_c, tr_c, tR = 16.0, 184.0, 36.0         # flanking round towers
    tower_top = 30.0
    wall_top = 62.0
    ground = 182.0
    ax, aw, ah = 100.0, 56.0, 96.0             # the gate arch
    # masks
    towers = P.Shapes(h, w)
    for cx in (tl_c, tr_c):
        towers.rect(cx - tR, tower_top, cx + tR, ground + 1)
        # battlements on the tower tops
        for k in range(-4, 5):
            x0 = cx + k * 8.5 - 2.8
            towers.rect(x0, tower_top - 7, x0 + 5.6, tower_top + 1)
    tower_m = towers.mask()
    wallm = P.Shapes(h, w).rect(tl_c, wall_top, tr_c, ground + 1)
    for k in range(9):
        x0 = 54 + k * 11.5
        wallm.rect(x0, wall_top - 8, x0 + 6.5, wall_top + 1)
    wall_m = np.clip(wallm.mask() - tower_m, 0, 1)
    arch_pts = P.arch_points(ax, ground, aw, ah, 0.35)
    arch_m = P.Shapes(h, w).poly(arch_pts).mask()
    ring_m = np.clip(P.Shapes(h, w).poly(P.arch_points(ax, ground, aw + 16, ah + 9, 0.35)).mask()
                     - arch_m, 0, 1)

    # surface coordinates: flat wall, and wrapped round the towers
    u_wall, v = xx, yy
    u_tow = np.where(xx < 100, pm.arcsin(np.clip((xx - tl_c) / tR, -1, 1)),
                     pm.arcsin(np.clip((xx - tr_c) / tR, -1, 1))) * tR
    phi = u_tow / tR
    tone_w, moss_w = stone_tone(h, w, seed + 4, u_wall, v, 7.0, 15.0)
    tone_t, moss_t = stone_tone(h, w, seed + 5, u_tow + 500, v + 3, 6.5, 13.0)

    # light: the moon is high and in front, a little to the left
    moon_l = 0.42 + 0.25 * P.smoothstep(ground, 20, yy)
    tower_l = (0.30 + 0.55 * np.clip(pm.cos(phi + 0.5), 0, 1)) * (0.7 + 0.3 * P.smoothstep(ground, 30, yy))
    moon_c = P.col((150, 166, 210))
    warm = np.zeros((h, w))
    if opened:
        torches = [(66.0, 112.0), (134.0, 112.0)]
        for tx, ty in torches:
            warm += point_light(h, w, tx, ty - 6, 34, 1.6)
        warm += point_light(h, w, ax, ground - 10, 44, 1.2) * (yy > 120)
    warm_c = P.col((255, 150, 70))

    def lit(tone, base_light, moss):
        alb = tone[..., None] * P.mix(np.broadcast_to(P.col((118, 116, 122)), (h, w, 3)),
                                      np.broadcast_to(P.col((80, 96, 70)), (h, w, 3)), moss * 0.5)
        return alb * (moon_c * base_light[..., None] * 0.55 + warm_c * warm[..., None] * 0.95)

    img = sky
    img = P.over(img, lit(tone_w, moon_l, moss_w), wall_m)
    img = P.over(img, lit(tone_t, tower_l, moss_t), tower_m)
    # merlon tops and tower edges catch the moon
    img = P.screen(img, (120, 140, 190), rim(np.maximum(tower_m, wall_m), 0, -1) * 0.35)
    # shadow under the tower battlements and the wall walk
    img = img * (1 - 0.35 * pm.exp(-np.square((yy - tower_top - 3) / 3)) * tower_m)[..., None]
    # arrow slits
    slits = P.Shapes(h, w)
    for cx in (tl_c + 14, tr_c - 14):
        for sy in (70, 128):
            slits.rect(cx - 1.2, sy, cx + 1.2, sy + 16)
            slits.rect(cx - 3.5, sy + 6.5, cx + 3.5, sy + 8.5)
    img = P.over(img, (6, 6, 10), slits.mask() * 0.95)
    # two small lancets above the gate
    lanc = P.Shapes(h, w)
    for lx in (92, 108):
        lanc.poly(P.arch_points(lx, 80, 5, 13, 0.6))
    lm = lanc.mask()
    if opened:
        img = P.screen(img, (255, 170, 80), P.blur(lm, 3) * 1.4)
        img = P.over(img, (255, 196, 110), lm)
    else:
        img = P.over(img, (8, 8, 14), lm)

    # voussoirs round the arch
    ang = pm.arctan2(yy - (ground - ah + aw * 0.5), xx - ax)
    vous = (np.floor(ang / 0.16) % 2)
    vtone = (0.95 + 0.12 * vous) * (tone_w * 0.3 + 0.75)
    ring_l = moon_l + 0.1
    img = P.over(img, lit(vtone, ring_l, moss_w * 0), ring_m)
    seams = np.abs(((ang / 0.16) % 1) - 0.5) > 0.44
    img = P.over(img, (10, 10, 14), ring_m * seams * 0.6)

    # inside the arch
    if not opened:
        # oak doors behind a lowered portcullis
        plank = 6.5
        pu = (xx - (ax - aw / 2)) / plank
        pfrac = pu - np.floor(pu)
        grain = P.fbm(h, w, 3, seed + 8, octaves=3, wide=0.15)
        wood = P.col((62, 46, 36)) * (0.75 + 0.45 * grain[..., None])
        wood = wood * (1 - 0.6 * (np.minimum(pfrac, 1 - pfrac) < 0.08))[..., None]
        wood = wood * (moon_c * moon_l[..., None] * 0.9)
        img = P.over(img, wood, arch_m)
        # iron straps and studs
        straps = P.Shapes(h, w)
        for sy in (112, 140, 166):
            straps.rect(ax - aw / 2, sy, ax + aw / 2, sy + 2.6)
        straps.rect(ax - 0.8, ground - ah, ax + 0.8, ground)
        img = P.over(img, (22, 22, 28), straps.mask() * arch_m)
        studs = (np.abs(((xx - ax) / 6.5) % 1 - 0.5) < 0.14) & \
            (np.abs(((yy - 113.3) / 28) % 1 - 0.05) < 0.03)
        img = P.screen(img, (110, 120, 150), studs * arch_m * 0.6)
        # portcullis grid
        bars = P.Shapes(h, w)
        for k in range(-4, 5):
            bx = ax + k * 6.2
            bars.rect(bx - 0.9, ground - ah - 2, bx + 0.9, ground - 1)
            bars.poly([(bx - 1.4, ground - 1.5), (bx, ground + 2.5), (bx + 1.4, ground - 1.5)])
        for k in range(11):
            by = ground - 6 - k * 9.0
            bars.rect(ax - aw / 2, by - 0.9, ax + aw / 2, by + 0.9)
        bm = bars.mask() * P.Shapes(h, w).poly(P.arch_points(ax, ground + 3, aw - 1, ah, 0.35)).mask()
        img = P.over(img, (14, 14, 20), bm)
        img = P.screen(img, (120, 136, 180), rim(bm, -1, -1) * 0.5)
        # moonlight soft shadow inside the top of the arch
        img = img * (1 - 0.45 * arch_m * P.smoothstep(ground - ah + 40, ground - ah, yy))[..., None]
    else:
        # the passage: dark vault, bright courtyard beyond
        depth = arch_m
        inner = P.Shapes(h, w).poly(P.arch_points(ax, ground - 14, 24, 44, 0.35)).mask()
        pas = P.vgrad(h, w, [(0.0, (20, 12, 10)), (0.6, (60, 32, 18)), (1.0, (110, 60, 28))])
        ptone, _ = stone_tone(h, w, seed + 9, xx * 0.7, yy * 0.7, 5.0, 10.0)
        pas = pas * (0.7 + 0.3 * ptone[..., None])
        img = P.over(img, pas, depth)
        court = P.vgrad(h, w, [(0.0, (255, 190, 110)), (0.7, (255, 150, 60)), (1.0, (200, 110, 40))])
        img = P.over(img, court, inner)
        img = P.screen(img, (255, 160, 70), P.blur(inner, 6) * arch_m * 0.9)
        # open door leaves folded back against the passage walls
        leaves = P.Shapes(h, w)
        leaves.poly([(ax - aw / 2 + 1, ground), (ax - aw / 2 + 1, ground - ah * 0.62),
                     (ax - 18, ground - ah * 0.5), (ax - 18, ground - 8)])
        leaves.poly([(ax + aw / 2 - 1, ground), (ax + aw / 2 - 1, ground - ah * 0.62),
                     (ax + 18, ground - ah * 0.5), (ax + 18, ground - 8)])
        lm2 = leaves.mask() * arch_m
        grain = P.fbm(h, w, 3, seed + 8, octaves=3, wide=0.15)
        leaf_c = P.col((70, 40, 22)) * (0.6 + 0.5 * grain[..., None]) * (0.5 + 0.9 * warm[..., None])
        img = P.over(img, leaf_c, lm2)
        img = P.screen(img, (255, 170, 90), rim(lm2, 1 if False else 0, -1) * 0.3)
        # the raised portcullis: only its spikes show under the arch crown
        spikes = P.Shapes(h, w)
        for k in range(-3, 4):
            bx = ax + k * 6.2
            spikes.rect(bx - 0.9, ground - ah - 2, bx + 0.9, ground - ah + 13)
            spikes.poly([(bx - 1.4, ground - ah + 12.5), (bx, ground - ah + 17),
                          (bx + 1.4, ground - ah + 12.5)])
        spikes.rect(ax - aw / 2, ground - ah + 8, ax + aw / 2, ground - ah + 10)
        sm = spikes.mask() * arch_m
        img = P.over(img, (18, 12, 10), sm)
        # sconces and torches
        for tx, ty in torches:
            sc = P.Shapes(h, w)
            sc.rect(tx - 1.0, ty, tx + 1.0, ty + 12)
            sc.poly([(tx - 3.2, ty - 1), (tx + 3.2, ty - 1), (tx + 1.8, ty + 4), (tx - 1.8, ty + 4)])
            sc.rect(tx - 4, ty + 10, tx + 4, ty + 12.5)
            img = P.over(img, (24, 16, 12), sc.mask())
            img = flame(img, tx, ty - 3, 3.6, seed + int(tx))

    # ground: worn cobbles
    gm = P.smoothstep(ground - 0.5, ground + 0.5, yy)
    cu, cv = xx, (yy - ground) * 2.2
    ct, cm, _ = ashlar(cu * 1.6, cv + 1, seed + 10, 5.0, 7.0, 1.4)
    cob = np.clip(ct * (1 - cm * 0.7), 0, 1.4)
    gl = moon_c * (0.35 + 0.15 * P.smoothstep(h, ground, yy))[..., None]
    gcol = P.col((100, 96, 96)) * cob[..., None] * (gl + warm_c * warm[..., None] * 1.1)
    img = P.over(img, gcol, gm)
    # shadow the wall foot and let the bottom fall off
    img = img * (1 - 0.3 * pm.exp(-np.square((yy - ground) / 4)))[..., None]
    img = img * P.vignette(h, w, 0.45)[..., None]
    return P.finish(img + P.grain(h, w, seed + 11)[..., None])


# -------------------------------------------------------------- the chapel

def rose_tracery(h, w, cx, cy, R, seed, lines=1.0):
    """Rose window layout: returns (glass mask, tracery mask, segment id)."""
    yy, xx = P.grid(h, w)
    dx, dy = xx - cx, yy - cy
    r = pm.hypot(dx, dy) / R
    a = pm.arctan2(dy, dx)
    lw = lines / R          # tracery bar half-width in radius units
    disc = np.clip((1 - r) * R + 0.5, 0, 1)
    petals = 12
    sector = (a / (2 * np.pi) * petals) % petals
    sid = np.floor(sector).astype(int)
    fs = sector - sid
    # centre oculus
    hub = r < 0.2
    hub_ring = np.abs(r - 0.2) < lw * 1.2
    # petal lobes: circles on a ring
    pr, pc = 0.19, 0.52
    best = np.full((h, w), 9.0)
    for k in range(petals):
        ang = (k + 0.5) / petals * 2 * np.pi
        sa, ca = pm.sincos(ang)
        px, py = ca * pc, sa * pc
        dd = pm.hypot(dx / R - px, dy / R - py)
        best = np.minimum(best, dd)
    lobe = best < pr
    lobe_ring = np.abs(best - pr) < lw
    # outer ring of small roundels
    outer_k = 24
    best2 = np.full((h, w), 9.0)
    for k in range(outer_k):
        ang = (k + 0.5) / outer_k * 2 * np.pi
        sa, ca = pm.sincos(ang)
        px, py = ca * 0.86, sa * 0.86
        best2 = np.minimum(best2, pm.hypot(dx / R - px, dy / R - py))
    roundel_ring = np.abs(best2 - 0.085) < lw * 0.8
    spokes = (np.minimum(fs, 1 - fs) * 2 * np.pi * r / petals < lw * 0.9) & (r > 0.2) & (r < 0.73)
    ring73 = np.abs(r - 0.73) < lw * 1.1
    rim_ring = r > 1 - lw * 2.2
    trac = hub_ring | lobe_ring | roundel_ring | spokes | ring73 | rim_ring
    # soften to coverage
    tm = P.blur(trac.astype(float), 0.45) * disc
    glass = np.clip(disc - tm, 0, 1)
    seg = np.where(hub, 0, np.where(lobe, 1, np.where(r < 0.73, 2, np.where(best2 < 0.085, 3, 4))))
    return glass, np.clip(tm, 0, 1), seg, sid


def stained_glass(h, w, glass, seg, sid, seed, bright=1.0):
    """Colour the glass by segment, with lead lines and painted mottling."""
    g = P.rng(seed)
    palette = {
        0: [(250, 196, 80)],
        1: [(178, 22, 34), (196, 52, 28)],
        2: [(22, 44, 150), (18, 70, 140)],
        3: [(226, 160, 36), (40, 120, 64)],
        4: [(92, 28, 124), (24, 56, 150)],
    }
    out = np.zeros((h, w, 3))
    for s, cols in palette.items():
        m = seg == s
        for i, c in enumerate(cols):
            mm = m & ((sid % len(cols)) == i)
            out[mm] = P.col(c)
    mott = P.fbm(h, w, 2.2, seed + 1, octaves=3)
    # Each segment is leaded from many small pieces, each a shade different.
    cells = P.fbm(h, w, 5, seed + 2, octaves=2)
    piece = np.floor(cells * 9)
    frac = cells * 9 - piece
    lead = (frac < 0.09) | (frac > 0.91)
    shade = 0.75 + 0.45 * ((piece * 0.618) % 1)
    out = out * (0.7 + 0.5 * mott[..., None]) * shade[..., None]
    out = out * (1 - 0.85 * lead[..., None])
    return out * bright


def chapel(inside):
    h, w = 237, 200
    seed = 61
    yy, xx = P.grid(h, w)
    if not inside:
        sky = P.vgrad(h, w, [(0.0, (3, 5, 16)), (0.4, (14, 22, 52)), (0.85, (34, 44, 80)), (1.0, (34, 44, 80))])
        sky = sky + P.stars(h, w, 220, seed + 1, bright=0.8, fade=P.smoothstep(200, 60, yy))
        sky = P.moon(sky, 34, 40, 11, seed + 2, halo_strength=0.65, phase=(0.5, -0.15))
        dens, _ = P.clouds(h, w, seed + 3, 36, 0.32, wide=4.0)
        dens = dens * P.smoothstep(30, 70, yy) * P.smoothstep(180, 120, yy)
        img = P.over(sky, (16, 22, 44), dens * 0.7)
        img = P.screen(img, (140, 156, 200), P.lit_edges(dens, -1, -1, 2) * 0.5)
        # distant trees line
        trees = 196 - 14 * P.stretch(P.fbm1(w, 6, seed + 4, octaves=3))
        img = P.over(img, (10, 14, 26), P.below(trees, h))
        # the facade
        fac = P.Shapes(h, w)
        fac.poly([(40, 222), (40, 96), (100, 40), (160, 96), (160, 222)])
        fm = fac.mask()
        butt = P.Shapes(h, w)
        for bx in (30, 160):
            butt.poly([(bx, 222), (bx, 140), (bx + 5, 126), (bx + 10, 126), (bx + 10, 222)])
        bm = np.clip(butt.mask() - fm * 0, 0, 1)
        cote = P.Shapes(h, w)
        cote.rect(93, 26, 107, 48)
        cote.poly([(91, 27), (100, 16), (109, 27)])
        cote.line([(100, 16), (100, 8)], 1.0)
        cote.line([(96.5, 11), (103.5, 11)], 1.0)
        cm = cote.mask()
        build = np.maximum(np.maximum(fm, bm), cm)
        tone, moss = stone_tone(h, w, seed + 5, xx, yy, 6.0, 13.0)
        light = 0.55 + 0.25 * P.smoothstep(222, 60, yy) - 0.12 * (xx - 40) / 120
        stone = P.col((126, 128, 136)) * tone[..., None] * light[..., None] * P.col((150, 168, 214))[None, None, :]
        img = P.over(img, stone, build)
        # buttress faces turned from the moon are darker
        img = img * (1 - 0.35 * bm * (np.where(xx < 100, xx - 30 > 6, xx - 160 > 4)))[..., None]
        # coping along the gable edges
        cop = P.Shapes(h, w).line([(36, 99), (100, 37), (164, 99)], 2.6).mask()
        img = P.over(img, P.col((150, 160, 190)) * 0.8, cop)
        bell_open = P.Shapes(h, w).poly(P.arch_points(100, 44, 7, 13, 0.5)).mask()
        img = P.over(img, (6, 6, 12), bell_open)
        img = P.screen(img, (120, 140, 190), rim(build, -1, -1) * 0.4)
        # the rose window, lit faintly from within
        cx, cy, R = 100.0, 116.0, 31.0
        mould = np.clip(P.radial_glow(h, w, cx, cy, 1, 0) * 0 +
                        np.clip(R + 5 - pm.hypot(xx - cx, yy - cy) + 0.5, 0, 1), 0, 1)
        img = P.over(img, stone * 1.15, mould)
        img = P.over(img, (20, 20, 30), np.clip(R + 1.5 - pm.hypot(xx - cx, yy - cy), 0, 1))
        glass, trac, seg, sid = rose_tracery(h, w, cx, cy, R, seed + 6, lines=1.0)
        sg = stained_glass(h, w, glass, seg, sid, seed + 7, bright=0.55)
        sg = sg + P.col((255, 150, 60)) * 0.25 * P.radial_glow(h, w, cx, cy + 6, R * 0.9)[..., None]
        img = P.over(img, sg, glass)
        img = P.over(img, P.col((60, 60, 74)) * 0.9, trac * 0.9)
        img = P.screen(img, (255, 140, 60), P.blur(glass, 6) * 0.25)
        # lancets either side of the door
        lan = P.Shapes(h, w)
        for lx in (66, 134):
            lan.poly(P.arch_points(lx, 196, 8, 34, 0.6))
        lm = lan.mask()
        img = P.over(img, (16, 14, 20), lm)
        img = P.screen(img, (255, 150, 60), lm * 0.45 + P.blur(lm, 3) * 0.25)
        # the door
        door_m = P.Shapes(h, w).poly(P.arch_points(100, 222, 26, 50, 0.45)).mask()
        arch_m = np.clip(P.Shapes(h, w).poly(P.arch_points(100, 222, 36, 56, 0.45)).mask() - door_m, 0, 1)
        img = P.over(img, stone * 0.8, arch_m)
        grain = P.fbm(h, w, 3, seed + 8, octaves=3, wide=0.15)
        wood = P.col((46, 34, 30)) * (0.7 + 0.5 * grain[..., None])
        img = P.over(img, wood, door_m)
        img = P.over(img, (20, 18, 20), door_m * (np.abs(xx - 100) < 0.6))
        img = P.screen(img, (255, 160, 70), door_m * pm.exp(-np.square((yy - 221) / 1.2)) * 1.2)
        img = P.screen(img, (255, 140, 60), P.blur(door_m * pm.exp(-np.square((yy - 221) / 1.2)), 3) * 0.8)
        # churchyard ground and headstones
        gm = P.smoothstep(219, 223, yy)
        img = P.over(img, P.col((22, 28, 34)) * (0.8 + 0.4 * P.fbm(h, w, 4, seed + 9)[..., None]), gm)
        path = np.clip(14 + (yy - 222) * 1.8 - np.abs(xx - 100), 0, 1) * gm
        img = P.over(img, (56, 60, 74), path * 0.8)
        stones = P.Shapes(h, w)
        g = P.rng(seed + 10)
        for (sx, sy, s) in ((14, 232, 1.3), (58, 226, 0.8), (146, 227, 0.9), (182, 234, 1.4),
                            (26, 224, 0.6), (170, 223, 0.6)):
            if g.random() < 0.5:
                stones.poly([(sx - 5 * s, sy), (sx - 5 * s, sy - 11 * s), (sx - 3 * s, sy - 14 * s),
                             (sx + 3 * s, sy - 14 * s), (sx + 5 * s, sy - 11 * s), (sx + 5 * s, sy)])
            else:
                stones.rect(sx - 1.3 * s, sy - 20 * s, sx + 1.3 * s, sy)
                stones.rect(sx - 6 * s, sy - 15 * s, sx + 6 * s, sy - 12.4 * s)
        sm = stones.mask()
        img = P.over(img, (12, 14, 22), sm)
        img = P.screen(img, (130, 150, 200), rim(sm, -1, -1) * 0.6)
        # a bare tree on the right edge
        tr = P.Shapes(h, w)
        from scenes import trunk
        trunk(tr, 192, 40, 240, 9, -0.9, seed + 11, branches=7, taper=0.7)
        img = P.over(img, (6, 7, 14), tr.mask())
        img = img * P.vignette(h, w, 0.4)[..., None]
    else:
        # inside: the rose blazes against the dark west wall
        cx, cy, R = 100.0, 90.0, 72.0
        tone, _ = stone_tone(h, w, seed + 12, xx, yy, 8.0, 17.0)
        spill = P.radial_glow(h, w, cx, cy, R * 1.6, 1.0)
        wall = P.col((70, 58, 54)) * tone[..., None] * (0.12 + 0.6 * spill[..., None])
        img = wall
        glass, trac, seg, sid = rose_tracery(h, w, cx, cy, R, seed + 6, lines=2.2)
        sg = stained_glass(h, w, glass, seg, sid, seed + 7, bright=1.05)
        sg = sg + P.col((255, 230, 180)) * 0.35 * P.radial_glow(h, w, cx - 10, cy - 14, R * 0.6)[..., None]
        moulding = np.clip(np.clip(R + 7 - pm.hypot(xx - cx, yy - cy) + 0.5, 0, 1) - glass - trac, 0, 1)
        img = P.over(img, P.col((40, 32, 30)) * tone[..., None] * 0.7, moulding)
        img = P.over(img, sg, glass)
        img = P.over(img, (14, 10, 12), trac)
        # bloom
        bloom = P.blur(sg * glass[..., None], 5)
        img = img + bloom * 0.55
        # shafts of coloured light falling to the floor, down and to the right
        ang = pm.arctan2(xx - cx, yy - cy)
        beam_dir = 0.45
        spread = pm.exp(-np.square((ang - beam_dir) / 0.5))
        streaks = P.stretch(P.fbm1(720, 14, seed + 13, octaves=3))
        si = ((ang + np.pi) / (2 * np.pi) * 719).astype(int)
        dist = pm.hypot(xx - cx, yy - cy)
        shaft = spread * (0.4 + 0.6 * streaks[si]) * P.smoothstep(R * 0.9, R * 1.3, dist) * pm.exp(-dist / 220)
        dust = P.fbm(h, w, 3, seed + 14, octaves=2)
        tint = P.mix(np.broadcast_to(P.col((120, 150, 255)), (h, w, 3)),
                     np.broadcast_to(P.col((255, 160, 110)), (h, w, 3)), P.stretch(P.fbm(h, w, 25, seed + 15)))
        img = P.screen(img, tint, shaft * (0.5 + 0.5 * dust) * 1.1)
        # altar, cloth and candles at the foot of the wall
        alt = P.Shapes(h, w).rect(58, 206, 142, 237).mask()
        cloth = P.Shapes(h, w).rect(56, 202, 144, 208).mask()
        img = P.over(img, P.col((40, 30, 26)) * tone[..., None] * 0.8, alt)
        img = P.over(img, (150, 140, 128), cloth)
        frontal = P.Shapes(h, w).rect(86, 208, 114, 237).mask()
        img = P.over(img, (96, 14, 20), frontal * 0.9)
        cross = P.Shapes(h, w).rect(98.8, 176, 101.2, 202).rect(93, 182, 107, 184.4).mask()
        img = P.over(img, (220, 170, 70), cross)
        for cxn in (70, 130):
            stick = P.Shapes(h, w).rect(cxn - 1.6, 186, cxn + 1.6, 202).mask()
            img = P.over(img, (236, 226, 200), stick)
            img = flame(img, cxn, 182, 2.2, seed + cxn, glow=0.8)
        floor = P.smoothstep(232, 236, yy)
        img = P.over(img, (20, 16, 16), floor)
        img = img * P.vignette(h, w, 0.55)[..., None]
    return P.finish(img + P.grain(h, w, seed + 20)[..., None])

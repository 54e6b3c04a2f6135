"""Set 4: a newel stair inside a round tower, ray-traced.

A spiral stair is hard to fake in 2-D -- the treads, the curving wall and the
underside of the flight overhead all have to agree -- so this scene is a
tiny ray tracer over a few simple solids: the tower wall (a cylinder seen
from inside), the central newel post, and one wedge-shaped stone block per
step.  Lighting is a torch (and in the second picture a lit doorway) with
shadows, then the torch flame and glows are painted on in screen space.
"""

import numpy as np

import paint as P
import portable_math as pm
from architecture import flame

R_WALL = 1.30      # inner radius of the stair tower
R_NEWEL = 0.17
RISE = 0.185       # height of one step
PER_TURN = 15      # steps in a full turn
THICK = 0.30       # depth of a step block (more than RISE: the blocks overlap)
D_THETA = 2 * np.pi / PER_TURN
N_STEPS = 46
THETA0 = 0.0       # angle where the first step starts


def _cylinder(ox, oy, dx, dy, radius, inside):
    a = dx * dx + dy * dy
    b = 2 * (ox * dx + oy * dy)
    c = ox * ox + oy * oy - radius * radius
    disc = b * b - 4 * a * c
    ok = disc > 0
    sq = np.sqrt(np.where(ok, disc, 0))
    a = np.maximum(a, 1e-12)
    t = (-b + sq) / (2 * a) if inside else (-b - sq) / (2 * a)
    return np.where(ok & (t > 1e-4), t, np.inf)


def _angle_in(px, py, start, width):
    th = pm.arctan2(py, px)
    return np.mod(th - start, 2 * np.pi) < width


class Hit:
    def __init__(self, n):
        self.t = np.full(n, np.inf)
        self.nx = np.zeros(n)
        self.ny = np.zeros(n)
        self.nz = np.zeros(n)
        self.mat = np.zeros(n, dtype=int)   # 0 none, 1 wall, 2 newel, 3 tread, 4 step side, 5 floor
        self.step = np.full(n, -1)

    def take(self, t, nx, ny, nz, mat, step=-1):
        closer = t < self.t
        self.t = np.where(closer, t, self.t)
        self.nx = np.where(closer, nx, self.nx)
        self.ny = np.where(closer, ny, self.ny)
        self.nz = np.where(closer, nz, self.nz)
        self.mat = np.where(closer, mat, self.mat)
        self.step = np.where(closer, step, self.step)


def trace(o, d, steps=N_STEPS, with_wall=True):
    """Closest hit of rays o + t d (o: (3,) or (n, 3); d: (n, 3))."""
    n = len(d)
    o = np.broadcast_to(o, (n, 3))
    ox, oy, oz = o[:, 0], o[:, 1], o[:, 2]
    dx, dy, dz = d[:, 0], d[:, 1], d[:, 2]
    hit = Hit(n)
    zero = np.zeros(n)
    if with_wall:
        t = _cylinder(ox, oy, dx, dy, R_WALL, inside=True)
        tt = np.where(np.isfinite(t), t, 0.0)
        px, py = ox + tt * dx, oy + tt * dy
        hit.take(t, -px / R_WALL, -py / R_WALL, zero, 1)
    t = _cylinder(ox, oy, dx, dy, R_NEWEL, inside=False)
    tt = np.where(np.isfinite(t), t, 0.0)
    px, py = ox + tt * dx, oy + tt * dy
    hit.take(t, px / R_NEWEL, py / R_NEWEL, zero, 2)
    # the floor at the foot of the stair
    with np.errstate(divide="ignore", invalid="ignore"):
        t = np.where(dz < 0, -oz / dz, np.inf)
    t = np.where(t > 1e-4, t, np.inf)
    hit.take(t, zero, zero, zero + 1, 5)
    for k in range(steps):
        a0 = THETA0 + k * D_THETA
        top = (k + 1) * RISE
        bot = top - THICK
        for z, nz_, mat in ((top, 1.0, 3), (bot, -1.0, 4)):
            with np.errstate(divide="ignore", invalid="ignore"):
                t = (z - oz) / dz
            t = np.where(np.isfinite(t) & (t > 1e-4), t, np.inf)
            tt = np.where(np.isfinite(t), t, 0.0)
            px, py = ox + tt * dx, oy + tt * dy
            r = pm.hypot(px, py)
            ok = (r > R_NEWEL) & (r < R_WALL) & _angle_in(px, py, a0, D_THETA)
            hit.take(np.where(ok, t, np.inf), zero, zero, zero + nz_, mat, k)
        # the two radial faces of the wedge
        for a, sgn in ((a0, -1.0), (a0 + D_THETA, 1.0)):
            sa, ca = pm.sincos(a)
            nxp, nyp = -sa, ca                         # plane normal (towards +theta)
            denom = dx * nxp + dy * nyp
            with np.errstate(divide="ignore", invalid="ignore"):
                t = -(ox * nxp + oy * nyp) / denom
            t = np.where(np.isfinite(t) & (t > 1e-4), t, np.inf)
            tt = np.where(np.isfinite(t), t, 0.0)
            px, py, pz = ox + tt * dx, oy + tt * dy, oz + tt * dz
            radial = px * ca + py * sa
            ok = (radial > R_NEWEL) & (radial < R_WALL) & (pz > bot) & (pz < top)
            hit.take(np.where(ok, t, np.inf), zero + sgn * nxp, zero + sgn * nyp, zero, 4, k)
    return hit


def camera_rays(h, w, eye, yaw, pitch, vfov):
    """Pinhole camera: yaw around z (0 = looking along +x), pitch upward."""
    s_pitch, c_pitch = pm.sincos(pitch)
    s_yaw, c_yaw = pm.sincos(yaw)
    f = np.array([c_pitch * c_yaw, c_pitch * s_yaw, s_pitch])
    right = np.array([s_yaw, -c_yaw, 0.0])
    up = np.cross(right, f)
    th = pm.tan(vfov / 2)
    tw = th * w / h
    yy, xx = P.grid(h, w)
    sx = (xx / w * 2 - 1) * tw
    sy = (1 - yy / h * 2) * th
    d = f[None, None, :] + sx[..., None] * right + sy[..., None] * up
    d = d / pm.norm(d, keepdims=True)
    return d.reshape(-1, 3), (f, right, up, tw, th)


def project(pt, eye, cam, h, w):
    f, right, up, tw, th = cam
    v = np.asarray(pt) - eye
    z = pm.dot(v, f)
    if z <= 0:
        return None
    sx = pm.dot(v, right) / z / tw
    sy = pm.dot(v, up) / z / th
    return (sx + 1) / 2 * w, (1 - sy) / 2 * h, z


def stone_pattern(u, v, course, block, seed, mortar=0.018):
    """Cut-stone tone at metric surface coordinates."""
    g = P.rng(seed)
    row = np.floor(v / course).astype(int)
    r0 = row - row.min()
    n = int(r0.max()) + 2
    shifts = g.random(n) * block
    widths = block * (0.75 + 0.5 * g.random(n))
    su = u + shifts[r0]
    bw = widths[r0]
    ci = np.floor(su / bw).astype(int)
    fu = su / bw - ci
    fv = v / course - row
    table = g.random(65521)
    tone = 0.78 + 0.34 * table[(r0 * 7919 + ci * 104729) % 65521]
    edge = np.minimum(np.minimum(fu, 1 - fu) * bw, np.minimum(fv, 1 - fv) * course)
    mort = 1 - P.smoothstep(mortar * 0.5, mortar * 1.6, edge)
    return tone * (1 - 0.6 * mort)


def _value_noise3(px, py, pz, scale, seed):
    """Cheap 3-D-ish grain: two 2-D noises from projected coordinates."""
    g = P.rng(seed)
    lat = g.random((64, 64))

    def n2(a, b):
        a = a / scale
        b = b / scale
        ia = np.floor(a).astype(int)
        ib = np.floor(b).astype(int)
        fa, fb = a - ia, b - ib
        fa = fa * fa * (3 - 2 * fa)
        fb = fb * fb * (3 - 2 * fb)
        ia %= 63
        ib %= 63
        return (lat[ia, ib] * (1 - fa) + lat[ia + 1, ib] * fa) * (1 - fb) + \
            (lat[ia, ib + 1] * (1 - fa) + lat[ia + 1, ib + 1] * fa) * fb

    return (n2(px + pz, py) + n2(py - pz * 0.7, px + 3.1)) * 0.5


# One viewpoint on the flight for both pictures: the newel on the left, the
# treads winding up round it towards a door in the tower wall.  First the door
# is shut and a torch lights the stair; then it stands open and lamplight
# pours down the steps.
VIEW = dict(theta=-0.10, r=1.15, z=1.30, turn=0.86, pitch=0.22, fov=84,
            torch=(0.55, 2.02), door=1.75)


def stair(looking_up, view=None):
    h, w = 285, 200
    seed = 41
    opened = looking_up
    v = dict(VIEW)
    if view is not None:
        v.update(view)
    k0 = int(np.floor((v["theta"] - THETA0) / D_THETA))
    floor = (k0 + 1) * RISE if k0 >= 0 else 0.0
    ez = v["z"] if v["z"] is not None else floor + 1.40
    st, ct = pm.sincos(v["theta"])
    eye = np.array([v["r"] * ct, v["r"] * st, ez])
    yaw = v["theta"] + np.pi / 2 + v["turn"]
    pitch = v["pitch"]
    vfov = np.radians(v["fov"])
    tth, tz = v["torch"]
    tz = tz if tz is not None else ez + 0.55
    st, ct = pm.sincos(tth)
    torch = np.array([(R_WALL - 0.16) * ct, (R_WALL - 0.16) * st, tz])
    door = None
    if v["door"] is not None:
        kd = int(np.floor((v["door"] - THETA0) / D_THETA))
        door = dict(theta=v["door"], half=0.26, z0=(kd + 1) * RISE, height=1.80)
    d, cam = camera_rays(h, w, eye, yaw, pitch, vfov)
    hit = trace(eye, d)
    t = hit.t
    p = eye + d * np.where(np.isfinite(t), t, 0)[:, None]
    px, py, pz = p[:, 0], p[:, 1], p[:, 2]
    th = pm.arctan2(py, px)
    n = np.stack([hit.nx, hit.ny, hit.nz], -1)

    # --- albedo ---------------------------------------------------------
    grain = _value_noise3(px * 3, py * 3, pz * 3, 0.05, seed)
    grain2 = _value_noise3(px, py, pz, 0.35, seed + 1)
    wall_tone = stone_pattern(np.mod(th, 2 * np.pi) * R_WALL, pz + 10, 0.27, 0.55, seed + 2,
                              mortar=0.012)
    newel_tone = stone_pattern(np.mod(th, 2 * np.pi) * R_NEWEL * 3, pz + 10 - RISE * 0.5, RISE,
                               0.5, seed + 3, mortar=0.01)
    step_tone = 0.85 + 0.3 * P.rng(seed + 4).random(N_STEPS + 1)[np.clip(hit.step, 0, N_STEPS)]
    floor_tone = stone_pattern(px * 1.0 + 7, py * 1.0 + 7, 0.5, 0.6, seed + 8, mortar=0.015)
    tone = np.select([hit.mat == 1, hit.mat == 2, hit.mat == 3, hit.mat == 4, hit.mat == 5],
                     [wall_tone, newel_tone, step_tone * 1.08, step_tone * 0.85, floor_tone], 0.0)
    tone = tone * (0.70 + 0.55 * grain) * (0.75 + 0.45 * grain2)
    # treads are worn paler and smoother where feet go (mid-radius)
    r = pm.hypot(px, py)
    wear = pm.exp(-np.square((r - 0.75) / 0.28)) * (hit.mat == 3)
    tone = tone * (1 + 0.22 * wear)
    # damp, darker stone low on the wall
    damp = np.clip(1 - (pz - 0.0) / 1.2, 0, 1) * (hit.mat == 1) * 0.25
    tone = tone * (1 - damp)
    albedo = np.stack([tone * 0.60, tone * 0.56, tone * 0.52], -1)

    # --- lighting -------------------------------------------------------
    def light_from(lp, colour, power, aperture=None):
        lv = lp - p
        dist = pm.norm(lv)
        ldir = lv / np.maximum(dist, 1e-6)[:, None]
        lam = np.clip(pm.dot(n, ldir), 0, 1)
        # Shadow rays from the surface towards the light.
        origin = p + n * 1e-3
        sh = trace(origin, ldir, with_wall=False)
        visible = (sh.t > dist - 1e-3).astype(float)
        if aperture is not None:
            visible = visible * aperture(origin, ldir)
        fall = power / (dist * dist + 0.08)
        return np.asarray(colour)[None, :] * (lam * visible * fall)[:, None]

    def door_coords(qx, qy, qz):
        rel = np.mod(pm.arctan2(qy, qx) - door["theta"] + np.pi, 2 * np.pi) - np.pi
        u = rel * R_WALL
        v = qz - door["z0"]
        hw = door["half"] * R_WALL
        spring = door["height"] - hw
        inside = ((np.abs(u) < hw) & (v > 0) & (v < spring)) | \
            ((v >= spring) & (pm.hypot(u, v - spring) < hw))
        return u, v, hw, spring, inside

    torch_c = np.array([1.0, 0.56, 0.24])
    light = light_from(torch, torch_c, 0.55 if not opened else 0.42)
    if door is not None and opened:
        dth, dz0 = door["theta"], door["z0"]

        def through_door(o, dd):
            tt = _cylinder(o[:, 0], o[:, 1], dd[:, 0], dd[:, 1], R_WALL, inside=True)
            tt = np.where(np.isfinite(tt), tt, 0.0)
            q = o + dd * tt[:, None]
            return door_coords(q[:, 0], q[:, 1], q[:, 2])[4].astype(float)

        for k, (dr, dzz) in enumerate(((0.5, 0.6), (0.5, 1.2), (0.9, 0.9))):
            sd, cd = pm.sincos(dth)
            dp = np.array([(R_WALL + dr) * cd, (R_WALL + dr) * sd, dz0 + dzz])
            light = light + light_from(dp, np.array([1.0, 0.70, 0.38]), 0.55, through_door)
    ambient = np.array([0.022, 0.026, 0.04]) * (0.6 + 0.4 * np.clip(n[:, 2] * 0.5 + 0.5, 0, 1))[:, None]
    col = albedo * (light + ambient)

    if door is not None:
        u, v, hw, spring, dm = door_coords(px, py, pz)
        dm = dm & (hit.mat == 1)
        reveal = (hit.mat == 1) & ~dm & (np.abs(u) < hw + 0.08) & (v > -0.02) & \
            ((v < spring) | (pm.hypot(u, v - spring) < hw + 0.08))
        plank = np.floor((u + hw) / (hw * 2 / 5)).astype(int)
        pf = (u + hw) / (hw * 2 / 5) - plank
        wood_grain = _value_noise3(u * 8, v * 0.6, plank * 3.0, 0.08, seed + 9)
        wood = (0.55 + 0.45 * wood_grain) * (1 - 0.55 * (np.minimum(pf, 1 - pf) < 0.06))
        straps = (np.abs(v - 0.35) < 0.035) | (np.abs(v - 1.25) < 0.035)
        if not opened:
            w_alb = np.stack([wood * 0.40, wood * 0.26, wood * 0.16], -1)
            w_alb = np.where(straps[:, None], np.array([0.10, 0.10, 0.11]), w_alb)
            col = np.where(dm[:, None], w_alb * (light + ambient), col)
            col = np.where(reveal[:, None], albedo * (light + ambient) * 0.7, col)
        else:
            # a glimpse of a lamplit room; the door leaf stands open against
            # the left jamb, its edge catching the light
            c = np.clip(1 - np.square(np.abs(u + hw * 0.2) / hw), 0, 1)
            room = np.array([0.95, 0.50, 0.18])[None, :] * (0.55 + 0.35 * np.clip(v / 1.8, 0, 1))[:, None]
            room = room + np.array([1.0, 0.86, 0.62])[None, :] * (c * np.clip(1 - v / 1.6, 0, 1))[:, None]
            leaf = dm & (u < -hw * 0.45)
            leaf_c = np.stack([wood * 0.34, wood * 0.20, wood * 0.10], -1) * \
                (0.6 + 0.8 * np.clip((u + hw) / (hw * 0.55), 0, 1))[:, None]
            inner = np.where(leaf[:, None], leaf_c, room)
            col = np.where(dm[:, None], inner * 1.15, col)
            # the jambs: a stone reveal round the opening, lit from inside
            col = np.where(reveal[:, None], albedo * np.array([1.0, 0.62, 0.30]), col)

    # distance haze: far turns sink into smoky dark
    dist = np.where(np.isfinite(t), t, 50)
    haze = pm.exp(-dist / 6.0)
    smoke = np.array([0.03, 0.022, 0.02])
    col = col * haze[:, None] + smoke * (1 - haze)[:, None]
    img = col.reshape(h, w, 3)

    # tone map: gentle shoulder so the torch-lit stone does not clip flat
    img = 1 - pm.exp(-img * 2.2)

    # --- screen-space torch & glows ----------------------------------
    tp = project(torch, eye, cam, h, w)
    if tp is not None:
        tx, ty, tz = tp
        vis = trace(eye, ((torch - eye) / pm.norm(torch - eye))[None, :]).t[0] >= \
            pm.norm(torch - eye) - 0.05
        size = 2.0 / tz * 3.2
        if vis:
            sc = P.Shapes(h, w)
            sc.rect(tx - size * 0.35, ty, tx + size * 0.35, ty + size * 4.5)
            sc.poly([(tx - size * 1.1, ty - size * 0.2), (tx + size * 1.1, ty - size * 0.2),
                     (tx + size * 0.6, ty + size * 1.4), (tx - size * 0.6, ty + size * 1.4)])
            img = P.over(img, (30, 20, 14), sc.mask())
            img = flame(img, tx, ty - size * 0.9, size * 1.05, seed + 5, glow=1.0)
        else:
            img = P.screen(img, (255, 140, 60), P.radial_glow(h, w, tx, ty, 60) * 0.25)
    if door is not None and opened:
        sd, cd = pm.sincos(door["theta"])
        dpt = np.array([R_WALL * cd, R_WALL * sd,
                        door["z0"] + 0.9])
        q = project(dpt, eye, cam, h, w)
        if q is not None:
            img = P.screen(img, (255, 170, 90), P.radial_glow(h, w, q[0], q[1], 70) * 0.35)
    # smoke drifting in the torchlight
    smoke2 = P.fbm(h, w, 30, seed + 6, octaves=4, wide=0.6)
    img = P.screen(img, (120, 80, 50), P.smoothstep(0.5, 0.8, smoke2) * 0.08)
    img = img * P.vignette(h, w, 0.35)[..., None]
    return P.finish(img + P.grain(h, w, seed + 7)[..., None])

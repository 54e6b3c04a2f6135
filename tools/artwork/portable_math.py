"""Sines, exponentials, logarithms and arc tangents that come out the same on
every x86-64 processor.

numpy hands its transcendental functions to whatever the processor offers:
Intel's SVML on AVX-512 machines, its own vector code for some, glibc's libm
for the rest, and libm itself picks an FMA variant at run time.  Each answer
is within an ulp of the truth, but not the same ulp everywhere, and a single
flipped bit can move a dithered pixel or a palette entry.  The pictures are
checked byte for byte, so the generator computes these functions here, from
operations IEEE 754 rounds exactly the same on any processor: + - * /, sqrt,
floor, comparisons and integer bit work, each a separate numpy call so no
compiler can fuse them.  Products over a few channels are written out as
sums in a fixed order for the same reason, where BLAS (whose kernels also
differ between processors) would otherwise do them.

Accuracy is a few units in the last place, far beyond what an 8-bit picture
can show.  Arguments must be finite and, for sin and cos, below 2**19 in
size, which covers every angle a picture uses.
"""

import numpy as np

# pi/2 in three pieces: the first two have only 33 significant bits, so
# n * piece is exact for |n| < 2**20 and the reduction loses nothing.
PIO2_1 = 1.57079632673412561417e+00
PIO2_2 = 6.07710050630396597660e-11
PIO2_3 = 2.02226624879595063154e-21
TWO_OVER_PI = 6.36619772367581382433e-01
SIN_COS_LIMIT = float(1 << 19)

# ln 2 with the high part's low bits zero, so k * LN2_HI is exact.
LN2_HI = 6.93147180369123816490e-01
LN2_LO = 1.90821492927058770002e-10
LOG2_E = 1.44269504088896338700e+00
SQRT2 = 1.41421356237309514547e+00

PI = 3.14159265358979311600e+00
PI_LO = 1.22464679914735317723e-16
# atan(0.5), atan(1), atan(1.5) and atan(inf) as high and low parts.
ATAN_HI = (4.63647609000806093515e-01, 7.85398163397448278999e-01,
           9.82793723247329054082e-01, 1.57079632679489655800e+00)
ATAN_LO = (2.26987774529616870924e-17, 3.06161699786838301793e-17,
           1.39033110312309984516e-17, 6.12323399573676603587e-17)


def _factorial(n):
    f = 1
    for k in range(2, n + 1):
        f *= k
    return f


# Taylor coefficients; the reduced arguments are small enough that the
# first term left out is below 1e-17 of the result.
EXP_COEFFS = [1.0 / _factorial(n) for n in range(14)]                  # |r| <= ln2/2
SIN_COEFFS = [(-1) ** k / _factorial(2 * k + 1) for k in range(9)]     # |r| <= pi/4
COS_COEFFS = [(-1) ** k / _factorial(2 * k) for k in range(9)]
ATAN_COEFFS = [(-1) ** k / (2 * k + 1) for k in range(23)]            # |t| <= 7/16
# log(1 + f) = f - s (f - R(s^2)), s = f / (2 + f), R = 2 s^2/3 + 2 s^4/5 + ...
LOG_COEFFS = [2.0 / (2 * k + 1) for k in range(1, 12)]                 # |s| <= 0.172


def _array(x):
    return np.asarray(x, dtype=np.float64)


def _result(a, *inputs):
    """A 0-d answer for scalar arguments comes back as a numpy float."""
    if all(np.ndim(x) == 0 for x in inputs):
        return a[()]
    return a


def _horner(coeffs, z):
    """coeffs[0] + coeffs[1] z + coeffs[2] z^2 + ..., innermost term first."""
    p = np.full(np.shape(z), coeffs[-1])
    for c in reversed(coeffs[:-1]):
        p = p * z + c
    return p


def _pow2(k):
    """2**k for integer arrays k in the normal range, built from the bits."""
    return ((k.astype(np.int64) + 1023) << 52).view(np.float64)


# ------------------------------------------------------------- sin and cos

def _reduce_quarter_turns(x):
    if not np.all(np.abs(x) < SIN_COS_LIMIT):
        raise ValueError("sin/cos arguments must be finite and below 2**19")
    n = np.floor(x * TWO_OVER_PI + 0.5)
    r = ((x - n * PIO2_1) - n * PIO2_2) - n * PIO2_3
    return r, n.astype(np.int64) & 3


def _sin_cos_reduced(r):
    z = r * r
    s = r + r * z * _horner(SIN_COEFFS[1:], z)
    c = 1.0 + z * _horner(COS_COEFFS[1:], z)
    return s, c


def sincos(x):
    """(sin x, cos x) for one reduction of the argument."""
    a = _array(x)
    r, q = _reduce_quarter_turns(a)
    s, c = _sin_cos_reduced(r)
    sin = np.select([q == 0, q == 1, q == 2], [s, c, -s], -c)
    cos = np.select([q == 0, q == 1, q == 2], [c, -s, -c], s)
    return _result(sin, x), _result(cos, x)


def sin(x):
    return sincos(x)[0]


def cos(x):
    return sincos(x)[1]


def tan(x):
    s, c = sincos(x)
    return s / c


# ---------------------------------------------------- exp, log and powers

def exp(x):
    """e**x; below e**-745 the answer is 0, above e**709.78 infinity."""
    a = _array(x)
    nan = np.isnan(a)
    a = np.clip(np.where(nan, 0.0, a), -746.0, 710.0)
    k = np.floor(a * LOG2_E + 0.5)
    r = (a - k * LN2_HI) - k * LN2_LO
    p = _horner(EXP_COEFFS, r)
    # Two factors keep each power of two normal; only the last product can
    # round, into the subnormals, as IEEE says it must.
    k = k.astype(np.int64)
    half = k >> 1
    with np.errstate(over="ignore", under="ignore"):
        out = (p * _pow2(half)) * _pow2(k - half)
    return _result(np.where(nan, np.nan, out), x)


def log(x):
    """Natural logarithm; log 0 is -inf, a negative argument gives nan."""
    a = _array(x)
    ok = np.isfinite(a) & (a > 0)
    v = np.where(ok, a, 1.0)
    tiny = v < 2.2250738585072014e-308
    # A subnormal is made normal first, so its exponent bits mean what they say.
    v = v * np.where(tiny, float(1 << 54), 1.0)
    bits = v.view(np.int64)
    e = ((bits >> 52) & 0x7FF) - 1023 - np.where(tiny, 54, 0)
    m = ((bits & 0x000FFFFFFFFFFFFF) | (1023 << 52)).view(np.float64)   # 1 <= m < 2
    big = m > SQRT2
    m = np.where(big, m * 0.5, m)
    e = (e + big).astype(np.float64)
    f = m - 1.0                  # exact: m is within a factor of two of 1
    s = f / (2.0 + f)
    z = s * s
    rest = z * _horner(LOG_COEFFS, z)
    log1p_f = f - s * (f - rest)
    out = e * LN2_HI + (log1p_f + e * LN2_LO)
    out = np.where(ok, out, np.where(a == 0, -np.inf, np.where(a == np.inf, np.inf, np.nan)))
    return _result(out, x)


def powi(x, n):
    """x**n for a whole number n >= 0, by repeated squaring."""
    n = int(n)
    if n < 0:
        raise ValueError("powi takes a whole number n >= 0")
    a = _array(x)
    out = np.ones_like(a)
    sq = a
    while n:
        if n & 1:
            out = out * sq
        n >>= 1
        if n:
            sq = sq * sq
    return _result(out, x)


def power(x, y):
    """x**y for x >= 0 (0**y is 0 for y > 0 and 1 for y == 0)."""
    a = _array(x)
    b = _array(y)
    if np.ndim(b) == 0 and float(b).is_integer() and 0 <= b <= 64:
        return powi(x, int(b))
    if np.any(a < 0):
        raise ValueError("power takes x >= 0")
    with np.errstate(divide="ignore", invalid="ignore"):
        out = exp(b * log(np.where(a > 0, a, 1.0)))
    zero = np.where(b > 0, 0.0, np.where(b == 0, 1.0, np.inf))
    return _result(np.where(a > 0, out, zero), x, y)


# -------------------------------------------------------------- arc tangents

def arctan(x):
    a = _array(x)
    nan = np.isnan(a)
    ax = np.abs(np.where(nan, 0.0, a))
    # Fold every argument into |t| <= 7/16 round one of four known angles.
    piece = np.select([ax < 0.4375, ax < 0.6875, ax < 1.1875, ax < 2.4375], [-1, 0, 1, 2], 3)
    with np.errstate(divide="ignore", invalid="ignore"):
        t = np.select([piece == -1, piece == 0, piece == 1, piece == 2],
                      [ax, (2.0 * ax - 1.0) / (2.0 + ax), (ax - 1.0) / (ax + 1.0),
                       (ax - 1.5) / (1.0 + 1.5 * ax)], -1.0 / ax)
    z = t * t
    at = t + t * z * _horner(ATAN_COEFFS[1:], z)
    hi = np.select([piece == 0, piece == 1, piece == 2, piece == 3], ATAN_HI, 0.0)
    lo = np.select([piece == 0, piece == 1, piece == 2, piece == 3], ATAN_LO, 0.0)
    out = hi + (lo + at)
    out = np.where(np.signbit(a), -out, out)
    return _result(np.where(nan, np.nan, out), x)


def arctan2(y, x):
    """The angle of the point (x, y), -pi..pi, with IEEE's signed zeros."""
    ya, xa = np.broadcast_arrays(_array(y), _array(x))
    both_inf = np.isinf(ya) & np.isinf(xa)
    both_zero = (ya == 0) & (xa == 0)
    with np.errstate(divide="ignore", invalid="ignore"):
        t = ya / xa
    t = np.where(both_inf, np.copysign(1.0, ya) * np.copysign(1.0, xa), t)
    t = np.where(both_zero, np.copysign(0.0, ya) * np.copysign(1.0, xa), t)
    a = _array(arctan(t))
    # Left of the y axis the angle is pi away from what the ratio says.
    turned = np.where(np.signbit(ya), (a - PI_LO) - PI, (a + PI_LO) + PI)
    out = np.where(np.signbit(xa), turned, a)
    # Straight up or down: exactly the nearest double to pi/2, whichever
    # side of the y axis the point is on.
    upright = ((xa == 0) | (np.isinf(ya) & np.isfinite(xa))) & (ya != 0)
    out = np.where(upright, np.copysign(ATAN_HI[3], ya), out)
    return _result(out, y, x)


def arcsin(x):
    a = _array(x)
    with np.errstate(invalid="ignore"):
        c = np.sqrt((1.0 - a) * (1.0 + a))
    return _result(_array(arctan2(a, c)), x)


def arccos(x):
    a = _array(x)
    with np.errstate(invalid="ignore"):
        s = np.sqrt((1.0 - a) * (1.0 + a))
    return _result(_array(arctan2(s, a)), x)


# ------------------------------------------------------- lengths and sums

def hypot(x, y):
    """sqrt(x*x + y*y); the pictures' lengths are nowhere near overflow."""
    xa, ya = _array(x), _array(y)
    return _result(np.sqrt(xa * xa + ya * ya), x, y)


def dot(a, b):
    """Sum of a * b over the last axis, left to right (what reference BLAS does)."""
    a, b = np.broadcast_arrays(_array(a), _array(b))
    out = a[..., 0] * b[..., 0]
    for k in range(1, a.shape[-1]):
        out = out + a[..., k] * b[..., k]
    return _result(np.asarray(out), a[..., 0], b[..., 0])


def norm(v, keepdims=False):
    """Length of vectors along the last axis."""
    out = np.sqrt(dot(v, v))
    return out[..., None] if keepdims else out

#!/usr/bin/python3
"""The picture generator's arithmetic gives the same bits on every processor.

    /usr/bin/python3 -m unittest discover -s tools/artwork -p 'test_*.py'

portable_math is checked for accuracy against libm and for its exact bits
against a recorded fingerprint; the same fingerprint, and two pictures, are
made again in a child process with numpy's SIMD code and glibc's FMA code
switched off, which must change nothing; and the generator's source is
searched for any call that would hand arithmetic back to libm, SVML or BLAS.
"""

import ast
import hashlib
import json
import math
import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import generate  # noqa: E402
import paint  # noqa: E402
import portable_math as pm  # noqa: E402

# sha256 of fingerprint_bytes(); it changes only if portable_math does, and
# then the pictures must be made again too.
FINGERPRINT = "ca94d944e0d09c5381538e56705b5400e927f4db74568751de7c51b3985a8667"

# glibc picks its libm variants from these CPU features; without them it
# takes the plain SSE2 code.  Names it does not know it ignores.
GLIBC_PLAIN = "glibc.cpu.hwcaps=-AVX512F,-AVX2,-FMA,-FMA4,-AVX"

# Pictures that go through the most of portable_math: the gate (arc sines,
# arc tangents, stars, moon, flames, arches) and the ray-traced stair
# (tangent, vector lengths and dot products, its own palette).
PICTURES = ("set3_b", "set4_a")


def _inputs():
    """Arguments for every function, made by exact arithmetic only."""
    g = np.random.default_rng(20240611)
    angles = np.concatenate([np.linspace(-60.0, 60.0, 24001), g.random(4000) * 2e5 - 1e5,
                             np.arange(-40, 41) * (np.pi / 4)])
    exps = np.concatenate([np.linspace(-746.0, 710.0, 20001), g.random(4000) * 10 - 5])
    positive = np.concatenate([np.ldexp(1.0 + g.random(8000), g.integers(-1074, 1023, 8000)),
                               g.random(4000) * 3, [5e-324, 1.0, 2.0]])
    unit = np.concatenate([np.linspace(0.0, 1.0, 4001), g.random(4000)])
    ratios = np.concatenate([g.random(8000) * 40 - 20, [0.0, -0.0, np.inf, -np.inf]])
    specials = np.array([0.0, -0.0, 1.0, -1.0, 3.5, -0.25, np.inf, -np.inf])
    ys, xs = np.meshgrid(np.concatenate([specials, g.random(90) * 8 - 4]),
                         np.concatenate([specials, g.random(90) * 8 - 4]))
    return angles, exps, positive, unit, ratios, ys.ravel(), xs.ravel()


def _outputs():
    angles, exps, positive, unit, ratios, ys, xs = _inputs()
    yield "sin", pm.sin(angles)
    yield "cos", pm.cos(angles)
    yield "tan", pm.tan(angles[:24001])
    yield "exp", pm.exp(exps)
    yield "log", pm.log(positive)
    for y in (0.8, 1.05, 1.35, 2.2, 3.2, 3, 18):
        yield f"power {y}", pm.power(unit, y)
    yield "arctan", pm.arctan(ratios)
    yield "arctan2", pm.arctan2(ys, xs)
    yield "arcsin", pm.arcsin(unit * 2 - 1)
    yield "arccos", pm.arccos(unit * 2 - 1)
    yield "hypot", pm.hypot(ys, xs)
    finite = np.isfinite(ys) & np.isfinite(xs)
    v = np.stack([ys[finite], xs[finite], ys[finite] - xs[finite]], -1)
    yield "dot", pm.dot(v, v[::-1])
    yield "norm", pm.norm(v)


def fingerprint_bytes():
    return b"".join(np.ascontiguousarray(a, dtype=np.float64).tobytes() for _, a in _outputs())


def fingerprint():
    return hashlib.sha256(fingerprint_bytes()).hexdigest()


def _numpy_features():
    try:
        from numpy.core import _multiarray_umath as umath
    except ImportError:                  # numpy 2 moved it
        from numpy._core import _multiarray_umath as umath
    return umath.__cpu_features__, list(umath.__cpu_dispatch__)


def _simd_levels():
    """{name: features to switch off} for the levels below this machine's own."""
    features, dispatch = _numpy_features()
    usable = [f for f in dispatch if features.get(f)]
    return {"without AVX2 and FMA": [f for f in usable if f in ("AVX2", "FMA3") or
                                     f.startswith("AVX512")],
            "at numpy's baseline": usable}


def _child_env(disabled):
    env = dict(os.environ, GLIBC_TUNABLES=GLIBC_PLAIN, PYTHONDONTWRITEBYTECODE="1")
    env.pop("NPY_DISABLE_CPU_FEATURES", None)
    if disabled:
        env["NPY_DISABLE_CPU_FEATURES"] = " ".join(disabled)
    return env


CHILD = """
import json, sys
sys.path.insert(0, {here!r})
import test_portable_math as t
features, _ = t._numpy_features()
print(json.dumps({{"on": sorted(f for f, v in features.items() if v),
                   "fingerprint": t.fingerprint()}}))
"""


class Accuracy(unittest.TestCase):
    """Within a few units in the last place of libm, which is within one."""

    def assertUlps(self, got, want, ulps):
        got, want = np.asarray(got, dtype=np.float64), np.asarray(want, dtype=np.float64)
        same_special = (got == want) | (np.isnan(got) & np.isnan(want))
        with np.errstate(invalid="ignore"):     # inf - inf where both are inf
            err = np.abs(got - want) / np.spacing(np.abs(want))
        bad = ~same_special & ~(err <= ulps)
        self.assertFalse(bad.any(), f"{bad.sum()} values off by more than {ulps} ulp, "
                         f"first at {np.flatnonzero(bad)[:5]}")

    def test_sin_cos_tan(self):
        angles = _inputs()[0]
        self.assertUlps(pm.sin(angles), [math.sin(a) for a in angles], 2)
        self.assertUlps(pm.cos(angles), [math.cos(a) for a in angles], 2)
        s, c = pm.sincos(angles)
        np.testing.assert_array_equal(s, pm.sin(angles))
        np.testing.assert_array_equal(c, pm.cos(angles))
        small = angles[:24001]
        self.assertUlps(pm.tan(small), [math.tan(a) for a in small], 6)

    def test_sin_cos_refuse_arguments_too_large_to_reduce(self):
        with self.assertRaises(ValueError):
            pm.sin(np.array([1.0, 2.0 ** 20]))
        with self.assertRaises(ValueError):
            pm.cos(np.nan)

    def test_exp_log(self):
        _, exps, positive = _inputs()[:3]
        def libm_exp(x):
            try:
                return math.exp(x)
            except OverflowError:
                return math.inf
        self.assertUlps(pm.exp(exps), [libm_exp(x) for x in exps], 2)
        self.assertUlps(pm.log(positive), [math.log(x) for x in positive], 2)
        self.assertEqual(pm.exp(0.0), 1.0)
        self.assertEqual(pm.exp(-np.inf), 0.0)
        self.assertEqual(pm.log(1.0), 0.0)
        self.assertEqual(pm.log(0.0), -np.inf)
        self.assertTrue(np.isnan(pm.exp(np.nan)) and np.isnan(pm.log(-1.0)))

    def test_powers(self):
        unit = _inputs()[3]
        for y in (0.8, 1.05, 1.35, 2.2, 3.2):
            # exp(y log x) carries log's rounding times |y log x|: up to
            # about 1e-14 relative for the smallest x here.
            self.assertUlps(pm.power(unit, y), [math.pow(x, y) for x in unit], 64)
        self.assertEqual(pm.power(0.0, 2.2), 0.0)
        self.assertEqual(pm.power(0.0, 0.0), 1.0)
        self.assertEqual(pm.power(1.0, 3.2), 1.0)
        # Whole powers are plain products, the same as writing them out.
        x = unit[1:50]
        np.testing.assert_array_equal(pm.power(x, 3), x * x * x)
        x2 = x * x
        x16 = ((x2 * x2) * (x2 * x2)) * ((x2 * x2) * (x2 * x2))
        np.testing.assert_array_equal(pm.powi(x, 18), x2 * x16)
        with self.assertRaises(ValueError):
            pm.power(-0.5, 2.2)

    def test_arc_tangents(self):
        _, _, _, unit, ratios, ys, xs = _inputs()
        self.assertUlps(pm.arctan(ratios), [math.atan(t) for t in ratios], 2)
        got = pm.arctan2(ys, xs)
        want = np.array([math.atan2(y, x) for y, x in zip(ys, xs)])
        self.assertUlps(got, want, 2)
        # Signed zeros and infinities land exactly where IEEE 754 puts them.
        exact = ~np.isfinite(ys) | ~np.isfinite(xs) | (ys == 0) | (xs == 0)
        np.testing.assert_array_equal(got[exact], want[exact])
        np.testing.assert_array_equal(np.signbit(got[exact]), np.signbit(want[exact]))
        s = unit * 2 - 1
        self.assertUlps(pm.arcsin(s), [math.asin(v) for v in s], 3)
        self.assertUlps(pm.arccos(s), [math.acos(v) for v in s], 3)
        self.assertEqual(pm.arccos(-1.0), math.pi)
        self.assertEqual(pm.arcsin(1.0), math.pi / 2)

    def test_lengths_and_sums(self):
        _, _, _, _, _, ys, xs = _inputs()
        finite = np.isfinite(ys) & np.isfinite(xs)
        y, x = ys[finite], xs[finite]
        self.assertUlps(pm.hypot(y, x), [math.hypot(a, b) for a, b in zip(y, x)], 1)
        v = np.stack([y, x, y - x], -1)
        np.testing.assert_array_equal(pm.dot(v, v[::-1]),
                                      (v[:, 0] * v[::-1, 0] + v[:, 1] * v[::-1, 1])
                                      + v[:, 2] * v[::-1, 2])
        np.testing.assert_array_equal(pm.norm(v, keepdims=True)[:, 0], np.sqrt(pm.dot(v, v)))
        self.assertIsInstance(pm.dot([1.0, 2.0, 3.0], [4.0, 5.0, 6.0]), np.floating)
        self.assertEqual(pm.dot([1.0, 2.0, 3.0], [4.0, 5.0, 6.0]), 32.0)

    def test_scalars_stay_scalars(self):
        for value in (pm.sin(0.5), pm.exp(1.0), pm.power(0.5, 1.05), pm.arctan2(1.0, 2.0),
                      pm.hypot(3.0, 4.0), pm.arccos(0.25)):
            self.assertEqual(np.ndim(value), 0)
            self.assertIsInstance(value, np.floating)
        self.assertEqual(pm.hypot(3.0, 4.0), 5.0)


class SameBitsEverywhere(unittest.TestCase):
    def test_fingerprint_is_the_recorded_one(self):
        # Basic IEEE operations round alike on every processor, so these
        # bits are what any other machine computes too.
        self.assertEqual(fingerprint(), FINGERPRINT)

    def test_fingerprint_without_simd_or_fma(self):
        for level, disabled in _simd_levels().items():
            with self.subTest(level=level):
                out = subprocess.run([sys.executable, "-c", CHILD.format(here=HERE)],
                                     env=_child_env(disabled), capture_output=True, text=True,
                                     check=True)
                child = json.loads(out.stdout.strip().splitlines()[-1])
                self.assertFalse(set(disabled) & set(child["on"]),
                                 f"numpy kept {set(disabled) & set(child['on'])} on")
                self.assertEqual(child["fingerprint"], fingerprint())

    def test_pictures_without_simd_or_fma(self):
        disabled = _simd_levels()["at numpy's baseline"]
        with tempfile.TemporaryDirectory(prefix="ravelmoor-artwork-") as here, \
                tempfile.TemporaryDirectory(prefix="ravelmoor-artwork-") as there:
            for name in PICTURES:
                generate.render(name, here)
            subprocess.run([sys.executable, os.path.join(HERE, "generate.py"), "--out", there,
                            *PICTURES], env=_child_env(disabled), capture_output=True,
                           check=True)
            for name in PICTURES:
                with open(os.path.join(here, name + ".bmp"), "rb") as a, \
                        open(os.path.join(there, name + ".bmp"), "rb") as b:
                    self.assertTrue(a.read() == b.read(), f"{name} changed without SIMD/FMA")


class RoundJoins(unittest.TestCase):
    def test_joins_cover_what_pils_curve_joint_covers(self):
        pts = [(4.0, 30.0), (20.0, 6.0), (36.0, 30.0), (50.0, 12.0)]
        ours = paint.Shapes(40, 60).line(pts, 2.6).mask()
        theirs = paint.Shapes(40, 60)
        theirs.d.line([(x * paint.SS, y * paint.SS) for x, y in pts], fill=255,
                      width=int(round(2.6 * paint.SS)), joint="curve")
        theirs = theirs.mask()
        plain = paint.Shapes(40, 60)
        plain.d.line([(x * paint.SS, y * paint.SS) for x, y in pts], fill=255,
                     width=int(round(2.6 * paint.SS)))
        plain = plain.mask()
        # The joins fill real gaps at the corners...
        self.assertGreater((ours - plain).sum(), 0.5)
        # ...and the same ones PIL's pie slices do, to an eighth of a pixel.
        self.assertLessEqual(np.abs(ours - theirs).max(), 1 / 8 + 1e-12)
        self.assertLess(np.abs(ours - theirs).sum(), 0.5)


# numpy functions that go to libm, SVML or numpy's own per-processor code, or
# to BLAS; and numpy.random's draws that are made with exp and log.
PROCESSOR_DEPENDENT = {
    "sin", "cos", "tan", "arcsin", "arccos", "arctan", "arctan2", "sinh", "cosh", "tanh",
    "arcsinh", "arccosh", "arctanh", "exp", "exp2", "expm1", "log", "log2", "log10", "log1p",
    "logaddexp", "logaddexp2", "power", "float_power", "hypot", "cbrt", "sinc", "i0",
    "dot", "vdot", "inner", "matmul", "einsum", "tensordot", "linalg", "convolve", "correlate",
    "polyval", "fft", "normal", "standard_normal", "lognormal", "exponential",
    "standard_exponential", "gamma", "standard_gamma", "beta", "chisquare", "vonmises",
    "poisson", "binomial", "laplace", "logistic", "rayleigh", "weibull", "wald",
    # PIL drawing and resampling that work through libm's sin and atan2
    "pieslice", "arc", "chord", "regular_polygon", "rounded_rectangle", "resize", "rotate",
    "transform",
}


# portable_math's own functions carry the same names, and are the point.
OURS = {"pm", "portable_math"}


def generator_modules():
    """Source files of every module the generator imports from this folder."""
    return sorted({os.path.abspath(m.__file__) for m in list(sys.modules.values())
                   if getattr(m, "__file__", None) and
                   os.path.dirname(os.path.abspath(m.__file__)) == HERE and
                   not os.path.basename(m.__file__).startswith(("test_", "check"))})


def _whole_number(node):
    if isinstance(node, ast.UnaryOp) and isinstance(node.op, ast.USub):
        node = node.operand
    return isinstance(node, ast.Constant) and isinstance(node.value, int)


def problems_in(source, name):
    found = []
    for node in ast.walk(ast.parse(source, name)):
        where = f"{name}:{getattr(node, 'lineno', '?')}"
        if isinstance(node, ast.Attribute) and node.attr in PROCESSOR_DEPENDENT \
                and not (isinstance(node.value, ast.Name) and node.value.id in OURS):
            found.append(f"{where}: .{node.attr}")
        elif isinstance(node, (ast.Import, ast.ImportFrom)):
            names = {a.name for a in node.names} | {getattr(node, "module", None)} - {None}
            if "math" in names or names & PROCESSOR_DEPENDENT:
                found.append(f"{where}: import of {', '.join(sorted(names))}")
        elif isinstance(node, ast.BinOp) and isinstance(node.op, ast.MatMult):
            found.append(f"{where}: @ (BLAS)")
        elif isinstance(node, ast.BinOp) and isinstance(node.op, ast.Pow) \
                and not _whole_number(node.left):
            found.append(f"{where}: ** (libm pow)")
        elif isinstance(node, ast.keyword) and node.arg == "joint":
            found.append(f"{where}: joint= (PIL pie slices)")
    return found


class GeneratorSource(unittest.TestCase):
    def test_finds_what_it_looks_for(self):
        bad = ("import math\nimport numpy as np\na = np.exp(x)\nb = x ** 1.5\nc = p @ q\n"
               "d = np.linalg.norm(v)\ne = g.normal()\nf.line(p, joint='curve')\n"
               "from numpy import hypot\nok = np.sqrt(x) + np.square(x) + (-1) ** 3 + pm.exp(x)\n")
        self.assertEqual(len(problems_in(bad, "bad.py")), 8)

    def test_no_processor_dependent_arithmetic(self):
        files = generator_modules()
        self.assertIn(os.path.join(HERE, "portable_math.py"), files)
        self.assertIn(os.path.join(HERE, "stair.py"), files)
        found = []
        for path in files:
            with open(path) as f:
                found += problems_in(f.read(), os.path.basename(path))
        self.assertEqual(found, [], "use portable_math (or np.square) instead")


if __name__ == "__main__":
    unittest.main()

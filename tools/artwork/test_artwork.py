#!/usr/bin/python3
"""Unit tests for the BMP writer, the quantiser and the assets comparison.

    /usr/bin/python3 -m unittest discover -s tools/artwork -p 'test_*.py'
"""

import os
import sys
import tempfile
import unittest

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bmp  # noqa: E402
import check_regenerated  # noqa: E402
import quantize  # noqa: E402


class BmpRoundTrip(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def test_8bit_layout_and_pixels(self):
        g = np.random.default_rng(1)
        idx = g.integers(0, 256, (5, 7)).astype(np.uint8)   # odd width: 1 byte of padding
        pal = g.integers(0, 256, (256, 3)).astype(np.uint8)
        path = os.path.join(self.dir.name, "a.bmp")
        bmp.write_bmp8(path, idx, pal)
        with open(path, "rb") as f:
            raw = f.read()
        self.assertEqual(raw[:2], b"BM")
        self.assertEqual(len(raw), 1078 + 8 * 5)
        # bottom row first, padded with a zero byte to 8
        self.assertEqual(raw[1078:1078 + 7], bytes(idx[-1]))
        self.assertEqual(raw[1078 + 7], 0)
        # colour table is blue, green, red, 0
        self.assertEqual(tuple(raw[54:58]), (pal[0][2], pal[0][1], pal[0][0], 0))
        b = bmp.read_bmp(path)
        self.assertEqual((b.width, b.height, b.bit_count, b.image_size), (7, 5, 8, 40))
        np.testing.assert_array_equal(b.indices, idx)
        np.testing.assert_array_equal(b.palette, pal)

    def test_24bit_layout_and_pixels(self):
        g = np.random.default_rng(2)
        rgb = g.integers(0, 256, (3, 5, 3)).astype(np.uint8)  # 15 bytes a row, padded to 16
        path = os.path.join(self.dir.name, "b.bmp")
        bmp.write_bmp24(path, rgb)
        b = bmp.read_bmp(path)
        self.assertEqual((b.offset, b.bit_count, b.image_size, b.x_ppm), (54, 24, 48, 2834))
        self.assertTrue(b.padding_ok)
        np.testing.assert_array_equal(b.pixels, rgb)


class Quantiser(unittest.TestCase):
    def test_system_palette_keeps_reserved_slots(self):
        yy, xx = np.mgrid[0:40, 0:50]
        img = np.stack([xx * 5.0, yy * 3.0, 200 - xx * 2.0], -1)
        pal = quantize.system_palette(img)
        np.testing.assert_array_equal(pal[bmp.SYSTEM_SLOTS], np.array(bmp.SYSTEM_COLOURS))

    def test_own_palette_avoids_system_colours(self):
        img = np.zeros((20, 20, 3))            # pure black would land in slot 0
        img[10:] = 255
        pal = quantize.own_palette(img)
        for slot, colour in zip(bmp.SYSTEM_SLOTS, bmp.SYSTEM_COLOURS):
            self.assertFalse(np.array_equal(pal[slot], colour), slot)

    def test_dither_keeps_average_colour(self):
        # 0.466 of the way from black to the one blue: only a mix of the two
        # can average out to it.
        target = 0.466 * np.array([80.0, 160.0, 255.0])
        img = np.broadcast_to(target, (32, 32, 3)).copy()
        pal = np.zeros((256, 3))
        pal[0] = (255, 0, 0)
        pal[1] = (0, 0, 0)
        pal[2] = (80, 160, 255)
        pal[3:] = 255
        idx = quantize.dither(img, pal)
        mean = pal[idx].reshape(-1, 3).mean(0)
        np.testing.assert_allclose(mean, target, atol=2.0)
        self.assertTrue(set(np.unique(idx)) <= {1, 2})

    def test_forced_and_restricted_pixels(self):
        img = np.full((8, 8, 3), 3.0)           # nearly black everywhere
        pal = np.zeros((256, 3))
        pal[10:] = np.linspace(20, 255, 246)[:, None]
        forced = np.full((8, 8), -1)
        forced[:, :4] = 0
        groups = np.zeros((8, 8), dtype=int)
        groups[:, 4:] = 1
        sets = np.zeros((2, 256), dtype=bool)
        sets[0, :] = True
        sets[1, 10:] = True
        idx = quantize.dither(img, pal, groups=groups, group_sets=sets, forced=forced)
        self.assertTrue((idx[:, :4] == 0).all())
        self.assertTrue((idx[:, 4:] >= 10).all())

    def test_repeatable(self):
        g = np.random.default_rng(3)
        img = g.random((30, 30, 3)) * 255
        a = quantize.to_8bit(img)
        b = quantize.to_8bit(img)
        np.testing.assert_array_equal(a[0], b[0])
        np.testing.assert_array_equal(a[1], b[1])


class AssetsComparison(unittest.TestCase):
    def test_names_each_kind_of_mismatch(self):
        with tempfile.TemporaryDirectory() as committed, tempfile.TemporaryDirectory() as fresh:
            def put(d, name, data):
                with open(os.path.join(d, name), "wb") as f:
                    f.write(data)
            for d in (committed, fresh):
                put(d, "same.bmp", b"BM same")
            put(committed, "quotations.txt", b"hand-written, never generated")
            put(committed, "changed.bmp", b"BM 1")
            put(fresh, "changed.bmp", b"BM 2")   # same size: only the bytes tell
            put(committed, "dropped.bmp", b"BM")
            put(fresh, "new.bmp", b"BM")
            self.assertEqual(check_regenerated.compare(committed, fresh),
                             (["changed.bmp"], ["dropped.bmp"], ["new.bmp"]))


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""The committed pictures in data/images are exactly what make_artwork.py
makes, and they have the sizes, formats and cell layouts the program reads."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
IMAGES = os.path.join(ROOT, "data", "images")
sys.path.insert(0, HERE)

import caption_strip  # noqa: E402
import main_skin  # noqa: E402

NAMES = ("caption_strip.png", "msgbox_icons.png", "main_skin.jpg", "logo.bmp", "app_icon.ico")


def read(name, folder=IMAGES):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


def decode_png(data):
    """(width, height, RGBA rows) of an 8-bit RGBA, non-interlaced PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, head = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        assert crc == zlib.crc32(kind + body), "bad CRC in %r" % kind
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = head
    assert (depth, colour, interlace) == (8, 6, 0), "expected 8-bit RGBA, not interlaced"
    raw = zlib.decompress(idat)
    stride = width * 4
    out, prev = bytearray(), bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = row[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                row[i] = (row[i] + a) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + b) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + ((a + b) >> 1)) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        out += row
        prev = row
    return width, height, bytes(out)


class Picture:
    def __init__(self, width, height, rgba):
        self.width, self.height, self.rgba = width, height, rgba

    def at(self, x, y):
        k = (y * self.width + x) * 4
        return tuple(self.rgba[k:k + 4])

    def alpha_in(self, x0, y0, x1, y1):
        return [self.at(x, y)[3] for y in range(y0, y1) for x in range(x0, x1)]


def over(pixel, background):
    a = pixel[3] / 255.0
    return tuple(pixel[c] * a + background[c] * (1 - a) for c in range(3))


def luma(rgb):
    return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]


class Regeneration(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out = tempfile.mkdtemp(prefix="artwork-")
        subprocess.run([sys.executable, "-B", os.path.join(HERE, "make_artwork.py"), cls.out],
                       check=True, stdout=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.out)

    def test_committed_files_are_what_the_generator_makes(self):
        for name in NAMES:
            with self.subTest(name=name):
                self.assertTrue(read(name, self.out) == read(name),
                                "data/images/%s differs from a fresh run; rerun "
                                "python3 tools/artwork/make_artwork.py data/images" % name)


class CaptionStrip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pic = Picture(*decode_png(read("caption_strip.png")))

    def test_size(self):
        self.assertEqual((self.pic.width, self.pic.height), (729, 20))

    def test_rows_above_the_cells_are_empty(self):
        self.assertEqual(max(self.pic.alpha_in(0, 0, 729, 2)), 0)

    def test_columns_outside_every_cell_are_empty(self):
        inside = set()
        for _, width, *xs in caption_strip.CELLS:
            for x in xs:
                inside.update(range(x, x + width))
        for x in sorted(set(range(729)) - inside):
            self.assertEqual(max(self.pic.alpha_in(x, 0, x + 1, 20)), 0, "column %d" % x)

    def test_cell_table(self):
        expected = [(39, 0, 40, 80), (28, 120, 149, 178), (28, 207, 236, 265), (28, 294, 323, 352),
                    (28, 381, 410, 439), (28, 468, 497, 526), (28, 555, 584, 613), (28, 642, 671, 700)]
        self.assertEqual([tuple(c[1:]) for c in caption_strip.CELLS], expected)

    def test_every_cell_has_a_crisp_white_glyph_in_its_middle(self):
        for glyph, width, *xs in caption_strip.CELLS:
            for x, look in zip(xs, ("normal", "hover", "pressed")):
                with self.subTest(glyph=glyph, look=look):
                    # Solid white pixels, not just a grey anti-aliased smear.
                    white = [(i, j) for j in range(2, 20) for i in range(width)
                             if self.pic.at(x + i, j) == (255, 255, 255, 255)]
                    self.assertGreaterEqual(len(white), 8)
                    xs_, ys_ = [i for i, _ in white], [j for _, j in white]
                    self.assertLess(abs(sum(xs_) / len(xs_) - (width - 1) / 2), 1.5)
                    self.assertGreaterEqual(min(ys_), 5)
                    self.assertLessEqual(max(ys_), 17)
                    self.assertGreaterEqual(min(xs_), 4)
                    self.assertLessEqual(max(xs_), width - 5)

    def test_looks(self):
        green = (198, 232, 173)
        for glyph, width, normal, hover, pressed in caption_strip.CELLS:
            with self.subTest(glyph=glyph):
                # Normal: the glyph alone, the cell's top corner area is clear.
                self.assertEqual(max(self.pic.alpha_in(normal, 2, normal + 4, 5)), 0)
                # Hover and pressed: a backdrop fills the cell top.
                probe = (width // 2, 4)
                h = self.pic.at(hover + probe[0], probe[1])
                p = self.pic.at(pressed + probe[0], probe[1])
                self.assertGreater(h[3], 60)
                self.assertGreater(p[3], 30)
                # Pressed reads deeper than hover on the skin.
                self.assertLess(luma(over(p, green)), luma(over(h, green)) - 20)
                if glyph == "close":
                    r, g, b = over(h, green)
                    self.assertGreater(r, g + 100, "close hover should be red")


class MsgBoxIcons(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pic = Picture(*decode_png(read("msgbox_icons.png")))

    def test_size(self):
        self.assertEqual((self.pic.width, self.pic.height), (200, 40))

    def test_cells(self):
        # (cell x, disc colour test) for codes 16, 48, 32, 64, 128.
        red = lambda r, g, b: r > g + 100 and r > b + 100
        blue = lambda r, g, b: b > r + 80 and b > g + 20
        green = lambda r, g, b: g > r + 60 and g > b + 60
        for x, hue in ((0, red), (40, red), (80, blue), (120, blue), (160, green)):
            with self.subTest(cell=x):
                # Disc colour a little inside the edge, left and right.
                for i, j in ((x + 6, 20), (x + 34, 20)):
                    r, g, b, a = self.pic.at(i, j)
                    self.assertEqual(a, 255)
                    self.assertTrue(hue(r, g, b), (i, j, (r, g, b)))
                # A white symbol in the middle.
                white = sum(1 for j in range(8, 32) for i in range(x + 8, x + 32)
                            if self.pic.at(i, j)[:3] == (255, 255, 255))
                self.assertGreater(white, 25)
                # Corners clear, and nothing reaches the neighbouring cells.
                for i, j in ((x, 0), (x + 39, 0), (x, 39), (x + 39, 39)):
                    self.assertEqual(self.pic.at(i, j)[3], 0)
                self.assertLess(max(self.pic.alpha_in(x, 0, x + 1, 40)), 40)
                self.assertLess(max(self.pic.alpha_in(x + 39, 0, x + 40, 40)), 40)


class MainSkinAndLogo(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.jpeg = read("main_skin.jpg")
        cls.rendered = main_skin.skin_rgb()

    def test_jpeg_is_baseline_420_by_110(self):
        data = self.jpeg
        self.assertEqual(data[:2], b"\xff\xd8")
        self.assertEqual(data[-2:], b"\xff\xd9")
        pos = 2
        while data[pos + 1] != 0xC0:
            self.assertEqual(data[pos], 0xFF)
            self.assertNotIn(data[pos + 1], (0xC1, 0xC2, 0xDA), "no baseline frame before the scan")
            pos += 2 + struct.unpack(">H", data[pos + 2:pos + 4])[0]
        precision, height, width, components = struct.unpack(">BHHB", data[pos + 4:pos + 10])
        self.assertEqual((precision, width, height, components), (8, 420, 110, 3))

    @unittest.skipUnless(shutil.which("convert"), "ImageMagick's convert is not installed")
    def test_jpeg_decodes_to_the_rendered_skin(self):
        run = subprocess.run(["convert", "jpeg:" + os.path.join(IMAGES, "main_skin.jpg"),
                              "-depth", "8", "rgb:-"], check=True, capture_output=True)
        decoded = run.stdout
        self.assertEqual(len(decoded), 420 * 110 * 3)
        errors = [abs(a - b) for a, b in zip(decoded, self.rendered)]
        self.assertLess(sum(errors) / len(errors), 1.5)
        self.assertLess(max(errors), 24)

    def test_skin_is_light_green_and_calm_where_the_title_sits(self):
        px = self.rendered
        pixel = lambda x, y: px[(y * 420 + x) * 3:(y * 420 + x) * 3 + 3]
        for y in range(0, 110, 5):
            for x in range(0, 420, 7):
                r, g, b = pixel(x, y)
                self.assertTrue(g > r and g > b and luma((r, g, b)) > 180, (x, y, (r, g, b)))
        # No wave line under the title: neighbouring pixels differ only by the gradient.
        for y in range(8, 25):
            for x in range(9, 200):
                a, b = pixel(x, y), pixel(x + 1, y)
                self.assertLessEqual(max(abs(a[c] - b[c]) for c in range(3)), 2, (x, y))

    def test_logo_is_a_24_bit_bottom_up_bitmap_on_the_skin(self):
        data = read("logo.bmp")
        magic, size, _, _, offset = struct.unpack("<2sIHHI", data[:14])
        fields = struct.unpack("<IiiHHIIiiII", data[14:54])
        self.assertEqual((magic, size, offset, len(data)), (b"BM", 938, 54, 938))
        self.assertEqual(fields[:7], (40, 17, 17, 1, 24, 0, 17 * 52))
        stride = 52

        def pixel(x, y):  # top-down coordinates
            k = offset + (16 - y) * stride + x * 3
            b, g, r = data[k:k + 3]
            return r, g, b
        for x, y in ((10, 14), (3, 6), (13, 12)):
            r, g, b = pixel(x, y)
            self.assertTrue(b > r + 60 and b > g, "blue disc expected at %r, got %r" % ((x, y), (r, g, b)))
        # The corners show the skin under the picture box.
        for x, y in ((0, 0), (16, 0), (0, 16), (16, 16)):
            k = ((main_skin.LOGO_Y + y) * 420 + main_skin.LOGO_X + x) * 3
            skin = tuple(self.rendered[k:k + 3])
            self.assertLessEqual(max(abs(p - s) for p, s in zip(pixel(x, y), skin)), 12, (x, y))
        # A white mark on the disc.
        white = sum(1 for y in range(17) for x in range(17) if min(pixel(x, y)) > 235)
        self.assertGreater(white, 6)


def decode_ico(data):
    """[(width, height, RGBA top-down, AND-mask bits top-down)] of a 32-bit icon."""
    reserved, kind, count = struct.unpack("<HHH", data[:6])
    assert (reserved, kind) == (0, 1), "not an icon file"
    images = []
    for n in range(count):
        w, h, colours, _, planes, bits, size, offset = struct.unpack("<BBBBHHII", data[6 + 16 * n:22 + 16 * n])
        assert (colours, planes, bits) == (0, 1, 32)
        body = data[offset:offset + size]
        assert len(body) == size, "entry %d runs past the end" % n
        info = struct.unpack("<IiiHHIIiiII", body[:40])
        assert info[:6] == (40, w, 2 * h, 1, 32, 0), info
        xor, mask_stride = body[40:40 + w * h * 4], ((w + 31) // 32) * 4
        mask = body[40 + w * h * 4:]
        assert len(mask) == mask_stride * h
        rgba, bits_out = bytearray(), []
        for y in reversed(range(h)):  # stored bottom-up
            row = xor[y * w * 4:(y + 1) * w * 4]
            for x in range(w):
                b, g, r, a = row[x * 4:x * 4 + 4]
                rgba += bytes((r, g, b, a))
                bits_out.append(bool(mask[y * mask_stride + x // 8] & (0x80 >> (x % 8))))
        images.append((w, h, bytes(rgba), bits_out))
    return images


class AppIcon(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.images = decode_ico(read("app_icon.ico"))

    def test_sizes(self):
        self.assertEqual([(w, h) for w, h, _, _ in self.images], [(16, 16), (24, 24), (32, 32), (48, 48)])

    def test_mask_marks_exactly_the_transparent_pixels(self):
        for w, _, rgba, mask in self.images:
            with self.subTest(size=w):
                self.assertEqual(mask, [rgba[k * 4 + 3] == 0 for k in range(len(mask))])

    def test_green_tile_with_a_white_shirt_and_clear_corners(self):
        for w, h, rgba, _ in self.images:
            pic = Picture(w, h, rgba)
            with self.subTest(size=w):
                for x, y in ((0, 0), (w - 1, 0)):
                    self.assertEqual(pic.at(x, y)[3], 0, "corner (%d, %d)" % (x, y))
                # Below, only a trace of the tile's shadow.
                self.assertLess(pic.at(0, h - 1)[3], 16)
                r, g, b, a = pic.at(w * 6 // 48, h * 40 // 48)  # tile, left of the shirt's hem
                self.assertEqual(a, 255)
                self.assertTrue(g > r + 40 and g > b + 40, (r, g, b))
                self.assertEqual(pic.at(w * 20 // 48, h * 28 // 48), (255, 255, 255, 255))  # shirt body

    def test_blue_patch_badge_from_24_pixels(self):
        for w, h, rgba, _ in self.images:
            r, g, b, _ = Picture(w, h, rgba).at(w * 31 // 48, h * 32 // 48)  # disc, left of the arrow
            with self.subTest(size=w):
                if w >= 24:
                    self.assertTrue(b > r + 80 and b > g, (r, g, b))
                else:
                    self.assertFalse(b > r + 80 and b > g, "no badge at 16 pixels")


if __name__ == "__main__":
    unittest.main(verbosity=2)

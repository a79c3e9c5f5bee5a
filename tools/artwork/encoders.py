"""Deterministic image file writers: PNG (RGBA), 24-bit BMP, PPM and a
baseline JPEG encoder. No timestamps, no optional chunks; the PNG's deflate
stream comes from zlib at level 9, whose output is stable across versions of
the reference zlib."""

import struct
import zlib

# -- PNG ---------------------------------------------------------------------


def _png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _filter_row(kind, row, prev, bpp):
    out = bytearray(len(row))
    for i, x in enumerate(row):
        a = row[i - bpp] if i >= bpp else 0
        b = prev[i]
        c = prev[i - bpp] if i >= bpp else 0
        if kind == 0:
            p = 0
        elif kind == 1:
            p = a
        elif kind == 2:
            p = b
        elif kind == 3:
            p = (a + b) >> 1
        else:
            p = _paeth(a, b, c)
        out[i] = (x - p) & 0xFF
    return bytes(out)


def png_rgba(width, height, rgba, adaptive=True):
    """8-bit RGBA PNG from top-down straight-alpha rows. Each row takes the
    filter with the smallest sum of absolute signed residuals (libpng's
    heuristic), ties going to the lower filter number; adaptive=False keeps
    every row unfiltered (quick, for previews)."""
    stride = width * 4
    assert len(rgba) == stride * height
    raw = bytearray()
    prev = bytes(stride)
    for y in range(height):
        row = rgba[y * stride:(y + 1) * stride]
        best = None
        for kind in (range(5) if adaptive else (0,)):
            f = _filter_row(kind, row, prev, 4)
            score = sum(v if v < 128 else 256 - v for v in f)
            if best is None or score < best[0]:
                best = (score, kind, f)
        raw.append(best[1])
        raw += best[2]
        prev = row
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _png_chunk(b"IHDR", ihdr)
            + _png_chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _png_chunk(b"IEND", b""))


# -- BMP and PPM -------------------------------------------------------------


def bmp_rgb24(width, height, rgb):
    """A BITMAPFILEHEADER + BITMAPINFOHEADER 24-bit bitmap, bottom-up, rows
    padded to four bytes, from top-down RGB rows."""
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for y in reversed(range(height)):
        row = rgb[y * width * 3:(y + 1) * width * 3]
        for x in range(width):
            r, g, b = row[x * 3:x * 3 + 3]
            pixels += bytes((b, g, r))
        pixels += bytes(stride - width * 3)
    offset = 14 + 40
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return head + info + bytes(pixels)


def ico_rgba(images):
    """A Windows icon file from (width, height, straight RGBA top-down rows)
    images: 32-bit BITMAPINFOHEADER entries, bottom-up, each with the AND
    mask set where a pixel is fully transparent (for systems without alpha)."""
    head = struct.pack("<HHH", 0, 1, len(images))
    directory, bodies = b"", b""
    offset = 6 + 16 * len(images)
    for width, height, rgba in images:
        xor = bytearray()
        mask_stride = ((width + 31) // 32) * 4
        mask = bytearray()
        for y in reversed(range(height)):
            row = rgba[y * width * 4:(y + 1) * width * 4]
            bits = bytearray(mask_stride)
            for x in range(width):
                r, g, b, a = row[x * 4:x * 4 + 4]
                xor += bytes((b, g, r, a))
                if a == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bits
        info = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
        body = info + bytes(xor) + bytes(mask)
        directory += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(body), offset)
        bodies += body
        offset += len(body)
    return head + directory + bodies


def ppm_rgb(width, height, rgb):
    return b"P6\n%d %d\n255\n" % (width, height) + bytes(rgb)


# -- baseline JPEG -----------------------------------------------------------

_ZIGZAG = [
    0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5,
    12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7, 14, 21, 28,
    35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
]

# ITU T.81 Annex K example tables, natural (row-major) order.
_LUMA_Q = [
    16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55,
    14, 13, 16, 24, 40, 57, 69, 56, 14, 17, 22, 29, 51, 87, 80, 62,
    18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99,
]
_CHROMA_Q = [
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
    24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
] + [99] * 32

_DC_LUMA = ([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0], list(range(12)))
_DC_CHROMA = ([0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0], list(range(12)))
_AC_LUMA = ([0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D], bytes.fromhex("""
    01 02 03 00 04 11 05 12 21 31 41 06 13 51 61 07 22 71 14 32 81 91 a1 08
    23 42 b1 c1 15 52 d1 f0 24 33 62 72 82 09 0a 16 17 18 19 1a 25 26 27 28
    29 2a 34 35 36 37 38 39 3a 43 44 45 46 47 48 49 4a 53 54 55 56 57 58 59
    5a 63 64 65 66 67 68 69 6a 73 74 75 76 77 78 79 7a 83 84 85 86 87 88 89
    8a 92 93 94 95 96 97 98 99 9a a2 a3 a4 a5 a6 a7 a8 a9 aa b2 b3 b4 b5 b6
    b7 b8 b9 ba c2 c3 c4 c5 c6 c7 c8 c9 ca d2 d3 d4 d5 d6 d7 d8 d9 da e1 e2
    e3 e4 e5 e6 e7 e8 e9 ea f1 f2 f3 f4 f5 f6 f7 f8 f9 fa"""))
_AC_CHROMA = ([0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77], bytes.fromhex("""
    00 01 02 03 11 04 05 21 31 06 12 41 51 07 61 71 13 22 32 81 08 14 42 91
    a1 b1 c1 09 23 33 52 f0 15 62 72 d1 0a 16 24 34 e1 25 f1 17 18 19 1a 26
    27 28 29 2a 35 36 37 38 39 3a 43 44 45 46 47 48 49 4a 53 54 55 56 57 58
    59 5a 63 64 65 66 67 68 69 6a 73 74 75 76 77 78 79 7a 82 83 84 85 86 87
    88 89 8a 92 93 94 95 96 97 98 99 9a a2 a3 a4 a5 a6 a7 a8 a9 aa b2 b3 b4
    b5 b6 b7 b8 b9 ba c2 c3 c4 c5 c6 c7 c8 c9 ca d2 d3 d4 d5 d6 d7 d8 d9 da
    e2 e3 e4 e5 e6 e7 e8 e9 ea f2 f3 f4 f5 f6 f7 f8 f9 fa"""))

# cos(k * pi / 16) for k = 0..8, written out so the transform does not depend
# on the platform's libm.
_COS16 = [1.0, 0.9807852804032304, 0.9238795325112867, 0.8314696123025452,
          0.7071067811865476, 0.5555702330196022, 0.38268343236508984,
          0.19509032201612833, 0.0]


def _cos_pi16(k):
    k %= 32
    if k > 16:
        k = 32 - k
    return _COS16[k] if k <= 8 else -_COS16[16 - k]


# DCT basis: _BASIS[u][x] = c(u) / 2 * cos((2x + 1) u pi / 16)
_BASIS = [[(_COS16[4] if u == 0 else 1.0) / 2 * _cos_pi16((2 * x + 1) * u) for x in range(8)]
          for u in range(8)]


def _scaled_table(base, quality):
    """The IJG quality scaling of a base quantisation table."""
    scale = 5000 // quality if quality < 50 else 200 - 2 * quality
    return [min(255, max(1, (q * scale + 50) // 100)) for q in base]


def _huffman_codes(table):
    bits, values = table
    assert sum(bits) == len(values)
    codes, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(bits[length - 1]):
            codes[values[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


class _BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def put(self, code, length):
        self.acc = (self.acc << length) | code
        self.n += length
        while self.n >= 8:
            self.n -= 8
            byte = (self.acc >> self.n) & 0xFF
            self.out.append(byte)
            if byte == 0xFF:
                self.out.append(0)
        self.acc &= (1 << self.n) - 1

    def flush(self):
        if self.n:
            self.put((1 << (8 - self.n)) - 1, 8 - self.n)


def _magnitude(v):
    """(category, bits) of a DC difference or AC coefficient."""
    a = abs(v)
    size = a.bit_length()
    return size, (v if v >= 0 else v + (1 << size) - 1)


def _round(v):
    return int(v + 0.5) if v >= 0 else -int(-v + 0.5)


def _fdct_quantise(block, table):
    """Forward DCT of 64 level-shifted samples, quantised, in zigzag order."""
    tmp = [0.0] * 64
    for y in range(8):
        row = block[y * 8:y * 8 + 8]
        for u in range(8):
            bu = _BASIS[u]
            tmp[y * 8 + u] = sum(bu[x] * row[x] for x in range(8))
    coef = [0.0] * 64
    for u in range(8):
        col = [tmp[y * 8 + u] for y in range(8)]
        for v in range(8):
            bv = _BASIS[v]
            coef[v * 8 + u] = sum(bv[y] * col[y] for y in range(8))
    return [_round(coef[_ZIGZAG[k]] / table[_ZIGZAG[k]]) for k in range(64)]


def jpeg_rgb(width, height, rgb, quality=90):
    """Baseline JFIF, YCbCr 4:4:4, Annex K Huffman tables, from top-down RGB rows."""
    qy, qc = _scaled_table(_LUMA_Q, quality), _scaled_table(_CHROMA_Q, quality)
    planes = [[0.0] * (width * height) for _ in range(3)]
    for i in range(width * height):
        r, g, b = rgb[i * 3:i * 3 + 3]
        planes[0][i] = 0.299 * r + 0.587 * g + 0.114 * b - 128
        planes[1][i] = -0.168735892 * r - 0.331264108 * g + 0.5 * b
        planes[2][i] = 0.5 * r - 0.418687589 * g - 0.081312411 * b

    huff = [(_huffman_codes(_DC_LUMA), _huffman_codes(_AC_LUMA), qy),
            (_huffman_codes(_DC_CHROMA), _huffman_codes(_AC_CHROMA), qc),
            (_huffman_codes(_DC_CHROMA), _huffman_codes(_AC_CHROMA), qc)]
    bw = _BitWriter()
    pred = [0, 0, 0]
    for by in range(0, height, 8):
        for bx in range(0, width, 8):
            for c in range(3):
                plane = planes[c]
                # Edge blocks repeat the last column and row.
                block = [plane[min(by + y, height - 1) * width + min(bx + x, width - 1)]
                         for y in range(8) for x in range(8)]
                dc_codes, ac_codes, table = huff[c]
                zz = _fdct_quantise(block, table)
                size, bits = _magnitude(zz[0] - pred[c])
                pred[c] = zz[0]
                bw.put(*dc_codes[size])
                if size:
                    bw.put(bits, size)
                run = 0
                for k in range(1, 64):
                    v = zz[k]
                    if v == 0:
                        run += 1
                        continue
                    while run > 15:
                        bw.put(*ac_codes[0xF0])
                        run -= 16
                    size, bits = _magnitude(v)
                    bw.put(*ac_codes[(run << 4) | size])
                    bw.put(bits, size)
                    run = 0
                if run:
                    bw.put(*ac_codes[0x00])
    bw.flush()

    def segment(marker, payload):
        return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload

    def dht(cls, ident, table):
        return bytes([(cls << 4) | ident]) + bytes(table[0]) + bytes(table[1])

    out = bytearray(b"\xFF\xD8")
    out += segment(0xE0, b"JFIF\0" + struct.pack(">BBBHHBB", 1, 1, 0, 1, 1, 0, 0))
    out += segment(0xDB, bytes([0]) + bytes(qy[z] for z in _ZIGZAG)
                   + bytes([1]) + bytes(qc[z] for z in _ZIGZAG))
    out += segment(0xC0, struct.pack(">BHHB", 8, height, width, 3)
                   + bytes([1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1]))
    out += segment(0xC4, dht(0, 0, _DC_LUMA) + dht(1, 0, _AC_LUMA)
                   + dht(0, 1, _DC_CHROMA) + dht(1, 1, _AC_CHROMA))
    out += segment(0xDA, bytes([3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0]))
    out += bw.out
    out += b"\xFF\xD9"
    return bytes(out)

"""A small anti-aliased rasteriser for the built-in artwork.

Shapes are signed distance functions f(x, y) -> distance in pixels (negative
inside), in image coordinates with y growing downwards; pixel (i, j) covers
[i, i+1) x [j, j+1). Coverage is the mean of an n x n grid of sub-samples,
each box-filtered across its own width, so edges get smooth ramps without
blurring. Every distance function here is 1-Lipschitz with the right sign,
which lets a pixel whose centre lies more than half a diagonal away from an
edge skip the sub-samples.

Paints give a straight colour (r, g, b in 0..255, a in 0..1) at a point. The
canvas keeps premultiplied floats and composites source-over.
"""

import math

# -- shapes ------------------------------------------------------------------


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    # Scaled circle: the sign is exact, the distance an under-estimate
    # close enough for soft highlights.
    k = min(rx, ry)
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * k


def box(x0, y0, x1, y1, r=0.0):
    """Axis-aligned rectangle from (x0, y0) to (x1, y1), corners rounded by r."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def f(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r
    return f


def _segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    px, py = x - ax, y - ay
    ll = dx * dx + dy * dy
    t = 0.0 if ll == 0 else max(0.0, min(1.0, (px * dx + py * dy) / ll))
    return math.hypot(px - t * dx, py - t * dy)


def segment(ax, ay, bx, by, width):
    """A stroke with round caps."""
    h = width / 2
    return lambda x, y: _segment_distance(x, y, ax, ay, bx, by) - h


def polyline(points, width):
    """An open stroke with round joins and caps."""
    h = width / 2
    segs = list(zip(points, points[1:]))

    def f(x, y):
        return min(_segment_distance(x, y, a[0], a[1], b[0], b[1]) for a, b in segs) - h
    return f


def polygon(points):
    """Exact signed distance to a simple polygon (even-odd inside test)."""
    pts = list(points)

    def f(x, y):
        best = float("inf")
        inside = False
        n = len(pts)
        for i in range(n):
            ax, ay = pts[i]
            bx, by = pts[i - 1]
            best = min(best, _segment_distance(x, y, ax, ay, bx, by))
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
        return -best if inside else best
    return f


def arc(cx, cy, r, start, sweep, width):
    """A stroke along a circle, round caps. Angles in degrees, 0 = +x, growing
    clockwise on screen (towards +y); sweep may be negative."""
    h = width / 2
    a0 = math.radians(start)
    a1 = math.radians(start + sweep)
    lo, hi = min(a0, a1), max(a0, a1)
    ends = [(cx + r * math.cos(a), cy + r * math.sin(a)) for a in (a0, a1)]

    def f(x, y):
        a = math.atan2(y - cy, x - cx)
        # bring a into [lo, lo + 2pi)
        while a < lo:
            a += 2 * math.pi
        while a >= lo + 2 * math.pi:
            a -= 2 * math.pi
        if a <= hi:
            d = abs(math.hypot(x - cx, y - cy) - r)
        else:
            d = min(math.hypot(x - ex, y - ey) for ex, ey in ends)
        return d - h
    return f


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def translate(shape, dx, dy):
    return lambda x, y: shape(x - dx, y - dy)


def inflate(shape, r):
    return lambda x, y: shape(x, y) - r


# -- coverage ----------------------------------------------------------------


def coverage(shape, n=4):
    """Pixel coverage of a shape: a function (i, j) -> 0..1."""
    offsets = [(k + 0.5) / n for k in range(n)]
    norm = 1.0 / (n * n)

    def cov(i, j):
        d = shape(i + 0.5, j + 0.5)
        if d > 0.75:
            return 0.0
        if d < -0.75:
            return 1.0
        s = 0.0
        for oy in offsets:
            for ox in offsets:
                v = 0.5 - shape(i + ox, j + oy) * n
                if v >= 1.0:
                    s += 1.0
                elif v > 0.0:
                    s += v
        return s * norm
    return cov


def falloff(shape, inner, outer, n=4):
    """A soft field around a shape: 1 up to distance `inner` outside it,
    fading smoothly to 0 at `outer`. For halos and shadows."""
    offsets = [(k + 0.5) / n for k in range(n)]
    norm = 1.0 / (n * n)
    span = outer - inner

    def weight(d):
        if d <= inner:
            return 1.0
        if d >= outer:
            return 0.0
        t = 1.0 - (d - inner) / span
        return t * t * (3 - 2 * t)

    def cov(i, j):
        if shape(i + 0.5, j + 0.5) > outer + 0.75:
            return 0.0
        return sum(weight(shape(i + ox, j + oy)) for oy in offsets for ox in offsets) * norm
    return cov


def scaled(cov, k):
    return lambda i, j: cov(i, j) * k


# -- paints ------------------------------------------------------------------


def _lerp_stops(stops, t):
    """stops: [(t, (r, g, b, a)), ...] with ascending t."""
    if t <= stops[0][0]:
        return stops[0][1]
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            u = (t - t0) / (t1 - t0) if t1 > t0 else 1.0
            # Interpolate premultiplied so a fade to transparency keeps its hue.
            a = c0[3] + (c1[3] - c0[3]) * u
            if a <= 0:
                return (c1[0], c1[1], c1[2], 0.0)
            rgb = tuple((c0[k] * c0[3] + (c1[k] * c1[3] - c0[k] * c0[3]) * u) / a for k in range(3))
            return rgb + (a,)
    return stops[-1][1]


def solid(rgb, a=1.0):
    c = (rgb[0], rgb[1], rgb[2], a)
    return lambda x, y: c


def linear(x0, y0, x1, y1, stops):
    dx, dy = x1 - x0, y1 - y0
    ll = dx * dx + dy * dy
    return lambda x, y: _lerp_stops(stops, ((x - x0) * dx + (y - y0) * dy) / ll)


def vertical(y0, y1, stops):
    return linear(0.0, y0, 0.0, y1, stops)


def radial(cx, cy, rx, ry, stops):
    return lambda x, y: _lerp_stops(stops, math.hypot((x - cx) / rx, (y - cy) / ry))


def hexrgb(s):
    s = s.lstrip("#")
    return tuple(int(s[k:k + 2], 16) for k in (0, 2, 4))


# -- canvas ------------------------------------------------------------------


class Canvas:
    """Premultiplied RGBA floats, 0..1."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def draw(self, cov, paint):
        """Composite `paint` through the coverage function over the canvas."""
        for j in range(self.height):
            row = j * self.width
            for i in range(self.width):
                c = cov(i, j)
                if c <= 0.0:
                    continue
                r, g, b, a = paint(i + 0.5, j + 0.5)
                a *= c
                if a <= 0.0:
                    continue
                p = self.px[row + i]
                k = 1.0 - a
                p[0] = r / 255.0 * a + p[0] * k
                p[1] = g / 255.0 * a + p[1] * k
                p[2] = b / 255.0 * a + p[2] * k
                p[3] = a + p[3] * k

    def blit(self, other, dx, dy):
        """Composite another canvas over this one at (dx, dy)."""
        for j in range(other.height):
            for i in range(other.width):
                s = other.px[j * other.width + i]
                x, y = i + dx, j + dy
                if s[3] <= 0.0 or not (0 <= x < self.width and 0 <= y < self.height):
                    continue
                p = self.px[y * self.width + x]
                k = 1.0 - s[3]
                for c in range(4):
                    p[c] = s[c] + p[c] * k

    def rgba8(self):
        """Straight 8-bit RGBA rows, top-down. Fully transparent pixels are 0."""
        out = bytearray()
        for p in self.px:
            a8 = _to8(p[3])
            if a8 == 0:
                out += b"\0\0\0\0"
            else:
                out += bytes((_to8(p[0] / p[3]), _to8(p[1] / p[3]), _to8(p[2] / p[3]), a8))
        return bytes(out)

    def rgb8_over(self, background):
        """8-bit RGB rows of the canvas over an opaque background colour."""
        out = bytearray()
        for p in self.px:
            k = 1.0 - p[3]
            out += bytes(_to8(p[c] + background[c] / 255.0 * k) for c in range(3))
        return bytes(out)


def _to8(v):
    v = int(v * 255.0 + 0.5)
    return 0 if v < 0 else 255 if v > 255 else v

"""The main window's skin (420 x 110, stored as JPEG) and the service logo of
the picture box (17 x 17, 24-bit BMP, composed over the skin it sits on).

Layout of the window the skin has to serve (client pixels):
  title text            x 9..329,  rows 8..24     keep calm
  caption buttons       x 345..411, rows 6..24    white glyphs: not too light
  path row              rows 29..49               controls cover it
  class / generate row  rows 56..76               controls cover it
  link strip + logo     rows 83..99, logo at x 264..280
So the wave lines run low on the left, under the controls, and come out in
the open top-right area; the gradient stays light under the link text."""

import math

from raster import (Canvas, arc, circle, coverage, falloff, hexrgb, linear, radial, scaled, solid,
                    translate, vertical)

WIDTH, HEIGHT = 420, 110
LOGO_X, LOGO_Y, LOGO_SIZE = 264, 83, 17

WHITE = (255, 255, 255)


def _smoothstep(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


class Wave:
    """A thin line that runs flat along the bottom on the left, climbs under
    the controls and runs out flat through the open top-right area, with a
    gentle ripple of its own so neighbouring lines cross."""

    def __init__(self, low, high, ripple, length, phase, width, alpha):
        self.low, self.high = low, high
        self.ripple, self.length, self.phase = ripple, length, phase
        self.width, self.alpha = width, alpha

    def y(self, x):
        s = _smoothstep(70.0, 340.0, x)
        return (self.low + (self.high - self.low) * s
                + self.ripple * math.sin(2 * math.pi * x / self.length + self.phase))

    def shape(self):
        def f(x, y):
            h = 0.5
            slope = (self.y(x + h) - self.y(x - h)) / (2 * h)
            return abs(y - self.y(x)) / math.sqrt(1 + slope * slope) - self.width / 2
        return f

    def opacity(self, x, y):
        # Softer towards the left edge, where the link text starts.
        return self.alpha * (0.45 + 0.55 * _smoothstep(0.0, 120.0, x))


WAVES = [
    Wave(101.0, 9.0, 4.0, 150.0, 0.0, 1.1, 0.60),
    Wave(105.0, 17.0, 5.0, 170.0, 1.9, 0.9, 0.45),
    Wave(98.0, 25.0, 3.5, 130.0, 3.6, 1.0, 0.40),
    Wave(108.0, 2.0, 5.0, 190.0, 5.0, 0.8, 0.42),
    Wave(103.0, 14.0, 6.0, 210.0, 2.6, 4.0, 0.10),   # a broad, faint band for depth
]


def render_skin():
    canvas = Canvas(WIDTH, HEIGHT)
    everywhere = lambda i, j: 1.0
    # Base: a fresh green at the top right easing to a pale green at the
    # bottom left.
    canvas.draw(everywhere, linear(330.0, -60.0, 250.0, 140.0, [
        (0.0, hexrgb("a9d98a") + (1.0,)), (0.45, hexrgb("c4e7aa") + (1.0,)),
        (1.0, hexrgb("e4f4d8") + (1.0,))]))
    # A soft light pool behind the link strip and a faint sheen along the top.
    canvas.draw(everywhere, radial(130.0, 112.0, 240.0, 60.0, [
        (0.0, WHITE + (0.22,)), (1.0, WHITE + (0.0,))]))
    canvas.draw(everywhere, linear(0.0, 0.0, 0.0, 26.0, [
        (0.0, WHITE + (0.16,)), (1.0, WHITE + (0.0,))]))
    for wave in WAVES:
        cov = coverage(wave.shape())
        canvas.draw(cov, lambda x, y, w=wave: WHITE + (w.opacity(x, y),))
    return canvas


def skin_rgb():
    return render_skin().rgb8_over((255, 255, 255))


def render_logo(skin):
    """The logo composed over the skin pixels under the picture box: 24 bits
    have no alpha, so the disc's soft edge must be blended here."""
    logo = Canvas(LOGO_SIZE, LOGO_SIZE)
    for j in range(LOGO_SIZE):
        for i in range(LOGO_SIZE):
            logo.px[j * LOGO_SIZE + i] = list(skin.px[(LOGO_Y + j) * WIDTH + LOGO_X + i])
    c, r = 8.5, 7.6
    disc = circle(c, c - 0.2, r)
    logo.draw(scaled(falloff(translate(disc, 0, 0.7), -0.5, 1.2), 0.25), solid((30, 70, 20)))
    logo.draw(coverage(disc, 8), vertical(c - r, c + r, [
        (0.0, hexrgb("6cbcf6") + (1.0,)), (1.0, hexrgb("1a6cc4") + (1.0,))]))
    logo.draw(coverage(lambda x, y: max(disc(x, y), -0.9 - disc(x, y)), 8), solid(hexrgb("155da8"), 0.5))
    # A broadcast mark: a dot and two rings spreading to the upper right.
    ox, oy = 5.7, 11.2
    logo.draw(coverage(circle(ox, oy, 1.5), 8), solid(WHITE))
    logo.draw(coverage(arc(ox, oy, 4.3, 270, 90, 1.5), 8), solid(WHITE))
    logo.draw(coverage(arc(ox, oy, 7.2, 270, 90, 1.5), 8), solid(WHITE))
    return logo

"""The message-box icon strip: 200 x 40 RGBA, five 40 x 40 cells in the
order of the icon codes 16, 48, 32, 64, 128 (error, warning, question,
information, success). Each icon is a glossy disc with a white symbol; the
box paints it over its translucent white body."""

from raster import (Canvas, arc, box, circle, coverage, ellipse, falloff, hexrgb, inflate,
                    polygon, polyline, radial, scaled, segment, solid, translate, union, vertical)

WIDTH, HEIGHT, CELL = 200, 40, 40
CX, CY, R = 20.0, 19.5, 17.0

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)

# Disc colours: top, middle, bottom, rim.
RED = [hexrgb(c) for c in ("f57a66", "e03a2b", "b81d12", "9c160c")]
BLUE = [hexrgb(c) for c in ("94d6ff", "45a8ef", "1f7dcc", "1a66a8")]
GREEN = [hexrgb(c) for c in ("93e272", "4fb53b", "2f8b23", "267119")]


def _cross():
    a = 6.0
    return union(segment(CX - a, CY - a, CX + a, CY + a, 3.8),
                 segment(CX - a, CY + a, CX + a, CY - a, 3.8))


def _exclamation():
    bar = inflate(polygon([(CX - 1.0, 9.6), (CX + 1.0, 9.6), (CX + 0.45, 22.2), (CX - 0.45, 22.2)]), 1.25)
    return union(bar, circle(CX, 27.6, 2.2))


def _question():
    hook = union(arc(CX, 14.8, 5.0, 195, 225, 3.4),
                 polyline([(CX + 2.5, 19.13), (CX + 0.2, 21.3), (CX + 0.2, 22.6)], 3.4))
    return union(hook, circle(CX + 0.2, 27.6, 2.1))


def _information():
    return union(circle(CX, 11.3, 2.3), box(CX - 1.8, 15.6, CX + 1.8, 28.6, 1.0))


def _tick():
    return polyline([(12.6, 19.8), (17.6, 24.8), (27.4, 13.4)], 4.0)


# (symbol, colours) from the left
ICONS = [(_cross, RED), (_exclamation, RED), (_question, BLUE), (_information, BLUE), (_tick, GREEN)]


def draw_icon(symbol, colours):
    top, mid, bottom, rim = colours
    canvas = Canvas(CELL, CELL)
    disc = circle(CX, CY, R)
    # Soft contact shadow, mostly below the disc.
    canvas.draw(scaled(falloff(translate(disc, 0, 1.2), -0.6, 1.8), 0.28), solid(BLACK))
    canvas.draw(coverage(disc), vertical(CY - R, CY + R, [
        (0.0, top + (1.0,)), (0.5, mid + (1.0,)), (1.0, bottom + (1.0,))]))
    # Light bouncing up from below, then the rim.
    canvas.draw(coverage(disc), radial(CX, CY + R, R * 0.9, R * 0.55, [
        (0.0, top + (0.45,)), (1.0, top + (0.0,))]))
    canvas.draw(coverage(lambda x, y: max(disc(x, y), -1.0 - disc(x, y))), solid(rim, 0.55))
    # Gloss over the upper half.
    canvas.draw(coverage(ellipse(CX, CY - 7.6, R * 0.74, R * 0.5)), vertical(CY - R + 1, CY, [
        (0.0, WHITE + (0.60,)), (1.0, WHITE + (0.04,))]))
    # The symbol, lifted by a shadow in the disc's own dark colour.
    shape = symbol()
    canvas.draw(scaled(falloff(translate(shape, 0, 1.0), -0.3, 1.6), 0.55), solid(rim))
    canvas.draw(coverage(shape, 6), solid(WHITE))
    return canvas


def render():
    strip = Canvas(WIDTH, HEIGHT)
    for n, (symbol, colours) in enumerate(ICONS):
        strip.blit(draw_icon(symbol, colours), n * CELL, 0)
    return strip

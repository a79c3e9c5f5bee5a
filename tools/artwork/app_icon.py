"""The program's icon: a rounded green tile in the skin's colours with a
white shirt (the costume) and, from 24 pixels up, the logo's blue disc
with a white arrow (the patch). Each size is drawn on its own from one
48-unit design, so small sizes stay sharp instead of being scaled down."""

from raster import (Canvas, box, circle, coverage, falloff, hexrgb, linear, polygon, polyline, scaled,
                    segment, solid, translate, union, vertical)

SIZES = (16, 24, 32, 48)
WHITE = (255, 255, 255)

# The shirt in design units (48 x 48), clockwise from the left of the collar.
SHIRT = [(19.0, 11.5), (11.5, 14.5), (5.5, 21.0), (10.5, 26.0), (14.5, 23.5), (14.5, 38.5),
         (33.5, 38.5), (33.5, 23.5), (37.5, 26.0), (42.5, 21.0), (36.5, 14.5), (29.0, 11.5),
         (27.0, 14.5), (24.0, 15.8), (21.0, 14.5)]


def _scaled_shape(shape, k):
    """A design-unit shape measured in pixels at scale k."""
    return lambda x, y: shape(x / k, y / k) * k


def render(size):
    k = size / 48.0
    canvas = Canvas(size, size)
    tile = _scaled_shape(box(3.0, 3.0, 45.0, 45.0, 9.0), k)
    canvas.draw(scaled(falloff(translate(tile, 0, 0.8 * k + 0.3), -0.5, 1.6), 0.30), solid((20, 50, 15)))
    canvas.draw(coverage(tile), vertical(3.0 * k, 45.0 * k, [
        (0.0, hexrgb("a6df86") + (1.0,)), (0.55, hexrgb("62b848") + (1.0,)), (1.0, hexrgb("3a8f2a") + (1.0,))]))
    # A sheen over the top half and a darker rim.
    canvas.draw(coverage(tile), linear(0.0, 3.0 * k, 0.0, 26.0 * k, [
        (0.0, WHITE + (0.35,)), (1.0, WHITE + (0.0,))]))
    canvas.draw(coverage(lambda x, y: max(tile(x, y), -max(0.9, 1.2 * k) - tile(x, y))),
                solid(hexrgb("2c6e1f"), 0.7))

    shirt = _scaled_shape(polygon(SHIRT), k)
    canvas.draw(scaled(falloff(translate(shirt, 0, 0.6 * k + 0.2), -0.3, 1.2), 0.25), solid((20, 60, 15)))
    canvas.draw(coverage(shirt), solid(WHITE))
    if size >= 24:
        cx, cy, r = 35.0, 35.0, 9.0
        ring = _scaled_shape(circle(cx, cy, r + 1.8), k)
        disc = _scaled_shape(circle(cx, cy, r), k)
        canvas.draw(coverage(ring), solid(WHITE))
        canvas.draw(coverage(disc), vertical((cy - r) * k, (cy + r) * k, [
            (0.0, hexrgb("6cbcf6") + (1.0,)), (1.0, hexrgb("1a6cc4") + (1.0,))]))
        arrow = _scaled_shape(union(segment(cx, cy - 5.0, cx, cy + 4.0, 2.8),
                                    polyline([(cx - 4.2, cy + 0.2), (cx, cy + 4.4), (cx + 4.2, cy + 0.2)], 2.8)), k)
        canvas.draw(coverage(arrow), solid(WHITE))
    return canvas


def render_all():
    return [render(size) for size in SIZES]

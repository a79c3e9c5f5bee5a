"""The caption-button strip: 729 x 20 RGBA, three looks (normal, hover,
pressed) per button kind. The caption buttons cut each cell as the source
rectangle (x, 2, width, 19), so a cell's picture lives on rows 2 to 19; rows
0 and 1 and the columns between cells stay transparent."""

import math

from raster import (Canvas, box, circle, coverage, falloff, hexrgb, polygon, scaled, segment,
                    solid, subtract, translate, union, vertical)

WIDTH, HEIGHT = 729, 20
TOP = 2             # first row of every cell
BOTTOM = HEIGHT     # rows TOP..BOTTOM-1 are the visible cell
CY = 11.0           # vertical centre of the glyphs

# (glyph, width, normal x, hover x, pressed x), where the caption buttons cut
# them; the button kind of each row on the right.
CELLS = [
    ("close", 39, 0, 40, 80),           # 4
    ("maximise", 28, 120, 149, 178),    # 8, window not maximised
    ("restore", 28, 207, 236, 265),     # 8, window maximised
    ("minimise", 28, 294, 323, 352),    # 16
    ("menu", 28, 381, 410, 439),        # 32
    ("skin", 28, 468, 497, 526),        # 64
    ("feedback", 28, 555, 584, 613),    # 128
    ("settings", 28, 642, 671, 700),    # 256
]

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


# -- glyphs (cell-local coordinates, centred on (width / 2, CY)) --------------

def _close(cx):
    # The cell is 39 wide, so cx falls on a pixel centre; cy must too, or the
    # diagonals run between pixel centres and turn grey.
    a, cy = 4.0, CY - 0.5
    return union(segment(cx - a, cy - a, cx + a, cy + a, 1.9),
                 segment(cx - a, cy + a, cx + a, cy - a, 1.9))


def _frame(x0, y0, x1, y1, top, side):
    """A window outline: a thicker top edge like a title bar."""
    return subtract(box(x0, y0, x1, y1, 0.6), box(x0 + side, y0 + top, x1 - side, y1 - side))


def _maximise(cx):
    return _frame(cx - 5, CY - 5, cx + 5, CY + 5, 2.0, 1.3)


def _restore(cx):
    front = _frame(cx - 5, CY - 2, cx + 3, CY + 5, 2.0, 1.3)
    back = _frame(cx - 2, CY - 5, cx + 5, CY + 2, 1.6, 1.3)
    # The back window hides behind the front one (with a clear gap).
    back = subtract(back, box(cx - 6.2, CY - 3.2, cx + 4.2, CY + 6.2))
    return union(front, back)


def _minimise(cx):
    return box(cx - 5, CY + 2, cx + 5, CY + 4, 0.5)


def _menu(cx):
    return union(*(box(cx - 5, y, cx + 5, y + 2, 0.7) for y in (CY - 5, CY - 1, CY + 3)))


def _skin(cx):
    # A T-shirt: sleeves, body and a round neckline dipping between the
    # shoulders (the inner points of the lower half circle, left to right).
    neck = [(cx + 2.3 * math.cos(math.radians(a)), CY - 4.7 + 2.0 * math.sin(math.radians(a)))
            for a in range(0, 181, 20)]
    pts = ([(cx + 2.3, CY - 4.7), (cx + 5.6, CY - 3.6), (cx + 7.4, CY - 0.6),
            (cx + 5.3, CY + 0.7), (cx + 4.3, CY - 0.6), (cx + 4.3, CY + 5.0),
            (cx - 4.3, CY + 5.0), (cx - 4.3, CY - 0.6), (cx - 5.3, CY + 0.7),
            (cx - 7.4, CY - 0.6), (cx - 5.6, CY - 3.6), (cx - 2.3, CY - 4.7)]
           + neck[-2:0:-1])
    return polygon(pts)


def _feedback(cx):
    # A speech bubble: rounded body with a tail at the lower left and three dots.
    body = box(cx - 6.2, CY - 4.8, cx + 6.2, CY + 3.2, 2.6)
    tail = polygon([(cx - 3.8, CY + 2.0), (cx - 4.2, CY + 6.0), (cx - 0.4, CY + 2.0)])
    bubble = union(body, tail)
    dots = union(*(box(x - 0.95, CY - 1.75, x + 0.95, CY + 0.15, 0.9)
                   for x in (cx - 3.2, cx, cx + 3.2)))
    return subtract(bubble, dots)


def _settings(cx):
    teeth, tip, root = 8, 5.6, 4.1
    pts = []
    for i in range(teeth):
        c = i * 360 / teeth
        for r, da in ((root, -22.5), (root, -13.0), (tip, -8.0), (tip, 8.0), (root, 13.0)):
            a = math.radians(c + da)
            pts.append((cx + r * math.cos(a), CY + r * math.sin(a)))
    return subtract(polygon(pts), circle(cx, CY, 1.9))


GLYPHS = {
    "close": _close, "maximise": _maximise, "restore": _restore, "minimise": _minimise,
    "menu": _menu, "skin": _skin, "feedback": _feedback, "settings": _settings,
}

# -- looks -------------------------------------------------------------------

# Backdrops behind the glyph: (fill stops top -> bottom, border colour and
# alpha, inner light alpha at the top). None = glyph on transparency.
LOOKS = {
    "normal": None,
    "hover": ([(0.0, WHITE + (0.55,)), (1.0, WHITE + (0.30,))], (BLACK, 0.16), 0.50),
    "pressed": ([(0.0, BLACK + (0.26,)), (1.0, BLACK + (0.14,))], (BLACK, 0.30), 0.0),
}
CLOSE_LOOKS = {
    "normal": None,
    "hover": ([(0.0, hexrgb("ec5a48") + (0.96,)), (1.0, hexrgb("c9271c") + (0.96,))],
              (hexrgb("8e1c14"), 0.85), 0.40),
    "pressed": ([(0.0, hexrgb("a91d13") + (0.97,)), (1.0, hexrgb("c4281c") + (0.97,))],
                (hexrgb("6e120c"), 0.90), 0.0),
}


def _backdrop(canvas, width, look):
    fill, (border, border_alpha), light = look
    outer = box(0.5, TOP, width - 0.5, BOTTOM, 3.0)
    canvas.draw(coverage(outer), vertical(TOP, BOTTOM, fill))
    ring = subtract(outer, box(1.5, TOP + 1, width - 1.5, BOTTOM - 1, 2.0))
    canvas.draw(coverage(ring), solid(border, border_alpha))
    if light:
        # A one-pixel inner light along the top, fading down the sides.
        inner = subtract(box(1.5, TOP + 1, width - 1.5, BOTTOM - 1, 2.0),
                         box(2.5, TOP + 2, width - 2.5, BOTTOM - 2, 1.0))
        canvas.draw(coverage(inner), vertical(TOP + 1, BOTTOM - 4, [
            (0.0, WHITE + (light,)), (0.5, WHITE + (light * 0.25,)), (1.0, WHITE + (0.0,))]))
    else:
        # Pressed: a soft shade under the top edge, as if sunk.
        canvas.draw(coverage(box(1.5, TOP + 1, width - 1.5, TOP + 5, 2.0)),
                    vertical(TOP + 1, TOP + 5, [(0.0, BLACK + (0.22,)), (1.0, BLACK + (0.0,))]))


def draw_cell(glyph, width, look):
    canvas = Canvas(width, HEIGHT)
    if look is not None:
        _backdrop(canvas, width, look)
    shape = GLYPHS[glyph](width / 2)
    # A dark halo, a little heavier below, keeps the white glyph readable on
    # light skins; on dark skins it disappears into the background.
    canvas.draw(scaled(falloff(translate(shape, 0, 0.5), 0.0, 1.6), 0.45), solid(BLACK))
    canvas.draw(coverage(shape, 6), solid(WHITE))
    return canvas


def render():
    strip = Canvas(WIDTH, HEIGHT)
    for glyph, width, *xs in CELLS:
        looks = CLOSE_LOOKS if glyph == "close" else LOOKS
        for x, name in zip(xs, ("normal", "hover", "pressed")):
            strip.blit(draw_cell(glyph, width, looks[name]), x, 0)
    return strip

"""Magnified previews for looking at the artwork: every picture enlarged
with square pixels over a checkerboard and over the skins it is drawn on,
plus a mock-up of the main window at real size and doubled."""

import os

from encoders import png_rgba

CHECKER = ((204, 204, 204), (255, 255, 255))


class Sheet:
    """An opaque RGB sheet that pictures are pasted on."""

    def __init__(self, width, height, colour=(64, 64, 64)):
        self.width, self.height = width, height
        self.px = [list(colour) for _ in range(width * height)]

    def fill(self, x, y, w, h, colour_at):
        for j in range(max(0, y), min(self.height, y + h)):
            for i in range(max(0, x), min(self.width, x + w)):
                self.px[j * self.width + i] = list(colour_at(i - x, j - y))

    def paste(self, rgba, w, h, x, y, scale=1, src=None):
        """Source-over paste of straight RGBA bytes, magnified by `scale`.
        src = (sx, sy, sw, sh) cuts a part of the picture."""
        sx, sy, sw, sh = src or (0, 0, w, h)
        for j in range(sh * scale):
            for i in range(sw * scale):
                tx, ty = x + i, y + j
                if not (0 <= tx < self.width and 0 <= ty < self.height):
                    continue
                k = ((sy + j // scale) * w + sx + i // scale) * 4
                a = rgba[k + 3] / 255.0
                p = self.px[ty * self.width + tx]
                for c in range(3):
                    p[c] = round(rgba[k + c] * a + p[c] * (1 - a))

    def png(self):
        return png_rgba(self.width, self.height,
                        bytes(v for p in self.px for v in (p[0], p[1], p[2], 255)), adaptive=False)


def checker(cell):
    return lambda i, j: CHECKER[((i // cell) + (j // cell)) % 2]


def plain(colour):
    return lambda i, j: colour


def rgb_to_rgba(rgb):
    return bytes(v for k in range(0, len(rgb), 3) for v in (rgb[k], rgb[k + 1], rgb[k + 2], 255))


def write_previews(folder, caption, cells, icons, skin_rgb, logo_rgb, skin_size, mockup):
    """caption, icons: (rgba, w, h); cells: the caption cell table; skin_rgb and
    logo_rgb: RGB bytes; mockup: RGB bytes of the main window at real size."""
    os.makedirs(folder, exist_ok=True)
    sw, sh = skin_size
    written = []

    # Caption cells, 8x, one kind per row, on a checkerboard, the skin's top
    # band, and the message box's orange-keyed look.
    scale = 8
    backgrounds = [checker(4), plain((190, 226, 160)), plain((255, 200, 140))]
    rgba, w, h = caption
    col = 40 * scale + 8
    sheet = Sheet(len(backgrounds) * (3 * col) + 16, len(cells) * (19 * scale + 8) + 8)
    for r, (_, width, *xs) in enumerate(cells):
        for b, bg in enumerate(backgrounds):
            for n, x in enumerate(xs):
                px = 8 + (b * 3 + n) * col
                py = 8 + r * (19 * scale + 8)
                sheet.fill(px, py, width * scale, 19 * scale, bg)
                sheet.paste(rgba, w, h, px, py, scale, (x, 2, width, 18))
    written.append(_save(folder, "caption_cells_8x.png", sheet))

    # Message-box icons, 6x, on a checkerboard and on the box's white body.
    rgba, w, h = icons
    scale = 6
    sheet = Sheet(w * scale + 16, 2 * (h * scale + 8) + 8)
    for n, bg in enumerate((checker(6), plain((250, 244, 236)))):
        sheet.fill(8, 8 + n * (h * scale + 8), w * scale, h * scale, bg)
        sheet.paste(rgba, w, h, 8, 8 + n * (h * scale + 8), scale)
    written.append(_save(folder, "msgbox_icons_6x.png", sheet))

    # Logo at 12x and the skin at 2x.
    sheet = Sheet(17 * 12 + 16, 17 * 12 + 16)
    sheet.paste(rgb_to_rgba(logo_rgb), 17, 17, 8, 8, 12)
    written.append(_save(folder, "logo_12x.png", sheet))
    sheet = Sheet(sw * 2, sh * 2)
    sheet.paste(rgb_to_rgba(skin_rgb), sw, sh, 0, 0, 2)
    written.append(_save(folder, "main_skin_2x.png", sheet))

    # The main window as it will roughly look, real size and doubled.
    sheet = Sheet(sw * 3 + 16, sh * 3 + 24)
    sheet.paste(rgb_to_rgba(mockup), sw, sh, 8, 8, 1)
    sheet.paste(rgb_to_rgba(mockup), sw, sh, 8, sh + 16, 2)
    written.append(_save(folder, "main_window_mockup.png", sheet))
    return written


def _save(folder, name, sheet):
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(sheet.png())
    return path

#!/usr/bin/env python3
"""Regenerates the program's built-in pictures.

usage: make_artwork.py OUTDIR [--preview DIR]

Writes into OUTDIR
  caption_strip.png   729 x 20 RGBA    caption-button cells: normal, hover, pressed
  msgbox_icons.png    200 x 40 RGBA    error, warning, question, information, success
  main_skin.jpg       420 x 110        the main window's skin (baseline JPEG, 4:4:4)
  logo.bmp            17 x 17, 24-bit  the service logo of the picture box
  app_icon.ico        16, 24, 32, 48   the program's icon, 32-bit with alpha

The output is deterministic: the same bytes on every run (Python 3 standard
library only; the PNGs are deflated by zlib at level 9).

Look at what you change. --preview DIR writes enlarged sheets (caption cells
at 8x over a checkerboard and the skins they are drawn on, icons at 6x, the
logo at 12x, the skin at 2x) and a mock-up of the main window. With
ImageMagick the same can be done by hand, e.g.
  convert data/images/caption_strip.png -filter point -resize 800% \\
      \\( -size 5832x160 pattern:checkerboard \\) +swap -compose over -composite /tmp/cap.png
  convert data/images/msgbox_icons.png -background '#c6e8ad' -flatten \\
      -filter point -resize 600% /tmp/icons.png
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import app_icon  # noqa: E402
import caption_strip  # noqa: E402
import main_skin  # noqa: E402
import msgbox_icons  # noqa: E402
from encoders import bmp_rgb24, ico_rgba, jpeg_rgb, png_rgba  # noqa: E402
from raster import Canvas, box, coverage, solid  # noqa: E402

JPEG_QUALITY = 90


def build():
    """All five pictures: {file name: bytes}, plus the pieces the previews use."""
    strip = caption_strip.render()
    icons = msgbox_icons.render()
    skin = main_skin.render_skin()
    logo = main_skin.render_logo(skin)
    skin_rgb = skin.rgb8_over((255, 255, 255))
    logo_rgb = logo.rgb8_over((255, 255, 255))
    files = {
        "caption_strip.png": png_rgba(strip.width, strip.height, strip.rgba8()),
        "msgbox_icons.png": png_rgba(icons.width, icons.height, icons.rgba8()),
        "main_skin.jpg": jpeg_rgb(skin.width, skin.height, skin_rgb, JPEG_QUALITY),
        "logo.bmp": bmp_rgb24(logo.width, logo.height, logo_rgb),
        "app_icon.ico": ico_rgba([(icon.width, icon.height, icon.rgba8()) for icon in app_icon.render_all()]),
    }
    return files, strip, icons, skin, logo


def mockup(skin, strip, logo):
    """The main window roughly as the program draws it: skin, stand-in
    controls, the logo and the caption buttons (minimise hovered)."""
    window = Canvas(skin.width, skin.height)
    window.px = [list(p) for p in skin.px]
    grey = (250, 250, 250)
    for x0, y0, x1, y1, alpha in ((106, 29, 311, 49, 0.6), (315, 29, 412, 49, 0.85),
                                  (10, 56, 102, 76, 0.9), (105, 56, 412, 76, 0.85)):
        window.draw(coverage(box(x0, y0, x1, y1)), solid(grey, alpha))
        frame = box(x0, y0, x1, y1)
        window.draw(coverage(lambda x, y, f=frame: max(f(x, y), -1 - f(x, y))), solid((90, 140, 70), 0.6))
    window.blit(logo, main_skin.LOGO_X, main_skin.LOGO_Y)
    # Caption buttons at y = 6: close 39 wide at the right, minimise to its left.
    for (x, width, cell_x) in ((373, 39, 0), (345, 28, 323)):
        cell = Canvas(width, 19)
        for j in range(18):
            for i in range(width):
                cell.px[j * width + i] = list(strip.px[(j + 2) * strip.width + cell_x + i])
        window.blit(cell, x, 6)
    return window.rgb8_over((255, 255, 255))


def main(argv):
    args = list(argv)
    preview_dir = None
    if "--preview" in args:
        k = args.index("--preview")
        if k + 1 >= len(args):
            print(__doc__, file=sys.stderr)
            return 2
        preview_dir = args[k + 1]
        del args[k:k + 2]
    if len(args) != 1 or args[0].startswith("-"):
        print(__doc__, file=sys.stderr)
        return 2
    out_dir = args[0]
    os.makedirs(out_dir, exist_ok=True)
    files, strip, icons, skin, logo = build()
    for name, data in files.items():
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)
        print("%-18s %6d bytes" % (name, len(data)))
    if preview_dir:
        import preview
        written = preview.write_previews(
            preview_dir, (strip.rgba8(), strip.width, strip.height), caption_strip.CELLS,
            (icons.rgba8(), icons.width, icons.height), skin.rgb8_over((255, 255, 255)),
            logo.rgb8_over((255, 255, 255)), (skin.width, skin.height), mockup(skin, strip, logo))
        for path in written:
            print("preview: " + path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

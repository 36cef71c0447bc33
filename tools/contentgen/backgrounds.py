"""Full-screen backgrounds (plain PNGs in images/backgrounds/) and the two mouse cursors."""
import os

from canvas import Canvas, shade
from palette import GOLD, INK, MONSTER, WHITE
from names import BACKGROUNDS

NAMES = BACKGROUNDS
W, H = 2560, 1440
TILE = 160  # every pattern repeats after a whole number of tiles, so the pictures tile seamlessly

THEMES = [  # (base, pattern colour, pattern) for level backgrounds 01..17
    ((236, 196, 132), (222, 176, 110), "dots"), ((170, 214, 240), (150, 196, 228), "stripes"),
    ((190, 226, 160), (170, 210, 140), "checks"), ((244, 190, 200), (230, 170, 184), "hearts"),
    ((206, 190, 236), (190, 172, 224), "stars"), ((250, 226, 150), (238, 208, 120), "dots"),
    ((160, 222, 214), (140, 206, 198), "waves"), ((236, 170, 150), (222, 150, 130), "checks"),
    ((200, 210, 220), (184, 196, 208), "stars"), ((226, 206, 170), (208, 186, 150), "stripes"),
    ((140, 170, 220), (124, 154, 206), "dots"), ((250, 200, 120), (236, 180, 100), "hearts"),
    ((170, 230, 170), (150, 214, 150), "waves"), ((230, 180, 230), (214, 160, 214), "dots"),
    ((120, 120, 160), (106, 106, 146), "stars"), ((250, 240, 200), (236, 224, 180), "checks"),
    ((90, 110, 150), (80, 98, 138), "stripes"),
]


def pattern(c, base, ink, kind, y0=0):
    c.rect(0, y0, W, H, fill=base)
    for ty in range(0, H // TILE):
        for tx in range(0, W // TILE):
            x, y = tx * TILE, y0 + ty * TILE
            if kind == "dots":
                c.circle(x + 40, y + 40, 18, fill=ink)
                c.circle(x + 120, y + 120, 18, fill=ink)
            elif kind == "stripes":
                c.poly([(x, y + 80), (x + 80, y), (x + 120, y), (x, y + 120)], fill=ink)
                c.poly([(x + 80, y + TILE), (x + TILE, y + 80), (x + TILE, y + 120), (x + 120, y + TILE)], fill=ink)
            elif kind == "checks":
                c.rect(x, y, x + 80, y + 80, fill=ink)
                c.rect(x + 80, y + 80, x + TILE, y + TILE, fill=ink)
            elif kind == "hearts":
                c.circle(x + 68, y + 70, 16, fill=ink)
                c.circle(x + 92, y + 70, 16, fill=ink)
                c.poly([(x + 53, y + 76), (x + 107, y + 76), (x + 80, y + 108)], fill=ink)
            elif kind == "stars":
                c.star(x + 80, y + 80, 34, 15, fill=ink)
            else:
                for k in range(0, TILE, 10):
                    c.rect(x + k, y + 70 + (12 if (k // 40) % 2 else 0), x + k + 10, y + 84 + (12 if (k // 40) % 2 else 0),
                           fill=ink)


def level_background(c, k, part):
    base, ink, kind = THEMES[k]
    if part == 2:   # extension panel: the same pattern a shade darker, for the lower part of tall levels
        base, ink = shade(base, 0.92), shade(ink, 0.92)
    pattern(c, base, ink, kind)


def menu_background(c, name):
    top, bottom = {"menu_main_bgr_horiz": ((90, 190, 170), (200, 240, 220)),
                   "menu_campaign_bgr_horiz": ((120, 170, 90), (220, 240, 170)),
                   "menu_bgr_default_horiz": ((80, 160, 150), (180, 230, 210)),
                   "menu_loading_bgr_vtl": ((60, 120, 110), (140, 200, 180)),
                   "skin_bg": ((110, 90, 170), (200, 180, 240)),
                   "brennix_no_link": ((240, 240, 240), (255, 255, 255))}[name]
    c.vgradient(0, 0, W, H, top, bottom)
    for k in range(9):
        x = 140 + k * 290
        c.ellipse(x, H - 60, 260, 160, fill=shade(bottom, 0.85))
    if name == "menu_main_bgr_horiz":
        c.text(W / 2, 260, "Corvanta", 220, fill=MONSTER, stroke=12, stroke_fill=INK)


def write(name, out):
    c = Canvas(W, H, ss=1)
    if name.startswith("bgr_"):
        level_background(c, int(name[4:6]) - 1, int(name[-1]))
    else:
        menu_background(c, name)
    path = os.path.join(out, "images", "backgrounds", name + ".png")
    c.image().convert("RGB").save(path, compress_level=6)
    return W, H


def cursor(c, pressed=False):
    """64 x 64 arrow (shown at 32 x 32), tip at the top-left hot spot."""
    fill = GOLD if pressed else WHITE
    pts = [(2, 2), (2, 50), (14, 39), (24, 60), (33, 56), (23, 36), (40, 36)]
    c.poly(pts, fill=fill, outline=INK, width=4)


def write_cursors(out):
    for name, pressed in (("cursor", False), ("cursor_active", True)):
        c = Canvas(64, 64)
        cursor(c, pressed)
        c.image().save(os.path.join(out, "images", name + ".png"), compress_level=6)


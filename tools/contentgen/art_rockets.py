"""Rockets and water: the rocket's body (nose to the left, the way it flies at rotation 0), its
flickering flame, smoke and sparks, the turn marker of a rotatable rocket; and the water tile with a
body that darkens with depth, wavy surface strips, bubbles, light shafts and drops."""
import math

from atlas import Quad, atlas, seq
from canvas import rgba, shade
from palette import GOLD, GOLD_LIGHT, METAL, METAL_DARK, RED, WHITE

HULL = (236, 238, 244)
HULL_SHADE = (176, 184, 200)
TRIM = RED
FLAME_OUT = (255, 120, 30)
FLAME_MID = (255, 196, 60)
FLAME_CORE = (255, 250, 210)


def _hull_points(x0, x1, cy, r, steps=18):
    """A rounded hull: an ogive nose at x0 and a straight tail at x1, half height r."""
    nose = x0 + 2.2 * r
    top = [(x0 + (nose - x0) * (1 - math.cos(k / steps * math.pi / 2)), cy - r * math.sin(k / steps * math.pi / 2))
           for k in range(steps + 1)]
    bottom = [(x, 2 * cy - y) for x, y in reversed(top)]
    return top + [(x1, cy - r), (x1, cy + r)] + bottom


def rocket(c, part="body", t=0.0, i=0):
    if part == "body":
        cy, r = c.h / 2, 30
        # Tail fins first, so the hull covers their roots.
        for s in (-1, 1):
            c.poly([(c.w - 90, cy + s * 22), (c.w - 18, cy + s * 62), (c.w - 4, cy + s * 62), (c.w - 30, cy + s * 22)],
                   fill=TRIM, outline=shade(TRIM, 0.6), width=3)
        hull = _hull_points(8, c.w - 22, cy, r)
        c.poly(hull, fill=HULL, outline=METAL_DARK, width=4)
        # A shaded belly and a highlight along the top give it a round body.
        c.poly([(x, max(y, cy + r * 0.35)) for x, y in hull], fill=rgba(HULL_SHADE, 150))
        c.line([(70, cy - r * 0.55), (c.w - 50, cy - r * 0.55)], WHITE + (200,), 5)
        # Red nose cone and a red band before the nozzle.
        c.poly([(x, y) for x, y in hull if x <= 46] + [(46, cy + r * 0.92), (46, cy - r * 0.92)], fill=TRIM)
        c.rect(c.w - 70, cy - r, c.w - 56, cy + r, fill=TRIM)
        # The porthole.
        c.circle(110, cy, 17, fill=(90, 180, 240), outline=METAL_DARK, width=4)
        c.circle(105, cy - 5, 6, fill=WHITE + (200,))
        # The nozzle at the tail, where the flame comes out.
        c.poly([(c.w - 24, cy - 20), (c.w - 5, cy - 26), (c.w - 5, cy + 26), (c.w - 24, cy + 20)], fill=METAL,
               outline=METAL_DARK, width=3)
    elif part == "marker":
        # Two curved arrows around the rocket's centre: it can be turned.
        cx, cy, rr = c.w / 2, c.h / 2, c.w / 2 - 5
        c.circle(cx, cy, rr, fill=(255, 255, 255, 40))
        for start in (200, 20):
            c.arc(cx, cy, rr, start, start + 120, (255, 255, 255, 230), 8)
            a = math.radians(start + 120)
            tip = (cx + rr * math.cos(a), cy + rr * math.sin(a))
            d = (-math.sin(a), math.cos(a))
            n = (math.cos(a), math.sin(a))
            c.poly([(tip[0] + d[0] * 20, tip[1] + d[1] * 20), (tip[0] + n[0] * 14, tip[1] + n[1] * 14),
                    (tip[0] - n[0] * 14, tip[1] - n[1] * 14)], fill=(255, 255, 255, 240))
    elif part == "exhaust":
        # The flame: its root on the left (at the nozzle), flickering in length and width.
        cy = c.h / 2
        wob = math.sin(t * math.pi * 2)
        for col, length, half in ((FLAME_OUT + (220,), 0.95 + 0.05 * wob, 26), (FLAME_MID + (235,), 0.7 - 0.08 * wob, 18),
                                  (FLAME_CORE + (255,), 0.42 + 0.06 * wob, 10)):
            ln = c.w * length
            pts = [(0, cy - half)]
            for k in range(1, 9):
                x = ln * k / 8
                pts.append((x, cy - half * (1 - (k / 8) ** 1.6) + 2 * math.sin(k + t * 9)))
            pts += [(x, 2 * cy - y) for x, y in reversed(pts[1:])] + [(0, cy + half)]
            c.poly(pts, fill=col)
    elif part == "cloud":
        for k in range(6):
            a = k * 1.05
            c.circle(c.w / 2 + 10 * math.cos(a), c.h / 2 + 10 * math.sin(a), 14, fill=(220, 220, 226, 170))
        c.circle(c.w / 2, c.h / 2, 16, fill=(240, 240, 244, 200))
    else:
        c.star(c.w / 2, c.h / 2, c.w / 2 - 2, c.w / 7, n=4, rot=i * 22, fill=(GOLD, GOLD_LIGHT, FLAME_MID, WHITE)[i % 4])


@atlas("obj_rocket")
def obj_rocket():
    return ([Quad(rocket, 240, 240, part="marker", label="marker")] + seq(rocket, 4, 120, 70, part="exhaust", label="ex")
            + [Quad(rocket, 60, 60, part="cloud", label="cloud")] + seq(rocket, 4, 24, 24, part="spark", label="spark")
            + [Quad(rocket, 290, 140, part="body", label="body")])


WATER = (52, 136, 214)
WATER_DEEP = (22, 70, 140)


def water(c, part="body"):
    if part == "deep":
        # The bottom row: from the body's colour down to the deep blue, so the water darkens with depth.
        for y in range(0, c.h, 4):
            k = y / c.h
            col = tuple(int(a + (b - a) * k) for a, b in zip(WATER, WATER_DEEP))
            c.rect(0, y, c.w, y + 4, fill=col + (int(180 + 55 * k),))
    elif part == "body":
        # Even, so that it tiles without seams; faint ripples of light keep it from looking flat.
        c.rect(0, 0, c.w, c.h, fill=WATER + (180,))
        for k in range(3):
            y0 = 20 + k * 42
            c.line([(x, y0 + 3 * math.sin(x / c.w * 4 * math.pi + k)) for x in range(0, c.w + 1, 8)],
                   (255, 255, 255, 22), 3, rounded=False)
    elif part in ("back", "front"):
        amp = 5 if part == "back" else 7
        pts = [(x, c.h / 2 + amp * math.sin(x / c.w * 2 * math.pi)) for x in range(0, c.w + 1, 4)]
        col = rgba(shade(WATER, 1.15), 140) if part == "back" else rgba(shade(WATER, 1.35), 210)
        c.poly(pts + [(c.w, c.h), (0, c.h)], fill=col)
        c.line(pts, WHITE + (200 if part == "front" else 120,), 3)
    elif part == "bubble":
        c.circle(c.w / 2, c.h / 2, c.w / 2 - 2, fill=(200, 230, 255, 60), outline=WHITE + (200,), width=2)
        c.circle(c.w * 0.38, c.h * 0.36, c.w / 7, fill=WHITE + (220,))
    elif part == "spot":
        for r in range(5, 0, -1):
            c.circle(c.w / 2, c.h / 2, c.w / 10 * r, fill=(255, 255, 255, 26))
    elif part == "shaft":
        c.poly([(c.w * 0.35, 0), (c.w * 0.65, 0), (c.w, c.h), (0, c.h)], fill=(255, 255, 255, 34))
        c.poly([(c.w * 0.45, 0), (c.w * 0.55, 0), (c.w * 0.7, c.h), (c.w * 0.3, c.h)], fill=(255, 255, 255, 30))
    else:
        c.ellipse(c.w / 2, c.h * 0.58, c.w / 2 - 1, c.h * 0.42 - 1, fill=rgba(shade(WATER, 1.4), 230))
        c.poly([(c.w / 2, 0), (c.w - 2, c.h * 0.55), (2, c.h * 0.55)], fill=rgba(shade(WATER, 1.4), 230))


# The pictures the game tiles (the body both ways, the deep row and the surface strips along the surface)
# continue past their edges in the sheet, so the tiles join without a seam at any window size: the
# smallest window shrinks the pictures to an eighth, which looks this far around each texel.
WATER_BLEED = 12
WATER_TILING = {"deep": "x", "body": "xy", "back": "x", "front": "x"}


@atlas("water_tile")
def water_tile():
    pieces = [("deep", 128, 128), ("body", 128, 128), ("back", 128, 40), ("front", 128, 40), ("bubble", 16, 16),
              ("bubble", 24, 24), ("spot", 128, 128), ("shaft", 100, 400), ("drop", 12, 16), ("drop", 16, 20),
              ("drop", 20, 26)]
    return [Quad(water, w, h, part=p, label=p, bleed=WATER_BLEED if p in WATER_TILING else 0,
                 wrap=WATER_TILING.get(p, "xy")) for p, w, h in pieces]

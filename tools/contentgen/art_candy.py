"""The 52 candy skins, the candy highlight and the flying candy's wings."""
import math

from atlas import Quad, atlas, seq
from canvas import regular_points, shade, star_points
from names import CANDY_SKIN_COUNT, candy_resource
from palette import WHITE

FRAME = (393, 418)
CENTRE = (198, 209)      # centre of the candy box (142, 157, 112, 104)
HALF_CENTRE = (199, 214)  # centre of the halves' box (155, 176, 88, 76)
R = 56

HUES = [(236, 64, 122), (255, 152, 0), (76, 175, 80), (33, 150, 243), (156, 39, 176), (255, 213, 0),
        (0, 188, 212), (244, 67, 54), (139, 195, 74), (121, 85, 72), (63, 81, 181), (255, 112, 67),
        (233, 30, 99)]
SHAPES = ["round", "round", "heart", "star", "square", "hex", "drop"]
PATTERNS = ["swirl", "stripes", "dots", "ring"]


def skin_style(k):
    """(shape, pattern, main colour, second colour) of candy skin k; skin 0 is the pink swirl."""
    if k == 0:
        return "round", "swirl", (240, 80, 140), WHITE
    main = HUES[k % len(HUES)]
    second = WHITE if k % 3 else HUES[(k + 5) % len(HUES)]
    return SHAPES[(k // 2) % len(SHAPES)], PATTERNS[(k // len(HUES)) % len(PATTERNS)], main, second


def outline_points(shape, cx, cy, r):
    if shape == "heart":
        pts = []
        for i in range(48):
            t = i / 48 * 2 * math.pi
            x = 16 * math.sin(t) ** 3
            y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
            pts.append((cx + x * r / 16.5, cy + y * r / 16.5 - r * 0.05))
        return pts
    if shape == "star":
        return star_points(cx, cy, r * 1.12, r * 0.62, n=5)
    if shape == "square":
        s = r * 0.9
        return [(cx - s, cy - s), (cx + s, cy - s), (cx + s, cy + s), (cx - s, cy + s)]
    if shape == "hex":
        return regular_points(cx, cy, r, 6, rot=0)
    if shape == "drop":
        pts = [(cx + r * math.cos(math.radians(a)), cy + r * 0.95 * math.sin(math.radians(a)) + 6)
               for a in range(-30, 211, 10)]
        return pts + [(cx, cy - r * 1.15)]
    return [(cx + r * math.cos(math.radians(a)), cy + r * 0.93 * math.sin(math.radians(a))) for a in range(0, 360, 8)]


def draw_body(c, k, cx, cy, r, gloss=True, body=True):
    shape, pattern, main, second = skin_style(k)
    pts = outline_points(shape, cx, cy, r)
    if body:
        c.poly(pts, fill=shade(main, 0.6))
        inner = outline_points(shape, cx, cy - 2, r * 0.9)
        c.poly(inner, fill=main)
        # pattern, drawn inside the shape on a separate layer clipped by the inner outline
        layer = c.sub(c.w, c.h)
        if pattern == "swirl":
            for j in range(3):
                a0 = j * 120
                pts_s = [(cx + (r * 0.85) * (q / 20) * math.cos(math.radians(a0 + q * 14)),
                          cy - 2 + (r * 0.85) * (q / 20) * math.sin(math.radians(a0 + q * 14))) for q in range(21)]
                layer.line(pts_s, second, r * 0.16)
        elif pattern == "stripes":
            for j in range(-3, 4):
                x = cx + j * r * 0.34
                layer.line([(x - r * 0.5, cy + r), (x + r * 0.5, cy - r)], second, r * 0.14)
        elif pattern == "dots":
            for j in range(9):
                a = j * 2.4
                d = r * 0.62 * math.sqrt((j + 0.5) / 9)
                layer.circle(cx + d * math.cos(a), cy - 2 + d * math.sin(a), r * 0.1, fill=second)
        else:
            layer.circle(cx, cy - 2, r * 0.55, outline=second, width=r * 0.13)
            layer.circle(cx, cy - 2, r * 0.2, fill=second)
        mask = c.sub(c.w, c.h)
        mask.poly(inner, fill=(255, 255, 255))
        alpha = mask.im.getchannel("A")
        pat_a = layer.im.getchannel("A")
        from PIL import ImageChops
        layer.im.putalpha(ImageChops.multiply(alpha, pat_a))
        c.im.alpha_composite(layer.im)
    if gloss:
        c.ellipse(cx - r * 0.35, cy - r * 0.45, r * 0.28, r * 0.16, fill=WHITE + (200,))
        c.circle(cx + r * 0.45, cy + r * 0.35, r * 0.07, fill=WHITE + (140,))


def candy_whole(c, k=0, gloss=True, body=True, scale=1.0):
    draw_body(c, k, c.w / 2, c.h / 2, R * scale, gloss=gloss, body=body)


def carried_candy(c, x, y, scale=0.55):
    """The classic candy drawn small at (x, y), held by a creature."""
    sub = c.sub(80, 80)
    candy_whole(sub, scale=scale)
    c.place(sub, x, y)


def candy_debris(c, k=0, j=0):
    shape, pattern, main, second = skin_style(k)
    col = [main, second, shade(main, 0.7), main, second][j % 5]
    s = 18 + (j * 7) % 10
    pts = [(30 + s * math.cos(math.radians(a + j * 40)), 30 + s * 0.8 * math.sin(math.radians(a + j * 40)))
           for a in (0, 110, 200, 290)]
    c.poly(pts, fill=shade(col, 0.7) if col != WHITE else (230, 230, 230))
    c.poly([(30 + (x - 30) * 0.75, 28 + (y - 30) * 0.75) for x, y in pts], fill=col)


def candy_half(c, k=0, left=True):
    """Half a candy, its cut edge through the middle of the picture so the half sits centred on its body."""
    r = 46
    cut = c.w / 2 + (r * 0.42 if left else -r * 0.42)
    full = c.sub(c.w, c.h)
    draw_body(full, k, cut, c.h / 2, r)
    keep = (0, 0, int(cut * c.ss), c.h * c.ss) if left else (int(cut * c.ss), 0, c.w * c.ss, c.h * c.ss)
    c.im.paste(full.im.crop(keep), keep[:2])
    d = -4 if left else 4
    cy = c.h / 2
    c.line([(cut, cy - r * 0.85), (cut + d, cy - r * 0.3), (cut, cy + r * 0.2), (cut + d, cy + r * 0.8)],
           shade(skin_style(k)[2], 0.5), 3)


DEBRIS_AT = [(-60, -40), (50, -50), (-55, 45), (55, 40), (0, 62)]


def candy_quads(k):
    cw = ch = 160
    at = (CENTRE[0] - cw // 2, CENTRE[1] - ch // 2)
    quads = [Quad(candy_whole, cw, ch, frame=FRAME, at=at, k=k, label="whole"),
             Quad(candy_whole, cw, ch, frame=FRAME, at=at, k=k, gloss=False, label="main"),
             Quad(candy_whole, cw, ch, frame=FRAME, at=at, k=k, body=False, label="top")]
    for j, (dx, dy) in enumerate(DEBRIS_AT):
        quads.append(Quad(candy_debris, 60, 60, frame=FRAME, at=(CENTRE[0] + dx - 30, CENTRE[1] + dy - 30), k=k, j=j,
                          label=f"debris{j}"))
    hw = 120
    hat = (HALF_CENTRE[0] - hw // 2, HALF_CENTRE[1] - hw // 2)
    quads += [Quad(candy_half, hw, hw, frame=FRAME, at=hat, k=k, left=True, label="left"),
              Quad(candy_half, hw, hw, frame=FRAME, at=hat, k=k, left=False, label="right"),
              Quad(candy_whole, 80, 80, k=k, scale=0.55, label="lantern")]
    return quads


def _register(k):
    atlas(candy_resource(k))(lambda: candy_quads(k))


for _k in range(CANDY_SKIN_COUNT):
    _register(_k)


def highlight(c, t=0.0, i=0, last=False):
    cx, cy = c.w / 2, c.h / 2
    a = 0.25 if last else math.sin(min(1.0, t * 1.1) * math.pi)
    for k in range(5, 0, -1):
        c.circle(cx, cy, R + 6 * k, fill=(255, 255, 230, int(40 * a)))
    c.circle(cx, cy, R + 4, outline=(255, 255, 255, int(200 * a)), width=4)


@atlas("candies/obj_candy_fx")
def obj_candy_fx():
    s = 200
    at = (CENTRE[0] - s // 2, CENTRE[1] - s // 2)
    return seq(highlight, 10, s, s, frame=FRAME, at=at, label="blink") + [
        Quad(highlight, s, s, frame=FRAME, at=at, last=True, label="last")]


def wing(c, t=0.0, i=0, overlay=False):
    cx, cy = CENTRE
    flap = math.sin(t * 2 * math.pi)
    for side in (-1, 1):
        ang = -25 * flap
        pts = []
        for q in range(13):
            a = math.radians(-90 + q * 15)
            rr = 95 * (0.4 + 0.6 * math.sin(q / 12 * math.pi))
            px, py = 60 + rr * math.cos(a) * 0.9, rr * math.sin(a) * (0.55 + 0.25 * flap)
            ca, sa = math.cos(math.radians(ang)), math.sin(math.radians(ang))
            pts.append((cx + side * (px * ca - py * sa), cy - 10 + (px * sa + py * ca)))
        if overlay:
            c.poly(pts, fill=(255, 255, 255, 90))
        else:
            c.poly(pts, fill=(250, 250, 255), outline=(150, 170, 210), width=3)


def feather(c, k=0):
    c.ellipse(20, 40, 10, 34, fill=(245, 245, 255))
    c.line([(20, 8), (20 + 4 * k, 74)], (170, 180, 210), 2)


@atlas("obj_candy_orlenwy")
def obj_candy_orlenwy():
    w, h = FRAME
    return (seq(wing, 4, w, h, label="flap") + [Quad(wing, w, h, overlay=True, label="overlay")]
            + [Quad(feather, 40, 80, k=k, label="feather") for k in range(2)])


"""Mechanism art: guns, suckers, bees, spiders, bouncers, bubbles, ghosts, lanterns, belts, ants, mice, hands,
rockets, snails, axes, bombs, spikes, pumps, pipes, discs, water, time switches, fireflies and effects."""
import math
import random

import art_candy
from atlas import Quad, atlas, seq
from canvas import rgba, shade
from palette import (BLUE, GOLD, GOLD_DARK, GREEN, INK, METAL, METAL_DARK, RED, WHITE, WOOD, WOOD_DARK)


def blank(c):
    c.rect(0, 0, 2, 2, fill=(255, 255, 255, 1))


def puff(c, t=0.0, i=0, color=(235, 235, 240), grow=0.6):
    cx, cy = c.w / 2, c.h / 2
    r = c.w * 0.2 * (1 + grow * t)
    a = int(230 * (1 - t * 0.8))
    for k in range(5):
        ang = k * 1.26 + t
        c.circle(cx + r * 0.5 * math.cos(ang), cy + r * 0.5 * math.sin(ang), r * 0.7, fill=tuple(color) + (a,))


def spark(c, t=0.0, i=0, color=GOLD):
    c.star(c.w / 2, c.h / 2, c.w / 2 - 2, c.w / 7, n=4, rot=i * 20, fill=color)


# Gun -------------------------------------------------------------------------------------------------
def gun(c, part="base", t=0.0, i=0):
    if part == "base":
        c.circle(60, 60, 54, fill=METAL_DARK)
        c.circle(60, 60, 44, fill=METAL)
    elif part == "barrel":
        c.rect(10, 30, 130, 70, fill=METAL_DARK, radius=16)
        c.rect(100, 22, 140, 78, fill=shade(METAL_DARK, 0.8), radius=10)
    elif part in ("ready", "off"):
        c.circle(20, 20, 16, fill=GREEN if part == "ready" else (120, 120, 120), outline=INK, width=3)
    else:  # the suction cup the gun shoots, stretching out and back: a rubber bell on a short stem
        grow = math.sin(t * math.pi)
        w, h = 24 + 8 * grow, 20 + 12 * grow
        c.rect(34, 56, 46, 78, fill=METAL_DARK, radius=4)
        c.poly([(40 - w, 56), (40 + w, 56), (40 + 9, 56 - h), (40 - 9, 56 - h)], fill=(230, 90, 70))
        c.ellipse(40, 56, w, 7, fill=(180, 50, 40))
        c.ellipse(40, 56 - h, 10, 4, fill=(250, 150, 120))
        c.line([(40 - w * 0.6, 52), (40 - 8, 60 - h)], (255, 190, 170), 4)


@atlas("obj_gun")
def obj_gun():
    return ([Quad(gun, 120, 120, part="base", label="base"), Quad(gun, 150, 100, part="barrel", label="barrel"),
             Quad(gun, 40, 40, part="ready", label="ready"), Quad(gun, 40, 40, part="off", label="off")]
            + seq(gun, 7, 80, 80, part="cup", label="cup"))


# Sucker mount: a red rubber suction cup with a brass ring the rope ties to ------------------------------
CUP, CUP_DARK, CUP_LIGHT = (222, 62, 58), (140, 30, 32), (255, 150, 140)


def sticker(c, part="stain", mounted=True):
    if part == "stain":  # the wet ring a cup leaves on the wall
        c.ellipse(c.w / 2, c.h / 2, c.w / 2 - 3, c.h / 2 - 3, outline=(150, 210, 230, 150), width=6)
        c.ellipse(c.w / 2, c.h / 2, c.w / 2 - 14, c.h / 2 - 10, fill=(170, 220, 240, 60))
    elif part == "back":
        if mounted:  # the rim pressed flat on the wall, seen from the front: a wide dark disc
            c.ellipse(50, 52, 46, 34, fill=CUP_DARK)
            c.ellipse(50, 52, 38, 27, fill=(180, 44, 44))
        else:  # the rim curled up: only a narrow lip shows
            c.ellipse(50, 62, 34, 12, fill=CUP_DARK)
    else:
        if mounted:  # a dome sucked onto the wall, a shine, the ring on top
            c.ellipse(50, 50, 30, 24, fill=CUP, outline=CUP_DARK, width=3)
            c.ellipse(40, 42, 10, 6, fill=CUP_LIGHT)
            c.circle(50, 50, 9, fill=GOLD, outline=GOLD_DARK, width=3)
            c.circle(50, 50, 3, fill=GOLD_DARK)
        else:  # a bell hanging free, mouth down, with the ring at its top
            c.poly([(26, 66), (74, 66), (62, 30), (38, 30)], fill=CUP, outline=CUP_DARK, width=3)
            c.ellipse(50, 66, 25, 7, fill=CUP_DARK)
            c.line([(42, 36), (36, 58)], CUP_LIGHT, 4)
            c.circle(50, 24, 9, fill=GOLD, outline=GOLD_DARK, width=3)
            c.circle(50, 24, 3, fill=GOLD_DARK)


@atlas("obj_sticker")
def obj_sticker():
    return [Quad(sticker, 100, 40, part="stain", label="stain"),
            Quad(sticker, 100, 90, part="back", mounted=False, label="kicked_back"),
            Quad(sticker, 100, 90, part="front", mounted=False, label="kicked_front"),
            Quad(sticker, 100, 90, part="back", label="back"), Quad(sticker, 100, 90, part="front", label="front")]


# Bee ------------------------------------------------------------------------------------------------
def bee(c, part="body", t=0.0, i=0):
    if part == "body":
        c.ellipse(50, 40, 34, 24, fill=GOLD, outline=INK, width=3)
        for x in (38, 54):
            c.rect(x, 18, x + 8, 62, fill=INK)
        c.circle(82, 36, 12, fill=INK)
        c.circle(86, 32, 4, fill=WHITE)
    elif part == "wing":  # a fore and a hind wing on one root, veined and see-through; the frames beat them
        beat = math.sin(t * math.pi)
        root = (30, 50)
        for ang, rx, ry in ((-20 + 45 * beat, 11, 24), (-55 + 40 * beat, 8, 17)):
            a = math.radians(ang)
            pts = []
            for k in range(28):  # an ellipse from the root outwards, turned by the beat
                u = 2 * math.pi * k / 28
                x, y = rx * math.cos(u), -ry + ry * math.sin(u)
                pts.append((root[0] + x * math.cos(a) - y * math.sin(a), root[1] + x * math.sin(a) + y * math.cos(a)))
            c.poly(pts, fill=(226, 244, 255, 175), outline=(110, 150, 196), width=2)
            tip = (root[0] + 2 * ry * math.sin(a), root[1] - 2 * ry * math.cos(a))
            c.line([root, tip], (130, 166, 206), 1.5)
            mid = (root[0] + ry * math.sin(a), root[1] - ry * math.cos(a))
            c.line([mid, (mid[0] + rx * 0.8 * math.cos(a), mid[1] + rx * 0.8 * math.sin(a))], (130, 166, 206), 1)
    else:
        c.circle(8, 8, 6, fill=GOLD)


@atlas("obj_bee")
def obj_bee():
    return ([Quad(blank, 2, 2, label="unused"), Quad(bee, 100, 80, part="body", label="body")]
            + seq(bee, 3, 60, 60, part="wing", label="wing") + [Quad(bee, 16, 16, part="pollen", label="pollen")])


# Spider -----------------------------------------------------------------------------------------------
def spider(c, t=0.0, i=0, pose="arm", candy=False):
    cx, cy = 70, 70
    leg = 30 + (20 * t if pose == "arm" else 10 * math.sin(t * 2 * math.pi))
    for s in (-1, 1):
        for k in range(4):
            a = math.radians(-50 + k * 33)
            x1, y1 = cx + s * 20 * math.cos(a), cy + 20 * math.sin(a)
            x2, y2 = cx + s * (20 + leg) * math.cos(a), cy + (20 + leg) * math.sin(a) - 12
            c.line([(x1, y1), (x2, y2), (x2 + s * 8, y2 + 22)], INK, 5)
    c.circle(cx, cy, 26, fill=(60, 40, 70))
    c.circle(cx, cy - 26, 16, fill=(60, 40, 70))
    for s in (-1, 1):
        c.circle(cx + s * 7, cy - 28, 5, fill=RED)
    if candy:
        art_candy.carried_candy(c, cx, cy + 40)


@atlas("obj_spider")
def obj_spider():
    return (seq(spider, 7, 140, 150, pose="arm", label="arm") + seq(spider, 4, 140, 150, pose="crawl", label="crawl")
            + [Quad(spider, 140, 150, pose="fall", t=0.5, label="fall"),
               Quad(spider, 140, 150, pose="fall", candy=True, label="carry")])


# Bouncer: a rubber band stretched between two bolted posts. The posts sit at the ends of the collision
# line (194 long, wide 302) and the band lies on the picture's centre line, where the collision edges are.
BOUNCE_BEND = [0.0, 13.0, -8.0, 4.0, -1.5]  # the band's sag per bounce frame, frame 0 at rest


def bouncer(c, t=0.0, i=0):
    w, cy = c.w, c.h / 2
    bend = BOUNCE_BEND[i % len(BOUNCE_BEND)]
    left, right = 10, w - 10
    pts = [(left + (right - left) * k / 16, cy + bend * math.sin(k / 16 * math.pi)) for k in range(17)]
    c.line([(x, y + 3) for x, y in pts], (0, 0, 0, 60), 20)  # soft shadow under the band
    c.line(pts, (120, 16, 56), 20)
    c.line(pts, (232, 52, 112), 14)
    c.line([(x, y - 3) for x, y in pts[1:-1]], (255, 150, 186), 4)
    for k in range(2, 15, 3):  # grip marks, so the band reads as rubber
        x, y = pts[k]
        c.line([(x - 2, y - 5), (x + 2, y + 5)], (150, 24, 70), 2)
    for x in (left, right):
        c.circle(x, cy + 2, 15, fill=(0, 0, 0, 70))
        c.circle(x, cy, 15, fill=METAL_DARK)
        c.circle(x, cy, 10, fill=METAL)
        c.line([(x - 6, cy - 6), (x + 6, cy + 6)], METAL_DARK, 3)


@atlas("obj_bouncer")
def obj_bouncer():
    return seq(bouncer, 5, 214, 70, label="bar") + seq(bouncer, 5, 322, 70, label="wide")


# Bubbles: untrimmed 248 x 248, the round body fills the box (48, 48, 152, 152). Quad 0 is the floating
# bubble; 1-3 the base left where a bubble stood (a little foam); 4-16 the bubble around a candy, wobbling;
# 18-29 the pop. The middle stays clear so that the candy inside shows.
BUBBLE_R = 78


def soap_bubble(c, cx, cy, rx, ry, shimmer=0.0, alpha=1.0):
    def a(v):
        return int(v * alpha)
    c.ellipse(cx, cy, rx, ry, fill=(160, 215, 255, a(46)))
    c.ellipse(cx, cy, rx - 10, ry - 10, outline=(190, 235, 255, a(60)), width=8)
    # Thin-film colours drifting round the rim.
    c.arc(cx, cy, (rx + ry) / 2 - 5, 20 + shimmer, 95 + shimmer, (255, 160, 220, a(150)), 5)
    c.arc(cx, cy, (rx + ry) / 2 - 5, 110 + shimmer, 160 + shimmer, (160, 255, 200, a(120)), 4)
    c.arc(cx, cy, (rx + ry) / 2 - 5, 300 + shimmer, 340 + shimmer, (255, 230, 140, a(120)), 4)
    c.ellipse(cx, cy, rx, ry, outline=(235, 250, 255, a(235)), width=4)
    # The shine that says glass-thin and round.
    c.arc(cx, cy, (rx + ry) / 2 - 14, 195, 250, (255, 255, 255, a(220)), 8)
    c.ellipse(cx - rx * 0.42, cy - ry * 0.5, 13, 8, fill=(255, 255, 255, a(235)))
    c.circle(cx + rx * 0.5, cy + ry * 0.5, 6, fill=(255, 255, 255, a(150)))


def bubble(c, t=0.0, i=0, wobble=0.0):
    s = math.sin(t * 2 * math.pi)
    soap_bubble(c, 124, 124, BUBBLE_R * (1 + wobble * s), BUBBLE_R * (1 - wobble * s), shimmer=40 * t)


def bubble_base(c, variant=0):
    """The foam a bubble leaves where it stood: three small bubbles at its foot, laid out per variant."""
    layouts = [[(-18, 58, 11), (4, 64, 7), (20, 56, 9)], [(-10, 62, 9), (12, 57, 12), (-26, 66, 6)],
               [(-20, 60, 7), (-2, 56, 10), (17, 64, 8)]]
    for dx, dy, r in layouts[variant % 3]:
        c.circle(124 + dx, 124 + dy, r, fill=(170, 220, 255, 70))
        c.circle(124 + dx, 124 + dy, r, outline=(225, 245, 255, 200), width=2)
        c.circle(124 + dx - r * 0.35, 124 + dy - r * 0.4, max(1.5, r * 0.25), fill=(255, 255, 255, 220))


def bubble_pop(c, t=0.0, i=0):
    cx = cy = 124
    r = BUBBLE_R * (1 + 0.45 * t)
    fade = 1 - t
    gap = 10 + 45 * t / 0.35
    if gap < 58:  # the skin tears into shrinking arcs
        for k in range(6):
            start = k * 60 + gap / 2
            c.arc(cx, cy, r, start, start + 60 - gap, (235, 250, 255, int(230 * (1 - t / 0.35))), 4)
    for k in range(12):  # droplets flung out
        ang = k * math.pi / 6 + 0.25
        d = r * (0.9 + 0.25 * (k % 3) * t)
        c.circle(cx + d * math.cos(ang), cy + d * math.sin(ang), 3 + 5 * fade, fill=(200, 235, 255, int(230 * fade)))
        if fade > 0.3:
            c.circle(cx + d * math.cos(ang) - 1, cy + d * math.sin(ang) - 1, 1.5, fill=(255, 255, 255, int(230 * fade)))


@atlas("obj_bubble")
def obj_bubble():
    s = 248
    return ([Quad(bubble, s, s, label="float")]
            + [Quad(bubble_base, s, s, variant=k, label=f"base{k}") for k in range(3)]
            + seq(bubble, 13, s, s, wobble=0.05, label="candy_loop")
            + [Quad(bubble, s, s, label="unused")]
            + seq(bubble_pop, 12, s, s, label="pop"))


# Ghost -----------------------------------------------------------------------------------------------
GHOST_BODY, GHOST_SHADE, GHOST_RIM = (240, 245, 255), (196, 210, 242), (128, 150, 214)


def _ghost_outline(cx, scale=1.0, sway=0.0):
    """The ghost's silhouette: a round head, sides that widen a little, and a hem of four scallops that
    sway to one side."""
    top, r, hem = 84, 62 * scale, 176
    pts = [(cx + r * math.cos(math.radians(a)), top + r * math.sin(math.radians(a))) for a in range(180, 361, 10)]
    pts += [(cx + r * 1.08, 140), (cx + r * 1.12 + sway, hem)]
    for k in range(8):  # the hem: four scallops from right to left
        x = cx + r * 1.12 - (k + 1) * r * 2.24 / 8 + sway * (1 - k / 8)
        pts.append((x, hem + (22 if k % 2 == 0 else 0) * scale))
    pts += [(cx - r * 1.08, 140)]
    return pts


def ghost(c, part="body"):
    """Layer 0 the body (a soft glow, the sheet shaded round and lit from the top left, a little arm on each
    side), layer 1 the face (eyes with highlights, an open little mouth, blushing cheeks); the two bob apart.
    The clouds are the puffs it turns into and appears from."""
    cx = c.w / 2
    if part == "body":
        for k, a in ((1.12, 30), (1.06, 50)):  # the glow round the sheet, inside the picture
            c.poly(_ghost_outline(cx, k), fill=(190, 215, 255, a))
        c.poly(_ghost_outline(cx, 1.0, sway=6), fill=GHOST_BODY + (235,), outline=GHOST_RIM, width=4)
        c.ellipse(cx + 22, 150, 44, 30, fill=GHOST_SHADE + (150,))  # the sheet's shaded lower right
        c.ellipse(cx - 22, 62, 26, 18, fill=(255, 255, 255, 220))  # the light on its head
        for sx in (-1, 1):  # little arms held out
            c.ellipse(cx + sx * 64, 128, 13, 10, fill=GHOST_BODY + (235,), outline=GHOST_RIM, width=3)
    elif part == "face":
        for sx in (-1, 1):
            c.ellipse(cx + sx * 24, 82, 11, 16, fill=INK)
            c.circle(cx + sx * 24 - 4, 76, 4, fill=WHITE)
            c.ellipse(cx + sx * 42, 106, 11, 6, fill=(255, 150, 170, 150))
        c.ellipse(cx, 118, 12, 10, fill=INK)
        c.ellipse(cx, 122, 7, 4, fill=(230, 110, 130))
    else:
        puff(c, t=0.2, color=(235, 240, 255))


@atlas("obj_ghost")
def obj_ghost():
    return ([Quad(ghost, 160, 210, part="body", label="body"), Quad(ghost, 160, 210, part="face", label="face")]
            + [Quad(ghost, 80 + 16 * k, 80 + 16 * k, part="cloud", label=f"cloud{k}") for k in range(5)])


# Lantern ---------------------------------------------------------------------------------------------
def lantern(c, part="body", k=0):
    cx = c.w / 2
    if part == "body":
        c.rect(cx - 20, 4, cx + 20, 24, fill=METAL_DARK, radius=6)
        c.rect(cx - 80, 24, cx + 80, 44, fill=RED, radius=8)
        c.rect(cx - 70, 44, cx + 70, 214, fill=(255, 220, 150, 110), outline=RED, width=8, radius=26)
        c.rect(cx - 80, 214, cx + 80, 234, fill=RED, radius=8)
        c.ellipse(cx, 190, 10, 18, fill=GOLD)
    elif part == "lit":
        for r in range(5, 0, -1):
            c.circle(cx, 130, 40 + r * 16, fill=(255, 220, 120, 30))
    elif part == "unlit":
        c.rect(cx - 66, 48, cx + 66, 210, fill=(40, 40, 70, 90), radius=24)
    else:
        art_candy.candy_whole(c, k=k, scale=0.85)


@atlas("obj_lantern")
def obj_lantern():
    return ([Quad(lantern, 180, 240, part=p, label=p) for p in ("body", "lit", "unlit")]
            + [Quad(lantern, 110, 110, part="candy", k=k, label=f"candy{k}") for k in range(3)])


# Conveyor belt -----------------------------------------------------------------------------------------
def conveyor(c, part="cap"):
    belt, belt_dark, belt_light = (58, 60, 70), (38, 40, 48), (96, 100, 112)
    if part in ("cap", "roller"):  # a drum end with spokes and a hub bolt
        r = c.w / 2 - 2
        cx = cy = c.w / 2
        c.circle(cx, cy, r, fill=METAL_DARK)
        c.circle(cx, cy, r * 0.82, fill=METAL)
        for k in range(6):
            a = math.radians(k * 60 + 15)
            c.line([(cx, cy), (cx + r * 0.7 * math.cos(a), cy + r * 0.7 * math.sin(a))], shade(METAL, 0.8),
                   max(2, r * 0.12))
        c.circle(cx, cy, r * 0.3, fill=shade(METAL_DARK, 0.9))
        c.circle(cx - r * 0.08, cy - r * 0.08, r * 0.12, fill=shade(METAL, 1.3))
        c.arc(cx, cy, r * 0.9, 200, 290, (230, 236, 244), max(2, r * 0.08))
    elif part == "corner":  # the belt bending round the drum: a quarter of rubber with its ridges
        c.pie(40, 40, 38, 180, 270, belt_dark)
        c.pie(40, 40, 30, 180, 270, belt)
        for k in range(4):
            a = math.radians(185 + k * 22)
            c.line([(40 + 30 * math.cos(a), 40 + 30 * math.sin(a)), (40 + 37 * math.cos(a), 40 + 37 * math.sin(a))],
                   belt_light, 3)
    elif part == "body":  # the belt seen from the side: rubber, a lit top edge and a shadowed bottom
        c.rect(0, 4, c.w, 76, fill=belt)
        c.rect(0, 4, c.w, 14, fill=belt_light)
        c.rect(0, 66, c.w, 76, fill=belt_dark)
        for x in (10, 42):
            c.circle(x, 40, 5, fill=belt_dark)
    elif part == "rail":  # a steel rail with rivets
        c.rect(0, 0, c.w, 12, fill=METAL)
        c.rect(0, 0, c.w, 4, fill=shade(METAL, 1.3))
        for x in (12, 44):
            c.circle(x, 7, 3, fill=METAL_DARK)
    elif part == "tread":  # a length of the tread: across it (x, stretched to the belt's width) the chains at
        # both edges and the slats between them; along it (y, tiled) two slats with a gap
        c.rect(0, 0, c.w, c.h, fill=belt_dark)
        edge = c.w * 0.12
        for x0 in (0, c.w - edge):
            c.rect(x0, 0, x0 + edge, c.h, fill=METAL_DARK)
            for y in (c.h / 4, 3 * c.h / 4):
                c.ellipse(x0 + edge / 2, y, edge * 0.32, c.h / 8, fill=shade(METAL, 1.1))
                c.ellipse(x0 + edge / 2, y, edge * 0.14, c.h / 16, fill=belt_dark)
        for k in range(2):
            y0, y1 = k * c.h / 2 + 3, (k + 1) * c.h / 2 - 3
            c.rect(edge + 2, y0, c.w - edge - 2, y1, fill=(92, 96, 110), radius=3)
            c.rect(edge + 2, y0, c.w - edge - 2, y0 + 4, fill=(140, 146, 162))
            c.rect(edge + 2, y1 - 4, c.w - edge - 2, y1, fill=(54, 56, 66))
            c.rect(edge + 6, (y0 + y1) / 2 - 1.5, c.w - edge - 6, (y0 + y1) / 2 + 1.5, fill=(70, 72, 84))
            for x in (edge + 10, c.w - edge - 10):
                c.circle(x, (y0 + y1) / 2 - 6, 2.5, fill=shade(METAL, 1.2))
    elif part == "arrow":  # a double chevron on a round plate
        c.circle(25, 25, 23, fill=(250, 220, 90), outline=GOLD_DARK, width=3)
        for dx in (-7, 5):
            c.line([(16 + dx, 14), (28 + dx, 25), (16 + dx, 36)], INK, 5)


@atlas("obj_conveyor")
def obj_conveyor():
    pieces = [("cap", 80, 80), ("corner", 80, 80), ("body", 64, 80), ("rail", 64, 12), ("tread", 80, 72),
            ("arrow", 50, 50), ("roller", 40, 40)]
    return [Quad(conveyor, w, h, part=p, bleed=1 if p == "tread" else 0, wrap="y", label=p) for p, w, h in pieces]


# Ants -------------------------------------------------------------------------------------------------
def ant(c, t=0.0, i=0, nest=False):
    if nest:
        c.ellipse(60, 40, 56, 30, fill=(150, 100, 60))
        c.ellipse(60, 36, 24, 12, fill=(60, 40, 20))
        return
    # The ant faces left, head and feelers at the left end: the game draws every ant mirrored left to right,
    # so on the trail its head leads the way it walks. The abdomen at the right is the largest part.
    for k, (x, rx, ry) in enumerate(((20, 11, 10), (40, 8, 8), (60, 15, 11))):
        c.ellipse(x, 30, rx, ry, fill=INK)
    c.circle(16, 27, 3, fill=(255, 255, 255))  # the eye, at the front of the head
    for k in range(3):
        ph = math.sin(t * 2 * math.pi + k * 2)
        c.line([(48 - (k - 1) * 8, 32), (52 - (k - 1) * 12 - 6 * ph, 46)], INK, 3)
    c.line([(14, 23), (5, 10)], INK, 2)
    c.line([(20, 22), (16, 8)], INK, 2)


@atlas("obj_ant")
def obj_ant():
    return seq(ant, 6, 80, 50, label="walk") + [Quad(ant, 120, 80, nest=True, label="nest")]


# Mouse ------------------------------------------------------------------------------------------------
# Every quad is centred on the hole's centre, which is where the game puts the mouse; it comes out upward
# (the game turns it to its angle, and the round hole looks the same at every angle). Its mouth is
# MOUSE_MOUTH_IN above the hole's centre when in and MOUSE_MOUTH_OUT above it when out: a carried candy
# sits there, drawn by the game in front of the mouse and between the paws of the frames that hold one.
# The mouse is big enough for its ears, eyes and paws to show round a candy in its mouth.
MOUSE_W, MOUSE_H = 240, 480
MOUSE_MOUTH_IN, MOUSE_MOUTH_OUT = 4.4, 66.0
MOUSE_FUR, MOUSE_FUR_LIGHT, MOUSE_EAR = (150, 140, 150), (186, 176, 186), (240, 170, 190)
HOLE, HOLE_DEEP = (96, 70, 58), (28, 18, 16)


def _mouse_head(out):
    """The head's centre, in pixels above the hole's centre."""
    mouth = MOUSE_MOUTH_IN + (MOUSE_MOUTH_OUT - MOUSE_MOUTH_IN) * out
    return mouth + 78


def _mouse_eyes(c, cx, head, blink):
    for s in (-1, 1):
        c.ellipse(cx + s * 24, head - 14, 10, 13 * (1 - blink) + 1, fill=INK)


def mouse(c, out=0.0, blink=0.0, candy=False, hole=False, eyes_only=False, eyes=True):
    cx, hy = c.w / 2, c.h / 2
    if hole:
        c.circle(cx, hy, 74, fill=HOLE)
        c.circle(cx, hy, 62, fill=HOLE_DEEP)
        return
    head = hy - _mouse_head(1.0 if eyes_only else out)
    if eyes_only:  # the blink overlay, drawn over the looking-around frame
        _mouse_eyes(c, cx, head, blink)
        return
    if out <= 0.02:  # all but in: the ears' tips over the hole's edge
        for s in (-1, 1):
            c.circle(cx + s * 40, hy - 40, 22, fill=MOUSE_FUR)
            c.circle(cx + s * 40, hy - 40, 12, fill=MOUSE_EAR)
        return
    mouth = hy - (MOUSE_MOUTH_IN + (MOUSE_MOUTH_OUT - MOUSE_MOUTH_IN) * out)
    # The body from the hole's centre up under the head.
    top = head + 20
    c.ellipse(cx, (top + hy) / 2, 60, max(8.0, (hy - top) / 2 + 8), fill=MOUSE_FUR)
    c.ellipse(cx, (top + hy) / 2 + 8, 36, max(4.0, (hy - top) / 2 - 6), fill=MOUSE_FUR_LIGHT)
    for s in (-1, 1):
        c.circle(cx + s * 54, head - 58, 31, fill=MOUSE_FUR)
        c.circle(cx + s * 54, head - 58, 18, fill=MOUSE_EAR)
    c.ellipse(cx, head, 74, 62, fill=MOUSE_FUR)
    if eyes:
        _mouse_eyes(c, cx, head, blink)
    c.circle(cx, head + 12, 10, fill=(240, 120, 140))
    for s in (-1, 1):  # whiskers
        c.line([(cx + s * 18, head + 14), (cx + s * 66, head + 4)], INK, 3)
        c.line([(cx + s * 18, head + 20), (cx + s * 64, head + 24)], INK, 3)
    if candy:
        # The mouth open round the candy the game draws there, a paw on each side of it.
        c.ellipse(cx, mouth - 10, 30, 18, fill=(90, 30, 40))
        for s in (-1, 1):
            c.ellipse(cx + s * 66, mouth + 6, 20, 16, fill=MOUSE_FUR, outline=shade(MOUSE_FUR, 0.7), width=3)


@atlas("obj_mouse")
def obj_mouse():
    size = (MOUSE_W, MOUSE_H)
    quads = [Quad(mouse, *size, hole=True, label="hole")]
    # Coming out (1, 2, 3, 14), looking around (4: its eyes are the blink overlay), the blink (5-13).
    quads += [Quad(mouse, *size, out=o, label=f"out{k + 1}") for k, o in enumerate((0.25, 0.55, 0.8))]
    quads.append(Quad(mouse, *size, out=1.0, eyes=False, label="look"))
    blinks = [0.0, 0.25, 0.5, 0.75, 1.0, 0.75, 0.5, 0.25, 0.0]
    quads += [Quad(mouse, *size, blink=b, eyes_only=True, label=f"blink{k}") for k, b in enumerate(blinks)]
    # 14 out; going in 15, 16, 18 (in); out with a candy 17, 19, 21, 24 (holding); in with it 26, 28, 18.
    frames = {14: (1.0, False), 15: (0.66, False), 16: (0.33, False), 17: (0.25, True), 18: (0.0, False),
              19: (0.55, True), 20: (0.66, True), 21: (0.8, True), 22: (0.9, True), 23: (0.95, True),
              24: (1.0, True), 25: (0.8, True), 26: (0.66, True), 27: (0.5, True), 28: (0.33, True)}
    for k in range(14, 29):
        out, holding = frames[k]
        quads.append(Quad(mouse, *size, out=out, candy=holding, label=f"body{k}"))
    return quads


# Mechanical hand: an arm of steel bars on a bolted plate, orange turn buttons with a turning arrow, and a
# two-jawed claw that points along the last segment (to the right in the picture). The claw picture is
# centred on the claw point; the reference quad puts the claw point 60 beyond the last segment's tip.
CLAW_W, CLAW_H = 200, 200
CLAW_WRIST = 40  # x of the segment tip in the claw picture
HAND_ORANGE, HAND_ORANGE_DARK = (250, 150, 40), (176, 84, 16)


def _jaw(c, side, spread, pads_only=False):
    """One jaw: from the wrist out and around the candy, turned `spread` degrees away from the axis."""
    cx, cy = CLAW_W / 2, CLAW_H / 2
    px, py = CLAW_WRIST + 18, cy + side * 14  # the jaw's pivot on the wrist
    pts = [(0, 0), (34, side * 44), (84, side * 54), (118, side * 30), (124, side * 12)]
    a = math.radians(side * spread)
    turned = [(px + x * math.cos(a) - y * math.sin(a), py + x * math.sin(a) + y * math.cos(a)) for x, y in pts]
    if not pads_only:
        c.line(turned, METAL_DARK, 18)
        c.line(turned, METAL, 10)
        c.circle(px, py, 9, fill=METAL_DARK)
    tip = turned[-1]
    c.circle(tip[0], tip[1], 10, fill=HAND_ORANGE, outline=HAND_ORANGE_DARK, width=3)


def _turn_arrow(c, cx, cy, r, color):
    c.arc(cx, cy, r, 200, 470, color, 5)
    a = math.radians(470 - 360)
    ex, ey = cx + r * math.cos(a), cy + r * math.sin(a)
    c.poly([(ex + 9, ey - 2), (ex - 7, ey - 8), (ex - 3, ey + 9)], fill=color)


def robo(c, part="joint_up"):
    cx, cy = c.w / 2, c.h / 2
    if part.startswith("joint"):  # the button to tap: an orange knob with a turning arrow
        down = part == "joint_down"
        c.circle(cx, cy, c.w / 2 - 3, fill=METAL_DARK)
        c.circle(cx, cy + (3 if down else 0), c.w / 2 - 8, fill=(235, 110, 30) if down else HAND_ORANGE,
                 outline=HAND_ORANGE_DARK, width=3)
        _turn_arrow(c, cx, cy + (3 if down else 0), c.w / 2 - 20, WHITE)
    elif part == "cap":  # a fixed joint: a bolt head
        c.circle(cx, cy, c.w / 2 - 3, fill=METAL, outline=METAL_DARK, width=4)
        c.poly([(cx + 11 * math.cos(math.radians(60 * k)), cy + 11 * math.sin(math.radians(60 * k))) for k in range(6)],
               fill=METAL_DARK)
    elif part == "bar":
        c.rect(0, 8, c.w, c.h - 8, fill=METAL_DARK)
        c.rect(0, 12, c.w, c.h - 12, fill=METAL)
        c.rect(0, 13, c.w, 17, fill=(205, 212, 222))
        c.circle(c.w / 2, cy, 4, fill=METAL_DARK)
    elif part == "base":  # the plate the arm is bolted to
        c.rect(8, 8, c.w - 8, c.h - 8, fill=METAL_DARK, radius=14)
        c.rect(14, 14, c.w - 14, c.h - 14, fill=(120, 128, 142), radius=10)
        for bx, by in ((24, 24), (c.w - 24, 24), (24, c.h - 24), (c.w - 24, c.h - 24)):
            c.circle(bx, by, 6, fill=METAL_DARK)
        c.circle(cx, cy, 26, fill=METAL, outline=METAL_DARK, width=4)
    elif part in ("open", "closed"):
        spread = 16 if part == "open" else 0  # wider and the open jaws leave the picture
        c.rect(CLAW_WRIST - 28, cy - 26, CLAW_WRIST + 24, cy + 26, fill=METAL_DARK, radius=10)  # the wrist
        c.rect(CLAW_WRIST - 22, cy - 20, CLAW_WRIST + 18, cy + 20, fill=HAND_ORANGE, radius=8)
        for side in (-1, 1):
            _jaw(c, side, spread)
    elif part == "fingers":  # drawn over a held candy: the closed jaws' tips
        for side in (-1, 1):
            _jaw(c, side, 0, pads_only=True)
    elif part == "ref":
        c.rect(cx - 1, cy - 1, cx + 1, cy + 1, fill=(255, 255, 255, 1))
    else:  # the clap's flash: a white burst with rays
        for k in range(8):
            a = math.radians(45 * k)
            c.line([(cx + 20 * math.cos(a), cy + 20 * math.sin(a)), (cx + 50 * math.cos(a), cy + 50 * math.sin(a))],
                   (255, 255, 210, 220), 6)
        for r in range(4, 0, -1):
            c.circle(cx, cy, 9 * r, fill=(255, 255, 220, 70))


@atlas("obj_robohand")
def obj_robohand():
    pieces = [("joint_down", 70, 70), ("joint_up", 70, 70), ("cap", 50, 50), ("bar", 64, 40), ("base", 110, 110),
              ("open", CLAW_W, CLAW_H), ("closed", CLAW_W, CLAW_H), ("fingers", CLAW_W, CLAW_H),
              ("ref", 2 * (25 + CLAW_W // 2 - CLAW_WRIST), 50), ("flash", 110, 110)]
    return [Quad(robo, w, h, part=p, label=p) for p, w, h in pieces]


# Rocket --------------------------------------------------------------------------------------------------
def rocket(c, part="body", t=0.0, i=0):
    if part == "body":
        c.poly([(20, 35), (210, 35), (280, 70), (210, 105), (20, 105)], fill=(235, 235, 240), outline=METAL_DARK,
               width=5)
        c.poly([(20, 35), (0, 5), (70, 35)], fill=RED)
        c.poly([(20, 105), (0, 135), (70, 105)], fill=RED)
        c.circle(170, 70, 18, fill=(120, 200, 250), outline=METAL_DARK, width=4)
    elif part == "marker":
        c.poly([(0, 10), (30, 20), (0, 30)], fill=(255, 255, 255, 160))
    elif part == "exhaust":
        ln = 60 + 30 * math.sin(t * math.pi * 2)
        c.poly([(c.w, 20), (c.w - ln, 40), (c.w, 60)], fill=(255, 150, 40))
        c.poly([(c.w, 28), (c.w - ln * 0.6, 40), (c.w, 52)], fill=GOLD)
    elif part == "cloud":
        puff(c, color=(230, 230, 230))
    else:
        spark(c, i=i, color=(255, 200, 80))


@atlas("obj_rocket")
def obj_rocket():
    return ([Quad(rocket, 40, 40, part="marker", label="marker")] + seq(rocket, 4, 110, 80, part="exhaust", label="ex")
            + [Quad(rocket, 60, 60, part="cloud", label="cloud")] + seq(rocket, 4, 24, 24, part="spark", label="spark")
            + [Quad(rocket, 290, 140, part="body", label="body")])


# Snail: picture box (133, 171, 120, 138) inside a 386 x 480 frame ------------------------------------------
SNAIL = (386, 480)


SNAIL_SHELL, SNAIL_SHELL_DARK, SNAIL_SHELL_LIGHT = (214, 140, 76), (128, 76, 38), (246, 196, 130)
SNAIL_BODY, SNAIL_BODY_DARK = (178, 214, 120), (110, 150, 70)


def snail_shell(c, cx, cy, r, squash=0.0, tone_=0):
    """A round shell with a spiral groove and a glossy spot; `squash` flattens it as it presses down."""
    ry = r * (1 - 0.2 * squash)
    base = SNAIL_SHELL if tone_ == 0 else shade(SNAIL_SHELL, 1.12)
    c.ellipse(cx, cy + r - ry, r, ry, fill=base, outline=SNAIL_SHELL_DARK, width=6)
    pts = []
    for k in range(120):  # a spiral from the rim to the centre
        u = k / 119
        a = u * 2.6 * 2 * math.pi
        rad = r * 0.82 * (1 - u)
        pts.append((cx + rad * math.cos(a) * 0.98, cy + r - ry + rad * math.sin(a) * ry / r))
    c.line(pts, SNAIL_SHELL_DARK, 7)
    c.ellipse(cx - r * 0.35, cy + r - ry - ry * 0.45, r * 0.22, ry * 0.14, fill=SNAIL_SHELL_LIGHT)


def snail(c, part="snail", t=0.0):
    cx, cy = c.w / 2, c.h / 2
    if part == "snail":  # the creature: a soft foot, a head on the right with eyes on stalks and a smile
        c.ellipse(cx - 6, cy + 66, 104, 24, fill=SNAIL_BODY, outline=SNAIL_BODY_DARK, width=5)
        c.ellipse(cx - 6, cy + 60, 90, 10, fill=shade(SNAIL_BODY, 1.15))
        c.ellipse(cx + 84, cy + 36, 28, 34, fill=SNAIL_BODY, outline=SNAIL_BODY_DARK, width=5)
        for s_ in (-1, 1):
            ex, ey = cx + 84 + s_ * 16, cy - 28
            c.line([(cx + 84 + s_ * 6, cy + 14), (ex, ey)], SNAIL_BODY_DARK, 7)
            c.circle(ex, ey, 11, fill=WHITE, outline=SNAIL_BODY_DARK, width=3)
            c.circle(ex + 3, ey + 1, 5, fill=INK)
        c.arc(cx + 88, cy + 42, 12, 20, 160, INK, 4)
        c.ellipse(cx + 100, cy + 40, 6, 4, fill=(240, 150, 150))
        snail_shell(c, cx - 24, cy - 16, 70)
    elif part == "shell":  # waiting: the empty shell, a little glossier
        snail_shell(c, cx - 10, cy - 10, 62)
    elif part == "attach":  # the shell settling on the candy: it presses down and a slime ring spreads
        c.ellipse(cx - 10, cy + 56, 50 + 30 * t, 10 + 4 * t, fill=(200, 236, 150, int(120 + 100 * t)))
        snail_shell(c, cx - 10, cy - 10, 62, squash=t)
    elif part == "on_body":  # carrying the candy, behind the shell: the foot and the head on eye stalks
        c.ellipse(cx, cy + 58, 84, 18, fill=SNAIL_BODY, outline=SNAIL_BODY_DARK, width=5)
        c.ellipse(cx + 58, cy + 30, 24, 30, fill=SNAIL_BODY, outline=SNAIL_BODY_DARK, width=5)
        for s_ in (-1, 1):
            ex, ey = cx + 58 + s_ * 16, cy - 34
            c.line([(cx + 58 + s_ * 6, cy + 8), (ex, ey)], SNAIL_BODY_DARK, 7)
            c.circle(ex, ey, 10, fill=WHITE, outline=SNAIL_BODY_DARK, width=3)
            c.circle(ex + 2, ey + 1, 4, fill=INK)
        c.arc(cx + 62, cy + 36, 10, 16, 160, INK, 4)
    elif part == "on_shell":  # carrying the candy, in front: the shell the body peeks out of
        snail_shell(c, cx - 10, cy + 2, 64, tone_=1)


@atlas("obj_snail")
def obj_snail():
    box = (133, 171, 120, 138)
    at = (box[0] + box[2] // 2 - 110, box[1] + box[3] // 2 - 110)

    def q(label, **kw):
        return Quad(snail, 220, 220, frame=SNAIL, at=at, trim=True, label=label, **kw)
    return ([q("unused", part="shell"), q("unused", part="shell"), q("waiting", part="shell")]
            + [q(f"attach{k}", part="attach", t=k / 3) for k in range(3)]
            + [q("on_body", part="on_body"), q("on_shell", part="on_shell"), q("snail", part="snail")])


# Axe, bomb --------------------------------------------------------------------------------------------
def axe(c, part="blade"):
    cx, cy = c.w / 2, c.h / 2
    if part == "back":
        # The hub the axe turns on: a dark wooden disc with a ring of rivets.
        c.circle(cx, cy, 34, fill=WOOD_DARK, outline=shade(WOOD_DARK, 0.6), width=4)
        for k in range(6):
            a = k * math.pi / 3
            c.circle(cx + 22 * math.cos(a), cy + 22 * math.sin(a), 4, fill=METAL_DARK)
    elif part == "front":
        c.circle(cx, cy, 15, fill=METAL, outline=METAL_DARK, width=4)
        c.circle(cx - 4, cy - 4, 5, fill=(235, 240, 248))
    else:
        # A wooden handle with a leather grip, and a steel head: a broad crescent bit on one side of the
        # handle's top with a bright ground edge, and a square poll on the other.
        c.rect(cx - 9, cy - 104, cx + 9, cy + 96, fill=WOOD, outline=WOOD_DARK, width=3, radius=8)
        for k in range(5):
            y = cy + 30 + k * 12
            c.rect(cx - 10, y, cx + 10, y + 7, fill=(92, 52, 34))
        hx, hy = cx + 20, cy - 72
        outer = [(hx + 58 * math.cos(math.radians(a)), hy + 58 * math.sin(math.radians(a))) for a in range(-62, 63, 6)]
        edge = [(hx + 46 * math.cos(math.radians(a)), hy + 46 * math.sin(math.radians(a))) for a in range(60, -61, -6)]
        c.poly([(cx + 6, hy - 16)] + outer + [(cx + 6, hy + 16)], fill=METAL, outline=METAL_DARK, width=4)
        c.poly(outer + edge, fill=(222, 230, 240))
        c.line(outer, METAL_DARK, 3)
        c.rect(cx - 30, hy - 16, cx + 8, hy + 16, fill=shade(METAL, 0.85), outline=METAL_DARK, width=4, radius=3)
        c.circle(cx, hy, 5, fill=METAL_DARK)


@atlas("obj_axe")
def obj_axe():
    return [Quad(axe, 80, 80, part="back", label="back"), Quad(axe, 200, 240, part="blade", label="blade"),
            Quad(axe, 80, 80, part="front", label="front")]


def bomb(c, debris=None):
    if debris is not None:
        c.poly([(10, 20), (30 + debris * 3, 6), (38, 30), (16, 36)], fill=(50, 50, 60))
        return
    c.circle(60, 74, 44, fill=(50, 50, 60))
    c.circle(46, 60, 10, fill=(120, 120, 140))
    c.rect(50, 22, 70, 36, fill=METAL_DARK)
    c.line([(60, 24), (72, 12), (86, 11)], (200, 160, 100), 4)
    c.star(88, 12, 10, 4, fill=GOLD)


@atlas("obj_bomb")
def obj_bomb():
    return [Quad(bomb, 120, 124, label="bomb")] + [Quad(bomb, 48, 44, debris=k, label=f"debris{k}") for k in range(5)]


# Spikes and electrodes ----------------------------------------------------------------------------------
SPIKE_LENGTHS = [202, 323, 445, 566]


def spikes(c, color=METAL):
    n = max(3, int(c.w / 40))
    step = c.w / n
    c.rect(0, 34, c.w, c.h, fill=shade(color, 0.6), radius=10)
    for k in range(n):
        x = k * step
        c.poly([(x + 2, 40), (x + step / 2, 2), (x + step - 2, 40)], fill=color, outline=shade(color, 0.6), width=2)


def spike_button(c, down=False, color=RED):
    c.circle(36, 40, 32, fill=shade(color, 0.6))
    c.circle(36, 36 + (4 if down else 0), 28, fill=shade(color, 0.8) if down else color)


COPPER, COPPER_DARK = (214, 130, 70), (140, 72, 34)
INSULATOR, INSULATOR_DARK = (236, 232, 220), (170, 164, 150)


def _electrode_post(c, x, facing):
    """One electrode: a bolted steel foot, a ribbed white insulator and a copper tip pointing inward."""
    c.rect(x - 22, 16, x + 22, 64, fill=METAL_DARK, outline=INK, width=3, radius=8)
    for y in (26, 54):
        c.circle(x, y, 4, fill=shade(METAL, 1.2))
    for k in range(3):  # the insulator's ribs
        rx = x + facing * (28 + 12 * k)
        c.ellipse(rx, 40, 7, 20 - 3 * k, fill=INSULATOR, outline=INSULATOR_DARK, width=2)
    tip = x + facing * 70
    c.rect(min(x + facing * 22, tip), 34, max(x + facing * 22, tip), 46, fill=COPPER_DARK)
    c.circle(tip, 40, 11, fill=COPPER, outline=COPPER_DARK, width=3)
    c.circle(tip - 3, 36, 3.5, fill=(255, 210, 170))
    return tip


def electrodes(c, t=None, i=0):
    """Two electrodes facing each other across the gap; switched on, a crackling arc joins their tips and
    they glow."""
    left = _electrode_post(c, 24, 1)
    right = _electrode_post(c, c.w - 24, -1)
    if t is None:  # off: a faint dashed line marks where the arc will run
        for k in range(int((right - left) / 24)):
            x = left + 16 + 24 * k
            c.line([(x, 40), (x + 10, 40)], (90, 100, 130, 140), 3)
        return
    rng = random.Random(i * 7 + 3)
    n = 18
    pts = [(left + (right - left) * k / n, 40 + (0 if k in (0, n) else rng.uniform(-16, 16))) for k in range(n + 1)]
    c.line(pts, (120, 200, 255, 70), 26)  # the glow
    c.line(pts, (150, 220, 255), 9)
    c.line(pts, WHITE, 3)
    for k in (4, 9, 14):  # short branches off the arc
        x, y = pts[k]
        c.line([(x, y), (x + rng.uniform(-14, 14), y + rng.choice((-1, 1)) * rng.uniform(12, 20))], (170, 230, 255), 3)
    for x in (left, right):
        c.circle(x, 40, 15, fill=(170, 230, 255, 120))
        c.circle(x, 40, 7, fill=WHITE)


@atlas("obj_spikes")
def obj_spikes():
    quads = [Quad(spikes, ln, 64, color=(170, 90, 200), label=f"group{k + 1}") for k, ln in enumerate(SPIKE_LENGTHS)]
    quads += [Quad(spike_button, 72, 76, color=(170, 90, 200), label="g1_up"),
              Quad(spike_button, 72, 76, color=(170, 90, 200), down=True, label="g1_down"),
              Quad(spike_button, 72, 76, color=BLUE, label="g2_up"),
              Quad(spike_button, 72, 76, color=BLUE, down=True, label="g2_down")]
    quads += [Quad(spikes, ln, 64, label=f"spikes{k + 1}") for k, ln in enumerate(SPIKE_LENGTHS)]
    return quads


@atlas("obj_electrodes")
def obj_electrodes():
    return [Quad(electrodes, 433, 80, label="off")] + seq(electrodes, 4, 433, 80, label="on")


# Air pump: untrimmed 775 x 775 frame with the body in the box (300, 300, 175, 175) -----------------------
PUMP = (775, 775)


def pump(c, t=0.0, i=0, blow=0.0):
    """A bellows: two wooden boards with handles, pleated leather between them and a brass nozzle on top;
    blowing squeezes the pleats and puffs air from the nozzle."""
    cx, cy = c.w / 2, c.h / 2 + 40
    gap = 80 * (1 - 0.45 * blow)
    leather, leather_dark = (176, 96, 64), (112, 56, 34)
    top, bottom = cy - gap / 2, cy + gap / 2
    c.rect(cx - 92, bottom, cx + 92, bottom + 22, fill=WOOD, outline=WOOD_DARK, width=4, radius=8)  # boards
    c.rect(cx - 40, bottom + 18, cx + 40, bottom + 46, fill=WOOD_DARK, radius=10)
    pleats = 4
    for k in range(pleats):  # leather pleats, zig-zagging in and out
        y0 = top + gap * k / pleats
        y1 = top + gap * (k + 1) / pleats
        inset = 16 if k % 2 == 0 else 4
        c.poly([(cx - 84 + inset, y0), (cx + 84 - inset, y0), (cx + 84 - (20 - inset), y1),
                (cx - 84 + (20 - inset), y1)], fill=leather if k % 2 == 0 else shade(leather, 1.12),
               outline=leather_dark, width=3)
    c.rect(cx - 92, top - 22, cx + 92, top, fill=WOOD, outline=WOOD_DARK, width=4, radius=8)
    c.rect(cx - 40, top - 50, cx + 40, top - 18, fill=WOOD_DARK, radius=10)
    c.rect(cx - 12, top - 92, cx + 12, top - 22, fill=(214, 170, 70), outline=(150, 104, 30), width=3)  # nozzle
    c.poly([(cx - 18, top - 92), (cx + 18, top - 92), (cx + 8, top - 112), (cx - 8, top - 112)],
           fill=(236, 196, 90), outline=(150, 104, 30), width=3)
    c.line([(cx - 70, top - 14), (cx + 70, top - 14)], shade(WOOD, 1.25), 4)
    if blow > 0:
        for k in range(3):
            c.arc(cx, top - 112, 16 + k * 14, 235, 305, (220, 240, 255), 5 * blow + 1)


@atlas("obj_pump")
def obj_pump():
    at = (PUMP[0] // 2 - 130, PUMP[1] // 2 - 130)

    def q(label, **kw):
        return Quad(pump, 260, 260, frame=PUMP, at=at, trim=True, label=label, **kw)
    return ([q("rest"), q("blow1", blow=0.4), q("blow2", blow=1.0), q("blow3", blow=0.6), q("unused"), q("unused")]
            + [Quad(puff, 40, 40, t=0.3 * k, color=(150, 110, 70), label=f"dirt{k}") for k in range(3)])


# Record disc (disc size 167: a record of radius 501 with handles on its rim) -------------------------------
VINIL_R = 501        # the glare quadrant's side: the record's drawn radius at size 167
VINIL_LABEL_R = 170  # the label shows through the hole of the two halves


def _punch(c, cx, cy, r, start, end):
    """Clears a slice of the picture back to transparent (the label hole, the rim's inside)."""
    c.d.pieslice(c._box(cx - r, cy - r, cx + r, cy + r), start, end, fill=(0, 0, 0, 0))


def vinil(c, part="half"):
    cx, cy = c.w / 2, c.h / 2
    if part == "label":  # a red paper label with a white band and a dot off the middle: its turning shows
        r = cx - 2
        c.circle(cx, cy, r, fill=RED, outline=shade(RED, 0.6), width=5)
        c.circle(cx, cy, r * 0.78, outline=(255, 220, 200), width=4)
        for k, half in enumerate((0.45, 0.3)):  # two lines of print above the spindle
            c.rect(cx - r * half, cy - r * (0.58 - 0.2 * k), cx + r * half, cy - r * (0.5 - 0.2 * k),
                   fill=(250, 240, 225), radius=4)
        c.star(cx, cy + r * 0.52, r * 0.16, r * 0.07, fill=GOLD)
    elif part == "glare":  # a soft rim quadrant, centred on the top-right corner: the record's edge
        R = c.w
        for k in range(8):
            c.pie(R, 0, R - k * 2, 90, 180, (20, 16, 24, 26 + k * 6))
        _punch(c, R, 0, R - 24, 90, 180)
    elif part == "half":  # the left half of the vinyl around the label hole, with grooves and a sheen
        R = c.w - 14
        c.pie(c.w, cy, R, 90, 270, (28, 26, 34))
        for r in range(VINIL_LABEL_R + 30, R - 10, 22):
            c.arc(c.w, cy, r, 90, 270, (52, 50, 62), 3)
        c.arc(c.w, cy, (R + VINIL_LABEL_R) / 2, 195, 235, (120, 120, 140, 140), int((R - VINIL_LABEL_R) * 0.7))
        c.arc(c.w, cy, R - 3, 90, 270, (80, 78, 92), 6)
        _punch(c, c.w, cy, VINIL_LABEL_R, 90, 270)
    elif part == "hub":
        c.circle(cx, cy, cx - 2, fill=METAL, outline=METAL_DARK, width=5)
        c.circle(cx, cy, cx * 0.35, fill=METAL_DARK)
    elif part == "handle_hi":  # a warm glow around a handle in the finger
        for k in range(6):
            c.circle(cx, cy, cx - 2 - k * 5, fill=(255, 240, 150, 40 + k * 14))
    else:  # a brass knob with a curved arrow: grab here and turn
        r = cx - 4
        c.circle(cx, cy + 4, r, fill=shade(GOLD_DARK, 0.8))
        c.circle(cx, cy, r, fill=GOLD, outline=GOLD_DARK, width=5)
        c.circle(cx - r * 0.25, cy - r * 0.3, r * 0.3, fill=shade(GOLD, 1.25))
        c.arc(cx, cy, r * 0.58, 200, 340, WHITE, 8)
        c.poly([(cx + r * 0.62, cy - r * 0.42), (cx + r * 0.78, cy - r * 0.02), (cx + r * 0.32, cy - r * 0.08)],
               fill=WHITE)


@atlas("obj_vinil")
def obj_vinil():
    return [Quad(vinil, 2 * VINIL_LABEL_R, 2 * VINIL_LABEL_R, part="label", label="label"),
            Quad(vinil, VINIL_R, VINIL_R, part="glare", label="glare"),
            Quad(vinil, VINIL_R, 2 * VINIL_R, part="half", label="half"), Quad(vinil, 80, 80, part="hub", label="hub"),
            Quad(vinil, 140, 140, part="handle_hi", label="handle_hi"),
            Quad(vinil, 116, 116, part="handle", label="handle")]


# Time-freeze switch ------------------------------------------------------------------------------------------
def pause_switch(c, part="running"):
    cx, cy = c.w / 2, c.h / 2
    if part in ("running", "frozen"):
        col = GREEN if part == "running" else (120, 200, 250)
        c.circle(cx, cy, cx - 4, fill=shade(col, 0.6))
        c.circle(cx, cy - 3, cx - 10, fill=col)
        if part == "running":
            c.poly([(cx - 14, cy - 24), (cx + 22, cy - 3), (cx - 14, cy + 18)], fill=WHITE)
        else:
            c.rect(cx - 20, cy - 24, cx - 6, cy + 18, fill=WHITE)
            c.rect(cx + 6, cy - 24, cx + 20, cy + 18, fill=WHITE)
    elif part == "frame":
        # A translucent edge: a cool glow along the window's border that fades out inward within a few
        # pixels, so the level's edges (and the monster's feet near the bottom) still show through it.
        for k in range(10):
            c.rect(k, k, c.w - k, c.h - k, outline=(150, 220, 255, int(70 * (1 - k / 10) ** 2)), width=1)
    else:
        # The faintest cool tint over the whole frozen level.
        c.rect(0, 0, c.w, c.h, fill=(150, 220, 255, 14))


@atlas("obj_pause")
def obj_pause():
    return [Quad(pause_switch, 110, 110, part="running", label="running"),
            Quad(pause_switch, 110, 110, part="frozen", label="frozen"),
            Quad(pause_switch, 640, 360, part="frame", label="overlay_frame"),
            Quad(pause_switch, 64, 64, part="inner", label="overlay_inner")]


# Fireflies in a bottle ---------------------------------------------------------------------------------------
def lighter(c, part="glow", t=0.0, i=0):
    cx, cy = c.w / 2, c.h / 2
    if part == "glow":
        # The game draws the glow three times the bulb's lit radius across; the light shows only within
        # the middle two thirds, so its edge is where stars light up, and the rest stays empty (not drawn).
        for r in range(8, 0, -1):
            c.circle(cx, cy, cx * 2 / 3 / 8 * r, fill=(255, 240, 150, 22))
    elif part == "back":
        c.rect(10, 30, c.w - 10, c.h - 6, fill=(200, 230, 255, 90), radius=26)
    elif part == "front":
        c.rect(10, 30, c.w - 10, c.h - 6, outline=(150, 190, 220), width=5, radius=26)
        c.rect(30, 4, c.w - 30, 34, fill=WOOD, radius=6)
        c.rect(22, 44, 32, c.h - 30, fill=WHITE + (120,), radius=4)
    else:
        glow = 0.5 + 0.5 * math.sin(t * 2 * math.pi)
        c.circle(cx, cy, 6 + 8 * glow, fill=(255, 250, 150, int(80 + 120 * glow)))
        c.ellipse(cx, cy, 5, 4, fill=(80, 70, 40))
        c.ellipse(cx - 4, cy - 5, 4, 3 * (0.5 + glow), fill=WHITE + (200,))


@atlas("obj_lighter")
def obj_lighter():
    return ([Quad(lighter, 256, 256, part="glow", label="glow"), Quad(lighter, 100, 140, part="back", label="back"),
             Quad(lighter, 100, 140, part="front", label="front")] + seq(lighter, 40, 40, 40, part="fly", label="fly"))


# Effects whose parts are named by the Flash-XML files (see animations.py) -------------------------------------
def flash(c, t=0.0, i=0):
    for r in range(5, 0, -1):
        c.circle(c.w / 2, c.h / 2, c.w / 10 * r, fill=(255, 250, 200, 50))
    c.star(c.w / 2, c.h / 2, c.w / 2 - 2, c.w / 8, n=4 + i, fill=WHITE + (220,))


def chain_bit(c, k=0):
    c.ellipse(c.w / 2, c.h / 2, 8, 16, outline=(150, 156, 170), width=5)


@atlas("fx_cut_chain")
def fx_cut_chain():
    return ([Quad(blank, 2, 2, label="stage")] + seq(flash, 3, 80, 80, label="flash")
            + [Quad(chain_bit, 24, 40, k=k, label=f"debris{k}") for k in range(2)])


def boom(c):
    c.star(c.w / 2, c.h / 2, c.w / 2 - 4, c.w / 4, n=12, fill=(255, 150, 40))
    c.star(c.w / 2, c.h / 2, c.w / 3, c.w / 6, n=12, fill=GOLD)
    c.circle(c.w / 2, c.h / 2, c.w / 8, fill=WHITE)


@atlas("fx_explosion")
def fx_explosion():
    return [Quad(blank, 2, 2, label="stage"), Quad(boom, 360, 360, label="boom"),
            Quad(puff, 200, 200, t=0.3, color=(90, 90, 100), label="smoke"), Quad(spark, 40, 40, label="spark")]


def wave_ring(c):
    c.circle(c.w / 2, c.h / 2, c.w / 2 - 6, outline=(160, 220, 255, 200), width=10)


@atlas("fx_pause")
def fx_pause():
    return [Quad(blank, 2, 2, label="stage"), Quad(wave_ring, 200, 200, label="wave")]



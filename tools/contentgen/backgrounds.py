"""Full-screen backgrounds (plain PNGs in images/backgrounds/) and the two mouse cursors."""
import math
import os
import random

from canvas import Canvas, shade
from palette import GOLD, INK, MONSTER, WHITE
from names import BACKGROUNDS

NAMES = BACKGROUNDS
W, H = 2560, 1440

# Level backgrounds 01..17: calm scenery behind the play, in the flat look of the menu backdrop (soft
# gradients, round shapes, no hard contrast that could be mistaken for a level object). Each is a scene and
# a palette; part 2 is the lower continuation that tall levels scroll into.
SCENES = ["kitchen", "park", "shelf", "bedroom", "garden", "workshop", "beach", "playroom", "night", "factory",
          "attic", "winter", "desert", "underwater", "forest", "circus", "space"]
PALETTES = [  # wall / sky, accent, wood
    ((250, 232, 200), (236, 120, 90), (196, 136, 84)), ((170, 220, 250), (120, 196, 100), (150, 100, 60)),
    ((236, 224, 246), (150, 110, 200), (170, 112, 70)), ((250, 220, 226), (100, 170, 220), (200, 150, 100)),
    ((200, 236, 250), (240, 150, 170), (140, 96, 60)), ((226, 220, 206), (90, 150, 200), (176, 120, 70)),
    ((190, 230, 250), (250, 210, 120), (210, 170, 110)), ((230, 246, 220), (240, 170, 60), (186, 130, 80)),
    ((60, 70, 130), (250, 230, 150), (90, 70, 90)), ((200, 210, 220), (240, 150, 60), (110, 120, 140)),
    ((236, 214, 180), (170, 90, 80), (150, 100, 64)), ((200, 226, 246), (220, 80, 80), (110, 90, 70)),
    ((250, 214, 150), (110, 170, 90), (200, 150, 90)), ((40, 120, 170), (250, 150, 110), (60, 150, 110)),
    ((190, 230, 200), (230, 120, 90), (120, 86, 60)), ((60, 40, 90), (240, 80, 90), (250, 210, 110)),
    ((30, 30, 70), (240, 170, 90), (120, 200, 230)),
]


def _soft(col, f):
    return shade(col, f)[:3]


def kitchen(c, wall, accent, wood, part):
    if part == 2:  # the cupboards under the counter
        c.rect(0, 0, W, H, fill=_soft(wood, 0.9))
        for x in range(0, W, 640):
            c.rect(x + 30, 40, x + 610, H - 40, fill=_soft(wood, 1.1), outline=_soft(wood, 0.75), width=10, radius=24)
            c.rect(x + 290, 200, x + 350, 230, fill=_soft(accent, 0.9), radius=12)
        return
    c.vgradient(0, 0, W, H, wall, _soft(wall, 0.92))
    for y in range(700, 1180, 80):  # tiles behind the counter
        for x in range((y // 80) % 2 * 40, W, 80):
            c.rect(x + 3, y + 3, x + 77, y + 77, fill=_soft(wall, 1.06 if (x // 80 + y // 80) % 2 else 1.02), radius=8)
    c.rect(980, 140, 1580, 600, fill=(190, 228, 250), outline=WHITE, width=26, radius=20)  # window
    c.line([(1280, 150), (1280, 590)], WHITE, 16)
    c.ellipse(1400, 300, 90, 40, fill=WHITE)
    c.rect(940, 120, 1620, 170, fill=_soft(accent, 1.0), radius=20)  # curtain rail and curtains
    c.poly([(940, 150), (1060, 150), (1010, 560), (940, 560)], fill=_soft(accent, 1.15))
    c.poly([(1620, 150), (1500, 150), (1550, 560), (1620, 560)], fill=_soft(accent, 1.15))
    for k, x in enumerate((200, 330, 460, 2100, 2230, 2360)):  # hanging pans and spoons
        c.line([(x, 100), (x, 260)], _soft(wood, 0.7), 8)
        if k % 3 == 1:
            c.ellipse(x, 330, 34, 70, fill=_soft(wood, 1.1))
        else:
            c.circle(x, 330, 70, fill=_soft((160, 170, 184), 1.1), outline=_soft((84, 92, 108), 1.4), width=8)
    c.rect(0, 1180, W, 1240, fill=_soft(wood, 1.15))  # counter top and front
    c.rect(0, 1240, W, H, fill=_soft(wood, 0.95))
    for x in range(0, W, 640):
        c.rect(x + 30, 1270, x + 610, H + 20, outline=_soft(wood, 0.78), width=10, radius=24)
    c.ellipse(600, 1130, 160, 60, fill=_soft(accent, 0.95))  # a bowl and a jar on the counter
    c.rect(1900, 980, 2040, 1180, fill=(220, 240, 250), outline=_soft(wall, 0.7), width=8, radius=24)
    c.rect(1890, 960, 2050, 1000, fill=_soft(accent, 0.9), radius=10)


def park(c, sky, accent, wood, part):
    grass = _soft(accent, 1.0)
    if part == 2:  # the soil under the lawn, with pebbles and roots
        c.vgradient(0, 0, W, H, _soft(wood, 1.15), _soft(wood, 0.85))
        for k in range(60):
            x, y = (k * 431) % W, 60 + (k * 277) % (H - 120)
            c.ellipse(x, y, 26 + k % 4 * 8, 16 + k % 3 * 6, fill=_soft(wood, 1.3 if k % 2 else 0.75))
        return
    c.vgradient(0, 0, W, H, _soft(sky, 0.92), _soft(sky, 1.15))
    for x, y, r in ((400, 220, 70), (1500, 160, 90), (2200, 300, 60)):  # clouds
        for dx, dr in ((-r, 0.7), (0, 1.0), (r, 0.8)):
            c.circle(x + dx, y, r * dr, fill=WHITE)
    for k, (x, r) in enumerate(((400, 900), (1500, 1100), (2500, 800))):
        c.ellipse(x, H + 400, r, 900, fill=_soft(grass, 1.1 - 0.06 * k))
    for x, h in ((260, 520), (2240, 600), (1900, 440)):  # round trees
        c.rect(x - 26, H - h, x + 26, H - 120, fill=_soft(wood, 0.9))
        c.circle(x, H - h - 60, 170, fill=_soft(grass, 0.8))
        c.circle(x - 90, H - h + 20, 110, fill=_soft(grass, 0.86))
        c.circle(x + 100, H - h + 10, 120, fill=_soft(grass, 0.9))
    c.rect(900, H - 330, 1500, H - 300, fill=_soft(wood, 1.1), radius=10)  # a bench
    c.rect(900, H - 280, 1500, H - 250, fill=_soft(wood, 1.1), radius=10)
    for x in (950, 1450):
        c.rect(x - 12, H - 300, x + 12, H - 150, fill=_soft(wood, 0.8))
    c.rect(0, H - 150, W, H, fill=_soft(grass, 0.92))
    for k in range(36):
        c.ellipse(k * 74, H - 150, 50, 28 + (k * 13) % 20, fill=_soft(grass, 0.98))


def shelf(c, wall, accent, wood, part):
    rng = random.Random(part * 31 + 3)
    c.vgradient(0, 0, W, H, wall, _soft(wall, 0.9))
    for k in range(0, W, 120):  # wallpaper stripes, faint
        c.rect(k, 0, k + 40, H, fill=_soft(wall, 0.97))
    rows = (300, 700, 1100) if part == 1 else (200, 600, 1000, 1400)
    colours = [accent, wood, (120, 180, 150), (230, 190, 90), (200, 120, 150), (110, 140, 200)]
    for row, y in enumerate(rows):
        left, right = 120 + rng.randint(0, 300), W - 120 - rng.randint(0, 300)
        c.rect(left, y, right, y + 44, fill=_soft(wood, 1.05), radius=8)
        c.rect(left + 20, y + 44, right - 20, y + 64, fill=_soft(wood, 0.8))
        for bx in (left + 60, right - 60):  # brackets
            c.poly([(bx - 20, y + 64), (bx + 20, y + 64), (bx, y + 140)], fill=_soft(wood, 0.75))
        x = left + 40 + rng.randint(0, 60)
        while x < right - 260:  # whatever has gathered on the board, no two stretches alike
            kind = rng.choice(("books", "books", "books", "jar", "donut", "plant", "gap"))
            if kind == "books" and rng.random() < 0.08:
                kind = "clock"
            if kind == "books":
                for b in range(rng.randint(2, 7)):
                    h, w = rng.randint(140, 250), rng.randint(34, 60)
                    col = rng.choice(colours)
                    if rng.random() < 0.2:  # one leaning on the others
                        c.poly([(x, y), (x + w, y), (x + w + 60, y - h + 10), (x + 60, y - h)], fill=_soft(col, 0.95))
                        x += 60
                    else:
                        c.rect(x, y - h, x + w, y, fill=_soft(col, rng.uniform(0.9, 1.1)), radius=6)
                        c.rect(x + 6, y - h + 30, x + w - 6, y - h + 44, fill=_soft(col, 1.3))
                    x += w + 4
            elif kind == "jar":
                w, h = rng.randint(90, 150), rng.randint(120, 200)
                c.rect(x, y - h, x + w, y, fill=(214, 236, 246), outline=_soft(wall, 0.7), width=6, radius=20)
                for j in range(rng.randint(2, 7)):
                    c.circle(x + 25 + rng.randint(0, w - 50), y - 30 - rng.randint(0, h - 80), rng.randint(10, 20),
                             fill=_soft(rng.choice(colours), 1.1))
                c.rect(x - 6, y - h - 20, x + w + 6, y - h + 10, fill=_soft(rng.choice(colours), 0.85), radius=8)
                x += w
            elif kind == "donut":
                r = rng.randint(50, 80)
                c.circle(x + r, y - r, r, fill=_soft(rng.choice(colours), 1.2))
                c.circle(x + r, y - r, r * 0.45, fill=_soft(wall, 1.05))
                x += 2 * r
            elif kind == "plant":
                c.rect(x, y - 110, x + 110, y, fill=_soft(accent, 0.9), radius=14)
                for j in range(5):
                    a = math.radians(-150 + j * 30)
                    c.ellipse(x + 55 + 70 * math.cos(a), y - 130 + 70 * math.sin(a), 22, 50, fill=(100, 170, 90))
                x += 110
            elif kind == "clock":
                c.circle(x + 80, y - 90, 80, fill=WHITE, outline=_soft(wood, 0.8), width=10)
                c.line([(x + 80, y - 90), (x + 80, y - 140)], INK, 8)
                c.line([(x + 80, y - 90), (x + 115, y - 80)], INK, 8)
                x += 160
            else:
                x += rng.randint(80, 200)
            x += rng.randint(20, 70)


def bedroom(c, wall, accent, wood, part):
    c.vgradient(0, 0, W, H, wall, _soft(wall, 0.93))
    for y in range(80, H, 200):  # a wallpaper of little dots and flowers
        for x in range((y // 200) % 2 * 100 + 50, W, 200):
            c.circle(x, y, 12, fill=_soft(wall, 0.92))
    if part == 2:  # the wall above the skirting, with a toy chest, a shelf of toys and pictures
        c.rect(0, H - 260, W, H, fill=_soft(wood, 1.0))
        for x in range(0, W, 220):
            c.line([(x, H - 260), (x, H)], _soft(wood, 0.85), 6)
        c.rect(300, H - 560, 900, H - 260, fill=_soft(accent, 0.9), radius=30)
        c.rect(280, H - 600, 920, H - 520, fill=_soft(accent, 0.75), radius=30)
        c.circle(1600, H - 380, 110, fill=_soft(accent, 1.3))  # a ball
        c.ellipse(2100, H - 300, 170, 40, fill=_soft(wood, 0.8))  # slippers
        for k, (x, y) in enumerate(((400, 200), (1300, 320), (2000, 180))):  # pictures on the wall
            c.rect(x, y, x + 300, y + 240, fill=WHITE, outline=_soft(wood, 0.8), width=16, radius=10)
            c.circle(x + 150, y + 120, 60, fill=_soft(accent, 1.0 + 0.15 * k))
        return
    c.rect(1680, 180, 2260, 700, fill=(40, 50, 110), outline=WHITE, width=24, radius=30)  # a night window
    c.circle(2100, 320, 60, fill=(250, 240, 190))
    for k in range(9):
        c.star(1740 + (k * 173) % 480, 240 + (k * 97) % 400, 14, 6, fill=(250, 240, 190))
    c.rect(200, 900, 1100, 1200, fill=_soft(accent, 1.0), radius=60)  # a bed with a pillow
    c.rect(160, 760, 260, 1260, fill=_soft(wood, 1.0), radius=20)
    c.ellipse(400, 890, 150, 70, fill=WHITE)
    c.rect(500, 880, 1100, 1200, fill=_soft(accent, 1.2), radius=40)
    c.rect(0, 1200, W, H, fill=_soft(wood, 1.0))
    c.ellipse(1700, 1320, 420, 80, fill=_soft(accent, 1.3))  # a round rug
    c.rect(1400, 700, 1440, 1200, fill=_soft(wood, 0.85))  # a lamp
    c.poly([(1330, 700), (1510, 700), (1470, 560), (1370, 560)], fill=(250, 230, 160))


def garden(c, sky, accent, wood, part):
    if part == 2:
        c.vgradient(0, 0, W, H, (140, 100, 70), (100, 70, 50))
        for k in range(30):
            x, y = (k * 397) % W, 100 + (k * 211) % (H - 200)
            c.ellipse(x, y, 60, 24, fill=(160, 120, 86))
        return
    c.vgradient(0, 0, W, H, _soft(sky, 0.95), _soft(sky, 1.12))
    c.circle(300, 260, 130, fill=(255, 240, 150))
    c.rect(0, 700, W, 1150, fill=_soft(wood, 1.3))  # a picket fence
    for x in range(20, W, 140):
        c.poly([(x, 1150), (x, 640), (x + 50, 590), (x + 100, 640), (x + 100, 1150)], fill=_soft(wood, 1.45))
    c.rect(0, 800, W, 840, fill=_soft(wood, 1.2))
    c.rect(0, 1000, W, 1040, fill=_soft(wood, 1.2))
    for k, x in enumerate(range(120, W, 300)):  # flowers along the fence
        stem = 1150 - 200 - (k % 3) * 60
        c.line([(x, 1160), (x, stem)], (90, 160, 80), 14)
        for j in range(6):
            a = math.radians(j * 60)
            c.circle(x + 42 * math.cos(a), stem + 42 * math.sin(a), 34, fill=_soft(accent, 1.0 + 0.1 * (k % 3)))
        c.circle(x, stem, 30, fill=(250, 220, 90))
    c.rect(0, 1150, W, H, fill=(110, 180, 90))
    for k in range(40):
        c.ellipse(k * 66, 1150, 44, 24 + (k * 11) % 18, fill=(124, 192, 100))


def workshop(c, wall, accent, wood, part):
    c.vgradient(0, 0, W, H, wall, _soft(wall, 0.9))
    board = _soft(wood, 1.25)
    c.rect(200, 120 if part == 1 else 60, W - 200, 900 if part == 1 else H - 60, fill=board, radius=20)  # pegboard
    for y in range(180 if part == 1 else 120, 880 if part == 1 else H - 80, 70):
        for x in range(260, W - 220, 70):
            c.circle(x, y, 8, fill=_soft(board, 0.82))
    tools = [("wrench", 500), ("hammer", 850), ("saw", 1300), ("ruler", 1800), ("wrench", 2150)]
    for kind, x in tools:  # tools hanging on the board, in flat shapes
        if kind == "wrench":
            c.line([(x, 280), (x, 700)], (150, 160, 176), 36)
            c.circle(x, 260, 50, fill=(150, 160, 176))
            c.circle(x, 240, 24, fill=board)
        elif kind == "hammer":
            c.line([(x, 300), (x, 760)], _soft(wood, 0.85), 30)
            c.rect(x - 90, 240, x + 90, 320, fill=(120, 130, 146), radius=12)
        elif kind == "saw":
            c.poly([(x - 200, 300), (x + 200, 300), (x + 200, 420), (x - 200, 360)], fill=(190, 200, 210))
            c.rect(x + 180, 280, x + 280, 440, fill=_soft(accent, 1.0), radius=30)
        else:
            c.rect(x - 30, 240, x + 30, 760, fill=(240, 210, 90), radius=8)
            for y in range(260, 760, 40):
                c.line([(x - 30, y), (x - 5, y)], _soft(wood, 0.6), 4)
    if part == 1:
        c.rect(0, 1120, W, 1200, fill=_soft(wood, 0.95))  # the work bench
        c.rect(0, 1200, W, H, fill=_soft(wood, 0.75))
        for x in (300, 1280, 2260):
            c.rect(x - 40, 1200, x + 40, H, fill=_soft(wood, 0.65))
        c.rect(900, 1020, 1200, 1120, fill=_soft(accent, 1.0), radius=16)  # a toolbox
        c.rect(990, 980, 1110, 1030, outline=_soft(accent, 0.7), width=14, radius=16)


def beach(c, sky, accent, wood, part):
    sand = (246, 222, 170)
    if part == 2:
        c.vgradient(0, 0, W, H, sand, _soft(sand, 0.88))
        for k in range(40):
            c.ellipse((k * 379) % W, 80 + (k * 233) % (H - 160), 18, 10, fill=_soft(sand, 0.8))
        for x, y in ((400, 500), (1700, 900)):  # shells
            c.pie(x, y, 60, 180, 360, _soft(accent, 1.1))
        c.ellipse(2050, 420, 130, 80, fill=(214, 196, 170))  # a pebble (no starfish: it would read as a star)
        c.rect(100, 1150, 800, 1300, fill=(236, 120, 100), radius=20)  # a towel's edge and a bucket
        c.poly([(1500, 300), (1650, 300), (1620, 470), (1530, 470)], fill=(120, 180, 230))
        c.rect(900, 700, 1300, 1000, fill=_soft(sand, 0.85), radius=10)  # a sandcastle
        for x in (900, 1200):
            c.rect(x, 560, x + 100, 700, fill=_soft(sand, 0.8))
        return
    c.vgradient(0, 0, W, 760, _soft(sky, 0.9), _soft(sky, 1.15))
    c.circle(2100, 260, 140, fill=(255, 236, 150))
    c.vgradient(0, 760, W, 1000, (90, 180, 220), (130, 210, 230))  # the sea
    for x in range(0, W, 160):
        c.ellipse(x + 80, 770, 60, 12, fill=(200, 236, 246))
    c.rect(0, 1000, W, H, fill=sand)
    c.ellipse(1280, 1010, 1500, 50, fill=(236, 246, 250))
    c.line([(600, 1300), (600, 660)], (200, 200, 200), 16)  # a parasol
    c.pie(600, 700, 360, 180, 360, fill=_soft(accent, 1.0))
    for j in range(4):
        c.pie(600, 700, 360, 180 + j * 45, 180 + j * 45 + 22, fill=WHITE)
    c.ellipse(1800, 1250, 120, 40, fill=_soft(accent, 0.9))  # a bucket and a ball
    c.circle(2100, 1210, 80, fill=(236, 90, 90))
    c.pie(2100, 1210, 80, 0, 120, fill=WHITE)
    c.pie(2100, 1210, 80, 240, 300, fill=(90, 150, 230))


def playroom(c, wall, accent, wood, part):
    c.vgradient(0, 0, W, H, wall, _soft(wall, 0.92))
    for x in range(0, W, 320):  # a frieze of balloons near the ceiling
        c.circle(x + 160, 160, 60, fill=_soft([accent, (120, 180, 230), (240, 140, 160)][(x // 320) % 3], 1.15))
        c.line([(x + 160, 220), (x + 170, 320)], _soft(wall, 0.7), 4)
    if part == 2:  # the floor: boards, a train track with its train, a spinning top, scattered bricks
        c.rect(0, 0, W, H, fill=_soft(wood, 1.1))
        for y in range(0, H, 120):
            c.line([(0, y), (W, y)], _soft(wood, 0.95), 6)
        c.ellipse(1280, 760, 1180, 560, fill=_soft(accent, 1.35))  # a round rug under the track
        c.ellipse(1280, 720, 1000, 420, outline=_soft(wood, 0.7), width=40)
        for k in range(4):
            x = 560 + 170 * k
            c.rect(x, 280, x + 150, 400, fill=[accent, (120, 180, 230), (240, 140, 160), (140, 200, 120)][k],
                   radius=14)
            c.circle(x + 40, 410, 24, fill=(60, 60, 70))
            c.circle(x + 110, 410, 24, fill=(60, 60, 70))
        c.poly([(2150, 900), (2300, 1100), (2000, 1100)], fill=_soft(accent, 1.1))  # a spinning top
        c.line([(2150, 840), (2150, 900)], _soft(wood, 0.6), 16)
        for k, (x, y) in enumerate(((300, 1200), (420, 1260), (1600, 1250), (900, 1150))):
            c.rect(x, y, x + 120, y + 80, fill=[(120, 180, 230), (240, 140, 160), accent, (140, 200, 120)][k],
                   radius=10)
        return
    for k, x in enumerate(range(260, W - 200, 420)):  # stacked blocks and toys on the floor
        for j in range(1 + k % 3):
            col = [accent, (120, 180, 230), (240, 140, 160), (140, 200, 120)][(k + j) % 4]
            c.rect(x, 1180 - (j + 1) * 130, x + 130, 1180 - j * 130, fill=col, outline=_soft(col, 0.8), width=8,
                   radius=12)
            c.text(x + 65, 1180 - j * 130 - 65, "ABC"[(k + j) % 3], 80, fill=WHITE)
    c.rect(0, 1180, W, H, fill=_soft(wood, 1.1))
    c.ellipse(1280, 1320, 800, 90, fill=_soft(accent, 1.35))


def night(c, sky, accent, wood, part):
    if part == 2:  # the street below: house fronts, doors, lamp posts and cobbles
        c.rect(0, 0, W, H, fill=_soft(wood, 0.9))
        for k, x in enumerate(range(0, W, 420)):
            c.rect(x + 20, 0, x + 400, 1000, fill=_soft(wood, 1.0 + 0.08 * (k % 3)))
            c.rect(x + 140, 640, x + 280, 1000, fill=_soft(wood, 0.7), radius=60)
            if k % 2:
                c.rect(x + 60, 200, x + 160, 330, fill=(250, 220, 130), radius=6)
        for x in (210, 1050, 1890):
            c.rect(x - 10, 700, x + 10, 1000, fill=(40, 40, 50))
            c.circle(x, 690, 34, fill=(250, 230, 160))
        c.rect(0, 1000, W, H, fill=_soft(sky, 0.8))
        for k in range(80):
            c.ellipse((k * 173) % W, 1030 + (k * 97) % 380, 50, 18, fill=_soft(sky, 0.95))
        return
    c.vgradient(0, 0, W, H, _soft(sky, 0.7), _soft(sky, 1.2))
    for k in range(70):  # far stars: pale specks, nothing like a star to collect
        c.circle((k * 397) % W, 40 + (k * 151) % 700, 2 + k % 3, fill=(220, 225, 245, 170))
    moon = Canvas(300, 300, ss=1)  # a crescent, cut out of its disc
    moon.circle(150, 150, 120, fill=accent)
    moon.d.ellipse(moon._box(200 - 110, 120 - 110, 200 + 110, 120 + 110), fill=(0, 0, 0, 0))
    c.place(moon, 2000, 280)
    for k, x in enumerate(range(0, W, 200)):  # roofs with lit windows
        h = 400 + (k * 137) % 300
        c.rect(x, H - h, x + 190, H, fill=_soft(wood, 1.0 + 0.1 * (k % 2)))
        c.poly([(x - 10, H - h), (x + 95, H - h - 90), (x + 200, H - h)], fill=_soft(wood, 0.8))
        for j in range(2):
            if (k + j) % 3:
                c.rect(x + 30 + j * 80, H - h + 60, x + 80 + j * 80, H - h + 130, fill=(250, 220, 130), radius=6)


def gear(c, x, y, r, col, teeth=10):
    for j in range(teeth):
        a = math.radians(j * 360 / teeth)
        c.circle(x + r * math.cos(a), y + r * math.sin(a), r * 0.22, fill=col)
    c.circle(x, y, r, fill=col)
    c.circle(x, y, r * 0.35, fill=_soft(col, 0.7))


def factory(c, wall, accent, wood, part):
    rng = random.Random(10 + part)
    c.vgradient(0, 0, W, H, wall, _soft(wall, 0.85))
    for y in range(0, H, 180):  # wall panels with rivets
        c.line([(0, y), (W, y)], _soft(wall, 0.9), 6)
        for x in range(40, W, 160):
            c.circle(x, y + 20, 6, fill=_soft(wall, 0.8))
    for x, y, r in [(rng.randint(200, W - 200), rng.randint(200, H - 300), rng.randint(90, 220)) for _ in range(5)]:
        gear(c, x, y, r, _soft(wood, rng.uniform(0.9, 1.2)))
    y = 900 if part == 1 else 400
    c.rect(0, y, W, y + 50, fill=_soft(accent, 0.9))  # a pipe along the wall, with valves
    for x in range(300, W, 700):
        c.circle(x, y + 25, 60, fill=_soft(accent, 0.7))
        c.rect(x - 80, y - 70, x + 80, y - 40, fill=_soft(accent, 1.1), radius=12)
    if part == 1:
        c.rect(0, 1200, W, H, fill=_soft(wood, 0.8))  # a belt on its rollers
        for x in range(60, W, 160):
            c.circle(x, 1260, 40, fill=_soft(wood, 0.6))
        c.rect(0, 1170, W, 1220, fill=(60, 60, 70))


def attic(c, wall, accent, wood, part):
    c.vgradient(0, 0, W, H, wall, _soft(wall, 0.88))
    if part == 1:
        c.poly([(0, 0), (900, 0), (0, 900)], fill=_soft(wood, 0.8))  # the sloping roof
        c.poly([(W, 0), (W - 900, 0), (W, 900)], fill=_soft(wood, 0.8))
        for k in range(5):
            c.line([(0, 180 * k + 100), (180 * k + 100, 0)], _soft(wood, 0.65), 16)
            c.line([(W, 180 * k + 100), (W - 180 * k - 100, 0)], _soft(wood, 0.65), 16)
        c.circle(1280, 330, 170, fill=(170, 210, 240), outline=_soft(wood, 0.7), width=24)  # a round window
        c.line([(1110, 330), (1450, 330)], _soft(wood, 0.7), 14)
        c.line([(1280, 160), (1280, 500)], _soft(wood, 0.7), 14)
    for x, w, h in ((200, 360, 300), (520, 260, 220), (1800, 420, 360), (2200, 260, 200)):  # boxes, stacked
        y = H - 120
        c.rect(x, y - h, x + w, y, fill=_soft(wood, 1.25), outline=_soft(wood, 0.9), width=8)
        c.line([(x, y - h / 2), (x + w, y - h / 2)], _soft(wood, 1.0), 10)
    c.rect(950, H - 420, 1600, H - 120, fill=_soft(accent, 0.9), radius=40)  # a trunk
    c.rect(950, H - 300, 1600, H - 270, fill=(220, 190, 90))
    c.rect(0, H - 120, W, H, fill=_soft(wood, 1.0))
    for x in range(0, W, 260):
        c.line([(x, H - 120), (x, H)], _soft(wood, 0.8), 6)
    if part == 2:
        c.rect(600, 150, 1960, 700, fill=_soft(wood, 0.9), radius=20)  # an old framed map
        c.rect(640, 190, 1920, 660, fill=(236, 220, 180))
        for k in range(6):
            c.line([(700 + 200 * k, 300 + 60 * (k % 2)), (800 + 200 * k, 400 - 40 * (k % 3))], _soft(accent, 0.8), 10)


def winter(c, sky, accent, wood, part):
    rng = random.Random(12 + part)
    snow = (246, 250, 255)
    if part == 2:  # under the snow: layers of it and frozen stones
        c.vgradient(0, 0, W, H, snow, (210, 224, 240))
        for k in range(40):
            c.ellipse(rng.randint(0, W), rng.randint(60, H - 60), rng.randint(40, 90), rng.randint(16, 30),
                      fill=(190, 206, 226))
        return
    c.vgradient(0, 0, W, H, _soft(sky, 0.95), _soft(sky, 1.1))
    for k, (x, r) in enumerate(((300, 1100), (1500, 1300), (2500, 900))):
        c.ellipse(x, H + 450, r, 1000, fill=_soft(snow, 0.97 - 0.03 * k))
    for k in range(9):  # pines on the hills
        x, h = rng.randint(100, W - 100), rng.randint(300, 520)
        base = H - rng.randint(200, 360)
        c.rect(x - 20, base - 40, x + 20, base + 40, fill=_soft(wood, 0.9))
        for j in range(3):
            c.poly([(x - 160 + 30 * j, base - j * h / 3), (x + 160 - 30 * j, base - j * h / 3),
                    (x, base - (j + 1) * h / 3 - 60)], fill=(60, 120, 90))
    c.circle(1900, H - 260, 130, fill=snow)  # a snowman
    c.circle(1900, H - 460, 90, fill=snow)
    c.line([(1860, H - 400), (1940, H - 400)], accent, 24)


def desert(c, sky, accent, wood, part):
    rng = random.Random(13 + part)
    sand = _soft(sky, 0.95)
    if part == 2:
        c.vgradient(0, 0, W, H, sand, _soft(sand, 0.8))
        for k in range(25):
            c.ellipse(rng.randint(0, W), rng.randint(80, H - 80), rng.randint(50, 120), 30, fill=_soft(sand, 0.75))
        c.ellipse(1400, 800, 260, 120, fill=(235, 230, 220))  # a bleached stone
        return
    c.vgradient(0, 0, W, 900, (250, 200, 150), (255, 236, 190))
    c.rect(0, 900, W, H, fill=_soft(sand, 0.93))
    c.circle(700, 330, 160, fill=(255, 246, 210))
    for k, (x, r) in enumerate(((500, 1200), (1900, 1100), (2700, 900))):
        c.ellipse(x, H + 300, r, 800, fill=_soft(sand, 1.0 - 0.07 * k))
    for x, h in ((300, 420), (1500, 520), (2250, 360)):  # cacti
        c.rect(x - 40, H - 200 - h, x + 40, H - 200, fill=accent, radius=40)
        c.rect(x - 130, H - 200 - h * 0.7, x - 70, H - 200 - h * 0.35, fill=accent, radius=30)
        c.rect(x - 130, H - 200 - h * 0.4, x - 30, H - 200 - h * 0.33, fill=accent, radius=20)


def underwater(c, sky, accent, wood, part):
    rng = random.Random(14 + part)
    c.vgradient(0, 0, W, H, _soft(sky, 1.25), _soft(sky, 0.7))
    for k in range(6):  # light from the surface
        x = rng.randint(0, W)
        c.poly([(x, 0), (x + 160, 0), (x + 460, H), (x + 300, H)], fill=(255, 255, 255, 24))
    for k in range(12):  # weed swaying up from the floor
        x = rng.randint(60, W - 60)
        pts = [(x + 40 * math.sin(j / 2 + k), H - 90 - j * 50) for j in range(rng.randint(6, 14))]
        c.line(pts, wood, 26)
    for k in range(5):  # fish, far off
        x, y = rng.randint(200, W - 200), rng.randint(150, 800)
        c.ellipse(x, y, 70, 36, fill=_soft(accent, rng.uniform(0.9, 1.2)))
        c.poly([(x + 60, y), (x + 120, y - 40), (x + 120, y + 40)], fill=_soft(accent, 0.9))
    c.rect(0, H - 120, W, H, fill=(214, 196, 150))
    for k in range(7):
        c.ellipse(rng.randint(0, W), H - 120, rng.randint(80, 200), rng.randint(40, 90), fill=(150, 140, 130))


def forest(c, sky, accent, wood, part):
    rng = random.Random(15 + part)
    c.vgradient(0, 0, W, H, _soft(sky, 1.05), _soft(sky, 0.8))
    for layer in range(3):  # trunks in three depths, the near ones darker
        for _ in range(6 + 2 * layer):
            x, w = rng.randint(0, W), rng.randint(50, 90) + 40 * layer
            c.rect(x, 0, x + w, H, fill=_soft(wood, 1.3 - 0.2 * layer))
        c.ellipse(rng.randint(0, W), 0, 900, 260 - 40 * layer, fill=_soft(sky, 0.75 - 0.08 * layer))
    c.rect(0, 0, W, 150, fill=_soft(sky, 1.12))  # the canopy overhead, light through the leaves
    for x in range(0, W + 120, 160):
        c.circle(x, 150, 70 + (x // 160) % 3 * 12, fill=_soft(sky, 1.12))
    if part == 1:
        c.rect(0, H - 160, W, H, fill=_soft(sky, 0.6))
        for x in (500, 1300, 2100):  # mushrooms
            c.rect(x - 20, H - 240, x + 20, H - 160, fill=(240, 230, 210))
            c.pie(x, H - 230, 70, 180, 360, accent)


def circus(c, sky, accent, wood, part):
    c.vgradient(0, 0, W, H, sky, _soft(sky, 1.4))
    for k in range(0, W, 200):  # the tent's stripes, fanning out from the top
        c.poly([(1280, -200), (k, H), (k + 100, H)], fill=_soft(sky, 1.3))
    if part == 1:
        for row, y in enumerate((160, 320)):  # bunting
            for k in range(0, W, 120):
                c.poly([(k, y + row * 20), (k + 110, y + row * 20), (k + 55, y + 100 + row * 20)],
                       fill=(wood, (120, 200, 230), (250, 250, 250))[(k // 120 + row) % 3])
        c.ellipse(1280, H - 60, 1100, 200, fill=_soft(wood, 0.8))  # the ring
        c.ellipse(1280, H - 60, 1000, 160, fill=(200, 70, 60))
    else:
        for x in (300, 1100, 1900):  # stools for the act
            c.rect(x, 700, x + 300, 760, fill=wood, radius=14)
            c.poly([(x + 40, 760), (x + 260, 760), (x + 220, 1200), (x + 80, 1200)], fill=(200, 70, 60))


def space(c, sky, accent, wood, part):
    rng = random.Random(17 + part)
    c.vgradient(0, 0, W, H, sky, _soft(sky, 1.6))
    for k in range(120):  # specks of far light
        c.circle(rng.randint(0, W), rng.randint(0, H), rng.choice((1, 2, 2, 3)), fill=(210, 220, 255, 150))
    if part == 1:
        c.circle(500, 400, 220, fill=accent)
        c.ellipse(500, 400, 360, 60, outline=_soft(accent, 1.2), width=18)  # its ring
        c.circle(2100, 1000, 140, fill=wood)
        c.circle(2060, 960, 30, fill=_soft(wood, 0.8))
    else:
        c.ellipse(1280, H + 500, 1900, 900, fill=(120, 110, 130))  # a moon's surface
        for k in range(8):
            c.ellipse(rng.randint(200, W - 200), rng.randint(H - 300, H - 60), 100, 30, fill=(100, 92, 112))


DRAW = {"kitchen": kitchen, "park": park, "shelf": shelf, "bedroom": bedroom, "garden": garden,
        "workshop": workshop, "beach": beach, "playroom": playroom, "night": night, "factory": factory,
        "attic": attic, "winter": winter, "desert": desert, "underwater": underwater, "forest": forest,
        "circus": circus, "space": space}


def level_background(c, k, part):
    """Background k (0-based): each has a scene of its own."""
    wall, accent, wood = PALETTES[k % len(PALETTES)]
    DRAW[SCENES[k % len(SCENES)]](c, wall, accent, wood, part)


def menu_background(c, name):
    top, bottom = {"menu_main_bgr_horiz": ((90, 190, 170), (200, 240, 220)),
                   "menu_campaign_bgr_horiz": ((120, 170, 90), (220, 240, 170)),
                   "menu_bgr_default_horiz": ((80, 160, 150), (180, 230, 210)),
                   "menu_loading_bgr_vtl": ((60, 120, 110), (140, 200, 180)),
                   "skin_bg": ((110, 90, 170), (200, 180, 240)),
                   "brennix_no_link": ((240, 240, 240), (255, 255, 255))}[name]
    c.vgradient(0, 0, W, H, top, bottom)
    if name == "brennix_no_link":
        return
    rng = random.Random(name)
    for k in range(9):  # light falling in from above the middle
        a = math.radians(55 + k * 8.75)
        c.poly([(W / 2, -200), (W / 2 + 2400 * math.cos(a - 0.025), -200 + 2400 * math.sin(a - 0.025)),
                (W / 2 + 2400 * math.cos(a + 0.025), -200 + 2400 * math.sin(a + 0.025))],
               fill=_soft(top, 1.25) + (40 if k % 2 else 24,))
    for k in range(26):  # soft blurred lights drifting
        x, y, r = rng.uniform(0, W), rng.uniform(40, 900), rng.uniform(20, 70)
        c.circle(x, y, r * 1.4, fill=_soft(bottom, 1.1) + (30,))
        c.circle(x, y, r, fill=_soft(bottom, 1.15) + (60,))
    if name == "skin_bg":  # the wardrobe: a wallpaper of little candies and stars
        for row in range(7):
            for j in range(12):
                x, y = 110 + j * 220 + (110 if row % 2 else 0), 100 + row * 190
                if (row + j) % 2:
                    c.star(x, y, 26, 11, fill=_soft(top, 1.3) + (120,))
                else:
                    c.circle(x, y, 20, fill=_soft(bottom, 1.12) + (140,))
                    c.circle(x, y, 9, fill=_soft(top, 1.2) + (140,))
    for k, (x, r) in enumerate(((200, 800), (1280, 1000), (2400, 820))):  # far hills
        c.ellipse(x, H + 120, r, 420, fill=_soft(bottom, 0.9))
    for k in range(11):  # round bushes along the near ground
        x = 40 + k * 250
        c.ellipse(x, H - 60, 230, 170, fill=_soft(bottom, 0.8))
        c.ellipse(x - 40, H - 110, 90, 60, fill=_soft(bottom, 0.86))
    for k in range(10):  # flowers in the bushes
        x, y = 120 + k * 250 + (k % 3) * 40, H - 140 + (k % 2) * 50
        for a in range(0, 360, 72):
            c.circle(x + 13 * math.cos(math.radians(a)), y + 13 * math.sin(math.radians(a)), 10,
                     fill=[(255, 250, 240), GOLD, (250, 170, 200)][k % 3])
        c.circle(x, y, 7, fill=_soft(MONSTER, 1.0))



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


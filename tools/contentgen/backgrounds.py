"""Full-screen backgrounds (plain PNGs in images/backgrounds/) and the two mouse cursors."""
import math
import os

from canvas import Canvas, shade
from palette import GOLD, INK, MONSTER, WHITE
from names import BACKGROUNDS

NAMES = BACKGROUNDS
W, H = 2560, 1440

# Level backgrounds 01..17: calm scenery behind the play, in the flat look of the menu backdrop (soft
# gradients, round shapes, no hard contrast that could be mistaken for a level object). Each is a scene and
# a palette; part 2 is the lower continuation that tall levels scroll into.
SCENES = ["kitchen", "park", "shelf", "bedroom", "garden", "workshop", "beach", "playroom", "night"]
PALETTES = [  # wall / sky, accent, wood
    ((250, 232, 200), (236, 120, 90), (196, 136, 84)), ((170, 220, 250), (120, 196, 100), (150, 100, 60)),
    ((236, 224, 246), (150, 110, 200), (170, 112, 70)), ((250, 220, 226), (100, 170, 220), (200, 150, 100)),
    ((200, 236, 250), (240, 150, 170), (140, 96, 60)), ((226, 220, 206), (90, 150, 200), (176, 120, 70)),
    ((190, 230, 250), (250, 210, 120), (210, 170, 110)), ((230, 246, 220), (240, 170, 60), (186, 130, 80)),
    ((60, 70, 130), (250, 230, 150), (90, 70, 90)),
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
    c.vgradient(0, 0, W, H, wall, _soft(wall, 0.9))
    for k in range(0, W, 120):  # wallpaper stripes, faint
        c.rect(k, 0, k + 40, H, fill=_soft(wall, 0.97))
    rows = (300, 700, 1100) if part == 1 else (200, 600, 1000, 1400)
    for y in rows:
        c.rect(120, y, W - 120, y + 44, fill=_soft(wood, 1.05), radius=8)
        c.rect(140, y + 44, W - 140, y + 64, fill=_soft(wood, 0.8))
        x = 170
        k = y // 100
        while x < W - 300:  # books, jars and toys on the board
            kind = (x * 7 + k * 13) % 5
            if kind < 3:
                for b in range(3 + kind):
                    h = 170 + ((x + b * 31) % 70)
                    col = [accent, wood, (120, 180, 150), (230, 190, 90)][(b + kind) % 4]
                    c.rect(x, y - h, x + 44, y, fill=_soft(col, 1.0 + 0.05 * (b % 2)), radius=6)
                    c.rect(x + 6, y - h + 30, x + 38, y - h + 44, fill=_soft(col, 1.3))
                    x += 50
            elif kind == 3:
                c.rect(x, y - 150, x + 120, y, fill=(214, 236, 246), outline=_soft(wall, 0.7), width=6, radius=20)
                for j in range(5):
                    c.circle(x + 30 + j % 3 * 30, y - 40 - j // 3 * 40, 16, fill=_soft(accent, 1.0 + 0.1 * j))
                c.rect(x - 6, y - 170, x + 126, y - 140, fill=_soft(accent, 0.85), radius=8)
                x += 140
            else:
                c.circle(x + 70, y - 80, 80, fill=_soft(accent, 1.2))
                c.circle(x + 70, y - 80, 40, fill=_soft(wall, 1.05))
                x += 160
            x += 60


def bedroom(c, wall, accent, wood, part):
    c.vgradient(0, 0, W, H, wall, _soft(wall, 0.93))
    for y in range(80, H, 200):  # a wallpaper of little dots and flowers
        for x in range((y // 200) % 2 * 100 + 50, W, 200):
            c.circle(x, y, 12, fill=_soft(wall, 0.92))
    if part == 2:
        c.rect(0, H - 260, W, H, fill=_soft(wood, 1.0))
        for x in range(0, W, 220):
            c.line([(x, H - 260), (x, H)], _soft(wood, 0.85), 6)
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
    if part == 2:
        c.rect(0, 0, W, H, fill=_soft(wood, 1.1))
        for y in range(0, H, 120):
            c.line([(0, y), (W, y)], _soft(wood, 0.95), 6)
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
    c.vgradient(0, 0, W, H, _soft(sky, 0.7), _soft(sky, 1.2))
    for k in range(60):
        c.star((k * 397) % W, 40 + (k * 151) % 700, 10 + k % 3 * 5, 4 + k % 3 * 2, fill=(250, 240, 190))
    if part == 2:
        c.rect(0, 0, W, H, fill=_soft(wood, 0.9))
        for k in range(0, W, 300):
            c.rect(k + 40, 100, k + 260, H - 100, fill=_soft(wood, 1.05), radius=20)
        return
    c.circle(2000, 280, 120, fill=accent)
    c.circle(2050, 250, 110, fill=_soft(sky, 0.75))  # a crescent moon
    for k, x in enumerate(range(0, W, 200)):  # roofs with lit windows
        h = 400 + (k * 137) % 300
        c.rect(x, H - h, x + 190, H, fill=_soft(wood, 1.0 + 0.1 * (k % 2)))
        c.poly([(x - 10, H - h), (x + 95, H - h - 90), (x + 200, H - h)], fill=_soft(wood, 0.8))
        for j in range(2):
            if (k + j) % 3:
                c.rect(x + 30 + j * 80, H - h + 60, x + 80 + j * 80, H - h + 130, fill=(250, 220, 130), radius=6)


DRAW = {"kitchen": kitchen, "park": park, "shelf": shelf, "bedroom": bedroom, "garden": garden,
        "workshop": workshop, "beach": beach, "playroom": playroom, "night": night}


# The second round of scenes keeps each scene's sense (green grass, a daylight sky) in other colours.
SECOND_ROUND = [PALETTES[4], ((250, 214, 180), (120, 196, 100), (150, 100, 60)), PALETTES[6], PALETTES[7],
                ((210, 240, 250), (250, 200, 80), (160, 110, 70)), PALETTES[0], PALETTES[1], PALETTES[2]]


def level_background(c, k, part):
    scene = SCENES[k % len(SCENES)]
    wall, accent, wood = PALETTES[k] if k < len(SCENES) else SECOND_ROUND[k - len(SCENES)]
    DRAW[scene](c, wall, accent, wood, part)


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

